// The debtors section of the main window driven as a user drives it: the
// cards and the status bar, the side pane, the kinds, the menu, and the
// debtor window with its edit, delete, mark-all-paid and contractor record,
// whose changes the page's card follows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTableWidget>
#include <algorithm>
#include <functional>

#include "../mainwindow/panel_fixture.h"
#include "controls/bluecommand.h"
#include "controls/dluznicylist.h"
#include "controls/flexex.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "dluznicy_fixture.h"
#include "invoices/faktury_browse.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_page.h"
#include "invoices/towarpole_edit.h"
#include "mainwindow/sectionpage.h"
#include "platform/clock.h"
#include "registers/dluznicy.h"
#include "registers/dluznicy_page.h"
#include "registers/dluznicy_wezwanie.h"
#include "registers/kontrahenci.h"
#include "reports/report_fixture.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "support/mouseat.h"
#include "support/notices.h"
#include "support/printout_texts.h"
#include "support/userinput.h"

namespace {

// Base of the page's tests. A test opens the window and stores the firm through OpenDebtors, acts
// with ClickCard, Enter and OpenWindow, then checks the cards, the status bar and the database.
// The date is pinned, because the expected texts count days from it: FV/1, due 2024-03-01, reads
// "dni: 14" and FV/2, due 2024-03-10, reads "dni: 5".
class DluznicyPageTest : public panelfixture::PanelTest {
 protected:
  // One test also calls this by hand, after TearDown, to start again with a new firm, so whatever
  // is set here must be undone there or bear being set twice.
  void SetUp() override {
    PanelTest::SetUp();
    InstallDluznicy();
    DluznicyPage::FixedNow = dluznicyfixture::Now();
    // The payment-demand window records what it was opened with, and closes.
    letters.Answer(
        QStringLiteral("Dluznicy_wezwanie"),
        [this](QDialog& d) {
          // The cast to a reference throws if another kind of window carries this name, so a wrong
          // window cannot be recorded as a demand.
          auto& w = dynamic_cast<Dluznicy_wezwanie&>(d);
          fakturypage::WezwaniePrefill opened;
          opened.Rodzaj = w.Rodzaj();
          opened.inID = w.inID;
          opened.nKontrahent = w.nKontrahent;
          opened.numer = w.poletxt[0]->text();
          wezwania << opened;
          // The caller waits in the modal window, so it has to be closed here for the test to go
          // on.
          d.reject();
        },
        true);
  }
  void TearDown() override {
    // FixedNow is static and outlives the test; the null value takes the pinned date away from
    // whatever runs next in the same process.
    DluznicyPage::FixedNow = QDateTime();
    PanelTest::TearDown();
    ResetInstalledSectionPages();
  }

  // The firm filled, the debtors section shown.
  Panel& OpenDebtors(bool fill = true) {
    // With `fill` false the firm stays empty and `firma` keeps its default ids; the test then
    // stores its own rows. The rows are stored before the section is shown, so the first show
    // already has them to read.
    Panel& p = Open();
    if (fill) firma = dluznicyfixture::Fill(*CurrentDatabase);
    EXPECT_TRUE(panelfixture::ShowPageOf(p, Page::Dluznicy));
    return p;
  }
  // The debtors page of the window.
  static DluznicyPage& Debtors(const Panel& p) { return *DluznicyPage::Of(p); }

  // Clicks the card at `index` where it shows in the main window.
  void ClickCard(Panel& p, int index) {
    // The card is found by its place in the list, counted from 1. Its Top is measured in the whole
    // list, so the scroll offset is taken off and the header height added; 25 pixels further down
    // lies inside the card. A card scrolled out of view cannot be clicked this way.
    DluznicyList* list = Debtors(p).DluznicyList;
    DluznicyList_Item* item = list->Item(index);
    const QPoint at(150, CardList::kHeaderHeight + item->Top + 25 - list->ScrollOffset());
    testsupport::ClickAt(p, list->mapTo(&p, at));
  }
  void Enter(Panel& p) {
    // The key goes straight to the list, so the result does not depend on which widget has the
    // keyboard focus.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Debtors(p).DluznicyList, &key);
  }
  bool ButtonEnabled(Panel& p, const char* key) {
    return p.Toolbar_main->ListItems()->Item(QString::fromLatin1(key))->Enabled();
  }
  static QStringList Row(QTableWidget* grid, int row) {
    QStringList cells;
    // A QTableWidget cell that was never set has no item, so it is read as an empty text instead
    // of being dereferenced.
    for (int c = 0; c < grid->columnCount(); ++c)
      cells << (grid->item(row, c) ? grid->item(row, c)->text() : "");
    return cells;
  }
  // Opens Alfa's (or the focused card's) window with Enter and hands it to
  // `drive`.
  void OpenWindow(Panel& p, const std::function<void(Dluznicy&)>& drive) {
    // The capture lives for this one call. `drive` runs inside the modal window, while Enter has
    // not returned yet, and its checks on the page see the page behind the open window.
    ModalCapture modal;
    bool shown = false;
    modal.Answer(QStringLiteral("Dluznicy"), [&](QDialog& d) {
      // Without this flag a window that never opened would leave the checks in `drive` unrun and
      // the test green.
      shown = true;
      drive(static_cast<Dluznicy&>(d));
    });
    Enter(p);
    EXPECT_TRUE(shown);
  }
  // Makes grid row `row` the current one by a click on it.
  static void ClickRow(Dluznicy& w, int row) {
    // The click goes through the window's own coordinates, so the row must be visible. A failed
    // ASSERT here leaves only this helper, not the test that called it.
    QTableWidget* grid = w.Lista;
    testsupport::ClickAt(w, testsupport::RowMiddleIn(w, *grid, grid->model()->index(row, 0)));
    ASSERT_EQ(grid->currentRow(), row);
  }

