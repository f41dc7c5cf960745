// The folder trees of the side pane and the loading of the chosen node.
#include <QCursor>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScopeGuard>
#include <QTreeWidget>

#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/toolbarn.h"
#include "mainwindow/foldertree.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/sectionpage.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

const QString kDir = QStringLiteral("dir");
const QString kDirOpen = QStringLiteral("dir_open");

bool IsRoot(const QString& key) { return key.size() == 3; }

QString SlashPath(const QTreeWidgetItem* node, const QString& separator) {
  return KatNodes::FullPath(node).replace(QLatin1Char('\\'), separator);
}

// Fills the list from the binder's query, each row with the small icon;
// true when the binder exists. A formula of the firm's file that is refused
// or fails on a row throws out of here with the fill ended and the working
// recordset closed: the list keeps the rows read so far and takes the next
// fill.
bool FillList(ListView* list, lvColData* binder, const QString& condition, const QVariantList& params,
              const QString& icon) {
  if (!binder) return false;
  const auto closeRecordset = qScopeGuard([] { CloseRecordset(); });
  CurrentRecordset =
      binder->DBMakeQuery(condition, QStringLiteral("ORDER BY %1.id").arg(binder->Table), params);
  ListFill fill(list);
  for (; !CurrentRecordset->Eof(); CurrentRecordset->MoveNext()) {
    if (ListItem* row = binder->AddRow(list, CurrentRecordset)) row->SmallIcon = icon;
  }
  return true;
}

// The keys of a node and of its parents, its own first.
QStringList KeyPath(const QTreeWidgetItem* node) {
  QStringList keys;
  for (; node; node = node->parent()) keys.append(KatNodes::Key(node));
  return keys;
}

// The node of the first key of `path` the tree holds, else its first node.
QTreeWidgetItem* NodeOfPath(const KatNodes& nodes, const QStringList& path) {
  for (const QString& key : path)
    if (QTreeWidgetItem* node = nodes.Item(key)) return node;
  return nodes.Item(1);
}

void SelectFirst(ListView* list) {
  if (list->Count() == 0) return;
  ListViewClearSelection(list);
  list->Item(1)->SetSelected(true);
}

// The user's place in a list: the keys of the selected rows and of the
// current one, found again when the same folder is read again.
struct ListPlace {
  QStringList selected;
  QString current;
};

ListPlace PlaceOf(const ListView* list) {
  ListPlace place;
  for (const QModelIndex& index : list->selectionModel()->selectedRows())
    if (const ListItem* row = list->Item(index.row() + 1)) place.selected << row->Key;
  if (const QModelIndex current = list->currentIndex(); current.isValid())
    if (const ListItem* row = list->Item(current.row() + 1)) place.current = row->Key;
  return place;
}

// The rows of the place that are still there selected, its current row
// current; the first row when none of them is left.
void SelectAgain(ListView* list, const ListPlace& place) {
  ListItem* current = place.current.isEmpty() ? nullptr : list->FindKey(place.current);
  QList<ListItem*> rows;
  for (const QString& key : place.selected)
    if (ListItem* row = list->FindKey(key)) rows << row;
  if (!current && rows.isEmpty()) {
    SelectFirst(list);
    return;
  }
  if (current) {
    const QModelIndex index = list->model()->index(current->Index() - 1, 0);
    list->setCurrentIndex(index);
    list->scrollTo(index);
  }
  ListViewClearSelection(list);
  for (ListItem* row : rows) row->SetSelected(true);
}

}  // namespace

QString Panel::SectionKey() const {
  MenuItem* item = MenuList->SelectedItem();
  return item ? item->Key() : QString();
}

