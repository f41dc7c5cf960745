#include "app/terminarz_install.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "scheduler/terminarz_data.h"
#include "scheduler/terminarz_page.h"
#include "shared/state.h"

TerminarzPage& TerminarzPageOf(Panel& panel) {
  if (auto* page =
          panel.findChild<TerminarzPage*>(QStringLiteral("TerminarzPage"), Qt::FindDirectChildrenOnly))
    return *page;
  TerminarzPageHost host;
  Panel* p = &panel;
  host.SetButtonsEnabled = [p] { p->SetButtonsEnabled(3); };
  host.PopupMenu = [p] {
    if (p->PopupMenuHook)
      p->PopupMenuHook(p->TerminarzMnu);
    else
      p->TerminarzMnu->popup(QCursor::pos());
  };
  host.RunCommand = [p](const QString& name) { RunPageCommand(*p, name); };
  host.NewPlan = [p] { CallHook(PageHooks.Terminarz_New, *p); };
  host.SetStatusText = [p](int n, const QString& text) { p->SetStatusText(n, text); };
  host.Icons = &panel.ilTerminarz;
  host.OneDay = panel.MenuEntry(QStringLiteral("mnuWidokDzien"));
  host.SixDays = panel.MenuEntry(QStringLiteral("mnuWidokTydzien"));
  return *new TerminarzPage(panel.TerminarzList, panel.TerminarzMiniCalendar, panel.TerminarzPrev, host,
                            &panel);
}

void InstallTerminarz() {
  PageHooks.TerminarzList_Refresh = [](Panel& panel, const QDate& day) {
    TerminarzPageOf(panel).Refresh(day);
  };
  PageHooks.Terminarz_SetStatus = [](Panel& panel) { TerminarzPageOf(panel).SetStatus(); };
  PageHooks.TerminarzSlotHasEntry = [](Panel& panel) { return TerminarzPageOf(panel).SlotHasEntry(); };
  PageHooks.GetTerminarzDay = [](const QDate& day) {
    return CurrentDatabase ? terminarz::DayIds(*CurrentDatabase, day) : QList<qint64>();
  };
  RegisterCommand(QStringLiteral("mnuWidokDzien"), [](Panel& panel) { TerminarzPageOf(panel).SetView(0); });
  RegisterCommand(QStringLiteral("mnuWidokTydzien"), [](Panel& panel) { TerminarzPageOf(panel).SetView(1); });
}
