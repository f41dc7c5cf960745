/*
 * Runs a register page made of a folder tree and the list of the chosen folder's items. Show and
 * Changed lead to GetKat, which rebuilds the tree and, when a reload is due, clicks the folder
 * shown before; NodeClick then passes to LoadFolder, which fills the list. nodeIndex_ and
 * nodePath_ record the loaded folder: the index serves while the tree stands, the path of keys
 * finds the folder again after a rebuild. The panel's LoadedNodeIndex guards against loading the
 * same node twice, and setting it to -1 forces the next load. The free functions in foldersection
 * do the work that needs no page state.
 */
#include "registers/folder_section.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QScopeGuard>
#include <QTreeWidgetItem>
#include <memory>

#include "controls/kat.h"
#include "controls/szukaj.h"
#include "controls/toolbarn.h"
#include "mainwindow/foldertree.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/sectionpage.h"
#include "platform/vb.h"
#include "registers/listaraport.h"
#include "shared/changes.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/text.h"

namespace foldersection {

// The order of the locals matters. The guard stands before the query, so the shared
// CurrentRecordset is closed even when the query throws. ListFill comes after it and is therefore
// destroyed first, ending the fill before the recordset goes.
bool FillFolderList(ListView* list, lvColData* binder, const QString& condition, const QVariantList& params,
                    const QString& icon) {
  if (!binder) return false;
  const auto closeRecordset = qScopeGuard([] { CloseRecordset(); });
  CurrentRecordset =
      binder->DBMakeQuery(condition, QStringLiteral("ORDER BY %1.id").arg(binder->Table), params);
  ListFill fill(list);
  for (; !CurrentRecordset->Eof(); CurrentRecordset->MoveNext()) {
    // AddRow may give no row for a record, and the loop then just moves on.
    if (ListItem* row = binder->AddRow(list, CurrentRecordset)) row->SmallIcon = icon;
  }
  return true;
}

// For a folder 7 inside folder 3 the result is "ID=7", "ID=3" and the key of the root, the order
// in which NodeOfPath tries them.
QStringList NodeKeyPath(const QTreeWidgetItem* node) {
  QStringList keys;
  for (; node; node = node->parent()) keys.append(KatNodes::Key(node));
  return keys;
}

// As the path runs from the folder upwards, the first key found is the folder itself or its
// nearest surviving parent. An empty path, before any load, gives the first node.
QTreeWidgetItem* NodeOfPath(const KatNodes& nodes, const QStringList& path) {
  for (const QString& key : path)
    if (QTreeWidgetItem* node = nodes.Item(key)) return node;
  return nodes.Item(1);
}

// Rows are remembered by key because their positions change with a refill or a sort. Model rows
// count from 0 and Item from 1, hence the + 1.
ListPlace PlaceOf(const ListView* list) {
  ListPlace place;
  for (const QModelIndex& index : list->selectionModel()->selectedRows())
    if (const ListItem* row = list->Item(index.row() + 1)) place.selected << row->Key;
  if (const QModelIndex current = list->currentIndex(); current.isValid())
    if (const ListItem* row = list->Item(current.row() + 1)) place.current = row->Key;
  return place;
}

// Keys no longer in the list are dropped silently. The first row is chosen only when neither the
// current row nor any selected one is left; when just the current row survives, it becomes current
// with nothing selected.
void SelectAgain(ListView* list, const ListPlace& place) {
  ListItem* current = place.current.isEmpty() ? nullptr : list->FindKey(place.current);
  QList<ListItem*> rows;
  for (const QString& key : place.selected)
    if (ListItem* row = list->FindKey(key)) rows << row;
  if (!current && rows.isEmpty()) {
    if (list->Count() == 0) return;
    ListViewClearSelection(list);
    list->Item(1)->SetSelected(true);
    return;
  }
  if (current) {
    const QModelIndex index = list->model()->index(current->Index() - 1, 0);
    list->setCurrentIndex(index);
    list->scrollTo(index);
  }
  // setCurrentIndex can select the row it moves to, so the selection is cleared after it and then
  // built from the remembered rows alone.
  ListViewClearSelection(list);
  for (ListItem* row : rows) row->SetSelected(true);
}

// The parent's node must already be in the tree, since the children are attached by its key. Each
// folder is added before the call for its own children, which keeps that true at every depth; a
// folder without children ends the recursion.
void AddSubFolders(Panel& panel, const QString& folderTable, qint64 parentId) {
  for (const FolderRow& row : panel.FolderRowsOf(folderTable, parentId)) {
    panel.KatMain->Nodes().Add(QStringLiteral("ID=%1").arg(parentId), tvwChild,
                               QStringLiteral("ID=%1").arg(row.id), row.nazwa, kFolderPicture,
                               kFolderOpenPicture);
    AddSubFolders(panel, folderTable, row.id);
  }
}

void ResizeFolderList(Panel& panel, ListView* list, float width, float height) {
  using namespace pageframe;
  // The list needs more than 600 units to the right of its left edge: with the edge at 3000 it is
  // hidden at a width of 3600 and is 601 wide at 3601.
  if (LeftOf(list) + 600 < width) {
    SetShown(list, true);
    KeepPlace(panel, list, width - LeftOf(list), height);
  } else {
    SetShown(list, false);
  }
  SetShown(panel.KatMain, WidthOf(panel.KatMain) < width);
}

// Folder keys are "ID=" and a number, so at least four characters long; a key of up to three
// characters is taken as a root.
bool InFolder(const Panel& panel) { return KatNodes::Key(panel.KatMain->SelectedItem()).size() > 3; }

ListState StateOf(const ListView* list) {
  const ListItem* row = list->SelectedItem();
  return {row != nullptr && row->Index() > 0, list->Count() > 0};
}

// goTo is called without a check, so a page that offers the search key must set it in its
// configuration. An empty result leaves the page as it is.
void SearchAndGo(Panel& panel, const char* table, const char* field, const char* kategoria,
                 void (*goTo)(Panel&, qint64)) {
  const QString found =
      SzukajShow(QString::fromLatin1(table), QString::fromLatin1(field), QString::fromUtf8(kategoria));
  if (found.isEmpty()) return;
  goTo(panel, found.toLongLong());
}

void ListReport(Panel& panel, bool goods) {
  const QString node = KatNodes::Key(panel.KatMain->SelectedItem());
  // A goods root, known by its key of three characters, is passed on as the key itself, while any
  // other node is passed as its id, so "ID=12" becomes "12".
  const QString folder = goods && node.size() == 3 ? node : QString::number(KeyToId(node));
  ShowListaRaport(&panel, goods ? 1 : 0, folder);
}

}  // namespace foldersection

