// The statement printout: its report texts with and without the service
// order, the goods table's widths, borders and fonts by the template, the
// section heights, the Null cells, two pages, the failures, and the
// printout read back from a 1200-dpi PDF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <array>
#include <limits>
#include <utility>

#include "database/newcompany.h"
#include "documents/zlecenia_docs.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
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

// Runs the statement printout from database rows to finished report and PDF. The set-up gives the
// tests a program folder of their own with a copy of the shipped template, a new company, one
// order and one statement linked to it with one goods line. Tests then either call Build, which
// takes template text directly and opens no window, or DrukujZestawienie, which goes through the
// template file, message boxes and print window. Expected texts, widths and counts depend on the
// rows and margins stored here, so a change to them reaches down to the PDF checks.
class ZestawienieDocs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before SetProgramFolder below redirects the folder; afterwards the shipped template
    // could no longer be found this way.
    const QString shipped = platform::ProgramFolder();
    program = testsupport::TempDir() + "/program";
    QDir().mkpath(program + "/szablony/zlecenia");
    // Tests overwrite and remove this copy, so the shipped file stays untouched. A failed copy
    // ends the set-up and the test body is not run, though TearDown still is.
    ASSERT_TRUE(QFile::copy(shipped + "/szablony/zlecenia/zestawienie.zvs",
                            program + "/szablony/zlecenia/zestawienie.zvs"));
    platform::SetProgramFolder(program);
    CurrentDatabase = newcompany::Create("Firma Testowa");
    reporttest::UsePdfPrinter(1200);
    // The same 47 is subtracted twice in the width sums of the table tests, so the margins and
    // those sums have to change together.
    WriteIni("general", "Drukarka_Margines_Lewy", "47", "Kolvane.ini");
    WriteIni("general", "Drukarka_Margines_Prawy", "47", "Kolvane.ini");
    db::Database& db = *CurrentDatabase;
    db.Execute(
        "UPDATE opcje_dane_firmy SET nazwa_firmy = 'Firma Testowa', kod = '30-001', miejscowosc = 'Kraków', "
        "ul = 'Długa 1', miejscowosc_wystawianie = 'Kraków'");
    db.Execute("INSERT INTO zlecenia (numer, data, nazwa, wykonano) VALUES ('12/2024', ?, 'Odbiorca', -1)",
               {QDateTime(QDate(2024, 3, 5), QTime(0, 0))});
    // Taken straight after the insert, because the next INSERT would replace the value. The
    // statement below stores it as its link.
    zlecenie = db.LastInsertId();
    db.Execute(
        "INSERT INTO zestawienia (id_zlecenie, numer, data, nazwa, kod, miejscowosc, ulica, nip, zamowienie, "
        "godziny_is, godziny, godziny_cena, przedmiot, inne, czynnosci_zlecone, czynnosci_wykonane, rodzaj) "
        "VALUES (?, '01/03/24', ?, 'Odbiorca', '00-950', 'Warszawa', 'Kwiatowa 1', '123-456-32-18', 0, -1, "
        "2.5, '40', 'Pralka', 'Dzwonić', 'Łożyska', 'Wymieniono łożyska', 'Naprawa')",
        {zlecenie, QDateTime(QDate(2024, 3, 20), QTime(0, 0))});
    // Has to be set before Line is called, since Line stores its rows under this id.
    id = db.LastInsertId();
    Line("Śruba M6", "S-6", "szt.", 2, "12,3");
  }
  // The printer state, program folder and current database are shared by the whole process, so
  // each is put back before the next test starts.
  void TearDown() override {
    reporttest::ResetPrinterState();
    platform::SetProgramFolder(QString());
    CurrentDatabase.reset();
  }
  // Adds one goods line to the statement. The cells are QVariants so that a test can store Null in
  // them; the gross price is text with a decimal comma, and the VAT rate is always 23.
  void Line(const QVariant& nazwa, const QVariant& indeks, const QVariant& jm, const QVariant& ilosc,
            const QString& brutto) {
    CurrentDatabase->Execute(
        "INSERT INTO zestawienia_pola (id_zestawienie, id_towar, nazwa, indeks, jm, ilosc, vat, brutto) "
        "VALUES (?, '1', ?, ?, ?, ?, '23', ?)",
        {id, nazwa, indeks, jm, ilosc, brutto});
  }
  // Reads the file anew on each call, so it gives what the copy holds at that moment.
  QString Template() { return ReadTemplateFile(program + "/szablony/zlecenia/zestawienie.zvs"); }
  // The template with one entry's line replaced (or removed with "").
  QString With(const QString& key, const QString& line) {
    // The space after the key keeps "kontrahent" from matching "kontrahent_cap". The first match
    // alone is changed, and a key that is not found gives the text back unchanged without any
    // failure.
    QStringList lines = Template().split("\r\n");
    for (qsizetype i = 0; i < lines.size(); ++i)
      if (lines[i].startsWith(key + " ")) {
        if (line.isEmpty())
          lines.removeAt(i);
        else
          lines[i] = line;
        break;
      }
    return lines.join("\r\n");
  }
  // Loads the rows and margins again on each call, so a test can update the database between two
  // builds and see the effect.
  std::unique_ptr<VBReport> Build(const QString& t) {
    return BuildZestawienieReport(LoadZestawieniePrintData(*CurrentDatabase, id), t, ReadPrintMargins());
  }
  static QStringList Captions(const VBReportSection* s) {
    QStringList out;
    for (int i = 0; i < s->GetLabelsCount(); ++i) out << s->Labels(i)->Caption;
    return out;
  }

  QString program;
  qint64 zlecenie = -1, id = -1;
  // A member, so it is in place before SetUp runs and outlives TearDown.
  vb::MsgBoxCapture boxes;
};

