#pragma once
// The scheduler's small windows: the chooser "Wybierz plan" among the plans
// of a crowded slot, the reminder window "Aktualny plan terminarza" and the
// day printing dialog "Terminarz - drukowanie".
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

#include "shared/changes.h"

class BlueCommand;
class GraphicalCalendar;
class ImageList;
class QLabel;
class QListWidget;
class QTreeWidget;
class TerminarzPreview;

// One chooser for the edit (0) and delete (1) commands.
class TerminarzSelectPlan : public QDialog {
  Q_OBJECT
 public:
  struct Host {
    std::function<void(qint64)> OpenPlan;
    // The planner reloaded for the calendar's day.
    std::function<void()> RefreshPlanner;
  };
  TerminarzSelectPlan(Host host, int whatOperation, QWidget* parent = nullptr);

  int WhatOperation = 0;
  // Adds the rows of the plans of the key list that still exist and
  // captions the window with the last one's date.
  void Fill(const QString& keys, const ImageList* icons);
  void SetCaption(const QString& caption);

  void ButtonOk_Click();

  QLabel* poleData = nullptr;
  QLabel* opis = nullptr;
  QTreeWidget* TerminarzList = nullptr;
  BlueCommand* ButtonOk = nullptr;
  BlueCommand* ButtonClose = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  Host host_;
};

// The caption of the chooser: "5 maja 2026, godz. 14:30".
QString SelectPlanCaption(const QDateTime& data);

// One reminder, modeless.
// The reminder of a plan, open beside the main window until the user closes
// it. It follows its plan: a write of it elsewhere is shown, a delete is
// said in the window, and "Edytuj" on a plan gone says so.
class Terminarz_PlanShow : public QDialog {
  Q_OBJECT
 public:
  // `openPlan` opens the plan's editor (false when the plan is gone); `fill`
  // writes the plan as stored now into ShowTermin (false when it is gone).
  Terminarz_PlanShow(std::function<bool(qint64)> openPlan, std::function<bool(Terminarz_PlanShow&)> fill,
                     QWidget* parent = nullptr);

  // The kinds of change the window follows.
  static constexpr unsigned kFollows = Change::Plans;

  qint64 PlanId = 0;
  // Whether a reminder window is open.
  static bool AnyOpen();
  // Shows the plan as stored now, or that it is gone.
  void Refill();
  bool PlanGone() const { return gone_; }

  TerminarzPreview* ShowTermin = nullptr;
  QLabel* Info = nullptr;  // "Ten plan został usunięty …", shown when it is
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonEdit = nullptr;

 private:
  void ButtonEdit_Click();

  std::function<bool(qint64)> openPlan_;
  std::function<bool(Terminarz_PlanShow&)> fill_;
  bool gone_ = false;
};

// The days to print, collected from a calendar.
class Terminarz_Drukuj : public QDialog {
  Q_OBJECT
 public:
  // Counts a day's plans, and prints the days (in date order).
  struct Host {
    std::function<int(const QDate&)> CountDay;
    std::function<void(const QList<QDate>&)> Print;
  };
  Terminarz_Drukuj(Host host, const QDate& initialDate, QWidget* parent = nullptr);

  // The listed days in date order.
  QList<QDate> Days() const;

  void ButtonAdd_Click();
  void BlueCommand1_Click();
  void Command2_Click();

  GraphicalCalendar* Kalendarz = nullptr;
  BlueCommand* ButtonAdd = nullptr;
  QListWidget* List1 = nullptr;
  BlueCommand* BlueCommand1 = nullptr;
  QLabel* Label2 = nullptr;
  BlueCommand* Command2 = nullptr;
  BlueCommand* Command1 = nullptr;

 private:
  void SetCount();
  Host host_;
};
