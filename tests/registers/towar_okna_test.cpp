// The goods editor and its dialogs (markup, index, discounts) driven as a
// user would, with message boxes answered through MsgBoxCapture and the
// nested dialogs answered in place.
#include <gtest/gtest.h>

#include <QApplication>
#include <limits>

#include <QDialog>

#include <QTimer>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "controls/bluecommand.h"
#include "controls/toolbarn.h"

#include "controls/selectperiod.h"
#include "invoices/towarpole_edit.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "registers/towar_indeks.h"
#include "registers/towar_marza.h"
#include "registers/towar_mini.h"
#include "registers/towar_rabaty.h"
#include "registers/towar_uslugi.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/text.h"
#include "support/mouseat.h"
#include "support/storedrows.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "towar_fixture.h"

namespace {

class TowarOknaTest : public TowarFixture {
 protected:
  void TearDown() override {
    // The hook is global and may hold a lambda with references to a test's locals, so it is
    // cleared before the next test can call it.
    KontrahenciMiniHook = nullptr;
    TowarFixture::TearDown();
  }

  // The goods page's list, bound to the set "Magazyn".
  void BindList(ListView& list) {
    ApplyListColumns(QStringLiteral("Magazyn"), &list, false);
    ListColumnSets(QStringLiteral("Magazyn")).Apply();
  }

  // Setting the text alone does not recalculate the other prices; the KeyUp handler does. The
  // boxes go in pairs of net and gross: 0 and 1 for purchase, 2 and 3 for sale, 4 and 5 for
  // export.
  static void Type(TowarUslugi& e, int box, const QString& text) {
    e.poleWaluta[size_t(box)]->SetText(text);
    e.poleWaluta_KeyUp(box);
  }

  // Leaves the index (poleTxt 1) and the stock (poleTxt 4) alone, since several tests depend on
  // the index being missing or on a stock of their own.
  static void FillGood(TowarUslugi& e) {
    e.poleTxt[0]->setText("Młotek");
    e.poleMiara->setEditText("szt.");
    e.poleVat->setEditText("23");
  }
};

TEST_F(TowarOknaTest, NewGoodWithMarkupIndexCheckAndReceiptQuestion) {
  ListView list;
  BindList(list);
  TowarUslugi e(1);
  e.wLista = &list;
  e.PrepareNew(QString::number(magazyn_), 1);
  EXPECT_EQ(e.windowTitle(), "Nowy towar");
  EXPECT_EQ(e.poleMarza->text(), "0");
  // The second tab stays hidden while the good has no record; an editor opened on a stored good
  // shows it.
  EXPECT_FALSE(e.SSTab1->isTabVisible(1));

  FillGood(e);
  Type(e, 0, "100");
  EXPECT_EQ(e.poleWaluta[1]->Text(), "123");

  // "Ustaw narzut" 10.
  TowarUslugi_marza marza(&e);
  marza.poleTXT[0]->setText("10");
  // The markup goes on the purchase net: 100 plus 10 percent is 110, and with VAT 23 the gross is
  // 135,3. Text() gives the value as held, text() what the box shows in the amount format.
  marza.ButtonOK_Click();
  EXPECT_EQ(e.poleWaluta[2]->Text(), "110");
  EXPECT_EQ(e.poleWaluta[3]->Text(), "135,3");
  EXPECT_EQ(e.poleWaluta[3]->text(), "135,30");  // shown without the focus
  EXPECT_EQ(e.poleMarza->text(), "10,00");

  vb::MsgBoxCapture boxes;
  // Everything but the index is filled in, so the refusal can only come from that check.
  EXPECT_FALSE(e.SaveTowar(true, true));
  EXPECT_EQ(boxes.LastPrompt(), "Brak indeksu!");

  e.poleTxt[1]->setText("MLT-1");
  e.poleTxt[4]->setText("15");
  boxes.Clear();
  // The question about a receipt document comes because a new good has a stock. No declines the
  // document only: the good is saved with its stock of 15.
  boxes.Answer(vb::vbNo);
  ASSERT_TRUE(e.SaveTowar(true, true));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), "Czy chcesz wystawić dokument przychodu z zewnątrz?");
  const qint64 id = e.poleId.toLongLong();
  EXPECT_GT(id, 0);
  // The table holds the purchase gross and the markup, not the sale price, which is worked out
  // again at each opening.
  EXPECT_DOUBLE_EQ(Scalar("SELECT brutto FROM towar WHERE id = ?", {id}).toDouble(), 123);
  EXPECT_DOUBLE_EQ(Scalar("SELECT marza FROM towar WHERE id = ?", {id}).toDouble(), 10);
  EXPECT_DOUBLE_EQ(Scalar("SELECT stan FROM towar WHERE id = ?", {id}).toDouble(), 15);
  EXPECT_EQ(Scalar("SELECT kat FROM towar WHERE id = ?", {id}).toLongLong(), magazyn_);
  // The editor writes no list: the caller's list writes the row the
  // save's notice names, with the row writer its page uses.
  ListItem* row = list.FindKey(QStringLiteral("ID=") + e.poleId);
  EXPECT_EQ(row, nullptr);
  ListColumnSets(QStringLiteral("Magazyn")).WriteRows(&list, {id});
  row = list.FindKey(QStringLiteral("ID=") + e.poleId);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Text, "Młotek");
  // The row written for the new record also becomes the selected one.
  EXPECT_EQ(list.SelectedItem(), row);
}

