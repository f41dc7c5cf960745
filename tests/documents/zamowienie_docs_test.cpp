// The customer-order printout: its report texts (company with NIP,
// contractor with phone and e-mail, delivery, remarks), the line values in
// the three summation modes, the table's widths by the template, the Null
// and faulty cells, the failures, and the printout read back from a
// 1200-dpi PDF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <array>
#include <limits>

#include "database/newcompany.h"
#include "documents/zlecenia_docs.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "reports/print_service.h"
#include "reports/printing.h"
#include "reports/printkit.h"
#include "reports/report_fixture.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/printout_texts.h"
#include "support/storedrows.h"
#include "support/testsupport.h"

namespace {

class ZamowienieDocs : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString shipped = platform::ProgramFolder();
    program = testsupport::TempDir() + "/program";
    QDir().mkpath(program + "/szablony/zlecenia");
    ASSERT_TRUE(QFile::copy(shipped + "/szablony/zlecenia/zamowienie.zvs",
                            program + "/szablony/zlecenia/zamowienie.zvs"));
    platform::SetProgramFolder(program);
    CurrentDatabase = newcompany::Create("Firma Testowa");
    AppOptions = std::make_unique<clsOptions>();
    reporttest::UsePdfPrinter(1200);
    WriteIni("general", "Drukarka_Margines_Lewy", "47", "Kolvane.ini");
    WriteIni("general", "Drukarka_Margines_Prawy", "47", "Kolvane.ini");
    db::Database& db = *CurrentDatabase;
    db.Execute(
        "UPDATE opcje_dane_firmy SET nazwa_firmy = 'Firma Testowa', kod = '30-001', miejscowosc = 'Kraków', "
        "ul = 'Długa 1', miejscowosc_wystawianie = 'Kraków', nip = '526-000-12-46'");
    db.Execute(
        "INSERT INTO zamowienia (numer, data, data_realizacji, nazwa, kod, miejscowosc, ulica, nip, tel, "
        "email, "
        "wys_nazwa, wys_kod, wys_miejscowosc, wys_ulica, uwagi) VALUES ('12/2010', ?, ?, 'Firma A', "
        "'00-950', "
        "'Warszawa', 'Kwiatowa 1', '123-456-32-18', '22 111', 'a@x.pl', 'Magazyn Firmy A', '01-234', "
        "'Warszawa', 'Polna 2', 'Dostawa rano')",
        {QDateTime(QDate(2010, 3, 5), QTime(0, 0)), QDateTime(QDate(2010, 3, 15), QTime(0, 0))});
    id = db.LastInsertId();
    Line("Śruba M6", "S-6", "szt.", 3, "23", "12,3");
  }
  void TearDown() override {
    reporttest::ResetPrinterState();
    platform::SetProgramFolder(QString());
    AppOptions.reset();
    CurrentDatabase.reset();
  }
  void Line(const QVariant& nazwa, const QVariant& indeks, const QVariant& jm, const QVariant& ilosc,
            const QVariant& vat, const QVariant& brutto) {
    testsupport::ExecuteAsStored(
        *CurrentDatabase,
        "INSERT INTO zamowienia_pola (id_parent, id_towar, nazwa, indeks, jm, ilosc, vat, brutto) "
        "VALUES (?, '1', ?, ?, ?, ?, ?, ?)",
        {id, nazwa, indeks, jm, ilosc, vat, brutto});
  }
  void Mode(int mode) { AppOptions->SetOption("faktury_wedlug", QString::number(mode)); }
  QString Template() { return ReadTemplateFile(program + "/szablony/zlecenia/zamowienie.zvs"); }
  QString With(const QString& key, const QString& line) {
    QStringList lines = Template().split("\r\n");
    for (qsizetype i = 0; i < lines.size(); ++i)
      if (lines[i].startsWith(key + " ")) {
        lines[i] = line;
        break;
      }
    return lines.join("\r\n");
  }
  std::unique_ptr<VBReport> Build(const QString& t) {
    return BuildZamowienieReport(LoadZamowieniePrintData(*CurrentDatabase, id), t, ReadPrintMargins());
  }
  static QStringList Row(const VBReportTable* table, int row) {
    QStringList out;
    for (int col = 0; col < table->GetColsCount(); ++col) out << table->CellText(row, col);
    return out;
  }
  // The printout prepared and printed to the PDF printer, into `pdf`.
  static bool PrintToPdf(VBReport& r, const QString& pdf) {
    QFile::remove(pdf);
    PrinterDC->setOutputFileName(pdf);
    PrepareReport(r);
    ReportPages pages;
    RenderReports({&r}, pages);
    return PrintPages(*PrinterDC, pages, PrintJobName({&r}));
  }
  static QStringList Captions(const VBReportSection* s) {
    QStringList out;
    for (int i = 0; i < s->GetLabelsCount(); ++i) out << s->Labels(i)->Caption;
    return out;
  }

  QString program;
  qint64 id = -1;
  vb::MsgBoxCapture boxes;
};

