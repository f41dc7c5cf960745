// The invoice page on a loaded main window: the list with its marks and
// status, the preview, the menu and its enabling, the go-to, the deletion,
// the print choice, the export and the demand and note.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableWidget>

#include "../shared/dialogs_testing.h"
#include "controls/bluecommand.h"
#include "controls/flexex.h"
#include "controls/menulist2.h"
#include "controls/numberbox.h"
#include "controls/selectperiod.h"
#include "faktury_fixture.h"
#include "faktury_section_fixture.h"
#include "invoices/faktury_new_data.h"
#include "invoices/faktury_page.h"
#include "invoices/print/selectprintdocument.h"
#include "invoices/towarpole_edit.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/panelrules.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/vb.h"
#include "registers/dluznicy_wezwanie.h"
#include "scheduler/terminarz_plan_data.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"
#include "shared/typednumber.h"
#include "shared/xmlexport.h"
#include "support/notices.h"
#include "support/testsupport.h"

using fakturyfixture::Insert;

namespace {

// Runs the invoice page in a real panel on the test database. The tests insert rows, load them
// with Faktury_Get and then work through menu commands, clicks and the page's functions. Message
// boxes are answered and recorded by boxes, and modal windows by a ModalCapture, so nothing waits
// for a person.
class FakturyPage : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // The page is installed before the panel is opened and its section shown; the lines after that
    // reach for the section's controls.
    InstallFakturyPage();
    Panel& p = Open();
    ShowInvoices();
    // The rows in the order of their numbers.
    fakturysection::Of(p).Faktury_Lista->SetSortKey(0);
    // 0 is ascending, so row 1 holds the lowest number. The row numbers in the tests rest on this.
    fakturysection::Of(p).Faktury_Lista->SetSortOrder(0);
    // Only the period's fields are set here, which loads nothing. A test that changes them has to
    // call Faktury_Get before the list follows.
    fakturysection::Of(p).Faktury_Okres.FirstYear = QStringLiteral("2024");
    fakturysection::Of(p).Faktury_Okres.FirstMonth = QStringLiteral("3");
    // The caption is a label of its own and does not follow the fields above, so it is set to
    // match them. Faktury_Get repeats it in the status bar.
    fakturysection::Of(p).Faktury_Data_All->setText(QStringLiteral("marzec 2024, wszyscy kontrahenci"));
    // Drops whatever setting up may have recorded, so that a test counts only its own message
    // boxes.
    boxes.Clear();
  }
  void TearDown() override { PanelTest::TearDown(); }

  // Inserts an invoice on the current company file and returns its id. Without further arguments
  // it is a sale without a due date. The buyer's name, address and the way of payment are the same
  // for each row, and the preview test reads them back.
  qint64 Faktura(const QString& numer, const QDate& issued, double brutto, double wplaty,
                 const QVariant& termin = QVariant(), int rodzaj = 0, bool proforma = false, qint64 id = 0) {
    QStringList cols = {"numer",       "data_wystawienia", "rodzaj",         "proforma", "szablon",
                        "brutto",      "wplaty",           "termin_zaplaty", "nazwisko", "ulica",
                        "miejscowosc", "sposob",           "korekta"};
    QVariantList values = {numer,
                           issued,
                           rodzaj,
                           proforma ? -1 : 0,
                           0,
                           brutto,
                           wplaty,
                           termin,
                           QStringLiteral("Alfa Sp. z o.o."),
                           QStringLiteral("Długa 1"),
                           QStringLiteral("Warszawa"),
                           QStringLiteral("przelew"),
                           0};
    // The id column is left out unless a test asks for a certain id; otherwise the database picks
    // one.
    if (id) {
      cols << "id";
      values << id;
    }
    return Insert(*CurrentDatabase, QStringLiteral("faktury"), cols, values);
  }

  void ShowInvoices() { panelfixture::ShowPageOf(*panel, Page::Faktury); }
  ListView* List() { return fakturysection::Of(*panel).Faktury_Lista; }
  QStringList Numbers() {
    QStringList n;
    // The list's rows count from 1, not from 0, here and in SelectRows.
    for (int i = 1; i <= List()->Count(); ++i)
      n << GetItemText(List(), List()->Item(i), QStringLiteral("numer"));
    return n;
  }
  bool Enabled(const char* entry) { return panel->MenuEntry(QString::fromLatin1(entry))->isEnabled(); }
  // Clears first, because a load leaves a row selected that would otherwise stay in the selection.
  // Rows count from 1 in the order now shown.
  void SelectRows(std::initializer_list<int> rows) {
    ListViewClearSelection(List());
    for (int r : rows) List()->Item(r)->SetSelected(true);
  }
};