void Panel::BuildFolderMenus() {
  kats = new QMenu(QStringLiteral("Katalogi"), this);
  kats->setObjectName(QStringLiteral("kats"));
  auto add = [this](const char* name, const QString& caption, void (Panel::*handler)()) {
    QAction* action = kats->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    entries_.insert(action->objectName(), action);
    connect(action, &QAction::triggered, this, Guarded(this, handler));
  };
  add("kat_new", QStringLiteral("Nowy katalog"), &Panel::kat_new_Click);
  kats->addSeparator();
  add("kat_edit", QStringLiteral("Edytuj katalog"), &Panel::kat_edit_Click);
  add("kat_empty", QStringLiteral("Opróżnij katalog"), &Panel::kat_empty_Click);
  kats->addSeparator();
  add("kat_print", QStringLiteral("Drukuj zawartość katalogu"), &Panel::kat_print_Click);
  kats->addSeparator();
  add("kat_del", QStringLiteral("Usuń katalog"), &Panel::kat_del_Click);

  KasaRootMnu = new QMenu(this);
  AddEntry(KasaRootMnu, "KasaRootMnuNew", QStringLiteral("Nowa kasa..."));
  AddEntry(KasaRootMnu, "KasaRootMnuNewRaport", QStringLiteral("Nowy raport kasowy..."));
  KasaRootMnu->addSeparator();
  AddEntry(KasaRootMnu, "KasaRootMnuEdit", QStringLiteral("Edytuj..."));
  AddEntry(KasaRootMnu, "KasaRootMnuSelect", QStringLiteral("Ustaw jako bieżącą"));
  KasaRootMnu->addSeparator();
  AddEntry(KasaRootMnu, "KasaRootMnuDel", QStringLiteral("Usuń"));
  KasaRaportMnu = new QMenu(this);
  AddEntry(KasaRaportMnu, "KasaRaportMnuNew", QStringLiteral("Nowy raport kasowy..."));
  KasaRaportMnu->addSeparator();
  AddEntry(KasaRaportMnu, "KasaRaportMnuEdit", QStringLiteral("Edytuj..."));
  AddEntry(KasaRaportMnu, "KasaRaportMnuSelect", QStringLiteral("Ustaw jako bieżący"));
  KasaRaportMnu->addSeparator();
  AddEntry(KasaRaportMnu, "KasaRaportMnuDel", QStringLiteral("Usuń"));
}

void Panel::PopupMenu(QMenu* menu) { ShowPopupMenu(*menu, QCursor::pos()); }

// ---------------------------------------------------------------- trees

QList<FolderRow> Panel::FolderRowsOf(const QString& table, qint64 parentId) {
  QHash<qint64, QList<FolderRow>>& rows = folderRows_[table];
  auto it = rows.find(parentId);
  if (it == rows.end()) it = rows.insert(parentId, ReadFolders(table, parentId));
  return *it;
}

void Panel::Kontrahenci_GetKat(bool drawList) {
  KatNodes& nodes = KatMain->Nodes();
  nodes.Clear();
  nodes.Add(QString(), tvwLast, QStringLiteral("ALL"), QStringLiteral("Wszystkie"), kDir, kDirOpen);
  const QString table = ContractorFolders().folders;
  // A list read again reads its folders again too.
  if (drawList) folderRows_.remove(table);
  for (const FolderRow& row : FolderRowsOf(table, 0)) {
    nodes.Add(QStringLiteral("ALL"), tvwChild, QStringLiteral("ID=%1").arg(row.id), row.nazwa, kDir,
              kDirOpen);
    Kontrahenci_GetKat_Sub(row.id);
  }
  if (QTreeWidgetItem* root = nodes.Item(1)) root->setExpanded(true);
  if (drawList) {
    // The folder shown before, where it still is.
    QTreeWidgetItem* shown = NodeOfPath(nodes, KontrahenciNodePath);
    KatMain->SetSelectedItem(shown);
    KatMain_NodeClick(shown);
  } else if (KontrahenciNodeIndex > 0 && nodes.Item(KontrahenciNodeIndex)) {
    KatMain->SetSelectedItem(nodes.Item(KontrahenciNodeIndex));
  }
  SetButtonsEnabled(ButtonsKey(Page::Kontrahenci));
}

