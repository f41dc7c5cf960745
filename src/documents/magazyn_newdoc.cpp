/*
 * Runs the modal editor of a warehouse document from an empty window to a saved and optionally
 * printed record. An opener calls Load, which builds the controls and offers a number, then fills
 * texts, rows and currency and calls Show. Each grid row has partners at the same position in
 * listaId_ (goods id) and listaCena_ (unformatted gross price), and in Wiersze for a stored
 * document, so rows must be added and removed in step. ButtonOK_Click gathers this state through
 * Collect, saves it, prints if asked and closes. The free functions at the end reverse, delete or
 * copy stored documents.
 */
#include "documents/magazyn_newdoc.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>

#include "controls/bluecommand.h"
#include "database/tables_columns.h"
#include "documents/magazyn_druk.h"
#include "invoices/faktury_browse.h"
#include "invoices/towarpole.h"
#include "invoices/vat.h"
#include "platform/askdestructive.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/outsidenumber.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "reports/printwindow.h"
#include "reports/vbreport.h"
#include "shared/changes.h"
#include "shared/eventhook.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/modal.h"
#include "shared/numbering.h"
#include "shared/state.h"
#include "shared/text.h"
#include "shared/words.h"

namespace {

// The window of the editor: its closing goes through the editor's question.
class MagazynNewDocForm : public QDialog {
 public:
  explicit MagazynNewDocForm(MagazynNewDoc& owner) : owner_(owner) {}
  // Esc reaches a QDialog as reject(). The base version is not called, because it would close the
  // window without the editor's question.
  void reject() override { owner_.ButtonClose_Click(); }
  // Ends the dialog without asking again. Close uses it once the question has been answered or the
  // save is done, so the overridden reject() must stay out of this path.
  void DoneQuietly(int result) { QDialog::done(result); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The close box: the same question as "Anuluj"; the window closes
    // through ButtonClose_Click when the answer allows it.
    event->ignore();
    owner_.ButtonClose_Click();
  }

 private:
  MagazynNewDoc& owner_;
};

// For example, a control given at left 270 and top 600 lands at 210 and 180 twips on the page.
QRect TabRect(int left, int top, int width, int height) {
  // Places on a tab page are given from the tab control's top edge; the
  // page starts below the tab bar.
  return TwipsRect(left - 60, top - 420, width, height);
}

}  // namespace

// ---- MagazynNewDoc -----------------------------------------------------------

// Until a document is loaded or a new one takes the home currency, the
// editor holds no rate.
MagazynNewDoc::MagazynNewDoc() { currency_.kurs = 0; }

MagazynNewDoc& MagazynNewDoc::Instance() {
  static MagazynNewDoc instance;
  return instance;
}

// Writes through a base reference, so the members that clsKonData adds to the block stay as they
// were. It needs KontrahentInfo, so call it after Load, and refresh the label separately: nothing
// here redraws it.
void MagazynNewDoc::SetKontrahent(const KontrahentBlok& source) {
  KontrahentBlok& k = *KontrahentInfo;
  const QString osoba = k.Osoba;
  k = source;
  // The document stores no person: the carrier keeps its own.
  k.Osoba = osoba;
}

void MagazynNewDoc::UstawWalute(const WalutaDokumentu& waluta) { currency_ = waluta; }

// Unlike UstawWalute, this also rewrites the button caption, so it belongs after Load, when the
// new window's button exists.
void MagazynNewDoc::SetHomeCurrency() {
  currency_.nazwa = QStringLiteral("PLN (polski złoty)");
  currency_.symbol = QStringLiteral("PLN");
  currency_.tabela.clear();
  currency_.kurs = 1;
  SetButtonWalutaCaption(QStringLiteral("Waluta: PLN"));
}

