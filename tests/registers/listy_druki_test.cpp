// The printouts of single records and of other pages built on a new firm:
// one contractor's data sheet, the goods history of a period, the label
// sheets and the dispatch confirmation of a letters list, each with its
// cells, its template's rules and its failures, and each through a PDF.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QStandardPaths>
#include <limits>

#include "database/companydb.h"
#include "listy_fixture.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/lists/etykiety.h"
#include "reports/lists/kontrahent_one.h"
#include "reports/lists/potwierdzenie_nadania.h"
#include "reports/lists/towar_historia.h"
#include "reports/print_service.h"
#include "reports/printing.h"
#include "reports/template.h"
#include "shared/modal.h"
#include "support/printout_texts.h"
#include "support/storedrows.h"

namespace {

const QString kCrlf = QStringLiteral("\r\n");
const QString kGeneralError = QString::fromUtf8("Wystąpił nieoczekiwany błąd!");

// Turns a UTF-8 literal into a QString; used for texts with Polish letters or a bullet.
QString U(const char* text) { return QString::fromUtf8(text); }

// Shared ground of the printout tests: the static helpers insert a contractor, a good or a
// warehouse document into the test firm's file and return its id, and PdfText, Boxes and Row turn
// a built report back into text for comparison.
class DrukiTest : public ListyFixture {
 protected:
  // Phone, postcode, town and REGON are fixed, while e-mail, fax and account number stay unset. A
  // test that needs those adds them with its own UPDATE.
  static qint64 Kontrahent(const QString& nazwa, const QString& ulica = "Polna 1",
                           const QString& nip = "111") {
    Db().Execute(
        "INSERT INTO kontrahenci (nazwisko, kod, miejscowosc, ulica, nip, tel, regon) "
        "VALUES (?, '30-001', 'Kraków', ?, ?, '12 345', '123456785')",
        {nazwa, ulica, nip});
    return Db().LastInsertId();
  }
  static qint64 Towar(const QString& nazwa, const QString& jm = "szt.") {
    Db().Execute("INSERT INTO towar (nazwa, jm, rodzaj, brutto, vat) VALUES (?, ?, 1, 10, '23')",
                 {nazwa, jm});
    return Db().LastInsertId();
  }
  // A warehouse document of the kind with one line per quantity of the good.
  static qint64 Dokument(int rodzaj, const QDateTime& data, qint64 towar, QList<double> ilosci,
                         const QString& numer = "1/2024", qint64 id = 0) {
    // An id of 0 lets the database number the document. An explicit id is for tests where the
    // order of ids matters.
    if (id)
      Db().Execute(
          "INSERT INTO magazyn_dokumenty (id, rodzaj, data, numer, nazwa, faktura) "
          "VALUES (?, ?, ?, ?, 'Hurtownia Kabel', 'FV 7/2024')",
          {id, rodzaj, data, numer});
    else
      Db().Execute(
          "INSERT INTO magazyn_dokumenty (rodzaj, data, numer, nazwa, faktura) "
          "VALUES (?, ?, ?, 'Hurtownia Kabel', 'FV 7/2024')",
          {rodzaj, data, numer});
    const qint64 doc = id ? id : Db().LastInsertId();
    // Each quantity becomes its own line of the same good, so {2, 1.5} gives one document with two
    // lines.
    for (double ilosc : ilosci)
      Db().Execute("INSERT INTO magazyn_dokumenty_pola (id_doc, id_towar, ilosc) VALUES (?, ?, ?)",
                   {doc, QString::number(towar), ilosc});
    return doc;
  }
  // The PDF tests read their text back with pdftotext and skip themselves where it is not found.
  static bool NoPdfReader() { return QStandardPaths::findExecutable("pdftotext").isEmpty(); }
  // The text of a PDF of the report (its pages rendered for the PDF printer).
  static QString PdfText(VBReport& report, const QString& name, int* pageCount = nullptr) {
    const QString pdf = testsupport::ArtifactsDir() + "/" + name + ".pdf";
    // An older file of that name is removed first, so the text read back can only come from this
    // run.
    QFile::remove(pdf);
    PrinterDC->setOutputFileName(pdf);
    // The order matters: the report is prepared, then rendered into pages, and only the rendered
    // pages are printed to the file set above.
    PrepareReport(report);
    ReportPages pages;
    RenderReports({&report}, pages);
    if (pageCount) *pageCount = int(pages.size());
    EXPECT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({&report})));
    // Runs of spaces and line breaks shrink to single spaces, so a phrase is found whatever gaps
    // the page layout puts between its words.
    return testsupport::PdfLayoutText(pdf).simplified();
  }
  // The texts of every text box of a section.
  static QStringList Boxes(const VBReportSection& s) {
    QStringList out;
    for (int i = 0; i < s.GetTextBoxsCount(); ++i) out << s.TextBoxs(i)->Text;
    return out;
  }
  static QStringList Row(const VBReportTable& t, int row) {
    QStringList out;
    for (int c = 0; c < t.GetColsCount(); ++c) out << t.CellText(row, c);
    return out;
  }
};

// ---- The contractor data sheet --------------------------------------------

TEST_F(DrukiTest, DataSheetExtraFieldsPrintTheTickedAndFilledOnes) {
  const KontrahentOneKolumny all{"12 345",   "22 111",    "600 700", "a@b.pl",
                                 "www.b.pl", "123456785", "PKO",     "12 1020"};
  // Seven flags choose among eight columns: bank and account number are two columns behind the one
  // last flag.
  const std::array<bool, 7> none{}, every{true, true, true, true, true, true, true};
  KontrahentOneKolumny noBank = all;
  noBank.bank.clear();
  KontrahentOneKolumny noNumber = all;
  noNumber.nrKonta.clear();
  KontrahentOneKolumny noPhone = all;
  noPhone.tel.clear();
  // A ticked field prints only when it is filled. For the account the number decides: without a
  // bank the line reads "Konto:  12 1020", with two spaces where the bank would stand, and without
  // a number the whole line goes even though the bank is filled.
  const struct {
    std::array<bool, 7> pola;
    KontrahentOneKolumny k;
    QString inne;
  } cases[] = {
      {none, all, ""},
      {every, all,
       U("Tel.: 12 345\r\nFax: 22 111\r\nKomórka: 600 700\r\nE-mail: a@b.pl\r\nWWW: www.b.pl\r\n"
         "REGON: 123456785\r\nKonto: PKO 12 1020")},
      {{false, false, false, false, false, false, true}, noBank, "Konto:  12 1020"},
      {{false, false, false, false, false, true, true}, noNumber, "REGON: 123456785"},
      {{true, false, false, true, false, false, false}, noPhone, "E-mail: a@b.pl"},
  };
  for (const auto& c : cases) EXPECT_EQ(KontrahentOneInne(c.pola, c.k), c.inne) << c.inne.toStdString();
  // An eighth flag is ignored, while fewer than seven throw, as the next check shows.
  EXPECT_EQ(KontrahentOneFlagi("1;0;0;1;0;0;1;1"),
            (std::array<bool, 7>{true, false, false, true, false, false, true}));
  EXPECT_THROW(KontrahentOneFlagi("1;0;0"), std::exception);
  // Hour, day and month are padded to two digits: 9:05 on 7 March gives "09:05" and "07.03.2026".
  EXPECT_EQ(ReportStamp(QDateTime(QDate(2026, 3, 7), QTime(9, 5)), U("Dokument utworzono o ")),
            U("Dokument utworzono o 09:05 dnia 07.03.2026"));
}

