// The two folder pages of the main window, installed by their registers'
// installs: the contractors ("Kontrahenci") and the goods ("Usługi i
// magazyn"). Their trees and lists, the folder commands of the window on
// them, their toolbar keys and rules, their part of the load, the layout and
// the close, and a failing list formula of the firm's file.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include "../mainwindow/panel_fixture.h"
#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/selectperiod.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "mainwindow/foldertree.h"
#include "mainwindow/panelrules.h"
#include "registers/kontrahenci_install.h"
#include "registers/kontrahenci_section.h"
#include "registers/towar_install.h"
#include "registers/towar_section.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "support/notices.h"

namespace {

qint64 FsInsert(const QString& sql, const QVariantList& params = {}) {
  CurrentDatabase->Execute(sql, params);
  return CurrentDatabase->LastInsertId();
}

qint64 FsFolder(const QString& table, const QString& name, qint64 parent, int rodzaj = -1) {
  if (rodzaj < 0) return FsInsert("INSERT INTO " + table + " (nazwa, id_kat) VALUES (?, ?)", {name, parent});
  return FsInsert("INSERT INTO " + table + " (nazwa, id_kat, rodzaj) VALUES (?, ?, ?)",
                  {name, parent, rodzaj});
}

qint64 FsScalar(const QString& sql, const QVariantList& params = {}) {
  return CurrentDatabase->Scalar(sql, params).toLongLong();
}

QStringList FsTexts(const QTreeWidgetItem* node) {
  QStringList texts;
  for (int i = 0; i < node->childCount(); ++i) texts << node->child(i)->text(0);
  return texts;
}

QStringList FsVisibleButtons(Panel& panel) {
  QStringList keys;
  TBNItems* items = panel.Toolbar_main->ListItems();
  for (int i = 1; i <= items->Count(); ++i)
    if (items->Item(i)->Visible()) keys << items->Item(i)->Key();
  return keys;
}

// The index of a section in the section list, 0 when it is not there.
int FsSectionIndex(Panel& p, const char* key) {
  for (int i = 1; i <= p.MenuList->Count(); ++i)
    if (p.MenuList->Item(i)->Key() == QLatin1String(key)) return i;
  return 0;
}

class FolderSectionsTest : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallKontrahenci();
    InstallTowar();
  }
  void TearDown() override {
    PanelTest::TearDown();
    ResetInstalledSectionPages();
    KontrahenciMiniHook = nullptr;
  }
  // The window on a firm whose seeded folders are gone, so that each test
  // builds its own trees.
  void OpenBare() {
    Open();
    CurrentDatabase->Execute("DELETE FROM kategorie_kontrahenci");
    CurrentDatabase->Execute("DELETE FROM kategorie_towar");
  }
  Panel& ShowTree(Page page) {
    EXPECT_TRUE(panelfixture::ShowPageOf(*panel, page));
    return *panel;
  }
  void Click(const QString& key) {
    QTreeWidgetItem* node = panel->KatMain->Nodes().Item(key);
    ASSERT_NE(node, nullptr) << key.toStdString();
    panel->KatMain->SetSelectedItem(node);
    panel->KatMain_NodeClick(node);
  }
  ContractorsPage& Contractors() { return *ContractorsPage::Of(*panel); }
  GoodsPage& Goods() { return *GoodsPage::Of(*panel); }
  ListView* ContractorList() { return Contractors().Kontrahenci_Lista; }
  ListView* GoodsList() { return Goods().Towar_Lista; }
};

}  // namespace