// The checks stop at the first fault, in the order name, index, unit, stock. The stock is wrong
// from the start, yet its message comes last, after the other three boxes have been filled one by
// one.
TEST_F(TowarOknaTest, ChecksInOrderAndServiceIgnoresHiddenBoxes) {
  TowarUslugi e(1);
  e.PrepareNew(QString::number(magazyn_), 1);
  e.poleTxt[4]->setText("x");
  vb::MsgBoxCapture boxes;
  const char* expected[] = {"Brak nazwy towaru/usługi!", "Brak indeksu!", "Brak jednostki miary!",
                            "Błędnie podany stan magazynowy!"};
  e.SaveTowar(true, true);
  EXPECT_EQ(boxes.LastPrompt(), QString::fromUtf8(expected[0]));
  e.poleTxt[0]->setText("A");
  e.SaveTowar(true, true);
  EXPECT_EQ(boxes.LastPrompt(), QString::fromUtf8(expected[1]));
  e.poleTxt[1]->setText("I");
  e.SaveTowar(true, true);
  EXPECT_EQ(boxes.LastPrompt(), QString::fromUtf8(expected[2]));
  e.poleMiara->setEditText("szt.");
  e.SaveTowar(true, true);
  EXPECT_EQ(boxes.LastPrompt(), QString::fromUtf8(expected[3]));

  TowarUslugi s(0);
  s.PrepareNew(QString::number(uslugi_), 0);
  EXPECT_EQ(s.windowTitle(), "Nowa usługa");
  s.poleTxt[0]->setText("Montaż");
  // A service has neither stock nor markup. The 12 and the 30 are given all the same, to show that
  // the save stores 0 for both and asks nothing about a receipt.
  s.poleTxt[4]->setText("12");
  s.LetMarza(30);
  boxes.Clear();
  ASSERT_TRUE(s.SaveTowar(true, true));
  EXPECT_TRUE(boxes.Calls().isEmpty());  // no receipt for a service
  const qint64 id = s.poleId.toLongLong();
  EXPECT_EQ(Scalar("SELECT stan FROM towar WHERE id = ?", {id}).toDouble(), 0);
  EXPECT_EQ(Scalar("SELECT marza FROM towar WHERE id = ?", {id}).toDouble(), 0);
  EXPECT_EQ(Scalar("SELECT rodzaj FROM towar WHERE id = ?", {id}).toInt(), 0);
}