void MagazynNewDoc::BuildWindow() {
  auto* form = new MagazynNewDocForm(*this);
  Form = form;
  // The currency dialog's window and, further down, its button are registered anew for each
  // window, because the previous ones are deleted with theirs.
  SetCurrencyWindow(form);
  Form->setObjectName(QStringLiteral("MagazynNewDoc"));
  Form->setWindowTitle(QStringLiteral("Nowy dokument - magazyn"));
  SetUpFixedWindow(Form, 8820, 7515);

  SSTab1 = new QTabWidget(Form);
  SSTab1->setGeometry(TwipsRect(120, 120, 8565, 6855));
  auto* ogolne = new QWidget;
  auto* inne = new QWidget;
  SSTab1->addTab(ogolne, QStringLiteral("Ogólne"));
  SSTab1->addTab(inne, QStringLiteral("Inne"));

  auto label = [](QWidget* parent, const QString& text, const QRect& place) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(place);
    return l;
  };
  opis[3] = label(ogolne, QStringLiteral("Nazwa dokumentu:"), TabRect(270, 600, 2175, 255));
  opis[4] = label(ogolne, QStringLiteral("Numer:"), TabRect(270, 960, 2175, 255));
  opis[0] = label(ogolne, QStringLiteral("Data wystawienia:"), TabRect(270, 1320, 2175, 255));
  opis[1] = label(ogolne, QStringLiteral("Numer faktury:"), TabRect(240, 1680, 1215, 255));
  opis[5] = label(ogolne, QStringLiteral("Cel:"), TabRect(5160, 600, 2175, 255));
  // The purpose label and box share the area of the contractor block. They start hidden, and
  // SetRwLayout swaps the two groups.
  opis[5]->hide();
  opis[2] = label(inne, QStringLiteral("Uwagi:"), TabRect(240, 600, 855, 255));

  // Just the three single-line boxes live in poletxt. Texts 3 and 4 are the multi-line notes and
  // purpose boxes, which Tekst and SetTekst map to the same numbering.
  for (int i = 0; i < 3; ++i) {
    poletxt[i] = new QLineEdit(ogolne);
    poletxt[i]->setObjectName(QStringLiteral("poletxt%1").arg(i));
  }
  poletxt[0]->setGeometry(TabRect(2520, 600, 2415, 315));
  poletxt[0]->setReadOnly(true);
  poletxt[1]->setGeometry(TabRect(2520, 960, 2415, 315));
  poletxt[2]->setGeometry(TabRect(2520, 1680, 2160, 315));
  // While the number has focus, a new document shows the bare counter for editing; on leaving, the
  // full number is built again from what was typed.
  OnFocus(
      poletxt[1], [this] { poletxt1_GotFocus(); }, [this] { poletxt1_LostFocus(); });

  poleData = new QDateTimeEdit(ogolne);
  poleData->setObjectName(QStringLiteral("poleData"));
  poleData->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  poleData->setCalendarPopup(true);
  poleData->setGeometry(TabRect(2520, 1320, 2415, 315));

  ButtonSelect = MakeButton(ogolne, QStringLiteral("..."), TabRect(4680, 1665, 300, 345));

  poleAdres_bg = new QFrame(ogolne);
  poleAdres_bg->setObjectName(QStringLiteral("poleAdres_bg"));
  poleAdres_bg->setGeometry(TabRect(5160, 600, 3135, 1035));
  poleAdres_bg->setAutoFillBackground(true);
  poleAdres_bg->setBackgroundRole(QPalette::Base);
  poleKontrahent = new QLabel(poleAdres_bg);
  poleKontrahent->setTextFormat(Qt::PlainText);
  // The label gets a position but no size, so each change of its text must be followed by
  // adjustSize, or the new text may be cut off.
  poleKontrahent->move(TwipsToPixelsX(120), TwipsToPixelsY(60));
  ButtonEditAdres = MakeButton(poleAdres_bg, QStringLiteral("Edytuj"), TwipsRect(2385, 630, 660, 345));

  poletxtCel = new QPlainTextEdit(ogolne);
  poletxtCel->setObjectName(QStringLiteral("poletxt4"));
  poletxtCel->setGeometry(TabRect(5160, 840, 3135, 855));
  poletxtCel->hide();

  polePrint = new QCheckBox(QStringLiteral("Drukuj"), ogolne);
  polePrint->setGeometry(TabRect(5160, 1800, 825, 255));
  polePrint->setChecked(true);
  poleChange = new QCheckBox(QStringLiteral("Dokonaj zmiany stanu"), ogolne);
  poleChange->setGeometry(TabRect(6120, 1800, 2025, 255));
  poleChange->setChecked(true);

  Lista = new QTableWidget(0, 6, ogolne);
  Lista->setObjectName(QStringLiteral("Lista"));
  Lista->setGeometry(TabRect(240, 2160, 8145, 4095));
  Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  Lista->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells are not typed into directly. Changes go through EditLine, which updates the hidden id
  // and price lists together with the visible cells.
  Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Lista->verticalHeader()->hide();
  Lista->verticalHeader()->setDefaultSectionSize(TwipsToPixelsY(285));

  ButtonAdd = MakeButton(ogolne, QStringLiteral("Dodaj"), TabRect(270, 6375, 735, 345));
  ButtonEdit = MakeButton(ogolne, QStringLiteral("Edytuj"), TabRect(1110, 6375, 735, 345));
  ButtonDel = MakeButton(ogolne, QStringLiteral("Usuń"), TabRect(1950, 6375, 735, 345));
  ButtonWaluta = MakeButton(ogolne, QStringLiteral("Waluta: PLN"), TabRect(2760, 6360, 1215, 345));
  SetCurrencyButton(ButtonWaluta);

  poletxtUwagi = new QPlainTextEdit(inne);
  poletxtUwagi->setObjectName(QStringLiteral("poletxt3"));
  poletxtUwagi->setGeometry(TabRect(240, 840, 8055, 1395));
  poletxtUwagi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  ButtonOK = MakeButton(Form, QStringLiteral("Zapisz"), TwipsRect(5640, 7080, 1455, 345));
  ButtonClose = MakeButton(Form, QStringLiteral("Anuluj"), TwipsRect(7200, 7080, 1455, 345));

  for (QWidget* widget : std::initializer_list<QWidget*>{poletxt[0], poletxt[1], poletxt[2], poletxtUwagi,
                                                         poletxtCel, poleData, Lista, poleAdres_bg})
    SetFlatBorder(widget);

  // Form is the context object of these connections, so they end with the window, although the
  // editor they call lives on for the next opening.
  QObject::connect(ButtonAdd, &BlueCommand::Click, Form, [this] { ButtonAdd_Click(); });
  QObject::connect(ButtonEdit, &BlueCommand::Click, Form, [this] { ButtonEdit_Click(); });
  QObject::connect(Lista, &QTableWidget::cellDoubleClicked, Form, [this] { ButtonEdit_Click(); });
  QObject::connect(ButtonDel, &BlueCommand::Click, Form, [this] { ButtonDel_Click(); });
  QObject::connect(ButtonEditAdres, &BlueCommand::Click, Form, [this] { ButtonEditAdres_Click(); });
  QObject::connect(ButtonWaluta, &BlueCommand::Click, Form, [this] { ButtonWaluta_Click(); });
  QObject::connect(ButtonSelect, &BlueCommand::Click, Form, [this] { ButtonSelect_Click(); });
  QObject::connect(ButtonOK, &BlueCommand::Click, Form, [this] { ButtonOK_Click(); });
  QObject::connect(ButtonClose, &BlueCommand::Click, Form, [this] { ButtonClose_Click(); });
}

