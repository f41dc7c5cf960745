// The shop goods window and the item window driven as a user drives them:
// the tree and its links and popup, publishing through the goods picker,
// unpublishing, the item's shop settings and the upload through the status
// window to the service's stand-in.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "controls/bluecommand.h"
#include "controls/kat.h"
#include "controls/numberbox.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "internet/mobile_data.h"
#include "internet/mobile_service.h"
#include "internet/mobile_status.h"
#include "invoices/towarpole_edit.h"
#include "mobile_fixture.h"
#include "platform/msgbox.h"
#include "registers/mobile_towar.h"
#include "registers/mobile_towary.h"
#include "registers/towar_mini.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "support/mouseat.h"
#include "support/storedrows.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

// Drives the shop goods window and the item window with synthesized clicks and keys, then checks
// the widgets, the stored towar rows and the uploaded body. SetUp leaves two goods and a service
// unpublished; a test publishes what it needs, opens the window with Open and acts through the
// Click helpers. Data is read back through Col, so a check of the database does not lean on what
// the window shows. Answers for dialogs, popups and message boxes have to be registered before the
// click or key that opens them, because the answer runs inside that call.
class MobileWindowTest : public MobileTest {
 protected:
  // The base SetUp goes first because the inserts below go through Db(). At 23% VAT the gross 123
  // of "Kabel" gives a round net price, 123 / 1.23 = 100,00, which the row checks rely on.
  // "Montaż" is stored with rodzaj 0, which makes it the service.
  void SetUp() override {
    MobileTest::SetUp();
    kabel = AddTowar("Kabel", 123);
    wtyk = AddTowar("Wtyk", 10);
    montaz = AddTowar(QStringLiteral("Montaż"), 50, 0);
  }
  // Inserts an unpublished item and returns its id. The default rodzaj 1 is a good, listed under
  // "Magazyn"; 0 is a service, listed under "Usługi". Index, unit, VAT and stock are the same for
  // all items, so a test that needs others updates the row afterwards.
  static qint64 AddTowar(const QString& nazwa, double brutto, int rodzaj = 1) {
    testsupport::ExecuteAsStored(
        Db(),
        QStringLiteral("INSERT INTO towar (nazwa, indeks, jm, vat, brutto, rodzaj, stan) "
                       "VALUES (?, 'I', 'szt.', '23', ?, ?, 1)"),
        {nazwa, brutto, rodzaj});
    // Read straight after the insert: another insert in between would change the id returned.
    return Db().LastInsertId();
  }
  // The column name is pasted into the statement because SQL cannot bind an identifier, so pass
  // literals here; the id is bound. The value is read anew at each call, which lets a test compare
  // the stored state before and after a step.
  static QVariant Col(qint64 id, const QString& column) {
    return Db().Scalar(QStringLiteral("SELECT %1 FROM towar WHERE id = ?").arg(column), {id});
  }
  // Returns a window that is shown, active and laid out. The event pass matters: the click helpers
  // compute positions from widget geometry, which is not settled before the show has been
  // processed. The caller owns the window and closes it by letting the pointer go.
  std::unique_ptr<Mobile> Open() {
    auto w = std::make_unique<Mobile>();
    w->show();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    return w;
  }
  // The window back in front (the picker took it) with the keys in the list.
  static void Focus(Mobile& w) {
    QApplication::setActiveWindow(&w);
    // userinput::Key names no target widget, so Insert and Delete reach the list's handling only
    // when the list has the focus.
    w.List->setFocus();
    QApplication::processEvents();
  }
  // Keys are "MAG" and "USL" for the two roots and "ID=n" for category n. ClickNode tests the
  // result for null before using it.
  static QTreeWidgetItem* Node(Mobile& w, const QString& key) { return w.Kats->Nodes().Item(key); }
  // Clicks the middle of a node's row. An ASSERT failing in here leaves this helper and not the
  // test, so later failures in the same test may only be its consequence.
  static void ClickNode(Mobile& w, const QString& key, Qt::MouseButton button = Qt::LeftButton) {
    QTreeWidgetItem* node = Node(w, key);
    ASSERT_TRUE(node) << key.toStdString();
    QTreeWidget* tree = w.Kats->Kats;
    // Scrolling comes before the rectangle is read, since visualItemRect depends on the scroll
    // position and an item out of view could not be hit.
    tree->scrollToItem(node);
    // The rectangle is in viewport coordinates while the click is given in window coordinates,
    // hence the mapping.
    const QPoint place = tree->viewport()->mapTo(&w, tree->visualItemRect(node).center());
    if (button == Qt::LeftButton) {
      ASSERT_TRUE(testsupport::ClickAt(w, place));
    } else {
      userinput::ClickAt(&w, place, button);
    }
    QApplication::processEvents();
  }
  // Finds a toolbar button by probing the bar in steps of 3 pixels, (2,2), (5,2) and so on, row by
  // row, until KeyAt gives the wanted key, and clicks that point. This goes through the bar's own
  // hit test and not through a handler call. When no point gives the key, the test fails with the
  // key in the message.
  static void ClickTool(Mobile& w, const QString& key) {
    ToolBarN* bar = w.Toolbar_main;
    for (int y = 2; y < bar->height(); y += 3)
      for (int x = 2; x < bar->width(); x += 3)
        if (bar->KeyAt(x, y) == key) {
          ASSERT_TRUE(testsupport::ClickAt(w, bar->mapTo(&w, QPoint(x, y))));
          QApplication::processEvents();
          return;
        }
    FAIL() << "no enabled button " << key.toStdString();
  }
  // Reads the button's state without clicking, for the checks of buttons that must be disabled.
  static bool ToolEnabled(Mobile& w, const QString& key) {
    return w.Toolbar_main->ListItems()->Item(key)->Enabled();
  }
  static QPoint RowPlace(Mobile& w, int row) {
    // List rows count from 1, as in List->Item, while model rows count from 0.
    return testsupport::RowMiddleIn(w, *w.List, w.List->model()->index(row - 1, 0));
  }
  // Collects a row's cells from left to right: column 0 is the item's Text, the others are
  // sub-items 1 up to ColumnCount - 1. For "Kabel" that is name, index, net price, gross price and
  // the promotion mark.
  static QStringList RowTexts(Mobile& w, int row) {
    ListItem* item = w.List->Item(row);
    QStringList texts{item->Text};
    for (int i = 1; i < w.List->ColumnCount(); ++i) texts << item->SubItemText(i);
    return texts;
  }
  // The picker answered with the goods (or services) of these ids selected.
  static void Pick(ModalCapture& modal, const QList<qint64>& ids, int* rodzaj = nullptr) {
    // Only registers the answer; the body runs later, when the toolbar or the Insert key opens the
    // picker. The ids are therefore captured by copy, while the variable behind rodzaj has to live
    // until that click has returned.
    modal.Answer(QStringLiteral("TowarUslugi_mini"), [ids, rodzaj](QDialog& dialog) {
      auto& picker = static_cast<TowarUslugi_mini&>(dialog);
      EXPECT_TRUE(picker.MyClass->MultiSelect);
      if (rodzaj) *rodzaj = picker.MyClass->Rodzaj;
      // An empty list of ids stands for the user cancelling, so the picker is left through
      // "Anuluj" with nothing chosen.
      if (ids.isEmpty()) {
        testsupport::ClickButton(picker, QStringLiteral("Anuluj"));
        return;
      }
      // The picker keeps one list per kind: Rodzaj 2 selects from the services' list at index 1,
      // any other value from the goods' list at index 0. The ids passed have to be present in that
      // list.
      ListView* list = picker.Towar_Lista[picker.MyClass->Rodzaj == 2 ? 1 : 0];
      ListViewClearSelection(list);
      for (qint64 id : ids) list->FindKey(QStringLiteral("ID=") + QString::number(id))->SetSelected(true);
      testsupport::ClickButton(picker, QStringLiteral("OK"));
    });
  }
  qint64 kabel = 0, wtyk = 0, montaz = 0;
};

