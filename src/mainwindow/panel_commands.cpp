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
  mnuFakturyRaporty = new QMenu(this);
  AddEntry(mnuFakturyRaporty, "Faktury_raporty", QStringLiteral("Rejestr VAT..."));
  AddEntry(mnuFakturyRaporty, "Faktury_raporty2", QStringLiteral("Lista wystawionych faktur..."));
}

namespace {

// The command a toolbar key runs on a page, by name.
struct ToolbarRoute {
  const char* key;
  Page page;
  const char* command;
};
const ToolbarRoute kToolbarRoutes[] = {
    {"new", Page::Kontrahenci, "KontrahenciMnuNew"},
    {"new", Page::Towar, "TowarMnuNew"},
    {"new", Page::Zamowienia, "ZleceniaMnuNew"},
    {"edit", Page::Faktury, "FakturyMnuEdit"},
    {"edit", Page::Terminarz, "TerminarzMnuEdit"},
    {"edit", Page::Kontrahenci, "KontrahenciMnuEdit"},
    {"edit", Page::Towar, "TowarMnuEdit"},
    {"edit", Page::Kasa, "KasaItem_Edit"},
    {"edit", Page::Dluznicy, "DluznicyMnuEdit"},
    {"edit", Page::Zamowienia, "ZleceniaMnuEdit"},
    {"del", Page::Faktury, "FakturyMnuDel"},
    {"del", Page::Terminarz, "TerminarzMnuDel"},
    {"del", Page::Kontrahenci, "KontrahenciMnuDel"},
    {"del", Page::Towar, "TowarMnuDel"},
    {"del", Page::Kasa, "KasaMnuDel"},
    {"del", Page::Zamowienia, "ZleceniaMnuDel"},
    {"move", Page::Kontrahenci, "KontrahenciMnuPrzenies"},
    {"move", Page::Towar, "TowarMnuPrzenies"},
    {"print", Page::Faktury, "FakturyMnuDrukuj"},
    {"print", Page::Terminarz, "Terminarz_Drukuj"},
    {"print", Page::Kasa, "KasaMnuPrint"},
    {"print", Page::Dluznicy, "Dluznicy_PrintAll"},
    {"print", Page::Zamowienia, "ZleceniaMnuPrint"},
    {"raporty", Page::Kasa, "Kasa_Raporty"},
};

// The keys that run one command whatever the page.
struct KeyRoute {
  const char* key;
  const char* command;
};
const KeyRoute kAnyPageRoutes[] = {
    {"szablony", "Faktury_szablony"},
    {"events", "Kontrahenci_eventslist"},
    {"porzadkuj", "TerminarzPorzadkuj"},
};

// The keys of the post page, by the kind of node selected there.
struct PostRoute {
  const char* key;
  bool labels;  // a label node, else the dispatch book
  const char* command;
};
const PostRoute kPostRoutes[] = {
    {"new", false, "PocztaPotwMnuNew"}, {"edit", false, "PocztaPotwMnuEdit"},
    {"del", false, "PocztaPotwMnuDel"}, {"print", false, "PocztaPotwMnuPrint"},
    {"print", true, "EtykietyPrint"},
};

// The register a search key looks in, by page.
struct SearchRoute {
  Page page;
  const char* table;
  const char* field;
  const char* kategoria;
};
const SearchRoute kSearchRoutes[] = {{Page::Faktury, "faktury", "numer", "faktury"},
                                     {Page::Kontrahenci, "kontrahenci", "nazwisko", "kontrahenci"},
                                     {Page::Towar, "towar", "nazwa", "towar / usługi"}};

}  // namespace

int Panel::VisiblePage() const {
  for (int i = 0; i < 10; ++i)
    if (!dane[size_t(i)]->isHidden()) return i;
  return -1;
}

