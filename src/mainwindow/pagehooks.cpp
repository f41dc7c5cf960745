#include "mainwindow/pagehooks.h"

#include <QDebug>
#include <QLoggingCategory>

// The wiring's warnings; the test programs fail a test that logs one.
Q_LOGGING_CATEGORY(lcWiring, "kolvane.wiring")

PanelPageHooks PageHooks;

namespace {

// The main window's command vocabulary. Menu entries by the names of their
// menus, then the page routines that the toolbar, the side tree and the
// folder links run by name.
const char* const kCommands[] = {
    // Invoice page menu and its reports popup.
    "FakturyMnuNew",
    "FakturyMnuNewLikeThis",
    "FakturyMnuSzablon",
    "FakturyMnuKorekta",
    "FakturyMnuEdit",
    "FakturyMnuDel",
    "FakturyMnuDrukuj",
    "FakturyMnuSearch",
    "FakturyMnuExport",
    "FakturyMnuWezwanie",
    "FakturyMnuNota",
    "FakturyMnuEtykiety",
    "Faktury_raporty",
    "Faktury_raporty2",
    // Scheduler page menu and its view popup.
    "TerminarzMnuNew",
    "TerminarzMnuEdit",
    "TerminarzMnuDel",
    "TerminarzMnuPrint",
    "mnuWidokDzien",
    "mnuWidokTydzien",
    // Contractor page menu.
    "KontrahenciMnuNew",
    "KontrahenciMnuEdit",
    "KontrahenciMnuDel",
    "KontrahenciMnuPowiel",
    "KontrahenciMnuPrzenies",
    "KontrahenciMnuSerial",
    "KontrahenciMnuTerminy",
    "KontrahenciMnuZestawienie",
    "KontrahenciMnuRabat",
    "KontrahenciMnuCopyDane",
    "KontrahenciMnuDrukujDane",
    "KontrahenciMnuEtykiety",
    "KontrahenciMnuSearch",
    "KontrahenciMnuSendVisible0",
    "KontrahenciMnuSendVisible1",
    "KontrahenciMnuSendSzablon",
    // Goods page menu.
    "TowarMnuNew",
    "TowarMnuEdit",
    "TowarMnuDel",
    "TowarMnuPowiel",
    "TowarMnuPrzenies",
    "TowarMnuWystaw",
    "TowarMnuEtykiety",
    "TowarMnuSearch",
    "TowarMnuDocs",
    "TowarMnuHistoria",
    "TowarMnuMobileUpdate",
    "TowarMnuMobileOpcje",
    "changeVat",
    // Debtors page menu and its new-document popup.
    "DluznicyMnuEdit",
    "DluznicyMnuDrukujOne",
    "DluznicyMnuDrukujAll",
    "DluznicyMnuWezwanie",
    "DluznicyMnuNota",
    // Cash page: its menu, new-document popup and the tree popups.
    "KasaMnuEdit",
    "KasaMnuDel",
    "KasaMnuCancel",
    "KasaMnuPrint",
    "KasaMnuNewKP",
    "KasaMnuNewKW",
    "KasaMnuNewWplata",
    "KasaMnuNewWyplata",
    "KasaRootMnuNew",
    "KasaRootMnuNewRaport",
    "KasaRootMnuEdit",
    "KasaRootMnuSelect",
    "KasaRootMnuDel",
    "KasaRaportMnuNew",
    "KasaRaportMnuEdit",
    "KasaRaportMnuSelect",
    "KasaRaportMnuDel",
    // Orders page popup.
    "ZleceniaMnuNew",
    "ZleceniaMnuEdit",
    "ZleceniaMnuDel",
    "ZleceniaMnuPrint",
    "ZleceniaMnuFakturaTowar0",
    "ZleceniaMnuFakturaTowar1",
    "ZleceniaMnuFakturaZAM",
    "ZleceniaMnuSendVisible0",
    "ZleceniaMnuSendVisible1",
    "ZleceniaMnuSendSzablon",
    "ZleceniaMnuWZ",
    "ZleceniaMnuZestawienie",
    // Post page: the dispatch-book popup.
    "PocztaPotwMnuNew",
    "PocztaPotwMnuEdit",
    "PocztaPotwMnuDuplicate",
    "PocztaPotwMnuDel",
    "PocztaPotwMnuEtykiety",
    "PocztaPotwMnuPrint",
    // Page routines the toolbar and the side tree run by name.
    "Faktury_szablony",
    "MagazynDocs",
    "Kontrahenci_eventslist",
    "TerminarzPorzadkuj",
    "Terminarz_Drukuj",
    "KasaItem_Edit",
    "Kasa_Raporty",
    "Dluznicy_PrintAll",
};

}  // namespace

const QStringList& PanelCommandNames() {
  static const QStringList names = [] {
    QStringList list;
    for (const char* name : kCommands) list << QString::fromLatin1(name);
    return list;
  }();
  return names;
}

bool IsPanelCommand(const QString& name) { return PanelCommandNames().contains(name); }

void RunPageCommand(Panel& panel, const QString& name) {
  const auto found = PageHooks.Commands.constFind(name);
  if (found != PageHooks.Commands.constEnd() && *found) (*found)(panel);
}

bool RegisterCommand(const QString& name, std::function<void(Panel&)> handler) {
  if (!IsPanelCommand(name)) {
    qCWarning(lcWiring).noquote() << "RegisterCommand: the main window has no command" << name;
    return false;
  }
  PageHooks.Commands.insert(name, std::move(handler));
  return true;
}