TEST_F(MobileWindowTest, OpensWithTheTreeAndListsEachNodesItems) {
  // "Kabel" goes into category 1, "Ogólny", as a good; "Montaż" is published as a service with
  // category 0, since services hang directly under their root.
  mobile::Opublikuj(Db(), {kabel}, true, 1);
  mobile::Opublikuj(Db(), {montaz}, false, 0);
  // "B" is created before "A", so the order A, B expected below proves that the tree sorts by name
  // and not by id.
  const qint64 b = mobile::NowaKategoria(Db(), 1);
  mobile::ZmienNazweKategorii(Db(), b, "B");
  const qint64 a = mobile::NowaKategoria(Db(), 1);
  mobile::ZmienNazweKategorii(Db(), a, "A");
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Kolvane Mobile - towar w Internecie"));
  EXPECT_EQ(w->Kats->CaptionName(), QStringLiteral("Kolvane Mobile"));
  EXPECT_EQ(w->Toolbar_main->Title(), QStringLiteral("Kolvane Mobile - towar"));
  QTreeWidget* tree = w->Kats->Kats;
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Magazyn"));
  EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Usługi"));
  QTreeWidgetItem* ogolny = tree->topLevelItem(0)->child(0);
  ASSERT_TRUE(ogolny);
  EXPECT_EQ(ogolny->text(0), QStringLiteral("Ogólny"));
  ASSERT_EQ(ogolny->childCount(), 2);
  EXPECT_EQ(ogolny->child(0)->text(0), "A");
  EXPECT_EQ(ogolny->child(1)->text(0), "B");
  // The window opens on the "Magazyn" root, and that root lists goods of the categories beneath
  // it: "Kabel" appears although it belongs to "Ogólny".
  EXPECT_EQ(w->Kats->SelectedItem(), tree->topLevelItem(0));
  ASSERT_EQ(w->List->Count(), 1);
  EXPECT_EQ(RowTexts(*w, 1), (QStringList{"Kabel", "I", "100,00", "123,00", ""}));
  EXPECT_EQ(w->List->Item(1)->Key, QStringLiteral("ID=%1").arg(kabel));
  EXPECT_TRUE(ToolEnabled(*w, "new") && ToolEnabled(*w, "edit") && ToolEnabled(*w, "del"));

  ClickNode(*w, "USL");
  ASSERT_EQ(w->List->Count(), 1);
  EXPECT_EQ(w->List->Item(1)->Text, QStringLiteral("Montaż"));
  // Services have no item window here, so "edit" is off on their node, and the double click below
  // must not open one either.
  EXPECT_FALSE(ToolEnabled(*w, "edit"));
  // A double click on a service's row opens nothing.
  ModalCapture modal;
  testsupport::DoubleClickAt(*w, RowPlace(*w, 1));
  EXPECT_TRUE(modal.Shown().isEmpty());

  ClickNode(*w, QStringLiteral("ID=%1").arg(a));
  EXPECT_EQ(w->List->Count(), 0);
  EXPECT_FALSE(ToolEnabled(*w, "del"));
  // A click on the node already shown does not read the list again.
  mobile::Opublikuj(Db(), {wtyk}, true, a);
  // "Wtyk" has just been put into this category directly in the database, so a count still at 0
  // shows that the list was not read again.
  ClickNode(*w, QStringLiteral("ID=%1").arg(a));
  EXPECT_EQ(w->List->Count(), 0);
  // Moving to another node does read: "Kabel" from "Ogólny" and "Wtyk" from "A" make 2.
  ClickNode(*w, "MAG");
  EXPECT_EQ(w->List->Count(), 2);

  // Two clicks on a header sort one way, then the other.
  const QPoint header =
      w->List->header()->mapTo(w.get(), QPoint(w->List->header()->sectionPosition(0) + 10, 5));
  testsupport::ClickAt(*w, header);
  // Only the change of the first row is compared, so the test does not depend on which direction
  // the first click sorts in. Two rows with different names make the comparison meaningful.
  const QString first = w->List->Item(1)->Text;
  testsupport::ClickAt(*w, header);
  EXPECT_NE(w->List->Item(1)->Text, first);
}

