// The main window's load, section switch and close on a new firm.
#include <QComboBox>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTextBrowser>

#include "controls/dluznicylist.h"
#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "mainwindow/panelrules.h"
#include "panel_fixture.h"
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

QStringList VisibleButtons(Panel& panel) {
  QStringList keys;
  TBNItems* items = panel.Toolbar_main->ListItems();
  for (int i = 1; i <= items->Count(); ++i)
    if (items->Item(i)->Visible()) keys << items->Item(i)->Key();
  return keys;
}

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

  const QStringList captions{
      "Kolvane",          "Zlecenia i zamówienia", "Terminarz", "Kontrahenci", "Dłużnicy",
      "Usługi i magazyn", "Kasa i raporty kasowe", "Poczta"};
  ASSERT_EQ(p.MenuList->Count(), 8);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(p.MenuList->Item(i)->Caption(), captions[i - 1]);
  EXPECT_EQ(p.MenuList->SelectedIndex(), 1);
  EXPECT_EQ(p.windowTitle(), "Kolvane - Kolvane");
  EXPECT_EQ(VisiblePage(p), 0);
  EXPECT_EQ(VisibleButtons(p), QStringList{"options"});
  EXPECT_EQ(VisiblePane(p), "LinksList");
  EXPECT_EQ(p.StatusText(1), "Witaj w Kolvane");
  EXPECT_EQ(p.StatusText(3), StatusDateText(QDate::currentDate()));
  EXPECT_EQ(p.Toolbar_main->ListItems()->Count(), 17);
  EXPECT_EQ(p.Toolbar_main->ListItems()->Item("events")->Image(), "raporty");

  // The periods of the pages and the kinds restored from the new file.
  const QDate today = QDate::currentDate();
  EXPECT_EQ(p.KasaCurrentDate->text(), QString::number(today.year()) + ", wszyscy kontrahenci");
  EXPECT_TRUE(p.ZamowieniaRodzaj[0]->isChecked());
  EXPECT_EQ(Count("Zamowienia_SetRodzaj 0"), 1);

  // The lists that carry one column set have their columns; the orders and
  // goods lists get theirs when their kind is chosen.
  EXPECT_NE(ListColumnSets.Find("Kasa"), nullptr);
  EXPECT_GT(p.Kontrahenci_Lista->ColumnCount(), 0);
  EXPECT_EQ(p.Towar_Lista->ColumnCount(), 0);

  // The currency-rate reminder waits for its tick after an ordinary login.
  EXPECT_TRUE(reminderArmed);
  EXPECT_FALSE(p.RunSth.isActive());
}

TEST_F(PanelTest, StoredKindsAndThreeDecimalsAreRestored) {
  panelfixture::OnFile(path, "UPDATE opcje_dane_firmy SET dokladnosc = -1, inne_opcje = ?",
                       {QString("faktury_visible 2;0\r\nfaktury_sort 0;1\r\n")});
  panelfixture::OnFile(path, "DELETE FROM options WHERE nazwa = 'zamowienia_visible'");
  panelfixture::OnFile(path, "INSERT INTO options (nazwa, wartosc) VALUES ('zamowienia_visible', '1')");
  Panel::FreeStart();
  Panel& p = Open();
  EXPECT_EQ(AmountFormat, "0.000");
  EXPECT_TRUE(p.ZamowieniaRodzaj[1]->isChecked());
  EXPECT_EQ(Count("Zamowienia_SetRodzaj 1"), 1);
  // Right after a new firm the currency-rate reminder is not armed; the
  // close clears the flag for the next login.
  EXPECT_FALSE(reminderArmed);
  p.close();
  EXPECT_FALSE(Panel::FreeStartFlag);
}