  // Ids of the stored contractors and invoices, set by OpenDebtors when it fills the firm.
  dluznicyfixture::Firma firma;
  // One entry for each payment-demand window opened, in order; tests check its size before they
  // read an entry.
  QList<fakturypage::WezwaniePrefill> wezwania;
  // Declared last and so destroyed first: its answer writes to `wezwania` through `this`.
  ModalCapture letters;
};

// The expected sums are in złoty. Alfa owes 1000 on FV/1 and 70 EUR on FV/2, which counts as 280,
// together 1280; paid are 230 and 30 EUR, or 120, together 350.
TEST_F(DluznicyPageTest, TheCardsStandLargestDebtFirstAndTheStatusBarSumsThem) {
  Panel& p = OpenDebtors();
  DluznicyList* list = Debtors(p).DluznicyList;
  ASSERT_EQ(list->Count(), 2);
  const struct {
    const char* nazwisko;
    const char* miejscowosc;
    int ilosc;
    double kwota, zaplacono;
  } expected[] = {{"Alfa Sp. z o.o.", "Warszawa", 2, 1280, 350}, {"Beta...", "Kraków", 2, 600, 100}};
  for (int i = 0; i < 2; ++i) {
    // Item counts from 1, the table of expected cards from 0.
    DluznicyList_Item* item = list->Item(i + 1);
    EXPECT_EQ(item->Nazwisko, expected[i].nazwisko);
    EXPECT_EQ(item->Miejscowosc, QString::fromUtf8(expected[i].miejscowosc));
    EXPECT_EQ(item->Ilosc, expected[i].ilosc);
    EXPECT_DOUBLE_EQ(item->Kwota, expected[i].kwota);
    EXPECT_DOUBLE_EQ(item->Zaplacono, expected[i].zaplacono);
  }
  EXPECT_EQ(p.StatusText(1), "Ilość: 2");
  // The total is 1280 + 600. The thousands are set apart by a no-break space, which an ordinary
  // space in the expected text would not match.
  EXPECT_EQ(p.StatusText(2), QStringLiteral("Całkowite zadłużenie: 1\u00A0880,00 zł"));
  // No card focused yet: "edit" waits, "print" has rows.
  EXPECT_TRUE(ButtonEnabled(p, "new"));
  EXPECT_FALSE(ButtonEnabled(p, "edit"));
  EXPECT_TRUE(ButtonEnabled(p, "print"));
  EXPECT_EQ(p.FlexView->FlexObject()->rowCount(), 0);
  EXPECT_EQ(Debtors(p).DluznicyRodzaj->count(), 2);
  EXPECT_EQ(Debtors(p).DluznicyRodzaj->itemText(1), "Nasze zadłużenie w stosunku do innych kontrahentów");

  // The firm is kept for trying the page by hand.
  const QString copy = testsupport::ArtifactsDir() + QStringLiteral("/dluznicy.zvd");
  // QFile::copy does not overwrite an existing file, so the copy of an earlier run has to go
  // first.
  QFile::remove(copy);
  EXPECT_TRUE(QFile::copy(path, copy));
}

// Of 42 debtors, the card focused at the top of the list, paid down to the
// smallest debt, moves to the end: after the list is read again it is still
// the focused card, and the list scrolls to show it, so that Enter opens
// the card the user sees.
TEST_F(DluznicyPageTest, AFocusedCardMovedByAPaymentStaysFocusedAndInView) {
  Panel& p = OpenDebtors(false);
  QList<qint64> invoices;
  for (int k = 1; k <= 42; ++k) {
    const qint64 kontrahent =
        dluznicyfixture::AddKontrahent(*CurrentDatabase, QStringLiteral("Dłużnik %1").arg(k),
                                       QStringLiteral("Polna %1").arg(k), QStringLiteral("Łódź"));
    // The debts run from 1010,00 for k = 1 to 1420,00 for k = 42, all different, so the order of
    // the cards is certain. The price is stored as text with a decimal comma.
    const QByteArray gross = QByteArray::number(1000 + 10 * k) + ",00";
    invoices << dluznicyfixture::AddFaktura(*CurrentDatabase, {QStringLiteral("FV/%1").arg(k),
                                                               kontrahent,
                                                               "2024-02-01",
                                                               "2024-02-10",
                                                               {{1, gross.constData(), "23"}},
                                                               0});
  }
  // Reads the cards afresh, so the test starts from a complete list whatever the writes above have
  // already brought in.
  Debtors(p).Dluznicy_SetRodzaj(p);
  DluznicyList* list = Debtors(p).DluznicyList;
  ASSERT_EQ(list->Count(), 42);
  ASSERT_EQ(list->Item(1)->Nazwisko, QStringLiteral("Dłużnik 42"));
  ClickCard(p, 1);
  ASSERT_EQ(list->FocusedItemIndex(), 1);
  ASSERT_EQ(list->ScrollOffset(), 0);

  // Leaves 1420 - 1415 = 5, less than the smallest other debt of 1010, so the card goes from place
  // 1 to place 42.
  CurrentDatabase->Execute(QStringLiteral("UPDATE faktury SET wplaty = 1415 WHERE id = ?"),
                           {invoices.last()});
  // Lets work queued by the write run before the list is looked at.
  QCoreApplication::processEvents();
  ASSERT_EQ(list->Count(), 42);
  ASSERT_EQ(list->Item(42)->Nazwisko, QStringLiteral("Dłużnik 42"));
  EXPECT_EQ(list->FocusedItemIndex(), 42);
  const DluznicyList_Item* focused = list->Item(42);
  // Both edges are checked: the top of the card must not lie above the scrolled view, nor its
  // bottom below it.
  EXPECT_GE(focused->Top, list->ScrollOffset());
  EXPECT_LE(focused->Bottom, list->ScrollOffset() + list->VisibleHeight() + CardList::kHeaderHeight);
  // Enter opens the card shown focused.
  OpenWindow(p, [&](Dluznicy& w) { EXPECT_EQ(w.Id, focused->Id); });
}

// A write while the page is shown, and writes while it is hidden before its
// next show: the cards equal a fresh load of every card, order included,
// and a write that names its contractors and invoices reads only their
// cards, never every contractor again (a full read would list them all).
TEST_F(DluznicyPageTest, ANoticeReadsAgainOnlyTheCardsItNames) {
  // Turns the cards into one text each, in the order of the list, so that comparing two such lists
  // also compares the order.
  const auto cards = [](Panel& p) {
    QStringList out;
    DluznicyList* list = Debtors(p).DluznicyList;
    for (int i = 1; i <= list->Count(); ++i) {
      const DluznicyList_Item* c = list->Item(i);
      out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                 .arg(c->Id, c->Nazwisko, c->Miejscowosc)
                 .arg(c->Kwota)
                 .arg(c->Zaplacono)
                 .arg(c->Ilosc);
    }
    return out;
  };
  // One change made behind the page's back. It gets the firm when it runs, because each round
  // fills a new one with its own ids.
  struct Write {
    const char* name;
    bool readsAll;  // the notice cannot name its cards
    std::function<void(const dluznicyfixture::Firma&)> write;
  };
  const Write writes[] = {
      {"a phone number", false,
       [](const auto& f) {
         CurrentDatabase->Execute("UPDATE kontrahenci SET tel = '22 111 11 11' WHERE id = ?", {f.beta});
       }},
      {"a new contractor with no invoice", false,
       [](const auto&) { dluznicyfixture::AddKontrahent(*CurrentDatabase, "Delta", "Nowa 4", "Opole"); }},
      {"a rename", false,
       [](const auto& f) {
         CurrentDatabase->Execute(
             "UPDATE kontrahenci SET nazwisko = 'Aaa', miejscowosc = 'Łódź' WHERE id = ?", {f.alfa});
       }},
      {"a payment that reorders the cards", false,
       [](const auto& f) {
         // FV/1 then owes 1230 - 1200 = 30, so Alfa falls from 1280 to 310 and goes below Beta
         // with 600.
         CurrentDatabase->Execute("UPDATE faktury SET wplaty = 1200 WHERE id = ?", {f.fv1});
       }},
      {"an invoice moved to another contractor", false,
       [](const auto& f) {
         // Two cards change with one write: Beta loses the 500 of FV/3 and keeps 100, Gamma gets a
         // card it did not have. Reading only the new contractor would leave Beta's card out of
         // date.
         CurrentDatabase->Execute("UPDATE faktury SET id_kontrahent = ? WHERE id = ?", {f.gamma, f.fv3});
       }},
      {"a line changed", false,
       [](const auto& f) {
         // The row written names its invoice in `kat` but no contractor, so the card has to be
         // found through the invoice.
         CurrentDatabase->Execute("UPDATE faktury_pola SET brutto = '900,00' WHERE kat = ?", {f.fv3});
       }},
      {"a new overdue invoice", false,
       [](const auto& f) {
         dluznicyfixture::AddFaktura(
             *CurrentDatabase,
             {QStringLiteral("FV/20"), f.gamma, "2024-02-01", "2024-02-10", {{1, "70,00", "23"}}, 0});
       }},
      {"an invoice deleted with its lines", false,
       [](const auto& f) {
         // The lines and their invoice go in one transaction. Here no full read is expected, while
         // the same kind of delete on the lines alone, further down, does expect one.
         db::Transaction tx(*CurrentDatabase);
         CurrentDatabase->Execute("DELETE FROM faktury_pola WHERE kat = ?", {f.fv2});
         CurrentDatabase->Execute("DELETE FROM faktury WHERE id = ?", {f.fv2});
         tx.Commit();
       }},
      {"lines deleted alone", true,
       [](const auto& f) { CurrentDatabase->Execute("DELETE FROM faktury_pola WHERE kat = ?", {f.fv7}); }},
      {"the summation mode", true,
       [](const auto&) {
         // The mode decides how invoice totals are summed, so it can change any card.
         CurrentDatabase->Execute("UPDATE options SET wartosc = '1' WHERE nazwa = 'faktury_wedlug'");
       }},
  };
  // Ten writes, each tried with the page shown and with it hidden, make twenty rounds.
  for (const bool hidden : {false, true}) {
    for (const Write& w : writes) {
      SCOPED_TRACE(std::string(w.name) + (hidden ? ", hidden" : ", shown"));
      Panel& p = OpenDebtors();
      ASSERT_GE(Debtors(p).DluznicyList->Count(), 2);
      // Focuses the second card, so that the round can also tell whether the focus outlives the
      // reading.
      ClickCard(p, 2);
      if (hidden) {
        ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Start));
      }
      QStringList contractorReads;
      // SQLite calls this back as each statement starts. The callback is a plain function pointer
      // and cannot capture, so the list is handed over as the context pointer.
      sqlite3_trace_v2(
          CurrentDatabase->Handle(), SQLITE_TRACE_STMT,
          [](unsigned, void* reads, void* statement, void*) {
            const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
            // Keeps the reads of contractors' names; their text has a WHERE when they ask for
            // certain contractors and none when they ask for everyone.
            if (sql.startsWith("SELECT id, nazwisko, miejscowosc FROM kontrahenci"))
              static_cast<QStringList*>(reads)->append(sql);
            return 0;
          },
          &contractorReads);
      w.write(firma);
      QCoreApplication::processEvents();
      if (hidden) {
        // Shown again while the trace is still on, so that reads put off until the page is shown
        // are counted too.
        ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Dluznicy));
      }
      // Tracing must end here: the full load below would otherwise be recorded, and the callback
      // would keep a pointer to a list that is gone after this round.
      sqlite3_trace_v2(CurrentDatabase->Handle(), 0, nullptr, nullptr);
      // A round that reads no contractor at all gives false here, which also counts as not reading
      // everyone.
      const bool readAll = std::any_of(contractorReads.cbegin(), contractorReads.cend(),
                                       [](const QString& sql) { return !sql.contains("WHERE"); });
      EXPECT_EQ(readAll, w.readsAll) << contractorReads.join('\n').toStdString();
      // With no card focused Item gives null, and the id stays empty for the check below.
      const QString focused =
          Debtors(p).DluznicyList->Item(Debtors(p).DluznicyList->FocusedItemIndex())
              ? Debtors(p).DluznicyList->Item(Debtors(p).DluznicyList->FocusedItemIndex())->Id
              : QString();
      // Taken before the full load that follows, which serves as the measure: cards, order and
      // total must come out the same.
      const QStringList shown = cards(p);
      const QString status = p.StatusText(2);
      Debtors(p).Dluznicy_SetRodzaj(p);
      EXPECT_EQ(shown, cards(p));
      EXPECT_EQ(status, p.StatusText(2));
      // Checks that some card is still focused, not which one.
      EXPECT_FALSE(focused.isEmpty());
      // Ends the round with a fresh window and firm; `p` must not be used after this. SetUp comes
      // last because the test framework calls TearDown once more when the test ends.
      TearDown();
      SetUp();
    }
  }
}