TEST_F(FakturyPage, ListMarksStatusAndHeaderClicks) {
  // The page marks against the current day, so the due dates are set relative to it. The issue
  // dates stay in March 2024, the month the list shows.
  const QDate yesterday = platform::Today().addDays(-1);
  Faktura("01/03/24", QDate(2024, 3, 1), 100, 0, yesterday);
  Faktura("02/03/24", QDate(2024, 3, 2), 100, 100, yesterday);
  Faktura("03/03/24", QDate(2024, 3, 3), 100, 10, yesterday);
  Faktura("04/03/24", QDate(2024, 3, 4), 100, 0, platform::Today());
  // The next three must stay off the list: a purchase, a pro-forma of kind 1 and a sale of
  // February.
  Faktura("Z1", QDate(2024, 3, 4), 100, 0, QVariant(), 1);
  Faktura("PRO1", QDate(2024, 3, 4), 100, 0, QVariant(), 1, true);
  Faktura("01/02/24", QDate(2024, 2, 4), 100, 0);
  Panel& p = *panel;
  Faktury_Get(p);
  ASSERT_EQ(Numbers(), QStringList({"01/03/24", "02/03/24", "03/03/24", "04/03/24"}));
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Ilość faktur w wybranym przedziale czasu: 4"));
  EXPECT_EQ(p.StatusText(2), QStringLiteral("Wybrany przedział czasu: marzec 2024, wszyscy kontrahenci"));
  // A load selects the first row by itself. Several tests rely on it and run a menu command
  // without selecting anything.
  EXPECT_EQ(List()->SelectedItem(), List()->Item(1));
  EXPECT_EQ(List()->Item(1)->SmallIcon, QStringLiteral("paper"));

  // Both helpers fetch the cell anew at each call, which matters because a sort or a load can move
  // or replace the rows.
  auto paid = [&](int r) { return GetSubItem(List(), List()->Item(r), QStringLiteral("zaplacono")); };
  auto due = [&](int r) { return GetSubItem(List(), List()->Item(r), QStringLiteral("termin")); };
  EXPECT_EQ(due(1)->ForeColor.value<QColor>(), QColor(255, 0, 0));  // due yesterday, nothing paid
  EXPECT_FALSE(due(2)->ForeColor.isValid());                        // fully paid
  EXPECT_FALSE(due(3)->ForeColor.isValid());                        // partly paid
  EXPECT_FALSE(due(4)->ForeColor.isValid());                        // due today
  EXPECT_EQ(paid(2)->Text, QStringLiteral("100%"));
  EXPECT_TRUE(paid(2)->Bold);
  EXPECT_FALSE(paid(1)->Bold);

  // Every header click reverses the order.
  const int order = List()->SortOrder();
  // SetUp left the order ascending, so the first click turns it round and number 04 comes to the
  // top. The click on another column turns it back instead of starting over, and a second click
  // there turns it once more.
  emit List()->ColumnClick(1);
  EXPECT_NE(List()->SortOrder(), order);
  EXPECT_EQ(Numbers().first(), QStringLiteral("04/03/24"));
  emit List()->ColumnClick(2);
  EXPECT_EQ(List()->SortOrder(), order);
  emit List()->ColumnClick(2);
  EXPECT_NE(List()->SortOrder(), order);

  // The debtors' filter drops only the fully paid 02/03/24. The partly paid 03/03/24 still owes 90
  // and stays, which leaves three rows.
  fakturysection::Of(p).Faktury_Okres.Dluznicy = true;
  Faktury_Get(p);
  EXPECT_EQ(List()->Count(), 3);
  EXPECT_FALSE(Numbers().contains(QStringLiteral("02/03/24")));

  // An empty list: nothing selected, nothing to edit, delete or print.
  fakturysection::Of(p).Faktury_Okres.FirstMonth = QStringLiteral("1");
  Faktury_Get(p);
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Ilość faktur w wybranym przedziale czasu: 0"));
  EXPECT_FALSE(Enabled("FakturyMnuEdit"));
  EXPECT_FALSE(Enabled("FakturyMnuDel"));
  EXPECT_FALSE(Enabled("FakturyMnuDrukuj"));
  EXPECT_EQ(p.FlexView->Caption(), QStringLiteral("Podgląd faktury"));
  EXPECT_EQ(p.FlexView->FlexObject()->rowCount(), 0);
  // A load also clears the page's mark for being out of date, even when it finds no rows.
  EXPECT_FALSE(p.Stale(Page::Faktury));
}