TEST_F(ZamowienieDocs, TextsAndSections) {
  std::unique_ptr<VBReport> r = Build(Template());
  EXPECT_EQ(r->Title, "Zamówienie NR 12/2010");
  EXPECT_EQ(r->Footer()->Labels(0)->Caption, "Strona #/%");
  ASSERT_EQ(r->SectionsCount(), 5);
  EXPECT_EQ(r->Sections(0)->TextBoxs(0)->Text, "Kraków 05.03.2010r.");
  EXPECT_TRUE(r->Sections(0)->TextBoxs(1)->Text.contains("\r\nNIP: 526-000-12-46\r\n"));
  const VBReportSection* second = r->Sections(1);
  EXPECT_EQ(second->TextBoxs(0)->Text, "Zamówienie NR 12/2010");
  EXPECT_EQ(
      second->TextBoxs(1)->Text,
      "Firma A\r\n00-950 Warszawa, Kwiatowa 1\r\nNIP: 123-456-32-18\r\nTel.: 22 111\r\nE-mail: a@x.pl\r\n");
  // The caption moves to the left margin, the block with it: 380 − 380.
  EXPECT_EQ(second->Labels(0)->Left, 0);
  EXPECT_EQ(second->TextBoxs(1)->Left, 0);
  const VBReportSection* delivery = r->Sections(2);
  EXPECT_EQ(Captions(delivery), (QStringList{"Termin realizacji:", "Adres dostawy:"}));
  EXPECT_EQ(delivery->TextBoxs(0)->Text, "15.03.2010");
  EXPECT_EQ(delivery->TextBoxs(1)->Text, "Magazyn Firmy A\r\n01-234 Warszawa, Polna 2");
  EXPECT_TRUE(delivery->TextBoxs(1)->WrapText);
  EXPECT_EQ(Captions(r->Sections(3)), QStringList{"Uwagi:"});
  EXPECT_EQ(r->Sections(3)->TextBoxs(0)->Text, "Dostawa rano");
  ASSERT_EQ(r->TablesCount(), 1);
  const VBReportTable* table = r->Tables(0);
  ASSERT_EQ(table->GetColsCount(), 11);
  const QStringList titles{"Lp.",   "Nazwa towaru", "Indeks",        "Jm.",
                           "Ilość", "Cena netto",   "Cena brutto",   "Wartość netto",
                           "VAT",   "Wartość VAT",  "Wartość Brutto"};
  const int alignments[11] = {2, 0, 2, 2, 1, 1, 1, 1, 1, 1, 1};
  // The page width less the margins less 5, shared by the ratios
  // 5:25:10:5:7:8:8:8:6:8:10 (sum 100).
  const float ratios[11] = {5, 25, 10, 5, 7, 8, 8, 8, 6, 8, 10};
  const float w = r->PageWidth() - 47 - 47 - 5;
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(table->Cols(i)->Title, titles[i]);
    EXPECT_EQ(table->Cols(i)->TitleAlignment, 2);
    EXPECT_EQ(table->Cols(i)->TextAlignment, alignments[i]) << i;
    EXPECT_FLOAT_EQ(table->Cols(i)->Width, ratios[i] * w / 100) << i;
  }
  // On a page 794 pixels wide: W = 794 − 47 − 47 − 5 = 695.
  VBReportTable a4;
  a4.SetColsCount(11);
  UstawTabeleSzablonu(a4, Template(), 794 - 47 - 47 - 5, TemplateStyle{});
  const std::array<float, 11> widths{34.75f, 173.75f, 69.5f, 34.75f, 48.65f, 55.6f,
                                     55.6f,  55.6f,   41.7f, 55.6f,  69.5f};
  for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(a4.Cols(i)->Width, widths[size_t(i)]) << i;
  EXPECT_EQ(Row(table, 0), (QStringList{"1", "Śruba M6", "S-6", "szt.", "3", "10,00", "12,30", "30,00", "23",
                                        "6,90", "36,90"}));

  // No e-mail, no phone, no delivery data: no bare "Tel.:", and the address
  // leaves no separator behind.
  CurrentDatabase->Execute(
      "UPDATE zamowienia SET email = '', tel = NULL, wys_nazwa = NULL, wys_kod = '', wys_miejscowosc = NULL, "
      "wys_ulica = '', data_realizacji = NULL, uwagi = NULL");
  r = Build(Template());
  EXPECT_TRUE(r->Sections(1)->TextBoxs(1)->Text.endsWith("NIP: 123-456-32-18\r\n"));
  EXPECT_FALSE(r->Sections(1)->TextBoxs(1)->Text.contains("Tel.:"));
  EXPECT_EQ(r->Sections(2)->TextBoxs(0)->Text, "");
  EXPECT_EQ(r->Sections(2)->TextBoxs(1)->Text, "");
  // Each part given alone, and the phone alone.
  struct Address {
    const char* nazwa;
    const char* kod;
    const char* miejscowosc;
    const char* ulica;
    const char* printed;
  };
  for (const Address& a : {Address{"Magazyn", "", "", "", "Magazyn"}, Address{"", "01-234", "", "", "01-234"},
                           Address{"", "", "Warszawa", "Polna 2", "Warszawa, Polna 2"},
                           Address{"Magazyn", "", "", "Polna 2", "Magazyn\r\nPolna 2"},
                           Address{"", "01-234", "Warszawa", "", "01-234 Warszawa"}}) {
    CurrentDatabase->Execute(
        "UPDATE zamowienia SET tel = '22 111', wys_nazwa = ?, wys_kod = ?, wys_miejscowosc = ?, wys_ulica = "
        "?",
        {a.nazwa, a.kod, a.miejscowosc, a.ulica});
    r = Build(Template());
    EXPECT_EQ(r->Sections(2)->TextBoxs(1)->Text, a.printed);
    EXPECT_TRUE(r->Sections(1)->TextBoxs(1)->Text.endsWith("NIP: 123-456-32-18\r\nTel.: 22 111\r\n"));
  }
  EXPECT_EQ(Captions(r->Sections(3)), QStringList{"Uwagi:"});
}

