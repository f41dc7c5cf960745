// "Wybór kontrahenta": folders and lists, the choice handed back, the
// toolbar's delete and go-to, and what it keeps between openings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>

#include <QTreeWidget>

#include "../shared/dialogs_testing.h"
#include "controls/toolbarn.h"
#include "kontr_fixture.h"
#include "platform/msgbox.h"
#include "registers/kontrahenci.h"
#include "registers/kontrahenci_mini.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"

namespace {

using dialogs_testing::DriveModal;

// Seeds each test with three folders and five contractors, and the counts expected below all
// follow from them: contractors 3 and 7 lie in folder 40000, 1 and 50000 in folder 2, and 5 in
// folder 3, which is itself inside folder 2. The tests build the picker directly on a request
// object, or through Show when the modal loop matters, and read the answer back from that request.
// A changed seed row changes the expected numbers in several tests.
class KontrMiniTest : public KontrDbTest {
 protected:
  void SetUp() override {
    KontrDbTest::SetUp();
    Db().Execute(
        QStringLiteral("INSERT INTO kategorie_kontrahenci (id, nazwa, id_kat) VALUES (40000, 'Duzi', 0)"));
    Db().Execute(
        QStringLiteral("INSERT INTO kategorie_kontrahenci (id, nazwa, id_kat) VALUES (2, 'Mali', 0)"));
    Db().Execute(
        QStringLiteral("INSERT INTO kategorie_kontrahenci (id, nazwa, id_kat) VALUES (3, 'Pod', 2)"));
    AddKontrahent(QStringLiteral("Trzy; i pół"), 3, 40000);
    AddKontrahent(QStringLiteral("Jeden"), 1, 2);
    AddKontrahent(QStringLiteral("Siedem"), 7, 40000);
    AddKontrahent(QStringLiteral("Pięć"), 5, 3);
    AddKontrahent(QStringLiteral("Wielki"), 50000, 2);
  }
  // The column sets live outside the fixture, so a layout left there by one test would still be
  // there for the next.
  void TearDown() override {
    ListColumnSets.Clear();
    KontrDbTest::TearDown();
  }
  // Rows are numbered from 1, so the loop runs up to and including Count(). The keys come in the
  // order shown, which is what the sorting test compares.
  static QStringList Keys(ListView* list) {
    QStringList keys;
    for (int i = 1; i <= list->Count(); ++i) keys << list->Item(i)->Key;
    return keys;
  }
  // Moves the tree's current item instead of sending a mouse event, and the list is expected to
  // reload from that change. A failed ASSERT_TRUE leaves only this helper, so the calling test
  // goes on with the previous folder.
  static void Click(Kontrahenci_mini& w, const QString& key) {
    QTreeWidgetItem* node = w.FindNode(key);
    ASSERT_TRUE(node);
    w.Kontrahenci_kat->setCurrentItem(node);
  }
};

TEST_F(KontrMiniTest, RootListsEveryContractorAFolderOnlyItsOwn) {
  clsKontrahenciMini request;
  Kontrahenci_mini w(&request);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Wybór kontrahenta"));
  ASSERT_TRUE(w.FindNode(QStringLiteral("ID=3")));
  EXPECT_EQ(w.Kontrahenci_Lista->Count(), 5);
  EXPECT_EQ(w.Kontrahenci_Lista->SelectedCount(), 1);
  Click(w, QStringLiteral("ID=2"));
  // Contractors 1 and 50000. Contractor 5 sits one level down in folder 3 and shows up only at the
  // root or in its own folder.
  EXPECT_EQ(Keys(w.Kontrahenci_Lista).size(), 2);
  EXPECT_TRUE(w.Kontrahenci_Lista->FindKey(QStringLiteral("ID=50000")));
  EXPECT_FALSE(w.Kontrahenci_Lista->FindKey(QStringLiteral("ID=5")));  // a sub-folder's
  Click(w, QStringLiteral("ID=40000"));
  EXPECT_EQ(w.Kontrahenci_Lista->Count(), 2);
  // By name "Siedem" would come before "Trzy", so a freshly opened list is not sorted by name.
  EXPECT_EQ(w.Kontrahenci_Lista->Item(1)->Text, QStringLiteral("Trzy; i pół"));
}

TEST_F(KontrMiniTest, ChoiceHandedBack) {
  {
    // One row: the current one only.
    clsKontrahenciMini request;
    Kontrahenci_mini w(&request);
    ListView* list = w.Kontrahenci_Lista;
    list->FindKey(QStringLiteral("ID=3"))->SetSelected(true);
    // MultiSelect is left unset here. Both rows are marked, but the one marked last is current,
    // and only its id and name are returned.
    list->FindKey(QStringLiteral("ID=50000"))->SetSelected(true);
    w.ButtonOK_Click();
    EXPECT_EQ(request.Id, QStringLiteral("50000"));
    EXPECT_EQ(request.Nazwa, QStringLiteral("Wielki"));
  }
  {
    clsKontrahenciMini request;
    Kontrahenci_mini w(&request);
    // A new window opens with one row already selected, so the selection has to be emptied to
    // reach the refusal.
    ListViewClearSelection(w.Kontrahenci_Lista);
    vb::MsgBoxCapture boxes;
    w.ButtonOK_Click();
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Żadna pozycja nie została wybrana!"));
    // Rejected is also the result a QDialog starts with, so this shows that the refused OK did not
    // accept the dialog.
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(request.Id, QString());
  }
  // "Anuluj" through Show leaves Id as it was.
  clsKontrahenciMini request;
  EXPECT_TRUE(DriveModal<Kontrahenci_mini>([](Kontrahenci_mini* w) { w->ButtonClose_Click(); },
                                           [&] { request.Show(); }));
  EXPECT_EQ(request.Id, QString());
}

TEST_F(KontrMiniTest, SeveralRowsInListOrder) {
  // The fixture's rows would disturb the exact order checked below, so the test starts again from
  // an empty table.
  Db().Execute(QStringLiteral("DELETE FROM kontrahenci"));
  AddKontrahent(QStringLiteral("C;c"), 3);
  AddKontrahent(QStringLiteral("A"), 1);
  AddKontrahent(QStringLiteral("B"), 7);
  clsKontrahenciMini request;
  request.MultiSelect = true;
  Kontrahenci_mini w(&request);
  ListView* list = w.Kontrahenci_Lista;
  // Sorted by name the list reads 1, 7, 3, unlike the ids' order.
  list->SetSortKey(0);
  list->SetSortOrder(0);
  // SortListView counts columns from 1 while the sort key counts from 0: column 1 here is key 0,
  // and column 2 in the last test reads back as key 1.
  SortListView(list, 1, false);  // A(1), B(7), C(3)
  ASSERT_EQ(Keys(list),
            (QStringList{QStringLiteral("ID=1"), QStringLiteral("ID=7"), QStringLiteral("ID=3")}));
  for (int i = 1; i <= 3; ++i) list->Item(i)->SetSelected(true);
  w.ButtonOK_Click();
  EXPECT_EQ(request.Id, QStringLiteral("1;7;3"));
  // Ids and names are joined with semicolons in the same order, so the first name belongs to the
  // first id. The semicolon inside "C;c" is dropped, otherwise three ids would face four names.
  EXPECT_EQ(request.Nazwa, QStringLiteral("A;B;Cc"));
}

TEST_F(KontrMiniTest, DeleteAsksOnceAndDeletesOnlyContractors) {
  AddOsoba(1, QStringLiteral("Osoba"));
  clsKontrahenciMini request;
  Kontrahenci_mini w(&request);
  ListView* list = w.Kontrahenci_Lista;
  ListViewClearSelection(list);
  list->FindKey(QStringLiteral("ID=1"))->SetSelected(true);
  list->FindKey(QStringLiteral("ID=7"))->SetSelected(true);
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbNo);
  w.Toolbar_main_ButtonClick(QStringLiteral("del"));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")), 5);
  boxes.Answer(vb::vbYes);
  w.Toolbar_main_ButtonClick(QStringLiteral("del"));
  // Two rows were selected each time, yet each command asked one question: one box for the "No"
  // round and one for the "Yes" round.
  ASSERT_EQ(boxes.Calls().size(), 2);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Czy chcesz usunąć wybranych kontrahentów z listy?"));
  // The second of the Yes, No and Cancel buttons is the default, so pressing Enter in the box does
  // not delete.
  EXPECT_EQ(boxes.Calls()[1].buttons, vb::vbYesNoCancel | vb::vbQuestion | vb::vbDefaultButton2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")), 3);
  // The person belongs to contractor 1, which has just been deleted, and the row stays.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci_kontakt")), 1);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_FALSE(list->FindKey(QStringLiteral("ID=7")));
}

// The Delete key on the list is the toolbar's "del": the same question, and
// "Nie" keeps every contractor.
TEST_F(KontrMiniTest, DeleteKeyOnTheListAsksTheToolbarsQuestion) {
  clsKontrahenciMini request;
  Kontrahenci_mini w(&request);
  ListView* list = w.Kontrahenci_Lista;
  ListViewClearSelection(list);
  list->FindKey(QStringLiteral("ID=7"))->SetSelected(true);
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbNo);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the question is already recorded on the next
  // line. The capture and its answer must therefore be set up first.
  QApplication::sendEvent(list, &del);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Czy chcesz usunąć wybranych kontrahentów z listy?"));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")), 5);
  EXPECT_TRUE(list->FindKey(QStringLiteral("ID=7")));
}