TEST_F(FakturyPage, PreviewOfAnInvoice) {
  // The gross of 312.30 is the sum of the three lines below: 221.40 + 54.00 + 36.90.
  const qint64 id = Faktura("07/03/24", QDate(2024, 3, 5), 312.3, 100, QVariant(), 0, false, 40000);
  fakturyfixture::Line(*CurrentDatabase, id, QStringLiteral("Usługa serwisowa"), QVariant(), 2, "123", "23",
                       10);
  // The discount argument is left out here, so the gross price counts in full.
  fakturyfixture::Line(*CurrentDatabase, id, QStringLiteral("Książka"), QVariant(), 1, "54", "8");
  fakturyfixture::Line(*CurrentDatabase, id, QStringLiteral("Kabel zasilający"), QVariant(), 3, "12,3", "23");
  Faktura("08/03/24", QDate(2024, 3, 6), 0, 0);
  Panel& p = *panel;
  Faktury_Get(p);
  ASSERT_EQ(KeyToId(List()->SelectedItem()->Key), 40000);  // an id above 16 bits
  // The pointer is kept for the whole test: the preview refills this same grid and does not
  // replace it.
  QTableWidget* grid = p.FlexView->FlexObject();
  EXPECT_EQ(p.FlexView->Caption(), QStringLiteral("07/03/24, 05.03.2024"));
  // Five fixed rows and one for each of the three lines.
  ASSERT_EQ(grid->rowCount(), 8);
  // Name and address share one cell, parted by a line break.
  EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Alfa Sp. z o.o.\r\nDługa 1, Warszawa"));
  EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("Netto / brutto"));
  // 2 x 123 less 10% = 221,40 (net 180), 54 at 8% (net 50), 3 x 12,30 (net 30).
  EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("260,00 / 312,30"));
  EXPECT_EQ(grid->item(2, 1)->text(), QStringLiteral("100,00"));
  EXPECT_TRUE(grid->item(2, 1)->font().bold());
  EXPECT_EQ(grid->item(3, 1)->text(), QStringLiteral("przelew"));
  EXPECT_TRUE(grid->item(3, 1)->textAlignment() & Qt::AlignRight);
  EXPECT_EQ(grid->item(1, 0)->background().color(), QColor(209, 226, 249));
  // The last fixed row only sets the lines apart from the head.
  EXPECT_EQ(grid->item(4, 0)->text(), QStringLiteral(" "));
  // The line shows its price before the discount, 123,00, although the totals above count it with
  // 10% off.
  EXPECT_EQ(grid->item(5, 0)->text(), QStringLiteral("123,00 x 2 - Usługa serwisowa"));
  EXPECT_EQ(grid->item(6, 0)->text(), QStringLiteral("54,00 x 1 - Książka"));
  EXPECT_EQ(grid->item(7, 0)->text(), QStringLiteral("12,30 x 3 - Kabel zasilający"));

  // An invoice without lines keeps the five fixed rows; its nothing paid
  // against nothing due reads "100%".
  SelectRows({2});
  // The preview is asked for directly, so it is certain to follow the selection just set.
  Faktury_ShowPreview(p);
  EXPECT_EQ(grid->rowCount(), 5);
  EXPECT_EQ(grid->item(2, 1)->text(), QStringLiteral("100%"));

  // Without a selected row the preview goes back to its general caption and an empty grid.
  ListViewClearSelection(List());
  Faktury_ShowPreview(p);
  EXPECT_EQ(p.FlexView->Caption(), QStringLiteral("Podgląd faktury"));
  EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(FakturyPage, MenuPopupAndEnabling) {
  Panel& p = *panel;
  QStringList shown;
  // Separators carry no text, so they are written as "-" to check their places too. The part of an
  // entry behind the tab is the key shown beside it.
  for (QAction* a : fakturysection::Of(p).FakturyMnu->actions())
    shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(shown, QStringList({"Nowy dokument\tIns", "Nowy dokument na podstawie tego",
                                "Nowy szablon na podstawie faktury", "-", "Edytuj dokument...\tEnter",
                                "Korekta dokumentu...", "-", "Szukaj\tCtrl+F", "-", "Drukuj...",
                                "Drukuj kontrahentów na etykiecie", "-", "Stwórz wezwanie do zapłaty",
                                "Stwórz notę odsetkową", "-", "Eksportuj...", "-", "Usuń"}));
  EXPECT_EQ(p.MenuEntry("FakturyMnuNewLikeThis")->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_EQ(p.MenuEntry("FakturyMnuDel")->shortcut(), QKeySequence(Qt::Key_Delete));
  // The keys belong to the page: gone while another section is shown.
  p.MenuList->Item(1)->SetSelected(true);
  // Showing another section has to take the keys away, or Delete or Ctrl+P pressed there would act
  // on invoices that are out of sight.
  p.ShowSection(1);
  EXPECT_TRUE(p.MenuEntry("FakturyMnuDrukuj")->shortcut().isEmpty());
  ShowInvoices();
  EXPECT_EQ(p.MenuEntry("FakturyMnuDrukuj")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

  // One invoice of each kind, so that each of the three kind buttons leads to a list of exactly
  // one row.
  Faktura("01/03/24", QDate(2024, 3, 1), 100, 100);
  Faktura("PRO 1", QDate(2024, 3, 1), 100, 0, QVariant(), 0, true);
  Faktura("FZ 1", QDate(2024, 3, 1), 100, 0, QVariant(), 1);
  Faktury_Get(p);
  EXPECT_FALSE(Enabled("FakturyMnuWezwanie"));  // fully paid sale: only the note
  EXPECT_TRUE(Enabled("FakturyMnuNota"));

  // Records the menus that would pop up, so the test does not stop at an open menu.
  PopupCapture popups;
  // The click alone loads the list for the new kind; no call of Faktury_Get is needed.
  fakturysection::Of(p).FakturyRodzajCheck[2]->click();
  ASSERT_EQ(Numbers(), QStringList({"PRO 1"}));
  // The popup fits the entries to the kind shown. That is why it is called again after the next
  // change of kind, before texts and visibility are read.
  Faktury_Popup(p);
  ASSERT_EQ(popups.Shown(), QList<QMenu*>({fakturysection::Of(p).FakturyMnu}));
  EXPECT_FALSE(p.MenuEntry("FakturyMnuKorekta")->isVisible());
  EXPECT_EQ(p.MenuEntry("FakturyMnuNewLikeThis")->text(),
            QStringLiteral("Nowa faktura na podstawie proformy"));

  fakturysection::Of(p).FakturyRodzajCheck[1]->click();
  ASSERT_EQ(Numbers(), QStringList({"FZ 1"}));
  EXPECT_TRUE(fakturysection::Of(p).FakturyRodzajCheck[1]->font().bold());
  EXPECT_FALSE(fakturysection::Of(p).FakturyRodzajCheck[2]->font().bold());
  Faktury_Popup(p);
  // What the pro-forma's popup changed has to be put back, since the same menu serves all three
  // kinds.
  EXPECT_TRUE(p.MenuEntry("FakturyMnuKorekta")->isVisible());
  EXPECT_EQ(p.MenuEntry("FakturyMnuNewLikeThis")->text(), QStringLiteral("Nowy dokument na podstawie tego"));
  // A purchase is the firm's own debt, so neither a demand nor an interest note can be made from
  // it.
  EXPECT_FALSE(Enabled("FakturyMnuWezwanie"));
  EXPECT_FALSE(Enabled("FakturyMnuNota"));

  // New like this hands the selected id on; an empty list's double click
  // asks for a new invoice.
  QList<qint64> copied;
  int created = 0;
  // The hook takes the place of the real copying, so the command only reports which id it was
  // given.
  PageHooks.Faktury_NewFromId = [&](Panel&, qint64 id) { copied << id; };
  // Counts how often the window for a new invoice opens and closes it at once, as the command
  // would otherwise wait for an answer.
  ModalCapture wizard;
  wizard.Answer(
      QStringLiteral("Faktury_rodzaj"),
      [&](QDialog& d) {
        ++created;
        d.reject();
      },
      true);
  RunPageCommand(p, QStringLiteral("FakturyMnuNewLikeThis"));
  EXPECT_EQ(copied, QList<qint64>({KeyToId(List()->Item(1)->Key)}));
  fakturysection::Of(p).Faktury_Okres.FirstMonth = QStringLiteral("1");
  Faktury_Get(p);
  // Qt delivers mouse events of a scrolling view to its viewport, so the event is sent there and
  // not to the list itself.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QCoreApplication::sendEvent(List()->viewport(), &dbl);
  EXPECT_EQ(created, 1);
  RunPageCommand(p, QStringLiteral("FakturyMnuNewLikeThis"));
  // With no row selected the command does nothing: the hook was not called a second time.
  EXPECT_EQ(copied.size(), 1);
}

TEST_F(FakturyPage, GoToMovesPeriodAndKind) {
  Panel& p = *panel;
  Faktura("01/03/24", QDate(2024, 3, 1), 100, 0);
  const qint64 marchTwo = Faktura("02/03/24", QDate(2024, 3, 2), 100, 0);
  const qint64 feb = Faktura("05/02/24", QDate(2024, 2, 5), 100, 0);
  const qint64 zakup = Faktura("FZ 1", QDate(2024, 2, 5), 100, 0, QVariant(), 1);
  // A template, which none of the three kinds lists. It serves at the end as an invoice that
  // exists but cannot be shown.
  const qint64 szablon = Insert(*CurrentDatabase, QStringLiteral("faktury"),
                                {"numer", "data_wystawienia", "szablon"}, {QString(), QDate(2024, 3, 1), -1});
  Faktury_Get(p);
  // Counts the loads of the list from here on; the one just above is not included.
  fakturysection::ListLoads reloads(List());
  fakturysection::Of(p).Faktury_Okres.Kontrahenci = QStringLiteral("12");
  // Month and contractor filter both have to change, yet the list may load only once.
  Faktury_GoTo(p, feb);
  EXPECT_EQ(reloads.count, 1);
  EXPECT_EQ(fakturysection::Of(p).Faktury_Okres.FirstMonth, QStringLiteral("2"));
  EXPECT_TRUE(fakturysection::Of(p).Faktury_Okres.Kontrahenci.isEmpty());
  EXPECT_EQ(fakturysection::Of(p).Faktury_Data_All->text(), QStringLiteral("luty 2024, wszyscy kontrahenci"));
  EXPECT_EQ(KeyToId(List()->SelectedItem()->Key), feb);
  EXPECT_EQ(List()->SelectedCount(), 1);

  // Shown month and kind: selected without a reload.
  Faktury_GoTo(p, feb);
  EXPECT_EQ(reloads.count, 1);

  Faktury_GoTo(p, zakup);
  // The month already fits, so only the kind changes. The button is moved along with it, and that
  // too costs a single load.
  EXPECT_TRUE(fakturysection::Of(p).FakturyRodzajCheck[1]->isChecked());
  EXPECT_EQ(reloads.count, 2);
  EXPECT_EQ(KeyToId(List()->SelectedItem()->Key), zakup);

  // From a date range back to a month.
  fakturysection::Of(p).Faktury_Okres.OptionVal = -1;
  fakturysection::Of(p).Faktury_Okres.DateFrom = QStringLiteral("2020-01-01");
  // Three things differ now: the kind, the month and the period mode. After the move the mode has
  // to be 0, or the list would go on using the date range.
  Faktury_GoTo(p, marchTwo);
  EXPECT_EQ(fakturysection::Of(p).Faktury_Okres.OptionVal, 0);
  EXPECT_EQ(KeyToId(List()->SelectedItem()->Key), marchTwo);
  // None of the jumps so far asked or reported anything, so the one message below comes from the
  // template.
  EXPECT_TRUE(boxes.Calls().isEmpty());

  Faktury_GoTo(p, szablon);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Nie znaleziono elementu."));
}

TEST_F(FakturyPage, DeleteSelectedRowsInOneGo) {
  Panel& p = *panel;
  QList<qint64> ids;
  // Number 4 gets the id 70000, which does not fit into 16 bits. It is among the rows deleted
  // later, so an id cut short on the way from the row's key would show.
  for (int i = 1; i <= 5; ++i)
    ids << Faktura(QStringLiteral("0%1/03/24").arg(i), QDate(2024, 3, i), 100, 0, QVariant(), 0, false,
                   i == 4 ? 70000 : 0);
  for (qint64 id : ids)
    fakturyfixture::Line(*CurrentDatabase, id, QStringLiteral("Usługa"), QVariant(), 1, "10", "23");
  Faktury_Get(p);
  // Rows 2 and 4 are ids[1] and ids[3], since the list is sorted by number.
  SelectRows({2, 4});

  // Enter answers "Nie".
  RunPageCommand(p, QStringLiteral("FakturyMnuDel"));
  // No answer was prepared, so the box took its default button and the rows are all still there.
  EXPECT_EQ(List()->Count(), 5);
  // Starts the count of boxes afresh for the check of three calls below.
  boxes.Clear();

  boxes.Answer(vb::vbNo);
  RunPageCommand(p, QStringLiteral("FakturyMnuDel"));
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Czy chcesz usunąć wybrane faktury z listy?"));
  EXPECT_EQ(List()->Count(), 5);

  // A failure at the second invoice deletes nothing and keeps every row.
  CurrentDatabase->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON faktury WHEN OLD.id = %1 "
                                          "BEGIN SELECT RAISE(ABORT, 'odmowa'); END")
                               .arg(ids[1]));
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, QStringLiteral("FakturyMnuDel"));
  ASSERT_EQ(boxes.Calls().size(), 3);  // No, then Yes, then the error
  // The last box no longer asks the question, so it is the one that reports the error.
  EXPECT_NE(boxes.LastPrompt(), QStringLiteral("Czy chcesz usunąć wybrane faktury z listy?"));
  EXPECT_EQ(List()->Count(), 5);
  // One line for each of the five invoices, so the lines are untouched as well.
  EXPECT_EQ(CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury_pola")).toInt(), 5);
  // The trigger has to go before the same command can succeed on the same selection, which the
  // failure left in place.
  CurrentDatabase->Execute(QStringLiteral("DROP TRIGGER refuse"));

  // Drops the notices sent so far, so that the checks below see only those of the deletion that
  // succeeds.
  testsupport::Notices().Clear();
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, QStringLiteral("FakturyMnuDel"));
  EXPECT_EQ(Numbers(), QStringList({"01/03/24", "03/03/24", "05/03/24"}));
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Ilość faktur w wybranym przedziale czasu: 3"));
  EXPECT_EQ(CurrentDatabase
                ->Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury WHERE id IN (?, ?)"), {ids[1], ids[3]})
                .toInt(),
            0);
  // Five lines less the two of the deleted invoices.
  EXPECT_EQ(CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury_pola")).toInt(), 3);
  // The start page and the debtors follow; the list has lost its rows already.
  ASSERT_EQ(testsupport::Notices().notices.size(), 1);
  // Both deletions travel in a single notice that names invoices and debtors as changed, so those
  // who listen refresh once and not once for each row.
  EXPECT_TRUE(testsupport::Notices().Has(Change::Invoices | Change::Debtors));
  EXPECT_EQ(testsupport::Notices().notices.first().Ids(Change::Invoices), QList<qint64>({ids[1], ids[3]}));
  // The notice carries the list as already brought up to date, because the page has taken the rows
  // out itself.
  EXPECT_TRUE(testsupport::Notices().notices.first().Applied(fakturysection::Of(p).Faktury_Lista));
}

