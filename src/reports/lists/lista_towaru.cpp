/*
 * Builds two reports that share a frame and a template: the goods or services list with seven
 * columns, and the stock list with ten. Each public Build function passes KeptBuild a callable
 * with copies of its arguments; the layout makes the frame through NowyRaport and then hands the
 * body to DodajTresc. The body prints the folders one by one, each at its own level. The stock
 * list also puts a table of sums under each folder's goods and ends with the values of the whole
 * run.
 */
#include "reports/lists/lista_towaru.h"

#include <QStringList>

#include "controls/dcstyles.h"
#include "platform/crlf.h"
#include "platform/vb.h"
#include "reports/printkit.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"

namespace {

// A price title, with the purchase prices on three lines.
QString Tytul(const QString& tytul, bool zakup) {
  if (!zakup) return tytul;
  // The title takes three lines, the last two telling the sale price from the purchase price.
  return tytul + Crlf() + QStringLiteral("[sprzedaży]") + Crlf() + QStringLiteral("[zakupu]");
}

// Title and orientation are what set the two lists apart here: the goods and services list passes
// 1, the stock list 2. Margins are read anew for each layout.
std::unique_ptr<VBReport> NowyRaport(const QString& title, int orientation, const FirmaDane& firma,
                                     const QString& t, const QDateTime& now) {
  std::unique_ptr<VBReport> report = NewFrameReport(title, orientation, ReadPrintMargins(true), 8.5);
  TemplateStyle style;
  AddFramePageFooter(*report, t, {&style});
  FrameHeader header;
  header.title = title;
  header.rule = true;
  AddFramePageHeader(*report, t, firma, header, now, {&style});
  return report;
}

// The stock list's body: each folder's table, then the values of all.
void MagazynTresc(VBReport& report, const MagazynPrintData& data, const QString& t);

}  // namespace

QString TowarTytul(int rodzaj) {
  return rodzaj == 0 ? QStringLiteral("Lista usług") : QStringLiteral("Lista towaru");
}