TEST_F(FolderSectionsTest, ContractorTreeListsFoldersAndLoadsTheChosenOne) {
  OpenBare();
  const qint64 b = FsFolder("kategorie_kontrahenci", "Bbb", 0);
  const qint64 a = FsFolder("kategorie_kontrahenci", "Aaa", 0);
  const qint64 a1 = FsFolder("kategorie_kontrahenci", "Pod", a);
  FsInsert(
      "INSERT INTO kontrahenci (nazwisko, kat) VALUES ('Nowak', ?), ('Kowalski', ?), ('Zieliński', ?), "
      "('Bez folderu', 0)",
      {a, a1, b});
  Panel& p = ShowTree(Page::Kontrahenci);
  KatNodes& nodes = p.KatMain->Nodes();
  ASSERT_EQ(nodes.Count(), 4);
  EXPECT_EQ(FsTexts(nodes.Item("ALL")), (QStringList{"Aaa", "Bbb"}));
  EXPECT_EQ(FsTexts(nodes.Item(QString("ID=%1").arg(a))), QStringList{"Pod"});
  // The root lists everyone, a folder only its own contractors.
  EXPECT_EQ(ContractorList()->Count(), 4);
  Click(QString("ID=%1").arg(a));
  EXPECT_EQ(ContractorList()->Count(), 1);
  EXPECT_EQ(p.StatusText(1), "Kontrahenci: 1");
  EXPECT_EQ(p.StatusText(2), "Wszystkie / Aaa");
  EXPECT_NE(ContractorList()->SelectedItem(), nullptr);
  // A contractor stored in the folder shown is written into its list at
  // once, and counted; another folder's is not.
  FsInsert("INSERT INTO kontrahenci (nazwisko, kat) VALUES ('Nowy', ?)", {a});
  EXPECT_EQ(ContractorList()->Count(), 2);
  EXPECT_EQ(p.StatusText(1), "Kontrahenci: 2");
  FsInsert("INSERT INTO kontrahenci (nazwisko, kat) VALUES ('Obcy', ?)", {b});
  EXPECT_EQ(ContractorList()->Count(), 2);
  // The same node again reloads nothing.
  ContractorList()->Remove(2);
  Click(QString("ID=%1").arg(a));
  EXPECT_EQ(ContractorList()->Count(), 1);
  // A rebuild without drawing keeps the list and reselects the node.
  Contractors().Kontrahenci_GetKat(p, false);
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), QString("ID=%1").arg(a));
  EXPECT_EQ(ContractorList()->Count(), 1);
  // A rebuild with drawing for a notice reads the folder again, keeping it
  // chosen.
  p.LoadedNodeIndex = -1;
  Contractors().Kontrahenci_GetKat(p, true);
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), QString("ID=%1").arg(a));
  EXPECT_EQ(ContractorList()->Count(), 2);
}

TEST_F(FolderSectionsTest, GoodsTreeSplitsServicesAndStockAndReloadsStaleStock) {
  OpenBare();
  const qint64 uslugi = FsFolder("kategorie_towar", "Naprawy", 0, 0);
  const qint64 stock = FsFolder("kategorie_towar", "Części", 0, 1);
  FsFolder("kategorie_towar", "Pod usługą, ale towar", uslugi, 1);
  FsInsert(
      "INSERT INTO towar (nazwa, kat, rodzaj) VALUES ('Usługa', ?, 0), ('Śruba', ?, 1), ('Wkręt', ?, 1), "
      "('Usługa w magazynie', ?, 0)",
      {uslugi, stock, stock, stock});
  Panel& p = ShowTree(Page::Towar);
  KatNodes& nodes = p.KatMain->Nodes();
  EXPECT_EQ(FsTexts(nodes.Item("ALL")), QStringList{"Naprawy"});
  EXPECT_EQ(FsTexts(nodes.Item("MAG")), QStringList{"Części"});
  EXPECT_EQ(FsTexts(nodes.Item(QString("ID=%1").arg(uslugi))), QStringList{"Pod usługą, ale towar"});
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), "ALL");
  EXPECT_EQ(p.StatusText(1), "Usługi: 2");
  EXPECT_FALSE(p.Toolbar_main->ListItems()->Find("docs")->Visible());
  EXPECT_EQ(GoodsList()->Tag, "Usługi");

  Click(QString("ID=%1").arg(stock));
  EXPECT_EQ(GoodsList()->Count(), 2) << "the service filed in a stock folder is not listed";
  EXPECT_EQ(GoodsList()->Tag, "Magazyn");
  EXPECT_EQ(p.StatusText(1), "Towar: 2");
  EXPECT_EQ(p.StatusText(2), "Magazyn / Części");
  EXPECT_TRUE(p.Toolbar_main->ListItems()->Find("docs")->Visible());

  // Goods stored in the folder shown are written into its list at once;
  // changed stock reloads the node already loaded, and clears the flag.
  FsInsert("INSERT INTO towar (nazwa, kat, rodzaj) VALUES ('Nakrętka', ?, 1)", {stock});
  EXPECT_EQ(GoodsList()->Count(), 3);
  GoodsList()->Remove(3);
  p.SetStale(Page::Towar, true);
  Click(QString("ID=%1").arg(stock));
  EXPECT_EQ(GoodsList()->Count(), 3);
  EXPECT_FALSE(p.Stale(Page::Towar));
}