// The baseline case: order present, goods lines present, hours switched on. Section and text box
// numbers used here shift when one of these is missing, as the next test shows.
TEST_F(ZestawienieDocs, LinkedStatementTextsAndTable) {
  // The second line, after the one from the set-up. Its 1.5 shows the decimal comma in the
  // quantity column, where the first line's 2 prints without decimals.
  Line("Podkładka", "P-6", "szt.", 1.5, "0,5");
  std::unique_ptr<VBReport> r = Build(Template());
  EXPECT_EQ(r->Title, "ZESTAWIENIE NR 01/03/24");
  ASSERT_EQ(r->Footer()->GetLabelsCount(), 1);
  EXPECT_EQ(r->Footer()->Labels(0)->Caption, "Strona #/%");
  ASSERT_EQ(r->SectionsCount(), 7);
  const VBReportSection* second = r->Sections(1);
  EXPECT_EQ(second->TextBoxs(0)->Text, "ZESTAWIENIE NR 01/03/24");
  EXPECT_EQ(Captions(second), (QStringList{"Zlecenie:", "Numer zlecenia:", "Data zlecenia:", "Kontrahent:"}));
  EXPECT_EQ(second->TextBoxs(1)->Text, "12/2024");
  EXPECT_EQ(second->TextBoxs(2)->Text, "05.03.2024");
  // Linked: the contractor caption keeps its template place.
  EXPECT_EQ(second->Labels(3)->Left, 0);
  EXPECT_EQ(second->TextBoxs(3)->Left, 0);
  EXPECT_EQ(Captions(r->Sections(2)), QStringList{"Zakres zleconych czynności:"});
  EXPECT_EQ(r->Sections(2)->TextBoxs(0)->Text, "Łożyska");
  EXPECT_EQ(Captions(r->Sections(3)),
            (QStringList{"Rodzaj czynności:", "Przedmiot/tytuł:", "Dodatkowe informacje:"}));
  EXPECT_EQ(Captions(r->Sections(4)), QStringList{"Wykorzystany towar:"});
  EXPECT_EQ(Captions(r->Sections(5)), (QStringList{"Roboczogodziny:", "Czynności wykonane:"}));
  EXPECT_EQ(r->Sections(5)->TextBoxs(0)->Text, "2,5");
  EXPECT_EQ(r->Sections(5)->TextBoxs(1)->Text, "Wymieniono łożyska");

  ASSERT_EQ(r->TablesCount(), 1);
  const VBReportTable* table = r->Tables(0);
  ASSERT_EQ(table->GetColsCount(), 5);
  // Titles, alignments and ratios are those the shipped template is expected to give; titles are
  // centred whatever the alignment of the cells below them.
  const QStringList titles{"Lp.", "Nazwa towaru", "Indeks", "Jm.", "Ilość"};
  const int alignments[5] = {2, 0, 2, 2, 1};
  // The share of the page width less the margins less 5, S = 100.
  const float w = r->PageWidth() - 47 - 47 - 5;
  const float ratios[5] = {5, 45, 20, 10, 20};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(table->Cols(i)->Title, titles[i]);
    EXPECT_EQ(table->Cols(i)->TitleAlignment, 2) << i;
    EXPECT_EQ(table->Cols(i)->TextAlignment, alignments[i]) << i;
    EXPECT_FLOAT_EQ(table->Cols(i)->Width, float(ratios[i] * w / 100)) << i;
    EXPECT_TRUE(table->Cols(i)->TitleFont.Bold) << i;
    EXPECT_FALSE(table->Cols(i)->TextFont.Bold) << i;
  }
  EXPECT_EQ(table->CellText(0, 0), "1");
  EXPECT_EQ(table->CellText(0, 1), "Śruba M6");
  EXPECT_EQ(table->CellText(0, 2), "S-6");
  EXPECT_EQ(table->CellText(0, 3), "szt.");
  EXPECT_EQ(table->CellText(0, 4), "2");
  EXPECT_EQ(table->CellText(1, 0), "2");
  EXPECT_EQ(table->CellText(1, 4), "1,5");
}