TEST_F(ZamowienieDocs, EveryValueIsThePrintedPriceTimesTheQuantity) {
  CurrentDatabase->Execute("DELETE FROM zamowienia_pola");
  Line("A", "", "", 7, "23", "0,99");
  Line("B", "", "", 2, "zw.", "10");
  Line("C", "", "", 1.5, "8", "abc");
  Line(QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant());
  Line("D", "", "", 10, "23", "23,99");
  Line("E", "", "", 3, "8", "0,125");
  // A price an older file kept with a point: the price it spells.
  Line("F", "", "", 1, "23", "23.99");
  // In every summation mode the printed prices times the quantity. 7 × 0,99
  // at 23: net unit 0,99 − 0,99·23/123 = 0,8049, printed 0,80: net 5,60,
  // gross 6,93, VAT 6,93 − 5,60 = 1,33 (the summation from the net price
  // gave 5,63, 1,29 and 6,92). 10 × 23,99: net unit 19,504 printed 19,50,
  // net 195,00, gross 239,90 (not 195,00 + 44,85 = 239,85), VAT 44,90.
  // 3 × 0,125 at 8: the gross price printed 0,13 (half away from zero), net
  // 0,1157 printed 0,12: gross 0,39, net 0,36, VAT 0,03.
  for (int mode : {2, 0, 1}) {
    SCOPED_TRACE(mode);
    Mode(mode);
    std::unique_ptr<VBReport> r = Build(Template());
    const VBReportTable* t = r->Tables(0);
    EXPECT_EQ(Row(t, 0).mid(5), (QStringList{"0,80", "0,99", "5,60", "23", "1,33", "6,93"}));
    EXPECT_EQ(Row(t, 4).mid(4), (QStringList{"10", "19,50", "23,99", "195,00", "23", "44,90", "239,90"}));
    EXPECT_EQ(Row(t, 5).mid(4), (QStringList{"3", "0,12", "0,13", "0,36", "8", "0,03", "0,39"}));
    // Read back, every line's printed prices times its quantity.
    for (int row = 0; row < t->GetRowsCount(); ++row) {
      const QStringList cells = Row(t, row);
      if (cells[6] == stored::OutOfBoundMark()) continue;  // no price: every sum of it marked (below)
      const double ilosc = vb::CDbl(cells[4]);
      EXPECT_EQ(cells[7], vb::Format(ilosc * vb::CDbl(cells[5]), "0.00")) << row;
      EXPECT_EQ(cells[10], vb::Format(ilosc * vb::CDbl(cells[6]), "0.00")) << row;
      EXPECT_EQ(cells[9], vb::Format(vb::CDbl(cells[10]) - vb::CDbl(cells[7]), "0.00")) << row;
    }
    // An exempt rate: equal prices, no VAT.
    EXPECT_EQ(Row(t, 1).mid(4), (QStringList{"2", "10,00", "10,00", "20,00", "zw.", "0,00", "20,00"}));
    // A price that is no number is marked, and so is every sum of it; the
    // quantity as its plain text.
    const QString mark = stored::OutOfBoundMark();
    EXPECT_EQ(Row(t, 2).mid(4), (QStringList{"1,5", mark, mark, mark, "8", mark, mark}));
    EXPECT_EQ(Row(t, 6).mid(4), (QStringList{"1", "19,50", "23,99", "19,50", "23", "4,49", "23,99"}));
    // Null cells print empty, the numbers as 0.
    EXPECT_EQ(Row(t, 3), (QStringList{"4", "", "", "", "0", "0,00", "0,00", "0,00", "", "0,00", "0,00"}));
  }
  // Without lines: the table without rows, then the remarks.
  CurrentDatabase->Execute("DELETE FROM zamowienia_pola");
  std::unique_ptr<VBReport> r = Build(Template());
  EXPECT_EQ(r->Tables(0)->GetRowsCount(), 0);
  EXPECT_EQ(Captions(r->Sections(3)), QStringList{"Uwagi:"});
}

