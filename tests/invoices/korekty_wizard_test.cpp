// The correction wizard and the invoice page's correction command on a new
// company file: the prepared window by kind, the number box, the steps and
// their checks, editing a corrected line and "Zakończ" with its printout,
// warehouse documents and a failed save.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include "../database/newcompany.h"
#include "controls/bluecommand.h"
#include "documents/magazyn_open.h"
#include "faktury_fixture.h"
#include "invoices/korekty_new_wizard.h"
#include "invoices/towarpole.h"
#include "invoices/towarpole_edit.h"
#include "mainwindow/pagehooks.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "scheduler/graphicalcalendar.h"
#include "shared/numbering.h"
#include "shared/state.h"
#include "shown_windows.h"
#include "support/notices.h"
#include "support/testsupport.h"

namespace {

// Each test gets its own company database in the global CurrentDatabase, and Open builds the
// wizard from it without running it modally. The tests then call the wizard's handlers directly
// and compare its fields, the tables, and the printouts and warehouse documents collected in
// prints_ and docs_.
class KorektyWizard : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = newcompany::Create(QStringLiteral("Firma Testowa"));
    ASSERT_TRUE(CurrentDatabase);
    AmountFormat = QStringLiteral("0.00");
    testsupport::Notices().Clear();
    firm_ = fakturyfixture::Build(*CurrentDatabase);
    db::Database& d = *CurrentDatabase;
    // The updates below have no WHERE and would change nothing in an empty table, so a row is
    // inserted first where there is none. A row already present is kept, which leaves one set of
    // options.
    if (d.Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury_opcje")).toLongLong() == 0)
      fakturyfixture::Insert(d, QStringLiteral("faktury_opcje"),
                             {"numer", "ostatnia", "zerowanie", "zerowanie_okres"},
                             {0, QDate(2024, 1, 1), 0, QStringLiteral("0")});
    if (d.Scalar(QStringLiteral("SELECT COUNT(*) FROM opcje_dane_firmy")).toLongLong() == 0)
      fakturyfixture::Insert(d, QStringLiteral("opcje_dane_firmy"), {"nazwa_firmy"},
                             {QStringLiteral("Firma Testowa")});
    d.Execute(QStringLiteral("UPDATE opcje_dane_firmy SET faktury_numer_wzor = '[nr]/[mm]/[rrrr]'"));
    // The counter holds the last number used: 6 here makes 7 the number offered to the next sales
    // correction.
    d.Execute(QStringLiteral("UPDATE faktury_opcje SET korekta_numer = 6, zerowanie = 0"));
    // Printouts and document requests end up in the two lists, so a test can count them without a
    // printer or a document window.
    shown::RecordPrintsAndDocuments(modal_, prints_, docs_);
    korekty::AfterLineStored = nullptr;
  }
  // The hook is global and is cleared here as well, because a failed ASSERT leaves a test before
  // its own reset. The recordset is closed while the database still exists.
  void TearDown() override {
    reporttest::ResetPrinterState();
    korekty::AfterLineStored = nullptr;
    CloseRecordset();
    CurrentDatabase.reset();
  }
  // Runs the command on the invoice and keeps the wizard it would show.
  std::unique_ptr<Korekty_new_wizard> Open(qint64 id) {
    // Two stages: the first reads the invoice into a plain structure, the second fills the window
    // from it. The kind found in the first stage decides which wizard, sale or purchase, is
    // constructed.
    const korekty::Przygotowanie p = korekty::Przygotuj(
        *CurrentDatabase, id, platform::Today(), [] { return false; }, AmountFormat);
    auto w = std::make_unique<Korekty_new_wizard>(p.rodzaj);
    WypelnijKorekte(*w, p);
    return w;
  }
  // Makes an invoice without lines. PLN goes with 1.0 and another symbol with 4.5, so the EUR
  // invoice in the step test gets 4.5.
  qint64 Invoice(int rodzaj, const QString& symbol = QStringLiteral("PLN")) {
    return fakturyfixture::Invoice(*CurrentDatabase, QStringLiteral("07/03/24"), rodzaj, false, false,
                                   firm_.kontrahent, symbol == QStringLiteral("PLN") ? 1.0 : 4.5, symbol);
  }
  // Reads the table each time rather than a remembered value, so it shows what has really been
  // stored.
  double Stan(qint64 towar) {
    return CurrentDatabase->Scalar(QStringLiteral("SELECT stan FROM towar WHERE id = ?"), {towar}).toDouble();
  }
  // The cell must already hold an item: the grid returns null for one never filled, and that is
  // dereferenced here.
  QString Cell(Korekty_new_wizard& w, int r, int c) { return w.Lista->item(r, c)->text(); }

