#pragma once
// Panel: the program's one main window. A toolbar across the top, the
// section list over a side pane on the left, nine stacked pages of which one
// is shown, and the status bar. The window is loaded once per login
// (Form_Load) and unloaded by closing it or by "Przełącz użytkownika"
// (Form_Unload), which closes the company database.
//
// All lengths of the layout are twips (15 per pixel at 96 dpi).
#include <QFont>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "controls/selectperiod.h"
#include "mainwindow/foldertree.h"
#include "mainwindow/sectionpage.h"
#include "shared/imagelist.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QRadioButton;
class QTreeWidgetItem;
class BlueCommand;
class cFlatHeader;
class FlexEx;
class Kat;
class ListView;
class MenuList2;
class PageTitleBar;
class TerminarzPreview;
class ToolBarN;
class SectionPage;
struct ChangeNotice;
enum class Page : int;

// Shows the login window again after "Przełącz użytkownika"; set by the
// program's entry point (tests record the call). Unset: nothing is shown.
extern std::function<void()> ShowLoginAfterPanel;

// Creates the main window, loads it for the open CurrentDatabase and shows
// it. The login's hand-over to the main window.
void ShowMainWindow();

class Panel : public QMainWindow {
  Q_OBJECT
 public:
  explicit Panel(QWidget* parent = nullptr);
  ~Panel() override;

  // The main window that is loaded, or null.
  static Panel* Instance();

  // The load handler: requires an open CurrentDatabase. Runs once.
  void Form_Load();
  // The unload: settings written back, the database closed, every other
  // window unloaded. Runs once; closing the window runs it.
  void Form_Unload();
  bool Unloaded() const { return unloaded_; }

  // ---- Public operations other windows call ----
  void ShowSection(int index);
  void ChangeMainColors();
  // Marks the next load as the first one after a new company database:
  // no currency-rate offer then. The window need not exist.
  static void FreeStart();
  static bool FreeStartFlag;
  // Each page's own steps of the window's life (its Build as the window is
  // made, its Load at the start-up, its Resize and Resized) run through
  // this when it is set, named by the page: the read check names what each
  // page reads over its whole life. Unset, a step just runs.
  static std::function<void(Page, const std::function<void()>&)> PageStep;
  void SetButtonsEnabled(const QString& key);
  void SetButtonsEnabled(int key) { SetButtonsEnabled(QString::number(key)); }
  void RunToolbarCommand(const QString& key);
  // A new message in the user's e-mail program to the addresses (`email` of
  // `table`) of the selected rows of `items`, in list order: visible
  // recipients, or blind copies behind a placeholder recipient.
  void SendMailToSelected(const QString& table, ListView* items, bool visible);
  // Side tree: the folder trees and the loading of the chosen node's list.
  void KatMain_NodeClick(QTreeWidgetItem* node);
  // The folders under a parent as last read from the folder table (read
  // when not yet, or since a notice wrote the table), and the table's
  // folders forgotten, so that the next call reads them again.
  QList<FolderRow> FolderRowsOf(const QString& table, qint64 parentId);
  void ForgetFolderRows(const QString& table) { folderRows_.remove(table); }
  // Folder commands of the popup "Katalogi" (and of the tree's links).
  void kat_new_Click();
  void kat_edit_Click();
  void kat_empty_Click();
  void kat_print_Click();
  void kat_del_Click();
  void KatMain_AddClick(const QString& key);
  void KatMain_DeleteClick(const QString& key);
  void KatMain_BeforeEdit(const QString& key);
  void KatMain_AfterEdit(const QString& id, const QString& newText);
  void KatMain_MouseUp(int button, int shift, float x, float y);
  // Status-bar panel 1 or 2, written by `page`: only the page that is
  // shown writes the shared status bar, so a write of a hidden page is
  // dropped. Panel 3 (the date) is the window's own.
  void SetStatusText(Page page, int panel, const QString& text);
  // The page the main window shows now.
  bool PageShown(Page page) const { return !dane[size_t(page)]->isHidden(); }
  QString StatusText(int panel) const;
  // The section page of a place, and whether a change notice of its kinds
  // arrived since it was loaded last.
  SectionPage* SectionPageOf(Page page) const;
  // The page object of type T this window holds, or null when no such page
  // is installed: how a page's own code finds its page, its controls and
  // its state from the window it is handed.
  template <typename T>
  T* PageOf() const {
    for (const auto& page : pages_)
      if (auto* found = dynamic_cast<T*>(page.get())) return found;
    return nullptr;
  }
  bool Stale(Page page) const { return stale_[size_t(page)]; }
  void SetStale(Page page, bool stale) { stale_[size_t(page)] = stale; }
  // A page's own state changed (another node, day or row): the page, when
  // it is shown, writes its status anew.
  void PageStateChanged(Page page);
  // Puts a section menu into the menu bar or takes it out.
  void SetMenuShown(QMenu* menu, bool shown);
  // A new section menu of a page, in the menu bar before "Pomoc", not shown
  // until its page shows it.
  QMenu* AddSectionMenu(const QString& caption);
  // A named entry of a menu that runs the page command of its name
  // (RunPageCommand), found again by MenuEntry.
  QAction* AddEntry(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& keys = {});
  // A menu's action that runs no command (a submenu, a separator) found
  // again by MenuEntry under that name.
  void AddNamedEntry(const QString& name, QAction* action) { entries_.insert(name, action); }
  // What the pages use of the frame: a toolbar button or menu entry
  // enabled, a popup at the mouse, a widget placed in twips, and the place
  // of the stacked page shown (-1 for none).
  void EnableButton(const QString& key, bool enabled);
  void EnableEntry(const QString& name, bool enabled);
  void PopupMenu(QMenu* menu);
  void PlaceTwips(QWidget* widget, float left, float top, float width, float height);
  int VisiblePage() const;

