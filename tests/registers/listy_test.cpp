// The catalogue lists of contractors, goods and services, stock and
// contacts built on a new firm: the walk over the folders, the cells of
// each list, the sorts, the template's column widths, the stock values and
// sums, one stock list through a PDF, and the failure path of a walk.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "listy_fixture.h"
#include "reports/lists/lista_kontaktow_data.h"
#include "reports/lists/lista_kontrahentow_data.h"
#include "reports/lists/lista_towaru_data.h"
#include "reports/printing.h"
#include "support/storedrows.h"

namespace {

// The bullet and one blank, the prefix that ListyFixture::Headings looks for. The level outside
// any folder has no name, so its heading is this text alone.
const QString kListyBullet = QString::fromUtf8("• ");

// The makers below write straight into the tables of CurrentDatabase, which SetUp copies anew for
// each test, so rows never leak from one test to the next. A kat of 0 puts a row outside any
// folder.
class ListyTest : public ListyFixture {
 protected:
  // Sets no fax, bank account or e-mail, so a contractor made here leaves the "Inne" column empty.
  // The town and street can be varied for the sort and address checks.
  static qint64 Kontrahent(const QString& nazwa, qint64 kat, const QString& miejscowosc = "Kraków",
                           const QString& ulica = "Polna 1") {
    Db().Execute(
        "INSERT INTO kontrahenci (nazwisko, kat, kod, miejscowosc, ulica, nip, tel, kom) "
        "VALUES (?, ?, '30-001', ?, ?, '111', '12 000', '600')",
        {nazwa, kat, miejscowosc, ulica});
    return Db().LastInsertId();
  }
  // In rodzaj 1 is goods and 0 a service. A gross price and a margin in percent go in, and the
  // lists work out the net and sales prices from them. A default QVariant() stores Null, which for
  // marza means no margin.
  static qint64 Towar(const QString& nazwa, int rodzaj, qint64 kat, const QVariant& brutto,
                      const QVariant& vat, const QVariant& marza, const QVariant& stan = 0) {
    testsupport::ExecuteAsStored(
        Db(),
        "INSERT INTO towar (nazwa, indeks, sww, jm, rodzaj, kat, brutto, vat, marza, stan) "
        "VALUES (?, 'IX', '27.32', 'szt.', ?, ?, ?, ?, ?, ?)",
        {nazwa, rodzaj, kat, brutto, vat, marza, stan});
    return Db().LastInsertId();
  }
  // The caller picks the id because the sort checks depend on how ids compare as text. With
  // wyswietl "1" the list shows the work name and address, with "0" the home ones. The home
  // address gets no street and the work data no fax, which the cell checks rely on.
  static qint64 Kontakt(qint64 id, qint64 kat, const QString& wyswietl, const QString& dom,
                        const QString& praca) {
    Db().Execute(
        "INSERT INTO kontakty (id, kat, wyswietl, dom_nazwisko, praca_nazwa, dom_kod, dom_miejscowosc, "
        "praca_kod, praca_miejscowosc, praca_ul, dom_fax, email, nip) "
        "VALUES (?, ?, ?, ?, ?, '30-001', 'Kraków', '00-950', 'Warszawa', 'Biurowa 2', '22 333', "
        "'a@b.pl', '')",
        {id, kat, wyswietl, dom, praca});
    return id;
  }
  // Prompts in the order the boxes were shown, so a test can check which level of a walk spoke
  // first.
  QStringList Prompts() const {
    QStringList out;
    for (const vb::MsgBoxCall& call : boxes.Calls()) out << call.prompt;
    return out;
  }
};

// Klienci holds Hurt, and one contractor sits at each of the three levels, so a missing or
// misplaced heading points to the level that went wrong.
TEST_F(ListyTest, ContractorsWalkTheFoldersDepthFirstWithTheirPaths) {
  const qint64 klienci = Folder("kategorie_kontrahenci", "Klienci");
  const qint64 hurt = Folder("kategorie_kontrahenci", "Hurt", klienci);
  Kontrahent("Poza katalogami", 0);
  const qint64 wKlienci = Kontrahent("Jan Klient", klienci);
  Kontrahent("Hurtownia", hurt);

  // A failed build gives the list "null" instead of dereferencing an empty pointer, so the
  // comparison fails with the last message shown and the test goes on.
  auto headings = [&](qint64 kat, bool sub) {
    KontrahenciOpcje o;
    o.kat = kat;
    o.podkatalogi = sub;
    std::unique_ptr<VBReport> r = RaportKontrahenci(o);
    EXPECT_TRUE(r) << boxes.LastPrompt().toStdString();
    return r ? Headings(*r) : QStringList{"null"};
  };
  EXPECT_EQ(headings(0, true),
            QStringList({kListyBullet, kListyBullet + "Klienci", kListyBullet + "Klienci / Hurt"}));
  // Without subfolders the start level prints only its own rows, so neither Klienci nor Hurt may
  // appear.
  EXPECT_EQ(headings(0, false), QStringList({kListyBullet}));
  // A folder without contractors prints nothing, yet names itself in its
  // subfolders' headings.
  Db().Execute("DELETE FROM kontrahenci WHERE id = ?", {wKlienci});
  // The path begins at the start folder: Klienci is now empty and has no heading of its own, but
  // still stands before " / Hurt".
  EXPECT_EQ(headings(klienci, true), QStringList({kListyBullet + "Klienci / Hurt"}));
  EXPECT_TRUE(boxes.Calls().isEmpty());

  // Each folder: its heading, its table, the blank line.
  KontrahenciOpcje o;
  // The default options start at 0 and include the subfolders. Klienci is still empty here, so the
  // body goes from the top level straight to Hurt.
  std::unique_ptr<VBReport> r = RaportKontrahenci(o);
  ASSERT_TRUE(r);
  EXPECT_EQ(Body(*r), QStringList({kListyBullet + "\r\n", "[1]", "\r\n", kListyBullet + "Klienci / Hurt\r\n",
                                   "[1]", "\r\n"}));
  EXPECT_EQ(r->Title, "Lista kontrahentów");
  EXPECT_EQ(r->Orientation(), 1);
  EXPECT_EQ(r->Header()->Labels(0)->Caption, "Lista kontrahentów");
  EXPECT_EQ(r->Header()->Lines(0)->Top, 42);
  VBReportTable* t = r->Tables(0);
  ASSERT_EQ(t->GetColsCount(), 6);
  float total = 0;
  QStringList titles;
  for (int i = 0; i < 6; ++i) {
    total += t->Cols(i)->Width;
    titles << t->Cols(i)->Title;
  }
  // The columns must fill a width of 700 between them; the tolerance is for float rounding of the
  // shares.
  EXPECT_NEAR(total, 700, 0.01);
  EXPECT_EQ(titles, QStringList({"Nazwisko/nazwa firmy", "NIP", "Adres", "Telefon", "Telefon kom.", "Inne"}));
}

// "Pełny" is inserted by hand since it needs a fax and an account but no street, which the
// Kontrahent maker can't give.
TEST_F(ListyTest, ContractorCellsAndTheSortWithinEachFolder) {
  const qint64 klienci = Folder("kategorie_kontrahenci", "Klienci");
  Db().Execute(
      "INSERT INTO kontrahenci (nazwisko, kat, kod, miejscowosc, ulica, fax, nr_konta, email) VALUES "
      "('Pełny', 0, '00-950', 'Warszawa', '', '22 111', '12 1020 0000', '')");
  Kontrahent("Bez faksu", 0, "Zabrze");
  // The towns are chosen so that their order differs from that of the names, and so that Ł
  // matters: it must sort between G and O, while by character code Łódź would come after Opole.
  Kontrahent("K1", klienci, "Łódź");
  Kontrahent("K2", klienci, "Opole");
  Kontrahent("K3", klienci, "Gdańsk");

  struct Case {
    std::array<bool, 5> pola;
    // One text for each row in name order, "Bez faksu" first. With the first and last flags on,
    // only "Pełny" has anything to show, and its account number goes on a line below its label.
    QStringList inne;
  } cases[] = {
      {{false, false, false, false, false}, {"", ""}},
      {{true, false, false, false, true}, {"", "Fax: 22 111\r\nKonto:\r\n12 1020 0000"}},
      {{false, true, false, false, false}, {"", ""}},
  };
  for (const Case& c : cases) {
    KontrahenciOpcje o;
    o.pola = c.pola;
    o.podkatalogi = false;
    std::unique_ptr<VBReport> r = RaportKontrahenci(o);
    ASSERT_TRUE(r);
    EXPECT_EQ(Column(*r, 5), c.inne);
    // No street: the code, a blank and the town on one line.
    EXPECT_EQ(Column(*r, 2), QStringList({"30-001 Zabrze\r\nPolna 1", "00-950 Warszawa"}));
  }

  // "Miejscowości" from the end: each folder's rows by town descending,
  // the folders in their own order.
  KontrahenciOpcje o;
  o.sortuj = 5;
  o.malejaco = true;
  std::unique_ptr<VBReport> r = RaportKontrahenci(o);
  ASSERT_TRUE(r);
  EXPECT_EQ(Headings(*r), QStringList({kListyBullet, kListyBullet + "Klienci"}));
  EXPECT_EQ(Column(*r, 0, 0), QStringList({"Bez faksu", "Pełny"}));
  // Descending by town: Opole, Łódź, Gdańsk, so K2, K1, K3. A sort by name could give only K1, K2,
  // K3 or its reverse.
  EXPECT_EQ(Column(*r, 0, 1), QStringList({"K2", "K1", "K3"}));
  // The value of sortuj is an index into this table, so moving an entry would change what 5 means
  // above.
  EXPECT_EQ(SortowanieKontrahentow()[5].opis, "Miejscowości");
}

// The three goods cover a margin with tax, the exempt rate "zw." and a Null margin, each of which
// takes another way through the price calculation.
TEST_F(ListyTest, GoodsPricesCurrencyMarksAndPurchasePrices) {
  Towar("Sprzedaż", 1, 0, 123.0, "23", 10.0);
  Towar("Zwolniony", 1, 0, 50.0, "zw.", QVariant());
  Towar("Bez marży", 1, 0, 12.3, "23", QVariant());
  // With sortuj 1 the rows come in the order they were added, so row 0 is "Sprzedaż" in all the
  // checks below; by name "Bez marży" would be first.
  auto list = [&](bool waluta, bool zakup) {
    TowarOpcje o;
    o.waluta = waluta;
    o.zakup = zakup;
    o.podkatalogi = false;
    o.sortuj = 1;
    return RaportTowar(o);
  };
  std::unique_ptr<VBReport> r = list(false, false);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Title, "Lista towaru");
  // 123.00 gross at 23% is 100.00 net; the 10% margin makes it 110.00, and tax on that gives the
  // 135.30 checked below. "zw." adds no tax, so net and gross are both 50.00. Without a margin
  // 12.30 gives just 10.00 net.
  EXPECT_EQ(Column(*r, 4), QStringList({"110,00", "50,00", "10,00"}));
  EXPECT_EQ(Column(*r, 5), QStringList({"23", "zw.", "23"}));
  EXPECT_EQ(Column(*r, 6), QStringList({"135,30", "50,00", "12,30"}));

