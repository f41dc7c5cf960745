// The toolbar's command dispatch and the enabling of commands by page.
#include <QActionGroup>
#include <QMenu>
#include <QRadioButton>
#include <QTreeWidget>

#include "controls/dluznicylist.h"
#include "controls/kat.h"
#include "controls/szukaj.h"
#include "controls/toolbarn.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/sectionpage.h"
#include "reports/printer.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/text.h"

void Panel::BuildCommandMenus() {
  // The orders page's popup; the page shows the entries of the kind listed.
  ZleceniaMnu = new QMenu(this);
  ZleceniaMnu->setObjectName(QStringLiteral("ZleceniaMnu"));
  auto separator = [this](QMenu* menu, const char* name) {
    QAction* line = menu->addSeparator();
    line->setObjectName(QString::fromLatin1(name));
    entries_.insert(line->objectName(), line);
  };
  auto submenu = [this](const char* name, const QString& caption) {
    QMenu* menu = ZleceniaMnu->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(menu->objectName());
    entries_.insert(menu->objectName(), menu->menuAction());
    return menu;
  };
  AddEntry(ZleceniaMnu, "ZleceniaMnuNew", QStringLiteral("Nowe zlecenie..."));
  AddEntry(ZleceniaMnu, "ZleceniaMnuEdit", QStringLiteral("Edytuj"));
  separator(ZleceniaMnu, "sep29");
  AddEntry(ZleceniaMnu, "ZleceniaMnuFakturaZAM", QStringLiteral("Wystaw fakturę na podstawie zamówienia"));
  {
    QMenu* faktura = submenu("ZleceniaMnuFaktura", QStringLiteral("Wystaw fakturę na podstawie zestawienia"));
    AddEntry(faktura, "ZleceniaMnuFakturaTowar0", QStringLiteral("z wyszczególnionym towarem"));
    AddEntry(faktura, "ZleceniaMnuFakturaTowar1", QStringLiteral("bez wyszczególnionego towaru"));
  }
  AddEntry(ZleceniaMnu, "ZleceniaMnuWZ", QStringLiteral("Wystaw dokument WZ..."));
  separator(ZleceniaMnu, "sep27");
  {
    QMenu* send = submenu("ZleceniaMnuSend", QStringLiteral("Wyślij wiadomość"));
    AddEntry(send, "ZleceniaMnuSendVisible0", QStringLiteral("Odbiorcy widoczni"));
    AddEntry(send, "ZleceniaMnuSendVisible1", QStringLiteral("Odbiorcy niewidoczni"));
    separator(send, "sep61");
    AddEntry(send, "ZleceniaMnuSendSzablon", QStringLiteral("Z szablonu"));
  }
  separator(ZleceniaMnu, "sep60");
  AddEntry(ZleceniaMnu, "ZleceniaMnuPrint", QStringLiteral("Drukuj"));
  AddEntry(ZleceniaMnu, "ZleceniaMnuZestawienie",
           QStringLiteral("Wystaw zestawienie materiałowo-czynnościowe"));
  separator(ZleceniaMnu, "sep28");
  AddEntry(ZleceniaMnu, "ZleceniaMnuDel", QStringLiteral("Usuń"));
  PocztaPotwMnu = new QMenu(this);
  PocztaPotwMnu->setObjectName(QStringLiteral("PocztaPotwMnu"));
  AddEntry(PocztaPotwMnu, "PocztaPotwMnuNew", QStringLiteral("Nowe potwierdzenie nadania..."));
  AddEntry(PocztaPotwMnu, "PocztaPotwMnuEdit", QStringLiteral("Edytuj..."));
  separator(PocztaPotwMnu, "sepPocztaPotw1");
  AddEntry(PocztaPotwMnu, "PocztaPotwMnuEtykiety", QStringLiteral("Dodaj adresatów do działu etykiet"));
  AddEntry(PocztaPotwMnu, "PocztaPotwMnuDuplicate", QStringLiteral("Duplikuj"));
  AddEntry(PocztaPotwMnu, "PocztaPotwMnuPrint", QStringLiteral("Drukuj..."));
  separator(PocztaPotwMnu, "sepPocztaPotw2");
  AddEntry(PocztaPotwMnu, "PocztaPotwMnuDel", QStringLiteral("Usuń"));
  KasaMnuNewBg = new QMenu(QStringLiteral("Nowy dokument"), this);
  AddEntry(KasaMnuNewBg, "KasaMnuNewKP", QStringLiteral("KP (kasa przyjęła)"));
  AddEntry(KasaMnuNewBg, "KasaMnuNewKW", QStringLiteral("KW (kasa wydała)"));
  AddEntry(KasaMnuNewBg, "KasaMnuNewWplata", QStringLiteral("Wpłata blankietowa"));
  AddEntry(KasaMnuNewBg, "KasaMnuNewWyplata", QStringLiteral("Wypłata blankietowa"));
  KasaMnu->insertMenu(KasaMnu->actions().value(0), KasaMnuNewBg);
  DluznicyMnuNew = new QMenu(QStringLiteral("Nowy dokument"), this);
  AddEntry(DluznicyMnuNew, "DluznicyMnuWezwanie", QStringLiteral("Wezwanie do zapłaty"));
  AddEntry(DluznicyMnuNew, "DluznicyMnuNota", QStringLiteral("Nota odsetkowa"));
  DluznicyMnuNew->setObjectName(QStringLiteral("DluznicyMnuNew"));
  DluznicyMnu->insertMenu(DluznicyMnu->actions().value(0), DluznicyMnuNew);
  mnuWidok = new QMenu(QStringLiteral("Widok"), this);
  auto* views = new QActionGroup(mnuWidok);
  for (QAction* view : {AddEntry(mnuWidok, "mnuWidokDzien", QStringLiteral("Jeden dzień")),
                        AddEntry(mnuWidok, "mnuWidokTydzien", QStringLiteral("6 dni"))}) {
    view->setCheckable(true);
    views->addAction(view);
  }
  MenuEntry(QStringLiteral("mnuWidokDzien"))->setChecked(true);
  TerminarzMnu->insertMenu(TerminarzMnu->actions().value(3), mnuWidok);
}

int Panel::VisiblePage() const {
  for (size_t i = 0; i < dane.size(); ++i)
    if (!dane[i]->isHidden()) return int(i);
  return -1;
}

// The shown page runs its keys; a key it does not run is one of another
// page's that runs whatever page is shown, or nothing.
void Panel::RunToolbarCommand(const QString& key) {
  if (key == QLatin1String("print") && !PrinterReady()) return;
  SectionPage* shown = SectionPageOf(Page(VisiblePage()));
  if (shown && shown->RunToolbarKey(*this, key)) return;
  for (const auto& page : pages_)
    if (page && page->RunSharedKey(*this, key)) return;
}

void Panel::EnableButton(const QString& key, bool enabled) {
  if (TBNItem* item = Toolbar_main->ListItems()->Item(key)) item->SetEnabled(enabled);
}

void Panel::EnableEntry(const QString& name, bool enabled) {
  if (QAction* entry = MenuEntry(name)) entry->setEnabled(enabled);
}

// Every key belongs to one page, which applies its rules.
void Panel::SetButtonsEnabled(const QString& key) {
  for (const auto& page : pages_)
    if (page && page->EnableCommands(*this, key)) return;
}
