#include "registers/dluznicy_page.h"

#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStringList>
#include <QTableWidget>
#include <algorithm>
#include <memory>

#include "controls/bluecommand.h"
#include "controls/cardlist.h"
#include "controls/dluznicylist.h"
#include "controls/flexex.h"
#include "controls/toolbarn.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_page_data.h"
#include "invoices/faktury_raporty_data.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/sectionpage.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/dluznicy.h"
#include "registers/dluznicy_data.h"
#include "registers/dluznicy_wezwanie.h"
#include "reports/printing.h"
#include "reports/vbreport.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/modal.h"
#include "shared/state.h"

namespace {

// Twips of the side pane's rows, in pixels.
constexpr int kMinRow = 400 / 15;
constexpr int kBlockRow = 600 / 15;
constexpr int kSeparatorRow = 2;

QTableWidgetItem* Cell(const QString& text) { return new QTableWidgetItem(text); }

// The four fixed rows of the side pane: the contractor (merged), the
// outstanding total, the paid total and the separator (merged).
void BuildFixedRows(QTableWidget* grid) {
  grid->hide();
  grid->setColumnCount(2);
  grid->setRowCount(4);
  grid->setItem(0, 0, Cell(QStringLiteral("Kontrahent")));
  grid->setItem(0, 1, Cell(QStringLiteral("Kontrahent")));
  grid->setSpan(0, 0, 1, 2);
  grid->setRowHeight(0, kBlockRow);
  grid->setItem(1, 0, Cell(QStringLiteral("Zadłużenie")));
  grid->item(1, 0)->setBackground(QColor(209, 226, 249));
  grid->setItem(1, 1, Cell(QString()));
  QFont bold = grid->font();
  bold.setBold(true);
  grid->item(1, 1)->setFont(bold);
  grid->setItem(2, 0, Cell(QStringLiteral("Wpłaty")));
  grid->item(2, 0)->setBackground(QColor(225, 237, 239));
  grid->setItem(2, 1, Cell(QString()));
  grid->setItem(3, 0, Cell(QStringLiteral(" ")));
  grid->setItem(3, 1, Cell(QStringLiteral(" ")));
  const QColor shadow = ResolveColor(vbButtonShadow);
  grid->item(3, 0)->setBackground(shadow);
  grid->item(3, 1)->setBackground(shadow);
  grid->setSpan(3, 0, 1, 2);
  grid->setRowHeight(3, kSeparatorRow);
  grid->show();
}

using Step = void (DluznicyPage::*)(Panel&);

// A command of the page's menus and keys: its routine on the window's page.
void Command(const QString& name, Step step) {
  RegisterCommand(name, [step](Panel& panel) {
    RunGuarded([&panel, step] {
      if (DluznicyPage* page = DluznicyPage::Of(panel)) (page->*step)(panel);
    });
  });
}

void NewDocument(int rodzaj) {
  fakturypage::WezwaniePrefill prefill;
  prefill.Rodzaj = rodzaj;
  DluznicyWezwanieOtworz(prefill);
}

}  // namespace

DluznicyPage* DluznicyPage::Of(const Panel& panel) { return panel.PageOf<DluznicyPage>(); }

// ---- The section ------------------------------------------------------------

SectionInfo DluznicyPage::Section() const {
  return {"dluznicy", QStringLiteral("Dłużnicy"), Page::Dluznicy, 10, "new;edit;print", SidePane::Flex};
}

// Firm: the debts are summed from the invoices' lines by the summation
// mode of the settings, so a new mode changes them with no invoice written.
// Contractors: a card shows its contractor's name and town.
unsigned DluznicyPage::Kinds() const {
  return Change::Invoices | Change::Debtors | Change::Contractors | Change::Firm;
}

