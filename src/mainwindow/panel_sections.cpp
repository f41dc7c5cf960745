// The section switch of the main window and the side pane it shows.
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "controls/dluznicylist.h"
#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/toolbarn.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "mainwindow/sectionpage.h"
#include "scheduler/terminarzpreview.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/state.h"

void Panel::ShowSection(int index) {
  MenuItem* item = MenuList->Item(index);
  const QString key = item ? item->Key() : QString();
  const QString caption = item ? item->Caption() : QString();
  const Page place = PageOfSection(key);
  const int page = int(place);
  SidePane pane = SidePane::Links;
  for (const SectionInfo& section : Sections())
    if (section.key == key) pane = section.pane;

  if (dane[size_t(page)]->isHidden()) {
    setWindowTitle(caption + QStringLiteral(" - ") + AppTitle());
    Toolbar_main->SetTitle(caption);
    Toolbar_main->PaintElements();
    for (QWidget* other : dane)
      if (!other->isHidden()) other->hide();
    CurrentPage = page;
    if (PageWidth > 0) {
      PlaceTwips(dane[size_t(page)], PageLeft, PageTop, PageWidth, PageHeight);
    }
    dane[size_t(page)]->show();
    for (const auto& each : pages_)
      if (QMenu* menu = each ? each->Menu(*this) : nullptr) SetMenuShown(menu, false);
    // The page's own routines report their errors; the switch goes on, so
    // the page, its buttons and its side pane are switched all the same.
    if (SectionPage* shown = SectionPageOf(place)) {
      RunGuarded([&] {
        // A page not shown before loads; one shown again loads only what
        // a notice made stale meanwhile.
        const bool stale = stale_[size_t(page)] || !pageLoaded_[size_t(page)];
        stale_[size_t(page)] = false;
        pageLoaded_[size_t(page)] = true;
        shown->Show(*this, stale);
      });
      RunGuarded([&] { shown->WriteStatus(*this); });
      RunGuarded([&] { shown->WriteSidePane(*this); });
    }
    SetButtonsEnabled(page + 1);
  }

  ShowSidePane(int(pane));
  if (pane == SidePane::Tree) KatMain->SetCaptionName(caption);
  const SectionPage* sectionPage = SectionPageOf(place);
  const bool fixedTree = sectionPage && sectionPage->FixedTree();
  KatMain->SetButtonsVisible(!fixedTree);
  KatMain->SetLabelEdit(fixedTree ? 1 : 0);
}

void Panel::ShowSidePane(int pane) {
  const SidePane shown = SidePane(pane);
  auto set = [](QWidget* widget, bool visible) {
    if (widget->isHidden() == visible) widget->setVisible(visible);
  };
  set(KatMain, shown == SidePane::Tree);
  set(LinksList, shown == SidePane::Links);
  set(FlexView, shown == SidePane::Flex);
  set(TerminarzPrev, shown == SidePane::Preview);
}

void Panel::MenuList_HeightChanged() { Form_Resize(); }

void Panel::Toolbar_main_ButtonClick(const QString& key) { RunToolbarCommand(key); }
