#pragma once
// The scheduler page of the main window: joins the day planner, the month
// calendar and the plan preview. The calendar's day sets the planner's day
// and the shown months get their day marks; the planner's selection fills
// the preview; the view choice switches the planner between one day and six
// days; the status line counts the plans of the day. The page object is a
// child of the main window, made on first use; InstallTerminarz() sets the
// main window's hooks of the page and registers its commands.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class GraphicalCalendar;
class Panel;
class TerminarzList2;
class TerminarzPreview;
struct NewPlanHost;

class TerminarzPage : public QObject {
  Q_OBJECT
 public:
  // Connects the main window's planner, calendar and preview and starts the
  // calendar's notices of the shown months, which builds the first marks.
  explicit TerminarzPage(Panel& panel);
  // The page object of the main window, made on first use.
  static TerminarzPage& Of(Panel& panel);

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
  // Plans written elsewhere, named by a notice: the planner and the marks
  // take only those plans again (the page writes its status after).
  void WritePlans(const QList<qint64>& ids);

  // ---- Commands ----
  // The editor for a new plan at the selected slot's day and time; the
  // reminder check when it has closed.
  void NewPlan();
  // The selected slot's plan in the editor, or the chooser of its plans.
  void Edit();
  // Deletes the selected slot's plan (after the question) or opens the
  // chooser to delete; then the marks and the start page's block.
  void Delete();
  // A stored plan in the editor; false for an unknown id. The reminder
  // timer is off while the editor is open.
  bool OpenPlan(qint64 id, bool readOnly);
  // A stored plan was saved: reminders, its slot, the preview.
  void PlanChanged(const QDateTime& newDate, const QDateTime& oldDate, qint64 key);
  // The tidy-up list for an opening type ("", "LST", "KNT=<id>").
  void Porzadkuj(const QString& openingType);
  // The day printing dialog on the calendar's day.
  void Drukuj();

  // ---- Timers ----
  // Once after start-up: the overdue plans in the tidy-up list. A failure
  // ends the check without a message.
  void CheckOverdue();
  // Every minute: a reminder window for every plan due now.
  void CheckReminders();

 private:
  void ItemDblClick(const QString& key);
  void MouseUp(int button);
  QDateTime NewPlanMoment() const;
  NewPlanHost EditorHost();
  void ShowChooser(int operation);
  void DeleteFinish(bool recurringDeleted);

  Panel& panel_;
  TerminarzList2* list_;
  GraphicalCalendar* calendar_;
  TerminarzPreview* preview_;
  bool checkingReminders_ = false;
  // The marks of the shown months by plan, as last built (for WritePlans),
  // from that first day over that many months.
  QHash<qint64, QStringList> marksByPlan_;
  QDate marksStart_;
  int marksMonths_ = 0;
};

// Sets the main window's hooks of the scheduler page and registers its
// commands: the plan commands, the view entries, day printing and the
// tidy-up list.
void InstallTerminarz();
