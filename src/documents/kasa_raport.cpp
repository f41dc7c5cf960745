/*
 * Builds the editor dialog of a cash report and moves its values between the input boxes and the
 * database. The constructor makes the controls; then PrepareNew fills them for a report to be
 * added to a desk, or GetInfo for a stored one. Both set id_ and idKasa_, which
 * ButtonPobierz_Click later hands to the save, so one of them has to succeed before the user
 * confirms.
 */
#include "documents/kasa_raport.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "documents/kasa_data.h"
#include "documents/kasa_dialog.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "shared/guard.h"
#include "shared/numbering.h"
#include "shared/state.h"

// The boxes are children of the tab page, so Qt deletes them with the dialog and the member
// pointers own nothing.
Kasa_raport::Kasa_raport(QWidget* parent) : QDialog(parent) {
  const KasaDialogFrame frame =
      BuildKasaDialog(*this, QStringLiteral("Kasa_raport"), QStringLiteral("Raport kasowy - opcje"),
                      QStringLiteral("Raport kasowy"));
  SSTab1 = frame.SSTab1;
  ButtonPobierz = frame.ButtonPobierz;
  ButtonClose = frame.ButtonClose;
  QWidget* tab = frame.page;
  // Rows are 30 pixels apart: i = 0 gives 12 and i = 1 gives 42, and the fixed rows below carry on
  // at 72, 102 and 132.
  const char* captions[2] = {"Nazwa raportu:", "Numer:"};
  for (int i = 0; i < 2; ++i) {
    KasaCaption(tab, QString::fromUtf8(captions[i]), 12 + 30 * i);
    if (i == 1) {
      // The report's number is a counter of its desk, from 1.
      numer_ = new NumberBox(tab);
      numer_->SetField(QStringLiteral("Numer"), NumberBox::Kind::Counter);
      numer_->SetLowest(1);
      // numer_ and poleTxt[1] point to the same box: the first gives the counter checks, the
      // second the plain text access shared with the name.
      poleTxt[size_t(i)] = numer_;
    } else {
      poleTxt[size_t(i)] = new QLineEdit(tab);
    }
    poleTxt[size_t(i)]->setObjectName(QStringLiteral("poleTxt%1").arg(i));
    poleTxt[size_t(i)]->setMaxLength(i == 0 ? 255 : 50);
    poleTxt[size_t(i)]->setGeometry(124, 12 + 30 * i, 220, 22);
    poleTxt[size_t(i)]->installEventFilter(this);
  }
  KasaCaption(tab, QStringLiteral("Data otwarcia:"), 72);
  poleData[0] = NewKasaDatePicker(tab, QStringLiteral("poleData0"), 124, 72, 220);
  KasaCaption(tab, QStringLiteral("Stan otwarcia:"), 102);
  poleWaluta = new NumberBox(tab);
  poleWaluta->SetField(QStringLiteral("Stan otwarcia"), NumberBox::Kind::Signed);
  poleWaluta->setObjectName(QStringLiteral("poleWaluta"));
  poleWaluta->setAlignment(Qt::AlignRight);
  poleWaluta->setGeometry(124, 102, 120, 22);
  poleWaluta->installEventFilter(this);
  KasaCaption(tab, QStringLiteral("Data zamknięcia:"), 132);
  poleDataCheck = new QCheckBox(tab);
  poleDataCheck->setObjectName(QStringLiteral("poleDataCheck"));
  poleDataCheck->setGeometry(124, 134, 18, 18);
  poleData[1] = NewKasaDatePicker(tab, QStringLiteral("poleData1"), 144, 132, 200);
  connect(poleDataCheck, &QCheckBox::toggled, poleData[1], &QWidget::setEnabled);
  // The balance shows grouped with two decimals once left.
  connect(poleWaluta, &QLineEdit::editingFinished, this, Guarded([this] {
            // Text that does not read as a number stays as typed.
            if (const std::optional<double> stan = poleWaluta->Number())
              poleWaluta->setText(vb::Format(*stan, QStringLiteral("#,##0.00")));
          }));

  connect(ButtonPobierz, &BlueCommand::Click, this, Guarded(this, &Kasa_raport::ButtonPobierz_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Kasa_raport::ButtonClose_Click));
}