// An invoice issued through the wizard with "Dodaj do terminarza termin
// zapłaty" has its due-date plan in the scheduler; deleting the invoice on
// the page deletes that plan in the same transaction. A plan the user saved
// in the plan editor since is the user's and stays, as does any other plan.
TEST_F(FakturyPage, DeletedInvoiceTakesItsOwnDueDatePlanAlong) {
  Panel& p = *panel;
  db::Database& db = *CurrentDatabase;
  // Saves through the wizard's own function and not with a plain insert, because that function
  // also writes the due-date plan when terminarz is set. Returns the new invoice's id.
  auto issue = [&](const QString& numer) {
    fakturynew::NowaFaktura f;
    f.numer = numer;
    f.licznik = 1;
    f.dataWystawienia = f.dataSprzedazy = f.dataZaplaty = QDate(2024, 3, 5);
    f.terminZaplaty = QDate(2024, 3, 19);
    f.kontrahent.Nazwa = QStringLiteral("Alfa Sp. z o.o.");
    f.razemNetto = 100;
    f.razemBrutto = 123;
    f.zaplacono = QStringLiteral("0");
    f.sposob = QStringLiteral("przelew");
    f.terminarz = true;
    return fakturynew::ZapiszFakture(db, f, 0).id;
  };
  const qint64 own = issue(QStringLiteral("1/03/24"));
  const qint64 edited = issue(QStringLiteral("2/03/24"));
  // Finds a plan by its subject, which is built from the invoice's number. The checks for an id
  // above 0 make sure that both plans exist before anything is deleted.
  auto plan = [&](const QString& numer) {
    return db
        .Scalar(QStringLiteral("SELECT id FROM terminarz WHERE temat = ?"),
                {QStringLiteral("Sprzedaż nr: ") + numer + QStringLiteral(" - termin zapłaty")})
        .toLongLong();
  };
  const qint64 ownPlan = plan(QStringLiteral("1/03/24"));
  const qint64 editedPlan = plan(QStringLiteral("2/03/24"));
  ASSERT_GT(ownPlan, 0);
  ASSERT_GT(editedPlan, 0);
  // The user moves the second plan by an hour in the plan editor.
  std::optional<terminarz::PlanFields> fields = terminarz::LoadPlanFields(db, editedPlan);
  ASSERT_TRUE(fields);
  fields->data = fields->data.addSecs(3600);
  // Getting the same id back shows that the plan was changed in place. It is still the wizard's
  // row, only edited by the user.
  ASSERT_EQ(terminarz::SavePlan(db, editedPlan, *fields), editedPlan);
  // A plan of the user's own with the same words stays as well.
  db.Execute(QStringLiteral("INSERT INTO terminarz (temat, tresc, data) SELECT temat, tresc, data FROM "
                            "terminarz WHERE id = ?"),
             {ownPlan});
  // Counted after the copy is made, so the last check can ask for exactly one plan less, whatever
  // else the scheduler holds.
  const int plans = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM terminarz")).toInt();

  Faktury_Get(p);
  ASSERT_EQ(Numbers(), QStringList({"1/03/24", "2/03/24"}));
  // A failing delete keeps the plan with its invoice.
  db.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON faktury WHEN OLD.id = %1 "
                            "BEGIN SELECT RAISE(ABORT, 'odmowa'); END")
                 .arg(own));
  SelectRows({1});
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, QStringLiteral("FakturyMnuDel"));
  // Plan and invoice are deleted in one transaction, so the refused invoice brings its plan back.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM terminarz WHERE id = ?"), {ownPlan}).toInt(), 1);
  db.Execute(QStringLiteral("DROP TRIGGER refuse"));

  SelectRows({1, 2});
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, QStringLiteral("FakturyMnuDel"));
  // Both invoices are gone, the one with the edited plan too; only the plans are treated
  // differently.
  EXPECT_EQ(List()->Count(), 0);
  EXPECT_EQ(
      db.Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury WHERE id IN (?, ?)"), {own, edited}).toInt(), 0);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM terminarz WHERE id = ?"), {ownPlan}).toInt(), 0);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM terminarz WHERE id = ?"), {editedPlan}).toInt(),
            1);
  // Exactly one plan went. The copy has the same subject and text as the deleted one, so a
  // deletion that matched by words would have taken two.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM terminarz")).toInt(), plans - 1);
}

