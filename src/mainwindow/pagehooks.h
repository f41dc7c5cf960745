#pragma once
// The routines of the subsystems that the main window's own parts call: its
// fixed menus (import, export, settings, rates, the shop), its start-up
// timer and its command channel. A page's own routines are the page's
// (sectionpage.h), not hooks. The subsystems set these when they are
// installed; a hook that is still unset does nothing (and a query hook
// gives its default), so the main window runs whole before every
// subsystem exists.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class ListItem;
class Panel;
struct ChangeNotice;

struct PanelPageHooks {
  // --- The command channel ---
  // Its invoice command with the id of the invoice to copy.
  std::function<void(Panel&, qint64)> Faktury_NewFromId;

  // Its warehouse command with its id.
  std::function<void(Panel&, qint64)> Magazyn_NewFromId;

  // --- Windows of other subsystems that the menus and timers open ---
  std::function<void(Panel&)> ShowOpcje;           // the settings dialog, modal
  std::function<void(Panel&)> ShowKursy;           // the currency-rate window, modal
  std::function<void()> LoadKursy;                 // loads the stored rates file
  std::function<int()> KursyCount;                 // number of loaded currencies (0 unset)
  std::function<void(Panel&, int)> ShowImport;     // 0 contractors, 1 goods, 2 contacts
  std::function<void(Panel&)> ShowEksport;         // the export dialog, modal
  std::function<void(Panel&, int)> MobileCommand;  // 0 options, 1 orders, 2 products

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
