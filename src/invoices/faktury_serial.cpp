/*
 * Sets up a run of invoices made from one template, one set of dates and a list of customers, and
 * starts it. The constructor only makes the controls; Form_Load fills them and counts
 * Serial_Kontrahenci, so the caller's list must be set before it. The starting number lives in
 * counter_, while its box shows the built number and turns to the bare counter while it has the
 * focus. Leaving the box or changing the issue date builds the number again, and OK passes
 * counter_ and the pattern, not the box's text, to SerialRun.
 */
#include "invoices/faktury_serial.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTime>

#include "controls/bluecommand.h"
#include "invoices/faktury_szablony_data.h"
#include "mainwindow/panel.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "reports/printwindow.h"
#include "shared/changes.h"
#include "shared/eventhook.h"
#include "shared/numbering.h"
#include "shared/state.h"

namespace {

const QString kName = QStringLiteral("Faktury_serial");

}  // namespace

Faktury_serial::Faktury_serial(QWidget* parent) : QDialog(parent) {
  setObjectName(kName);
  setWindowTitle(QStringLiteral("Faktura seryjna"));
  SetUpFixedWindow(this, 5400, 4500);

  auto* frame = new QGroupBox(QStringLiteral("Ogólne"), this);
  frame->setGeometry(TwipsToPixelsX(120), TwipsToPixelsY(120), TwipsToPixelsX(5160), TwipsToPixelsY(3600));
  const int labelW = TwipsToPixelsX(2200), boxX = TwipsToPixelsX(2400), boxW = TwipsToPixelsX(2600);
  int row = 0;
  // Each call takes the next row, so the order of the calls is the order on screen: the first box
  // is at 330 twips, the fourth at 330 + 3 * 380 = 1470. The label is returned for the one caption
  // that needs a handler.
  auto place = [&](const QString& caption, QWidget* box) {
    const int y = TwipsToPixelsY(330) + row * TwipsToPixelsY(380);
    auto* label = new QLabel(caption, frame);
    label->setGeometry(TwipsToPixelsX(120), y, labelW, 21);
    box->setGeometry(boxX, y, boxW, 21);
    ++row;
    return label;
  };
  const QStringList txtCaptions{QStringLiteral("Nazwa szablonu:"), QStringLiteral("Łączna ilość:")};
  for (int i = 0; i < 2; ++i) {
    poleTxt[size_t(i)] = new QLineEdit(frame);
    poleTxt[size_t(i)]->setReadOnly(true);
    poleTxt[size_t(i)]->setStyleSheet(QStringLiteral("background: rgb(224, 224, 224);"));
    place(txtCaptions[i], poleTxt[size_t(i)]);
  }
  poleTxt[1]->setAlignment(Qt::AlignRight);
  const QStringList dateCaptions{QStringLiteral("Data wystawienia:"), QStringLiteral("Data sprzedaży:"),
                                 QStringLiteral("Termin zapłaty:")};
  QLabel* terminLabel = nullptr;
  for (int i = 0; i < 3; ++i) {
    poleData[size_t(i)] = new QDateTimeEdit(frame);
    poleData[size_t(i)]->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    poleData[size_t(i)]->setCalendarPopup(true);
    // After the loop terminLabel holds the last caption made, the payment date's, which the double
    // click below relies on.
    terminLabel = place(dateCaptions[i], poleData[size_t(i)]);
  }
  poleData[2]->setToolTip(QStringLiteral("Kliknij 2 razy aby obliczyć"));
  // The box's own text field gets the double click: the watcher covers it.
  // Its caption takes it too, since a user aims at the words.
  OnDoubleClick(poleData[2], [this] { poleData2_DblClick(); });
  OnDoubleClick(terminLabel, [this] { poleData2_DblClick(); });
  connect(poleData[0], &QDateTimeEdit::dateChanged, this, [this] { poleData0_Change(); });
  poleNumer = new QLineEdit(frame);
  poleNumer->installEventFilter(this);
  place(QStringLiteral("Zacznij od numeru:"), poleNumer);
  Check1 = new QCheckBox(frame);
  Check1->setEnabled(false);
  place(QStringLiteral("Zmiany magazynowe:"), Check1);
  Check2 = new QCheckBox(frame);
  Check2->setEnabled(false);
  place(QStringLiteral("Dokumenty magazynowe:"), Check2);
  connect(Check1, &QCheckBox::toggled, this, [this](bool on) { Check2->setEnabled(on); });

  ButtonOK = new BlueCommand(QStringLiteral("Utwórz"), this);
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  const int bw = TwipsToPixelsX(1215), by = TwipsToPixelsY(3840);
  ButtonOK->setGeometry(width() - 2 * bw - TwipsToPixelsX(240), by, bw, 23);
  ButtonClose->setGeometry(width() - bw - TwipsToPixelsX(120), by, bw, 23);
  connect(ButtonOK, &BlueCommand::Click, this, [this] { ButtonOK_Click(); });
  connect(ButtonClose, &BlueCommand::Click, this, [this] { ButtonClose_Click(); });
}