TEST_F(MobileWindowTest, PublishingThroughThePickerAndUnpublishing) {
  vb::MsgBoxCapture boxes;
  auto w = Open();
  // The window opens on the "Magazyn" root, which is no category, so publishing a good is refused
  // with a message before the picker appears.
  ClickTool(*w, "new");
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Proszę wybrać katalog!"));
  EXPECT_FALSE(Col(kabel, "internet").toBool());

  ClickNode(*w, "ID=1");
  {
    // Each block has its own ModalCapture, so the answers and the record of shown dialogs start
    // empty for each step.
    ModalCapture modal;
    Pick(modal, {});
    ClickTool(*w, "new");
    EXPECT_EQ(modal.Shown(), QStringList{"TowarUslugi_mini"});
  }
  EXPECT_FALSE(Col(kabel, "internet").toBool());
  EXPECT_EQ(w->List->Count(), 0);
  {
    ModalCapture modal;
    int rodzaj = 0;
    Pick(modal, {kabel}, &rodzaj);
    ClickTool(*w, "new");
    // On a category of goods the picker is opened for kind 1; on "Usługi" further down it is
    // opened for kind 2.
    EXPECT_EQ(rodzaj, 1);
  }
  EXPECT_TRUE(Col(kabel, "internet").toBool());
  EXPECT_EQ(Col(kabel, "mobile_kat").toInt(), 1);
  ASSERT_EQ(w->List->Count(), 1);
  EXPECT_EQ(RowTexts(*w, 1), (QStringList{"Kabel", "I", "100,00", "123,00", ""}));
  {
    // Insert in the list publishes too; the good already published adds no row.
    ModalCapture modal;
    // "Kabel" is picked again together with "Wtyk": one row before, one new good, so 2 rows and
    // not 3.
    Pick(modal, {kabel, wtyk});
    testsupport::ClickAt(*w, RowPlace(*w, 1));
    Focus(*w);
    userinput::Key(Qt::Key_Insert);
  }
  EXPECT_EQ(w->List->Count(), 2);

  ClickNode(*w, "USL");
  {
    // A service needs no category, so publishing works on the "Usługi" root itself, unlike on
    // "Magazyn".
    ModalCapture modal;
    int rodzaj = 0;
    Pick(modal, {montaz}, &rodzaj);
    ClickTool(*w, "new");
    EXPECT_EQ(rodzaj, 2);
  }
  EXPECT_TRUE(Col(montaz, "internet").toBool());
  // "Montaż" has a gross price of 50 in towar, yet its shop price starts at 0.
  EXPECT_EQ(Col(montaz, "mobile_brutto").toDouble(), 0);

  ClickNode(*w, "ID=1");
  ASSERT_EQ(w->List->Count(), 2);
  // Delete with no row selected asks nothing.
  ListViewClearSelection(w->List);
  Focus(*w);
  // The earlier prompts are dropped first, so an empty record afterwards speaks for the Delete key
  // alone.
  boxes.Clear();
  userinput::Key(Qt::Key_Delete);
  EXPECT_TRUE(boxes.Calls().isEmpty());
  testsupport::ClickAt(*w, RowPlace(*w, 1));
  // The Control modifier adds the second row to the selection; a plain click would replace the
  // first, and only one item would be unpublished.
  testsupport::ClickAt(*w, RowPlace(*w, 2), Qt::ControlModifier);
  EXPECT_TRUE(ToolEnabled(*w, "del"));
  boxes.Answer(vb::vbYes);
  Focus(*w);
  userinput::Key(Qt::Key_Delete);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Czy chcesz usunąć wybrany towar/usługi z listy?"));
  EXPECT_EQ(w->List->Count(), 0);
  EXPECT_FALSE(Col(kabel, "internet").toBool());
  EXPECT_FALSE(Col(wtyk, "internet").toBool());
  // Unpublishing clears the internet flag but leaves mobile_kat as it was, so the item still
  // carries its last category.
  EXPECT_EQ(Col(kabel, "mobile_kat").toInt(), 1);
}