// Tells a link to a deleted order, which keeps the order captions, from no link at all, which
// drops them and moves the contractor up to the left edge.
TEST_F(ZestawienieDocs, WithoutLinkLinesOrHoursAndWithAGoneOrder) {
  db::Database& db = *CurrentDatabase;
  // The order deleted: the three captions with empty boxes.
  db.Execute("DELETE FROM zlecenia");
  std::unique_ptr<VBReport> r = Build(Template());
  EXPECT_EQ(Captions(r->Sections(1)).mid(0, 3),
            (QStringList{"Zlecenie:", "Numer zlecenia:", "Data zlecenia:"}));
  EXPECT_EQ(r->Sections(1)->TextBoxs(1)->Text, "");
  EXPECT_EQ(r->Sections(1)->TextBoxs(2)->Text, "");

  // No link, no lines, no hours.
  for (const QVariant& link : {QVariant(0), QVariant()}) {
    db.Execute("UPDATE zestawienia SET id_zlecenie = ?, godziny_is = 0", {link});
    db.Execute("DELETE FROM zestawienia_pola");
    // The shipped contractor entries already start at 0, where a shift would not show. The caption
    // is therefore moved to 20 and the box to 90; the shift takes the caption's 20 off both,
    // giving 0 and 70.
    r = Build(With("kontrahent_cap", "kontrahent_cap Tahoma;238;8;0;0;0;20;64;330;0")
                  .replace("kontrahent Tahoma;238;9;1;0;0;0;78", "kontrahent Tahoma;238;9;1;0;0;90;78"));
    const VBReportSection* second = r->Sections(1);
    EXPECT_EQ(Captions(second), QStringList{"Kontrahent:"});
    EXPECT_EQ(second->Labels(0)->Left, 0);
    // Box 1 is the contractor here, not box 3 as in the linked statement, because the boxes for
    // the order's number and date are gone.
    EXPECT_EQ(second->TextBoxs(1)->Left, 70);  // 90 − 20
    // One section fewer than the seven of the full statement: without lines the goods heading goes
    // along with the table, so the work section moves from index 5 to 4.
    ASSERT_EQ(r->SectionsCount(), 6);
    EXPECT_EQ(r->TablesCount(), 0);
    EXPECT_EQ(Captions(r->Sections(4)), QStringList{"Czynności wykonane:"});
  }
}