TEST_F(DluznicyPageTest, AClickFillsTheSidePane) {
  Panel& p = OpenDebtors();
  ClickCard(p, 1);
  EXPECT_EQ(Debtors(p).DluznicyList->FocusedItemIndex(), 1);
  EXPECT_TRUE(ButtonEnabled(p, "edit"));
  QTableWidget* grid = p.FlexView->FlexObject();
  // Four fixed rows (contractor, debt, payments, and a heading across both columns) and then one
  // row for each overdue invoice, here two.
  ASSERT_EQ(grid->rowCount(), 6);
  EXPECT_EQ(Row(grid, 0),
            QStringList({"Alfa Sp. z o.o. \r\nPolna 1, Warszawa", "Alfa Sp. z o.o. \r\nPolna 1, Warszawa"}));
  EXPECT_EQ(grid->columnSpan(0, 0), 2);
  EXPECT_EQ(Row(grid, 1), QStringList({"Zadłużenie", "1280,00 zł"}));
  EXPECT_TRUE(grid->item(1, 1)->font().bold());
  EXPECT_EQ(grid->item(1, 0)->background().color(), QColor(209, 226, 249));
  EXPECT_EQ(Row(grid, 2), QStringList({"Wpłaty", "350,00 zł"}));
  EXPECT_EQ(grid->columnSpan(3, 0), 2);
  // The invoice with the later term comes first. Its debt is shown in its own currency, while the
  // 1280,00 above counts it in złoty.
  EXPECT_EQ(grid->item(4, 0)->text(), "FV/2, termin: 10.03.2024\r\nzadłużenie: 70,00 EUR");
  EXPECT_EQ(grid->item(5, 0)->text(), "FV/1, termin: 01.03.2024\r\nzadłużenie: 1000,00");

  // Beta's pane keeps the fixed rows and replaces the invoices.
  ClickCard(p, 2);
  ASSERT_EQ(grid->rowCount(), 6);
  EXPECT_EQ(grid->item(0, 0)->text(), "Beta... \r\nDługa 2, Kraków");
  EXPECT_EQ(grid->item(1, 1)->text(), "600,00 zł");
  // FV/3 is due on the pinned day itself and is already listed as a debt.
  EXPECT_TRUE(grid->item(4, 0)->text().startsWith("FV/3, termin: 15.03.2024"));
}

