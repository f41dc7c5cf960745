// The goods picker "Wybór towaru/usługi": tabs by kind, prices by request,
// OK with one or several rows, the options kept at closing, the search's
// go-to, and the line dialog picking through it.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTreeWidget>

#include "controls/toolbarn.h"
#include "invoices/towarpole.h"
#include "invoices/towarpole_edit.h"
#include "platform/msgbox.h"
#include "registers/towar_mini.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "towar_fixture.h"

namespace {

class TowarMiniTest : public TowarFixture {
 protected:
  // Reads the value in memory. Stored reads the same option from the file, and the tests compare
  // the two to show that a closing changed both or neither.
  QString Option(const char* name) { return AppOptions->GetOption(QString::fromLatin1(name)); }
  // The value as the file holds it, read by a connection of its own.
  static QString Stored(const char* name) {
    auto other = db::Database::Open(CurrentDatabase->Path(), DatabasePassword());
    return NzStr(other->Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"),
                               {QString::fromLatin1(name)}));
  }
  static QString Cell(ListView* list, const QString& key, const char* column) {
    return GetItemText(list, list->FindKey(key), QString::fromLatin1(column));
  }
  // Builds the key of a list row, ID=7 for the record 7. FindKey gives null when no such row is
  // listed, which the tests use to prove absence.
  static QString Key(qint64 id) { return QStringLiteral("ID=") + QString::number(id); }
};

