/*
 * Edits one good or service with its prices, stock, discounts and note. The constructor builds and
 * blanks the fields, then the caller runs PrepareNew for a new record or GetInfo for a stored one;
 * poleId is empty until a save supplies the id. Prices go round one path: the boxes are read into
 * ceny_, ceny_ calculates, and its results are written back to the boxes. SaveTowar checks the
 * fields before it writes, and actions that need the record's id call ZapiszNajpierw first.
 */
#include "registers/towar_uslugi.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "documents/magazyn_open.h"
#include "invoices/towarpole_edit.h"
#include "mainwindow/panelwidgets.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/towar_data.h"
#include "registers/towar_indeks.h"
#include "registers/towar_marza.h"
#include "registers/towar_rabaty.h"
#include "shared/eventhook.h"
#include "shared/flatlook.h"
#include "shared/imagelist.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

const QString kCaption = QStringLiteral("Towar i usługi");

QLabel* Caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

}  // namespace

TowarUslugi::TowarUslugi(int rodzaj, QWidget* parent) : QDialog(parent), Rodzaj(rodzaj) {
  setObjectName(QStringLiteral("TowarUslugi"));
  setWindowTitle(kCaption);
  // The currency dialog serves the export price here: its rate turns the
  // net price into the export one, and the editor keeps no currency.
  SetCurrencyWindow(this);
  SetAfterCurrencyChoice([this] { EksportWgKursu(WalutaDok().kurs); });
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Made without a parent, so the destructor deletes it.
  images_ = new ImageList;
  FillToolbarImages(*images_);
  // The widgets must exist before Form_Load, which fills and blanks them.
  BuildUi();
  Form_Load();
}

TowarUslugi::~TowarUslugi() {
  wLista = nullptr;
  delete images_;
}

