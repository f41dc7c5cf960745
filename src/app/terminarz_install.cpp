/*
 * Ties the scheduler page to the main window. InstallTerminarz fills the page hooks and registers
 * the menu commands, and nearly all of them go through TerminarzPageOf, which finds the panel's
 * page or builds it on the spot. The page acts back on the window through the callbacks and
 * pointers in its host, so a new plan asked for by the page takes the same hook as one asked for
 * from elsewhere.
 */
#include "app/terminarz_install.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "registers/kontrahenci_mini.h"
#include "registers/kontrahenci_page.h"
#include "reports/printer.h"
#include "scheduler/terminarz_data.h"
#include "scheduler/terminarz_page.h"
#include "shared/modal.h"
#include "shared/state.h"

TerminarzPage& TerminarzPageOf(Panel& panel) {
  // Found by object name among the panel's direct children; a page without that name or parent
  // would be built again on the next call.
  if (auto* page =
          panel.findChild<TerminarzPage*>(QStringLiteral("TerminarzPage"), Qt::FindDirectChildrenOnly))
    return *page;
  TerminarzPageHost host;
  // The callbacks copy this pointer, so they may be called only while the panel exists.
  Panel* p = &panel;
  host.SetButtonsEnabled = [p] { p->SetButtonsEnabled(3); };
  host.PopupMenu = [p] { ShowPopupMenu(*p->TerminarzMnu, QCursor::pos()); };
  host.RunCommand = [p](const QString& name) { RunPageCommand(*p, name); };
  host.NewPlan = [p] { CallHook(PageHooks.Terminarz_New, *p); };
  host.SetStatusText = [p](int n, const QString& text) { p->SetStatusText(Page::Terminarz, n, text); };
  host.Icons = &panel.ilTerminarz;
  host.OneDay = panel.MenuEntry(QStringLiteral("mnuWidokDzien"));
  host.SixDays = panel.MenuEntry(QStringLiteral("mnuWidokTydzien"));
  host.Owner = &panel;
  // The id and name are overwritten even when nothing was picked; an empty Id makes the result
  // false, and the caller has to go by that.
  host.PickContractor = [](QString& id, QString& name) {
    clsKontrahenciMini picker;
    picker.MultiSelect = false;
    picker.Show();
    id = picker.Id;
    name = picker.Nazwa;
    return !id.isEmpty();
  };
  host.ReminderTimer = &panel.Terminarz_plany;
  host.ShownReminders = &panel.ShownReminders;
  return *new TerminarzPage(panel.TerminarzList, panel.TerminarzMiniCalendar, panel.TerminarzPrev, host,
                            &panel);
}

void InstallTerminarz() {
  PageHooks.TerminarzList_Refresh = [](Panel& panel, const QDate& day) {
    TerminarzPageOf(panel).Refresh(day);
  };
  PageHooks.Terminarz_SetStatus = [](Panel& panel) { TerminarzPageOf(panel).SetStatus(); };
  PageHooks.TerminarzSlotHasEntry = [](Panel& panel) { return TerminarzPageOf(panel).SlotHasEntry(); };
  // Reads the day straight from the database without building the page; with no database open the
  // list is empty.
  PageHooks.GetTerminarzDay = [](const QDate& day) {
    return CurrentDatabase ? terminarz::DayIds(*CurrentDatabase, day) : QList<qint64>();
  };
  PageHooks.Terminarz_New = [](Panel& panel) { TerminarzPageOf(panel).NewPlan(); };
  PageHooks.TerminarzOpenPlan = [](Panel& panel, qint64 id, bool readOnly) {
    return TerminarzPageOf(panel).OpenPlan(id, readOnly);
  };
  PageHooks.CheckZalegla_Timer = [](Panel& panel) { TerminarzPageOf(panel).CheckOverdue(); };
  PageHooks.Terminarz_plany_Timer = [](Panel& panel) { TerminarzPageOf(panel).CheckReminders(); };
  TerminarzPorzadkujHook = [](Panel& panel, const QString& openingType) {
    TerminarzPageOf(panel).Porzadkuj(openingType);
  };
  RegisterCommand(QStringLiteral("TerminarzMnuNew"), [](Panel& panel) { TerminarzPageOf(panel).NewPlan(); });
  RegisterCommand(QStringLiteral("TerminarzMnuEdit"), [](Panel& panel) { TerminarzPageOf(panel).Edit(); });
  RegisterCommand(QStringLiteral("TerminarzMnuDel"), [](Panel& panel) { TerminarzPageOf(panel).Delete(); });
  // The toolbar key has asked for the printer already; the menu entry asks.
  RegisterCommand(QStringLiteral("Terminarz_Drukuj"), [](Panel& panel) { TerminarzPageOf(panel).Drukuj(); });
  RegisterCommand(QStringLiteral("TerminarzMnuPrint"), [](Panel& panel) {
    if (PrinterReady()) TerminarzPageOf(panel).Drukuj();
  });
  // The command passes an empty opening type, while the hook above passes on its caller's.
  RegisterCommand(QStringLiteral("TerminarzPorzadkuj"),
                  [](Panel& panel) { TerminarzPageOf(panel).Porzadkuj(QString()); });
  RegisterCommand(QStringLiteral("mnuWidokDzien"), [](Panel& panel) { TerminarzPageOf(panel).SetView(0); });
  RegisterCommand(QStringLiteral("mnuWidokTydzien"), [](Panel& panel) { TerminarzPageOf(panel).SetView(1); });
}