void MagazynNewDoc::Load(qint64 rodzaj, const QString& id, bool dontChangeQuantity,
                         const std::function<bool()>& ask) {
  // A window left from an earlier opening is released first, since BuildWindow overwrites Form and
  // the control pointers.
  if (Form) Unload();
  Rodzaj = rodzaj;
  poleId = id;
  Odczyt.Clear();
  Wiersze.clear();
  OdczytLinie.clear();
  // A stored document keeps its rate; the dialog says so.
  SetShowsStoredRateNote(!poleId.isEmpty());
  nDontChangeQuantity = dontChangeQuantity;
  IdZamowienia = 0;

  listaId_.clear();
  listaCena_.clear();
  KontrahentInfo = std::make_unique<clsKonData>();
  BuildWindow();
  // Set before the change signal is connected at the end of Load, so filling in today's date does
  // not start the period logic of poleData_Change.
  poleData->setDateTime(QDateTime(numbering::Today(), QTime(0, 0)));
  poletxt[0]->setText(magazyn::NazwaRodzaju(Rodzaj));
  newLine_ = false;
  saved_ = false;

  // The editor outlives its windows, so the old pattern is cleared here. With no open database or
  // a failed read, the number is then built from an empty pattern and not from the previous
  // opening's.
  Forma_Numeru.clear();
  if (CurrentDatabase && CurrentDatabase->IsOpen()) {
    // A failure while reading the pattern or the counter does not stop the
    // load: the counter then stays as it was.
    try {
      Forma_Numeru = magazyn::LoadNumberingOptions(*CurrentDatabase).forma;
      // A counter is drawn for a new document alone. offeredCounter_ keeps the value offered while
      // Numer_Dok may later follow what the user types; the save uses the offer to tell an
      // untouched number from a chosen one.
      if (poleId.isEmpty()) {
        const QDate today = numbering::Today();
        offeredCounter_ = Numer_Dok = magazyn::NowyLicznik(
            *CurrentDatabase, Rodzaj, today, ask ? ask : std::function<bool()>(numbering::AskRestart));
        follower_.Start(magazyn::SeriaDokumentow(*CurrentDatabase, Rodzaj), today, Numer_Dok);
      }
    } catch (const db::Error&) {
    }
  }
  GenerujNumer();

  Lista->setHorizontalHeaderLabels({QStringLiteral("Nazwa towaru"), QStringLiteral("Indeks"),
                                    QStringLiteral("Jm."), QStringLiteral("Ilość"), QStringLiteral("VAT"),
                                    QStringLiteral("Cena brutto")});
  // The widths are twips and add up to 7500 of the grid's 8145, which leaves 645 for the frame and
  // a scroll bar.
  const int widths[6] = {2900, 1300, 700, 600, 800, 1200};
  for (int i = 0; i < 6; ++i) Lista->setColumnWidth(i, TwipsToPixelsX(widths[i]));
  // The caption comes from the currency as it stands now, possibly kept from the last opening. A
  // rate of 4.25 with symbol EUR gives "Waluta: EUR"; a rate of exactly 1 gives PLN whatever the
  // symbol.
  SetButtonWalutaCaption(currency_.kurs != 1 ? QStringLiteral("Waluta: ") + currency_.symbol
                                             : QStringLiteral("Waluta: PLN"));
  // poleData_Change may query the database and has no try block of its own. An exception must not
  // escape from a slot into Qt's event loop, hence the guard.
  QObject::connect(poleData, &QDateTimeEdit::dateTimeChanged, Form,
                   [this] { RunGuarded([this] { poleData_Change(); }); });
}

