// The templates window, the name dialog of a template from an invoice and
// the serial-invoice window on a new company file, offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include "../database/newcompany.h"
#include "controls/bluecommand.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "database/companydb.h"
#include "faktury_fixture.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_new_open.h"
#include "invoices/faktury_new_wizard.h"
#include "invoices/faktury_serial.h"
#include "invoices/faktury_szablon_nazwa.h"
#include "invoices/faktury_szablony.h"
#include "invoices/faktury_termin.h"
#include "invoices/kursy_data.h"
#include "mainwindow/pagehooks.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "shared/changes.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/numbering.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/mouseat.h"
#include "support/testsupport.h"
#include "support/today.h"
#include "support/userinput.h"

using fakturyfixture::Insert;

namespace {

// Base fixture: a test works on a new company file held in the global CurrentDatabase, which the
// windows find by themselves, since Faktury_szablony is constructed without one. The settings text
// and the rate table are shared state as well, so SetUp puts them in a known state before a window
// opens.
class SzablonyWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = newcompany::Create(QStringLiteral("Firma Testowa"));
    ASSERT_TRUE(CurrentDatabase);
    AmountFormat = QStringLiteral("0.00");
    savedText_ = InneOpcjeText;
    // A line of the settings text is a key, a space and values parted by semicolons, which
    // GetInneOpcja reads by a position counted from 1. With "0;1" for szablony_sort the names come
    // in descending order, so "Serwis" stands above "Abonament".
    InneOpcjeText = QStringLiteral("szablony_headers 7305;1065\r\nszablony_sort 0;1\r\n");
    // With no rate table loaded, a template in EUR has to fall back on the rate stored with it;
    // the wizard test depends on this.
    ResetKursy();
  }
  // The shared recordset is closed before the database is released, because a recordset reads
  // through its database. The windows are locals of the test bodies, so they are already gone
  // here.
  void TearDown() override {
    InneOpcjeText = savedText_;
    CloseRecordset();
    CurrentDatabase.reset();
  }
  db::Database& D() { return *CurrentDatabase; }
  qint64 Count(const QString& table, const QString& where = QString()) {
    return newcompany::Count(D(), table, where);
  }
  // A template is a row of faktury with an empty number and szablon set. The name goes in with a
  // second statement because the call to Invoice carries none. The template gets exactly one line
  // in faktury_pola, so both tables hold the same count in the delete test.
  qint64 Szablon(const QString& nazwa) {
    const qint64 id = fakturyfixture::Invoice(D(), QString(), 0, false, true, -1);
    D().Execute(QStringLiteral("UPDATE faktury SET szablon_nazwa = ? WHERE id = ?"), {nazwa, id});
    fakturyfixture::Line(D(), id, QStringLiteral("Abonament"), QVariant(), 2, QStringLiteral("12,30"),
                         QStringLiteral("23"));
    return id;
  }
  qint64 Kontrahent(const QString& nazwa) {
    return Insert(D(), QStringLiteral("kontrahenci"), {"nazwisko", "ulica"},
                  {nazwa, QStringLiteral("Polna 1")});
  }
  static bool Enabled(Faktury_szablony& w, const char* key) {
    return w.Toolbar_main->ListItems()->Item(QString::fromLatin1(key))->Enabled();
  }
  QString savedText_;
};

