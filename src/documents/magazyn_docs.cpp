/*
 * Runs the register of warehouse documents: a modal window that lists them by kind, date range,
 * text and chosen goods, and opens, deletes, prints, reports or invoices them. Form_Load restores
 * the columns and sorting and ends in GetKat, which turns the controls into a magazyn::Filtr,
 * keeps it in lastQuery_ for the report and refills the list. Rows carry the key "ID=" plus the
 * document id, and the commands read the id back from it. Changes saved elsewhere arrive as
 * notices and go to DocumentsChanged, which rewrites single rows or refills. A caller sets the
 * goods filter first, then calls Form_Load, shows the window and calls Form_Unload, as
 * ShowMagazynDocs does.
 */
#include "documents/magazyn_docs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <cmath>

#include "controls/kat.h"
#include "controls/toolbarn.h"
#include "documents/magazyn_druk.h"
#include "documents/magazyn_newdoc.h"
#include "documents/magazyn_raport.h"
#include "invoices/faktury_new_open.h"
#include "invoices/faktury_newfromid.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/askdestructive.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "registers/towar_mini.h"
#include "registers/towar_section.h"
#include "reports/printing.h"
#include "reports/printwindow.h"
#include "reports/vbreport.h"
#include "shared/changes.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/imagelist.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/text.h"
#include "shared/words.h"

namespace {

// Keys, captions and widths are parallel arrays in the order of the cells WriteRow fills. The same
// positions, counted from 0, are the sort keys, so 2 is the date; moving a column changes what a
// stored "magazyn_sort" or "magazyn_headers" means.
const char* const kColumnKeys[] = {"rodzaj", "numer", "data", "nazwa"};
const char* const kColumnCaptions[] = {"Rodzaj", "Numer", "Data", "Kontrahent / cel"};
// The values of a new database.
const int kDefaultWidths[] = {2910, 1305, 1305, 1400};

// The position matters: BuildWindow gives entry i the data i - 1, so the six kinds must stand in
// the order of their numbers 0 to 5 after the entry for all kinds.
const char* const kFilterEntries[] = {"(Wszystkie rodzaje dokumentów)", "WZ - wydanie na zewnątrz",
                                      "PZ - przychód z zewnątrz",       "ZZ - zwrot zewnętrzny",
                                      "RW - rozchód wewnętrzny",        "KR - korekta",
                                      "Przychód wewnętrzny (PW)"};

// A whole number from the settings text, or the fallback when it is missing
// or not a number.
int OptionNumber(const QString& key, int n, int fallback) {
  // toInt also fails on empty text, so a missing setting and a damaged one both end in the
  // fallback. A stored "0" is a valid number and is kept.
  bool ok = false;
  const QString text = GetInneOpcja(key, n).trimmed();
  const int value = text.toInt(&ok);
  return ok ? value : fallback;
}

}  // namespace

// Builds the widgets but loads no data; that waits for Form_Load, so a caller can still set the
// goods filter in between. Today is a replaceable function, and Form_Load takes the default date
// range from it.
MagazynDocs::MagazynDocs(const ImageList* imgListButtons, QWidget* parent) : QDialog(parent) {
  Today = [] { return platform::Today(); };
  BuildWindow();
  if (imgListButtons) Toolbar_main->SetImageList(imgListButtons);
  // Documents saved while the register is open (in the editor it opens).
  ChangeNotifier::Instance().Listen(this, [this](const ChangeNotice& notice) {
    // Applied(Lista) is true for a change this window has already shown itself, as after its own
    // delete; handling that notice too would do the work twice.
    if (notice.Has(kFollows) && !notice.Applied(Lista)) DocumentsChanged(notice);
  });
}

MagazynDocs::~MagazynDocs() = default;

