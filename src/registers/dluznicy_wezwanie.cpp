/*
 * Lets the user complete a payment demand (kind 0) or an interest note (any other kind) in a modal
 * dialog and sends the result to be printed. The constructor builds the controls and gives them
 * neutral start values; the opening function then fills them from a stored invoice or from ready
 * texts, or leaves them blank. The sum box is derived: GetOdsetki rewrites it from the other
 * fields after a date change, a click on the check box or an amount box losing focus. Code that
 * sets amounts directly must call GetOdsetki afterwards. Printing takes what the controls hold at
 * that moment, through Pola.
 */
#include "registers/dluznicy_wezwanie.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "invoices/faktury_page.h"
#include "invoices/towarpole_edit.h"
#include "platform/clock.h"
#include "platform/vb.h"
#include "registers/kontrahenci_page.h"
#include "registers/korespondencja.h"
#include "reports/printwindow.h"
#include "reports/vbreport.h"
#include "shared/dialogs_common.h"
#include "shared/files.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/modal.h"
#include "shared/state.h"

namespace {

// The column geometry, in twips. Labels end at 120 + 2160 = 2280, which leaves a gap of 120 before
// the fields at 2400.
constexpr int kLabelLeft = 120;
constexpr int kLabelWidth = 2160;
constexpr int kFieldLeft = 2400;
constexpr int kFieldWidth = 3000;
constexpr int kRowHeight = 315;

// Places a caption beside the field whose top is given. The 255 high label starts 30 lower, which
// centres it on a 315 high row: (315 - 255) / 2 = 30. The parent owns the label.
QLabel* Opis(QWidget* parent, const QString& text, int top) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(TwipsRect(kLabelLeft, top + 30, kLabelWidth, 255));
  return label;
}

}  // namespace

Dluznicy_wezwanie::Dluznicy_wezwanie(int rodzaj, const QString& inIDValue, const QString& nKontrahentValue,
                                     QWidget* parent)
    : QDialog(parent), inID(inIDValue), nKontrahent(nKontrahentValue), rodzaj_(rodzaj) {
  // BuildWindow has to come before Form_Load, which writes to the controls and connects their
  // signals.
  setObjectName(QStringLiteral("Dluznicy_wezwanie"));
  BuildWindow();
  Form_Load();
}

