#pragma once
// The scheduler page of the main window (section "terminarz"): the day
// planner, the month calendar and the plan preview of the side pane. The
// calendar's day sets the planner's day and the shown months get their day
// marks; the planner's selection fills the preview; the view choice switches
// the planner between one day and six days; the status line counts the plans
// of the day. The page owns its planner, calendar, menu, pictures and its two
// timers (the overdue check once after the load, the reminders every
// minute); InstallTerminarz() installs it and registers its commands.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "mainwindow/sectionpage.h"
#include "shared/imagelist.h"

class GraphicalCalendar;
class Panel;
class QMenu;
class TerminarzList2;
class TerminarzPreview;
struct NewPlanHost;
namespace terminarz {
struct DueReminder;
}

class TerminarzPage final : public QObject, public SectionPage {
  Q_OBJECT
 public:
  TerminarzPage();
  ~TerminarzPage() override;
  // The page of a main window, or null when it is not installed.
  static TerminarzPage* Of(const Panel& panel);

  // ---- Its part of the main window ----
  SectionInfo Section() const override;
  unsigned Kinds() const override;
  // The planner and the calendar on its stacked page, the preview of the
  // side pane connected, its menu "Terminarz" with "Widok" and the timers.
  void Build(Panel& panel, QWidget* page) override;
  // The planner's pictures, the calendar on the day of the load and its
  // notices of the shown months started (the first marks), no reminder
  // shown yet, the timers started.
  void Load(Panel& panel, const QDate& today) override;
  // The reminder records older than a day go, inside the close's
  // transaction.
  void KeepChoices(Panel& panel) override;
  // The timers stopped and the reminders shown forgotten.
  void Unload(Panel& panel) override;
  // The first show opens on today; later shows keep the day the user chose
  // and read it again when plans were saved elsewhere meanwhile (a
  // contractor's event, an invoice).
  void Show(Panel& panel, bool stale) override;
  // The page's own commands and windows draw their change in the planner
  // and the marks themselves; plans named by the notice are written alone.
  void Changed(Panel& panel, const ChangeNotice& notice) override;
  void WriteStatus(Panel& panel) override;
  // The preview follows the planner's selection.
  void WriteSidePane(Panel&) override {}
  void Resize(Panel& panel, float width, float height) override;
  QMenu* Menu(const Panel&) const override { return TerminarzMnu; }
  bool RunToolbarKey(Panel& panel, const QString& key) override;
  bool RunSharedKey(Panel& panel, const QString& key) override;
  bool EnableCommands(Panel& panel, const QString& key) override;

  // ---- Its controls and state ----
  TerminarzList2* TerminarzList = nullptr;
  GraphicalCalendar* TerminarzMiniCalendar = nullptr;
  QMenu* TerminarzMnu = nullptr;
  QMenu* mnuWidok = nullptr;
  // The page was shown since the load (its first show opens on today).
  bool TerminarzShown = false;
  // The reminders shown since the load ("id;yyyy-MM-dd hh:mm:ss").
  QStringList ShownReminders;
  // The pictures of the plans (the planner, the preview, the editors).
  ImageList ilTerminarz;
  // The overdue check (once, just after the load) and the reminder check
  // (one second after the load, then every minute).
  QTimer CheckZalegla;
  QTimer Terminarz_plany;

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
  // A reminder's preview filled with its plan at its occurrence.
  void FillReminder(TerminarzPreview& preview, const terminarz::DueReminder& plan);

 private:
  void ItemDblClick(const QString& key);
  void MouseUp(int button);
  QDateTime NewPlanMoment() const;
  NewPlanHost EditorHost();
  void ShowChooser(int operation);
  void DeleteFinish(bool recurringDeleted);
  // The planner on the calendar's day and the marks of the shown months.
  void Reload();

  Panel* panel_ = nullptr;
  TerminarzPreview* preview_ = nullptr;
  bool checkingReminders_ = false;
  // The marks of the shown months by plan, as last built (for WritePlans),
  // from that first day over that many months.
  QHash<qint64, QStringList> marksByPlan_;
  QDate marksStart_;
  int marksMonths_ = 0;
};

// Installs the scheduler page, sets the hooks through which the start page
// opens a plan and starts a new one, and registers the page's commands: the
// plan commands, the view entries, day printing and the tidy-up list.
void InstallTerminarz();