void Panel::Kontrahenci_GetKat_Sub(qint64 parentId) {
  for (const FolderRow& row : FolderRowsOf(ContractorFolders().folders, parentId)) {
    KatMain->Nodes().Add(QStringLiteral("ID=%1").arg(parentId), tvwChild, QStringLiteral("ID=%1").arg(row.id),
                         row.nazwa, kDir, kDirOpen);
    Kontrahenci_GetKat_Sub(row.id);
  }
}

void Panel::Towar_GetKat(bool drawList) {
  KatNodes& nodes = KatMain->Nodes();
  nodes.Clear();
  nodes.Add(QString(), tvwLast, QStringLiteral("ALL"), QStringLiteral("Usługi"), kDir, kDirOpen);
  nodes.Add(QString(), tvwLast, QStringLiteral("MAG"), QStringLiteral("Magazyn"), kDir, kDirOpen);
  if (drawList || Stale(Page::Towar)) folderRows_.remove(GoodsFolders().folders);
  for (const FolderRow& row : FolderRowsOf(GoodsFolders().folders, 0)) {
    const QString parent = row.rodzaj == 0 ? QStringLiteral("ALL") : QStringLiteral("MAG");
    nodes.Add(parent, tvwChild, QStringLiteral("ID=%1").arg(row.id), row.nazwa, kDir, kDirOpen);
    Towar_GetKat_Sub(row.id);
  }
  nodes.Item(1)->setExpanded(true);
  nodes.Item(2)->setExpanded(true);
  if (drawList || Stale(Page::Towar)) {
    // The folder shown before, where it still is.
    KatMain->SetSelectedItem(NodeOfPath(nodes, TowarNodePath));
    KatMain_NodeClick(KatMain->SelectedItem());
  } else if (TowarNodeIndex > 0 && nodes.Item(TowarNodeIndex)) {
    KatMain->SetSelectedItem(nodes.Item(TowarNodeIndex));
  }
  SetButtonsEnabled(ButtonsKey(Page::Towar));
}

void Panel::Towar_GetKat_Sub(qint64 parentId) {
  for (const FolderRow& row : FolderRowsOf(GoodsFolders().folders, parentId)) {
    KatMain->Nodes().Add(QStringLiteral("ID=%1").arg(parentId), tvwChild, QStringLiteral("ID=%1").arg(row.id),
                         row.nazwa, kDir, kDirOpen);
    Towar_GetKat_Sub(row.id);
  }
}

// ---------------------------------------------------------------- node click

void Panel::KatMain_NodeClick(QTreeWidgetItem* node) {
  if (!node) return;
  const int index = KatMain->Nodes().Index(node);
  if (SectionPage* page = SectionPageOf(PageOfSection(SectionKey())))
    page->NodeClick(*this, node, index);
  else if (LoadedNodeIndex != index)
    LoadedNodeIndex = index;
}

void SectionPage::NodeClick(Panel& panel, QTreeWidgetItem*, int index) { panel.LoadedNodeIndex = index; }

void Panel::LoadContractors(QTreeWidgetItem* node) {
  // The folder shown read again keeps the user's place in it.
  const bool again = !KontrahenciNodePath.isEmpty() && KontrahenciNodePath.first() == KatNodes::Key(node);
  const ListPlace place = again ? PlaceOf(Kontrahenci_Lista) : ListPlace();
  KontrahenciNodeIndex = KatMain->Nodes().Index(node);
  KontrahenciNodePath = KeyPath(node);
  Kontrahenci_Lista->Clear();
  Kontrahenci_Lista->hide();
  // A load that fails still leaves the list on the page.
  const auto showList = qScopeGuard([this] { Kontrahenci_Lista->show(); });
  QString condition;
  QVariantList params;
  ContractorsCondition(&condition, &params);
  FillList(Kontrahenci_Lista, ListColumnSets.Find(Kontrahenci_Lista->Tag), condition, params,
           QStringLiteral("person"));
  ResortListView(Kontrahenci_Lista);
  SelectAgain(Kontrahenci_Lista, place);
  Kontrahenci_Lista->show();
  SetButtonsEnabled(ButtonsKey(Page::Kontrahenci));
  SetStatusText(Page::Kontrahenci, 1, QStringLiteral("Kontrahenci: %1").arg(Kontrahenci_Lista->Count()));
  SetStatusText(Page::Kontrahenci, 2, SlashPath(KatMain->SelectedItem(), QStringLiteral(" / ")));
  CallHook(PageHooks.Kontrahenci_SetStatus, *this);
}