void DluznicyPage::Build(Panel& p, QWidget* page) {
  DluznicyRodzaj = new QComboBox(page);
  DluznicyRodzaj->setObjectName(QStringLiteral("DluznicyRodzaj"));
  DluznicyRodzaj->addItem(QStringLiteral("Zadłużeni klienci"));
  DluznicyRodzaj->addItem(QStringLiteral("Nasze zadłużenie w stosunku do innych kontrahentów"));
  {
    QFont kindFont(QStringLiteral("Trebuchet MS"));
    kindFont.setPointSize(9);
    kindFont.setBold(true);
    DluznicyRodzaj->setFont(kindFont);
  }
  p.PlaceTwips(DluznicyRodzaj, 0, 0, 9000, 390);
  QObject::connect(DluznicyRodzaj, QOverload<int>::of(&QComboBox::activated), &p,
                   Guarded([this, &p](int) { Dluznicy_SetRodzaj(p); }));
  DluznicyList = new ::DluznicyList(page);
  DluznicyList->setObjectName(QStringLiteral("DluznicyList"));
  p.PlaceTwips(DluznicyList, 0, 480, 9000, 5000);
  // The list's events: a click shows the debtor in the side pane, a double
  // click or Enter opens it, a right click pops up the page's menu.
  QObject::connect(DluznicyList, &CardList::Click, &p, Guarded([this, &p] { Dluznicy_ShowDetail(p); }));
  QObject::connect(DluznicyList, &CardList::DblClick, &p,
                   Guarded([&p](int) { RunPageCommand(p, QStringLiteral("DluznicyMnuEdit")); }));
  QObject::connect(DluznicyList, &CardList::MouseUp, &p, Guarded([this, &p](int button, int, float, float) {
                     if (button != 2) return;
                     p.SetButtonsEnabled(8);
                     p.PopupMenu(DluznicyMnu);
                   }));
  QObject::connect(DluznicyList, &CardList::KeyDown, &p, Guarded([&p](int keyCode, int) {
                     if (keyCode == 13) p.RunToolbarCommand(QStringLiteral("edit"));
                   }));

  // The section menu: "Nowy dokument", "Drukuj", and the debtor's window.
  DluznicyMnu = p.AddSectionMenu(QStringLiteral("Dłużnicy"));
  {
    QMenu* drukuj = DluznicyMnu->addMenu(QStringLiteral("Drukuj"));
    drukuj->setObjectName(QStringLiteral("DluznicyMnuDrukuj"));
    drukuj->menuAction()->setObjectName(drukuj->objectName());
    p.AddEntry(drukuj, QStringLiteral("DluznicyMnuDrukujOne"), QStringLiteral("Dane kontrahenta"));
    p.AddEntry(drukuj, QStringLiteral("DluznicyMnuDrukujAll"), QStringLiteral("Dane wszystkich dłużników"));
  }
  DluznicyMnu->addSeparator();
  p.AddEntry(DluznicyMnu, QStringLiteral("DluznicyMnuEdit"), QStringLiteral("Dane kontrahenta\tEnter"));
  DluznicyMnuNew = new QMenu(QStringLiteral("Nowy dokument"), &p);
  p.AddEntry(DluznicyMnuNew, QStringLiteral("DluznicyMnuWezwanie"), QStringLiteral("Wezwanie do zapłaty"));
  p.AddEntry(DluznicyMnuNew, QStringLiteral("DluznicyMnuNota"), QStringLiteral("Nota odsetkowa"));
  DluznicyMnuNew->setObjectName(QStringLiteral("DluznicyMnuNew"));
  DluznicyMnu->insertMenu(DluznicyMnu->actions().value(0), DluznicyMnuNew);
}

void DluznicyPage::Show(Panel& p, bool stale) {
  p.Toolbar_main->SetVisible(pageframe::ToolbarKeysOf(*this));
  if (stale) {
    DluznicyRodzaj->setCurrentIndex(0);
    RunGuarded([&] { Dluznicy_SetRodzaj(p); });
  }
  p.SetMenuShown(DluznicyMnu, true);
}

void DluznicyPage::Changed(Panel& p, const ChangeNotice&) {
  RunGuarded([&] { Dluznicy_SetRodzaj(p); });
}

void DluznicyPage::WriteStatus(Panel& p) { Dluznicy_SetStatus(p); }

void DluznicyPage::WriteSidePane(Panel& p) {
  pageframe::ClearSideGrid(p, 7, QStringLiteral("Dane dłużników"));
  RunGuarded([&] { Dluznicy_ShowDetail(p); });
}

void DluznicyPage::Resize(Panel& p, float width, float height) {
  using namespace pageframe;
  if (width > 600 && height > 600) {
    if (DluznicyList->isHidden()) {
      DluznicyList->show();
      DluznicyRodzaj->show();
    }
    KeepPlace(p, DluznicyList, width, height - TopOf(DluznicyList));
    KeepPlace(p, DluznicyRodzaj, width, HeightOf(DluznicyRodzaj));
  } else if (!DluznicyList->isHidden()) {
    DluznicyList->hide();
    DluznicyRodzaj->hide();
  }
}

