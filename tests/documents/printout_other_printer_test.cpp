// Every kind of printout built for one printer of a real print service (see
// reports/print_service.h) and printed on another chosen in the dialog, both
// ways and from a printer whose edges differ side by side: every word where
// a build for that printer puts it, and no question where such a build asks
// none. The kinds built from a firm's records (the invoice, the correction)
// are printed so in tests/invoices.
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iostream>
#include <iterator>

#include "documents/kasa_druk.h"
#include "documents/magazyn_data.h"
#include "documents/magazyn_druk.h"
#include "documents/magazyn_raport.h"
#include "documents/zlecenia_docs.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/invoicereports/dluznicy.h"
#include "reports/invoicereports/faktury_historia.h"
#include "reports/invoicereports/lista_faktur.h"
#include "reports/invoicereports/rejestr_vat.h"
#include "reports/lists/etykiety.h"
#include "reports/lists/kontrahent_one.h"
#include "reports/lists/lista_kontaktow.h"
#include "reports/lists/lista_kontrahentow.h"
#include "reports/lists/lista_towaru.h"
#include "reports/lists/potwierdzenie_nadania.h"
#include "reports/lists/towar_historia.h"
#include "reports/print_service.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "scheduler/terminarz_raport.h"
#include "shared/modal.h"
#include "support/testsupport.h"

