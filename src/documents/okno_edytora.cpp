/*
 * Provides the common base of the document editor dialogs: the window shell, the text fields, the
 * contractor frame and the handling of the document's number, with a second class adding the grid
 * of goods lines. PolaTekstu has to be called before any text field is built, because the builders
 * store their boxes in the arrays it registers. The number and issue date fields must exist before
 * loading; ZaladujPowloke resets the shell and WczytajNumeracje then offers a number to a new
 * document. From there Numer_Dok holds the bare counter, while the number box shows that counter
 * during typing and the full number otherwise.
 */
#include "documents/okno_edytora.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "mainwindow/panel.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "registers/towar_mini.h"
#include "shared/eventhook.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/numbering.h"
#include "shared/state.h"

namespace {

constexpr int kSzerokoscPrzycisku = 96;

}  // namespace

// Only stores the id and the panel; the widgets come from the Zbuduj and Pole calls. As the Qt
// parent, the panel also deletes the dialog with itself.
OknoEdytora::OknoEdytora(const QString& id, Panel* panel) : QDialog(panel), poleId(id), panel_(panel) {}

// Measured from the bottom edge, so the result is right only once ZbudujPowloke has fixed the
// window's size.
int OknoEdytora::GoraPrzyciskow() const { return height() - kMargines - kWysokoscPrzycisku - 5; }

QList<QWidget*> OknoEdytora::ZbudujPowloke(const QString& nazwa, const QString& tytul, int szerokosc,
                                           int wysokosc, const QStringList& zakladki) {
  setObjectName(nazwa);
  setWindowTitle(tytul);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  setFont(font);
  setFixedSize(szerokosc, wysokosc);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  // The tab control begins kMargines from the top and ends kMargines above the buttons.
  SSTab1->setGeometry(kMargines, kMargines, szerokosc - 2 * kMargines, GoraPrzyciskow() - 2 * kMargines);
  QList<QWidget*> strony;
  for (const QString& zakladka : zakladki) {
    // Created without a parent; addTab hands the page to the tab widget, which then owns it. The
    // returned list follows the order of the titles.
    auto* strona = new QWidget();
    SSTab1->addTab(strona, zakladka);
    strony << strona;
  }
  return strony;
}