TEST_F(FakturyPage, DeleteOnEachPageMovesStockAsItsKind) {
  Panel& p = *panel;
  // Turns on the option under which deleting an invoice also moves stock and removes the linked
  // stock document.
  CurrentDatabase->Execute(
      QStringLiteral("UPDATE options SET wartosc = '1' WHERE nazwa = 'faktury_autochanges'"));
  // Goods with 10 on stock. The lines below refer to them by id, with 2 units each.
  const qint64 towar = Insert(*CurrentDatabase, QStringLiteral("towar"), {"nazwa", "stan", "rodzaj"},
                              {QStringLiteral("A"), 10.0, -1});
  auto stan = [&] {
    return CurrentDatabase->Scalar(QStringLiteral("SELECT stan FROM towar WHERE id = ?"), {towar}).toDouble();
  };
  struct Case {
    int option;
    // The expected change in stock: a sale gives its 2 units back, a purchase takes its 2 out, and
    // a pro-forma moves nothing.
    double change;
  } cases[] = {{0, 2}, {1, -2}, {2, 0}};
  for (const Case& c : cases) {
    const qint64 id = Faktura(QStringLiteral("X/%1").arg(c.option), QDate(2024, 3, 1), 100, 0, QVariant(),
                              c.option == 1 ? 1 : 0, c.option == 2);
    fakturyfixture::Line(*CurrentDatabase, id, QStringLiteral("A"), towar, 2, "10", "23");
    // A free-text line without goods. It must neither stop the deletion nor change the stock.
    fakturyfixture::Line(*CurrentDatabase, id, QStringLiteral("Opis"), QVariant(), 1, "5", "23");
    // The stock document is tied to the invoice by its number, so both texts have to be built
    // alike.
    const qint64 wz = Insert(*CurrentDatabase, QStringLiteral("magazyn_dokumenty"), {"faktura"},
                             {QStringLiteral("X/%1").arg(c.option)});
    // The click loads the list and selects its only row, so the delete command below needs no
    // further selection.
    fakturysection::Of(p).FakturyRodzajCheck[size_t(c.option)]->click();
    ASSERT_EQ(List()->Count(), 1) << c.option;
    // Read anew in each round because the stock runs on from case to case: 10 becomes 12 after the
    // sale, 10 after the purchase, and stays 10 after the pro-forma.
    const double before = stan();
    boxes.Answer(vb::vbYes);
    RunPageCommand(p, QStringLiteral("FakturyMnuDel"));
    EXPECT_EQ(List()->Count(), 0);
    EXPECT_EQ(stan(), before + c.change) << c.option;
    // Only the pro-forma leaves the stock document in place.
    EXPECT_EQ(
        CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM magazyn_dokumenty WHERE id = ?"), {wz})
            .toInt(),
        c.option == 2 ? 1 : 0)
        << c.option;
  }
}

