// The goods page's commands through the main window: status, delete,
// duplicate, move, the VAT-rate change, the history printout, the go-to, the
// menu by side, the list's keys and mouse, and the reload after stock moved.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "../mainwindow/panel_fixture.h"
#include "../shared/dialogs_testing.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/selectprzedzial.h"
#include "controls/toolbarn.h"
#include "invoices/vatchange.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panelrules.h"
#include "registers/katalog.h"
#include "registers/kontrahenci_install.h"
#include "registers/towar_install.h"
#include "registers/towar_page.h"
#include "registers/towar_section.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"
#include "support/notices.h"
#include "support/storedrows.h"

namespace {

using dialogs_testing::DriveModal;

// Fixture for the tests that drive the goods page inside the main window. Each test opens the
// window with the same small stock, picks a folder with Node and rows with Mark, runs a command by
// its menu or toolbar name, then compares the list, the database and the message boxes. The ids
// 33000 to 33004 in the expectations are the rows OpenWithGoods inserts, so changing that data
// changes the figures in nearly all tests here.
class TowarPageTest : public panelfixture::PanelTest {
 protected:
  // The notices are reached through a free function, not held by the fixture, so they are emptied
  // here: a goods change left by one test could otherwise satisfy the Has check of a later one.
  void TearDown() override {
    testsupport::Notices().Clear();
    PanelTest::TearDown();
  }
  // Goods folders 40000 "Duże" and 40001 "Małe", a services folder 40002
  // "Serwis"; three goods in "Duże", one in "Małe", one service.
  Panel& OpenWithGoods() {
    InstallTowar();
    Panel& p = Open();
    auto& db = *CurrentDatabase;
    // rodzaj is 1 for goods and 0 for services, in the folders and in the items alike, and the two
    // have to agree for an item to appear on its side.
    db.Execute(QStringLiteral(
        "INSERT INTO kategorie_towar (id, nazwa, id_kat, rodzaj) VALUES (40000, 'Duże', 0, 1), "
        "(40001, 'Małe', 0, 1), (40002, 'Serwis', 0, 0)"));
    testsupport::ExecuteAsStored(
        db,
        QStringLiteral("INSERT INTO towar (id, kat, rodzaj, nazwa, indeks, jm, vat, brutto, brutto_export, "
                       "marza, stan) VALUES "
                       "(33000, 40000, 1, 'Alfa', 'A1', 'szt.', '23', 123, 123, 10, 5), "
                       "(33001, 40000, 1, 'Beta', 'B1', 'szt.', '23', 246, 246, 0, 2), "
                       "(33002, 40000, 1, 'Gamma', 'G1', 'kg', '8', 108, 108, 0, 1.5), "
                       "(33003, 40001, 1, 'Delta', 'D1', 'szt.', '23', 10, 10, 0, 0), "
                       "(33004, 40002, 0, 'Naprawa', 'N1', 'usł.', '23', 50, 50, 0, 0)"));
    // This discount on Alfa lets the delete and duplicate tests see whether discounts follow the
    // good.
    db.Execute(
        QStringLiteral("INSERT INTO towar_rabaty (id_towar, id_kontrahent, procent) VALUES (33000, 1, 5)"));
    EXPECT_TRUE(panelfixture::ShowPageOf(p, Page::Towar));
    // Ends on "Duże", so a test starts with rows 1, 2 and 3 being 33000, 33001 and 33002.
    Node(p, QStringLiteral("ID=40000"));
    return p;
  }
  // Selects the node and then runs the click handler by hand, which loads the folder into the
  // list. The ASSERT leaves only this helper: with an unknown key the test itself runs on, still
  // showing the previous folder.
  static void Node(Panel& p, const QString& key) {
    QTreeWidgetItem* node = p.KatMain->Nodes().Item(key);
    ASSERT_TRUE(node);
    p.KatMain->SetSelectedItem(node);
    p.KatMain_NodeClick(node);
  }
  // Row `current` (1-based) current and the rows `selected` alone selected.
  static void Mark(Panel& p, int current, QList<int> selected) {
    ListView* list = GoodsPage::Of(p)->Towar_Lista;
    ListViewClearSelection(list);
    // List items count from 1 while model rows count from 0, hence the current - 1 below. NoUpdate
    // moves the current index without touching the selection, so a test can make row 1 current
    // while rows 2 and 3 are selected.
    for (int i = 1; i <= list->Count(); ++i) list->Item(i)->SetSelected(selected.contains(i));
    // The focus apart from the selection marks.
    list->selectionModel()->setCurrentIndex(list->model()->index(current - 1, 0),
                                            QItemSelectionModel::NoUpdate);
  }
  static qint64 Count(const char* sql) {
    return CurrentDatabase->Scalar(QString::fromUtf8(sql)).toLongLong();
  }
  // Keys come in display order, so comparing them checks the order of the rows as well as which
  // ones are left.
  static QStringList Keys(ListView* list) {
    QStringList keys;
    for (int i = 1; i <= list->Count(); ++i) keys << list->Item(i)->Key;
    return keys;
  }
};

TEST_F(TowarPageTest, StatusBarBySide) {
  Panel& p = OpenWithGoods();
  EXPECT_EQ(p.StatusText(1), "Towar: 3");
  EXPECT_EQ(p.StatusText(2), "Magazyn / Duże");
  // Both texts depend on the side: the count changes its label and the path its root, not just the
  // folder name.
  Node(p, "ID=40002");
  EXPECT_EQ(p.StatusText(1), "Usługi: 1");
  EXPECT_EQ(p.StatusText(2), "Usługi / Serwis");
}

TEST_F(TowarPageTest, DeleteNeedsASelectedRowAndAsksOnce) {
  Panel& p = OpenWithGoods();
  // Row 1 is current but nothing is selected. No question and no deletion shows that the command
  // goes by the selection, not by the current row.
  Mark(p, 1, {});
  p.RunToolbarCommand("del");
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM towar"), 5);

  Mark(p, 1, {2, 3});
  // One answer is queued for two runs. The first run uses up Cancel; the second finds no answer
  // and gets the default button, which vbDefaultButton2 makes "Nie".
  boxes.Answer(vb::vbCancel);
  RunPageCommand(p, "TowarMnuDel");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM towar"), 5);
  RunPageCommand(p, "TowarMnuDel");  // Enter answers "Nie"
  EXPECT_EQ(Count("SELECT COUNT(*) FROM towar"), 5);

  // The current row need not be among the selected ones.
  Mark(p, 1, {1, 3});
  // Forgets the earlier questions and notices, so that the single call and the Change::Goods
  // notice checked below come from this deletion.
  testsupport::Notices().Clear();
  boxes.Clear();
  boxes.Answer(vb::vbYes);
  // The key goes to the list itself, so this also covers the list's own handling of Delete, not
  // just the menu command.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(GoodsPage::Of(p)->Towar_Lista, &del);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), "Czy chcesz usunąć wybrany towar/usługę z listy?");
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbYesNoCancel | vb::vbQuestion | vb::vbDefaultButton2);
  EXPECT_EQ(Keys(GoodsPage::Of(p)->Towar_Lista), QStringList({"ID=33001"}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM towar WHERE id IN (33000, 33002)"), 0);
  // The discount row stays after its good is deleted: the page removes rows of towar and leaves
  // towar_rabaty alone.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM towar_rabaty WHERE id_towar = 33000"), 1);
  EXPECT_TRUE(testsupport::Notices().Has(Change::Goods));

  // A refused delete keeps every row.
  CurrentDatabase->Execute(
      "CREATE TRIGGER refuse BEFORE DELETE ON towar BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // Only Beta is left by now, so row 1 is 33001. The user agrees, the trigger aborts the DELETE,
  // and neither the list nor the table may lose the row.
  Mark(p, 1, {1});
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, "TowarMnuDel");
  EXPECT_EQ(GoodsPage::Of(p)->Towar_Lista->Count(), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM towar WHERE id = 33001"), 1);
}

TEST_F(TowarPageTest, DuplicateCopiesEveryColumnAndAppendsAnUnselectedRow) {
  Panel& p = OpenWithGoods();
  // Both columns get real values because the comparison below uses SQL equality, where NULL = NULL
  // is not true: a faithful copy of a null column would still count as a mismatch.
  CurrentDatabase->Execute("UPDATE towar SET mobile_opis = 'sklep', opis = 'Opis' WHERE id = 33000");
  // Current and selected differ on purpose: the copy must be of Alfa, the current row, not of
  // Beta, the selected one.
  Mark(p, 1, {2});
  RunPageCommand(p, "TowarMnuPowiel");
  ASSERT_EQ(GoodsPage::Of(p)->Towar_Lista->Count(), 4);
  ListItem* added = GoodsPage::Of(p)->Towar_Lista->Item(4);
  EXPECT_EQ(added->Text, "Alfa");
  EXPECT_FALSE(added->Selected());
  EXPECT_EQ(added->SubItemText(2), GoodsPage::Of(p)->Towar_Lista->Item(1)->SubItemText(2));  // index
  const qint64 copy = KeyToId(added->Key);
  // 33004 is the highest id inserted by the fixture, so a greater one proves a new record rather
  // than a second list row for an old one.
  EXPECT_GT(copy, 33004);
  // Joins the copy to its original and compares them column by column; the count is 1 only if all
  // the named columns match. A column added to towar is not covered until it is added here.
  EXPECT_EQ(
      Count("SELECT COUNT(*) FROM towar a JOIN towar b ON b.id = 33000 WHERE a.id = " +
            QByteArray::number(copy) +
            " AND a.nazwa = b.nazwa AND a.indeks = b.indeks AND a.kat = b.kat AND a.brutto = b.brutto "
            "AND a.marza = b.marza AND a.stan = b.stan AND a.vat = b.vat AND a.mobile_opis = b.mobile_opis "
            "AND a.opis = b.opis AND a.rodzaj = b.rodzaj"),
      1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM towar_rabaty WHERE id_towar = " + QByteArray::number(copy)), 0);

  // From here the database refuses inserts. The list must stay at four rows, with one message box,
  // so a row may be appended only after the record is stored.
  CurrentDatabase->Execute(
      "CREATE TRIGGER refuse BEFORE INSERT ON towar BEGIN SELECT RAISE(ABORT, 'x'); END");
  boxes.Clear();
  RunPageCommand(p, "TowarMnuPowiel");
  EXPECT_EQ(GoodsPage::Of(p)->Towar_Lista->Count(), 4);
  EXPECT_EQ(boxes.Calls().size(), 1);
}

TEST_F(TowarPageTest, MoveIsForFoldersAndTakesTheSide) {
  Panel& p = OpenWithGoods();
  // "MAG" is the root of the goods side, not a folder, so moving stays disabled there even with a
  // row selected.
  Node(p, "MAG");
  Mark(p, 1, {1});
  EXPECT_FALSE(p.MenuEntry("TowarMnuPrzenies")->isEnabled());
  Node(p, "ID=40000");
  Mark(p, 1, {1, 2});
  p.SetButtonsEnabled(5);
  EXPECT_TRUE(p.MenuEntry("TowarMnuPrzenies")->isEnabled());
  // Command1 leaves the dialog without moving anything, so all three rows are still in the folder.
  EXPECT_TRUE(DriveModal<Move>([](Move* w) { w->Command1_Click(); }, [&] { p.RunToolbarCommand("move"); }));
  EXPECT_EQ(GoodsPage::Of(p)->Towar_Lista->Count(), 3);
  EXPECT_TRUE(DriveModal<Move>(
      [](Move* w) {
        // The ids are joined with semicolons here, whereas the history dialog receives them with
        // commas. Restricted carries the folder the rows are in now.
        EXPECT_EQ(w->MyClass->ItemId, "33000;33001");
        EXPECT_EQ(w->MyClass->Rodzaj, 1);
        EXPECT_EQ(w->MyClass->Restricted, 40000);
        // Walks the dialog's whole tree and picks "Małe" by the key kept in the item's user data.
        // Command2 then carries out the move.
        for (QTreeWidgetItemIterator it(w->kat); *it; ++it)
          if ((*it)->data(0, Qt::UserRole).toString() == "ID=40001") w->kat->setCurrentItem(*it);
        w->Command2_Click();
      },
      [&] { RunPageCommand(p, "TowarMnuPrzenies"); }));
  EXPECT_EQ(Keys(GoodsPage::Of(p)->Towar_Lista), QStringList({"ID=33002"}));
  // Delta was there already, and Alfa and Beta join it, which makes three.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM towar WHERE kat = 40001"), 3);

  Node(p, "ID=40002");
  Mark(p, 1, {1});
  EXPECT_TRUE(DriveModal<Move>(
      [](Move* w) {
        // The dialog's Rodzaj is 2 for services, although the table stores 0 for them; goods are 1
        // in both. The two codings must not be mixed.
        EXPECT_EQ(w->MyClass->Rodzaj, 2);
        w->Command1_Click();
      },
      [&] { RunPageCommand(p, "TowarMnuPrzenies"); }));
}

TEST_F(TowarPageTest, HistoryGetsTheSelectedIdsAndVatChangeReloads) {
  Panel& p = OpenWithGoods();
  // A marker that no list of ids can equal: if it is still "-" afterwards, the dialog was never
  // opened.
  QString other = "-";
  ModalCapture modal5;
  modal5.Answer(
      "SelectPrzedzial",
      [&](QDialog& d) {
        if (auto* dialog = dynamic_cast<SelectPrzedzial*>(&d)) {
          EXPECT_EQ(dialog->Rodzaj, 0);
          other = dialog->Other;
        }
        // Rejecting the dialog ends the command before a printout; the test needs just the ids
        // handed over.
        d.done(QDialog::Rejected);
      },
      true);
  // A current row without a selection is not enough for the history, as with deleting.
  Mark(p, 2, {});
  RunPageCommand(p, "TowarMnuHistoria");
  EXPECT_EQ(other, "-");
  Mark(p, 2, {1, 2, 3});
  RunPageCommand(p, "TowarMnuHistoria");
  EXPECT_EQ(other, "33000,33001,33002");

  // "Zmień stawkę VAT": 5 % for Alfa and Beta, net prices kept, the list
  // shows the new gross sale price at once.
  const int column = GoodsPage::Of(p)->Towar_Lista->ColumnPosition("brutto_s");
  ASSERT_GT(column, 0);
  // Beta has no markup, so its gross sale price equals its stored gross of 246.
  EXPECT_EQ(GetItemText(GoodsPage::Of(p)->Towar_Lista, GoodsPage::Of(p)->Towar_Lista->Item(2), "brutto_s"),
            "246,00");
  ModalCapture modal6;
  modal6.Answer(
      "ChangeTaxForm",
      [](QDialog& d) {
        auto& form = dynamic_cast<ChangeTaxForm&>(d);
        form.Combo1->setCurrentIndex(form.Combo1->findText("5"));
        form.Command1_Click();
      },
      true);
  Mark(p, 1, {1, 2});
  RunPageCommand(p, "changeVat");
  // 246 gross at 23 % is 200 net, and 200 at 5 % is 210 gross: the rate changes, the net price
  // stays and the stored gross follows.
  EXPECT_DOUBLE_EQ(CurrentDatabase->Scalar("SELECT brutto FROM towar WHERE id = 33001").toDouble(), 210);
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT vat FROM towar WHERE id = 33000").toString(), "5");
  // Gamma was not selected and keeps its rate.
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT vat FROM towar WHERE id = 33002").toString(), "8");
  EXPECT_EQ(GetItemText(GoodsPage::Of(p)->Towar_Lista, GoodsPage::Of(p)->Towar_Lista->FindKey("ID=33001"),
                        "brutto_s"),
            "210,00");
  // The list was already reloaded by the command, so the page must not be left marked as needing
  // another reload.
  EXPECT_FALSE(p.Stale(Page::Towar));
}

TEST_F(TowarPageTest, ServicesSideHidesTheWarehouseEntries) {
  Panel& p = OpenWithGoods();
  EXPECT_TRUE(p.MenuEntry("TowarMnuDocs")->isVisible());
  EXPECT_TRUE(p.MenuEntry("nSep0")->isVisible());
  Node(p, "ID=40002");
  EXPECT_FALSE(p.MenuEntry("TowarMnuDocs")->isVisible());
  EXPECT_FALSE(p.MenuEntry("TowarMnuHistoria")->isVisible());
  EXPECT_FALSE(p.MenuEntry("nSep0")->isVisible());
  EXPECT_FALSE(p.Toolbar_main->ListItems()->Item("docs")->Visible());
  // The menu's entries in order, as the page has them.
  QStringList captions;
  // actions() also returns hidden entries, so the full menu is expected here although the services
  // side is showing and some of these entries are invisible.
  for (QAction* a : GoodsPage::Of(p)->TowarMnu->actions()) captions << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(captions, QStringList({"Nowy towar/usługa\tIns", "-", "Edytuj towar/usługę...\tEnter", "Powiel",
                                   "Przenieś do...", "Kolvane Mobile", "-",
                                   "Wystaw fakturę na zaznaczone elementy", "Dokumenty związane z towarem",
                                   "Zmień stawkę VAT", "-", "Szukaj", "Drukuj historię zaznaczonego towaru",
                                   "Drukuj etykiety dla zaznaczonych", "-", "Usuń\tDel"}));
}

TEST_F(TowarPageTest, OnlineShopEntriesAndTheRightButtonPopup) {
  QList<int> mobile;
  // The hook stands in for the shop module and records the number each entry passes: 2 for the
  // update, 0 for the options. It refers to a local list, so it must not be called once the test
  // has ended.
  PageHooks.MobileCommand = [&](Panel&, int what) { mobile << what; };
  Panel& p = OpenWithGoods();
  RunPageCommand(p, "TowarMnuMobileUpdate");
  RunPageCommand(p, "TowarMnuMobileOpcje");
  EXPECT_EQ(mobile, QList<int>({2, 0}));

  PopupCapture popups;
  const QPointF at(5, 5);
  QMouseEvent release(QEvent::MouseButtonRelease, at,
                      GoodsPage::Of(p)->Towar_Lista->viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::NoButton, Qt::NoModifier);
  // Mouse events of an item view arrive at its viewport, so the release is sent there and not to
  // the list. Pending events are then run before the popup is looked for.
  QCoreApplication::sendEvent(GoodsPage::Of(p)->Towar_Lista->viewport(), &release);
  QCoreApplication::processEvents();
  EXPECT_EQ(popups.Last(), GoodsPage::Of(p)->TowarMnu);
}

TEST_F(TowarPageTest, GoToLoadsTheFolderOfEitherSide) {
  Panel& p = OpenWithGoods();
  // Two rows are marked first, so the later count of one shows that the jump replaces the old
  // selection.
  Mark(p, 1, {1, 2});
  // The target is a service while a goods folder is showing, so the jump has to change side,
  // folder and row together.
  Towar_GoTo(p, 33004);
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), "ID=40002");
  EXPECT_EQ(GoodsPage::Of(p)->Towar_Lista->Tag, "Usługi");
  EXPECT_EQ(GoodsPage::Of(p)->Towar_Lista->SelectedCount(), 1);
  EXPECT_EQ(GoodsPage::Of(p)->Towar_Lista->SelectedItem()->Key, "ID=33004");

  // Folder 0 does not exist in the tree, so there is nowhere to go: the user gets one critical
  // message.
  CurrentDatabase->Execute("INSERT INTO towar (id, kat, rodzaj, nazwa) VALUES (33010, 0, 1, 'Bez katalogu')");
  boxes.Clear();
  Towar_GoTo(p, 33010);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);
}

TEST_F(TowarPageTest, StockMovedWhileHiddenShowsWhenShownAgain) {
  InstallKontrahenci();  // the other page shown meanwhile
  Panel& p = OpenWithGoods();
  // Puts a folder in the contractors' tree, where node 2 is selected below.
  CurrentDatabase->Execute("INSERT INTO kategorie_kontrahenci (nazwa, id_kat) VALUES ('A', 0)");
  // Kept as a key and not as an item, since both pages use the same tree control.
  const QString shown = KatNodes::Key(p.KatMain->SelectedItem());
  EXPECT_TRUE(panelfixture::ShowPageOf(p, Page::Kontrahenci));
  // Whatever is selected in the other page's tree, the goods page comes
  // back on the folder it showed.
  p.KatMain->SetSelectedItem(p.KatMain->Nodes().Item(2));
  // Written straight to the database, so the page cannot know of it; the stale flag set next is
  // what makes it reload when shown again.
  testsupport::ExecuteAsStored(*CurrentDatabase, "UPDATE towar SET stan = 42 WHERE id = 33000");
  p.SetStale(Page::Towar, true);
  EXPECT_TRUE(panelfixture::ShowPageOf(p, Page::Towar));
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), shown);
  EXPECT_EQ(
      GetItemText(GoodsPage::Of(p)->Towar_Lista, GoodsPage::Of(p)->Towar_Lista->FindKey("ID=33000"), "stan"),
      "42");
  EXPECT_FALSE(p.Stale(Page::Towar));
}

}  // namespace