void OknoEdytora::ZbudujPrzyciski() {
  const int top = GoraPrzyciskow();
  ButtonOK = new BlueCommand(QStringLiteral("Zapisz"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->SetDisplayAsDefault(true);
  // The 4 taken off here is the gap between the two buttons; Anuluj ends at the right margin.
  ButtonOK->setGeometry(width() - kMargines - 2 * kSzerokoscPrzycisku - 4, top, kSzerokoscPrzycisku,
                        kWysokoscPrzycisku);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  ButtonClose->setGeometry(width() - kMargines - kSzerokoscPrzycisku, top, kSzerokoscPrzycisku,
                           kWysokoscPrzycisku);
  connect(ButtonOK, &BlueCommand::Click, this, Guarded(this, &OknoEdytora::ButtonOK_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &OknoEdytora::ButtonClose_Click));
}

void OknoEdytora::ButtonClose_Click() { reject(); }

void OknoEdytora::PokazBladZapisu(const db::Error& error) {
  // A document changed by someone else in the meantime is an expected outcome, so its description
  // appears as a plain warning and not as a database failure.
  if (error.Number() == db::errChangedMeanwhile)
    vb::MsgBox(error.Description(), vb::vbExclamation);
  else
    ShowDatabaseError(error);
}

// ---- Fields --------------------------------------------------------------------

void OknoEdytora::PolaTekstu(const QString& przedrostek, std::span<QLineEdit*> jednowierszowe,
                             std::span<QPlainTextEdit*> wielowierszowe) {
  // The spans are views, so the arrays behind them must outlive the dialog's use of them. Both
  // share one numbering and need the same length: an index has its box in one array, and a null
  // single-line entry means the field is multi-line.
  przedrostek_ = przedrostek;
  jednowierszowe_ = jednowierszowe;
  wielowierszowe_ = wielowierszowe;
}

QString OknoEdytora::Tekst(int index) const {
  // Only the single-line array's size is checked, which covers the other array as long as the two
  // are equally long. An index out of range reads as empty text, and SetTekst ignores it.
  if (index < 0 || size_t(index) >= jednowierszowe_.size()) return QString();
  if (QLineEdit* box = jednowierszowe_[size_t(index)]) return box->text();
  return wielowierszowe_[size_t(index)]->toPlainText();
}

void OknoEdytora::SetTekst(int index, const QString& text) {
  if (index < 0 || size_t(index) >= jednowierszowe_.size()) return;
  if (QLineEdit* box = jednowierszowe_[size_t(index)])
    box->setText(text);
  else
    wielowierszowe_[size_t(index)]->setPlainText(text);
}

QLabel* OknoEdytora::Etykieta(QWidget* strona, const QString& tekst, int x, int y, int w) {
  auto* label = new QLabel(tekst, strona);
  label->setGeometry(x, y + 3, w, 17);
  return label;
}

namespace {

void UstawPole(QLineEdit* box, const QString& nazwa, int x, int y, int w, int dlugosc) {
  box->setObjectName(nazwa);
  box->setGeometry(x, y, w, 22);
  box->setMaxLength(dlugosc);
}

}  // namespace

// The object name is the registered prefix followed by the index, so prefix "poletxt" and index 3
// give "poletxt3". The index itself is not checked here and must lie within the registered arrays.
QLineEdit* OknoEdytora::PoleTekstu(QWidget* strona, int index, int x, int y, int w, int dlugosc) {
  auto* box = new QLineEdit(strona);
  UstawPole(box, przedrostek_ + QString::number(index), x, y, w, dlugosc);
  // The filter selects the whole text when the box gets the focus and, for the number box,
  // switches between counter and full number.
  box->installEventFilter(this);
  jednowierszowe_[size_t(index)] = box;
  return box;
}

NumberBox* OknoEdytora::PoleLiczby(QWidget* strona, int index, int x, int y, int w, const QString& nazwa,
                                   NumberBox::Kind rodzaj, const QString& komunikat) {
  auto* box = new NumberBox(strona);
  box->SetField(nazwa, rodzaj, komunikat);
  UstawPole(box, przedrostek_ + QString::number(index), x, y, w, 255);
  box->installEventFilter(this);
  // A NumberBox is kept among the single-line boxes, so Tekst and SetTekst reach it like any other
  // field.
  jednowierszowe_[size_t(index)] = box;
  return box;
}

QPlainTextEdit* OknoEdytora::PoleWielowierszowe(QWidget* strona, int index, const QRect& obszar) {
  auto* box = new QPlainTextEdit(strona);
  box->setObjectName(przedrostek_ + QString::number(index));
  box->setGeometry(obszar);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the next field instead of being typed into the text.
  box->setTabChangesFocus(true);
  // Enter starts a new line in this box, so Zapisz stops looking like the default button while the
  // box has the focus. ButtonOK is looked up when the focus changes, so pages may be built before
  // ZbudujPrzyciski, but the buttons must exist before the dialog is used.
  OnFocus(
      box, [this] { ButtonOK->SetDisplayAsDefault(false); }, [this] { ButtonOK->SetDisplayAsDefault(true); });
  wielowierszowe_[size_t(index)] = box;
  return box;
}

QLineEdit* OknoEdytora::PoleNumeru(QWidget* strona, int y, int w, int dlugosc) {
  Etykieta(strona, QStringLiteral("Numer:"), 10, y, 116);
  // The number always takes index 0. Keeping the pointer lets eventFilter tell this box from the
  // others and gives the numbering methods their text.
  numer_ = PoleTekstu(strona, 0, 130, y, w, dlugosc);
  QFont bold = numer_->font();
  bold.setBold(true);
  numer_->setFont(bold);
  return numer_;
}

QDateEdit* OknoEdytora::PoleDaty(QWidget* strona, const QString& nazwa, const QString& etykieta, int y,
                                 int w) {
  Etykieta(strona, etykieta, 10, y, 116);
  auto* picker = new QDateEdit(strona);
  picker->setObjectName(nazwa);
  picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  picker->setCalendarPopup(true);
  picker->setGeometry(130, y, w, 22);
  return picker;
}

QDateEdit* OknoEdytora::PoleDatyWystawienia(QWidget* strona, const QString& nazwa, int y, int w) {
  // This picker is remembered because the number is built from its date; a date field made by
  // PoleDaty alone has no influence on the number.
  dataWystawienia_ = PoleDaty(strona, nazwa, QStringLiteral("Data wystawienia:"), y, w);
  return dataWystawienia_;
}

QCheckBox* OknoEdytora::PoleWyboru(QWidget* strona, const QString& etykieta, const QString& nazwa, int y) {
  auto* box = new QCheckBox(etykieta, strona);
  box->setObjectName(nazwa);
  // Places the tick box to the right of its label.
  box->setLayoutDirection(Qt::RightToLeft);
  box->setGeometry(10, y, box->sizeHint().width(), 20);
  return box;
}

QFrame* OknoEdytora::LiniaPodwojna(QWidget* strona, const QRect& obszar) {
  liniaPodwojna_ = new QFrame(strona);
  liniaPodwojna_->setObjectName(QStringLiteral("DblLine0"));
  liniaPodwojna_->setGeometry(obszar);
  // The lines are drawn for the frame's current size, so eventFilter has to redraw them on each
  // resize.
  liniaPodwojna_->installEventFilter(this);
  return liniaPodwojna_;
}

QPushButton* OknoEdytora::PolaCzynnosci(QWidget* strona, const UkladCzynnosci& u) {
  Etykieta(strona, QStringLiteral("Rodzaj czynności:"), 10, u.y[0], u.szerokoscEtykiety);
  // The box gives up 34 units: 30 for the button and 4 for the gap. With x = 200 and a width of
  // 400 it ends at 566 and the button runs from 570 to 600. The button is returned unconnected,
  // leaving its action to the caller.
  PoleTekstu(strona, u.indeks[0], u.x, u.y[0], u.szerokosc - 34);
  QPushButton* select = PrzyciskWyboru(strona, u.x + u.szerokosc - 30, u.y[0]);
  Etykieta(strona, QStringLiteral("Przedmiot / tytuł zlecenia:"), 10, u.y[1], u.szerokoscEtykiety);
  PoleTekstu(strona, u.indeks[1], u.x, u.y[1], u.szerokosc);
  Etykieta(strona, QStringLiteral("Dodatkowe informacje:"), 10, u.y[2], u.szerokoscEtykiety);
  PoleWielowierszowe(strona, u.indeks[2], QRect(u.x, u.y[2], u.szerokosc, u.wysokosc[0]));
  Etykieta(strona, QStringLiteral("Opis / zakres czynności:"), 10, u.y[3], u.szerokoscEtykiety);
  PoleWielowierszowe(strona, u.indeks[3], QRect(u.x, u.y[3], u.szerokosc, u.wysokosc[1]));
  return select;
}

QPushButton* OknoEdytora::PrzyciskWyboru(QWidget* strona, int x, int y) {
  auto* button = new QPushButton(QStringLiteral("..."), strona);
  button->setObjectName(QStringLiteral("ButtonSelect"));
  button->setGeometry(x, y, 30, 22);
  // Push buttons in a dialog are auto-default otherwise, and Enter in a text field could then open
  // the selection.
  button->setAutoDefault(false);
  return button;
}

void OknoEdytora::WybierzCzynnosc(QLineEdit* box) {
  clsTowarMini picker;
  picker.Sprzedaz = true;
  picker.Rodzaj = 2;
  picker.MultiSelect = false;
  picker.Show(this);
  // An empty id means nothing was picked, and the text already in the box stays.
  if (!picker.Id.isEmpty()) box->setText(picker.Nazwa);
}

// ---- Contractor ----------------------------------------------------------------

void OknoEdytora::ZbudujRamke(QWidget* strona, const QRect& ramka, const QRect& blok,
                              const QPoint& przycisk) {
  // The whole frame is kept for showing and editing the contractor; the three members below point
  // at the same widgets.
  ramka_ = NowaRamkaKontrahenta(strona, ramka, blok, przycisk);
  poleAdres_bg = ramka_.tlo;
  poleKontrahent = ramka_.etykieta;
  ButtonEditAdres = ramka_.edytuj;
  connect(ButtonEditAdres, &QPushButton::clicked, this, Guarded(this, &OknoEdytora::ButtonEditAdres_Click));
}

// Shows kontrahent_ as it is now, so it has to be called after every assignment to that member.
void OknoEdytora::KontrahentRefresh() { PokazKontrahenta(kontrahent_, ramka_); }

void OknoEdytora::ButtonEditAdres_Click() { EdytujKontrahenta(kontrahent_, ramka_); }

// ---- Load ----------------------------------------------------------------------

void OknoEdytora::ZaladujPowloke() {
  // Drops the contractor of an earlier load, so a new document starts with none.
  kontrahent_ = clsKonData();
  SetFlatBorder(poleAdres_bg);
  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorders(this, QStringLiteral("DTPicker"));
  // The picker holds only a date, so the time of day is kept apart: midnight until PokazZapisane
  // brings in a stored one.
  time_ = QTime(0, 0);
  dataWystawienia_->setDate(numbering::Today());
  if (liniaPodwojna_) DrawDblLines({liniaPodwojna_}, 0);
}

void OknoEdytora::WczytajNumeracje(zamowienia::Kind rodzaj) {
  if (!CurrentDatabase) return;
  try {
    const zamowienia::NumberingState state = zamowienia::LoadNumbering(*CurrentDatabase, rodzaj);
    // A stored document needs only the number's form and the kind from here; the counter is
    // proposed for new documents alone.
    Forma_Numeru = state.forma;
    rodzaj_ = rodzaj;
    if (IsNew()) {
      if (state.nieczytelny)
        vb::MsgBox(numbering::UnusableCounterText(zamowienia::StatusWord(rodzaj), state.numer),
                   vb::vbExclamation);
      const QDate today = numbering::Today();
      // Both counters start equal. Numer_Dok follows what the user types, while offeredCounter_
      // keeps the program's own proposal, by which DoZastapienia recognises an untouched number.
      offeredCounter_ = Numer_Dok =
          zamowienia::FreeCounter(*CurrentDatabase, rodzaj, state.forma,
                                  zamowienia::ProposeCounter(state, today, numbering::AskRestart), today);
      follower_.Start(zamowienia::SeriaZamowien(state), today, Numer_Dok);
      GenerujNumer();
      // Connected last, so that the date set while loading does not count as a change made by the
      // user.
      connect(dataWystawienia_, &QDateEdit::dateChanged, this,
              [this] { RunGuarded([this] { DataWystawieniaZmieniona(); }); });
    }
  } catch (const db::Error& error) {
    ShowDatabaseError(error);
  }
}

void OknoEdytora::PokazZapisane(const KontrahentBlok& kontrahent, const QDateTime& data) {
  // Assigns only the KontrahentBlok part of kontrahent_; whatever clsKonData adds to it keeps its
  // value.
  static_cast<KontrahentBlok&>(kontrahent_) = kontrahent;
  KontrahentRefresh();
  // An invalid stored date leaves the picker and the time as ZaladujPowloke set them.
  if (data.isValid()) {
    dataWystawienia_->setDate(data.date());
    time_ = data.time();
  }
}

// ---- Number --------------------------------------------------------------------

void OknoEdytora::GenerujNumer() {
  // Takes over a counter typed into the box and passes the current one for text that holds none.
  // After typing 15, Numer_Dok is 15 and the box shows the full number built from it and the issue
  // date.
  Numer_Dok = numbering::CounterFromText(numer_->text(), Numer_Dok);
  numer_->setText(numbering::GenerujNumer(Forma_Numeru, Numer_Dok, dataWystawienia_->date()));
  numerOdrzucony_ = false;
  follower_.Built(dataWystawienia_->date());
}

void OknoEdytora::NumerOpuszczony() {
  // Only a counter becomes the document's number: any other text ("-5",
  // "1,5", "abc", 3000000000) stays in the box for the save to refuse,
  // the counter unchanged.
  const QString text = numer_->text();
  // The box may hold the document's number itself (numbers compare without
  // letter case in the file).
  const bool zbudowany =
      text.compare(numbering::GenerujNumer(Forma_Numeru, Numer_Dok, dataWystawienia_->date()),
                   Qt::CaseInsensitive) == 0;
  // An emptied box is not refused: it gets the number of the current counter back. A typed 15 is
  // accepted too, while "abc" sets the flag that makes DokonczNumer stop the save.
  numerOdrzucony_ = !zbudowany && !text.trimmed().isEmpty() && !numbering::TypedCounter(text);
  if (!numerOdrzucony_) GenerujNumer();
}

void OknoEdytora::DataWystawieniaZmieniona() {
  if (!IsNew() || !CurrentDatabase) return;
  // A date in another period than the number's is offered the next free
  // number of its own period, and a date back in the counter's period gets
  // that period's counter again.
  const QDate date = dataWystawienia_->date();
  // Follow works on copies, so both members keep their values unless it reports that the number
  // has changed.
  qint64 counter = Numer_Dok, offered = offeredCounter_;
  if (follower_.Follow(date, numer_->text(), counter, offered, [&](qint64 current, const QDate&) {
        return zamowienia::FreeCounter(*CurrentDatabase, rodzaj_, Forma_Numeru, current, date);
      })) {
    Numer_Dok = counter;
    offeredCounter_ = offered;
    numer_->setText(numbering::GenerujNumer(Forma_Numeru, Numer_Dok, date));
  }
  // While being edited the box must show the bare counter. Otherwise the number is rebuilt even if
  // the counter stayed the same, since its text can depend on the date.
  if (numer_->hasFocus())
    numer_->setText(QString::number(Numer_Dok));
  else
    GenerujNumer();
}

bool OknoEdytora::DokonczNumer() {
  // Saving with the keyboard can leave the focus in the number box, so no focus-out has processed
  // the typed text yet.
  if (IsNew() && numer_->hasFocus()) NumerOpuszczony();
  if (!IsNew() || !numerOdrzucony_) return true;
  vb::MsgBox(numbering::CounterRefusal(QStringLiteral("Numer")), vb::vbExclamation);
  // The refused text is selected, ready to be typed over, and false tells the caller not to save.
  numer_->setFocus();
  numer_->selectAll();
  return false;
}

bool OknoEdytora::ZastapicDokument() {
  return vb::AskDestructive(
      QStringLiteral("Dokument o podanym numerze już istnieje w bazie. Czy chcesz go zastąpić?"), QString(),
      vb::vbYesNo);
}

// True means the save may go on. If found still holds an id then, the user has agreed to replace
// that document; if it is empty, nothing is to be replaced.
bool OknoEdytora::DoZastapienia(std::optional<qint64>& found) const {
  if (!found) return true;
  // A number the user never changed can have been taken by another document since it was offered.
  // Clearing found keeps that document from being replaced, and no question is asked.
  if (IsNew() &&
      numbering::OwnOffer(numer_->text(), Forma_Numeru, offeredCounter_, dataWystawienia_->date())) {
    found.reset();
    return true;
  }
  return ZastapicDokument();
}

void OknoEdytora::PowiedzONumerze(zamowienia::Kind rodzaj, qint64 id, const QString& offered) {
  // Meant for after the save: it reads back the number the file really holds. If 15 was offered
  // and 16 stored, the box is corrected and the user told; equal numbers pass silently. It needs
  // an open database.
  const QString stored = zamowienia::StoredNumber(*CurrentDatabase, rodzaj, id);
  if (stored == offered) return;
  numer_->setText(stored);
  vb::MsgBox(zamowienia::NumerZmienionyTekst(rodzaj, offered, stored), vb::vbInformation);
}

// A new document has no id yet and reports -1.
qint64 OknoEdytora::Id() const { return IsNew() ? -1 : poleId.toLongLong(); }

bool OknoEdytora::eventFilter(QObject* watched, QEvent* event) {
  if (liniaPodwojna_ && watched == liniaPodwojna_ && event->type() == QEvent::Resize) {
    DrawDblLines({liniaPodwojna_}, 0);
    // False lets the frame process the resize itself as well.
    return false;
  }
  for (QLineEdit* box : jednowierszowe_) {
    // Null entries are the indexes taken by multi-line fields.
    if (!box || watched != box) continue;
    if (event->type() == QEvent::FocusIn) {
      // A refused text is left in place for correction, and a stored document keeps showing its
      // full number.
      if (box == numer_ && IsNew() && !numerOdrzucony_) box->setText(QString::number(Numer_Dok));
      // After the click that gave the focus has placed the cursor.
      QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (event->type() == QEvent::FocusOut && box == numer_ && IsNew()) {
      RunGuarded([this] { NumerOpuszczony(); });
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- Goods lines ---------------------------------------------------------------

OknoEdytoraLinii::OknoEdytoraLinii(const QString& id, Panel* panel) : OknoEdytora(id, panel) {}

void OknoEdytoraLinii::ZbudujSiatke(QWidget* strona, const QRect& obszar, int yPrzyciskow) {
  const LinieGridOkno grid = NowaSiatkaLinii(strona, obszar, yPrzyciskow);
  Lista = grid.Lista;
  ButtonAdd = grid.ButtonAdd;
  ButtonEdit = grid.ButtonEdit;
  ButtonDel = grid.ButtonDel;
  ButtonWaluta = grid.ButtonWaluta;
  // Wraps the table just created, so ZaladujSiatke and the line buttons can work only after this
  // method has run.
  linie_ = LinieGrid(Lista);
  connect(ButtonAdd, &BlueCommand::Click, this, Guarded(this, &OknoEdytoraLinii::ButtonAdd_Click));
  connect(ButtonEdit, &BlueCommand::Click, this, Guarded(this, &OknoEdytoraLinii::ButtonEdit_Click));
  connect(ButtonDel, &BlueCommand::Click, this, Guarded(this, &OknoEdytoraLinii::ButtonDel_Click));
  // Mouse events over a table's cells go to its viewport, not to the table widget.
  OnDoubleClick(Lista->viewport(), [this] { RunGuarded([this] { ButtonEdit_Click(); }); });
}

void OknoEdytoraLinii::ZaladujSiatke() {
  SetFlatBorder(Lista);
  SetFlatBorders(this, QStringLiteral("MaskEdBox"));
  linie_.Reset();
}

bool OknoEdytoraLinii::GotowyDoZapisu() {
  // The number is settled first, so a refused one is reported before missing goods are.
  if (!DokonczNumer()) return false;
  if (linie_.Count() > 0) return true;
  vb::MsgBox(QStringLiteral("Brak towaru!"), vb::vbExclamation);
  return false;
}

LinieGrid::Edycja OknoEdytoraLinii::LineDialog() {
  // Built afresh for each use, so the line dialog gets the contractor chosen at that moment.
  LinieGrid::Edycja e = EdycjaLinii();
  e.owner = this;
  e.kontrahentId = kontrahent_.Id;
  return e;
}

void OknoEdytoraLinii::ButtonAdd_Click() { linie_.Dodaj(LineDialog(), JednostkaLinii()); }

void OknoEdytoraLinii::ButtonEdit_Click() {
  // The current row is -1 when none is selected, and there is then nothing to edit.
  if (Lista->rowCount() == 0 || Lista->currentRow() < 0) return;
  // The table counts rows from 0 and LinieGrid from 1, so the first row is passed as 1.
  // ButtonDel_Click converts in the same way.
  linie_.Edytuj(Lista->currentRow() + 1, false, LineDialog(), JednostkaLinii());
}

void OknoEdytoraLinii::ButtonDel_Click() {
  if (Lista->rowCount() == 0 || Lista->currentRow() < 0) return;
  linie_.Usun(Lista->currentRow() + 1);
}
