/*
 * Shows a modal picker with a folder tree on the left and the contractors of the chosen folder on
 * the right. Choosing a node, by mouse, keyboard or search, ends in Kontrahenci_kat_NodeClick,
 * which fills the list and remembers what is loaded in loadedNode_ and loadedKey_. Change notices
 * use that remembered key to bring the rows up to date. OK copies the choice into the request
 * object before closing, while Cancel leaves that object untouched. Column set and window size are
 * taken up in Form_Load and given back or stored once in Form_Unload.
 */
#include "registers/kontrahenci_mini.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "controls/szukaj.h"
#include "controls/toolbarn.h"
#include "mainwindow/foldertree.h"
#include "mainwindow/panel.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/kontrahenci.h"
#include "registers/kontrahenci_data.h"
#include "registers/register_rows.h"
#include "shared/changes.h"
#include "shared/dialogs_common.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

const QString kColumnSet = QStringLiteral("Kontrahenci - szybki wybór");
// The length of this key matters: tests for size 3, or more than 3, tell a root from folder keys
// such as "ID=7".
const QString kRoot = QStringLiteral("ALL");

// Without an option store the result is an empty string, which callers treat like an option that
// was never set.
QString Option(const char* name) {
  return AppOptions ? AppOptions->GetOption(QString::fromLatin1(name)) : QString();
}

// Also reached from the destructor through Form_Unload, where an escaping exception would end the
// program.
void SetOptionIgnoringErrors(const char* name, const QString& value) {
  if (!AppOptions) return;
  try {
    AppOptions->SetOption(QString::fromLatin1(name), value);
  } catch (...) {
    // The size is a convenience; a failed write loses nothing else.
  }
}

}  // namespace

// The window writes its result into this object, so the caller can read Id and Nazwa as soon as
// Show returns.
void clsKontrahenciMini::Show() {
  Kontrahenci_mini window(this, dialogs::DialogParent());
  ShowModal(window);
}