TEST_F(PanelTest, UpdateCheckIsArmedWhenItsIntervalHasPassed) {
  WriteIni("general", "how", "7", "update.ini");
  WriteIni("general", "last", QDate::currentDate().addDays(-14).toString(Qt::ISODate), "update.ini");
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
  WriteIni("general", "last", QDate::currentDate().addDays(-5).toString(Qt::ISODate), "update.ini");
  Open();
  QCoreApplication::processEvents();
  EXPECT_EQ(shown, 1);
}

// Damaged stored values take their defaults; the load goes on to its end.
TEST_F(PanelTest, MalformedStoredValuesTakeTheirDefaults) {
  struct Case {
    QVariant inneOpcje;
    QString ordersKind;
    QStringList defaults;
  };
  const Case cases[] = {
      {QString("faktury_visible x;0\r\n"), "7", {"zamowienia_visible"}},
      {QString("faktury_sort 0;1\r\n"), "", {}},
      {QVariant(), "abc", {"zamowienia_visible"}},
      {QString("faktury_visible 5;0\r\n"), "2", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inneOpcje.toString().toStdString());
    panel.reset();
    CloseDatabase();
    calls.clear();
    panelfixture::OnFile(path, "UPDATE opcje_dane_firmy SET inne_opcje = ?", {c.inneOpcje});
    panelfixture::OnFile(path, "DELETE FROM options WHERE nazwa = 'zamowienia_visible'");
    if (!c.ordersKind.isEmpty())
      panelfixture::OnFile(path, "INSERT INTO options (nazwa, wartosc) VALUES ('zamowienia_visible', ?)",
                           {c.ordersKind});
    Panel& p = Open();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(p.StartDefaults, c.defaults);
    const int ordersKind = c.ordersKind == "2" ? 2 : 0;
    EXPECT_TRUE(p.ZamowieniaRodzaj[size_t(ordersKind)]->isChecked());
    // The later steps ran: the start page and the section list are there.
    EXPECT_EQ(p.MenuList->Count(), 8);
    EXPECT_EQ(VisiblePage(p), 0);
    EXPECT_TRUE(reminderArmed);
  }
}