// Creates the controls and wires their signals to the handlers. Sizes are in twips and converted.
// Several widgets are filled before their signals are connected, and that order must stay, since
// filling them emits signals too.
void MagazynDocs::BuildWindow() {
  setObjectName(QStringLiteral("MagazynDocs"));
  setWindowTitle(QStringLiteral("Dokumenty - magazyn"));
  SetUpFixedWindow(this, 9630, 6225);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  setFont(font);

  Toolbar_main = new ToolBarN(this);
  Toolbar_main->setGeometry(0, 0, width(), TwipsToPixelsX(1125));
  Toolbar_main->SetTitle(QStringLiteral("Dokumenty"));
  Toolbar_main->ListItems()->Add(QStringLiteral("new"), QStringLiteral("Nowy"), QStringLiteral("new"));
  Toolbar_main->ListItems()->Add(QStringLiteral("edit"), QStringLiteral("Edytuj"), QStringLiteral("edit"));
  Toolbar_main->ListItems()->Add(QStringLiteral("del"), QStringLiteral("Usuń"), QStringLiteral("del"));
  Toolbar_main->ListItems()->Add(QStringLiteral("print"), QStringLiteral("Drukuj"), QStringLiteral("print"));
  Toolbar_main->ListItems()->Add(QStringLiteral("raporty"), QStringLiteral("Raport"),
                                 QStringLiteral("raporty"));
  connect(Toolbar_main, &ToolBarN::ButtonClick, this,
          [this](const QString& key) { Toolbar_main_ButtonClick(key); });

  SSTab1 = new QTabWidget(this);
  SSTab1->setGeometry(TwipsRect(120, 1200, 9375, 4605));
  auto* dokumenty = new QWidget;
  auto* inne = new QWidget;
  SSTab1->addTab(dokumenty, QStringLiteral("Dokumenty"));
  SSTab1->addTab(inne, QStringLiteral("Inne"));
  // Connected after both addTab calls, because adding the first tab already changes the current
  // index from -1 to 0. The signal brings the new index alone, so lastTab_ remembers the one being
  // left for SSTab1_Click.
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) {
    const int previous = lastTab_;
    lastTab_ = SSTab1->currentIndex();
    SSTab1_Click(previous);
  });

  Docs = new QComboBox(dokumenty);
  // Wide enough for "(Wszystkie rodzaje dokumentów)"; the text filter gives
  // up the room.
  Docs->setGeometry(TwipsRect(240, 120, 2835, 330));
  // The data is the kind number: -1 for all kinds, 0 for WZ, up to 5 for PW. The entries go in
  // before the signals are connected, so the index change made by the first one starts no query.
  for (int i = 0; i < 7; ++i) Docs->addItem(QString::fromUtf8(kFilterEntries[i]), i - 1);
  // activated also comes when the user picks the entry already shown, which reloads the list;
  // currentIndexChanged covers changes made from code, and loading_ mutes those of Form_Load.
  connect(Docs, QOverload<int>::of(&QComboBox::activated), this, [this](int) { Docs_Click(); });
  connect(Docs, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) {
    if (!loading_) Docs_Click();
  });
  lbl[3] = new QLabel(QStringLiteral("od"), dokumenty);
  lbl[3]->setGeometry(TwipsRect(3180, 180, 225, 315));
  lbl[0] = new QLabel(QStringLiteral("do"), dokumenty);
  lbl[0]->setGeometry(TwipsRect(4980, 180, 225, 315));
  lbl[1] = new QLabel(QStringLiteral("tekst:"), dokumenty);
  lbl[1]->setGeometry(TwipsRect(6900, 180, 420, 330));
  const int left[2] = {3420, 5220};
  for (int i = 0; i < 2; ++i) {
    poleData[size_t(i)] = new QDateEdit(dokumenty);
    poleData[size_t(i)]->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    poleData[size_t(i)]->setCalendarPopup(true);
    poleData[size_t(i)]->setGeometry(TwipsRect(left[i], 120, 1455, 315));
    connect(poleData[size_t(i)], &QDateEdit::dateChanged, this, [this] { poleData_Change(); });
  }
  Text1 = new QLineEdit(dokumenty);
  Text1->setGeometry(TwipsRect(7380, 120, 1725, 315));
  Text1->installEventFilter(this);

  Lista = new ListView(dokumenty);
  Lista->setObjectName(QStringLiteral("Lista"));
  Lista->setGeometry(TwipsRect(240, 480, 8865, 3495));
  // Two filters are needed: mouse events of a scrolling view arrive at its viewport, key presses
  // at the view itself. eventFilter tells them apart by the watched object.
  Lista->viewport()->installEventFilter(this);
  Lista->installEventFilter(this);
  connect(Lista, &ListView::ColumnClick, this, [this](int position) { Lista_ColumnClick(position); });
  connect(Lista, &ListView::ItemDblClick, this, [this](ListItem*) { mnuOpcjeEdit_Click(); });

  lbl[2] = new QLabel(
      QStringLiteral("Towar, który musi znajdować się na liście w wyświetlanych dokumentach:"), inne);
  lbl[2]->move(TwipsRect(240, 120, 10, 10).topLeft());
  lbl[2]->adjustSize();
  Towar_Lista = new ListView(inne);
  Towar_Lista->setObjectName(QStringLiteral("Towar_Lista"));
  Towar_Lista->setGeometry(TwipsRect(240, 360, 8865, 3240));
  Towar_Lista->AddColumn(QStringLiteral("nazwa"), QStringLiteral("Nazwa"), 8865 - 500);
  tbKontakty = new QToolBar(inne);
  tbKontakty->setGeometry(TwipsRect(240, 3720, 8895, 360));
  QAction* add = tbKontakty->addAction(QStringLiteral("Dodaj"));
  QAction* del = tbKontakty->addAction(QStringLiteral("Usuń"));
  connect(add, &QAction::triggered, this, [this] { tbKontakty_ButtonClick(QStringLiteral("add")); });
  connect(del, &QAction::triggered, this, [this] { tbKontakty_ButtonClick(QStringLiteral("del")); });

  status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  status->setGeometry(TwipsRect(0, 5925, 9630, 300));
  statusPanel = new QLabel(status);
  status->addWidget(statusPanel, 1);

  mnuOpcje = new QMenu(this);
  // The text after the tab is drawn in the shortcut column but binds no key. Ins, Del and Ctrl+P
  // work through eventFilter and Lista_KeyPress, so a changed key must be changed in both places.
  mnuOpcjeNew = new QMenu(QStringLiteral("Nowy...\tIns"), mnuOpcje);
  static const char* const kinds[] = {"Wydanie na zewnątrz (WZ)",
                                      "Przychód z zewnątrz (PZ)",
                                      "Zwrot zewnętrzny (ZZ)",
                                      "Rozchód wewnętrzny (RW)",
                                      "Korekta (KR)",
                                      "Przychód wewnętrzny (PW)"};
  // k is passed on as the document kind, so the order of the names must follow kWZ = 0 to kPW = 5.
  for (int k = 0; k < 6; ++k) {
    mnuDocsItem[size_t(k)] = mnuOpcjeNew->addAction(QString::fromUtf8(kinds[k]));
    connect(mnuDocsItem[size_t(k)], &QAction::triggered, this, [this, k] { mnuDocsItem_Click(k); });
  }
  mnuOpcje->addMenu(mnuOpcjeNew);
  mnuOpcjeEdit = mnuOpcje->addAction(QStringLiteral("Edytuj"));
  mnuOpcje->addSeparator();
  mnuOpcjeWystaw = mnuOpcje->addAction(QStringLiteral("Wystaw fakturę na podstawie dokumentu..."));
  mnuOpcjePrint = mnuOpcje->addAction(QStringLiteral("Drukuj...\tCtrl+P"));
  mnuOpcje->addSeparator();
  mnuOpcjeDel = mnuOpcje->addAction(QStringLiteral("Usuń\tDel"));
  connect(mnuOpcjeEdit, &QAction::triggered, this, [this] { mnuOpcjeEdit_Click(); });
  connect(mnuOpcjeWystaw, &QAction::triggered, this, [this] { mnuOpcjeWystaw_Click(); });
  connect(mnuOpcjePrint, &QAction::triggered, this, [this] { mnuOpcjePrint_Click(); });
  connect(mnuOpcjeDel, &QAction::triggered, this, [this] { mnuOpcjeDel_Click(); });
}