// The index generator shows the record's id, so an unsaved good has to be stored before it opens.
// That save lets an empty index through, while the save button goes on refusing it.
TEST_F(TowarOknaTest, IndexButtonSavesFirstAndZapiszStillWantsTheIndex) {
  TowarUslugi e(1);
  e.PrepareNew(QString::number(magazyn_), 1);
  FillGood(e);
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbYes);
  QString shownId, shownKat;
  ModalCapture modal1;
  modal1.Answer(
      "TowarUslugi_indeks",
      [&](QDialog& d) {
        auto& gen = dynamic_cast<TowarUslugi_indeks&>(d);
        shownId = gen.poleTxt[3]->text();
        shownKat = gen.poleTxt[0]->text();
        // Cancelled, so the editor's index stays empty and the stored one is still empty below.
        d.done(QDialog::Rejected);  // cancelled
      },
      true);
  e.ButtonSelect_Click();
  ASSERT_EQ(boxes.Calls().size(), 1);  // the save question only, no receipt
  EXPECT_FALSE(e.poleId.isEmpty());
  EXPECT_EQ(shownId, e.poleId);
  EXPECT_EQ(shownKat, QString::number(magazyn_));
  EXPECT_EQ(Scalar("SELECT indeks FROM towar WHERE id = ?", {e.poleId.toLongLong()}).toString(), "");

  boxes.Clear();
  e.ButtonSave_Click();
  EXPECT_EQ(boxes.LastPrompt(), "Brak indeksu!");

  // The generator with a supplier from the contractor picker.
  KontrahenciMiniHook = [](bool multi) {
    EXPECT_FALSE(multi);
    return KontrahenciMiniResult{"12", "Dostawca"};
  };
  ModalCapture modal2;
  modal2.Answer(
      "TowarUslugi_indeks",
      [&](QDialog& d) {
        auto& gen = dynamic_cast<TowarUslugi_indeks&>(d);
        gen.poleTxt[4]->setText("TW-");
        gen.ButtonSelect_Click();
        EXPECT_EQ(gen.poleTxt[1]->text(), "Dostawca");
        // The index is the typed prefix, the folder's id, the contractor's id and the good's id,
        // joined by dots after the prefix. With folder 3 and good 8 it would be TW-3.12.8, and
        // without Check 2 the contractor drops out: TW-3.8.
        EXPECT_EQ(gen.Text1->text(), QStringLiteral("TW-%1.12.%2").arg(magazyn_).arg(e.poleId));
        gen.Check[2]->setChecked(false);
        EXPECT_EQ(gen.Text1->text(), QStringLiteral("TW-%1.%2").arg(magazyn_).arg(e.poleId));
        // Text typed over the proposed index is what OK hands to the editor.
        gen.Text1->setText("TW-RECZNY");
        gen.ButtonOK_Click();
      },
      true);
  e.ButtonSelect_Click();
  EXPECT_EQ(e.poleTxt[1]->text(), "TW-RECZNY");
}

// A good made through the shown picker's "new" is saved without the receipt
// question: the picker serves an invoice or a document being made, which the
// receipt document would take over. The saved good is the picker's new row.
TEST_F(TowarOknaTest, SavedFromThePickerAsksNoReceiptQuestion) {
  const qint64 a = AddTowar("A", 1, magazyn_, 10);
  clsTowarMini request;
  request.Rodzaj = 1;
  TowarUslugi_mini picker;
  picker.MyClass = &request;
  picker.Form_Load();
  // The picker is really shown, and its events handled, because the click below is made at a
  // position in the window and needs a laid out toolbar.
  picker.show();
  QApplication::processEvents();
  picker.Towar_GoTo(a);  // the folder "Ogólny" chosen
  vb::MsgBoxCapture boxes;
  ModalCapture modal;
  // Stays false if the editor never opens, so the test cannot pass without the answer having run.
  bool saved = false;
  modal.Answer("TowarUslugi", [&](QDialog& d) {
    auto& e = static_cast<TowarUslugi&>(d);
    FillGood(e);
    e.poleTxt[1]->setText("I");
    e.poleTxt[4]->setText("4");
    // An ASSERT in a lambda leaves only the lambda. Then saved stays false and the check after the
    // click reports the failure.
    ASSERT_TRUE(testsupport::ClickButton(e, QStringLiteral("Zapisz")));
    saved = e.result() == QDialog::Accepted;
  });
  ToolBarN* bar = picker.Toolbar_main;
  bool clicked = false;
  // The toolbar tells which button lies at a point, so the bar is probed every 3 pixels until a
  // point belongs to new. Both loop conditions look at clicked, so the click is made once.
  for (int y = 2; y < bar->height() && !clicked; y += 3)
    for (int x = 2; x < bar->width() && !clicked; x += 3)
      if (bar->KeyAt(x, y) == QStringLiteral("new")) {
        ASSERT_TRUE(testsupport::ClickAt(picker, bar->mapTo(&picker, QPoint(x, y))));
        clicked = true;
      }
  QApplication::processEvents();
  ASSERT_TRUE(clicked);
  EXPECT_TRUE(saved);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  // Found by its index, I, which differs from the IX that AddTowar gives the other good.
  const qint64 id = Scalar("SELECT id FROM towar WHERE indeks = 'I'").toLongLong();
  ASSERT_GT(id, 0);
  EXPECT_DOUBLE_EQ(Scalar("SELECT stan FROM towar WHERE id = ?", {id}).toDouble(), 4);
  EXPECT_NE(picker.Towar_Lista[0]->FindKey(QStringLiteral("ID=%1").arg(id)), nullptr);
}