  fakturyfixture::Firm firm_;
  ModalCapture modal_;
  QList<shown::Printout> prints_;
  QList<MagazynNewDocRequest> docs_;
};

TEST_F(KorektyWizard, OffersTheUsersOwnTemplates) {
  // The text is replaced by itself, so both copies keep the template's content; only their being
  // in the user's folder, and the second one's name, matter.
  testsupport::UserCopy changed("szablony/faktury/Domyslny.zvs", "korekta_nazwa", "korekta_nazwa");
  testsupport::UserCopy added("szablony/faktury/Domyslny.zvs", "korekta_nazwa", "korekta_nazwa",
                              QString::fromUtf8("szablony/faktury/Ćwiczebny.zvs"));
  auto s = Open(firm_.sprzedaz);
  QStringList names;
  for (int i = 0; i < s->Combo1->count(); ++i) names << s->Combo1->itemText(i);
  // The copy under the existing name doesn't add a second entry, and the new name sorts ahead of
  // it. The choice must therefore be kept by name, not by position.
  EXPECT_EQ(names, QStringList({QString::fromUtf8("Ćwiczebny.zvs"), "Domyslny.zvs"}));
  EXPECT_EQ(s->Combo1->currentText(), "Domyslny.zvs");  // the firm's choice stays chosen
}

TEST_F(KorektyWizard, PreparedSaleAndPurchase) {
  auto s = Open(firm_.sprzedaz);
  EXPECT_EQ(s->windowTitle(), QString::fromUtf8("Kreator korekt faktur VAT sprzedaży"));
  // One more than the stored 6. Opening the wizard only proposes it; the counter in the table
  // moves when the correction is saved.
  EXPECT_EQ(s->Numer_Faktury, 7);
  const QDate today = platform::Today();
  EXPECT_EQ(s->poleNumer->text(), numbering::GenerujNumer("[nr]/[mm]/[rrrr]", 7, today));
  EXPECT_TRUE(s->poleData->isHidden());
  EXPECT_TRUE(s->Check1->isChecked());
  EXPECT_EQ(s->Osoby->currentText(), QStringLiteral("Cyran"));
  EXPECT_EQ(s->Osoby->itemText(0), QStringLiteral("(nie podano)"));
  EXPECT_EQ(s->poleKontrahent[0]->text(), QStringLiteral("Alfa Sp. z o.o."));
  ASSERT_EQ(s->Lista->rowCount(), 2);
  // One entry per line of the invoice: the first carries the id of its goods, the second is empty
  // because that line has none. An empty id is what later keeps a line out of the stock.
  EXPECT_EQ(s->ListaValues(), QStringList({QString::number(firm_.towar), QString()}));
  EXPECT_EQ(s->KorektaValues(), QStringList({"12,3", "100"}));

  auto z = Open(firm_.zakup);
  EXPECT_EQ(z->windowTitle(), QString::fromUtf8("Kreator korekt faktur VAT zakupu"));
  // A purchase correction gets no proposed number, and its date box is shown, unlike on a sale.
  EXPECT_EQ(z->poleNumer->text(), QString());
  EXPECT_FALSE(z->poleData->isHidden());
  EXPECT_FALSE(z->Opis[7]->isHidden());
  EXPECT_EQ(z->poleData->date(), today);
  EXPECT_EQ(z->Check1->text(),
            QString::fromUtf8("Przykładowy wydruk korekty faktury zakupu (w celach informacyjnych)"));
  EXPECT_FALSE(z->Check1->isChecked());
  EXPECT_FALSE(z->Check4->isEnabled());
  EXPECT_FALSE(z->Check5->isEnabled());
  EXPECT_FALSE(z->Combo1->isEnabled());
  EXPECT_TRUE(z->Combo2->isEnabled());
  // The parties change sides on a purchase: the contractor is the seller and the own company the
  // buyer.
  EXPECT_EQ(z->poleSprzedawca[0]->text(), QStringLiteral("Alfa Sp. z o.o."));
  EXPECT_EQ(z->poleKontrahent[0]->text(), QStringLiteral("Firma Testowa"));
  // A purchase's number stays as typed.
  z->poleNumer->setText(QStringLiteral("KZ 5"));
  z->poleNumer_LostFocus();
  EXPECT_EQ(z->poleNumer->text(), QStringLiteral("KZ 5"));
}

