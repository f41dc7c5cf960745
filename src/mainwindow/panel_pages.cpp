// The nine section pages the main window brings itself: what each does when
// it becomes the shown page, which change notices leave it stale, how it
// writes the shared status bar and side pane from its own state, how it
// fits its controls to its page, which toolbar keys it runs and when its
// commands are enabled. The pages' own routines are reached through their
// hooks (pagehooks.h). The pages' registration is here too.
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <algorithm>

#include "controls/dluznicylist.h"
#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/szukaj.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "mainwindow/sectionpage.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarzlist2.h"
#include "scheduler/terminarzpreview.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/state.h"
#include "shared/text.h"

using pageframe::EnableRule;
using pageframe::When;

namespace {

void Run(Panel& p, const char* name) { RunPageCommand(p, QString::fromLatin1(name)); }

// A page's toolbar keys that run a command by name: true when `key` is one.
struct KeyCommand {
  const char* key;
  const char* command;
};
bool RunKeyCommand(Panel& p, const QString& key, std::initializer_list<KeyCommand> routes) {
  for (const KeyCommand& route : routes) {
    if (key != QLatin1String(route.key)) continue;
    Run(p, route.command);
    return true;
  }
  return false;
}

// The side grid emptied in the page's font size, with its caption.
void ClearSideGrid(Panel& p, int points, const QString& caption = {}) {
  QTableWidget* grid = p.FlexView->FlexObject();
  QFont font = grid->font();
  font.setPointSize(points);
  grid->setFont(font);
  if (!caption.isNull()) p.FlexView->SetCaption(caption);
  grid->setRowCount(0);
}

// The search key of a register page: the record found in the register's
// search window, gone to on the page.
void SearchAndGo(Panel& p, const char* table, const char* field, const char* kategoria,
                 const std::function<void(Panel&, qint64)>& goTo) {
  const QString found =
      SzukajShow(QString::fromLatin1(table), QString::fromLatin1(field), QString::fromUtf8(kategoria));
  if (found.isEmpty()) return;
  CallHook(goTo, p, found.toLongLong());
}

// The list report of a folder page, from the selected folder (a goods root
// by its key).
void ListReport(Panel& p, bool goods) {
  const QString node = KatNodes::Key(p.KatMain->SelectedItem());
  const QString folder = goods && node.size() == 3 ? node : QString::number(KeyToId(node));
  CallHook(PageHooks.ListaRaport, p, goods ? 1 : 0, folder);
}

// The state the rules of a list page read: a selected row and any rows.
struct ListState {
  bool selected = false;
  bool rows = false;
};
ListState StateOf(const ListView* list) {
  const ListItem* row = list->SelectedItem();
  return {row != nullptr && row->Index() > 0, list->Count() > 0};
}

bool InFolder(const Panel& p) { return KatNodes::Key(p.KatMain->SelectedItem()).size() > 3; }

// The folder pages' list: shown beside the tree while it has room.
void ResizeFolderList(Panel& p, ListView* list, float width, float height) {
  using namespace pageframe;
  if (LeftOf(list) + 600 < width) {
    SetShown(list, true);
    KeepPlace(p, list, width - LeftOf(list), height);
  } else {
    SetShown(list, false);
  }
  SetShown(p.KatMain, WidthOf(p.KatMain) < width);
}

class StartPage final : public SectionPage {
 public:
  SectionInfo Section() const override {
    return {"start", QStringLiteral("Kolvane"), Page::Start, 4, "options", SidePane::Links};
  }
  // The firm's blocks, the plans and the invoice counts: no contractor and
  // no goods.
  unsigned Kinds() const override { return Change::Invoices | Change::Plans | Change::Firm; }
  void Show(Panel& p, bool stale) override {
    if (stale) p.MainInfo_Text(QStringLiteral("all"));
    p.Toolbar_main->SetVisible(QStringLiteral("options"));
  }
  void Changed(Panel& p, const ChangeNotice&) override { p.MainInfo_Text(QStringLiteral("all")); }
  void WriteStatus(Panel& p) override {
    p.SetStatusText(Page::Start, 1, QStringLiteral("Witaj w Kolvane"));
    p.SetStatusText(Page::Start, 2, QString());
  }
  void WriteSidePane(Panel&) override {}
  void Resize(Panel& p, float width, float height) override {
    pageframe::KeepPlace(p, p.MainInfo, width, height);
  }
  bool RunToolbarKey(Panel& p, const QString& key) override {
    if (key != QLatin1String("options")) return false;
    CallHook(PageHooks.ShowOpcje, p);
    return true;
  }
};

class OrdersPage final : public SectionPage {
 public:
  SectionInfo Section() const override {
    return {"zamowienia",
            QStringLiteral("Zlecenia i zamówienia"),
            Page::Zamowienia,
            11,
            "new;edit;del;print;fromnet",
            SidePane::Flex};
  }
  unsigned Kinds() const override { return Change::Orders; }
  void Show(Panel& p, bool stale) override {
    p.Toolbar_main->SetVisible(pageframe::ToolbarKeysOf(*this));
    if (stale) p.Zamowienia_SetRodzaj(Kind(p));
  }
  void Changed(Panel& p, const ChangeNotice& notice) override {
    if (notice.Applied(p.ZleceniaList)) return;
    if (PageHooks.Zamowienia_Changed) {
      PageHooks.Zamowienia_Changed(p, notice);
      return;
    }
    switch (Kind(p)) {
      case 0:
        CallHook(PageHooks.ZleceniaGet, p);
        break;
      case 1:
        CallHook(PageHooks.ZestawieniaGet, p);
        break;
      default:
        CallHook(PageHooks.ZamowieniaGet, p);
        break;
    }
  }
  void WriteStatus(Panel& p) override { CallHook(PageHooks.Zlecenia_SetStatus, p); }
  void WriteSidePane(Panel& p) override {
    ClearSideGrid(p, 8, QStringLiteral("Kolvane Mobile"));
    CallHook(PageHooks.Mobile_ShowMenu, p);
  }
  void Resize(Panel& p, float width, float height) override {
    using namespace pageframe;
    KeepPlace(p, p.ZleceniaList, width, height - TopOf(p.ZleceniaList));
    KeepPlace(p, p.ZamowieniaDate, width, HeightOf(p.ZamowieniaDate));
  }
  bool RunToolbarKey(Panel& p, const QString& key) override {
    return RunKeyCommand(p, key,
                         {{"new", "ZleceniaMnuNew"},
                          {"edit", "ZleceniaMnuEdit"},
                          {"del", "ZleceniaMnuDel"},
                          {"print", "ZleceniaMnuPrint"}});
  }
  bool RunSharedKey(Panel& p, const QString& key) override {
    if (key != QLatin1String("fromnet")) return false;
    CallHook(PageHooks.MobileCommand, p, 1);
    return true;
  }
  bool EnableCommands(Panel& p, const QString& key) override {
    if (key != QLatin1String("9")) return false;
    const ListState state = StateOf(p.ZleceniaList);
    pageframe::ApplyEnableRules(
        p,
        {{"new", "", When::Always},
         {"edit;del;print", "ZleceniaMnuEdit;ZleceniaMnuDel;ZleceniaMnuPrint", When::Selected}},
        state.selected, state.rows);
    return true;
  }

