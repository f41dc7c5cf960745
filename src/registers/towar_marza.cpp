/*
 * Asks for a markup percentage in a small modal dialog and hands it to the goods editor that
 * opened it. The editor is both the parent widget and the target of the result, so nothing in it
 * changes until OK has read a valid number.
 */
#include "registers/towar_marza.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/towar_uslugi.h"
#include "shared/dialogs_common.h"

TowarUslugi_marza::TowarUslugi_marza(TowarUslugi* editor) : QDialog(editor), editor_(editor) {
  setObjectName(QStringLiteral("TowarUslugi_marza"));
  setWindowTitle(QStringLiteral("Narzut"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* body = new QWidget(this);
  auto* main = new QVBoxLayout(body);
  main->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QGroupBox(QStringLiteral("Narzut"), this);
  QFont bold = frame->font();
  bold.setBold(true);
  frame->setFont(bold);
  auto* row = new QHBoxLayout(frame);
  auto* label = new QLabel(QStringLiteral("Podaj procent:"), frame);
  // The group box is bold and its children would inherit that, so the label and the box get the
  // dialog's own font back.
  label->setFont(font());
  auto* procent = new NumberBox(frame);
  procent->SetField(QStringLiteral("Narzut"), NumberBox::Kind::Signed,
                    QStringLiteral("Nieprawidłowa wartość!"));
  poleTXT[0] = procent;
  poleTXT[0]->setFont(font());
  poleTXT[0]->setAlignment(Qt::AlignRight);
  poleTXT[0]->installEventFilter(this);
  row->addWidget(label);
  row->addWidget(poleTXT[0]);
  main->addWidget(frame);
  ButtonOK = new BlueCommand(QStringLiteral("OK"), this);
  ButtonOK->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  for (BlueCommand* b : {ButtonOK, ButtonClose}) b->setFixedSize(81, 23);
  dialogs::LayOutDialog(this, body, ButtonOK, ButtonClose);
  connect(ButtonOK, &BlueCommand::Click, this, &TowarUslugi_marza::ButtonOK_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &TowarUslugi_marza::ButtonClose_Click);
}

void TowarUslugi_marza::ButtonOK_Click() {
  // Without a value from the box the dialog stays open and the editor is left untouched.
  const std::optional<double> marza = poleTXT[0]->Take();
  if (!marza) return;
  // The markup is set before the prices are worked out, so that the recalculation uses the new
  // figure.
  editor_->LetMarza(*marza);
  editor_->ObliczMarza(0, 0);
  accept();
}

void TowarUslugi_marza::ButtonClose_Click() { reject(); }

// Selects the whole number when the box gets the focus, so that typing replaces it. The zero timer
// delays this until the current event is done; a mouse click would otherwise place the cursor
// afterwards and drop the selection. The event itself is still passed on.
bool TowarUslugi_marza::eventFilter(QObject* watched, QEvent* event) {
  if (watched == poleTXT[0] && event->type() == QEvent::FocusIn)
    QTimer::singleShot(0, poleTXT[0], &QLineEdit::selectAll);
  return QDialog::eventFilter(watched, event);
}