// Walks through creating, naming, deleting, emptying and renaming categories. Button[0] adds under
// the selected node and Button[2] deletes the selected one. The steps build on each other: the
// selection left by one is the starting point of the next.
TEST_F(MobileWindowTest, CategoriesThroughTheLinksAndThePopup) {
  vb::MsgBoxCapture boxes;
  mobile::Opublikuj(Db(), {kabel}, true, 1);
  auto w = Open();
  // "dodaj" under "Magazyn", named as the user types.
  testsupport::ClickAt(w->Kats->Button[0]);
  // The category just created has the highest id. Its idcat is the parent's id, with 0 for a
  // category directly under the root.
  const qint64 id = Db().Scalar(QStringLiteral("SELECT MAX(id) FROM kategorie_towar_mobile")).toLongLong();
  EXPECT_EQ(
      Db().Scalar(QStringLiteral("SELECT idcat FROM kategorie_towar_mobile WHERE id = ?"), {id}).toInt(), 0);
  // The keys that follow have no target of their own, so the name editor must be open already or
  // the text would go elsewhere.
  ASSERT_TRUE(w->Kats->Kats->Editing());
  // The apostrophes check that a name with quotes reaches the table and the tree unchanged.
  userinput::Retype(QStringLiteral("Kable 'A'"));
  userinput::Enter();
  EXPECT_EQ(
      Db().Scalar(QStringLiteral("SELECT nazwa FROM kategorie_towar_mobile WHERE id = ?"), {id}).toString(),
      QStringLiteral("Kable 'A'"));
  EXPECT_EQ(Node(*w, QStringLiteral("ID=%1").arg(id))->text(0), QStringLiteral("Kable 'A'"));

  // A sub-category of "Ogólny", then deleted: without siblings "Magazyn" follows.
  ClickNode(*w, "ID=1");
  testsupport::ClickAt(w->Kats->Button[0]);
  const qint64 sub = Db().Scalar(QStringLiteral("SELECT MAX(id) FROM kategorie_towar_mobile")).toLongLong();
  EXPECT_EQ(
      Db().Scalar(QStringLiteral("SELECT idcat FROM kategorie_towar_mobile WHERE id = ?"), {sub}).toInt(), 1);
  // Enter without typing accepts the proposed name and closes the editor, so the click on "usuń"
  // meets the tree and not an open edit.
  userinput::Enter();
  boxes.Answer(vb::vbYes);
  testsupport::ClickAt(w->Kats->Button[2]);
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Czy na pewno chcesz usunąć wybrany katalog i jego zawartość?"));
  EXPECT_EQ(
      Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM kategorie_towar_mobile WHERE id = ?"), {sub}).toInt(),
      0);
  EXPECT_EQ(KatNodes::Key(w->Kats->SelectedItem()), QStringLiteral("MAG"));

  // "usuń" and the popup's commands on a root change nothing.
  boxes.Clear();
  // The selection is on "Magazyn" after the deletion above, so this click asks for the deletion of
  // a root, which must raise no question.
  testsupport::ClickAt(w->Kats->Button[2]);
  ClickNode(*w, "MAG", Qt::RightButton);
  ASSERT_TRUE(w->Cats->isVisible());
  EXPECT_TRUE(w->CatNew->isEnabled());
  EXPECT_FALSE(w->CatEdit->isEnabled() || w->CatEmpty->isEnabled() || w->CatDel->isEnabled());
  w->Cats->close();
  w->CatEmpty->trigger();
  w->CatDel->trigger();
  EXPECT_TRUE(boxes.Calls().isEmpty());
  // The two are "Ogólny" and "Kable 'A'"; the sub-category is already gone.
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM kategorie_towar_mobile")).toInt(), 2);

  // Deleting "Kable 'A'" selects its next sibling "Ogólny"; its goods stay
  // published.
  ClickNode(*w, QStringLiteral("ID=%1").arg(id));
  // The popup is opened on the category so that its entries are enabled for it, then closed; the
  // commands are triggered directly from there.
  ClickNode(*w, QStringLiteral("ID=%1").arg(id), Qt::RightButton);
  EXPECT_TRUE(w->CatDel->isEnabled() && w->CatEmpty->isEnabled() && w->CatEdit->isEnabled());
  w->Cats->close();
  // Answered No first: both categories must remain before the same command is confirmed with Yes.
  boxes.Answer(vb::vbNo);
  w->CatDel->trigger();
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM kategorie_towar_mobile")).toInt(), 2);
  boxes.Answer(vb::vbYes);
  w->CatDel->trigger();
  EXPECT_EQ(KatNodes::Key(w->Kats->SelectedItem()), QStringLiteral("ID=1"));
  EXPECT_EQ(w->List->Count(), 1);

  // Emptying "Ogólny".
  boxes.Answer(vb::vbYes);
  // Emptying unpublishes the goods but keeps the category itself, which the renaming step below
  // still uses.
  w->CatEmpty->trigger();
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Wybrana opcja kasuje wszystkie elementy w katalogu. Czy na pewno tego chcesz?"));
  EXPECT_FALSE(Col(kabel, "internet").toBool());
  EXPECT_EQ(w->List->Count(), 0);

  // A renaming the file refuses keeps the stored name in the tree.
  Db().Execute(
      QStringLiteral("CREATE TRIGGER blokada BEFORE UPDATE ON kategorie_towar_mobile "
                     "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END"));
  // The SQLite trigger just created aborts any update of the category table, so the new name fails
  // at the moment it is stored, after the user has finished typing.
  w->CatEdit->trigger();
  ASSERT_TRUE(w->Kats->Kats->Editing());
  userinput::Retype(QStringLiteral("Inny"));
  userinput::Enter();
  EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("Wystąpił nieoczekiwany błąd!")))
      << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Node(*w, "ID=1")->text(0), QStringLiteral("Ogólny"));
}