void Panel::ContractorsCondition(QString* condition, QVariantList* params) const {
  const QString key = KatNodes::Key(KatMain->Nodes().Item(KontrahenciNodeIndex));
  condition->clear();
  params->clear();
  if (key.isEmpty() || IsRoot(key)) return;
  *condition = QStringLiteral("kontrahenci.kat = ?");
  *params = {KeyToId(key)};
}

void Panel::Kontrahenci_WriteRows(const QList<qint64>& ids) {
  const lvColData* binder = ListColumnSets.Find(Kontrahenci_Lista->Tag);
  if (!binder) return;
  QString condition;
  QVariantList params;
  ContractorsCondition(&condition, &params);
  binder->WriteRows(Kontrahenci_Lista, ids, condition, params, QStringLiteral("person"));
  SetButtonsEnabled(ButtonsKey(Page::Kontrahenci));
}

void Panel::GoodsCondition(QString* condition, QVariantList* params) const {
  const QTreeWidgetItem* node = KatMain->Nodes().Item(TowarNodeIndex);
  const bool services = KatNodes::FullPath(node).startsWith(QLatin1Char('U'));
  const QString key = KatNodes::Key(node);
  *condition = QStringLiteral("towar.rodzaj = ?");
  *params = {services ? 0 : 1};
  if (!key.isEmpty() && !IsRoot(key)) {
    *condition = QStringLiteral("towar.kat = ? AND ") + *condition;
    params->prepend(KeyToId(key));
  }
}

void Panel::Towar_WriteRows(const QList<qint64>& ids) {
  const lvColData* binder = ListColumnSets.Find(Towar_Lista->Tag);
  if (!binder) return;
  QString condition;
  QVariantList params;
  GoodsCondition(&condition, &params);
  binder->WriteRows(Towar_Lista, ids, condition, params, QStringLiteral("desc"));
  SetButtonsEnabled(ButtonsKey(Page::Towar));
}

void Panel::LoadGoods(QTreeWidgetItem* node) {
  const bool again = !TowarNodePath.isEmpty() && TowarNodePath.first() == KatNodes::Key(node);
  const ListPlace place = again ? PlaceOf(Towar_Lista) : ListPlace();
  TowarNodeIndex = KatMain->Nodes().Index(node);
  TowarNodePath = KeyPath(node);
  Towar_Lista->hide();
  Towar_Lista->Clear();
  const auto showList = qScopeGuard([this] { Towar_Lista->show(); });
  const QString path = KatNodes::FullPath(KatMain->SelectedItem());
  const bool services = path.startsWith(QLatin1Char('U'));
  const QString setName = services ? QStringLiteral("Usługi") : QStringLiteral("Magazyn");
  lvColData* binder = ListColumnSets.Find(setName);
  if (Towar_Lista->Tag != setName && binder) {
    if (!Towar_Lista->Tag.isEmpty())
      if (lvColData* previous = ListColumnSets.Find(Towar_Lista->Tag)) previous->SaveSize();
    binder->Apply();
  }
  QString condition;
  QVariantList params;
  GoodsCondition(&condition, &params);
  FillList(Towar_Lista, binder, condition, params, QStringLiteral("desc"));
  ResortListView(Towar_Lista);
  SelectAgain(Towar_Lista, place);
  Towar_Lista->show();
  SetButtonsEnabled(ButtonsKey(Page::Towar));
  SetStatusText(Page::Towar, 1,
                (services ? QStringLiteral("Usługi: ") : QStringLiteral("Towar: ")) +
                    QString::number(Towar_Lista->Count()));
  SetStatusText(Page::Towar, 2, SlashPath(KatMain->SelectedItem(), QStringLiteral(" / ")));
  CallHook(PageHooks.Towar_SetStatus, *this);
  SetStale(Page::Towar, false);
}