bool MagazynNewDoc::Show() {
  if (!Form) return false;
  // Tells Close that a modal loop is running. Close then just ends the loop, and the controls stay
  // alive until Unload below.
  inExec_ = true;
  ShowModal(*Form);
  inExec_ = false;
  const bool saved = saved_;
  Unload();
  return saved;
}

void MagazynNewDoc::Unload() {
  if (!Form) return;
  QDialog* form = Form;
  Form = nullptr;
  SSTab1 = nullptr;
  opis.fill(nullptr);
  poletxt.fill(nullptr);
  poletxtUwagi = poletxtCel = nullptr;
  poleData = nullptr;
  poleAdres_bg = nullptr;
  poleKontrahent = nullptr;
  polePrint = poleChange = nullptr;
  Lista = nullptr;
  ButtonSelect = ButtonEditAdres = ButtonAdd = ButtonEdit = ButtonDel = ButtonWaluta = ButtonOK =
      ButtonClose = nullptr;
  // Unload can run inside a click handler of one of this window's own buttons. Deleting the form
  // at once would destroy the sender while its signal is still being delivered, so deletion waits
  // for the event loop. The child controls go with the form.
  form->deleteLater();
  KontrahentInfo.reset();
  listaId_.clear();
  listaCena_.clear();
}

void MagazynNewDoc::Close() {
  if (inExec_ && Form) {
    // The cast holds because BuildWindow is what fills Form, and it creates a MagazynNewDocForm.
    // The pointers are cleared afterwards by Show, once ShowModal returns.
    static_cast<MagazynNewDocForm*>(Form)->DoneQuietly(saved_ ? QDialog::Accepted : QDialog::Rejected);
  } else {
    Unload();
  }
}

// ---- Lists and grid ----------------------------------------------------------

void MagazynNewDoc::SetListaNew(const QString& value) { listaId_.append(value); }

void MagazynNewDoc::SetListaValue(qint64 index, const QString& value) {
  // Positions count from 1 like grid rows: index 1 writes listaId_[0]. An index of 0 or beyond the
  // list is ignored and does not extend it.
  if (index >= 1 && index <= listaId_.size()) listaId_[index - 1] = value;
}

void MagazynNewDoc::SetTowarNew(const QString& value) { listaCena_.append(value); }

void MagazynNewDoc::SetTowarValue(qint64 index, const QString& value) {
  if (index >= 1 && index <= listaCena_.size()) listaCena_[index - 1] = value;
}

// Adds the visible row only. The caller must also append one entry with SetListaNew and one with
// SetTowarNew, or EditLine will refuse the row.
qint64 MagazynNewDoc::AddRow(const QString& nazwa) {
  const int row = Lista->rowCount();
  Lista->insertRow(row);
  // Each of the six cells gets an item at once, because SetCell uses the item without a null
  // check.
  for (int col = 0; col < 6; ++col) Lista->setItem(row, col, new QTableWidgetItem);
  Lista->item(row, 0)->setText(nazwa);
  return row + 1;
}

