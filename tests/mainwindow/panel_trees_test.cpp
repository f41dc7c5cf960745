// The folder trees of the side pane, their commands and the node click.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "mainwindow/foldertree.h"
#include "mainwindow/panelrules.h"
#include "panel_fixture.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "support/notices.h"

using panelfixture::PanelTest;

namespace {

qint64 Insert(const QString& sql, const QVariantList& params) {
  CurrentDatabase->Execute(sql, params);
  return CurrentDatabase->LastInsertId();
}

qint64 Folder(const QString& table, const QString& name, qint64 parent, int rodzaj = -1) {
  if (rodzaj < 0) return Insert("INSERT INTO " + table + " (nazwa, id_kat) VALUES (?, ?)", {name, parent});
  return Insert("INSERT INTO " + table + " (nazwa, id_kat, rodzaj) VALUES (?, ?, ?)", {name, parent, rodzaj});
}

qint64 Scalar(const QString& sql, const QVariantList& params = {}) {
  return CurrentDatabase->Scalar(sql, params).toLongLong();
}

QStringList Texts(const QTreeWidgetItem* node) {
  QStringList texts;
  for (int i = 0; i < node->childCount(); ++i) texts << node->child(i)->text(0);
  return texts;
}

class PanelTreeTest : public PanelTest {
 protected:
  // The window on a firm whose seeded folders are gone, so that each test
  // builds its own trees.
  void OpenBare() {
    Open();
    CurrentDatabase->Execute("DELETE FROM kategorie_kontrahenci");
    CurrentDatabase->Execute("DELETE FROM kategorie_towar");
  }
  Panel& ShowTree(int section) {
    Panel& p = *panel;
    p.MenuList->Item(section)->SetSelected(true);
    p.ShowSection(section);
    return p;
  }
  void Click(const QString& key) {
    QTreeWidgetItem* node = panel->KatMain->Nodes().Item(key);
    ASSERT_NE(node, nullptr) << key.toStdString();
    panel->KatMain->SetSelectedItem(node);
    panel->KatMain_NodeClick(node);
  }
};

}  // namespace

TEST_F(PanelTreeTest, ContractorTreeListsFoldersAndLoadsTheChosenOne) {
  OpenBare();
  const qint64 b = Folder("kategorie_kontrahenci", "Bbb", 0);
  const qint64 a = Folder("kategorie_kontrahenci", "Aaa", 0);
  const qint64 a1 = Folder("kategorie_kontrahenci", "Pod", a);
  Insert(
      "INSERT INTO kontrahenci (nazwisko, kat) VALUES ('Nowak', ?), ('Kowalski', ?), ('Zieliński', ?), "
      "('Bez folderu', 0)",
      {a, a1, b});
  Panel& p = ShowTree(4);
  KatNodes& nodes = p.KatMain->Nodes();
  ASSERT_EQ(nodes.Count(), 4);
  EXPECT_EQ(Texts(nodes.Item("ALL")), (QStringList{"Aaa", "Bbb"}));
  EXPECT_EQ(Texts(nodes.Item(QString("ID=%1").arg(a))), QStringList{"Pod"});
  // The root lists everyone, a folder only its own contractors.
  EXPECT_EQ(p.Kontrahenci_Lista->Count(), 4);
  Click(QString("ID=%1").arg(a));
  EXPECT_EQ(p.Kontrahenci_Lista->Count(), 1);
  EXPECT_EQ(p.StatusText(1), "Kontrahenci: 1");
  EXPECT_EQ(p.StatusText(2), "Wszystkie / Aaa");
  EXPECT_NE(p.Kontrahenci_Lista->SelectedItem(), nullptr);
  // A contractor stored in the folder shown is written into its list at
  // once, and counted; another folder's is not.
  Insert("INSERT INTO kontrahenci (nazwisko, kat) VALUES ('Nowy', ?)", {a});
  EXPECT_EQ(p.Kontrahenci_Lista->Count(), 2);
  Insert("INSERT INTO kontrahenci (nazwisko, kat) VALUES ('Obcy', ?)", {b});
  EXPECT_EQ(p.Kontrahenci_Lista->Count(), 2);
  // The same node again reloads nothing.
  p.Kontrahenci_Lista->Remove(2);
  Click(QString("ID=%1").arg(a));
  EXPECT_EQ(p.Kontrahenci_Lista->Count(), 1);
  // A rebuild without drawing keeps the list and reselects the node.
  p.Kontrahenci_GetKat(false);
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), QString("ID=%1").arg(a));
  EXPECT_EQ(p.Kontrahenci_Lista->Count(), 1);
}

