/*
 * Connects the main window to the shop windows. InstallMobile sets the page hook through which a
 * command number opens one of three modal windows. Mobile_ShowMenu fills the side grid, and
 * Mobile_FlexViewClick acts on the row clicked there, so both depend on the same row order.
 */
#include "registers/mobile_install.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QStringList>
#include <QTableWidget>

#include "controls/flexex.h"
#include "internet/mobile_opcje.h"
#include "internet/mobile_service.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/mobile_towary.h"
#include "registers/mobile_zamowienia.h"
#include "shared/files.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace {

// 600 twips.
constexpr int kInstallRowHeight = 40;

// The position of a text is the row number that Mobile_FlexViewClick switches on; moving an entry
// means moving its case as well.
const char* const kEntries[5] = {"Pobierz z Internetu", "Przejdź na swoją stronę",
                                 "Pokaż opcje KolvaneMobile", "Zobacz przykład działania", "Pomoc"};

void OpenOpcje(Panel& panel) {
  OpcjeMobile window(&panel);
  ShowModal(window);
}

void OpenZamowienia(Panel& panel) {
  Zamowienia_Internet window(&panel);
  ShowModal(window);
}

void OpenTowary(Panel& panel) {
  Mobile window(&panel);
  ShowModal(window);
}

}  // namespace

void Mobile_ShowMenu(Panel& panel) {
  panel.FlexView->SetCaption(QStringLiteral("Kolvane Mobile"));
  QTableWidget* grid = panel.FlexView->FlexObject();
  grid->clearSpans();
  grid->setRowCount(0);
  grid->verticalHeader()->setMinimumSectionSize(kInstallRowHeight);
  QFont bold = grid->font();
  bold.setBold(true);
  const QIcon picture(panel.FlexView->PictureEnum(0));
  for (int row = 0; row < 5; ++row) {
    grid->insertRow(row);
    // Both columns get the same cell, and the span set below then joins them, so the entry shows
    // as one wide cell.
    for (int column = 0; column < 2; ++column) {
      auto* cell = new QTableWidgetItem(picture, QString::fromUtf8(kEntries[row]));
      cell->setFont(bold);
      cell->setForeground(QColor(60, 92, 116));
      // Enabled only: the entry can be neither selected nor edited.
      cell->setFlags(Qt::ItemIsEnabled);
      grid->setItem(row, column, cell);
    }
    grid->setSpan(row, 0, 1, 2);
    grid->setRowHeight(row, kInstallRowHeight);
  }
}

void Mobile_FlexViewClick(Panel& panel, int row) {
  if (!panel.PageShown(Page::Zamowienia)) return;
  // Read anew on each click, so an account set up through the options entry counts from the next
  // click on.
  const QString id = mobile::ReadAccount().id;
  switch (row) {
    case 0:
      panel.RunToolbarCommand(QStringLiteral("fromnet"));
      break;
    case 1:
      if (id.isEmpty())
        vb::MsgBox(QStringLiteral("Usługa nie jest jeszcze aktywowana! Przejdź do opcji."),
                   vb::vbInformation);
      else
        ShellOpen(&panel, mobile::SiteAddress(id));
      break;
    case 2:
      OpenOpcje(panel);
      break;
    case 3:
      ShellOpen(&panel, mobile::ShopAddress(QStringLiteral("/demo/")));
      break;
    case 4:
      ShellOpen(&panel, mobile::ShopAddress(QStringLiteral("/pomoc.html")));
      break;
    default:
      break;
  }
}

void InstallMobile() {
  // A number other than 0, 1 or 2 does nothing.
  PageHooks.MobileCommand = [](Panel& panel, int which) {
    if (which == 0)
      OpenOpcje(panel);
    else if (which == 1)
      OpenZamowienia(panel);
    else if (which == 2)
      OpenTowary(panel);
  };
}