TEST_F(TowarOknaTest, StoredRecordOpensWithDerivedPrices) {
  // Inserted directly because AddTowar cannot store a NULL export price. The NULL opens as 0, and
  // the kind -1 is read as goods and written back as 1.
  testsupport::ExecuteAsStored(
      *CurrentDatabase,
      "INSERT INTO towar (nazwa, indeks, jm, rodzaj, kat, brutto, vat, marza, brutto_export, stan) VALUES "
      "('Stary', 'S', 'kg', -1, ?, 100, '23', 10, NULL, 4)",
      {magazyn_});
  const qint64 id = CurrentDatabase->LastInsertId();
  TowarUslugi e(1);
  ASSERT_TRUE(e.GetInfo(QString::number(id)));
  EXPECT_EQ(e.windowTitle(), "Dane towaru lub usługi");
  EXPECT_EQ(e.Rodzaj, 1);
  EXPECT_TRUE(e.SSTab1->isTabVisible(1));
  EXPECT_EQ(e.poleWaluta[0]->text(), "81,30");
  // 100 / 1.23 is held to full precision and only shown as 81,30. Kept rounded, it would give
  // 81,30 * 1.23 = 99,999 at the next save instead of 100.
  EXPECT_EQ(e.poleWaluta[0]->Text(), "81,3008130081301");
  EXPECT_EQ(e.poleWaluta[3]->Text(), "110");
  EXPECT_EQ(e.poleWaluta[4]->Text(), "0");
  EXPECT_EQ(e.poleWaluta[5]->Text(), "0");
  EXPECT_EQ(e.poleMarza->text(), "10,00");
  EXPECT_EQ(e.poleTxt[4]->text(), "4");

  // Saving again writes the unrounded purchase gross back unchanged.
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(e.SaveTowar(true, true));
  // The stock of 4 has not been changed, so saving an existing good asks no receipt question.
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_DOUBLE_EQ(Scalar("SELECT brutto FROM towar WHERE id = ?", {id}).toDouble(), 100);
  EXPECT_EQ(Scalar("SELECT rodzaj FROM towar WHERE id = ?", {id}).toInt(), 1);

  // "Wykonaj" reads the stock again after the document.
  testsupport::ExecuteAsStored(*CurrentDatabase, "UPDATE towar SET stan = 3 WHERE id = ?", {id});
  // The warehouse editor opens modally; the user closes it without saving.
  ModalCapture modal;
  modal.Answer("MagazynNewDoc", [](QDialog& dialog) { dialog.reject(); });
  e.MagazynMake_Click();
  EXPECT_EQ(e.poleTxt[4]->text(), "3");
}

