/*
 * Builds the invoice page's controls and menus, restores and keeps its choices, and routes toolbar
 * keys and enabling rules to the list's routines. Build has to run first, since the other methods
 * use the widgets it makes; Load then sets columns, period and kind, and Show reads the list again
 * only when told it is stale. The checked kind option is the one record of the kind shown: Kind
 * reads it, KeepChoices stores it and EnableCommands looks at it. Toolbar keys mostly run the same
 * page commands as the menu entries.
 */
#include "invoices/faktury_section.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPoint>
#include <QRadioButton>
#include <QTableWidget>
#include <limits>

#include "controls/bluecommand.h"
#include "controls/flexex.h"
#include "controls/szukaj.h"
#include "controls/toolbarn.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_rodzaj.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "mainwindow/periodtitle.h"
#include "platform/vb.h"
#include "shared/changes.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/settings.h"

using pageframe::EnableRule;
using pageframe::When;

namespace {

// The page's menu entries keep their shortcuts only while the menu is in
// the menu bar: the keys belong to the page that is shown.
void FollowMenuShown(QMenu* menu) {
  const bool shown = menu->menuAction()->isVisible();
  for (QAction* entry : menu->actions()) {
    // The shortcut is saved once, at the first run, while the entry still has it. Saving again
    // while the menu is hidden would store the cleared sequence, and a key such as F5 would not
    // come back.
    if (!entry->property("pageKeys").isValid()) entry->setProperty("pageKeys", entry->shortcut());
    entry->setShortcut(shown ? entry->property("pageKeys").value<QKeySequence>() : QKeySequence());
  }
}

}  // namespace

InvoicesPage::InvoicesPage() = default;
InvoicesPage::~InvoicesPage() = default;

InvoicesPage* InvoicesPage::Of(const Panel& panel) { return panel.PageOf<InvoicesPage>(); }

SectionInfo InvoicesPage::Section() const {
  return {"faktury",
          QStringLiteral("Faktury VAT"),
          Page::Faktury,
          1,
          "new;edit;del;print;raporty;szablony;search",
          SidePane::Flex};
}

// Payments count beside invoices because the list has a "zaplacono" column, whose text also
// decides in EnableCommands which payment entries are open.
unsigned InvoicesPage::Kinds() const { return Change::Invoices | Change::Payments; }

// The buttons are tested for null, so before Build the answer is 0, the same as for sale.
int InvoicesPage::Kind() const {
  for (int i = 0; i < 3; ++i)
    if (FakturyRodzajCheck[size_t(i)] && FakturyRodzajCheck[size_t(i)]->isChecked()) return i;
  return 0;
}