TEST_F(DluznicyPageTest, WithoutDebtorsNothingOpensOrPrints) {
  Panel& p = OpenDebtors(false);
  EXPECT_EQ(Debtors(p).DluznicyList->Count(), 0);
  EXPECT_EQ(p.StatusText(1), "Ilość: 0");
  EXPECT_EQ(p.StatusText(2), "Całkowite zadłużenie: 0,00 zł");
  EXPECT_FALSE(ButtonEnabled(p, "edit"));
  EXPECT_FALSE(ButtonEnabled(p, "print"));
  EXPECT_EQ(p.FlexView->FlexObject()->rowCount(), 0);
  EXPECT_FALSE(p.MenuEntry(QStringLiteral("DluznicyMnuEdit"))->isEnabled());
  EXPECT_FALSE(p.MenuEntry(QStringLiteral("DluznicyMnuDrukujOne"))->isEnabled());

  // With debtors but none focused: Enter, a double click, "edit" and
  // "Drukuj" > "Dane kontrahenta" open nothing (an unanswered window would
  // fail the test).
  // The debtors stored reach the shown page at once.
  dluznicyfixture::Fill(*CurrentDatabase);
  ASSERT_EQ(Debtors(p).DluznicyList->Count(), 2);
  // Created after the cards are stored and given no answers, so any window opened by the five
  // attempts below shows up in Shown().
  ModalCapture modal;
  RunPageCommand(p, QStringLiteral("DluznicyMnuEdit"));
  Enter(p);
  testsupport::DoubleClickAt(p, Debtors(p).DluznicyList->mapTo(&p, QPoint(100, 5)));
  p.RunToolbarCommand(QStringLiteral("edit"));
  p.MenuEntry(QStringLiteral("DluznicyMnuDrukujOne"))->trigger();
  EXPECT_TRUE(modal.Shown().isEmpty());
}