// The first window lives in an inner scope, so the second one has to build its list from the
// database and the seeded sort order, not from what the first left on screen.
TEST_F(SzablonyWindow, NewRenameAndTheSeededDescendingOrder) {
  {
    Faktury_szablony w;
    EXPECT_EQ(w.List->Count(), 0);
    EXPECT_TRUE(Enabled(w, "new"));
    EXPECT_FALSE(Enabled(w, "edit"));
    EXPECT_FALSE(Enabled(w, "del"));
    EXPECT_FALSE(w.ButtonOK->isEnabled());

    // "new" stores the row at once under a default name and opens the label editor on it; the
    // later checks of the stored name rely on that row being there already.
    w.Toolbar_main_ButtonClick(QStringLiteral("new"));
    ASSERT_EQ(w.List->Count(), 1);
    ListItem* row = w.List->Item(1);
    EXPECT_EQ(row->Text, QStringLiteral("Nowy szablon"));
    EXPECT_EQ(row->SubItemText(1), QStringLiteral("sprzedaż"));
    EXPECT_TRUE(row->Selected());
    EXPECT_FALSE(w.LabelEdit->isHidden());
    EXPECT_TRUE(Enabled(w, "edit"));
    EXPECT_TRUE(w.ButtonOK->isEnabled());

    // The handler's return value says whether the typed label is taken. A null text is refused and
    // the stored name stays; a real name is accepted, written to faktury and shown in the row.
    EXPECT_FALSE(w.List_AfterLabelEdit(QString()));
    EXPECT_EQ(D().Scalar(QStringLiteral("SELECT szablon_nazwa FROM faktury")).toString(),
              QStringLiteral("Nowy szablon"));
    EXPECT_TRUE(w.List_AfterLabelEdit(QStringLiteral("Abonament")));
    EXPECT_EQ(row->Text, QStringLiteral("Abonament"));
    EXPECT_EQ(D().Scalar(QStringLiteral("SELECT szablon_nazwa FROM faktury")).toString(),
              QStringLiteral("Abonament"));
  }
  Szablon(QStringLiteral("Serwis"));
  Faktury_szablony w;
  ASSERT_EQ(w.List->Count(), 2);
  EXPECT_EQ(w.List->Item(1)->Text, QStringLiteral("Serwis"));
  EXPECT_EQ(w.List->Item(2)->Text, QStringLiteral("Abonament"));
  // Opening a filled list selects its first row in sort order, which here is the template added
  // last.
  EXPECT_TRUE(w.List->Item(1)->Selected());
}

// The rounds share the same three templates, so the answer that deletes has to come last: the
// three refusals before it must leave all the rows in place for it.
TEST_F(SzablonyWindow, DeleteAsksOnceAndOnlyYesRemoves) {
  Szablon(QStringLiteral("A"));
  Szablon(QStringLiteral("B"));
  Szablon(QStringLiteral("C"));
  // 0: Enter, the default answer, which is "Nie".
  for (int answer : {0, int(vb::vbNo), int(vb::vbCancel), int(vb::vbYes)}) {
    Faktury_szablony w;
    // Rows 1 and 3 are the two around B. The descending order lists C, B, A, and an ascending one
    // would list A, B, C, so B is the survivor either way.
    w.List->Item(1)->SetSelected(true);
    w.List->Item(3)->SetSelected(true);
    vb::MsgBoxCapture boxes;
    if (answer != 0) boxes.Answer(answer);
    w.Toolbar_main_ButtonClick(QStringLiteral("del"));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Czy chcesz usunąć wybrane szablony faktur z listy?"));
    const bool yes = answer == vb::vbYes;
    EXPECT_EQ(w.List->Count(), yes ? 1 : 3);
    EXPECT_EQ(Count(QStringLiteral("faktury")), yes ? 1 : 3);
    // Each template has one line, so this count falls from 3 to 1 only if the lines are deleted
    // together with their templates.
    EXPECT_EQ(Count(QStringLiteral("faktury_pola")), yes ? 1 : 3);
  }
  EXPECT_EQ(D().Scalar(QStringLiteral("SELECT szablon_nazwa FROM faktury")).toString(), QStringLiteral("B"));
}