TEST_F(ZestawienieDocs, TemplateRulesOfTheTableAndSections) {
  // On an A4 page 794 pixels wide with margins of 47: W = 794 − 47 − 47 − 5
  // = 695, S = 100, so 5·6,95 = 34,75, 45·6,95 = 312,75, … Ratios beyond the
  // fifth take their share: S = 200 halves each width.
  const float w = 794 - 47 - 47 - 5;
  for (const auto& [ratios, widths] :
       {std::pair{"5:45:20:10:20", std::array{34.75f, 312.75f, 139.f, 69.5f, 139.f}},
        std::pair{"5:45:20:10:20:100", std::array{17.375f, 156.375f, 69.5f, 34.75f, 69.5f}}}) {
    // A bare table is enough for the widths. Its columns have to exist before the call, which sets
    // them up but is not asked to create them.
    VBReportTable table;
    table.SetColsCount(5);
    UstawTabeleSzablonu(table, With("stosunek_pol", QString("stosunek_pol ") + ratios), w, TemplateStyle{});
    for (int i = 0; i < 5; ++i)
      EXPECT_FLOAT_EQ(table.Cols(i)->Width, widths[size_t(i)]) << ratios << " " << i;
  }
  std::unique_ptr<VBReport> r;
  // A fixed height of the work description, whatever its content.
  r = Build(With("{sekcja_dane1}", "{sekcja_dane1} 120"));
  // The entry sets the height of section 3 alone; section 2 keeps its 0.
  EXPECT_EQ(r->Sections(3)->Height, 120);
  EXPECT_EQ(r->Sections(2)->Height, 0);
  // Font fallbacks: values take the header's, the header numer_strony's.
  r = Build(With("tabela_wartosci", ""));
  // Bold is the telling value: with its own entry present the cell font is not bold, so a bold
  // cell must have taken the header's font.
  EXPECT_TRUE(r->Tables(0)->Cols(2)->TextFont.Bold);
  EXPECT_EQ(r->Tables(0)->Cols(2)->TextFont.Size, 8);
  // With the header entry renamed it is not found either, so both fonts fall through to
  // numer_strony. That entry is given another name, size and weight, so the result can't be
  // mistaken for a Tahoma default. The first and last columns are both checked.
  r = Build(With("tabela_wartosci", "")
                .replace("tabela_naglowek", "x_tabela_naglowek")
                .replace("numer_strony Tahoma;238;8;0", "numer_strony Courier;238;7;0"));
  for (const VBReportTableCol* col : {r->Tables(0)->Cols(0), r->Tables(0)->Cols(4)}) {
    EXPECT_EQ(col->TitleFont.Name, "Courier");
    EXPECT_EQ(col->TitleFont.Size, 7);
    EXPECT_FALSE(col->TitleFont.Bold);
    EXPECT_EQ(col->TextFont.Name, "Courier");
  }
  // Borders from their entries.
  r = Build(With("obramowanie_naglowek", "obramowanie_naglowek 1;0")
                .replace("obramowanie_wartosci 1;1;1;1", "obramowanie_wartosci 0;1;0;1"));
  const VBReportTable* t = r->Tables(0);
  EXPECT_EQ((QList<bool>{t->BorderTitleTop, t->BorderTitleBottom, t->BorderTitleVerticalOutside,
                         t->BorderTitleVerticalInside, t->BorderRowsTop, t->BorderRowsBottom,
                         t->BorderRowsVerticalOutside, t->BorderRowsVerticalInside}),
            (QList<bool>{true, false, false, false, false, true, false, true}));
}

