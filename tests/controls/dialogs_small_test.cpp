// The date-range dialog and the about box.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>

#include "controls/about.h"
#include "controls/bluecommand.h"
#include "controls/selectprzedzial.h"
#include "platform/clock.h"

namespace {

// Checks the start-date helper, the date-range dialog and the about box by calling them directly
// and reading the widgets back. The dialog tests share a fixture that shows the window and puts a
// recording lambda into the global TowarHistoriaPrintHook, so a press of OK ends up in a list of
// calls instead of a printout. The about box tests need no fixture and compare titles and texts.
TEST(SelectPrzedzialDates, StartIsOneCalendarMonthBack) {
  struct Case {
    QDate today;
    QDate start;
  } const cases[] = {
      {QDate(2024, 3, 31), QDate(2024, 2, 29)},  {QDate(2023, 3, 31), QDate(2023, 2, 28)},
      {QDate(2024, 1, 15), QDate(2023, 12, 15)}, {QDate(2024, 5, 31), QDate(2024, 4, 30)},
      {QDate(2024, 3, 1), QDate(2024, 2, 1)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrzedzialStartDate(c.today), c.start) << c.today.toString().toStdString();
}

struct PrintCall {
  QString ids;
  QDate from;
  QDate to;
};

class SelectPrzedzialWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    TowarHistoriaPrintHook = [this](const QString& ids, const QDate& from, const QDate& to) {
      calls.append({ids, from, to});
    };
    dialog.show();
  }
  // The lambda holds the fixture's address, so the global hook has to let go of it before the
  // fixture is destroyed; a later OK would otherwise write into a dead list.
  void TearDown() override { TowarHistoriaPrintHook = nullptr; }
  QList<PrintCall> calls;
  SelectPrzedzial dialog;
};

TEST_F(SelectPrzedzialWindow, OpensOnTheLastMonthAndPrintsEachOk) {
  const QDate today = platform::Today();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Przedział czasu"));
  EXPECT_EQ(dialog.poleData[0]->date(), today.addMonths(-1));
  EXPECT_EQ(dialog.poleData[1]->date(), today);

  // Rodzaj is not set here, so the test also relies on its initial value being the one that
  // prints.
  dialog.Other = "4,9";
  // A start after the end is passed on as it is.
  dialog.poleData[0]->setDate(QDate(2024, 5, 1));
  dialog.poleData[1]->setDate(QDate(2024, 4, 1));
  // OK leaves the dialog open, so two presses give two calls. The ASSERT on the size stops the
  // test before calls[1] could be read out of range.
  dialog.ButtonOK->AccessKeyPress();
  dialog.ButtonOK->AccessKeyPress();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[1].ids, "4,9");
  EXPECT_EQ(calls[1].from, QDate(2024, 5, 1));
  EXPECT_EQ(calls[1].to, QDate(2024, 4, 1));
  EXPECT_TRUE(dialog.isVisible());

  dialog.ButtonClose->AccessKeyPress();
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SelectPrzedzialWindow, OtherKindsPrintNothing) {
  for (int kind : {1, -1, 7}) {
    dialog.Rodzaj = kind;
    dialog.ButtonOK->AccessKeyPress();
  }
  EXPECT_TRUE(calls.isEmpty());
  // Without a printout module, OK does nothing either.
  TowarHistoriaPrintHook = nullptr;
  // Kind 0 does print when a hook is set, so here only the empty hook holds OK back.
  dialog.Rodzaj = 0;
  dialog.ButtonOK->AccessKeyPress();
  EXPECT_TRUE(dialog.isVisible());
}

TEST(AboutBox, TitleFollowsTheVersionNumbers) {
  EXPECT_EQ(AboutTitle(5, 4, 0), "Kolvane 5.4.0");
  EXPECT_EQ(AboutTitle(6, 10, 2), "Kolvane 6.10.2");
  EXPECT_EQ(AboutTitle(kProgramVersionMajor, kProgramVersionMinor, kProgramVersionRevision), "Kolvane 5.4.0");
  // Each part is padded to three digits, so 5, 4, 0 becomes 005 004 000, while the title keeps the
  // plain numbers.
  EXPECT_EQ(ProgramVersionText(), "005004000");
}

TEST(AboutBox, ShowsItsTextsAndCloses) {
  About about;
  about.show();
  EXPECT_EQ(about.windowTitle(), "Kolvane - informacje");
  EXPECT_EQ(about.tb->text(), "Kolvane 5.4.0");
  EXPECT_EQ(about.Label2->text(), "Informacje:");
  EXPECT_TRUE(about.Label2->font().bold());
  EXPECT_EQ(about.Label4->text(), "Ostatnia modyfikacja: 28.08.2010");
  EXPECT_EQ(about.Text1->toPlainText().toStdString(), AboutInfoText().toStdString());
  // Without this check two empty texts would pass the comparison above.
  EXPECT_FALSE(AboutInfoText().isEmpty());
  EXPECT_TRUE(about.Text1->isReadOnly());
  EXPECT_EQ(about.tb->width(), about.width());
  about.ButtonClose->AccessKeyPress();
  EXPECT_FALSE(about.isVisible());
}

}  // namespace