// Covers what passes between the window and the outside: a write to faktury reaches the open list
// with no reload call, and closing puts the layout into the settings. The last update has no check
// after it; it has to run through with the window already destroyed.
TEST_F(SzablonyWindow, ClosingWritesTheColumnWidthsAndEditorSaveRewritesTheRow) {
  const qint64 id = Szablon(QStringLiteral("A"));
  {
    Faktury_szablony w;
    w.List->SetColumnWidth(1, 5010);
    // The template saved (as the invoice editor saves it): the write tells.
    D().Execute(QStringLiteral("UPDATE faktury SET szablon_nazwa = 'Nowa nazwa', rodzaj = 1 WHERE id = ?"),
                {id});
    EXPECT_EQ(w.List->Item(1)->Text, QStringLiteral("Nowa nazwa"));
    EXPECT_EQ(w.List->Item(1)->SubItemText(1), QStringLiteral("zakup"));
    w.ButtonClose_Click();
  }
  // The seeded width was 7305, so a value near 5010 can only come from the closing window. The
  // margin of 20 allows a small difference between the width set and the width read back.
  EXPECT_NEAR(GetInneOpcja(QStringLiteral("szablony_headers"), 1).toDouble(), 5010, 20);
  EXPECT_EQ(GetInneOpcja(QStringLiteral("szablony_sort"), 2), QStringLiteral("1"));
  // Closed, the window hears no more notices.
  D().Execute(QStringLiteral("UPDATE faktury SET szablon_nazwa = 'Znowu' WHERE id = ?"), {id});
}

// With Serial_Kontrahenci left empty, ButtonOK_Click leads to the invoice wizard; the serial tests
// fill that list and get the other window from the same button.
TEST_F(SzablonyWindow, PlainChooseOpensTheWizardFilledFromTheTemplate) {
  const qint64 id = Szablon(QStringLiteral("Serwis"));
  D().Execute(
      QStringLiteral("UPDATE faktury SET waluta = 'EUR (euro)', waluta_symbol = 'EUR', waluta_kurs = 4 "
                     "WHERE id = ?"),
      {id});
  Faktury_szablony w;
  int shown = 0;
  ModalCapture modal;
  // The answer has to be registered before the click, because the dialog runs inside
  // ButtonOK_Click. The cast relies on the name given here to pick out the right dialog class.
  modal.Answer("Faktury_new_wizard", [&](QDialog& dialog) {
    auto& wizard = static_cast<Faktury_new_wizard&>(dialog);
    ++shown;
    // One row, since the template made by Szablon has one line.
    EXPECT_EQ(wizard.Lista->rowCount(), 1);
    // No rate table loaded: the template's currency at its own rate, told.
    EXPECT_EQ(wizard.ButtonWaluta->Caption(), QStringLiteral("Waluta: EUR"));
    EXPECT_FALSE(wizard.poleNumer->text().isEmpty());
    wizard.done(QDialog::Rejected);
  });
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbOK);
  boxes.Answer(vb::vbNo);
  w.ButtonOK_Click();
  EXPECT_EQ(shown, 1);
  ASSERT_FALSE(boxes.Calls().isEmpty());
  EXPECT_TRUE(boxes.Calls()[0].prompt.contains(QStringLiteral("waluty EUR")))
      << boxes.Calls()[0].prompt.toStdString();
  // The single row is the template itself, which lives in the same table; the rejected wizard has
  // added no invoice.
  EXPECT_EQ(Count(QStringLiteral("faktury")), 1);
}

// The first dialog is refused for want of a name, then given one and closed without confirming, so
// the count of 1 afterwards shows that a typed name alone stores nothing. The second dialog
// confirms the same name.
TEST_F(SzablonyWindow, TemplateFromInvoiceDialog) {
  const qint64 f = fakturyfixture::Invoice(D(), QStringLiteral("07/03/24"), 0, false, false, -1);
  {
    Faktury_szablon_nazwa dlg;
    dlg.poleId = QString::number(f);
    vb::MsgBoxCapture boxes;
    dlg.ButtonOK_Click();
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Brak nazwy szablonu!"));
    EXPECT_EQ(dlg.result(), 0);
    dlg.poleTXT[0]->setText(QStringLiteral("Z faktury"));
    dlg.ButtonClose_Click();
  }
  EXPECT_EQ(Count(QStringLiteral("faktury")), 1);
  Faktury_szablon_nazwa dlg;
  dlg.poleId = QString::number(f);
  dlg.poleTXT[0]->setText(QStringLiteral("Z faktury"));
  dlg.ButtonOK_Click();
  EXPECT_EQ(
      Count(QStringLiteral("faktury"), QStringLiteral("szablon = True AND szablon_nazwa = 'Z faktury'")), 1);
}