Faktury_serial::~Faktury_serial() = default;

void Faktury_serial::Form_Load() {
  const QDateTime now(numbering::Today(), platform::TimeNow());
  for (QDateTimeEdit* d : poleData) {
    // Without the block, setting the issue date would run poleData0_Change before the pattern, the
    // counter and follower_ are loaded.
    const QSignalBlocker block(d);
    d->setDateTime(now);
  }
  if (CurrentDatabase) {
    try {
      const szablony::SerialStart s =
          szablony::LoadSerialStart(*CurrentDatabase, now.date(), numbering::AskRestart);
      wzor_ = s.wzor;
      counter_ = offered_ = s.counter;
      follower_.Start(s.seria, now.date(), counter_);
    } catch (const db::Error&) {
      // An unreadable counter row starts the series at 1.
    }
  }
  Check2->setEnabled(Check1->isChecked());
  poleTxt[1]->setText(QString::number(Serial_Kontrahenci.size()));
  GenerujNumer(false);
}

// Reads the counter from the box before building, so the box should hold a bare counter when this
// is called; a built number left there would be taken as input. With zwroc the number is only
// returned and the box stays as it is, though counter_ may still change. Otherwise the box gets
// the number, any refusal is cleared and follower_ is told the date it was built for.
QString Faktury_serial::GenerujNumer(bool zwroc) {
  counter_ = numbering::CounterFromText(poleNumer->text(), counter_);
  const QString numer = numbering::GenerujNumer(wzor_, counter_, poleData[0]->date());
  if (zwroc) return numer;
  poleNumer->setText(numer);
  numerOdrzucony_ = false;
  follower_.Built(poleData[0]->date());
  return QString();
}

void Faktury_serial::poleNumer_GotFocus() {
  // A number the box refused stays as typed, for the user to mend.
  if (!numerOdrzucony_) poleNumer->setText(QString::number(counter_));
  poleNumer->selectAll();
}

// A blank box is not a refusal: it goes on to GenerujNumer, which fills in a number again.
void Faktury_serial::poleNumer_LostFocus() {
  // Only a counter starts the run: any other text ("-5", 3000000000, "1,5",
  // "abc") stays in the box, and "Utwórz" names the field, the counter
  // unchanged.
  numerOdrzucony_ = !poleNumer->text().trimmed().isEmpty() && !numbering::TypedCounter(poleNumer->text());
  if (!numerOdrzucony_) GenerujNumer(false);
}