TEST_F(TowarOknaTest, MissingRecordAndRefusedSaveWriteNothing) {
  TowarUslugi e(1);
  // No such record exists, so the editor keeps its general title. Filling in valid data afterwards
  // must not turn it into a new good: the save ends in one critical box.
  e.GetInfo("987654");
  EXPECT_EQ(e.windowTitle(), "Towar i usługi");
  FillGood(e);
  e.poleTxt[1]->setText("I");
  vb::MsgBoxCapture boxes;
  const qint64 before = Scalar("SELECT COUNT(*) FROM towar").toLongLong();
  EXPECT_FALSE(e.SaveTowar(true, true));
  EXPECT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].buttons & vb::vbCritical, vb::vbCritical);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar").toLongLong(), before);

  TowarUslugi n(1);
  n.PrepareNew(QString::number(magazyn_), 1);
  FillGood(n);
  // An index of 51 characters passes the check for a missing index but is refused at saving.
  n.poleTxt[1]->setText(QString(51, QLatin1Char('x')));
  boxes.Clear();
  EXPECT_FALSE(n.SaveTowar(true, true));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_NE(boxes.LastPrompt(), "");
  // The id must stay empty after a refused save, or the editor would take the good for a stored
  // one.
  EXPECT_EQ(n.poleId, "");
  EXPECT_EQ(n.poleTxt[0]->text(), "Młotek");  // the input stays
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar").toLongLong(), before);
}

TEST_F(TowarOknaTest, FailedLoadLeavesZapiszWritingNothing) {
  const qint64 id = AddTowar("Towar", 1, magazyn_, 100);
  // With the discounts table gone, GetInfo fails although the good itself exists.
  CurrentDatabase->Execute("DROP TABLE towar_rabaty");
  TowarUslugi e(1);
  vb::MsgBoxCapture boxes;
  EXPECT_FALSE(e.GetInfo(QString::number(id)));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].buttons & vb::vbCritical, vb::vbCritical);
  e.poleTxt[0]->setText("Nadpisany");
  // The editor may hold only part of the record after the failed load, so saving must not write
  // the new name over the stored one.
  e.ButtonSave_Click();
  EXPECT_EQ(Scalar("SELECT nazwa FROM towar WHERE id = ?", {id}).toString(), "Towar");
}

TEST_F(TowarOknaTest, BadPriceTextIsResetAndRateWriteSetsExport) {
  TowarUslugi e(1);
  e.PrepareNew(QString::number(magazyn_), 1);
  e.poleVat->setEditText("23");
  Type(e, 0, "100");
  // KeyUp runs while the user is still typing, so it only empties the gross. The message and the
  // reset to 0 wait until the box loses the focus.
  e.poleWaluta[0]->SetText("12a");
  e.poleWaluta_KeyUp(0);  // not numeric: the gross follows from nothing
  EXPECT_EQ(e.poleWaluta[1]->Text(), "");
  vb::MsgBoxCapture boxes;
  e.poleWaluta_LostFocus(0);
  EXPECT_EQ(boxes.LastPrompt(), "Użyto niewłaściwych znaków w polu liczbowym!");
  EXPECT_EQ(e.poleWaluta[0]->Text(), "0");
  // ... and then from the 0 that replaced the text.
  EXPECT_EQ(e.poleWaluta[1]->Text(), "0");

  // Only the sale net is set, without KeyUp, as the export price is worked out from it.
  e.poleWaluta[2]->SetText("110");
  e.ApplyCurrency("EUR (euro)", "", 4.3);
  // 110 / 4.3 = 25,581... is rounded to 25,58 first, and the gross follows from the rounded net:
  // 25,58 * 1.23 = 31,4634.
  EXPECT_EQ(e.poleWaluta[4]->Text(), "25,58");
  EXPECT_EQ(e.poleWaluta[5]->Text(), "31,4634");
  // Dividing by a zero rate has no result, so the export price given before stays.
  e.ApplyCurrency("EUR (euro)", "", 0);  // a zero rate changes nothing
  EXPECT_EQ(e.poleWaluta[4]->Text(), "25,58");

  // Markup dialog refusals and an unrounded markup.
  TowarUslugi_marza m(&e);
  for (const char* text : {"abc", ""}) {
    boxes.Clear();
    m.poleTXT[0]->setText(text);
    m.ButtonOK_Click();
    EXPECT_EQ(boxes.LastPrompt(), "Nieprawidłowa wartość!");
  }
  // Gives the markup a purchase net to work on again, after the 0 left by the refused text.
  Type(e, 0, "100");
  m.poleTXT[0]->setText("12,345");
  m.ButtonOK_Click();
  // Marza() keeps the value as typed; the rounding to 12,35 is for display only.
  EXPECT_DOUBLE_EQ(e.Marza(), 12.345);
  EXPECT_EQ(e.poleMarza->text(), "12,35");
  EXPECT_EQ(e.poleWaluta[4]->Text(), "25,58");  // export untouched
  // A negative markup is accepted and lowers the price: 100 less 10 percent is 90.
  m.poleTXT[0]->setText("-10");
  m.ButtonOK_Click();
  EXPECT_EQ(e.poleWaluta[2]->Text(), "90");
}