// Adds what a serial run needs: a counter standing at 9, a number pattern, three contractors and
// one template. The first number offered is therefore 10, and a full run uses 10, 11 and 12.
class SerialWindow : public SzablonyWindow {
 protected:
  // The base SetUp goes first because it creates the database changed here. With zerowanie off the
  // counter carries on whatever date the run has; the monthly numbering test turns it on for
  // itself.
  void SetUp() override {
    SzablonyWindow::SetUp();
    D().Execute(QStringLiteral("UPDATE faktury_opcje SET numer = 9, ostatnia = ?, zerowanie = False"),
                {platform::Today()});
    // Under this pattern counter 3 in December 2026 reads "03/12/26": the counter on two digits,
    // then month and two-digit year. Expected builds the same form, so the two must change
    // together.
    D().Execute(QStringLiteral("UPDATE opcje_dane_firmy SET faktury_numer_wzor = '[nr]/[mm]/[rr]##'"));
    a_ = Kontrahent(QStringLiteral("A"));
    b_ = Kontrahent(QStringLiteral("B"));
    c_ = Kontrahent(QStringLiteral("C"));
    szablon_ = Szablon(QStringLiteral("Abonament"));
  }
  // Opens the templates window in serial mode and runs `body` on the serial
  // window it shows.
  void RunSerial(const std::function<void(Faktury_serial&)>& body) {
    Faktury_szablony w;
    // The order C, A, B differs from the order of insertion, so a test can tell that numbers
    // follow this list: in a run from 10, C gets 10, A gets 11 and B gets 12.
    w.Serial_Kontrahenci = {QString::number(c_), QString::number(a_), QString::number(b_)};
    // Counts the openings, because a body that was never called would otherwise let its checks
    // pass unseen. An ASSERT inside a body leaves just that body; the checks after RunSerial still
    // run.
    int shown = 0;
    ModalCapture modal;
    modal.Answer("Faktury_serial", [&](QDialog& dialog) {
      ++shown;
      body(static_cast<Faktury_serial&>(dialog));
    });
    w.ButtonOK_Click();
    EXPECT_EQ(shown, 1);
  }
  // Gives the number for a run dated today, for example "10/03/24" for counter 10 in March 2024.
  // Tests that set another issue date write their numbers out in full.
  QString Expected(int counter) {
    return QStringLiteral("%1/%2")
        .arg(counter, 2, 10, QLatin1Char('0'))
        .arg(platform::Today().toString(QStringLiteral("MM/yy")));
  }
  qint64 a_ = 0, b_ = 0, c_ = 0, szablon_ = 0;
};