TEST_F(KontrMiniTest, GoToSelectsTheFolderAndTheRowAlone) {
  clsKontrahenciMini request;
  Kontrahenci_mini w(&request);
  w.Kontrahenci_GoTo(50000);
  EXPECT_EQ(Kontrahenci_mini::NodeKey(w.Kontrahenci_kat->currentItem()), QStringLiteral("ID=2"));
  // The jump starts at the root with five rows and ends in folder 2 with two, so the list was
  // reloaded for the contractor's folder before its row was selected.
  EXPECT_EQ(w.Kontrahenci_Lista->Count(), 2);
  EXPECT_EQ(w.Kontrahenci_Lista->SelectedCount(), 1);
  EXPECT_EQ(w.Kontrahenci_Lista->SelectedItem()->Key, QStringLiteral("ID=50000"));
  vb::MsgBoxCapture boxes;
  w.Kontrahenci_GoTo(999);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);
}

TEST_F(KontrMiniTest, NewInAFolderAddsItsRow) {
  clsKontrahenciMini request;
  Kontrahenci_mini w(&request);
  // At the root "new" does nothing.
  EXPECT_FALSE(DriveModal<Kontrahenci>([](Kontrahenci* e) { e->reject(); },
                                       [&] { w.Toolbar_main_ButtonClick(QStringLiteral("new")); }));
  QCoreApplication::processEvents();  // the unused driver finds no dialog
  Click(w, QStringLiteral("ID=40000"));
  EXPECT_TRUE(DriveModal<Kontrahenci>(
      [](Kontrahenci* e) {
        e->SetPoleText(0, QStringLiteral("Dodany"));
        e->ButtonSave_Click();
      },
      [&] { w.Toolbar_main_ButtonClick(QStringLiteral("new")); }));
  EXPECT_EQ(w.Kontrahenci_Lista->Count(), 3);
  EXPECT_EQ(w.Kontrahenci_Lista->SelectedItem()->Text, QStringLiteral("Dodany"));
  // The driver fills in only field 0, so the folder number 40000 was supplied by the node selected
  // when "new" was pressed.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci WHERE kat = 40000")), 3);
}