void MagazynNewDoc::SetCell(qint64 row, int col, const QString& text) {
  if (row < 1 || row > Lista->rowCount()) return;
  Lista->item(int(row - 1), col)->setText(text);
}

QString MagazynNewDoc::Cell(qint64 row, int col) const {
  if (!Lista || row < 1 || row > Lista->rowCount()) return QString();
  const QTableWidgetItem* item = Lista->item(int(row - 1), col);
  return item ? item->text() : QString();
}

qint64 MagazynNewDoc::LineCount() const { return Lista ? Lista->rowCount() : 0; }

void MagazynNewDoc::SetRwLayout(bool rw) {
  opis[5]->setVisible(rw);
  poletxtCel->setVisible(rw);
  poleAdres_bg->setVisible(!rw);
}

QString MagazynNewDoc::Tekst(int index) const {
  if (index >= 0 && index < 3) return poletxt[index]->text();
  if (index == 3) return poletxtUwagi->toPlainText();
  if (index == 4) return poletxtCel->toPlainText();
  return QString();
}

void MagazynNewDoc::SetTekst(int index, const QString& text) {
  if (index >= 0 && index < 3) poletxt[index]->setText(text);
  if (index == 3) poletxtUwagi->setPlainText(text);
  if (index == 4) poletxtCel->setPlainText(text);
}

void MagazynNewDoc::KontrahentRefresh() {
  // The caption text is built from the contractor's fields first; reading Caption before this
  // would show the previous text.
  KontrahentInfo->MakeCaption();
  poleKontrahent->setText(KontrahentInfo->Caption);
  poleKontrahent->adjustSize();
}

// ---- Numbering ---------------------------------------------------------------

void MagazynNewDoc::GenerujNumer() {
  if (!Form) return;
  // The counter is taken back from the box before the number is rebuilt, with the current counter
  // passed along. Code that changes Numer_Dok itself must therefore also update the box, or the
  // old text would be read again here.
  Numer_Dok = numbering::CounterFromText(poletxt[1]->text(), Numer_Dok);
  poletxt[1]->setText(numbering::GenerujNumer(Forma_Numeru, Numer_Dok, poleData->date()));
  follower_.Built(poleData->date());
}

void MagazynNewDoc::poletxt1_GotFocus() {
  // A stored document keeps its number text as it is, so neither focus handler touches it.
  if (!Form || !poleId.isEmpty()) return;
  poletxt[1]->setText(QString::number(Numer_Dok));
  poletxt[1]->selectAll();
}

void MagazynNewDoc::poletxt1_LostFocus() {
  if (!Form || !poleId.isEmpty()) return;
  GenerujNumer();
}

void MagazynNewDoc::poleData_Change() {
  if (!poleId.isEmpty()) return;
  // A number keeps its period: a date in another period is offered that
  // period's next free number, a date back in the counter's period its
  // counter again.
  const QDate date = poleData->date();
  // Follow works on copies. Numer_Dok and offeredCounter_ change together, and only when it
  // reports that the date calls for another counter.
  qint64 counter = Numer_Dok, offered = offeredCounter_;
  if (Form &&
      follower_.Follow(date, poletxt[1]->text(), counter, offered, [&](qint64 current, const QDate& today) {
        return magazyn::LicznikNaDzien(*CurrentDatabase, Rodzaj, date, today, current);
      })) {
    Numer_Dok = counter;
    offeredCounter_ = offered;
    // The box must show the new counter's number before GenerujNumer runs below, since that call
    // reads the counter from the box.
    poletxt[1]->setText(numbering::GenerujNumer(Forma_Numeru, Numer_Dok, date));
  }
  // Also runs when the counter stays, so that a number whose pattern contains parts of the date
  // follows the new date.
  GenerujNumer();
}

// ---- Lines -------------------------------------------------------------------

void MagazynNewDoc::ButtonAdd_Click() {
  newLine_ = true;
  const qint64 row = AddRow(QString());
  Lista->setCurrentCell(int(row - 1), 0);
  // A new line starts at the firm's standard rate.
  const bool open = CurrentDatabase && CurrentDatabase->IsOpen();
  SetCell(row, 4, open ? vat::StawkaPodstawowa(*CurrentDatabase) : vat::StawkaPodstawowa(QStringList()));
  // Price and id are appended before EditLine, which requires both lists to reach the row: for a
  // third grid row each must hold three entries.
  SetTowarNew(QStringLiteral("0"));
  SetListaNew(QString());
  EditLine(int(row));
}