QMenu* DluznicyPage::Menu(const Panel&) const { return DluznicyMnu; }

bool DluznicyPage::RunToolbarKey(Panel& p, const QString& key) {
  if (key == QLatin1String("new")) {
    p.PopupMenu(DluznicyMnuNew);
  } else if (key == QLatin1String("edit")) {
    RunPageCommand(p, QStringLiteral("DluznicyMnuEdit"));
  } else if (key == QLatin1String("print")) {
    RunPageCommand(p, QStringLiteral("Dluznicy_PrintAll"));
  } else {
    return false;
  }
  return true;
}

// The card list: a debtor counts as chosen when it is focused.
bool DluznicyPage::EnableCommands(Panel& p, const QString& key) {
  using pageframe::When;
  if (key != QLatin1String("8")) return false;
  pageframe::ApplyEnableRules(p,
                              {{"new", "", When::Always},
                               {"edit", "DluznicyMnuEdit;DluznicyMnuDrukujOne", When::Selected},
                               {"print", "", When::Rows}},
                              DluznicyList->FocusedItemIndex() > 0, DluznicyList->Count() > 0);
  return true;
}

// ---- The routines -----------------------------------------------------------

QDateTime DluznicyPage::Now() { return FixedNow.isValid() ? FixedNow : QDateTime::currentDateTime(); }

int DluznicyPage::Rodzaj() const { return DluznicyRodzaj->currentIndex() == 0 ? 0 : 1; }

void DluznicyPage::Dluznicy_Get(Panel& p) {
  ::DluznicyList* list = DluznicyList;
  // The same kind read again (after a notice, or shown again when stale)
  // keeps the user's place: the focused and selected cards and the scroll.
  const bool keep = loadedRodzaj_ == Rodzaj() && list->Count() > 0;
  QString focusedId;
  QStringList selectedIds;
  const int scroll = list->VScroll()->value();
  if (keep) {
    if (DluznicyList_Item* focused = list->Item(list->FocusedItemIndex())) focusedId = focused->Id;
    for (int i = 1; i <= list->Count(); ++i)
      if (list->Item(i)->Selected) selectedIds.append(list->Item(i)->Id);
  }
  loadedRodzaj_ = Rodzaj();
  DluznicySuma = 0;
  list->hide();
  list->Clear();
  QList<dluznicy::Dluznik> rows;
  try {
    rows = dluznicy::LoadDluznicy(*CurrentDatabase, Rodzaj(), Now());
  } catch (const db::Error& e) {
    // The list comes back empty and usable; the next load restores it.
    list->show();
    vb::MsgBox(QStringLiteral("Dluznicy_Get: ") + e.Description(), vb::vbCritical);
    return;
  }
  for (const dluznicy::Dluznik& d : rows) {
    DluznicyList_Item* item = list->Add();
    item->Id = QString::number(d.id);
    item->Nazwisko = d.nazwisko;
    item->Miejscowosc = d.miejscowosc;
    item->Kwota = d.kwota;
    item->Zaplacono = d.zaplacono;
    item->Ilosc = d.ilosc;
    DluznicySuma += d.kwota;
  }
  list->Refresh();
  if (keep) {
    // The scroll as it was, then the focused card brought into view should
    // its new place lie outside it (a payment moves a card down the list):
    // Enter opens the card the user sees focused.
    list->VScroll()->setValue(std::min(scroll, list->VScroll()->maximum()));
    for (int i = 1; i <= list->Count(); ++i) {
      DluznicyList_Item* item = list->Item(i);
      if (item->Id == focusedId) list->GoToItem(i);
    }
    for (int i = 1; i <= list->Count(); ++i)
      if (selectedIds.contains(list->Item(i)->Id)) list->Item(i)->Selected = true;
    list->Refresh();
  }
  list->show();
  Dluznicy_SetStatus(p);
}

