/*
 * Drives the currency dialog against a small form and checks what a choice writes back through
 * CurrencyTarget. The rate table is shared state: the fixture writes a file and loads it before a
 * dialog opens, and the dialog fills its combo box and rates from it. Confirming sends name, table
 * text and rate to the form, which derives the symbol, renames its button and runs its
 * after-choice step. Cancelling or a refused rate leaves the form as it was.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <list>
#include <memory>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "invoices/currency_target.h"
#include "invoices/faktury_waluta.h"
#include "invoices/kursy_data.h"
#include "kursy_fixture.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "shared/modal.h"
#include "support/numberboxes.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

const QString kPln = QStringLiteral("PLN (polski złoty)");

// A document form as the dialog sees it.
class TestForm : public QWidget, public CurrencyTarget {
 public:
  // Starts the form in złoty at rate 1 with no table text, the state in which Open treats it as
  // having no foreign currency. storedNote sets whether the dialog may show its note about a
  // stored rate.
  explicit TestForm(bool storedNote = false) {
    currency_ = {kPln, QStringLiteral("PLN"), QString(), 1};
    ButtonWaluta = new BlueCommand(QStringLiteral("Waluta: PLN"), this);
    SetCurrencyWindow(this);
    SetCurrencyButton(ButtonWaluta);
    SetShowsStoredRateNote(storedNote);
    SetAfterCurrencyChoice([this] { ++recalculated; });
  }

  // The form's currency under the names the cases use.
  QString& waluta = currency_.nazwa;
  // These are references into the inherited currency_, not copies: a test that sets them changes
  // what the form holds, and reads what the dialog wrote.
  QString& symbol = currency_.symbol;
  QString& tabela = currency_.tabela;
  double& wartosc = currency_.kurs;
  // Goes up by one per accepted choice, so 0 means that nothing was applied, even where the values
  // would look the same.
  int recalculated = 0;
  BlueCommand* ButtonWaluta = nullptr;
};

class WalutaDialogTest : public ::testing::Test {
 protected:
  // The file has to be written before LoadKursy reads it. Reset runs first and again in TearDown,
  // so a table from one test does not reach the next.
  void SetUp() override {
    kursyfixture::Reset();
    kursyfixture::WriteFile(kursyfixture::Bytes());
    LoadKursy();
  }
  void TearDown() override { kursyfixture::Reset(); }

  // The opening steps of the form's currency button.
  static std::unique_ptr<Faktury_waluta> Open(TestForm& form) {
    // Rate 1 stands for złoty: the dialog then gets an empty name and table text, whatever the
    // form holds. At 4.5, for example, the form's own name, rate and table text go in. The dialog
    // keeps working on the form it was given, so the form must outlive it.
    const bool foreign = form.wartosc != 1;
    return std::make_unique<Faktury_waluta>(form, foreign ? form.waluta : QString(),
                                            foreign ? form.wartosc : 1.0, foreign ? form.tabela : QString(),
                                            &form);
  }
};

// The dialog reads the loaded table's rates as a copied invoice does: a
// comma or a dot; a rate that is no number above 0 shows 0 (the copy takes
// złoty for it).
TEST_F(WalutaDialogTest, RatesReadAsACopiedInvoiceReadsThem) {
  kursyfixture::WriteFile(platform::EncodeCp1250(QStringLiteral(
      "1\r\n2024-03-15dolar\r\n1\r\nUSD\r\n4.2631\r\neuro\r\n1\r\nEUR\r\n4,2631\r\nfrank\r\n1\r\nCHF\r\n"
      "-4,2631\r\njen\r\n1\r\nJPY\r\nabc\r\nfunt\r\n1\r\nGBP\r\n1e308\r\nkorona\r\n1\r\nCZK\r\n0,18abc")));
  // SetUp has loaded the usual table already, so the file just written counts only after a second
  // load.
  LoadKursy();
  TestForm form;
  vb::MsgBoxCapture boxes;
  auto dialog = Open(form);
  // The leading 1.0 is złoty, ahead of the six currencies of the file. "4.2631" and "4,2631" read
  // the same; the negative, the letters, 1e308 and "0,18abc" all give 0.
  EXPECT_EQ(dialog->Kursy(), QList<double>({1.0, 4.2631, 4.2631, 0, 0, 0, 0}));
  for (const QString& entry : GetKursyList())
    EXPECT_EQ(kursy::KursZListy(entry).value_or(0.0),
              dialog->Kursy().value(GetKursyList().indexOf(entry) + 1))
        << entry.toStdString();
}

TEST_F(WalutaDialogTest, ZlotyFormTakesPlnAndTheLoadedTitle) {
  TestForm form;
  vb::MsgBoxCapture boxes;
  auto dialog = Open(form);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Wybór waluty"));
  EXPECT_EQ(dialog->poleCombo->count(), 3);
  EXPECT_EQ(dialog->poleCombo->currentText(), kPln);
  EXPECT_EQ(dialog->poletxt[0]->text(), QStringLiteral("1"));
  EXPECT_EQ(dialog->poletxt[1]->text(), kursyfixture::kTytul);
  EXPECT_EQ(dialog->Kursy(), QList<double>({1.0, 3.9432, 4.0123}));
  EXPECT_TRUE(dialog->lblInfo->isHidden());
  // Confirming without a change still counts as a choice: the loaded title goes into the form and
  // the after-choice step runs once.
  dialog->ButtonOk_Click();
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(form.waluta, kPln);
  EXPECT_EQ(form.symbol, QStringLiteral("PLN"));
  EXPECT_EQ(form.tabela, kursyfixture::kTytul);
  EXPECT_EQ(form.wartosc, 1.0);
  EXPECT_EQ(form.ButtonWaluta->Caption(), QStringLiteral("Waluta: PLN"));
  EXPECT_EQ(form.recalculated, 1);
}

// The form's stored 4,5 wins over the table's 4,0123 on opening. Picking another currency takes
// the table's rate, while the stored table text stays in its box.
TEST_F(WalutaDialogTest, ForeignFormKeepsItsStoredRateAndTableText) {
  TestForm form(true);
  form.waluta = QStringLiteral("EUR (euro)");
  form.symbol = QStringLiteral("EUR");
  form.wartosc = 4.5;
  form.tabela = QStringLiteral("Tabela 001/A/2024");
  auto dialog = Open(form);
  EXPECT_EQ(dialog->poleCombo->currentText(), QStringLiteral("EUR (euro)"));
  EXPECT_EQ(dialog->poletxt[0]->text(), QStringLiteral("4,5"));
  EXPECT_EQ(dialog->poletxt[1]->text(), QStringLiteral("Tabela 001/A/2024"));
  EXPECT_FALSE(dialog->lblInfo->isHidden());
  dialog->poleCombo->setCurrentIndex(1);
  EXPECT_EQ(dialog->poletxt[0]->text(), QStringLiteral("3,9432"));
  EXPECT_EQ(dialog->poletxt[1]->text(), QStringLiteral("Tabela 001/A/2024"));
  dialog->ButtonOk_Click();
  EXPECT_EQ(form.waluta, QStringLiteral("USD (dolar amerykański)"));
  EXPECT_EQ(form.symbol, QStringLiteral("USD"));
  EXPECT_EQ(form.wartosc, 3.9432);
  EXPECT_EQ(form.ButtonWaluta->Caption(), QStringLiteral("Waluta: USD"));
}

// CHF is not in the loaded table, so the combo box falls back to its first entry and the rate to
// 1, yet the form's table text is kept.
TEST_F(WalutaDialogTest, CurrencyMissingFromTheTableOpensAsPlnWithTheFormsTableText) {
  TestForm form;
  form.waluta = QStringLiteral("CHF (frank szwajcarski)");
  form.wartosc = 4.2;
  form.tabela = QStringLiteral("stara tabela");
  auto dialog = Open(form);
  EXPECT_EQ(dialog->poleCombo->currentIndex(), 0);
  EXPECT_EQ(dialog->poletxt[0]->text(), QStringLiteral("1"));
  EXPECT_EQ(dialog->poletxt[1]->text(), QStringLiteral("stara tabela"));
}

TEST_F(WalutaDialogTest, RateRules) {
  TestForm form;
  vb::MsgBoxCapture boxes;
  auto dialog = Open(form);
  // PLN with a typed rate writes 1.
  dialog->poletxt[0]->setText(QStringLiteral("4"));
  dialog->ButtonOk_Click();
  EXPECT_EQ(form.wartosc, 1.0);
  EXPECT_EQ(dialog->poletxt[0]->text(), QStringLiteral("1"));

  // Letters in the rate box: the warning and "0"; USD is then written at 0.
  auto second = Open(form);
  second->poleCombo->setCurrentIndex(1);
  second->poletxt[0]->setText(QStringLiteral("abc"));
  // The index names the box being left: 0 is the rate, checked as a number, and 1 is the table
  // text. The handler is called directly because setText moves no focus.
  second->poletxt_LostFocus(0);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].prompt, QStringLiteral("Podana wartość nie jest liczbą!"));
  EXPECT_EQ(second->poletxt[0]->text(), QStringLiteral("0"));
  // The table box is free text.
  second->poletxt[1]->setText(QStringLiteral("cokolwiek"));
  second->poletxt_LostFocus(1);
  EXPECT_EQ(boxes.Calls().size(), 1);
  // A rate of 0 works out no total: "Ustaw" refuses it in the box and the
  // form keeps its złoty.
  second->ButtonOk_Click();
  ASSERT_EQ(boxes.Calls().size(), 2);
  EXPECT_TRUE(boxes.Calls()[1].prompt.startsWith(QStringLiteral("Pole „Kurs” nie jest liczbą od 0,0001 do ")))
      << boxes.Calls()[1].prompt.toStdString();
  EXPECT_NE(second->result(), QDialog::Accepted);
  EXPECT_EQ(form.symbol, QStringLiteral("PLN"));
  EXPECT_EQ(form.wartosc, 1.0);
  // The refused dialog is still usable, and a valid rate in the same window goes through, with the
  // free table text along with it.
  second->poletxt[0]->setText(QStringLiteral("4,5"));
  second->ButtonOk_Click();
  EXPECT_EQ(form.symbol, QStringLiteral("USD"));
  EXPECT_EQ(form.wartosc, 4.5);
  EXPECT_EQ(form.tabela, QStringLiteral("cokolwiek"));
}

TEST_F(WalutaDialogTest, CancelWritesNothing) {
  TestForm form;
  auto dialog = Open(form);
  // Picking an entry changes just the dialog's own boxes; the form is written on confirming.
  dialog->poleCombo->setCurrentIndex(2);
  dialog->ButtonClose_Click();
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(form.waluta, kPln);
  EXPECT_EQ(form.recalculated, 0);
}

TEST_F(WalutaDialogTest, NoTableLoadedWarnsAndUstawWritesNothing) {
  // Drops the table loaded in SetUp. The box capture must exist before Open, because the warning
  // appears while the dialog is being opened.
  ResetKursy();
  TestForm form;
  vb::MsgBoxCapture boxes;
  auto dialog = Open(form);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].prompt,
            QStringLiteral("Brak informacji o walutach na komputerze. Zaleca się pobranie ich z Internetu."));
  EXPECT_EQ(dialog->poleCombo->count(), 0);
  dialog->ButtonOk_Click();
  ASSERT_EQ(boxes.Calls().size(), 2);
  EXPECT_TRUE(boxes.Calls()[1].prompt.startsWith(QStringLiteral("Wystąpił nieoczekiwany błąd!\r\nOpis: ")));
  EXPECT_EQ(boxes.Calls()[1].buttons & vb::vbCritical, vb::vbCritical);
  EXPECT_EQ(form.recalculated, 0);
  EXPECT_EQ(form.tabela, QString());
  EXPECT_NE(dialog->result(), QDialog::Accepted);
}

TEST_F(WalutaDialogTest, OnlyTheFormThatOpenedTheDialogChanges) {
  TestForm first;
  TestForm second;
  first.show();
  second.show();
  // Answer the modal dialog as soon as it is up: choose EUR and press "Ustaw".
  ModalCapture modal;
  modal.Answer("Faktury_waluta", [](QDialog& shown) {
    auto& dialog = static_cast<Faktury_waluta&>(shown);
    dialog.poleCombo->setCurrentIndex(2);
    dialog.ButtonOk_Click();
  });
  // Returns once the dialog has closed, so the answer above has to be registered first. The other
  // form is visible too, which shows that the choice goes to the form passed in.
  ShowWalutaDialog(second);
  EXPECT_EQ(second.symbol, QStringLiteral("EUR"));
  EXPECT_EQ(second.wartosc, 4.0123);
  EXPECT_EQ(second.tabela, kursyfixture::kTytul);
  EXPECT_EQ(first.symbol, QStringLiteral("PLN"));
  EXPECT_EQ(first.tabela, QString());
  EXPECT_EQ(first.recalculated, 0);
}

// What differs between forms is data: the caption goes to whichever button
// the form named (a BlueCommand, a push button, none or one already gone)
// and the form's after-choice step runs once per choice.
TEST(CurrencyTarget, ButtonKindsAndAfterChoice) {
  struct Form : QWidget, CurrencyTarget {};
  Form blue, push, none, gone;
  auto* blueButton = new BlueCommand(QStringLiteral("Waluta: PLN"), &blue);
  auto* pushButton = new QPushButton(QStringLiteral("Waluta: PLN"), &push);
  blue.SetCurrencyButton(blueButton);
  push.SetCurrencyButton(pushButton);
  // The button is deleted after the form was told of it, so ApplyCurrency must notice that it is
  // gone and still store the currency and run the step.
  auto* lost = new QPushButton(&gone);
  gone.SetCurrencyButton(lost);
  delete lost;
  int after = 0;
  for (Form* f : {&blue, &push, &none, &gone}) {
    f->SetAfterCurrencyChoice([&after] { ++after; });
    f->ApplyCurrency(QStringLiteral("EUR (euro)"), QStringLiteral("Tabela 1"), 4.5);
    // The symbol was not passed in: "EUR" is worked out from the name "EUR (euro)".
    EXPECT_EQ(f->WalutaDok(), (WalutaDokumentu{"EUR (euro)", "EUR", "Tabela 1", 4.5}));
    EXPECT_EQ(f->CurrencyWindow(), nullptr);
    EXPECT_FALSE(f->ShowsStoredRateNote());
  }
  EXPECT_EQ(after, 4);
  EXPECT_EQ(blueButton->Caption(), QStringLiteral("Waluta: EUR"));
  EXPECT_EQ(pushButton->text(), QStringLiteral("Waluta: EUR"));
}

}  // namespace

namespace {

// The dialog with its note, saved for a person to look at.
TEST_F(WalutaDialogTest, Screenshot) {
  TestForm form(true);
  auto dialog = Open(form);
  dialog->show();
  QCoreApplication::processEvents();
  // The check is that the picture could be written; its content is left to the eye.
  EXPECT_TRUE(dialog->grab().save(testsupport::ArtifactsDir() + QStringLiteral("/faktury_waluta.png")));
}

// The rate box given the table of typed numbers (support/numberboxes.h)
// with a foreign currency chosen: a rate is above 0 and within the amounts'
// bound, so 1e-320 is refused too; 12,50 is the form's rate.
TEST_F(WalutaDialogTest, TheRateBoxRefusesWhatNoRateHolds) {
  // A std::list keeps its elements in place as it grows, so the references held by earlier dialogs
  // and the lambdas stay valid. It is declared before the window, so it also outlives it.
  std::list<TestForm> forms;
  numberboxes::Window window;
  window.open = [&forms] {
    TestForm& form = forms.emplace_back(false);
    auto dialog = Open(form);
    dialog->poleCombo->setCurrentIndex(2);  // EUR (euro)
    dialog->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(dialog));
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<Faktury_waluta&>(w).ButtonOk); };
  // Rate and count of choices together show any write: "1 0" is an untouched form, "12.5 1" one
  // that took 12,50. A choice that stored the same rate would still change the second number.
  window.snapshot = [&forms](QWidget&) {
    return QString::number(forms.back().wartosc) + QLatin1Char(' ') +
           QString::number(forms.back().recalculated);
  };
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  // No value is reported for a box other than "Kurs" or while no choice was applied; otherwise the
  // starting rate of 1 could pass for a stored entry.
  window.stored = [&forms](QWidget&, NumberBox& box) -> std::optional<double> {
    if (box.FieldName() != QStringLiteral("Kurs") || forms.back().recalculated == 0) return std::nullopt;
    return forms.back().wartosc;
  };
  EXPECT_EQ(numberboxes::RunTable(window), 1);
}

}  // namespace