TEST_F(DrukiTest, DataSheetOfAContractorFromTheFirmsFile) {
  // The line break inside the name is deliberate: the sheet must print it as a comma and a space,
  // "Hurtownia, Kabel Sp. z o.o.".
  const qint64 id = Kontrahent("Hurtownia\r\nKabel Sp. z o.o.");
  // The fax is ticked in the choice below but NULL here, so it must leave no line; the REGON is
  // the opposite case, filled but not ticked.
  Db().Execute(
      "UPDATE kontrahenci SET email = 'biuro@kabel.pl', fax = NULL, nr_konta = '12 1020' WHERE id = ?", {id});
  std::unique_ptr<VBReport> r = RaportKontrahentOne(id, "1;1;0;1;0;0;1");
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(r->Title, "Dane kontrahenta");
  // No title label; the firm, the stamp and the rule.
  EXPECT_EQ(r->Header()->GetLabelsCount(), 0);
  ASSERT_EQ(r->Header()->GetTextBoxsCount(), 2);
  EXPECT_TRUE(r->Header()->TextBoxs(0)->Text.startsWith("Biuro Wrzos\r\n"));
  EXPECT_TRUE(r->Header()->TextBoxs(1)->Text.startsWith(U("Dokument utworzono o ")));
  ASSERT_EQ(r->Header()->GetLinesCount(), 1);
  EXPECT_EQ(r->Header()->Lines(0)->Top, 42);
  // The caption is stored with its marks; on the page # becomes the page number and % the page
  // count, so the PDF test reads "Strona 1/1".
  EXPECT_EQ(r->Footer()->Labels(0)->Caption, "Strona #/%");
  ASSERT_EQ(r->SectionsCount(), 2);
  EXPECT_EQ(Boxes(*r->Sections(0)), QStringList({"Dane kontrahenta", "Hurtownia, Kabel Sp. z o.o.",
                                                 U("30-001 Kraków, Polna 1\r\nNIP: 111")}));
  EXPECT_EQ(Boxes(*r->Sections(1)),
            QStringList({"Inne", U("Tel.: 12 345\r\nE-mail: biuro@kabel.pl\r\nKonto:  12 1020")}));
  ASSERT_EQ(r->Sections(1)->GetLinesCount(), 1);
  EXPECT_EQ(r->Sections(1)->Lines(0)->Width, 700);
  // No height with a width of 700 makes the line a horizontal rule.
  EXPECT_EQ(r->Sections(1)->Lines(0)->Height, 0);

  // Nothing ticked, no tax number, no firm row.
  Db().Execute("UPDATE kontrahenci SET nip = NULL WHERE id = ?", {id});
  // Without a firm row the header keeps its box, only empty, so the positions of the other header
  // parts do not depend on the firm's data.
  Db().Execute("DELETE FROM opcje_dane_firmy");
  r = RaportKontrahentOne(id, "0;0;0;0;0;0;0");
  ASSERT_TRUE(r);
  // The address keeps its closing line break when the NIP is missing.
  EXPECT_EQ(Boxes(*r->Sections(0)).value(2), U("30-001 Kraków, Polna 1\r\n"));
  EXPECT_EQ(Boxes(*r->Sections(1)), QStringList({"Inne", ""}));
  EXPECT_EQ(r->Header()->TextBoxs(0)->Text, "");
  EXPECT_EQ(r->Header()->GetLinesCount(), 1);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();

  // An empty part of the address prints without its separator; no address
  // and no NIP, nothing.
  const struct {
    const char* kod;
    const char* miejscowosc;
    const char* ulica;
    QString adres;
  } cases[] = {
      {"", "Kraków", "", U("Kraków\r\n")},
      {"30-001", "", "Polna 1", U("30-001, Polna 1\r\n")},
      {"", "", "", ""},
  };
  // The NIP is still NULL from the update above. Any filled part of the address therefore ends in
  // a bare line break, and only the case with all parts empty gives no text at all.
  for (const auto& c : cases) {
    Db().Execute("UPDATE kontrahenci SET kod = ?, miejscowosc = ?, ulica = ? WHERE id = ?",
                 {c.kod, U(c.miejscowosc), c.ulica, id});
    EXPECT_EQ(LoadKontrahentOnePrintData(Db(), id, {}).adres, c.adres);
  }
}

TEST_F(DrukiTest, DataSheetTemplateEntriesAndFailures) {
  const qint64 id = Kontrahent("Jan Nowak");
  // A template without the heading's text and without the line.
  const QString t = "naglowek Tahoma;238;12;1;0;0;-1;10;500;2\r\nnazwa Tahoma;238;10;1;0;0;0;40;700;0\r\n";
  // An empty flag set is enough here, since the test looks at the template's effect and not at the
  // extra fields.
  KontrahentOnePrintData data = LoadKontrahentOnePrintData(Db(), id, {});
  std::unique_ptr<VBReport> r = BuildKontrahentOneReport(data, t, {}, platform::Now());
  EXPECT_EQ(Boxes(*r->Sections(0)).value(0), "");
  // The address has no entry of its own: it takes the name's style.
  EXPECT_EQ(r->Sections(0)->TextBoxs(2)->Top, 40);
  EXPECT_TRUE(r->Sections(0)->TextBoxs(2)->WrapText);
  // An entry the template does not have leaves the element in place with zero size, so the line
  // still exists and can be asked for its width.
  EXPECT_EQ(r->Sections(1)->Lines(0)->Width, 0);

  // An id without a row, a short field choice.
  EXPECT_FALSE(RaportKontrahentOne(99999, "0;0;0;0;0;0;0"));
  EXPECT_EQ(boxes.LastPrompt(),
            U("Nastąpił nieoczekiwany błąd: Nie znaleziono kontrahenta o numerze 99999.!"));
  // Two flags instead of seven raise an index error inside the report. The caller sees a message
  // box and a null result, not an exception.
  EXPECT_FALSE(RaportKontrahentOne(id, "1;1"));
  EXPECT_EQ(boxes.LastPrompt(), U("Nastąpił nieoczekiwany błąd: Indeks poza zakresem!"));
  // The contractor list's template must be chosen, and the sheet's file
  // named bare.
  for (const char* sql : {"UPDATE szablony_drukow SET kontrahenci = ''",
                          "UPDATE szablony_drukow SET kontrahenci = 'Domyslny.zvs', kontrahenci_one = "
                          "'../faktury/Domyslny.zvs'",
                          "UPDATE szablony_drukow SET kontrahenci_one = 'Brak.zvs'"}) {
    // The updates build on one another: the first clears the contractors' template, the second
    // restores it but names the sheet's file with a folder path, and the third keeps the restored
    // choice and names "Brak.zvs". All three end in the same message.
    Db().Execute(sql);
    EXPECT_FALSE(RaportKontrahentOne(id, "0;0;0;0;0;0;0")) << sql;
    EXPECT_EQ(boxes.LastPrompt(), U("Ustawienia szablonów są błędnie skonfigurowane!")) << sql;
  }
}