// ---- The folder page ---------------------------------------------------------

using pageframe::When;

// The entry names put together here from menuPrefix are the link to the rest of the page:
// RunToolbarKey and EnableCommands compose the same names, so a suffix such as "Przenies" has to
// be changed in all three places.
void FolderPage::Build(Panel& p, QWidget* page) {
  list_ = new ListView(page);
  list_->setObjectName(config_.list.name);
  pageframe::HandListKeysToToolbar(p, list_);
  WatchList(p);
  p.PlaceTwips(list_, 0, 0, 9000, 6000);
  const FolderPageConfig::Commands& commands = config_.commands;
  const QString& prefix = commands.menuPrefix;
  QMenu* menu = menu_ = p.AddSectionMenu(commands.menuTitle);
  p.AddEntry(menu, prefix + QLatin1String("New"), commands.newCaption);
  menu->addSeparator();
  p.AddEntry(menu, prefix + QLatin1String("Edit"), commands.editCaption);
  p.AddEntry(menu, prefix + QLatin1String("Powiel"), QStringLiteral("Powiel"));
  p.AddEntry(menu, prefix + QLatin1String("Przenies"), QStringLiteral("Przenieś do..."));
  BuildMenu(p, menu);
  menu->addSeparator();
  p.AddEntry(menu, prefix + QLatin1String("Del"), commands.delCaption);
}

void FolderPage::Load(Panel& p, const QDate&) {
  pageframe::DressList(p, list_);
  for (const QString& set : config_.list.columnSets) ApplyListColumns(set, list_, config_.list.applyColumns);
}

// The list is loaded again when it is stale, in the folder shown before;
// an item saved while it is shown has its row written in place (a new one
// added and selected).
void FolderPage::Show(Panel& p, bool stale) {
  p.Toolbar_main->SetVisible(pageframe::ToolbarKeysOf(*this));
  p.SetMenuShown(menu_, true);
  // No node has the index -1, so the next node click cannot be taken for a repeat and loads its
  // folder.
  p.LoadedNodeIndex = -1;
  GetKat(p, stale);
}

