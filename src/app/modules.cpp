#include "app/modules.h"

#include "database/login.h"
#include "documents/magazyn_newdoc.h"
#include "documents/kasa_install.h"
#include "invoices/faktury_edit.h"
#include "mainwindow/panel.h"
#include "registers/kontrahenci_install.h"

void InstallModules() {
  // The login hands over to the main window, and the main window back to
  // the login window on "Przełącz użytkownika".
  OpenMainWindow = [] {
    if (LoginFollowsNewDatabase()) Panel::FreeStart();
    ShowMainWindow();
  };
  ShowLoginAfterPanel = [] { ShowLoginWindow(); };

  // Subsystems: one Install<Name>() call each, in the order of the folders.
  InstallMagazyn();
  InstallKasa();
  InstallKontrahenci();
  InstallFakturyEdit();
}
