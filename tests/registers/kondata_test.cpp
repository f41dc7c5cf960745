// The contractor data carrier and "Dane kontrahenta": the address block,
// Show's cancel and save, the name check, the persons box, completion while
// typing and the picker's "Wybierz".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "../shared/dialogs_testing.h"
#include "kontr_fixture.h"
#include "platform/msgbox.h"
#include "registers/kondata.h"
#include "registers/kontrahenci_mini.h"
#include "registers/kontrahent_dane.h"

namespace {

// Checks clsKonData alone and then through Faktury_kontrahent, which is built on the carrier's
// address and its id. Fill copies the carrier into the boxes, poleId holds the id while the dialog
// is open, and ButtonSave_Click writes the boxes back, so the carrier is compared after a save and
// the boxes before it. Some tests open the dialog through Show and drive it from a callback;
// others build it directly to make several steps on one dialog. Key presses are sent
// synchronously, so a completion has already happened when the helper returns.
void Type(QWidget* box, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(box, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(box, &release);
}

// Items come in index order, so a comparison also checks the order of the persons.
QStringList ComboItems(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

TEST(KonDataCaptionTest, FourLinesJoinedByCrLf) {
  // Empty fields keep their place: the third line is Kod, a blank and Miejscowosc, so with no Kod
  // it reads " C", and with no NIP the label "NIP: " still ends the block.
  struct Case {
    const char* nazwa;
    const char* ulica;
    const char* kod;
    const char* miejscowosc;
    const char* nip;
    const char* caption;
  } cases[] = {
      {"", "", "", "", "", "\r\n\r\n \r\nNIP: "},
      {"A", "B 1", "00-950", "C", "", "A\r\nB 1\r\n00-950 C\r\nNIP: "},
      {"A", "", "", "C", "123-45-67-890", "A\r\n\r\n C\r\nNIP: 123-45-67-890"},
      // A name on two lines makes the block five lines long.
      {"Firma\r\nOddział", "B", "00-001", "C", "1", "Firma\r\nOddział\r\nB\r\n00-001 C\r\nNIP: 1"},
  };
  for (const Case& c : cases) {
    clsKonData k;
    k.Nazwa = QString::fromUtf8(c.nazwa);
    k.Ulica = QString::fromUtf8(c.ulica);
    k.Kod = QString::fromUtf8(c.kod);
    k.Miejscowosc = QString::fromUtf8(c.miejscowosc);
    k.NIP = QString::fromUtf8(c.nip);
    // Symbol, Osoba and Id are filled although no expected block holds them; one of them slipping
    // into the caption would fail each case.
    k.Symbol = QStringLiteral("SYM");
    k.Osoba = QStringLiteral("Jan");
    k.Id = QStringLiteral("5");
    k.MakeCaption();
    EXPECT_EQ(k.Caption, QString::fromUtf8(c.caption)) << c.nazwa;
  }
}

TEST(KonDataCaptionTest, NewCarrierIsEmpty) {
  clsKonData k;
  // Callers read Changed after Show, so a new carrier must not look as if it had been saved.
  EXPECT_FALSE(k.Changed);
  for (const QString& f : {k.Id, k.Caption, k.Nazwa, k.Symbol, k.Ulica, k.Miejscowosc, k.Kod, k.NIP, k.Osoba})
    EXPECT_TRUE(f.isEmpty());
}

using KonDataShowTest = KontrDbTest;

TEST_F(KonDataShowTest, CancelLeavesEverythingAndChangedFalse) {
  clsKonData k;
  k.Nazwa = QStringLiteral("Stara");
  k.Ulica = QStringLiteral("Ulica 1");
  // A text that the address fields could not produce, so finding it again after the cancel shows
  // that the caption was not rebuilt.
  k.Caption = QStringLiteral("block");
  k.Changed = true;  // left from an earlier Show
  const bool seen = dialogs_testing::DriveModal<Faktury_kontrahent>(
      [](Faktury_kontrahent* d) {
        d->poletxt0->setPlainText(QStringLiteral("Nowa"));
        d->poletxt[1]->setText(QStringLiteral("Inna"));
        d->ButtonClose_Click();
      },
      [&] { k.Show(); });
  // Without this check the test would pass for the wrong reason if no dialog opened, since the
  // fields would then be unchanged too.
  ASSERT_TRUE(seen);
  EXPECT_FALSE(k.Changed);
  EXPECT_EQ(k.Nazwa, QStringLiteral("Stara"));
  EXPECT_EQ(k.Ulica, QStringLiteral("Ulica 1"));
  EXPECT_EQ(k.Caption, QStringLiteral("block"));
}

TEST_F(KonDataShowTest, SaveWithoutChangesSetsChangedAndRebuildsCaption) {
  clsKonData k;
  k.Id = QStringLiteral("7");
  k.Nazwa = QStringLiteral("A");
  k.Ulica = QStringLiteral("B 1");
  k.Kod = QStringLiteral("00-950");
  k.Miejscowosc = QStringLiteral("C");
  k.Symbol = QStringLiteral("S");
  const bool seen = dialogs_testing::DriveModal<Faktury_kontrahent>(
      [](Faktury_kontrahent* d) { d->ButtonSave_Click(); }, [&] { k.Show(); });
  ASSERT_TRUE(seen);
  // Changed tells that the dialog was saved, not that a field differs: no box was touched here.
  EXPECT_TRUE(k.Changed);
  EXPECT_EQ(k.Caption, QStringLiteral("A\r\nB 1\r\n00-950 C\r\nNIP: "));
  EXPECT_EQ(k.Id, QStringLiteral("7"));
  EXPECT_EQ(k.Symbol, QStringLiteral("S"));
  // No person named: the first entry is written as it stands.
  EXPECT_EQ(k.Osoba, QStringLiteral("(nie podano)"));
}

TEST_F(KonDataShowTest, NameOfLineBreaksIsRefusedAndTheDialogStays) {
  clsKonData k;
  k.Nazwa = QStringLiteral("Stara");
  // Built directly instead of through Show, so the same dialog can be saved twice, once refused
  // and once accepted.
  Faktury_kontrahent d(&k, k.Id);
  d.Fill(k);
  d.poletxt0->setPlainText(QStringLiteral("\n\n"));
  // Has to exist before the click, so that the message is recorded here.
  vb::MsgBoxCapture boxes;
  d.ButtonSave_Click();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Błędna nazwa kontrahenta!"));
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  // A QDialog starts with the result Rejected, so this shows that the refused save did not accept
  // the dialog.
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_FALSE(k.Changed);
  EXPECT_EQ(k.Nazwa, QStringLiteral("Stara"));

  // A name on two lines is kept with its break; blanks count as a name.
  d.poletxt0->setPlainText(QStringLiteral("Firma\nOddział"));
  d.ButtonSave_Click();
  EXPECT_TRUE(k.Changed);
  // The text box separates lines with "\n" while the carrier uses "\r\n", so saving converts the
  // break: "Firma\nOddział" comes back as "Firma\r\nOddział".
  EXPECT_EQ(k.Nazwa, QStringLiteral("Firma\r\nOddział"));
}

TEST_F(KonDataShowTest, PersonsBox) {
  const qint64 id = AddKontrahent(QStringLiteral("Duży"), 40000);
  // Zenon goes in before Adam, so a list in table order would differ from the expected order by
  // name.
  AddOsoba(id, QStringLiteral("Zenon"));
  AddOsoba(id, QStringLiteral("Adam"));
  // Belongs to another contractor and must not show up in the box of 40000.
  AddOsoba(AddKontrahent(QStringLiteral("Inny")), QStringLiteral("Obcy"));

  clsKonData empty;
  Faktury_kontrahent noId(&empty, empty.Id);
  noId.Fill(empty);
  EXPECT_EQ(ComboItems(noId.Osoby), QStringList{QStringLiteral("(nie podano)")});
  EXPECT_EQ(noId.Osoby->currentText(), QStringLiteral("(nie podano)"));

  // An id above 32767 lists its persons, by name; a typed person that is
  // not listed shows as typed and is written back unchanged.
  clsKonData k;
  k.Id = QStringLiteral("40000");
  k.Nazwa = QStringLiteral("Duży");
  k.Osoba = QStringLiteral("Ktoś spoza listy");
  Faktury_kontrahent d(&k, k.Id);
  d.Fill(k);
  EXPECT_EQ(ComboItems(d.Osoby),
            (QStringList{QStringLiteral("(nie podano)"), QStringLiteral("Adam"), QStringLiteral("Zenon")}));
  // The current text need not be one of the items, so code reading the box must take its text and
  // not its index.
  EXPECT_EQ(d.Osoby->currentText(), QStringLiteral("Ktoś spoza listy"));
  d.ButtonSave_Click();
  EXPECT_EQ(k.Osoba, QStringLiteral("Ktoś spoza listy"));
}

TEST_F(KonDataShowTest, CompletionFromTheFirstLetters) {
  AddKontrahent(QStringLiteral("Alfa"), 0, 0, QStringLiteral("999"));
  const qint64 first = AddKontrahent(QStringLiteral("KOWALSKI Jan"), 0, 0, QStringLiteral("111-222"));
  AddOsoba(first, QStringLiteral("Pani Ola"));
  // Also begins with "ko", and is shorter and earlier by name, so the proposal expected below
  // depends on the row stored before it.
  AddKontrahent(QStringLiteral("Kowal"), 0, 0, QStringLiteral("111-333"));
  clsKonData k;
  k.Id = QStringLiteral("77");
  {
    Faktury_kontrahent d(&k, k.Id);
    d.Fill(k);
    d.tbMenuAuto->setChecked(true);
    d.poletxt0->setFocus();
    Type(d.poletxt0, Qt::Key_K, QStringLiteral("k"));
    // The "k" has already brought in the whole name with "OWALSKI Jan" selected. The "o" replaces
    // that selection, leaving "Ko" to be looked up again, and the box takes the spelling of the
    // stored name.
    Type(d.poletxt0, Qt::Key_O, QStringLiteral("o"));
    // The first in table order, whatever the case; the rest is selected.
    EXPECT_EQ(d.poletxt0->toPlainText(), QStringLiteral("KOWALSKI Jan"));
    EXPECT_EQ(d.poletxt0->textCursor().selectedText(), QStringLiteral("WALSKI Jan"));

    // Typing on replaces the completed part; Backspace never completes.
    Type(d.poletxt0, Qt::Key_W, QStringLiteral("w"));
    Type(d.poletxt0, Qt::Key_A, QStringLiteral("a"));
    Type(d.poletxt0, Qt::Key_L, QStringLiteral("l"));
    // Five letters are typed by now, so of "KOWALSKI Jan" the part after "KOWAL" is left selected.
    EXPECT_EQ(d.poletxt0->textCursor().selectedText(), QStringLiteral("SKI Jan"));
    Type(d.poletxt0, Qt::Key_X, QStringLiteral("x"));
    // No stored name begins with "kowalx", so the typed letter just replaces the selected "SKI
    // Jan".
    EXPECT_EQ(d.poletxt0->toPlainText(), QStringLiteral("KOWALx"));
    Type(d.poletxt0, Qt::Key_Backspace, QStringLiteral("\b"));
    // "KOWAL" would match two stored names, so the bare text shows that the deletion started no
    // lookup; otherwise the user could not shorten a name.
    EXPECT_EQ(d.poletxt0->toPlainText(), QStringLiteral("KOWAL"));
    EXPECT_TRUE(d.poletxt0->textCursor().selectedText().isEmpty());

    // The NIP box completes by tax number; the street box never.
    d.poletxt[3]->clear();
    Type(d.poletxt[3], Qt::Key_9, QStringLiteral("9"));
    EXPECT_EQ(d.poletxt[3]->text(), QStringLiteral("999"));
    // One typed digit finds "999" because the other two numbers begin with 1; the two digits not
    // typed stay selected.
    EXPECT_EQ(d.poletxt[3]->selectedText(), QStringLiteral("99"));
    d.poletxt[1]->clear();
    Type(d.poletxt[1], Qt::Key_K, QStringLiteral("k"));
    // Two names begin with "k", so a lookup by name from this box would have changed its text.
    EXPECT_EQ(d.poletxt[1]->text(), QStringLiteral("k"));
  }
  {
    // With completion off nothing is swallowed, and the id stays.
    Faktury_kontrahent d(&k, k.Id);
    d.Fill(k);
    // Set explicitly, so this block does not depend on the button state an earlier dialog may have
    // left in the options.
    d.tbMenuAuto->setChecked(false);
    d.poletxt0->setFocus();
    Type(d.poletxt0, Qt::Key_K, QStringLiteral("k"));
    Type(d.poletxt0, Qt::Key_O, QStringLiteral("o"));
    EXPECT_EQ(d.poletxt0->toPlainText(), QStringLiteral("ko"));
    EXPECT_EQ(d.poleId, QStringLiteral("77"));
  }
}

// A completion only proposes: the address, NIP and symbol of the proposed
// contractor come in when the user takes the proposal (Enter in the name
// box, leaving the box, or saving with it standing), and typing another name
// takes them out again.
TEST_F(KonDataShowTest, CompletionFillsOnlyWhatTheUserTakes) {
  const qint64 first = AddKontrahent(QStringLiteral("KOWALSKI Jan"), 0, 0, QStringLiteral("111-222"));
  AddOsoba(first, QStringLiteral("Pani Ola"));
  AddKontrahent(QStringLiteral("Alfa"), 0, 0, QStringLiteral("999"));
  clsKonData k;
  // No contractor has the id 77, so finding it later means that the carrier's own id was kept.
  k.Id = QStringLiteral("77");
  k.Ulica = QStringLiteral("Stara 1");
  // Boxes 1 and 4 are the street and the symbol, the mask box is the postal code, and one entry in
  // Osoby means just "(nie podano)". The NIP box is compared apart from these.
  const auto expectUntouched = [&](const Faktury_kontrahent& d) {
    EXPECT_EQ(d.poleId, QStringLiteral("77"));
    EXPECT_EQ(d.poletxt[1]->text(), QStringLiteral("Stara 1"));
    EXPECT_EQ(d.poletxt[4]->text(), QString());
    EXPECT_EQ(d.poleMask[0]->text(), QString());
    EXPECT_EQ(d.Osoby->count(), 1);
  };
  {
    Faktury_kontrahent d(&k, k.Id);
    d.Fill(k);
    d.tbMenuAuto->setChecked(true);
    d.poletxt0->setFocus();
    Type(d.poletxt0, Qt::Key_K, QStringLiteral("k"));
    EXPECT_EQ(d.poletxt0->toPlainText(), QStringLiteral("KOWALSKI Jan"));
    expectUntouched(d);
    EXPECT_EQ(d.poletxt[3]->text(), QString());

    // Enter takes the proposal instead of breaking the line.
    Type(d.poletxt0, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(d.poletxt0->toPlainText(), QStringLiteral("KOWALSKI Jan"));
    // Taking the proposal switches the id, and the persons list follows it; until then the dialog
    // still stood for 77.
    EXPECT_EQ(d.poleId, QString::number(first));
    EXPECT_EQ(d.poletxt[3]->text(), QStringLiteral("111-222"));
    EXPECT_EQ(d.poletxt[4]->text(), QStringLiteral("S-KOWALSKI Jan"));
    EXPECT_EQ(d.poleMask[0]->text(), QStringLiteral("00-950"));
    // value(1) gives an empty string when the list is too short, so a missing person fails the
    // comparison without an index out of range.
    EXPECT_EQ(ComboItems(d.Osoby).value(1), QStringLiteral("Pani Ola"));

    // Another name gives back what the proposal filled in; the typed name stays.
    Type(d.poletxt0, Qt::Key_X, QStringLiteral("x"));
    // Enter has cleared the selection, so the "x" is appended; with the proposal still selected it
    // would have replaced "OWALSKI Jan".
    EXPECT_EQ(d.poletxt0->toPlainText(), QStringLiteral("KOWALSKI Janx"));
    expectUntouched(d);
    EXPECT_EQ(d.poletxt[3]->text(), QString());
    d.ButtonSave_Click();
    // The id must go back together with the address, or the typed name would be saved under the
    // contractor that was dropped.
    EXPECT_EQ(k.Id, QStringLiteral("77"));
    EXPECT_EQ(k.Nazwa, QStringLiteral("KOWALSKI Janx"));
    EXPECT_EQ(k.NIP, QString());
  }
  {
    // Saving with the proposal standing takes it.
    Faktury_kontrahent d(&k, k.Id);
    // Starts from what the block above saved, the name "KOWALSKI Janx" and no NIP, so the blocks
    // cannot be reordered.
    d.Fill(k);
    d.tbMenuAuto->setChecked(true);
    d.poletxt[3]->setFocus();
    Type(d.poletxt[3], Qt::Key_9, QStringLiteral("9"));
    // A proposal made in the NIP box leaves the name box alone until it is taken; the save below
    // then brings in "Alfa".
    EXPECT_EQ(d.poletxt0->toPlainText(), QStringLiteral("KOWALSKI Janx"));
    d.ButtonSave_Click();
    EXPECT_EQ(k.Nazwa, QStringLiteral("Alfa"));
    EXPECT_EQ(k.NIP, QStringLiteral("999"));
    EXPECT_NE(k.Id, QStringLiteral("77"));
  }
  {
    // Leaving the box with the proposal standing takes it too.
    Faktury_kontrahent d(&k, k.Id);
    d.Fill(k);
    d.tbMenuAuto->setChecked(true);
    // Qt sends focus events to a widget in the active window, so the dialog is shown and activated
    // first; otherwise moving the focus would not tell the name box that it was left.
    d.show();
    d.activateWindow();
    QApplication::setActiveWindow(&d);
    d.poletxt0->setFocus();
    d.poletxt0->clear();
    Type(d.poletxt0, Qt::Key_K, QStringLiteral("k"));
    // This is still Alfa's number, saved by the block above, while the name box already proposes
    // KOWALSKI Jan.
    EXPECT_EQ(d.poletxt[3]->text(), QStringLiteral("999"));  // not yet
    d.poletxt[1]->setFocus();
    EXPECT_EQ(d.poleId, QString::number(first));
    EXPECT_EQ(d.poletxt[3]->text(), QStringLiteral("111-222"));
  }
}

TEST_F(KonDataShowTest, AutoButtonIsKeptInTheOptions) {
  clsKonData k;
  {
    Faktury_kontrahent d(&k, k.Id);
    EXPECT_FALSE(d.tbMenuAuto->isChecked());
    // trigger() flips the checkable action and emits its signal as a click does.
    d.tbMenuAuto->trigger();
  }
  EXPECT_EQ(AppOptions->GetOption(QStringLiteral("Auto_uzupelnianie")), QStringLiteral("1"));
  // A second dialog on the same carrier, so the state can come from the options alone.
  Faktury_kontrahent again(&k, k.Id);
  EXPECT_TRUE(again.tbMenuAuto->isChecked());
}

TEST_F(KonDataShowTest, WybierzFillsThePickedContractor) {
  const qint64 id =
      AddKontrahent(QStringLiteral("Wybrany"), 40000, 0, QStringLiteral("555"), QStringLiteral("Polna 2"));
  AddOsoba(id, QStringLiteral("Osoba W"));
  clsKonData k;
  // A name typed by hand with no id: the pick must replace the one and supply the other.
  k.Nazwa = QStringLiteral("Ręcznie");
  Faktury_kontrahent d(&k, k.Id);
  d.Fill(k);
  ASSERT_TRUE(dialogs_testing::DriveModal<Kontrahenci_mini>(
      [&](Kontrahenci_mini* picker) {
        // The dialog holds one id, so the picker must not hand back a list.
        EXPECT_FALSE(picker->MyClass->MultiSelect);
        // Comes before OK, which returns the row that is current at that moment.
        picker->Kontrahenci_GoTo(id);
        picker->ButtonOK_Click();
      },
      [&] { d.ButtonSelect_Click(); }));
  EXPECT_EQ(d.poleId, QStringLiteral("40000"));
  EXPECT_EQ(d.poletxt0->toPlainText(), QStringLiteral("Wybrany"));
  EXPECT_EQ(d.poletxt[1]->text(), QStringLiteral("Polna 2"));
  // AddKontrahent builds the town and the symbol from the name, so these values can come from the
  // picked row alone.
  EXPECT_EQ(d.poletxt[2]->text(), QStringLiteral("Miasto Wybrany"));
  EXPECT_EQ(d.poletxt[3]->text(), QStringLiteral("555"));
  EXPECT_EQ(d.poletxt[4]->text(), QStringLiteral("S-Wybrany"));
  EXPECT_EQ(ComboItems(d.Osoby), (QStringList{QStringLiteral("(nie podano)"), QStringLiteral("Osoba W")}));
  d.ButtonSave_Click();
  // The pick filled just the boxes; the carrier gets the new id with the save.
  EXPECT_EQ(k.Id, QStringLiteral("40000"));
  EXPECT_EQ(k.Nazwa, QStringLiteral("Wybrany"));

  // A cancelled picker changes nothing.
  d.poletxt0->setPlainText(QStringLiteral("Inny"));
  ASSERT_TRUE(dialogs_testing::DriveModal<Kontrahenci_mini>(
      [](Kontrahenci_mini* picker) { picker->reject(); }, [&] { d.ButtonSelect_Click(); }));
  // The name was changed after the first pick, so a refill from that pick would show here.
  EXPECT_EQ(d.poletxt0->toPlainText(), QStringLiteral("Inny"));
}

}  // namespace
