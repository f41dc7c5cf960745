/*
 * Keeps the payments of one invoice: a list window with a summary and, opened from it, a window
 * that adds or edits one payment. Payments go straight to the database; after a save the item
 * window has the list refresh that row with RowOf and then calls SaveSum, which reads the sum
 * again and passes it to the invoice's setSuma. Both windows reach the invoice through the
 * FakturaWplatyHost held by the list, whose wplatyId selects the payments. The list window needs
 * Form_Load before GetList, since the column set fills the rows, and Form_Unload at the end.
 */
#include "invoices/faktury_wplaty.h"

#include <optional>

#include <QDateEdit>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QResizeEvent>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/dcstyles.h"
#include "controls/numberbox.h"
#include "controls/toolbarn.h"
#include "documents/kasa_data.h"
#include "documents/kasa_doc.h"
#include "invoices/faktury_edit_calc.h"
#include "mainwindow/panel.h"
#include "platform/askdestructive.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/kondata.h"
#include "reports/printwindow.h"
#include "shared/changes.h"
#include "shared/flatlook.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"
#include "shared/waluta.h"
#include "shared/words.h"

namespace {

// Key of the list's column set: Form_Load looks it up and applies it, Form_Unload removes it, so
// they must use the same text.
const QString kZestaw = QStringLiteral("Faktury - wpłaty");

// The summary panel: a vertical gradient from white down to a warm grey
// above its title line, and one from a darker beige down to white below it.
class PodsumowanieTlo : public QWidget {
 public:
  explicit PodsumowanieTlo(QWidget* parent) : QWidget(parent) {}
  const QFrame* line = nullptr;  // the title line the two gradients meet at

 protected:
  void paintEvent(QPaintEvent*) override {
    using TextEdit::DrawGradient;
    using TextEdit::MakeRGB;
    QPainter painter(this);
    DeviceContext dc(&painter);
    const float w = float(width());
    // Without a line the seam falls at a third of the height; with one it follows LayOut, as the
    // position is read at each paint.
    const float y = line ? float(line->y()) : float(height() / 3);
    DrawGradient(&dc, MakeRGB(255, 255, 255), MakeRGB(240, 237, 225), 0, 0, w, y, 1);
    DrawGradient(&dc, MakeRGB(226, 216, 201), MakeRGB(255, 255, 255), 0, y, w, float(height()) - y, 1);
  }
};

// The dialog's own words above the cause; a file held by another program is
// said plainly, as everywhere (ShowDatabaseError), not as a failure.
void ShowError(const QString& what, const db::Error& e) {
  // For a locked file `what` is dropped; otherwise an empty `what` leaves the description alone,
  // without a blank first line.
  if (e.Number() == db::errLocked)
    ShowDatabaseError(e);
  else
    vb::MsgBox(what.isEmpty() ? e.Description() : what + QStringLiteral("\r\n") + e.Description(),
               vb::vbCritical);
}

}  // namespace

// ==================================================================== list

Faktury_wplaty::Faktury_wplaty(FakturaWplatyHost invoice, const ImageList* imgListButtons, QWidget* parent)
    : QDialog(parent), invoice_(std::move(invoice)), header_(std::make_unique<cFlatHeader>()) {
  BuildWindow();
  if (imgListButtons) Toolbar_main->SetImageList(imgListButtons);
}

// A second call returns at once, so this covers the case where ShowFakturyWplaty is left by an
// exception before its own call.
Faktury_wplaty::~Faktury_wplaty() { Form_Unload(); }