void MagazynNewDoc::ButtonEdit_Click() {
  if (!Lista || Lista->currentRow() < 0) return;
  EditLine(Lista->currentRow() + 1);
}

void MagazynNewDoc::EditLine(int row) {
  if (row < 1 || row > Lista->rowCount() || row > listaId_.size() || row > listaCena_.size()) {
    // The new-line mark is cleared on this exit as well; otherwise the next ordinary edit would
    // take its unit from hidePolaJm and not from the row.
    newLine_ = false;
    return;
  }
  try {
    clsTowarPole line;
    line.Owner = Form;
    line.OnlyMagazyn = true;
    line.Choice = true;
    line.CheckSum = false;
    line.KontrahentId = KontrahentInfo ? KontrahentInfo->Id : QString();
    line.Rodzaj = Rodzaj == magazyn::kWZ ? 0 : 1;
    line.Id = listaId_[row - 1];
    // Any rate other than 1 counts as export here: 4.25 sets it, while the home currency leaves it
    // off.
    line.Export = currency_.kurs != 1;
    line.Nazwa = Cell(row, 0);
    // A marked quantity or price is offered as no number: the dialog shows
    // the mark and takes it back only retyped.
    line.Ilosc = magazyn::LiczbaKomorki(Cell(row, 3), 1);
    line.Indeks = Cell(row, 1);
    line.Vat = Cell(row, 4);
    if (newLine_) {
      // A new line starts with the unit of the last accepted line, so after one in "kg" the next
      // also offers "kg". With nothing remembered, the dialog object's own default stays.
      if (!hidePolaJm.isEmpty()) line.Jm = hidePolaJm;
    } else {
      line.Jm = Cell(row, 2);
    }
    line.Brutto =
        stored::ShowsNoNumber(listaCena_[row - 1])
            ? magazyn::LiczbaKomorki(listaCena_[row - 1], 0)
            : companydb::Read(listaCena_[row - 1], companydb::magazyn_dokumenty_pola::brutto).Summed();
    line.Show();
    if (line.Changed) {
      // The list keeps the price unformatted, while column 5 shows it through AmountFormat. Later
      // edits and the save read the list, so display formatting does not alter the stored price.
      listaCena_[row - 1] = vb::CStr(line.Brutto);
      hidePolaJm = line.Jm;
      hidePolaVat = line.Vat;
      listaId_[row - 1] = line.Id;
      SetCell(row, 0, line.Nazwa);
      SetCell(row, 1, line.Indeks);
      SetCell(row, 2, line.Jm);
      SetCell(row, 3, vb::CStr(line.Ilosc));
      SetCell(row, 4, line.Vat);
      SetCell(row, 5, FormatNum(line.Brutto, AmountFormat));
    }
  } catch (const std::exception& e) {
    vb::MsgBox(QString::fromUtf8(e.what()), vb::vbCritical);
  }
  newLine_ = false;
}

void MagazynNewDoc::ButtonDel_Click() {
  if (!Lista) return;
  const int count = Lista->rowCount();
  if (count == 0) return;
  // A single remaining line is removed even when no row is selected. With more lines, a current
  // row is required.
  if (count == 1) {
    Lista->setRowCount(0);
    listaId_.clear();
    listaCena_.clear();
    Wiersze.clear();
    return;
  }
  const int row = Lista->currentRow();
  if (row < 0) return;
  // The stored row ids move up together with the grid, so the lines below keep theirs. The bound
  // checks cover a new document, where Wiersze is empty. OdczytLinie is left alone and still lists
  // the rows that were read.
  if (row < Wiersze.size()) Wiersze.removeAt(row);
  if (row < listaId_.size()) listaId_.removeAt(row);
  if (row < listaCena_.size()) listaCena_.removeAt(row);
  Lista->removeRow(row);
}

// ---- Contractor, currency, invoice -------------------------------------------

void MagazynNewDoc::ButtonEditAdres_Click() {
  if (!KontrahentInfo) return;
  KontrahentInfo->Show();
  if (KontrahentInfo->Changed) {
    poleKontrahent->setText(KontrahentInfo->Caption);
    poleKontrahent->adjustSize();
  }
}

void MagazynNewDoc::ButtonWaluta_Click() { ShowWalutaDialog(*this); }