// Rodzaj 1 shows the goods tab alone, 2 the services tab alone, 0 both. The stored tab counts only
// if it is visible: with Rodzaj 1 a stored 1 still opens tab 0. Text that is no number, as abc,
// opens tab 0 too.
TEST_F(TowarMiniTest, KindDecidesTheTabsAndTheTabKeptAtClosing) {
  struct Case {
    int rodzaj;
    const char* stored;
    bool tab0, tab1;
    int current;
    const char* title;
  } cases[] = {
      {1, "1", true, false, 0, "Towar"},
      {2, "0", false, true, 1, "Usługi"},
      {0, "1", true, true, 1, "Towar i usługi"},
      {0, "abc", true, true, 0, "Towar i usługi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rodzaj);
    AppOptions->SetOption("faktury_opentab", c.stored);
    clsTowarMini request;
    request.Rodzaj = c.rodzaj;
    TowarUslugi_mini w;
    // The request has to be set before Form_Load, which takes the tabs, the title and the prices
    // from it.
    w.MyClass = &request;
    w.Form_Load();
    EXPECT_EQ(w.SSTab1->isTabVisible(0), c.tab0);
    EXPECT_EQ(w.SSTab1->isTabVisible(1), c.tab1);
    EXPECT_EQ(w.CurrentTab(), c.current);
    EXPECT_EQ(w.Toolbar_main->Title(), QString::fromUtf8(c.title));
    w.done(QDialog::Rejected);
    // The tab in use replaces the stored text, so 1 becomes 0 after the goods-only picker and abc
    // becomes 0.
    EXPECT_EQ(Option("faktury_opentab"), QString::number(c.current));
    // The set must leave the shared ListColumnSets with its window, since the next pass opens
    // another picker.
    EXPECT_EQ(ListColumnSets.Find("Magazyn - szybki wybór"), nullptr);
  }
}

// Both records have gross 100, VAT 23 and markup 10, with export gross 50 for the good and 60 for
// the service. A sale adds the markup to the good only: 110 gross, 110 / 1.23 = 89,43 net. The
// service stays at 100. Export without a sale keeps the good at its purchase price of 100 but
// gives the service its 60; with a sale the good takes its export price, 50 gross and 40,65 net,
// without markup.
TEST_F(TowarMiniTest, PricesFollowTheRequest) {
  const qint64 good = AddTowar("Towar", 1, magazyn_, 100, "23", 10, 50);
  const qint64 service = AddTowar("Usługa", 0, uslugi_, 100, "23", 10, 60);
  struct Case {
    bool sprzedaz, eksport;
    const char *goodNet, *goodGross, *serviceNet, *serviceGross;
  } cases[] = {
      {true, false, "89,43", "110,00", "81,30", "100,00"},
      {false, true, "81,30", "100,00", "48,78", "60,00"},
      {true, true, "40,65", "50,00", "48,78", "60,00"},
  };
  for (const Case& c : cases) {
    clsTowarMini request;
    request.Sprzedaz = c.sprzedaz;
    request.Export = c.eksport;
    TowarUslugi_mini w;
    w.MyClass = &request;
    w.Form_Load();
    EXPECT_EQ(Cell(w.Towar_Lista[0], Key(good), "netto"), c.goodNet);
    EXPECT_EQ(Cell(w.Towar_Lista[0], Key(good), "brutto"), c.goodGross);
    EXPECT_EQ(Cell(w.Towar_Lista[1], Key(service), "netto"), c.serviceNet);
    EXPECT_EQ(Cell(w.Towar_Lista[1], Key(service), "brutto"), c.serviceGross);
    EXPECT_EQ(w.Towar_Lista[1]->FindKey(Key(good)), nullptr);
  }
}

TEST_F(TowarMiniTest, OkWithOneOrSeveralRows) {
  // The semicolon joins the ids and names of a multiple choice, so one inside a name is dropped:
  // A;1 comes back as A1.
  const qint64 a = AddTowar("A;1", 1, magazyn_, 10);
  const qint64 b = AddTowar("B", 1, magazyn_, 20);
  AddTowar("C", 1, magazyn_, 30);
  vb::MsgBoxCapture boxes;
  {
    clsTowarMini request;
    TowarUslugi_mini w;
    w.MyClass = &request;
    w.Form_Load();
    // Cleared first, so that the outcome depends only on the rows selected here.
    ListViewClearSelection(w.Towar_Lista[0]);
    w.ButtonOK_Click();
    EXPECT_EQ(boxes.LastPrompt(), "Żaden towar nie został wybrany!");
    w.Towar_Lista[0]->FindKey(Key(a))->SetSelected(true);
    w.ButtonOK_Click();
    EXPECT_EQ(request.Id, QString::number(a));
    EXPECT_EQ(request.Nazwa, "A1");
  }
  {
    clsTowarMini request;
    request.MultiSelect = true;
    TowarUslugi_mini w;
    w.MyClass = &request;
    w.Form_Load();
    ListView* list = w.Towar_Lista[0];
    ListViewClearSelection(list);
    list->FindKey(Key(b))->SetSelected(true);
    list->FindKey(Key(a))->SetSelected(true);
    w.ButtonOK_Click();
    // In the order the list shows them, whichever was chosen first.
    const bool aFirst = list->FindKey(Key(a))->Index() < list->FindKey(Key(b))->Index();
    EXPECT_EQ(request.Id,
              aFirst ? QStringLiteral("%1;%2").arg(a).arg(b) : QStringLiteral("%1;%2").arg(b).arg(a));
    EXPECT_EQ(request.Nazwa, aFirst ? "A1;B" : "B;A1");
  }
  {
    clsTowarMini request;
    request.MultiSelect = true;
    // The x left in Id shows that OK with nothing selected writes empty text over the request.
    request.Id = "x";
    TowarUslugi_mini w;
    w.MyClass = &request;
    w.Form_Load();
    ListView* list = w.Towar_Lista[0];
    ListViewClearSelection(list);
    ListItem* row = list->FindKey(Key(b));
    row->SetSelected(true);
    row->SetSelected(false);  // current but not selected
    // The row is still the current one, so the empty result proves that a multiple choice goes by
    // selection and not by the current row.
    ASSERT_NE(w.CurrentRow(0), nullptr);
    w.ButtonOK_Click();
    EXPECT_EQ(request.Id, "");
    EXPECT_EQ(request.Nazwa, "");
  }
}

TEST_F(TowarMiniTest, DeleteAsksAndGoToReportsAMissingFolder) {
  const qint64 a = AddTowar("A", 1, magazyn_, 10);
  const qint64 service = AddTowar("S", 0, uslugi_, 10);
  clsTowarMini request;
  request.Rodzaj = 1;
  TowarUslugi_mini w;
  w.MyClass = &request;
  w.Form_Load();
  vb::MsgBoxCapture boxes;
  // With Rodzaj 1 the service's folder is not offered, so the go-to ends in one critical box.
  w.Towar_GoTo(service);  // a service in a goods-only picker
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].buttons & vb::vbCritical, vb::vbCritical);

  w.SSTab1->setCurrentIndex(0);
  w.Towar_GoTo(a);
  EXPECT_EQ(w.Towar_kat[0]->currentItem()->text(0), "Ogólny");
  EXPECT_EQ(w.CurrentRow(0), w.Towar_Lista[0]->FindKey(Key(a)));

  boxes.Clear();
  // No must leave the record in the table. The Yes after it removes both the record and its row.
  boxes.Answer(vb::vbNo);
  w.Toolbar_main_ButtonClick("del");
  EXPECT_EQ(boxes.LastPrompt(), "Czy chcesz usunąć wybrany towar/usługę z listy?");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar WHERE id = ?", {a}).toLongLong(), 1);
  boxes.Answer(vb::vbYes);
  w.Toolbar_main_ButtonClick("del");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar WHERE id = ?", {a}).toLongLong(), 0);
  EXPECT_EQ(w.Towar_Lista[0]->FindKey(Key(a)), nullptr);
}

