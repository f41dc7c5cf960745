#include "registers/folder_section.h"

#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QTreeWidgetItem>
#include <memory>

#include "controls/kat.h"
#include "controls/szukaj.h"
#include "mainwindow/foldertree.h"
#include "mainwindow/panel.h"
#include "mainwindow/sectionpage.h"
#include "platform/vb.h"
#include "registers/listaraport.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/text.h"

namespace foldersection {

bool FillFolderList(ListView* list, lvColData* binder, const QString& condition, const QVariantList& params,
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

QStringList NodeKeyPath(const QTreeWidgetItem* node) {
  QStringList keys;
  for (; node; node = node->parent()) keys.append(KatNodes::Key(node));
  return keys;
}

QTreeWidgetItem* NodeOfPath(const KatNodes& nodes, const QStringList& path) {
  for (const QString& key : path)
    if (QTreeWidgetItem* node = nodes.Item(key)) return node;
  return nodes.Item(1);
}

ListPlace PlaceOf(const ListView* list) {
  ListPlace place;
  for (const QModelIndex& index : list->selectionModel()->selectedRows())
    if (const ListItem* row = list->Item(index.row() + 1)) place.selected << row->Key;
  if (const QModelIndex current = list->currentIndex(); current.isValid())
    if (const ListItem* row = list->Item(current.row() + 1)) place.current = row->Key;
  return place;
}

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
  ListViewClearSelection(list);
  for (ListItem* row : rows) row->SetSelected(true);
}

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
  if (LeftOf(list) + 600 < width) {
    SetShown(list, true);
    KeepPlace(panel, list, width - LeftOf(list), height);
  } else {
    SetShown(list, false);
  }
  SetShown(panel.KatMain, WidthOf(panel.KatMain) < width);
}

bool InFolder(const Panel& panel) { return KatNodes::Key(panel.KatMain->SelectedItem()).size() > 3; }

ListState StateOf(const ListView* list) {
  const ListItem* row = list->SelectedItem();
  return {row != nullptr && row->Index() > 0, list->Count() > 0};
}

void SearchAndGo(Panel& panel, const char* table, const char* field, const char* kategoria,
                 void (*goTo)(Panel&, qint64)) {
  const QString found =
      SzukajShow(QString::fromLatin1(table), QString::fromLatin1(field), QString::fromUtf8(kategoria));
  if (found.isEmpty()) return;
  goTo(panel, found.toLongLong());
}

void ListReport(Panel& panel, bool goods) {
  const QString node = KatNodes::Key(panel.KatMain->SelectedItem());
  const QString folder = goods && node.size() == 3 ? node : QString::number(KeyToId(node));
  ShowListaRaport(&panel, goods ? 1 : 0, folder);
}

}  // namespace foldersection