void MagazynNewDoc::ButtonSelect_Click() {
  const std::optional<QString> numer = ShowFakturyBrowse(Form);
  // The box is checked after the dialog returns, because its pointer is null if the editor was
  // unloaded in the meantime.
  if (numer && poletxt[2]) poletxt[2]->setText(*numer);
}

// ---- Save and close ----------------------------------------------------------

magazyn::Dokument MagazynNewDoc::Collect() const {
  magazyn::Dokument doc(Odczyt.ForSaveOf(poleId.isEmpty(), recordmark::DocumentTexts()));
  doc.rodzaj = Rodzaj;
  doc.poleId = poleId;
  // Stock moves only if the opener permits it and the box is ticked; with nDontChangeQuantity set,
  // a ticked box has no effect.
  doc.ruchStanu = !nDontChangeQuantity && poleChange->isChecked();
  doc.numer = poletxt[1]->text();
  doc.data = poleData->dateTime();
  doc.faktura = poletxt[2]->text();
  doc.uwagi = poletxtUwagi->toPlainText();
  doc.cel = poletxtCel->toPlainText();
  if (KontrahentInfo) {
    doc.kontrahent = *KontrahentInfo;
    // The person is not stored.
    doc.kontrahent.Osoba.clear();
  }
  doc.waluta = currency_;
  doc.numerDok = Numer_Dok;
  doc.zamowienieId = IdZamowienia;
  doc.dzis = numbering::Today();
  for (int r = 1; r <= Lista->rowCount(); ++r) {
    magazyn::Linia line;
    line.idTowar = r <= listaId_.size() ? listaId_[r - 1] : QString();
    line.nazwa = Cell(r, 0);
    line.indeks = Cell(r, 1);
    line.jm = Cell(r, 2);
    line.ilosc = Cell(r, 3);
    line.vat = Cell(r, 4);
    // The price comes from the list and not from column 5, which holds formatted text or a mark.
    line.brutto = r <= listaCena_.size() ? listaCena_[r - 1] : QString();
    // value() gives 0 past the end. In a stored document with two lines, an added third line gets
    // 0, and in a new document each line does.
    line.rowid = Wiersze.value(r - 1);
    doc.linie.append(line);
  }
  doc.odczytLinie = OdczytLinie;
  return doc;
}

bool MagazynNewDoc::ButtonOK_Click() {
  if (!Form) return false;
  if (Lista->rowCount() == 0) {
    vb::MsgBox(QStringLiteral("Proszę wpisać przynajmniej jedną pozycję!"), vb::vbExclamation);
    return false;
  }
  magazyn::SaveResult result;
  try {
    const magazyn::Dokument doc = Collect();
    // Thrown inside the try block on purpose: a closed database takes the same path as a failed
    // save, with a message and the window left open.
    if (!CurrentDatabase || !CurrentDatabase->IsOpen())
      throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
    std::optional<qint64> zastap = magazyn::ZnajdzNumer(*CurrentDatabase, doc.numer, Rodzaj);
    // Another instance's document under the editor's own offer is never
    // replaced: the save gives this one the next free number.
    if (zastap && poleId.isEmpty() &&
        numbering::OwnOffer(doc.numer, Forma_Numeru, offeredCounter_, poleData->date()))
      zastap.reset();
    // For a new document poleId is empty, so any number still found leads to the question. When
    // document 12 is edited, finding 12 is the document itself and needs no question, but finding
    // 15 does.
    if (zastap && QString::number(*zastap) != poleId) {
      if (!vb::AskDestructive(
              QStringLiteral("Dokument o podanym numerze już istnieje w bazie. Czy chcesz go zastąpić?"),
              QString(), vb::vbYesNo))
        return false;
    } else {
      // The save must not be told to replace the very document being saved, so its own id is
      // dropped here.
      zastap.reset();
    }
    result = magazyn::ZapiszDokument(*CurrentDatabase, doc, zastap);
  } catch (const db::Error& e) {
    // A document changed meanwhile, or a value no line keeps: the message
    // says what to do, the window keeps what was typed.
    if (e.Number() == db::errChangedMeanwhile || e.Number() == db::errDataConversion)
      vb::MsgBox(e.Description(), vb::vbExclamation);
    else
      ShowDatabaseError(e);
    return false;
  }
  // A filled numerZajety means that the save used another number than the one typed, so the user
  // is told both.
  if (!result.numerZajety.isEmpty()) {
    poletxt[1]->setText(result.numer);
    vb::MsgBox(magazyn::NumerZmienionyTekst(result.numerZajety, result.numer), vb::vbInformation);
  }

  // An open register writes the document's row from the save's notice.
  if (polePrint->isChecked()) DrukujDokumentMagazynowy(result.id);

  // Set before Close, which derives the dialog's result from it; Show then returns it to the
  // opener.
  saved_ = true;
  Close();
  return true;
}