Kontrahenci_mini::Kontrahenci_mini(clsKontrahenciMini* request, QWidget* parent)
    : QDialog(parent), MyClass(request) {
  setObjectName(QStringLiteral("Kontrahenci_mini"));
  setWindowTitle(QStringLiteral("Wybór kontrahenta"));
  // Contractors saved while the picker is open (in the editor it opens, or
  // elsewhere): their rows in the loaded folder are written as stored.
  ChangeNotifier::Instance().Listen(this, [this](const ChangeNotice& notice) {
    if (notice.Has(kFollows)) ContractorsChanged(notice);
  });
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);

  Toolbar_main = new ToolBarN(this);
  Toolbar_main->setObjectName(QStringLiteral("Toolbar_main"));
  Toolbar_main->setFixedHeight(75);
  SSTab1 = new QTabWidget(this);
  auto* page = new QWidget;
  SSTab1->addTab(page, QStringLiteral("Ogólne"));
  Kontrahenci_kat = new QTreeWidget(page);
  Kontrahenci_kat->setObjectName(QStringLiteral("Kontrahenci_kat"));
  Kontrahenci_kat->setHeaderHidden(true);
  Kontrahenci_kat->setFixedWidth(148);
  Kontrahenci_Lista = new ListView(page);
  Kontrahenci_Lista->setObjectName(QStringLiteral("Kontrahenci_Lista"));
  Kontrahenci_Lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* pageLayout = new QHBoxLayout(page);
  pageLayout->addWidget(Kontrahenci_kat);
  pageLayout->addWidget(Kontrahenci_Lista, 1);

  ButtonOK = new BlueCommand(QStringLiteral("OK"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  layout->addWidget(Toolbar_main);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(8, 0, 8, 0);
  body->addWidget(SSTab1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonClose);
  body->addLayout(buttons);
  layout->addLayout(body, 1);
  // 11160 x 7035 twips as designed.
  resize(vb::CInt(11160 / ScreenTwipsPerPixelX), vb::CInt(7035 / ScreenTwipsPerPixelY));

  connect(ButtonOK, &BlueCommand::Click, this, Guarded(this, &Kontrahenci_mini::ButtonOK_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Kontrahenci_mini::ButtonClose_Click));
  connect(Toolbar_main, &ToolBarN::ButtonClick, this,
          Guarded(this, &Kontrahenci_mini::Toolbar_main_ButtonClick));
  // A click on another node can raise both this signal and currentItemChanged. The second call
  // finds the node already loaded and returns, so the list is filled once.
  connect(Kontrahenci_kat, &QTreeWidget::itemClicked, this,
          Guarded([this](QTreeWidgetItem* node, int) { Kontrahenci_kat_NodeClick(node); }));
  connect(Kontrahenci_kat, &QTreeWidget::currentItemChanged, this,
          Guarded([this](QTreeWidgetItem* node, QTreeWidgetItem*) { Kontrahenci_kat_NodeClick(node); }));
  connect(Kontrahenci_Lista, &ListView::ItemDblClick, this, Guarded([this] { ButtonOK_Click(); }));
  connect(Kontrahenci_Lista, &ListView::ColumnClick, this,
          Guarded([this](int position) { SortListView(Kontrahenci_Lista, position, true); }));
  // Key presses arrive at the list itself but mouse releases at its viewport, so both need the
  // filter.
  Kontrahenci_Lista->installEventFilter(this);
  Kontrahenci_Lista->viewport()->installEventFilter(this);
  Kontrahenci_kat->installEventFilter(this);

  // Runs after the widgets and connections exist, since it loads the first folder, and before
  // centring, since it may restore another size.
  Form_Load();
  dialogs::CenterOnScreen(this);
  // Centred at its normal size first: moving a window takes it out of the
  // maximised state.
  if (startMaximized_) setWindowState(windowState() | Qt::WindowMaximized);
}

Kontrahenci_mini::~Kontrahenci_mini() { Form_Unload(); }

void Kontrahenci_mini::Form_Load() {
  FlatListHeader(this, Kontrahenci_Lista);
  SetFlatBorder(Kontrahenci_Lista);
  Panel* panel = Panel::Instance();
  if (panel) Toolbar_main->SetImageList(&panel->imgListButtons);
  Toolbar_main->SetTitle(QStringLiteral("Kontrahenci"));
  Toolbar_main->ListItems()->Add(QStringLiteral("new"), QStringLiteral("Nowy"), QString());
  Toolbar_main->ListItems()->Add(QStringLiteral("edit"), QStringLiteral("Edytuj"), QString());
  Toolbar_main->ListItems()->Add(QStringLiteral("del"), QStringLiteral("Usuń"), QString());
  Toolbar_main->ListItems()->Add(QStringLiteral("search"), QStringLiteral("Szukaj"), QString());
  Toolbar_main->SetVisible(QStringLiteral("new;edit;del;search"));
  // -1 means that no node is loaded, so the next node click cannot be taken for a repeat.
  loadedNode_ = -1;
  SetFlatBorder(Kontrahenci_kat);

  // Sizes are stored in twips: at 15 twips per pixel a stored width of 11160 gives 744 pixels. A
  // missing, unreadable or non-positive width keeps the designed size and also skips the maximised
  // state. If just the height is missing, the current height stays.
  const double width = SettingNumber(Option("kontrahenci_mini.width")).value_or(0);
  if (width > 0) {
    const std::optional<double> height = SettingNumber(Option("kontrahenci_mini.height"));
    resize(vb::CInt(width / ScreenTwipsPerPixelX),
           height ? vb::CInt(*height / ScreenTwipsPerPixelY) : this->height());
    startMaximized_ = Option("kontrahenci_mini.startup").trimmed() == QLatin1String("2");
  }

  // The count before and after shows whether this window added the column set. Form_Unload removes
  // the last set only in that case, so a set that was already there survives.
  const int before = ListColumnSets.Count();
  try {
    ApplyListColumns(kColumnSet, Kontrahenci_Lista, true);
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
  }
  binderAdded_ = ListColumnSets.Count() > before;
  Kontrahenci_GetKat();
}

// Folders with parent 0 go directly under the root, and the recursion hangs the deeper ones below
// them. A database error ends the reading but keeps the nodes built so far, and the root is still
// selected and loaded.
void Kontrahenci_mini::Kontrahenci_GetKat() {
  Kontrahenci_kat->clear();
  auto* root = new QTreeWidgetItem(Kontrahenci_kat, {QStringLiteral("Wszystkie")});
  root->setData(0, Qt::UserRole, kRoot);
  Panel* panel = Panel::Instance();
  if (panel) root->setIcon(0, QIcon(panel->ImageList1.Picture(1)));
  try {
    for (const FolderRow& row : ReadFolders(ContractorFolders().folders, 0)) {
      auto* node = new QTreeWidgetItem(root, {row.nazwa});
      node->setData(0, Qt::UserRole, QStringLiteral("ID=%1").arg(row.id));
      if (panel) node->setIcon(0, QIcon(panel->ImageList1.Picture(1)));
      Kontrahenci_GetKat_Sub(node, row.id);
    }
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
  }
  root->setExpanded(true);
  loadedNode_ = -1;
  // With signals blocked, setting the current node does not load it; the explicit call below does,
  // exactly once.
  const QSignalBlocker block(Kontrahenci_kat);
  Kontrahenci_kat->setCurrentItem(root);
  Kontrahenci_kat_NodeClick(root);
  SetButtonsEnabled();
}

// Reads one level per call and goes down before moving to the next sibling; a folder without
// children ends the branch. Errors are not caught here but travel up to Kontrahenci_GetKat.
void Kontrahenci_mini::Kontrahenci_GetKat_Sub(QTreeWidgetItem* parent, qint64 parentId) {
  Panel* panel = Panel::Instance();
  for (const FolderRow& row : ReadFolders(ContractorFolders().folders, parentId)) {
    auto* node = new QTreeWidgetItem(parent, {row.nazwa});
    node->setData(0, Qt::UserRole, QStringLiteral("ID=%1").arg(row.id));
    if (panel) node->setIcon(0, QIcon(panel->ImageList1.Picture(1)));
    Kontrahenci_GetKat_Sub(node, row.id);
  }
}

QString Kontrahenci_mini::NodeKey(const QTreeWidgetItem* node) {
  return node ? node->data(0, Qt::UserRole).toString() : QString();
}

// Turns a node key into a query condition with bound values: "ID=7" gives the folder condition
// with 7 as its parameter, the root an empty condition and no parameters. Both outputs are cleared
// first, so nothing from an earlier use remains.
void Kontrahenci_mini::FolderCondition(const QString& key, QString* condition, QVariantList* params) {
  condition->clear();
  params->clear();
  if (key.size() == 3) return;  // a root: every contractor
  *condition = QStringLiteral("kontrahenci.kat = ?");
  *params = {KeyToId(key)};
}

// Chooses between rewriting single rows and reading the whole folder again. Before the first load
// there is nothing to update, and without a column set there is no way to write rows.
void Kontrahenci_mini::ContractorsChanged(const ChangeNotice& notice) {
  if (loadedNode_ < 0) return;
  const lvColData* binder = ListColumnSets.Find(Kontrahenci_Lista->Tag);
  if (!binder) return;
  if (!notice.RowsOnly(Change::Contractors)) {
    // Folders or more than the rows changed: the folder is read again.
    QTreeWidgetItem* node = FindNode(loadedKey_);
    // Needed for the reload: with the old index still in place, NodeClick would see the same node
    // and return at once.
    loadedNode_ = -1;
    Kontrahenci_kat_NodeClick(node);
    return;
  }
  QString condition;
  QVariantList params;
  FolderCondition(loadedKey_, &condition, &params);
  // The folder condition goes along with the ids, because a changed contractor need not belong to
  // the loaded folder.
  binder->WriteRows(Kontrahenci_Lista, notice.Ids(Change::Contractors), condition, params);
  SetButtonsEnabled();
}

// Walks the whole tree, collapsed branches included, and returns null when no node has the key.
QTreeWidgetItem* Kontrahenci_mini::FindNode(const QString& key) const {
  for (QTreeWidgetItemIterator it(Kontrahenci_kat); *it; ++it)
    if (NodeKey(*it) == key) return *it;
  return nullptr;
}

void Kontrahenci_mini::Kontrahenci_kat_NodeClick(QTreeWidgetItem* node) {
  if (!node) return;
  int index = 0;
  // A node is identified by its position in tree order: the root is 0, its first folder 1, that
  // folder's first child 2. The positions hold as long as the tree is not rebuilt, and
  // Kontrahenci_GetKat resets loadedNode_ when it does so.
  for (QTreeWidgetItemIterator it(Kontrahenci_kat); *it && *it != node; ++it) ++index;
  if (index == loadedNode_) return;
  // Emptied before the query, so a failed read leaves an empty list and not the rows of the
  // previous folder.
  Kontrahenci_Lista->Clear();
  Kontrahenci_Lista->hide();
  const QString key = NodeKey(node);
  if (lvColData* binder = ListColumnSets.Find(Kontrahenci_Lista->Tag)) {
    try {
      QString condition;
      QVariantList params;
      FolderCondition(key, &condition, &params);
      CurrentRecordset = binder->DBMakeQuery(condition, QStringLiteral("ORDER BY kontrahenci.id"), params);
      Kontrahenci_Lista->BeginFill();
      for (; !CurrentRecordset->Eof(); CurrentRecordset->MoveNext()) {
        binder->AddRow(Kontrahenci_Lista, CurrentRecordset);
      }
      Kontrahenci_Lista->EndFill();
    } catch (const db::Error& e) {
      // Ends the fill on the error path too, since an exception in the loop skips the call above.
      Kontrahenci_Lista->EndFill();
      ShowDatabaseError(e);
    }
    // Stands after the handler so that the recordset is closed whether the fill succeeded or
    // failed.
    CloseRecordset();
  }
  // The rows were read in id order; the list's own sorting is applied before the first row is
  // picked below.
  ResortListView(Kontrahenci_Lista);
  Kontrahenci_Lista->show();
  ListViewClearSelection(Kontrahenci_Lista);
  if (Kontrahenci_Lista->Count() > 0) Kontrahenci_Lista->Item(1)->SetSelected(true);
  SetButtonsEnabled();
  // Recorded last, together with the key, so both describe the list as it now stands.
  loadedNode_ = index;
  loadedKey_ = key;
}

// New depends on the tree and needs a real folder, not the root. Edit and delete depend on the
// list's current row, which is not the same as a selected row.
void Kontrahenci_mini::SetButtonsEnabled() {
  const bool folder = NodeKey(Kontrahenci_kat->currentItem()).size() > 3;
  const bool current = Kontrahenci_Lista->currentIndex().isValid();
  Toolbar_main->ListItems()->Item(QStringLiteral("new"))->SetEnabled(folder);
  Toolbar_main->ListItems()->Item(QStringLiteral("edit"))->SetEnabled(current);
  Toolbar_main->ListItems()->Item(QStringLiteral("del"))->SetEnabled(current);
  Toolbar_main->ListItems()->Item(QStringLiteral("search"))->SetEnabled(true);
}

void Kontrahenci_mini::ButtonOK_Click() {
  const QModelIndex current = Kontrahenci_Lista->currentIndex();
  if (!current.isValid()) {
    vb::MsgBox(QStringLiteral("Żadna pozycja nie została wybrana!"), vb::vbExclamation);
    return;
  }
  QVector<kontrahenci::PickerRow> rows;
  // Items count from 1 but the vector from 0, so Item(1) lands at index 0 and current.row() fits
  // the vector unchanged. Unselected rows go in too, each with its flag, to keep the positions
  // aligned.
  for (int i = 1; i <= Kontrahenci_Lista->Count(); ++i) {
    const ListItem* row = Kontrahenci_Lista->Item(i);
    rows.append({KeyToId(row->Key), row->Text, row->Selected()});
  }
  const kontrahenci::PickerResult result =
      kontrahenci::PickerChoice(rows, current.row(), MyClass && MyClass->MultiSelect);
  // Must precede accept(), which ends the modal loop and lets the caller read the result.
  if (MyClass) {
    MyClass->Id = result.Id;
    MyClass->Nazwa = result.Nazwa;
  }
  accept();
}

void Kontrahenci_mini::ButtonClose_Click() { reject(); }

// Serves both the toolbar and the keyboard, as eventFilter passes key names straight in. The
// branches therefore check folder and current row themselves and do not rely on disabled buttons.
void Kontrahenci_mini::Toolbar_main_ButtonClick(const QString& key) {
  if (key == QLatin1String("new")) {
    const QString node = NodeKey(Kontrahenci_kat->currentItem());
    if (node.size() > 3) {
      Kontrahenci editor(this);
      editor.wLista = Kontrahenci_Lista;
      editor.PrepareNew(KeyToId(node));
      ShowModal(editor);
    }
  } else if (key == QLatin1String("edit")) {
    const QModelIndex current = Kontrahenci_Lista->currentIndex();
    if (current.isValid()) {
      // The editor refreshes the selected row: the current one.
      ListItem* row = Kontrahenci_Lista->Item(current.row() + 1);
      if (!row->Selected()) row->SetSelected(true);
      Kontrahenci editor(this);
      editor.wLista = Kontrahenci_Lista;
      editor.GetInfo(KeyToId(row->Key));
      ShowModal(editor);
    }
  } else if (key == QLatin1String("del")) {
    // The helper asks the question and hands over the ids; the callback does the deleting, and its
    // database errors are caught here.
    if (CurrentDatabase) {
      try {
        AskDeleteSelectedRows(
            Kontrahenci_Lista, QStringLiteral("Czy chcesz usunąć wybranych kontrahentów z listy?"),
            [](const QList<qint64>& ids) { kontrahenci::DeleteKontrahenci(*CurrentDatabase, ids); });
      } catch (const db::Error& e) {
        ShowDatabaseError(e);
      }
    }
  } else if (key == QLatin1String("search")) {
    const QString found =
        SzukajShow(QStringLiteral("kontrahenci"), QStringLiteral("nazwisko"), QStringLiteral("kontrahenci"));
    // An empty search result changes nothing; text that is no id becomes 0 and is passed on for
    // lookup.
    if (!found.isEmpty()) Kontrahenci_GoTo(kontrahenci::IdFromText(found).value_or(0));
  }
  // Runs after every branch, because an editor, a deletion or a search may have changed the
  // current row.
  SetButtonsEnabled();
}

// Looks up the contractor's folder, loads it, then selects the row by key. Each missing piece is
// thrown as a database error, so one handler reports them all and the remaining steps are skipped.
void Kontrahenci_mini::Kontrahenci_GoTo(qint64 id) {
  try {
    if (!CurrentDatabase) throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
    const std::optional<qint64> kat = kontrahenci::KontrahentKat(*CurrentDatabase, id);
    if (!kat)
      throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak kontrahenta o numerze %1.").arg(id));
    // A contractor filed in no folder is listed under the root.
    QTreeWidgetItem* node = *kat == 0 ? FindNode(kRoot) : FindNode(QStringLiteral("ID=%1").arg(*kat));
    if (!node) throw db::Error(db::errItemNotFound, QStringLiteral("Brak katalogu o numerze %1.").arg(*kat));
    {
      // Blocks the load that changing the current node would trigger; the call after this block
      // does it, or returns at once if the folder is already loaded.
      const QSignalBlocker block(Kontrahenci_kat);
      Kontrahenci_kat->setCurrentItem(node);
    }
    Kontrahenci_kat_NodeClick(node);
    // Loading selects the first row, which would otherwise stay selected beside the one searched
    // for.
    ListViewClearSelection(Kontrahenci_Lista);
    ListItem* row = Kontrahenci_Lista->FindKey(QStringLiteral("ID=%1").arg(id));
    if (!row) throw db::Error(db::errItemNotFound, QStringLiteral("Brak kontrahenta na liście."));
    row->SetSelected(true);
    // Index() counts from 1 and the model from 0: item 5 is model row 4.
    Kontrahenci_Lista->scrollTo(Kontrahenci_Lista->model()->index(row->Index() - 1, 0));
    Kontrahenci_Lista->setFocus();
    SetButtonsEnabled();
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
  }
}

// Key presses in the list or tree are offered to the toolbar shortcuts first and go no further if
// one takes them. Mouse releases are merely observed and still reach the list.
bool Kontrahenci_mini::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == Kontrahenci_Lista || watched == Kontrahenci_kat)) {
    if (PickerKeyToToolbar(event, [this](const QString& button) { Toolbar_main_ButtonClick(button); }))
      return true;
  } else if (event->type() == QEvent::MouseButtonRelease && watched == Kontrahenci_Lista->viewport()) {
    SetButtonsEnabled();
  }
  return QDialog::eventFilter(watched, event);
}

