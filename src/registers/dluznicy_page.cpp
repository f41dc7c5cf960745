#include "registers/dluznicy_page.h"

#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QScrollBar>
#include <QStringList>
#include <QTableWidget>
#include <algorithm>
#include <memory>

#include "controls/bluecommand.h"
#include "controls/dluznicylist.h"
#include "controls/flexex.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_page_data.h"
#include "invoices/faktury_raporty_data.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/dluznicy.h"
#include "registers/dluznicy_data.h"
#include "registers/dluznicy_wezwanie.h"
#include "reports/printing.h"
#include "reports/vbreport.h"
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

void Command(const QString& name, void (DluznicyPage::*step)()) {
  RegisterCommand(
      name, [step](Panel& panel) { RunGuarded([&panel, step] { (DluznicyPage::Of(panel).*step)(); }); });
}

std::function<void(Panel&)> Step(void (DluznicyPage::*step)()) {
  return [step](Panel& panel) { RunGuarded([&panel, step] { (DluznicyPage::Of(panel).*step)(); }); };
}

void NewDocument(int rodzaj) {
  fakturypage::WezwaniePrefill prefill;
  prefill.Rodzaj = rodzaj;
  DluznicyWezwanieOtworz(prefill);
}

}  // namespace

DluznicyPage::DluznicyPage(Panel& panel) : QObject(&panel), P(panel) {}

DluznicyPage& DluznicyPage::Of(Panel& panel) {
  auto* page = panel.findChild<DluznicyPage*>(QString(), Qt::FindDirectChildrenOnly);
  return page ? *page : *new DluznicyPage(panel);
}

QDateTime DluznicyPage::Now() { return FixedNow.isValid() ? FixedNow : QDateTime::currentDateTime(); }

int DluznicyPage::Rodzaj() const { return P.DluznicyRodzaj->currentIndex() == 0 ? 0 : 1; }

void DluznicyPage::Dluznicy_Get() {
  DluznicyList* list = P.DluznicyList;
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
    for (int i = 1; i <= list->Count(); ++i) {
      DluznicyList_Item* item = list->Item(i);
      if (item->Id == focusedId) list->GoToItem(i);
    }
    for (int i = 1; i <= list->Count(); ++i)
      if (selectedIds.contains(list->Item(i)->Id)) list->Item(i)->Selected = true;
    list->VScroll()->setValue(std::min(scroll, list->VScroll()->maximum()));
    list->Refresh();
  }
  list->show();
  Dluznicy_SetStatus();
}

void DluznicyPage::Dluznicy_SetStatus() {
  P.SetStatusText(Page::Dluznicy, 1, QStringLiteral("Ilość: ") + QString::number(P.DluznicyList->Count()));
  P.SetStatusText(Page::Dluznicy, 2,
                  QStringLiteral("Całkowite zadłużenie: ") +
                      vb::Format(DluznicySuma, QStringLiteral("#,##0.00")) + QStringLiteral(" zł"));
}

void DluznicyPage::Dluznicy_ShowDetail() {
  P.SetButtonsEnabled(8);
  QTableWidget* grid = P.FlexView->FlexObject();
  DluznicyList* list = P.DluznicyList;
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

void DluznicyPage::Dluznicy_SetRodzaj() {
  Dluznicy_Get();
  P.SetButtonsEnabled(8);
}

void DluznicyPage::Dluznicy_Edit() {
  DluznicyList* list = P.DluznicyList;
  DluznicyList_Item* item = list->Item(list->FocusedItemIndex());
  if (!item) return;
  const int rodzaj = Rodzaj();
  Dluznicy window(P);
  window.Id = item->Id;
  RunGuarded([&] { window.GetKontrahent(); });
  RunGuarded([&] { window.GetFaktury(); });
  window.ButtonWezwanie->setVisible(rodzaj == 0);
  window.setWindowTitle(rodzaj == 0 ? QStringLiteral("Dane dłużnika") : QStringLiteral("Dane kontrahenta"));
  ShowModal(window);
}

void DluznicyPage::Dluznicy_PrintOne() {
  DluznicyList* list = P.DluznicyList;
  DluznicyList_Item* item = list->Item(list->FocusedItemIndex());
  if (!item) return;
  std::unique_ptr<VBReport> report = RaportDluznicy(Rodzaj(), item->Id.toLongLong());
  PrintReport(report.get());
}

void DluznicyPage::Dluznicy_PrintAll() {
  std::unique_ptr<VBReport> report = RaportDluznicy(Rodzaj(), 0);
  PrintReport(report.get());
}

void DluznicyPage::Dluznicy_NewWezwanie() { NewDocument(0); }
void DluznicyPage::Dluznicy_NewNota() { NewDocument(1); }

void InstallDluznicy() {
  PageHooks.Dluznicy_SetRodzaj = Step(&DluznicyPage::Dluznicy_SetRodzaj);
  PageHooks.Dluznicy_SetStatus = Step(&DluznicyPage::Dluznicy_SetStatus);
  PageHooks.Dluznicy_ShowDetail = Step(&DluznicyPage::Dluznicy_ShowDetail);
  Command(QStringLiteral("DluznicyMnuEdit"), &DluznicyPage::Dluznicy_Edit);
  Command(QStringLiteral("DluznicyMnuDrukujOne"), &DluznicyPage::Dluznicy_PrintOne);
  Command(QStringLiteral("DluznicyMnuDrukujAll"), &DluznicyPage::Dluznicy_PrintAll);
  Command(QStringLiteral("Dluznicy_PrintAll"), &DluznicyPage::Dluznicy_PrintAll);
  Command(QStringLiteral("DluznicyMnuWezwanie"), &DluznicyPage::Dluznicy_NewWezwanie);
  Command(QStringLiteral("DluznicyMnuNota"), &DluznicyPage::Dluznicy_NewNota);
}