// A printout read while another program holds the file past the wait says
// so in a plain exclamation box, not as an unexpected error.
TEST_F(DrukiTest, ADataSheetUnderAnotherProgramsLockIsRefusedPlainly) {
  const qint64 id = Kontrahent("Jan Nowak");
  // A second connection to the same file plays the other program.
  std::unique_ptr<db::Database> other = db::Database::Open(Db().Path(), DatabasePassword());
  ASSERT_TRUE(other);
  // The wait is shortened so the refusal comes quickly; the call returns the former limit, which
  // is put back below.
  const int limit = db::SetLockWait(300);
  // An exclusive transaction holds the file until its COMMIT, so the sheet's first read has to
  // wait and then give up.
  other->Execute("BEGIN EXCLUSIVE");
  // Cleared so that the count of one below covers this call alone.
  boxes.Clear();
  EXPECT_FALSE(RaportKontrahentOne(id, "0;0;0;0;0;0;0"));
  // Lock and wait limit are restored before the first fatal assertion, because a failed ASSERT
  // leaves the test at once and would skip the clean-up.
  other->Execute("COMMIT");
  db::SetLockWait(limit);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  EXPECT_TRUE(boxes.LastPrompt().contains(U("baza danych jest zablokowana przez inny program")))
      << boxes.LastPrompt().toStdString();
}

TEST_F(DrukiTest, DataSheetPrintedToAPdf) {
  if (NoPdfReader()) GTEST_SKIP() << "pdftotext is not installed";
  const qint64 id = Kontrahent(U("Hurtownia Kabel"));
  // Flags 1 and 6 are set, so the phone and the REGON are expected on the page.
  std::unique_ptr<VBReport> r = RaportKontrahentOne(id, "1;0;0;0;0;1;0");
  ASSERT_TRUE(r);
  const QString text = PdfText(*r, "dane_kontrahenta");
  for (const char* expected : {"Dane kontrahenta", "Hurtownia Kabel", "NIP: 111", "Inne", "Tel.: 12 345",
                               "REGON: 123456785", "Dokument utworzono o", "Strona 1/1"})
    EXPECT_TRUE(text.contains(U(expected))) << expected << "\n" << text.toStdString();
}

// ---- The goods history ----------------------------------------------------

TEST_F(DrukiTest, GoodsHistoryTablePerGoodWithItsMovements) {
  const qint64 kabel = Towar(U("Kabel zasilający"));
  const qint64 wtyczka = Towar("Wtyczka", "kpl.");
  const qint64 gniazdo = Towar("Gniazdo");
  // This document late on the first day and the next one at midnight opening the last day both
  // fall inside the period, which therefore counts whole days at its start and takes in the last
  // day's date.
  Dokument(1, QDateTime(QDate(2024, 3, 1), QTime(23, 30)), kabel, {5}, "PZ 1/2024");
  Dokument(0, QDateTime(QDate(2024, 3, 31), QTime(0, 0)), kabel, {5}, "WZ 1/2024");
  Dokument(0, QDateTime(QDate(2024, 2, 29), QTime(12, 0)), kabel, {1});  // before the period
  // The only movement of "Wtyczka" lies on the day after the period, so its part must carry the
  // note instead of a table.
  Dokument(3, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), wtyczka, {1});  // after it
  Dokument(5, QDateTime(QDate(2024, 3, 15), QTime(8, 0)), gniazdo, {2, 1.5}, "PW 1/2024");

  // The goods are passed as one text of ids with commas, and the report keeps their order.
  const QString ids = QString("%1,%2,%3").arg(kabel).arg(wtyczka).arg(gniazdo);
  std::unique_ptr<VBReport> r = RaportTowarHistoria(ids, QDate(2024, 3, 1), QDate(2024, 3, 31));
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(r->Title, "Historia towaru");
  EXPECT_EQ(r->Header()->Labels(0)->Caption, U("Historia towaru\r\nmiędzy 01.03.2024 a 31.03.2024"));
  EXPECT_TRUE(r->Header()->TextBoxs(1)->Text.startsWith("Raport utworzono o "));
  EXPECT_EQ(r->Header()->GetLinesCount(), 0);
  EXPECT_EQ(r->MarginBottom(), 0);
  EXPECT_EQ(Body(*r), QStringList({U("\r\n• Kabel zasilający :\r\n"), "[2]", "\r\n", U("\r\n• Wtyczka :\r\n"),
                                   "(Brak historii dla tego towaru)", "\r\n", U("\r\n• Gniazdo :\r\n"), "[2]",
                                   "\r\n"}));
  // Goods without movements have no table, so table numbers do not follow the goods: Tables(1)
  // belongs to "Gniazdo", the third good, not to "Wtyczka".
  ASSERT_EQ(r->TablesCount(), 2);
  const VBReportTable& t = *r->Tables(0);
  EXPECT_EQ(Row(t, 0),
            QStringList({"1", "01.03.2024", "PZ", "PZ 1/2024", "Hurtownia Kabel", "FV 7/2024", "5"}));
  // An issue prints its quantity without a minus; only the kind, WZ against PZ, tells the
  // direction.
  EXPECT_EQ(Row(t, 1),
            QStringList({"2", "31.03.2024", "WZ", "WZ 1/2024", "Hurtownia Kabel", "FV 7/2024", "5"}));
  // The unit stands in the heading, so each good's table has its own: "szt." here.
  EXPECT_EQ(t.Cols(6)->Title, U("Ilość\r\n(szt.)"));
  EXPECT_EQ(t.Cols(1)->Title, "Data\r\nwystawienia");
  EXPECT_EQ(t.Cols(4)->TextAlignment, 0);
  EXPECT_EQ(t.Cols(3)->TextAlignment, 2);
  // Seven proportions over the printable width less 11.
  float total = 0;
  for (int i = 0; i < 7; ++i) total += t.Cols(i)->Width;
  EXPECT_NEAR(total, UsableWidth(*r) - 11, 0.01);
  // One document with two lines of the good: two rows, the numbers from 1.
  EXPECT_EQ(Column(*r, 0, 1), QStringList({"1", "2"}));
  // Whole quantities print without decimals and fractions with a comma: 2 as "2", 1.5 as "1,5".
  EXPECT_EQ(Column(*r, 6, 1), QStringList({"2", "1,5"}));
  EXPECT_EQ(Column(*r, 2, 1), QStringList({"PW", "PW"}));

  // A first day after the last: the note for every good.
  r = RaportTowarHistoria(ids, QDate(2024, 3, 31), QDate(2024, 3, 1));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->TablesCount(), 0);
  // All three goods get the note; a reversed period is an empty one, not an error.
  EXPECT_EQ(Body(*r).count("(Brak historii dla tego towaru)"), 3);
  // No ids: header and footer only.
  r = RaportTowarHistoria("", QDate(2024, 3, 1), QDate(2024, 3, 31));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->BodyOrder().isEmpty());
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

