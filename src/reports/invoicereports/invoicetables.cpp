/*
 * Puts a template's borders, widths and fonts on tables and builds the section of the three
 * invoice totals. Fonts pass through the caller's record, titles first and cells second, so each
 * table leaves the record at its cell style for the next reading. CzcionkiTabel remembers the
 * record it started from and both results, which lets a run of like tables skip the template.
 */
#include "reports/invoicereports/invoicetables.h"

#include "reports/printkit.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"

void UstawCzcionkiZRekordem(VBReportTable& table, const QString& t, TemplateStyle& record) {
  ReadStyleRecord(QStringLiteral("tabela_naglowek"), t, record);
  // Copied because the next reading overwrites the record.
  const TemplateStyle title = record;
  ReadStyleRecord(QStringLiteral("tabela_wartosci"), t, record);
  SetTableFonts(table, title, record);
}

void CzcionkiTabel::Ustaw(VBReportTable& table, const QString& t, TemplateStyle& record) {
  if (!from_ || !(*from_ == record)) {
    // The starting record is stored before the readings change it, as it is the key for the next
    // comparison.
    from_ = record;
    ReadStyleRecord(QStringLiteral("tabela_naglowek"), t, record);
    title_ = record;
    ReadStyleRecord(QStringLiteral("tabela_wartosci"), t, record);
    value_ = record;
  } else {
    // Leaves the record where a fresh reading would have left it.
    record = value_;
  }
  SetTableFonts(table, title_, value_);
}

bool CzcionkiTabel::Powtorka(TemplateStyle& record) const {
  // False before the first Ustaw; the record is then untouched.
  if (!from_ || !(*from_ == record)) return false;
  record = value_;
  return true;
}

void UstawRamkiSzablonu(VBReportTable& table, const QString& t) {
  SetTableBorders(table, ReadTemplateBorders(t));
}

void UstawTabeleZRekordem(VBReportTable& table, const QString& t, float available, TemplateStyle& record) {
  UstawRamkiSzablonu(table, t);
  const QList<float> widths = ColumnWidths(ReadColumnRatios(t), table.GetColsCount(), available);
  for (int i = 0; i < table.GetColsCount(); ++i) table.Cols(i)->Width = widths[i];
  UstawCzcionkiZRekordem(table, t, record);
}

void DodajSumyFaktur(VBReport& report, const QString& t, const QString& netto, const QString& vat,
                     const QString& brutto) {
  VBReportSection* razem = report.Sections(report.AddSection(QString()));
  auto pair = [&](const char* cap, const QString& caption, const char* value, const QString& text) {
    VBReportSectionLabel* label = razem->Labels(razem->AddLabel());
    ApplyTemplateStyle(*label, QString::fromLatin1(cap), t);
    label->Caption = caption;
    VBReportSectionTextBox* box = razem->TextBoxs(razem->AddTextBox());
    ApplyTemplateStyle(*box, QString::fromLatin1(value), t);
    box->Text = text;
  };
  pair("wartosc_netto_cap", QStringLiteral("Całkowita wartość netto:"), "wartosc_netto", netto);
  pair("wartosc_vat_cap", QStringLiteral("Całkowita wartość VAT:"), "wartosc_vat", vat);
  pair("wartosc_brutto_cap", QStringLiteral("Całkowita wartość brutto:"), "wartosc_brutto", brutto);
}