TEST_F(SerialWindow, LoadsTheCountAndTheNextNumberAndIssuesTheRun) {
  RunSerial([&](Faktury_serial& s) {
    EXPECT_EQ(s.poleTxt[0]->text(), QStringLiteral("Abonament"));
    EXPECT_EQ(s.poleTxt[1]->text(), QStringLiteral("3"));
    EXPECT_EQ(s.poleNumer->text(), Expected(10));
    EXPECT_TRUE(s.poleData[2]->isEnabled());
    EXPECT_FALSE(s.Check1->isEnabled());
    vb::MsgBoxCapture boxes;
    s.ButtonOK_Click();
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Tworzenie dokumentów (3) przebiegło pomyślnie!"));
    EXPECT_EQ(s.result(), int(QDialog::Accepted));
  });
  EXPECT_EQ(Count(QStringLiteral("faktury"), QStringLiteral("szablon = False")), 3);
  // A is second in the contractor list, so it holds the second number of the run.
  EXPECT_EQ(D().Scalar(QStringLiteral("SELECT numer FROM faktury WHERE id_kontrahent = ?"), {a_}).toString(),
            Expected(11));
  // The table keeps the last number used, not the next free one: 9 before the run plus 3 invoices
  // gives 12.
  EXPECT_EQ(D().Scalar(QStringLiteral("SELECT numer FROM faktury_opcje")).toLongLong(), 12);
}

// "Zacznij od numeru" typed as no counter: kept as typed, "Utwórz" refuses it
// naming the field, nothing issued; a counter typed then starts the run.
TEST_F(SerialWindow, AStartNumberThatIsNoCounterIsRefusedNamingItsField) {
  RunSerial([&](Faktury_serial& s) {
    vb::MsgBoxCapture boxes;
    // Four ways to be no counter: letters, a negative, a fraction, and a whole number above
    // 2147483647, the largest a signed 32-bit integer holds.
    for (const char* typed : {"abc", "-5", "1,5", "3000000000"}) {
      // The focus handlers are called by hand, since setText moves no focus. Leaving the box is
      // what turns a typed counter into a full number, or keeps the text when it is none.
      s.poleNumer_GotFocus();
      s.poleNumer->setText(QString::fromLatin1(typed));
      s.poleNumer_LostFocus();
      EXPECT_EQ(s.poleNumer->text(), QString::fromLatin1(typed));
      boxes.Clear();
      s.ButtonOK_Click();
      EXPECT_EQ(boxes.LastPrompt(), numbering::CounterRefusal(QStringLiteral("Zacznij od numeru"))) << typed;
      EXPECT_NE(s.result(), int(QDialog::Accepted));
      // A refused text leaves the window's own counter at 10, so a wrong entry does not carry over
      // into the next round.
      EXPECT_EQ(s.Counter(), 10);
    }
    s.poleNumer->setText(QStringLiteral("20"));
    s.poleNumer_LostFocus();
    EXPECT_EQ(s.poleNumer->text(), Expected(20));
    boxes.Clear();
    s.ButtonOK_Click();
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Tworzenie dokumentów (3) przebiegło pomyślnie!"));
  });
  EXPECT_EQ(Count(QStringLiteral("faktury"), QStringLiteral("szablon = False")), 3);
}

// Another program holding the file past the wait: a plain exclamation box
// naming the lock, not the unexpected-error box; nothing stored, the window
// stays open, and the run goes through once the file is free.
TEST_F(SerialWindow, ARunUnderAnotherProgramsLockIsRefusedPlainly) {
  RunSerial([&](Faktury_serial& s) {
    // A second connection to the same file plays the other program; its lock shuts out the
    // window's connection just as a separate process would.
    std::unique_ptr<db::Database> other = db::Database::Open(D().Path(), DatabasePassword());
    ASSERT_TRUE(other);
    // The call returns the previous limit, which is put back below. Shortening the wait keeps the
    // test from sitting through the usual one.
    const int limit = db::SetLockWait(300);
    other->Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    vb::MsgBoxCapture boxes;
    s.ButtonOK_Click();
    // Lock and wait limit are undone before the first check, because a failing ASSERT returns from
    // the body at once and would leave both in force. The count of invoices further down also
    // needs the file free.
    other->Execute(QStringLiteral("COMMIT"));
    db::SetLockWait(limit);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
    EXPECT_TRUE(
        boxes.LastPrompt().contains(QStringLiteral("baza danych jest zablokowana przez inny program")))
        << boxes.LastPrompt().toStdString();
    EXPECT_FALSE(boxes.LastPrompt().contains(QStringLiteral("nieoczekiwany")));
    EXPECT_NE(s.result(), int(QDialog::Accepted));
    EXPECT_EQ(Count(QStringLiteral("faktury"), QStringLiteral("szablon = False")), 0);
    boxes.Clear();
    // The same window is used again, which shows that the refused attempt left its contractors and
    // number usable.
    s.ButtonOK_Click();
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Tworzenie dokumentów (3) przebiegło pomyślnie!"));
  });
  EXPECT_EQ(Count(QStringLiteral("faktury"), QStringLiteral("szablon = False")), 3);
}

