// The cash voucher and the cash report: their texts, the template checks,
// the table rules and one voucher read back from a PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <limits>

#include "database/newcompany.h"
#include "documents/kasa_data.h"
#include "documents/kasa_doc_data.h"
#include "documents/kasa_druk.h"
#include "documents/magazyn_druk.h"
#include "platform/msgbox.h"
#include "reports/printing.h"
#include "reports/printkit.h"
#include "reports/report_fixture.h"
#include "reports/vbreport.h"
#include "shared/recordmark.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/betweenreads.h"
#include "support/printout_texts.h"
#include "support/storedrows.h"
#include "support/testsupport.h"

namespace {

// Stores cash entries in a freshly created company database, has DrukujDokumentKasowy and
// DrukujRaportKasowy build their printouts, and compares the texts, table cells and fonts with the
// expected ones. The tests here read the VBReport in memory; those on the derived fixture print it
// to a PDF and read the text back with pdftotext. SetUp opens one report with a balance of 100,
// Doc adds entries to it, and the ids Doc returns are what the voucher calls take. The database
// sits in the global CurrentDatabase because the printing calls are given none.
class KasaDruk : public ::testing::Test {
 protected:
  // The database must come first, since Db() dereferences CurrentDatabase. The desk has to be
  // inserted right before the report is saved, because its id is taken from LastInsertId() in that
  // call.
  void SetUp() override {
    CurrentDatabase = newcompany::Create();
    reporttest::UsePdfPrinter(1200);
    Db().Execute("UPDATE szablony_drukow SET magazyn = 'Domyslny.zvs'");
    Db().Execute("INSERT INTO kasa (nazwa, date_start, selected) VALUES ('A', ?, -1)",
                 {QDateTime(QDate(2010, 1, 1), QTime(0, 0))});
    kasa::RaportInput in;
    in.nazwa = "R";
    in.numer = "3";
    in.stan_start = 100;
    in.date_start = QDate(2010, 3, 1);
    report = kasa::ZapiszRaport(Db(), -1, Db().LastInsertId(), in, QDate(2010, 3, 1));
  }
  // The printer state is global to the process like the database, so both are put back before the
  // next test.
  void TearDown() override {
    reporttest::ResetPrinterState();
    CurrentDatabase.reset();
  }
  db::Database& Db() { return *CurrentDatabase; }

  // Saves one entry with a single item into the fixture's report and returns the id of the stored
  // row. The defaults, an empty symbol and a rate of 1, give a voucher in złote. The total is not
  // set here: the save derives it from the item, so an amount of 100 is read back as a total of
  // 100.
  qint64 Doc(int kind, double amount, const QString& numer, const QString& symbol = QString(),
             double kurs = 1) {
    kasa::DokumentKasowy d(recordmark::Mark(recordmark::New{}));
    d.id_raport = report;
    d.kind = kind;
    d.numer = numer;
    // The report's next position, as the editor offers it: a report never
    // holds two entries at one position.
    d.pozycja_nr = kasa::PrzygotujNowy(Db(), report, kind)->pozycja_nr;
    d.pozycja_raport = 3;
    d.data = QDateTime(QDate(2010, 3, 2), QTime(9, 0));
    d.kontrahent.Nazwa = "Firma";
    d.kasjer_nazwisko = "Nowak";
    d.waluta = WalutaDokumentu{symbol, symbol, "", kurs};
    d.item[0] = "Tytuł";
    d.item_val[0] = amount;
    return kasa::ZapiszDokument(Db(), d, 8, QString()).id;
  }
  // Sections are found by the name the template gives them, text boxes by their index from 0.
  static QString Box(VBReport& r, const char* section, int i) {
    return r.Sections(QString::fromLatin1(section))->TextBoxs(i)->Text;
  }