// The categories' menu pops up through the popup seam where the user
// right-clicks: on a root only "Nowy katalog" can be chosen; the entry
// chosen runs as its click does, and a menu closed with nothing chosen does
// nothing.
TEST_F(MobileWindowTest, TheCategoriesMenuRunsTheEntryChosen) {
  vb::MsgBoxCapture boxes;
  mobile::Opublikuj(Db(), {kabel}, true, 1);
  auto w = Open();
  PopupCapture popups;
  QMap<QString, bool> enabled;
  // Notes which entries are enabled while the menu is up and returns null, which stands for a menu
  // closed without a choice.
  popups.Answer([&](QMenu& menu) -> QAction* {
    for (QAction* action : menu.actions())
      if (!action->isSeparator()) enabled[action->text()] = action->isEnabled();
    return nullptr;
  });
  ClickNode(*w, "MAG");
  ClickNode(*w, "MAG", Qt::RightButton);
  EXPECT_EQ(popups.Last(), w->Cats);
  EXPECT_EQ(enabled, (QMap<QString, bool>{{"Nowy katalog", true},
                                          {"Edytuj katalog", false},
                                          {QStringLiteral("Opróżnij katalog"), false},
                                          {QStringLiteral("Usuń katalog"), false}}));
  // One category, "Ogólny", was there before, so the dismissed menu has created none.
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM kategorie_towar_mobile")).toInt(), 1);

  // "Nowy katalog" on the root: a category under it, named as typed.
  popups.Answer([](QMenu& menu) { return userinput::MenuEntry(menu, QStringLiteral("Nowy katalog")); });
  ClickNode(*w, "MAG", Qt::RightButton);
  ASSERT_TRUE(w->Kats->Kats->Editing());
  userinput::Retype(QStringLiteral("Przewody"));
  userinput::Enter();
  const qint64 id = Db().Scalar(QStringLiteral("SELECT MAX(id) FROM kategorie_towar_mobile")).toLongLong();
  // Name and parent are joined in the query, so one comparison covers both: "Przewody" under
  // parent 0, the root.
  EXPECT_EQ(
      Db().Scalar(QStringLiteral("SELECT nazwa || '/' || idcat FROM kategorie_towar_mobile WHERE id = ?"),
                  {id})
          .toString(),
      QStringLiteral("Przewody/0"));

  // "Opróżnij katalog" on "Ogólny": asked first, then its goods leave the shop.
  ClickNode(*w, "ID=1");
  ASSERT_EQ(w->List->Count(), 1);
  popups.Answer([](QMenu& menu) { return userinput::MenuEntry(menu, QStringLiteral("Opróżnij katalog")); });
  // The entry runs during the right click itself, so the answer to its question has to be in place
  // before that click.
  boxes.Answer(vb::vbYes);
  ClickNode(*w, "ID=1", Qt::RightButton);
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Wybrana opcja kasuje wszystkie elementy w katalogu. Czy na pewno tego chcesz?"));
  EXPECT_FALSE(Col(kabel, "internet").toBool());
  EXPECT_EQ(w->List->Count(), 0);

  // "Usuń katalog" answered No keeps the category.
  const QString przewody = QStringLiteral("ID=%1").arg(id);
  ClickNode(*w, przewody);
  popups.Answer([](QMenu& menu) { return userinput::MenuEntry(menu, QStringLiteral("Usuń katalog")); });
  boxes.Answer(vb::vbNo);
  ClickNode(*w, przewody, Qt::RightButton);
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Czy na pewno chcesz usunąć wybrany katalog i jego zawartość?"));
  EXPECT_EQ(
      Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM kategorie_towar_mobile WHERE id = ?"), {id}).toInt(),
      1);
  EXPECT_TRUE(Node(*w, przewody));
}

