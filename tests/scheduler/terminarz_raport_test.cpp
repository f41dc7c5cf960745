// "Lista terminów": the days with plans as a heading and a table each, the
// time only where it changes, days without plans left out, and the table's
// widths sharing 700 pixels by the template's ratios.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/paths.h"
#include "reports/report_fixture.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"
#include "scheduler/terminarz_raport.h"
#include "terminarz_fixture.h"

using terminarzfixture::At;
using terminarzfixture::PlanRow;
using terminarzfixture::SchedulerTest;

namespace {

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
  const TerminarzPrintData data =
      LoadTerminarzPrintData(Db(), {QDate(2024, 3, 5), QDate(2024, 3, 6), QDate(2024, 3, 7)});
  ASSERT_EQ(data.days.size(), 2);  // 6 March has no plans
  std::unique_ptr<VBReport> report = BuildTerminarzReport(data, kTemplate, PrintMargins{});
  EXPECT_EQ(report->Title, QStringLiteral("Lista terminów"));
  ASSERT_EQ(report->TablesCount(), 2);
  EXPECT_EQ(report->Sections(0)->Labels(0)->Caption, QStringLiteral("• 05.03.2024 r. (wtorek)\r\n"));
  const VBReportTable* first = report->Tables(0);
  ASSERT_EQ(first->GetRowsCount(), 3);
  QStringList cells;
  for (int r = 0; r < 3; ++r)
    cells << first->CellText(r, 0) + "|" + first->CellText(r, 1) + "|" + first->CellText(r, 2);
  EXPECT_EQ(cells,
            (QStringList{"09:00|Pierwszy|", "|Drugi|Długa treść\nw dwóch wierszach", "11:30|Trzeci|"}));
  EXPECT_EQ(first->Cols(0)->Title, QStringLiteral("Godzina"));
  EXPECT_EQ(first->Cols(2)->TextAlignment, 0);
  // Ratios 10:35:55 of a sum of 200 over 700 pixels.
  EXPECT_FLOAT_EQ(first->Cols(0)->Width, 35);
  EXPECT_FLOAT_EQ(first->Cols(2)->Width, 192.5f);
  EXPECT_TRUE(first->BorderTitleTop);
  EXPECT_FALSE(first->BorderRowsBottom);
  EXPECT_EQ(report->Tables(1)->CellText(0, 1), QStringLiteral("Czwartek"));

  const std::unique_ptr<VBReport> empty =
      BuildTerminarzReport(LoadTerminarzPrintData(Db(), {}), kTemplate, {});
  EXPECT_EQ(empty->TablesCount(), 0);
}

TEST_F(Raport, TheProgramsTemplateHasEveryEntryTheBuilderReads) {
  QFile file(platform::ProgramFile(QStringLiteral("szablony/terminarz/Domyslny.zvs")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(file.readAll());
  Add(PlanRow{At(2024, 3, 5, 9, 0)});
  EXPECT_NO_THROW(BuildTerminarzReport(LoadTerminarzPrintData(Db(), {QDate(2024, 3, 5)}), text, {}));
}

}  // namespace