 private:
  static int Kind(const Panel& p) {
    return p.ZamowieniaRodzaj[0]->isChecked() ? 0 : p.ZamowieniaRodzaj[1]->isChecked() ? 1 : 2;
  }
};

class SchedulerPage final : public SectionPage {
 public:
  SectionInfo Section() const override {
    return {"terminarz", QStringLiteral("Terminarz"),         Page::Terminarz,
            3,           "new;edit;del;view;print;porzadkuj", SidePane::Preview};
  }
  unsigned Kinds() const override { return Change::Plans; }
  // The first show opens on today; later shows keep the day the user chose
  // and read it again when plans were saved elsewhere meanwhile (a
  // contractor's event, an invoice).
  void Show(Panel& p, bool stale) override {
    p.Toolbar_main->SetVisible(pageframe::ToolbarKeysOf(*this));
    p.SetMenuShown(p.TerminarzMnu, true);
    if (!p.TerminarzShown)
      CallHook(PageHooks.TerminarzList_Refresh, p, QDate::currentDate());
    else if (stale)
      Reload(p);
    p.TerminarzShown = true;
  }
  // The page's own commands and windows draw their change in the planner
  // and the marks themselves; plans named by the notice are written alone.
  void Changed(Panel& p, const ChangeNotice& notice) override {
    if (notice.Applied(p.TerminarzList)) return;
    const QList<qint64> ids = notice.Ids(Change::Plans);
    if (notice.RowsOnly(Change::Plans) && !ids.isEmpty() && PageHooks.Terminarz_WritePlans)
      PageHooks.Terminarz_WritePlans(p, ids);
    else
      Reload(p);
  }
  void WriteStatus(Panel& p) override { CallHook(PageHooks.Terminarz_SetStatus, p); }
  // The preview follows the planner's selection.
  void WriteSidePane(Panel&) override {}
  void Resize(Panel& p, float width, float height) override {
    using namespace pageframe;
    GraphicalCalendar* calendar = p.TerminarzMiniCalendar;
    const bool room = calendar->ColWidth() * TwipsX() + 720 < width && height > 600;
    if (!room) {
      SetShown(p.TerminarzList, false);
      SetShown(p.TerminarzPrev, false);
      return;
    }
    SetShown(p.TerminarzList, true);
    calendar->SetRows(CalendarRows(height, calendar->RowHeight(), TwipsY()));
    KeepPlace(p, calendar, WidthOf(calendar), height);
    const float calendarWidth = float(calendar->width() * TwipsX());
    p.PlaceTwips(calendar, width - calendarWidth, TopOf(calendar), calendarWidth, HeightOf(calendar));
    KeepPlace(p, p.TerminarzList, width - calendarWidth - 120, height);
  }
  QMenu* Menu(const Panel& p) const override { return p.TerminarzMnu; }
  bool RunToolbarKey(Panel& p, const QString& key) override {
    if (key == QLatin1String("new")) {
      CallHook(PageHooks.Terminarz_New, p);
    } else {
      return RunKeyCommand(
          p, key, {{"edit", "TerminarzMnuEdit"}, {"del", "TerminarzMnuDel"}, {"print", "Terminarz_Drukuj"}});
    }
    return true;
  }
  bool RunSharedKey(Panel& p, const QString& key) override {
    if (key == QLatin1String("view")) {
      p.PopupMenu(p.mnuWidok);
    } else if (key == QLatin1String("porzadkuj")) {
      Run(p, "TerminarzPorzadkuj");
    } else {
      return false;
    }
    return true;
  }
  bool EnableCommands(Panel& p, const QString& key) override {
    if (key != QLatin1String("3")) return false;
    const bool entry = PageHooks.TerminarzSlotHasEntry && PageHooks.TerminarzSlotHasEntry(p);
    p.EnableButton(QStringLiteral("new"), true);
    p.EnableButton(QStringLiteral("print"), true);
    for (const char* k : {"edit", "del"}) p.EnableButton(QString::fromLatin1(k), entry);
    for (const char* n : {"TerminarzMnuEdit", "TerminarzMnuDel"})
      p.EnableEntry(QString::fromLatin1(n), entry);
    return true;
  }