TEST_F(DluznicyPageTest, AFailedLoadSaysSoAndLeavesTheListUsable) {
  Panel& p = OpenDebtors();
  // Makes the query for the debtors fail while the data stays in place; renaming the column back
  // restores the firm.
  CurrentDatabase->Execute(QStringLiteral("ALTER TABLE faktury RENAME COLUMN is_termin TO is_termin_x"));
  // Only messages of the load that follows may be counted, not what the rename itself may have
  // caused.
  boxes.Clear();
  Debtors(p).Dluznicy_SetRodzaj(p);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith("Dluznicy_Get: ")) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(boxes.Calls().last().buttons, vb::vbCritical);
  EXPECT_TRUE(Debtors(p).DluznicyList->isVisible());
  EXPECT_EQ(Debtors(p).DluznicyList->Count(), 0);
  CurrentDatabase->Execute(QStringLiteral("ALTER TABLE faktury RENAME COLUMN is_termin_x TO is_termin"));
  // A load after a failed one has to bring back both cards, so the failure leaves nothing behind
  // that blocks the next reading.
  Debtors(p).Dluznicy_SetRodzaj(p);
  EXPECT_EQ(Debtors(p).DluznicyList->Count(), 2);
}

TEST_F(DluznicyPageTest, TheSecondKindListsPurchasesAndItsWindowHasNoDemand) {
  Panel& p = OpenDebtors();
  Debtors(p).DluznicyRodzaj->setCurrentIndex(1);
  // QComboBox sends `activated` only for a choice made by the user, not for setCurrentIndex, so
  // the test sends it itself.
  emit Debtors(p).DluznicyRodzaj->activated(1);
  ASSERT_EQ(Debtors(p).DluznicyList->Count(), 1);
  EXPECT_EQ(Debtors(p).DluznicyList->Item(1)->Nazwisko, "Gamma");
  ClickCard(p, 1);
  OpenWindow(p, [](Dluznicy& w) {
    EXPECT_EQ(w.windowTitle(), "Dane kontrahenta");
    EXPECT_FALSE(w.ButtonWezwanie->isVisible());
    EXPECT_EQ(w.Lista->rowCount(), 1);
  });
}

TEST_F(DluznicyPageTest, TheMenuHoldsTheEntriesInOrder) {
  Panel& p = OpenDebtors();
  EXPECT_EQ(Debtors(p).DluznicyMnu->title(), "Dłużnicy");
  QStringList captions;
  // A separator has no caption of its own and is written as "-", so its place in the menu is
  // checked as well.
  for (QAction* a : Debtors(p).DluznicyMnu->actions()) captions << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(captions, QStringList({"Nowy dokument", "Drukuj", "-", "Dane kontrahenta\tEnter"}));
  EXPECT_EQ(Debtors(p).DluznicyMnu->actions()[0]->menu(), Debtors(p).DluznicyMnuNew);
  QStringList drukuj;
  for (QAction* a : Debtors(p).DluznicyMnu->actions()[1]->menu()->actions())
    drukuj << a->objectName() + "=" + a->text();
  EXPECT_EQ(drukuj, QStringList({"DluznicyMnuDrukujOne=Dane kontrahenta",
                                 "DluznicyMnuDrukujAll=Dane wszystkich dłużników"}));
  // "Nowy" > "Nota odsetkowa" starts a blank note.
  p.MenuEntry(QStringLiteral("DluznicyMnuNota"))->trigger();
  ASSERT_EQ(wezwania.size(), 1);
  // Kind 1 is the interest note; the demand opened from the debtor window below has kind 0.
  // Started from the menu, it carries neither an invoice nor a contractor.
  EXPECT_EQ(wezwania[0].Rodzaj, 1);
  EXPECT_TRUE(wezwania[0].inID.isEmpty());
  EXPECT_TRUE(wezwania[0].nKontrahent.isEmpty());
}

