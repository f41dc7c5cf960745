// The side tree as the frame drives it: its popups, the click on a node
// handed to the section's page, and the folder commands of a page with folders.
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

// Empty when no section is selected. Node clicks and finished label edits find their page through
// this key, while the folder commands and popups go by VisiblePage().
QString Panel::SectionKey() const {
  MenuItem* item = MenuList->SelectedItem();
  return item ? item->Key() : QString();
}

void Panel::BuildFolderMenus() {
  kats = new QMenu(QStringLiteral("Katalogi"), this);
  kats->setObjectName(QStringLiteral("kats"));
  // The action's object name is also its key in entries_, so the names given below must match
  // those KatMain_MouseUp asks for.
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
}

void Panel::PopupMenu(QMenu* menu) { ShowPopupMenu(*menu, QCursor::pos()); }

// ---------------------------------------------------------------- trees

QList<FolderRow> Panel::FolderRowsOf(const QString& table, qint64 parentId) {
  // Reads each parent's folders once per table and keeps them, an empty result included, until the
  // table's entry is removed, as OnChanged does after a write. The list is returned by value
  // because the recursive tree builders loop over it while deeper calls insert into the same hash.
  QHash<qint64, QList<FolderRow>>& rows = folderRows_[table];
  auto it = rows.find(parentId);
  if (it == rows.end()) it = rows.insert(parentId, ReadFolders(table, parentId));
  return *it;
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

// Records the index and loads no list; kat_del_Click resets that index to -1.
void SectionPage::NodeClick(Panel& panel, QTreeWidgetItem*, int index) { panel.LoadedNodeIndex = index; }

// ---------------------------------------------------------------- folder commands

// The folder side of the page shown, when it has one.
bool Panel::ShownFolders(SectionPage::FolderSide* side, Page* place) const {
  // False when the shown page has no folder side, and then the command does nothing. The place is
  // optional and is written on success alone.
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
  // Relies on the caption "Usługi" that Towar_GetKat gives the services root: a path starting with
  // U means services, any other path goods. GoodsCondition and LoadGoods make the same test, so
  // that caption cannot change alone.
  const bool goodsSide = !KatNodes::FullPath(selected).startsWith(QLatin1Char('U'));
  const QString key = KatNodes::Key(selected);
  // A root node stands for no stored folder, so a folder made under it gets parent 0, the value
  // the tree builders read their top level with. Under the node "ID=12" the parent is 12.
  const qint64 parent = selected->parent() ? KeyToId(key) : 0;
  // The page draws the new folder in its tree itself.
  ChangeHints hints;
  hints.Applied(side.list);
  qint64 id = 0;
  try {
    // The row is written before the node is added, since the node's key needs the new id; a
    // database error leaves the tree as it was.
    id = CreateFolder(table, IsRootFolderKey(key) ? 0 : parent, goodsSide);
  } catch (const db::Error& error) {
    ShowDatabaseError(error);
    return;
  }
  KatMain->setFocus();
  // The "ne=" key marks a folder still waiting for its first name; KatMain_AfterEdit turns it into
  // an "ID=" key.
  QTreeWidgetItem* node = KatMain->Nodes().Add(key, tvwChild, QStringLiteral("ne=%1").arg(id),
                                               QStringLiteral("Nowy katalog"), kFolderPicture);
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
    // On failure the function returns before the key is changed, so a new folder keeps its "ne="
    // mark.
    RenameFolder(table, id.toLongLong(), newText);
  } catch (const db::Error& error) {
    ShowDatabaseError(error);
    return;
  }
  // A new folder's "ne=12" becomes "ID=12", the form the tree builders use. This comes before the
  // click because LoadContractors and LoadGoods store the node's key path to find the folder
  // again.
  if (selected && KatNodes::Key(selected).startsWith(QLatin1String("ne")))
    selected->setData(0, Qt::UserRole, QStringLiteral("ID=") + id);
  KatMain_NodeClick(selected);
  // The folder loaded already is not loaded again: its path is written anew.
  if (selected) SetStatusText(page->Place(), 2, NodePathWith(selected, QStringLiteral(" / ")));
}

void Panel::kat_empty_Click() {
  SectionPage::FolderSide side;
  Page place{};
  if (!ShownFolders(&side, &place)) return;
  QTreeWidgetItem* selected = KatMain->SelectedItem();
  // Root nodes are refused, as they have no folder row of their own to empty.
  if (!selected || IsRootFolderKey(KatNodes::Key(selected))) return;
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
    ShowDatabaseError(error);
    return;
  }
  // Reached after the database has been emptied without an error, so a failed command leaves the
  // rows on view.
  list->Clear();
  SetButtonsEnabled(side.buttonsKey);
  PageStateChanged(place);
}

void Panel::kat_del_Click() {
  SectionPage::FolderSide side;
  Page place{};
  if (!ShownFolders(&side, &place)) return;
  QTreeWidgetItem* selected = KatMain->SelectedItem();
  if (!selected || IsRootFolderKey(KatNodes::Key(selected))) return;
  if (!vb::AskDestructive(QStringLiteral("Czy na pewno chcesz usunąć ten katalog?"))) return;
  // The page draws the tree and loads the first folder itself.
  ChangeHints hints;
  hints.Applied(side.list);
  try {
    // The key is read from the node here, before the node is removed from the tree below.
    DeleteFolder(side.tables, KeyToId(KatNodes::Key(selected)));
  } catch (const db::Error& error) {
    ShowDatabaseError(error);
    return;
  }
  KatMain->Nodes().Remove(KatMain->Nodes().Index(selected));
  QTreeWidgetItem* first = KatMain->Nodes().Item(1);
  // Selected before the click, because LoadGoods takes its column set from the tree's selected
  // node and not from the node passed in.
  KatMain->SetSelectedItem(first);
  // No node has this index, so the click below cannot mistake the first node for the one loaded
  // already.
  LoadedNodeIndex = -1;
  KatMain_NodeClick(first);
  PageStateChanged(place);
}

void Panel::kat_print_Click() {
  // Runs the toolbar's own print command, and does nothing when the toolbar has no such item.
  if (const TBNItem* print = Toolbar_main->ListItems()->Find(QStringLiteral("print")))
    RunToolbarCommand(print->Key());
}

// The tree's links and popups: the shown page's own, or the folder ones.
void Panel::KatMain_AddClick(const QString& key) {
  SectionPage* page = SectionPageOf(Page(VisiblePage()));
  // The page answers true when it has dealt with the click itself; otherwise the folder command
  // runs, and that works on the selected node, not on the key.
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
  // Button 2 is the right button; other buttons open no popup.
  if (button != 2) return;
  SectionPage* page = SectionPageOf(Page(VisiblePage()));
  if (page && page->TreePopup(*this)) return;
  QTreeWidgetItem* selected = KatMain->SelectedItem();
  const bool onNode = KatMain->HitTest(x, y) != nullptr;
  // Editing, emptying and deleting need a click on a node and a selected folder that is not a
  // root. Over empty space these three are greyed, while a new folder stays on offer.
  const bool folder = onNode && selected && !IsRootFolderKey(KatNodes::Key(selected));
  for (const char* name : {"kat_edit", "kat_empty", "kat_del"})
    MenuEntry(QString::fromLatin1(name))->setEnabled(folder);
  PopupMenu(kats);
}
