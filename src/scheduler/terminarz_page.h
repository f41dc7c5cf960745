#pragma once
// The scheduler page: joins the day planner, the month calendar and the plan
// preview. The calendar's day sets the planner's day and the shown months
// get their day marks; the planner's selection fills the preview; the view
// choice switches the planner between one day and six days; the status line
// counts the plans of the day. What the page needs of the main window comes
// through its host.
#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

class GraphicalCalendar;
class ImageList;
class QAction;
class TerminarzList2;
class TerminarzPreview;

struct TerminarzPageHost {
  // The main window's enabling of the page's commands (its key 3).
  std::function<void()> SetButtonsEnabled;
  // The page's menu "Terminarz" as a popup at the pointer.
  std::function<void()> PopupMenu;
  // A page command by name ("TerminarzMnuEdit"), and the new-plan command.
  std::function<void(const QString&)> RunCommand;
  std::function<void()> NewPlan;
  // Status-bar panel 1 or 2.
  std::function<void(int, const QString&)> SetStatusText;
  // The plans' icons (ilTerminarz).
  const ImageList* Icons = nullptr;
  // The view menu's two entries: one day, six days.
  QAction* OneDay = nullptr;
  QAction* SixDays = nullptr;
};

class TerminarzPage : public QObject {
  Q_OBJECT
 public:
  // Connects the controls and starts the calendar's notices of the shown
  // months, which builds the first marks.
  TerminarzPage(TerminarzList2* list, GraphicalCalendar* calendar, TerminarzPreview* preview,
                TerminarzPageHost host, QObject* parent = nullptr);

  // The planner shows that day (or the six days from it).
  void Refresh(const QDate& day);
  // "Liczba planów w tym dniu: n" and "Wybrana data: ..." for the calendar's day.
  void SetStatus();
  // Whether the planner's selected slot holds a plan.
  bool SlotHasEntry() const;
  // The view choice: 0 one day, 1 six days; the ticked one does nothing.
  void SetView(int index);
  // The marks of the shown months from the month of dateStart, which is
  // moved to the 1st.
  void BuildMarks(QDate& dateStart);
  // Fills the preview with the plans of a key list, or clears it.
  void ShowPreview(const QString& key);

 private:
  void ItemDblClick(const QString& key);
  void MouseUp(int button);

  TerminarzList2* list_;
  GraphicalCalendar* calendar_;
  TerminarzPreview* preview_;
  TerminarzPageHost host_;
};