void Panel::RunToolbarCommand(const QString& key) {
  const int visible = VisiblePage();
  const Page page = Page(visible);
  const QString node = KatNodes::Key(KatMain->SelectedItem());
  const bool post = visible == int(Page::Poczta);
  const bool labels = post && node.startsWith(QLatin1String("etykiety"));
  const bool potw = post && node == QLatin1String("potw");
  auto run = [this](const char* name) { RunPageCommand(*this, QString::fromLatin1(name)); };

  // The odd cases first: hooks, popups, the post page's nodes and the keys
  // that do more than one thing.
  if (key == QLatin1String("print") && !PrinterReady()) return;
  if (key == QLatin1String("docs")) {
    run("MagazynDocs");
    if (QTreeWidgetItem* selected = KatMain->SelectedItem()) KatMain_NodeClick(selected);
    return;
  }
  if (key == QLatin1String("fromnet") || key == QLatin1String("tonet")) {
    CallHook(PageHooks.MobileCommand, *this, key == QLatin1String("fromnet") ? 1 : 2);
    return;
  }
  if (key == QLatin1String("view")) {
    PopupMenu(mnuWidok);
    return;
  }
  if (key == QLatin1String("new")) {
    if (page == Page::Faktury) return CallHook(PageHooks.Faktury_New, *this);
    if (page == Page::Terminarz) return CallHook(PageHooks.Terminarz_New, *this);
    if (page == Page::Kasa) return PopupMenu(KasaMnuNewBg);
    if (page == Page::Dluznicy) return PopupMenu(DluznicyMnuNew);
    if (labels) {
      run("Etykiety_Add");
      run("Etykiety_SetStatus");
      return;
    }
  }
  if (key == QLatin1String("del") && labels) {
    if (EtykietyListItems->SelectedCount() == 0) return;
    for (int i = EtykietyListItems->Count(); i >= 1; --i)
      if (EtykietyListItems->Item(i)->Selected()) EtykietyListItems->Remove(i);
    run("Etykiety_SetStatus");
    return;
  }
  if (key == QLatin1String("search")) {
    for (const SearchRoute& s : kSearchRoutes) {
      if (s.page != page) continue;
      const QString found = SzukajShow(QString::fromLatin1(s.table), QString::fromLatin1(s.field),
                                       QString::fromUtf8(s.kategoria));
      if (found.isEmpty()) return;
      const qint64 id = found.toLongLong();
      if (page == Page::Faktury) CallHook(PageHooks.Faktury_GoTo, *this, id);
      if (page == Page::Kontrahenci) CallHook(PageHooks.Kontrahenci_GoTo, *this, id);
      if (page == Page::Towar) CallHook(PageHooks.Towar_GoTo, *this, id);
    }
    return;
  }
  if (key == QLatin1String("print") && (page == Page::Kontrahenci || page == Page::Towar)) {
    // The list report starts at the selected folder (a goods root by its key).
    const bool goods = page == Page::Towar;
    const QString folder = goods && node.size() == 3 ? node : QString::number(KeyToId(node));
    CallHook(PageHooks.ListaRaport, *this, goods ? 1 : 0, folder);
    return;
  }
  if (key == QLatin1String("options")) {
    if (page == Page::Start)
      CallHook(PageHooks.ShowOpcje, *this);
    else
      run("EtykietyOpcje");
    return;
  }
  if (key == QLatin1String("raporty") && page != Page::Kasa) {
    const float left =
        Toolbar_main->GetLeftPosition(QStringLiteral("raporty")) + Toolbar_main->GetItemWidth();
    const QPoint at = Toolbar_main->mapToGlobal(QPoint(int(left), Toolbar_main->height() - 10));
    ShowPopupMenu(*mnuFakturyRaporty, at);
    return;
  }

  // Then the tables.
  for (const KeyRoute& route : kAnyPageRoutes)
    if (key == QLatin1String(route.key)) return run(route.command);
  if (post) {
    for (const PostRoute& route : kPostRoutes)
      if (key == QLatin1String(route.key) && route.labels == labels && (labels || potw))
        return run(route.command);
    return;
  }
  for (const ToolbarRoute& route : kToolbarRoutes)
    if (route.page == page && key == QLatin1String(route.key)) return run(route.command);
}

void Panel::EnableButton(const QString& key, bool enabled) {
  if (TBNItem* item = Toolbar_main->ListItems()->Item(key)) item->SetEnabled(enabled);
}

void Panel::EnableEntry(const QString& name, bool enabled) {
  if (QAction* entry = MenuEntry(name)) entry->setEnabled(enabled);
}