void Dluznicy_wezwanie::BuildWindow() {
  setWindowTitle(QStringLiteral("Wezwanie do zapłaty"));
  SetUpFixedWindow(this, 6045, 5145);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  SSTab1->setGeometry(TwipsRect(120, 120, 5805, 4350));
  auto* tab = new QWidget(SSTab1);
  SSTab1->addTab(tab, QStringLiteral("Ogólne"));

  auto date = [&](int index, const QString& caption, int top) {
    Opis(tab, caption, top);
    auto* box = new QDateEdit(tab);
    box->setObjectName(QStringLiteral("poleData%1").arg(index));
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    box->setGeometry(TwipsRect(kFieldLeft, top, 1560, kRowHeight));
    poleData[size_t(index)] = box;
  };
  // The index is the box's place in poleWaluta and not its order on the screen: 1 is the
  // principal, 2 the payments so far, and 0 the sum below them.
  auto amount = [&](int index, const QString& caption, int top) {
    Opis(tab, caption, top);
    auto* box = new PriceEdit(tab);
    QString field = caption;
    // The box gets its caption without the colon as its field name, so "Suma należności:" becomes
    // "Suma należności".
    if (field.endsWith(QLatin1Char(':'))) field.chop(1);
    box->SetField(field, NumberBox::Kind::Signed, QStringLiteral("Dane nie zostały wypełnione poprawnie!"));
    box->setObjectName(QStringLiteral("poleWaluta%1").arg(index));
    box->setMaxLength(64);
    box->setAlignment(Qt::AlignRight);
    // Sums of money: read and shown in the firm's amount format.
    box->SetAmountFormat(AmountFormat);
    box->SetDisplayFormat(towarpole::PriceDisplayFormat(AmountFormat));
    box->setGeometry(TwipsRect(kFieldLeft, top, 1560, kRowHeight));
    box->installEventFilter(this);
    poleWaluta[size_t(index)] = box;
  };
  // The event filter paints the line when the frame is resized. Qt holds back the resize event of
  // a hidden widget until it is shown, so the geometry set before the filter is installed still
  // reaches it.
  auto line = [&](int index, int top) {
    auto* frame = new QFrame(tab);
    frame->setObjectName(QStringLiteral("DblLine%1").arg(index));
    frame->setGeometry(TwipsRect(120, top, 5500, 30));
    frame->installEventFilter(this);
    DblLine[size_t(index)] = frame;
  };

  Opis(tab, QStringLiteral("Dane dokumentu"), 150);
  poletxt[0] = new QLineEdit(tab);
  poletxt[0]->setObjectName(QStringLiteral("poletxt0"));
  // The number field gives up 420 of its width to the button: it ends at 2400 + 2580 = 4980, and
  // the button runs from 5040 to the column's edge at 5400.
  poletxt[0]->setGeometry(TwipsRect(kFieldLeft, 150, kFieldWidth - 420, kRowHeight));
  ButtonSelect =
      MakeButton(tab, QStringLiteral("..."), TwipsRect(kFieldLeft + kFieldWidth - 360, 150, 360, kRowHeight));
  ButtonSelect->setObjectName(QStringLiteral("ButtonSelect"));
  line(0, 540);
  date(0, QStringLiteral("Termin zapłaty:"), 630);
  amount(1, QStringLiteral("Należność główna:"), 960);
  date(1, QStringLiteral("Zapłacono należność gł.:"), 1290);
  amount(2, QStringLiteral("Dotychczasowe wpłaty:"), 1620);
  date(2, QStringLiteral("Data wystawienia wezwania:"), 1950);
  line(1, 2340);
  Check1 = new QCheckBox(QStringLiteral("Dolicz odsetki ustawowe:"), tab);
  Check1->setObjectName(QStringLiteral("Check1"));
  // The caption stands at the left of the box, the box in the fields' column.
  Check1->setLayoutDirection(Qt::RightToLeft);
  Check1->setGeometry(TwipsRect(kLabelLeft, 2430, kFieldLeft - kLabelLeft + 240, kRowHeight));
  amount(0, QStringLiteral("Suma należności:"), 2760);
  line(2, 3150);
  Opis(tab, QStringLiteral("Wersja upomnienia:"), 3240);
  poleWersja = new QComboBox(tab);
  poleWersja->setObjectName(QStringLiteral("poleWersja"));
  // The order of the entries matters, because their index is passed on as the version (0 for the
  // first), both to the letter and to KopiaTresci.
  poleWersja->addItems({QStringLiteral("Uprzejme"), QStringLiteral("Ostre")});
  poleWersja->setGeometry(TwipsRect(kFieldLeft, 3240, 1560, kRowHeight));
  BlueCommand1 = MakeButton(tab, QStringLiteral("..."), TwipsRect(kFieldLeft + 1620, 3240, 360, kRowHeight));
  BlueCommand1->setObjectName(QStringLiteral("BlueCommand1"));

  ButtonOk = MakeButton(this, QStringLiteral("Drukuj"), TwipsRect(3420, 4620, 1200, 375));
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonClose = MakeButton(this, QStringLiteral("Anuluj"), TwipsRect(4725, 4620, 1200, 375));
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));

  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorders(this, QStringLiteral("DTPicker"));
  FlatCombos(this);
}