void InvoicesPage::Build(Panel& p, QWidget* page) {
  // The title bar with the kind options and the period.
  FakturyTitle = periodtitle::MakeBar(p, page, QStringLiteral("FakturyTitle"));
  // The index handed to Faktury_SetRodzaj is the position in these lists, the same 0 to 2 that
  // Kind returns and "faktury_visible" stores, so reordering the captions would change the meaning
  // of stored settings. Each option starts 60 after the end of the one before: 180 + 1440 = 1620,
  // and the next is at 1680.
  FakturyRodzajCheck = periodtitle::MakeKindOptions(p, FakturyTitle,
                                                    {.namePrefix = QStringLiteral("FakturyRodzajCheck"),
                                                     .captions = {"sprzedaż", "zakup", "proforma"},
                                                     .lefts = {180, 1680, 3180},
                                                     .widths = {1440, 1440, 1440}},
                                                    &p, [&p](int i) { Faktury_SetRodzaj(p, i); });
  const periodtitle::PeriodWidgets period =
      periodtitle::MakePeriodControls(p, FakturyTitle,
                                      {.button = QStringLiteral("Faktury_Data_Show"),
                                       .caption = QStringLiteral("Faktury_Data_All"),
                                       .captionLeft = 540,
                                       .captionTop = 90,
                                       .captionWidth = 7640,
                                       .captionHeight = 400});
  Faktury_Data_Show = period.button;
  Faktury_Data_All = period.caption;
  Faktury_Lista = periodtitle::MakeList(p, page, QStringLiteral("Faktury_Lista"));
  pageframe::HandListKeysToToolbar(p, Faktury_Lista);
  InstallFakturyPageEvents(p, *this);

  // The section menu, also the list's popup. Ins, Enter and Ctrl+F belong
  // to the list; the menu only names them.
  FakturyMnu = p.AddSectionMenu(QStringLiteral("Faktury VAT"));
  p.AddEntry(FakturyMnu, QStringLiteral("FakturyMnuNew"), QStringLiteral("Nowy dokument\tIns"));
  p.AddEntry(FakturyMnu, QStringLiteral("FakturyMnuNewLikeThis"),
             QStringLiteral("Nowy dokument na podstawie tego"), QKeySequence(Qt::Key_F5));
  p.AddEntry(FakturyMnu, QStringLiteral("FakturyMnuSzablon"),
             QStringLiteral("Nowy szablon na podstawie faktury"), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  FakturyMnu->addSeparator();
  p.AddEntry(FakturyMnu, QStringLiteral("FakturyMnuEdit"), QStringLiteral("Edytuj dokument...\tEnter"));
  p.AddEntry(FakturyMnu, QStringLiteral("FakturyMnuKorekta"), QStringLiteral("Korekta dokumentu..."));
  FakturyMnu->addSeparator();
  p.AddEntry(FakturyMnu, QStringLiteral("FakturyMnuSearch"), QStringLiteral("Szukaj\tCtrl+F"));
  FakturyMnu->addSeparator();
  p.AddEntry(FakturyMnu, QStringLiteral("FakturyMnuDrukuj"), QStringLiteral("Drukuj..."),
             QKeySequence(Qt::CTRL | Qt::Key_P));
  p.AddEntry(FakturyMnu, QStringLiteral("FakturyMnuEtykiety"),
             QStringLiteral("Drukuj kontrahentów na etykiecie"));
  FakturyMnu->addSeparator();
  p.AddEntry(FakturyMnu, QStringLiteral("FakturyMnuWezwanie"), QStringLiteral("Stwórz wezwanie do zapłaty"));
  p.AddEntry(FakturyMnu, QStringLiteral("FakturyMnuNota"), QStringLiteral("Stwórz notę odsetkową"));
  FakturyMnu->addSeparator();
  p.AddEntry(FakturyMnu, QStringLiteral("FakturyMnuExport"), QStringLiteral("Eksportuj..."));
  FakturyMnu->addSeparator();
  p.AddEntry(FakturyMnu, QStringLiteral("FakturyMnuDel"), QStringLiteral("Usuń"),
             QKeySequence(Qt::Key_Delete));
  QMenu* menu = FakturyMnu;
  // The signal comes only when the visibility changes, so the starting state needs the direct call
  // below. That call must stay after the last AddEntry, because it is also the one that saves the
  // shortcuts.
  QObject::connect(menu->menuAction(), &QAction::visibleChanged, &p, [menu] { FollowMenuShown(menu); });
  // The menu is out of the menu bar until the page is shown.
  FollowMenuShown(menu);

  // This popup has no place in the menu bar; RunSharedKey opens it at the toolbar key "raporty".
  mnuFakturyRaporty = new QMenu(&p);
  p.AddEntry(mnuFakturyRaporty, QStringLiteral("Faktury_raporty"), QStringLiteral("Rejestr VAT..."));
  p.AddEntry(mnuFakturyRaporty, QStringLiteral("Faktury_raporty2"),
             QStringLiteral("Lista wystawionych faktur..."));
}

// The columns and the period are set before RestoreInvoiceKind, which already runs
// Faktury_SetRodzaj for the restored kind.
void InvoicesPage::Load(Panel& p, const QDate& today) {
  periodtitle::Dress(p, FakturyTitle, Faktury_Lista);
  ApplyListColumns(QStringLiteral("Faktury"), Faktury_Lista, true);
  Faktury_Okres = OkresNaStart(today);
  RestoreInvoiceKind(p);
  Faktury_Data_All->setText(OpeningCaption(today));
}

void InvoicesPage::RestoreInvoiceKind(Panel& p) {
  // A line that is missing or unreadable opens the page on sale invoices.
  const QString stored = GetInneOpcja(QStringLiteral("faktury_visible"), 1);
  const int kind = KindFromStoredText(stored);
  // A setting that does not read back as itself is reported as replaced by a default: "abc" opens
  // as kind 0, and "0" differs from "abc", so the name is added to StartDefaults. A stored " 2 "
  // is trimmed first and passes as 2.
  if (QString::number(kind) != stored.trimmed()) p.StartDefaults << QStringLiteral("faktury_visible");
  // The kind indexes the array unchecked, so KindFromStoredText has to return 0, 1 or 2.
  // Faktury_SetRodzaj is called outright, so it runs even when the option was checked already.
  FakturyRodzajCheck[size_t(kind)]->setChecked(true);
  Faktury_SetRodzaj(p, kind);
}

void InvoicesPage::KeepChoices(Panel&) {
  // Every column's width (twips), the kind shown and the sort.
  KeepListWidths(QStringLiteral("faktury_headers"), *Faktury_Lista);
  // The name and the number 1 must match those RestoreInvoiceKind reads with, or the choice is
  // lost at the next start.
  SetInneOpcja(QStringLiteral("faktury_visible"), 1, Kind());
  KeepListSort(QStringLiteral("faktury_sort"), Faktury_Lista->SortKey(), Faktury_Lista->SortOrder());
}

// When the page is not stale the list stays as it was, with no new read. Showing the menu last
// also gives its entries their shortcuts back, through FollowMenuShown.
void InvoicesPage::Show(Panel& p, bool stale) {
  p.Toolbar_main->SetVisible(pageframe::ToolbarKeysOf(*this));
  if (stale) Faktury_Get(p);
  p.SetMenuShown(FakturyMnu, true);
}

void InvoicesPage::Changed(Panel& p, const ChangeNotice& notice) { Faktury_Changed(p, notice); }

void InvoicesPage::WriteStatus(Panel& p) { Faktury_SetStatus(p); }

void InvoicesPage::WriteSidePane(Panel& p) {
  // The preview's grid, emptied in its font size.
  pageframe::ClearSideGrid(p, 7);
  Faktury_ShowPreview(p);
}

void InvoicesPage::Resize(Panel& p, float width, float height) {
  periodtitle::Fit(p, FakturyTitle, Faktury_Lista, width, height);
}

QMenu* InvoicesPage::Menu(const Panel&) const { return FakturyMnu; }

float InvoicesPage::RoomTitleHeight(const Panel&) const { return pageframe::HeightOf(FakturyTitle); }

// False tells the caller that the key is not handled here; "szablony" and "raporty" are taken by
// RunSharedKey instead.
bool InvoicesPage::RunToolbarKey(Panel& p, const QString& key) {
  if (key == QLatin1String("new")) {
    ShowFakturyRodzaj();
  } else if (key == QLatin1String("search")) {
    const QString found =
        SzukajShow(QStringLiteral("faktury"), QStringLiteral("numer"), QStringLiteral("faktury"));
    // An empty answer from the search means there is no invoice to go to, so the list keeps its
    // place; otherwise the text is read as an invoice id.
    if (!found.isEmpty()) Faktury_GoTo(p, found.toLongLong());
  } else if (key == QLatin1String("edit")) {
    RunPageCommand(p, QStringLiteral("FakturyMnuEdit"));
  } else if (key == QLatin1String("del")) {
    RunPageCommand(p, QStringLiteral("FakturyMnuDel"));
  } else if (key == QLatin1String("print")) {
    RunPageCommand(p, QStringLiteral("FakturyMnuDrukuj"));
  } else {
    return false;
  }
  return true;
}

bool InvoicesPage::RunSharedKey(Panel& p, const QString& key) {
  if (key == QLatin1String("szablony")) {
    RunPageCommand(p, QStringLiteral("Faktury_szablony"));
  } else if (key == QLatin1String("raporty")) {
    // The popup opens one item's width to the right of the key's left position and 10 pixels above
    // the toolbar's lower edge: with left 120, width 40 and height 50 it is placed at (160, 40) in
    // the toolbar, then mapped to the screen.
    const float left =
        p.Toolbar_main->GetLeftPosition(QStringLiteral("raporty")) + p.Toolbar_main->GetItemWidth();
    const QPoint at = p.Toolbar_main->mapToGlobal(QPoint(int(left), p.Toolbar_main->height() - 10));
    ShowPopupMenu(*mnuFakturyRaporty, at);
  } else {
    return false;
  }
  return true;
}

bool InvoicesPage::EnableCommands(Panel& p, const QString& key) {
  if (key != QLatin1String("2")) return false;
  const ListItem* row = Faktury_Lista->SelectedItem();
  // Rows count from 1, so an index of 0 is treated as no selection.
  const bool selected = row != nullptr && row->Index() > 0;
  const bool rows = Faktury_Lista->Count() > 0;
  pageframe::ApplyEnableRules(
      p,
      {{"new;szablony;raporty", "", When::Always},
       {"edit;del;print",
        "FakturyMnuNewLikeThis;FakturyMnuSzablon;FakturyMnuKorekta;FakturyMnuEdit;FakturyMnuDel;"
        "FakturyMnuDrukuj;FakturyMnuEtykiety",
        When::Selected}},
      selected, rows);
  // The demand for payment and the interest note are not in the rules above, as they depend on
  // more than a selection. Purchases allow neither. For a selected sale or pro-forma row exactly
  // one is open: "100%" in "zaplacono" gives the note, and other text, such as "99%", gives the
  // demand. The comparison is by text, so a change in how the column prints a full payment would
  // have to be made here too.
  if (FakturyRodzajCheck[1]->isChecked()) {
    p.EnableEntry(QStringLiteral("FakturyMnuWezwanie"), false);
    p.EnableEntry(QStringLiteral("FakturyMnuNota"), false);
  } else if (selected) {
    const bool paid = GetItemText(Faktury_Lista, Faktury_Lista->SelectedItem(),
                                  QStringLiteral("zaplacono")) == QLatin1String("100%");
    p.EnableEntry(QStringLiteral("FakturyMnuWezwanie"), !paid);
    p.EnableEntry(QStringLiteral("FakturyMnuNota"), paid);
  }
  return true;
}