// A gross price an older file kept as text, or as no number at all: the
// list's prices, which its stored formulas compute (brutto * (1 + marza /
// 100)), are those of the number the text spells ("12,30", "1 234,56",
// "23.99") and the mark for a value that is none ("abc", "Inf", an
// infinity), never the engine's reading of the text's leading digits. The
// markup likewise.
TEST_F(TowarPageTest, ThePricesOfAStoredTextAreTheNumberItSpellsOrTheMark) {
  Panel& p = OpenWithGoods();
  ListView* list = GoodsPage::Of(p)->Towar_Lista;
  const QString mark = QStringLiteral("poza zakresem");
  struct Case {
    const char* column;
    const char* stored;
    // The texts expected in the list's two sale price columns.
    QString netto, brutto;  // "Netto sprzedaży", "Brutto sprzedaży" (23 %, markup 10 %)
  };
  // For '12,30' as the price: 12.30 / 1.23 = 10 net, and 10 % markup gives 11,00 net and 13,53
  // gross; reading just the leading 12 would give 13,20. For '12,30' as the markup over 123: 100
  // net becomes 112,30 and the gross 138,129, shown as 138,13.
  const Case cases[] = {
      {"brutto", "'12,30'", "11,00", "13,53"},  {"brutto", "'1 234,56'", "1104,08", "1358,02"},
      {"brutto", "'23.99'", "21,45", "26,39"},  {"brutto", "'abc'", mark, mark},
      {"brutto", "'Inf'", mark, mark},          {"brutto", "9e999", mark, mark},
      {"marza", "'12,30'", "112,30", "138,13"}, {"marza", "'abc'", mark, mark},
      {"marza", "9e999", mark, mark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " = " + c.stored);
    // Restores both columns before each case, so a bad value from the previous one cannot spoil
    // the column this case leaves alone.
    testsupport::ExecuteAsStored(*CurrentDatabase,
                                 "UPDATE towar SET brutto = 123, marza = 10 WHERE id = 33000");
    // The value is put in as SQL source, not bound: the quoted cases are stored as text, while the
    // bare 9e999 is a number too large for a double and becomes infinity.
    testsupport::ExecuteAsStored(*CurrentDatabase,
                                 QStringLiteral("UPDATE towar SET %1 = %2 WHERE id = 33000")
                                     .arg(QLatin1String(c.column), QLatin1String(c.stored)));
    // Clicking the folder again reloads the list, which would otherwise still show the previous
    // case.
    Node(p, QStringLiteral("ID=40000"));
    ListItem* row = list->FindKey("ID=33000");
    ASSERT_TRUE(row);
    EXPECT_EQ(GetItemText(list, row, "netto_s"), c.netto);
    EXPECT_EQ(GetItemText(list, row, "brutto_s"), c.brutto);
    // The rows beside it as they were.
    EXPECT_EQ(GetItemText(list, list->FindKey("ID=33001"), "brutto_s"), "246,00");
  }
  // A value that cannot be read is shown by the mark alone, without a message box.
  EXPECT_TRUE(boxes.Calls().isEmpty());
}