void Faktury_serial::poleData0_Change() {
  // A number keeps its period: a date in another period is offered the
  // first free number of its own period, and a date back in the counter's
  // period gets that period's counter again.
  const QDate date = poleData[0]->date();
  // Follow works on copies, and the members take them over only when it returns true, so a date
  // that calls for no new counter leaves both as they were.
  qint64 counter = counter_, offered = offered_;
  if (CurrentDatabase &&
      follower_.Follow(date, poleNumer->text(), counter, offered, [&](qint64 current, const QDate& today) {
        return szablony::SerialCounterFor(*CurrentDatabase, wzor_, date, today, current);
      })) {
    counter_ = counter;
    offered_ = offered;
  }
  // The box holds a built number here, which must not become the counter.
  const QSignalBlocker block(poleNumer);
  // The bare counter goes in first because GenerujNumer reads the box. This also replaces a text
  // refused earlier, and the refusal ends with it.
  poleNumer->setText(QString::number(counter_));
  GenerujNumer(false);
}

void Faktury_serial::poleData2_DblClick() {
  if (!poleData[2]->isEnabled()) return;
  ShowFakturyTermin(*this, this);
}

// Both handlers run before the box sees the event, which is then passed on, so its usual focus
// behaviour is kept. Leaving is judged by LeftInTheWindow rather than by each loss of focus.
bool Faktury_serial::eventFilter(QObject* watched, QEvent* event) {
  if (watched == poleNumer) {
    if (event->type() == QEvent::FocusIn) poleNumer_GotFocus();
    if (LeftInTheWindow(event)) poleNumer_LostFocus();
  }
  return QDialog::eventFilter(watched, event);
}

// The payment term starts from the issue date, not the sale date in poleData[1].
QDate Faktury_serial::TerminOd() const { return poleData[0]->date(); }
QDate Faktury_serial::TerminZaplaty() const { return poleData[2]->date(); }
void Faktury_serial::SetTerminZaplaty(const QDate& date) { poleData[2]->setDate(date); }

void Faktury_serial::ButtonOK_Click() {
  if (Serial_Kontrahenci.isEmpty()) {
    vb::MsgBox(QStringLiteral("Błąd z bazą kontrahentów!"), vb::vbCritical);
    return;
  }
  if (!CurrentDatabase) return;
  // "Utwórz" takes no focus: a number still being typed is read as leaving
  // its box reads it.
  if (poleNumer->hasFocus()) poleNumer_LostFocus();
  if (numerOdrzucony_) {
    vb::MsgBox(numbering::CounterRefusal(QStringLiteral("Zacznij od numeru")), vb::vbExclamation);
    // The focus brings poleNumer_GotFocus, which keeps a refused text and selects it, so the user
    // can type over it.
    poleNumer->setFocus();
    return;
  }
  szablony::SerialDane d;
  d.szablon = Serial_Szablon;
  d.kontrahenci = Serial_Kontrahenci;
  d.wzor = wzor_;
  d.counter = counter_;
  d.dataWystawienia = poleData[0]->date();
  d.dataSprzedazy = poleData[1]->date();
  d.terminZaplaty = poleData[2]->date();
  d.today = numbering::Today();
  try {
    szablony::SerialRun(*CurrentDatabase, d);
  } catch (const db::Error& e) {
    // A number of the template that no invoice holds is told as it is.
    if (e.Number() == db::errDataConversion || e.Number() == db::errOverflow)
      vb::MsgBox(e.Description(), vb::vbExclamation);
    else if (e.Number() == db::errLocked)
      ShowDatabaseError(e);
    else
      vb::MsgBox(QStringLiteral("Wystąpił nieoczekiwany błąd!\r\n") + e.Description(), vb::vbCritical);
    // After an error the dialog stays open with its dates and number, and the run can be started
    // again from there.
    return;
  }
  // The count shown is the text Form_Load wrote from the size of Serial_Kontrahenci, so that list
  // must not change while the dialog is open.
  vb::MsgBox(QStringLiteral("Tworzenie dokumentów (") + poleTxt[1]->text() +
                 QStringLiteral(") przebiegło pomyślnie!"),
             vb::vbInformation);
  accept();
}

void Faktury_serial::ButtonClose_Click() { reject(); }