TEST_F(DrukiTest, GoodsHistoryOrdersByDateThenDocumentIdAsNumbers) {
  const qint64 kabel = Towar("Kabel");
  const QDateTime same(QDate(2024, 3, 5), QTime(10, 0));
  // The higher id is inserted first, and the ids differ in length on purpose: compared as text
  // "1000000" would come before "999999", so only a numeric order gives A before B.
  Dokument(1, same, kabel, {3}, "B", 1000000);
  Dokument(1, same, kabel, {2}, "A", 999999);
  // This document has the highest id but an earlier hour. It must come first, so the time of day
  // counts before the id.
  Dokument(0, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), kabel, {1}, "Rano", 1000001);
  std::unique_ptr<VBReport> r =
      RaportTowarHistoria(QString::number(kabel), QDate(2024, 3, 5), QDate(2024, 3, 5));
  ASSERT_TRUE(r);
  EXPECT_EQ(Column(*r, 3), QStringList({"Rano", "A", "B"}));
}

TEST_F(DrukiTest, GoodsHistoryFailuresAndTheTemplateChoice) {
  const qint64 kabel = Towar("Kabel");
  // One unknown good among valid ones stops the whole report, and the message names the id that
  // was not found.
  EXPECT_FALSE(RaportTowarHistoria(QString("%1,987654").arg(kabel), QDate(2024, 1, 1), QDate(2024, 12, 31)));
  EXPECT_EQ(boxes.LastPrompt(), U("Nastąpił nieoczekiwany błąd: Nie znaleziono towaru o numerze 987654.!"));
  // The history has no template choice of its own here: clearing the invoice list's choice is
  // enough to stop it.
  Db().Execute("UPDATE szablony_drukow SET lista_faktur = NULL");
  EXPECT_FALSE(RaportTowarHistoria(QString::number(kabel), QDate(2024, 1, 1), QDate(2024, 12, 31)));
  EXPECT_EQ(boxes.LastPrompt(), U("Ustawienia szablonów są błędnie skonfigurowane!"));
  // The warehouse report's template holds the history's proportions too.
  const QString t = ReadTemplateFile(platform::ProgramFile("szablony/towar_historia/Domyslny.zvs"));
  // The file must give one proportion for each of the history's seven columns.
  EXPECT_EQ(ReadColumnRatios(t).ratios.size(), 7);
}

TEST_F(DrukiTest, GoodsHistoryPrintedToAPdf) {
  if (NoPdfReader()) GTEST_SKIP() << "pdftotext is not installed";
  const qint64 kabel = Towar(U("Kabel zasilający"));
  Dokument(1, QDateTime(QDate(2024, 3, 1), QTime(23, 30)), kabel, {5}, "PZ 1/2024");
  Dokument(0, QDateTime(QDate(2024, 3, 31), QTime(0, 0)), kabel, {5}, "WZ 1/2024");
  std::unique_ptr<VBReport> r =
      RaportTowarHistoria(QString::number(kabel), QDate(2024, 3, 1), QDate(2024, 3, 31));
  ASSERT_TRUE(r);
  const QString text = PdfText(*r, "towar_historia");
  for (const char* expected : {"Historia towaru", "• Kabel zasilający :", "PZ", "WZ", "Hurtownia Kabel",
                               "01.03.2024", "31.03.2024", "(szt.)"})
    EXPECT_TRUE(text.contains(U(expected))) << expected << "\n" << text.toStdString();
}

// ---- Label sheets -----------------------------------------------------------

TEST_F(DrukiTest, LabelGeometryOfAnA4SheetOfEightRowsAndThreeColumns) {
  // Turns a position counted row by row from 1 into a row and a column of a sheet 8 rows by 3
  // columns: position 5 gives (5 - 1) / 3 + 1 = 2 and (5 - 1) % 3 + 1 = 2, position 24 gives row
  // 8, column 3.
  auto at = [](int position) {
    return EtykietaPolozenie(794, 1122, 0, 0, 0, 0, 8, 3, (position - 1) / 3 + 1, (position - 1) % 3 + 1);
  };
  const EtykietaPole first = at(1), fifth = at(5), last = at(24);
  // W = 794 / 3 = 264.67, H = 1122 / 8 = 140.25.
  EXPECT_NEAR(first.Left, 0, 0.01);
  EXPECT_NEAR(first.Top, 0, 0.01);
  // A label is 10 pixels smaller than its cell each way: 264.67 - 10 wide and 140.25 - 10 high.
  EXPECT_NEAR(first.Width, 254.67, 0.01);
  EXPECT_NEAR(first.Height, 130.25, 0.01);
  // From the second column and row on the label starts 5 pixels into its cell, hence 264.67 + 5
  // here and 140.25 + 5 for the top.
  EXPECT_NEAR(fifth.Left, 269.67, 0.01);
  EXPECT_NEAR(fifth.Width, 254.67, 0.01);
  EXPECT_NEAR(fifth.Top, 145.25, 0.01);
  EXPECT_NEAR(fifth.Height, 130.25, 0.01);
  // The last column keeps the full cell width, 264.67, unlike the columns before it.
  EXPECT_NEAR(last.Width, 264.67, 0.01);
  EXPECT_NEAR(last.Height, 125.25, 0.01);  // 15 pixels kept above the bottom
  // Margins: the first row and column begin at them, the others keep their
  // place on the paper's grid.
  const EtykietaPole m = EtykietaPolozenie(794, 1122, 20, 10, 30, 40, 8, 3, 2, 3);
  // The third column starts two cell widths in. The left margin of 20 is taken off and the inset
  // of 5 added; the top does the same with its margin of 30.
  EXPECT_NEAR(m.Left, 2 * 794.0 / 3 - 20 + 5, 0.01);
  EXPECT_NEAR(m.Top, 140.25 - 30 + 5, 0.01);
  EXPECT_NEAR(m.Width, 794.0 / 3 - 10, 0.01);
  // Centring: a short text in the middle of the usable height, a tall one
  // at the top; the box of a centred one still ends where the cell's ends.
  const EtykietaPole centred = EtykietaSrodek(fifth, 40);
  // The middle is taken over the full cell height of 140.25: 145.25 + 70.125 - 20 = 195.375. The
  // box then ends at 275.5 as before, which leaves it 80.125 high.
  EXPECT_NEAR(centred.Top, 145.25 + 140.25 / 2 - 20, 0.01);
  EXPECT_NEAR(centred.Top + centred.Height, 145.25 + 130.25, 0.01);
  const EtykietaPole tall = EtykietaSrodek(fifth, 500);
  // Half of 500 would move the text above the label, so the top is held at the label's own top.
  EXPECT_NEAR(tall.Top, 145.25, 0.01);
  EXPECT_NEAR(tall.Height, 130.25, 0.01);
  // The sheet of 1 row and 3 columns has no position 9, so that mark is dropped; below, 70 is past
  // the 13 × 5 = 65 places and leaves an empty list.
  EXPECT_EQ(EtykietyMiejsca(",2,,3,,9,", 1, 3), QList<int>({2, 3}));
  EXPECT_EQ(EtykietyMiejsca(",70,", 13, 5), QList<int>());
}