  // The dollar sign goes before the amount, the others after it and a blank. A number with no
  // known mark, such as 5, still leaves the blank at the end.
  struct Case {
    int waluta;
    const char* netto;
  } cases[] = {{2, "$110,00"}, {0, "110,00 zł"}, {1, "110,00 €"}, {5, "110,00 "}};
  for (const Case& c : cases) {
    // The currency is changed in the database alone and AppOptions is left as it was, so each list
    // has to pick up the new number when it is built.
    Db().Execute("UPDATE opcje_dane_firmy SET waluta = ?", {c.waluta});
    r = list(true, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(Column(*r, 4).value(0), QString::fromUtf8(c.netto)) << c.waluta;
  }
  Db().Execute("UPDATE opcje_dane_firmy SET waluta = 0");
  r = list(false, true);
  ASSERT_TRUE(r);
  // With purchase prices on, a cell holds two lines: the sales price with the margin first, then
  // the purchase price without it. The titles name them in the same order.
  EXPECT_EQ(Column(*r, 4).value(0), "110,00\r\n100,00");
  EXPECT_EQ(Column(*r, 6).value(0), "135,30\r\n123,00");
  EXPECT_EQ(r->Tables(0)->Cols(4)->Title, "Cena netto\r\n[sprzedaży]\r\n[zakupu]");
  EXPECT_EQ(r->Tables(0)->Cols(6)->Title, "Cena brutto\r\n[sprzedaży]\r\n[zakupu]");
}

// Each kind is missing from one of the two folders, so a folder counts as empty when it has no
// rows of the listed kind, even if it holds others.
TEST_F(ListyTest, GoodsAndServicesEachListTheirOwnKind) {
  // A goods folder that holds only a service, with a subfolder of goods.
  const qint64 kable = Folder("kategorie_towar", "Kable");
  const qint64 miedz = Folder("kategorie_towar", "Miedź", kable);
  Towar("Montaż", 0, kable, 100.0, "23", QVariant());
  Towar("Przewód", 1, miedz, 10.0, "23", QVariant());
  TowarOpcje o;
  o.kat = kable;
  std::unique_ptr<VBReport> goods = RaportTowar(o);
  ASSERT_TRUE(goods);
  EXPECT_EQ(Headings(*goods), QStringList({kListyBullet + "Kable / Miedź"}));
  EXPECT_EQ(Column(*goods, 0), QStringList({"Przewód"}));
  o.rodzaj = 0;
  std::unique_ptr<VBReport> services = RaportTowar(o);
  ASSERT_TRUE(services);
  EXPECT_EQ(services->Title, "Lista usług");
  EXPECT_EQ(services->Header()->Labels(0)->Caption, "Lista usług");
  EXPECT_EQ(Headings(*services), QStringList({kListyBullet + "Kable"}));
}

TEST_F(ListyTest, GoodsColumnsShareTheirWidthByTheTemplatesNumbers) {
  Towar("Kabel", 1, 0, 10.0, "23", QVariant());
  TowarOpcje o;
  o.podkatalogi = false;
  // The loop tests r as well, so a failed build gives an empty list and the size check stops the
  // test before any width is read.
  auto widths = [&] {
    std::unique_ptr<VBReport> r = RaportTowar(o);
    EXPECT_TRUE(r) << boxes.LastPrompt().toStdString();
    QList<float> out;
    for (int i = 0; r && i < r->Tables(0)->GetColsCount(); ++i) out << r->Tables(0)->Cols(i)->Width;
    return out;
  };
  const QByteArray shipped = "stosunek_pol 190:60:60:35:75:35:75:45:80:80";
  {
    // The goods list has seven columns though the template gives ten numbers. The last three stay
    // out of the sum, so ten ones give each column 670 / 7, about 95.7.
    testsupport::UserCopy ten("szablony/towar/Domyslny.zvs", shipped, "stosunek_pol 1:1:1:1:1:1:1:1:1:1");
    const QList<float> w = widths();
    ASSERT_EQ(w.size(), 7);
    for (float x : w) EXPECT_NEAR(x, 670.0 / 7, 0.01);
  }
  {
    // Seven numbers: the sum takes the first four, so the columns grow.
    testsupport::UserCopy seven("szablony/towar/Domyslny.zvs", shipped, "stosunek_pol 1:1:1:1:1:1:1");
    const QList<float> w = widths();
    ASSERT_EQ(w.size(), 7);
    // With 7 - 3 = 4 ones in the sum, each column gets 670 / 4 = 167.5, and seven of them take
    // 1172.5, well past the 670 available.
    EXPECT_NEAR(w[0], 670.0 / 4, 0.01);
    float total = 0;
    for (float x : w) total += x;
    EXPECT_GT(total, 670);
  }
}

// The margin differs between the two goods, so sales and purchase sums can't be mixed up
// unnoticed. If the service were counted, its 5 at 1000.00 would swamp every total.
TEST_F(ListyTest, StockListValuesFolderTotalsAndTheClosingBlock) {
  const qint64 kable = Folder("kategorie_towar", "Kable");
  Towar("Kabel zasilający", 1, kable, 12.3, "23", 10.0, 10.0);
  Towar("Wtyczka", 1, kable, 6.15, "23", QVariant(), 4.0);
  Towar("Montaż", 0, kable, 1000.0, "23", QVariant(), 5.0);  // a service counts nowhere
  TowarOpcje o;
  o.kat = kable;
  o.zakup = true;
  o.waluta = true;
  std::unique_ptr<VBReport> r = RaportMagazyn(o);
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(r->Title, "Lista towaru");
  EXPECT_EQ(r->Orientation(), 2);
  EXPECT_EQ(Headings(*r), QStringList({kListyBullet + "Kable"}));
  VBReportTable* t = r->Tables(0);
  ASSERT_EQ(t->GetRowsCount(), 2);
  auto row = [&](int i) {
    QStringList out;
    for (int c = 4; c < 10; ++c) out << t->CellText(i, c);
    return out;
  };
  // 12.30 gross is 10.00 net, and 11.00 with the margin, or 13.53 with tax. Ten pieces make 110.00
  // and 135.30 for sales, 100.00 and 123.00 for purchase.
  EXPECT_EQ(row(0), QStringList({"11,00 zł\r\n10,00 zł", "23", "13,53 zł\r\n12,30 zł", "10",
                                 "110,00 zł\r\n100,00 zł", "135,30 zł\r\n123,00 zł"}));
  EXPECT_EQ(row(1), QStringList({"5,00 zł\r\n5,00 zł", "23", "6,15 zł\r\n6,15 zł", "4",
                                 "20,00 zł\r\n20,00 zł", "24,60 zł\r\n24,60 zł"}));
  // The folder's totals: no currency marks, under the last three columns.
  VBReportTable* razem = r->Tables(1);
  // The totals stand in the column titles of a table without rows, so Column() on the whole report
  // picks up nothing from them.
  EXPECT_EQ(razem->GetRowsCount(), 0);
  EXPECT_EQ(razem->Cols(0)->Title, "Razem:");
  EXPECT_TRUE(razem->Cols(0)->TitleFont.Bold);
  // Net 110.00 + 20.00 for sales over 100.00 + 20.00 for purchase; the gross sums beside it are
  // 135.30 + 24.60 and 123.00 + 24.60.
  EXPECT_EQ(razem->Cols(1)->Title, "130,00\r\n120,00");
  EXPECT_EQ(razem->Cols(2)->Title, "159,90\r\n147,60");
  EXPECT_NEAR(razem->Cols(2)->Width, t->Cols(9)->Width, 0.001);
  float left = 0;
  // The totals table has only three columns, so it starts after the first seven of the main table,
  // each with its line; otherwise the sums would not stand under the values they add up.
  for (int i = 0; i < 7; ++i) left += t->Cols(i)->Width + r->GlobalLineWidth;
  EXPECT_NEAR(razem->Left, left, 0.01);
  float total = 0;
  for (int i = 0; i < 10; ++i) total += t->Cols(i)->Width;
  EXPECT_NEAR(total, r->PageWidth() - r->MarginLeft() - r->MarginRight() - 11, 0.05);

  const QStringList body = Body(*r);
  // Guards the mid() below against a negative start. With a single folder chosen, the closing sums
  // must equal that folder's totals.
  ASSERT_GE(body.size(), 4);
  EXPECT_EQ(body.mid(body.size() - 4),
            QStringList({QString::fromUtf8("\r\nWartości sprzedaży wybranych katalogów:"),
                         QString::fromUtf8("\r\nWartość netto: 130,00\r\nWartość brutto: 159,90\r\n"),
                         QString::fromUtf8("\r\nWartości zakupu wybranych katalogów:"),
                         QString::fromUtf8("\r\nWartość netto: 120,00\r\nWartość brutto: 147,60\r\n")}));
}

TEST_F(ListyTest, StockListEdgeCases) {
  // No goods at all: the closing block with zeros.
  TowarOpcje o;
  o.zakup = true;
  std::unique_ptr<VBReport> r = RaportMagazyn(o);
  ASSERT_TRUE(r);
  EXPECT_TRUE(Headings(*r).isEmpty());
  // Net and gross for both sales and purchase make four zeros. With zakup off there would be only
  // two.
  EXPECT_EQ(Body(*r).join("|").count("0,00"), 4);

  // A Null stock: no "Stan", every value 0; three decimals for the unit
  // prices only.
  Towar("Bez stanu", 1, 0, 12.3, "23", QVariant(), QVariant());
  Towar("Na stanie", 1, 0, 12.3, "23", QVariant(), 1.5);
  // Raises the unit prices to three decimals, so "10,000" is ten, not ten thousand. TearDown puts
  // the format back for the next test.
  AmountFormat = QStringLiteral("0.000");
  o.zakup = false;
  o.podkatalogi = false;
  o.sortuj = 1;
  r = RaportMagazyn(o);
  ASSERT_TRUE(r);
  EXPECT_EQ(Column(*r, 4), QStringList({"10,000", "10,000"}));
  EXPECT_EQ(Column(*r, 7), QStringList({"", "1,5"}));
  // The Null stock counts as 0 pieces; 1.5 pieces give 15.00 net and 18.45 gross, and so the
  // folder's total is 18.45 as well.
  EXPECT_EQ(Column(*r, 8), QStringList({"0,00", "15,00"}));
  EXPECT_EQ(Column(*r, 9), QStringList({"0,00", "18,45"}));
  EXPECT_EQ(r->Tables(1)->Cols(2)->Title, "18,45");
}

TEST_F(ListyTest, StockListPrintedToAPdf) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const qint64 kable = Folder("kategorie_towar", "Kable");
  Towar("Kabel zasilający", 1, kable, 12.3, "23", 10.0, 10.0);
  Towar("Wtyczka", 1, kable, 6.15, "23", QVariant(), 4.0);
  TowarOpcje o;
  o.zakup = true;
  std::unique_ptr<VBReport> r = RaportMagazyn(o);
  ASSERT_TRUE(r);
  const QString pdf = testsupport::ArtifactsDir() + "/lista_magazyn.pdf";
  // Removes the output of an earlier run, so the text checks can't pass on an old file when
  // printing fails.
  QFile::remove(pdf);
  PrinterDC->setOutputFileName(pdf);
  // The report is prepared before it is rendered to pages, and only rendered pages go to the
  // printer.
  PrepareReport(*r);
  ReportPages pages;
  RenderReports({r.get()}, pages);
  ASSERT_EQ(pages.size(), 1);
  ASSERT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({r.get()})));
  QProcess run;
  run.start(pdftotext, {pdf, "-"});
  ASSERT_TRUE(run.waitForFinished(30000));
  // Runs of blanks and line breaks become single blanks, so a phrase is found even where the PDF
  // text is broken across lines.
  const QString text = QString::fromUtf8(run.readAllStandardOutput()).simplified();
  for (const char* expected : {"Lista towaru", "• Kable", "Kabel zasilający", "Razem:", "159,90",
                               "Wartości sprzedaży wybranych katalogów:",
                               "Wartości zakupu wybranych katalogów:", "Biuro Wrzos", "Strona 1/1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  QProcess info;
  info.start(QStandardPaths::findExecutable("pdfinfo"), {pdf});
  info.waitForFinished(30000);
  // A line such as "Page size: 842 x 595 pts" splits into "842", "x", "595", "pts", so the width
  // is at 0 and the height at 2. With no output the split gives a single empty item and the size
  // check stops the test.
  const QStringList wh = QString::fromUtf8(info.readAllStandardOutput())
                             .section("Page size:", 1)
                             .section('\n', 0, 0)
                             .simplified()
                             .split(' ');
  ASSERT_GE(wh.size(), 3);
  EXPECT_GT(wh[0].toDouble(), wh[2].toDouble());  // landscape
}

TEST_F(ListyTest, ContactsSortedInMemoryWithTheirShownData) {
  const qint64 firmy = Folder("kategorie_kontakty", "Firmy");
  // The ids differ in length (9, 12, 9999, 10000) so that number order and text order disagree,
  // and two contacts share a name to force a tie.
  Kontakt(9999, 0, "0", "Nowak", "Firma N");
  Kontakt(10000, 0, "1", "Kowal", "Biuro K");
  Kontakt(12, 0, "0", "Same", "x");
  Kontakt(9, 0, "0", "Same", "y");
  Kontakt(20, firmy, "0", "W folderze", "");
  // Copies the id into the NIP column, the only way to tell the two "Same" rows apart in the list.
  Db().Execute("UPDATE kontakty SET nip = id");

  auto list = [&](int sortuj, bool malejaco, std::array<bool, 4> pola = {}) {
    KontaktyOpcje o;
    o.podkatalogi = false;
    o.sortuj = sortuj;
    o.malejaco = malejaco;
    o.pola = pola;
    return RaportKontakty(o);
  };
  std::unique_ptr<VBReport> r = list(4, false);
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(r->Title, "Lista kontaktów");
  EXPECT_EQ(r->Header()->Labels(0)->Caption, "Lista kontaktów");
  EXPECT_EQ(r->Header()->GetLinesCount(), 0);  // no rule under the header
  EXPECT_EQ(Headings(*r), QStringList({kListyBullet}));
  // By the order of adding: "10000" before "9999", as texts.
  EXPECT_EQ(Column(*r, 0), QStringList({"Same", "Same", "Biuro K", "Nowak"}));
  // By name: equal names follow the id as text, 12 before 9; from the end
  // the ties turn too.
  r = list(0, false);
  EXPECT_EQ(Column(*r, 0), QStringList({"Biuro K", "Nowak", "Same", "Same"}));
  EXPECT_EQ(Column(*r, 2), QStringList({"10000", "9999", "12", "9"}));
  r = list(0, true);
  // The whole order is reversed, tie rule included: 10000, 9999, 12, 9 becomes 9, 12, 9999, 10000.
  EXPECT_EQ(Column(*r, 2), QStringList({"9", "12", "9999", "10000"}));

  // The work data with the home fax; E-mail and Fax on two lines.
  r = list(4, false, {true, false, false, true});
  ASSERT_TRUE(r);
  // Row 2 is "Biuro K", shown with its work address, and row 3 is "Nowak", whose home address has
  // no street and so takes one line. Both show the home fax.
  EXPECT_EQ(Column(*r, 1).value(2), "00-950 Warszawa\r\nBiurowa 2");
  EXPECT_EQ(Column(*r, 1).value(3), "30-001 Kraków");
  EXPECT_EQ(Column(*r, 5).value(2), "E-mail: a@b.pl\r\nFax: 22 333");
  EXPECT_EQ(Column(*r, 5).value(3), "E-mail: a@b.pl\r\nFax: 22 333");
  // A semicolon separates the fields, so one inside the name is written as "&2" and the ampersand
  // itself as "&1". Replacing the ampersand has to come first, or the one in "&2" would be changed
  // again.
  EXPECT_EQ(KontaktWpis("A&B;C", 12, 3), "A&1B&2C;12;3");

  // 2:1:1:1:1:1:3: the seventh number only adds to the sum.
  testsupport::UserCopy own("szablony/kontakty/Domyslny.zvs", "stosunek_pol 160:150:80:80:80:150",
                            "stosunek_pol 2:1:1:1:1:1:3");
  r = list(4, false);
  ASSERT_TRUE(r);
  // The sum is 2 + 5 + 3 = 10, so the first column gets 2/10 of 700. Without the seventh number it
  // would be 2/7, or 200.
  EXPECT_NEAR(r->Tables(0)->Cols(0)->Width, 140, 0.001);
}

// Only C, the deepest folder, has a row, so the walk gets through A and B and first needs the
// template's widths at the bottom. The renamed key makes that step fail.
TEST_F(ListyTest, AFailureInAFolderIsToldAtEveryLevelAndNothingIsReturned) {
  const qint64 a = Folder("kategorie_kontrahenci", "A");
  const qint64 b = Folder("kategorie_kontrahenci", "B", a);
  const qint64 c = Folder("kategorie_kontrahenci", "C", b);
  Kontrahent("Wnuk", c);
  testsupport::UserCopy broken("szablony/kontrahenci/Domyslny.zvs", "stosunek_pol", "stosunek_xxx");
  KontrahenciOpcje o;
  o.kat = a;
  EXPECT_EQ(RaportKontrahenci(o), nullptr);
  const QStringList prompts = Prompts();
  // One message each from C, B and A and one from the list itself. Only the first, where the error
  // arose, carries the reason; the levels above report an empty one.
  ASSERT_EQ(prompts.size(), 4);
  EXPECT_TRUE(prompts[0].startsWith(QString::fromUtf8("Nastąpił nieoczekiwany błąd: ")));
  EXPECT_TRUE(prompts[0].contains("stosunek_pol"));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(prompts[i], QString::fromUtf8("Nastąpił nieoczekiwany błąd: !"));
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);

  // At the start folder: its own message and the list's.
  boxes.Clear();
  o.kat = c;
  EXPECT_EQ(RaportKontrahenci(o), nullptr);
  EXPECT_EQ(Prompts().size(), 2);

  // A template named by anything but a bare file name is refused before
  // anything is built.
  for (const char* column : {"kontrahenci", "towar", "kontakty"}) {
    // The broken widths are still in force here, so the single message shows that the name is
    // checked before the walk; a walk would have added its own messages.
    Db().Execute(QStringLiteral("UPDATE szablony_drukow SET %1 = '../faktury/Domyslny.zvs'").arg(column));
    boxes.Clear();
    std::unique_ptr<VBReport> r = QString(column) == "kontrahenci" ? RaportKontrahenci(o)
                                  : QString(column) == "towar"     ? RaportTowar(TowarOpcje{})
                                                                   : RaportKontakty(KontaktyOpcje{});
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(Prompts(), QStringList({QString::fromUtf8("Ustawienia szablonów są błędnie skonfigurowane!")}))
        << column;
  }
}

