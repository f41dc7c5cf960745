#include "documents/kasa_doc.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "documents/kasa_commands.h"
#include "documents/kasa_data.h"
#include "documents/kasa_dialog.h"
#include "documents/kasa_page.h"
#include "mainwindow/panel.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/outsidenumber.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "shared/words.h"

namespace {

// An amount box's value: its text read as a Polish number within the
// amounts' bound; 0 for an empty box or a text that is no number (which
// leaving the box turns into 0); none for a number the box refuses (beyond
// the bound), which the save names before it reads the boxes.
std::optional<double> Kwota(const NumberBox* box) {
  const outside::Reading reading = box->Reading();
  if (reading.fault == outside::Fault::NotANumber) return 0.0;
  return reading.Value();
}

}  // namespace

Kasa_Doc::Kasa_Doc(KasaPage* page, QWidget* parent) : QDialog(parent), page_(page) {
  const KasaDialogFrame frame =
      BuildKasaDialog(*this, QStringLiteral("Kasa_doc"), QStringLiteral("Dokument kasowy - opcje"),
                      QStringLiteral("Dokument"), 560, 470);
  SSTab1 = frame.SSTab1;
  ButtonPobierz = frame.ButtonPobierz;
  ButtonClose = frame.ButtonClose;
  QWidget* tab = frame.page;

  auto edit = [this, tab](int i, int x, int y, int w) {
    if (i <= 2) {
      // The number and the position are whole numbers of the report's
      // counters; the window's own message names a position that is none.
      auto* box = new NumberBox(tab);
      if (i == 0) {
        box->SetField(QStringLiteral("Numer dokumentu"), NumberBox::Kind::Counter);
        box->SetLowest(1);
      } else
        box->SetField(i == 1 ? QStringLiteral("Pozycja") : QStringLiteral("Nr raportu"),
                      NumberBox::Kind::Counter, QStringLiteral("Błędnie wypełnione pola z liczbami!"));
      liczby_[size_t(i)] = box;
      poleTxt[size_t(i)] = box;
    } else {
      poleTxt[size_t(i)] = new QLineEdit(tab);
    }
    poleTxt[size_t(i)]->setObjectName(QStringLiteral("poleTxt%1").arg(i));
    poleTxt[size_t(i)]->setGeometry(x, y, w, 22);
    poleTxt[size_t(i)]->installEventFilter(this);
  };
  KasaCaption(tab, QStringLiteral("Data wystawienia:"), 12, 120);
  poleData[0] = NewKasaDatePicker(tab, QStringLiteral("poleData0"), 134, 12, 170);
  KasaCaption(tab, QStringLiteral("Nazwisko kasjera:"), 40, 120);
  Combo1 = new QComboBox(tab);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setEditable(true);
  Combo1->setGeometry(134, 40, 170, 22);
  lblRow[0] = KasaCaption(tab, QStringLiteral("Numer dokumentu:"), 68, 120);
  edit(0, 134, 68, 170);
  QFont bold = poleTxt[0]->font();
  bold.setBold(true);
  poleTxt[0]->setFont(bold);
  lblRow[1] = KasaCaption(tab, QStringLiteral("Pozycja, nr raportu:"), 96, 120);
  edit(1, 134, 96, 82);
  edit(2, 222, 96, 82);
  KasaCaption(tab, QStringLiteral("Plan kasowy:"), 124, 120);
  edit(3, 134, 124, 170);
  poleTxt[3]->setMaxLength(50);

  ramka_ = NowaRamkaKontrahenta(tab, QRect(314, 12, 212, 134), QRect(6, 6, 200, 92), QPoint(130, 104));
  poleAdres_bg = ramka_.tlo;
  poleKontrahent = ramka_.etykieta;
  ButtonEditAdres = ramka_.edytuj;

  tabBG = new QFrame(tab);
  tabBG->setObjectName(QStringLiteral("tabBG"));
  tabBG->setFrameShape(QFrame::Box);
  tabBG->setGeometry(10, 156, 516, 172);
  auto* header = new QLabel(QStringLiteral(" Rodzaj zobowiązania:"), tabBG);
  header->setGeometry(1, 1, 380, 20);
  header->setStyleSheet(QStringLiteral("background:#DDEBFA; border-bottom:1px solid #3A6EA5;"));
  auto* headerVal = new QLabel(QStringLiteral(" Wartość"), tabBG);
  headerVal->setAlignment(Qt::AlignCenter);
  headerVal->setGeometry(381, 1, 134, 20);
  headerVal->setStyleSheet(header->styleSheet());
  for (int i = 0; i < 5; ++i) {
    auto* combo = new QComboBox(tabBG);
    combo->setObjectName(QStringLiteral("TabItem%1").arg(i));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setGeometry(6, 28 + i * 28, 370, 22);
    TabItem[size_t(i)] = combo;
    auto* cur = new NumberBox(tabBG);
    cur->setText(QStringLiteral("0"));
    cur->SetField(QStringLiteral("Kwota"), NumberBox::Kind::Signed,
                  QStringLiteral("Proszę wypełnić pola z kwotami!"));
    cur->SetAmountFormat(AmountFormat);
    cur->setObjectName(QStringLiteral("TabCur%1").arg(i));
    cur->setAlignment(Qt::AlignRight);
    cur->setGeometry(384, 28 + i * 28, 124, 22);
    cur->installEventFilter(this);
    connect(cur, &QLineEdit::textChanged, this, Guarded([this] { UpdateRazem(); }));
    TabCur[size_t(i)] = cur;
  }
  ButtonWaluta = new QPushButton(QStringLiteral("Waluta: PLN"), tab);
  // The currency is stored plainly; the button changes only through the dialog.
  SetCurrencyWindow(this);
  SetCurrencyButton(ButtonWaluta);
  ButtonWaluta->setObjectName(QStringLiteral("ButtonWaluta"));
  ButtonWaluta->setGeometry(10, 338, 120, 24);
  ButtonWaluta->setAutoDefault(false);
  auto* razem = new QLabel(QStringLiteral("Razem:"), tab);
  razem->setGeometry(330, 342, 60, 17);
  // The empty document's total is written as every amount is: "0,00".
  lblRazem = new QLabel(vb::Format(0.0, QStringLiteral("0.00")), tab);
  lblRazem->setObjectName(QStringLiteral("lblRazem"));
  lblRazem->setFont(bold);
  lblRazem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblRazem->setGeometry(394, 340, 124, 20);

  connect(ButtonPobierz, &BlueCommand::Click, this, Guarded(this, &Kasa_Doc::ButtonPobierz_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Kasa_Doc::ButtonClose_Click));
  connect(ButtonEditAdres, &QPushButton::clicked, this, Guarded(this, &Kasa_Doc::ButtonEditAdres_Click));
  connect(ButtonWaluta, &QPushButton::clicked, this, Guarded(this, &Kasa_Doc::ButtonWaluta_Click));
  Form_Load();
}