TEST_F(PanelTreeTest, GoodsTreeSplitsServicesAndStockAndReloadsStaleStock) {
  OpenBare();
  const qint64 uslugi = Folder("kategorie_towar", "Naprawy", 0, 0);
  const qint64 stock = Folder("kategorie_towar", "Części", 0, 1);
  Folder("kategorie_towar", "Pod usługą, ale towar", uslugi, 1);
  Insert(
      "INSERT INTO towar (nazwa, kat, rodzaj) VALUES ('Usługa', ?, 0), ('Śruba', ?, 1), ('Wkręt', ?, 1), "
      "('Usługa w magazynie', ?, 0)",
      {uslugi, stock, stock, stock});
  Panel& p = ShowTree(6);
  KatNodes& nodes = p.KatMain->Nodes();
  EXPECT_EQ(Texts(nodes.Item("ALL")), QStringList{"Naprawy"});
  EXPECT_EQ(Texts(nodes.Item("MAG")), QStringList{"Części"});
  EXPECT_EQ(Texts(nodes.Item(QString("ID=%1").arg(uslugi))), QStringList{"Pod usługą, ale towar"});
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), "ALL");
  EXPECT_EQ(p.StatusText(1), "Usługi: 2");
  EXPECT_FALSE(p.Toolbar_main->ListItems()->Find("docs")->Visible());

  Click(QString("ID=%1").arg(stock));
  EXPECT_EQ(p.Towar_Lista->Count(), 2) << "the service filed in a stock folder is not listed";
  EXPECT_EQ(p.StatusText(1), "Towar: 2");
  EXPECT_EQ(p.StatusText(2), "Magazyn / Części");
  EXPECT_TRUE(p.Toolbar_main->ListItems()->Find("docs")->Visible());

  // Goods stored in the folder shown are written into its list at once;
  // changed stock reloads the node already loaded, and clears the flag.
  Insert("INSERT INTO towar (nazwa, kat, rodzaj) VALUES ('Nakrętka', ?, 1)", {stock});
  EXPECT_EQ(p.Towar_Lista->Count(), 3);
  p.Towar_Lista->Remove(3);
  p.SetStale(Page::Towar, true);
  Click(QString("ID=%1").arg(stock));
  EXPECT_EQ(p.Towar_Lista->Count(), 3);
  EXPECT_FALSE(p.Stale(Page::Towar));
}

TEST_F(PanelTreeTest, NewRenameEmptyAndDeleteTouchExactlyTheirRows) {
  OpenBare();
  const qint64 top = Folder("kategorie_kontrahenci", "Góra", 0);
  const qint64 mid = Folder("kategorie_kontrahenci", "Środek", top);
  const qint64 low = Folder("kategorie_kontrahenci", "Dół", mid);
  const qint64 other = Folder("kategorie_kontrahenci", "Inny", 0);
  Insert("INSERT INTO kontrahenci (nazwisko, kat) VALUES ('a', ?), ('b', ?), ('c', ?), ('d', ?), ('e', 0)",
         {top, mid, low, other});
  Panel& p = ShowTree(4);

  // New folder under the root: "Nowy katalog" at the top level, then named.
  Click("ALL");
  p.kat_new_Click();
  const qint64 created = Scalar("SELECT MAX(id) FROM kategorie_kontrahenci");
  EXPECT_EQ(Scalar("SELECT id_kat FROM kategorie_kontrahenci WHERE id = ?", {created}), 0);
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
      Scalar(
          "SELECT id_kat FROM kategorie_kontrahenci WHERE id = (SELECT MAX(id) FROM kategorie_kontrahenci)"),
      other);

  // Enter and No keep everything; Yes empties only the folder's own contractors.
  Click(QString("ID=%1").arg(top));
  p.kat_empty_Click();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM kontrahenci"), 5);
  boxes.Answer(vb::vbNo);
  p.kat_empty_Click();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM kontrahenci"), 5);
  boxes.Answer(vb::vbYes);
  p.kat_empty_Click();
  EXPECT_EQ(boxes.LastPrompt(),
            "Wybrana opcja kasuje wszystkie elementy w katalogu. Czy na pewno tego chcesz?");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM kontrahenci"), 4);
  EXPECT_EQ(p.Kontrahenci_Lista->Count(), 0);

  // Deleting takes the whole sub-tree with its contractors; Enter takes nothing.
  p.kat_del_Click();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM kategorie_kontrahenci WHERE id IN (?, ?, ?)", {top, mid, low}), 3);
  boxes.Answer(vb::vbYes);
  p.kat_del_Click();
  EXPECT_EQ(boxes.LastPrompt(), "Czy na pewno chcesz usunąć ten katalog?");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM kategorie_kontrahenci WHERE id IN (?, ?, ?)", {top, mid, low}), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM kontrahenci"), 2);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM kontrahenci WHERE kat = ?", {other}), 1);
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), "ALL");
  EXPECT_EQ(p.Kontrahenci_Lista->Count(), 2);

  // A root is never deleted nor asked about.
  const int asked = int(boxes.Calls().size());
  p.kat_del_Click();
  EXPECT_EQ(boxes.Calls().size(), asked);
}

TEST_F(PanelTreeTest, NewGoodsFolderTakesTheSideOfItsPlace) {
  OpenBare();
  Panel& p = ShowTree(6);
  struct Case {
    QString node;
    int rodzaj;
  };
  for (const Case& c : {Case{"MAG", 1}, Case{"ALL", 0}}) {
    Click(c.node);
    p.kat_new_Click();
    const qint64 id = Scalar("SELECT MAX(id) FROM kategorie_towar");
    EXPECT_EQ(Scalar("SELECT rodzaj FROM kategorie_towar WHERE id = ?", {id}), c.rodzaj)
        << c.node.toStdString();
    EXPECT_EQ(Scalar("SELECT id_kat FROM kategorie_towar WHERE id = ?", {id}), 0);
  }
}

TEST_F(PanelTreeTest, RightClickEnablesTheFolderEntriesOnlyOnAFolder) {
  OpenBare();
  Folder("kategorie_kontrahenci", "Jeden", 0);
  Panel& p = ShowTree(4);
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
TEST_F(PanelTreeTest, RenameKeepsTheFixedRootsAndShowsTheNewPath) {
  OpenBare();
  const qint64 zebra = Folder("kategorie_towar", "Zebra", 0, 1);
  Folder("kategorie_towar", "Łopaty", 0, 1);
  Folder("kategorie_towar", "Lampy", 0, 1);
  Panel& p = ShowTree(6);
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
  EXPECT_EQ(Texts(tree->topLevelItem(1)), (QStringList{"Ćwieki", "Lampy", "Łopaty"}));
  EXPECT_EQ(p.StatusText(2), "Magazyn / Ćwieki");
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}
