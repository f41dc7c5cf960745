#include "app/modules.h"

#include "database/login.h"
#include "invoices/kursy.h"
#include "mainwindow/panel.h"

void InstallModules() {
  // The login hands over to the main window, and the main window back to
  // the login window on "Przełącz użytkownika".
  OpenMainWindow = [] {
    if (LoginFollowsNewDatabase()) Panel::FreeStart();
    ShowMainWindow();
  };
  ShowLoginAfterPanel = [] { ShowLoginWindow(); };

  // Subsystems: one Install<Name>() call each, in the order of the folders.
  InstallKursy();
}