void Faktury_wplaty::BuildWindow() {
  setObjectName(QStringLiteral("Faktury_wplaty"));
  setWindowTitle(QStringLiteral("Faktury - wpłaty"));
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  setFont(font);
  setMinimumSize(TwipsToPixelsX(5400), TwipsToPixelsY(4200));
  resize(TwipsToPixelsX(7215), TwipsToPixelsY(5880));

  Toolbar_main = new ToolBarN(this);
  Toolbar_main->SetTitle(QStringLiteral("Wpłaty"));
  Toolbar_main->ListItems()->Add(QStringLiteral("new"), QStringLiteral("Dodaj"), QStringLiteral("new"));
  Toolbar_main->ListItems()->Add(QStringLiteral("edit"), QStringLiteral("Edytuj"), QStringLiteral("edit"));
  Toolbar_main->ListItems()->Add(QStringLiteral("del"), QStringLiteral("Usuń"), QStringLiteral("del"));
  Toolbar_main->ListItems()->Add(QStringLiteral("kp"), QStringLiteral("KP"), QStringLiteral("new"));
  connect(Toolbar_main, &ToolBarN::ButtonClick, this,
          [this](const QString& key) { Toolbar_main_ButtonClick(key); });

  List = new ListView(this);
  List->setObjectName(QStringLiteral("List"));
  connect(List, &ListView::ColumnClick, this, [this](int position) { List_ColumnClick(position); });
  connect(List, &ListView::ItemDblClick, this, [this](ListItem*) { List_DblClick(); });
  connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { SetButtonsEnabled(); });

  auto* tlo = new PodsumowanieTlo(this);
  Picture1 = tlo;
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Label1 = new QLabel(QStringLiteral("Podsumowanie:"), Picture1);
  QFont bold = font;
  bold.setBold(true);
  Label1->setFont(bold);
  Line1 = new QFrame(Picture1);
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFrameShadow(QFrame::Plain);
  Line1->setStyleSheet(QStringLiteral("color: rgb(190, 180, 160);"));
  tlo->line = Line1;
  Label2 = new QLabel(Picture1);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  connect(ButtonClose, &BlueCommand::Click, this, [this] { ButtonClose_Click(); });
  // LayOut places the child widgets, so they must exist by now.
  LayOut();
}

// Works up from the bottom edge: button, summary panel, then the list takes what is left under the
// toolbar. At 15 twips a pixel and 392 pixels of height, the button starts at 361, the panel at
// 283, and the list gets 192.
void Faktury_wplaty::LayOut() {
  const int w = width();
  const int h = height();
  const int margin = TwipsToPixelsX(120);
  const int toolbarH = TwipsToPixelsY(1125);
  const int panelH = TwipsToPixelsY(1050);
  const int buttonW = TwipsToPixelsX(1215);
  const int buttonH = 23;
  Toolbar_main->setGeometry(0, 0, w, toolbarH);
  const int buttonTop = h - margin - buttonH;
  const int panelTop = buttonTop - margin - panelH;
  // The height is cut off at 0, since a low window would otherwise give a negative one.
  List->setGeometry(margin, toolbarH + margin, w - 2 * margin,
                    std::max(0, panelTop - margin - toolbarH - margin));
  Picture1->setGeometry(margin, panelTop, w - 2 * margin, panelH);
  Label1->setGeometry(TwipsToPixelsX(90), TwipsToPixelsY(45), Picture1->width() - TwipsToPixelsX(180), 16);
  Line1->setGeometry(TwipsToPixelsX(60), Label1->geometry().bottom() + 2,
                     Picture1->width() - TwipsToPixelsX(120), 1);
  Label2->setGeometry(TwipsToPixelsX(90), Line1->y() + 5, Picture1->width() - TwipsToPixelsX(180),
                      panelH - Line1->y() - 7);
  ButtonClose->setGeometry(w - margin - buttonW, buttonTop, buttonW, buttonH);
}

void Faktury_wplaty::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // A minimized window keeps its last layout.
  if (!(windowState() & Qt::WindowMinimized)) LayOut();
}

void Faktury_wplaty::Form_Load() {
  header_->Attach(List);
  header_->SetThinBorder(List, true);
  SetFlatBorder(Picture1);
  try {
    // Remembers whether the column set was there before; one registered elsewhere must outlive
    // this window, so Form_Unload removes just a set added here.
    const bool before = ListColumnSets.Find(kZestaw) != nullptr;
    ApplyListColumns(kZestaw, List, true);
    setAdded_ = !before && ListColumnSets.Find(kZestaw) != nullptr;
  } catch (const db::Error& e) {
    ShowError(QString(), e);
  }
  List->SetSmallIcons(SharedListIcons().small);
  SetButtonsEnabled();
}

void Faktury_wplaty::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // The list still exists here even when the destructor calls, because Qt deletes child widgets
  // later, in the base class.
  header_->Detach();
  // Only the binder this window registered goes; the widths the user left
  // are saved with it.
  if (setAdded_) {
    setAdded_ = false;
    try {
      ListColumnSets.Remove(kZestaw);
    } catch (const db::Error& e) {
      ShowError(QString(), e);
    }
  }
}

void Faktury_wplaty::GetList(qint64 id) {
  idFaktura_ = id;
  List->Clear();
  // Without a column set no rows are read, yet the sum below is still worked out and shown.
  if (lvColData* binder = ListColumnSets.Find(List->Tag)) {
    try {
      db::RecordsetPtr rs = binder->DBMakeQuery(fakturywplaty::ListCondition(), fakturywplaty::ListOrder(),
                                                fakturywplaty::ListParams(id));
      ListFill fill(List);
      for (; !rs->Eof(); rs->MoveNext()) {
        ListItem* row = binder->AddRow(List, rs);
        if (!row) continue;
        row->SmallIcon = QStringLiteral("ok");
      }
    } catch (const db::Error& e) {
      ShowError(QString(), e);
    }
  }
  if (List->Count() > 0) {
    List->ClearSelection();
    // Rows count from 1. Selecting the first gives edit, delete and KP something to work on at
    // once.
    List->Item(1)->SetSelected(true);
  }
  MakeInfo();
  SetButtonsEnabled();
}