TEST_F(KorektyWizard, NumberBoxAndToday) {
  auto w = Open(firm_.sprzedaz);
  // The box has two forms: the bare counter while it has the focus and the full number after it.
  // Here 12 is shown as "12", 15 is typed, and leaving the box stores 15 and writes it out by the
  // pattern with the month and year.
  w->Numer_Faktury = 12;
  w->poleNumer_GotFocus();
  EXPECT_EQ(w->poleNumer->text(), QStringLiteral("12"));
  w->poleNumer->setText(QStringLiteral("15"));
  w->poleNumer_LostFocus();
  EXPECT_EQ(w->Numer_Faktury, 15);
  const QDate today = platform::Today();
  EXPECT_EQ(w->poleNumer->text(), numbering::GenerujNumer("[nr]/[mm]/[rrrr]", 15, today));
  w->poleNumer_GotFocus();
  w->poleNumer->setText(QStringLiteral("abc"));
  w->poleNumer_LostFocus();
  // No counter: it stays as typed for the user to mend (the step refuses
  // it, naming "Numer korekty"), the counter unchanged.
  EXPECT_EQ(w->Numer_Faktury, 15);
  EXPECT_EQ(w->poleNumer->text(), QStringLiteral("abc"));

  // Two months back always gives another month, so the pattern's text must change. The number is
  // rebuilt from the kept counter 15, which also replaces the refused "abc".
  const QDate other = today.addMonths(-2);
  w->Kalendarz->setValue(other);
  EXPECT_EQ(w->poleNumer->text(), numbering::GenerujNumer("[nr]/[mm]/[rrrr]", 15, other));
  // Going back to today moves the calendar and, through it, the number; the counter stays 15.
  w->Label6_Click();
  EXPECT_EQ(w->Kalendarz->value(), today);
  EXPECT_EQ(w->poleNumer->text(), numbering::GenerujNumer("[nr]/[mm]/[rrrr]", 15, today));
  EXPECT_TRUE(w->Label6->text().startsWith(QStringLiteral("Dziś: ")));
}