// The cheapest update that suffices is chosen: nothing if the notice was already applied to this
// list, single rows if only rows of this kind changed and a folder is loaded, otherwise the tree
// and the list from the start.
void FolderPage::Changed(Panel& p, const ChangeNotice& notice) {
  if (notice.Applied(list_)) return;
  if (notice.RowsOnly(config_.kind) && nodeIndex_ > 0) {
    WriteRows(p, notice.Ids(config_.kind));
    return;
  }
  p.LoadedNodeIndex = -1;
  GetKat(p, true);
}

void FolderPage::WriteStatus(Panel& p) { config_.setStatus(p); }

void FolderPage::Resize(Panel& p, float width, float height) {
  foldersection::ResizeFolderList(p, list_, width, height);
}

// The index is stored only after LoadFolder returns, so a load that throws is not recorded as
// done. BeforeNodeClick runs even when the folder is then found to be loaded already.
void FolderPage::NodeClick(Panel& p, QTreeWidgetItem* node, int index) {
  BeforeNodeClick(p);
  const bool stale = config_.tree.staleReloads && p.Stale(Place());
  if (!stale && p.LoadedNodeIndex == index) return;
  LoadFolder(p, node);
  p.LoadedNodeIndex = index;
}

bool FolderPage::Folders(const Panel&, FolderSide* side) const {
  *side = {config_.tree.tables(), list_, config_.commands.buttonsKey};
  return true;
}

bool FolderPage::RunToolbarKey(Panel& p, const QString& key) {
  static const char* const commands[][2] = {
      {"new", "New"}, {"edit", "Edit"}, {"del", "Del"}, {"move", "Przenies"}};
  if (key == QLatin1String("search")) {
    const FolderPageConfig::Search& search = config_.search;
    foldersection::SearchAndGo(p, search.table, search.field, search.kategoria, search.goTo);
    return true;
  }
  if (key == QLatin1String("print")) {
    foldersection::ListReport(p, config_.search.goodsReport);
    return true;
  }
  // The remaining keys map to menu entries, so a button runs the same command as its entry: "move"
  // runs menuPrefix + "Przenies". An unknown key returns false.
  for (const auto& command : commands) {
    if (key != QLatin1String(command[0])) continue;
    RunPageCommand(p, config_.commands.menuPrefix + QLatin1String(command[1]));
    return true;
  }
  return false;
}

bool FolderPage::EnableCommands(Panel& p, const QString& key) {
  if (key != config_.commands.buttonsKey) return false;
  const foldersection::ListState state = foldersection::StateOf(list_);
  // The rules below hold bare pointers into these byte arrays, so the arrays must live until
  // ApplyEnableRules has returned.
  const QByteArray newEntry = (config_.commands.menuPrefix + QLatin1String("New")).toLatin1();
  const QByteArray moveEntry = (config_.commands.menuPrefix + QLatin1String("Przenies")).toLatin1();
  const QByteArray selectedEntries = config_.commands.selectedEntries.toLatin1();
  // Moving depends on a real folder being chosen in the tree, not on a selected row, and printing
  // on the list having any rows. EnableMore comes last so that a page can override these results.
  pageframe::ApplyEnableRules(p,
                              {{"new;search", newEntry.constData(), When::Always},
                               {"edit;del", selectedEntries.constData(), When::Selected},
                               {"move", moveEntry.constData(), When::InFolder},
                               {"print", "kat_print;kat_empty", When::Rows}},
                              state.selected, state.rows, foldersection::InFolder(p));
  EnableMore(p);
  return true;
}

void FolderPage::GetKat(Panel& p, bool drawList) {
  KatNodes& nodes = p.KatMain->Nodes();
  nodes.Clear();
  // The roots go in first and so take the positions from 1 up, which the loop that expands them
  // relies on.
  for (const FolderPageConfig::Root& root : config_.tree.roots)
    nodes.Add(QString(), tvwLast, root.key, root.caption, kFolderPicture, kFolderOpenPicture);
  const QString table = config_.tree.tables().folders;
  const bool reload = drawList || (config_.tree.staleReloads && p.Stale(Place()));
  // A list read again reads its folders again too.
  if (reload) p.ForgetFolderRows(table);
  for (const FolderRow& row : p.FolderRowsOf(table, 0)) {
    // With rootsByKind a folder of rodzaj 1 goes under roots[1], so such a page must configure two
    // roots. Only top folders are sorted this way; those below follow their parent.
    const std::size_t root = config_.tree.rootsByKind && row.rodzaj != 0 ? 1 : 0;
    nodes.Add(config_.tree.roots[root].key, tvwChild, QStringLiteral("ID=%1").arg(row.id), row.nazwa,
              kFolderPicture, kFolderOpenPicture);
    foldersection::AddSubFolders(p, table, row.id);
  }
  for (int i = 1; i <= int(config_.tree.roots.size()); ++i)
    if (QTreeWidgetItem* root = nodes.Item(i)) root->setExpanded(true);
  // After a reload the old position may belong to another folder, so the node is looked up by its
  // keys and clicked to load it. Without a reload the list is left alone and only the selection is
  // put back by position, if the tree still has such a node.
  if (reload) {
    // The folder shown before, where it still is.
    QTreeWidgetItem* shown = foldersection::NodeOfPath(nodes, nodePath_);
    p.KatMain->SetSelectedItem(shown);
    p.KatMain_NodeClick(shown);
  } else if (nodeIndex_ > 0 && nodes.Item(nodeIndex_)) {
    p.KatMain->SetSelectedItem(nodes.Item(nodeIndex_));
  }
  p.SetButtonsEnabled(ButtonsKey(Place()));
}