void DluznicyPage::Dluznicy_SetStatus(Panel& p) {
  p.SetStatusText(Page::Dluznicy, 1, QStringLiteral("Ilość: ") + QString::number(DluznicyList->Count()));
  p.SetStatusText(Page::Dluznicy, 2,
                  QStringLiteral("Całkowite zadłużenie: ") +
                      vb::Format(DluznicySuma, QStringLiteral("#,##0.00")) + QStringLiteral(" zł"));
}

void DluznicyPage::Dluznicy_ShowDetail(Panel& p) {
  p.SetButtonsEnabled(8);
  QTableWidget* grid = p.FlexView->FlexObject();
  ::DluznicyList* list = DluznicyList;
  DluznicyList_Item* item = list->Item(list->FocusedItemIndex());
  if (!item) {
    grid->setRowCount(0);
    return;
  }
  grid->verticalHeader()->setMinimumSectionSize(1);
  grid->verticalHeader()->setDefaultSectionSize(kMinRow);
  if (grid->rowCount() > 0)
    grid->setRowCount(4);
  else
    BuildFixedRows(grid);

  const dluznicy::Szczegoly s =
      dluznicy::LoadSzczegoly(*CurrentDatabase, Rodzaj(), item->Id.toLongLong(), Now());
  for (const QString& line : s.faktury) {
    const int row = grid->rowCount();
    grid->setRowCount(row + 1);
    grid->setItem(row, 0, Cell(line));
    grid->setItem(row, 1, Cell(line));
    grid->setSpan(row, 0, 1, 2);
    grid->setRowHeight(row, kMinRow);
  }
  if (s.blok) {
    grid->item(0, 0)->setText(*s.blok);
    grid->item(0, 1)->setText(*s.blok);
  }
  grid->item(1, 1)->setText(vb::Format(s.zadluzenie, QStringLiteral("0.00")) + QStringLiteral(" zł"));
  grid->item(2, 1)->setText(vb::Format(s.wplaty, QStringLiteral("0.00")) + QStringLiteral(" zł"));
}

void DluznicyPage::Dluznicy_SetRodzaj(Panel& p) {
  Dluznicy_Get(p);
  p.SetButtonsEnabled(8);
}

void DluznicyPage::Dluznicy_Edit(Panel& p) {
  ::DluznicyList* list = DluznicyList;
  DluznicyList_Item* item = list->Item(list->FocusedItemIndex());
  if (!item) return;
  const int rodzaj = Rodzaj();
  Dluznicy window(p);
  window.Id = item->Id;
  RunGuarded([&] { window.GetKontrahent(); });
  RunGuarded([&] { window.GetFaktury(); });
  window.ButtonWezwanie->setVisible(rodzaj == 0);
  window.setWindowTitle(rodzaj == 0 ? QStringLiteral("Dane dłużnika") : QStringLiteral("Dane kontrahenta"));
  ShowModal(window);
}

void DluznicyPage::Dluznicy_PrintOne(Panel&) {
  ::DluznicyList* list = DluznicyList;
  DluznicyList_Item* item = list->Item(list->FocusedItemIndex());
  if (!item) return;
  std::unique_ptr<VBReport> report = RaportDluznicy(Rodzaj(), item->Id.toLongLong());
  PrintReport(report.get());
}

void DluznicyPage::Dluznicy_PrintAll(Panel&) {
  std::unique_ptr<VBReport> report = RaportDluznicy(Rodzaj(), 0);
  PrintReport(report.get());
}

void DluznicyPage::Dluznicy_NewWezwanie(Panel&) { NewDocument(0); }
void DluznicyPage::Dluznicy_NewNota(Panel&) { NewDocument(1); }

void InstallDluznicy() {
  InstallSectionPage([] { return std::make_unique<DluznicyPage>(); });
  Command(QStringLiteral("DluznicyMnuEdit"), &DluznicyPage::Dluznicy_Edit);
  Command(QStringLiteral("DluznicyMnuDrukujOne"), &DluznicyPage::Dluznicy_PrintOne);
  Command(QStringLiteral("DluznicyMnuDrukujAll"), &DluznicyPage::Dluznicy_PrintAll);
  Command(QStringLiteral("Dluznicy_PrintAll"), &DluznicyPage::Dluznicy_PrintAll);
  Command(QStringLiteral("DluznicyMnuWezwanie"), &DluznicyPage::Dluznicy_NewWezwanie);
  Command(QStringLiteral("DluznicyMnuNota"), &DluznicyPage::Dluznicy_NewNota);
}
