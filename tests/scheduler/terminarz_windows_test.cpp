// The scheduler's dialogs on their own: the day printing dialog driven as a
// user drives it, and every window's fit. The page's windows, driven from
// the main window, are tested with the page (tests/registers).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

#include "controls/bluecommand.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarz_data.h"
#include "scheduler/terminarz_dialogs.h"
#include "scheduler/terminarz_newplan.h"
#include "shared/listview.h"
#include "scheduler/terminarz_porzadkuj.h"
#include "scheduler/terminarzpreview.h"
#include "shared/imagelist.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/cuttexts.h"
#include "support/mouseat.h"
#include "support/userinput.h"
#include "terminarz_fixture.h"

using terminarzfixture::At;
using terminarzfixture::PlanRow;
using terminarzfixture::SchedulerTest;

namespace {

// Gives the scheduler's windows what they read from outside: the kept column widths and sort order
// in a global text, and a picture for each icon name. As a fixture member, the picture list
// outlives the windows a test builds in its body, which matters for the plan editor, as it gets a
// pointer to it.
class Windows : public SchedulerTest {
 protected:
  void SetUp() override {
    SchedulerTest::SetUp();
    // The options sit one to a line, name first. The date column's 1185 twips are 79 pixels at 96
    // dpi, at 15 twips to a pixel.
    InneOpcjeText = QStringLiteral("porzadkuj_headers 1185;780;4545\r\nporzadkuj_sort 0;0");
    for (const char* tag : {"Telefon", "Informacja", "Niewiadoma", "Konieczność", "Edycja", "Książka", "List",
                            "Samolot", "Zegarek", "Glob"}) {
      QPixmap picture(16, 16);
      picture.fill(Qt::red);
      icons.Add(QString::fromUtf8(tag), picture);
    }
  }

  void TearDown() override {
    // The text is a global and would outlive the test, so the kept widths are dropped before the
    // next one runs.
    InneOpcjeText.clear();
    SchedulerTest::TearDown();
  }