  qint64 report = -1;
};

TEST_F(KasaDruk, VoucherTextsByKind) {
  vb::MsgBoxCapture boxes;
  auto kp = DrukujDokumentKasowy(Doc(kasa::KP, 123.45, "KP/8/2024"), false);
  ASSERT_TRUE(kp) << boxes.LastPrompt().toStdString();
  // The voucher is printed in two copies on one page, index 0 and index 1 of each section name,
  // and both must carry the same texts.
  for (const char* s : {"header[0]", "header[1]"}) {
    EXPECT_EQ(Box(*kp, s, 2), "Dowód wpłaty: KP/8/2024");
    EXPECT_EQ(kp->Sections(QString::fromLatin1(s))->Labels(1)->Caption, "Od kogo:");
  }
  // For a KP the cash desk is debited ("Winien") and the account credited ("Ma"); the KW below has
  // the sides the other way round.
  EXPECT_EQ(kp->Tables("tabela[0]")->Cols(1)->Title, "Winien\r\n kasa");
  EXPECT_EQ(kp->Tables("tabela[0]")->Cols(2)->Title, "Ma\r\n konto");
  // The total is read from the second copy here, the amount in words from the first.
  EXPECT_EQ(kp->Tables("suma[1]")->Cols(0)->Title, "Razem: 123,45");
  EXPECT_EQ(Box(*kp, "footer[0]", 0), "Słownie: sto dwadzieścia trzy złote 45/100");
  // One line is drawn in the footer of the first copy and none in that of the second.
  EXPECT_EQ(kp->Sections("footer[0]")->GetLinesCount(), 1);
  EXPECT_EQ(kp->Sections("footer[1]")->GetLinesCount(), 0);

  auto kw = DrukujDokumentKasowy(Doc(kasa::KW, 10, "KW/1/2024"), false);
  ASSERT_TRUE(kw);
  EXPECT_EQ(Box(*kw, "header[0]", 2), "Dowód wypłaty: KW/1/2024");
  EXPECT_EQ(kw->Tables("tabela[0]")->Cols(1)->Title, "Ma\r\n kasa");
  EXPECT_EQ(kw->Sections("footer[0]")->Labels(3)->Caption,
            "Kwotę powyższą\r\nwypłaciłem:          otrzymałem:");

  // An entry of this kind with the number "0" gets a title without colon or number, ending in the
  // blank.
  auto wplata = DrukujDokumentKasowy(Doc(kasa::Wplata, 10, "0"), false);
  ASSERT_TRUE(wplata);
  EXPECT_EQ(Box(*wplata, "header[0]", 2), "Dowód wpłaty ");
  // Where a KP has "Ma" over the account, this kind has "Winien".
  EXPECT_EQ(wplata->Tables("tabela[0]")->Cols(2)->Title, "Winien\r\n konto");

  auto eur = DrukujDokumentKasowy(Doc(kasa::KP, 15, "KP/9/2024", "EUR", 4.5), false);
  ASSERT_TRUE(eur);
  // The currency line is printed for a document that has a symbol.
  EXPECT_EQ(Box(*eur, "header[0]", 5), "Waluta dokumentu: EUR\r\n");
  // The words state the amount in the document's own currency: 15 EUR ends in 00/100, while 15
  // times the rate 4.5 is 67.50 and would end in 50/100.
  EXPECT_TRUE(Box(*eur, "footer[0]", 0).endsWith("EUR 00/100"));
}

// Another instance deletes an entry between the report's read of its
// balances and of its entries (its commit recomputing the closing balance):
// the report read meanwhile is the report read before, its closing balance
// the sum of the entries it lists; the delete is stored once it is done.
TEST_F(KasaDruk, TheCashReportReadsOneState) {
  // From the opening 100 the balances run 100 + 100 = 200, 200 - 30 = 170 and 170 + 5 = 175, the
  // closing balance.
  Doc(kasa::KP, 100, "KP/1/2010");
  const qint64 kw = Doc(kasa::KW, 30, "KW/1/2010");
  Doc(kasa::KP, 5, "KP/2/2010");
  // Flattens the print data to strings, first "opening|closing", then "number|total|balance" for
  // each entry, so that two reads can be compared whole.
  const auto read = [&] {
    const KasaRaportPrintData d = LoadKasaRaportPrintData(Db(), report, QString(), {});
    QStringList out{QString::number(d.raport.stan_start) + "|" + QString::number(d.raport.stan_end)};
    for (const KasaRaportPrintData::Row& r : d.rows)
      out << r.numer + "|" + QString::number(r.razem) + "|" + QString::number(r.saldo);
    return out;
  };
  const QStringList before = read();
  ASSERT_EQ(before, QStringList({"100|175", "KP/1/2010|100|200", "KW/1/2010|30|170", "KP/2/2010|5|175"}));
  QStringList during;
  // The SQL fragment picks the moment: the delete is started on another connection when the read
  // reaches its query for the entries, after the balances have been read.
  const betweenreads::Outcome o = betweenreads::WriteBetweenReads(
      Db().Path(), "FROM kasa_item WHERE id_raport",
      [&](db::Database& other) { kasa::UsunWpisyKasowe(other, {kw}); }, [&] { during = read(); });
  ASSERT_TRUE(o.triggered);
  // Were the entries read after the delete, the closing 175 would stand above rows that end in
  // 205.
  EXPECT_EQ(during, before);
  // The delete had to wait for the reader, and still went through afterwards.
  EXPECT_TRUE(o.waited);
  EXPECT_TRUE(o.stored) << o.error.toStdString();
  // With the KW of 30 gone the later balance is recomputed too: 200 + 5 = 205.
  EXPECT_EQ(read(), QStringList({"100|205", "KP/1/2010|100|200", "KP/2/2010|5|205"}));
}

TEST_F(KasaDruk, CashReportRowsAndTotals) {
  const qint64 kp = Doc(kasa::KP, 100, "KP/1/2010");
  Doc(kasa::KW, 50, "KW/1/2010");
  // Cancelling keeps the row but takes its amount out of the balances, so the closing balance is
  // 100 - 50 = 50 instead of 150.
  kasa::AnulujWpisKasowy(Db(), kp);
  vb::MsgBoxCapture boxes;
  auto r = DrukujRaportKasowy(report, QString(), {}, false);
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(r->Title, "RAPORT KASOWY");
  EXPECT_EQ(r->Sections(1)->TextBoxs(1)->Text, "Raport numer 3 od 01.03.2010 (100,00)  do  (50,00)\r\n");
  VBReportTable* t = r->Tables(0);
  // Two entries and the row of totals.
  ASSERT_EQ(t->GetRowsCount(), 3);
  EXPECT_EQ(t->CellText(0, 0), "1");
  EXPECT_EQ(t->CellText(0, 2), "KP:\r\nKP/1/2010\r\n\r\nANULOWANO");
  // The last column is the balance: the cancelled KP leaves it at the opening 100, and the KW
  // brings it down to 50.
  EXPECT_EQ(t->CellText(0, 7), "100,00");
  EXPECT_EQ(t->CellText(1, 7), "50,00");
  // The cancelled KP stays out of the totals.
  EXPECT_EQ(t->CellText(2, 5), "0,00");
  EXPECT_EQ(t->CellText(2, 6), "50,00");
  // "Lp." counts from 1 whatever the period leaves out.
  auto later = DrukujRaportKasowy(report, "kasa_item.id <> ?", {kp}, false);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->Tables(0)->CellText(0, 0), "1");
  // The KW is the second entry of the report but the first row of this printout.
  EXPECT_EQ(later->Tables(0)->CellText(0, 2), "KW:\r\nKW/1/2010");
  // A period without entries: the opening balance twice.
  auto empty = DrukujRaportKasowy(report, "1 = 0", {}, false);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Sections(1)->TextBoxs(1)->Text, "Raport numer 3 od 01.03.2010 (100,00)  do  (100,00)\r\n");
  // No warehouse template set: both printouts refuse.
  Db().Execute("UPDATE szablony_drukow SET magazyn = ''");
  EXPECT_EQ(DrukujRaportKasowy(report, QString(), {}, false), nullptr);
  EXPECT_EQ(boxes.LastPrompt(), "Ustawienia szablonów są błędnie skonfigurowane!");
  // Cleared so that the message checked next can come only from the voucher.
  boxes.Clear();
  EXPECT_EQ(DrukujDokumentKasowy(kp, false), nullptr);
  EXPECT_EQ(boxes.LastPrompt(), "Ustawienia szablonów są błędnie skonfigurowane!");
}