// A double click on the due date where a user makes it, on the box's own
// text field or on its caption, opens "Termin zapłaty" once, counting from
// the issue date.
TEST_F(SerialWindow, ADoubleClickOnTheDueDatesTextOpensTheTermDialog) {
  RunSerial([&](Faktury_serial& s) {
    // The window must be shown and its events processed before positions are taken, as the layout
    // settles the places of the widgets then.
    s.show();
    QCoreApplication::processEvents();
    s.poleData[0]->setDate(QDate(2024, 3, 5));
    // From 5 to 19 March is 14 days, the term the dialog is expected to show beside the issue
    // date.
    s.poleData[2]->setDate(QDate(2024, 3, 19));
    QLabel* caption = nullptr;
    for (QLabel* label : s.findChildren<QLabel*>())
      if (label->text() == QStringLiteral("Termin zapłaty:")) caption = label;
    ASSERT_NE(caption, nullptr);
    const QPoint text = testsupport::MiddleIn(s, *s.poleData[2]);
    // Makes sure the point really falls on the date box or a child of it; otherwise the double
    // click would test some other widget.
    ASSERT_TRUE(s.poleData[2]->isAncestorOf(testsupport::WidgetAt(s, text)));
    for (const QPoint place : {text, testsupport::MiddleIn(s, *caption)}) {
      // Capture and list are new for each place. The handler adds two strings per opening, so
      // exactly two strings mean that the dialog opened once.
      ModalCapture modal;
      QStringList seen;
      modal.Answer(QStringLiteral("Faktury_termin"), [&](QDialog& d) {
        auto& termin = dynamic_cast<Faktury_termin&>(d);
        seen << termin.poletxt[0]->text() << termin.poletxt[1]->text();
      });
      ASSERT_TRUE(testsupport::DoubleClickAt(s, place));
      EXPECT_EQ(seen, (QStringList{"14", "2024-03-05"})) << place.x() << "," << place.y();
      EXPECT_TRUE(modal.Unanswered().isEmpty());
    }
  });
}