void Dluznicy_wezwanie::Form_Load() {
  // A note is about interest, so its box is checked further down and disabled here, and the user
  // cannot clear it.
  if (rodzaj_ == 1) Check1->setEnabled(false);
  const QDate today = platform::Today();
  for (QDateEdit* box : poleData) box->setDate(today);
  poleWersja->setCurrentIndex(0);
  for (PriceEdit* box : poleWaluta) box->SetText(QStringLiteral("0"));
  if (rodzaj_ == 0) {
    setWindowTitle(QStringLiteral("Wezwanie do zapłaty"));
    // The disabled box keeps today's date, and GetOdsetki and Pola still pass that date on for a
    // demand.
    poleData[1]->setEnabled(false);
  } else {
    setWindowTitle(QStringLiteral("Nota odsetkowa"));
    Check1->setChecked(true);
  }
  // The handlers come after the start values, which compute nothing.
  for (QDateEdit* box : poleData)
    connect(box, &QDateEdit::dateChanged, this, Guarded([this](QDate) { GetOdsetki(); }));
  // The clicked signal comes from the user's click and not from setChecked, so checking the box in
  // code recomputes nothing.
  connect(Check1, &QCheckBox::clicked, this, Guarded([this](bool) { GetOdsetki(); }));
  connect(ButtonSelect, &BlueCommand::Click, this, Guarded(this, &Dluznicy_wezwanie::ButtonSelect_Click));
  connect(BlueCommand1, &BlueCommand::Click, this, Guarded(this, &Dluznicy_wezwanie::BlueCommand1_Click));
  connect(ButtonOk, &BlueCommand::Click, this, Guarded(this, &Dluznicy_wezwanie::ButtonOk_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Dluznicy_wezwanie::ButtonClose_Click));
}

// Fills the fields from the stored invoice inID. Without an id, a database or such an invoice the
// form stays as it was, and an empty gross or payments text leaves the box at its "0".
void Dluznicy_wezwanie::GetInfo() {
  if (inID.isEmpty() || !CurrentDatabase) return;
  const std::optional<wezwanie::FakturaWezwania> f = wezwanie::ReadFakturaWezwania(*CurrentDatabase, inID);
  if (!f) return;
  poletxt[0]->setText(f->numer);
  SetPoleData(0, f->termin);
  if (!f->brutto.isEmpty()) poleWaluta[1]->SetText(f->brutto);
  if (!f->wplaty.isEmpty()) poleWaluta[2]->SetText(f->wplaty);
}

namespace {

// The amount a box hands the letter: the number its reading takes, rounded
// to the firm's amounts ("0,005" is 0,01 in a firm of two decimals), so that
// the letter prints what the box shows; a text the reading refuses (or no
// text) as typed, for the letter's own check.
QString Kwota(const PriceEdit* box) {
  const std::optional<double> number = box->Number();
  return number ? vb::CStr(*number) : box->Text();
}

}  // namespace

// Replaces whatever the sum box holds, a sum typed by hand included. Amounts that cannot be read
// are passed on as typed.
void Dluznicy_wezwanie::GetOdsetki() {
  wezwanie::OdsetkiPola p;
  p.rodzaj = rodzaj_;
  p.termin = poleData[0]->date();
  p.zaplacono = poleData[1]->date();
  p.wystawienia = poleData[2]->date();
  p.naleznosc = Kwota(poleWaluta[1]);
  p.wplaty = Kwota(poleWaluta[2]);
  p.dolicz = Check1->isChecked();
  poleWaluta[0]->SetText(wezwanie::SumaNaleznosci(p));
}

void Dluznicy_wezwanie::SetPoletxt0(const QString& text) { poletxt[0]->setText(text); }

// An index out of range or a value that gives no valid date is ignored, so the box keeps its date.
// A date that differs from the current one emits dateChanged and so runs GetOdsetki at once.
void Dluznicy_wezwanie::SetPoleData(int index, const QVariant& value) {
  if (index < 0 || index >= int(poleData.size())) return;
  const QDateTime date = vb::CDate(value);
  if (date.isValid()) poleData[size_t(index)]->setDate(date.date());
}

// Writes an empty text too, unlike GetInfo, and does not recompute the sum.
void Dluznicy_wezwanie::SetPoleWaluta(int index, const QString& text) {
  if (index < 0 || index >= int(poleWaluta.size())) return;
  poleWaluta[size_t(index)]->SetText(text);
}

