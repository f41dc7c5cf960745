// The one wiring point: InstallModules sets the hooks between the
// subsystems, commands are registered only under names the main window
// knows, and the commands still without a handler are listed.
#include <QRadioButton>
#include <iostream>

#include "app/modules.h"
#include "controls/selectperiod.h"
#include "controls/selectprzedzial.h"
#include "database/login.h"
#include "invoices/towarpole_edit.h"
#include "mainwindow/panel_fixture.h"
#include "shared/listview.h"

using panelfixture::PanelTest;

namespace {

TEST(PanelWiring, RegisterCommandTakesOnlyNamesTheMainWindowKnows) {
  PageHooks = PanelPageHooks{};
  int runs = 0;
  EXPECT_TRUE(RegisterCommand(QStringLiteral("KontrahenciMnuNew"), [&](Panel&) { ++runs; }));
  EXPECT_TRUE(PageHooks.Commands.contains(QStringLiteral("KontrahenciMnuNew")));
  EXPECT_FALSE(RegisterCommand(QStringLiteral("KontrahenciMnuNowy"), [&](Panel&) { ++runs; }));
  EXPECT_FALSE(RegisterCommand(QString(), [&](Panel&) { ++runs; }));
  EXPECT_FALSE(PageHooks.Commands.contains(QStringLiteral("KontrahenciMnuNowy")));
  PageHooks = PanelPageHooks{};
}

TEST(PanelWiring, InstallModulesSetsTheHandOversBetweenLoginAndMainWindow) {
  OpenMainWindow = nullptr;
  ShowLoginAfterPanel = nullptr;
  InstallModules();
  EXPECT_TRUE(OpenMainWindow);
  EXPECT_TRUE(ShowLoginAfterPanel);
  OpenMainWindow = nullptr;
  ShowLoginAfterPanel = nullptr;
  PageHooks = PanelPageHooks{};
}

// Every menu entry of the main window that runs a command is a known
// command; the list of those still without a handler is printed, and it
// shrinks as the pages are built.
TEST_F(PanelTest, MenuEntriesAndToolbarCommandsWithoutAHandler) {
  Panel& p = Open();
  for (const QString& name : p.CommandEntries()) EXPECT_TRUE(IsPanelCommand(name)) << name.toStdString();

  PageHooks = PanelPageHooks{};
  InstallModules();
  QStringList unhandled;
  for (const QString& name : PanelCommandNames())
    if (!PageHooks.Commands.value(name)) unhandled << name;
  std::cout << "Commands without a handler (" << unhandled.size() << " of " << PanelCommandNames().size()
            << "): " << unhandled.join(QStringLiteral(", ")).toStdString() << std::endl;
  RecordProperty("unhandled_commands", unhandled.join(QLatin1Char(' ')).toStdString());
  OpenMainWindow = nullptr;
  ShowLoginAfterPanel = nullptr;
}

// The lists of the main window show their columns from the start: the
// bound sets, the orders list the set of its kind, and the labels and
// debtors lists their fixed columns; the rows' icons come from ImageList1.
TEST_F(PanelTest, EveryListShowsItsColumnsAfterLoad) {
  PageHooks.Zamowienia_SetRodzaj = nullptr;
  Panel& p = Open();
  for (ListView* list : {p.Faktury_Lista, p.ListyList, p.ZleceniaList, p.Kontrahenci_Lista, p.KasaList,
                         p.EtykietyListItems, p.DluznicyList})
    EXPECT_GT(list->ColumnCount(), 0) << list->objectName().toStdString();
  EXPECT_EQ(p.ZleceniaList->Tag, QStringLiteral("Zlecenia"));
  EXPECT_EQ(p.EtykietyListItems->Column(1).Text, QStringLiteral("Nazwa"));

  // The kind options switch the orders list's columns.
  p.ZamowieniaRodzaj[2]->click();
  EXPECT_EQ(p.ZleceniaList->Tag, QStringLiteral("Zamówienia"));

  for (const char* key : {"dir", "dir_open", "paper", "red", "ok", "desc", "mobile", "person"})
    EXPECT_FALSE(p.ImageList1.Picture(QString::fromLatin1(key)).isNull()) << key;
  EXPECT_EQ(p.ImageList1.Keys().indexOf(QStringLiteral("dir")), 0);
  EXPECT_EQ(p.ImageList1.Keys().indexOf(QStringLiteral("dir_open")), 1);
  EXPECT_FALSE(p.ImageList1.Picture(10).isNull());
  EXPECT_EQ(p.ilTerminarz.Count(), 10);
  EXPECT_FALSE(p.ilTerminarz.Picture(QStringLiteral("Konieczność")).isNull());
  EXPECT_EQ(p.ImageList4.Count(), 12);
  EXPECT_EQ(p.Kontrahenci_Lista->SmallIcons(), p.Kontrahenci_Lista->BigRow() ? &p.ilBigger : &p.ImageList1);
}

}  // namespace
