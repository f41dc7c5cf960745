/*
 * Shows a small fixed dialog in which the user picks one of the accounts handed to the
 * constructor, or types a name, number and BIC by hand. Picking an entry copies that account's
 * number and BIC into the two text boxes. OK accepts once a name and a number are present, Anuluj
 * rejects, and nothing is stored here.
 */
#include "invoices/faktury_konto.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "controls/bluecommand.h"
#include "invoices/faktury_edit.h"
#include "platform/msgbox.h"
#include "reports/printwindow.h"
#include "shared/flatlook.h"
#include "shared/state.h"

Faktury_konto::Faktury_konto(const QList<fakturyedit::Konto>& konta, QWidget* parent)
    : QDialog(parent), konta_(konta) {
  setObjectName(QStringLiteral("Faktury_konto"));
  setWindowTitle(QStringLiteral("Konto"));
  SetUpFixedWindow(this, 4800, 1860);
  auto label = [this](const QString& text, int top) {
    auto* l = new QLabel(text, this);
    l->setGeometry(TwipsRect(120, top, 1200, 255));
  };
  label(QStringLiteral("Nazwa konta:"), 150);
  poleCombo = new QComboBox(this);
  poleCombo->setEditable(true);
  poleCombo->lineEdit()->setMaxLength(255);
  poleCombo->setGeometry(TwipsRect(1380, 120, 3300, 315));
  label(QStringLiteral("Numer:"), 510);
  poleTxt[0] = new QLineEdit(this);
  poleTxt[0]->setGeometry(TwipsRect(1380, 480, 3300, 315));
  label(QStringLiteral("BIC:"), 870);
  poleTxt[1] = new QLineEdit(this);
  poleTxt[1]->setGeometry(TwipsRect(1380, 840, 3300, 315));
  for (QLineEdit* box : poleTxt) box->setMaxLength(255);
  ButtonOk = MakeButton(this, QStringLiteral("OK"), TwipsRect(2280, 1380, 1140, 375));
  ButtonOk->SetDisplayAsDefault(true);
  ButtonClose = MakeButton(this, QStringLiteral("Anuluj"), TwipsRect(3540, 1380, 1140, 375));

  // Loading: the flat look, then the accounts in table order.
  SetFlatBorders(this, QStringLiteral("TextBox"));
  flatCombo_ = std::make_unique<cFlatControl>();
  flatCombo_->Attach(poleCombo);
  for (const fakturyedit::Konto& k : konta_) poleCombo->addItem(k.bank);
  // Qt selects the first item added to an empty combo box, so the index is put back to -1: the
  // dialog opens with no account chosen, in step with the blank number and BIC.
  poleCombo->setCurrentIndex(-1);

  connect(poleCombo, &QComboBox::activated, this, [this] { poleCombo_Click(); });
  connect(ButtonOk, &BlueCommand::Click, this, [this] { ButtonOk_Click(); });
  connect(ButtonClose, &BlueCommand::Click, this, [this] { ButtonClose_Click(); });
}

Faktury_konto::~Faktury_konto() = default;

void Faktury_konto::poleCombo_Click() {
  const int i = poleCombo->currentIndex();
  // An editable combo box can append a typed name to its own list on Enter, which gives an index
  // past konta_. With 2 accounts a typed entry gets index 2, and the number and BIC stay as they
  // are.
  if (i < 0 || i >= konta_.size()) return;
  poleTxt[0]->setText(konta_[i].numer);
  poleTxt[1]->setText(konta_[i].bic);
}

void Faktury_konto::ButtonOk_Click() {
  // The BIC may stay empty. Nothing is trimmed, so a space counts as text.
  if (poleTxt[0]->text().isEmpty() || poleCombo->currentText().isEmpty()) {
    vb::MsgBox(QStringLiteral("Proszę podać nazwę i numer konta!"), vb::vbExclamation);
    return;
  }
  // The invoice editor that opened the dialog takes the account.
  accept();
}

void Faktury_konto::ButtonClose_Click() { reject(); }