TEST_F(PanelTest, EverySectionShowsItsCaptionButtonsMenuAndSidePane) {
  PageHooks.Kasa_GetKat = nullptr;  // the cash tree as it is before the cash desk exists
  Panel& p = Open();
  struct Case {
    int index;
    int page;
    QString title;
    QStringList buttons;
    QMenu* Panel::*menu;
    QString pane;
  };
  const Case cases[] = {
      {2,
       8,
       "Zlecenia i zamówienia - Kolvane",
       {"new", "edit", "del", "print", "fromnet"},
       nullptr,
       "FlexView"},
      {3,
       2,
       "Terminarz - Kolvane",
       {"new", "edit", "del", "view", "print", "porzadkuj"},
       &Panel::TerminarzMnu,
       "TerminarzPrev"},
      {4,
       3,
       "Kontrahenci - Kolvane",
       {"new", "edit", "del", "move", "events", "search", "print"},
       &Panel::KontrahenciMnu,
       "KatMain"},
      {5, 7, "Dłużnicy - Kolvane", {"new", "edit", "print"}, &Panel::DluznicyMnu, "FlexView"},
      // A goods tree built for the first time opens on "Usługi", whose
      // services have no warehouse documents.
      {6,
       4,
       "Usługi i magazyn - Kolvane",
       {"new", "edit", "del", "move", "search", "print", "tonet"},
       &Panel::TowarMnu,
       "KatMain"},
      {7, 5, "Kasa i raporty kasowe - Kolvane", {}, nullptr, "KatMain"},
      {8, 9, "Poczta - Kolvane", {"new", "del", "print", "options"}, nullptr, "KatMain"},
      {1, 0, "Kolvane - Kolvane", {"options"}, nullptr, "LinksList"},
  };
  QMenu* Panel::*sectionMenus[] = {&Panel::TerminarzMnu, &Panel::KontrahenciMnu, &Panel::TowarMnu,
                                   &Panel::DluznicyMnu, &Panel::KasaMnu};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    p.MenuList->Item(c.index)->SetSelected(true);
    p.ShowSection(c.index);
    EXPECT_EQ(p.windowTitle(), c.title);
    // The post page's toolbar title is the path of its label node.
    EXPECT_EQ(p.Toolbar_main->Title(),
              c.page == 9 ? "Etykiety \\ Kontrahenci" : c.title.section(" - ", 0, 0));
    EXPECT_EQ(VisiblePage(p), c.page);
    EXPECT_EQ(p.CurrentPage, c.page);
    // The cash and post pages take their keys from the chosen node; an
    // empty cash tree shows none.
    EXPECT_EQ(VisibleButtons(p), c.buttons);
    for (QMenu* Panel::*menu : sectionMenus)
      EXPECT_EQ((p.*menu)->menuAction()->isVisible(), menu == c.menu) << (p.*menu)->title().toStdString();
    EXPECT_EQ(VisiblePane(p), c.pane);
    if (c.pane == "KatMain") {
      EXPECT_EQ(p.KatMain->CaptionName(), c.title.section(" - ", 0, 0));
    }
    EXPECT_EQ(p.KatMain->Button[0]->isVisibleTo(p.KatMain), c.page != 9);
    EXPECT_EQ(p.KatMain->LabelEdit(), c.page == 9 ? 1 : 0);
  }
  // The post tree is built with its four fixed nodes.
  p.ShowSection(8);
  ASSERT_EQ(p.KatMain->Nodes().Count(), 4);
  EXPECT_EQ(KatNodes::Key(p.KatMain->Nodes().Item(2)), "etykiety_kontrahenci");
  // Node 1, "Etykiety", hands over to its first label node.
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), "etykiety_kontrahenci");
  EXPECT_EQ(p.PocztaNodeIndex, 2);
  EXPECT_FALSE(p.dane_poczta[0]->isHidden());
}

TEST_F(PanelTest, SectionReloadsFollowTheChangeFlags) {
  Panel& p = Open();
  calls.clear();
  // Scheduler: the planner goes to today at the first show only.
  p.ShowSection(3);
  p.ShowSection(1);
  p.ShowSection(3);
  EXPECT_EQ(Count("TerminarzList_Refresh " + QDate::currentDate().toString(Qt::ISODate)), 1);
  EXPECT_EQ(Count("Terminarz_SetStatus"), 2);
  EXPECT_TRUE(p.TerminarzShown);

  // An invoice saved behind another section: the debtors section reloads
  // once at its next show, for the first kind, and writes its status.
  testsupport::TellKinds(Change::Invoices | Change::Debtors);
  EXPECT_TRUE(p.Stale(Page::Dluznicy));
  calls.clear();
  p.ShowSection(5);
  EXPECT_EQ(Count("Dluznicy_SetRodzaj"), 1);
  EXPECT_EQ(Count("Dluznicy_SetStatus"), 1);
  EXPECT_FALSE(p.Stale(Page::Dluznicy));
  EXPECT_EQ(p.DluznicyRodzaj->currentText(), "Zadłużeni klienci");

  // The start section leaves the debtors to their own page.
  p.ShowSection(1);
  calls.clear();
  testsupport::TellKinds(Change::Invoices | Change::Debtors);
  p.ShowSection(1);
  EXPECT_EQ(Count("Dluznicy_SetRodzaj"), 0);
  EXPECT_TRUE(p.Stale(Page::Dluznicy));

  // With the debtors shown, a save reloads them at once, for the kind shown;
  // the side pane and status are theirs again.
  p.DluznicyList->Add();
  p.ShowSection(5);
  p.DluznicyRodzaj->setCurrentIndex(1);
  calls.clear();
  testsupport::TellKinds(Change::Invoices);
  EXPECT_EQ(Count("Dluznicy_SetRodzaj"), 1);
  EXPECT_EQ(Count("Dluznicy_SetStatus"), 1);
  EXPECT_EQ(Count("Dluznicy_ShowDetail"), 1);
  EXPECT_EQ(p.DluznicyRodzaj->currentIndex(), 1);
  EXPECT_FALSE(p.Stale(Page::Dluznicy));

  // Orders: the list is loaded through the chosen kind while it is empty.
  p.ZamowieniaRodzaj[1]->setChecked(true);
  calls.clear();
  p.ShowSection(2);
  EXPECT_EQ(Count("Zamowienia_SetRodzaj 1"), 1);
  EXPECT_EQ(p.FlexView->Caption(), "Kolvane Mobile");

  // Contractors reset the loaded node, so the empty list is loaded for the
  // root even though node 1 was the one loaded last; cash hands over its
  // tree with the list empty.
  p.LoadedNodeIndex = 1;
  p.MenuList->Item(4)->SetSelected(true);
  p.ShowSection(4);
  EXPECT_EQ(p.KontrahenciNodeIndex, 1);
  EXPECT_EQ(p.LoadedNodeIndex, 1);
  EXPECT_EQ(p.StatusText(1), "Kontrahenci: 0");
  calls.clear();
  p.ShowSection(7);
  EXPECT_EQ(Count("Kasa_GetKat 1"), 1);
}