// Brings one row up to date from the database. The key, "ID=42" for payment 42, is looked up
// first, so an edited payment refreshes its row, and an unknown one is added just when `add` is
// set. Returns null when there is no row; a db::Error from the update goes to the caller.
ListItem* Faktury_wplaty::RowOf(qint64 idWplaty, bool add) {
  const QString key = QStringLiteral("ID=") + QString::number(idWplaty);
  ListItem* row = List->FindKey(key);
  if (!row && add) {
    row = List->Add(key);
    if (row) row->SmallIcon = QStringLiteral("ok");
  }
  if (!row) return nullptr;
  if (lvColData* binder = ListColumnSets.Find(List->Tag)) {
    db::RecordsetPtr rs;
    binder->DBUpdate(rs, row);
  }
  return row;
}

void Faktury_wplaty::MakeInfo() {
  try {
    // Summed from the stored payments, not from the rows, so it holds whatever columns are shown.
    // On an error suma_ keeps its last value, and that is what the label then shows.
    suma_ = fakturywplaty::SumaWplat(*CurrentDatabase, idFaktura_);
  } catch (const db::Error& e) {
    ShowError(QString(), e);
  }
  Label2->setText(fakturywplaty::Info(invoice_.brutto, suma_));
}

// Adding and KP stay enabled: one needs no row, the other gives its own message without one.
void Faktury_wplaty::SetButtonsEnabled() {
  const bool selected = List->SelectedCount() > 0;
  Toolbar_main->ListItems()->Item(QStringLiteral("edit"))->SetEnabled(selected);
  Toolbar_main->ListItems()->Item(QStringLiteral("del"))->SetEnabled(selected);
}

void Faktury_wplaty::SaveSum() {
  MakeInfo();
  // The callback is optional; MakeInfo must run first, or the invoice would get the sum from
  // before the change.
  if (invoice_.setSuma) invoice_.setSuma(suma_);
}

void Faktury_wplaty::Toolbar_main_ButtonClick(const QString& key) {
  if (key == QLatin1String("new"))
    Nowa();
  else if (key == QLatin1String("edit"))
    Edytuj();
  else if (key == QLatin1String("del"))
    Usun();
  else if (key == QLatin1String("kp"))
    KP();
}

void Faktury_wplaty::Nowa() {
  Faktury_wplaty_item item(*this, this);
  // suma_ has to be current here, as the proposed amount is worked out from it and the gross
  // total. The item window updates row and sum itself when it saves.
  item.PrepareNew(fakturywplaty::ProponowanaKwota(invoice_.brutto, suma_));
  ShowModal(item);
  SetButtonsEnabled();
}

void Faktury_wplaty::Edytuj() {
  ListItem* row = List->SelectedItem();
  if (!row) return;
  Faktury_wplaty_item item(*this, this);
  // When the payment can't be read, GetInfo has shown the error and no window opens.
  if (!item.GetInfo(KeyToId(row->Key))) return;
  ShowModal(item);
  SetButtonsEnabled();
}

void Faktury_wplaty::Usun() {
  if (List->SelectedCount() > 0 &&
      vb::AskDestructive(QStringLiteral("Czy chcesz usunąć wybrane pozycje z listy?"), QString(),
                         vb::vbYesNoCancel | vb::vbQuestion)) {
    QList<int> positions;
    QList<qint64> ids;
    // From the last row up, so positions come out descending: rows 2 and 4 give 4, 2, and removing
    // 4 does not shift 2.
    for (int i = List->Count(); i >= 1; --i) {
      if (!List->Item(i)->Selected()) continue;
      positions << i;
      ids << KeyToId(List->Item(i)->Key);
    }
    try {
      // Under the editor's working copy the payments are shown by no other
      // window until the invoice is saved.
      ChangeHints hints;
      // A negative wplatyId marks the editor's working copy. The hint has to be set before the
      // delete runs.
      if (invoice_.wplatyId < 0) hints.WorkingCopiesOnly();
      fakturywplaty::Usun(*CurrentDatabase, ids);
      for (int position : positions) List->Remove(position);
    } catch (const db::Error& e) {
      ShowError(QStringLiteral("Nie udało się usunąć wybranych wpłat."), e);
    }
    SetButtonsEnabled();
  }
  // Runs even after a refused question or an error, so the label and the invoice get a freshly
  // read sum.
  SaveSum();
}