TEST_F(DrukiTest, LabelPlaceholdersOfContractorsAndGoods) {
  EtykietaKontrahent k;
  // The name itself contains a placeholder. Replacement goes over the whole text one field after
  // another, so the street is filled in inside the name as well.
  k.nazwa = "A [Ulica]";
  k.ulica = "Polna 1";
  k.kod = "30-001";
  k.miejscowosc = U("Kraków");
  k.tel = "12 345";
  k.regon = "123456785";
  EXPECT_EQ(EtykietaKontrahenta("[Nazwa]\r\n[Ulica]\r\n[Kod_pocztowy] [Miejscowosc]", k),
            U("A Polna 1\r\nPolna 1\r\n30-001 Kraków"));
  // Names are matched by exact case, so "[nazwa]" stays. "[Indeks]" belongs to goods and stays
  // too, while a known field without a value, "[Korespondencja_Nazwa]", is replaced by nothing.
  EXPECT_EQ(EtykietaKontrahenta("[nazwa] [Indeks] [Korespondencja_Nazwa]|[Tel] [Telefon] [REGON]", k),
            "[nazwa] [Indeks] |12 345 12 345 123456785");
  k.ulica.clear();
  // An empty field leaves its line blank; the line is not removed, so the lines below it keep
  // their place.
  EXPECT_EQ(EtykietaKontrahenta("x\r\n[Ulica]\r\ny", k), "x\r\n\r\ny");

  // The prices start from the gross purchase price of 123. At 23% the net is 123 / 1.23 = 100, and
  // a margin of 20% makes it 120 net and 147.60 gross. "zw." carries no rate, so net equals gross;
  // a margin of 0 makes sale and purchase prices equal.
  const struct {
    const char* vat;
    double marza;
    const char* prices;
  } cases[] = {
      {"23", 20, "100,00|123,00|120,00|147,60"},
      {"zw.", 20, "123,00|123,00|147,60|147,60"},
      {"23", 0, "100,00|123,00|100,00|123,00"},
  };
  for (const auto& c : cases) {
    EtykietaTowar t{"Kabel", "K-1", "szt.", "27.32", c.vat, 123.0, c.marza};
    EXPECT_EQ(EtykietaTowaru("[Cena_netto_zakupu]|[Cena_brutto_zakupu]|[Cena_netto_sprzedazy]|"
                             "[Cena_brutto_sprzedazy]",
                             t),
              c.prices)
        << c.vat;
    // The other way round from contractors: here the street is the unknown placeholder and stays
    // as written.
    EXPECT_EQ(EtykietaTowaru("[Nazwa] [Indeks] [Jm] [PKWiU] [Ulica]", t), "Kabel K-1 szt. 27.32 [Ulica]");
  }
}

// The labels RaportEtykiety handed to the print window.
struct Arkusze {
  QList<QStringList> captions;   // per sheet
  QList<QList<QPointF>> places;  // per sheet, each label's left and top
  // The report's own page count or, when the test turns render on, the number of pages really
  // drawn.
  int pages = 0;
  bool onlyA4 = false;
  bool offA4 = false;
  double pageWidth = 0;
};

// Label tests see their result only through the print window: RaportEtykiety returns nothing to
// Print, so the answer for "Drukuj" copies the sheets into shown while the report is at hand.
class EtykietyTest : public DrukiTest {
 protected:
  void SetUp() override {
    DrukiTest::SetUp();
    modal.Answer(
        "Drukuj",
        [this](QDialog& dialog) {
          const ReportsList& reports = static_cast<Drukuj&>(dialog).ReportsListRef();
          ASSERT_EQ(reports.size(), 1);
          VBReport& r = *reports.first();
          EXPECT_EQ(r.Title, "Etykiety");
          shown.onlyA4 = r.OnlyA4();
          shown.offA4 = r.OffA4();
          shown.pages = r.PageCount();
          shown.pageWidth = r.PageWidth();
          // Each section of the report is one sheet, and its labels are read in the order in which
          // they were placed.
          for (int s = 0; s < r.SectionsCount(); ++s) {
            QStringList captions;
            QList<QPointF> places;
            for (int l = 0; l < r.Sections(s)->GetLabelsCount(); ++l) {
              captions << r.Sections(s)->Labels(l)->Caption;
              places << QPointF(r.Sections(s)->Labels(l)->Left, r.Sections(s)->Labels(l)->Top);
            }
            shown.captions << captions;
            shown.places << places;
          }
          // Drawing costs time and matters to few checks, so a test asks for it; the drawn count
          // then replaces the one the report gave.
          if (render) {
            ReportPages pages;
            RenderReports({&r}, pages);
            shown.pages = int(pages.size());
          }
        },
        true);
  }
  void Print(int rows, int cols, const QStringList& ids, const QString& positions,
             const QString& kind = kEtykietyKontrahenci, const QString& uklad = "[Nazwa]") {
    // Cleared before each run, so when no print window opens the captions stay empty and do not
    // show the run before.
    shown = {};
    RaportEtykiety(rows, cols, 0, 0, 0, 0, kind, ids, positions, uklad, StdFont::Make("Tahoma", 8));
  }
  static QString All(int n) {
    QString out;
    // Each position stands between its own commas, so All(3) gives ",1,,2,,3,", the form in which
    // marked places are passed.
    for (int p = 1; p <= n; ++p) out += QString(",%1,").arg(p);
    return out;
  }
  ModalCapture modal;
  Arkusze shown;
  bool render = false;
};