// Follows one good through adding, overwriting and deleting discounts, with the rule that a
// contractor has at most one for it. The table and RabatyList are checked side by side, as each
// save has to change both.
TEST_F(TowarOknaTest, DiscountDialogChecksAndReplaces) {
  const qint64 good = AddTowar("Towar", 1, magazyn_, 100);
  const qint64 alfa = AddKontrahent("Alfa");
  const qint64 beta = AddKontrahent("Beta");
  CurrentDatabase->Execute("INSERT INTO osoby_wyst (nazwisko) VALUES ('Nowak')");
  TowarUslugi e(1);
  ASSERT_TRUE(e.GetInfo(QString::number(good)));

  TowarUslugi_rabaty r(&e);
  // The dialog reports its result to this editor's list, so the link is set before anything is
  // saved.
  r.Editor = &e;
  r.PrepareNew(QString::number(good));
  EXPECT_EQ(r.poletxt[2]->text(), "5");
  EXPECT_EQ(r.poletxt[1]->text(), "Rabat");
  EXPECT_EQ(r.poleData->date(), platform::Today());
  EXPECT_EQ(r.Osoby->currentText(), "(nie podano)");
  // The entry for no person comes before those read from osoby_wyst, which holds Nowak alone.
  EXPECT_EQ(r.Osoby->count(), 2);

  vb::MsgBoxCapture boxes;
  r.ButtonOK_Click();
  EXPECT_EQ(boxes.LastPrompt(), "Nie wybrano kontrahenta!");
  KontrahenciMiniHook = [&](bool) { return KontrahenciMiniResult{QString::number(alfa), "Alfa"}; };
  r.ButtonSelect_Click();
  // The contractor is checked before the rate, so this message shows up only once Alfa is chosen.
  r.poletxt[2]->setText("abc");
  r.ButtonOK_Click();
  EXPECT_EQ(boxes.LastPrompt(), "Źle podana stawka procentowa!");
  r.poletxt[2]->setText("2,5");
  boxes.Clear();
  r.ButtonOK_Click();
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_EQ(r.result(), QDialog::Accepted);
  ASSERT_EQ(e.RabatyList->Count(), 1);
  EXPECT_EQ(e.RabatyList->Item(1)->Text, "Alfa");
  EXPECT_EQ(e.RabatyList->Item(1)->SubItemText(1), "2,5");
  // List items count from 1. The id is kept to prove later which of two records survived.
  const qint64 a = KeyToId(e.RabatyList->Item(1)->Key);

  // A second one for Alfa: No writes nothing, Yes overwrites the first.
  TowarUslugi_rabaty second(&e);
  second.Editor = &e;
  second.PrepareNew(QString::number(good));
  // The hook still gives Alfa, so this choice meets the discount already stored.
  second.ButtonSelect_Click();
  boxes.Clear();
  boxes.Answer(vb::vbNo);
  second.ButtonOK_Click();
  EXPECT_EQ(boxes.LastPrompt(),
            "Znaleziono rabat na tego samego kontrahenta w bazie! Czy chcesz go nadpisać?");
  EXPECT_EQ(Scalar("SELECT procent FROM towar_rabaty WHERE id = ?", {a}).toDouble(), 2.5);
  // After No the dialog can still be used, and the same OK asks again. Yes puts this dialog's
  // default 5 into the first record in place of 2,5; no second record is made, so the id stays the
  // same.
  boxes.Answer(vb::vbYes);
  second.ButtonOK_Click();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar_rabaty").toLongLong(), 1);
  EXPECT_EQ(Scalar("SELECT procent FROM towar_rabaty WHERE id = ?", {a}).toDouble(), 5);
  EXPECT_EQ(e.RabatyList->Count(), 1);
  EXPECT_EQ(e.RabatyList->Item(1)->SubItemText(1), "5");

  // B for Beta, then A edited onto Beta: A leaves table and list.
  KontrahenciMiniHook = [&](bool) { return KontrahenciMiniResult{QString::number(beta), "Beta"}; };
  TowarUslugi_rabaty third(&e);
  third.Editor = &e;
  third.PrepareNew(QString::number(good));
  third.ButtonSelect_Click();
  third.ButtonOK_Click();
  const qint64 b = KeyToId(e.RabatyList->Item(2)->Key);
  TowarUslugi_rabaty edit(&e);
  edit.Editor = &e;
  // Opens Alfa's discount, while the hook now gives Beta, who already has one.
  edit.GetInfo(QString::number(a));
  EXPECT_EQ(edit.poletxt[0]->text(), "Alfa");
  edit.ButtonSelect_Click();
  edit.poletxt[1]->setText("Zmieniony");
  boxes.Answer(vb::vbYes);
  edit.ButtonOK_Click();
  // Beta's record takes over the edited values and the edited record is deleted, which keeps one
  // discount per contractor. The survivor therefore has the id b, not a.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar_rabaty WHERE id = ?", {a}).toLongLong(), 0);
  EXPECT_EQ(Scalar("SELECT nazwa FROM towar_rabaty WHERE id = ?", {b}).toString(), "Zmieniony");
  ASSERT_EQ(e.RabatyList->Count(), 1);
  EXPECT_EQ(e.RabatyList->Item(1)->SubItemText(2), "Zmieniony");

  // Selected discounts go without a question.
  e.RabatyList->Item(1)->SetSelected(true);
  boxes.Clear();
  e.tbKontakty_ButtonClick("del");
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_EQ(e.RabatyList->Count(), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar_rabaty").toLongLong(), 0);
}

// A discount needs the id of its good. No to the question saves nothing and opens no dialog; Yes
// saves the good, here without an index, and passes the new id to the discount dialog.
TEST_F(TowarOknaTest, DiscountAddOnAnUnsavedGoodSavesItFirst) {
  TowarUslugi e(1);
  e.PrepareNew(QString::number(magazyn_), 1);
  FillGood(e);
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbNo);
  e.tbKontakty_ButtonClick("add");
  EXPECT_EQ(boxes.LastPrompt(),
            "Aby wykonać tą czynność należy najpierw zapisać istniejące dane. Czy chcesz to zrobić?");
  EXPECT_EQ(e.poleId, "");
  QString towarId;
  ModalCapture modal3;
  modal3.Answer(
      "TowarUslugi_rabaty",
      [&](QDialog& d) {
        // Copied out while the dialog is open, to be compared with the editor's id after it has
        // closed.
        towarId = dynamic_cast<TowarUslugi_rabaty&>(d).TowarId();
        d.done(QDialog::Rejected);
      },
      true);
  boxes.Answer(vb::vbYes);
  e.tbKontakty_ButtonClick("add");
  EXPECT_FALSE(e.poleId.isEmpty());
  EXPECT_EQ(towarId, e.poleId);
}

}  // namespace