TEST_F(FolderSectionsTest, NewRenameEmptyAndDeleteTouchExactlyTheirRows) {
  OpenBare();
  const qint64 top = FsFolder("kategorie_kontrahenci", "Góra", 0);
  const qint64 mid = FsFolder("kategorie_kontrahenci", "Środek", top);
  const qint64 low = FsFolder("kategorie_kontrahenci", "Dół", mid);
  const qint64 other = FsFolder("kategorie_kontrahenci", "Inny", 0);
  FsInsert("INSERT INTO kontrahenci (nazwisko, kat) VALUES ('a', ?), ('b', ?), ('c', ?), ('d', ?), ('e', 0)",
           {top, mid, low, other});
  Panel& p = ShowTree(Page::Kontrahenci);

  // New folder under the root: "Nowy katalog" at the top level, then named.
  Click("ALL");
  p.kat_new_Click();
  const qint64 created = FsScalar("SELECT MAX(id) FROM kategorie_kontrahenci");
  EXPECT_EQ(FsScalar("SELECT id_kat FROM kategorie_kontrahenci WHERE id = ?", {created}), 0);
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), QString("ne=%1").arg(created));
  p.KatMain_AfterEdit(QString::number(created), "O'Brien i S-ka");
  EXPECT_EQ(
      CurrentDatabase->Scalar("SELECT nazwa FROM kategorie_kontrahenci WHERE id = ?", {created}).toString(),
      "O'Brien i S-ka");
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), QString("ID=%1").arg(created));
  // A folder made under a folder hangs under it.
  Click(QString("ID=%1").arg(other));
  p.kat_new_Click();
  EXPECT_EQ(
      FsScalar(
          "SELECT id_kat FROM kategorie_kontrahenci WHERE id = (SELECT MAX(id) FROM kategorie_kontrahenci)"),
      other);

  // Enter and No keep everything; Yes empties only the folder's own contractors.
  Click(QString("ID=%1").arg(top));
  p.kat_empty_Click();
  EXPECT_EQ(FsScalar("SELECT COUNT(*) FROM kontrahenci"), 5);
  boxes.Answer(vb::vbNo);
  p.kat_empty_Click();
  EXPECT_EQ(FsScalar("SELECT COUNT(*) FROM kontrahenci"), 5);
  boxes.Answer(vb::vbYes);
  p.kat_empty_Click();
  EXPECT_EQ(boxes.LastPrompt(),
            "Wybrana opcja kasuje wszystkie elementy w katalogu. Czy na pewno tego chcesz?");
  EXPECT_EQ(FsScalar("SELECT COUNT(*) FROM kontrahenci"), 4);
  EXPECT_EQ(ContractorList()->Count(), 0);

  // Deleting takes the whole sub-tree with its contractors; Enter takes nothing.
  p.kat_del_Click();
  EXPECT_EQ(FsScalar("SELECT COUNT(*) FROM kategorie_kontrahenci WHERE id IN (?, ?, ?)", {top, mid, low}), 3);
  boxes.Answer(vb::vbYes);
  p.kat_del_Click();
  EXPECT_EQ(boxes.LastPrompt(), "Czy na pewno chcesz usunąć ten katalog?");
  EXPECT_EQ(FsScalar("SELECT COUNT(*) FROM kategorie_kontrahenci WHERE id IN (?, ?, ?)", {top, mid, low}), 0);
  EXPECT_EQ(FsScalar("SELECT COUNT(*) FROM kontrahenci"), 2);
  EXPECT_EQ(FsScalar("SELECT COUNT(*) FROM kontrahenci WHERE kat = ?", {other}), 1);
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), "ALL");
  EXPECT_EQ(ContractorList()->Count(), 2);

  // A root is never deleted nor asked about.
  const int asked = int(boxes.Calls().size());
  p.kat_del_Click();
  EXPECT_EQ(boxes.Calls().size(), asked);
}

TEST_F(FolderSectionsTest, NewGoodsFolderTakesTheSideOfItsPlace) {
  OpenBare();
  Panel& p = ShowTree(Page::Towar);
  struct Case {
    QString node;
    int rodzaj;
  };
  for (const Case& c : {Case{"MAG", 1}, Case{"ALL", 0}}) {
    Click(c.node);
    p.kat_new_Click();
    const qint64 id = FsScalar("SELECT MAX(id) FROM kategorie_towar");
    EXPECT_EQ(FsScalar("SELECT rodzaj FROM kategorie_towar WHERE id = ?", {id}), c.rodzaj)
        << c.node.toStdString();
    EXPECT_EQ(FsScalar("SELECT id_kat FROM kategorie_towar WHERE id = ?", {id}), 0);
  }
}