TEST_F(DluznicyPageTest, TheWindowListsTheDebtorsInvoicesAndDeletesOne) {
  Panel& p = OpenDebtors();
  ClickCard(p, 1);
  OpenWindow(p, [&](Dluznicy& w) {
    EXPECT_EQ(w.windowTitle(), "Dane dłużnika");
    EXPECT_TRUE(w.ButtonWezwanie->isVisible());
    ASSERT_EQ(w.Lista->rowCount(), 2);
    // The amounts in the rows are in the invoice's currency, first what is owed, then what is
    // paid; the two boxes checked after the rows give the sums in złoty.
    EXPECT_EQ(Row(w.Lista, 0),
              QStringList({"FV/2", "2024-02-10", "2024-03-10", "dni: 5", "70,00 EUR", "30,00 EUR"}));
    EXPECT_EQ(Row(w.Lista, 1),
              QStringList({"FV/1", "2024-02-01", "2024-03-01", "dni: 14", "1000,00", "230,00"}));
    EXPECT_EQ(w.poleTxt[0]->text(), "1280,00");
    EXPECT_EQ(w.poleTxt[1]->text(), "350,00");
    EXPECT_EQ(w.poleKontrahent[0]->text(), "Alfa Sp. z o.o.");
    // Alfa has no tax number, and the line stays empty instead of showing a bare "NIP:".
    EXPECT_EQ(w.poleKontrahent[3]->text(), "");

    // "Wezwanie" on FV/2: a payment demand for that invoice.
    ClickRow(w, 0);
    testsupport::ClickMiddleOf(*w.ButtonWezwanie);
    ASSERT_EQ(wezwania.size(), 1);
    EXPECT_EQ(wezwania[0].Rodzaj, 0);
    EXPECT_EQ(wezwania[0].inID, QString::number(firma.fv2));
    EXPECT_EQ(wezwania[0].nKontrahent, QString::number(firma.alfa));
    EXPECT_EQ(wezwania[0].numer, "FV/2");

    // "Usuń" answered No keeps it; Yes deletes it.
    boxes.Answer(vb::vbNo);
    testsupport::ClickMiddleOf(*w.ButtonDel);
    EXPECT_EQ(w.Lista->rowCount(), 2);
    boxes.Answer(vb::vbYes);
    testsupport::ClickMiddleOf(*w.ButtonDel);
    EXPECT_EQ(boxes.LastPrompt(), "Czy chcesz usunąć stale wybraną fakturę?");
    EXPECT_EQ(boxes.Calls().last().buttons, vb::vbYesNoCancel | vb::vbQuestion);
    ASSERT_EQ(w.Lista->rowCount(), 1);
    EXPECT_EQ(w.Lista->item(0, 0)->text(), "FV/1");
    // What is left is FV/1 alone: 1280 - 280 owed and 350 - 120 paid.
    EXPECT_EQ(w.poleTxt[0]->text(), "1000,00");
    EXPECT_EQ(w.poleTxt[1]->text(), "230,00");
    testsupport::ClickMiddleOf(*w.ButtonClose);
  });
  DluznicyList_Item* alfa = Debtors(p).DluznicyList->Item(1);
  EXPECT_EQ(alfa->Ilosc, 1);
  EXPECT_DOUBLE_EQ(alfa->Kwota, 1000);
  EXPECT_DOUBLE_EQ(alfa->Zaplacono, 230);
  EXPECT_TRUE(testsupport::Notices().Has(Change::Payments));
  // The lines of the deleted invoice must go with it, or they would stay in the table without an
  // invoice.
  EXPECT_EQ(
      CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury_pola WHERE kat = ?"), {firma.fv2})
          .toInt(),
      0);
  // Closed, the window is gone: no longer one of the program's windows.
  for (const QWidget* window : QApplication::topLevelWidgets()) EXPECT_NE(window->objectName(), "Dluznicy");
}

TEST_F(DluznicyPageTest, DeletingTheLastInvoiceLeavesZeros) {
  Panel& p = OpenDebtors();
  ClickCard(p, 2);
  OpenWindow(p, [&](Dluznicy& w) {
    for (int i = 0; i < 2; ++i) {
      // Row 0 both times, because the second invoice moves up once the first is deleted.
      ClickRow(w, 0);
      boxes.Answer(vb::vbYes);
      testsupport::ClickMiddleOf(*w.ButtonDel);
    }
    EXPECT_EQ(w.Lista->rowCount(), 0);
    // The grid keeps its headings when the last row is gone.
    EXPECT_EQ(w.Lista->horizontalHeaderItem(0)->text(), "Numer faktury");
    EXPECT_EQ(w.poleTxt[0]->text(), "0,00");
    EXPECT_EQ(w.poleTxt[1]->text(), "0,00");
    // Nothing left to delete or edit.
    boxes.Clear();
    // With no row to act on, the button must not even ask the question.
    testsupport::ClickMiddleOf(*w.ButtonDel);
    testsupport::ClickMiddleOf(*w.ButtonEdit);
    EXPECT_TRUE(boxes.Calls().isEmpty());
  });
  // The page shows what is stored: Beta owes nothing and has no card.
  ASSERT_EQ(Debtors(p).DluznicyList->Count(), 1);
  EXPECT_NE(Debtors(p).DluznicyList->Item(1)->Nazwisko, "Beta...");
  EXPECT_EQ(p.StatusText(1), "Ilość: 1");
}