namespace {

std::unique_ptr<VBReport> LayOutTowarReport(const TowarPrintData& data, const QString& t,
                                            const QDateTime& now) {
  std::unique_ptr<VBReport> report = NowyRaport(TowarTytul(data.rodzaj), 1, data.firma, t, now);
  // The callback owns copies of the data and template and draws on the report it is given, not on
  // the local pointer, which is returned to the caller.
  listy::DodajTresc(*report, [data, t](VBReport& r) {
    for (const listy::ListaKatalog& k : data.katalogi)
      listy::NaPoziomie(k.poziom, [&] { RaportTowarKat(r, k, data.zakup, t); });
  });
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildTowarReport(const TowarPrintData& data, const QString& t,
                                           const QDateTime& now) {
  return KeptBuild([=] { return LayOutTowarReport(data, t, now); });
}

void RaportTowarKat(VBReport& report, const listy::ListaKatalog& k, bool zakup, const QString& t) {
  constexpr int kKolumny = 7;
  listy::DodajNaglowek(report, t, k.naglowek);
  VBReportTable* table =
      listy::DodajTabele(report, t,
                         {QStringLiteral("Nazwa"), QStringLiteral("Indeks"), QStringLiteral("PKWiU"),
                          QStringLiteral("Jm."), Tytul(QStringLiteral("Cena netto"), zakup),
                          QStringLiteral("VAT"), Tytul(QStringLiteral("Cena brutto"), zakup)},
                         {0, 2, 2, 2, 1, 2, 1}, 670);
  table->Cols(0)->TitleAlignment = 0;
  // The template's numbers serve the stock list's ten columns too: this
  // list takes the first seven over the sum of all but the last three.
  ColumnRatios ratios = ReadColumnRatios(t);
  // The sum is built again without the last three numbers, so the seven columns share the full 670
  // pixels. With ten numbers in the template, i runs from 0 to 6. The sum is rounded half to even
  // at every step, so 2.5 and 2.5 give first 2 and then 4, not 5.
  ratios.sum = 0;
  for (qsizetype i = 0; i + 3 < ratios.ratios.size(); ++i)
    ratios.sum = vb::RoundHalfEven(double(ratios.sum) + ratios.ratios[i]);
  const QList<float> widths = ColumnWidths(ratios, kKolumny, 670);
  // These widths replace those the table had from DodajTabele, which was not given the shortened
  // sum.
  for (int i = 0; i < kKolumny; ++i) table->Cols(i)->Width = widths[i];
  listy::DodajWiersze(*table, k.wiersze);
  listy::DodajOdstep(report);
}

namespace {

std::unique_ptr<VBReport> LayOutMagazynReport(const MagazynPrintData& data, const QString& t,
                                              const QDateTime& now) {
  std::unique_ptr<VBReport> report = NowyRaport(QStringLiteral("Lista towaru"), 2, data.firma, t, now);
  listy::DodajTresc(*report, [data, t](VBReport& r) { MagazynTresc(r, data, t); });
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildMagazynReport(const MagazynPrintData& data, const QString& t,
                                             const QDateTime& now) {
  return KeptBuild([=] { return LayOutMagazynReport(data, t, now); });
}

namespace {

// Declared near the top because LayOutMagazynReport uses it earlier. The unnamed namespaces of one
// source file are the same namespace, so this is the body of that declaration.
void MagazynTresc(VBReport& r, const MagazynPrintData& data, const QString& t) {
  VBReport* report = &r;
  for (const listy::ListaKatalog& k : data.katalogi)
    listy::NaPoziomie(k.poziom, [&] { RaportMagazynKat(*report, k, data.zakup, t); });

  // The values of every folder printed, sales and on request purchase.
  auto blok = [&](const QString& tytul, float top, const QString& netto, const QString& brutto) {
    // Each block gets a new section, so the sale and purchase values do not share one.
    VBReportSection* section = report->Sections(report->AddSection(QString()));
    auto label = [&](float left, float labelTop, bool bold) {
      VBReportSectionLabel* l = section->Labels(section->AddLabel());
      l->Font = StdFont::Make(QStringLiteral("Tahoma"), 8.25, bold, 238);
      l->Alignment = 0;
      l->Width = 600;
      l->Left = left;
      l->Top = labelTop;
      return l;
    };
    label(0, top, true)->Caption = Crlf() + tytul;
    // The figures are indented by 15 and start 20 below the title's label. The sale block has its
    // labels at 5 and 25, the purchase block at 0 and 20. Both captions open with an empty line,
    // which keeps their text the same distance apart.
    label(15, top + 20, false)->Caption = Crlf() + QStringLiteral("Wartość netto: ") + netto + Crlf() +
                                          QStringLiteral("Wartość brutto: ") + brutto + Crlf();
  };
  blok(QStringLiteral("Wartości sprzedaży wybranych katalogów:"), 5, data.sprzedazNetto, data.sprzedazBrutto);
  // Purchase values are printed only on request, as are the purchase lines in the column titles.
  if (data.zakup)
    blok(QStringLiteral("Wartości zakupu wybranych katalogów:"), 0, data.zakupNetto, data.zakupBrutto);
}

}  // namespace

void RaportMagazynKat(VBReport& report, const listy::ListaKatalog& k, bool zakup, const QString& t) {
  listy::DodajNaglowek(report, t, k.naglowek);
  const float across = UsableWidth(report) - 11;
  VBReportTable* table = listy::DodajTabele(
      report, t,
      {QStringLiteral("Nazwa"), QStringLiteral("Indeks"), QStringLiteral("PKWiU"), QStringLiteral("Jm."),
       Tytul(QStringLiteral("Cena netto"), zakup), QStringLiteral("VAT"),
       Tytul(QStringLiteral("Cena brutto"), zakup), QStringLiteral("Stan"),
       Tytul(QStringLiteral("Wartość netto"), zakup), Tytul(QStringLiteral("Wartość brutto"), zakup)},
      {0, 2, 2, 2, 1, 2, 1, 2, 1, 1}, across);
  // The index must be taken before the table of sums is added, while the goods table is still the
  // last one. With five tables in the report it is 4; taken later, it would point at the table of
  // sums itself.
  const int goods = report.TablesCount() - 1;
  table->Cols(0)->TitleAlignment = 0;
  listy::DodajWiersze(*table, k.wiersze);
  listy::DodajOdstep(report, 2);

  // The folder's sums stand in the titles of a table without rows, under
  // "Stan", "Wartość netto" and "Wartość brutto", and keep to them.
  VBReportTable* razem = report.Tables(report.AddTable(QString()));
  razem->SetColsCount(3);
  razem->BorderTitleBottom = TemplateFlag(QStringLiteral("obramowanie_naglowek"), 2, t);
  // Column 7, counted from 0, is "Stan". If columns are added or moved in the goods table, this
  // number and the 7 in the width loop have to change together.
  report.PlaceFromColumns(razem->Left, nullptr, goods, 7, 7, 0, 0);
  TemplateStyle naglowek, wartosci;
  ReadStyleRecord(QStringLiteral("tabela_naglowek"), t, naglowek);
  ReadStyleRecord(QStringLiteral("tabela_wartosci"), t, wartosci);
  // This table comes straight from AddTable and not from DodajTabele, so its fonts are read from
  // the template and set here.
  SetTableFonts(*razem, naglowek, wartosci);
  for (int i = 0; i < 3; ++i) {
    VBReportTableCol* col = razem->Cols(i);
    // The widths are copied from goods columns 7, 8 and 9, so the sums stay aligned with the
    // values above them whatever the template's ratios are.
    col->Width = table->Cols(7 + i)->Width;
    // A missing sum gives an empty title, because value() returns an empty text beyond the end of
    // the list.
    col->Title = k.razem.value(i);
    // The alignments repeat those of the goods columns above: 2 for "Stan", 1 for the two values.
    col->TitleAlignment = i == 0 ? 2 : 1;
    // Set after SetTableFonts so that this choice is the one that lasts: the first title is bold,
    // the two sums are not.
    col->TitleFont.Bold = i == 0;
  }
}