TEST_F(FakturyPage, PrintChoice) {
  Panel& p = *panel;
  const qint64 a = Faktura("07/03/24", QDate(2024, 3, 5), 100, 0);
  // Makes the first invoice a correction with a number of its own. That gives it the red icon and
  // the second entry in the print window.
  CurrentDatabase->Execute(
      QStringLiteral("UPDATE faktury SET korekta = -1, korekta_numer = '01/03/24' WHERE id = ?"), {a});
  const qint64 b = Faktura("08/03/24", QDate(2024, 3, 6), 100, 0);
  const qint64 c = Faktura("09/03/24", QDate(2024, 3, 7), 100, 0);
  Faktury_Get(p);
  EXPECT_EQ(List()->Item(1)->SmallIcon, QStringLiteral("red"));

  // A log of what the window shows and prints, in order. Comparing it as a whole also catches a
  // print that should not have happened.
  QStringList calls;
  ModalCapture printChoice;
  printChoice.Answer("SelectPrintDocument", [&](QDialog& dialog) {
    auto& w = static_cast<SelectPrintDocument&>(dialog);
    calls << QStringLiteral("show ") + w.nId + " " + w.Label1->text();
    for (int i = 0; i < w.List->count(); ++i) calls << w.List->item(i)->text();
    calls << QStringLiteral("row %1").arg(w.List->currentRow());
    // Both print functions are replaced before any click on OK, so the clicks only add to the log.
    w.PrintFaktura = [&](const QString& ids, int o, int k, int d, bool flag, const QString&) {
      calls << QStringLiteral("FakturaPrint %1 %2 %3 %4 %5").arg(ids).arg(o).arg(k).arg(d).arg(flag);
    };
    w.PrintKorekta = [&](const QString& id, int copies, bool flag, const QString&) {
      calls << QStringLiteral("KorektaPrint %1 %2 %3").arg(id).arg(copies).arg(flag);
    };
    // Row 1 is the correction. With the original ticked and 2 copies it goes out as 3 prints in
    // one call.
    w.List->setCurrentRow(1);
    w.Combo2->setEditText(QStringLiteral("2"));
    w.ButtonOk_Click();  // the correction, the original and two copies
    w.List->setCurrentRow(0);
    w.Check1->setChecked(false);
    w.Check2->setChecked(false);
    w.ButtonOk_Click();  // nothing ticked
    // Copies are ticked again but their number is 0, so there is still nothing to print and the
    // window refuses a second time.
    w.Check2->setChecked(true);
    w.Combo2->setEditText(QStringLiteral("0"));
    w.ButtonOk_Click();  // no copy at all
    // "2,6" is rounded to 3 copies. The original is still unticked, so the invoice is printed with
    // 0 originals and 3 copies.
    w.Combo2->setEditText(QStringLiteral("2,6"));
    w.ButtonOk_Click();
  });
  RunPageCommand(p, QStringLiteral("FakturyMnuDrukuj"));
  const QString one = QString::number(a);
  EXPECT_EQ(calls, QStringList({"show " + one + " Proszę wybrać dokument, który ma zostać wydrukowany:",
                                "FAKTURA VAT NR 07/03/24", "FAKTURA VAT KORYGUJĄCA NR 01/03/24", "row 0",
                                "KorektaPrint " + one + " 3 1", "FakturaPrint " + one + " 0 3 0 0"}));
  // The two refused clicks gave one message each; the two that printed gave none.
  EXPECT_EQ(boxes.Calls().size(), 2);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Proszę wybrać rodzaj dokumentu do druku!"));

  calls.clear();
  ModalCapture printChoiceAgain;
  printChoiceAgain.Answer("SelectPrintDocument", [&](QDialog& dialog) {
    auto& w = static_cast<SelectPrintDocument&>(dialog);
    calls << w.nId << w.Label1->text() << QString::number(w.List->count());
  });
  // The first of the three is the correction, yet the window lists three entries and not four:
  // with several invoices the correction's own entry is left out, and the heading changes.
  SelectRows({1, 2, 3});
  RunPageCommand(p, QStringLiteral("FakturyMnuDrukuj"));
  EXPECT_EQ(calls, QStringList({QStringLiteral("%1;%2;%3").arg(a).arg(b).arg(c),
                                "Dokumenty przeznaczone do druku:", "3"}));
}

