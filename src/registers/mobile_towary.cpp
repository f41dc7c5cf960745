/*
 * Manages the goods and services published in the Internet shop: a category tree on the left picks
 * what the list on the right shows. A node click goes through Kats_NodeClick to
 * PokazTowarKatalogu, which turns the node's key into a query and fills the list through the
 * column binder found under List->Tag. ShownNode remembers the node whose rows are on screen, so
 * code that changes the tree or its rows must reset it before asking for a refill. Database
 * changes are made first, and the tree or list follows when they succeed. SetButtonsEnabled must
 * run after selection changes, because List_DblClick also relies on the edit button's state.
 */
#include "registers/mobile_towary.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <stdexcept>

#include "controls/bluecommand.h"
#include "controls/dcstyles.h"
#include "controls/kat.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "internet/mobile_data.h"
#include "internet/mobile_service.h"
#include "internet/mobile_status.h"
#include "mainwindow/panelwidgets.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "registers/mobile_towar.h"
#include "registers/towar_mini.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/imagelist.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"
#include "shared/dialogs_common.h"

namespace {

const QString kShopRoot = QStringLiteral("MAG");
const QString kUsl = QStringLiteral("USL");


// The two top nodes have three-letter keys, while a category key has at least four characters: id
// 7 gives "ID=7". Another top node must therefore also get a key of exactly three characters, or
// it would be taken for a category and passed to KeyToId.
bool IsRoot(const QString& key) { return key.size() == 3; }
QString CategoryKey(qint64 id) { return QStringLiteral("ID=") + QString::number(id); }

}  // namespace

// The name under which the list's column set is registered; Form_Load applies it and the
// destructor removes it, so both must use the same text.
const QString Mobile::kLista = QStringLiteral("Towar w Internecie");

