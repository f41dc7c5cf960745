#include "app/modules.h"

#include "app/templateeditor_install.h"
#include "database/columnkinds_install.h"
#include "database/login.h"
#include "database/upgrade.h"
#include "documents/kasa_install.h"
#include "documents/magazyn_install.h"
#include "documents/zamowienia_install.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_raporty.h"
#include "invoices/faktury_rodzaj.h"
#include "invoices/faktury_szablony.h"
#include "invoices/korekty_new_wizard.h"
#include "invoices/kursy.h"
#include "mainwindow/panel.h"
#include "mainwindow/sectionpage.h"
#include "registers/dluznicy_page.h"
#include "registers/kontrahenci_install.h"
#include "registers/listaraport.h"
#include "registers/mobile_install.h"
#include "registers/poczta.h"
#include "registers/terminarz_page.h"
#include "registers/towar_install.h"
#include "settings/opcje.h"
#include "settings/start_section.h"
#include "shared/lockwaitbox.h"

void InstallModules() {
  // The login hands over to the main window, and the main window back to
  // the login window on "Przełącz użytkownika".
  OpenMainWindow = [] {
    if (LoginFollowsNewDatabase()) Panel::FreeStart();
    ShowMainWindow();
  };
  ShowLoginAfterPanel = [] { ShowLoginWindow(); };

  // The layer's write check holds the declared counter columns to a
  // counter's whole numbers.
  InstallColumnKinds();

  // A save waiting for another program's lock shows the busy pointer and
  // then the box with "Anuluj", the windows painted meanwhile.
  InstallLockWaitBox();

  // Hooks whose owners are not built yet stay unset (the caller then skips
  // the step); tests/app/panel_wiring_test.cpp lists them with the
  // owner that will set each, and fails for any other hook left unset.

  // The section list, top to bottom; each section's page is installed by
  // its subsystem below.
  SetSectionOrder({QStringLiteral("start"), QStringLiteral("faktury"), QStringLiteral("zamowienia"),
                   QStringLiteral("terminarz"), QStringLiteral("kontr"), QStringLiteral("dluznicy"),
                   QStringLiteral("towar"), QStringLiteral("kasa"), QStringLiteral("poczta")});

  // Subsystems: one Install<Name>() call each. The contractors' install sets
  // KontrahenciMiniHook (period dialogs).
  InstallMagazyn();
  InstallKasa();
  InstallKontrahenci();
  InstallDluznicy();
  InstallPoczta();
  InstallTowar();
  InstallKursy();
  InstallFakturyEdit();
  InstallFakturyPage();
  InstallFakturyNew();
  InstallFakturySzablony();
  InstallKorekty();
  InstallTerminarz();
  InstallInvoiceReports();
  InstallListReports();
  InstallZamowienia();
  InstallMobile();
  InstallSettings();
  InstallStartPage();
  InstallUpgrade();
  InstallTemplateEditor();
}