  // ---- Layout ----
  void Form_Resize();
  void dane_Resize(int index);
  // The client area in twips as the layout sees it (the status bar included).
  float InnerWidth() const;
  float InnerHeight() const;

  // ---- Timers: the currency-rate reminder and the update check ----
  void RunAfterWhile_Timer();
  void RunSth_Timer();
  // The status bar's date, read again at each midnight.
  void StatusDate_Timer();

  // ---- Command channel ----
  // The idle text of the channel; a command replaces it and is answered.
  QString CmdLine = QStringLiteral("KolvaneCmd");
  void CmdLine_Change(const QString& text);

  // ---- Menu commands ----
  void MnuExportDatabase_Click();
  void MnuHelp_Click();
  void MnuChangeUser_Click();
  void Zamknij_Click();

  // ---- Public fields ----
  std::unique_ptr<QFont> EtykietyFont;
  int EtykietyFormat = 0;
  QString EtykietyUklad;
  // The label sheet: the cells to print on (",1,,2," and so on), the grid,
  // and the margins in millimetres; the label-sheet settings write them.
  QString EtykietyWhere;
  int EtykietyRows = 0;
  int EtykietyCols = 0;
  float EtykietyMarginLeft = 0;
  float EtykietyMarginRight = 0;
  float EtykietyMarginTop = 0;
  float EtykietyMarginBottom = 0;

  // ---- State (read by tests and the page modules) ----
  // Where every page sits (twips); kept as designed, since whole pixels
  // would round the left edge.
  static constexpr float PageLeft = 3400;
  static constexpr float PageTop = 1200;
  int CurrentPage = 0;
  float PageWidth = 0;
  float PageHeight = 0;
  bool RoomFlag = false;
  int LoadedNodeIndex = -1;
  bool CmdLineArmed = false;
  // The flat headers that pages give their lists, held until the close.
  std::vector<std::unique_ptr<cFlatHeader>> FlatHeaders;
  // A start-up step found a stored value it could not read and used its
  // default instead (kept for the tests and the status of the load).
  QStringList StartDefaults;

  // ---- Controls ----
  ToolBarN* Toolbar_main = nullptr;
  MenuList2* MenuList = nullptr;
  Kat* KatMain = nullptr;
  FlexEx* FlexView = nullptr;
  QFrame* LinksList = nullptr;
  TerminarzPreview* TerminarzPrev = nullptr;
  // The stacked pages by place; the window's own ten places first, then
  // those of the pages installed beyond them.
  std::vector<QWidget*> dane;
  std::array<QLabel*, 3> status{};

  ImageList imgListButtons;
  ImageList ImageList1;
  // The same pictures with taller rows, for lists whose column set asks
  // for bigger rows.
  ImageList ilBigger;
  // The section list's pictures, by place ("1" to "12").
  ImageList ImageList4;

  QTimer RunAfterWhile;
  QTimer RunSth;
  // Armed for the next midnight: the date in the status bar follows the
  // clock while the program is left open.
  QTimer StatusDate;

  // Menus: the fixed ones and the section menus (also the pages' popups).
  QMenu* MnuPlik = nullptr;
  QMenu* MnuEdycja = nullptr;
  QMenu* MnuPomoc = nullptr;
  QMenu* kats = nullptr;
  QAction* MnuChangeUser = nullptr;
  QAction* Zamknij = nullptr;
  // Every named menu entry, by its name ("FakturyMnuEdit", ...).
  QAction* MenuEntry(const QString& name) const;
  // The names of the menu entries that run a page command.
  const QStringList& CommandEntries() const { return commandEntries_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void BuildPages();
  void BuildMenus();
  void BuildFolderMenus();
  void BuildCommandMenus();
  QString SectionKey() const;
  bool ShownFolders(SectionPage::FolderSide* side, Page* place = nullptr) const;
  QHash<QString, QHash<qint64, QList<FolderRow>>> folderRows_;
  void StartUpSteps();
  void CreateLoginObjects();
  void ReadCompanyRow();
  void DecorateFixedParts();
  // The label sheet's font and format as a login starts them.
  void SetLabelDefaults();
  void FillSectionList();
  void SizeSidePanes();
  void ShowFirstSection();
  void StartChecksAfterLoad(const QDate& today);
  void ShowSidePane(int pane);
  // The places of the window's own stacked pages.
  static constexpr int kOwnPlaces = 10;
  static std::vector<std::unique_ptr<SectionPage>> MakeSectionPages();
  // The section pages made, each with its stacked page and its controls.
  void BuildSectionPages();
  QWidget* NewPageWidget(int place);
  void OnChanged(const ChangeNotice& notice);
  void MenuList_HeightChanged();
  void Toolbar_main_ButtonClick(const QString& key);

  void ListenForCommands();
  void RunPageStep(const SectionPage& page, const std::function<void()>& step);
  QWidget* client_ = nullptr;
  QHash<QString, QAction*> entries_;
  QStringList commandEntries_;
  QAction* sectionMenusAnchor_ = nullptr;
  bool loaded_ = false;
  bool unloaded_ = false;
  bool inLayout_ = false;
  std::vector<std::unique_ptr<SectionPage>> pages_;
  std::vector<bool> stale_;
  // By page: loaded since the login (at its first show; the first section's
  // page as the window loads).
  std::vector<bool> pageLoaded_;
};
