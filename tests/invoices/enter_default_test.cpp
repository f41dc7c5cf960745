// Enter in a box of a dialog presses the dialog's default button, as the
// button's look promises: "Narzut", "Nowy szablon", the input box and the
// rest of the small dialogs, each shown through the modal seam and typed
// into as a user does. A dialog opens centred on its owner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <functional>
#include <memory>

#include "controls/bluecommand.h"
#include "controls/inputbox.h"
#include "database/newcompany.h"
#include "invoices/faktury_fixture.h"
#include "invoices/faktury_new_wizard.h"
#include "invoices/faktury_szablon_nazwa.h"
#include "invoices/towarpole.h"
#include "invoices/towarpole_edit.h"
#include "platform/msgbox.h"
#include "registers/towar_marza.h"
#include "registers/towar_uslugi.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/userinput.h"

namespace {

class EnterDefault : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = newcompany::Create(QStringLiteral("Firma"));
    firm = fakturyfixture::Build(*CurrentDatabase);
  }
  void TearDown() override {
    CloseRecordset();
    CurrentDatabase.reset();
  }

  // Shows the dialog through the modal seam, clicks into `box`, types the
  // text and presses Enter; returns the dialog's result.
  static int TypeAndEnter(QDialog& dialog, const std::function<QLineEdit*()>& box, const QString& text) {
    ModalCapture capture;
    capture.Answer(dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className()) : dialog.objectName(), [&](QDialog&) {
      userinput::Click(box());
      userinput::Retype(text);
      userinput::Enter();
    });
    const int result = ShowModal(dialog);
    EXPECT_TRUE(capture.Unanswered().isEmpty());
    return result;
  }

  fakturyfixture::Firm firm;
  vb::MsgBoxCapture boxes;
};

TEST_F(EnterDefault, EnterPressesTheDefaultButton) {
  // "Narzut": the markup reaches the goods editor.
  TowarUslugi towar(1);
  {
    TowarUslugi_marza narzut(&towar);
    EXPECT_EQ(TypeAndEnter(
                  narzut, [&] { return narzut.poleTXT[0]; }, QStringLiteral("12,5")),
              QDialog::Accepted);
    EXPECT_DOUBLE_EQ(towar.Marza(), 12.5);
  }
  // "Nowy szablon": the invoice is stored as a template of that name.
  {
    Faktury_szablon_nazwa nazwa;
    nazwa.poleId = QString::number(firm.sprzedaz);
    EXPECT_EQ(TypeAndEnter(
                  nazwa, [&] { return nazwa.poleTXT[0]; }, QStringLiteral("Co miesiąc")),
              QDialog::Accepted);
    EXPECT_EQ(newcompany::Count(*CurrentDatabase, "faktury", "szablon <> 0 AND szablon_nazwa = 'Co miesiąc'"),
              1);
  }
  // The input box answers with the typed text.
  {
    clsInput input;
    ShowInput box;
    box.MyClass = &input;
    EXPECT_EQ(TypeAndEnter(
                  box, [&] { return box.Text1; }, QStringLiteral("Odpowiedź")),
              QDialog::Accepted);
  }
  // A refused value keeps the dialog open with its message, as "OK" does.
  {
    TowarUslugi_marza narzut(&towar);
    EXPECT_NE(TypeAndEnter(
                  narzut, [&] { return narzut.poleTXT[0]; }, QStringLiteral("abc")),
              QDialog::Accepted);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Nieprawidłowa wartość!"));
  }
}

// A new line the user cancels in the line dialog leaves the wizard's grid as
// it was; a line the user saves stays, and cancelling a new one after it
// keeps it alone.
TEST_F(EnterDefault, CancelledNewLineLeavesNoRowInTheWizard) {
  Faktury_new_wizard wizard(0, false);
  ModalCapture capture;
  bool save = false;
  userinput::AnswerDialog<Faktury_pole> line(capture, [&](Faktury_pole& dialog) {
    if (save) {
      userinput::Click(dialog.poletxt[0]);
      userinput::Type(QStringLiteral("Usługa"));
      // This firm's file has no VAT list; the rate is given as a list would.
      if (dialog.poleVat->count() == 0) dialog.poleVat->addItem(QStringLiteral("23"));
      dialog.poleVat->setCurrentIndex(0);
      dialog.poleWaluta[0]->SetText(QStringLiteral("100"));
      dialog.Oblicz(0, false);
      userinput::Click(dialog.ButtonSave);
      EXPECT_FALSE(dialog.isVisible())
          << boxes.LastPrompt().toStdString() << " name '" << dialog.poletxt[0]->text().toStdString()
          << "' vat '" << dialog.poleVat->currentText().toStdString() << "'";
      if (dialog.isVisible()) dialog.reject();
    } else {
      userinput::Click(dialog.ButtonClose);
    }
  });
  wizard.ButtonAdd_Click();
  EXPECT_EQ(line.Count(), 1);
  EXPECT_EQ(wizard.Lista->rowCount(), 0);
  save = true;
  wizard.ButtonAdd_Click();
  ASSERT_EQ(wizard.Lista->rowCount(), 1);
  save = false;
  wizard.ButtonAdd_Click();
  ASSERT_EQ(wizard.Lista->rowCount(), 1);
  EXPECT_EQ(wizard.Lista->item(0, 0)->text(), QStringLiteral("Usługa"));
  // Editing the stored line and cancelling keeps it.
  wizard.Lista->setCurrentCell(0, 0);
  wizard.ButtonEdit_Click();
  EXPECT_EQ(wizard.Lista->rowCount(), 1);
  EXPECT_EQ(line.Count(), 4);
}

// The small dialogs open centred on the window that owns them.
TEST_F(EnterDefault, DialogsOpenCentredOnTheirOwner) {
  QWidget owner;
  owner.setGeometry(40, 30, 900, 640);
  owner.show();
  QApplication::processEvents();
  const QPoint middle = owner.frameGeometry().center();
  auto centred = [&](QDialog& dialog) {
    ModalCapture capture;
    QPoint shownAt;
    capture.Answer(dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className()) : dialog.objectName(),
                   [&](QDialog& shown) { shownAt = shown.frameGeometry().center(); });
    ShowModal(dialog);
    // Odd sizes and the frame put the middle a pixel or two aside.
    EXPECT_LE((shownAt - middle).manhattanLength(), 6)
        << dialog.metaObject()->className() << " at " << shownAt.x() << "," << shownAt.y()
        << " owner's middle " << middle.x() << "," << middle.y();
    return (shownAt - middle).manhattanLength() <= 6;
  };
  TowarUslugi towar(1, &owner);
  TowarUslugi_marza narzut(&towar);
  narzut.setParent(&owner, narzut.windowFlags());
  EXPECT_TRUE(centred(narzut));
  ShowInput input(&owner);
  EXPECT_TRUE(centred(input));
  Faktury_szablon_nazwa nazwa(&owner);
  EXPECT_TRUE(centred(nazwa));
}

}  // namespace
