#pragma once
// The routines of the register pages that the main window calls at its fixed
// points (start-up, section switch, node clicks, timers, menus and toolbar).
// The modules of the registers set these hooks when they are built; a hook
// that is still unset does nothing (and a query hook gives its default), so
// the main window runs whole before every page exists.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class ListItem;
class Panel;
struct ChangeNotice;

struct PanelPageHooks {
  // --- Invoice page ---
  std::function<void(Panel&)> Faktury_New;
  std::function<void(Panel&, qint64)> Faktury_NewFromId;

  // --- Orders page ---
  // Click of the kind option (0 service orders, 1 statements, 2 orders).
  std::function<void(Panel&, int)> Zamowienia_SetRodzaj;
  // Reload the list with service orders, statements or customer orders.
  std::function<void(Panel&)> ZleceniaGet;
  std::function<void(Panel&)> ZestawieniaGet;
  std::function<void(Panel&)> ZamowieniaGet;
  std::function<void(Panel&)> Zlecenia_SetStatus;
  // A change notice of orders while the orders page is shown.
  std::function<void(Panel&, const ChangeNotice&)> Zamowienia_Changed;
  std::function<void(Panel&)> Mobile_ShowMenu;
  // A click on a row of the side grid FlexView (the row under the mouse).
  std::function<void(Panel&, int)> Mobile_FlexViewClick;

  // --- Scheduler page ---
  std::function<void(Panel&, const QDate&)> TerminarzList_Refresh;
  // Plans written elsewhere, named by a notice, written into the shown page.
  std::function<void(Panel&, const QList<qint64>&)> Terminarz_WritePlans;
  std::function<void(Panel&)> Terminarz_SetStatus;
  std::function<void(Panel&)> Terminarz_New;
  // Timer ticks: the overdue-entry check (once after load) and the reminder
  // check (one second after load, then every minute).
  std::function<void(Panel&)> CheckZalegla_Timer;
  std::function<void(Panel&)> Terminarz_plany_Timer;

  // --- Contractor and goods pages ---
  std::function<void(Panel&)> Kontrahenci_SetStatus;
  std::function<void(Panel&)> Towar_SetStatus;
  std::function<void(Panel&, qint64)> Magazyn_NewFromId;

  // --- Cash page ---
  // Rebuilds the cash tree in KatMain (and, with drawList, loads the
  // current node); also sets the cash page's toolbar keys.
  std::function<void(Panel&, bool)> Kasa_GetKat;
  // A change notice of cash records while the cash page is shown: the tree,
  // the list and the status follow what is stored.
  std::function<void(Panel&, const ChangeNotice&)> Kasa_Changed;

  // --- Debtors page ---
  std::function<void(Panel&)> Dluznicy_SetRodzaj;
  std::function<void(Panel&)> Dluznicy_SetStatus;
  std::function<void(Panel&)> Dluznicy_ShowDetail;

  // --- Windows of other subsystems that the menus and timers open ---
  std::function<void(Panel&)> ShowOpcje;           // the settings dialog, modal
  std::function<void(Panel&)> ShowKursy;           // the currency-rate window, modal
  std::function<void()> LoadKursy;                 // loads the stored rates file
  std::function<int()> KursyCount;                 // number of loaded currencies (0 unset)
  std::function<void(Panel&, int)> ShowImport;     // 0 contractors, 1 goods, 2 contacts
  std::function<void(Panel&)> ShowEksport;         // the export dialog, modal
  std::function<void(Panel&, int)> MobileCommand;  // 0 options, 1 orders, 2 products

  // --- Search hits and list reports ---
  std::function<void(Panel&, qint64)> Kontrahenci_GoTo;
  std::function<void(Panel&, qint64)> Towar_GoTo;
  // The list-report dialog: kind (0 contractors, 1 goods) and start folder.
  std::function<void(Panel&, int, const QString&)> ListaRaport;
  // Whether the slot selected in the day planner holds an entry.
  std::function<bool(Panel&)> TerminarzSlotHasEntry;
  // The scheduler entry editor for an entry, read-only or not (false when
  // there is none).
  std::function<bool(Panel&, qint64, bool)> TerminarzOpenPlan;

  // --- Menu entries and page commands ---
  // The Click handlers of the pages' menu entries and of the commands the
  // toolbar runs, keyed by the entry's name ("FakturyMnuEdit",
  // "KontrahenciMnuNew", "Terminarz_Drukuj", ...). A name without a handler
  // does nothing.
  QHash<QString, std::function<void(Panel&)>> Commands;
};

// The one set of hooks of the program.
extern PanelPageHooks PageHooks;

// Sets the handler of a menu entry or page command. Every subsystem's
// Install<Name>() registers its commands through here. A name the main
// window does not know (see PanelCommandNames) is refused: false, and a
// warning names it, since no menu entry or toolbar key could ever run it.
bool RegisterCommand(const QString& name, std::function<void(Panel&)> handler);

// Every command the main window can run by name: the entries of its menus
// and popups (built or still to be built by their pages) and the page
// routines its toolbar and side tree run.
const QStringList& PanelCommandNames();
bool IsPanelCommand(const QString& name);

// Runs the command handler of that name, when one is set.
void RunPageCommand(Panel& panel, const QString& name);

// Calls the hook when it is set; an unset hook does nothing.
template <typename Hook, typename... Args>
void CallHook(const Hook& hook, Args&&... args) {
  if (hook) hook(std::forward<Args>(args)...);
}