namespace {

// What a command's enabling follows on its page.
enum class When {
  Always,    // enabled
  Selected,  // the page's list has a selected row
  Rows,      // the page's list has rows
  InFolder,  // a selected row, and a folder (not a root) chosen in the tree
};

// One rule: the toolbar buttons (";"-joined keys) and menu entries (names)
// of a SetButtonsEnabled key, and when they are enabled.
struct EnableRule {
  const char* key;
  const char* buttons;
  const char* entries;
  When when;
};
const EnableRule kEnableRules[] = {
    {"2", "new;szablony;raporty", "", When::Always},
    {"2", "edit;del;print",
     "FakturyMnuNewLikeThis;FakturyMnuSzablon;FakturyMnuKorekta;FakturyMnuEdit;FakturyMnuDel;"
     "FakturyMnuDrukuj;FakturyMnuEtykiety",
     When::Selected},
    {"4", "new;search", "KontrahenciMnuNew", When::Always},
    {"4", "edit;del",
     "KontrahenciMnuEtykiety;KontrahenciMnuEdit;KontrahenciMnuDel;KontrahenciMnuPowiel;"
     "KontrahenciMnuCopyDane;KontrahenciMnuDrukujDane;KontrahenciMnuTerminy;KontrahenciMnuZestawienie;"
     "KontrahenciMnuRabat",
     When::Selected},
    {"4", "move", "KontrahenciMnuPrzenies", When::InFolder},
    {"4", "print", "kat_print;kat_empty", When::Rows},
    {"5", "new;search", "TowarMnuNew", When::Always},
    {"5", "edit;del",
     "TowarMnuEtykiety;TowarMnuEdit;TowarMnuDel;TowarMnuPowiel;TowarMnuWystaw;TowarMnuHistoria;TowarMnuDocs",
     When::Selected},
    {"5", "move", "TowarMnuPrzenies", When::InFolder},
    {"5", "print", "kat_print;kat_empty", When::Rows},
    {"8", "new", "", When::Always},
    {"8", "edit", "DluznicyMnuEdit;DluznicyMnuDrukujOne", When::Selected},
    {"8", "print", "", When::Rows},
    {"9", "new", "", When::Always},
    {"9", "edit;del;print", "ZleceniaMnuEdit;ZleceniaMnuDel;ZleceniaMnuPrint", When::Selected},
    {"10", "new;del;print", "", When::Always},
    {"poczta_potw", "new", "", When::Always},
    {"poczta_potw", "edit;del;print",
     "PocztaPotwMnuDel;PocztaPotwMnuEdit;PocztaPotwMnuDuplicate;PocztaPotwMnuEtykiety;PocztaPotwMnuPrint",
     When::Selected},
};

QStringList Names(const char* joined) {
  return QString::fromLatin1(joined).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

}  // namespace

void Panel::SetButtonsEnabled(const QString& key) {
  const QString node = KatNodes::Key(KatMain->SelectedItem());
  // The list whose selection and rows the rules of a key read.
  ListView* list = nullptr;
  if (key == QLatin1String("2")) list = Faktury_Lista;
  if (key == QLatin1String("4")) list = Kontrahenci_Lista;
  if (key == QLatin1String("5")) list = Towar_Lista;
  if (key == QLatin1String("9")) list = ZleceniaList;
  if (key == QLatin1String("poczta_potw")) list = ListyList;
  const ListItem* row = list ? list->SelectedItem() : nullptr;
  bool selected = row != nullptr && row->Index() > 0;
  bool rows = list && list->Count() > 0;
  // The debtors' card list: a debtor counts as chosen when it is focused.
  if (key == QLatin1String("8")) {
    selected = DluznicyList->FocusedItemIndex() > 0;
    rows = DluznicyList->Count() > 0;
  }

  for (const EnableRule& rule : kEnableRules) {
    if (key != QLatin1String(rule.key)) continue;
    bool enabled = true;
    switch (rule.when) {
      case When::Always:
        break;
      case When::Selected:
        enabled = selected;
        break;
      case When::Rows:
        enabled = rows;
        break;
      case When::InFolder:
        enabled = selected && node.size() > 3;
        break;
    }
    for (const QString& button : Names(rule.buttons)) EnableButton(button, enabled);
    for (const QString& entry : Names(rule.entries)) EnableEntry(entry, enabled);
  }

  // The odd cases.
  if (key == QLatin1String("2")) {
    if (FakturyRodzajCheck[1]->isChecked()) {
      EnableEntry(QStringLiteral("FakturyMnuWezwanie"), false);
      EnableEntry(QStringLiteral("FakturyMnuNota"), false);
    } else if (selected) {
      const bool paid = GetItemText(Faktury_Lista, Faktury_Lista->SelectedItem(),
                                    QStringLiteral("zaplacono")) == QLatin1String("100%");
      EnableEntry(QStringLiteral("FakturyMnuWezwanie"), !paid);
      EnableEntry(QStringLiteral("FakturyMnuNota"), paid);
    }
  } else if (key == QLatin1String("3")) {
    const bool entry = PageHooks.TerminarzSlotHasEntry && PageHooks.TerminarzSlotHasEntry(*this);
    EnableButton(QStringLiteral("new"), true);
    EnableButton(QStringLiteral("print"), true);
    for (const char* k : {"edit", "del"}) EnableButton(QString::fromLatin1(k), entry);
    for (const char* n : {"TerminarzMnuEdit", "TerminarzMnuDel"}) EnableEntry(QString::fromLatin1(n), entry);
  } else if (key == QLatin1String("4")) {
    int selectedCount = 0;
    for (int i = 1; i <= Kontrahenci_Lista->Count(); ++i)
      if (Kontrahenci_Lista->Item(i)->Selected()) ++selectedCount;
    EnableEntry(QStringLiteral("KontrahenciMnuSerial"), selectedCount > 1);
  } else if (key == QLatin1String("5")) {
    const bool services = KatNodes::FullPath(KatMain->SelectedItem()).startsWith(QLatin1Char('U'));
    for (const char* name : {"TowarMnuDocs", "TowarMnuHistoria", "nSep0"})
      if (QAction* entry = MenuEntry(QString::fromLatin1(name))) entry->setVisible(!services);
  } else if (key == QLatin1String("6")) {
    const bool entry = KasaList->SelectedItem() != nullptr;
    const QStringList entries{QStringLiteral("KasaMnuCancel"), QStringLiteral("KasaMnuPrint"),
                              QStringLiteral("KasaMnuEdit"), QStringLiteral("KasaMnuDel")};
    if (!node.startsWith(QLatin1String("KA"))) {
      EnableButton(QStringLiteral("new"), true);
      for (const char* k : {"edit", "del", "print"}) EnableButton(QString::fromLatin1(k), entry);
      for (const QString& name : entries) EnableEntry(name, entry);
    } else {
      for (const QString& name : entries) EnableEntry(name, false);
    }
  }
}