TEST_F(FolderSectionsTest, RightClickEnablesTheFolderEntriesOnlyOnAFolder) {
  OpenBare();
  FsFolder("kategorie_kontrahenci", "Jeden", 0);
  Panel& p = ShowTree(Page::Kontrahenci);
  PopupCapture popups;
  // Root selected: edit, empty and delete off.
  p.KatMain_MouseUp(2, 0, 200, 200);
  EXPECT_EQ(popups.Last(), p.kats);
  EXPECT_FALSE(p.MenuEntry("kat_del")->isEnabled());
  EXPECT_TRUE(p.MenuEntry("kat_new")->isEnabled());
  // A left button opens nothing.
  popups.Clear();
  p.KatMain_MouseUp(1, 0, 200, 200);
  EXPECT_EQ(popups.Last(), nullptr);
}

// A rename through the tree's label editor sorts the folders of each level
// in the Polish order of the lists, keeps "Usługi" above "Magazyn" and shows
// the renamed folder's path in the status bar.
TEST_F(FolderSectionsTest, RenameKeepsTheFixedRootsAndShowsTheNewPath) {
  OpenBare();
  const qint64 zebra = FsFolder("kategorie_towar", "Zebra", 0, 1);
  FsFolder("kategorie_towar", "Łopaty", 0, 1);
  FsFolder("kategorie_towar", "Lampy", 0, 1);
  Panel& p = ShowTree(Page::Towar);
  Click(QString("ID=%1").arg(zebra));
  ASSERT_EQ(p.StatusText(2), "Magazyn / Zebra");

  p.KatMain->StartLabelEdit();
  auto* editor = p.KatMain->Kats->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("Ćwieki");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_EQ(CurrentDatabase->Scalar("SELECT nazwa FROM kategorie_towar WHERE id = ?", {zebra}).toString(),
            "Ćwieki");
  QTreeWidget* tree = p.KatMain->Kats;
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Usługi");
  EXPECT_EQ(tree->topLevelItem(1)->text(0), "Magazyn");
  // C < Ć < L < Ł, as the lists and the database order them.
  EXPECT_EQ(FsTexts(tree->topLevelItem(1)), (QStringList{"Ćwieki", "Lampy", "Łopaty"}));
  EXPECT_EQ(p.StatusText(2), "Magazyn / Ćwieki");
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

// The keys of each page reach the command of its entry (recorded here in
// place of the registers' own), the shared ones their command or hook.
TEST_F(FolderSectionsTest, EveryKeyReachesTheCommandOfItsPage) {
  for (const char* name : {"KontrahenciMnuNew", "KontrahenciMnuEdit", "KontrahenciMnuDel",
                           "KontrahenciMnuPrzenies", "Kontrahenci_eventslist", "TowarMnuNew", "TowarMnuEdit",
                           "TowarMnuDel", "TowarMnuPrzenies", "MagazynDocs"}) {
    const QString text = QString::fromLatin1(name);
    PageHooks.Commands[text] = [this, text](Panel&) { calls << text; };
  }
  Record("MobileCommand", PageHooks.MobileCommand);
  Panel& p = Open();
  struct Case {
    Page page;
    QString key;
    QString call;
  };
  const Case cases[] = {
      {Page::Kontrahenci, "new", "KontrahenciMnuNew"},
      {Page::Kontrahenci, "edit", "KontrahenciMnuEdit"},
      {Page::Kontrahenci, "del", "KontrahenciMnuDel"},
      {Page::Kontrahenci, "move", "KontrahenciMnuPrzenies"},
      {Page::Kontrahenci, "events", "Kontrahenci_eventslist"},
      {Page::Towar, "new", "TowarMnuNew"},
      {Page::Towar, "edit", "TowarMnuEdit"},
      {Page::Towar, "del", "TowarMnuDel"},
      {Page::Towar, "move", "TowarMnuPrzenies"},
      {Page::Towar, "docs", "MagazynDocs"},
      {Page::Towar, "tonet", "MobileCommand 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((QString::number(int(c.page)) + " " + c.key).toStdString());
    ASSERT_TRUE(panelfixture::ShowPageOf(p, c.page));
    calls.clear();
    p.RunToolbarCommand(c.key);
    EXPECT_EQ(calls, QStringList{c.call});
  }
  // Another page's key does nothing on these pages.
  for (Page page : {Page::Kontrahenci, Page::Towar}) {
    ASSERT_TRUE(panelfixture::ShowPageOf(p, page));
    calls.clear();
    p.RunToolbarCommand("porzadkuj");
    p.RunToolbarCommand("nic");
    EXPECT_TRUE(calls.isEmpty()) << calls.join(",").toStdString();
  }
}

TEST_F(FolderSectionsTest, ContractorAndGoodsEnablingReadsRowsAndFolder) {
  Panel& p = Open();
  CurrentDatabase->Execute("INSERT INTO kontrahenci (nazwisko, kat) VALUES ('a', 0), ('b', 0)");
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Kontrahenci));
  auto on = [&](const char* name) { return p.MenuEntry(name)->isEnabled(); };
  auto button = [&](const char* key) { return p.Toolbar_main->ListItems()->Find(key)->Enabled(); };
  // The root with one selected row: no move, no serial invoice.
  ASSERT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), "ALL");
  p.SetButtonsEnabled(4);
  EXPECT_TRUE(button("edit"));
  EXPECT_FALSE(button("move"));
  EXPECT_FALSE(on("KontrahenciMnuSerial"));
  EXPECT_TRUE(on("kat_print"));
  ContractorList()->Item(2)->SetSelected(true);
  ContractorList()->Item(1)->SetSelected(true);
  p.SetButtonsEnabled(4);
  EXPECT_TRUE(on("KontrahenciMnuSerial"));
  // A folder without contractors: nothing to print or empty.
  Click(KatNodes::Key(p.KatMain->Nodes().Item(2)));
  p.SetButtonsEnabled(4);
  EXPECT_FALSE(button("print"));
  EXPECT_FALSE(on("kat_empty"));
  EXPECT_FALSE(button("edit"));

  // Goods: the documents entries and their separator hide on the services
  // side.
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Towar));
  Click("ALL");
  EXPECT_FALSE(p.MenuEntry("TowarMnuDocs")->isVisible());
  EXPECT_FALSE(p.MenuEntry("nSep0")->isVisible());
  Click("MAG");
  EXPECT_TRUE(p.MenuEntry("TowarMnuDocs")->isVisible());
  EXPECT_TRUE(p.MenuEntry("nSep0")->isVisible());
  EXPECT_FALSE(p.MenuEntry("TowarMnuDocs")->isEnabled());
}

