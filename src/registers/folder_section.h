#pragma once
// What the two folder pages (contractors, goods) share: the list beside the
// folder tree, its load from the chosen folder keeping the user's place, the
// tree's folders read through the window's folder cache, the search and list
// report keys, and the widths and sort order the close keeps.
//
// FolderPage is the page itself; the contractors' and goods pages configure
// it (their section, list, columns, roots, menu prefix, search and status)
// and add what truly differs through a few hooks.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <utility>
#include <vector>

#include "mainwindow/foldertree.h"
#include "mainwindow/sectionpage.h"
#include "shared/changes.h"

class KatNodes;
class ListView;
class Panel;
class QMenu;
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

// What a folder page is: the parts of it that differ between the registers
// only by value.
struct FolderPageConfig {
  SectionInfo section;
  Change::Kind kind{};  // the change of its items: its notices' kind
  struct List {
    QString name{};  // the list's object name
    // The column sets bound at the load, applied to the list or only bound.
    QStringList columnSets{};
    bool applyColumns = false;
    QString icon{};  // the small icon of its rows
  } list;
  struct Commands {
    // The prefix of the menu's entry names: <prefix>New, Edit, Powiel,
    // Przenies, Del.
    QString menuPrefix{};
    // The section menu's title and the captions of its new, edit and delete
    // entries (the text after a tab only shows the key).
    QString menuTitle{};
    QString newCaption{};
    QString editCaption{};
    QString delCaption{};
    // The entries (";"-joined) enabled while the list has a selected row.
    QString selectedEntries{};
    QString buttonsKey{};  // the page's key of Panel::SetButtonsEnabled
  } commands;
  struct Root {
    QString key{};
    QString caption{};
  };
  struct Tree {
    FolderTables (*tables)() = nullptr;
    QString itemTable{};  // the items' table the list's condition names
    // The roots, by key and caption. With rootsByKind a folder stands under
    // the root of its kind (rodzaj 0 the first, else the second), else under
    // the first.
    std::vector<Root> roots{};
    bool rootsByKind = false;
    // A stale page reads its tree and its folder again whatever the caller
    // asks, and its node click loads even the node loaded last.
    bool staleReloads = false;
  } tree;
  // The search key's window (table, field, caption) and the page's go-to;
  // the print key's list report, of goods or of contractors.
  struct Search {
    const char* table = "";
    const char* field = "";
    const char* kategoria = "";
    void (*goTo)(Panel&, qint64) = nullptr;
    bool goodsReport = false;
  } search;
  void (*setStatus)(Panel&) = nullptr;
};

class FolderPage : public SectionPage {
 public:
  explicit FolderPage(FolderPageConfig config) : config_(std::move(config)) {}

  SectionInfo Section() const override { return config_.section; }
  unsigned Kinds() const override { return config_.kind; }
  void Build(Panel& panel, QWidget* page) override;
  void Load(Panel& panel, const QDate& today) override;
  void Show(Panel& panel, bool stale) override;
  void Changed(Panel& panel, const ChangeNotice& notice) override;
  void WriteStatus(Panel& panel) override;
  void WriteSidePane(Panel&) override {}
  void Resize(Panel& panel, float width, float height) override;
  QMenu* Menu(const Panel&) const override { return menu_; }
  void NodeClick(Panel& panel, QTreeWidgetItem* node, int index) override;
  bool Folders(const Panel& panel, FolderSide* side) const override;
  bool RunToolbarKey(Panel& panel, const QString& key) override;
  bool EnableCommands(Panel& panel, const QString& key) override;

 protected:
  // The folder tree built again in the side pane; with drawList the folder
  // shown before (or its nearest parent still there) is loaded again, else
  // the node loaded last is only selected.
  void GetKat(Panel& panel, bool drawList);
  // The list of a folder's node loaded, keeping the user's place when the
  // folder shown is read again.
  void LoadFolder(Panel& panel, QTreeWidgetItem* node);
  // The rows of these items in the loaded folder's list written as stored
  // (lvColData::WriteRows): a new one added as the selected row, with the
  // page's commands enabled as after a click.
  void WriteRows(Panel& panel, const QList<qint64>& ids);

  // ---- What the page adds ----
  // The page's own entries of its section menu, between the shared ones
  // (new, edit, duplicate, move) and the delete entry at its end.
  virtual void BuildMenu(Panel& panel, QMenu* menu) = 0;
  // Its own watchers of the new list, before the list is placed.
  virtual void WatchList(Panel&) {}
  // The column set a load fills the list in (bound by its Tag by default).
  virtual lvColData* ListBinder(Panel& panel);
  // The kind (rodzaj) the list of this node shows; negative for any.
  virtual int FolderKind(const QTreeWidgetItem*) const { return -1; }
  // The count's caption of the status bar, before the count.
  virtual QString CountCaption(const Panel& panel) const = 0;
  // At every node click, before the page asks whether the node is loaded
  // already.
  virtual void BeforeNodeClick(Panel&) {}
  // Its rules past the shared ones, once those are applied.
  virtual void EnableMore(Panel&) {}

  ListView* list_ = nullptr;
  QMenu* menu_ = nullptr;
  int nodeIndex_ = 0;
  // The keys of the folder loaded last and of its parents, the folder's own
  // first: a tree built again selects it by its key, or its nearest parent
  // when it is gone.
  QStringList nodePath_;

 private:
  // The condition of the loaded folder's list, as its load reads it.
  void Condition(const Panel& panel, QString* condition, QVariantList* params) const;

  const FolderPageConfig config_;
};