TEST_F(ZamowienieDocs, FailuresShowOneBoxAndNoPrintWindow) {
  ModalCapture capture;
  const QString file = program + "/szablony/zlecenia/zamowienie.zvs";
  const QString good = Template();
  for (const QString& t :
       {With("stosunek_pol", "stosunek_pol 5:25:10:5:7:8:8:8:6:8"),
        With("stosunek_pol", "stosunek_pol 0:0:0:0:0:0:0:0:0:0:0"), With("obramowanie_naglowek", "x 1"),
        With("{sekcja_dane1}", "{sekcja_dane1} wysoko")}) {
    QFile::remove(file);
    ASSERT_TRUE(WriteTemplateFile(file, t));
    boxes.Clear();
    EXPECT_FALSE(DrukujZamowienie(QString::number(id)));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().startsWith("Nastąpił nieoczekiwany błąd: "))
        << boxes.LastPrompt().toStdString();
    EXPECT_TRUE(boxes.LastPrompt().endsWith("!"));
  }
  QFile::remove(file);
  ASSERT_TRUE(WriteTemplateFile(file, good));
  boxes.Clear();
  EXPECT_FALSE(DrukujZamowienie(QString::number(id + 100)));
  EXPECT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(capture.Shown().isEmpty());
}

TEST_F(ZamowienieDocs, OnPaper) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  ModalCapture capture;
  capture.Answer("Drukuj", [](QDialog& dialog) { dialog.reject(); });
  std::unique_ptr<VBReport> r = DrukujZamowienie(QString::number(id));
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  const QString pdf = testsupport::ArtifactsDir() + "/zamowienie.pdf";
  ASSERT_TRUE(PrintToPdf(*r, pdf));
  QProcess run;
  // Raw order with the spaces collapsed: a title wrapped in its narrow
  // column reads as its words in a row.
  run.start(pdftotext, {"-raw", pdf, "-"});
  ASSERT_TRUE(run.waitForFinished(60000));
  const QString text = QString::fromUtf8(run.readAllStandardOutput()).simplified();
  for (const char* expected : {"Zamówienie NR 12/2010",
                               "05.03.2010r.",
                               "NIP: 526-000-12-46",
                               "Tel.: 22 111",
                               "E-mail: a@x.pl",
                               "Termin realizacji:",
                               "15.03.2010",
                               "Adres dostawy:",
                               "Magazyn Firmy A",
                               "01-234 Warszawa, Polna 2",
                               "Lp.",
                               "Nazwa towaru",
                               "Indeks",
                               "Jm.",
                               "Ilość",
                               "Cena netto",
                               "Cena brutto",
                               "Wartość netto",
                               "VAT",
                               "Wartość VAT",
                               "Wartość Brutto",
                               "Śruba M6",
                               "36,90",
                               "Uwagi:",
                               "Dostawa rano",
                               "Strona 1/1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// Lines an older version stored out of every bound (a quantity of 1e308,
// a gross price of 1e308, an infinite quantity) print the mark in their
// quantity, price and value cells, never "Inf", "1E+308" or hundreds of
// digits; the line within the bound prints its values.
TEST_F(ZamowienieDocs, NumbersOutOfEveryBoundPrintTheMarkOnPaper) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  {
    const db::OwnerScope stored(db::kEveryOwner);
    Line("Ogromny", "O-1", "szt.", 1e308, "23", "12,3");
    Line("Drogi", "D-1", "szt.", 2, "23", "1e308");
    Line("Nieskończony", "N-1", "szt.", std::numeric_limits<double>::infinity(), "23", "5");
  }
  ModalCapture capture;
  capture.Answer("Drukuj", [](QDialog& dialog) { dialog.reject(); });
  std::unique_ptr<VBReport> r = DrukujZamowienie(QString::number(id));
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  const QString pdf = testsupport::ArtifactsDir() + "/zamowienie_poza_zakresem.pdf";
  ASSERT_TRUE(PrintToPdf(*r, pdf));
  const QString text = testsupport::PdfRawText(pdf);
  EXPECT_TRUE(text.contains("36,90")) << text.toStdString();
  // The quantity and the three values of each line of a quantity past the
  // bound (4 + 4); both prices and the three values of the price past it (5).
  EXPECT_EQ(text.count("poza zakresem"), 4 + 4 + 5) << text.toStdString();
  testsupport::ExpectNoRawNumbers(text);
}

// The delivery box ends above the item table, with its address given or
// not: nothing of it (a lone "," of an address without its parts) is drawn
// over the table's header, and no bare "Tel.:" stands in the buyer's block.
TEST_F(ZamowienieDocs, NothingStrayOverTheTableOnPaper) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const char* const empty =
      "UPDATE zamowienia SET tel = '', wys_nazwa = '', wys_kod = '', wys_miejscowosc = '', wys_ulica = ''";
  for (const char* update : {"SELECT 1", empty}) {
    SCOPED_TRACE(update);
    CurrentDatabase->Execute(update);
    std::unique_ptr<VBReport> r = Build(Template());
    ASSERT_TRUE(r);
    const QString pdf = testsupport::ArtifactsDir() + "/zamowienie_adres.pdf";
    ASSERT_TRUE(PrintToPdf(*r, pdf));
    const QList<reporttest::Sheet> sheets = reporttest::SheetsOf(pdf);
    ASSERT_EQ(sheets.size(), 1);
    const QList<reporttest::Word>& words = sheets[0].words;
    const reporttest::Word* header = nullptr;
    const reporttest::Word* caption = nullptr;
    for (const reporttest::Word& w : words) {
      if (w.text == "Lp." && !header) header = &w;
      if (w.text == "Adres") caption = &w;
      EXPECT_NE(w.text, ",");
      if (update == empty) {
        EXPECT_NE(w.text, "Tel.:") << "a bare phone caption";
      }
    }
    ASSERT_TRUE(header && caption);
    // Under the caption, in its column down to the table: the address and
    // nothing else, wholly above the header's words.
    QStringList under;
    for (const reporttest::Word& w : words)
      if (w.box.left() >= caption->box.left() - 1 && w.box.top() > caption->box.bottom() &&
          w.box.top() < header->box.top()) {
        under << w.text;
        EXPECT_LE(w.box.bottom(), header->box.top()) << w.text.toStdString();
      }
    EXPECT_EQ(under.join(' '), update == empty ? "" : "Magazyn Firmy A 01-234 Warszawa, Polna 2");
  }
}

}  // namespace
