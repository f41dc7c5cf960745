/*
 * Lays out the monthly VAT register: a table of thirteen columns with the entries and their
 * amounts per rate, a section of totals, a section for the exempt total, and a small table summing
 * up the rates. A single style record passes through the footer, the header, the table fonts and
 * the labels and boxes of the totals, so moving one of these steps changes what a missing template
 * entry falls back to. Sales and purchases share the column numbers from 3 upwards; only the two
 * date columns swap, and sales hide the receipt date.
 */
#include "reports/invoicereports/rejestr_vat.h"

#include <QStringList>
#include <array>

#include "controls/dcstyles.h"
#include "platform/crlf.h"
#include "platform/vb.h"
#include "reports/printkit.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"

namespace {

constexpr int kKolumny = 13;
// Name of the small font style; LayOutRejestrVatReport registers it in the report before the
// entries refer to it.
const QString kMini = QStringLiteral("mini");

// The columns of the dates: the tax point and the receipt swap places in
// the purchase register, where the receipt comes first.
int KolumnaObowiazku(int rodzaj) { return rodzaj == 0 ? 1 : 2; }
// For sales the tax point is in column 1 and the receipt in 2, for purchases the other way round,
// so the two dates never meet in one column.
int KolumnaOtrzymania(int rodzaj) { return rodzaj == 0 ? 2 : 1; }

// Every border of the table on, whatever the template says.
void AllBorders(VBReportTable& table) {
  std::array<bool, 8> on;
  on.fill(true);
  SetTableBorders(table, on);
}

// The thirteen columns of the register: captions, widths, alignments and
// fonts, the style record reused for the two table styles.
void UstawKolumny(VBReport& report, VBReportTable& table, int rodzaj, const QString& t,
                  TemplateStyle& style) {
  const bool sprzedaz = rodzaj == 0;
  const QString strona = sprzedaz ? QStringLiteral("sprzedaży") : QStringLiteral("zakupu");

  // The sales register hides the receipt date: its number (the third) is
  // taken off the sum so that the visible columns fill the width.
  ColumnRatios ratios = ReadColumnRatios(t);
  // The size check guards the access to the third number; a shorter list goes to ColumnWidths
  // unchanged. With a sum of 100 and a third number of 8 the sum becomes 92, so a column of 23
  // gets a quarter of the width instead of 23 hundredths.
  if (sprzedaz && ratios.ratios.size() >= kKolumny)
    ratios.sum = vb::RoundHalfEven(double(ratios.sum) - ratios.ratios[2]);
  const QList<float> widths = ColumnWidths(ratios, kKolumny, UsableWidth(report));

  const QStringList titles = {QStringLiteral("Lp."),
                              QString(),  // the dates are placed below
                              QString(),
                              (sprzedaz ? QStringLiteral("Nabywca") : QStringLiteral("Sprzedawca")) +
                                  QStringLiteral(" towaru lub usługi"),
                              QStringLiteral("Numer faktury"),
                              QStringLiteral("Wartość brutto ") + strona,
                              QStringLiteral("Wartość VAT ") + strona,
                              QStringLiteral("Wartość netto ") + strona,
                              sprzedaz ? QStringLiteral("Sprzedaż zwolniona od podatku VAT")
                                       : QStringLiteral("Zakup zwolniony od podatku VAT"),
                              (sprzedaz ? QStringLiteral("Sprzedaż") : QStringLiteral("Zakup")) +
                                  QStringLiteral(" według") + Crlf() + QStringLiteral("stawek VAT"),
                              QString(),
                              QString(),
                              QString()};
  // Gives all columns their common settings first; the date columns are corrected after the loop.
  // The amounts, from column 5 on, are aligned differently from the columns before them.
  for (int i = 0; i < kKolumny; ++i) {
    VBReportTableCol* col = table.Cols(i);
    col->Title = titles[i];
    col->Width = widths[i];
    col->TitleAlignment = 2;
    col->TextAlignment = i >= 5 ? 1 : 2;
  }
  // A width belongs to the date, not to the column's place: in the purchase register widths[1]
  // goes to column 2 and widths[2] to column 1, replacing what the loop set.
  VBReportTableCol* obowiazek = table.Cols(KolumnaObowiazku(rodzaj));
  obowiazek->Title = QStringLiteral("Data powstania obowiązku podatkowego");
  obowiazek->Width = widths[1];
  VBReportTableCol* otrzymanie = table.Cols(KolumnaOtrzymania(rodzaj));
  otrzymanie->Title = QStringLiteral("Data otrzymania");
  otrzymanie->Width = widths[2];
  otrzymanie->TextAlignment = 0;
  // The column is hidden but not removed, so the later columns keep their numbers and DodajWpis
  // can fill the same cells for both registers.
  if (sprzedaz) {
    otrzymanie->Width = 0;
    otrzymanie->Visible = false;
  }
  // The title of column 9 stretches over 9 to 12, which is why the last three titles are empty.
  table.Cols(9)->TitleColspan = 4;

  ReadStyleRecord(QStringLiteral("tabela_naglowek"), t, style);
  // Kept as a copy, because reading the cell style overwrites the shared record.
  const TemplateStyle naglowek = style;
  ReadStyleRecord(QStringLiteral("tabela_wartosci"), t, style);
  SetTableFonts(table, naglowek, style);
  // The smaller sizes must come after SetTableFonts, which would replace them. The tax point is
  // reached through its pointer because its column depends on the register.
  table.Cols(3)->TextFont.Size = 7;
  table.Cols(8)->TitleFont.Size = 7;
  obowiazek->TitleFont.Size = 7;
}

// One entry becomes a main row and one more row per VAT rate, so three rates take four rows. In
// the main row columns 9 to 12 hold small captions, and the amounts per rate stand below them. An
// entry without rates still gets the captions.
void DodajWpis(VBReportTable& table, int rodzaj, int lp, const RejestrVatWpis& w) {
  const int row = table.AddRow();
  VBReportTableRow* r = table.Rows(row);
  r->SetCellText(0, QString::number(lp));
  r->SetCellText(KolumnaObowiazku(rodzaj), w.dataObowiazku);
  r->SetCellText(KolumnaOtrzymania(rodzaj), w.dataOtrzymania);
  r->SetCellText(3, w.kontrahent);
  r->SetCellText(4, w.numer);
  // Only a correction has its number printed in the small font.
  if (w.korekta) r->SetFontStyle(4, kMini);
  r->SetCellText(5, w.brutto);
  r->SetCellText(6, w.vat);
  r->SetCellText(7, w.netto);
  r->SetCellText(8, w.zw);
  // The same captions on every entry: made once and shared by the cells.
  static const QString kNetto = QStringLiteral("Wartość") + Crlf() + QStringLiteral("netto");
  static const QString kVat = QStringLiteral("VAT");
  static const QString kWartoscVat = QStringLiteral("Wartość") + Crlf() + QStringLiteral("VAT");
  static const QString kBrutto = QStringLiteral("Wartość") + Crlf() + QStringLiteral("brutto");
  r->SetCellText(9, kNetto);
  r->SetCellText(10, kVat);
  r->SetCellText(11, kWartoscVat);
  r->SetCellText(12, kBrutto);
  for (int i = 9; i <= 12; ++i) r->SetFontStyle(i, kMini);
  for (const RejestrVatStawka& s : w.stawki) {
    VBReportTableRow* sr = table.Rows(table.AddRow());
    // The empty first cell covers columns 0 to 8, including the hidden one of the sales register,
    // so the rate's amounts start at column 9 under their captions.
    sr->SetColspan(0, 9);
    sr->SetCellText(9, s.netto);
    sr->SetCellText(10, s.stawka);
    sr->SetCellText(11, s.vat);
    sr->SetCellText(12, s.brutto);
  }
}

// Reads the entry into the shared record, applies the whole record and hands the element back with
// its own type, so that the caller can set Caption on a label or Text on a box in the same
// statement.
template <class Element>
Element* Styled(Element* element, const char* key, const QString& t, TemplateStyle& style) {
  ReadStyleRecord(QString::fromLatin1(key), t, style);
  ApplyStyle(*element, style);
  return element;
}

}  // namespace