// Adds goods to the list on the second tab; false means the id was there already and nothing
// changed. The filter text magazynTowar_ is not touched here: the caller sets it, or calls
// UpdateTowarFilter afterwards.
bool MagazynDocs::AddTowar(qint64 id, const QString& nazwa) {
  if (Towar_Lista->FindKey(QStringLiteral("ID=") + QString::number(id))) return false;
  Towar_Lista->Add(QStringLiteral("ID=") + QString::number(id), nazwa);
  return true;
}

// loading_ is held while the filter controls get their defaults, so their change signals start no
// queries; the single GetKat at the end loads the list with the finished filter.
void MagazynDocs::Form_Load() {
  loading_ = true;
  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorders(this, QStringLiteral("DTPicker"));
  lastQuery_ = magazyn::Filtr();

  Lista->ClearColumns();
  for (int i = 0; i < 4; ++i)
    Lista->AddColumn(QString::fromLatin1(kColumnKeys[i]), QString::fromUtf8(kColumnCaptions[i]),
                     OptionNumber(QStringLiteral("magazyn_headers"), i + 1, kDefaultWidths[i]));
  // Without a usable setting the list sorts by date, newest first (key 2, order 1). A key outside
  // 0 to 3, say 7, falls back to 2, and an order other than 0 counts as 1, so a bad setting cannot
  // name a missing column.
  const int key = OptionNumber(QStringLiteral("magazyn_sort"), 1, 2);
  const int order = OptionNumber(QStringLiteral("magazyn_sort"), 2, 1);
  Lista->SetSortKey(key >= 0 && key <= 3 ? key : 2);
  Lista->SetSortOrder(order == 0 ? 0 : 1);

  // Index 1 is the entry with the data 0, so the window opens on WZ documents, not on all kinds.
  Docs->setCurrentIndex(1);
  const QDate today = Today();
  poleData[0]->setDate(today.addMonths(-1));  // 31 March gives the last day of February
  poleData[1]->setDate(today);
  loading_ = false;
  GetKat();
}