TEST_F(DluznicyPageTest, MarkingAllPaidRemovesTheCardOrChangesNothing) {
  Panel& p = OpenDebtors();
  ClickCard(p, 1);
  OpenWindow(p, [&](Dluznicy& w) {
    // First the answer No: the window stays open and the stored payment of FV/1 stays 230. Only
    // the second opening answers Yes.
    boxes.Answer(vb::vbNo);
    testsupport::ClickMiddleOf(*w.BlueCommand1);
    EXPECT_EQ(boxes.LastPrompt(), "Czy na pewno chcesz oznaczyć wszystkie faktury z listy jako opłacone?");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Debtors(p).DluznicyList->Count(), 2);
  });
  EXPECT_EQ(CurrentDatabase->Scalar(QStringLiteral("SELECT wplaty FROM faktury WHERE id = ?"), {firma.fv1})
                .toDouble(),
            230);
  // Forgets earlier notices, so the one checked below comes from marking the invoices paid.
  testsupport::Notices().Clear();
  OpenWindow(p, [&](Dluznicy& w) {
    boxes.Answer(vb::vbYes);
    testsupport::ClickMiddleOf(*w.BlueCommand1);
    EXPECT_FALSE(w.isVisible());
  });
  // Reads both columns as one text. SQLite writes a real number with its decimal part, hence
  // "1230.0", and the flag for true is stored as -1.
  auto paid = [](qint64 id) {
    return CurrentDatabase
        ->Scalar(QStringLiteral("SELECT wplaty || '/' || is_zaplacono FROM faktury WHERE id = ?"), {id})
        .toString();
  };
  EXPECT_EQ(paid(firma.fv1), "1230.0/-1");
  // The payment becomes the invoice's gross in its own currency, 100 EUR, not its value in złoty.
  EXPECT_EQ(paid(firma.fv2), "100.0/-1");
  ASSERT_EQ(Debtors(p).DluznicyList->Count(), 1);
  EXPECT_EQ(Debtors(p).DluznicyList->Item(1)->Nazwisko, "Beta...");
  EXPECT_TRUE(testsupport::Notices().Has(Change::Payments));

  // Invoices deleted elsewhere take the card with them at once.
  CurrentDatabase->Execute(QStringLiteral("DELETE FROM faktury WHERE id_kontrahent = ?"), {firma.beta});
  EXPECT_EQ(Debtors(p).DluznicyList->Count(), 0);
  EXPECT_EQ(p.StatusText(1), "Ilość: 0");
}

TEST_F(DluznicyPageTest, ARefusedWriteKeepsTheWindowTheCardAndTheInvoices) {
  Panel& p = OpenDebtors();
  testsupport::Notices().Clear();
  // Refuses the payment on FV/1 alone. FV/2 could be written, so the test shows whether marking
  // the list paid is all or nothing.
  CurrentDatabase->Execute(
      QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF wplaty ON faktury WHEN OLD.id = %1 "
                     "BEGIN SELECT RAISE(ABORT, 'odmowa zapisu'); END")
          .arg(firma.fv1));
  // Refuses the delete of any invoice but not of its lines, so lines deleted before the refusal
  // would have to come back.
  CurrentDatabase->Execute(
      QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON faktury "
                     "BEGIN SELECT RAISE(ABORT, 'odmowa usunięcia'); END"));
  ClickCard(p, 1);
  OpenWindow(p, [&](Dluznicy& w) {
    boxes.Answer(vb::vbYes);
    testsupport::ClickMiddleOf(*w.BlueCommand1);
    EXPECT_TRUE(boxes.LastPrompt().contains("niedozwolona"));
    EXPECT_EQ(boxes.Calls().last().buttons, vb::vbCritical);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Debtors(p).DluznicyList->Count(), 2);

    ClickRow(w, 0);
    boxes.Answer(vb::vbYes);
    testsupport::ClickMiddleOf(*w.ButtonDel);
    EXPECT_TRUE(boxes.LastPrompt().contains("niedozwolona"));
    EXPECT_EQ(w.Lista->rowCount(), 2);
  });
  // One invoice of the firm is marked paid from the start; a count of 2 would mean that FV/2 kept
  // its mark after FV/1 was refused.
  EXPECT_EQ(
      CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury WHERE is_zaplacono <> 0")).toInt(),
      1);
  EXPECT_EQ(
      CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury_pola WHERE kat = ?"), {firma.fv2})
          .toInt(),
      1);
  // Closed without a change: the card is as it was.
  EXPECT_EQ(Debtors(p).DluznicyList->Item(1)->Ilosc, 2);
  EXPECT_DOUBLE_EQ(Debtors(p).DluznicyList->Item(1)->Kwota, 1280);
  // Writes that were refused must not be announced as changed payments.
  EXPECT_FALSE(testsupport::Notices().Has(Change::Payments));
}

TEST_F(DluznicyPageTest, TheEditorsSavesRefillTheWindow) {
  Panel& p = OpenDebtors();
  ClickCard(p, 2);
  OpenWindow(p, [&](Dluznicy& w) {
    EXPECT_EQ(w.poleKontrahent[0]->text(), "Beta...");
    EXPECT_EQ(w.poleKontrahent[3]->text(), "NIP: 123-456-78-90");
    EXPECT_FALSE(w.Changed());
    // "Więcej": the contractor's editor on no list row; its save refills
    // the block.
    ModalCapture editor;
    editor.Answer(QStringLiteral("Kontrahenci"), [&](QDialog& d) {
      auto& k = static_cast<Kontrahenci&>(d);
      EXPECT_EQ(k.PoleId(), firma.beta);
      EXPECT_FALSE(k.wLista);
      // The save changes nothing in the record, so a false text is put in the block first; only a
      // real refill can replace it with "Długa 2".
      w.poleKontrahent[1]->setText(QStringLiteral("stale"));
      ASSERT_TRUE(k.SaveKontrahent());
      k.accept();
    });
    testsupport::ClickMiddleOf(*w.ButtonAdres);
    EXPECT_TRUE(w.Changed());
    EXPECT_EQ(w.poleKontrahent[0]->text(), "Beta...");
    EXPECT_EQ(w.poleKontrahent[1]->text(), "Długa 2");

    // A save in the invoice editor refills the grid: the write tells.
    CurrentDatabase->Execute(QStringLiteral("UPDATE faktury SET wplaty = 200 WHERE id = ?"), {firma.fv7});
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.Lista->rowCount(), 1);
  });
  EXPECT_EQ(Debtors(p).DluznicyList->Item(2)->Ilosc, 1);
  EXPECT_DOUBLE_EQ(Debtors(p).DluznicyList->Item(2)->Kwota, 500);
  EXPECT_EQ(Debtors(p).DluznicyList->Item(2)->Nazwisko, "Beta...");
}