// Opens a cash document filled from the selected payment. It needs a current cash report, checked
// first, and a selected row; if either is missing, a message ends the call before anything is
// opened.
void Faktury_wplaty::KP() {
  qint64 raport = -1;
  try {
    raport = kasa::GetSelectedKasaRaport(*CurrentDatabase);
  } catch (const db::Error& e) {
    ShowError(QString(), e);
    return;
  }
  if (raport == -1) {
    vb::MsgBox(
        QStringLiteral("Brak bieżącego raportu! Należy ustawić któryś z raportów kasowych jako bieżący."),
        vb::vbExclamation);
    return;
  }
  ListItem* row = List->SelectedItem();
  if (!row) {
    vb::MsgBox(QStringLiteral("Proszę wybrać wpłatę, na podstawie której ma zostać stworzony dokument KP."),
               vb::vbExclamation);
    return;
  }
  // The title and the amount come from the payment's own columns, whatever
  // the list's column set shows.
  fakturywplaty::Wplata w;
  try {
    w = fakturywplaty::Wczytaj(*CurrentDatabase, KeyToId(row->Key));
  } catch (const db::Error& e) {
    ShowError(QString(), e);
    return;
  }
  KasaDocRequest request;
  request.IDRaport = raport;
  request.Tytul = w.tytul;
  request.Kwota = w.kwota;
  request.Waluta = invoice_.waluta;
  if (const KontrahentBlok* k = invoice_.kontrahent) {
    // A copy, so clearing its symbol and person leaves the invoice's contractor alone. A null
    // pointer leaves the request's contractor at its default.
    request.Kontrahent = *k;
    request.Kontrahent.Symbol.clear();
    request.Kontrahent.Osoba.clear();
  }
  if (OpenKasaDocHook)
    OpenKasaDocHook(request, this);
  else
    OpenKasaDocFromPayment(request, this);
}

void Faktury_wplaty::List_ColumnClick(int position) { SortListView(List, position, true); }

void Faktury_wplaty::List_DblClick() { Edytuj(); }

// Nothing is lost by the Rejected result: payments were stored or deleted when the user did so.
void Faktury_wplaty::ButtonClose_Click() { done(QDialog::Rejected); }

// ================================================================= payment

Faktury_wplaty_item::Faktury_wplaty_item(Faktury_wplaty& list, QWidget* parent)
    : QDialog(parent), list_(list) {
  BuildWindow();
  Form_Load();
}

void Faktury_wplaty_item::BuildWindow() {
  setObjectName(QStringLiteral("Faktury_wplaty_item"));
  setWindowTitle(QStringLiteral("Faktury - wpłata"));
  SetUpFixedWindow(this, 5520, 3090);

  auto label = [this](const QString& text, const QRect& place) {
    auto* l = new QLabel(text, this);
    l->setGeometry(place);
    return l;
  };
  label(QStringLiteral("Data wpłaty:"), TwipsRect(120, 165, 1200, 255));
  poleData = new QDateEdit(this);
  poleData->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  poleData->setCalendarPopup(true);
  poleData->setDateRange(fakturyedit::MinPickerDate(), fakturyedit::MaxPickerDate());
  poleData->setGeometry(TwipsRect(1440, 120, 1455, 315));

  label(QStringLiteral("Tytuł:"), TwipsRect(120, 540, 1200, 255));
  label(QStringLiteral("Uwagi:"), TwipsRect(120, 915, 1200, 255));
  for (int i = 0; i < 2; ++i) {
    poletxt[size_t(i)] = new QLineEdit(this);
    poletxt[size_t(i)]->setMaxLength(255);  // the columns' length
    poletxt[size_t(i)]->setGeometry(TwipsRect(1440, 495 + 375 * i, 3915, 315));
  }
  label(QStringLiteral("Kwota:"), TwipsRect(120, 1290, 1200, 255));
  poleCur = new NumberBox(this);
  poleCur->SetField(QStringLiteral("Kwota"), NumberBox::Kind::Signed, QStringLiteral("Niewłaściwa kwota!"));
  poleCur->SetAmountFormat(AmountFormat);
  poleCur->setGeometry(TwipsRect(1440, 1245, 1455, 315));

  Option1 = new QRadioButton(QStringLiteral("Gotówka"), this);
  Option1->setGeometry(TwipsRect(1440, 1695, 1500, 255));
  Option2 = new QRadioButton(QStringLiteral("Przelew:"), this);
  Option2->setGeometry(TwipsRect(3000, 1695, 1500, 255));
  // Cash is the start value. Radio buttons under one parent exclude each other, so one of the two
  // stays checked.
  Option1->setChecked(true);

  ButtonSave = new BlueCommand(QStringLiteral("Zapisz"), this);
  ButtonSave->setGeometry(TwipsRect(2880, 2520, 1215, 345));
  ButtonSave->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  ButtonClose->setGeometry(TwipsRect(4140, 2520, 1215, 345));
  connect(ButtonSave, &BlueCommand::Click, this, [this] { ButtonSave_Click(); });
  connect(ButtonClose, &BlueCommand::Click, this, [this] { ButtonClose_Click(); });
}