// Stores the column widths and the sorting. Both closeEvent and ShowMagazynDocs call it, so
// unloaded_ lets the first call through and turns the later ones into nothing. The setting
// positions start at 1, matching those Form_Load reads.
void MagazynDocs::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  for (int i = 1; i <= Lista->ColumnCount() && i <= 4; ++i)
    SetInneOpcja(QStringLiteral("magazyn_headers"), i, qint64(vb::CLng(Lista->ColumnWidth(i))));
  SetInneOpcja(QStringLiteral("magazyn_sort"), 1, Lista->SortKey());
  SetInneOpcja(QStringLiteral("magazyn_sort"), 2, Lista->SortOrder());
  magazynTowar_.clear();
}

void MagazynDocs::closeEvent(QCloseEvent* event) {
  Form_Unload();
  QDialog::closeEvent(event);
}

// Reloads the list from the current controls. The goods come from magazynTowar_, not from the list
// on the second tab, so UpdateTowarFilter must have run after a change there. With the first kind
// entry chosen, rodzaj keeps the default of Filtr.
void MagazynDocs::GetKat() {
  magazyn::Filtr filtr;
  filtr.od = poleData[0]->date();
  filtr.do_ = poleData[1]->date();
  if (Docs->currentIndex() > 0) filtr.rodzaj = Docs->currentData().toLongLong();
  filtr.tekst = Text1->text();
  for (const QString& id : magazynTowar_.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    filtr.towary << id.toLongLong();
  // Kept before the query runs, so the report works from the filter last asked for even when the
  // query fails.
  lastQuery_ = filtr;

  Lista->BeginFill();
  Lista->Clear();
  try {
    for (const magazyn::Wiersz& row : magazyn::ListaDokumentow(*CurrentDatabase, filtr)) AddRow(row);
  } catch (const db::Error& e) {
    // Both ways out must call EndFill to match BeginFill; here it comes before the message, so the
    // list is not left in the middle of a fill while the message is up. The old rows were cleared
    // before the query, and the status shows the count that remains.
    Lista->EndFill();
    vb::MsgBox(e.Description(), vb::vbCritical);
    statusPanel->setText(QStringLiteral("Dokumentów: ") + QString::number(Lista->Count()));
    SetButtonsEnabled();
    return;
  }
  Lista->EndFill();
  Lista->SetSorted(true);
  // A refill does not keep the earlier selection: it selects item 1, so the commands have a
  // document to work on unless the list is empty. SetButtonsEnabled must follow, as it reads the
  // selection.
  Lista->ClearSelection();
  if (Lista->Count() > 0) Lista->Item(1)->SetSelected(true);
  statusPanel->setText(QStringLiteral("Dokumentów: ") + QString::number(Lista->Count()));
  SetButtonsEnabled();
}

// Fills the four cells of a row, for new rows and for rewritten ones alike. An invalid date gives
// an empty cell; a valid one is written year first, a form whose text order is also the date
// order. Only the first line of a name with several lines is shown.
void MagazynDocs::WriteRow(ListItem* item, const magazyn::Wiersz& row) {
  item->Text = magazyn::KodRodzaju(row.rodzaj);
  item->SubItems(1).Text = row.numer;
  item->SubItems(2).Text =
      row.data.isValid() ? row.data.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
  item->SubItems(3).Text = FirstLine(row.nazwa);
}

void MagazynDocs::AddRow(const magazyn::Wiersz& row) {
  if (ListItem* item = Lista->Add(QStringLiteral("ID=") + QString::number(row.id))) WriteRow(item, row);
}

// The commands that need a document follow the selection; new and the report stay enabled. Call it
// after anything that refills the list or removes rows. The handlers still check for a missing
// selection themselves, since keys and double clicks do not pass through these buttons.
void MagazynDocs::SetButtonsEnabled() {
  const bool selected = Lista->SelectedItem() != nullptr;
  for (QAction* a : {mnuOpcjeEdit, mnuOpcjeDel, mnuOpcjeWystaw, mnuOpcjePrint}) a->setEnabled(selected);
  for (const char* key : {"edit", "del", "print"})
    if (TBNItem* item = Toolbar_main->ListItems()->Item(QString::fromLatin1(key))) item->SetEnabled(selected);
  for (const char* key : {"new", "raporty"})
    if (TBNItem* item = Toolbar_main->ListItems()->Item(QString::fromLatin1(key))) item->SetEnabled(true);
  mnuOpcjeNew->setEnabled(true);
}

// List positions count from 1. The ids come in the list's order, and an empty result means nothing
// is selected.
QList<qint64> MagazynDocs::SelectedIds() const {
  QList<qint64> ids;
  for (int i = 1; i <= Lista->Count(); ++i)
    if (Lista->Item(i)->Selected()) ids << KeyToId(Lista->Item(i)->Key);
  return ids;
}

// ---- Events -------------------------------------------------------------------

bool MagazynDocs::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Lista->viewport() && event->type() == QEvent::MouseButtonRelease) {
    Lista_MouseUp(static_cast<QMouseEvent*>(event)->button());
  } else if (watched == Lista && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // These keys are handled here and stopped with true. Passed on, Enter could reach the dialog
    // and press its default button. P without Ctrl goes on to the list as ordinary typing.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Insert ||
        key->key() == Qt::Key_Delete ||
        (key->key() == Qt::Key_P && (key->modifiers() & Qt::ControlModifier))) {
      Lista_KeyPress(key->key(), key->modifiers());
      return true;
    }
  } else if (watched == Text1) {
    if (event->type() == QEvent::FocusIn) {
      Text1->selectAll();
    } else if (event->type() == QEvent::FocusOut) {
      Text1_LostFocus();
    }
  }
  return QDialog::eventFilter(watched, event);
}