// accept() and reject() both end here, so settings are stored while the window still has its final
// size and state.
void Kontrahenci_mini::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

void Kontrahenci_mini::Form_Unload() {
  // Both done() and the destructor call this; the flag makes the second call do nothing, so no
  // further column set is removed.
  if (unloaded_) return;
  unloaded_ = true;
  try {
    if (binderAdded_) ListColumnSets.RemoveLast();
  } catch (...) {
  }
  binderAdded_ = false;
  // A maximised window keeps the previously stored normal size, which is what it returns to when
  // restored. Otherwise pixels go back to twips: 744 pixels at 15 twips each are stored as 11160.
  if (!(windowState() & Qt::WindowMaximized)) {
    SetOptionIgnoringErrors("kontrahenci_mini.width",
                            QString::number(vb::RoundHalfEven(width() * ScreenTwipsPerPixelX)));
    SetOptionIgnoringErrors("kontrahenci_mini.height",
                            QString::number(vb::RoundHalfEven(height() * ScreenTwipsPerPixelY)));
  }
  // Stored in either state; Form_Load compares it with "2" to decide whether to maximise.
  SetOptionIgnoringErrors("kontrahenci_mini.startup",
                          (windowState() & Qt::WindowMaximized) ? QStringLiteral("2") : QStringLiteral("0"));
}
