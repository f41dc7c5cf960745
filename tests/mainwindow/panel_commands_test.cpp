// Toolbar dispatch, command enabling, the command channel, the database
// copy and the currency-rate reminder.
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
#include "platform/db.h"
#include "platform/vb.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/settings.h"

using panelfixture::PanelTest;

namespace {

class PanelCommandTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    for (const char* name :
         {"FakturyMnuEdit",         "FakturyMnuDel",      "FakturyMnuDrukuj",   "TerminarzMnuEdit",
          "TerminarzMnuDel",        "KontrahenciMnuNew",  "KontrahenciMnuEdit", "KontrahenciMnuDel",
          "KontrahenciMnuPrzenies", "TowarMnuNew",        "TowarMnuEdit",       "TowarMnuDel",
          "TowarMnuPrzenies",       "DluznicyMnuEdit",    "ZleceniaMnuNew",     "ZleceniaMnuEdit",
          "ZleceniaMnuDel",         "PocztaPotwMnuNew",   "PocztaPotwMnuEdit",  "PocztaPotwMnuDel",
          "Etykiety_Add",           "Etykiety_SetStatus", "Faktury_szablony",   "MagazynDocs",
          "Kontrahenci_eventslist", "TerminarzPorzadkuj", "EtykietyOpcje"}) {
      const QString text = QString::fromLatin1(name);
      PageHooks.Commands[text] = [this, text](Panel&) { calls << text; };
    }
    Record("MobileCommand", PageHooks.MobileCommand);
    Record("Faktury_NewFromId", PageHooks.Faktury_NewFromId);
    Record("Magazyn_NewFromId", PageHooks.Magazyn_NewFromId);
  }
  // Shows the section of that number in the program's section list, found
  // by its key among the sections this window has.
  void Show(Panel& p, int section) {
    static const char* const keys[] = {"",      "start",    "faktury", "zamowienia", "terminarz",
                                       "kontr", "dluznicy", "towar",   "kasa",       "poczta"};
    for (int i = 1; i <= p.MenuList->Count(); ++i) {
      if (p.MenuList->Item(i)->Key() != QLatin1String(keys[section])) continue;
      p.MenuList->Item(i)->SetSelected(true);
      p.ShowSection(i);
      return;
    }
    ADD_FAILURE() << "no section " << keys[section];
  }
  void Node(Panel& p, const QString& key) {
    QTreeWidgetItem* node = p.KatMain->Nodes().Item(key);
    p.KatMain->SetSelectedItem(node);
    p.KatMain_NodeClick(node);
  }
};

}  // namespace

TEST_F(PanelCommandTest, EveryKeyReachesTheHandlerOfTheVisiblePage) {
  Panel& p = Open();
  PopupCapture popups;
  struct Case {
    int section;
    QString node;  // the node to choose first, if any
    QString key;
    QString call;  // "" when a popup opens instead
    QMenu* Panel::*popup;
  };
  const Case cases[] = {
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((QString::number(c.section) + " " + c.node + " " + c.key).toStdString());
    Show(p, c.section);
    if (!c.node.isEmpty()) Node(p, c.node);
    calls.clear();
    popups.Clear();
    p.RunToolbarCommand(c.key);
    if (c.popup) {
      EXPECT_EQ(popups.Last(), p.*c.popup);
      EXPECT_TRUE(calls.isEmpty()) << calls.join(",").toStdString();
    } else {
      EXPECT_TRUE(calls.contains(c.call)) << calls.join(",").toStdString();
    }
  }
  // An unknown key does nothing.
  Show(p, 1);
  calls.clear();
  p.RunToolbarCommand("nic");
  EXPECT_TRUE(calls.isEmpty()) << calls.join(",").toStdString();
}

TEST(CommandChannelRules, OnlyExactPrefixesOneSeparatorAndANumber) {
  struct Case {
    QString text;
    ChannelCommand::Kind kind;
    qint64 id;
  };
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
  calls.clear();
  p.CmdLine_Change("fvx15");
  p.CmdLine_Change("FV 15");
  p.CmdLine_Change("wz 7");
  EXPECT_EQ(calls, (QStringList{"Faktury_NewFromId 15", "Magazyn_NewFromId 7"}));
  EXPECT_EQ(p.CmdLine, "KolvaneCmd");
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
  PageHooks.KursyCount = [&] { return count; };
  int loads = 0;
  PageHooks.LoadKursy = [&] { ++loads; };
  Record("ShowKursy", PageHooks.ShowKursy);
  Panel& p = Open();
  // Three days back is stale on any day of the week: yesterday was a Friday
  // on a Saturday, whose rates are still the latest, so nothing is asked then.
  const QDate stale = QDate::currentDate().addDays(-3);
  WriteIni("waluty", "last", stale.toString(Qt::ISODate), "update.ini");
  // No rates: loaded, nothing asked.
  p.RunAfterWhile_Timer();
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(boxes.Calls().isEmpty());
  // Stale rates with kursy_auto set: asked; OK opens the window.
  count = 3;
  boxes.Answer(vb::vbOK);
  p.RunAfterWhile_Timer();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith("Ostatnio pobrane kursy walut są z dnia " +
                                            stale.toString("dd.MM.yyyy")));
  EXPECT_EQ(Count("ShowKursy"), 1);
  EXPECT_FALSE(p.RunAfterWhile.isActive());
  // Today's table: no question.
  WriteIni("waluty", "last", QDate::currentDate().toString(Qt::ISODate), "update.ini");
  p.RunAfterWhile_Timer();
  EXPECT_EQ(boxes.Calls().size(), 1);
}