// Sizes are kept in units of 15 to a pixel: 900 by 600 pixels become 13500 and 9000, and 13500
// opens again as 900. The startup option is 0 for a normal window and 2 for a maximised one.
TEST_F(TowarMiniTest, SizeAndMaximisedStateKeptAcrossOpenings) {
  {
    TowarUslugi_mini w;
    w.Form_Load();
    w.resize(900, 600);
    w.done(QDialog::Rejected);
  }
  EXPECT_EQ(Option("towar_mini.width"), "13500");
  EXPECT_EQ(Option("towar_mini.startup"), "0");
  EXPECT_EQ(Stored("towar_mini.width"), "13500");
  EXPECT_EQ(Stored("towar_mini.height"), "9000");
  {
    TowarUslugi_mini w;
    w.Form_Load();
    EXPECT_EQ(w.width(), 900);
    w.setWindowState(Qt::WindowMaximized);
    w.done(QDialog::Rejected);
  }
  EXPECT_EQ(Option("towar_mini.width"), "13500");  // kept from the normal window
  EXPECT_EQ(Option("towar_mini.startup"), "2");
  TowarUslugi_mini w;
  w.Form_Load();
  EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
}

// A closing that cannot write (another connection holds the file) keeps
// none of its values, in the file or in the options read.
TEST_F(TowarMiniTest, AClosingThatCannotWriteKeepsNoneOfItsOptions) {
  auto other = db::Database::Open(CurrentDatabase->Path(), DatabasePassword());
  {
    TowarUslugi_mini w;
    w.Form_Load();
    w.resize(1000, 700);
    other->BeginTrans();
    // A change inside the open transaction keeps the file locked for writing, so the closing below
    // cannot store its options.
    other->Execute(QStringLiteral("UPDATE options SET wartosc = '1' WHERE nazwa = 'towar_mini.startup'"));
    // SetLockWait returns the former wait, which is put back after the closing. The short wait
    // keeps the test from standing long at a lock that is not released until later.
    const int wait = db::SetLockWait(50);
    w.done(QDialog::Rejected);
    db::SetLockWait(wait);
  }
  // Rolled back before Stored reads the file, which also undoes the change made only to take the
  // lock.
  other->Rollback();
  other.reset();
  // The 1000 pixels would have been stored as 15000.
  EXPECT_NE(Stored("towar_mini.width"), "15000");
  EXPECT_EQ(Option("towar_mini.width"), Stored("towar_mini.width"));
  EXPECT_EQ(Option("towar_mini.height"), Stored("towar_mini.height"));
}

TEST_F(TowarMiniTest, LineDialogPicksThroughThePicker) {
  const qint64 good = AddTowar("Wiertarka", 1, magazyn_, 123, "23", 0);
  ModalCapture modal;
  // The answer is found by the dialog's class name and runs when ButtonSelect_Click opens the
  // picker, in place of the user.
  modal.Answer("TowarUslugi_mini", [&](QDialog& d) {
    auto& w = dynamic_cast<TowarUslugi_mini&>(d);
    ListViewClearSelection(w.Towar_Lista[0]);
    w.Towar_Lista[0]->FindKey(Key(good))->SetSelected(true);
    w.ButtonOK_Click();
  });
  clsTowarPole line;
  line.Rodzaj = 1;
  auto dialog = line.PrepareDialog();
  dialog->ButtonSelect_Click();
  EXPECT_EQ(modal.Shown(), QStringList{"TowarUslugi_mini"});
  EXPECT_EQ(dialog->poletxt[0]->text(), "Wiertarka");
  EXPECT_EQ(line.Id, QString::number(good));
  // Gross 123 at VAT 23 with no markup gives net 100.
  EXPECT_EQ(dialog->poleWaluta[0]->Text(), "100");
}

}  // namespace
