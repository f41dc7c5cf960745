#pragma once
// What the two folder pages (contractors, goods) share: the list beside the
// folder tree, its load from the chosen folder keeping the user's place, the
// tree's folders read through the window's folder cache, the search and list
// report keys, and the widths and sort order the close keeps.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class KatNodes;
class ListView;
class Panel;
class QTreeWidgetItem;
class lvColData;

namespace foldersection {

// Fills the list from the binder's query, each row with the small icon;
// true when the binder exists. A formula of the firm's file that is refused
// or fails on a row throws out of here with the fill ended and the working
// recordset closed: the list keeps the rows read so far and takes the next
// fill.
bool FillFolderList(ListView* list, lvColData* binder, const QString& condition, const QVariantList& params,
                    const QString& icon);

// The keys of a node and of its parents, its own first.
QStringList NodeKeyPath(const QTreeWidgetItem* node);
// The node of the first key of `path` the tree holds, else its first node.
QTreeWidgetItem* NodeOfPath(const KatNodes& nodes, const QStringList& path);

// The user's place in a list: the keys of the selected rows and of the
// current one, found again when the same folder is read again.
struct ListPlace {
  QStringList selected;
  QString current;
};
ListPlace PlaceOf(const ListView* list);
// The rows of the place that are still there selected, its current row
// current; the first row when none of them is left.
void SelectAgain(ListView* list, const ListPlace& place);

// The folders under `parentId` of the folder table added to the side tree
// under their parent's node, and theirs under them.
void AddSubFolders(Panel& panel, const QString& folderTable, qint64 parentId);

// The list shown beside the tree while it has room.
void ResizeFolderList(Panel& panel, ListView* list, float width, float height);
// A folder (not a root) is chosen in the tree.
bool InFolder(const Panel& panel);
// The state the enabling rules read: a selected row and any rows.
struct ListState {
  bool selected = false;
  bool rows = false;
};
ListState StateOf(const ListView* list);

// The search key: the record found in the register's search window, gone to
// on the page.
void SearchAndGo(Panel& panel, const char* table, const char* field, const char* kategoria,
                 void (*goTo)(Panel&, qint64));
// The list report of the page (0 contractors, 1 goods), from the selected
// folder (a goods root by its key).
void ListReport(Panel& panel, bool goods);

}  // namespace foldersection