// Monthly numbering of the shown serial window on a chosen "today" (10
// December 2026, counter 2 of December; 01-10/11/26 and 01-02/12/26
// stored): a run dated in November is offered and stores November's next
// free numbers and leaves the counter and its date as they were, so that
// the next December run goes on at 03/12/26; the number follows the date
// back and forth, and the number box's focus-out keeps the date's period.
TEST_F(SerialWindow, ARunDatedInAnotherPeriodKeepsToItsNumbersAndLeavesTheCounter) {
  const QDate nov28(2026, 11, 28), dec2(2026, 12, 2), dec10(2026, 12, 10);
  // SetUp has already run with the real day, so the statement below has to store ostatnia again to
  // fit the chosen one.
  testsupport::ChosenToday today(dec10);
  D().Execute(QStringLiteral("UPDATE faktury_opcje SET numer = 2, ostatnia = ?, zerowanie = True, "
                             "zerowanie_okres = '0'"),
              {dec2});
  // These rows name no contractor, which lets the numbers lambda tell the invoices of the run from
  // the ones stored here. Ten in November make 11 the next free number of that month.
  for (int n = 1; n <= 10; ++n)
    D().Execute(QStringLiteral("INSERT INTO faktury (numer, rodzaj, proforma, szablon, data_wystawienia) "
                               "VALUES (?, 0, 0, 0, ?)"),
                {QStringLiteral("%1/11/26").arg(n, 2, 10, QLatin1Char('0')), QDate(2026, 11, n)});
  for (int n = 1; n <= 2; ++n)
    D().Execute(QStringLiteral("INSERT INTO faktury (numer, rodzaj, proforma, szablon, data_wystawienia) "
                               "VALUES (?, 0, 0, 0, ?)"),
                {QStringLiteral("%1/12/26").arg(n, 2, 10, QLatin1Char('0')), QDate(2026, 12, n)});
  const auto numbers = [&](const QDate& day) {
    QStringList out;
    auto rs =
        D().OpenRecordset(QStringLiteral("SELECT numer FROM faktury WHERE szablon = False AND "
                                         "data_wystawienia = ? AND id_kontrahent IS NOT NULL ORDER BY id"),
                          {QDateTime(day, QTime(0, 0))});
    for (; !rs->Eof(); rs->MoveNext()) out << rs->Field(0).toString();
    return out;
  };
  RunSerial([&](Faktury_serial& s) {
    s.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.poleNumer->text(), QStringLiteral("03/12/26"));
    // The last step goes back to November, so the run issued after the loop is dated there.
    const struct {
      QDate date;
      const char* shown;
      const char* bare;
    } steps[] = {{nov28, "11/11/26", "11"}, {dec10, "03/12/26", "3"}, {nov28, "11/11/26", "11"}};
    for (const auto& step : steps) {
      SCOPED_TRACE(step.date.toString(Qt::ISODate).toStdString());
      s.poleData[0]->setDate(step.date);
      EXPECT_EQ(s.poleNumer->text(), QString::fromLatin1(step.shown));
      // A click into the number box leaves the bare counter, "11/11/26" becoming "11"; the click
      // on another box takes the focus away and the full number is rebuilt with the month of the
      // issue date, not of today.
      userinput::Click(s.poleNumer);
      EXPECT_EQ(s.poleNumer->text(), QString::fromLatin1(step.bare));
      userinput::Click(s.poleData[1]);
      EXPECT_EQ(s.poleNumer->text(), QString::fromLatin1(step.shown));
    }
    vb::MsgBoxCapture boxes;
    userinput::Click(s.ButtonOK);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Tworzenie dokumentów (3) przebiegło pomyślnie!"));
  });
  EXPECT_EQ(numbers(nov28), (QStringList{"11/11/26", "12/11/26", "13/11/26"}));
  EXPECT_EQ(D().Scalar(QStringLiteral("SELECT numer FROM faktury_opcje")).toLongLong(), 2);
  EXPECT_EQ(vb::CDate(D().Scalar(QStringLiteral("SELECT ostatnia FROM faktury_opcje"))).date(), dec2);

  // The next run, dated today, goes on with December's numbers.
  RunSerial([&](Faktury_serial& s) {
    EXPECT_EQ(s.poleNumer->text(), QStringLiteral("03/12/26"));
    vb::MsgBoxCapture boxes;
    s.ButtonOK_Click();
  });
  // The November run took 11 to 13 without moving the counter from 2, so December goes on with 3,
  // 4 and 5, and this time the counter follows to 5.
  EXPECT_EQ(numbers(dec10), (QStringList{"03/12/26", "04/12/26", "05/12/26"}));
  EXPECT_EQ(D().Scalar(QStringLiteral("SELECT numer FROM faktury_opcje")).toLongLong(), 5);
}

