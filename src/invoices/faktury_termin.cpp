/*
 * Turns a number of days into a due date for the window that opened the dialog. The constructor
 * reads the opener's base and due dates and shows the days between them beside the read-only base
 * date; Up and Down in either box step the count by one. ButtonSave_Click reads the count back,
 * adds it to the base date and hands the result to the opener, while cancelling writes nothing.
 * The dialog runs modally on the caller's stack and keeps just a reference, so the opener must
 * outlive it.
 */
#include "invoices/faktury_termin.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "invoices/faktury_edit_calc.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/printwindow.h"
#include "shared/flatlook.h"
#include "shared/modal.h"

Faktury_termin::Faktury_termin(TerminTarget& opener, QWidget* parent) : QDialog(parent), opener_(opener) {
  setObjectName(QStringLiteral("Faktury_termin"));
  setWindowTitle(QStringLiteral("Termin zapłaty"));
  SetUpFixedWindow(this, 3900, 1740);
  auto* frame = new QGroupBox(QStringLiteral("Termin zapłaty"), this);
  frame->setGeometry(TwipsRect(120, 60, 3660, 1080));
  auto* dni = new QLabel(QStringLiteral("Ilość dni:"), frame);
  dni->setGeometry(TwipsRect(120, 330, 1200, 255));
  dni->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  dni_ = new NumberBox(frame);
  dni_->SetField(QStringLiteral("Ilość dni"), NumberBox::Kind::Signed);
  poletxt[0] = dni_;
  poletxt[0]->setGeometry(TwipsRect(1440, 300, 2040, 315));
  auto* od = new QLabel(QStringLiteral("Od daty:"), frame);
  od->setGeometry(TwipsRect(120, 690, 1200, 255));
  od->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  poletxt[1] = new QLineEdit(frame);
  poletxt[1]->setGeometry(TwipsRect(1440, 660, 2040, 315));
  poletxt[1]->setReadOnly(true);
  poletxt[1]->setStyleSheet(QStringLiteral("background-color: #c0c0c0"));
  ButtonSave = MakeButton(this, QStringLiteral("Ustaw"), TwipsRect(1380, 1260, 1140, 375));
  ButtonSave->SetDisplayAsDefault(true);
  ButtonClose = MakeButton(this, QStringLiteral("Anuluj"), TwipsRect(2640, 1260, 1140, 375));
  SetFlatBorders(this, QStringLiteral("TextBox"));
  for (QLineEdit* box : poletxt) box->installEventFilter(this);
  connect(ButtonSave, &BlueCommand::Click, this, [this] { ButtonSave_Click(); });
  connect(ButtonClose, &BlueCommand::Click, this, [this] { ButtonClose_Click(); });

  const QDate base = opener.TerminOd();
  // A base of 1 March and a due date of 15 March show 14.
  poletxt[0]->setText(QString::number(fakturyedit::DniMiedzy(base, opener.TerminZaplaty())));
  poletxt[1]->setText(vb::CStr(QVariant(base)));
}

void Faktury_termin::ButtonSave_Click() {
  const QDate od = opener_.TerminOd();
  int dni = 0;
  // Without a readable count the dialog stays open with the focus back in the box and the opener's
  // date untouched.
  if (!fakturyedit::ParseDni(dni_->Spelled(), od, dni)) {
    vb::MsgBox(QStringLiteral("Błędna liczba!"), vb::vbExclamation);
    poletxt[0]->setFocus();
    return;
  }
  opener_.SetTerminZaplaty(od.addDays(dni));
  accept();
}

void Faktury_termin::ButtonClose_Click() { reject(); }

void Faktury_termin::KeyUp() {
  poletxt[0]->setText(QString::number(fakturyedit::DniZTekstu(dni_->Spelled()) + 1));
}

void Faktury_termin::KeyDown() {
  const int dni = fakturyedit::DniZTekstu(dni_->Spelled());
  // Down stops at 0: 1 becomes 0, while 0 or a typed -3 stays as it is.
  if (dni > 0) poletxt[0]->setText(QString::number(dni - 1));
}

bool Faktury_termin::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == poletxt[0] || watched == poletxt[1])) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up) {
      KeyUp();
      // Returning true keeps the arrow key from the box itself; even in the read-only date box it
      // changes the days.
      return true;
    }
    if (key == Qt::Key_Down) {
      KeyDown();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ShowFakturyTermin(TerminTarget& opener, QWidget* parent) {
  Faktury_termin dialog(opener, parent);
  ShowModal(dialog);
}