void Kasa_Doc::Form_Load() {
  if (!AddKasjerzy(Combo1)) return;
  try {
    const QStringList titles = kasa::TytulyPodpowiedzi(*CurrentDatabase);
    for (QComboBox* combo : TabItem) {
      combo->addItems(titles);
      combo->model()->sort(0);
      combo->setCurrentIndex(-1);
    }
  } catch (const db::Error&) {
    // The lists keep what was read; any text can be typed.
  }
}

void Kasa_Doc::UstawWzoryNumerowKasy() {
  const int year = platform::Today().year();
  wzorKP_ = kasa::WzorNumeru(kasa::KP, year);
  wzorKW_ = kasa::WzorNumeru(kasa::KW, year);
}

bool Kasa_Doc::NumerEdytowalny() const { return id_ < 0 && (kind_ == kasa::KP || kind_ == kasa::KW); }

void Kasa_Doc::NumerFocusOut() {
  NumberBox* numer = liczby_[0];
  // A text that is no document's number ("abc", "-0", a fraction, one
  // beyond the bound) stays as typed, for the save to name in the box: it
  // never becomes a number of its own.
  const outside::Reading reading = numer->Reading();
  numerWzor_ = reading.Ok();
  if (!numerWzor_) return;
  nr_ = qint64(*reading.Value());
  numer->setText(kasa::NumerDokumentu(kind_ == kasa::KP ? wzorKP_ : wzorKW_, nr_));
}