// Builds the three tabs, whose order gives the numbers used by SSTab1_Click and setTabVisible: 0
// "Ogólne", 1 "Magazyn", 2 "Inne". Signals are connected at the end, after the tabs are in place.
void TowarUslugi::BuildUi() {
  auto* main = new QVBoxLayout(this);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  main->addWidget(SSTab1);

  // Tab 0 "Ogólne".
  auto* ogolne = new QWidget(SSTab1);
  auto* grid = new QGridLayout(ogolne);
  stan_ = new NumberBox(ogolne);
  stan_->SetField(QStringLiteral("Stan"), NumberBox::Kind::Signed,
                  QStringLiteral("Błędnie podany stan magazynowy!"));
  // Number 3 is left out because the note is a multi-line box of its own, poleTxt3; poleTxt[3]
  // gets no widget here.
  for (int i : {0, 1, 2, 4}) {
    poleTxt[size_t(i)] = i == 4 ? stan_ : new QLineEdit(ogolne);
    poleTxt[size_t(i)]->setObjectName(QStringLiteral("poleTxt%1").arg(i));
    poleTxt[size_t(i)]->installEventFilter(this);
  }
  static const char* const kCeny[6] = {"Cena zakupu netto",     "Cena zakupu brutto",
                                       "Cena sprzedaży netto",  "Cena sprzedaży brutto",
                                       "Cena eksportowa netto", "Cena eksportowa brutto"};
  // The index is the price's number throughout: 0 and 1 are purchase net and gross, 2 and 3 sale,
  // 4 and 5 export. ceny_.Pole and Oblicz use the same numbers.
  for (int i = 0; i < 6; ++i) {
    poleWaluta[size_t(i)] = new PriceEdit(ogolne);
    poleWaluta[size_t(i)]->SetField(QString::fromUtf8(kCeny[i]), NumberBox::Kind::Signed);
    poleWaluta[size_t(i)]->setObjectName(QStringLiteral("poleWaluta%1").arg(i));
    poleWaluta[size_t(i)]->setAlignment(Qt::AlignRight);
    poleWaluta[size_t(i)]->installEventFilter(this);
  }
  ButtonSelect = new BlueCommand(QStringLiteral("..."), ogolne);
  ButtonSelect->setFixedWidth(30);
  poleMiara = new QComboBox(ogolne);
  poleMiara->setEditable(true);
  poleVat = new QComboBox(ogolne);
  poleVat->setEditable(true);
  grid->addWidget(Caption(QStringLiteral("Nazwa towaru/usługi:"), ogolne), 0, 0);
  grid->addWidget(poleTxt[0], 0, 1, 1, 3);
  grid->addWidget(Caption(QStringLiteral("Indeks/kod kreskowy:"), ogolne), 1, 0);
  grid->addWidget(poleTxt[1], 1, 1, 1, 2);
  grid->addWidget(ButtonSelect, 1, 3);
  grid->addWidget(Caption(QStringLiteral("Jednostka miary:"), ogolne), 2, 0);
  grid->addWidget(poleMiara, 2, 1);
  grid->addWidget(Caption(QStringLiteral("PKWiU:"), ogolne), 2, 2);
  grid->addWidget(poleTxt[2], 2, 3);
  grid->addWidget(Caption(QStringLiteral("Cena netto zakupu:"), ogolne), 3, 0);
  grid->addWidget(poleWaluta[0], 3, 1);
  grid->addWidget(Caption(QStringLiteral("VAT (%):"), ogolne), 3, 2);
  grid->addWidget(poleVat, 3, 3);
  grid->addWidget(Caption(QStringLiteral("Cena brutto zakupu:"), ogolne), 4, 0);
  grid->addWidget(poleWaluta[1], 4, 1);

  // Holds what a service does not have: markup, sale prices and stock. SetSize hides them all by
  // hiding this one panel.
  Picture1 = new QWidget(ogolne);
  auto* p1 = new QGridLayout(Picture1);
  p1->setContentsMargins(0, 0, 0, 0);
  poleMarza = new QLabel(QStringLiteral("0"), Picture1);
  poleMarzaAdd = new BlueCommand(QStringLiteral("Ustaw narzut"), Picture1);
  lblStan = Caption(QStringLiteral("Stan:"), Picture1);
  QFont bold = poleTxt[4]->font();
  bold.setBold(true);
  poleTxt[4]->setFont(bold);
  // The boxes were made on the tab in the loops above; they move into the panel so that they are
  // hidden and shown with it.
  poleTxt[4]->setParent(Picture1);
  poleWaluta[2]->setParent(Picture1);
  poleWaluta[3]->setParent(Picture1);
  p1->addWidget(Caption(QStringLiteral("Narzut (%):"), Picture1), 0, 0);
  p1->addWidget(poleMarza, 0, 1);
  p1->addWidget(poleMarzaAdd, 0, 2);
  p1->addWidget(Caption(QStringLiteral("Cena netto sprzedaży:"), Picture1), 1, 0);
  p1->addWidget(poleWaluta[2], 1, 1);
  p1->addWidget(Caption(QStringLiteral("Cena brutto sprzedaży:"), Picture1), 2, 0);
  p1->addWidget(poleWaluta[3], 2, 1);
  p1->addWidget(lblStan, 3, 0);
  p1->addWidget(poleTxt[4], 3, 1);
  grid->addWidget(Picture1, 5, 0, 1, 4);

  Picture2 = new QWidget(ogolne);
  auto* p2 = new QGridLayout(Picture2);
  p2->setContentsMargins(0, 0, 0, 0);
  poleExportChange = new BlueCommand(QStringLiteral("Ustaw wg. kursu"), Picture2);
  poleExportChange->setMinimumWidth(110);
  poleWaluta[4]->setParent(Picture2);
  poleWaluta[5]->setParent(Picture2);
  QLabel* eksport = Caption(QStringLiteral("Ceny sprzedaży na eksport:"), Picture2);
  eksport->setFont(bold);
  p2->addWidget(eksport, 0, 0, 1, 3);
  p2->addWidget(Caption(QStringLiteral("Cena netto sprzedaży:"), Picture2), 1, 0);
  p2->addWidget(poleWaluta[4], 1, 1);
  p2->addWidget(poleExportChange, 1, 2);
  p2->addWidget(Caption(QStringLiteral("Cena brutto sprzedaży:"), Picture2), 2, 0);
  p2->addWidget(poleWaluta[5], 2, 1);
  grid->addWidget(Picture2, 6, 0, 1, 4);
  grid->setRowStretch(7, 1);
  SSTab1->addTab(ogolne, QStringLiteral("Ogólne"));

  // Tab 1 "Magazyn".
  auto* magazyn = new QWidget(SSTab1);
  auto* m = new QVBoxLayout(magazyn);
  m->addWidget(Caption(QStringLiteral("Akcje związane z magazynem:"), magazyn));
  auto* row = new QHBoxLayout;
  MagazynMakeList = new QComboBox(magazyn);
  MagazynMake = new BlueCommand(QStringLiteral("Wykonaj"), magazyn);
  row->addWidget(MagazynMakeList, 1);
  row->addWidget(MagazynMake);
  m->addLayout(row);
  m->addStretch(1);
  SSTab1->addTab(magazyn, QStringLiteral("Magazyn"));

  // Tab 2 "Inne".
  auto* inne = new QWidget(SSTab1);
  auto* in = new QVBoxLayout(inne);
  in->addWidget(Caption(QStringLiteral("Rabaty dla kontrahentów:"), inne));
  tbKontakty = new ToolBarN(inne);
  tbKontakty->setObjectName(QStringLiteral("tbKontakty"));
  tbKontakty->SetImageList(images_);
  // tbKontakty_ButtonClick tells the buttons apart by these keys.
  tbKontakty->ListItems()->Add(QStringLiteral("add"), QStringLiteral("Dodaj"), QStringLiteral("new"));
  tbKontakty->ListItems()->Add(QStringLiteral("edit"), QStringLiteral("Edytuj"), QString());
  tbKontakty->ListItems()->Add(QStringLiteral("del"), QStringLiteral("Usuń"), QString());
  tbKontakty->setFixedHeight(60);
  in->addWidget(tbKontakty);
  RabatyList = new ListView(inne);
  RabatyList->setObjectName(QStringLiteral("RabatyList"));
  // WczytajRabaty and the discount dialog write their cells by this column order, so a moved
  // column means a change in both.
  RabatyList->AddColumn(QStringLiteral("kontrahent"), QStringLiteral("Kontrahent"), 2800);
  RabatyList->AddColumn(QStringLiteral("procent"), QStringLiteral("%"), 700, 1);
  RabatyList->AddColumn(QStringLiteral("nazwa"), QStringLiteral("Nazwa"), 1800);
  RabatyList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  in->addWidget(RabatyList, 1);
  in->addWidget(Caption(QStringLiteral("Dodatkowy opis:"), inne));
  poleTxt3 = new QPlainTextEdit(inne);
  poleTxt3->setObjectName(QStringLiteral("poleTxt3"));
  poleTxt3->installEventFilter(this);
  in->addWidget(poleTxt3, 1);
  SSTab1->addTab(inne, QStringLiteral("Inne"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ButtonSave = new BlueCommand(QStringLiteral("Zapisz"), this);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  ButtonSave->SetDisplayAsDefault(true);
  for (BlueCommand* b : {ButtonSave, ButtonClose}) b->setFixedSize(81, 23);
  buttons->addWidget(ButtonSave);
  buttons->addWidget(ButtonClose);
  main->addLayout(buttons);

  connect(ButtonSave, &BlueCommand::Click, this, &TowarUslugi::ButtonSave_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &TowarUslugi::ButtonClose_Click);
  connect(ButtonSelect, &BlueCommand::Click, this, &TowarUslugi::ButtonSelect_Click);
  connect(poleMarzaAdd, &BlueCommand::Click, this, &TowarUslugi::poleMarzaAdd_Click);
  connect(poleExportChange, &BlueCommand::Click, this, &TowarUslugi::poleExportChange_Click);
  connect(MagazynMake, &BlueCommand::Click, this, &TowarUslugi::MagazynMake_Click);
  connect(tbKontakty, &ToolBarN::ButtonClick, this, &TowarUslugi::tbKontakty_ButtonClick);
  connect(RabatyList, &ListView::ItemDblClick, this, [this](ListItem*) { RabatyList_DblClick(); });
  // This signal comes for typed text, for a chosen entry and for changes made by code, which is
  // why code that fills the box blocks it.
  connect(poleVat, &QComboBox::currentTextChanged, this, [this](const QString&) { poleVat_Change(); });
  connect(SSTab1, &QTabWidget::currentChanged, this, &TowarUslugi::SSTab1_Click);
}

void TowarUslugi::Form_Load() {
  // The first tab became current before its signal was connected, so the handler is called by
  // hand.
  SSTab1_Click(0);
  FlatCombos(this);
  SetFlatBorders(this, QStringLiteral("TextBox"));
  const QString format = TowarFormatCeny(AmountFormat);
  for (PriceEdit* box : poleWaluta) box->SetDisplayFormat(format);
  MagazynMakeList->addItems(towar::MagazynAkcje());
  MagazynMakeList->setCurrentIndex(0);
  // Without an open database the lists stay empty, and both boxes still take typed text. Each list
  // has its own try, so a failure with the units does not keep the VAT rates from loading.
  if (CurrentDatabase && CurrentDatabase->IsOpen()) {
    try {
      poleMiara->addItems(towar::LoadJednostki(*CurrentDatabase));
    } catch (const db::Error&) {
    }
    try {
      // The first entry added to an empty box becomes current; unblocked, that would already start
      // a price calculation.
      const QSignalBlocker block(poleVat);
      poleVat->addItems(towar::LoadStawkiVat(*CurrentDatabase));
    } catch (const db::Error&) {
    }
  }
  // Takes back the entry chosen by the fill, so a new record starts with no unit.
  poleMiara->setCurrentIndex(-1);
  poleMiara->setEditText(QString());
  {
    const QSignalBlocker block(poleVat);
    poleVat->setCurrentIndex(-1);
    poleVat->setEditText(QString());
  }
  for (PriceEdit* box : poleWaluta) box->SetText(QStringLiteral("0"));
  poleTxt[4]->setText(QStringLiteral("0"));
  // The calculator is reset along with the boxes, so no markup or price is left in it.
  ceny_ = TowarCeny();
  poleMarza->setText(QStringLiteral("0"));
  // The warehouse tab stays hidden until GetInfo has loaded a stored good.
  SSTab1->setTabVisible(1, false);
}

// SetSize reads both poleId and Rodzaj, so they are set before it. The empty poleId is what later
// makes SaveTowar store a new record.
void TowarUslugi::PrepareNew(const QString& kat, int rodzaj) {
  poleId.clear();
  poleKat = kat.toLongLong();
  Rodzaj = rodzaj;
  SetSize();
  SSTab1->setTabVisible(1, false);
  setWindowTitle(rodzaj == 0 ? QStringLiteral("Nowa usługa") : QStringLiteral("Nowy towar"));
}

// Fills the editor from the stored record. Purchase gross, export gross, VAT and, for a good, the
// markup are read; the remaining prices are worked out from them. An id that is not a number, or
// that has no record, fills no field; the result is false only after a database error.
bool TowarUslugi::GetInfo(const QString& id) {
  poleId = id;
  try {
    std::optional<towar::Towar> t;
    bool ok = false;
    const qint64 numer = id.toLongLong(&ok);
    if (ok) t = towar::LoadTowar(*CurrentDatabase, numer);
    // Kept as read, because SaveTowar hands it to the save together with the new values.
    wczytany_ = t;
    if (t) {
      Rodzaj = t->rodzaj;
      poleKat = t->kat;
      poleTxt[0]->setText(t->nazwa);
      poleTxt[1]->setText(t->indeks);
      poleMiara->setEditText(t->jm);
      if (Rodzaj != 0) {
        poleTxt[4]->setText(t->stan);
        // A stock shown as the mark (stored beyond any stock) is none to
        // move from: the save sets the stock typed over it.
        stanWczytany_ = stan_->Number();
        // CzytajCeny reads only the price boxes and the VAT, so the markup must reach ceny_ before
        // the calculations below.
        LetMarza(t->marza);
        stored_ = true;
        SSTab1->setTabVisible(1, true);
      }
      poleTxt[2]->setText(t->sww);
      poleWaluta[0]->SetText(QStringLiteral("0"));
      poleWaluta[5]->SetText(t->bruttoExport);
      {
        // Blocked because the handler would calculate from the purchase net price, still 0 here,
        // before the stored gross is in its box.
        const QSignalBlocker block(poleVat);
        poleVat->setEditText(t->vat);
      }
      poleWaluta[1]->SetText(t->brutto);
      poleTxt3->setPlainText(t->opis);
      // The first call works from the purchase gross and the second from the export gross. They
      // come after the VAT and all stored prices are set, since each call reads all the boxes
      // again.
      Oblicz(1);
      Oblicz(5);
      Oblicz(7);
      setWindowTitle(QStringLiteral("Dane towaru lub usługi"));
    }
    // The discounts share the try above, so a failure to read them also blocks saving.
    if (ok) WczytajRabaty(numer);
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
    loadFailed_ = true;
    ButtonSave->SetEnabled(false);
  }
  SetSize();
  return !loadFailed_;
}

// Replaces the whole list. A database error goes to the caller. The cells are set directly on the
// rows, so the list is refreshed once at the end.
void TowarUslugi::WczytajRabaty(qint64 towarId) {
  RabatyList->Clear();
  for (const towar::RabatWiersz& r : towar::LoadRabaty(*CurrentDatabase, towarId)) {
    ListItem* row = RabatyList->Add(QStringLiteral("ID=") + QString::number(r.id), r.kontrahent);
    if (!row) continue;
    row->SubItems(1).Text = r.procent;
    row->SubItems(2).Text = r.nazwa;
  }
  RabatyList->RefreshRows();
}

// Fits the window to Rodzaj and poleId: a service loses the warehouse tab, the index button and
// the panel of sale prices, and a good without an id has its stock labelled as the opening one.
// Call it after either value changes.
void TowarUslugi::SetSize() {
  const bool good = Rodzaj != 0;
  ButtonSelect->SetEnabled(good);
  if (good) {
    Picture1->setVisible(true);
    lblStan->setText(poleId.isEmpty() ? QStringLiteral("Stan początkowy:") : QStringLiteral("Stan:"));
  } else {
    SSTab1->setTabVisible(1, false);
    Picture1->setVisible(false);
  }
  adjustSize();
}

// Brings ceny_ level with the screen; the markup is not read, as it lives in ceny_ and its label
// only shows it.
void TowarUslugi::CzytajCeny() {
  for (size_t i = 0; i < 6; ++i) ceny_.Pole[i] = poleWaluta[i]->Text();
  ceny_.Vat = poleVat->currentText();
}

void TowarUslugi::PokazCeny() {
  // Only a box whose text differs is written, so a box being typed in keeps its cursor as long as
  // its text stands.
  for (size_t i = 0; i < 6; ++i)
    if (poleWaluta[i]->Text() != ceny_.Pole[i]) poleWaluta[i]->SetText(ceny_.Pole[i]);
  poleMarza->setText(ceny_.MarzaLabel());
}

// For 0 to 5, nr is the box the other prices follow from. Reading first is needed, since ceny_
// would otherwise work with the texts of the previous round.
void TowarUslugi::Oblicz(int nr) {
  CzytajCeny();
  ceny_.Oblicz(nr);
  PokazCeny();
}

void TowarUslugi::ObliczMarza(int nr, int index) {
  CzytajCeny();
  ceny_.ObliczMarza(nr, index);
  PokazCeny();
}

// Changes the markup only; the boxes and the label follow at the next calculation.
void TowarUslugi::LetMarza(double marza) { ceny_.LetMarza(marza); }

// Runs after a choice in the currency dialog. The sale net price and the rate give the export net
// price in box 4, and Oblicz(4) then brings the export gross into line. When no price can be
// worked out, the boxes stay as they are.
void TowarUslugi::EksportWgKursu(double kurs) {
  const std::optional<QString> netto = TowarEksportWgKursu(poleWaluta[2]->Number(), kurs);
  if (!netto) return;
  poleWaluta[4]->SetText(*netto);
  Oblicz(4);
}

void TowarUslugi::poleWaluta_KeyUp(int index) {
  // A number no price holds works out nothing: what follows from it shows
  // nothing (not the figures of "1e3" of "1e308"), and leaving the box
  // refuses it.
  Oblicz(index);
}

// A box that cannot be read ends in one of three ways: silence when it is empty and another box
// holds the faulty text, a refusal that keeps the text, or, for text that is no number, a message
// and a 0.
void TowarUslugi::poleWaluta_LostFocus(int index) {
  PriceEdit* box = poleWaluta[size_t(index)];
  const outside::Reading reading = box->Reading();
  if (reading.Ok()) return;
  // A box that shows nothing because its price would follow from a refused
  // one is no text of the user's: that box names the fault.
  if (box->Text().trimmed().isEmpty())
    for (const PriceEdit* other : poleWaluta)
      if (other != box && !other->Text().trimmed().isEmpty() && !other->Reading().Ok()) return;
  if (reading.fault != outside::Fault::NotANumber) {
    // Refused in its box, as typed: turning it to 0 would store a price of
    // 0 without a word.
    box->Take();
    return;
  }
  vb::MsgBox(QStringLiteral("Użyto niewłaściwych znaków w polu liczbowym!"), vb::vbExclamation);
  box->SetText(QStringLiteral("0"));
  // The prices that follow from it follow from the 0 it now holds.
  Oblicz(index);
}

// A new rate keeps the purchase net price and works the others out from it.
void TowarUslugi::poleVat_Change() { Oblicz(0); }

void TowarUslugi::SSTab1_Click(int tab) {
  RabatyList->setVisible(tab == 2);
  MagazynMake->setVisible(tab == 1);
  for (PriceEdit* box : poleWaluta) box->setVisible(tab == 0);
  poleMarzaAdd->setVisible(tab == 0);
  poleExportChange->setVisible(tab == 0);
  ButtonSelect->setVisible(tab == 0);
}

// Returns true only when the record is stored. Each failed check shows its message, moves the
// focus to the field concerned and returns before the database is touched. The save button passes
// true for both flags; ZapiszNajpierw passes false, so a record saved midway needs no index and
// brings no offer of a receipt document.
bool TowarUslugi::SaveTowar(bool indeksWymagany, bool oferujPrzyjecie) {
  const bool good = Rodzaj != 0;
  const towar::Blad blad = towar::SprawdzTowar(good, indeksWymagany, poleTxt[0]->text(), poleTxt[1]->text(),
                                               poleMiara->currentText(), stan_->Reading().Ok());
  if (!blad.komunikat.isEmpty()) {
    vb::MsgBox(blad.komunikat, vb::vbExclamation);
    switch (blad.pole) {
      case towar::PoleTowaru::Nazwa:
        poleTxt[0]->setFocus();
        break;
      case towar::PoleTowaru::Indeks:
        poleTxt[1]->setFocus();
        break;
      case towar::PoleTowaru::Jm:
        poleMiara->setFocus();
        break;
      // What is left is the stock.
      default:
        poleTxt[4]->setFocus();
        break;
    }
    return false;
  }

  // Read again here, as text can enter a box without a key release, for example when pasted with
  // the mouse.
  CzytajCeny();
  if (const towar::Blad ceny = towar::SprawdzCeny(ceny_.Pole, good ? ceny_.Marza() : 0.0);
      !ceny.komunikat.isEmpty()) {
    vb::MsgBox(ceny.komunikat, vb::vbExclamation);
    // cena is negative when no single price is named; -1 then becomes 0, the first box, while 3
    // stays 3.
    poleWaluta[size_t(std::max(ceny.cena, 0))]->setFocus();
    return false;
  }
  if (good) {
    if (const std::optional<QString> brak = ceny_.BrakCenyZakupu()) {
      vb::MsgBox(*brak, vb::vbExclamation);
      poleWaluta[0]->setFocus();
      return false;
    }
  }

  towar::TowarZapis z;
  // 0 stands for a record not stored yet.
  z.id = poleId.isEmpty() ? 0 : poleId.toLongLong();
  z.kat = poleKat;
  z.rodzaj = Rodzaj;
  z.nazwa = poleTxt[0]->text();
  z.indeks = poleTxt[1]->text();
  z.jm = poleMiara->currentText();
  z.sww = poleTxt[2]->text();
  // The checks above have named every price and the stock the boxes refuse.
  const std::optional<double> brutto = poleWaluta[1]->Number();
  const std::optional<double> bruttoExport = poleWaluta[5]->Number();
  // A service is stored with stock 0, whatever its hidden box holds.
  const std::optional<double> stan = good ? stan_->Number() : std::optional<double>(0.0);
  if (!brutto || !bruttoExport || !stan) return false;
  // Of the prices only these two gross ones are stored; GetInfo works the others out from them,
  // the VAT and the markup.
  z.brutto = *brutto;
  z.bruttoExport = *bruttoExport;
  z.vat = poleVat->currentText();
  z.opis = poleTxt3->toPlainText();
  z.stan = *stan;
  z.marza = good ? ceny_.Marza() : 0;
  // The stock and the record as last read go along, so the save knows what the typed values
  // started from.
  z.stanWczytany = stanWczytany_;
  z.wczytany = wczytany_;
  const bool nowy = z.id == 0;
  // Since 0 is a new record, only a negative id is refused here.
  if (!nowy && z.id <= 0) {
    vb::MsgBox(QStringLiteral("Brak bieżącego rekordu."), vb::vbCritical);
    return false;
  }
  qint64 id = 0;
  try {
    id = towar::SaveTowar(*CurrentDatabase, z);
    // The editor may stay open after this save, as it does after ZapiszNajpierw, so the next save
    // has to start from what is stored now.
    if (good) stanWczytany_ = z.stan;
    wczytany_ = towar::LoadTowar(*CurrentDatabase, id);
  } catch (const db::Error& e) {
    // These three errors are shown as a warning and the rest as critical; the editor stays open
    // and keeps its fields.
    const bool mendable = e.Number() == db::errChangedMeanwhile || e.Number() == db::errDataConversion ||
                          e.Number() == db::errLocked;
    vb::MsgBox(e.Description(), mendable ? vb::vbExclamation : vb::vbCritical);
    return false;
  }

  // The list the editor was opened from writes the row from the save's
  // notice (a new one as its selected row).
  poleId = QString::number(id);
  // poleId is set before this point because Dokument() passes it on. The record is stored by now,
  // so the answer does not change the result.
  if (nowy && oferujPrzyjecie && good && PytajOPrzyjecie) {
    if (vb::MsgBox(QStringLiteral("Czy chcesz wystawić dokument przychodu z zewnątrz?"),
                   vb::vbQuestion | vb::vbYesNo) == vb::vbYes) {
      OpenMagazynNewDoc(towar::PrzyjecieRequest(Dokument(), AmountFormat, platform::Today()));
    }
  }
  return true;
}

void TowarUslugi::ButtonSave_Click() {
  // Enter comes here without going through the button, so disabling the button alone would not
  // stop a save after a failed load.
  if (loadFailed_) return;
  if (SaveTowar(true, true)) accept();
}

void TowarUslugi::ButtonClose_Click() { reject(); }

// Makes sure the record has an id. True at once for a stored one; otherwise the user is asked and
// the record saved. On false the caller must stop, as there is still no id.
bool TowarUslugi::ZapiszNajpierw() {
  if (!poleId.isEmpty()) return true;
  if (loadFailed_) return false;
  if (vb::MsgBox(
          QStringLiteral("Aby wykonać tą czynność należy najpierw zapisać istniejące dane. Czy chcesz to "
                         "zrobić?"),
          vb::vbQuestion | vb::vbYesNo) != vb::vbYes)
    return false;
  return SaveTowar(false, false);
}

void TowarUslugi::ButtonSelect_Click() {
  if (!ZapiszNajpierw()) return;
  TowarUslugi_indeks dialog(this);
  // Both ids are set before Form_Load is called on the dialog.
  dialog.poleId = poleId;
  dialog.poleKat = QString::number(poleKat);
  dialog.Form_Load();
  ShowModal(dialog);
}

// No save is asked for first, since the markup belongs to the open editor and not to a stored row.
void TowarUslugi::poleMarzaAdd_Click() {
  TowarUslugi_marza dialog(this);
  dialog.poleTXT[0]->setText(vb::CStr(ceny_.Marza()));
  ShowModal(dialog);
}

// Takes the texts as they stand on the screen, saved or not. They go in by position and all are
// texts, so two swapped ones would still compile.
towar::TowarDokument TowarUslugi::Dokument() const {
  return {poleId,
          poleTxt[0]->text(),
          poleTxt[1]->text(),
          poleMiara->currentText(),
          poleVat->currentText(),
          poleTxt[4]->text(),
          poleWaluta[1]->Text(),
          poleWaluta[3]->Text()};
}

// The rate does not come back here: the callback set in the constructor receives it and calls
// EksportWgKursu.
void TowarUslugi::poleExportChange_Click() { ShowWalutaDialog(*this, QString(), 1, QString()); }

void TowarUslugi::MagazynMake_Click() {
  if (poleId.isEmpty()) return;
  // The action is passed as its place in the list that Form_Load filled from MagazynAkcje, so the
  // order there matters.
  OpenMagazynNewDoc(
      towar::WykonajRequest(MagazynMakeList->currentIndex(), Dokument(), AmountFormat, platform::Today()));
  // The document may have moved the stock.
  try {
    poleTxt[4]->setText(towar::ReadStan(*CurrentDatabase, poleId.toLongLong()));
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
  }
}

void TowarUslugi::tbKontakty_ButtonClick(const QString& key) {
  if (key == QLatin1String("add")) {
    // A discount is stored under the good's id, so a new good is saved first.
    if (!ZapiszNajpierw()) return;
    TowarUslugi_rabaty dialog(this);
    dialog.Editor = this;
    dialog.PrepareNew(poleId);
    ShowModal(dialog);
  } else if (key == QLatin1String("edit")) {
    RabatyList_DblClick();
  } else if (key == QLatin1String("del")) {
    QList<qint64> ids;
    QList<int> rows;
    // Goes from the last row to the first, so the removal below can use the collected numbers:
    // with rows 2 and 5 selected, 5 goes first and 2 keeps its place.
    for (int i = RabatyList->Count(); i >= 1; --i) {
      if (!RabatyList->Item(i)->Selected()) continue;
      ids.append(KeyToId(RabatyList->Item(i)->Key));
      rows.append(i);
    }
    if (ids.isEmpty()) return;
    // The database comes first; when it fails, the list still shows the rows.
    try {
      towar::DeleteRabaty(*CurrentDatabase, ids);
    } catch (const db::Error& e) {
      vb::MsgBox(e.Description(), vb::vbCritical);
      return;
    }
    for (int i : rows) RabatyList->Remove(i);
  }
}

void TowarUslugi::RabatyList_DblClick() {
  ListItem* row = RabatyList->SelectedItem();
  if (!row) return;
  TowarUslugi_rabaty dialog(this);
  dialog.Editor = this;
  // The key carries the discount's id, so "ID=12" opens discount 12, read anew from the database.
  // The dialog writes the changed row back through Editor.
  dialog.GetInfo(QString::number(KeyToId(row->Key)));
  ShowModal(dialog);
}

bool TowarUslugi::eventFilter(QObject* watched, QEvent* event) {
  // Price boxes are dealt with here and leave through the return inside the loop; the general rule
  // below is for the other watched boxes.
  for (int i = 0; i < 6; ++i) {
    if (watched != poleWaluta[size_t(i)]) continue;
    if (event->type() == QEvent::KeyRelease) {
      // The release of the Tab that brought the focus here typed nothing:
      // working the prices out of this box would write over the box just
      // left before its number is checked.
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Tab && key != Qt::Key_Backtab) poleWaluta_KeyUp(i);
    } else if (event->type() == QEvent::FocusIn) {
      QTimer::singleShot(0, poleWaluta[size_t(i)], &QLineEdit::selectAll);
    } else if (event->type() == QEvent::FocusOut && LeftInTheWindow(event)) {
      // After the focus has moved, so that the message box does not fight it.
      QTimer::singleShot(0, this, [this, i] { poleWaluta_LostFocus(i); });
    }
    return QDialog::eventFilter(watched, event);
  }
  if (event->type() == QEvent::FocusIn) {
    // The note is watched too but is no QLineEdit, so the cast gives null and its text is not
    // selected.
    if (auto* box = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, box, &QLineEdit::selectAll);
  }
  return QDialog::eventFilter(watched, event);
}

// Enter saves from anywhere but the note, where it has to start a new line. Both keys return
// without the base class, whose own handling of Enter and Escape would otherwise act on the dialog
// a second time.
void TowarUslugi::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !poleTxt3->hasFocus()) {
    ButtonSave_Click();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    ButtonClose_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}
