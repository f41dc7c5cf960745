#pragma once
// The main window loaded on a new firm with the scheduler page installed:
// the scheduler's clock stopped at 5 March 2024, 10:10, the calendar on that
// day and the firm's own plans removed. A test writes its plans, then shows
// the section as the user picks it (Open).
#include <QCoreApplication>

#include "../mainwindow/panel_fixture.h"
#include "../scheduler/terminarz_fixture.h"
#include "controls/menulist2.h"
#include "registers/terminarz_page.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarz_clock.h"
#include "scheduler/terminarzlist2.h"
#include "scheduler/terminarzpreview.h"
#include "support/notices.h"

class SchedulerPageTest : public panelfixture::PanelTest {
 protected:
  // Stopped already here: the planner takes its first selected slot from
  // the clock when the main window builds it.
  SchedulerPageTest() { terminarz::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 10))); }

  void SetUp() override {
    PanelTest::SetUp();
    terminarz::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 10)));
    InstallTerminarz();
    // The timers' checks run when a test calls them.
    PageHooks.CheckZalegla_Timer = nullptr;
    PageHooks.Terminarz_plany_Timer = nullptr;
    Panel& p = PanelTest::Open();
    p.CheckZalegla.stop();
    p.Terminarz_plany.stop();
    Db().Execute(QStringLiteral("DELETE FROM terminarz"));
    list = p.TerminarzList;
    calendar = p.TerminarzMiniCalendar;
    preview = p.TerminarzPrev;
    calendar->setValue(QDate(2024, 3, 5));
    notices.Clear();
  }
  void TearDown() override {
    PanelTest::TearDown();
    terminarz::SetNow(QDateTime());
  }

  // The scheduler section shown, its planner on the calendar's day with the
  // plans written so far, and their marks.
  void Open() {
    Panel& p = *panel;
    panelfixture::ShowPageOf(p, Page::Terminarz);
    page = &TerminarzPage::Of(p);
    page->Refresh(calendar->value());
    calendar->RaisePositionChange();
    QCoreApplication::processEvents();
  }

  db::Database& Db() { return *CurrentDatabase; }
  qint64 Add(const terminarzfixture::PlanRow& plan) { return terminarzfixture::AddPlan(Db(), plan); }
  // Whether a plans' notice was sent since SetUp or the last Clear.
  bool PlansNoticed() const { return notices.Has(Change::Plans); }
  int PlansNotices() const {
    int n = 0;
    for (const ChangeNotice& notice : notices.notices) n += notice.Has(Change::Plans) ? 1 : 0;
    return n;
  }

  TerminarzList2* list = nullptr;
  GraphicalCalendar* calendar = nullptr;
  TerminarzPreview* preview = nullptr;
  TerminarzPage* page = nullptr;
  testsupport::NoticeRecorder notices;
};
