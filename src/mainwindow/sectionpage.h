#pragma once
// One section of the main window as the window drives it. Every section
// page and the start page implement it; the main window holds one per
// page and calls nothing else of a page on its own: it names no page.
//
// The status bar's panels 1 and 2 and the side pane are shared by every
// page; only the page that is shown writes them, from its own state: when it
// is shown, and whenever its state changes while it is shown. A page that is
// hidden never writes them (Panel::SetStatusText refuses it).
//
// Changes reach a page through the change notices (shared/changes.h): a
// notice of the page's Kinds arriving while the page is shown is handed to
// Changed at once; one arriving while it is hidden makes the page stale, and
// its next Show reloads it.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>

#include "mainwindow/foldertree.h"
#include "mainwindow/panelrules.h"
#include "shared/changes.h"

class ListView;
class Panel;
class QEvent;
class QTreeWidgetItem;
class QMenu;
class QObject;
class QWidget;

class SectionPage {
 public:
  virtual ~SectionPage() = default;
  // Its row of the section list: key, caption, picture, toolbar keys, side
  // pane, and which stacked page (dane(n)) it shows.
  virtual SectionInfo Section() const = 0;
  Page Place() const { return Section().page; }
  // The kinds of change (Change::Kind) after which the page's list is stale:
  // those of every table its load, status and side pane read (a test over
  // every page holds it to that, tests/app/page_reads_test.cpp).
  virtual unsigned Kinds() const = 0;
  // Its controls and its section menu, made on its stacked page `page` when
  // the window is built (a page whose controls the window makes leaves it
  // empty). The page owns what it makes: the window deletes the controls
  // with the stacked page, the menus with itself.
  virtual void Build(Panel&, QWidget* /*page*/) {}
  // Its part of the window's load, once the frame's fixed parts are dressed
  // and the login's objects made, before the section list is filled: its
  // column sets bound, its stored choices restored, its periods and
  // captions set. `today` is the day of the load.
  virtual void Load(Panel&, const QDate& /*today*/) {}
  // Its part of the close while the firm's file is still open, inside the
  // close's one transaction: the choices it keeps (written into the
  // firm's settings text, InneOpcjeText, which the window stores after
  // every page has written its part, or into rows of its own).
  virtual void KeepChoices(Panel&) {}
  // After the firm's file is closed: what the page holds of the firm let go.
  virtual void Unload(Panel&) {}
  // The section's own work when it becomes the shown page: toolbar keys,
  // menu, and the reload of its list when `stale` (each page keeps its own
  // rule). A page not loaded since the login is stale; one shown again with
  // no notice of its kinds meanwhile reads nothing.
  virtual void Show(Panel& panel, bool stale) = 0;
  // A notice of the page's kinds while it is shown: reload what it shows.
  virtual void Changed(Panel& panel, const ChangeNotice& notice) = 0;
  // Status-bar panels 1 and 2 from the page's own state.
  virtual void WriteStatus(Panel& panel) = 0;
  // The side pane's contents from the page's own state (nothing for a
  // page whose side pane fills itself).
  virtual void WriteSidePane(Panel& panel) = 0;

  // ---- The page's part of the frame ----
  // Its controls fitted to its stacked page, whose new size is given in
  // twips; called while it is the shown page.
  virtual void Resize(Panel&, float /*width*/, float /*height*/) {}
  // A resize of one of its own inner widgets that it watches (the window's
  // event filter hands every resize of a watched widget to every page).
  virtual void Resized(Panel&, QObject* /*watched*/) {}
  // The section menu of the menu bar it shows while it is shown (null: none);
  // the window takes it out when another section is shown.
  virtual QMenu* Menu(const Panel&) const { return nullptr; }
  // A toolbar key pressed while the page is shown: true when the page ran it.
  virtual bool RunToolbarKey(Panel&, const QString& /*key*/) { return false; }
  // A toolbar key of its own that runs whatever page is shown (the window
  // asks every page, in place order, when the shown page did not run it).
  virtual bool RunSharedKey(Panel&, const QString& /*key*/) { return false; }
  // The rules of its commands (toolbar keys and menu entries) for a key of
  // Panel::SetButtonsEnabled: true when the key was the page's.
  virtual bool EnableCommands(Panel&, const QString& /*key*/) { return false; }
  // The height (twips) of a title bar the window's room test leaves for
  // every page; negative for a page that does not set it.
  virtual float RoomTitleHeight(const Panel&) const { return -1; }
  // Its side tree is its own fixed one (no folder buttons, labels edited
  // in place).
  virtual bool FixedTree() const { return false; }