// Amounts an older version stored out of every bound: the voucher and the
// report print the mark where the digits stand (no words for such an
// amount), never "Inf" or hundreds of digits; the report's totals too.
TEST_F(KasaDruk, AmountsOutOfEveryBoundPrintTheMark) {
  const double inf = std::numeric_limits<double>::infinity();
  const qint64 kp = Doc(kasa::KP, 10, "KP/1/2010");
  Doc(kasa::KW, 5, "KW/1/2010");
  // The values are written straight into the rows, past the save that would derive the total and
  // the balance itself. Infinity and the finite 1e308 are both covered, as each must end up as the
  // mark.
  testsupport::ExecuteAsStored(Db(), "UPDATE kasa_item SET razem = ?, item_0_val = ?, saldo = ? WHERE id = ?",
                               {inf, 1e308, inf, kp});
  testsupport::ExecuteAsStored(Db(), "UPDATE kasa_raport SET stan_start = 1e308, stan_end = ? WHERE id = ?",
                               {-inf, report});
  vb::MsgBoxCapture boxes;
  auto voucher = DrukujDokumentKasowy(kp, false);
  ASSERT_TRUE(voucher) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(voucher->Tables("suma[0]")->Cols(0)->Title, "Razem: poza zakresem");
  EXPECT_EQ(voucher->Tables("tabela[0]")->CellText(0, 1), "poza zakresem");
  // The label stays, with nothing after it.
  EXPECT_EQ(Box(*voucher, "footer[0]", 0), "Słownie: ");
  auto r = DrukujRaportKasowy(report, QString(), {}, false);
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(r->Sections(1)->TextBoxs(1)->Text,
            "Raport numer 3 od 01.03.2010 (poza zakresem)  do  (poza zakresem)\r\n");
  VBReportTable* t = r->Tables(0);
  ASSERT_EQ(t->GetRowsCount(), 3);
  EXPECT_EQ(t->CellText(0, 5), "poza zakresem");
  EXPECT_EQ(t->CellText(0, 7), "poza zakresem");
  // One bad row does not spoil its neighbours: the KW still prints its own 5,00.
  EXPECT_EQ(t->CellText(1, 6), "5,00");
  EXPECT_EQ(t->CellText(2, 5), "poza zakresem");
  // The two totals are independent, so the payouts add up although the deposits are out of range.
  EXPECT_EQ(t->CellText(2, 6), "5,00");
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

TEST_F(KasaDruk, TheUsersOwnTemplatesAreUsed) {
  const qint64 kp = Doc(kasa::KP, 10, "KP/2/2024");
  vb::MsgBoxCapture boxes;
  // The program's templates: the number in 12 points, the report's title in 14.
  EXPECT_EQ(DrukujDokumentKasowy(kp, false)->Sections("header[0]")->TextBoxs(2)->Font.Size, 12);
  EXPECT_EQ(DrukujRaportKasowy(report, QString(), {}, false)->Sections(1)->TextBoxs(0)->Font.Size, 14);
  // The user's changed copies take their place; the program folder is left as it was.
  testsupport::UserCopy voucher("szablony/kasa/Domyslny.zvs", "numer Arial;238;12;", "numer Arial;238;18;");
  testsupport::UserCopy cash("szablony/kasa/Raport.zvs", "tytul Tahoma;238;14;", "tytul Tahoma;238;22;");
  auto own = DrukujDokumentKasowy(kp, false);
  ASSERT_TRUE(own) << boxes.LastPrompt().toStdString();
  // Both copies of the voucher take their font from the one template entry.
  for (const char* copy : {"header[0]", "header[1]"})
    EXPECT_EQ(own->Sections(QString::fromLatin1(copy))->TextBoxs(2)->Font.Size, 18) << copy;
  auto ownReport = DrukujRaportKasowy(report, QString(), {}, false);
  ASSERT_TRUE(ownReport) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(ownReport->Sections(1)->TextBoxs(0)->Font.Size, 22);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

TEST_F(KasaDruk, RatiosSummedWithHalfEvenRounding) {
  VBReport r;
  VBReportTable* t = r.Tables(r.AddTable(QString()));
  t->SetColsCount(2);
  const QString flags = "obramowanie_naglowek 1;1;1;1\r\nobramowanie_wartosci 0;0;0;0\r\n";
  UstawTabeleSzablonu(r, *t, flags + "stosunek_pol 1,5:1,5\r\n");
  // Half-even rounding turns each 1.5 into 2, so the ratios are divided by 4 while the widths
  // still use 1.5: 1.5/4 + 1.5/4 gives three quarters of the page.
  EXPECT_NEAR(t->Cols(0)->Width + t->Cols(1)->Width, r.PageWidth() * 3 / 4, 0.01);
  // Each 0.5 rounds to the even 0, so the sum is 0 and no width can be worked out from it.
  EXPECT_THROW(UstawTabeleSzablonu(r, *t, flags + "stosunek_pol 0,5:0,5\r\n"), std::runtime_error);
}

// ---- On paper: the printouts through a PDF printer, read back with pdftotext.

class KasaDrukPdf : public KasaDruk {
 protected:
  // The report printed to a PDF as the print window's run does; its text
  // with the layout kept (empty when it could not be printed).
  QString Printed(VBReport& report, const char* name) {
    const QString pdf = testsupport::ArtifactsDir() + "/" + QString::fromLatin1(name) + ".pdf";
    // A PDF left by an earlier run must not be read as the result when this print fails.
    QFile::remove(pdf);
    // The printer needs its file name before PrintPages starts the job.
    PrinterDC->setOutputFileName(pdf);
    // The report is prepared first, then rendered into pages, and those pages are what gets
    // printed and counted.
    PrepareReport(report);
    ReportPages pages;
    RenderReports({&report}, pages);
    EXPECT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({&report})));
    pageCount = int(pages.size());
    testsupport::ExpectPrintoutText(pdf, QString::fromLatin1(name));
    QProcess run;
    // The layout option keeps the columns in place, which Over relies on; the final "-" sends the
    // text to standard output.
    run.start(pdftotext, {"-layout", pdf, "-"});
    EXPECT_TRUE(run.waitForFinished(60000));
    return QString::fromUtf8(run.readAllStandardOutput());
  }
  void SetUp() override {
    // Looked up before the base SetUp, so a machine without the tool skips the test without
    // creating a database.
    pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    KasaDruk::SetUp();
    // The kept texts are laid out without print margins, whatever an
    // earlier test of this process left in the settings file.
    for (const char* key : {"Drukarka_Margines_Lewy", "Drukarka_Margines_Prawy", "Drukarka_Margines_Gorny",
                            "Drukarka_Margines_Dolny"})
      WriteIni("general", key, "", "Kolvane.ini");
  }
  // Lines of the text that hold the word, trimmed.
  static QStringList LinesWith(const QString& text, const QString& word) {
    QStringList found;
    for (const QString& line : text.split('\n'))
      if (line.contains(word)) found << line;
    return found;
  }
  // Whether `lower` stands on the line right under a line holding `upper`,
  // the two overlapping in their columns.
  static bool Over(const QString& text, const QString& upper, const QString& lower) {
    const QStringList lines = text.split('\n');
    // The captions are passed with the leading blank of their template text, which says nothing
    // about the column on paper, so it is dropped before the search.
    const QString below = lower.trimmed();
    // Every occurrence of the upper text is tried against every occurrence of the lower one on the
    // next line. Spans that overlap or just touch count: "Ma" at column 40 ends at 42, so "konto"
    // at 37 matches and "konto" at 43 does not.
    for (int i = 0; i + 1 < lines.size(); ++i)
      for (qsizetype at = lines[i].indexOf(upper); at >= 0; at = lines[i].indexOf(upper, at + 1))
        for (qsizetype b = lines[i + 1].indexOf(below); b >= 0; b = lines[i + 1].indexOf(below, b + 1))
          if (b <= at + upper.size() && at <= b + below.size()) return true;
    return false;
  }

  QString pdftotext;
  // Set by Printed, so it is valid only after that call.
  int pageCount = 0;
};