void MagazynDocs::Lista_MouseUp(Qt::MouseButton button) {
  SetButtonsEnabled();
  if (button == Qt::RightButton) ShowPopupMenu(*mnuOpcje, QCursor::pos());
}

void MagazynDocs::Lista_KeyPress(int key, Qt::KeyboardModifiers modifiers) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    mnuOpcjeEdit_Click();
  } else if (key == Qt::Key_Insert) {
    ShowPopupMenu(*mnuOpcjeNew, QCursor::pos());
  } else if (key == Qt::Key_Delete) {
    mnuOpcjeDel_Click();
  } else if (key == Qt::Key_P && (modifiers & Qt::ControlModifier)) {
    mnuOpcjePrint_Click();
  }
}

// Columns are counted from 1 here and sort keys from 0, so a click on column 3 gives key 2. A
// second click on the sorted column turns the order round; another column starts ascending.
void MagazynDocs::Lista_ColumnClick(int position) {
  const int c = position - 1;
  if (c == Lista->SortKey()) {
    Lista->SetSortOrder(Lista->SortOrder() == 0 ? 1 : 0);
  } else {
    Lista->SetSortKey(c);
    Lista->SetSortOrder(0);
  }
  Lista->SetSorted(true);
}

// Changes made before the window is shown load nothing, since Form_Load fills the list itself.
// poleData_Change keeps the same rule.
void MagazynDocs::Docs_Click() {
  if (!loading_ && isVisible()) GetKat();
}

void MagazynDocs::poleData_Change() {
  if (!loading_ && isVisible()) GetKat();
}

// The text filter takes effect when the field loses the focus, not at each typed letter, so typing
// runs no queries.
void MagazynDocs::Text1_LostFocus() {
  if (!loading_) GetKat();
}

