// The toolbar's command dispatch and the enabling of commands by page.
#include <QMenu>
#include <QRadioButton>
#include <QTreeWidget>

#include "controls/kat.h"
#include "controls/toolbarn.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "reports/printer.h"
#include "shared/listview.h"
#include "shared/szukaj.h"
#include "shared/text.h"

void Panel::BuildCommandMenus() {
  ZleceniaMnu = new QMenu(this);
  AddEntry(ZleceniaMnu, "ZleceniaMnuNew", QStringLiteral("Nowy..."));
  AddEntry(ZleceniaMnu, "ZleceniaMnuEdit", QStringLiteral("Edytuj..."));
  AddEntry(ZleceniaMnu, "ZleceniaMnuDel", QStringLiteral("Usuń"));
  AddEntry(ZleceniaMnu, "ZleceniaMnuPrint", QStringLiteral("Drukuj..."));
  PocztaPotwMnu = new QMenu(this);
  AddEntry(PocztaPotwMnu, "PocztaPotwMnuNew", QStringLiteral("Nowe potwiedzenie nadania..."));
  AddEntry(PocztaPotwMnu, "PocztaPotwMnuEdit", QStringLiteral("Edytuj..."));
  AddEntry(PocztaPotwMnu, "PocztaPotwMnuDuplicate", QStringLiteral("Powiel"));
  AddEntry(PocztaPotwMnu, "PocztaPotwMnuDel", QStringLiteral("Usuń"));
  AddEntry(PocztaPotwMnu, "PocztaPotwMnuEtykiety", QStringLiteral("Dodaj adresatów do działu etykiet"));
  AddEntry(PocztaPotwMnu, "PocztaPotwMnuPrint", QStringLiteral("Drukuj..."));
  KasaMnuNewBg = new QMenu(QStringLiteral("Nowy dokument"), this);
  AddEntry(KasaMnuNewBg, "KasaMnuNewKP", QStringLiteral("KP (kasa przyjęła)"));
  AddEntry(KasaMnuNewBg, "KasaMnuNewKW", QStringLiteral("KW (kasa wydała)"));
  AddEntry(KasaMnuNewBg, "KasaMnuNewWplata", QStringLiteral("Wpłata blankietowa"));
  AddEntry(KasaMnuNewBg, "KasaMnuNewWyplata", QStringLiteral("Wypłata blankietowa"));
  KasaMnu->insertMenu(KasaMnu->actions().value(0), KasaMnuNewBg);
  DluznicyMnuNew = new QMenu(QStringLiteral("Nowy dokument"), this);
  AddEntry(DluznicyMnuNew, "DluznicyMnuWezwanie", QStringLiteral("Wezwanie do zapłaty"));
  AddEntry(DluznicyMnuNew, "DluznicyMnuNota", QStringLiteral("Nota odsetkowa"));
  mnuWidok = new QMenu(QStringLiteral("Widok"), this);
  AddEntry(mnuWidok, "mnuWidokDzien", QStringLiteral("Jeden dzień"));
  AddEntry(mnuWidok, "mnuWidokTydzien", QStringLiteral("6 dni"));
  mnuFakturyRaporty = new QMenu(this);
  AddEntry(mnuFakturyRaporty, "Faktury_raporty", QStringLiteral("Rejestr VAT..."));
  AddEntry(mnuFakturyRaporty, "Faktury_raporty2", QStringLiteral("Lista wystawionych faktur..."));
}

int Panel::VisiblePage() const {
  for (int i = 0; i < 10; ++i)
    if (!dane[size_t(i)]->isHidden()) return i;
  return -1;
}