void Kasa_Doc::PrepareNew(qint64 IDRaport, int kind, const QString& Tytul, double Kwota) {
  id_ = -1;
  currency_.kurs = 1;
  kind_ = kind;
  nr_ = 0;
  UstawWzoryNumerowKasy();
  kontrahent_ = clsKonData();
  idRaport_ = IDRaport;
  try {
    const std::optional<kasa::NowyDokument> nowy =
        CurrentDatabase ? kasa::PrzygotujNowy(*CurrentDatabase, IDRaport, kind) : std::nullopt;
    if (nowy) {
      poleTxt[1]->setText(QString::number(nowy->pozycja_nr));
      poleTxt[2]->setText(nowy->numer_raportu);
      nr_ = nowy->nr;
      Combo1->setCurrentText(nowy->kasjer);
      if (!nowy->uwagaLicznika.isEmpty()) vb::MsgBox(nowy->uwagaLicznika, vb::vbExclamation);
    }
  } catch (const db::Error& error) {
    vb::MsgBox(error.Description(), vb::vbCritical);
  }
  poleTxt[0]->setText(QString::number(nr_));
  if (NumerEdytowalny())
    NumerFocusOut();
  else
    poleTxt[0]->setText(QStringLiteral("0"));
  poleData[0]->setDateTime(platform::Now());
  const bool numbered = kind == kasa::KP || kind == kasa::KW;
  lblRow[0]->setVisible(numbered);
  poleTxt[0]->setVisible(numbered);
  lblRow[1]->setVisible(false);
  poleTxt[1]->setVisible(false);
  poleTxt[2]->setVisible(false);
  TabItem[0]->setCurrentText(Tytul);
  TabCur[0]->setText(StrShown(Kwota));
}

bool Kasa_Doc::GetInfo(qint64 id) {
  UstawWzoryNumerowKasy();
  kontrahent_ = clsKonData();
  id_ = id;
  std::optional<kasa::DokumentKasowy> d;
  if (!RunGuarded([&] {
        odczyt_ = recordmark::Take(*CurrentDatabase);
        d = kasa::ReadDokument(*CurrentDatabase, id);
      }) ||
      !d)
    return false;
  idRaport_ = d->id_raport;
  kind_ = d->kind;
  poleTxt[0]->setText(d->numer);
  poleTxt[1]->setText(QString::number(d->pozycja_nr));
  poleTxt[2]->setText(QString::number(d->pozycja_raport));
  poleTxt[3]->setText(d->plankasowy);
  poleData[0]->setDateTime(d->data);
  currency_ = d->waluta;
  ButtonWaluta->setText(QStringLiteral("Waluta: ") + currency_.symbol);
  static_cast<KontrahentBlok&>(kontrahent_) = d->kontrahent;
  PokazKontrahenta(kontrahent_, ramka_);
  for (int i = 0; i < 5; ++i) {
    TabItem[size_t(i)]->setCurrentText(d->item[size_t(i)]);
    TabCur[size_t(i)]->setText(StrShown(d->item_val[size_t(i)]));
  }
  Combo1->setCurrentText(d->kasjer_nazwisko);
  return true;
}

void Kasa_Doc::UpdateRazem() {
  // A stored amount no entry holds stands in its box as the mark, and
  // marks the total it would be in; so does an amount typed beyond what an
  // entry holds, which the save refuses: the total is never the others' sum.
  double sum = 0;
  bool poza = false;
  for (const NumberBox* box : TabCur) {
    const std::optional<double> kwota = Kwota(box);
    sum += kwota.value_or(0);
    poza = poza || !kwota || box->NumberText() == stored::OutOfBoundMark();
  }
  lblRazem->setText(poza ? stored::OutOfBoundMark() : FormatShown(sum, QStringLiteral("0.00")));
}

void Kasa_Doc::ButtonEditAdres_Click() { EdytujKontrahenta(kontrahent_, ramka_); }

void Kasa_Doc::ButtonWaluta_Click() { ShowWalutaDialog(*this); }

kasa::DokumentKasowy Kasa_Doc::Dokument() const {
  kasa::DokumentKasowy d(odczyt_.ForSaveOf(id_ < 0, recordmark::DocumentTexts()));
  d.id = id_;
  d.id_raport = idRaport_;
  d.kind = kind_;
  d.numer = poleTxt[0]->text();
  // The save has taken both as whole numbers.
  d.pozycja_nr = qint64(liczby_[1]->Number().value_or(0));
  d.pozycja_raport = qint64(liczby_[2]->Number().value_or(0));
  d.plankasowy = poleTxt[3]->text();
  d.data = poleData[0]->dateTime();
  d.kontrahent = kontrahent_;
  d.kasjer_nazwisko = Combo1->currentText();
  d.waluta = currency_;
  for (int i = 0; i < 5; ++i) {
    d.item[size_t(i)] = TabItem[size_t(i)]->currentText();
    // The save has taken every amount.
    d.item_val[size_t(i)] = Kwota(TabCur[size_t(i)]).value_or(0);
  }
  return d;
}