void Panel::LoadPost(QTreeWidgetItem* node) {
  Q_UNUSED(node);
  QTreeWidgetItem* selected = KatMain->SelectedItem();
  const QString key = KatNodes::Key(selected);
  for (QWidget* sub : dane_poczta) sub->hide();
  Toolbar_main->SetTitle(SlashPath(selected, QStringLiteral(" \\ ")));
  if (key.startsWith(QLatin1String("etykiety_"))) {
    Toolbar_main->SetVisible(QStringLiteral("new;del;print;options"));
    if (key != EtykietyNodeKey) {
      EtykietyListItems->hide();
      EtykietyListItems->Clear();
      EtykietyListItems->show();
      EtykietyUklad.clear();
    }
    dane_poczta[0]->show();
    EtykietyNodeKey = key;
  } else if (key == QLatin1String("potw")) {
    Toolbar_main->SetTitle(selected->text(0));
    dane_poczta[1]->show();
    Toolbar_main->SetVisible(QStringLiteral("new;edit;del;print"));
    if (ListyList->Count() == 0) {
      FillList(ListyList, ListColumnSets.Find(ListyList->Tag), QString(), {}, QStringLiteral("paper"));
      SelectFirst(ListyList);
      SetButtonsEnabled(QStringLiteral("poczta_potw"));
    }
  }
  Toolbar_main->PaintElements();
  PocztaNodeIndex = KatMain->Nodes().Index(selected);
  PageStateChanged(Page::Poczta);
}

// ---------------------------------------------------------------- folder commands

// The folder side of the page shown, when it has one.
bool Panel::ShownFolders(SectionPage::FolderSide* side, Page* place) const {
  const SectionPage* page = SectionPageOf(Page(VisiblePage()));
  if (!page || !page->Folders(*this, side)) return false;
  if (place) *place = page->Place();
  return true;
}

void Panel::kat_new_Click() {
  SectionPage::FolderSide side;
  if (!ShownFolders(&side)) return;
  QTreeWidgetItem* selected = KatMain->SelectedItem();
  if (!selected) return;
  const QString table = side.tables.folders;
  const bool goodsSide = !KatNodes::FullPath(selected).startsWith(QLatin1Char('U'));
  const QString key = KatNodes::Key(selected);
  const qint64 parent = selected->parent() ? KeyToId(key) : 0;
  // The page draws the new folder in its tree itself.
  ChangeHints hints;
  hints.Applied(side.list);
  qint64 id = 0;
  try {
    id = CreateFolder(table, IsRoot(key) ? 0 : parent, goodsSide);
  } catch (const db::Error& error) {
    ShowUnexpectedError(error.Description());
    return;
  }
  KatMain->setFocus();
  QTreeWidgetItem* node = KatMain->Nodes().Add(key, tvwChild, QStringLiteral("ne=%1").arg(id),
                                               QStringLiteral("Nowy katalog"), kDir);
  KatMain->SetSelectedItem(node);
  KatMain->StartLabelEdit();
  SetButtonsEnabled(side.buttonsKey);
}

void Panel::kat_edit_Click() { KatMain->StartLabelEdit(); }

void Panel::KatMain_AfterEdit(const QString& id, const QString& newText) {
  // The folders of the section chosen.
  const SectionPage* page = SectionPageOf(PageOfSection(SectionKey()));
  SectionPage::FolderSide side;
  if (!page || !page->Folders(*this, &side)) return;
  const QString table = side.tables.folders;
  QTreeWidgetItem* selected = KatMain->SelectedItem();
  // The page writes the renamed folder in its tree itself.
  ChangeHints hints;
  hints.Applied(side.list);
  try {
    RenameFolder(table, id.toLongLong(), newText);
  } catch (const db::Error& error) {
    ShowUnexpectedError(error.Description());
    return;
  }
  if (selected && KatNodes::Key(selected).startsWith(QLatin1String("ne")))
    selected->setData(0, Qt::UserRole, QStringLiteral("ID=") + id);
  KatMain_NodeClick(selected);
  // The folder loaded already is not loaded again: its path is written anew.
  if (selected) SetStatusText(page->Place(), 2, SlashPath(selected, QStringLiteral(" / ")));
}

