#include "app/modules.h"

#include "database/login.h"
#include "documents/magazyn_newdoc.h"
#include "documents/kasa_install.h"
#include "invoices/kursy.h"
#include "invoices/faktury_edit.h"
#include "invoices/korekty_new_wizard.h"
#include "invoices/faktury_wplaty.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_rodzaj.h"
#include "invoices/faktury_szablony.h"
#include "mainwindow/panel.h"
#include "registers/kontrahenci_install.h"
#include "registers/towar_install.h"

void InstallModules() {
  // The login hands over to the main window, and the main window back to
  // the login window on "Przełącz użytkownika".
  OpenMainWindow = [] {
    if (LoginFollowsNewDatabase()) Panel::FreeStart();
    ShowMainWindow();
  };
  ShowLoginAfterPanel = [] { ShowLoginWindow(); };

  // Hooks whose owners are not built yet stay unset (the caller then skips
  // the step); each owner sets its own in its Install<Name>():
  // - OpenTemplateEditor (login, "szablony" start): the print-template
  //   editor of the invoices.
  // - OpenFirstSettings, OpenSettingsDialog (login, after a new firm): the
  //   settings dialogs.
  // - OpenUpdateWizard (login toolbar): the internet services' update wizard.
  // - TowarHistoriaPrintHook (period dialog of the goods history): the goods
  //   register's history printout.

  // Subsystems: one Install<Name>() call each. The contractors' install sets
  // KontrahenciMiniHook (period dialogs), the goods' install TowarMiniShowHook
  // (invoice line dialog).
  InstallMagazyn();
  InstallKasa();
  InstallKontrahenci();
  InstallTowar();
  InstallKursy();
  InstallFakturyEdit();
  InstallFakturyWplaty();
  InstallFakturyPage();
  InstallFakturyNew();
  InstallFakturySzablony();
  InstallKorekty();
}