TEST_F(EtykietyTest, SheetsFillTheMarkedPositionsRowByRow) {
  QStringList ids;
  // One contractor more than the sheet of 13 × 5 = 65 has places, which forces a second sheet with
  // a single label.
  for (int i = 0; i < 66; ++i) ids << QString::number(Kontrahent(QString("K%1").arg(i + 1)));
  render = true;
  Print(13, 5, ids, All(65));
  ASSERT_EQ(shown.captions.size(), 2);
  EXPECT_EQ(shown.captions[0].size(), 65);
  EXPECT_EQ(shown.captions[1], QStringList({"K66"}));
  EXPECT_NEAR(shown.places[1][0].x(), 0, 0.01);  // position 1
  EXPECT_EQ(shown.pages, 2);
  EXPECT_TRUE(shown.onlyA4);

  // Positions 2 and 3 of a 1 × 3 sheet with five ids; each sheet its page.
  Print(1, 3, ids.mid(0, 5), ",2,,3,");
  // Two marked places serve two contractors a sheet, so five need three sheets. The marks apply to
  // each sheet, not just to the first.
  EXPECT_EQ(shown.captions, QList<QStringList>({{"K1", "K2"}, {"K3", "K4"}, {"K5"}}));
  EXPECT_EQ(shown.pages, 3);
  const double w = shown.pageWidth / 3;
  // Position 2 is the second column, so the first label of each sheet starts one column width plus
  // the inset of 5 from the left.
  for (const QList<QPointF>& sheet : shown.places) EXPECT_NEAR(sheet[0].x(), w + 5, 0.5);

  // A deleted contractor gets no label; the next takes its place.
  Db().Execute("DELETE FROM kontrahenci WHERE id = ?", {ids[1]});
  Print(2, 2, ids.mid(0, 3), All(4));
  // Places 1 and 2 are filled by K1 and K3: a missing contractor uses up no place, so no gap is
  // left on the paper.
  EXPECT_EQ(shown.captions, QList<QStringList>({{"K1", "K3"}}));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(modal.Unanswered().isEmpty());
}

TEST_F(EtykietyTest, NoMarkedPositionOnTheSheetPrintsNothing) {
  const QStringList ids = {QString::number(Kontrahent("A"))};
  Print(13, 5, ids, ",70,");
  EXPECT_EQ(boxes.LastPrompt(), U("Nie zaznaczono na arkuszu żadnego miejsca na etykietę!"));
  EXPECT_TRUE(shown.captions.isEmpty());
  // A failure shows the program's general box.
  CurrentDatabase.reset();
  Print(1, 1, ids, ",1,");
  EXPECT_TRUE(boxes.LastPrompt().startsWith(kGeneralError + "\r\nOpis: "))
      << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(shown.captions.isEmpty());
}

TEST_F(EtykietyTest, GoodsLabelsAndALetterPaper) {
  Db().Execute(
      "INSERT INTO towar (nazwa, indeks, jm, rodzaj, brutto, vat, marza) "
      "VALUES ('Kabel', 'K-1', 'szt.', 1, 123, '23', 20)");
  const QString id = QString::number(Db().LastInsertId());
  // The paper is changed on the shared printer before printing, since the report compares the
  // printer's page with A4.
  PrinterDC->setPageSize(QPageSize(QPageSize::Letter));
  render = true;
  Print(1, 1, {id}, ",1,", kEtykietyTowar, "[Nazwa] [Cena_brutto_sprzedazy]");
  // 123 gross at 23% with a margin of 20% gives 147.60, printed with a decimal comma.
  EXPECT_EQ(shown.captions, QList<QStringList>({{"Kabel 147,60"}}));
  // Off A4: the print run asks right after its dialog; drawing the pages
  // asks nothing.
  EXPECT_TRUE(shown.offA4);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(shown.pages, 1);
}

TEST_F(DrukiTest, LabelsOfThreeContractorsPrintedToAPdf) {
  QStringList ids;
  ids << QString::number(Kontrahent("Alfa", "Polna 1")) << QString::number(Kontrahent("Beta", "Leśna 2"))
      << QString::number(Kontrahent("Gamma", "Długa 3"));
  if (NoPdfReader()) GTEST_SKIP() << "pdftotext is not installed";
  QString text;
  int pages = 0;
  ModalCapture modal;
  modal.Answer(
      "Drukuj",
      [&](QDialog& dialog) {
        VBReport& r = *static_cast<Drukuj&>(dialog).ReportsListRef().first();
        // The PDF is made inside the answer, while the print window still holds the report; only
        // text and page count leave it.
        text = PdfText(r, "etykiety", &pages);
      },
      true);
  // Four places are marked for three contractors, so one sheet is enough and the last mark stays
  // unused.
  RaportEtykiety(8, 3, 5, 5, 5, 5, kEtykietyKontrahenci, ids, ",1,,2,,3,,4,",
                 "[Nazwa]\r\n[Ulica]\r\n[Kod_pocztowy] [Miejscowosc]", StdFont::Make("Tahoma", 8));
  EXPECT_EQ(pages, 1);
  for (const char* expected : {"Alfa", "Beta", "Gamma", "Polna 1", "Leśna 2", "Długa 3", "30-001 Kraków"})
    EXPECT_TRUE(text.contains(U(expected))) << expected << "\n" << text.toStdString();
}

// ---- The dispatch confirmation ----------------------------------------------

class NadanieTest : public DrukiTest {
 protected:
  // Adds an empty letters list and returns its id, to which List then attaches letters.
  static qint64 Lista() {
    Db().Execute("INSERT INTO listy (numer, uwagi, ilosc) VALUES ('1/2024', '', 0)");
    return Db().LastInsertId();
  }
  static void List(qint64 lista, int index, const QString& nazwa, int waga, bool confirm, const QString& jaki,
                   double oplata, double pobranie) {
    // A confirmed letter is stored as -1, an unconfirmed one as 0. Recipient address and letter
    // number are the same for all, so the rows differ only in what the tests compare.
    Db().Execute(
        "INSERT INTO listy_item (idcat, \"index\", k_nazwa, k_kod, k_m, k_ul, waga, numer, confirm, "
        "jaki_text, "
        "oplata, pobranie) VALUES (?, ?, ?, '30-001', 'Kraków', 'Polna 1', ?, 'RR123', ?, ?, ?, ?)",
        {lista, index, nazwa, waga, confirm ? -1 : 0, jaki, oplata, pobranie});
  }
};

