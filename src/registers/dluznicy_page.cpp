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
#include "platform/clock.h"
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
  // The notices heard while the page is hidden are kept for its next show,
  // which reads again only the cards they name.
  listening_ = std::make_unique<QObject>();
  ChangeNotifier::Instance().Listen(listening_.get(), [this, &p](const ChangeNotice& notice) {
    if ((notice.kinds & Kinds()) == 0 || p.PageShown(Page::Dluznicy) || pendingAll_) return;
    // A read that fails here leaves the show to read every card (and to say
    // what failed).
    try {
      if (!NamedContractors(notice, pending_)) pendingAll_ = true;
    } catch (const db::Error&) {
      pendingAll_ = true;
    }
  });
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
    // The cards the notices heard meanwhile named are read again, or all.
    RunGuarded([&] {
      if (pendingAll_ || !ReadCardsOf(p, pending_)) Dluznicy_SetRodzaj(p);
      p.SetButtonsEnabled(8);
    });
  }
  pending_.clear();
  pendingAll_ = false;
  p.SetMenuShown(DluznicyMnu, true);
}

void DluznicyPage::Changed(Panel& p, const ChangeNotice& notice) {
  RunGuarded([&] {
    QSet<qint64> ids;
    if (!NamedContractors(notice, ids) || !ReadCardsOf(p, ids)) Dluznicy_SetRodzaj(p);
  });
}

bool DluznicyPage::NamedContractors(const ChangeNotice& notice, QSet<qint64>& ids) const {
  constexpr qsizetype kMany = 500;
  // A notice that names no table names no row either.
  if (notice.rows.isEmpty()) return false;
  QList<qint64> invoices;
  bool invoicesNamed = false;
  bool partsGone = false;
  // The parts' rows still stored name their invoices; a deleted part names
  // none, which only the invoice's own row written with it covers.
  const auto partsOf = [&](const QString& table, const char* parent, const QList<qint64>& rows) {
    QVariantList values;
    QString marks;
    for (qint64 id : rows) {
      values << id;
      marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
    }
    db::RecordsetPtr rs =
        CurrentDatabase->OpenRecordset(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                                           .arg(QLatin1String(parent), table, marks),
                                       values);
    qsizetype found = 0;
    for (; !rs->Eof(); rs->MoveNext(), ++found) invoices << rs->Field(1).toLongLong();
    if (found < rows.size()) partsGone = true;
  };
  for (auto it = notice.rows.constBegin(); it != notice.rows.constEnd(); ++it) {
    const QString& table = it.key();
    const QList<qint64>& rows = it.value();
    const bool named = !rows.isEmpty() && rows.size() <= kMany;
    if (table == QLatin1String("kontrahenci")) {
      if (!named) return false;
      for (qint64 id : rows) ids.insert(id);
    } else if (table == QLatin1String("faktury")) {
      if (!named) return false;
      invoices += rows;
      invoicesNamed = true;
    } else if (table == QLatin1String("faktury_pola")) {
      if (!named) return false;
      partsOf(table, "kat", rows);
    } else if (table == QLatin1String("faktury_wplaty")) {
      if (!named) return false;
      partsOf(table, "id_faktura", rows);
    } else if (const ChangeTable* entry = FindChangeTable(table)) {
      // What a card shows comes from the tables above and the settings'
      // summation mode; a contractor's persons, events and folders, and
      // the kinds the page does not follow, change no card.
      const unsigned cards = Change::Invoices | Change::Debtors | Change::Firm;
      if (entry->kinds & cards) return false;
    } else {
      return false;
    }
  }
  if (partsGone && !invoicesNamed) return false;
  if (invoices.size() > kMany) return false;
  if (!invoices.isEmpty()) {
    // An invoice's contractor as stored now, and the one its card counted
    // it for (it may have moved to another, or been deleted).
    QVariantList values;
    QString marks;
    for (qint64 id : invoices) {
      if (const auto owner = ownerOf_.constFind(id); owner != ownerOf_.constEnd()) ids.insert(*owner);
      values << id;
      marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
    }
    db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
        QStringLiteral("SELECT id_kontrahent FROM faktury WHERE id IN (%1)").arg(marks), values);
    for (; !rs->Eof(); rs->MoveNext())
      if (!rs->Field(0).isNull()) ids.insert(rs->Field(0).toLongLong());
  }
  return true;
}

bool DluznicyPage::ReadCardsOf(Panel& p, const QSet<qint64>& ids) {
  if (loadedRodzaj_ != Rodzaj() || loadedDay_ != Now().date()) return false;
  if (ids.isEmpty()) return true;
  const QList<qint64> chosen(ids.cbegin(), ids.cend());
  QList<dluznicy::Dluznik> rows = dluznicy::LoadDluznicyOf(*CurrentDatabase, Rodzaj(), Now(), chosen);
  QList<dluznicy::Dluznik> all;
  all.reserve(shown_.size() + rows.size());
  for (const dluznicy::Dluznik& d : std::as_const(shown_))
    if (!ids.contains(d.id)) all.append(d);
  all += rows;
  dluznicy::SortDluznicy(all);
  // A write that changes no debtor's figures changes no card.
  if (all == shown_) return true;
  ShowCards(p, all, true);
  return true;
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

QDateTime DluznicyPage::Now() { return FixedNow.isValid() ? FixedNow : platform::Now(); }

int DluznicyPage::Rodzaj() const { return DluznicyRodzaj->currentIndex() == 0 ? 0 : 1; }

void DluznicyPage::Dluznicy_Get(Panel& p) {
  // The same kind read again (after a notice, or shown again when stale)
  // keeps the user's place: the focused and selected cards and the scroll.
  const bool keep = loadedRodzaj_ == Rodzaj() && DluznicyList->Count() > 0;
  QList<dluznicy::Dluznik> rows;
  try {
    rows = dluznicy::LoadDluznicy(*CurrentDatabase, Rodzaj(), Now());
  } catch (const db::Error& e) {
    // The list comes back empty and usable; the next load restores it.
    loadedRodzaj_ = Rodzaj();
    DluznicySuma = 0;
    shown_.clear();
    ownerOf_.clear();
    DluznicyList->Clear();
    DluznicyList->show();
    vb::MsgBox(QStringLiteral("Dluznicy_Get: ") + e.Description(), vb::vbCritical);
    return;
  }
  loadedRodzaj_ = Rodzaj();
  loadedDay_ = Now().date();
  ShowCards(p, rows, keep);
}

void DluznicyPage::ShowCards(Panel& p, const QList<dluznicy::Dluznik>& rows, bool keep) {
  ::DluznicyList* list = DluznicyList;
  QString focusedId;
  QStringList selectedIds;
  const int scroll = list->VScroll()->value();
  if (keep) {
    if (DluznicyList_Item* focused = list->Item(list->FocusedItemIndex())) focusedId = focused->Id;
    for (int i = 1; i <= list->Count(); ++i)
      if (list->Item(i)->Selected) selectedIds.append(list->Item(i)->Id);
  }
  DluznicySuma = 0;
  list->hide();
  list->Clear();
  shown_ = rows;
  ownerOf_.clear();
  for (const dluznicy::Dluznik& d : rows) {
    DluznicyList_Item* item = list->Add();
    item->Id = QString::number(d.id);
    item->Nazwisko = d.nazwisko;
    item->Miejscowosc = d.miejscowosc;
    item->Kwota = d.kwota;
    item->Zaplacono = d.zaplacono;
    item->Ilosc = d.ilosc;
    DluznicySuma += d.kwota;
    for (qint64 invoice : d.faktury) ownerOf_.insert(invoice, d.id);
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