// An item an older version stored with a stock of 1e20 and a weight kept as
// the text "1,5": the window shows the mark for the stock and the weight
// it is; the weight box is a number box of the column's kind, which refuses
// a weight below 0 and stores nothing.
TEST_F(MobileWindowTest, ItemSettingsShowStoredNumbersByTheirColumnsAndTakeAWeightOfItsBound) {
  vb::MsgBoxCapture boxes;
  mobile::Opublikuj(Db(), {kabel}, true, 1);
  // Price, shop price and promotional price are made equal, which is how an item without a
  // promotion is stored.
  Db().Execute(
      QStringLiteral("UPDATE towar SET brutto = 100, mobile_brutto = 100, mobile_brutto_promocja = 100 "
                     "WHERE id = ?"),
      {kabel});
  testsupport::ExecuteAsStored(
      Db(), QStringLiteral("UPDATE towar SET stan = 1e20, waga = '1,5' WHERE id = ?"), {kabel});
  auto w = Open();
  ASSERT_EQ(w->List->Count(), 1);
  ModalCapture modal;
  int opened = 0;
  modal.Answer(
      QStringLiteral("MobileTowar"),
      [&](QDialog& dialog) {
        auto& t = static_cast<MobileTowar&>(dialog);
        ++opened;
        // The stock of 1e20 is shown as the mark "poza zakresem" (out of range) and not as a
        // number.
        EXPECT_EQ(t.opis[5]->text(), QStringLiteral("poza zakresem"));
        EXPECT_EQ(t.poleTxt[4]->text(), QStringLiteral("1,5"));
        ASSERT_TRUE(qobject_cast<NumberBox*>(t.poleTxt[4]));
        userinput::Click(t.poleTxt[4]);
        userinput::Retype(QStringLiteral("-5"));
        // Cleared right before saving, so the count of 1 below is the refusal of the weight and
        // nothing from the opening.
        boxes.Clear();
        testsupport::ClickButton(t, QStringLiteral("Zapisz"));
        EXPECT_EQ(boxes.Calls().size(), 1);
        EXPECT_TRUE(t.isVisible());
        // The refused save leaves the window open, so it has to be dismissed here for the double
        // click that opened it to return.
        t.reject();
      },
      true);
  testsupport::DoubleClickAt(*w, RowPlace(*w, 1));
  // Without this check a window that never opened would skip all the expectations in the answer
  // and the test would still pass.
  ASSERT_EQ(opened, 1);
  db::RecordsetPtr rs = Db().OpenRecordset(QStringLiteral("SELECT waga FROM towar WHERE id = ?"), {kabel});
  // The text "1,5" is still what the column holds, so neither opening the window nor the refused
  // save rewrote it.
  EXPECT_EQ(rs->StoredField(0).toString(), QStringLiteral("1,5"));
}