TEST_F(KorektyWizard, StepsChecksAndWayBack) {
  // An invoice without lines passes the first page and is held on the second, so the check for
  // lines belongs to leaving that page, not to opening the wizard.
  const qint64 empty = Invoice(0, QStringLiteral("EUR"));
  auto e = Open(empty);
  vb::MsgBoxCapture boxes;
  e->ButtonNext_Click();
  EXPECT_EQ(e->Krok(), 1);
  EXPECT_EQ(e->Label3->text(), QStringLiteral("Waluta: EUR"));
  e->ButtonNext_Click();
  EXPECT_EQ(boxes.LastPrompt(), QString::fromUtf8("Proszę wpisać przynajmniej jedną pozycję!"));
  EXPECT_EQ(e->Krok(), 1);

  auto w = Open(firm_.sprzedaz);
  w->ButtonNext_Click();
  EXPECT_EQ(w->Label3->text(), QStringLiteral("Waluta: PLN"));
  w->ButtonNext_Click();
  EXPECT_EQ(w->Krok(), 2);
  // Emptying the box gives a message of its own, different from the one for text that isn't a
  // counter.
  w->poleNumer->clear();
  boxes.Clear();
  w->ButtonNext_Click();
  EXPECT_EQ(boxes.LastPrompt(), QString::fromUtf8("Proszę podać numer korekty!"));
  EXPECT_EQ(w->Krok(), 2);
  // A typed number that is no counter is refused naming the field, the
  // text kept and the counter unchanged.
  const qint64 counter = w->Numer_Faktury;
  // One example for each way to fail: no digits, a negative, a fraction, and a value above
  // 2147483647, the largest signed 32-bit number.
  for (const char* typed : {"abc", "-5", "1,5", "3000000000"}) {
    w->poleNumer->setText(QString::fromLatin1(typed));
    w->poleNumer_LostFocus();
    // Emptied on each pass, so that a message left from the previous text can't satisfy the check.
    boxes.Clear();
    w->ButtonNext_Click();
    EXPECT_EQ(boxes.LastPrompt(), numbering::CounterRefusal(QStringLiteral("Numer korekty"))) << typed;
    EXPECT_EQ(w->Krok(), 2) << typed;
    EXPECT_EQ(w->poleNumer->text(), QString::fromLatin1(typed));
    EXPECT_EQ(w->Numer_Faktury, counter);
  }
  // A valid counter after the refusals is taken as usual, so a refused text leaves nothing behind
  // that blocks the step.
  w->poleNumer->setText(QStringLiteral("7"));
  w->poleNumer_LostFocus();
  EXPECT_EQ(w->Numer_Faktury, 7);
  // The text is set without leaving the box again, so the counter remains the 7 just taken. The
  // step accepts the typed form, and the check after the closing question finds it unchanged.
  w->poleNumer->setText(QStringLiteral("01/03/24"));
  w->ButtonNext_Click();
  EXPECT_EQ(w->Krok(), 3);
  EXPECT_EQ(w->ButtonNext->Caption(), QString::fromUtf8("Zakończ"));
  EXPECT_EQ(w->KrokLabel[1]->text(), QString::fromUtf8("Zakończenie"));
  EXPECT_FALSE(w->Check3->isHidden());  // a goods line

  // Going back has to restore the captions as well, since the last page had changed them. Pages
  // count from 0 and titles from 1: page 2 reads "Krok 3:".
  w->ButtonPrev_Click();
  EXPECT_EQ(w->KrokLabel[0]->text(), QStringLiteral("Krok 3:"));
  EXPECT_EQ(w->KrokLabel[1]->text(), QStringLiteral("Numer faktury"));
  EXPECT_EQ(w->ButtonNext->Caption(), QStringLiteral("Dalej"));
  w->ButtonPrev_Click();
  w->ButtonPrev_Click();
  EXPECT_EQ(w->KrokLabel[0]->text(), QStringLiteral("Krok 1:"));
  EXPECT_EQ(w->KrokLabel[1]->text(), QStringLiteral("Dane kontrahenta"));
  // There is nothing before the first page, so the way back disappears there.
  EXPECT_TRUE(w->ButtonPrev->isHidden());

  // Answering No must leave the wizard as it was, with the number typed earlier still in its box.
  boxes.Answer(vb::vbNo);
  w->ButtonClose_Click();
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Czy na pewno chcesz zamknąć kreatora?"));
  EXPECT_EQ(w->result(), QDialog::Rejected);
  EXPECT_EQ(w->poleNumer->text(), QStringLiteral("01/03/24"));

  // The second box depends on the third: clearing Check3 disables Check2, and setting it again
  // brings it back.
  w->Check3->setChecked(false);
  EXPECT_FALSE(w->Check2->isEnabled());
  w->Check3->setChecked(true);
  EXPECT_TRUE(w->Check2->isEnabled());
}