namespace {

// A sale price typed with no purchase price, through the shown window: the
// save is refused with the price to give, nothing is stored; the purchase
// price typed after it keeps the sale price as typed (the markup follows),
// and what is stored brings the shown sale price back.
TEST_F(TowarOknaTest, ASalePriceTypedWithoutAPurchasePriceIsKeptOrRefused) {
  TowarUslugi e(1);
  e.PrepareNew(QString::number(magazyn_), 1);
  const qint64 before = Scalar("SELECT COUNT(*) FROM towar").toLongLong();
  ModalCapture modal;
  vb::MsgBoxCapture boxes;
  // The answer runs inside ShowModal below, with the window shown, so the clicks and keys pass
  // through the real focus changes.
  modal.Answer("TowarUslugi", [&](QDialog&) {
    userinput::Click(e.poleTxt[0]);
    userinput::Type("Młotek");
    userinput::Click(e.poleTxt[1]);
    userinput::Type("MLT-9");
    e.poleMiara->setEditText("szt.");
    e.poleVat->setEditText("23");
    userinput::Click(e.poleWaluta[2]);
    // With VAT 23 the net 100 gives 123 gross, though there is still no purchase price to reckon a
    // markup from.
    userinput::Retype("100");
    EXPECT_EQ(e.poleWaluta[3]->text(), "123,00");  // the gross follows the net
    userinput::Click(e.ButtonSave);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(),
              "Proszę podać cenę netto lub brutto zakupu. Cena sprzedaży jest zapisywana jako narzut na cenę "
              "zakupu i bez niej nie zostanie zapisana.");
    // The refusal leaves the window open with the typed price in it, so the user can go on from
    // there.
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar").toLongLong(), before);
    EXPECT_EQ(e.poleWaluta[2]->Text(), "100");

    userinput::Click(e.poleWaluta[0]);
    userinput::Retype("50");
    EXPECT_EQ(e.poleWaluta[2]->Text(), "100");
    // Here the markup follows from both prices: 100 is 50 plus 100 percent.
    EXPECT_EQ(e.poleMarza->text(), "100,00");
    boxes.Clear();
    boxes.Answer(vb::vbNo);
    userinput::Click(e.ButtonSave);
  });
  EXPECT_EQ(ShowModal(e), QDialog::Accepted);
  const qint64 id = e.poleId.toLongLong();
  ASSERT_GT(id, 0);
  // 50 net with VAT 23 is 61,5. Opened again, 61,5 doubled by the markup is 123 gross and 100 net,
  // the prices typed.
  EXPECT_DOUBLE_EQ(Scalar("SELECT brutto FROM towar WHERE id = ?", {id}).toDouble(), 61.5);
  EXPECT_DOUBLE_EQ(Scalar("SELECT marza FROM towar WHERE id = ?", {id}).toDouble(), 100);
  TowarUslugi reopened(1);
  ASSERT_TRUE(reopened.GetInfo(e.poleId));
  EXPECT_EQ(reopened.poleWaluta[2]->text(), "100,00");
  EXPECT_EQ(reopened.poleWaluta[3]->text(), "123,00");
}