// What each page shows of the frame when it becomes the shown page: its
// caption, keys, menu and side pane; and the lists the load dressed.
TEST_F(FolderSectionsTest, EachPageShowsItsCaptionKeysMenuAndTree) {
  Panel& p = Open();
  // At its first show the contractors page resets the loaded node, so the
  // empty list is loaded for the root even though node 1 was the one
  // loaded last.
  p.LoadedNodeIndex = 1;
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Kontrahenci));
  EXPECT_EQ(Contractors().KontrahenciNodeIndex, 1);
  EXPECT_EQ(p.LoadedNodeIndex, 1);
  EXPECT_EQ(p.StatusText(1), "Kontrahenci: 0");
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Start));

  // The contractors list carries one column set from the load; the goods
  // list gets the set of the side chosen.
  EXPECT_GT(ContractorList()->ColumnCount(), 0);
  EXPECT_EQ(GoodsList()->ColumnCount(), 0);
  EXPECT_NE(ListColumnSets.Find("Magazyn"), nullptr);
  EXPECT_NE(ListColumnSets.Find("Usługi"), nullptr);
  EXPECT_EQ(p.MenuList->Item(FsSectionIndex(p, "kontr"))->Caption(), "Kontrahenci");
  EXPECT_EQ(p.MenuList->Item(FsSectionIndex(p, "towar"))->Caption(), "Usługi i magazyn");

  struct Case {
    Page page;
    QString title;
    QStringList buttons;
    QMenu* menu;
    QString menuTitle;
  };
  const Case cases[] = {
      {Page::Kontrahenci,
       "Kontrahenci - Kolvane",
       {"new", "edit", "del", "move", "events", "search", "print"},
       Contractors().KontrahenciMnu,
       "Kontrahenci"},
      // A goods tree built for the first time opens on "Usługi", whose
      // services have no warehouse documents.
      {Page::Towar,
       "Usługi i magazyn - Kolvane",
       {"new", "edit", "del", "move", "search", "print", "tonet"},
       Goods().TowarMnu,
       "Towar i usługi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    ASSERT_TRUE(panelfixture::ShowPageOf(p, c.page));
    EXPECT_EQ(p.windowTitle(), c.title);
    EXPECT_EQ(p.Toolbar_main->Title(), c.title.section(" - ", 0, 0));
    EXPECT_EQ(p.CurrentPage, int(c.page));
    EXPECT_EQ(FsVisibleButtons(p), c.buttons);
    EXPECT_EQ(c.menu->title(), c.menuTitle);
    for (QMenu* menu : {Contractors().KontrahenciMnu, Goods().TowarMnu})
      EXPECT_EQ(menu->menuAction()->isVisible(), menu == c.menu) << menu->title().toStdString();
    EXPECT_FALSE(p.KatMain->isHidden());
    EXPECT_TRUE(p.FlexView->isHidden());
    EXPECT_EQ(p.KatMain->CaptionName(), c.title.section(" - ", 0, 0));
    EXPECT_TRUE(p.KatMain->Button[0]->isVisibleTo(p.KatMain));
    EXPECT_EQ(p.KatMain->LabelEdit(), 0);
  }
  // The start page takes the page's menu out again.
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Start));
  EXPECT_FALSE(Goods().TowarMnu->menuAction()->isVisible());
}

