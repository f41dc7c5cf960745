// The side-tree routines of the post page that the main window still holds:
// its tree and the load of a node's list.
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

void SelectFirst(ListView* list) {
  if (list->Count() == 0) return;
  ListViewClearSelection(list);
  list->Item(1)->SetSelected(true);
}

}  // namespace

void Panel::LoadPost(QTreeWidgetItem* node) {
  Q_UNUSED(node);
  QTreeWidgetItem* selected = KatMain->SelectedItem();
  const QString key = KatNodes::Key(selected);
  for (QWidget* sub : dane_poczta) sub->hide();
  Toolbar_main->SetTitle(NodePathWith(selected, QStringLiteral(" \\ ")));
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

void Panel::Poczta_BuildTree() {
  KatNodes& nodes = KatMain->Nodes();
  nodes.Clear();
  const QString dir = QStringLiteral("dir");
  const QString open = QStringLiteral("dir_open");
  nodes.Add(QString(), tvwLast, QStringLiteral("etykiety"), QStringLiteral("Etykiety"), dir, open);
  nodes.Add(QStringLiteral("etykiety"), tvwChild, QStringLiteral("etykiety_kontrahenci"),
            QStringLiteral("Kontrahenci"), dir, open);
  nodes.Add(QStringLiteral("etykiety"), tvwChild, QStringLiteral("etykiety_towar"), QStringLiteral("Towar"),
            dir, open);
  nodes.Add(QString(), tvwLast, QStringLiteral("potw"), QStringLiteral("Potwierdzenia nadania"), dir, open);
  if (QTreeWidgetItem* towar = nodes.Item(QStringLiteral("etykiety_towar"))) {
    if (towar->parent()) towar->parent()->setExpanded(true);
    KatMain->Kats->scrollToItem(towar);
  }
  QTreeWidgetItem* node = nodes.Item(PocztaNodeIndex);
  if (!node) return;
  KatMain->SetSelectedItem(node);
  KatMain_NodeClick(node);
}
