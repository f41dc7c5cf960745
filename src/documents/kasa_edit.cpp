/*
 * Builds and runs the window that edits one cash desk, new or stored. The constructor lays out the
 * fields and connects the buttons; the caller then has to call PrepareNew or GetInfo before
 * showing the window, because these set id_ and the dates. On saving, the name is checked, the
 * fields are gathered into a KasaInput, and SaveKasaEditor gets the store step together with the
 * question that may make the desk the current one.
 */
#include "documents/kasa_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include "controls/bluecommand.h"
#include "documents/kasa_data.h"
#include "documents/kasa_dialog.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "shared/guard.h"
#include "shared/state.h"

Kasa::Kasa(QWidget* parent) : QDialog(parent) {
  const KasaDialogFrame frame =
      BuildKasaDialog(*this, QStringLiteral("Kasa"), QStringLiteral("Kasa - opcje"), QStringLiteral("Kasa"));
  SSTab1 = frame.SSTab1;
  ButtonPobierz = frame.ButtonPobierz;
  ButtonClose = frame.ButtonClose;
  QWidget* tab = frame.page;

  KasaCaption(tab, QStringLiteral("Nazwa kasy:"), 12);
  poleTxt[0] = new QLineEdit(tab);
  poleTxt[0]->setObjectName(QStringLiteral("poleTxt0"));
  poleTxt[0]->setMaxLength(255);
  poleTxt[0]->setGeometry(124, 12, 220, 22);
  poleTxt[0]->installEventFilter(this);
  KasaCaption(tab, QStringLiteral("Data otwarcia:"), 44);
  poleData[0] = NewKasaDatePicker(tab, QStringLiteral("poleData0"), 124, 44, 220);
  KasaCaption(tab, QStringLiteral("Data zamknięcia:"), 76);
  poleDataCheck = new QCheckBox(tab);
  poleDataCheck->setObjectName(QStringLiteral("poleDataCheck"));
  poleDataCheck->setGeometry(124, 78, 18, 18);
  poleData[1] = NewKasaDatePicker(tab, QStringLiteral("poleData1"), 144, 76, 200);
  // toggled fires only when the tick changes, so the picker's first state has to come from
  // SetClosingDate, which PrepareNew and GetInfo both call.
  connect(poleDataCheck, &QCheckBox::toggled, poleData[1], &QWidget::setEnabled);
  Line1 = new QFrame(tab);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFrameShadow(QFrame::Sunken);
  Line1->setGeometry(10, 108, 334, 2);
  KasaCaption(tab, QStringLiteral("Nazwisko kasjera:"), 118);
  Combo1 = new QComboBox(tab);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setEditable(true);
  Combo1->setGeometry(124, 118, 220, 22);

  connect(ButtonPobierz, &BlueCommand::Click, this, Guarded(this, &Kasa::ButtonPobierz_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Kasa::ButtonClose_Click));
  Form_Load();
}

// Preselects the first cashier. PrepareNew keeps that choice, while GetInfo replaces it with the
// stored name; the box is editable, so a name missing from the list can be shown too.
void Kasa::Form_Load() {
  AddKasjerzy(Combo1);
  if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
}

// The name and the cashier are not reset here, so this belongs on a freshly built window. The null
// QDateTime stands for no closing date.
void Kasa::PrepareNew() {
  id_ = -1;
  poleData[0]->setDateTime(QDateTime(platform::Today(), QTime(0, 0)));
  SetClosingDate(poleDataCheck, poleData[1], QDateTime());
}

// id_ is set before the read, so after a false result the window must be dropped, as Kasa_Edit
// does. False also covers a read that found no desk.
bool Kasa::GetInfo(qint64 id) {
  id_ = id;
  std::optional<kasa::KasaRecord> desk;
  if (!RunGuarded([&] { desk = kasa::ReadKasa(*CurrentDatabase, id); }) || !desk) return false;
  poleTxt[0]->setText(desk->nazwa);
  poleData[0]->setDateTime(desk->date_start);
  SetClosingDate(poleDataCheck, poleData[1], desk->closed ? desk->date_end : QDateTime());
  Combo1->setCurrentText(desk->kasjer_nazwisko);
  return true;
}

void Kasa::ButtonPobierz_Click() {
  if (poleTxt[0]->text().isEmpty()) {
    vb::MsgBox(QStringLiteral("Proszę wypełnić pola!"), vb::vbExclamation);
    return;
  }
  kasa::KasaInput input;
  input.nazwa = poleTxt[0]->text();
  input.date_start = poleData[0]->dateTime();
  // Without the tick date_end keeps its default, and the desk is stored as open whatever date the
  // disabled picker shows.
  if (poleDataCheck->isChecked()) input.date_end = poleData[1]->dateTime();
  input.kasjer_nazwisko = Combo1->currentText();
  // The store step borrows input by reference, so it has to run before this method returns.
  SaveKasaEditor(
      *this, id_, [&] { return kasa::ZapiszKase(*CurrentDatabase, id_, input, platform::Today()); },
      QStringLiteral("Czy chcesz ustawić nową kasę jako bieżącą?"),
      [](qint64 id) { kasa::UstawBiezacaKase(*CurrentDatabase, id); });
}

void Kasa::ButtonClose_Click() { reject(); }

bool Kasa::eventFilter(QObject* watched, QEvent* event) {
  // A mouse click places the cursor after FocusIn and would undo a selection made at once, hence
  // the zero timer. With the edit as its context, the timer is dropped if the edit is destroyed
  // first.
  if (watched == poleTxt[0] && event->type() == QEvent::FocusIn)
    QTimer::singleShot(0, poleTxt[0], [edit = poleTxt[0]] { edit->selectAll(); });
  return QDialog::eventFilter(watched, event);
}