// Follows one item through its settings twice: the first opening sets prices, weight, a promotion
// and a description, the second takes the promotion away. One answer serves both openings and
// tells them apart by the counter.
TEST_F(MobileWindowTest, ItemSettingsSavePricesAndColourTheRow) {
  vb::MsgBoxCapture boxes;
  mobile::Opublikuj(Db(), {kabel}, true, 1);
  Db().Execute(
      QStringLiteral("UPDATE towar SET brutto = 100, mobile_brutto = 100, mobile_brutto_promocja = 100, "
                     "mobile_opis = 'abcdef' WHERE id = ?"),
      {kabel});
  auto w = Open();
  ASSERT_EQ(w->List->Count(), 1);
  // The ordinary colour is kept for the end of the test, where the row must return to it once the
  // promotion is gone.
  const QColor plain = w->List->Item(1)->SubItems(2).ForeColor.value<QColor>();
  EXPECT_NE(plain, QColor(255, 0, 0));

  ModalCapture modal;
  int opened = 0;
  modal.Answer(
      QStringLiteral("MobileTowar"),
      [&](QDialog& dialog) {
        auto& t = static_cast<MobileTowar&>(dialog);
        ++opened;
        if (opened == 1) {
          EXPECT_EQ(t.windowTitle(), QStringLiteral("Informacje o towarze w Internecie"));
          EXPECT_EQ(t.opis[0]->text(), QStringLiteral("Kabel"));
          // The net price is 100 / 1.23 = 81,3008...; the box displays it rounded to 81,30 while
          // Text() keeps the further digits.
          EXPECT_EQ(t.poleWaluta[0]->text(), QStringLiteral("81,30"));
          EXPECT_TRUE(t.poleWaluta[0]->Text().startsWith(QStringLiteral("81,3008")));
          EXPECT_EQ(t.poleTxt[2]->text(), QStringLiteral("100,00"));
          EXPECT_FALSE(t.poleWaluta[1]->isEnabled());
          // Typing follows with the gross price.
          userinput::Click(t.poleWaluta[0]);
          userinput::Retype(QStringLiteral("50"));
          // The gross field is recomputed while typing: 50 * 1.23 = 61,50.
          EXPECT_EQ(t.poleTxt[2]->text(), QStringLiteral("61,50"));
          // Letters left in a price field.
          userinput::Retype(QStringLiteral("abc"));
          // Moving to the weight field makes the price box give up the focus, which is when the
          // letters are reported and the price falls back to 0.
          userinput::Click(t.poleTxt[4]);
          EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Użyto niewłaściwych znaków w polu liczbowym!"));
          EXPECT_EQ(t.poleWaluta[0]->Text(), QStringLiteral("0"));
          // An empty weight.
          userinput::Retype(QString());
          // Delete follows the empty retyping so that the weight is blank when saving is tried.
          userinput::Key(Qt::Key_Delete);
          testsupport::ClickButton(t, QStringLiteral("Zapisz"));
          EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Błędna waga!"));
          EXPECT_TRUE(t.isVisible());
          // No click on the weight field is needed: the refused save has put the focus there, as
          // the 250.5 stored at the end confirms.
          userinput::Retype(QStringLiteral("250,5"));
          userinput::Click(t.poleWaluta[0]);
          userinput::Retype(QStringLiteral("81,3"));
          // The promotion, dearer than the price first.
          userinput::Click(t.Check1);
          EXPECT_TRUE(t.poleWaluta[1]->isEnabled());
          userinput::Click(t.poleWaluta[1]);
          userinput::Retype(QStringLiteral("90"));
          testsupport::ClickButton(t, QStringLiteral("Zapisz"));
          EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Cena promocyjna jest większa niż podstawowa!"));
          // The weight box already holds 250,5, but the save refused for the promotion wrote
          // nothing, so the column is still 0.
          EXPECT_EQ(Col(kabel, "waga").toDouble(), 0);
          userinput::Click(t.poleWaluta[1]);
          userinput::Retype(QStringLiteral("73,17"));
          // 73,17 * 1.23 = 89,9991, shown as 90,00.
          EXPECT_EQ(t.poleTxt[3]->text(), QStringLiteral("90,00"));
          // The table goes in at the caret of the description.
          t.SSTab1->setCurrentIndex(1);
          QApplication::processEvents();
          userinput::Click(t.poleOpis);
          QTextCursor caret = t.poleOpis->textCursor();
          caret.setPosition(3);
          // textCursor() gives a copy, so the moved caret takes effect only when it is set back.
          // Position 3 lies between "abc" and "def".
          t.poleOpis->setTextCursor(caret);
          userinput::Click(t.DetailsSpec);
          EXPECT_EQ(t.poleOpis->toPlainText(),
                    QStringLiteral("abc<h2>Specyfikacja</h2>\n<dl>\n  <dt>Nazwa</dt><dd>Wartość</dd>\n"
                                   "  <dt>Nazwa</dt><dd>Wartość</dd>\n</dl>def"));
          // Enter in the description makes a line, in a field it saves.
          userinput::Enter();
          EXPECT_TRUE(t.isVisible());
          userinput::Click(t.poleTxt[5]);
          userinput::Enter();
          EXPECT_FALSE(t.isVisible());
        } else {
          // The window ticks the promotion by itself because the stored promotional price now
          // differs from the shop price.
          EXPECT_TRUE(t.Check1->isChecked());
          userinput::Click(t.Check1);
          testsupport::ClickButton(t, QStringLiteral("Zapisz"));
        }
      },
      true);
  testsupport::DoubleClickAt(*w, RowPlace(*w, 1));
  ASSERT_EQ(opened, 1);
  // The gross price is stored unrounded: 81,3 * 1.23 = 99.999. The promotional one is 73,17 * 1.23
  // = 89.9991. Both are products of doubles, hence the tolerance.
  EXPECT_NEAR(Col(kabel, "mobile_brutto").toDouble(), 99.999, 1e-9);
  EXPECT_NEAR(Col(kabel, "mobile_brutto_promocja").toDouble(), 89.9991, 1e-9);
  EXPECT_EQ(Col(kabel, "waga").toDouble(), 250.5);
  // The text box separates lines with a bare line feed; the column gets carriage return and line
  // feed.
  EXPECT_TRUE(Col(kabel, "mobile_opis").toString().contains(QStringLiteral("\r\n<dl>")));
  // With a promotion the row shows the promotional net and gross prices, marks it with "tak", and
  // both price cells turn red.
  EXPECT_EQ(RowTexts(*w, 1), (QStringList{"Kabel", "I", "73,17", "90,00", "tak"}));
  EXPECT_EQ(w->List->Item(1)->SubItems(2).ForeColor.value<QColor>(), QColor(255, 0, 0));
  EXPECT_EQ(w->List->Item(1)->SubItems(3).ForeColor.value<QColor>(), QColor(255, 0, 0));

  ClickTool(*w, "edit");
  ASSERT_EQ(opened, 2);
  // Saving without the promotion sets the promotional price equal to the shop price and does not
  // clear it, so equality means that there is none.
  EXPECT_EQ(Col(kabel, "mobile_brutto_promocja").toDouble(), Col(kabel, "mobile_brutto").toDouble());
  EXPECT_EQ(RowTexts(*w, 1)[4], QString());
  EXPECT_EQ(w->List->Item(1)->SubItems(2).ForeColor.value<QColor>(), plain);
}