// Goods chosen on the second tab are applied on the way back to the documents; until then the list
// shows the earlier filter.
void MagazynDocs::SSTab1_Click(int previousTab) {
  if (previousTab == 1 && SSTab1->currentIndex() == 0) GetKat();
}

void MagazynDocs::tbKontakty_ButtonClick(const QString& key) {
  if (key == QLatin1String("add")) {
    // Several goods at once, from the goods tab only.
    clsTowarMini picker;
    picker.MultiSelect = true;
    picker.Rodzaj = 1;
    picker.Show(this);
    if (!picker.Id.isEmpty()) {
      // Id and Nazwa are parallel lists split at semicolons. An id that is no number is skipped, a
      // missing name becomes empty text, and goods already listed are dropped by AddTowar.
      const QStringList ids = picker.Id.split(QLatin1Char(';'));
      const QStringList names = picker.Nazwa.split(QLatin1Char(';'));
      for (int i = 0; i < ids.size(); ++i) {
        bool ok = false;
        const qint64 id = ids[i].trimmed().toLongLong(&ok);
        if (ok) AddTowar(id, i < names.size() ? names[i] : QString());
      }
    }
  } else if (key == QLatin1String("del")) {
    // Runs from the end because removing an item moves the later ones up: going forward, removing
    // item 2 would put item 3 in its place and the loop would step over it.
    if (Towar_Lista->SelectedItem())
      for (int i = Towar_Lista->Count(); i >= 1; --i)
        if (Towar_Lista->Item(i)->Selected()) Towar_Lista->Remove(i);
  }
  UpdateTowarFilter();
}

// Rebuilds the filter text from the keys of the goods list: goods 5 and 12 give "5;12", and an
// empty list gives empty text, which means no goods filter. It does not reload the documents.
void MagazynDocs::UpdateTowarFilter() {
  QStringList ids;
  for (int i = 1; i <= Towar_Lista->Count(); ++i) ids << QString::number(KeyToId(Towar_Lista->Item(i)->Key));
  magazynTowar_ = ids.join(QLatin1Char(';'));
}

void MagazynDocs::Toolbar_main_ButtonClick(const QString& key) {
  if (key == QLatin1String("new")) {
    ShowPopupMenu(*mnuOpcjeNew, QCursor::pos());
  } else if (key == QLatin1String("edit")) {
    mnuOpcjeEdit_Click();
  } else if (key == QLatin1String("del")) {
    mnuOpcjeDel_Click();
  } else if (key == QLatin1String("print")) {
    mnuOpcjePrint_Click();
  } else if (key == QLatin1String("raporty")) {
    Raport_Click();
  }
}

// ---- Commands -------------------------------------------------------------------

void MagazynDocs::mnuDocsItem_Click(int rodzaj) {
  // The editor is one shared instance and may hold an earlier document, so Load comes before the
  // fields are set. The empty id marks a new document; rodzaj is the menu position, equal to the
  // kind number.
  MagazynNewDoc& editor = MagazynNewDoc::Instance();
  editor.SetHomeCurrency();
  editor.Load(rodzaj, QString(), false);
  editor.poleChange->setChecked(true);
  editor.poleData->setDateTime(platform::Now());
  editor.SetRwLayout(rodzaj == magazyn::kRW);
  editor.Show();
}

