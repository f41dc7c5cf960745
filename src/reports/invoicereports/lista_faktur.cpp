/*
 * Lays out the invoice list as one table of nine columns between the page header and the totals
 * section. The style record is filled by the header's boxes first and by the table's fonts after
 * them, so the header has to be built before the table. Rows are printed in the order given, and
 * the amounts arrive as finished text.
 */
#include "reports/invoicereports/lista_faktur.h"

#include <QStringList>

#include "platform/crlf.h"
#include "platform/vb.h"
#include "reports/invoicereports/invoicetables.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"

namespace {

constexpr int kKolumnyListy = 9;

// An invalid date becomes an empty string, which leaves a blank in the title's period.
QString DzienListy(const QDate& d) {
  return d.isValid() ? vb::FormatDate(d, QStringLiteral("dd.mm.yyyy")) : QString();
}

}  // namespace

QString ListaFakturTytul(int rodzaj) {
  return QStringLiteral("Lista wystawionych faktur VAT ") +
         (rodzaj == 0 ? QStringLiteral("sprzedaży") : QStringLiteral("zakupu"));
}

namespace {

std::unique_ptr<VBReport> LayOutListaFakturReport(const ListaFakturPrintData& data, const QString& t,
                                                  const QDateTime& now) {
  const bool sprzedaz = data.rodzaj == 0;
  std::unique_ptr<VBReport> report = NewFrameReport(ListaFakturTytul(data.rodzaj), 1, data.margins, 8);

  // The firm's and the stamp's boxes and the column fonts share one style
  // record (a missing entry takes the values read before it); the page
  // number, the title and the totals are styled each from its own entry.
  TemplateStyle style;
  AddFramePageFooter(*report, t, {nullptr});
  FrameHeader header;
  // The frame's own title is switched off because the title is added below, styled from the entry
  // "tytul".
  header.titleLabel = false;
  AddFramePageHeader(*report, t, data.firma, header, now, {&style});
  VBReportHeader* head = report->Header();
  VBReportSectionLabel* tytul = head->Labels(head->AddLabel());
  ApplyTemplateStyle(*tytul, QStringLiteral("tytul"), t);
  tytul->Caption = report->Title + Crlf() + QStringLiteral("między ") + DzienListy(data.od) +
                   QStringLiteral(" a ") + DzienListy(data.doDnia);

  VBReportTable* table = report->Tables(report->AddTable(QString()));
  // Has to precede UstawTabeleZRekordem, which asks the table for its column count to work out the
  // widths.
  table->SetColsCount(kKolumnyListy);
  UstawTabeleZRekordem(*table, t, UsableWidth(*report), style);
  const QStringList titles = {
      QStringLiteral("Lp."),
      QStringLiteral("Numer"),
      (sprzedaz ? QStringLiteral("Nabywca") : QStringLiteral("Sprzedawca")) + QStringLiteral(" towaru lub usługi"),
      QStringLiteral("Data wystawienia"),
      sprzedaz ? QStringLiteral("Termin zapłaty") : QStringLiteral("Data otrzymania"),
      QStringLiteral("Wartość netto"),
      QStringLiteral("Wartość VAT"),
      QStringLiteral("Wartość brutto"),
      QStringLiteral("Wpłaty")};
  static const int kAlign[kKolumnyListy] = {2, 2, 0, 2, 2, 1, 1, 1, 2};
  for (int i = 0; i < kKolumnyListy; ++i) {
    VBReportTableCol* col = table->Cols(i);
    col->Title = titles[i];
    col->TitleAlignment = 2;
    col->TextAlignment = kAlign[i];
  }
  // These sizes follow UstawTabeleZRekordem, since it sets the fonts of all columns and would
  // overwrite them.
  table->Cols(1)->TextFont.Size = 7;
  table->Cols(2)->TextFont.Size = 7;

  qint64 lp = 0;
  for (const ListaFakturWiersz& w : data.wiersze) {
    VBReportTableRow* r = table->Rows(table->AddRow());
    // The number is counted here from 1, so a correction takes a number of its own like an
    // invoice.
    r->SetCellText(0, QString::number(++lp));
    r->SetCellText(1, w.numer);
    r->SetCellText(2, w.kontrahent);
    r->SetCellText(3, w.data);
    r->SetCellText(4, w.data2);
    r->SetCellText(5, w.netto);
    r->SetCellText(6, w.vat);
    r->SetCellText(7, w.brutto);
    r->SetCellText(8, w.wplaty);
  }

  // The totals are taken from the data, not added up from the rows, whose amounts may be in
  // foreign currencies.
  DodajSumyFaktur(*report, t, data.razemNetto, data.razemVat, data.razemBrutto);
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildListaFakturReport(const ListaFakturPrintData& data, const QString& t,
                                                 const QDateTime& now) {
  // Captured by value, so the lambda works on its own copies of the arguments.
  return KeptBuild([=] { return LayOutListaFakturReport(data, t, now); });
}