// The menus' entries, in their order, with their names, captions and keys.
TEST_F(FolderSectionsTest, MenusHoldTheirEntriesInOrder) {
  Panel& p = Open();
  auto entries = [](QMenu* menu) {
    QStringList out;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) {
        out << "-" + action->objectName();
        continue;
      }
      QString text = action->objectName() + "=" + action->text();
      if (!action->shortcut().isEmpty()) text += " [" + action->shortcut().toString() + "]";
      out << text;
    }
    return out;
  };
  EXPECT_EQ(
      entries(Contractors().KontrahenciMnu),
      (QStringList{
          "KontrahenciMnuNew=Nowy kontrahent", "-", "KontrahenciMnuEdit=Edytuj kontrahenta...\tEnter",
          "KontrahenciMnuPowiel=Powiel", "KontrahenciMnuPrzenies=Przenieś do...", "-",
          "KontrahenciMnuCopyDane=Kopiuj dane kontrahenta do schowka",
          "KontrahenciMnuDrukujDane=Drukuj dane kontrahenta...",
          "KontrahenciMnuEtykiety=Drukuj etykiety dla zaznaczonych", "-",
          "KontrahenciMnuRabat=Rabat zbiorczy dla wybranych", "KontrahenciMnuSerial=Seryjna faktura...", "-",
          "KontrahenciMnuSearch=Szukaj\tCtrl+F", "KontrahenciMnuTerminy=Terminy związane z kontrahentem",
          "KontrahenciMnuZestawienie=Zestawienie zakupu/sprzedaży", "=Wyślij wiadomość", "-",
          "KontrahenciMnuDel=Usuń"}));
  EXPECT_EQ(p.MenuEntry("KontrahenciMnuSend"), p.findChild<QMenu*>("KontrahenciMnuSend")->menuAction());
  EXPECT_EQ(entries(p.findChild<QMenu*>("KontrahenciMnuSend")),
            (QStringList{"KontrahenciMnuSendVisible0=Odbiorcy widoczni",
                         "KontrahenciMnuSendVisible1=Odbiorcy niewidoczni", "-",
                         "KontrahenciMnuSendSzablon=Z szablonu"}));
  EXPECT_EQ(entries(Goods().TowarMnu),
            (QStringList{
                "TowarMnuNew=Nowy towar/usługa\tIns", "-", "TowarMnuEdit=Edytuj towar/usługę...\tEnter",
                "TowarMnuPowiel=Powiel", "TowarMnuPrzenies=Przenieś do...", "TowarMnuMobile=Kolvane Mobile",
                "-", "TowarMnuWystaw=Wystaw fakturę na zaznaczone elementy",
                "TowarMnuDocs=Dokumenty związane z towarem [Ctrl+A]", "changeVat=Zmień stawkę VAT", "-nSep0",
                "TowarMnuSearch=Szukaj", "TowarMnuHistoria=Drukuj historię zaznaczonego towaru",
                "TowarMnuEtykiety=Drukuj etykiety dla zaznaczonych", "-", "TowarMnuDel=Usuń\tDel"}));
  QAction* mobile = p.MenuEntry("TowarMnuMobile");
  ASSERT_NE(mobile, nullptr);
  EXPECT_EQ(entries(mobile->menu()), (QStringList{"TowarMnuMobileUpdate=Produkty w Internecie...",
                                                  "TowarMnuMobileOpcje=Opcje usługi"}));
  // Every entry runs the command of its name.
  for (const char* name : {"KontrahenciMnuNew", "KontrahenciMnuSendSzablon", "TowarMnuDel", "changeVat"})
    EXPECT_TRUE(p.CommandEntries().contains(QString::fromLatin1(name))) << name;
}