TEST_F(KasaDrukPdf, VouchersOnPaper) {
  vb::MsgBoxCapture boxes;
  {
    auto kp = DrukujDokumentKasowy(Doc(kasa::KP, 123.45, "KP/8/2024"), false);
    ASSERT_TRUE(kp) << boxes.LastPrompt().toStdString();
    const QString text = Printed(*kp, "kasa_kp");
    EXPECT_EQ(pageCount, 1);
    // Each text is expected twice on the single page, once per copy.
    for (const char* expected : {"Dowód wpłaty: KP/8/2024", "Od kogo:", "Za co:", "Razem: 123,45",
                                 "Słownie: sto dwadzieścia trzy złote 45/100"})
      EXPECT_EQ(text.count(QString::fromUtf8(expected)), 2) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(Over(text, "Winien", " kasa")) << text.toStdString();
    EXPECT_TRUE(Over(text, "Ma", " konto")) << text.toStdString();
    EXPECT_TRUE(Over(text, QString::fromUtf8("Kwotę powyższą"), QString::fromUtf8("otrzymałem:")))
        << text.toStdString();
  }
  {
    auto kw = DrukujDokumentKasowy(Doc(kasa::KW, 10, "KW/1/2024"), false);
    ASSERT_TRUE(kw);
    const QString text = Printed(*kw, "kasa_kw");
    EXPECT_EQ(text.count(QString::fromUtf8("Dowód wypłaty: KW/1/2024")), 2) << text.toStdString();
    EXPECT_EQ(text.count("Komu:"), 2);
    EXPECT_TRUE(Over(text, "Ma", " kasa")) << text.toStdString();
    EXPECT_TRUE(Over(text, "Winien", " konto")) << text.toStdString();
    // The gap between the two captions depends on the layout, so any run of blanks is accepted.
    EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8("wypłaciłem:\\s+otrzymałem:"))))
        << text.toStdString();
  }
  {
    auto wplata = DrukujDokumentKasowy(Doc(kasa::Wplata, 10, "0"), false);
    ASSERT_TRUE(wplata);
    const QString text = Printed(*wplata, "kasa_wplata");
    EXPECT_EQ(LinesWith(text, QString::fromUtf8("Dowód wpłaty")).size(), 2);
    // Without a number there must be no colon either.
    EXPECT_FALSE(text.contains(QString::fromUtf8("Dowód wpłaty:")));
    EXPECT_TRUE(Over(text, "Winien", " kasa"));
    EXPECT_TRUE(Over(text, "Winien", " konto"));
  }
  {
    auto eur = DrukujDokumentKasowy(Doc(kasa::KP, 15, "KP/9/2024", "EUR", 4.5), false);
    ASSERT_TRUE(eur);
    const QString text = Printed(*eur, "kasa_eur");
    EXPECT_EQ(text.count("Waluta dokumentu: EUR"), 2) << text.toStdString();
    EXPECT_EQ(text.count("EUR 00/100"), 2) << text.toStdString();
  }
}