bool MagazynNewDoc::QueryUnload() {
  // Closing a stored document asks nothing, even if fields were changed; the question is for a new
  // document not yet saved.
  if (poleId.isEmpty() && !saved_)
    return vb::AskDestructive(QStringLiteral("Czy na pewno chcesz zamknąć to okno?"));
  return true;
}

bool MagazynNewDoc::ButtonClose_Click() {
  if (!Form) return true;
  if (!QueryUnload()) return false;
  Close();
  return true;
}

// ---- Module routines ---------------------------------------------------------

bool CofnijStanyDokumentu(qint64 id) {
  // Database errors end here as a message and false, so the caller needs no handler, unlike with
  // UsunDokumentMagazynowy.
  try {
    if (!CurrentDatabase || !CurrentDatabase->IsOpen())
      throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
    magazyn::CofnijStany(*CurrentDatabase, id);
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
    return false;
  }
  return true;
}

void UsunDokumentMagazynowy(qint64 id, bool reverse) {
  if (!CurrentDatabase || !CurrentDatabase->IsOpen())
    throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
  magazyn::UsunDokument(*CurrentDatabase, id, reverse);
}

bool Magazyn_PrepareNewFromId(qint64 id, const std::function<bool()>& ask) {
  if (!CurrentDatabase || !CurrentDatabase->IsOpen()) return false;
  std::optional<magazyn::Zapisany> doc;
  try {
    // The source is read before the editor is touched. If it is missing or unreadable, a window
    // already loaded stays as it is.
    doc = magazyn::LoadDokument(*CurrentDatabase, id);
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return false;
  }
  if (!doc) return false;

  MagazynNewDoc& editor = MagazynNewDoc::Instance();
  // The copy is a WZ whatever kind the source has. The empty id makes it a new document with its
  // own number, and false leaves stock movement permitted.
  editor.Load(magazyn::kWZ, QString(), false, ask);
  // The source's currency is not carried over; without this call the copy would inherit whatever
  // currency the last opening left in the editor.
  editor.SetHomeCurrency();
  editor.poleChange->setChecked(true);
  editor.poleData->setDateTime(QDateTime(platform::Today(), QTime(0, 0)));

  clsKonData& k = *editor.KontrahentInfo;
  editor.SetKontrahent(doc->kontrahent);
  editor.SetTekst(3, doc->uwagi);

  // Row ids are not copied. Load has emptied Wiersze, so Collect gives these lines row id 0 and
  // none refers back to a line of the source.
  for (const magazyn::Linia& line : doc->linie) {
    const qint64 row = editor.AddRow(line.nazwa);
    editor.SetListaNew(line.idTowar);
    editor.SetCell(row, 1, line.indeks);
    editor.SetCell(row, 2, line.jm);
    editor.SetCell(row, 3, line.ilosc);
    editor.SetCell(row, 4, line.vat);
    // A stored price no line holds shows the mark, not 0,00.
    editor.SetCell(
        row, 5,
        stored::ShowsNoNumber(line.brutto) ? stored::OutOfBoundMark() : FormatNum(line.brutto, AmountFormat));
    // The raw stored value is kept even when the cell shows the mark, so EditLine and the save can
    // still recognise it.
    editor.SetTowarNew(line.brutto);
  }

  // The label shows text as it is, so an "&" needs no doubling here.
  const QString crlf = QStringLiteral("\r\n");
  // Written directly because SetKontrahent does not refresh the label. The name is cut to its
  // first line, followed by the street, then the postcode and town; the last line stays empty
  // without a NIP.
  editor.poleKontrahent->setText(FirstLine(k.Nazwa) + crlf + k.Ulica + crlf + k.Kod + QLatin1Char(' ') +
                                 k.Miejscowosc + crlf +
                                 (k.NIP.isEmpty() ? QString() : QStringLiteral("NIP: ") + k.NIP));
  editor.poleKontrahent->adjustSize();
  return true;
}

void Magazyn_NewFromId(qint64 id) {
  if (Magazyn_PrepareNewFromId(id)) MagazynNewDoc::Instance().Show();
}