TEST_F(KontrMiniTest, SizeStateAndColumnsKeptBetweenOpenings) {
  {
    // The inner block matters: the options are written when the window is destroyed, so they can
    // be checked only after its closing brace.
    clsKontrahenciMini request;
    Kontrahenci_mini w(&request);
    w.resize(700, 500);
    w.Kontrahenci_Lista->SetColumnWidth(1, 3000);
    SortListView(w.Kontrahenci_Lista, 2, true);
  }
  // Sizes are stored at 15 units to a pixel: 700 * 15 = 10500 and 500 * 15 = 7500.
  EXPECT_EQ(AppOptions->GetOption(QStringLiteral("kontrahenci_mini.width")), QStringLiteral("10500"));
  EXPECT_EQ(AppOptions->GetOption(QStringLiteral("kontrahenci_mini.height")), QStringLiteral("7500"));
  EXPECT_EQ(AppOptions->GetOption(QStringLiteral("kontrahenci_mini.startup")), QStringLiteral("0"));
  EXPECT_EQ(ListColumnSets.Count(), 0);
  {
    clsKontrahenciMini request;
    Kontrahenci_mini w(&request);
    EXPECT_EQ(w.width(), 700);
    EXPECT_EQ(w.Kontrahenci_Lista->ColumnWidth(1), 3000);
    EXPECT_EQ(w.Kontrahenci_Lista->SortKey(), 1);
    // Closed maximised: the state is kept, the last normal size too.
    w.setWindowState(Qt::WindowMaximized);
  }
  EXPECT_EQ(AppOptions->GetOption(QStringLiteral("kontrahenci_mini.width")), QStringLiteral("10500"));
  EXPECT_EQ(AppOptions->GetOption(QStringLiteral("kontrahenci_mini.startup")), QStringLiteral("2"));
  clsKontrahenciMini request;
  Kontrahenci_mini w(&request);
  EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
}

}  // namespace
