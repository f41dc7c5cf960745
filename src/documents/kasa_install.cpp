/*
 * Connects the cash page to the main window by giving it a factory for the page and a set of named
 * commands. Each name ends in the first Command overload, whose handler looks up the KasaPage of
 * the panel it was called on and runs the step under RunGuarded. The menus, toolbar routes and key
 * handling of the page refer to these names as plain strings, so a renaming has to be made in both
 * places.
 */
#include "documents/kasa_install.h"

#include <functional>
#include <memory>

#include "documents/kasa_commands.h"
#include "documents/kasa_page.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/sectionpage.h"
#include "shared/guard.h"

namespace {

// A command of the page runs on the window's cash page; a window without
// the page runs nothing.
void Command(const QString& name, std::function<void(KasaPage&)> step) {
  // The handler owns step, because it outlives this call; the inner lambda may borrow it, as it
  // runs before the handler returns.
  RegisterCommand(name, [step = std::move(step)](Panel& panel) {
    RunGuarded([&panel, &step] {
      if (KasaPage* page = KasaPage::Of(panel)) step(*page);
    });
  });
}

void Command(const QString& name, void (KasaPage::*step)()) {
  Command(name, [step](KasaPage& page) { (page.*step)(); });
}

// The kind is fixed at registration: KasaMnuNewKW, for example, calls KasaItem_New with kasa::KW.
void NewCommand(const QString& name, int kind) {
  Command(name, [kind](KasaPage& page) { KasaItem_New(page, kind); });
}

}  // namespace

void InstallKasa() {
  InstallSectionPage([] { return std::make_unique<KasaPage>(); });
  Command(QStringLiteral("KasaRootMnuSelect"), &KasaPage::KasaRootMnuSelect_Click);
  Command(QStringLiteral("KasaRaportMnuSelect"), &KasaPage::KasaRaportMnuSelect_Click);
  Command(QStringLiteral("KasaRootMnuNew"), &KasaPage::Kasa_New);
  Command(QStringLiteral("KasaRootMnuEdit"), &KasaPage::Kasa_Edit);
  Command(QStringLiteral("KasaRootMnuDel"), &KasaPage::Kasa_Delete);
  Command(QStringLiteral("KasaRaportMnuNew"), &KasaPage::KasaRaport_New);
  // The desk menu and the report menu have their own entry names for the same step; KasaRaport_New
  // finds the desk from either kind of node.
  Command(QStringLiteral("KasaRootMnuNewRaport"), &KasaPage::KasaRaport_New);
  Command(QStringLiteral("KasaRaportMnuEdit"), &KasaPage::KasaRaport_Edit);
  Command(QStringLiteral("KasaRaportMnuDel"), &KasaPage::KasaRaport_Delete);
  NewCommand(QStringLiteral("KasaMnuNewKP"), kasa::KP);
  NewCommand(QStringLiteral("KasaMnuNewKW"), kasa::KW);
  NewCommand(QStringLiteral("KasaMnuNewWplata"), kasa::Wplata);
  NewCommand(QStringLiteral("KasaMnuNewWyplata"), kasa::Wyplata);
  Command(QStringLiteral("KasaItem_Edit"), &KasaItem_Edit);
  Command(QStringLiteral("KasaMnuEdit"), &KasaItem_Edit);
  Command(QStringLiteral("KasaMnuCancel"), &KasaItem_Cancel);
  Command(QStringLiteral("KasaMnuDel"), &KasaItem_Delete);
  Command(QStringLiteral("KasaMnuPrint"), &KasaItem_Print);
  Command(QStringLiteral("Kasa_Raporty"), &Kasa_Raporty);
}
