#pragma once
// The main window of the logged-in firm for the benchmarks, with every page
// installed as the program installs them, shown at a usual size and drawn:
// nothing reaches out to the network or starts a check of its own while the
// figures are taken (the news list has no channel to read, the currency,
// overdue and reminder checks and the update check are off).
#include <QCoreApplication>
#include <QTimer>
#include <memory>

#include "app/modules.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "registers/terminarz_page.h"
#include "shared/state.h"

namespace benchwindow {

inline std::unique_ptr<Panel> Open() {
  PageHooks = PanelPageHooks{};
  InstallModules();
  CurrentDatabase->Execute(QStringLiteral("DELETE FROM links"));
  PageHooks.LoadKursy = nullptr;
  Panel::FreeStartFlag = false;
  auto panel = std::make_unique<Panel>();
  panel->Form_Load();
  for (QTimer* timer : {&panel->RunAfterWhile, &panel->RunSth}) timer->stop();
  if (TerminarzPage* scheduler = TerminarzPage::Of(*panel))
    for (QTimer* timer : {&scheduler->CheckZalegla, &scheduler->Terminarz_plany}) timer->stop();
  panel->resize(1100, 760);
  panel->show();
  QCoreApplication::processEvents();
  return panel;
}

}  // namespace benchwindow