// Null texts print as empty cells but a Null quantity prints as 0. The ordinal comes from the
// line's position, so it is there even when the rest of the row is Null.
TEST_F(ZestawienieDocs, NullCellsPrintEmpty) {
  Line(QVariant(), QVariant(), QVariant(), QVariant(), "1");
  std::unique_ptr<VBReport> r = Build(Template());
  const VBReportTable* table = r->Tables(0);
  EXPECT_EQ(table->CellText(1, 0), "2");
  EXPECT_EQ(table->CellText(1, 1), "");
  EXPECT_EQ(table->CellText(1, 3), "");
  EXPECT_EQ(table->CellText(1, 4), "0");
}

TEST_F(ZestawienieDocs, FailuresShowOneBoxAndNoPrintWindow) {
  // No answer is prepared, as no window is expected; the check at the end covers all the calls in
  // this test.
  ModalCapture capture;
  const QString file = program + "/szablony/zlecenia/zestawienie.zvs";
  // Kept so that the file can be put back after the loop, leaving the unknown id as the one cause
  // of the last failure.
  const QString good = Template();
  struct Case {
    const char* key;
    const char* line;
  };
  for (const Case& c : {Case{"stosunek_pol", "stosunek_pol 5:45:20:10"}, Case{"stosunek_pol", ""},
                        Case{"stosunek_pol", "stosunek_pol 0:0:0:0:0"}, Case{"obramowanie_wartosci", ""},
                        Case{"{sekcja_dane2}", "{sekcja_dane2} wysoko"}}) {
    QFile::remove(file);
    ASSERT_TRUE(WriteTemplateFile(file, With(c.key, c.line))) << c.line;
    // Cleared per case, so the count of one below belongs to this call alone.
    boxes.Clear();
    EXPECT_FALSE(DrukujZestawienie(QString::number(id))) << c.line;
    ASSERT_EQ(boxes.Calls().size(), 1) << c.line;
    EXPECT_TRUE(boxes.LastPrompt().startsWith("Nastąpił nieoczekiwany błąd: ")) << c.line;
    EXPECT_TRUE(boxes.LastPrompt().endsWith("!"));
  }
  QFile::remove(file);
  ASSERT_TRUE(WriteTemplateFile(file, good));
  boxes.Clear();
  // The set-up stores a single statement, so id + 100 is sure to have no row.
  EXPECT_FALSE(DrukujZestawienie(QString::number(id + 100)));
  EXPECT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(capture.Shown().isEmpty());
}