wezwanie::WezwaniePola Dluznicy_wezwanie::Pola() const {
  wezwanie::WezwaniePola p;
  p.rodzaj = rodzaj_;
  p.inID = inID;
  p.nKontrahent = nKontrahent;
  p.numer = poletxt[0]->text();
  p.termin = poleData[0]->date();
  p.zaplacono = poleData[1]->date();
  p.naleznosc = Kwota(poleWaluta[1]);
  p.wplaty = Kwota(poleWaluta[2]);
  // Taken from its box and not calculated again, so it is as fresh as the last GetOdsetki.
  p.suma = Kwota(poleWaluta[0]);
  p.odsetki = Check1->isChecked();
  p.wersja = poleWersja->currentIndex();
  return p;
}

void Dluznicy_wezwanie::ButtonSelect_Click() { ShowFakturyBrowse(this, *this); }

void Dluznicy_wezwanie::BlueCommand1_Click() {
  // The kind and the version selected now decide which text is opened; an empty result opens
  // nothing.
  const QString copy = wezwanie::KopiaTresci(rodzaj_, poleWersja->currentIndex());
  if (!copy.isEmpty()) ShellOpen(this, copy);
}

void Dluznicy_wezwanie::ButtonOk_Click() {
  if (!CurrentDatabase) return;
  // A typed amount the letter cannot print is refused in its box; an empty
  // box is the letter's own check.
  for (const int index : {1, 2, 0}) {
    // The boxes are checked in screen order, and the first refusal ends the routine before
    // anything is printed.
    PriceEdit* box = poleWaluta[size_t(index)];
    if (!box->IsEmpty() && !box->Take()) return;
  }
  // Nothing here closes the dialog, so the user can change a field and print again.
  wezwanie::DrukujWezwanie(*CurrentDatabase, Pola());
}

void Dluznicy_wezwanie::ButtonClose_Click() { reject(); }

bool Dluznicy_wezwanie::eventFilter(QObject* watched, QEvent* event) {
  for (QFrame* line : DblLine) {
    if (watched == line && event->type() == QEvent::Resize) DrawDblLines({line}, 0);
  }
  for (PriceEdit* box : poleWaluta) {
    if (watched != box) continue;
    if (event->type() == QEvent::FocusIn) {
      // After the box has shown its own text and the click has placed the
      // cursor.
      QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (event->type() == QEvent::FocusOut) {
      // Typing alone computes nothing; the sum follows when the focus leaves. The filter runs
      // before the box handles the event itself.
      RunGuarded([this] { GetOdsetki(); });
    }
  }
  // The events are passed on and not consumed, so the boxes still do their own focus handling.
  return QDialog::eventFilter(watched, event);
}

// Without inID only the kind and the contractor are used, and the form opens with zeros and
// today's dates. With inID, an empty naleznosc means that the figures are read from the database;
// otherwise the given texts are used and the invoice is not read.
void DluznicyWezwanieOtworz(const fakturypage::WezwaniePrefill& prefill) {
  Dluznicy_wezwanie dialog(prefill.Rodzaj, prefill.inID, prefill.nKontrahent, dialogs::DialogParent());
  if (!prefill.inID.isEmpty()) {
    if (prefill.naleznosc.isEmpty()) {
      dialog.GetInfo();
    } else {
      dialog.SetPoletxt0(prefill.numer);
      dialog.SetPoleData(0, prefill.termin);
      dialog.SetPoleWaluta(1, prefill.naleznosc);
      dialog.SetPoleWaluta(2, prefill.wplaty);
    }
    // Needed even if setting the due date has already run it: that happened before the amounts
    // were filled, so the sum was still based on the zeros.
    dialog.GetOdsetki();
  }
  ShowModal(dialog);
}

// Sets no naleznosc, so a given inID leads to the invoice's stored figures.
void PokazWezwanie(int rodzaj, const QString& nKontrahent, const QString& inID) {
  fakturypage::WezwaniePrefill prefill;
  prefill.Rodzaj = rodzaj;
  prefill.nKontrahent = nKontrahent;
  prefill.inID = inID;
  DluznicyWezwanieOtworz(prefill);
}
