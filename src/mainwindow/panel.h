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
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QRadioButton;
class QTextBrowser;
class QTreeWidgetItem;
class BlueCommand;
class cFlatHeader;
class FlexEx;
class Kat;
class ListView;
class DluznicyList;
class MenuList2;
class GraphicalCalendar;
class PageTitleBar;
class TerminarzList2;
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
  // The orders page's kind choice (0 service orders, 1 statements, 2
  // orders): the page's routine, or, before the page exists, the kind's
  // column set on the list.
  void Zamowienia_SetRodzaj(int kind);
  void ChangeMainColors();
  // Marks the next load as the first one after a new company database:
  // no currency-rate offer then. The window need not exist.
  static void FreeStart();
  static bool FreeStartFlag;
  void SetButtonsEnabled(const QString& key);
  void SetButtonsEnabled(int key) { SetButtonsEnabled(QString::number(key)); }
  void RunToolbarCommand(const QString& key);
  // A new message in the user's e-mail program to the addresses (`email` of
  // `table`) of the selected rows of `items`, in list order: visible
  // recipients, or blind copies behind a placeholder recipient.
  void SendMailToSelected(const QString& table, ListView* items, bool visible);
  // Side tree: the folder trees and the loading of the chosen node's list.
  void KatMain_NodeClick(QTreeWidgetItem* node);
  // The loads of a node's list of the contractor, goods and post pages.
  void LoadContractors(QTreeWidgetItem* node);
  void LoadGoods(QTreeWidgetItem* node);
  void LoadPost(QTreeWidgetItem* node);
  void Kontrahenci_GetKat(bool drawList);
  void Towar_GetKat(bool drawList);
  // The rows of these contractors (goods) in the loaded folder's list
  // written as stored (lvColData::WriteRows): a new one added as the
  // selected row, with the page's commands enabled as after a click.
  void Kontrahenci_WriteRows(const QList<qint64>& ids);
  void Towar_WriteRows(const QList<qint64>& ids);
  // A stored scheduler plan in its editor (read-only hides "Zapisz");
  // false when no plan has that id.
  bool TerminarzOpenPlan(qint64 id, bool readOnly);
  // Start page: loads it, refills its blocks ("dane", "terminy",
  // "faktury", "all") and recomputes the sales chart.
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
  void MainInfo_Navigate();
  void MainInfo_Text(const QString& element);
  void MainInfo_Percents();
  // A link of the start page: "quick", "sell_percents_refresh", "term:<id>"
  // or "firm:<element>".
  void MainInfo_Click(const QString& command);
  // What the start page shows: element contents and picture heights.
  QHash<QString, QString> MainInfoElements;
  QHash<QString, int> MainInfoHeights;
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
  // What the pages use of the frame: a toolbar button or menu entry
  // enabled, a popup at the mouse, a widget placed in twips, and the place
  // of the stacked page shown (-1 for none).
  void EnableButton(const QString& key, bool enabled);
  void EnableEntry(const QString& name, bool enabled);
  void PopupMenu(QMenu* menu);
  void PlaceTwips(QWidget* widget, float left, float top, float width, float height);
  int VisiblePage() const;
  // The post page's four-node tree and the click on its remembered node.
  void Poczta_BuildTree();

  // ---- Layout ----
  void Form_Resize();
  void dane_Resize(int index);
  // The client area in twips as the layout sees it (the status bar included).
  float InnerWidth() const;
  float InnerHeight() const;

  // ---- Timers: the currency-rate reminder and the update check ----
  void RunAfterWhile_Timer();
  void RunSth_Timer();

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
  // The period filter of the orders page, kept while the main window is
  // open.
  Okres Zamowienia_Okres;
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
  int KontrahenciNodeIndex = 0;
  int TowarNodeIndex = 0;
  // The keys of the folder each page loaded last and of its parents, the
  // folder's own first: a tree built again selects it by its key, or its
  // nearest parent when it is gone.
  QStringList KontrahenciNodePath;
  QStringList TowarNodePath;
  int KasaNodeIndex = 0;
  int PocztaNodeIndex = 1;
  bool CmdLineArmed = false;
  QString EtykietyNodeKey;
  bool TerminarzShown = false;
  std::unique_ptr<clsSelectPeriod> KasaPeriod;
  QStringList ShownReminders;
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
  QTextBrowser* MainInfo = nullptr;
  TerminarzList2* TerminarzList = nullptr;
  GraphicalCalendar* TerminarzMiniCalendar = nullptr;
  ListView* Kontrahenci_Lista = nullptr;
  ListView* Towar_Lista = nullptr;
  PageTitleBar* Kasa_Title = nullptr;
  QLabel* KasaCurrentDate = nullptr;
  ListView* KasaList = nullptr;
  QFrame* KasaButtons = nullptr;
  BlueCommand* KasaSelectDate = nullptr;
  QFrame* Line4 = nullptr;
  QLabel* KasaRaport_Info = nullptr;
  std::array<QLabel*, 3> pic{};  // the link panel's icons: 0 and 2
  std::array<QLabel*, 2> KasaNicNew{};
  QFrame* Line3 = nullptr;
  QLabel* KasaInfo = nullptr;
  QComboBox* DluznicyRodzaj = nullptr;
  class DluznicyList* DluznicyList = nullptr;
  PageTitleBar* ZamowieniaDate = nullptr;
  std::array<QRadioButton*, 3> ZamowieniaRodzaj{};
  QLabel* ZamowieniaDateCap = nullptr;
  BlueCommand* ZamowieniaDateChange = nullptr;
  QFrame* Line2 = nullptr;
  ListView* ZleceniaList = nullptr;
  std::array<QWidget*, 2> dane_poczta{};
  ListView* EtykietyListItems = nullptr;
  ListView* ListyList = nullptr;
  std::array<QLabel*, 3> status{};

  ImageList imgListButtons;
  ImageList ImageList1;
  // The same pictures with taller rows, for lists whose column set asks
  // for bigger rows.
  ImageList ilBigger;
  // The section list's pictures, by place ("1" to "12").
  ImageList ImageList4;
  // The scheduler's pictures for its day planner.
  ImageList ilTerminarz;

  QTimer RunAfterWhile;
  QTimer RunSth;
  QTimer CheckZalegla;
  QTimer Terminarz_plany;

  // Menus: the fixed ones and the section menus (also the pages' popups).
  QMenu* MnuPlik = nullptr;
  QMenu* MnuEdycja = nullptr;
  QMenu* MnuPomoc = nullptr;
  QMenu* TerminarzMnu = nullptr;
  QMenu* KontrahenciMnu = nullptr;
  QMenu* TowarMnu = nullptr;
  QMenu* DluznicyMnu = nullptr;
  QMenu* KasaMnu = nullptr;
  QMenu* QuickMnu = nullptr;
  QMenu* kats = nullptr;
  QMenu* ZleceniaMnu = nullptr;
  QMenu* PocztaPotwMnu = nullptr;
  QMenu* KasaMnuNewBg = nullptr;
  QMenu* DluznicyMnuNew = nullptr;
  QMenu* mnuWidok = nullptr;
  QMenu* KasaRootMnu = nullptr;
  QMenu* KasaRaportMnu = nullptr;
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
  void Kontrahenci_GetKat_Sub(qint64 parentId);
  void Towar_GetKat_Sub(qint64 parentId);
  // The folders under a parent as last read from the folder table (read
  // when not yet, or since a notice wrote the table).
  QList<FolderRow> FolderRowsOf(const QString& table, qint64 parentId);
  QHash<QString, QHash<qint64, QList<FolderRow>>> folderRows_;
  // The condition of the loaded folder's list, as its load reads it.
  void ContractorsCondition(QString* condition, QVariantList* params) const;
  void GoodsCondition(QString* condition, QVariantList* params) const;
  void StartUpSteps();
  void CreateLoginObjects();
  void ReadCompanyRow();
  void DecorateFixedParts();
  void BindColumnSets();
  void SetLabelsAndPeriods(const QDate& today);
  void RestoreOrdersKind();
  void ShowPeriodCaptions();
  void FillSectionList();
  void SizeSidePanes(const QDate& today);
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

  void MainInfo_Render();
  void ListenForCommands();
  QWidget* client_ = nullptr;
  QHash<QString, QAction*> entries_;
  QStringList commandEntries_;
  QAction* sectionMenusAnchor_ = nullptr;
  bool loaded_ = false;
  bool unloaded_ = false;
  bool inLayout_ = false;
  std::vector<std::unique_ptr<SectionPage>> pages_;
  std::vector<bool> stale_;
  // By page: loaded since the login (at its first show; the start page as
  // the window loads).
  std::vector<bool> pageLoaded_;
};