lvColData* FolderPage::ListBinder(Panel&) { return ListColumnSets.Find(list_->Tag); }

void FolderPage::LoadFolder(Panel& p, QTreeWidgetItem* node) {
  using namespace foldersection;
  // The folder shown read again keeps the user's place in it.
  const bool again = !nodePath_.isEmpty() && nodePath_.first() == KatNodes::Key(node);
  // The place must be read before the list is cleared and before nodePath_ is overwritten. For a
  // different folder it stays empty, and SelectAgain then picks the first row.
  const ListPlace place = again ? PlaceOf(list_) : ListPlace();
  // Condition finds the folder through nodeIndex_, so this has to be set before the query is
  // composed.
  nodeIndex_ = p.KatMain->Nodes().Index(node);
  nodePath_ = NodeKeyPath(node);
  list_->hide();
  list_->Clear();
  // A load that fails still leaves the list on the page.
  const auto showList = qScopeGuard([this] { list_->show(); });
  lvColData* binder = ListBinder(p);
  QString condition;
  QVariantList params;
  Condition(p, &condition, &params);
  FillFolderList(list_, binder, condition, params, config_.list.icon);
  // Sorting comes before the selection, so that the fallback to the first row and the scroll
  // position both follow the order the user sees.
  ResortListView(list_);
  SelectAgain(list_, place);
  list_->show();
  const Page page = Place();
  p.SetButtonsEnabled(ButtonsKey(page));
  p.SetStatusText(page, 1, CountCaption(p) + QString::number(list_->Count()));
  p.SetStatusText(page, 2, NodePathWith(p.KatMain->SelectedItem(), QStringLiteral(" / ")));
  config_.setStatus(p);
  // The stale mark is cleared last: a load that throws leaves it set, and the next click reads the
  // folder again.
  if (config_.tree.staleReloads) p.SetStale(page, false);
}

// The items of the loaded folder (every folder under a root), of the node's
// kind where the page has kinds.
void FolderPage::Condition(const Panel& p, QString* condition, QVariantList* params) const {
  // For the folder "ID=7" on a page showing kind 1 this gives "T.kat = ? AND T.rodzaj = ?", T
  // being itemTable, with the parameters 7 and 1. A root adds no folder term, and without a kind
  // either the condition is empty and lets every item through.
  const QTreeWidgetItem* node = p.KatMain->Nodes().Item(nodeIndex_);
  const QString key = KatNodes::Key(node);
  QStringList terms;
  params->clear();
  if (!key.isEmpty() && !IsRootFolderKey(key)) {
    terms << config_.tree.itemTable + QStringLiteral(".kat = ?");
    *params << KeyToId(key);
  }
  if (const int kind = FolderKind(node); kind >= 0) {
    terms << config_.tree.itemTable + QStringLiteral(".rodzaj = ?");
    *params << kind;
  }
  *condition = terms.join(QStringLiteral(" AND "));
}

// The rows are read under the same condition as the last load, so both agree on what belongs in
// the list. The column set is the one the list's Tag names, not ListBinder's, which a page may
// override to choose a set for a load.
void FolderPage::WriteRows(Panel& p, const QList<qint64>& ids) {
  const lvColData* binder = ListColumnSets.Find(list_->Tag);
  if (!binder) return;
  QString condition;
  QVariantList params;
  Condition(p, &condition, &params);
  binder->WriteRows(list_, ids, condition, params, config_.list.icon);
  // A row added or selected here can change what the commands may act on, so their state is worked
  // out again.
  p.SetButtonsEnabled(ButtonsKey(Place()));
}