 private:
  // The planner on the calendar's day and the marks of the shown months.
  static void Reload(Panel& p) {
    CallHook(PageHooks.TerminarzList_Refresh, p, p.TerminarzMiniCalendar->value());
    p.TerminarzMiniCalendar->RaisePositionChange();
  }
};

class ContractorsPage final : public SectionPage {
 public:
  SectionInfo Section() const override {
    return {"kontr", QStringLiteral("Kontrahenci"),           Page::Kontrahenci,
            9,       "new;edit;del;move;events;search;print", SidePane::Tree};
  }
  unsigned Kinds() const override { return Change::Contractors; }
  // The list is loaded again when it is stale, in the folder shown before;
  // a contractor saved while it is shown has its row written in place (a
  // new one added and selected).
  void Show(Panel& p, bool stale) override {
    p.Toolbar_main->SetVisible(pageframe::ToolbarKeysOf(*this));
    p.SetMenuShown(p.KontrahenciMnu, true);
    p.LoadedNodeIndex = -1;
    p.Kontrahenci_GetKat(stale);
  }
  void Changed(Panel& p, const ChangeNotice& notice) override {
    if (notice.Applied(p.Kontrahenci_Lista)) return;
    if (notice.RowsOnly(Change::Contractors) && p.KontrahenciNodeIndex > 0) {
      p.Kontrahenci_WriteRows(notice.Ids(Change::Contractors));
      return;
    }
    p.LoadedNodeIndex = -1;
    p.Kontrahenci_GetKat(true);
  }
  void WriteStatus(Panel& p) override { CallHook(PageHooks.Kontrahenci_SetStatus, p); }
  void WriteSidePane(Panel&) override {}
  void Resize(Panel& p, float width, float height) override {
    ResizeFolderList(p, p.Kontrahenci_Lista, width, height);
  }
  QMenu* Menu(const Panel& p) const override { return p.KontrahenciMnu; }
  void NodeClick(Panel& p, QTreeWidgetItem* node, int index) override {
    if (p.LoadedNodeIndex == index) return;
    p.LoadContractors(node);
    p.LoadedNodeIndex = index;
  }
  bool Folders(const Panel& p, FolderSide* side) const override {
    *side = {ContractorFolders(), p.Kontrahenci_Lista, QStringLiteral("4")};
    return true;
  }
  bool RunToolbarKey(Panel& p, const QString& key) override {
    if (key == QLatin1String("search")) {
      SearchAndGo(p, "kontrahenci", "nazwisko", "kontrahenci", PageHooks.Kontrahenci_GoTo);
    } else if (key == QLatin1String("print")) {
      ListReport(p, false);
    } else {
      return RunKeyCommand(p, key,
                           {{"new", "KontrahenciMnuNew"},
                            {"edit", "KontrahenciMnuEdit"},
                            {"del", "KontrahenciMnuDel"},
                            {"move", "KontrahenciMnuPrzenies"}});
    }
    return true;
  }
  bool RunSharedKey(Panel& p, const QString& key) override {
    if (key != QLatin1String("events")) return false;
    Run(p, "Kontrahenci_eventslist");
    return true;
  }
  bool EnableCommands(Panel& p, const QString& key) override {
    if (key != QLatin1String("4")) return false;
    const ListState state = StateOf(p.Kontrahenci_Lista);
    pageframe::ApplyEnableRules(
        p,
        {{"new;search", "KontrahenciMnuNew", When::Always},
         {"edit;del",
          "KontrahenciMnuEtykiety;KontrahenciMnuEdit;KontrahenciMnuDel;KontrahenciMnuPowiel;"
          "KontrahenciMnuCopyDane;KontrahenciMnuDrukujDane;KontrahenciMnuTerminy;KontrahenciMnuZestawienie;"
          "KontrahenciMnuRabat",
          When::Selected},
         {"move", "KontrahenciMnuPrzenies", When::InFolder},
         {"print", "kat_print;kat_empty", When::Rows}},
        state.selected, state.rows, InFolder(p));
    int selectedCount = 0;
    for (int i = 1; i <= p.Kontrahenci_Lista->Count(); ++i)
      if (p.Kontrahenci_Lista->Item(i)->Selected()) ++selectedCount;
    p.EnableEntry(QStringLiteral("KontrahenciMnuSerial"), selectedCount > 1);
    return true;
  }
};

class DebtorsPage final : public SectionPage {
 public:
  SectionInfo Section() const override {
    return {"dluznicy", QStringLiteral("Dłużnicy"), Page::Dluznicy, 10, "new;edit;print", SidePane::Flex};
  }
  // Firm: the debts are summed from the invoices' lines by the summation
  // mode of the settings, so a new mode changes them with no invoice written.
  // Contractors: a card shows its contractor's name and town.
  unsigned Kinds() const override {
    return Change::Invoices | Change::Debtors | Change::Contractors | Change::Firm;
  }
  void Show(Panel& p, bool stale) override {
    p.Toolbar_main->SetVisible(pageframe::ToolbarKeysOf(*this));
    if (stale) {
      p.DluznicyRodzaj->setCurrentIndex(0);
      CallHook(PageHooks.Dluznicy_SetRodzaj, p);
    }
    p.SetMenuShown(p.DluznicyMnu, true);
  }
  void Changed(Panel& p, const ChangeNotice&) override { CallHook(PageHooks.Dluznicy_SetRodzaj, p); }
  void WriteStatus(Panel& p) override { CallHook(PageHooks.Dluznicy_SetStatus, p); }
  void WriteSidePane(Panel& p) override {
    ClearSideGrid(p, 7, QStringLiteral("Dane dłużników"));
    CallHook(PageHooks.Dluznicy_ShowDetail, p);
  }
  void Resize(Panel& p, float width, float height) override {
    using namespace pageframe;
    if (width > 600 && height > 600) {
      if (p.DluznicyList->isHidden()) {
        p.DluznicyList->show();
        p.DluznicyRodzaj->show();
      }
      KeepPlace(p, p.DluznicyList, width, height - TopOf(p.DluznicyList));
      KeepPlace(p, p.DluznicyRodzaj, width, HeightOf(p.DluznicyRodzaj));
    } else if (!p.DluznicyList->isHidden()) {
      p.DluznicyList->hide();
      p.DluznicyRodzaj->hide();
    }
  }
  QMenu* Menu(const Panel& p) const override { return p.DluznicyMnu; }
  bool RunToolbarKey(Panel& p, const QString& key) override {
    if (key == QLatin1String("new")) {
      p.PopupMenu(p.DluznicyMnuNew);
    } else {
      return RunKeyCommand(p, key, {{"edit", "DluznicyMnuEdit"}, {"print", "Dluznicy_PrintAll"}});
    }
    return true;
  }
  // The card list: a debtor counts as chosen when it is focused.
  bool EnableCommands(Panel& p, const QString& key) override {
    if (key != QLatin1String("8")) return false;
    pageframe::ApplyEnableRules(p,
                                {{"new", "", When::Always},
                                 {"edit", "DluznicyMnuEdit;DluznicyMnuDrukujOne", When::Selected},
                                 {"print", "", When::Rows}},
                                p.DluznicyList->FocusedItemIndex() > 0, p.DluznicyList->Count() > 0);
    return true;
  }
};

class GoodsPage final : public SectionPage {
 public:
  SectionInfo Section() const override {
    return {"towar", QStringLiteral("Usługi i magazyn"),          Page::Towar,
            6,       "new;edit;del;move;search;print;docs;tonet", SidePane::Tree};
  }
  unsigned Kinds() const override { return Change::Goods; }
  // A stale list is loaded again, in the folder shown before.
  void Show(Panel& p, bool stale) override {
    p.Toolbar_main->SetVisible(pageframe::ToolbarKeysOf(*this));
    p.SetMenuShown(p.TowarMnu, true);
    p.LoadedNodeIndex = -1;
    p.Towar_GetKat(stale);
  }
  // Shown, the page writes the rows of the goods saved, or loads its
  // folder again.
  void Changed(Panel& p, const ChangeNotice& notice) override {
    if (notice.Applied(p.Towar_Lista)) return;
    if (notice.RowsOnly(Change::Goods) && p.TowarNodeIndex > 0) {
      p.Towar_WriteRows(notice.Ids(Change::Goods));
      return;
    }
    p.LoadedNodeIndex = -1;
    p.Towar_GetKat(true);
  }
  void WriteStatus(Panel& p) override { CallHook(PageHooks.Towar_SetStatus, p); }
  void WriteSidePane(Panel&) override {}
  void Resize(Panel& p, float width, float height) override {
    ResizeFolderList(p, p.Towar_Lista, width, height);
  }
  QMenu* Menu(const Panel& p) const override { return p.TowarMnu; }
  // A stale page loads the node again; the warehouse documents' key is
  // for goods only.
  void NodeClick(Panel& p, QTreeWidgetItem* node, int index) override {
    const bool services = KatNodes::FullPath(p.KatMain->SelectedItem()).startsWith(QLatin1Char('U'));
    if (TBNItem* docs = p.Toolbar_main->ListItems()->Item(QStringLiteral("docs")))
      docs->SetVisible(!services);
    if (!p.Stale(Page::Towar) && p.LoadedNodeIndex == index) return;
    p.LoadGoods(node);
    p.LoadedNodeIndex = index;
  }
  bool Folders(const Panel& p, FolderSide* side) const override {
    *side = {GoodsFolders(), p.Towar_Lista, QStringLiteral("5")};
    return true;
  }
  bool RunToolbarKey(Panel& p, const QString& key) override {
    if (key == QLatin1String("search")) {
      SearchAndGo(p, "towar", "nazwa", "towar / usługi", PageHooks.Towar_GoTo);
    } else if (key == QLatin1String("print")) {
      ListReport(p, true);
    } else {
      return RunKeyCommand(p, key,
                           {{"new", "TowarMnuNew"},
                            {"edit", "TowarMnuEdit"},
                            {"del", "TowarMnuDel"},
                            {"move", "TowarMnuPrzenies"}});
    }
    return true;
  }
  bool RunSharedKey(Panel& p, const QString& key) override {
    if (key == QLatin1String("docs")) {
      Run(p, "MagazynDocs");
      if (QTreeWidgetItem* selected = p.KatMain->SelectedItem()) p.KatMain_NodeClick(selected);
    } else if (key == QLatin1String("tonet")) {
      CallHook(PageHooks.MobileCommand, p, 2);
    } else {
      return false;
    }
    return true;
  }
  bool EnableCommands(Panel& p, const QString& key) override {
    if (key != QLatin1String("5")) return false;
    const ListState state = StateOf(p.Towar_Lista);
    pageframe::ApplyEnableRules(p,
                                {{"new;search", "TowarMnuNew", When::Always},
                                 {"edit;del",
                                  "TowarMnuEtykiety;TowarMnuEdit;TowarMnuDel;TowarMnuPowiel;TowarMnuWystaw;"
                                  "TowarMnuHistoria;TowarMnuDocs",
                                  When::Selected},
                                 {"move", "TowarMnuPrzenies", When::InFolder},
                                 {"print", "kat_print;kat_empty", When::Rows}},
                                state.selected, state.rows, InFolder(p));
    const bool services = KatNodes::FullPath(p.KatMain->SelectedItem()).startsWith(QLatin1Char('U'));
    for (const char* name : {"TowarMnuDocs", "TowarMnuHistoria", "nSep0"})
      if (QAction* entry = p.MenuEntry(QString::fromLatin1(name))) entry->setVisible(!services);
    return true;
  }
};

class CashPage final : public SectionPage {
 public:
  SectionInfo Section() const override {
    return {"kasa", QStringLiteral("Kasa i raporty kasowe"), Page::Kasa, 6, QString(), SidePane::Tree};
  }
  unsigned Kinds() const override { return Change::Cash; }
  void Show(Panel& p, bool stale) override {
    if (PageHooks.Kasa_GetKat) {
      PageHooks.Kasa_GetKat(p, stale);
    } else {
      // Until the cash desk is there, its tree is empty, which shows no keys.
      p.KatMain->Nodes().Clear();
      p.LoadedNodeIndex = -1;
      p.Toolbar_main->SetVisible(QString());
    }
  }
  void Changed(Panel& p, const ChangeNotice& notice) override { CallHook(PageHooks.Kasa_Changed, p, notice); }
  // The cash tree's node click writes the status of the node it loads.
  void WriteStatus(Panel&) override {}
  void WriteSidePane(Panel&) override {}
  void Resize(Panel& p, float width, float height) override {
    using namespace pageframe;
    if (width > 600 && height > 600) {
      SetShown(p.KasaList, true);
      KeepPlace(p, p.KasaList, width, height - TopOf(p.KasaList));
      KeepPlace(p, p.Kasa_Title, width, HeightOf(p.Kasa_Title));
      KeepPlace(p, p.KasaButtons, width, height - TopOf(p.KasaButtons));
    } else {
      SetShown(p.KasaList, false);
    }
  }
  QMenu* Menu(const Panel& p) const override { return p.KasaMnu; }
  void NodeClick(Panel& p, QTreeWidgetItem*, int index) override {
    if (p.LoadedNodeIndex == index) return;
    p.KasaNodeIndex = index;
    Run(p, "Kasa_SetPage");
    if (KatNodes::Key(p.KatMain->SelectedItem()).startsWith(QLatin1String("RA"))) Run(p, "Kasa_GetItems");
    p.LoadedNodeIndex = index;
  }
  // The tree holds the cash desks ("KA...") and their reports.
  bool AddNode(Panel& p, const QString& key) override {
    const QString selected = KatNodes::Key(p.KatMain->SelectedItem());
    const bool desk = key.isEmpty() || selected.startsWith(QLatin1String("KA"));
    Run(p, desk ? "KasaRootMnuNew" : "KasaRaportMnuNew");
    return true;
  }
  bool DeleteNode(Panel& p, const QString& key) override {
    Run(p, key.startsWith(QLatin1String("KA")) ? "KasaRootMnuDel" : "KasaRaportMnuDel");
    return true;
  }
  void BeforeNodeEdit(Panel& p, const QString& key) override {
    Run(p, key.startsWith(QLatin1String("KA")) ? "KasaRootMnuEdit" : "KasaRaportMnuEdit");
  }
  bool TreePopup(Panel& p) override {
    QTreeWidgetItem* selected = p.KatMain->SelectedItem();
    if (!selected) {
      p.MenuEntry(QStringLiteral("KasaRootMnuNewRaport"))->setVisible(false);
      p.PopupMenu(p.KasaRootMnu);
      return true;
    }
    const bool current = selected->font(0).bold();
    p.MenuEntry(QStringLiteral("KasaRootMnuSelect"))->setEnabled(!current);
    p.MenuEntry(QStringLiteral("KasaRaportMnuSelect"))->setEnabled(!current);
    if (KatNodes::Key(selected).startsWith(QLatin1String("KA"))) {
      p.MenuEntry(QStringLiteral("KasaRootMnuNewRaport"))->setVisible(true);
      p.PopupMenu(p.KasaRootMnu);
    } else {
      p.PopupMenu(p.KasaRaportMnu);
    }
    return true;
  }
  bool RunToolbarKey(Panel& p, const QString& key) override {
    if (key == QLatin1String("new")) {
      p.PopupMenu(p.KasaMnuNewBg);
    } else {
      return RunKeyCommand(p, key,
                           {{"edit", "KasaItem_Edit"},
                            {"del", "KasaMnuDel"},
                            {"print", "KasaMnuPrint"},
                            {"raporty", "Kasa_Raporty"}});
    }
    return true;
  }
  bool EnableCommands(Panel& p, const QString& key) override {
    if (key != QLatin1String("6")) return false;
    const bool entry = p.KasaList->SelectedItem() != nullptr;
    const QStringList entries{QStringLiteral("KasaMnuCancel"), QStringLiteral("KasaMnuPrint"),
                              QStringLiteral("KasaMnuEdit"), QStringLiteral("KasaMnuDel")};
    if (!KatNodes::Key(p.KatMain->SelectedItem()).startsWith(QLatin1String("KA"))) {
      p.EnableButton(QStringLiteral("new"), true);
      for (const char* k : {"edit", "del", "print"}) p.EnableButton(QString::fromLatin1(k), entry);
      for (const QString& name : entries) p.EnableEntry(name, entry);
    } else {
      for (const QString& name : entries) p.EnableEntry(name, false);
    }
    return true;
  }
};

class PostPage final : public SectionPage {
 public:
  SectionInfo Section() const override {
    return {"poczta", QStringLiteral("Poczta"), Page::Poczta, 12, QString(), SidePane::Tree};
  }
  unsigned Kinds() const override { return Change::Post; }
  void Show(Panel& p, bool) override {
    p.LoadedNodeIndex = -1;
    p.Poczta_BuildTree();
  }
  // The dispatch books' rows follow the books saved; the labels are the
  // page's own work.
  void Changed(Panel& p, const ChangeNotice& notice) override {
    if (notice.Applied(p.ListyList) || !Books(p)) return;
    const lvColData* binder = ListColumnSets.Find(p.ListyList->Tag);
    const QList<qint64> ids = notice.Ids(Change::Post);
    if (!binder || ids.isEmpty()) return;
    if (!binder->WriteRows(p.ListyList, ids, QString(), {}, QStringLiteral("paper")).isEmpty())
      p.SetButtonsEnabled(QStringLiteral("poczta_potw"));
  }
  // The count of the list the post page shows: labels or dispatch books.
  void WriteStatus(Panel& p) override {
    ListView* list = Books(p) ? p.ListyList : p.EtykietyListItems;
    p.SetStatusText(Page::Poczta, 1, QStringLiteral("Elementy: ") + QString::number(list->Count()));
    p.SetStatusText(Page::Poczta, 2, QString());
  }
  void WriteSidePane(Panel&) override {}
  void Resize(Panel& p, float width, float height) override {
    for (QWidget* sub : p.dane_poczta) p.PlaceTwips(sub, 0, 0, width, height);
  }
  // Each sub-page fills itself with its list.
  void Resized(Panel& p, QObject* watched) override {
    for (int i = 0; i < 2; ++i) {
      if (watched != p.dane_poczta[size_t(i)]) continue;
      QWidget* sub = p.dane_poczta[size_t(i)];
      ListView* list = i == 0 ? p.EtykietyListItems : p.ListyList;
      list->setGeometry(0, 0, sub->width(), sub->height());
      if (i == 0 && list->ColumnCount() > 0)
        list->SetColumnWidth(1, qMax(0.0, double(pageframe::WidthOf(list)) - 460));
    }
  }
  // The labels root is never the handled node: its first child is.
  void NodeClick(Panel& p, QTreeWidgetItem* node, int index) override {
    if (p.LoadedNodeIndex == index) return;
    if (KatNodes::Key(p.KatMain->SelectedItem()) == QLatin1String("etykiety")) {
      for (QWidget* sub : p.dane_poczta) sub->hide();
      p.EtykietyNodeKey.clear();
      p.LoadedNodeIndex = -1;
      QTreeWidgetItem* contractors = p.KatMain->Nodes().Item(QStringLiteral("etykiety_kontrahenci"));
      p.KatMain->SetSelectedItem(contractors);
      p.KatMain_NodeClick(contractors);
      return;
    }
    p.LoadPost(node);
    p.LoadedNodeIndex = index;
  }
  bool FixedTree() const override { return true; }
  // The keys by the kind of node selected: a label node, or the dispatch
  // book; on no other node do they run anything.
  bool RunToolbarKey(Panel& p, const QString& key) override {
    if (key != QLatin1String("new") && key != QLatin1String("edit") && key != QLatin1String("del") &&
        key != QLatin1String("print"))
      return false;
    const QString node = KatNodes::Key(p.KatMain->SelectedItem());
    if (node.startsWith(QLatin1String("etykiety"))) {
      ListView* items = p.EtykietyListItems;
      if (key == QLatin1String("new")) {
        Run(p, "Etykiety_Add");
        Run(p, "Etykiety_SetStatus");
      } else if (key == QLatin1String("del") && items->SelectedCount() > 0) {
        for (int i = items->Count(); i >= 1; --i)
          if (items->Item(i)->Selected()) items->Remove(i);
        Run(p, "Etykiety_SetStatus");
      } else if (key == QLatin1String("print")) {
        Run(p, "EtykietyPrint");
      }
    } else if (node == QLatin1String("potw")) {
      if (key == QLatin1String("new")) Run(p, "PocztaPotwMnuNew");
      if (key == QLatin1String("edit")) Run(p, "PocztaPotwMnuEdit");
      if (key == QLatin1String("del")) Run(p, "PocztaPotwMnuDel");
      if (key == QLatin1String("print")) Run(p, "PocztaPotwMnuPrint");
    }
    return true;
  }
  // The label options: the key runs them on every page but the start page,
  // which has its own.
  bool RunSharedKey(Panel& p, const QString& key) override {
    if (key != QLatin1String("options")) return false;
    Run(p, "EtykietyOpcje");
    return true;
  }
  bool EnableCommands(Panel& p, const QString& key) override {
    if (key == QLatin1String("10")) {
      pageframe::ApplyEnableRules(p, {{"new;del;print", "", When::Always}}, false, false);
      return true;
    }
    if (key != QLatin1String("poczta_potw")) return false;
    const ListState state = StateOf(p.ListyList);
    pageframe::ApplyEnableRules(p,
                                {{"new", "", When::Always},
                                 {"edit;del;print",
                                  "PocztaPotwMnuDel;PocztaPotwMnuEdit;PocztaPotwMnuDuplicate;"
                                  "PocztaPotwMnuEtykiety;PocztaPotwMnuPrint",
                                  When::Selected}},
                                state.selected, state.rows);
    return true;
  }