TEST_F(PanelTest, CloseWritesTheSettingsBackAndPurgesOldReminders) {
  const QDateTime now = QDateTime::currentDateTime();
  panelfixture::OnFile(path,
                       "INSERT INTO terminarz_zalegle (id_terminarz, data) VALUES (1, ?), (2, ?), (3, ?)",
                       {now.addSecs(-25 * 3600), now.addSecs(-23 * 3600), now.addDays(-30)});
  Panel& p = Open();
  p.ZamowieniaRodzaj[2]->setChecked(true);
  ASSERT_TRUE(p.close());
  EXPECT_TRUE(p.Unloaded());
  EXPECT_FALSE(CurrentDatabase);
  EXPECT_FALSE(AppOptions);
  EXPECT_EQ(ListColumnSets.Count(), 0);

  auto database = db::Database::Open(path, DatabasePassword());
  const QString text = database->Scalar("SELECT inne_opcje FROM opcje_dane_firmy").toString();
  EXPECT_TRUE(text.contains("kontakty_sort 0;0\r\n"));
  EXPECT_TRUE(text.contains("towar_active 1\r\n"));
  EXPECT_EQ(database->Scalar("SELECT wartosc FROM options WHERE nazwa = 'zamowienia_visible'").toString(),
            "2");
  EXPECT_EQ(database->Scalar("SELECT COUNT(*) FROM options WHERE nazwa = 'zamowienia_visible'").toInt(), 1);
  EXPECT_EQ(database->Scalar("SELECT group_concat(id_terminarz) FROM terminarz_zalegle").toString(), "2");
}

TEST_F(PanelTest, SwitchingTheUserClosesTheFirmAndTheNextLoginReadsTheNewFile) {
  int loginShown = 0;
  ShowLoginAfterPanel = [&] {
    ++loginShown;
    EXPECT_FALSE(CurrentDatabase) << "the login window comes after the database was closed";
  };
  Panel& first = Open();
  first.ZamowieniaRodzaj[2]->setChecked(true);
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
  EXPECT_TRUE(second.ZamowieniaRodzaj[0]->isChecked());
  second.Zamknij->trigger();
  EXPECT_EQ(loginShown, 1) << "Zamknij does not show the login window";

  path = firstPath;
  Panel& again = Open();
  EXPECT_EQ(AmountFormat, "0.00");
  EXPECT_TRUE(again.ZamowieniaRodzaj[2]->isChecked());
  EXPECT_EQ(Count("Zamowienia_SetRodzaj 2"), 1);
}
