/*
 * Runs the import of shop orders and service requests: fetch, preview, import and delete. A
 * one-shot timer started in the constructor calls PobierzZamowienia, which keeps the parsed reply
 * in orders_ and shows it in two ticked lists. A row holds the item's id in its key, and a click
 * or an import goes back through Find to orders_ for the whole item. Deleting sends the ticked ids
 * of both lists to the service and, on success, fetches again; an import calls the same delete
 * afterwards if its option is ticked. Busy and empty_ together decide which buttons are enabled.
 */
#include "registers/mobile_zamowienia.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>
#include <exception>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/dcstyles.h"
#include "internet/mobile_opcje.h"
#include "internet/sendtonet.h"
#include "mainwindow/panel.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/katalog.h"
#include "registers/mobile_import.h"
#include "shared/changes.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/imagelist.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"
#include "shared/xmlexport.h"

namespace {

ListView* NewList(const char* name, QWidget* parent, int x, int y, int w, int h, bool ticks) {
  auto* list = new ListView(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setGeometry(x, y, w, h);
  list->SetCheckboxes(ticks);
  return list;
}

// The day part alone, such as 2024-03-05. An invalid date gives an empty text, as QDate formats it
// so, and the row is still listed.
QString ShortDate(const QDateTime& date) { return date.date().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

Zamowienia_Internet::Zamowienia_Internet(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Zamowienia_Internet"));
  setWindowTitle(QStringLiteral("Import zamówień/zleceń z Internetu"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // The children below sit at fixed coordinates, so the size must stay in step with them:
  // ButtonClose ends at 532 + 100 = 632, which leaves the same 8 pixels on the right as on the
  // left.
  setFixedSize(640, 540);
  QFont bold = font();
  bold.setBold(true);

  Frame1 = new QGroupBox(QStringLiteral("Opcje importu"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setGeometry(8, 4, 624, 64);
  OptDel = new QCheckBox(QStringLiteral("Usuń zamówienia / zlecenia z Internetu po imporcie"), Frame1);
  OptDel->setObjectName(QStringLiteral("OptDel"));
  OptDel->setGeometry(10, 18, 600, 20);
  // Ticked from the start, so an import also deletes the imported items on the service unless the
  // user clears this box first.
  OptDel->setChecked(true);
  OptKontrahenci = new QCheckBox(QStringLiteral("Dodaj nowych kontrahentów do bazy"), Frame1);
  OptKontrahenci->setObjectName(QStringLiteral("OptKontrahenci"));
  OptKontrahenci->setGeometry(10, 40, 600, 20);
  OptKontrahenci->setChecked(true);

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  SSTab1->setGeometry(8, 74, 624, 400);

  auto* zam = new QWidget;
  ListaZam = NewList("ListaZam", zam, 6, 6, 606, 160, true);
  // The order of the columns fixes the SubItems numbers used when the list is filled: the first
  // column is the row's own text, "kontrahent" is SubItems(1) and "uwagi" is SubItems(4). Moving a
  // column means renumbering there; the same holds for the other two lists.
  ListaZam->AddColumn(QStringLiteral("data"), QStringLiteral("Data"), 1400);
  ListaZam->AddColumn(QStringLiteral("kontrahent"), QStringLiteral("Kontrahent"), 2600);
  ListaZam->AddColumn(QStringLiteral("tel"), QStringLiteral("Telefon"), 1500);
  ListaZam->AddColumn(QStringLiteral("email"), QStringLiteral("E-mail"), 1800);
  ListaZam->AddColumn(QStringLiteral("uwagi"), QStringLiteral("Uwagi"), 2000);
  Label2 = new QLabel(QStringLiteral("Lista towaru:"), zam);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(6, 170, 606, 34);
  Label2->setWordWrap(true);
  ListaZamSub = NewList("ListaZamSub", zam, 6, 206, 606, 160, false);
  ListaZamSub->AddColumn(QStringLiteral("nazwa"), QStringLiteral("Nazwa"), 2600);
  ListaZamSub->AddColumn(QStringLiteral("indeks"), QStringLiteral("Indeks"), 1300);
  ListaZamSub->AddColumn(QStringLiteral("jm"), QStringLiteral("Jm."), 700);
  ListaZamSub->AddColumn(QStringLiteral("cena"), QStringLiteral("Cena brutto"), 1300, 1);
  ListaZamSub->AddColumn(QStringLiteral("ilosc"), QStringLiteral("Ilość"), 900, 1);
  ListaZamSub->AddColumn(QStringLiteral("wartosc"), QStringLiteral("Wartość"), 1300, 1);
  // ListaZam_Click takes its row icon from this image list by position.
  ListaZamSub->SetSmallIcons(SharedListIcons().small);
  SSTab1->addTab(zam, QStringLiteral("Zamówienia"));

  auto* zle = new QWidget;
  ListaZle = NewList("ListaZle", zle, 6, 6, 606, 160, true);
  ListaZle->AddColumn(QStringLiteral("data"), QStringLiteral("Data"), 1400);
  ListaZle->AddColumn(QStringLiteral("kontrahent"), QStringLiteral("Kontrahent"), 2600);
  ListaZle->AddColumn(QStringLiteral("przedmiot"), QStringLiteral("Przedmiot"), 1800);
  ListaZle->AddColumn(QStringLiteral("czynnosci"), QStringLiteral("Czynności"), 2000);
  ListaZle->AddColumn(QStringLiteral("tel"), QStringLiteral("Telefon"), 1500);
  Label1 = new QLabel(QStringLiteral("Szczegóły:"), zle);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(6, 170, 606, 34);
  Label1->setWordWrap(true);
  Text1 = new QPlainTextEdit(zle);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setGeometry(6, 206, 606, 160);
  Text1->setReadOnly(true);
  Text1->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: palette(button); }"));
  SSTab1->addTab(zle, QStringLiteral("Zlecenia"));

  zvMobileStatus = new QLabel(this);
  zvMobileStatus->setObjectName(QStringLiteral("zvMobileStatus"));
  zvMobileStatus->setFont(bold);
  zvMobileStatus->setGeometry(8, 480, 400, 18);
  ButtonInfo = new BlueCommand(QStringLiteral("Informacje o usłudze"), this);
  ButtonInfo->setObjectName(QStringLiteral("ButtonInfo"));
  // The font is changed on a copy, so the bold setting reaches the button only through SetFont.
  StdFont infoFont = ButtonInfo->Font();
  infoFont.Bold = true;
  ButtonInfo->SetFont(infoFont);
  ButtonInfo->setGeometry(8, 506, 170, 25);
  // Stays hidden until a fetch ends with nothing listed; PobierzZamowienia shows it then.
  ButtonInfo->hide();
  ButtonDel = new BlueCommand(QStringLiteral("Usuń"), this);
  ButtonDel->setObjectName(QStringLiteral("ButtonDel"));
  ButtonDel->setGeometry(312, 506, 100, 25);
  ButtonOK = new BlueCommand(QStringLiteral("Importuj"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setGeometry(422, 506, 100, 25);
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  ButtonClose->setGeometry(532, 506, 100, 25);

  SendToNet1 = new SendToNet(this);
  connect(SendToNet1, &SendToNet::StatusChanged, zvMobileStatus, &QLabel::setText);
  connect(ButtonDel, &BlueCommand::Click, this, Guarded(this, &Zamowienia_Internet::ButtonDel_Click));
  connect(ButtonOK, &BlueCommand::Click, this, Guarded(this, &Zamowienia_Internet::ButtonOK_Click));
  connect(ButtonInfo, &BlueCommand::Click, this, Guarded(this, &Zamowienia_Internet::ButtonInfo_Click));
  // QDialog::reject ends in done, so closing by this button also stops the connection and saves
  // the column widths.
  connect(ButtonClose, &BlueCommand::Click, this, [this] { reject(); });
  // Model rows count from 0 and ListView items from 1, so a click on the top row, index 0, asks
  // for Item(1).
  connect(ListaZam, &QAbstractItemView::clicked, this,
          Guarded([this](const QModelIndex& index) { ListaZam_Click(ListaZam->Item(index.row() + 1)); }));
  connect(ListaZle, &QAbstractItemView::clicked, this,
          Guarded([this](const QModelIndex& index) { ListaZle_Click(ListaZle->Item(index.row() + 1)); }));

  SetFlatBorder(ListaZamSub);
  SetFlatBorder(Text1);
  try {
    LoadListViewWidths(this);
  } catch (const std::exception&) {
    // Widths the file cannot give keep the window's own.
  }

  // The first fetch runs once the window shows.
  onStart.setInterval(1);
  // A repeating timer of 1 ms would start one fetch after another. The timer can fire only when
  // the event loop runs, thus after the constructor has returned.
  onStart.setSingleShot(true);
  connect(&onStart, &QTimer::timeout, this, Guarded([this] {
    zvMobileStatus->setText(QStringLiteral("Pobieranie danych..."));
    // Paints at once instead of waiting for the event loop, so the status text is on the screen
    // before the request begins.
    repaint();
    PobierzZamowienia();
  }));
  onStart.start();
}

// The body runs before QObject deletes the children, so SendToNet1 still exists here. This covers
// a window destroyed without passing through done.
Zamowienia_Internet::~Zamowienia_Internet() { SendToNet1->StopConnection(); }

// Everything still pending is stopped before the dialog closes: the connection first, then the
// timer, which could otherwise start a fetch for a window closed before its first one. The widths
// are saved only while a database is open.
void Zamowienia_Internet::done(int result) {
  SendToNet1->StopConnection();
  onStart.stop();
  if (CurrentDatabase) {
    try {
      SaveListViewWidths(this);
    } catch (const std::exception&) {
      // The widths are a convenience; a file that refuses them still closes.
    }
  }
  QDialog::done(result);
}

// Delete and Import need both an idle window and a list with rows, while the information button
// needs only the idle window. empty_ is read at the moment of the call, so code that changes it
// must call Busy(false) again for the buttons to follow.
void Zamowienia_Internet::Busy(bool busy) {
  ButtonDel->SetEnabled(!busy && !empty_);
  ButtonOK->SetEnabled(!busy && !empty_);
  ButtonInfo->SetEnabled(!busy);
}

// Looks in the orders or in the service requests, as the flag says, so an id is matched only
// within its own kind. The pointer leads into orders_ and holds until the next fetch replaces it;
// null means that no such item is stored.
const mobile::ShopItem* Zamowienia_Internet::Find(bool order, qint64 id) const {
  for (const mobile::ShopItem& item : order ? orders_.zamowienia : orders_.zlecenia)
    if (item.id == id) return &item;
  return nullptr;
}

// Replaces orders_ and the lists with the service's current reply. It runs at the start and again
// after each successful delete, so ticks the user had cleared come back set.
void Zamowienia_Internet::PobierzZamowienia() {
  ListaZam->Clear();
  const mobile::Account account = mobile::ReadAccount();
  // The buttons go off before the request, which keeps a second import or delete from being
  // started by them while the reply is awaited and read.
  Busy(true);
  const QString reply = SendToNet1->SendData(mobile::ShopAddress(QStringLiteral("/dev/zamowienia2.php")),
                                             mobile::FetchBody(account.id, account.haslo));
  XmlDocument doc;
  QString reason;
  // The reply is read beside the window, which stays busy meanwhile.
  const bool read = mobile::LoadReplyBeside(reply, doc, &reason);
  Busy(false);
  if (!read) {
    // A reply dropped at the size bound says so, not "no reply".
    if (SendToNet1->ReplyTooLarge()) reason = SendToNet::TooLargeReason();
    orders_ = {};
    // Nothing listed, nothing to import or delete.
    empty_ = true;
    Busy(false);
    ShowShopXmlError(QStringLiteral("Wystąpił błąd przy tworzeniu bazy XML!"), reason);
    return;
  }
  ListaZam->Clear();
  ListaZamSub->Clear();
  ListaZle->Clear();
  mobile::ShopOrders parsed;
  QString failure;
  // The message is kept for later instead of being shown here: whatever ReadOrders had put into
  // parsed before it threw is still listed, and only then is the error reported.
  try {
    mobile::ReadOrders(doc.documentElement.get(), &parsed);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  // Must come before the rows are added, because a row's id is looked up in orders_. Pointers that
  // Find gave out earlier end here.
  orders_ = parsed;
  {
    ListFill fill(ListaZam);
    for (const mobile::ShopItem& item : orders_.zamowienia) {
      ListItem* row = ListaZam->Add(QStringLiteral("ID=") + QString::number(item.id), ShortDate(item.data));
      // An item for which Add gives no row stays in orders_ but cannot be ticked, so it is neither
      // imported nor deleted.
      if (!row) continue;
      row->SubItems(1).Text = item.nazwa;
      row->SubItems(2).Text = item.tel;
      row->SubItems(3).Text = item.email;
      // The row takes the first line only; orders_ keeps the whole text.
      row->SubItems(4).Text = FirstLine(item.uwagi);
      // Rows start ticked, so Import pressed straight away takes the whole offer of the fetch.
      row->Checked = true;
    }
  }
  {
    ListFill fill(ListaZle);
    for (const mobile::ShopItem& item : orders_.zlecenia) {
      ListItem* row = ListaZle->Add(QStringLiteral("ID=") + QString::number(item.id), ShortDate(item.data));
      if (!row) continue;
      row->SubItems(1).Text = item.nazwa;
      row->SubItems(2).Text = item.przedmiot;
      row->SubItems(3).Text = FirstLine(item.czynnosci);
      row->SubItems(4).Text = item.tel;
      row->Checked = true;
    }
  }
  // A reply that lists nothing leaves nothing to import or delete, however
  // it ended.
  empty_ = ListaZam->Count() == 0 && ListaZle->Count() == 0;
  // The earlier Busy(false) still used the previous empty_, so the buttons are set again now that
  // the rows are counted.
  Busy(false);
  // A reply that broke off leaves its listed rows usable, but no first row is selected and no
  // details are filled in.
  if (!failure.isEmpty()) {
    vb::MsgBox(failure, vb::vbCritical);
    return;
  }
  if (ListaZam->Count() > 0) {
    // Setting the current index does not emit clicked, so the detail pane is filled by calling the
    // click method directly.
    ListaZam->setCurrentIndex(ListaZam->model()->index(0, 0));
    ListaZam_Click(ListaZam->Item(1));
  }
  if (ListaZle->Count() > 0) {
    ListaZle->setCurrentIndex(ListaZle->model()->index(0, 0));
    ListaZle_Click(ListaZle->Item(1));
  }
  if (empty_) {
    ButtonOK->SetEnabled(false);
    ButtonDel->SetEnabled(false);
    ButtonInfo->show();
  }
  zvMobileStatus->clear();
}

// Shows the buyer and the goods lines of one order. Names, index and unit come from the local
// database, price and quantity from the shop's reply.
void Zamowienia_Internet::ListaZam_Click(ListItem* row) {
  if (!row) return;
  const mobile::ShopItem* item = Find(true, KeyToId(row->Key));
  if (!item) return;
  Label2->setText(mobile::BuyerLine(*item));
  ListaZamSub->Clear();
  const ImageList* icons = ListaZamSub->SmallIcons();
  // The sixth key of the image list; with fewer keys value returns an empty text instead of
  // reading past the end.
  const QString icon = icons ? icons->Keys().value(5) : QString();
  ListFill fill(ListaZamSub);
  int n = 0;
  for (const mobile::ShopLine& line : item->towary) {
    // Counts skipped lines as well, so the key tells the line's place in the order: if the second
    // of three goods is not found, the rows are "L=1" and "L=3". Without an open database no line
    // is shown.
    ++n;
    const std::optional<mobile::TowarLiniiSklepu> goods =
        CurrentDatabase ? mobile::ReadTowarLiniiSklepu(*CurrentDatabase, line.idTowar) : std::nullopt;
    if (!goods) continue;
    ListItem* sub = ListaZamSub->Add(QStringLiteral("L=") + QString::number(n), goods->nazwa);
    if (!sub) continue;
    sub->SmallIcon = icon;
    sub->SubItems(1).Text = goods->indeks;
    sub->SubItems(2).Text = goods->jm;
    sub->SubItems(3).Text = vb::Format(line.brutto, QStringLiteral("0.00"));
    sub->SubItems(4).Text = vb::CStr(line.ilosc);
    // Computed from the unrounded price and rounded only for display: 12.5 times 3 shows as 37.50
    // under the format.
    sub->SubItems(5).Text = vb::Format(line.brutto * line.ilosc, QStringLiteral("0.00"));
  }
}

void Zamowienia_Internet::ListaZle_Click(ListItem* row) {
  if (!row) return;
  const mobile::ShopItem* item = Find(false, KeyToId(row->Key));
  if (!item) return;
  Label1->setText(mobile::BuyerLine(*item));
  Text1->setPlainText(mobile::RequestDetails(*item));
}

// Goes by the tick boxes, not by the selected row, and returns the ids in list order. ListView
// items are numbered from 1 up to and including Count.
QList<qint64> Zamowienia_Internet::TickedIds(ListView* list) const {
  QList<qint64> ids;
  for (int i = 1; i <= list->Count(); ++i)
    if (list->Item(i)->Checked) ids << KeyToId(list->Item(i)->Key);
  return ids;
}

void Zamowienia_Internet::ButtonDel_Click() {
  // One request carries the ids of both lists together. With nothing ticked, no request is sent.
  const QList<qint64> ids = TickedIds(ListaZam) + TickedIds(ListaZle);
  if (ids.isEmpty()) return;
  const mobile::Account account = mobile::ReadAccount();
  Busy(true);
  const QString reply = SendToNet1->SendData(mobile::ShopAddress(QStringLiteral("/dev/zamowienia2.php")),
                                             mobile::DeleteBody(account.id, account.haslo, ids));
  XmlDocument doc;
  QString reason;
  const bool read = mobile::LoadReplyBeside(reply, doc, &reason);
  Busy(false);
  if (!read) {
    // A reply dropped at the size bound says so, not "no reply".
    if (SendToNet1->ReplyTooLarge()) reason = SendToNet::TooLargeReason();
    ShowShopXmlError(QStringLiteral("Wystąpił błąd przy pobieraniu wyniku XML!"), reason);
    return;
  }
  // After a success the rows are not removed one by one; the new fetch rebuilds both lists from
  // what the service still holds, and also handles the case where nothing is left.
  if (mobile::DeleteSucceeded(doc.documentElement.get()))
    PobierzZamowienia();
  else
    vb::MsgBox(QStringLiteral("Wystąpił błąd w usuwaniu."), vb::vbExclamation);
}

// Imports the ticked items into the database, then deletes them on the service if asked. The order
// matters: a failed import returns before the delete, so the service keeps its items and the
// import can be repeated.
void Zamowienia_Internet::ButtonOK_Click() {
  if (!CurrentDatabase) return;
  // An import of nothing would store nothing and delete nothing.
  if (TickedIds(ListaZam).isEmpty() && TickedIds(ListaZle).isEmpty()) {
    vb::MsgBox(mobile::NothingToImportText(), vb::vbExclamation);
    return;
  }
  KatalogShow folder;
  folder.Rodzaj = 0;
  folder.Caption = QStringLiteral("Wybór katalogu dla kontrahenta");
  folder.DoChanges = false;
  folder.Show();

  mobile::ImportRequest request;
  // The items are copied into the request, so the import does not depend on orders_ staying
  // unchanged.
  for (qint64 id : TickedIds(ListaZam))
    if (const mobile::ShopItem* item = Find(true, id)) request.zamowienia << *item;
  for (qint64 id : TickedIds(ListaZle))
    if (const mobile::ShopItem* item = Find(false, id)) request.zlecenia << *item;
  request.dodajKontrahentow = OptKontrahenci->isChecked();
  bool ok = false;
  request.katalog = folder.Katalog.toLongLong(&ok);
  // A failed toLongLong returns 0, which could pass for a real folder id, so ok decides and -1
  // stands for no folder.
  if (!ok) request.katalog = -1;
  request.today = platform::Today();
  mobile::ImportResult result;
  // ImportError alone is handled here; other exceptions go on to the Guarded wrapper of the
  // button.
  try {
    result = mobile::ImportShopItems(*CurrentDatabase, request);
  } catch (const mobile::ImportError& e) {
    if (e.NoFreeNumber())
      ShowUnexpectedError(QString::fromUtf8(e.what()));
    else
      vb::MsgBox(QStringLiteral("Import nie został wykonany; nic nie zapisano.") + QStringLiteral("\r\n") +
                     QString::fromUtf8(e.what()),
                 vb::vbCritical);
    return;
  }
  // The delete reads the ticks again, so the lists must not be refilled between the import and
  // this call. The summary below uses result alone and is unaffected by the refetch.
  if (OptDel->isChecked()) ButtonDel_Click();
  vb::MsgBox(mobile::ImportSummary(result), vb::vbInformation);
}

void Zamowienia_Internet::ButtonInfo_Click() {
  OpcjeMobile window(this);
  ShowModal(window);
}