// The two folders are each other's parent, so no walk from 0 reaches them and the list has to
// start at one of them. The ids are given by hand because the first row must name the second
// before it exists.
TEST_F(ListyTest, AFolderThatIsItsOwnAncestorIsListedOnce) {
  Db().Execute("INSERT INTO kategorie_kontrahenci (id, nazwa, id_kat) VALUES (9002, 'Dwa', 9003)");
  Db().Execute("INSERT INTO kategorie_kontrahenci (id, nazwa, id_kat) VALUES (9003, 'Trzy', 9002)");
  Kontrahent("W dwa", 9002);
  Kontrahent("W trzy", 9003);
  Db().Execute("INSERT INTO kategorie_kontakty (id, nazwa, id_kat) VALUES (9002, 'Dwa', 9003)");
  Db().Execute("INSERT INTO kategorie_kontakty (id, nazwa, id_kat) VALUES (9003, 'Trzy', 9002)");
  Kontakt(5, 9003, "0", "K", "");
  KontrahenciOpcje o;
  o.kat = 9002;
  std::unique_ptr<VBReport> r = RaportKontrahenci(o);
  ASSERT_TRUE(r);
  // From Dwa the walk goes to Trzy, whose subfolder is Dwa again; it has been visited, so the walk
  // ends there. The path starts at the start folder, without its own parent in front.
  EXPECT_EQ(Headings(*r), QStringList({kListyBullet + "Dwa", kListyBullet + "Dwa / Trzy"}));
  KontaktyOpcje k;
  k.kat = 9002;
  r = RaportKontakty(k);
  ASSERT_TRUE(r);
  // Only Trzy has a contact, so Dwa gets no heading but is still part of the path.
  EXPECT_EQ(Headings(*r), QStringList({kListyBullet + "Dwa / Trzy"}));
  // Ids beyond 16 bits are folders like any other.
  const qint64 big = 70000;
  Db().Execute("INSERT INTO kategorie_kontrahenci (id, nazwa, id_kat) VALUES (?, 'Duży', 0)", {big});
  Kontrahent("W dużym", big);
  o.kat = big;
  r = RaportKontrahenci(o);
  ASSERT_TRUE(r);
  EXPECT_EQ(Headings(*r), QStringList({kListyBullet + "Duży"}));
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

}  // namespace