TEST_F(ZestawienieDocs, OnPaper) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  auto pdfText = [&](const QString& name) {
    ModalCapture capture;
    // The print window is closed by rejecting it, yet the report is still handed back, and the
    // lambda prints it to a file itself.
    capture.Answer("Drukuj", [](QDialog& dialog) { dialog.reject(); });
    std::unique_ptr<VBReport> r = DrukujZestawienie(QString::number(id));
    EXPECT_TRUE(r) << boxes.LastPrompt().toStdString();
    // The ASSERT macros need a function returning void, so the lambda checks with EXPECT and
    // leaves by hand before the report is used.
    if (!r) return QString();
    const QString pdf = testsupport::ArtifactsDir() + "/" + name;
    // A PDF left by an earlier run could otherwise be read as this one's output.
    QFile::remove(pdf);
    // The file name has to be set before PrintPages starts painting, and the report prepared
    // before it is rendered into pages.
    PrinterDC->setOutputFileName(pdf);
    PrepareReport(*r);
    ReportPages pages;
    RenderReports({r.get()}, pages);
    EXPECT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({r.get()})));
    QProcess run;
    // With -layout the cells of a row stay on one line separated by spaces, which the "Towar 2 "
    // check below needs; the "-" sends the text to standard output.
    run.start(pdftotext, {"-layout", pdf, "-"});
    EXPECT_TRUE(run.waitForFinished(60000));
    return QString::fromUtf8(run.readAllStandardOutput());
  };
  const QString text = pdfText("zestawienie.pdf");
  for (const char* expected : {"ZESTAWIENIE NR 01/03/24",
                               "Zlecenie:",
                               "Numer zlecenia:",
                               "12/2024",
                               "Data zlecenia:",
                               "05.03.2024",
                               "Kontrahent:",
                               "Zakres zleconych czynności:",
                               "Rodzaj czynności:",
                               "Przedmiot/tytuł:",
                               "Dodatkowe informacje:",
                               "Wykorzystany towar:",
                               "Śruba M6",
                               "S-6",
                               "szt.",
                               "Roboczogodziny:",
                               "2,5",
                               "Czynności wykonane:",
                               "Strona 1/1",
                               "Wystawił",
                               "Zatwierdził"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  // The statement shows no prices: 12,30 is the line's gross price, 10,00 its net price (12,3 −
  // 2,3) and 40 the hourly price. This has to run before the lines below are added, since they
  // bring a quantity of 40.
  for (const char* absent : {"12,30", "10,00", "40"})
    EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent << "\n" << text.toStdString();

  // Enough lines for two pages: the ordinal runs on.
  for (int i = 2; i <= 60; ++i) Line(QString("Towar %1").arg(i), "X", "szt.", i, "1");
  const QString two = pdfText("zestawienie_2.pdf");
  EXPECT_TRUE(two.contains("Strona 1/2")) << two.toStdString();
  EXPECT_TRUE(two.contains("Strona 2/2")) << two.toStdString();
  // The footer closes the first page, so text before this position is page one and text after it
  // page two. A missing footer would give -1, which the assertion stops before the text is cut.
  const qsizetype pageBreak = two.indexOf("Strona 1/2");
  ASSERT_GT(pageBreak, 0);
  EXPECT_TRUE(two.mid(pageBreak).contains("Towar 60"));
  // The trailing space keeps "Towar 20" and its like from passing for "Towar 2".
  EXPECT_TRUE(two.left(pageBreak).contains("Towar 2 "));
}

// Hours and quantities an older version stored out of every bound print
// the mark, never "Inf", "1E+308" or hundreds of digits.
TEST_F(ZestawienieDocs, NumbersOutOfEveryBoundPrintTheMarkOnPaper) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  {
    // The scope covers just the two writes and ends with the block, so the statement is loaded and
    // printed outside it.
    const db::OwnerScope stored(db::kEveryOwner);
    CurrentDatabase->Execute("UPDATE zestawienia SET godziny = ? WHERE id = ?",
                             {std::numeric_limits<double>::infinity(), id});
    // Finite, unlike the infinite hours above, so the two values test both kinds of number that
    // can't be printed.
    Line("Ogromny", "O-1", "szt.", 1e308, "12,3");
  }
  ModalCapture capture;
  capture.Answer("Drukuj", [](QDialog& dialog) { dialog.reject(); });
  std::unique_ptr<VBReport> r = DrukujZestawienie(QString::number(id));
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  const QString pdf = testsupport::ArtifactsDir() + "/zestawienie_poza_zakresem.pdf";
  PrinterDC->setOutputFileName(pdf);
  PrepareReport(*r);
  ReportPages pages;
  RenderReports({r.get()}, pages);
  ASSERT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({r.get()})));
  const QString text = testsupport::PdfRawText(pdf);
  EXPECT_TRUE(text.contains("Śruba M6")) << text.toStdString();
  // One mark for the hours and one for the quantity. The ordinary line beside them still prints,
  // so a bad number spoils its own cell and not the printout.
  EXPECT_EQ(text.count("poza zakresem"), 2) << text.toStdString();
  testsupport::ExpectNoRawNumbers(text);
}

}  // namespace