// "Nowy dokument" > "Nota odsetkowa" for an invoice still unpaid, chosen in
// the picker (which fills 0,00 paid): the note's text states the interest
// its table states, and so it does again with the invoice paid in full.
TEST_F(DluznicyPageTest, TheNoteStatesTheInterestOfItsTable) {
  // The printed text is read back with this program; without it the test fails rather than being
  // skipped.
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is needed";
  Panel& p = OpenDebtors();
  // The term is counted back from the program's current day, not from the pinned date of the page,
  // so the 27 days of interest hold on whatever day the test runs.
  const QDate today = platform::Today();
  // 525 x 13 / 100 x 27 / 365 = 5,0486... -> 5,05
  const qint64 id = dluznicyfixture::AddFaktura(*CurrentDatabase, {QStringLiteral("FV/525"),
                                                                   firma.alfa,
                                                                   today.toString(Qt::ISODate),
                                                                   today.addDays(-27).toString(Qt::ISODate),
                                                                   {{1, "525,00", "23"}},
                                                                   0});
  reporttest::UsePdfPrinter(1200, 0);
  const QString pdf = testsupport::ArtifactsDir() + QStringLiteral("/nota.pdf");
  reporttest::PrintDialogAnswer toPdf([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  // Runs of spaces and line breaks become single spaces, so a phrase broken over two printed lines
  // is still found.
  auto printed = [&] { return testsupport::PdfLayoutText(pdf).simplified(); };
  // Hides the fixture's `boxes` within this test; the check at the end is on this one.
  vb::MsgBoxCapture boxes;
  QStringList texts;
  ModalCapture modal;
  modal.Answer(QStringLiteral("ReportPreview_Loading"), testsupport::WaitUntilClosed, true);
  modal.Answer(
      QStringLiteral("Drukuj"),
      [](QDialog& window) {
        testsupport::ClickButton(window, QStringLiteral("Drukuj"));
        testsupport::ClickButton(window, QStringLiteral("Zamknij"));
      },
      true);
  modal.Answer(QStringLiteral("Faktury_browse"), [&](QDialog& shown) {
    auto& picker = dynamic_cast<Faktury_browse&>(shown);
    ListItem* row = picker.Faktury_Lista->FindKey(QStringLiteral("ID=") + QString::number(id));
    ASSERT_TRUE(row);
    // The list counts its rows from 1, its model from 0. The row is made both current and selected
    // before OK is pressed.
    picker.Faktury_Lista->setCurrentIndex(picker.Faktury_Lista->model()->index(row->Index() - 1, 0));
    row->SetSelected(true);
    testsupport::ClickButton(picker, QStringLiteral("OK"));
  });
  // The fixture already answers this window by closing it. This later answer has to take its
  // place, which the two collected texts confirm at the end.
  modal.Answer(QStringLiteral("Dluznicy_wezwanie"), [&](QDialog& shown) {
    auto& d = dynamic_cast<Dluznicy_wezwanie&>(shown);
    userinput::Click(d.ButtonSelect);
    EXPECT_EQ(d.poleWaluta[1]->text(), QStringLiteral("525,00"));
    EXPECT_EQ(d.poleWaluta[2]->text(), QStringLiteral("0,00"));
    EXPECT_EQ(d.poleWaluta[0]->Text(), QStringLiteral("5,05"));
    // Removed before each print, so that a print that fails cannot pass on the text of an earlier
    // one.
    QFile::remove(pdf);
    userinput::Click(d.ButtonOk);
    texts << printed();
    // Paid in full meanwhile: the same interest, the same note.
    userinput::Click(d.poleWaluta[2]);
    // Lets what the click has queued finish before the typing starts, so that it cannot disturb
    // the new amount.
    QApplication::processEvents();
    userinput::Type(QStringLiteral("525"));
    // Moves the focus off the amount just typed; the interest read next must still be 5,05, as it
    // depends on the gross and not on what is left to pay.
    userinput::Click(d.poletxt[0]);
    EXPECT_EQ(d.poleWaluta[0]->Text(), QStringLiteral("5,05"));
    QFile::remove(pdf);
    userinput::Click(d.ButtonOk);
    texts << printed();
    testsupport::ClickButton(d, QStringLiteral("Anuluj"));
  });
  p.MenuEntry(QStringLiteral("DluznicyMnuNota"))->trigger();
  EXPECT_TRUE(modal.Unanswered().isEmpty()) << modal.Unanswered().join(' ').toStdString();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  ASSERT_EQ(texts.size(), 2);
  for (const QString& text : texts) {
    for (const char* expected : {"Nota odsetkowa", "w kwocie 5,05 (słownie: pięć złotych 05/100)",
                                 "Kwota odsetek: 5,05", "(pięć złotych 05/100)"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // 5,05 - 525,00 is -519,95: the interest with the payment taken off must not appear in the
    // note.
    EXPECT_FALSE(text.contains(QStringLiteral("-519"))) << text.toStdString();
  }
}

}  // namespace