TEST_F(KorektyWizard, EditedLineChangesGridAndCollectionsOnly) {
  auto w = Open(firm_.sprzedaz);
  w->Lista->setCurrentCell(0, 0);
  ModalCapture line;
  // The handler plays the user in the line window. It first checks that the window got the
  // invoice's line (quantity 2, gross 12.3), then changes the line object; Changed is what marks
  // the edit as confirmed.
  line.Answer("Faktury_pole", [](QDialog& dialog) {
    clsTowarPole& l = *static_cast<Faktury_pole&>(dialog).MyClass;
    EXPECT_FALSE(l.Choice);
    EXPECT_EQ(l.Ilosc, 2.0);
    EXPECT_EQ(l.Brutto, 12.3);
    l.Ilosc = 1;
    l.Brutto = 24.6;
    l.Netto = 20;
    l.Upust = 10;
    l.Changed = true;
  });
  w->ButtonEdit_Click();
  // Grid amounts get two decimals, so 20 shows as "20,00" and 24.6 as "24,60", while the value
  // kept for the correction stays "24,6". The two must be compared in their own forms.
  EXPECT_EQ(Cell(*w, 0, 4), QStringLiteral("1"));
  EXPECT_EQ(Cell(*w, 0, 5), QStringLiteral("20,00"));
  EXPECT_EQ(Cell(*w, 0, 7), QStringLiteral("24,60"));
  EXPECT_EQ(w->KorektaValues()[0], QStringLiteral("24,6"));
  // No line of the invoice, found by kat, may carry correction data yet: an edit lives in the
  // window until "Zakończ", so closing the wizard loses nothing in the database.
  EXPECT_EQ(
      CurrentDatabase
          ->Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury_pola WHERE kat = ? AND korekta_nazwa IS NOT "
                                  "NULL"),
                   {firm_.sprzedaz})
          .toLongLong(),
      0);
}

TEST_F(KorektyWizard, FinishStoresPrintsAndHandsWarehouseDocuments) {
  auto w = Open(firm_.sprzedaz);
  w->Lista->setCurrentCell(0, 0);
  ModalCapture line;
  line.Answer("Faktury_pole", [](QDialog& dialog) {
    clsTowarPole& l = *static_cast<Faktury_pole&>(dialog).MyClass;
    // Lowering the quantity from 2 to 1 means one piece comes back, and the later figures rest on
    // it: the stock goes from 10 to 11 and the warehouse document is for "1".
    l.Ilosc = 1;
    l.Changed = true;
  });
  w->ButtonEdit_Click();
  w->ButtonNext_Click();
  w->ButtonNext_Click();
  // The title belongs to the number page, reached after two steps; the third step then leads to
  // the last page.
  w->poleTytul->setEditText(QStringLiteral("Zwrot towaru"));
  w->ButtonNext_Click();
  // This box asks for the warehouse document. The combo below takes the number of copies, which
  // don't become separate printouts.
  w->Check5->setChecked(true);
  w->Combo2->setEditText(QStringLiteral("3"));
  w->ButtonNext_Click();  // Zakończ
  EXPECT_EQ(w->result(), QDialog::Accepted);
  EXPECT_EQ(Stan(firm_.towar), 11.0);
  // Other open pages learn of the changed stock through this notice, so storing it without the
  // notice would leave them showing old figures.
  EXPECT_TRUE(testsupport::Notices().Has(Change::Goods));
  // One printout of the correction (the original and three copies in it).
  ASSERT_EQ(prints_.size(), 1);
  EXPECT_EQ(prints_[0].titles.size(), 1);
  ASSERT_EQ(docs_.size(), 1);
  EXPECT_EQ(docs_[0].Rodzaj, 2);
  // The document carries the difference between the old and the new quantity, 2 - 1 = 1. An
  // unchanged line would have a difference of 0.
  EXPECT_EQ(docs_[0].Lista[0].Ilosc, QStringLiteral("1"));
  EXPECT_EQ(docs_[0].NumerFaktury, QStringLiteral("FV 1/2024"));
  EXPECT_EQ(CurrentDatabase->Scalar(QStringLiteral("SELECT korekta_tytul FROM faktury WHERE id = ?"),
                                    {firm_.sprzedaz}),
            QStringLiteral("Zwrot towaru"));
  // The counter moves from 6 to the 7 just used, so the next correction would be offered 8.
  EXPECT_EQ(CurrentDatabase->Scalar(QStringLiteral("SELECT korekta_numer FROM faktury_opcje")).toLongLong(),
            7);

  // The corrected invoice goes to the editor: No opens nothing, Yes the editor.
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbNo);
  int edits = 0, shown = 0;
  ModalCapture wizard;
  // The handler is set before the command runs, so a wizard opened by mistake for the corrected
  // invoice would be counted, not left waiting for a user.
  wizard.Answer(
      "Korekty_new_wizard",
      [&](QDialog& dialog) {
        ++shown;
        dialog.done(QDialog::Rejected);
      },
      true);
  // The result tells whether the invoice was found, not whether something was opened: it's true
  // even after No, and false for the unknown id below. A caller can use false to reload its list.
  EXPECT_TRUE(Faktury_Korekta(firm_.sprzedaz, [&] { ++edits; }));
  EXPECT_EQ(boxes.LastPrompt(), QString::fromUtf8("Ta faktura posiada już korektę! Czy chcesz ją edytować?"));
  EXPECT_EQ(edits, 0);
  boxes.Answer(vb::vbYes);
  Faktury_Korekta(firm_.sprzedaz, [&] { ++edits; });
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(Faktury_Korekta(999999, [&] { ++edits; }));
  // The purchase has no correction yet, so it goes straight to the wizard without a question,
  // which makes the count 1.
  EXPECT_TRUE(Faktury_Korekta(firm_.zakup, [&] { ++edits; }));
  EXPECT_EQ(shown, 1);
}