// The rules behind the OK button, tested without a window. Copies count only when ticked and when
// their number is above zero, and the print is refused when neither an original nor a copy is
// left.
TEST(SelectPrintDocumentWindow, CopiesAndTemplateBox) {
  struct Case {
    bool oryginal, kopie;
    // The number as typed. "2,6" rounds to 3, while "abc" and "-2" give no copies. With the
    // original ticked, "-2" still prints the original, so it is not refused.
    const char* count;
    int o, k;
    bool refused;
  } cases[] = {{true, true, "1", 1, 1, false},   {false, true, "2,6", 0, 3, false},
               {false, false, "3", 0, 0, true},  {false, true, "0", 0, 0, true},
               {false, true, "abc", 0, 0, true}, {true, false, "5", 1, 0, false},
               {true, true, "-2", 1, 0, false}};
  for (const Case& c : cases) {
    const PrintCopies copies =
        ReadPrintCopies(c.oryginal, c.kopie, typed::Parse(QString::fromLatin1(c.count)));
    EXPECT_EQ(copies.oryginal, c.o) << c.count;
    EXPECT_EQ(copies.kopie, c.k) << c.count;
    EXPECT_EQ(copies.Refused(), c.refused) << c.count;
  }
}

TEST_F(FakturyPage, ExportTwoInvoices) {
  Panel& p = *panel;
  const qint64 a = Faktura("01/03/24", QDate(2024, 3, 1), 100, 0);
  fakturyfixture::Line(*CurrentDatabase, a, QStringLiteral("Usługa"), QVariant(), 1, "123", "23");
  // An exempt line: its rate is a text and not a number, so net and gross must come out the same.
  fakturyfixture::Line(*CurrentDatabase, a, QStringLiteral("Zwolniona"), QVariant(), 2, "50,5", "zw.");
  fakturyfixture::Line(*CurrentDatabase, a, QStringLiteral("Żółw"), QVariant(), 1, "10", "8");
  Faktura("02/03/24", QDate(2024, 3, 2), 100, 0, QDate(2024, 3, 16));
  // Only the second invoice is marked as having a due date, so the first one's due date must be
  // exported empty.
  CurrentDatabase->Execute(QStringLiteral("UPDATE faktury SET is_termin = -1 WHERE numer = '02/03/24'"));
  Faktury_Get(p);
  SelectRows({1, 2});
  // The path has no extension; the export is expected to add ".xml" itself.
  const QString path = testsupport::TempDir() + QStringLiteral("/eksport");
  ModalCapture files;
  files.AnswerFile(path);
  RunPageCommand(p, QStringLiteral("FakturyMnuExport"));
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Eksport przebiegł pomyślnie."));
  QFile file(path + QStringLiteral(".xml"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.contains("windows-1250"));
  XmlDocument doc;
  // The file names windows-1250 as its encoding, so the bytes are decoded from that code page
  // before parsing. Read otherwise, the Polish letters checked below would not match.
  ASSERT_TRUE(doc.LoadXml(platform::DecodeCp1250(bytes)));
  std::vector<XmlNode*> rows;
  // The document keeps text between the elements as nodes of its own. They are skipped, so only
  // the invoices are counted.
  for (auto& child : doc.documentElement->children)
    if (!child->isText) rows.push_back(child.get());
  ASSERT_EQ(rows.size(), 2u);
  // The names are compared as a list, so a change in their order fails the test just as a missing
  // one does.
  QStringList names;
  for (const auto& attr : rows[0]->attributes) names << attr.first;
  EXPECT_EQ(names, QStringList({"numer",
                                "data_wystawienia",
                                "data_sprzedazy",
                                "termin_zap",
                                "zaplata_data",
                                "wplaty",
                                "sposob",
                                "nazwisko",
                                "kod",
                                "miejscowosc",
                                "ulica",
                                "nip",
                                "uwagi",
                                "osoba",
                                "osoba2",
                                "waluta",
                                "waluta_kurs",
                                "waluta_tabela",
                                "waluta_symbol",
                                "konto_nazwa",
                                "konto_numer",
                                "konto_bic"}));
  EXPECT_EQ(rows[0]->Attribute("numer"), QStringLiteral("01/03/24"));
  EXPECT_EQ(rows[0]->Attribute("termin_zap"), QString());
  EXPECT_EQ(rows[0]->Attribute("zaplata_data"), QString());
  std::vector<XmlNode*> lines;
  for (auto& child : rows[0]->children)
    if (!child->isText) lines.push_back(child.get());
  ASSERT_EQ(lines.size(), 3u);
  // The price in the line is gross, so the net one is worked out: 123 / 1.23 = 100,00. The third
  // line shows the rounding to two decimals, 10 / 1.08 = 9.259, written as 9,26.
  EXPECT_EQ(lines[0]->Attribute("cena_netto"), QStringLiteral("100,00"));
  EXPECT_EQ(lines[0]->Attribute("cena_brutto"), QStringLiteral("123,00"));
  EXPECT_EQ(lines[1]->Attribute("cena_netto"), QStringLiteral("50,50"));
  EXPECT_EQ(lines[1]->Attribute("cena_brutto"), QStringLiteral("50,50"));
  EXPECT_EQ(lines[2]->Attribute("nazwa"), QStringLiteral("Żółw"));
  EXPECT_EQ(lines[2]->Attribute("cena_netto"), QStringLiteral("9,26"));
  // The second invoice has no lines, so at most text may stand inside its element.
  for (auto& child : rows[1]->children) EXPECT_TRUE(child->isText);
  // The internal id must not get into a file that leaves the program.
  EXPECT_FALSE(bytes.contains("hide_id"));
  EXPECT_EQ(rows[1]->Attribute("numer"), QStringLiteral("02/03/24"));
  // Dates as the regional settings write them, the due date like the others.
  EXPECT_EQ(rows[1]->Attribute("data_wystawienia"), QStringLiteral("2024-03-02"));
  EXPECT_EQ(rows[1]->Attribute("termin_zap"), QStringLiteral("2024-03-16"));
}

TEST_F(FakturyPage, DemandAndNoteFromTheList) {
  Panel& p = *panel;
  // Comes first in the list, so the load selects it and the first demand below is asked for a
  // fully paid invoice.
  const qint64 paid = Faktura("01/03/24", QDate(2024, 3, 1), 100, 100);
  const qint64 open = Faktura("07/03/24", QDate(2024, 3, 5), 312.3, 100, QDate(2024, 3, 19));
  Q_UNUSED(paid);
  Faktury_Get(p);
  // The prefill type serves here only as a record of what the opened window shows.
  QList<fakturypage::WezwaniePrefill> opened;
  ModalCapture letters;
  letters.Answer(
      QStringLiteral("Dluznicy_wezwanie"),
      [&](QDialog& d) {
        // Casting to a reference throws when the window is of another type, so a wrong window
        // cannot be read by mistake.
        auto& w = dynamic_cast<Dluznicy_wezwanie&>(d);
        fakturypage::WezwaniePrefill seen;
        seen.Rodzaj = w.Rodzaj();
        seen.inID = w.inID;
        seen.numer = w.poletxt[0]->text();
        seen.naleznosc = w.poleWaluta[1]->text();
        seen.wplaty = w.poleWaluta[2]->text();
        opened << seen;
        // Closes the window again. It is modal, so the menu command returns only after this.
        d.reject();
      },
      true);
  RunPageCommand(p, QStringLiteral("FakturyMnuWezwanie"));
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Do wezwania do zapłaty nie można dodawać dokumentów już zapłaconych!"));
  // The refusal comes before the window opens, so nothing was recorded.
  EXPECT_TRUE(opened.isEmpty());
  SelectRows({2});
  RunPageCommand(p, QStringLiteral("FakturyMnuWezwanie"));
  // The note goes through although no payment date is set: only a payment made in time rules it
  // out.
  RunPageCommand(p, QStringLiteral("FakturyMnuNota"));
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0].inID, QString::number(open));
  EXPECT_EQ(opened[0].numer, QStringLiteral("07/03/24"));
  EXPECT_EQ(opened[0].naleznosc, QStringLiteral("312,30"));
  EXPECT_EQ(opened[0].wplaty, QStringLiteral("100,00"));
  EXPECT_EQ(opened[1].Rodzaj, 1);
  // The window shows two decimals here too, whatever form the amount had in the prefill.
  EXPECT_EQ(opened[1].naleznosc, QStringLiteral("312,30"));
}

}  // namespace