// Named: the unity build compiles this file with others of the folder,
// whose helpers share some of these names.
namespace otherprinter {

// A fixed moment, used as the date of the documents and handed to many of the builders as the time
// of printing. Compare sets two separately built printouts word against word, so a running clock
// here could make them differ where the layout does not.
const QDateTime kMade(QDate(2024, 4, 2), QTime(9, 7));
const FirmaDane kFirm{true, "Biuro Wrzos", "30-001", "Kraków", "Floriańska 1", "676-000-00-00"};

// Reads a template from the szablony folder under the program folder, so the reports are laid out
// by the template files found there and not by texts kept in the test.
QString Template(const QString& relative) {
  return ReadTemplateFile(platform::ProgramFolder() + "/szablony/" + relative);
}

KontrahentBlok Odbiorca() {
  KontrahentBlok k;
  k.Nazwa = "Przedsiębiorstwo Handlowe „Żółw” Sp. z o.o.";
  k.Kod = "31-100";
  k.Miejscowosc = "Kraków";
  k.Ulica = "Polna 12";
  k.NIP = "676-000-00-00";
  return k;
}

// A warehouse document of 30 lines of 60,00 zł: 1800,00 in all.
std::unique_ptr<VBReport> Magazyn(qint64 rodzaj) {
  MagazynDocPrintData d;
  d.rodzaj = rodzaj;
  d.data = kMade;
  d.numer = "007/04/2024";
  d.faktura = "FV/3/2024";
  d.uwagi = "Uwagi dokumentu";
  d.kontrahent = Odbiorca();
  d.firma = kFirm;
  // Thirty lines make the table long enough to show a drift that grows from row to row. The total
  // is not set here, only the lines are handed over.
  for (int i = 1; i <= 30; ++i)
    d.linie.append({QString("Zestaw narzędzi ślusarskich nr %1").arg(i), QString("IDX-%1").arg(i), "szt.",
                    QVariant(2), 60.0, "23"});
  return BuildMagazynDocReport(d, Template("magazyn/Domyslny.zvs"), PrintMargins{});
}
// The table of kinds and Print take a plain function pointer without parameters, so each kind of
// warehouse document needs a function of its own that fixes the argument of Magazyn.
std::unique_ptr<VBReport> Wz() { return Magazyn(magazyn::kWZ); }
std::unique_ptr<VBReport> Pz() { return Magazyn(magazyn::kPZ); }
std::unique_ptr<VBReport> Zz() { return Magazyn(magazyn::kZZ); }
std::unique_ptr<VBReport> Rw() { return Magazyn(magazyn::kRW); }
std::unique_ptr<VBReport> Kr() { return Magazyn(magazyn::kKR); }
std::unique_ptr<VBReport> Pw() { return Magazyn(magazyn::kPW); }

std::unique_ptr<VBReport> KasaDok(int kind) {
  KasaDokPrintData d;
  d.firma = kFirm;
  d.dok.kind = kind;
  d.dok.numer = "KP/12/2024";
  d.dok.pozycja_nr = 3;
  d.dok.pozycja_raport = 1;
  d.dok.data = kMade;
  d.dok.kontrahent = Odbiorca();
  d.dok.kasjer_nazwisko = "Anna Nowak";
  d.dok.waluta.kurs = 1;
  // The texts and the amounts below are matched by index over five places, with the unused ones
  // left empty and zero. The sum is written by hand and not added up: 1200 + 600 = 1800 in razem.
  d.dok.item = {"Zapłata za fakturę FV/3/2024", "Zaliczka", "", "", ""};
  d.dok.item_val = {1200, 600, 0, 0, 0};
  d.dok.razem = 1800;
  return BuildKasaDokReport(d, Template("kasa/Domyslny.zvs"));
}
std::unique_ptr<VBReport> Kp() { return KasaDok(kasa::KP); }
std::unique_ptr<VBReport> Kw() { return KasaDok(kasa::KW); }

std::unique_ptr<VBReport> KasaRaport() {
  KasaRaportPrintData d;
  d.firma = kFirm;
  d.dzis = kMade.date();
  d.raport.nazwa = "Kasa główna";
  d.raport.numer = "RK/4/2024";
  // The start is a count of days from 30 December 1899, unlike date_end, which takes a date and
  // time. For 1 April 2024 the count is 45383.
  d.raport.date_start = QDate(1899, 12, 30).daysTo(QDate(2024, 4, 1));
  d.raport.date_end = kMade;
  d.raport.stan_start = 500;
  d.raport.stan_end = 2300;
  // Each row carries the balance after it, so the sum is kept while the rows are made. Row 1 is a
  // KW and gives 500 - 45 = 455, row 2 is a KP and brings it back to 500, and so on in turn.
  double saldo = 500;
  for (int i = 1; i <= 40; ++i) {
    KasaRaportPrintData::Row r;
    r.kind = i % 2 == 0 ? kasa::KP : kasa::KW;
    r.razem = 45;
    saldo += r.kind == kasa::KP ? 45 : -45;
    r.saldo = saldo;
    // One arg call fills every %1 in the text, so row 7 gets "7/7".
    r.pozycja = QString("%1/%1").arg(i);
    r.numer = QString("K/%1/2024").arg(i);
    r.data = kMade;
    r.kNazwa = "Przedsiębiorstwo Handlowe „Żółw”";
    r.kNip = "676-000-00-00";
    r.pozycje = {QString("Zapłata za fakturę nr %1").arg(i)};
    d.rows << r;
  }
  return BuildKasaRaportReport(d, Template("kasa/Raport.zvs"));
}

std::unique_ptr<VBReport> RejestrVat() {
  RejestrVatPrintData d;
  d.miesiac = 3;
  d.rok = 2024;
  d.firma = kFirm;
  for (int i = 1; i <= 40; ++i) {
    RejestrVatWpis w;
    w.dataObowiazku = w.dataOtrzymania = "05.03.2024";
    // The contractor is one text broken by \r\n into name, address and NIP, so each entry of the
    // register takes several printed lines in that column.
    w.kontrahent = "Odbiorca numer " + QString::number(i) +
                   " Sp. z o.o.\r\n00-950 Warszawa, Marszałkowska 10\r\n"
                   "NIP: 525-000-00-00";
    w.numer = QString("%1/03/24").arg(i);
    w.brutto = "1 230,00";
    w.vat = "230,00";
    w.netto = "1 000,00";
    w.stawki = {{"1 000,00", "23", "230,00", "1 230,00"}};
    d.wpisy << w;
  }
  // The totals are ready texts for the 40 entries above: 40 x 1 000,00, 40 x 230,00 and 40 x 1
  // 230,00. Change the number of entries and these must be changed with it.
  d.razemNetto = "40 000,00";
  d.razemVat = "9 200,00";
  d.razemBrutto = "49 200,00";
  d.podsumowanie = {{"30 000,00", "23", "6 900,00", "36 900,00"}, {"10 000,00", "8", "800,00", "10 800,00"}};
  return BuildRejestrVatReport(d, Template("rejestr_vat/Domyslny.zvs"), kMade);
}

std::unique_ptr<VBReport> ListaFaktur() {
  ListaFakturPrintData d;
  d.od = QDate(2024, 3, 1);
  d.doDnia = QDate(2024, 3, 31);
  d.firma = kFirm;
  for (int i = 1; i <= 50; ++i)
    d.wiersze << ListaFakturWiersz{QString("%1/03/24").arg(i),
                                   "Odbiorca Sp. z o.o.\r\nNIP: 525-000-00-00",
                                   "05.03.2024",
                                   "19.03.2024",
                                   "1 000,00",
                                   "230,00",
                                   "1 230,00",
                                   "100%"};
  // Written by hand for the 50 rows above: 50 x 230,00 = 11 500,00 of VAT and 50 x 1 230,00 = 61
  // 500,00 gross.
  d.razemNetto = "50 000,00 zł";
  d.razemVat = "11 500,00 zł";
  d.razemBrutto = "61 500,00 zł";
  return BuildListaFakturReport(d, Template("lista_faktur/Domyslny.zvs"), kMade);
}

// The invoice list with its positions.
std::unique_ptr<VBReport> HistoriaFaktur() {
  FakturyHistoriaPrintData d;
  d.od = QDate(2024, 3, 1);
  d.doDnia = QDate(2024, 3, 31);
  d.firma = kFirm;
  for (int i = 1; i <= 12; ++i) {
    HistoriaFaktura f;
    f.naglowek = QString("%1/03/24, 05.03.2024\r\nOdbiorca Sp. z o.o., Warszawa\r\n").arg(i);
    for (int j = 1; j <= 4; ++j)
      f.linie << HistoriaLinia{
          QString("Towar numer %1").arg(j), "IDX", "szt.", "2", "50,00", "100,00", "123,00"};
    // The sums of one invoice with its four lines: 4 x 100,00 net and 4 x 123,00 gross. The totals
    // of the whole list below follow from them over 12 invoices: 4 800,00, 5 904,00 and the
    // difference of 1 104,00 as VAT.
    f.razemNetto = "400,00";
    f.razemBrutto = "492,00";
    d.faktury << f;
  }
  d.podsumowanie = true;
  // The summary by goods names only the first one. It stands once on each of the 12 invoices with
  // a quantity of 2, which gives 24 pieces, 1 200,00 net and 1 476,00 gross.
  d.towary = {{"Towar numer 1", "24", "1 200,00", "1 476,00"}};
  d.razemNetto = "4 800,00 zł";
  d.razemVat = "1 104,00 zł";
  d.razemBrutto = "5 904,00 zł";
  return BuildFakturyHistoriaReport(d, Template("faktury_historia/Domyslny.zvs"), kMade);
}

std::unique_ptr<VBReport> Dluznicy() {
  DluznicyPrintData d;
  d.firma = kFirm;
  for (int i = 1; i <= 10; ++i) {
    // The two amounts are the sums over the debtor's three invoices made below: 3 x 1 000,00 and 3
    // x 200,00. The empty braces are the list of invoices, filled by the inner loop.
    Dluznik k{QString("Dłużnik numer %1, 00-950 Warszawa, Polna 1").arg(i), "3 000,00", "600,00", {}};
    // The 43 in each invoice is the number of days from its second date, 19.02.2024, to the day in
    // kMade: 10 to the end of February, 31 in March and 2 in April.
    for (int j = 1; j <= 3; ++j)
      k.faktury << DluznicyFaktura{
          QString("%1/02/24").arg(j), "05.02.2024", "19.02.2024", "43", "1 000,00", "200,00"};
    d.dluznicy << k;
  }
  return BuildDluznicyReport(d, Template("dluznicy/Domyslny.zvs"), kMade);
}

// The number, date and buyer shared by the service order, the customer order and the statement of
// work. A change here moves all three printouts.
ZleceniaNaglowek Naglowek() { return {"12/2024", kMade, Odbiorca()}; }

std::unique_ptr<VBReport> Zlecenie() {
  ZleceniePrintData d;
  d.firma = {kFirm, QString("12 1010 0000 0000 0000 0000 0000")};
  d.dok = Naglowek();
  d.rodzaj = "Naprawa";
  d.przedmiot = "Żuraw warsztatowy";
  d.inne = "Brak";
  d.czynnosci = "Wymiana siłownika hydraulicznego, przegląd";
  d.warunki = "Warunki zlecenia: naprawa w ciągu 14 dni.";
  return BuildZlecenieReport(d, Template("zlecenia/zlecenie.zvs"), PrintMargins{});
}

std::unique_ptr<VBReport> Zamowienie() {
  ZamowieniePrintData d;
  d.firma = {kFirm, QString("12 1010 0000 0000 0000 0000 0000")};
  d.dok = Naglowek();
  d.tel = "12 345 67 89";
  d.email = "biuro@example.pl";
  d.dataRealizacji = kMade.addDays(7);
  d.wysNazwa = "Magazyn";
  d.wysKod = "31-100";
  d.wysMiejscowosc = "Kraków";
  d.wysUlica = "Polna 12";
  d.uwagi = "Dostawa przed południem";
  for (int i = 1; i <= 25; ++i)
    d.linie << ZamowieniePrintLine{QString("Towar nr %1").arg(i), "IDX", "szt.", 2, "23", "61,50"};
  return BuildZamowienieReport(d, Template("zlecenia/zamowienie.zvs"), PrintMargins{});
}

std::unique_ptr<VBReport> Zestawienie() {
  ZestawieniePrintData d;
  d.firma = {kFirm, QString("12 1010 0000 0000 0000 0000 0000")};
  d.dok = Naglowek();
  // Fills the part on the order the statement belongs to: its number, its date three days before
  // kMade, that is 30 March 2024, and the work ordered.
  d.linked = true;
  d.zlecenieNumer = "11/2024";
  d.zlecenieData = kMade.addDays(-3);
  d.czynnosciZlecone = "Naprawa siłownika";
  d.rodzaj = "Naprawa";
  d.przedmiot = "Żuraw warsztatowy";
  d.inne = "Brak";
  d.czynnosciWykonane = "Wymieniono siłownik hydrauliczny";
  d.godzinyIs = true;
  d.godziny = 3.5;
  for (int i = 1; i <= 25; ++i)
    d.linie << ZestawieniePrintLine{QString("Część nr %1").arg(i), "IDX", "szt.", 2};
  return BuildZestawienieReport(d, Template("zlecenia/zestawienie.zvs"), PrintMargins{});
}

// The stock report: the documents of a period with their lines.
std::unique_ptr<VBReport> RaportMagazynu() {
  RaportMagazynuData d;
  d.firma = kFirm;
  for (int i = 1; i <= 8; ++i) {
    RaportMagazynuData::Doc doc;
    // Odd numbers become PZ and even ones WZ, so the eight documents are four of each kind, in
    // turn.
    doc.rodzaj = i % 2 == 0 ? magazyn::kWZ : magazyn::kPZ;
    doc.numer = QString("%1/04/2024").arg(i);
    doc.nazwa = "Przedsiębiorstwo Handlowe „Żółw”";
    doc.faktura = QString("FV/%1/2024").arg(i);
    doc.data = kMade;
    for (int j = 1; j <= 4; ++j)
      doc.linie << RaportMagazynuData::Line{QString("Towar nr %1").arg(j), "IDX", "szt.", "23", 2, 61.5};
    d.docs << doc;
  }
  // This report is built on the template of the goods history, the same file TowarHistoria reads,
  // so an edit of that template reaches both printouts.
  return BuildRaportMagazynu(d, Template("towar_historia/Domyslny.zvs"), PrintMargins{}, kMade);
}

std::unique_ptr<VBReport> TowarHistoria() {
  TowarHistoriaPrintData d;
  d.firma = kFirm;
  d.od = QDate(2024, 3, 1);
  d.doDnia = QDate(2024, 3, 31);
  for (int i = 1; i <= 3; ++i) {
    TowarHistoriaPrintData::Towar t{QString("Zestaw narzędzi nr %1").arg(i), "szt.", {}};
    // Three goods with 15 rows each give 45 rows under three headings, so the printout has groups
    // as well as plain rows to keep in place.
    for (int j = 1; j <= 15; ++j)
      t.wiersze << QStringList{QString::number(j),
                               "05.03.2024",
                               "WZ",
                               QString("%1/03/2024").arg(j),
                               "Przedsiębiorstwo Handlowe „Żółw”",
                               "FV/3/2024",
                               "2"};
    d.towary << t;
  }
  return BuildTowarHistoriaReport(d, Template("towar_historia/Domyslny.zvs"), PrintMargins{}, kMade);
}

std::unique_ptr<VBReport> KontrahentOne() {
  KontrahentOnePrintData d;
  d.firma = kFirm;
  d.nazwa = "Przedsiębiorstwo Handlowe „Żółw” Sp. z o.o.";
  d.adres = "31-100 Kraków, Polna 12\r\nNIP: 676-000-00-00";
  d.inne = "Tel.: 12 345 67 89\r\nE-mail: biuro@example.pl";
  return BuildKontrahentOneReport(d, Template("kontrahent/Domyslny.zvs"), PrintMargins{}, kMade);
}

std::unique_ptr<VBReport> Kontakty() {
  KontaktyPrintData d;
  d.firma = kFirm;
  listy::ListaKatalog k;
  k.naglowek = "• Odbiorcy\r\n";
  for (int i = 1; i <= 40; ++i)
    k.wiersze << QStringList{QString("Przedsiębiorstwo Handlowe „Żółw” %1").arg(i),
                             QString("31-100 Kraków, Polna %1").arg(i),
                             "676-000-00-00",
                             "12 345 67 89",
                             "600 100 200",
                             "stały odbiorca"};
  d.katalogi = {k};
  return BuildKontaktyReport(d, Template("kontakty/Domyslny.zvs"), kMade);
}

std::unique_ptr<VBReport> Etykiety() {
  EtykietyArkusz a;
  a.rows = 8;
  a.cols = 3;
  a.left = a.right = a.top = a.bottom = 8;
  // The list of places to print on, counted from 0: 8 rows of 3 columns are 24 places, 0 to 23. If
  // rows or cols change, this bound has to follow.
  for (int i = 0; i < 24; ++i) a.miejsca << i;
  a.font = StdFont::Make("Tahoma", 10, false, 238);
  QStringList texts;
  // Thirty texts for the 24 places of the sheet, so six are left over once every place is taken.
  // The labels are the one kind here built without a template file.
  for (int i = 1; i <= 30; ++i) texts << QString("Odbiorca nr %1\r\n31-100 Kraków\r\nPolna %1").arg(i);
  return BuildEtykietyReport(texts, a);
}

std::unique_ptr<VBReport> KsiazkaNadawcza() {
  PotwierdzenieNadaniaPrintData d;
  d.firma = kFirm;
  for (int i = 1; i <= 40; ++i)
    d.wiersze << QStringList{
        QString::number(i), "Odbiorca Sp. z o.o.", "Warszawa, Polna 1", "00-950", "", "", "", "", "5,20"};
  // The sum of the last column, written by hand: 40 x 5,20 = 208,00.
  d.suma = "208,00";
  // The dispatch book takes the template of the invoice list, so the two printouts depend on the
  // same file.
  return BuildPotwierdzenieNadaniaReport(d, Template("lista_faktur/Domyslny.zvs"), PrintMargins{});
}

// Makes the rows for both goods lists. With stock a row has ten columns, without it seven, and the
// caller must pick the form its builder expects: GoodsWithStock asks for true, GoodsPortrait for
// false.
listy::ListaKatalog Goods(bool stock) {
  listy::ListaKatalog k;
  k.naglowek = "• Towary\r\n";
  for (int i = 1; i <= 40; ++i) {
    QStringList row{QString("Zestaw narzędzi ślusarskich nr %1").arg(i),
                    QString("IDX-%1").arg(i),
                    "",
                    "szt.",
                    "100,00",
                    "23",
                    "123,00"};
    // The stock columns are the quantity and its value: 12 x 100,00 = 1 200,00 net and 12 x 123,00
    // = 1 476,00 gross. They must come last, in this order, after the seven columns both lists
    // share.
    if (stock)
      row << "12"
          << "1 200,00"
          << "1 476,00";
    k.wiersze << row;
  }
  // The totals over 40 rows of stock value: 40 x 1 200,00 and 40 x 1 476,00. They are set for the
  // list without stock as well.
  k.razem = {"Razem:", "48 000,00", "59 040,00"};
  return k;
}

std::unique_ptr<VBReport> GoodsWithStock() {
  MagazynPrintData d;
  d.firma = kFirm;
  d.katalogi = {Goods(true)};
  d.sprzedazNetto = "48 000,00";
  d.sprzedazBrutto = "59 040,00";
  return BuildMagazynReport(d, Template("towar/Domyslny.zvs"), kMade);
}

std::unique_ptr<VBReport> GoodsPortrait() {
  TowarPrintData d;
  d.rodzaj = 1;
  d.firma = kFirm;
  d.katalogi = {Goods(false)};
  return BuildTowarReport(d, Template("towar/Domyslny.zvs"), kMade);
}

std::unique_ptr<VBReport> Contractors() {
  KontrahenciPrintData d;
  d.firma = kFirm;
  listy::ListaKatalog k;
  k.naglowek = "• Odbiorcy\r\n";
  for (int i = 1; i <= 40; ++i)
    k.wiersze << QStringList{QString("Przedsiębiorstwo Handlowe „Żółw” %1").arg(i),
                             "676-000-00-00",
                             QString("31-100 Kraków, Polna %1").arg(i),
                             "12 345 67 89",
                             "600 100 200",
                             "stały odbiorca"};
  d.katalogi = {k};
  return BuildKontrahenciReport(d, Template("kontrahenci/Domyslny.zvs"), kMade);
}

std::unique_ptr<VBReport> Plans() {
  TerminarzPrintData d;
  d.firma = kFirm;
  for (int day = 0; day < 3; ++day) {
    TerminarzPrintData::Day printed{QDate(2024, 4, 8 + day), {}};
    // Twenty plans a day, two to each hour shown: the whole-number division i / 2 gives 08:30 for
    // i = 0 and 1, and 17:30 for i = 18 and 19. The width of 2 with '0' as filler keeps the
    // leading zero.
    for (int i = 0; i < 20; ++i)
      printed.rows << TerminarzPrintData::Row{QString("%1:30").arg(8 + i / 2, 2, 10, QChar('0')),
                                              QString("Spotkanie z dostawcą nr %1").arg(i + 1),
                                              "Omówić zamówienie narzędzi ślusarskich na drugi kwartał"};
    d.days << printed;
  }
  return BuildTerminarzReport(d, Template("terminarz/Domyslny.zvs"), ReadPrintMargins(true));
}

// The words of a sheet away from its very edge in both printouts compared:
// pdftotext drops a glyph whose origin a hair's breadth puts outside the
// sheet, so a word within 3 pt of the edge in either printout is left out
// of both, with whatever the other printout has in its place.
QList<reporttest::Word> AwayFromTheEdge(const reporttest::Sheet& sheet, const reporttest::Sheet& beside) {
  // Collects the boxes of the words that are not wholly inside the sheet shrunk by 3 points on
  // each side. A word that only partly reaches into that strip counts as well.
  auto onTheEdge = [](const reporttest::Sheet& s) {
    const QRectF inside = QRectF(QPointF(0, 0), s.size).adjusted(3, 3, -3, -3);
    QList<QRectF> boxes;
    for (const reporttest::Word& w : s.words)
      if (!inside.contains(w.box)) boxes.append(w.box);
    return boxes;
  };
  // The boxes of both sheets are joined, so a call with the two arguments swapped works with the
  // same set. That is what lets Compare thin out both printouts alike.
  const QList<QRectF> edge = onTheEdge(sheet) + onTheEdge(beside);
  QList<reporttest::Word> words;
  // A word goes when its box touches any of the collected ones, whichever sheet that one came
  // from. The words left keep their order, and Compare relies on it, since it pairs them by index.
  for (const reporttest::Word& w : sheet.words)
    if (std::none_of(edge.begin(), edge.end(), [&w](const QRectF& box) { return box.intersects(w.box); }))
      words.append(w);
  return words;
}

// Each test prints a share of the kinds (every kShards-th from its own
// number on), so that the shares run side by side: all the kinds in one
// test took minutes, the whole suite's last test to end.
constexpr int kShards = 6;

// Runs one share of the kinds, with the parameter as the index of its first kind. Compare prints a
// kind twice through Print, both times on the same queue: once built for that queue, as the
// reference, and once built for another. Without pdftotext or a print service of its own the test
// is skipped, not failed.
class PrintoutOnAnotherPrinter : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    reporttest::ResetPrinterState();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    QString why;
    if (!service.Start(&why)) GTEST_SKIP() << "no print service of the test's own: " << why.toStdString();
    modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed, true);
  }
  // gtest calls this after a skip in SetUp too, so nothing here may count on the service having
  // started.
  void TearDown() override {
    reporttest::ResetPrinterState();
    // The queues are gone with the service: the next test of this program
    // starts on no printer of its own choosing.
    for (const char* key : {"Drukarka", "Drukarka_Driver", "Drukarka_Port"})
      WriteIni("general", key, "", "Kolvane.ini");
  }

  // What a print of the report built for `builtFor` on `printedOn`, chosen
  // in the dialog, asks and puts on the sheets; each question is answered
  // "Nie" (print as laid out).
  struct Printout {
    // The prompts in the order they came up. Compare wants the same list from both prints, so a
    // question asked only because the printer was changed is a failure.
    QStringList questions;
    QList<reporttest::Sheet> sheets;
    bool kept = false;  // the report carried its build
  };
  Printout Print(std::unique_ptr<VBReport> (*build)(), const QString& builtFor, const QString& printedOn) {
    Printout out;
    // Compare calls this twice in a row, and the job before has chosen a printer in the dialog.
    // The state is cleared first, so that the report is built for builtFor and nothing else.
    reporttest::ResetPrinterState();
    reporttest::UseQueue(builtFor);
    std::unique_ptr<VBReport> report;
    {
      // The build must ask nothing. It has a capture of its own, closed with this block, so that a
      // message from the build is not counted among the questions of the print job.
      vb::MsgBoxCapture none;
      report = build();
      EXPECT_TRUE(none.Calls().isEmpty()) << none.LastPrompt().toStdString();
    }
    // An empty result does not slip through: Compare fails on a missing build for the report under
    // test and on missing sheets for the fresh one.
    if (!report) return out;
    // Read before PrepareReport and the print job, so it tells what the builder left in the report
    // and not what printing did to it.
    out.kept = report->HasBuild();
    PrepareReport(*report);
    // Has to stand before RunPrintJob, which opens the dialog this object answers with the queue
    // printedOn.
    reporttest::PrintDialogAnswer dialog(reporttest::ChoosesQueue(printedOn));
    // Both prints of a comparison go to the same queue and so to the same output file. If the
    // first one stayed, the wait below could be met by it and the old sheets read as the new ones.
    QFile::remove(service.Output(printedOn));
    {
      vb::MsgBoxCapture boxes;
      boxes.Answer(vb::vbNo);
      EXPECT_TRUE(RunPrintJob({report.get()}, nullptr)) << boxes.LastPrompt().toStdString();
      for (const auto& call : boxes.Calls()) out.questions << call.prompt;
    }
    // The job passes through the print service, so its file may not be there when RunPrintJob
    // returns. The sheets are read only after this wait.
    EXPECT_TRUE(service.WaitForOutput(printedOn)) << service.ErrorLog().toStdString();
    out.sheets = reporttest::SheetsOf(service.Output(printedOn));
    return out;
  }

  // Prints the report built for `builtFor` on `printedOn` and a fresh build
  // for `printedOn` there, and compares them; gives the worst distance of a
  // word from its place in the fresh build, in points.
  double Compare(std::unique_ptr<VBReport> (*build)(), const QString& builtFor, const QString& printedOn) {
    // With 72 points to an inch of 25.4 mm, half a millimetre is about 1.42 points.
    constexpr double halfMillimetre = 0.5 * 72 / 25.4;  // points
    const Printout fresh = Print(build, printedOn, printedOn);
    const Printout other = Print(build, builtFor, printedOn);
    // A report that carries no build fails here even when its words happen to land in the right
    // places.
    EXPECT_TRUE(other.kept);
    EXPECT_EQ(other.questions, fresh.questions);
    EXPECT_EQ(other.sheets.size(), fresh.sheets.size());
    // Two printouts with no sheets at all would agree in everything compared above, so the
    // reference must have some.
    EXPECT_FALSE(fresh.sheets.isEmpty());
    double worst = 0;
    int words = 0;
    // The checks on sizes do not stop the test, so both this loop and the one over words go only
    // as far as the shorter list reaches.
    for (qsizetype p = 0; p < std::min(fresh.sheets.size(), other.sheets.size()); ++p) {
      const QList<reporttest::Word> want = AwayFromTheEdge(fresh.sheets[p], other.sheets[p]);
      const QList<reporttest::Word> got = AwayFromTheEdge(other.sheets[p], fresh.sheets[p]);
      EXPECT_EQ(got.size(), want.size()) << "sheet " << p + 1;
      words += int(want.size());
      for (qsizetype w = 0; w < std::min(got.size(), want.size()); ++w) {
        EXPECT_EQ(got[w].text, want[w].text) << "sheet " << p + 1 << ", word " << w;
        // Words paired by index with different texts are not the same word, and their distance
        // would say nothing about drift. The difference is already reported, so they are kept out
        // of the worst value.
        if (got[w].text != want[w].text) continue;
        // All four edges are measured, not just the corner, so a word that starts in its place but
        // comes out wider or taller counts as drift too.
        for (double d :
             {got[w].box.left() - want[w].box.left(), got[w].box.top() - want[w].box.top(),
              got[w].box.right() - want[w].box.right(), got[w].box.bottom() - want[w].box.bottom()})
          worst = std::max(worst, std::abs(d));
      }
    }
    EXPECT_LE(worst, halfMillimetre) << "the worst drift, mm: " << worst * 25.4 / 72;
    // Guards against a comparison of nearly nothing, when few words are read from the PDF or
    // almost all are dropped at the edge. It counts the words of the fresh build.
    EXPECT_GT(words, 10);
    return worst;
  }

  // gtest makes a new fixture object for each test, so each share has a service of its own, which
  // is still there while TearDown runs.
  reporttest::PrintService service;
  ModalCapture modal;
};

