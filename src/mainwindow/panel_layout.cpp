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
#include "platform/msgbox.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarzlist2.h"
#include "scheduler/terminarzpreview.h"
#include "shared/listview.h"
#include "shared/state.h"

namespace {

double TwipsX() { return ScreenTwipsPerPixelX > 0 ? ScreenTwipsPerPixelX : 15; }
double TwipsY() { return ScreenTwipsPerPixelY > 0 ? ScreenTwipsPerPixelY : 15; }

float LeftOf(const QWidget* w) { return float(w->x() * TwipsX()); }
float TopOf(const QWidget* w) { return float(w->y() * TwipsY()); }
float WidthOf(const QWidget* w) { return float(w->width() * TwipsX()); }
float HeightOf(const QWidget* w) { return float(w->height() * TwipsY()); }

void SetShown(QWidget* widget, bool shown) {
  if (widget->isHidden() == shown) widget->setVisible(shown);
}

}  // namespace

float Panel::InnerWidth() const { return float(client_->width() * TwipsX()); }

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

bool Panel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    for (int i = 0; i < 10; ++i)
      if (watched == dane[size_t(i)]) dane_Resize(i);
    for (int i = 0; i < 2; ++i) {
      if (watched != dane_poczta[size_t(i)]) continue;
      // Each sub-page fills itself with its list.
      QWidget* sub = dane_poczta[size_t(i)];
      ListView* list = i == 0 ? EtykietyListItems : ListyList;
      list->setGeometry(0, 0, sub->width(), sub->height());
      if (i == 0 && list->ColumnCount() > 0) list->SetColumnWidth(1, qMax(0.0, double(WidthOf(list)) - 460));
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void Panel::Form_Resize() {
  if (inLayout_) return;
  MenuItem* selected = MenuList->SelectedItem();
  const int page = int(PageOfSection(selected ? selected->Key() : QString()));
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
  in.titleHeight = HeightOf(FakturyTitle);
  const WindowLayoutResult out = ComputeWindowLayout(in);

  SetShown(MenuList, out.menuVisible);
  for (QWidget* pane : std::initializer_list<QWidget*>{LinksList, KatMain, FlexView, TerminarzPrev}) {
    // A negative height leaves the pane without height.
    PlaceTwips(pane, LeftOf(pane), out.paneTop, WidthOf(pane), qMax(0.0f, out.paneHeight));
  }

  RoomFlag = out.room;
  QWidget* shown = dane[size_t(page)];
  if (out.room) {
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
  if (index != CurrentPage || index == int(Page::Unused)) return;
  QWidget* page = dane[size_t(index)];
  const float width = WidthOf(page);
  const float height = HeightOf(page);
  auto keepPlace = [this](QWidget* w, float newWidth, float newHeight) {
    PlaceTwips(w, LeftOf(w), TopOf(w), newWidth, newHeight);
  };
  switch (index) {
    case int(Page::Start):
      keepPlace(MainInfo, width, height);
      break;
    case int(Page::Faktury):
      keepPlace(Faktury_Lista, width, height - TopOf(Faktury_Lista));
      keepPlace(FakturyTitle, width, HeightOf(FakturyTitle));
      break;
    case int(Page::Zamowienia):
      keepPlace(ZleceniaList, width, height - TopOf(ZleceniaList));
      keepPlace(ZamowieniaDate, width, HeightOf(ZamowieniaDate));
      break;
    case int(Page::Terminarz): {
      const bool room = TerminarzMiniCalendar->ColWidth() * TwipsX() + 720 < width && height > 600;
      if (!room) {
        SetShown(TerminarzList, false);
        SetShown(TerminarzPrev, false);
        break;
      }
      SetShown(TerminarzList, true);
      TerminarzMiniCalendar->SetRows(CalendarRows(height, TerminarzMiniCalendar->RowHeight(), TwipsY()));
      keepPlace(TerminarzMiniCalendar, WidthOf(TerminarzMiniCalendar), height);
      const float calendarWidth = float(TerminarzMiniCalendar->width() * TwipsX());
      PlaceTwips(TerminarzMiniCalendar, width - calendarWidth, TopOf(TerminarzMiniCalendar), calendarWidth,
                 HeightOf(TerminarzMiniCalendar));
      keepPlace(TerminarzList, width - calendarWidth - 120, height);
      break;
    }
    case int(Page::Kontrahenci):
    case int(Page::Towar): {
      ListView* list = index == int(Page::Kontrahenci) ? Kontrahenci_Lista : Towar_Lista;
      if (LeftOf(list) + 600 < width) {
        SetShown(list, true);
        keepPlace(list, width - LeftOf(list), height);
      } else {
        SetShown(list, false);
      }
      SetShown(KatMain, WidthOf(KatMain) < width);
      break;
    }
    case int(Page::Kasa):
      if (width > 600 && height > 600) {
        SetShown(KasaList, true);
        keepPlace(KasaList, width, height - TopOf(KasaList));
        keepPlace(Kasa_Title, width, HeightOf(Kasa_Title));
        keepPlace(KasaButtons, width, height - TopOf(KasaButtons));
      } else {
        SetShown(KasaList, false);
      }
      break;
    case int(Page::Dluznicy):
      if (width > 600 && height > 600) {
        if (DluznicyList->isHidden()) {
          DluznicyList->show();
          DluznicyRodzaj->show();
        }
        keepPlace(DluznicyList, width, height - TopOf(DluznicyList));
        keepPlace(DluznicyRodzaj, width, HeightOf(DluznicyRodzaj));
      } else if (!DluznicyList->isHidden()) {
        DluznicyList->hide();
        DluznicyRodzaj->hide();
      }
      break;
    case int(Page::Poczta):
      for (QWidget* sub : dane_poczta) PlaceTwips(sub, 0, 0, width, height);
      break;
    default:
      break;
  }
}