// A good whose stock an older version stored beyond any stock opens with the
// mark in the stock box; the stock the user types over it is the stock
// saved, not a movement from 0 added to the stored value (which no stock
// holds, so the save was refused naming towar.stan).
TEST_F(TowarOknaTest, AStockTypedOverOneStoredBeyondAnyStockIsTheStockSaved) {
  // Covers both signs and infinity. In a double 1e20 + 5 is 1e20 again, so a typed 5 added as a
  // movement would be lost in the stored value.
  for (const double stored : {1e20, -1e20, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(stored);
    testsupport::ExecuteAsStored(
        *CurrentDatabase,
        "INSERT INTO towar (nazwa, indeks, jm, rodzaj, kat, brutto, vat, marza, stan) VALUES "
        "('Stary', 'S', 'kg', 1, ?, 100, '23', 0, ?)",
        {magazyn_, stored});
    const qint64 id = CurrentDatabase->LastInsertId();
    TowarUslugi e(1);
    ASSERT_TRUE(e.GetInfo(QString::number(id)));
    // The box shows a text in place of the number. The save has to accept that text as the
    // starting point and take the typed 5 as the whole stock.
    EXPECT_EQ(e.poleTxt[4]->text(), "poza zakresem");
    ModalCapture modal;
    vb::MsgBoxCapture boxes;
    modal.Answer("TowarUslugi", [&](QDialog&) {
      userinput::Click(e.poleTxt[4]);
      userinput::Retype("5");
      userinput::Click(e.ButtonSave);
    });
    EXPECT_EQ(ShowModal(e), QDialog::Accepted);
    // No refusal may come up, and no receipt question either, as the good already has a record.
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(Scalar("SELECT stan FROM towar WHERE id = ?", {id}).toDouble(), 5);
  }
}
}  // namespace