// Returns false, after showing the error, when the next number cannot be read; the boxes are then
// left untouched.
bool Kasa_raport::PrepareNew(qint64 idKasa) {
  // -1 marks a report that has no record yet.
  id_ = -1;
  idKasa_ = idKasa;
  qint64 numer = 1;
  bool nieczytelny = false;
  try {
    numer = kasa::NastepnyNumerRaportu(*CurrentDatabase, idKasa, &nieczytelny);
  } catch (const db::Error& error) {
    ShowDatabaseError(error);
    return false;
  }
  // An unusable counter only brings a warning, and the proposed number is still filled in. The
  // text gets the number before it: for a proposed 8 it is 7.
  if (nieczytelny)
    vb::MsgBox(numbering::UnusableCounterText(QStringLiteral("raportów kasowych"), numer - 1),
               vb::vbExclamation);
  poleData[0]->setDateTime(QDateTime(platform::Today(), QTime(0, 0)));
  SetClosingDate(poleDataCheck, poleData[1], QDateTime());
  // Nothing is carried over from the desk's other reports.
  poleWaluta->setText(QStringLiteral("0"));
  poleTxt[1]->setText(QString::number(numer));
  return true;
}

// Returns false when the read fails or finds no record. id_ is already changed by then, but
// idKasa_ and the boxes still hold their former values.
bool Kasa_raport::GetInfo(qint64 id) {
  id_ = id;
  std::optional<kasa::RaportRecord> raport;
  if (!RunGuarded([&] { raport = kasa::ReadRaport(*CurrentDatabase, id); }) || !raport) return false;
  idKasa_ = raport->id_kasa;
  poleTxt[0]->setText(raport->nazwa);
  poleTxt[1]->setText(raport->numer);
  poleData[0]->setDateTime(QDateTime(kasa::FromDayNumber(raport->date_start), QTime(0, 0)));
  poleWaluta->setText(vb::CStr(raport->stan_start));
  // An open report passes a null date, the same as PrepareNew does for a new one.
  SetClosingDate(poleDataCheck, poleData[1], raport->closed ? raport->date_end : QDateTime());
  return true;
}

void Kasa_raport::ButtonPobierz_Click() {
  if (poleTxt[0]->text().isEmpty() || numer_->IsEmpty()) {
    vb::MsgBox(QStringLiteral("Proszę wypełnić pola!"), vb::vbExclamation);
    return;
  }
  // The number is refused in its box, naming it, before anything is stored.
  const std::optional<qint64> numer = numer_->TakeCounter();
  if (!numer) return;
  const outside::Reading stan = poleWaluta->Reading();
  // This check also covers the balance reading, so it must stay ahead of the dereference of
  // stan.Value() below.
  if (!kasa::RaportPolaPoprawne(poleTxt[0]->text(), QString::number(*numer), stan)) {
    vb::MsgBox(QStringLiteral("Proszę wypełnić pola!"), vb::vbExclamation);
    return;
  }
  kasa::RaportInput input;
  input.nazwa = poleTxt[0]->text();
  input.numer = QString::number(*numer);
  input.stan_start = *stan.Value();
  input.date_start = poleData[0]->date();
  // With the box unticked date_end stays unset, whatever date the disabled picker shows.
  if (poleDataCheck->isChecked()) input.date_end = poleData[1]->dateTime();
  // The first callback stores the report, the second makes the report with the given id the
  // current one. The first captures local variables by reference, so it must run before this
  // method returns.
  SaveKasaEditor(
      *this, id_,
      [&] { return kasa::ZapiszRaport(*CurrentDatabase, id_, idKasa_, input, platform::Today()); },
      QStringLiteral("Czy chcesz ustawić nowy raport jako bieżący?"),
      [](qint64 id) { kasa::UstawBiezacyRaport(*CurrentDatabase, id); });
}

void Kasa_raport::ButtonClose_Click() { reject(); }

bool Kasa_raport::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // Selecting waits for the next turn of the event loop, because a mouse click that brings the
    // focus would otherwise place the caret afterwards and drop the selection.
    for (QLineEdit* edit : {poleTxt[0], poleTxt[1], static_cast<QLineEdit*>(poleWaluta)})
      if (watched == edit) QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
  }
  return QDialog::eventFilter(watched, event);
}