TEST_F(MobileWindowTest, ItemWindowOfARowDeletedMeanwhile) {
  vb::MsgBoxCapture boxes;
  MobileTowar t;
  // GetInfo is called on a window that is not shown. No row has this id, so the message appears
  // and the fields stay empty.
  t.GetInfo(987654);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Błąd identyfikatora!"));
  EXPECT_EQ(t.opis[0]->text(), QString());
  // At "zw." the net price is the gross one.
  const qint64 zw = AddTowar("Zwolniony", 40);
  Db().Execute(QStringLiteral("UPDATE towar SET vat = 'zw.', mobile_brutto = 40 WHERE id = ?"), {zw});
  MobileTowar z;
  z.GetInfo(zw);
  // "zw." is no number and counts as no tax, so 40 gross stays 40 net instead of 40 / 1.23.
  EXPECT_EQ(z.poleWaluta[0]->Text(), QStringLiteral("40"));
  EXPECT_EQ(z.poleTxt[2]->text(), QStringLiteral("40,00"));
}

TEST_F(MobileWindowTest, UploadGoesThroughTheStatusWindow) {
  ASSERT_TRUE(mobile::StoreAccount({QStringLiteral("firma"), QStringLiteral("tajne")}));
  // The password is stored behind the "enc1:" prefix and not as typed, while the upload body below
  // carries it as "tajne" again.
  EXPECT_TRUE(Option("mobile_pass").startsWith(QStringLiteral("enc1:")));
  mobile::Opublikuj(Db(), {kabel, wtyk}, true, 1);
  shop.uploadReply = QStringLiteral("OK: 3 pozycje");
  auto w = Open();
  ModalCapture modal;
  QString shown;
  modal.Answer(QStringLiteral("InternetStatus"), [&](QDialog& dialog) {
    auto& s = static_cast<InternetStatus&>(dialog);
    // The upload runs while the status window is open, so the result is read only after Done()
    // turns true. The text is copied out for the check made after the window has closed.
    EXPECT_TRUE(WaitFor([&] { return s.Done(); }));
    shown = s.cResult->text();
    testsupport::ClickButton(s, QStringLiteral("Zamknij"));
  });
  userinput::Click(w->ButtonGet);
  EXPECT_EQ(shown, QStringLiteral("OK: 3 pozycje"));
  const QList<QByteArray> bodies = shop.BodiesTo(QStringLiteral("/dev/update_towar.php"));
  ASSERT_EQ(bodies.size(), 1);
  // The bytes sent must equal what TowarBody builds from the same database and account; the next
  // checks pin the layout itself.
  EXPECT_EQ(QString::fromLatin1(bodies[0]), mobile::TowarBody(Db(), "firma", "tajne"));
  EXPECT_TRUE(bodies[0].startsWith("id=firma&haslo=tajne&ver=005004000&towar[0]="));
  // Two goods give the indices 0 and 1. %7C is the bar that separates the category's fields, so
  // the record reads 1|0|Ogólny, and "ó" travels as the single byte F3 and not as the two bytes of
  // UTF-8.
  EXPECT_TRUE(bodies[0].contains("&towar[1]=") && bodies[0].endsWith("&kat[0]=1%7C0%7COg%F3lny"));

  // A stored price that is no number sends nothing.
  vb::MsgBoxCapture boxes;
  testsupport::ExecuteAsStored(Db(), QStringLiteral("UPDATE towar SET mobile_brutto = 'abc' WHERE id = ?"),
                               {kabel});
  ModalCapture none;
  userinput::Click(w->ButtonGet);
  EXPECT_TRUE(none.Shown().isEmpty());
  EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("Wystąpił nieoczekiwany błąd!")));
  // The count is still the one from the first upload: the price 'abc' stops the second before
  // anything is sent, and no status window opens.
  EXPECT_EQ(shop.BodiesTo(QStringLiteral("/dev/update_towar.php")).size(), 1);
}

}  // namespace