 private:
  static bool Books(const Panel& p) { return p.dane_poczta[1] && !p.dane_poczta[1]->isHidden(); }
};

}  // namespace

// ---- The pages' registration ------------------------------------------------

namespace {

struct PageRegistry {
  // The window's own pages first, then those installed, one maker for each
  // place: a page installed for a taken place replaces its maker.
  std::vector<SectionPageMaker> makers;
  std::vector<Page> places;
  // The window's own makers as first made (the tests' undo returns to them).
  std::vector<SectionPageMaker> ownMakers;
  std::vector<Page> ownPlaces;
  QStringList order;
  // The section list's rows: by the order set, then in install order (a
  // page replacing one keeps its row's place).
  QList<SectionInfo> rows;

  void Add(SectionPageMaker make) {
    const Page place = make()->Place();
    auto taken = std::find(places.begin(), places.end(), place);
    if (taken != places.end()) {
      makers[size_t(taken - places.begin())] = std::move(make);
      return;
    }
    makers.push_back(std::move(make));
    places.push_back(place);
  }
  void Refresh() {
    rows.clear();
    for (const SectionPageMaker& make : makers) rows << make()->Section();
    auto rank = [this](const SectionInfo& row) {
      const qsizetype at = order.indexOf(row.key);
      return at < 0 ? order.size() : at;
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const SectionInfo& a, const SectionInfo& b) { return rank(a) < rank(b); });
  }
};