void Panel::kat_empty_Click() {
  SectionPage::FolderSide side;
  Page place = Page::Start;
  if (!ShownFolders(&side, &place)) return;
  QTreeWidgetItem* selected = KatMain->SelectedItem();
  if (!selected || IsRoot(KatNodes::Key(selected))) return;
  if (!vb::AskDestructive(
          QStringLiteral("Wybrana opcja kasuje wszystkie elementy w katalogu. Czy na pewno tego chcesz?")))
    return;
  ListView* list = side.list;
  // The page empties its list itself; its status follows the command.
  ChangeHints hints;
  hints.Applied(list);
  try {
    EmptyFolder(side.tables, KeyToId(KatNodes::Key(selected)));
  } catch (const db::Error& error) {
    ShowUnexpectedError(error.Description());
    return;
  }
  list->Clear();
  SetButtonsEnabled(side.buttonsKey);
  PageStateChanged(place);
}

void Panel::kat_del_Click() {
  SectionPage::FolderSide side;
  Page place = Page::Start;
  if (!ShownFolders(&side, &place)) return;
  QTreeWidgetItem* selected = KatMain->SelectedItem();
  if (!selected || IsRoot(KatNodes::Key(selected))) return;
  if (!vb::AskDestructive(QStringLiteral("Czy na pewno chcesz usunąć ten katalog?"))) return;
  // The page draws the tree and loads the first folder itself.
  ChangeHints hints;
  hints.Applied(side.list);
  try {
    DeleteFolder(side.tables, KeyToId(KatNodes::Key(selected)));
  } catch (const db::Error& error) {
    ShowUnexpectedError(error.Description());
    return;
  }
  KatMain->Nodes().Remove(KatMain->Nodes().Index(selected));
  QTreeWidgetItem* first = KatMain->Nodes().Item(1);
  KatMain->SetSelectedItem(first);
  LoadedNodeIndex = -1;
  KatMain_NodeClick(first);
  PageStateChanged(place);
}

void Panel::kat_print_Click() {
  if (const TBNItem* print = Toolbar_main->ListItems()->Find(QStringLiteral("print")))
    RunToolbarCommand(print->Key());
}

// The tree's links and popups: the shown page's own, or the folder ones.
void Panel::KatMain_AddClick(const QString& key) {
  SectionPage* page = SectionPageOf(Page(VisiblePage()));
  if (page && page->AddNode(*this, key)) return;
  kat_new_Click();
}

void Panel::KatMain_DeleteClick(const QString& key) {
  SectionPage* page = SectionPageOf(Page(VisiblePage()));
  if (page && page->DeleteNode(*this, key)) return;
  kat_del_Click();
}

void Panel::KatMain_BeforeEdit(const QString& key) {
  if (SectionPage* page = SectionPageOf(Page(VisiblePage()))) page->BeforeNodeEdit(*this, key);
}

void Panel::KatMain_MouseUp(int button, int, float x, float y) {
  if (button != 2) return;
  SectionPage* page = SectionPageOf(Page(VisiblePage()));
  if (page && page->TreePopup(*this)) return;
  QTreeWidgetItem* selected = KatMain->SelectedItem();
  const bool onNode = KatMain->HitTest(x, y) != nullptr;
  const bool folder = onNode && selected && !IsRoot(KatNodes::Key(selected));
  for (const char* name : {"kat_edit", "kat_empty", "kat_del"})
    MenuEntry(QString::fromLatin1(name))->setEnabled(folder);
  PopupMenu(kats);
}
