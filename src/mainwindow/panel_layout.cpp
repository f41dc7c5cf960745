// The layout of the main window and of the page being shown. Every length
// is computed in twips, as the window and the pages measure themselves.
#include <QComboBox>
#include <QEvent>
#include <QStatusBar>
#include <QTextBrowser>

#include "controls/dluznicylist.h"
#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/toolbarn.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "mainwindow/sectionpage.h"
#include "platform/msgbox.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarzlist2.h"
#include "scheduler/terminarzpreview.h"
#include "shared/listview.h"
#include "shared/state.h"

using pageframe::HeightOf;
using pageframe::LeftOf;
using pageframe::SetShown;
using pageframe::TopOf;
using pageframe::TwipsX;
using pageframe::TwipsY;
using pageframe::WidthOf;

// The client area's pixel width in twips: at the fallback of 15 twips a pixel, 800 pixels give
// 12000.
float Panel::InnerWidth() const { return float(client_->width() * TwipsX()); }

// Adds the status bar's height back to that of the client area, so the result spans both. A hidden
// bar counts as 0.
float Panel::InnerHeight() const {
  const int statusHeight = statusBar()->isHidden() ? 0 : statusBar()->height();
  return float((client_->height() + statusHeight) * TwipsY());
}

void Panel::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

void Panel::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  Form_Resize();
}

// Watches resizes without consuming them; the base class decides the result. A page frame goes
// through dane_Resize first, then each page object is told which widget changed.
bool Panel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    for (size_t i = 0; i < dane.size(); ++i)
      if (watched == dane[i]) dane_Resize(int(i));
    for (const auto& page : pages_)
      if (page) RunPageStep(*page, [&] { page->Resized(*this, watched); });
  }
  return QMainWindow::eventFilter(watched, event);
}

void Panel::Form_Resize() {
  // Placing panes and pages below can raise resize events that lead back here; the flag stops a
  // second layout inside the first.
  if (inLayout_) return;
  MenuItem* selected = MenuList->SelectedItem();
  const int page = int(PageOfSection(selected ? selected->Key() : QString()));
  // A layout skipped while the window is hidden is made up for by showEvent.
  if (isMinimized() || !isVisible() || !loaded_ || unloaded_) return;
  inLayout_ = true;

  const float innerWidth = InnerWidth();
  const float innerHeight = InnerHeight();
  Toolbar_main->resize(client_->width(), Toolbar_main->height());

  WindowLayoutInput in;
  in.innerWidth = innerWidth;
  in.innerHeight = innerHeight;
  in.statusHeight = statusBar()->isHidden() ? 0 : float(statusBar()->height() * TwipsY());
  in.menuTop = TopOf(MenuList);
  in.menuHeight = HeightOf(MenuList);
  in.pageLeft = PageLeft;
  in.pageTop = PageTop;
  // A negative height means the page has no say; of several others, the last in pages_ wins.
  for (const auto& each : pages_)
    if (each && each->RoomTitleHeight(*this) >= 0) in.titleHeight = each->RoomTitleHeight(*this);
  const WindowLayoutResult out = ComputeWindowLayout(in);

  SetShown(MenuList, out.menuVisible);
  // Panes keep their own left edge and width; the layout sets just top and height.
  for (QWidget* pane : std::initializer_list<QWidget*>{LinksList, KatMain, FlexView, TerminarzPrev}) {
    // A negative height leaves the pane without height.
    PlaceTwips(pane, LeftOf(pane), out.paneTop, WidthOf(pane), qMax(0.0f, out.paneHeight));
  }

  RoomFlag = out.room;
  QWidget* shown = dane[size_t(page)];
  if (out.room) {
    // ShowSection places the next page with these sizes, so they keep their last values when there
    // is no room.
    PageWidth = out.pageWidth;
    PageHeight = out.pageHeight;
    PlaceTwips(shown, PageLeft, PageTop, PageWidth, PageHeight);
    SetShown(shown, true);
  } else {
    SetShown(shown, false);
  }
  inLayout_ = false;
}

void Panel::dane_Resize(int index) {
  // ShowSection sets CurrentPage before it places a page, so that page's resize passes this test.
  if (index != CurrentPage) return;
  SectionPage* page = SectionPageOf(Page(index));
  if (!page) return;
  QWidget* shown = dane[size_t(index)];
  RunPageStep(*page, [&] { page->Resize(*this, WidthOf(shown), HeightOf(shown)); });
}