template <typename T>
SectionPageMaker MakerOf() {
  return [] { return std::make_unique<T>(); };
}

PageRegistry& Registry() {
  static PageRegistry registry = [] {
    PageRegistry r;
    // In the order of the section list.
    for (SectionPageMaker make :
         {MakerOf<StartPage>(), MakerOf<OrdersPage>(), MakerOf<SchedulerPage>(), MakerOf<ContractorsPage>(),
          MakerOf<DebtorsPage>(), MakerOf<GoodsPage>(), MakerOf<CashPage>(), MakerOf<PostPage>()})
      r.Add(std::move(make));
    r.ownMakers = r.makers;
    r.ownPlaces = r.places;
    r.Refresh();
    return r;
  }();
  return registry;
}

}  // namespace

void InstallSectionPage(SectionPageMaker make) {
  PageRegistry& registry = Registry();
  registry.Add(std::move(make));
  registry.Refresh();
}

void ResetInstalledSectionPages() {
  // The own pages' makers that pages installed for their places replaced
  // are the own ones again.
  PageRegistry& registry = Registry();
  registry.makers = registry.ownMakers;
  registry.places = registry.ownPlaces;
  registry.Refresh();
}

void SetSectionOrder(const QStringList& keys) {
  PageRegistry& registry = Registry();
  registry.order = keys;
  registry.Refresh();
}