void MagazynDocs::mnuOpcjeEdit_Click() {
  ListItem* item = Lista->SelectedItem();
  if (!item) return;
  const qint64 id = KeyToId(item->Key);
  std::optional<magazyn::Zapisany> doc;
  // A starting value only: Take replaces it before it is used, and a failure returns before the
  // editor is touched.
  recordmark::Mark odczyt = recordmark::Mark(recordmark::New{});
  try {
    // The mark must be taken before the document is read. A write by another instance between the
    // two then counts as later than the mark, and the save refuses it; with the order turned
    // round, that write would go unnoticed and be overwritten.
    odczyt = recordmark::Take(*CurrentDatabase);
    doc = magazyn::LoadDokument(*CurrentDatabase, id);
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  // The document may have been deleted elsewhere while its row was still shown; nothing opens
  // then.
  if (!doc) return;

  MagazynNewDoc& editor = MagazynNewDoc::Instance();
  editor.Load(doc->rodzaj, QString::number(id), false);
  editor.Odczyt = odczyt;
  editor.poleData->setDateTime(doc->data);
  editor.SetTekst(1, doc->numer);
  editor.SetTekst(2, doc->faktura);
  editor.SetTekst(3, doc->uwagi);
  editor.polePrint->setChecked(false);
  editor.polePrint->setEnabled(false);
  editor.poleChange->setChecked(false);
  editor.Form->setWindowTitle(QStringLiteral("Edytuj dokument - magazyn"));
  // An RW has no contractor: its purpose is kept in the contractor's name and goes to text field
  // 4. The other kinds fill the whole contractor block.
  const bool rw = doc->rodzaj == magazyn::kRW;
  editor.SetRwLayout(rw);
  if (rw) {
    editor.SetTekst(4, doc->kontrahent.Nazwa);
  } else {
    editor.SetKontrahent(doc->kontrahent);
    editor.KontrahentRefresh();
  }
  WalutaDokumentu waluta = doc->waluta;
  // Four decimals, as the editor keeps a rate; one that prints as no number
  // ("Inf") reads back as 0.
  waluta.kurs = std::isfinite(waluta.kurs) ? AsPrinted(waluta.kurs, QStringLiteral("0.0000")) : 0.0;
  editor.UstawWalute(waluta);
  // The rate is compared after rounding to four decimals: 1.00004 becomes 1 and shows PLN, while
  // 4.25 shows the document's own symbol. A rate of 1 stands for złoty in the save too.
  editor.SetButtonWalutaCaption(QStringLiteral("Waluta: ") +
                                (waluta.kurs != 1 ? waluta.symbol : QStringLiteral("PLN")));
  // The price and goods id go into lists kept beside the grid, so each line must add one entry to
  // both and one grid row, in the same order, or a row would be paired with another line's goods.
  for (const magazyn::Linia& line : doc->linie) {
    const QString brutto = line.brutto.isEmpty() ? QStringLiteral("0") : line.brutto;
    editor.SetTowarNew(brutto);
    editor.SetListaNew(line.idTowar);
    const qint64 row = editor.AddRow(line.nazwa);
    editor.SetCell(row, 1, line.indeks);
    editor.SetCell(row, 2, line.jm);
    editor.SetCell(row, 3, line.ilosc);
    editor.SetCell(row, 4, line.vat);
    // A stored price no line holds shows the mark, not 0,00.
    editor.SetCell(
        row, 5, stored::ShowsNoNumber(brutto) ? stored::OutOfBoundMark() : FormatNum(brutto, AmountFormat));
    // Both lists start with the same row ids but serve different ends: OdczytLinie keeps the lines
    // as they were read, including those the user removes later, so the save can tell whether
    // another instance changed them.
    editor.Wiersze << line.rowid;
    editor.OdczytLinie << line.rowid;
  }
  editor.Show();
}

// Deletes all selected documents after two questions. The second decides the stock: Yes moves it
// back, No deletes and leaves the stock as it is, Cancel gives up the whole delete.
void MagazynDocs::mnuOpcjeDel_Click() {
  const QList<qint64> ids = SelectedIds();
  if (ids.isEmpty()) return;
  if (!vb::AskDestructive(QStringLiteral("Czy chcesz usunąć wybrane dokumenty z listy?"), QString(),
                          vb::vbYesNoCancel | vb::vbQuestion))
    return;
  const int answer = vb::MsgBox(
      QStringLiteral("Czy chcesz cofnąć zmiany stanów magazynowych związane z usuwanymi dokumentami?"),
      vb::vbYesNoCancel | vb::vbQuestion);
  if (answer == vb::vbCancel) return;
  const bool reverse = answer == vb::vbYes;
  // The register removes the deleted rows itself.
  ChangeHints hints;
  // Set before the delete, so the notice that follows is marked as shown by this list and the
  // listener in the constructor does not refill it.
  hints.Applied(Lista);
  try {
    magazyn::UsunDokumenty(*CurrentDatabase, ids, reverse);
  } catch (const db::Error& e) {
    // Nothing was deleted: every row stays.
    ShowDatabaseError(e);
    return;
  }
  // Goes backwards for the same reason as the goods list: a removal shifts the positions after it.
  for (int i = Lista->Count(); i >= 1; --i)
    if (ids.contains(KeyToId(Lista->Item(i)->Key))) Lista->Remove(i);
  statusPanel->setText(QStringLiteral("Dokumentów: ") + QString::number(Lista->Count()));
  SetButtonsEnabled();
}

void MagazynDocs::mnuOpcjePrint_Click() {
  ListItem* item = Lista->SelectedItem();
  if (!item) return;
  DrukujDokumentMagazynowy(KeyToId(item->Key));
}

// Reports on the filter of the last list query, with the goods read afresh: they may have been
// changed on the second tab without a refill yet. The sorting is passed too, so the report follows
// the order of the list.
void MagazynDocs::Raport_Click() {
  magazyn::Filtr filtr = lastQuery_;
  filtr.towary.clear();
  for (const QString& id : magazynTowar_.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    filtr.towary << id.toLongLong();
  RaportMagazynuOrder order;
  order.column = Lista->SortKey();
  order.descending = Lista->SortOrder() == 1;
  const std::unique_ptr<VBReport> report = DrukujRaportMagazynu(filtr, order);
  PrintReport(report.get());
}

// Takes all selected documents together, unlike edit and print, which use the single SelectedItem.
// When no wizard data comes back, nothing opens.
void MagazynDocs::mnuOpcjeWystaw_Click() {
  const QList<qint64> ids = SelectedIds();
  if (ids.isEmpty()) return;
  std::optional<magazyn::FakturaWizardData> data;
  try {
    data = magazyn::FakturaZDokumentow(*CurrentDatabase, ids, platform::Today());
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  if (data) OpenFakturyNewWizard(PrefillZDokumentow(*data, AmountFormat), this);
}

void MagazynDocs::DocumentsChanged(const ChangeNotice& notice) {
  // Documents whose rows the list shows are written again; a new or a
  // deleted one, or more than the documents' rows, refills the list.
  const QList<qint64> ids = notice.Ids(Change::Warehouse);
  QList<std::pair<ListItem*, magazyn::Wiersz>> rows;
  // Single rows are rewritten only when the notice names the ids and concerns nothing but document
  // rows; otherwise the whole list is loaded again.
  bool refill = !notice.RowsOnly(Change::Warehouse) || ids.isEmpty();
  // Gathers the new contents first and writes nothing yet. With ids 5 and 9 changed and 9 not in
  // the list, refill is set, the loop stops at the next id and row 5 is not written separately, as
  // GetKat loads it anyway.
  for (const qint64 id : ids) {
    if (refill) break;
    ListItem* item = Lista->FindKey(QStringLiteral("ID=") + QString::number(id));
    const std::optional<magazyn::Wiersz> row = magazyn::WierszDokumentu(*CurrentDatabase, id);
    if (!item || !row)
      refill = true;
    else
      rows.append({item, *row});
  }
  if (refill) {
    GetKat();
    return;
  }
  for (const auto& [item, row] : rows) {
    WriteRow(item, row);
    Lista->RefreshRow(item);
  }
}

// ---- Opening from the main window ----------------------------------------------------

void ShowMagazynDocs(Panel* panel, std::optional<qint64> towarId, const QString& towarText) {
  MagazynDocs window(panel ? &panel->imgListButtons : nullptr, panel);
  // Both the filter text and the visible goods list are set, so they agree, and this happens
  // before Form_Load, whose query already uses the filter. Without a goods id the register opens
  // unfiltered by goods.
  if (towarId) {
    window.SetMagazyn_Towar(QString::number(*towarId));
    window.AddTowar(*towarId, towarText);
  }
  window.Form_Load();
  ShowModal(window);
  window.Form_Unload();
}

void InstallMagazynDocs() {
  RegisterCommand(QStringLiteral("MagazynDocs"), [](Panel& panel) { ShowMagazynDocs(&panel); });
  RegisterCommand(QStringLiteral("TowarMnuDocs"), [](Panel& panel) {
    const GoodsPage* goods = GoodsPage::Of(panel);
    ListItem* row = goods ? goods->Towar_Lista->SelectedItem() : nullptr;
    if (!row) return;
    ShowMagazynDocs(&panel, KeyToId(row->Key), row->Text);
    // ShowMagazynDocs returns after the modal window is closed. The selected category is then
    // clicked again, because documents saved or deleted in the window can have changed the stock
    // of the goods.
    if (QTreeWidgetItem* selected = panel.KatMain->SelectedItem()) panel.KatMain_NodeClick(selected);
  });
}
