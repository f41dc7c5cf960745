/*
 * Lets the user pick a document's currency and rate and hands both, with the table text, to the
 * target. Form_Load fills the combo box and kursy_ side by side, so one index serves both, and
 * entry 0 is the home currency at rate 1. A change of selection copies that entry's rate into the
 * rate box, where it can be typed over. ButtonOk_Click then takes the rate from the box, not from
 * kursy_, and calls ApplyCurrency before closing; ButtonClose_Click leaves the target as it was.
 */
#include "invoices/faktury_waluta.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <exception>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "invoices/currency_target.h"
#include "invoices/kursy_data.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "shared/eventhook.h"
#include "shared/guard.h"
#include "shared/modal.h"
#include "shared/state.h"

namespace {
// Entry 0 of the combo box; ButtonOk_Click knows the home currency by that position, not by this
// text.
const QString kHomeCurrency = QStringLiteral("PLN (polski złoty)");
}

Faktury_waluta::Faktury_waluta(CurrencyTarget& target, const QString& startup, double startupWartosc,
                               const QString& startupTabela, QWidget* parent)
    : QDialog(parent),
      target_(target),
      Startup(startup),
      StartupWartosc(startupWartosc),
      StartupTabela(startupTabela) {
  setObjectName(QStringLiteral("Faktury_waluta"));
  setWindowTitle(QStringLiteral("Wybór waluty"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(380, 176);

  const QStringList captions = {QStringLiteral("Waluta:"), QStringLiteral("Kurs:"),
                                QStringLiteral("Tabela:")};
  for (int i = 0; i < 3; ++i) (new QLabel(captions[i], this))->setGeometry(12, 14 + 28 * i, 60, 20);
  poleCombo = new QComboBox(this);
  poleCombo->setObjectName(QStringLiteral("poleCombo"));
  poleCombo->setEditable(false);
  poleCombo->setGeometry(76, 12, 292, 22);
  kurs_ = new NumberBox(this);
  kurs_->SetField(QStringLiteral("Kurs"), NumberBox::Kind::Rate);
  for (int i = 0; i < 2; ++i) {
    poletxt[i] = i == 0 ? kurs_ : new QLineEdit(this);
    poletxt[i]->setObjectName(QStringLiteral("poletxt%1").arg(i));
    poletxt[i]->setGeometry(76, 40 + 28 * i, i == 0 ? 100 : 292, 22);
    poletxt[i]->installEventFilter(this);
  }
  lblInfo =
      new QLabel(QStringLiteral("Podany kurs waluty, z którą pierwotnie został wystawiony dokument, się "
                                "zgadza, lecz pozostałe wartości są pobrane z najnowszego źródła."),
                 this);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  lblInfo->setWordWrap(true);
  lblInfo->setAlignment(Qt::AlignCenter);
  QFont small = lblInfo->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  lblInfo->setFont(small);
  lblInfo->setStyleSheet(QStringLiteral("color: blue;"));
  lblInfo->setGeometry(12, 96, 356, 36);
  lblInfo->hide();

  ButtonOk = new BlueCommand(QStringLiteral("Ustaw"), this);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->SetDisplayAsDefault(true);
  ButtonOk->setGeometry(168, 142, 96, 23);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  ButtonClose->setGeometry(272, 142, 96, 23);

  connect(poleCombo, &QComboBox::currentIndexChanged, this, Guarded([this] { poleCombo_Click(); }));
  connect(ButtonOk, &BlueCommand::Click, this, Guarded(this, &Faktury_waluta::ButtonOk_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Faktury_waluta::ButtonClose_Click));

  // Last, because it needs the controls, and its final setCurrentIndex fills the rate box through
  // the connection made above.
  Form_Load();
}

void Faktury_waluta::Form_Load() {
  try {
    const QStringList lista = GetKursyList();
    kursy_.clear();
    // An empty list leaves the combo box without entries and its index at -1, so "Ustaw" later
    // closes without writing.
    if (lista.isEmpty()) {
      vb::MsgBox(
          QStringLiteral("Brak informacji o walutach na komputerze. Zaleca się pobranie ich z Internetu."),
          vb::vbExclamation);
      return;
    }
    int selected = -1;
    {
      // Adding the first item to an empty combo box selects it; the blocker keeps that from
      // reaching poleCombo_Click while kursy_ is still being filled.
      const QSignalBlocker blocker(poleCombo);
      poleCombo->addItem(kHomeCurrency);
      kursy_.append(1.0);
      for (const QString& entry : lista) {
        // The name is what stands before the first semicolon; with none, indexOf gives -1 and
        // left(-1) returns the whole entry.
        const qsizetype split = entry.indexOf(QLatin1Char(';'));
        const QString name = entry.left(split);
        poleCombo->addItem(name);
        if (name == Startup) {
          // The document's own currency keeps the rate it was given instead of the table's, so a
          // document at 4.25 opens at 4.25 though the table says 4.31.
          kursy_.append(StartupWartosc);
          selected = poleCombo->count() - 1;
        } else {
          // Read as a copied invoice reads it; a rate that is no rate shows 0.
          kursy_.append(kursy::KursZListy(entry).value_or(0.0));
        }
      }
      // Back to no selection, so that the setCurrentIndex below is a change even for entry 0;
      // otherwise no signal would come and the rate box would stay empty.
      poleCombo->setCurrentIndex(-1);
    }
    lblInfo->setVisible(target_.ShowsStoredRateNote());
    // A rate of 1 comes with no table text of its own, so the loaded table's title is shown.
    poletxt[1]->setText(StartupWartosc == 1 ? GetKursyTytul() : StartupTabela);
    poleCombo->setCurrentIndex(selected >= 0 ? selected : 0);
  } catch (const std::exception& e) {
    ShowKursyError(QString::fromUtf8(e.what()));
  }
}

void Faktury_waluta::poleCombo_Click() {
  const int index = poleCombo->currentIndex();
  if (index < 0 || index >= kursy_.size()) return;
  poletxt[0]->setText(vb::CStr(kursy_[index]));
}

void Faktury_waluta::poletxt_LostFocus(int index) {
  if (index != 0) return;
  // A number that is out of bounds passes here and is left to Take in ButtonOk_Click.
  if (kurs_->Reading().fault != outside::Fault::NotANumber) return;
  vb::MsgBox(QStringLiteral("Podana wartość nie jest liczbą!"), vb::vbExclamation);
  poletxt[0]->setText(QStringLiteral("0"));
  poletxt[0]->setFocus();
}

bool Faktury_waluta::eventFilter(QObject* watched, QEvent* event) {
  // Focus leaving the window (a message box, another window) is no leaving
  // of the box.
  if (LeftInTheWindow(event)) {
    for (int i = 0; i < 2; ++i)
      if (watched == poletxt[i]) poletxt_LostFocus(i);
  }
  return QDialog::eventFilter(watched, event);
}

void Faktury_waluta::ButtonOk_Click() {
  const outside::Reading typedKurs = kurs_->Reading();
  // Checked before the currency, so text that is no number is refused even for the home currency.
  if (typedKurs.fault == outside::Fault::NotANumber) {
    ShowUnexpectedError(QStringLiteral("Niezgodność typów"));
    return;
  }
  double kurs = 1;
  if (poleCombo->currentIndex() == 0) {
    // The home currency is at 1, whatever was typed.
    if (typedKurs.Value() != 1.0) poletxt[0]->setText(QStringLiteral("1"));
  } else if (poleCombo->currentIndex() > 0) {
    // A rate every total can be worked out with: above 0 at the four
    // decimals a document keeps, and within the amounts' bound.
    const std::optional<double> rate = kurs_->Take();
    // No usable rate: the dialog stays open and the target is untouched.
    if (!rate) return;
    kurs = *rate;
  }
  // With no table loaded there is no currency to write.
  if (poleCombo->currentIndex() >= 0)
    target_.ApplyCurrency(poleCombo->currentText(), poletxt[1]->text(), kurs);
  accept();
}

void Faktury_waluta::ButtonClose_Click() { reject(); }

void ShowWalutaDialog(CurrencyTarget& target, const QString& startup, double startupWartosc,
                      const QString& startupTabela) {
  Faktury_waluta dialog(target, startup, startupWartosc, startupTabela, target.CurrencyWindow());
  ShowModal(dialog);
}