const QList<SectionInfo>& Sections() { return Registry().rows; }

Page PageOfSection(const QString& key) {
  for (const SectionInfo& section : Sections())
    if (section.key == key) return section.page;
  return Page::Start;
}

std::vector<std::unique_ptr<SectionPage>> Panel::MakeSectionPages() {
  std::vector<std::unique_ptr<SectionPage>> pages;
  pages.resize(size_t(kOwnPlaces));
  for (const SectionPageMaker& make : Registry().makers) {
    std::unique_ptr<SectionPage> page = make();
    const size_t place = size_t(page->Place());
    if (place >= pages.size()) pages.resize(place + 1);
    pages[place] = std::move(page);
  }
  return pages;
}

SectionPage* Panel::SectionPageOf(Page page) const {
  const size_t place = size_t(page);
  return place < pages_.size() ? pages_[place].get() : nullptr;
}

void Panel::PageStateChanged(Page page) {
  SectionPage* shown = SectionPageOf(page);
  if (!shown || !PageShown(page)) return;
  shown->WriteStatus(*this);
}

void Panel::OnChanged(const ChangeNotice& notice) {
  if (!loaded_ || unloaded_) return;
  // The folders kept for the trees of a table written are read again.
  for (auto it = notice.rows.keyBegin(); it != notice.rows.keyEnd(); ++it) folderRows_.remove(*it);
  for (const auto& page : pages_) {
    if (!page || (page->Kinds() & notice.kinds) == 0) continue;
    const Page place = page->Place();
    if (!PageShown(place)) {
      stale_[size_t(place)] = true;
      continue;
    }
    page->Changed(*this, notice);
    page->WriteStatus(*this);
    page->WriteSidePane(*this);
  }
}