void Panel::RunToolbarCommand(const QString& key) {
  const int page = VisiblePage();
  const QString node = KatNodes::Key(KatMain->SelectedItem());
  const bool labels = page == 9 && node.startsWith(QLatin1String("etykiety"));
  const bool potw = page == 9 && node == QLatin1String("potw");
  auto run = [this](const char* name) { RunPageCommand(*this, QString::fromLatin1(name)); };

  if (key == QLatin1String("szablony")) {
    run("Faktury_szablony");
  } else if (key == QLatin1String("docs")) {
    run("MagazynDocs");
    if (QTreeWidgetItem* selected = KatMain->SelectedItem()) KatMain_NodeClick(selected);
  } else if (key == QLatin1String("fromnet")) {
    CallHook(PageHooks.MobileCommand, *this, 1);
  } else if (key == QLatin1String("tonet")) {
    CallHook(PageHooks.MobileCommand, *this, 2);
  } else if (key == QLatin1String("view")) {
    PopupMenu(mnuWidok);
  } else if (key == QLatin1String("events")) {
    run("Kontrahenci_eventslist");
  } else if (key == QLatin1String("porzadkuj")) {
    run("TerminarzPorzadkuj");
  } else if (key == QLatin1String("new")) {
    switch (page) {
      case 1:
        CallHook(PageHooks.Faktury_New, *this);
        break;
      case 2:
        CallHook(PageHooks.Terminarz_New, *this);
        break;
      case 3:
        run("KontrahenciMnuNew");
        break;
      case 4:
        run("TowarMnuNew");
        break;
      case 5:
        PopupMenu(KasaMnuNewBg);
        break;
      case 7:
        PopupMenu(DluznicyMnuNew);
        break;
      case 8:
        run("ZleceniaMnuNew");
        break;
      case 9:
        if (labels) {
          run("Etykiety_Add");
          run("Etykiety_SetStatus");
        } else if (potw) {
          run("PocztaPotwMnuNew");
        }
        break;
      default:
        break;
    }
  } else if (key == QLatin1String("edit")) {
    switch (page) {
      case 1:
        run("FakturyMnuEdit");
        break;
      case 2:
        run("TerminarzMnuEdit");
        break;
      case 3:
        run("KontrahenciMnuEdit");
        break;
      case 4:
        run("TowarMnuEdit");
        break;
      case 5:
        run("KasaItem_Edit");
        break;
      case 7:
        run("DluznicyMnuEdit");
        break;
      case 8:
        run("ZleceniaMnuEdit");
        break;
      case 9:
        if (potw) run("PocztaPotwMnuEdit");
        break;
      default:
        break;
    }
  } else if (key == QLatin1String("del")) {
    switch (page) {
      case 1:
        run("FakturyMnuDel");
        break;
      case 2:
        run("TerminarzMnuDel");
        break;
      case 3:
        run("KontrahenciMnuDel");
        break;
      case 4:
        run("TowarMnuDel");
        break;
      case 5:
        run("KasaMnuDel");
        break;
      case 8:
        run("ZleceniaMnuDel");
        break;
      case 9:
        if (labels) {
          if (EtykietyListItems->SelectedCount() == 0) break;
          for (int i = EtykietyListItems->Count(); i >= 1; --i)
            if (EtykietyListItems->Item(i)->Selected()) EtykietyListItems->Remove(i);
          run("Etykiety_SetStatus");
        } else if (potw) {
          run("PocztaPotwMnuDel");
        }
        break;
      default:
        break;
    }
  } else if (key == QLatin1String("move")) {
    if (page == 3) run("KontrahenciMnuPrzenies");
    if (page == 4) run("TowarMnuPrzenies");
  } else if (key == QLatin1String("search")) {
    struct Search {
      int page;
      const char* table;
      const char* field;
      const char* kategoria;
    };
    const Search searches[] = {{1, "faktury", "numer", "faktury"},
                               {3, "kontrahenci", "nazwisko", "kontrahenci"},
                               {4, "towar", "nazwa", "towar / usługi"}};
    for (const Search& s : searches) {
      if (s.page != page) continue;
      const QString found = SzukajShow(QString::fromLatin1(s.table), QString::fromLatin1(s.field),
                                       QString::fromUtf8(s.kategoria));
      if (found.isEmpty()) return;
      const qint64 id = found.toLongLong();
      if (page == 1) CallHook(PageHooks.Faktury_GoTo, *this, id);
      if (page == 3) CallHook(PageHooks.Kontrahenci_GoTo, *this, id);
      if (page == 4) CallHook(PageHooks.Towar_GoTo, *this, id);
    }
  } else if (key == QLatin1String("print")) {
    if (!PrinterReady()) return;
    switch (page) {
      case 1:
        run("FakturyMnuDrukuj");
        break;
      case 2:
        run("Terminarz_Drukuj");
        break;
      case 7:
        run("Dluznicy_PrintAll");
        break;
      case 8:
        run("ZleceniaMnuPrint");
        break;
      case 5:
        run("KasaMnuPrint");
        break;
      case 9:
        if (labels) run("EtykietyPrint");
        if (potw) run("PocztaPotwMnuPrint");
        break;
      case 3:
        CallHook(PageHooks.ListaRaport, *this, 0, QString::number(KeyToId(node)));
        break;
      case 4:
        CallHook(PageHooks.ListaRaport, *this, 1, node.size() == 3 ? node : QString::number(KeyToId(node)));
        break;
      default:
        break;
    }
  } else if (key == QLatin1String("options")) {
    if (page == 0)
      CallHook(PageHooks.ShowOpcje, *this);
    else
      run("EtykietyOpcje");
  } else if (key == QLatin1String("raporty")) {
    if (page == 5) {
      run("Kasa_Raporty");
    } else {
      const float left =
          Toolbar_main->GetLeftPosition(QStringLiteral("raporty")) + Toolbar_main->GetItemWidth();
      const QPoint at = Toolbar_main->mapToGlobal(QPoint(int(left), Toolbar_main->height() - 10));
      if (PopupMenuHook)
        PopupMenuHook(mnuFakturyRaporty);
      else
        mnuFakturyRaporty->popup(at);
    }
  }
}