TEST_P(PrintoutOnAnotherPrinter, EveryKindPrintsAsAFreshBuildForThePrinterChosen) {
  struct Kind {
    const char* name;
    std::unique_ptr<VBReport> (*build)();
  };
  // The place in this table decides which share prints a kind. The first six fall into six
  // different shares, and a kind added at the end leaves the others where they are, while one put
  // in the middle moves all that follow.
  const Kind kinds[] = {
      {"WZ", Wz},
      {"PZ", Pz},
      {"ZZ", Zz},
      {"RW", Rw},
      {"KR", Kr},
      {"PW", Pw},
      {"KP", Kp},
      {"KW", Kw},
      {"cash report", KasaRaport},
      {"VAT register", RejestrVat},
      {"invoice list", ListaFaktur},
      {"invoice list with positions", HistoriaFaktur},
      {"debtors list", Dluznicy},
      {"service order", Zlecenie},
      {"customer order", Zamowienie},
      {"statement of work", Zestawienie},
      {"stock report", RaportMagazynu},
      {"goods history", TowarHistoria},
      {"contractor card", KontrahentOne},
      {"contacts", Kontakty},
      {"labels", Etykiety},
      {"dispatch book", KsiazkaNadawcza},
      {"goods with stock", GoodsWithStock},
      {"goods", GoodsPortrait},
      {"contractors", Contractors},
      {"plans", Plans},
  };
  // Onto wide edges, onto none, and from and onto edges that differ side by
  // side.
  const std::pair<const char*, const char*> ways[] = {{"kv-bez", "kv-krawedzie"},
                                                      {"kv-krawedzie", "kv-bez"},
                                                      {"kv-nierowne", "kv-bez"},
                                                      {"kv-bez", "kv-nierowne"}};
  int printed = 0;
  // Steps through the table from the share's own number. With 26 kinds and 6 shares, share 0 takes
  // the indexes 0, 6, 12, 18 and 24 and share 5 takes 5, 11, 17 and 23, so each kind is printed in
  // exactly one share, in all four ways.
  for (std::size_t k = std::size_t(GetParam()); k < std::size(kinds); k += kShards)
    for (const auto& [builtFor, printedOn] : ways) {
      const Kind& kind = kinds[k];
      ++printed;
      SCOPED_TRACE(
          QString("%1, built for %2, printed on %3").arg(kind.name, builtFor, printedOn).toStdString());
      const double worst = Compare(kind.build, builtFor, printedOn);
      // The drift is written out for passing kinds as well, in millimetres, so a layout that comes
      // close to the limit of 0.5 can be seen before it fails.
      std::cout << "worst drift, " << kind.name << ", " << builtFor << " > " << printedOn << ": "
                << QString::number(worst * 25.4 / 72, 'f', 2).toStdString() << " mm\n";
    }
  // A share whose first index lay beyond the table would run no loop and pass without printing
  // anything. This makes it fail, for instance if kShards grew past the number of kinds.
  EXPECT_GT(printed, 0);
}

// No name before the suite's: the tests keep the suite's name, and with it
// the label "slow" and the real clock only (tests/CMakeLists.txt).
INSTANTIATE_TEST_SUITE_P(, PrintoutOnAnotherPrinter, ::testing::Range(0, kShards));

}  // namespace otherprinter