TEST_F(KorektyWizard, NoGoodsHidesStockBoxesAndPrintsNothingWhenCleared) {
  auto w = Open(firm_.zakup);
  w->ButtonNext_Click();
  w->ButtonNext_Click();
  w->poleNumer->setText(QStringLiteral("KZ 1"));
  w->ButtonNext_Click();
  // Without a line tied to goods there is no stock to change, so both stock boxes are hidden.
  EXPECT_TRUE(w->Check3->isHidden());
  EXPECT_TRUE(w->Check2->isHidden());
  w->ButtonNext_Click();
  EXPECT_EQ(w->result(), QDialog::Accepted);
  // The print box is left as a purchase prepares it, unchecked, so finishing prints nothing.
  EXPECT_TRUE(prints_.isEmpty());
  EXPECT_TRUE(docs_.isEmpty());
  // On the invoice this column holds the correction's number as text, while the column of the same
  // name in faktury_opcje is the counter.
  EXPECT_EQ(CurrentDatabase->Scalar(QStringLiteral("SELECT korekta_numer FROM faktury WHERE id = ?"),
                                    {firm_.zakup}),
            QStringLiteral("KZ 1"));
}

TEST_F(KorektyWizard, FailedSaveKeepsWizardOpenAndDatabaseUnchanged) {
  auto w = Open(firm_.sprzedaz);
  for (int i = 0; i < 3; ++i) w->ButtonNext_Click();
  ASSERT_EQ(w->Krok(), 3);
  // The hook runs inside the save, after a line has been written. Throwing at the second one
  // breaks the save when part of it is already done, so the checks below show whether that part is
  // undone.
  korekty::AfterLineStored = [](int n) {
    if (n == 2) throw db::Error(3035, QStringLiteral("brak miejsca"));
  };
  vb::MsgBoxCapture boxes;
  w->ButtonNext_Click();
  // The user gets the error's text without its number, 3035.
  EXPECT_EQ(boxes.LastPrompt(), QString::fromUtf8("Wystąpił nieoczekiwany błąd!\r\nOpis: brak miejsca"));
  EXPECT_NE(w->result(), QDialog::Accepted);
  // The wizard stays on its last page with what was entered, so the user can try again.
  EXPECT_EQ(w->Krok(), 3);
  EXPECT_EQ(Stan(firm_.towar), 10.0);
  EXPECT_FALSE(*korekty::MaKorekte(*CurrentDatabase, firm_.sprzedaz));
  // The counter is still 6: a number belonging to a correction that wasn't stored isn't used up.
  EXPECT_EQ(CurrentDatabase->Scalar(QStringLiteral("SELECT korekta_numer FROM faktury_opcje")).toLongLong(),
            6);
  EXPECT_TRUE(prints_.isEmpty());
  EXPECT_TRUE(docs_.isEmpty());

  // With the cause gone, the same window must save on a second press, so the failed attempt may
  // not leave a transaction open or the wizard locked.
  korekty::AfterLineStored = nullptr;
  w->ButtonNext_Click();
  EXPECT_EQ(w->result(), QDialog::Accepted);
}