void Panel::EnableButton(const QString& key, bool enabled) {
  if (TBNItem* item = Toolbar_main->ListItems()->Item(key)) item->SetEnabled(enabled);
}

void Panel::EnableEntry(const QString& name, bool enabled) {
  if (QAction* entry = MenuEntry(name)) entry->setEnabled(enabled);
}

void Panel::SetButtonsEnabled(const QString& key) {
  auto buttons = [this](std::initializer_list<const char*> keys, bool enabled) {
    for (const char* k : keys) EnableButton(QString::fromLatin1(k), enabled);
  };
  auto entries = [this](std::initializer_list<const char*> names, bool enabled) {
    for (const char* n : names) EnableEntry(QString::fromLatin1(n), enabled);
  };
  const QString node = KatNodes::Key(KatMain->SelectedItem());

  if (key == QLatin1String("2")) {
    const ListItem* row = Faktury_Lista->SelectedItem();
    const bool selected = row != nullptr;
    buttons({"new", "szablony", "raporty"}, true);
    buttons({"edit", "del", "print"}, selected);
    entries({"FakturyMnuNewLikeThis", "FakturyMnuSzablon", "FakturyMnuKorekta", "FakturyMnuEdit",
             "FakturyMnuDel", "FakturyMnuDrukuj", "FakturyMnuEtykiety"},
            selected);
    if (FakturyRodzajCheck[1]->isChecked()) {
      entries({"FakturyMnuWezwanie", "FakturyMnuNota"}, false);
    } else if (selected) {
      const bool paid = GetItemText(Faktury_Lista, Faktury_Lista->SelectedItem(),
                                    QStringLiteral("zaplacono")) == QLatin1String("100%");
      EnableEntry(QStringLiteral("FakturyMnuWezwanie"), !paid);
      EnableEntry(QStringLiteral("FakturyMnuNota"), paid);
    }
  } else if (key == QLatin1String("3")) {
    const bool entry = PageHooks.TerminarzSlotHasEntry && PageHooks.TerminarzSlotHasEntry(*this);
    buttons({"new", "print"}, true);
    buttons({"edit", "del"}, entry);
    entries({"TerminarzMnuEdit", "TerminarzMnuDel"}, entry);
  } else if (key == QLatin1String("4")) {
    const bool selected = Kontrahenci_Lista->SelectedItem() != nullptr;
    int selectedCount = 0;
    for (int i = 1; i <= Kontrahenci_Lista->Count(); ++i)
      if (Kontrahenci_Lista->Item(i)->Selected()) ++selectedCount;
    const bool rows = Kontrahenci_Lista->Count() > 0;
    buttons({"new", "search"}, true);
    EnableEntry(QStringLiteral("KontrahenciMnuNew"), true);
    buttons({"edit", "del"}, selected);
    EnableButton(QStringLiteral("move"), selected && node.size() > 3);
    EnableEntry(QStringLiteral("KontrahenciMnuPrzenies"), selected && node.size() > 3);
    EnableButton(QStringLiteral("print"), rows);
    entries({"kat_print", "kat_empty"}, rows);
    EnableEntry(QStringLiteral("KontrahenciMnuSerial"), selectedCount > 1);
    entries({"KontrahenciMnuEtykiety", "KontrahenciMnuEdit", "KontrahenciMnuDel", "KontrahenciMnuPowiel",
             "KontrahenciMnuCopyDane", "KontrahenciMnuTerminy", "KontrahenciMnuZestawienie",
             "KontrahenciMnuRabat"},
            selected);
  } else if (key == QLatin1String("5")) {
    const bool selected = Towar_Lista->SelectedItem() != nullptr;
    const bool rows = Towar_Lista->Count() > 0;
    buttons({"new", "search"}, true);
    EnableEntry(QStringLiteral("TowarMnuNew"), true);
    buttons({"edit", "del"}, selected);
    EnableButton(QStringLiteral("move"), selected && node.size() > 3);
    EnableEntry(QStringLiteral("TowarMnuPrzenies"), selected && node.size() > 3);
    EnableButton(QStringLiteral("print"), rows);
    entries({"kat_print", "kat_empty"}, rows);
    entries({"TowarMnuEtykiety", "TowarMnuEdit", "TowarMnuDel", "TowarMnuPowiel", "TowarMnuWystaw",
             "TowarMnuHistoria", "TowarMnuDocs"},
            selected);
    const bool services = KatNodes::FullPath(KatMain->SelectedItem()).startsWith(QLatin1Char('U'));
    for (const char* name : {"TowarMnuDocs", "TowarMnuHistoria", "nSep0"})
      if (QAction* entry = MenuEntry(QString::fromLatin1(name))) entry->setVisible(!services);
  } else if (key == QLatin1String("6")) {
    const bool entry = KasaList->SelectedItem() != nullptr;
    if (!node.startsWith(QLatin1String("KA"))) {
      EnableButton(QStringLiteral("new"), true);
      buttons({"edit", "del", "print"}, entry);
      entries({"KasaMnuCancel", "KasaMnuPrint", "KasaMnuEdit", "KasaMnuDel"}, entry);
    } else {
      entries({"KasaMnuCancel", "KasaMnuPrint", "KasaMnuEdit", "KasaMnuDel"}, false);
    }
  } else if (key == QLatin1String("8")) {
    const ListItem* focused = DluznicyList->SelectedItem();
    const bool any = focused != nullptr && focused->Index() > 0;
    EnableButton(QStringLiteral("new"), true);
    EnableButton(QStringLiteral("edit"), any);
    entries({"DluznicyMnuEdit", "DluznicyMnuDrukujOne"}, any);
    EnableButton(QStringLiteral("print"), DluznicyList->Count() > 0);
  } else if (key == QLatin1String("9")) {
    const bool selected = ZleceniaList->SelectedItem() != nullptr;
    EnableButton(QStringLiteral("new"), true);
    buttons({"edit", "del", "print"}, selected);
    entries({"ZleceniaMnuEdit", "ZleceniaMnuDel", "ZleceniaMnuPrint"}, selected);
  } else if (key == QLatin1String("10")) {
    buttons({"new", "del", "print"}, true);
  } else if (key == QLatin1String("poczta_potw")) {
    const bool selected = ListyList->SelectedItem() != nullptr;
    EnableButton(QStringLiteral("new"), true);
    buttons({"edit", "del", "print"}, selected);
    entries({"PocztaPotwMnuDel", "PocztaPotwMnuEdit", "PocztaPotwMnuDuplicate", "PocztaPotwMnuEtykiety",
             "PocztaPotwMnuPrint"},
            selected);
  }
}