void Kasa_Doc::ButtonPobierz_Click() {
  // Enter saves from inside the number box too: the number typed must be a
  // counter, and the box is left first, so it shows and stores its pattern
  // as after a click elsewhere.
  if (NumerEdytowalny() && !numerWzor_) {
    if (!liczby_[0]->TakeCounter()) return;
    if (liczby_[0]->hasFocus()) liczby_[0]->clearFocus();
    if (!numerWzor_) NumerFocusOut();
  }
  if (Combo1->currentText().isEmpty()) {
    vb::MsgBox(QStringLiteral("Proszę wypełnić pola!"), vb::vbExclamation);
    return;
  }
  if (kontrahent_.Nazwa.isEmpty()) {
    vb::MsgBox(QStringLiteral("Proszę podać kontrahenta!"), vb::vbExclamation);
    return;
  }
  // An amount beyond what a balance can hold is no amount either.
  // An empty amount is none; any other text the box must read.
  for (NumberBox* box : TabCur)
    if (!box->IsEmpty() && !box->Take()) return;
  if (Kwota(TabCur[0]).value_or(0) == 0) {
    vb::MsgBox(QStringLiteral("Proszę wypełnić pola z kwotami!"), vb::vbExclamation);
    return;
  }
  for (NumberBox* pozycja : {liczby_[1], liczby_[2]})
    if (!pozycja->TakeCounter()) return;
  kasa::ZapisWynik wynik;
  try {
    wynik = kasa::ZapiszDokument(*CurrentDatabase, Dokument(), nr_, kind_ == kasa::KP ? wzorKP_ : wzorKW_);
  } catch (const db::Error& error) {
    if (error.Number() == db::errChangedMeanwhile || error.Number() == db::errDataConversion)
      vb::MsgBox(error.Description(), vb::vbExclamation);
    else
      ShowDatabaseError(error);
    return;
  }
  id_ = wynik.id;
  if (!wynik.numerZajety.isEmpty())
    vb::MsgBox(kasa::NumerZmienionyTekst(wynik.numerZajety, wynik.numer), vb::vbInformation);
  // The cash page follows the save's notice: the report's entries, its
  // balances in its node and status.
  accept();
}

void Kasa_Doc::ButtonClose_Click() { reject(); }

bool Kasa_Doc::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // The bare number to edit; a number the box refused stays as typed.
    if (watched == poleTxt[0] && NumerEdytowalny() && numerWzor_) {
      numerWzor_ = false;
      poleTxt[0]->setText(QString::number(nr_));
    }
    if (auto* line = qobject_cast<QLineEdit*>(watched))
      QTimer::singleShot(0, line, [line] { line->selectAll(); });
  } else if (event->type() == QEvent::FocusOut) {
    if (watched == poleTxt[0] && NumerEdytowalny()) NumerFocusOut();
    for (NumberBox* box : TabCur)
      if (watched == box) {
        // A number beyond the bound stays as typed, for the save to name.
        const outside::Reading reading = box->Reading();
        if (reading.fault == outside::Fault::NotANumber)
          box->setText(QStringLiteral("0"));
        else if (const std::optional<double> kwota = reading.Value())
          box->setText(vb::Format(*kwota, QStringLiteral("#,##") + AmountFormat));
      }
  }
  return QDialog::eventFilter(watched, event);
}

void Kasa_Doc::UstawDane(const WalutaDokumentu& waluta, const KontrahentBlok& kontrahent) {
  currency_ = waluta;
  static_cast<KontrahentBlok&>(kontrahent_) = kontrahent;
  PokazKontrahenta(kontrahent_, ramka_);
}

bool OpenKasaDocFromPayment(const KasaDocRequest& request, QWidget* parent) {
  if (request.IDRaport < 0) return false;
  KasaPage* page = KasaPage::Current();
  Kasa_Doc doc(page, parent);
  doc.PrepareNew(request.IDRaport, kasa::KP, request.Tytul, request.Kwota);
  doc.UstawDane(request.Waluta, request.Kontrahent);
  return ShowModal(doc) == QDialog::Accepted;
}