void Faktury_wplaty_item::Form_Load() {
  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorders(this, QStringLiteral("MaskEdBox"));
  SetFlatBorders(this, QStringLiteral("DTPicker"));
}

// An id of -1 marks a payment not yet stored. Remarks stay empty and cash stays chosen, as
// BuildWindow left them.
void Faktury_wplaty_item::PrepareNew(double kwota) {
  id_ = -1;
  poleData->setDate(platform::Today());
  const FakturaWplatyHost& invoice = list_.Invoice();
  poletxt[0]->setText(fakturywplaty::TytulNowej(invoice.numer, invoice.data));
  poleCur->setText(fakturyedit::Ogolny(kwota));
}

bool Faktury_wplaty_item::GetInfo(qint64 id) {
  id_ = id;
  fakturywplaty::Wplata w;
  try {
    w = fakturywplaty::Wczytaj(*CurrentDatabase, id);
  } catch (const db::Error& e) {
    ShowError(QString(), e);
    return false;
  }
  // A payment without a valid date leaves the picker at its own default.
  if (w.data.isValid()) poleData->setDate(w.data);
  poletxt[0]->setText(w.tytul);
  poletxt[1]->setText(w.uwagi);
  // An amount an older build stored beyond what a payment can be shows the
  // mark, which the box refuses until the user types the amount.
  poleCur->setText(StrShown(w.kwota));
  // Unchecking the checked button of an exclusive pair does nothing in Qt, so for a transfer the
  // first call has no effect and the second makes the switch; a payment with neither flag shows as
  // cash.
  Option1->setChecked(w.gotowka);
  Option2->setChecked(w.przelew);
  return true;
}

void Faktury_wplaty_item::ButtonSave_Click() {
  const std::optional<double> kwota = poleCur->Take();
  if (!kwota) return;
  // A payment is an amount of the firm's format: one that rounds to nothing
  // (0,001 in a firm of two decimals) is no payment.
  if (*kwota == 0 && poleCur->Spelled().value_or(0) != 0) {
    vb::MsgBox(QStringLiteral("Niewłaściwa kwota!"), vb::vbExclamation);
    poleCur->setFocus();
    poleCur->selectAll();
    return;
  }
  fakturywplaty::Wplata w;
  w.id = id_;
  w.data = poleData->date();
  w.tytul = poletxt[0]->text();
  w.uwagi = poletxt[1]->text();
  w.kwota = *kwota;
  w.gotowka = Option1->isChecked();
  w.przelew = Option2->isChecked();
  qint64 id = -1;
  try {
    // wplatyId ties the payment to the invoice or its working copy; the id comes back so that
    // RowOf can find the row.
    id = fakturywplaty::Zapisz(*CurrentDatabase, list_.Invoice().wplatyId, w);
  } catch (const db::Error& e) {
    // The window stays open with what was typed.
    ShowError(QStringLiteral("Nie udało się zapisać wpłaty."), e);
    return;
  }
  id_ = id;
  try {
    // The payment is stored by now, so a failed refresh is just reported, and the new sum and the
    // closing still follow.
    list_.RowOf(id, true);
  } catch (const db::Error& e) {
    ShowError(QString(), e);
  }
  list_.SaveSum();
  done(QDialog::Accepted);
}

void Faktury_wplaty_item::ButtonClose_Click() { done(QDialog::Rejected); }

// ================================================================== wiring

void ShowFakturyWplaty(FakturaWplatyHost invoice) {
  Panel* panel = Panel::Instance();
  QWidget* owner = invoice.owner;
  // Owner and id are taken before the move empties `invoice`.
  const qint64 id = invoice.wplatyId;
  Faktury_wplaty window(std::move(invoice), panel ? &panel->imgListButtons : nullptr, owner);
  window.Form_Load();
  window.GetList(id);
  ShowModal(window);
  window.Form_Unload();
}