// ---- Services of the frame --------------------------------------------------

namespace pageframe {

double TwipsX() { return ScreenTwipsPerPixelX > 0 ? ScreenTwipsPerPixelX : 15; }
double TwipsY() { return ScreenTwipsPerPixelY > 0 ? ScreenTwipsPerPixelY : 15; }
float LeftOf(const QWidget* w) { return float(w->x() * TwipsX()); }
float TopOf(const QWidget* w) { return float(w->y() * TwipsY()); }
float WidthOf(const QWidget* w) { return float(w->width() * TwipsX()); }
float HeightOf(const QWidget* w) { return float(w->height() * TwipsY()); }

void SetShown(QWidget* widget, bool shown) {
  if (widget->isHidden() == shown) widget->setVisible(shown);
}

void KeepPlace(Panel& panel, QWidget* widget, float width, float height) {
  panel.PlaceTwips(widget, LeftOf(widget), TopOf(widget), width, height);
}

namespace {
QStringList Names(const char* joined) {
  return QString::fromLatin1(joined).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}
}  // namespace

void ApplyEnableRules(Panel& panel, std::initializer_list<EnableRule> rules, bool selected, bool rows,
                      bool inFolder) {
  for (const EnableRule& rule : rules) {
    bool enabled = true;
    switch (rule.when) {
      case When::Always:
        break;
      case When::Selected:
        enabled = selected;
        break;
      case When::Rows:
        enabled = rows;
        break;
      case When::InFolder:
        enabled = selected && inFolder;
        break;
    }
    for (const QString& button : Names(rule.buttons)) panel.EnableButton(button, enabled);
    for (const QString& entry : Names(rule.entries)) panel.EnableEntry(entry, enabled);
  }
}

QString ToolbarKeysOf(const SectionPage& page) { return page.Section().toolbarKeys; }

}  // namespace pageframe