  ImageList icons;
};

// ---------------------------------------------------------------- printing

TEST_F(Windows, TheDayPrintingDialogListsDaysInDateOrder) {
  Add(PlanRow{At(2024, 3, 5, 9, 0)});
  Add(PlanRow{At(2024, 3, 5, 11, 0)});
  QList<QList<QDate>> printed;
  Terminarz_Drukuj::Host host;
  // The dialog gets its counts through this callback, so the two plans added above come back as
  // "terminów: 2".
  host.CountDay = [this](const QDate& day) { return int(terminarz::DayIds(Db(), day).size()); };
  // One entry for each call, so the number of printings can be checked as well as their days.
  host.Print = [&](const QList<QDate>& days) { printed << days; };
  Terminarz_Drukuj dialog(host, QDate(2024, 3, 5));
  dialog.show();
  QApplication::processEvents();
  ASSERT_EQ(dialog.List1->count(), 1);
  EXPECT_EQ(dialog.List1->item(0)->text(), QStringLiteral("2024 - 03 - 05 - terminów: 2"));
  EXPECT_EQ(dialog.Label2->text(), QStringLiteral("Ilość: 1"));
  EXPECT_EQ(dialog.Kalendarz->BlockMonth(0, 2).month(), 3);  // the day's month shown last
  dialog.Kalendarz->setValue(QDate(2024, 3, 1));
  userinput::Click(dialog.ButtonAdd);
  userinput::Click(dialog.ButtonAdd);  // twice: listed once
  // The earliest day is added last, so it reaches row 0 by sorting and not by the order of adding.
  // It has no plans and is listed all the same.
  dialog.Kalendarz->setValue(QDate(2024, 2, 20));
  userinput::Click(dialog.ButtonAdd);
  EXPECT_EQ(dialog.List1->count(), 3);
  EXPECT_EQ(dialog.List1->item(0)->text(), QStringLiteral("2024 - 02 - 20 - terminów: 0"));
  EXPECT_EQ(dialog.Label2->text(), QStringLiteral("Ilość: 3"));
  userinput::Click(dialog.Command2);
  ASSERT_EQ(printed.size(), 1);
  EXPECT_EQ(printed[0], (QList<QDate>{QDate(2024, 2, 20), QDate(2024, 3, 1), QDate(2024, 3, 5)}));
  EXPECT_TRUE(dialog.isVisible());
  // The label is blanked and the selection taken away, so the click below must leave the three
  // days alone and still write the count anew.
  dialog.Label2->clear();
  dialog.List1->clearSelection();
  dialog.List1->setCurrentItem(nullptr);
  userinput::Click(dialog.BlueCommand1);
  EXPECT_EQ(dialog.List1->count(), 3);
  EXPECT_EQ(dialog.Label2->text(), QStringLiteral("Ilość: 3"));
  // Row 1 is 1 March. A real click on it makes the selection that the next button press removes.
  testsupport::ClickAt(dialog,
                       testsupport::RowMiddleIn(dialog, *dialog.List1, dialog.List1->model()->index(1, 0)));
  userinput::Click(dialog.BlueCommand1);
  EXPECT_EQ(dialog.List1->count(), 2);
  // Deleting an item takes it out of the list, so the loop runs from the end to keep the remaining
  // row numbers valid.
  for (int i = dialog.List1->count() - 1; i >= 0; --i) delete dialog.List1->item(i);
  userinput::Click(dialog.Command2);
  // The first printing had three days, so an empty last entry shows that the host was called again
  // with no days.
  EXPECT_TRUE(printed.last().isEmpty());
}

// Every window's children lie inside it and no caption is cut off.
TEST_F(Windows, EveryWindowFits) {
  auto check = [](QWidget& w) {
    w.show();
    QApplication::processEvents();
    QStringList faults;
    for (QWidget* child : w.findChildren<QWidget*>()) {
      // Children on a tab not in front are hidden and are checked when their tab's turn comes.
      // Child windows have a place of their own on the screen.
      if (!child->isVisible() || child->isWindow()) continue;
      // A child's own position is relative to its direct parent, so nested ones are mapped to the
      // window before comparing.
      const QRect place(child->mapTo(&w, QPoint(0, 0)), child->size());
      if (!w.rect().contains(place)) faults << child->objectName() + " " + child->metaObject()->className();
    }
    testsupport::CollectCutTexts(&w, faults);
    w.hide();
    return faults;
  };
  NewPlanHost editorHost;
  editorHost.Icons = &icons;
  Terminarz_NewPlan editor(editorHost);
  // Three tabs with three kinds each give nine layouts, as the kind chosen may change what is
  // visible.
  for (int tab = 0; tab < 3; ++tab) {
    editor.SSTab1->setCurrentIndex(tab);
    for (int kind = 0; kind < 3; ++kind) {
      editor.CyklSelect->setCurrentIndex(kind);
      EXPECT_EQ(check(editor), QStringList()) << "editor tab " << tab << " kind " << kind;
    }
  }
  TerminarzSelectPlan chooser({}, 1);
  chooser.SetCaption(SelectPlanCaption(QDateTime(QDate(2026, 9, 30), QTime(14, 30))));
  EXPECT_EQ(check(chooser), QStringList());
  // A plan listed with its icon: its date shows whole in the date column,
  // also where a narrower width was kept for it (1185 twips here).
  Add(PlanRow(At(2026, 12, 19, 9, 0)));
  TerminarzPorzadkuj tidy{PorzadkujHost{}};
  tidy.Form_Load();
  EXPECT_EQ(check(tidy), QStringList());
  // Items are counted from 1, so the test stops here if the list has no row to read.
  ASSERT_GE(tidy.TerminarzList->Count(), 1);
  tidy.show();
  QApplication::processEvents();
  const QString date = tidy.TerminarzList->Item(1)->Text;
  EXPECT_EQ(date, QStringLiteral("19-12-2026"));
  // The column must hold the text, the 16-pixel icon and 8 pixels of room. A date 60 pixels wide
  // needs 84, more than the 79 kept.
  EXPECT_LE(tidy.TerminarzList->fontMetrics().horizontalAdvance(date) + 16 + 8,
            tidy.TerminarzList->header()->sectionSize(0));
  tidy.hide();
  Terminarz_PlanShow reminder{std::function<bool(qint64)>(), {}};
  EXPECT_EQ(check(reminder), QStringList());
  Terminarz_Drukuj printing({}, QDate(2024, 3, 5));
  EXPECT_EQ(check(printing), QStringList());
}

}  // namespace
