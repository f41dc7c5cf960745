/*
 * Lays out the invoice history from top to bottom: page footer and header, then per invoice a
 * heading section, a table of lines closed by a totals row and a thin spacer, then the optional
 * table per good and the report's totals. One style record runs from the page number through the
 * fonts of all the tables, so the order of the calls decides what a missing font entry falls back
 * to. Borders and widths of the invoice tables are read once, and a table whose fonts would repeat
 * takes over the columns of the table before it.
 */
#include "reports/invoicereports/faktury_historia.h"

#include <QStringList>
#include <array>
#include <optional>
#include <utility>

#include "platform/crlf.h"
#include "platform/vb.h"
#include "reports/invoicereports/invoicetables.h"
#include "reports/printkit.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"

namespace {

const QString kBold = QStringLiteral("bold");

// An invalid date gives an empty string, so the period in the header then shows a blank in place
// of that day.
QString Dzien(const QDate& d) {
  return d.isValid() ? vb::FormatDate(d, QStringLiteral("dd.mm.yyyy")) : QString();
}

// The heading label of an invoice's table, styled from the template's
// "nazwa" entry, read once for every heading of the report.
class NazwaLabels {
 public:
  explicit NazwaLabels(const QString& t) { GetTemplateStyle(QStringLiteral("nazwa"), t, style_); }

  // Opens a new section for each heading and returns its label, so that the caller can still
  // change it. The style is copied field by field and style_ stays as read, so such a change does
  // not reach later headings.
  VBReportSectionLabel* Add(VBReport& report, const QString& caption) const {
    VBReportSection* section = report.Sections(report.AddSection(QString()));
    VBReportSectionLabel* label = section->Labels(section->AddLabel());
    label->Left = style_.Left;
    label->Top = style_.Top;
    label->Alignment = style_.Alignment;
    label->Font.Name = style_.FontName;
    label->Font.Charset = style_.Charset;
    label->Font.Size = style_.Size;
    label->Font.Bold = style_.Bold;
    label->Font.Italic = style_.Italic;
    label->Font.Underline = style_.Underline;
    label->Width = 600;
    label->Caption = caption;
    return label;
  }

 private:
  TemplateStyle style_;
};

// The loop runs over the titles: the table must already have that many columns, and both arrays
// that many entries.
void Kolumny(VBReportTable& table, const QStringList& titles, const int* titleAlign, const int* textAlign) {
  for (int i = 0; i < titles.size(); ++i) {
    VBReportTableCol* col = table.Cols(i);
    col->Title = titles[i];
    col->TitleAlignment = titleAlign[i];
    col->TextAlignment = textAlign[i];
  }
}

}  // namespace

// Only 0 means sales; other values give the purchase title.
QString FakturyHistoriaTytul(int rodzaj) {
  return QStringLiteral("Historia faktur ") +
         (rodzaj == 0 ? QStringLiteral("sprzedaży") : QStringLiteral("zakupu"));
}