TEST_F(FolderSectionsTest, ListsFillTheirPageAndAHiddenPageIsNotResized) {
  Panel& p = Open(1000, 700);
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Kontrahenci));
  QWidget* page = p.dane[size_t(Page::Kontrahenci)];
  EXPECT_EQ(page->size(), p.dane[0]->size());
  EXPECT_FALSE(ContractorList()->isHidden());
  EXPECT_EQ(ContractorList()->width(), page->width());
  EXPECT_EQ(ContractorList()->height(), page->height());
  EXPECT_FALSE(p.KatMain->isHidden());

  // A Resize of a page that is not shown changes nothing.
  const QSize before = GoodsList()->size();
  p.dane_Resize(int(Page::Towar));
  EXPECT_EQ(GoodsList()->size(), before);
  // Shown, the goods list fills its page too.
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Towar));
  EXPECT_EQ(GoodsList()->width(), p.dane[size_t(Page::Towar)]->width());
}

TEST_F(FolderSectionsTest, CloseKeepsTheListsWidthsSortAndTheGoodsSide) {
  Panel& p = Open();
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Towar));
  Click("MAG");
  ASSERT_GT(GoodsList()->ColumnCount(), 4);
  for (int i = 1; i <= GoodsList()->ColumnCount(); ++i) GoodsList()->SetColumnWidth(i, 1000 + i);
  // A sort by the last column is kept as a sort by the first.
  GoodsList()->SetSortKey(GoodsList()->ColumnCount() - 1);
  GoodsList()->SetSortOrder(0);
  for (int i = 1; i <= ContractorList()->ColumnCount(); ++i) ContractorList()->SetColumnWidth(i, 700 + i);
  ContractorList()->SetSortKey(1);
  ContractorList()->SetSortOrder(0);
  ASSERT_TRUE(p.close());

  auto database = db::Database::Open(path, DatabasePassword());
  const QString text = database->Scalar("SELECT inne_opcje FROM opcje_dane_firmy").toString();
  // The lines of the new firm's settings written over: the contractors'
  // every width it names, the goods' first four only; the stock side
  // chosen at the close.
  for (const char* line :
       {"kontrahenci_headers 701;702;703;704\r\n", "kontrahenci_sort 1;0\r\n",
        "towar_headers 1001;1002;1003;1004;1155;1000\r\n", "towar_sort 0;0\r\n", "towar_active 1\r\n"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << text.toStdString();
}

namespace {

// Presses the section list's entry as the window system would: posted,
// then delivered by the event loop.
void FsPressSection(Panel& p, int index) {
  const QPointF at(20, 1 + (index - 1) * MenuList2::RowHeight + MenuList2::RowHeight / 2);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QCoreApplication::postEvent(p.MenuList, new QMouseEvent(type, at, p.MenuList->mapToGlobal(at),
                                                            Qt::LeftButton, held, Qt::NoModifier));
  }
  QCoreApplication::processEvents();
}

}  // namespace

