// The main window's load, section switch and close on a new firm.
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTextBrowser>

#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "mainwindow/panelrules.h"
#include "panel_fixture.h"
#include "platform/clock.h"
#include "platform/vb.h"
#include "scheduler/terminarzpreview.h"
#include "shared/changes.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "support/notices.h"

using panelfixture::PanelTest;

namespace {

QString VisiblePane(Panel& panel) {
  QStringList shown;
  if (!panel.KatMain->isHidden()) shown << "KatMain";
  if (!panel.FlexView->isHidden()) shown << "FlexView";
  if (!panel.LinksList->isHidden()) shown << "LinksList";
  if (!panel.TerminarzPrev->isHidden()) shown << "TerminarzPrev";
  return shown.join(",");
}

int VisiblePage(Panel& panel) {
  int found = -1;
  for (int i = 0; i < 10; ++i)
    if (!panel.dane[size_t(i)]->isHidden()) found = found == -1 ? i : 99;
  return found;
}

}  // namespace

TEST_F(PanelTest, LoadBuildsTheWindowOfANewFirmAndShowsTheStartPage) {
  Panel& p = Open();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  ASSERT_TRUE(AppOptions);
  EXPECT_EQ(AmountFormat, "0.00");
  EXPECT_TRUE(InneOpcjeText.startsWith("faktury_visible 0;0\r\n"));
  EXPECT_TRUE(p.StartDefaults.isEmpty()) << p.StartDefaults.join(",").toStdString();

  const QStringList captions{"Kolvane"};
  ASSERT_EQ(p.MenuList->Count(), captions.size());
  for (int i = 1; i <= captions.size(); ++i) EXPECT_EQ(p.MenuList->Item(i)->Caption(), captions[i - 1]);
  EXPECT_EQ(p.MenuList->SelectedIndex(), 1);
  EXPECT_EQ(p.windowTitle(), "Kolvane - Kolvane");
  EXPECT_EQ(VisiblePage(p), 0);
  EXPECT_EQ(VisiblePane(p), "LinksList");
  EXPECT_EQ(p.StatusText(3), StatusDateText(platform::Today()));
  EXPECT_EQ(p.Toolbar_main->ListItems()->Count(), 17);
  EXPECT_EQ(p.Toolbar_main->ListItems()->Item("events")->Image(), "raporty");

  // The currency-rate reminder waits for its tick after an ordinary login.
  EXPECT_TRUE(reminderArmed);
  EXPECT_FALSE(p.RunSth.isActive());
}

// The program left open over midnight: the status bar's date follows the
// clock when the timer armed for midnight fires.
TEST_F(PanelTest, StatusBarDateFollowsTheClockOverMidnight) {
  struct ClockAt {
    explicit ClockAt(const QDateTime& moment) { platform::SetNow(moment); }
    ~ClockAt() { platform::SetNow(QDateTime()); }
  };
  ClockAt clock(QDateTime(QDate(2026, 12, 31), QTime(23, 58)));
  Panel& p = Open();
  EXPECT_EQ(p.StatusText(3), "czwartek, 31 grudnia 2026");
  ASSERT_TRUE(p.StatusDate.isActive());
  // Two minutes to midnight, and half a second past it.
  EXPECT_GT(p.StatusDate.remainingTime(), 110 * 1000);
  EXPECT_LE(p.StatusDate.remainingTime(), 120 * 1000 + 500);

  platform::SetNow(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0, 500)));
  p.StatusDate.start(0);
  const QDeadlineTimer deadline(5000);
  while (p.StatusText(3) == "czwartek, 31 grudnia 2026" && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(p.StatusText(3), "piątek, 1 stycznia 2027");
  // Armed again for the next day, read within the hour.
  ASSERT_TRUE(p.StatusDate.isActive());
  EXPECT_GT(p.StatusDate.remainingTime(), 50 * 60 * 1000);
}

TEST_F(PanelTest, ThreeDecimalsAreRestoredAndANewFirmArmsNoReminder) {
  panelfixture::OnFile(path, "UPDATE opcje_dane_firmy SET dokladnosc = -1");
  Panel::FreeStart();
  Panel& p = Open();
  EXPECT_EQ(AmountFormat, "0.000");
  // Right after a new firm the currency-rate reminder is not armed; the
  // close clears the flag for the next login.
  EXPECT_FALSE(reminderArmed);
  p.close();
  EXPECT_FALSE(Panel::FreeStartFlag);
}

TEST_F(PanelTest, UpdateCheckIsArmedWhenItsIntervalHasPassed) {
  WriteIni("general", "how", "7", "update.ini");
  WriteIni("general", "last", platform::Today().addDays(-14).toString(Qt::ISODate), "update.ini");
  // The update wizard, closed as it is shown.
  int shown = 0;
  ModalCapture modal;
  modal.Answer(
      QStringLiteral("Update"),
      [&](QDialog& wizard) {
        ++shown;
        wizard.reject();
      },
      true);
  // The one-shot timer has run by the time the window is shown.
  Panel& p = Open();
  // Waits for the timer's event, however slow the build (sanitizers).
  for (QDeadlineTimer limit(10000); shown == 0 && !limit.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(p.RunSth.isActive());
  panel.reset();
  CloseDatabase();
  WriteIni("general", "last", platform::Today().addDays(-5).toString(Qt::ISODate), "update.ini");
  Open();
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, 1);
}

TEST_F(PanelTest, CloseWritesTheSettingsBack) {
  Panel& p = Open();
  ASSERT_TRUE(p.close());
  EXPECT_TRUE(p.Unloaded());
  EXPECT_FALSE(CurrentDatabase);
  EXPECT_FALSE(AppOptions);
  EXPECT_EQ(ListColumnSets.Count(), 0);

  auto database = db::Database::Open(path, DatabasePassword());
  const QString text = database->Scalar("SELECT inne_opcje FROM opcje_dane_firmy").toString();
  EXPECT_TRUE(text.contains("kontakty_sort 0;0\r\n"));
}

TEST_F(PanelTest, SwitchingTheUserClosesTheFirmAndTheNextLoginReadsTheNewFile) {
  int loginShown = 0;
  ShowLoginAfterPanel = [&] {
    ++loginShown;
    EXPECT_FALSE(CurrentDatabase) << "the login window comes after the database was closed";
  };
  Panel& first = Open();
  first.MnuChangeUser->trigger();
  EXPECT_EQ(loginShown, 1);
  EXPECT_TRUE(first.Unloaded());
  EXPECT_FALSE(CurrentDatabase);

  // A second firm, then back to the first: each load reads its own file.
  const QString firstPath = path;
  path = panelfixture::CreateFirm("Druga Firma");
  panelfixture::OnFile(path, "UPDATE opcje_dane_firmy SET dokladnosc = -1");
  calls.clear();
  Panel& second = Open();
  EXPECT_EQ(AmountFormat, "0.000");
  second.Zamknij->trigger();
  EXPECT_EQ(loginShown, 1) << "Zamknij does not show the login window";

  path = firstPath;
  Open();
  EXPECT_EQ(AmountFormat, "0.00");
}