  // ---- Its side tree ----
  // A click on a node (`index` in the tree) of the tree while its section
  // is chosen: the node's list loaded, unless it is the one loaded last
  // (Panel::LoadedNodeIndex, which the page sets to the node it loaded).
  virtual void NodeClick(Panel& panel, QTreeWidgetItem* node, int index);
  // The tree's add and delete links and the start of a label edit on a
  // node of key `key`: true when the page ran its own command, else the
  // window runs the folder commands of a folder page.
  virtual bool AddNode(Panel&, const QString& /*key*/) { return false; }
  virtual bool DeleteNode(Panel&, const QString& /*key*/) { return false; }
  virtual void BeforeNodeEdit(Panel&, const QString& /*key*/) {}
  // The right button released over the tree: true when the page showed its
  // own popup, else the window shows the folder popup.
  virtual bool TreePopup(Panel&) { return false; }
  // A page whose tree holds the folders of its register: the folder and
  // item tables, its list and its key of SetButtonsEnabled. False for a
  // page with no folders, on which the folder commands do nothing.
  struct FolderSide {
    FolderTables tables;
    ListView* list = nullptr;
    QString buttonsKey;
  };
  virtual bool Folders(const Panel&, FolderSide*) const { return false; }
};

// ---- Services of the frame that the pages use -------------------------------

namespace pageframe {

// Lengths of a widget in twips, as the layout measures it.
float LeftOf(const QWidget* widget);
float TopOf(const QWidget* widget);
float WidthOf(const QWidget* widget);
float HeightOf(const QWidget* widget);
double TwipsX();
double TwipsY();
// Shows or hides a widget only when that changes it.
void SetShown(QWidget* widget, bool shown);
// A widget kept where it is, given a new size (twips).
void KeepPlace(Panel& panel, QWidget* widget, float width, float height);

// What a command's enabling follows on its page.
enum class When {
  Always,    // enabled
  Selected,  // the page's list has a selected row
  Rows,      // the page's list has rows
  InFolder,  // a selected row, and a folder (not a root) chosen in the tree
};
// One rule: toolbar buttons (";"-joined keys) and menu entries (";"-joined
// names), and when they are enabled.
struct EnableRule {
  const char* buttons;
  const char* entries;
  When when;
};
// Enables the buttons and entries of the rules by the page's state.
void ApplyEnableRules(Panel& panel, std::initializer_list<EnableRule> rules, bool selected, bool rows,
                      bool inFolder = false);

// The toolbar keys of a page's section row.
QString ToolbarKeysOf(const SectionPage& page);

// The side grid (Panel::FlexView) emptied in a page's font size, under the
// page's caption (a null caption leaves the one shown).
void ClearSideGrid(Panel& panel, int points, const QString& caption = {});
// A page's list given the flat header with its thin border, kept by the
// window (Panel::FlatHeaders) until the close.
void DressList(Panel& panel, ListView* list);

// Hands a page's list's double click, Enter and Insert to the toolbar
// dispatch: "edit" (or "new" for a double click without a current row) and
// "new".
void HandListKeysToToolbar(Panel& panel, ListView* list);

}  // namespace pageframe

// ---- The pages' registration ------------------------------------------------

// Makes one page object for a main window.
using SectionPageMaker = std::function<std::unique_ptr<SectionPage>()>;

// Adds a page to every main window made from now on: its install calls it
// once. A page of a place that is taken already replaces that page; a new
// place is added after the others, and its section after theirs in the
// section list.
void InstallSectionPage(SectionPageMaker make);
// Takes back every page installed by InstallSectionPage (the tests' undo),
// leaving the window's own pages.
void ResetInstalledSectionPages();
// The order of the section list by the sections' keys (the program's
// wiring sets it once): a section it names stands at its place whatever
// the order its page was installed in, one it does not name after those,
// in install order. Empty: install order.
void SetSectionOrder(const QStringList& keys);