QString RejestrVatTytul(int rodzaj) {
  return QStringLiteral("Rejestr ") + (rodzaj == 0 ? QStringLiteral("sprzedaży") : QStringLiteral("zakupu")) +
         QStringLiteral(" VAT");
}

namespace {

std::unique_ptr<VBReport> LayOutRejestrVatReport(const RejestrVatPrintData& data, const QString& t,
                                                 const QDateTime& now) {
  // Reduces the kind to 0 or 1, with all values but 0 counting as purchases.
  const int rodzaj = data.rodzaj == 0 ? 0 : 1;
  const bool sprzedaz = rodzaj == 0;
  // The margins are the defaults of PrintMargins except for the left one, which is fixed here.
  PrintMargins margins;
  margins.left = 60;
  std::unique_ptr<VBReport> report = NewFrameReport(RejestrVatTytul(rodzaj), 2, margins, 8);
  report->NewFontStyle(kMini, QStringLiteral("Tahoma"), 238, 7, false, false, false, false);

  // One style record for every element: a missing entry takes the values of
  // the entry read before it.
  TemplateStyle style;
  AddFramePageFooter(*report, t, {&style});
  FrameHeader header;
  // The month is padded to two digits: month 3 of 2024 prints as "03/2024".
  header.title = report->Title + Crlf() + QStringLiteral("na miesiąc: ") +
                 QStringLiteral("%1/").arg(data.miesiac, 2, 10, QLatin1Char('0')) + QString::number(data.rok);
  AddFramePageHeader(*report, t, data.firma, header, now, {&style});

  VBReportTable* table = report->Tables(report->AddTable(QString()));
  table->Left = -2;
  // The columns must exist before UstawKolumny addresses them by number.
  table->SetColsCount(kKolumny);
  AllBorders(*table);
  UstawKolumny(*report, *table, rodzaj, t, style);
  int lp = 0;
  // The number counts entries, not table rows, so the rows of the rates do not advance it.
  for (const RejestrVatWpis& w : data.wpisy) DodajWpis(*table, rodzaj, ++lp, w);

  VBReportSection* razem = report->Sections(report->AddSection(QString()));
  Styled(razem->Labels(razem->AddLabel()), "razem_cap", t, style)->Caption = QStringLiteral("Razem:");
  // The rule under the heading has a fixed place and length that do not come from the template.
  VBReportSectionLine* line = razem->Lines(razem->AddLine());
  line->Width = 800;
  line->Left = 0;
  line->Top = 46;
  line->Height = 0;
  Styled(razem->Labels(razem->AddLabel()), "wartosc_netto_cap", t, style)->Caption =
      QStringLiteral("Całkowita wartość netto:");
  // Each value is read right after its caption, so a missing "wartosc_netto" leaves the box with
  // the style of "wartosc_netto_cap". DodajSumyFaktur passes no such record between its elements.
  Styled(razem->TextBoxs(razem->AddTextBox()), "wartosc_netto", t, style)->Text = data.razemNetto;
  Styled(razem->Labels(razem->AddLabel()), "wartosc_vat_cap", t, style)->Caption =
      QStringLiteral("Całkowita wartość VAT:");
  Styled(razem->TextBoxs(razem->AddTextBox()), "wartosc_vat", t, style)->Text = data.razemVat;
  Styled(razem->Labels(razem->AddLabel()), "wartosc_brutto_cap", t, style)->Caption =
      QStringLiteral("Całkowita wartość brutto:");
  Styled(razem->TextBoxs(razem->AddTextBox()), "wartosc_brutto", t, style)->Text = data.razemBrutto;

  // "Sprzedaż" is feminine and "zakup" masculine in Polish, so the adjectives here and in the
  // exempt caption change with the noun.
  const QString calkowita =
      sprzedaz ? QStringLiteral("Całkowita sprzedaż") : QStringLiteral("Całkowity zakup");
  VBReportSection* zw = report->Sections(report->AddSection(QString()));
  Styled(zw->Labels(zw->AddLabel()), "wartosc_zw_cap", t, style)->Caption =
      calkowita + (sprzedaz ? QStringLiteral(" zwolniona") : QStringLiteral(" zwolniony")) +
      QStringLiteral(" od podatku:");
  Styled(zw->TextBoxs(zw->AddTextBox()), "wartosc_zw", t, style)->Text = data.razemZw;
  // This caption serves as the heading of the rate table, which is added right after this section.
  Styled(zw->Labels(zw->AddLabel()), "wg_vat_cap", t, style)->Caption =
      calkowita + QStringLiteral(" według stawek VAT:") + Crlf();

  VBReportTable* suma = report->Tables(report->AddTable(QString()));
  suma->Left = 0;
  suma->SetColsCount(4);
  AllBorders(*suma);
  // Fixed widths, 470 together, that depend on neither the template nor the page.
  static const float kSzerokosci[4] = {130, 80, 130, 130};
  const QStringList titles = {QStringLiteral("Wartość netto"), QStringLiteral("VAT"),
                              QStringLiteral("Wartość VAT"), QStringLiteral("Wartość Brutto")};
  for (int i = 0; i < 4; ++i) {
    VBReportTableCol* col = suma->Cols(i);
    col->Title = titles[i];
    col->Width = kSzerokosci[i];
    col->TitleAlignment = 2;
    // Only the boldness of the titles is set; the template's table fonts are not applied to this
    // table.
    col->TitleFont.Bold = true;
    col->TextAlignment = 1;
  }
  // The cells follow the order of columns 9 to 12 above: net, rate, VAT, gross. An empty summary
  // leaves a table with titles only.
  for (const RejestrVatStawka& s : data.podsumowanie) {
    const int row = suma->AddRow();
    suma->SetCellText(row, 0, s.netto);
    suma->SetCellText(row, 1, s.stawka);
    suma->SetCellText(row, 2, s.vat);
    suma->SetCellText(row, 3, s.brutto);
  }
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildRejestrVatReport(const RejestrVatPrintData& data, const QString& t,
                                                const QDateTime& now) {
  // The lambda holds copies of the arguments, so it does not refer back to the caller's data.
  return KeptBuild([=] { return LayOutRejestrVatReport(data, t, now); });
}
