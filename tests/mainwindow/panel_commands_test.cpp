// The command channel, the database copy and the currency-rate reminder.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QRadioButton>
#include <QTreeWidget>

#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "mainwindow/commandchannel.h"
#include "panel_fixture.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/vb.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/settings.h"

using panelfixture::PanelTest;

namespace {

// Recording hooks stand in for the pages, so a started command appears in calls as the hook's name
// and its id, such as "Magazyn_NewFromId 7".
class PanelCommandTest : public PanelTest {
 protected:
  void SetUp() override {
    // The base must run first: it replaces PageHooks with an empty set, which would wipe hooks
    // recorded earlier.
    PanelTest::SetUp();
    Record("MobileCommand", PageHooks.MobileCommand);
    Record("Faktury_NewFromId", PageHooks.Faktury_NewFromId);
    Record("Magazyn_NewFromId", PageHooks.Magazyn_NewFromId);
  }
};

}  // namespace

TEST(CommandChannelRules, OnlyExactPrefixesOneSeparatorAndANumber) {
  struct Case {
    QString text;
    ChannelCommand::Kind kind;
    qint64 id;
  };
  // The one character after the prefix is skipped whatever it is: "fvx15" gives 15, but "fv15"
  // loses its 1 and gives 5. An id may exceed 32 bits, yet twenty nines overflow qint64 and make
  // the whole text None with id 0.
  const Case cases[] = {
      {"fvx15", ChannelCommand::Invoice, 15},  {"fv 15", ChannelCommand::Invoice, 15},
      {"fv15", ChannelCommand::Invoice, 5},    {"wz:9000000000", ChannelCommand::Warehouse, 9000000000LL},
      {"FV 15", ChannelCommand::None, 0},      {"fv 1x", ChannelCommand::None, 0},
      {"fv ", ChannelCommand::None, 0},        {"fv -3", ChannelCommand::None, 0},
      {"KolvaneCmd", ChannelCommand::None, 0}, {"fv 99999999999999999999", ChannelCommand::None, 0},
  };
  for (const Case& c : cases) {
    const ChannelCommand command = ParseChannelCommand(c.text);
    EXPECT_EQ(command.kind, c.kind) << c.text.toStdString();
    EXPECT_EQ(command.id, c.id) << c.text.toStdString();
  }
}

TEST_F(PanelCommandTest, ChannelStartsTheDocumentAndResetsItself) {
  Panel& p = Open();
  // Drops whatever the load itself recorded, so the list below holds the commands' calls alone.
  calls.clear();
  p.CmdLine_Change("fvx15");
  p.CmdLine_Change("FV 15");
  p.CmdLine_Change("wz 7");
  EXPECT_EQ(calls, (QStringList{"Faktury_NewFromId 15", "Magazyn_NewFromId 7"}));
  // The resting text is itself read as None by the parser, so it can't start a document.
  EXPECT_EQ(p.CmdLine, "KolvaneCmd");
  // Disarmed, even a well-formed command is ignored and the count stays at 2.
  p.CmdLineArmed = false;
  p.CmdLine_Change("fv 3");
  EXPECT_EQ(calls.size(), 2);
}

TEST_F(PanelCommandTest, DatabaseCopyIsConsistentAndNeverOverwritesTheOpenFile) {
  Open();
  QString error;
  EXPECT_FALSE(ExportDatabaseFile(CurrentDatabasePath, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QFile::exists(CurrentDatabasePath));
  // The target already holds plain text that is no database, so opening the copy below proves the
  // old content was replaced, not kept or appended to.
  const QString target = testsupport::TempDir() + "/kopia.zvd";
  QFile old(target);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("stara zawartość");
  old.close();
  ASSERT_TRUE(ExportDatabaseFile(target, &error)) << error.toStdString();
  auto copy = db::Database::Open(target, DatabasePassword());
  EXPECT_EQ(copy->Scalar("SELECT COUNT(*) FROM opcje_dane_firmy").toInt(), 1);
}

TEST_F(PanelCommandTest, CurrencyReminderAsksOnlyWhenRatesAreLoadedAndStale) {
  int count = 0;
  // Captured by reference: raising count later changes what the window sees on its next tick.
  PageHooks.KursyCount = [&] { return count; };
  int loads = 0;
  PageHooks.LoadKursy = [&] { ++loads; };
  Record("ShowKursy", PageHooks.ShowKursy);
  Panel& p = Open();
  // Three days back is stale on any day of the week: yesterday was a Friday
  // on a Saturday, whose rates are still the latest, so nothing is asked then.
  const QDate stale = platform::Today().addDays(-3);
  WriteIni("waluty", "last", stale.toString(Qt::ISODate), "update.ini");
  // No rates: loaded, nothing asked.
  p.RunAfterWhile_Timer();
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(boxes.Calls().isEmpty());
  // Stale rates with kursy_auto set: asked; OK opens the window.
  count = 3;
  // Queued before the tick, because the question is asked and answered inside it.
  boxes.Answer(vb::vbOK);
  p.RunAfterWhile_Timer();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith("Ostatnio pobrane kursy walut są z dnia " +
                                            stale.toString("dd.MM.yyyy")));
  EXPECT_EQ(Count("ShowKursy"), 1);
  EXPECT_FALSE(p.RunAfterWhile.isActive());
  // Today's table: no question.
  WriteIni("waluty", "last", platform::Today().toString(Qt::ISODate), "update.ini");
  p.RunAfterWhile_Timer();
  // The capture keeps earlier boxes, so a total still at 1 means this tick asked nothing.
  EXPECT_EQ(boxes.Calls().size(), 1);
}
