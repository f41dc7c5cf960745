/*
 * Asks for a name and, on OK, passes it with the invoice id in poleId to
 * szablony::SzablonZFaktury, which writes the copy. The id travels as text and is read only when
 * OK is clicked, so the caller may set it any time between construction and showing the dialog. An
 * empty name or a database error returns before accept(), which leaves the dialog open with the
 * typed text still in place.
 */
#include "invoices/faktury_szablon_nazwa.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "controls/bluecommand.h"
#include "invoices/faktury_szablony_data.h"
#include "platform/msgbox.h"
#include "reports/printwindow.h"
#include "shared/state.h"

Faktury_szablon_nazwa::Faktury_szablon_nazwa(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Faktury_szablon_nazwa"));
  setWindowTitle(QStringLiteral("Nowy szablon"));
  SetUpFixedWindow(this, 4800, 1800);
  auto* frame = new QGroupBox(QStringLiteral("Nowy szablon"), this);
  frame->setGeometry(TwipsToPixelsX(120), TwipsToPixelsY(60), TwipsToPixelsX(4560), TwipsToPixelsY(960));
  opis7 = new QLabel(QStringLiteral("Nazwa szablonu"), frame);
  opis7->setGeometry(TwipsToPixelsX(120), TwipsToPixelsY(360), TwipsToPixelsX(1400), 21);
  poleTXT[0] = new QLineEdit(frame);
  poleTXT[0]->setGeometry(TwipsToPixelsX(1560), TwipsToPixelsY(330), TwipsToPixelsX(2880), 21);
  const int bw = TwipsToPixelsX(1215), by = TwipsToPixelsY(1200);
  ButtonOK = new BlueCommand(QStringLiteral("OK"), this);
  ButtonOK->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  // Both buttons are measured from the right edge: OK starts two button widths and 240 twips in,
  // "Anuluj" one width and 120 twips in, which leaves 120 twips between them.
  ButtonOK->setGeometry(width() - 2 * bw - TwipsToPixelsX(240), by, bw, 23);
  ButtonClose->setGeometry(width() - bw - TwipsToPixelsX(120), by, bw, 23);
  connect(ButtonOK, &BlueCommand::Click, this, [this] { ButtonOK_Click(); });
  connect(ButtonClose, &BlueCommand::Click, this, [this] { ButtonClose_Click(); });
}

void Faktury_szablon_nazwa::ButtonOK_Click() {
  const QString nazwa = poleTXT[0]->text();
  if (nazwa.isEmpty()) {
    vb::MsgBox(QStringLiteral("Brak nazwy szablonu!"), vb::vbExclamation);
    return;
  }
  bool ok = false;
  const qint64 id = poleId.toLongLong(&ok);
  if (ok && CurrentDatabase) {
    try {
      szablony::SzablonZFaktury(*CurrentDatabase, id, nazwa);
    } catch (const db::Error& e) {
      ShowDatabaseError(e);
      return;
    }
  }
  accept();
}

void Faktury_szablon_nazwa::ButtonClose_Click() { reject(); }
