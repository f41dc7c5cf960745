// The side-tree routines of the contractor and goods pages that the main
// window still holds: their folder trees, the loads of a folder's list, and
// the rows of a saved record written in place.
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

void Panel::Kontrahenci_GetKat(bool drawList) {
  KatNodes& nodes = KatMain->Nodes();
  nodes.Clear();
  nodes.Add(QString(), tvwLast, QStringLiteral("ALL"), QStringLiteral("Wszystkie"), kFolderPicture,
            kFolderOpenPicture);
  const QString table = ContractorFolders().folders;
  // A list read again reads its folders again too.
  if (drawList) folderRows_.remove(table);
  for (const FolderRow& row : FolderRowsOf(table, 0)) {
    nodes.Add(QStringLiteral("ALL"), tvwChild, QStringLiteral("ID=%1").arg(row.id), row.nazwa, kFolderPicture,
              kFolderOpenPicture);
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
                         row.nazwa, kFolderPicture, kFolderOpenPicture);
    Kontrahenci_GetKat_Sub(row.id);
  }
}

void Panel::Towar_GetKat(bool drawList) {
  KatNodes& nodes = KatMain->Nodes();
  nodes.Clear();
  nodes.Add(QString(), tvwLast, QStringLiteral("ALL"), QStringLiteral("Usługi"), kFolderPicture,
            kFolderOpenPicture);
  nodes.Add(QString(), tvwLast, QStringLiteral("MAG"), QStringLiteral("Magazyn"), kFolderPicture,
            kFolderOpenPicture);
  if (drawList || Stale(Page::Towar)) folderRows_.remove(GoodsFolders().folders);
  for (const FolderRow& row : FolderRowsOf(GoodsFolders().folders, 0)) {
    const QString parent = row.rodzaj == 0 ? QStringLiteral("ALL") : QStringLiteral("MAG");
    nodes.Add(parent, tvwChild, QStringLiteral("ID=%1").arg(row.id), row.nazwa, kFolderPicture,
              kFolderOpenPicture);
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
                         row.nazwa, kFolderPicture, kFolderOpenPicture);
    Towar_GetKat_Sub(row.id);
  }
}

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
  SetStatusText(Page::Kontrahenci, 2, NodePathWith(KatMain->SelectedItem(), QStringLiteral(" / ")));
  CallHook(PageHooks.Kontrahenci_SetStatus, *this);
}

void Panel::ContractorsCondition(QString* condition, QVariantList* params) const {
  const QString key = KatNodes::Key(KatMain->Nodes().Item(KontrahenciNodeIndex));
  condition->clear();
  params->clear();
  if (key.isEmpty() || IsRootFolderKey(key)) return;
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
  if (!key.isEmpty() && !IsRootFolderKey(key)) {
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
  SetStatusText(Page::Towar, 2, NodePathWith(KatMain->SelectedItem(), QStringLiteral(" / ")));
  CallHook(PageHooks.Towar_SetStatus, *this);
  SetStale(Page::Towar, false);
}