namespace {

// Leaves a picture of the page with two invoices and the preview of the
// first for a person to look at.
TEST_F(FakturyPage, PictureOfThePage) {
  // Dates relative to the current day, so the first invoice is not yet due whenever the test runs.
  const QDate today = platform::Today();
  const qint64 a = Faktura("01/" + today.toString("MM/yy"), today, 312.3, 100, today.addDays(14));
  fakturyfixture::Line(*CurrentDatabase, a, QStringLiteral("Usługa serwisowa"), QVariant(), 2, "123", "23",
                       10);
  fakturyfixture::Line(*CurrentDatabase, a, QStringLiteral("Książka"), QVariant(), 1, "54", "8");
  // Its due date passed three days ago, but it is fully paid and so carries no overdue mark.
  Faktura("02/" + today.toString("MM/yy"), today, 100, 100, today.addDays(-3));
  Panel& p = *panel;
  p.resize(1100, 760);
  // The fixture's period is March 2024. Without moving it to the current month the list would not
  // find the two invoices.
  fakturysection::Of(p).Faktury_Okres.FirstYear = QString::number(today.year());
  fakturysection::Of(p).Faktury_Okres.FirstMonth = QString::number(today.month());
  fakturysection::Of(p).Faktury_Data_All->setText(vb::FormatDate(today, QStringLiteral("mmmm yyyy")) +
                                                  QStringLiteral(", wszyscy kontrahenci"));
  Faktury_Get(p);
  // Lets waiting layout and paint events run first, so the picture shows the finished page.
  QCoreApplication::processEvents();
  const QString file = testsupport::ArtifactsDir() + QStringLiteral("/faktury_page.png");
  // The picture itself is not compared with anything; the test only asks that it can be saved and
  // that both rows are listed.
  EXPECT_TRUE(p.grab().save(file)) << file.toStdString();
  EXPECT_EQ(List()->Count(), 2);
}

}  // namespace

namespace {

// The period button: a confirmed year moves the list and its caption, and
// "Anuluj" keeps the filter but still reloads.
TEST_F(FakturyPage, PeriodButtonReloadsAlsoOnCancel) {
  Panel& p = *panel;
  // One invoice in each of two years. The filter starts in 2024, so seeing only the one of 2023
  // proves that the year chosen in the window was used.
  Faktura("01/03/24", QDate(2024, 3, 1), 100, 0);
  Faktura("01/05/23", QDate(2023, 5, 1), 100, 0);
  fakturysection::ListLoads reloads(List());
  // Without a month the filter covers the whole year, and the caption then begins with the year
  // and not with a month's name.
  fakturysection::Of(p).Faktury_Okres.FirstMonth.clear();
  // Confirming comes first, so that cancelling finds the year 2023 in the filter and has to leave
  // it there.
  for (bool ok : {true, false}) {
    // The second function opens the window by a click on the period button, the first one works in
    // it once it is open. The result says whether the window came up at all; without that check a
    // button that does nothing would go unnoticed.
    const bool seen = dialogs_testing::DriveModal<SelectMonth>(
        [&](SelectMonth* dialog) {
          dialog->poleRok->setText(QStringLiteral("2023"));
          (ok ? dialog->ButtonSave : dialog->ButtonClose)->AccessKeyPress();
        },
        [&] { fakturysection::Of(p).Faktury_Data_Show->Click(); });
    ASSERT_TRUE(seen);
  }
  // One load for each of the two rounds, the cancelled one included.
  EXPECT_EQ(reloads.count, 2);
  EXPECT_EQ(fakturysection::Of(p).Faktury_Okres.FirstYear, QStringLiteral("2023"));
  EXPECT_EQ(Numbers(), QStringList({"01/05/23"}));
  EXPECT_TRUE(fakturysection::Of(p).Faktury_Data_All->text().startsWith(QStringLiteral("2023")));
}

}  // namespace