// A list formula of the firm's file that is refused or fails on every row
// ends in the Polish message; the page is shown and its list works again
// once the formula is mended.
TEST_F(FolderSectionsTest, AFailingContractorFormulaGivesAMessageAndTheListWorksAfterwards) {
  const QString unexpected = QStringLiteral("Wystąpił nieoczekiwany błąd!\r\nOpis: ");
  for (const QString& formula :
       {QStringLiteral("randomblob(4)"), QStringLiteral("DATEDIFF('x', NOW(), NOW())")}) {
    SCOPED_TRACE(formula.toStdString());
    panelfixture::Login(path);
    for (const char* name : {"Alfa", "Beta"})
      CurrentDatabase->Execute("INSERT INTO kontrahenci (nazwisko) VALUES (?)", {QString::fromUtf8(name)});
    CurrentDatabase->Execute(
        "UPDATE opcje_kolumny SET formula = ? WHERE rowid = (SELECT k.rowid FROM opcje_kolumny k "
        "JOIN opcje_kolumny_dzialy d ON d.id = k.idcat WHERE d.nazwa = 'Kontrahenci' AND k.visible <> 0 "
        "ORDER BY k.\"index\", k.rowid LIMIT 1)",
        {formula});
    CloseDatabase();
    Panel& p = Open();
    boxes.Clear();

    FsPressSection(p, FsSectionIndex(p, "kontr"));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().startsWith(unexpected)) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);
    // The page is shown, its list visible and out of its fill.
    EXPECT_FALSE(p.dane[size_t(Page::Kontrahenci)]->isHidden());
    EXPECT_FALSE(ContractorList()->isHidden());
    EXPECT_FALSE(ContractorList()->Filling());
    EXPECT_EQ(CurrentRecordset, nullptr);

    // With the formula mended the same list loads on the next click.
    ListColumnSets(QStringLiteral("Kontrahenci")).Column(1).DBQuery = QStringLiteral("kontrahenci.nazwisko");
    boxes.Clear();
    QTreeWidgetItem* root = p.KatMain->Nodes().Item(1);
    ASSERT_NE(root, nullptr);
    p.KatMain->SetSelectedItem(root);
    QTimer::singleShot(0, p.KatMain, [&] { emit p.KatMain->NodeClick(root); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    ListView* list = ContractorList();
    EXPECT_EQ(list->Count(), FsScalar(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")));
    EXPECT_EQ(p.StatusText(1), QStringLiteral("Kontrahenci: %1").arg(list->Count()));
    // Every contractor of the file, under its own key, named by the mended
    // formula.
    QStringList listed, stored;
    for (int i = 1; i <= list->Count(); ++i)
      listed << list->Item(i)->Key + QLatin1Char(' ') + list->Item(i)->Text;
    db::RecordsetPtr rows =
        CurrentDatabase->OpenRecordset(QStringLiteral("SELECT id, nazwisko FROM kontrahenci"));
    for (; !rows->Eof(); rows->MoveNext())
      stored << QStringLiteral("ID=%1 %2")
                    .arg(rows->Field(QStringLiteral("id")).toLongLong())
                    .arg(rows->Field(QStringLiteral("nazwisko")).toString());
    rows.reset();
    listed.sort();
    stored.sort();
    EXPECT_EQ(listed, stored);
    panel.reset();
    CloseDatabase();
  }
}

// Leaves a picture of each folder page with a few rows for a person to look
// at: the tree beside the list, the page's menu in the menu bar.
TEST_F(FolderSectionsTest, EachFolderPageCanBeLookedAt) {
  Panel& p = Open(1100, 760);
  const qint64 folder = FsFolder("kategorie_kontrahenci", "Hurtownie", 0);
  for (const char* name : {"Nowak Sp. z o.o.", "Zakład Łącki", "Żabka i S-ka"})
    FsInsert("INSERT INTO kontrahenci (nazwisko, miejscowosc, kat) VALUES (?, 'Kraków', ?)",
             {QString::fromUtf8(name), folder});
  const qint64 stock = FsScalar("SELECT MIN(id) FROM kategorie_towar WHERE rodzaj = 1");
  for (const char* name : {"Śruba M6", "Nakrętka M6", "Podkładka"})
    FsInsert("INSERT INTO towar (nazwa, jm, vat, brutto, rodzaj, kat) VALUES (?, 'szt.', '23', 1.23, 1, ?)",
             {QString::fromUtf8(name), stock});
  const QString artifacts = testsupport::ArtifactsDir();
  struct Case {
    Page page;
    QString node;
    const char* file;
  };
  for (const Case& c : {Case{Page::Kontrahenci, QString("ID=%1").arg(folder), "kontr"},
                        Case{Page::Towar, QString("ID=%1").arg(stock), "towar"}}) {
    ASSERT_TRUE(panelfixture::ShowPageOf(p, c.page));
    Click(c.node);
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.KatMain->isHidden());
    ListView* list = c.page == Page::Kontrahenci ? ContractorList() : GoodsList();
    EXPECT_EQ(list->Count(), 3);
    EXPECT_TRUE(list->isVisible());
    const QString file = artifacts + QStringLiteral("/folder_section_%1.png").arg(QLatin1String(c.file));
    EXPECT_TRUE(p.grab().save(file)) << file.toStdString();
  }
}

// The pages come with their registers' installs alone: a window made
// without them has neither the sections nor their menus, and its folder
// commands find no folders to work on.
TEST_F(FolderSectionsTest, WithoutTheirInstallsTheWindowHasNoFolderPages) {
  ResetInstalledSectionPages();
  Panel& p = Open();
  EXPECT_EQ(ContractorsPage::Of(p), nullptr);
  EXPECT_EQ(GoodsPage::Of(p), nullptr);
  EXPECT_EQ(FsSectionIndex(p, "kontr"), 0);
  EXPECT_EQ(FsSectionIndex(p, "towar"), 0);
  EXPECT_EQ(p.MenuEntry("KontrahenciMnuNew"), nullptr);
  EXPECT_EQ(p.MenuEntry("TowarMnuNew"), nullptr);
  const qint64 folders = FsScalar("SELECT COUNT(*) FROM kategorie_kontrahenci");
  p.kat_new_Click();
  EXPECT_EQ(FsScalar("SELECT COUNT(*) FROM kategorie_kontrahenci"), folders);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}