namespace {

std::unique_ptr<VBReport> LayOutFakturyHistoriaReport(const FakturyHistoriaPrintData& data, const QString& t,
                                                      const QDateTime& now) {
  std::unique_ptr<VBReport> report = NewFrameReport(FakturyHistoriaTytul(data.rodzaj), 1, data.margins, 8);
  report->NewFontStyle(kBold, QStringLiteral("Tahoma"), 238, 8, true, false, false, false);
  // The invoice tables and the summary are both spread over this width, 11 less than the usable
  // one.
  const float w = UsableWidth(*report) - 11;

  // The page number and the column fonts share one style record; the
  // header's elements are styled each from its own entry.
  TemplateStyle style;
  AddFramePageFooter(*report, t, {&style});
  FrameHeader header;
  header.title = report->Title + Crlf() + QStringLiteral("między ") + Dzien(data.od) + QStringLiteral(" a ") +
                 Dzien(data.doDnia);
  AddFramePageHeader(*report, t, data.firma, header, now, {nullptr});

  static const int kTitleAlign[7] = {0, 2, 2, 2, 2, 2, 2};
  static const int kTextAlign[7] = {0, 2, 2, 2, 1, 1, 1};
  const QStringList titles = {QStringLiteral("Nazwa"),         QStringLiteral("Indeks"),
                              QStringLiteral("Jm."),           QStringLiteral("Ilość"),
                              QStringLiteral("Cena netto"),    QStringLiteral("Wartość netto"),
                              QStringLiteral("Wartość brutto")};
  // Every invoice's table has the template's borders and widths: read at the
  // first table (where a template fault still shows) and kept, since a year
  // may hold tens of thousands of invoices.
  std::optional<std::pair<TableBorders, QList<float>>> rules;
  CzcionkiTabel czcionki;
  const NazwaLabels nazwy(t);
  // Null for the first invoice, which therefore takes the full branch below and fills `rules`
  // before the sharing branch can read it. With no invoices the loop reads neither borders nor
  // ratios.
  const VBReportTable* poprzednia = nullptr;
  for (const HistoriaFaktura& f : data.faktury) {
    nazwy.Add(*report, f.naglowek);
    VBReportTable* table = report->Tables(report->AddTable(QString()));
    // Tens of thousands of tables keep one copy of their equal columns: the
    // widths, titles and alignments never change, the fonts while the style
    // record gives the same.
    if (poprzednia && czcionki.Powtorka(style)) {
      // Say the page number leaves record A and the first table's reading turns it into B. The
      // second table starts from B, which is not the remembered A, so the fonts are read again. If
      // that gives B once more, the third table matches and lands here, with no template reading
      // at all.
      table->ShareColumns(*poprzednia);
      SetTableBorders(*table, rules->first);
    } else {
      // The count comes first, since the steps below address columns 0 to 6.
      table->SetColsCount(7);
      if (!rules) rules.emplace(ReadTemplateBorders(t), ColumnWidths(ReadColumnRatios(t), 7, w));
      SetTableBorders(*table, rules->first);
      for (int i = 0; i < 7; ++i) table->Cols(i)->Width = rules->second[i];
      czcionki.Ustaw(*table, t, style);
      Kolumny(*table, titles, kTitleAlign, kTextAlign);
      // Must follow Ustaw, which sets the fonts of all columns and would undo the smaller size.
      table->Cols(0)->TextFont.Size = 7;
      // Comes last, when widths, fonts, titles and the size above are in place, so that finished
      // columns are compared.
      if (poprzednia) table->ShareColumnsIfEqual(*poprzednia);
    }
    // The columns are not changed after this point, so the table can serve as the pattern for the
    // next one.
    poprzednia = table;
    for (const HistoriaLinia& l : f.linie) {
      VBReportTableRow* r = table->Rows(table->AddRow());
      r->SetCellText(0, l.nazwa);
      r->SetCellText(1, l.indeks);
      r->SetCellText(2, l.jm);
      r->SetCellText(3, l.ilosc);
      r->SetCellText(4, l.cena);
      r->SetCellText(5, l.netto);
      r->SetCellText(6, l.brutto);
    }
    VBReportTableRow* suma = table->Rows(table->AddRow());
    // The empty first cell covers columns 0 to 4, which leaves 5 and 6 for the net and gross
    // totals under their own columns.
    suma->SetColspan(0, 5);
    suma->SetCellText(5, f.razemNetto);
    suma->SetCellText(6, f.razemBrutto);
    suma->SetFontStyle(5, kBold);
    suma->SetFontStyle(6, kBold);

    // A line break in a small font makes the gap between this table and the next heading.
    VBReportSection* spacer = report->Sections(report->AddSection(QString()));
    VBReportSectionLabel* gap = spacer->Labels(spacer->AddLabel());
    gap->Font.Size = 5;
    gap->Width = 1;
    gap->Caption = Crlf();
  }

  // The flag alone decides: with it set and no goods, the heading and a table without rows are
  // still added.
  if (data.podsumowanie) {
    nazwy.Add(*report, QStringLiteral("Podsumowanie: ") + Crlf())->Font.Bold = true;
    VBReportTable* table = report->Tables(report->AddTable(QString()));
    table->SetColsCount(4);
    // The borders and fonts of the line tables, the fixed ratios of the four
    // columns over the width.
    UstawRamkiSzablonu(*table, t);
    // The record arrives as the last invoice's table left it, or as the page number left it when
    // there were no invoices.
    UstawCzcionkiZRekordem(*table, t, style);
    static const float kRatios[4] = {150, 40, 50, 50};
    // The divisor is the sum of the ratios and must change with them. For w = 580 the columns get
    // 300, 80, 100 and 100.
    for (int i = 0; i < 4; ++i) table->Cols(i)->Width = kRatios[i] * w / 290;
    static const int kGoodsTitle[4] = {0, 2, 2, 2};
    static const int kGoodsText[4] = {0, 2, 1, 1};
    Kolumny(*table,
            {QStringLiteral("Nazwa"), QStringLiteral("Ilość"), QStringLiteral("Wartość netto"),
             QStringLiteral("Wartość brutto")},
            kGoodsTitle, kGoodsText);
    for (const HistoriaTowar& g : data.towary) {
      VBReportTableRow* r = table->Rows(table->AddRow());
      r->SetCellText(0, g.nazwa);
      r->SetCellText(1, g.ilosc);
      r->SetCellText(2, g.netto);
      r->SetCellText(3, g.brutto);
    }
  }

  DodajSumyFaktur(*report, t, data.razemNetto, data.razemVat, data.razemBrutto);
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildFakturyHistoriaReport(const FakturyHistoriaPrintData& data, const QString& t,
                                                     const QDateTime& now) {
  // The capture by value gives the lambda its own copies of the data, the template text and the
  // time, so it does not lean on the caller's objects.
  return KeptBuild([=] { return LayOutFakturyHistoriaReport(data, t, now); });
}
