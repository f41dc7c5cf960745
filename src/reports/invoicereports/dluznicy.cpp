#include "reports/invoicereports/dluznicy.h"

#include <QStringList>
#include <optional>

#include "platform/crlf.h"
#include "reports/invoicereports/invoicetables.h"
#include "reports/printkit.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"

namespace {

}  // namespace

QString DluznicyTytul(int rodzaj) {
  return rodzaj == 0 ? QStringLiteral("Saldo opłat") : QStringLiteral("Kontrahenci ubiegający się o koszty");
}

namespace {

std::unique_ptr<VBReport> LayOutDluznicyReport(const DluznicyPrintData& data, const QString& t,
                                               const QDateTime& now) {
  std::unique_ptr<VBReport> report = NewFrameReport(DluznicyTytul(data.rodzaj), 1, data.margins, 8);
  const float w = UsableWidth(*report) - 11;

  // The page number and the table fonts share one style record; the header
  // and each contractor's heading are styled each from its own entry.
  TemplateStyle style;
  AddFramePageFooter(*report, t, {&style});
  FrameHeader header;
  header.title = report->Title;
  AddFramePageHeader(*report, t, data.firma, header, now, {nullptr});

  const QStringList titles = {QStringLiteral("Numer faktury"),
                              QStringLiteral("Data") + Crlf() + QStringLiteral("wystawienia"),
                              QStringLiteral("Termin zapłaty"),
                              QStringLiteral("Przedawnienie") + Crlf() + QStringLiteral("(dni)"),
                              QStringLiteral("Zadłużenie"),
                              QStringLiteral("Wpłaty")};
  // Every contractor's table and totals read the same entries of the
  // template: each is read at its first use (where a fault in it shows as
  // before) and kept for the contractors after.
  std::optional<TableBorders> ramki;
  std::optional<QList<float>> szerokosci;
  CzcionkiTabel czcionkiTabel;
  CzcionkiTabel czcionkiSum;
  for (const Dluznik& d : data.dluznicy) {
    VBReportSection* section = report->Sections(report->AddSection(QString()));
    VBReportSectionLabel* nazwa = section->Labels(section->AddLabel());
    ApplyTemplateStyle(*nazwa, QStringLiteral("nazwa"), t);
    nazwa->Caption = Crlf() + QStringLiteral("• ") + d.blok + Crlf();

    VBReportTable* table = report->Tables(report->AddTable(QString()));
    table->SetColsCount(6);
    table->Left = -2;
    // As UstawTabeleZRekordem: borders, column widths, then fonts.
    if (!ramki) ramki = ReadTemplateBorders(t);
    SetTableBorders(*table, *ramki);
    if (!szerokosci) szerokosci = ColumnWidths(ReadColumnRatios(t), table->GetColsCount(), w);
    for (int i = 0; i < table->GetColsCount(); ++i) table->Cols(i)->Width = (*szerokosci)[i];
    czcionkiTabel.Ustaw(*table, t, style);
    for (int i = 0; i < 6; ++i) {
      VBReportTableCol* col = table->Cols(i);
      col->Title = titles[i];
      col->TitleAlignment = 2;
      col->TextAlignment = i >= 4 ? 1 : 2;
    }
    for (const DluznicyFaktura& f : d.faktury) {
      VBReportTableRow* r = table->Rows(table->AddRow());
      r->SetCellText(0, f.numer);
      r->SetCellText(1, f.wystawienia);
      r->SetCellText(2, f.termin);
      r->SetCellText(3, f.dni);
      r->SetCellText(4, f.dlug);
      r->SetCellText(5, f.wplaty);
    }

    // The totals stand in the title line of a table without rows, right
    // under "Zadłużenie" and "Wpłaty"; it has no top border of its own.
    VBReportTable* suma = report->Tables(report->AddTable(QString()));
    suma->SetColsCount(2);
    suma->Left = -2;
    SetTableBorders(*suma, *ramki);
    suma->BorderTitleTop = false;
    const QString sumy[2] = {d.dlug, d.wplaty};
    for (int i = 0; i < 2; ++i) {
      VBReportTableCol* col = suma->Cols(i);
      col->Title = sumy[i];
      col->Width = table->Cols(4 + i)->Width;
      col->TitleAlignment = 1;
      col->TextAlignment = 1;
    }
    czcionkiSum.Ustaw(*suma, t, style);
  }
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildDluznicyReport(const DluznicyPrintData& data, const QString& t,
                                              const QDateTime& now) {
  return KeptBuild([=] { return LayOutDluznicyReport(data, t, now); });
}
