// "Lista terminów": the days with plans as a heading and a table each, the
// time only where it changes, days without plans left out, and the table's
// widths sharing 700 pixels by the template's ratios.
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"
#include "scheduler/terminarz_raport.h"
#include "support/printout_texts.h"
#include "terminarz_fixture.h"

using terminarzfixture::At;
using terminarzfixture::PlanRow;
using terminarzfixture::SchedulerTest;

namespace {

// The tests load the plans of the given days with LoadTerminarzPrintData and hand them to
// BuildTerminarzReport with a template text. The printer is global state, so it is set up after
// the database and reset before it, leaving nothing for the next test.
class Raport : public SchedulerTest {
 protected:
  void SetUp() override {
    SchedulerTest::SetUp();
    reporttest::UsePdfPrinter(1200);
  }
  void TearDown() override {
    reporttest::ResetPrinterState();
    SchedulerTest::TearDown();
  }
};

// One entry a line, its name first and then its values. Another test swaps the text "10:35:55:100"
// for its own ratios; if the ratios change here, that replacement has to change too, or it will
// silently do nothing.
const QString kTemplate = QStringLiteral(
    "tytul Tahoma;238;14;1;0;0;-1;20;400;2\r\nopis_tabeli Tahoma;238;9;1;0;0;0;0;700;0\r\n"
    "tabela_naglowek Tahoma;238;8;1;0;0;0;0;0;0\r\ntabela_wartosci Tahoma;238;8;0;0;0;0;0;0;0\r\n"
    "obramowanie_naglowek 1;1;1;1\r\nobramowanie_wartosci 1;0;1;0\r\nstosunek_pol 10:35:55:100\r\n");

TEST_F(Raport, DaysWithPlansGetAHeadingAndATable) {
  Add(PlanRow{At(2024, 3, 5, 9, 0), "Pierwszy"});
  PlanRow second(At(2024, 3, 5, 9, 0), "Drugi");
  second.tresc = "Długa treść\nw dwóch wierszach";
  Add(second);
  Add(PlanRow{At(2024, 3, 5, 11, 30), "Trzeci"});
  Add(PlanRow{At(2024, 3, 7, 8, 0), "Czwartek"});
  // The day without plans is already dropped while loading, so the builder gets two days and makes
  // one table for each.
  const TerminarzPrintData data =
      LoadTerminarzPrintData(Db(), {QDate(2024, 3, 5), QDate(2024, 3, 6), QDate(2024, 3, 7)});
  ASSERT_EQ(data.days.size(), 2);  // 6 March has no plans
  std::unique_ptr<VBReport> report = BuildTerminarzReport(data, kTemplate, PrintMargins{});
  EXPECT_EQ(report->Title, QStringLiteral("Lista terminów"));
  ASSERT_EQ(report->TablesCount(), 2);
  EXPECT_EQ(report->Sections(0)->Labels(0)->Caption, QStringLiteral("• 05.03.2024 r. (wtorek)\r\n"));
  // The table belongs to the report, so this pointer is good only as long as the report lives.
  const VBReportTable* first = report->Tables(0);
  ASSERT_EQ(first->GetRowsCount(), 3);
  QStringList cells;
  for (int r = 0; r < 3; ++r)
    cells << first->CellText(r, 0) + "|" + first->CellText(r, 1) + "|" + first->CellText(r, 2);
  // The second plan also starts at 09:00, so its time cell is blank, while 11:30 is a change and
  // is printed. The line break inside the description stays in the cell.
  EXPECT_EQ(cells,
            (QStringList{"09:00|Pierwszy|", "|Drugi|Długa treść\nw dwóch wierszach", "11:30|Trzeci|"}));
  EXPECT_EQ(first->Cols(0)->Title, QStringLiteral("Godzina"));
  EXPECT_EQ(first->Cols(2)->TextAlignment, 0);
  // Ratios 10:35:55 of a sum of 200 over 700 pixels.
  EXPECT_FLOAT_EQ(first->Cols(0)->Width, 35);
  // The fourth number counts in the sum though it is not one of the three columns checked: 55 /
  // 200 * 700 = 192.5, and 10 / 200 * 700 = 35 for the first.
  EXPECT_FLOAT_EQ(first->Cols(2)->Width, 192.5f);
  EXPECT_TRUE(first->BorderTitleTop);
  EXPECT_FALSE(first->BorderRowsBottom);
  EXPECT_EQ(report->Tables(1)->CellText(0, 1), QStringLiteral("Czwartek"));

  // No days still give a report, just one without tables, so a caller need not check for null
  // here.
  const std::unique_ptr<VBReport> empty =
      BuildTerminarzReport(LoadTerminarzPrintData(Db(), {}), kTemplate, {});
  EXPECT_EQ(empty->TablesCount(), 0);
}

// The other tests use their own template text, so this one ties the builder to the file the
// program ships. One plan is stored so that a table is really built and its entries are read.
TEST_F(Raport, TheProgramsTemplateHasEveryEntryTheBuilderReads) {
  QFile file(platform::ProgramFile(QStringLiteral("szablony/terminarz/Domyslny.zvs")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Latin-1 gives every byte a character, so the reading can't fail on the file's encoding.
  const QString text = QString::fromLatin1(file.readAll());
  Add(PlanRow{At(2024, 3, 5, 9, 0)});
  EXPECT_NO_THROW(BuildTerminarzReport(LoadTerminarzPrintData(Db(), {QDate(2024, 3, 5)}), text, {}));
}

// The time restarts with each day; an entry at midnight first in its day
// shows its time; the weekday is Polish.
TEST_F(Raport, TimesRestartEachDayAndTheHeadingNamesTheWeekday) {
  Add(PlanRow{At(2009, 5, 12, 0, 0), "O północy"});
  Add(PlanRow{At(2009, 5, 12, 10, 30), "Pierwszy"});
  Add(PlanRow{At(2009, 5, 13, 10, 30), "Nazajutrz"});
  Add(PlanRow{At(2009, 5, 13, 10, 30), "Razem"});
  const TerminarzPrintData data = LoadTerminarzPrintData(Db(), {QDate(2009, 5, 12), QDate(2009, 5, 13)});
  std::unique_ptr<VBReport> report =
      BuildTerminarzReport(data, QString(kTemplate).replace("10:35:55:100", "1:2:4"), PrintMargins{});
  ASSERT_EQ(report->TablesCount(), 2);
  EXPECT_EQ(report->Sections(0)->Labels(0)->Caption, QString::fromUtf8("• 12.05.2009 r. (wtorek)\r\n"));
  // Midnight must not be taken for "no time yet": if the comparison began at 00:00, this cell
  // would be blank.
  EXPECT_EQ(report->Tables(0)->CellText(0, 0), "00:00");
  EXPECT_EQ(report->Tables(0)->CellText(1, 0), "10:30");
  // 10:30 is also the last time of the day before. It is printed again because the comparison
  // starts afresh with each table, and only the second 10:30 of the same day is left blank.
  EXPECT_EQ(report->Tables(1)->CellText(0, 0), "10:30");
  EXPECT_EQ(report->Tables(1)->CellText(1, 0), "");
  // 1:2:4 over 700 pixels, whatever the page.
  EXPECT_FLOAT_EQ(report->Tables(0)->Cols(0)->Width, 100);
  EXPECT_FLOAT_EQ(report->Tables(0)->Cols(1)->Width, 200);
  EXPECT_FLOAT_EQ(report->Tables(0)->Cols(2)->Width, 400);
}

// The print request: the firm's block in the header, the contractor list's
// template required although the file read is fixed, and the list in a PDF.
class RaportRequest : public Raport {
 protected:
  // RaportTerminarz reads more than the plans: the template choice and the firm's data come from
  // these two tables. The base class goes first, since it provides the database they are created
  // in.
  void SetUp() override {
    Raport::SetUp();
    Db().Execute("CREATE TABLE szablony_drukow (kontrahenci TEXT)");
    Db().Execute("INSERT INTO szablony_drukow (kontrahenci) VALUES ('Domyslny.zvs')");
    Db().Execute(
        "CREATE TABLE opcje_dane_firmy (nazwa_firmy TEXT, kod TEXT, miejscowosc TEXT, ul TEXT, nip TEXT)");
    Db().Execute("INSERT INTO opcje_dane_firmy VALUES ('Biuro Wrzos', '30-001', 'Kraków', 'Polna 1', '111')");
  }
  // Collects message boxes for the whole test, so a refused request can be recognised by its text.
  vb::MsgBoxCapture boxes;
};

TEST_F(RaportRequest, TheFirmHeadsTheListAndAnEmptyTemplateChoiceStopsIt) {
  Add(PlanRow{At(2009, 5, 12, 9, 0), "Spotkanie"});
  std::unique_ptr<VBReport> report = RaportTerminarz({QDate(2009, 5, 12)});
  // When no report comes back, the last message is the reason, so it is printed with the failure.
  ASSERT_TRUE(report) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(report->Header()->TextBoxs(0)->Text.startsWith("Biuro Wrzos\r\n"));
  EXPECT_EQ(report->Header()->GetTextBoxsCount(), 1);  // no creation stamp
  EXPECT_EQ(report->Header()->Labels(0)->Caption, QString::fromUtf8("Lista terminów"));

  // The PDF part needs the pdftotext tool and is left out where it isn't installed; the checks
  // before and after it run either way.
  if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
    const QString pdf = testsupport::ArtifactsDir() + "/lista_terminow.pdf";
    // A file left by an earlier run could satisfy the text checks even if nothing were printed
    // now.
    QFile::remove(pdf);
    PrinterDC->setOutputFileName(pdf);
    PrepareReport(*report);
    ReportPages pages;
    RenderReports({report.get()}, pages);
    ASSERT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({report.get()})));
    // simplified() turns each run of spaces and line breaks into one space, so the layout's
    // padding can't split "Lista terminów".
    const QString text = testsupport::PdfLayoutText(pdf).simplified();
    for (const char* expected : {"Lista terminów", "wtorek", "Spotkanie", "09:00", "Biuro Wrzos"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  }

  // The same request now gives no report but a message: an empty choice is refused, even though
  // the plans and the firm's data are unchanged.
  Db().Execute("UPDATE szablony_drukow SET kontrahenci = ''");
  EXPECT_FALSE(RaportTerminarz({QDate(2009, 5, 12)}));
  EXPECT_EQ(boxes.LastPrompt(), QString::fromUtf8("Ustawienia szablonów są błędnie skonfigurowane!"));
}

}  // namespace