TEST_F(NadanieTest, LettersInTheirOrderWithTheSumOfTheFees) {
  const qint64 lista = Lista();
  // The letters are inserted as 2, 1, 3, so the expected order can only come from their index and
  // not from the order of insertion.
  List(lista, 2, "Drugi", 0, false, "", 4.2, 0);
  List(lista, 1, "Pierwszy", 1250, true, "ekonomiczny", 8.5, 12.5);
  List(lista, 3, "Trzeci", 20, true, "", 3.3, -1);
  // A letter of another list with a large fee: if the query took it in, the sum would be 116,00
  // instead of 16,00.
  List(Lista(), 1, "Inna lista", 1, false, "", 100, 0);
  std::unique_ptr<VBReport> r = RaportPotwierdzenieNadania(lista);
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(r->Title, "Potwierdzenie nadania");
  EXPECT_EQ(r->DefaultFont.Size, 8);
  EXPECT_EQ(r->Header()->GetLabelsCount(), 1);
  EXPECT_EQ(r->Header()->Labels(0)->Caption, "Potwierdzenie nadania");
  EXPECT_EQ(r->Header()->GetTextBoxsCount(), 1);  // the firm; no stamp
  EXPECT_EQ(r->Header()->GetLinesCount(), 0);
  ASSERT_EQ(r->TablesCount(), 1);
  const VBReportTable& t = *r->Tables(0);
  ASSERT_EQ(t.GetRowsCount(), 4);
  const QString nb = QChar(0x00A0);
  // Thousands are split by a non-breaking space, so 1250 g reads "1 250" and cannot wrap inside
  // the narrow column. A confirmed letter gets "ZPO" on a line under its kind.
  EXPECT_EQ(Row(t, 0), QStringList({"1", U("Pierwszy\r\n30-001 Kraków\r\nPolna 1"), "", "1" + nb + "250",
                                    "RR123", "ekonomiczny\r\nZPO", "8,50", "12,50", ""}));
  // A zero weight prints as "0", while a zero amount to collect prints nothing.
  EXPECT_EQ(Row(t, 1).mid(3, 5), QStringList({"0", "RR123", "", "4,20", ""}));
  // With no kind given the line break before "ZPO" stays, so the mark keeps its second line. An
  // amount to collect of -1 prints nothing, like 0.
  EXPECT_EQ(Row(t, 2).mid(5, 3), QStringList({"\r\nZPO", "3,30", ""}));
  // The sum row comes after the letters with a dash for its number: 8.50 + 4.20 + 3.30 = 16.00.
  EXPECT_EQ(Row(t, 3), QStringList({"-", "Podsumowanie", "", "", "", "", "16,00", "", ""}));
  EXPECT_EQ(t.Cols(3)->Title, "Masa\r\n(g)");
  EXPECT_EQ(t.Cols(1)->TitleAlignment, 0);
  EXPECT_EQ(t.Cols(5)->TextAlignment, 2);
  EXPECT_EQ(t.Cols(4)->TextFont.Size, 7);
  EXPECT_EQ(t.Cols(5)->TextFont.Size, 7);
  EXPECT_EQ(t.Cols(6)->TextFont.Size, 8);  // the invoice list's tabela_wartosci
  EXPECT_TRUE(t.BorderTitleTop && t.BorderTitleBottom && t.BorderTitleVerticalOutside &&
              t.BorderTitleVerticalInside && t.BorderRowsTop && t.BorderRowsBottom &&
              t.BorderRowsVerticalOutside && t.BorderRowsVerticalInside);

  // A list without letters sums to 0,00.
  r = RaportPotwierdzenieNadania(Lista());
  ASSERT_TRUE(r);
  // The sum row is there without letters too, so the table is never empty.
  EXPECT_EQ(Row(*r->Tables(0), 0), QStringList({"-", "Podsumowanie", "", "", "", "", "0,00", "", ""}));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

// Fees an older file kept as text: "12,30" and "23.99" print as the fees
// they are and count in the sum; one that is no number prints the mark, and
// so does the sum that holds it.
TEST_F(NadanieTest, FeesKeptAsTextPrintAsTheNumbersTheySpell) {
  const qint64 lista = Lista();
  List(lista, 1, "Pierwszy", 10, false, "", 0, 0);
  List(lista, 2, "Drugi", 10, false, "", 0, 0);
  // The row is first inserted with a numeric fee, then this update puts a text into the column, as
  // an older file would hold it.
  testsupport::ExecuteAsStored(Db(), "UPDATE listy_item SET oplata = '12,30' WHERE k_nazwa = 'Pierwszy'");
  testsupport::ExecuteAsStored(Db(), "UPDATE listy_item SET oplata = '23.99' WHERE k_nazwa = 'Drugi'");
  std::unique_ptr<VBReport> r = RaportPotwierdzenieNadania(lista);
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  ASSERT_EQ(r->Tables(0)->GetRowsCount(), 3);
  EXPECT_EQ(Row(*r->Tables(0), 0).at(6), "12,30");
  EXPECT_EQ(Row(*r->Tables(0), 1).at(6), "23,99");
  // 12.30 + 23.99 = 36.29: both the comma and the point are read as the decimal mark.
  EXPECT_EQ(Row(*r->Tables(0), 2).at(6), "36,29");
  // "abc" is no number at all, while "Inf" and "1e20" can be read as numbers but lie beyond any
  // fee; all three must end in the same mark.
  for (const char* unusable : {"abc", "Inf", "1e20"}) {
    SCOPED_TRACE(unusable);
    testsupport::ExecuteAsStored(Db(), "UPDATE listy_item SET oplata = ? WHERE k_nazwa = 'Drugi'",
                                 {QString::fromLatin1(unusable)});
    r = RaportPotwierdzenieNadania(lista);
    ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
    // A good fee beside the bad one still prints as usual; only its own row and the sum carry the
    // mark.
    EXPECT_EQ(Row(*r->Tables(0), 0).at(6), "12,30");
    EXPECT_EQ(Row(*r->Tables(0), 1).at(6), "poza zakresem");
    EXPECT_EQ(Row(*r->Tables(0), 2).at(6), "poza zakresem");
  }
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

TEST_F(NadanieTest, FixedProportionsOverThePrintableWidthWhateverTheTemplate) {
  PotwierdzenieNadaniaPrintData data;
  // The builder prints the sum it is given and does not add up rows, so the text is set by hand
  // for a list without letters.
  data.suma = "0,00";
  VBReport probe;
  // A report made only to ask for the page width of the current printer, so the margins below fit
  // whatever paper is set.
  const float page = probe.PageWidth();
  // Margins that leave 700 pixels; a template with no table entries at all.
  std::unique_ptr<VBReport> r =
      BuildPotwierdzenieNadaniaReport(data, "dane Tahoma;238;8;0;0;0;0;0;330;0\r\n", {page - 750, 50, 0, 0});
  // The left margin takes the page width less 750 and the right one 50, which leaves exactly 700.
  // The widths below hold only for that.
  ASSERT_NEAR(UsableWidth(*r), 700, 0.01);
  const VBReportTable& t = *r->Tables(0);
  // The widths stand in the ratio 1 : 10 : 2.4 : 2.4 : 2.8 : 2.8 : 2.4 : 2.4 : 2.4, 28.6 parts in
  // all. One part is 700 / 28.6 = 24.48, so the name column gets 244.76.
  const double expected[9] = {24.48, 244.76, 58.74, 58.74, 68.53, 68.53, 58.74, 58.74, 58.74};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(t.Cols(i)->Width, expected[i], 0.005) << i;
  EXPECT_TRUE(t.BorderRowsVerticalInside);
  // No title entry: the label at 0 with no width and no font name.
  EXPECT_EQ(r->Header()->Labels(0)->Width, 0);
  EXPECT_EQ(r->Header()->Labels(0)->Font.Name, "");
}

TEST_F(NadanieTest, PrintedToAPdf) {
  if (NoPdfReader()) GTEST_SKIP() << "pdftotext is not installed";
  const qint64 lista = Lista();
  List(lista, 1, "Jan Nowak", 1250, true, "priorytet", 8.5, 0);
  std::unique_ptr<VBReport> r = RaportPotwierdzenieNadania(lista);
  ASSERT_TRUE(r);
  const QString text = PdfText(*r, "potwierdzenie_nadania");
  for (const char* expected :
       {"Potwierdzenie nadania", "Jan Nowak", "ZPO", "Podsumowanie", "8,50", "Adresat"})
    EXPECT_TRUE(text.contains(U(expected))) << expected << "\n" << text.toStdString();
}

// The fees are singles as stored, 3,90 being 3.9000000953674316: summed as
// they are, 269 973 of them gave 1052894,73; in grosze the sum is exact.
TEST_F(NadanieTest, AQuarterOfAMillionFeesSumToTheGrosz) {
  const qint64 lista = Lista();
  // One recursive statement makes all the rows inside the database, much faster than a quarter of
  // a million single inserts.
  Db().Execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 269973) "
      "INSERT INTO listy_item (idcat, \"index\", k_nazwa, waga, numer, confirm, oplata, pobranie) "
      "SELECT ?, i, 'Adresat', 20, 'RR', 0, ?, 0 FROM n",
      {lista, double(3.9f)});
  // Only the loading step runs: the sum is formed there, and laying out so many rows would add
  // nothing to the check.
  const PotwierdzenieNadaniaPrintData data = LoadPotwierdzenieNadaniaPrintData(Db(), lista);
  ASSERT_EQ(data.wiersze.size(), 269973);
  // Column 6 is the fee. Each row prints 3,90, the stored excess of about 0.0000001 being rounded
  // away before it can add up.
  EXPECT_EQ(data.wiersze.last().value(6), "3,90");
  EXPECT_EQ(data.suma, "1052894,70");  // 269 973 × 390 gr = 105 289 470 gr
}