// Two users correct one invoice, each in the wizard of an instance of its
// own: the one who presses "Zakończ" second is told that the invoice has
// its correction now, and the wizard stays on its last page with its lines
// while nothing of it is stored, the stock neither.
TEST_F(KorektyWizard, ACorrectionStoredMeanwhileByAnotherInstanceKeepsTheWizardOpen) {
  ModalCapture line;
  // One handler serves the line windows of both wizards, so both corrections return one piece.
  line.Answer(
      "Faktury_pole",
      [](QDialog& dialog) {
        clsTowarPole& l = *static_cast<Faktury_pole&>(dialog).MyClass;
        l.Ilosc = 1;
        l.Changed = true;
      },
      true);
  // Both wizards are prepared before either is saved. Each has therefore seen an invoice without a
  // correction, and only a check made during the save can notice the other.
  auto mine = Open(firm_.sprzedaz);
  auto theirs = Open(firm_.sprzedaz);
  for (Korekty_new_wizard* w : {mine.get(), theirs.get()}) {
    w->Lista->setCurrentCell(0, 0);
    w->ButtonEdit_Click();
    for (int i = 0; i < 3; ++i) w->ButtonNext_Click();
    ASSERT_EQ(w->Krok(), 3);
  }
  mine->poleTytul->setEditText(QStringLiteral("Moja"));
  theirs->poleTytul->setEditText(QStringLiteral("Ich"));
  {
    // The other instance, on a connection of its own, saves first.
    std::unique_ptr<db::Database> other = db::Database::Open(CurrentDatabase->Path());
    ASSERT_TRUE(other);
    // The wizard saves through the global CurrentDatabase, so exchanging the pointers makes this
    // save run on the second connection. They must be exchanged back before the block ends, or the
    // fixture's connection would be the one closed there.
    std::swap(CurrentDatabase, other);
    theirs->ButtonNext_Click();
    std::swap(CurrentDatabase, other);
  }
  ASSERT_EQ(theirs->result(), QDialog::Accepted);
  EXPECT_EQ(Stan(firm_.towar), 11.0);
  // The first save has its own printout and perhaps documents, so the second is measured against
  // these counts and not against zero.
  const qsizetype printed = prints_.size();
  const qsizetype handed = docs_.size();

  // A real click needs a window on screen, and the check that it stays visible needs it shown
  // beforehand.
  mine->show();
  vb::MsgBoxCapture boxes;
  testsupport::ClickAt(mine->ButtonNext);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), QString::fromUtf8("Ta faktura posiada już korektę! Zapisano ją w innym oknie "
                                                  "programu, gdy ten kreator był otwarty. Tej korekty nie "
                                                  "zapisano."));
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  EXPECT_TRUE(mine->isVisible());
  EXPECT_NE(mine->result(), QDialog::Accepted);
  EXPECT_EQ(mine->Krok(), 3);
  EXPECT_EQ(Cell(*mine, 0, 4), QStringLiteral("1"));
  EXPECT_EQ(mine->poleTytul->currentText(), QStringLiteral("Moja"));
  // Still 11: had the second correction been stored too, another piece would have come back and
  // made it 12.
  EXPECT_EQ(Stan(firm_.towar), 11.0);
  EXPECT_EQ(CurrentDatabase
                ->Scalar(QStringLiteral("SELECT korekta_tytul FROM faktury WHERE id = ?"), {firm_.sprzedaz})
                .toString(),
            QStringLiteral("Ich"));
  // The counter moved once, from 6 to 7, though both wizards were filled in.
  EXPECT_EQ(CurrentDatabase->Scalar(QStringLiteral("SELECT korekta_numer FROM faktury_opcje")).toLongLong(),
            7);
  EXPECT_EQ(prints_.size(), printed);
  EXPECT_EQ(docs_.size(), handed);
  mine->hide();
}

}  // namespace

namespace {

TEST(KorektyCommand, RegisteredUnderThePopupEntry) {
  // The entry is removed first, as an earlier installation may have left it there and the check
  // would then pass without InstallKorekty doing anything.
  PageHooks.Commands.remove(QStringLiteral("FakturyMnuKorekta"));
  InstallKorekty();
  EXPECT_TRUE(PageHooks.Commands.contains(QStringLiteral("FakturyMnuKorekta")));
}

}  // namespace
