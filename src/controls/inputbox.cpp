#include "controls/inputbox.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "shared/dialogs_common.h"
#include "shared/flatlook.h"
#include "shared/modal.h"

int clsInput::Style() const { return style_.toInt(); }

void clsInput::SetStyle(int style) { style_ = QString::number(style); }

void clsInput::Prepare(ShowInput& dialog, const QString& label, const QString& caption, const QString& value,
                       int style, const QString& submitCaption) {
  SetStyle(style);
  dialog.MyClass = this;
  dialog.setWindowTitle(caption);
  dialog.opis->setText(label);
  dialog.Text1->setText(value);
  dialog.ButtonOK->SetCaption(submitCaption);
}

void clsInput::Show(const QString& label, const QString& caption, const QString& value, int style,
                    const QString& submitCaption) {
  ShowInput dialog(dialogs::DialogParent());
  Prepare(dialog, label, caption, value, style, submitCaption);
  ShowModal(dialog);
}

InputVerdict CheckInput(const QString& text, bool number, int style) {
  if (text.isEmpty()) return InputVerdict::Ignore;
  if (style == 1 && !number) return InputVerdict::NotNumber;
  return InputVerdict::Accept;
}

ShowInput::ShowInput(QWidget* parent) : QDialog(parent) {
  SSTab1 = new QTabWidget(this);
  auto* page = new QWidget;
  SSTab1->addTab(page, QStringLiteral("Ogólne"));
  opis = new QLabel(page);
  Text1 = new NumberBox(page);
  // The text asked for is a number with style 1 only, which OK checks.
  Text1->SetField(QStringLiteral("Wartość"), NumberBox::Kind::Signed);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->addWidget(opis);
  pageLayout->addWidget(Text1);
  pageLayout->addStretch();

  ButtonOK = new BlueCommand(QStringLiteral("OK"), this);
  ButtonOK->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  dialogs::LayOutDialog(this, SSTab1, ButtonOK, ButtonClose);
  SSTab1->setMinimumWidth(300);

  SetFlatBorder(Text1);
  Text1->installEventFilter(this);
  connect(ButtonOK, &BlueCommand::Click, this, &ShowInput::ButtonOK_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &ShowInput::ButtonClose_Click);

  adjustSize();
}

bool ShowInput::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text1 && event->type() == QEvent::FocusIn) {
    // After the focus event the line edit may still place the cursor where
    // the mouse went down, so the selection is made once it is done.
    QTimer::singleShot(0, this, &ShowInput::Text1_GotFocus);
  }
  return QDialog::eventFilter(watched, event);
}

void ShowInput::Text1_GotFocus() {
  if (Text1->hasFocus()) Text1->selectAll();
}

void ShowInput::ButtonOK_Click() {
  const QString text = Text1->text();
  const int style = MyClass ? MyClass->Style() : 0;
  switch (CheckInput(text, Text1->Spelled().has_value(), style)) {
    case InputVerdict::Ignore:
      return;
    case InputVerdict::NotNumber:
      vb::MsgBox(QStringLiteral("Proszę podać wartość liczbową!"), vb::vbExclamation);
      return;
    case InputVerdict::Accept:
      break;
  }
  // A number beyond what the box holds (1e308) spells a number but none the
  // caller could use: the box refuses it naming its bound, as every number
  // box does.
  if (style == 1 && !Text1->Take()) return;
  if (MyClass) {
    MyClass->Changed = true;
    MyClass->Caption = text;
  }
  accept();
}

void ShowInput::ButtonClose_Click() { reject(); }