// Fees and weights an older version stored out of every bound (a single
// holds 1e20 and the infinities): the printout is built, each prints the
// mark, and so does the sum they would be part of.
TEST_F(NadanieTest, FeesOutOfEveryBoundPrintTheMark) {
  const qint64 lista = Lista();
  {
    const db::OwnerScope stored(db::kEveryOwner);
    List(lista, 1, "Pierwszy", 20, false, "", 4.2, 0);
    List(lista, 2, "Drugi", 20, false, "", 1e20, 0);
    List(lista, 3, "Trzeci", 20, false, "", 3.3, 0);
  }
  // The fee becomes plus infinity and the weight minus infinity, so both directions are covered,
  // and the weight column is shown to use the same mark.
  testsupport::ExecuteAsStored(
      Db(), "UPDATE listy_item SET oplata = ?, waga = ? WHERE k_nazwa = 'Trzeci'",
      {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
  std::unique_ptr<VBReport> r = RaportPotwierdzenieNadania(lista);
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  const VBReportTable& t = *r->Tables(0);
  ASSERT_EQ(t.GetRowsCount(), 4);
  // The first letter's fee is in range and prints normally, even though the sum at the end cannot
  // be given.
  EXPECT_EQ(Row(t, 0).value(6), "4,20");
  EXPECT_EQ(Row(t, 1).value(6), "poza zakresem");
  EXPECT_EQ(Row(t, 2).value(3), "poza zakresem");
  EXPECT_EQ(Row(t, 2).value(6), "poza zakresem");
  EXPECT_EQ(Row(t, 3).value(6), "poza zakresem");
}

// A list of 1 200 letters through the print run to a PDF: every running
// number whole and inside its narrow first column.
TEST_F(NadanieTest, FourDigitRunningNumbersPrintWhole) {
  if (NoPdfReader()) GTEST_SKIP() << "pdftotext is not installed";
  const qint64 lista = Lista();
  // 1200 letters take the running number to four digits, the widest text this test puts into the
  // narrowest of the nine columns.
  for (int i = 1; i <= 1200; ++i) List(lista, i, QString("Adresat %1").arg(i), 20, false, "", 3.9, 0);
  std::unique_ptr<VBReport> r = RaportPotwierdzenieNadania(lista);
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  PrepareReport(*r);
  const QString pdf = testsupport::ArtifactsDir() + "/potwierdzenie_1200.pdf";
  QFile::remove(pdf);
  // Answers the system's print dialog in the user's place: it turns the printer into a PDF one for
  // this file, and returning true accepts the dialog.
  reporttest::PrintDialogAnswer dialog([&pdf](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(1200);
    return true;
  });
  ModalCapture modal;
  // The print run shows a progress window of its own; this answer waits until the run closes it
  // instead of closing it early.
  modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed, true);
  ASSERT_TRUE(RunPrintJob({r.get()}, nullptr)) << boxes.LastPrompt().toStdString();
  // The numbers are read back from the finished PDF under the heading "Lp.", so a number cut off
  // or wrapped while drawing is noticed, which the table's cell text would not show.
  reporttest::ExpectRunningNumbersWhole(pdf, "Lp.", 1200);
}

}  // namespace