TEST_F(KasaDrukPdf, CashReportOnPaper) {
  const qint64 kp = Doc(kasa::KP, 100, "KP/1/2010");
  Doc(kasa::KW, 50, "KW/1/2010");
  Doc(kasa::KP, 100, "KP/2/2010");
  // Cancelled after the later entries were saved, so their stored balances have to be recomputed:
  // 100, then 100 - 50 = 50, then 50 + 100 = 150.
  kasa::AnulujWpisKasowy(Db(), kp);
  vb::MsgBoxCapture boxes;
  auto r = DrukujRaportKasowy(report, QString(), {}, false);
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  const QString text = Printed(*r, "kasa_raport");
  EXPECT_EQ(pageCount, 1);
  EXPECT_TRUE(text.contains("RAPORT KASOWY"));
  // (pdftotext closes up the double blanks around "do".)
  EXPECT_TRUE(
      text.contains(QRegularExpression(R"(Raport numer 3 od 01\.03\.2010 \(100,00\)\s+do\s+\(150,00\))")))
      << text.toStdString();
  for (const char* title : {"Lp.", "Dokument", "Kontrahent", "Wpłaty", "Wypłaty", "Saldo"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title;
  EXPECT_TRUE(text.contains("ANULOWANO"));
  // Each row's "Lp." and its balance, the last amount before the titles.
  QStringList rows;
  // The greedy middle part swallows the earlier amounts, leaving the one right before the item's
  // title to be captured. The anchors work per line because the text is split first.
  const QRegularExpression row(
      QString::fromUtf8(R"(^\s*(\d+)\s+\d+/\d+\s+K[PW]:.*\s(\d+,\d\d)\s+Tytuł\s*$)"));
  for (const QString& line : text.split('\n'))
    if (const QRegularExpressionMatch m = row.match(line); m.hasMatch())
      rows << m.captured(1) + " " + m.captured(2);
  EXPECT_EQ(rows, (QStringList{"1 100,00", "2 50,00", "3 150,00"})) << text.toStdString();
  // The totals without the cancelled KP.
  EXPECT_TRUE(text.contains(QRegularExpression(R"(\n\s*100,00\s+50,00\s*\n)"))) << text.toStdString();
}

}  // namespace