TEST_F(SerialWindow, ATypedCounterStartsTheRun) {
  RunSerial([&](Faktury_serial& s) {
    s.poleNumer_GotFocus();
    EXPECT_EQ(s.poleNumer->text(), QStringLiteral("10"));
    s.poleNumer->setText(QStringLiteral("40"));
    s.poleNumer_LostFocus();
    EXPECT_EQ(s.poleNumer->text(), Expected(40));
    vb::MsgBoxCapture boxes;
    s.ButtonOK_Click();
  });
  // C is first in the list and takes the typed 40; A and B follow with 41 and 42, which is where
  // the counter stops.
  EXPECT_EQ(D().Scalar(QStringLiteral("SELECT numer FROM faktury WHERE id_kontrahent = ?"), {c_}).toString(),
            Expected(40));
  EXPECT_EQ(D().Scalar(QStringLiteral("SELECT numer FROM faktury_opcje")).toLongLong(), 42);
}

TEST_F(SerialWindow, AFailedRunStoresNothingAndStaysOpen) {
  RunSerial([&](Faktury_serial& s) {
    // A is removed after the window has loaded its list and stands second in it, behind C. Finding
    // no invoice at all afterwards means that C's was not kept either: a run is stored whole or
    // not at all.
    D().Execute(QStringLiteral("DELETE FROM kontrahenci WHERE id = ?"), {a_});
    vb::MsgBoxCapture boxes;
    s.ButtonOK_Click();
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("Wystąpił nieoczekiwany błąd!\r\n")));
    // Tests the critical bit alone, since the value may carry other button flags as well.
    EXPECT_EQ(boxes.Calls().front().buttons & vb::vbCritical, int(vb::vbCritical));
    EXPECT_NE(s.result(), int(QDialog::Accepted));
    // An empty contractor list is caught with its own message, apart from the box for unexpected
    // errors.
    s.Serial_Kontrahenci.clear();
    s.ButtonOK_Click();
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Błąd z bazą kontrahentów!"));
  });
  EXPECT_EQ(Count(QStringLiteral("faktury"), QStringLiteral("szablon = False")), 0);
  EXPECT_EQ(D().Scalar(QStringLiteral("SELECT numer FROM faktury_opcje")).toLongLong(), 9);
}

}  // namespace

namespace {

TEST_F(SerialWindow, IssueDateRebuildsTheNumberAndTheDueDateOpensTheTermDialog) {
  RunSerial([&](Faktury_serial& s) {
    s.poleData[0]->setDate(QDate(2024, 3, 5));
    // Counter 10 stays and only month and year follow the date, as zerowanie is off in this
    // fixture.
    EXPECT_EQ(s.poleNumer->text(), QStringLiteral("10/03/24"));
    s.poleData[2]->setDate(QDate(2024, 3, 19));
    // "Termin zapłaty" counts from the serial window's sale date.
    QStringList seen;
    ModalCapture term;
    term.Answer("Faktury_termin", [&](QDialog& dialog) {
      auto& d = static_cast<Faktury_termin&>(dialog);
      seen << d.poletxt[0]->text() << d.poletxt[1]->text();
      // 20 days from 5 March 2024 give 25 March, the date checked after the dialog closes.
      d.poletxt[0]->setText(QStringLiteral("20"));
      testsupport::ClickButton(d, "Ustaw");
    });
    s.poleData2_DblClick();
    EXPECT_EQ(seen, (QStringList{"14", "2024-03-05"}));
    // "Ustaw" writes back into the serial window's due date.
    EXPECT_EQ(s.poleData[2]->date(), QDate(2024, 3, 25));
  });
}

TEST_F(SzablonyWindow, InstallRegistersTheOpeners) {
  // The hooks are shared by the whole test program, so a copy is taken and put back at the end;
  // tests that run later then find the commands as they were.
  const auto commands = PageHooks.Commands;
  InstallFakturySzablony();
  EXPECT_TRUE(PageHooks.Commands.contains(QStringLiteral("Faktury_szablony")));
  EXPECT_TRUE(PageHooks.Commands.contains(QStringLiteral("FakturyMnuSzablon")));
  PageHooks.Commands = commands;
}

}  // namespace