Mobile::Mobile(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Mobile"));
  setWindowTitle(QStringLiteral("Kolvane Mobile - towar w Internecie"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
  // The image lists have no Qt parent, so the destructor deletes them by hand.
  buttons_ = new ImageList;
  FillToolbarImages(*buttons_);
  nodes_ = new ImageList;
  FillTreeImages(*nodes_);
  // The list rows show the shared list's eleventh picture.
  rowIcon_ = nodes_->Keys().value(10, QStringLiteral("paper"));

  Toolbar_main = new ToolBarN(this);
  Toolbar_main->setObjectName(QStringLiteral("Toolbar_main"));
  Toolbar_main->SetImageList(buttons_);
  Toolbar_main->SetTitle(QStringLiteral("Kolvane Mobile - towar"));
  Toolbar_main->ListItems()->Add(QStringLiteral("new"), QStringLiteral("Nowy"), QStringLiteral("new"));
  Toolbar_main->ListItems()->Add(QStringLiteral("edit"), QStringLiteral("Edytuj"), QStringLiteral("edit"));
  Toolbar_main->ListItems()->Add(QStringLiteral("del"), QStringLiteral("Usuń"), QStringLiteral("del"));

  // The tree and the list lie over the tab frame, as on its one tab.
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  SSTab1->addTab(new QWidget(SSTab1), QStringLiteral("Ogólne"));

  Kats = new Kat(this);
  Kats->setObjectName(QStringLiteral("Kats"));
  Kats->SetImageList(nodes_);
  Kats->SetLabelEdit(1);

  List = new ListView(this);
  List->setObjectName(QStringLiteral("List"));
  List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List->SetSmallIcons(nodes_);
  SetFlatBorder(List);
  // Key presses reach the list itself but mouse events reach its viewport, so eventFilter has to
  // watch both.
  List->installEventFilter(this);
  List->viewport()->installEventFilter(this);

  const StdFont arial = StdFont::Make(QStringLiteral("Arial"), 8.25);
  ButtonGet = new BlueCommand(QStringLiteral("Wyślij listę towaru na serwer"), this);
  ButtonGet->setObjectName(QStringLiteral("ButtonGet"));
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  for (BlueCommand* b : {ButtonGet, ButtonClose}) b->SetFont(arial);

  Cats = new QMenu(QStringLiteral("Katalogi"), this);
  Cats->setObjectName(QStringLiteral("Cats"));
  CatNew = Cats->addAction(QStringLiteral("Nowy katalog"));
  CatNew->setObjectName(QStringLiteral("CatNew"));
  Cats->addSeparator();
  CatEdit = Cats->addAction(QStringLiteral("Edytuj katalog"));
  CatEdit->setObjectName(QStringLiteral("CatEdit"));
  CatEmpty = Cats->addAction(QStringLiteral("Opróżnij katalog"));
  CatEmpty->setObjectName(QStringLiteral("CatEmpty"));
  Cats->addSeparator();
  CatDel = Cats->addAction(QStringLiteral("Usuń katalog"));
  CatDel->setObjectName(QStringLiteral("CatDel"));

  connect(Toolbar_main, &ToolBarN::ButtonClick, this, Guarded(this, &Mobile::Toolbar_main_ButtonClick));
  connect(Kats, &Kat::NodeClick, this, Guarded(this, &Mobile::Kats_NodeClick));
  connect(Kats, &Kat::AfterEdit, this, Guarded(this, &Mobile::Kats_AfterEdit));
  connect(Kats, &Kat::MouseUp, this, Guarded(this, &Mobile::Kats_MouseUp));
  connect(Kats, &Kat::AddClick, this, Guarded([this] { CatNew_Click(); }));
  connect(Kats, &Kat::DeleteClick, this, Guarded([this] { CatDel_Click(); }));
  connect(CatNew, &QAction::triggered, this, Guarded([this] { CatNew_Click(); }));
  connect(CatEdit, &QAction::triggered, this, Guarded([this] { CatEdit_Click(); }));
  connect(CatEmpty, &QAction::triggered, this, Guarded([this] { CatEmpty_Click(); }));
  connect(CatDel, &QAction::triggered, this, Guarded([this] { CatDel_Click(); }));
  connect(List, &ListView::ItemDblClick, this, Guarded([this](ListItem*) { List_DblClick(); }));
  connect(List, &ListView::ColumnClick, this,
          Guarded([this](int position) { SortListView(List, position, true); }));
  connect(ButtonGet, &BlueCommand::Click, this, Guarded(this, &Mobile::WyslijTowarNaSerwer));
  connect(ButtonClose, &BlueCommand::Click, this, [this] { reject(); });

  resize(dialogs::TwipsToPx(11160), dialogs::TwipsToPx(7095));
  // Loading comes last because it fills the tree and list and sets the toolbar buttons, all of
  // which must exist by then.
  Form_Load();
}

Mobile::~Mobile() {
  // The binder added at opening goes with the window; the widths the user
  // left are saved as it goes.
  if (binderAdded_) {
    // An exception leaving a destructor would end the program, so a failure to save the widths is
    // dropped here.
    try {
      ListColumnSets.Remove(kLista);
    } catch (const std::exception&) {
    }
  }
  delete buttons_;
  delete nodes_;
}

void Mobile::Form_Load() {
  ShownNode = nullptr;
  // The columns and the tree are loaded in separate try blocks, so a failure with the columns
  // still lets the categories appear.
  try {
    const bool before = ListColumnSets.Find(kLista) != nullptr;
    ApplyListColumns(kLista, List, true);
    // True only when the set was missing before and is present now. A set that somebody else
    // registered earlier is left alone when this window closes.
    binderAdded_ = !before && ListColumnSets.Find(kLista) != nullptr;
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
  }
  Kats->SetCaptionName(QStringLiteral("Kolvane Mobile"));
  try {
    GetKat();
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
    SetButtonsEnabled();
  }
}

// Lays the window out by hand in twips. At the opening size of 11160 by 7095 the frame is 10920
// wide and 5310 high, the list is 8040 wide, and the buttons start at 6630, which leaves 120 below
// them. The qMax calls stop a small window from producing negative sizes.
void Mobile::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (isMinimized()) return;
  const int w = width();
  const int h = height();
  Toolbar_main->setGeometry(0, 0, w, dialogs::TwipsToPx(1125));
  const int tabLeft = dialogs::TwipsToPx(120), tabTop = dialogs::TwipsToPx(1200);
  const int tabWidth = qMax(0, w - dialogs::TwipsToPx(120) - tabLeft);
  const int tabHeight = qMax(0, h - tabTop - dialogs::TwipsToPx(240) - dialogs::TwipsToPx(345));
  SSTab1->setGeometry(tabLeft, tabTop, tabWidth, tabHeight);
  Kats->setGeometry(tabLeft + dialogs::TwipsToPx(240), tabTop + dialogs::TwipsToPx(600), dialogs::TwipsToPx(2415), qMax(0, tabHeight - dialogs::TwipsToPx(600) - dialogs::TwipsToPx(120)));
  List->setGeometry(tabLeft + dialogs::TwipsToPx(2760), tabTop + dialogs::TwipsToPx(600), qMax(0, tabWidth - dialogs::TwipsToPx(2760) - dialogs::TwipsToPx(120)),
                    qMax(0, tabHeight - dialogs::TwipsToPx(600) - dialogs::TwipsToPx(120)));
  const int buttonsTop = tabTop + tabHeight + dialogs::TwipsToPx(120);
  ButtonClose->setGeometry(w - dialogs::TwipsToPx(120) - dialogs::TwipsToPx(1215), buttonsTop, dialogs::TwipsToPx(1215), dialogs::TwipsToPx(345));
  ButtonGet->setGeometry(dialogs::TwipsToPx(120), buttonsTop, dialogs::TwipsToPx(2415), dialogs::TwipsToPx(345));
  // The tree and the list are children of the dialog, not of the tab page, so their stacking order
  // decides whether the frame hides them.
  Kats->raise();
  List->raise();
}

// ---- The tree ----

void Mobile::GetKat() {
  // Clearing the tree destroys the node this points to. A new node could even get the same
  // address, and Kats_NodeClick would then take it for the one already shown and skip the fill.
  ShownNode = nullptr;
  KatNodes& nodes = Kats->Nodes();
  {
    // Keeps the tree widget from announcing selection changes while its nodes are being cleared
    // and the roots put back.
    const QSignalBlocker block(Kats->Kats);
    nodes.Clear();
    nodes.Add(kShopRoot, QStringLiteral("Magazyn"), QStringLiteral("dir"));
    nodes.Add(kUsl, QStringLiteral("Usługi"), QStringLiteral("dir"));
  }
  names_.clear();
  for (const mobile::Kategoria& k : mobile::WczytajKategorie(*CurrentDatabase)) {
    // A category with idcat 0 hangs directly under "MAG"; idcat 7 hangs under "ID=7". The parent
    // is looked up by key, so the loop counts on parents being loaded before their children.
    const QString parent = k.idcat == 0 ? kShopRoot : CategoryKey(k.idcat);
    nodes.Add(parent, tvwChild, CategoryKey(k.id), k.nazwa, QStringLiteral("dir"),
              QStringLiteral("dir_open"));
    names_.insert(k.id, k.nazwa);
  }
  QTreeWidgetItem* magazyn = nodes.Item(kShopRoot);
  magazyn->setExpanded(true);
  Kats->SetSelectedItem(magazyn);
  // Fills the list directly instead of relying on a signal from the selection. If the selection
  // has already caused a fill, ShownNode equals this node and the call does nothing.
  Kats_NodeClick(magazyn);
  // Needed even after the fill, because PokazTowarKatalogu returns before updating the buttons
  // when its query fails.
  SetButtonsEnabled();
}

// Climbs to the top node and compares its key, so the root "MAG" itself counts as well as
// categories at any depth. A null node gives false.
bool Mobile::UnderMagazyn(const QTreeWidgetItem* node) const {
  while (node && node->parent()) node = node->parent();
  return node && KatNodes::Key(node) == kShopRoot;
}

void Mobile::Kats_NodeClick(QTreeWidgetItem* node) {
  if (!node || node == ShownNode) return;
  PokazTowarKatalogu(node);
}

// Adds a row with the common icon. The result may be null, and both callers skip the row then.
ListItem* Mobile::AddRow(qint64 id) {
  ListItem* row = List->AddId(id);
  if (row) row->SmallIcon = rowIcon_;
  return row;
}

// Chooses the range from the key: "USL" asks for services, "ID=7" for category 7, and "MAG" leaves
// the range at its default. Without a column binder the list simply stays empty.
void Mobile::PokazTowarKatalogu(QTreeWidgetItem* node) {
  const QString key = KatNodes::Key(node);
  mobile::Zakres zakres;
  if (key == kUsl) {
    zakres.rodzaj = mobile::Zakres::Uslugi;
  } else if (!IsRoot(key)) {
    zakres.rodzaj = mobile::Zakres::Katalog;
    zakres.kategoria = KeyToId(key);
  }
  List->Clear();
  lvColData* binder = ListColumnSets.Find(List->Tag);
  try {
    if (binder) {
      QVariantList params;
      const QString condition = mobile::WarunekListy(zakres, &params);
      ListFill fill(List);
      db::RecordsetPtr rs = binder->DBMakeQuery(condition, QStringLiteral("ORDER BY towar.id"), params);
      for (; !rs->Eof(); rs->MoveNext()) {
        ListItem* row = AddRow(rs->Field(QStringLiteral("id")).toLongLong());
        if (!row) continue;
        binder->DBUpdate(rs, row);
        GetItems_Colors(row);
      }
    }
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
    return;
  }
  // The query returns rows by towar.id, so sorting comes before the selection; row 1 is then the
  // one at the top of the finished list. Rows are counted from 1.
  ResortListView(List);
  if (List->Count() > 0) {
    ListViewClearSelection(List);
    List->Item(1)->SetSelected(true);
  }
  SetButtonsEnabled();
  // Set only after a successful fill, so clicking the same node again after a database error
  // repeats the query.
  ShownNode = node;
}

// Colours the netto cell and the one to its right, red when the promocja column has text. The
// normal colour is written back otherwise, so a row loses its red once the promotion is gone.
void Mobile::GetItems_Colors(ListItem* item) {
  if (!item) return;
  const int netto = List->ColumnPosition(QStringLiteral("netto"));
  if (netto == 0) return;
  const bool promocja = !GetItemText(List, item, QStringLiteral("promocja")).isEmpty();
  const QColor color = promocja ? QColor(255, 0, 0) : QApplication::palette().color(QPalette::ButtonText);
  // Position 1 is the item itself and later ones are subitems numbered one lower: netto at 4
  // colours SubItems(3) and SubItems(4). If netto is the last column, the second position is past
  // the count and is skipped.
  for (int position : {netto, netto + 1}) {
    if (position > List->ColumnCount()) continue;
    ListSubItem& cell = position == 1 ? *item : item->SubItems(position - 1);
    cell.ForeColor = color;
  }
  List->RefreshRow(item);
}

void Mobile::SetButtonsEnabled() {
  QTreeWidgetItem* node = Kats->SelectedItem();
  const bool row = List->SelectedCount() > 0;
  TBNItems* items = Toolbar_main->ListItems();
  items->Item(QStringLiteral("new"))->SetEnabled(node != nullptr);
  // Editing needs a selected row and a node under "MAG", so rows listed under "USL" can be removed
  // but not edited.
  items->Item(QStringLiteral("edit"))->SetEnabled(row && UnderMagazyn(node));
  items->Item(QStringLiteral("del"))->SetEnabled(row);
}

// ---- Categories ----

void Mobile::CatNew_Click() {
  QTreeWidgetItem* selected = Kats->SelectedItem();
  if (!selected) return;
  const QString parentKey = KatNodes::Key(selected);
  const qint64 idcat = IsRoot(parentKey) ? 0 : KeyToId(parentKey);
  qint64 id = 0;
  try {
    // The record is created first because the tree node's key needs its id. With "MAG" selected
    // the parent is stored as 0, with "ID=7" as 7.
    id = mobile::NowaKategoria(*CurrentDatabase, idcat);
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  // Kats_AfterEdit takes the old name from here if storing the typed one fails, so the default
  // name must be recorded before editing starts.
  names_.insert(id, QStringLiteral("Nowy katalog"));
  Kats->Kats->setFocus();
  QTreeWidgetItem* node =
      Kats->Nodes().Add(parentKey, tvwChild, CategoryKey(id), QStringLiteral("Nowy katalog"),
                        QStringLiteral("dir"), QStringLiteral("dir"));
  if (!node) return;
  selected->setExpanded(true);
  Kats->Kats->scrollToItem(node);
  Kats->SetSelectedItem(node);
  Kats->StartLabelEdit();
  SetButtonsEnabled();
}

void Mobile::CatEdit_Click() { Kats->StartLabelEdit(); }

void Mobile::Kats_AfterEdit(const QString& id, const QString& name) {
  // Expects the bare number without "ID="; toLongLong would turn a prefixed key into 0.
  const qint64 category = id.toLongLong();
  try {
    mobile::ZmienNazweKategorii(*CurrentDatabase, category, name);
  } catch (const db::Error& e) {
    // The tree keeps the stored name.
    if (QTreeWidgetItem* node = Kats->Nodes().Item(CategoryKey(category)))
      node->setText(0, names_.value(category, node->text(0)));
    ShowDatabaseError(e);
    return;
  }
  names_.insert(category, name);
  // Loads the list for a category just created, whose goods have not been shown yet; for the node
  // already on show it does nothing.
  Kats_NodeClick(Kats->SelectedItem());
}

void Mobile::CatDel_Click() {
  QTreeWidgetItem* node = Kats->SelectedItem();
  if (!node || IsRoot(KatNodes::Key(node))) return;
  if (!vb::AskDestructive(QStringLiteral("Czy na pewno chcesz usunąć wybrany katalog i jego zawartość?")))
    return;
  try {
    mobile::UsunKategorie(*CurrentDatabase, KeyToId(KatNodes::Key(node)));
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  // The next node is chosen while the deleted one is still in the tree, and is kept as a key. Of
  // three siblings, deleting the second picks the third, and deleting the third picks the second.
  // An only child leads to "MAG", even when it lay deeper in the tree.
  QTreeWidgetItem* parent = node->parent();
  const int at = parent ? parent->indexOfChild(node) : Kats->Kats->indexOfTopLevelItem(node);
  const int count = parent ? parent->childCount() : Kats->Kats->topLevelItemCount();
  auto sibling = [&](int index) { return parent ? parent->child(index) : Kats->Kats->topLevelItem(index); };
  QTreeWidgetItem* next = at + 1 < count ? sibling(at + 1) : at > 0 ? sibling(at - 1) : nullptr;
  const QString nextKey = next ? KatNodes::Key(next) : kShopRoot;
  // The list shows what the deletion left, also when it showed the node
  // chosen next.
  ShownNode = nullptr;
  {
    // Removing the current node makes the tree move its selection by itself; blocking the signals
    // leaves the choice to the lines below.
    const QSignalBlocker block(Kats->Kats);
    Kats->Nodes().Remove(KatNodes::Key(node));
  }
  QTreeWidgetItem* chosen = Kats->Nodes().Item(nextKey);
  Kats->SetSelectedItem(chosen);
  Kats_NodeClick(chosen);
}

void Mobile::CatEmpty_Click() {
  QTreeWidgetItem* node = Kats->SelectedItem();
  if (!node || IsRoot(KatNodes::Key(node))) return;
  if (!vb::AskDestructive(
          QStringLiteral("Wybrana opcja kasuje wszystkie elementy w katalogu. Czy na pewno tego chcesz?")))
    return;
  try {
    mobile::OproznijKategorie(*CurrentDatabase, KeyToId(KatNodes::Key(node)));
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  // The category itself stays, so its list is emptied without a new query.
  List->Clear();
  SetButtonsEnabled();
}

void Mobile::Kats_MouseUp(int button, int /*shift*/, float x, float y) {
  if (button != 2) return;
  QTreeWidgetItem* under = Kats->HitTest(x, y);
  // Over a root or empty space only the command for a new category remains available.
  const bool category = under && !IsRoot(KatNodes::Key(under));
  CatNew->setEnabled(true);
  CatEdit->setEnabled(category);
  CatEmpty->setEnabled(category);
  CatDel->setEnabled(category);
  ShowPopupMenu(*Cats, QCursor::pos());
}

// ---- Publishing ----

void Mobile::DodajTowarDoInternetu() {
  QTreeWidgetItem* node = Kats->SelectedItem();
  if (!node) return;
  const QString key = KatNodes::Key(node);
  const bool towary = UnderMagazyn(node);
  // Goods must go into a category, so the root is refused. Services have none and are published
  // with category 0.
  if (towary && key == kShopRoot) {
    vb::MsgBox(QStringLiteral("Proszę wybrać katalog!"), vb::vbExclamation);
    return;
  }
  clsTowarMini picker;
  picker.MultiSelect = true;
  picker.Rodzaj = towary ? 1 : 2;
  picker.Show(this);
  if (picker.Id.isEmpty()) return;
  QList<qint64> ids;
  // The picker returns ids joined by semicolons. Empty and non-numeric parts are dropped:
  // "12;;x;40" gives 12 and 40.
  for (const QString& part : picker.Id.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 id = part.toLongLong(&ok);
    if (ok) ids.append(id);
  }
  QList<qint64> published;
  try {
    published = mobile::Opublikuj(*CurrentDatabase, ids, towary, towary ? KeyToId(key) : 0);
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  lvColData* binder = ListColumnSets.Find(List->Tag);
  // Rows are added for the ids Opublikuj returns, not for everything picked.
  for (qint64 id : published) {
    ListItem* row = AddRow(id);
    if (!row || !binder) continue;
    // No query is open here, so DBUpdate gets an empty recordset, unlike the fill in
    // PokazTowarKatalogu, which passes its current record.
    db::RecordsetPtr rs;
    binder->DBUpdate(rs, row);
    GetItems_Colors(row);
  }
  List->RefreshRows();
}

void Mobile::UsunTowarZInternetu() {
  if (List->SelectedCount() == 0) return;
  if (vb::MsgBox(QStringLiteral("Czy chcesz usunąć wybrany towar/usługi z listy?"),
                 vb::vbYesNoCancel | vb::vbQuestion) != vb::vbYes)
    return;
  QList<int> rows;
  QList<qint64> ids;
  // Goes from the last row to the first so that removing by position stays correct. With rows 2
  // and 5 selected, 5 goes first and row 2 keeps its number; the other way round, row 5 would have
  // become row 4.
  for (int i = List->Count(); i >= 1; --i) {
    if (!List->Item(i)->Selected()) continue;
    rows.append(i);
    ids.append(KeyToId(List->Item(i)->Key));
  }
  try {
    mobile::Wycofaj(*CurrentDatabase, ids);
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  // Reached only when Wycofaj succeeded, so after a database error the rows stay visible.
  for (int i : rows) List->Remove(i);
  SetButtonsEnabled();
}

void Mobile::List_DblClick() {
  ListItem* row = List->SelectedItem();
  // Double-click and the toolbar both come here, so the button's state is checked to keep a
  // double-click from opening an item that may not be edited.
  if (!row || !Toolbar_main->ListItems()->Item(QStringLiteral("edit"))->Enabled()) return;
  const qint64 id = KeyToId(row->Key);
  MobileTowar window(this);
  window.GetInfo(id);
  if (ShowModal(window) != QDialog::Accepted) return;
  // The item is saved; its row shows what was stored.
  if (lvColData* binder = ListColumnSets.Find(List->Tag)) {
    // The row is looked up again by key rather than through the pointer taken before the modal
    // window opened.
    if (ListItem* shown = List->FindKey(QStringLiteral("ID=") + QString::number(id))) {
      db::RecordsetPtr rs;
      binder->DBUpdate(rs, shown);
      GetItems_Colors(shown);
    }
  }
}

void Mobile::Toolbar_main_ButtonClick(const QString& key) {
  if (key == QLatin1String("new"))
    DodajTowarDoInternetu();
  else if (key == QLatin1String("edit"))
    List_DblClick();
  else if (key == QLatin1String("del"))
    UsunTowarZInternetu();
}

bool Mobile::eventFilter(QObject* watched, QEvent* event) {
  if (watched == List && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Insert) {
      // These calls do not come through a connected, guarded slot, so they are guarded here.
      // Returning true keeps the list from also handling the key.
      RunGuarded([this] { DodajTowarDoInternetu(); });
      return true;
    }
    if (key == Qt::Key_Delete) {
      RunGuarded([this] { UsunTowarZInternetu(); });
      return true;
    }
  }
  // The press has already changed the selection.
  if (watched == List->viewport() && event->type() == QEvent::MouseButtonRelease) SetButtonsEnabled();
  return QDialog::eventFilter(watched, event);
}

// ---- The upload ----

void Mobile::WyslijTowarNaSerwer() {
  QString body;
  try {
    const mobile::Account account = mobile::ReadAccount();
    body = mobile::TowarBody(*CurrentDatabase, account.id, account.haslo);
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  } catch (const std::exception& e) {
    ShowUnexpectedError(QString::fromStdString(e.what()));
    return;
  }
  InternetStatus status(this);
  // The connection must be set before ShowModal, which does not return until the status window
  // closes.
  status.SetConnection(mobile::ShopAddress(QStringLiteral("/dev/update_towar.php")), body,
                       QStringLiteral("POST"));
  ShowModal(status);
}
