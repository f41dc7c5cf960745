/*
 * Ties the planner list, the calendar and the preview together and runs the commands on plans. A
 * day chosen in the calendar refreshes the list and the status; a slot chosen in the list supplies
 * a key, which KeyIds turns into the plan ids that the preview, Edit and Delete work on. Editors,
 * choosers and lists open modally and reach back through callbacks set up here. After a change the
 * marks, the list and the preview are brought up to date separately. Reminders are checked both on
 * request and after a plan is added or changed, with a flag that keeps two runs apart.
 */
#include "scheduler/terminarz_page.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QList>
#include <QPixmap>
#include <QTimer>

#include "controls/bluecommand.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/printing.h"
#include "reports/vbreport.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarz_clock.h"
#include "scheduler/terminarz_data.h"
#include "scheduler/terminarz_dialogs.h"
#include "scheduler/terminarz_newplan.h"
#include "scheduler/terminarz_plan_data.h"
#include "scheduler/terminarz_porzadkuj.h"
#include "scheduler/terminarz_raport.h"
#include "scheduler/terminarz_rules.h"
#include "scheduler/terminarzlist2.h"
#include "scheduler/terminarzpreview.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/imagelist.h"
#include "shared/modal.h"
#include "shared/state.h"

namespace {

// A plan in a preview: the subject with "°" when it recurs, its icon, the
// text and the linked contractor.
void FillPreviewItem(TerminarzPreviewItem& item, const QString& temat, bool cykl, int ikona,
                     const QString& tresc, const QString& kontrahent, const ImageList* icons) {
  item.Temat = terminarz::DecodeSubject(temat) + (cykl ? QStringLiteral("°") : QString());
  // Icon 1 stands for "(Brak)" and pictures start at 2, so icon 4 shows picture 3. Values of 0 and
  // 1, or a missing image list, give an empty pixmap.
  item.Icon = ikona > 1 && icons ? icons->Picture(ikona - 1) : QPixmap();
  item.Tresc = tresc;
  if (!kontrahent.isEmpty()) item.Tresc += QStringLiteral("\n\nKontrahent:\n") + kontrahent;
}

}  // namespace

TerminarzPage::TerminarzPage(TerminarzList2* list, GraphicalCalendar* calendar, TerminarzPreview* preview,
                             TerminarzPageHost host, QObject* parent)
    : QObject(parent), list_(list), calendar_(calendar), preview_(preview), host_(std::move(host)) {
  setObjectName(QStringLiteral("TerminarzPage"));
  connect(calendar_, &GraphicalCalendar::DateChange, this, Guarded([this] {
            list_->Refresh(calendar_->value());
            // The status speaks of the day the planner shows.
            SetStatus();
          }));
  connect(calendar_, &GraphicalCalendar::PositionChange, this,
          Guarded([this](QDate& dateStart, bool&) { BuildMarks(dateStart); }));
  connect(list_, &TerminarzList2::SelectionChange, this,
          Guarded([this](const QString& key) { ShowPreview(key); }));
  connect(list_, &TerminarzList2::ItemDblClick, this,
          Guarded([this](const QString& key) { ItemDblClick(key); }));
  connect(list_, &TerminarzList2::MouseUp, this,
          Guarded([this](int button, int, double, double) { MouseUp(button); }));
  // Paging the calendar and a day in a month not shown bring other months
  // into view: their marks are built then too.
  RunGuarded([this] { calendar_->StartListening(); });
}

void TerminarzPage::Refresh(const QDate& day) { list_->Refresh(day); }

void TerminarzPage::BuildMarks(QDate& dateStart) {
  if (!CurrentDatabase) return;
  // Marks are worked out for one day per cell, counted from dateStart: 6 rows of 7 columns would
  // ask for 42 days.
  calendar_->SetSelectedDates(
      terminarz::DayMarks(*CurrentDatabase, dateStart, calendar_->Rows() * calendar_->Cols()));
  calendar_->update();
}

// A key can name no plan, one or several. The buttons are updated in each of these cases, as what
// they may do depends on the selection.
void TerminarzPage::ShowPreview(const QString& key) {
  const QList<qint64> ids = terminarz::KeyIds(key);
  if (ids.isEmpty()) {
    // A free slot clears the preview, but only if it is showing a date, which spares a needless
    // redraw.
    if (preview_->ValueOfDate().isValid()) preview_->Clear();
  } else if (CurrentDatabase) {
    const QHash<qint64, terminarz::Plan> plans = terminarz::ReadPlans(*CurrentDatabase, ids);
    // A single plan deleted meanwhile leaves the preview as it was.
    if (ids.size() > 1 || !plans.isEmpty()) {
      preview_->Edit();
      // The loop follows the ids and not the hash, which has no fixed order, so the plans appear
      // as the key lists them. Those deleted meanwhile are skipped.
      for (qint64 id : ids) {
        if (!plans.contains(id)) continue;
        const terminarz::Plan& plan = plans[id];
        // The preview has a single date, so with several plans the last one found decides it.
        preview_->SetValueOfDate(plan.data);
        FillPreviewItem(*preview_->Add(), plan.temat, plan.cykl, plan.ikona, plan.tresc, plan.kontrahent,
                        host_.Icons);
      }
      preview_->Update();
    }
  }
  if (host_.SetButtonsEnabled) host_.SetButtonsEnabled();
}

// A slot with plans goes through the main window's edit command and a free slot through its
// new-plan callback, instead of calling Edit or NewPlan here directly.
void TerminarzPage::ItemDblClick(const QString& key) {
  if (!key.isEmpty()) {
    if (host_.RunCommand) host_.RunCommand(QStringLiteral("TerminarzMnuEdit"));
  } else if (host_.NewPlan) {
    host_.NewPlan();
  }
}

// Only button 2 brings up the menu. The enabled states are refreshed first, so that the menu opens
// with those that fit the current selection.
void TerminarzPage::MouseUp(int button) {
  if (button != 2) return;
  if (host_.SetButtonsEnabled) host_.SetButtonsEnabled();
  if (host_.PopupMenu) host_.PopupMenu();
}

// Index 0 is the one-day view and 1 the six-day view, the same numbers the list keeps as its
// version. Clicking a ticked action unticks it, so choosing the current view has to set the tick
// again before returning.
void TerminarzPage::SetView(int index) {
  if (list_->Version() == index) {
    // A click on the ticked entry leaves the tick where it was.
    if (QAction* ticked = index == 0 ? host_.OneDay : host_.SixDays) ticked->setChecked(true);
    return;
  }
  if (host_.OneDay) host_.OneDay->setChecked(index == 0);
  if (host_.SixDays) host_.SixDays->setChecked(index == 1);
  list_->SetVersion(index);
}

void TerminarzPage::SetStatus() {
  const QDate day = calendar_->value();
  // The plans are counted afresh in the database for the calendar's day; without an open database
  // the count is 0.
  const qsizetype count = CurrentDatabase ? terminarz::DayIds(*CurrentDatabase, day).size() : 0;
  if (!host_.SetStatusText) return;
  host_.SetStatusText(1, QStringLiteral("Liczba planów w tym dniu: ") + QString::number(count));
  host_.SetStatusText(2, QStringLiteral("Wybrana data: ") +
                             vb::FormatDate(day, QStringLiteral("d mmmm yyyy")) +
                             (day == terminarz::Today() ? QStringLiteral(" (dziś)") : QString()));
}

bool TerminarzPage::SlotHasEntry() const { return !list_->SelectedItem().Key.isEmpty(); }

// ---------------------------------------------------------------- commands

namespace {

NewPlanHost EditorHost(const TerminarzPageHost& host, TerminarzList2* list, GraphicalCalendar* calendar) {
  NewPlanHost editor;
  editor.Icons = host.Icons;
  editor.RaisePositionChange = [calendar] { calendar->RaisePositionChange(); };
  editor.AddItem = [list](qint64 id, const QDateTime& at) { list->AddItem(id, at); };
  editor.PickContractor = host.PickContractor;
  return editor;
}

}  // namespace

// The day comes from the list's selected date and the time from the slot: a slot at 10:30 proposes
// that day at 10:30. A slot without a valid time proposes midnight.
QDateTime TerminarzPage::NewPlanMoment() const {
  const TItem slot = list_->SelectedItem();
  const QTime time = slot.Data.isValid() ? slot.Data.time() : QTime(0, 0);
  return QDateTime(list_->SelectedDate(), time);
}

// MemId stays 0, so a save hands the plan to the list through AddItem and emits no PlanChanged.
// Item 1 preselects "(Brak)"; otherwise no icon entry would be chosen.
void TerminarzPage::NewPlan() {
  Terminarz_NewPlan editor(EditorHost(host_, list_, calendar_), host_.Owner);
  editor.poleData->setDateTime(NewPlanMoment());
  editor.SetIcon(1);
  ShowModal(editor);
  CheckReminders();
}

// Serves slots that hold several plans: Edit passes operation 0 and Delete passes 1. The chooser
// is filled from the slot's key before it is shown.
void TerminarzPage::ShowChooser(int operation) {
  TerminarzSelectPlan::Host chooserHost;
  chooserHost.OpenPlan = [this](qint64 id) { OpenPlan(id, false); };
  chooserHost.RefreshPlanner = [this] { list_->Refresh(calendar_->value()); };
  TerminarzSelectPlan chooser(chooserHost, operation, host_.Owner);
  chooser.Fill(list_->SelectedItem().Key, host_.Icons);
  ShowModal(chooser);
}

void TerminarzPage::Edit() {
  const QList<qint64> ids = terminarz::KeyIds(list_->SelectedItem().Key);
  if (ids.isEmpty()) return;
  if (ids.size() == 1)
    OpenPlan(ids.first(), false);
  else
    ShowChooser(0);
}

void TerminarzPage::Delete() {
  const QList<qint64> ids = terminarz::KeyIds(list_->SelectedItem().Key);
  if (ids.isEmpty()) return;
  bool recurring = false;
  if (ids.size() == 1) {
    if (vb::AskDestructive(QStringLiteral("Czy na pewno chcesz usunąć ten plan?")) && CurrentDatabase) {
      // The plan is read before it is deleted, because the list needs its date to remove it and
      // DeleteFinish needs to know whether it recurred. If it is already gone, nothing is removed.
      if (const std::optional<terminarz::Plan> plan = terminarz::ReadPlan(*CurrentDatabase, ids.first())) {
        list_->Remove(plan->data, plan->id);
        recurring = plan->cykl;
        terminarz::DeletePlan(*CurrentDatabase, plan->id);
      }
    }
  } else {
    ShowChooser(1);
  }
  DeleteFinish(recurring);
}

// A recurring plan can have marks on many days, so the calendar rebuilds them all. A single plan
// concerns one day, whose mark goes only when no plan is left there: with two plans on a day,
// deleting one keeps the mark.
void TerminarzPage::DeleteFinish(bool recurringDeleted) {
  if (recurringDeleted) {
    calendar_->RaisePositionChange();
  } else if (CurrentDatabase && terminarz::DayIds(*CurrentDatabase, calendar_->value()).isEmpty()) {
    // The marks are texts and removeAll compares them exactly, so the day must be written in the
    // same form as they are.
    const QString day = calendar_->value().toString(QStringLiteral("yyyy-MM-dd"));
    QStringList marks = calendar_->GetSelectedDates();
    marks.removeAll(day);
    calendar_->SetSelectedDates(marks);
    calendar_->Refresh();
  }
  NotifyChanged(Change::Plans);
}

// True means that the editor was shown, whether or not the user saved; false means no open
// database or no such plan.
bool TerminarzPage::OpenPlan(qint64 id, bool readOnly) {
  if (!CurrentDatabase) return false;
  const std::optional<terminarz::PlanFields> fields = terminarz::LoadPlanFields(*CurrentDatabase, id);
  if (!fields) return false;
  // The timer rests while the editor is open, so no tick starts a reminder check over it. It is
  // stopped only after the early returns, which would otherwise leave it stopped.
  if (host_.ReminderTimer) host_.ReminderTimer->stop();
  Terminarz_NewPlan editor(EditorHost(host_, list_, calendar_), host_.Owner);
  editor.ShowFields(*fields);
  if (readOnly) editor.ButtonSave->hide();
  // The id must be in place before the window opens, because the save uses it to tell a stored
  // plan from a new one. SetStart then takes the date that ShowFields has put in the field.
  editor.MemId = id;
  editor.SetStart();
  // The signal arrives during the save, before the editor closes, so the planner is already up to
  // date when ShowModal returns.
  connect(&editor, &Terminarz_NewPlan::PlanChanged, this,
          [this](const QDateTime& newDate, const QDateTime& oldDate, bool, qint64 key) {
            RunGuarded([&] { PlanChanged(newDate, oldDate, key); });
          });
  ShowModal(editor);
  if (host_.ReminderTimer) host_.ReminderTimer->start();
  return true;
}

// The list moves the plan from its old date to the new one before the preview is filled, because
// the key of the selected slot may change with the move.
void TerminarzPage::PlanChanged(const QDateTime& newDate, const QDateTime& oldDate, qint64 key) {
  CheckReminders();
  list_->UpdateItem(key, oldDate, newDate);
  ShowPreview(list_->SelectedItem().Key);
}

void TerminarzPage::Porzadkuj(const QString& openingType) {
  PorzadkujHost listHost;
  listHost.Icons = host_.Icons;
  listHost.OpenPlan = [this](qint64 id) { OpenPlan(id, false); };
  listHost.RaisePositionChange = [this] { calendar_->RaisePositionChange(); };
  listHost.RefreshPlanner = [this] { list_->Refresh(calendar_->value()); };
  TerminarzPorzadkuj list(listHost, host_.Owner);
  // The opening type is set before Form_Load, which is called by hand here, and both come before
  // the window is shown.
  list.OpeningType = openingType;
  list.Form_Load();
  ShowModal(list);
}

void TerminarzPage::Drukuj() {
  Terminarz_Drukuj::Host printHost;
  printHost.CountDay = [](const QDate& day) {
    return CurrentDatabase ? int(terminarz::DayIds(*CurrentDatabase, day).size()) : 0;
  };
  // The report belongs to this callback and is destroyed when it ends, so PrintReport only borrows
  // the pointer.
  printHost.Print = [](const QList<QDate>& days) {
    std::unique_ptr<VBReport> report = RaportTerminarz(days);
    PrintReport(report.get());
  };
  Terminarz_Drukuj dialog(printHost, calendar_->value(), host_.Owner);
  ShowModal(dialog);
}

// ---------------------------------------------------------------- timers

void TerminarzPage::CheckOverdue() {
  // Only the query stands inside the try block. The window opens after it, so an error raised
  // there is not swallowed by the silent catch.
  bool overdue = false;
  try {
    overdue = CurrentDatabase && terminarz::HasOverduePlans(*CurrentDatabase, terminarz::Now());
  } catch (const std::exception&) {
    return;  // tried once per load; no message
  }
  if (overdue) Porzadkuj(QStringLiteral("LST"));
}

void TerminarzPage::CheckReminders() {
  // A run never starts inside another (its error box waits for the user
  // while the timer ticks on), nor while a reminder is unanswered.
  if (checkingReminders_ || Terminarz_PlanShow::AnyOpen() || !CurrentDatabase) return;
  // From the first run that gets this far the timer ticks once a minute, 60000 milliseconds. The
  // comparison matters because setting the interval restarts a running timer.
  if (host_.ReminderTimer && host_.ReminderTimer->interval() != 60000)
    host_.ReminderTimer->setInterval(60000);
  // Set only after the early return and cleared after the catch block, so a failed query or write
  // does not block later runs.
  checkingReminders_ = true;
  try {
    // One reading of the clock serves the whole run, so the query, the stored record and the shown
    // text agree for every plan.
    const QDateTime now = terminarz::Now();
    const QStringList shown = host_.ShownReminders ? *host_.ShownReminders : QStringList();
    for (const terminarz::DueReminder& plan : terminarz::DueReminders(*CurrentDatabase, now, shown)) {
      // The reminder is recorded before its window appears. If the write fails, no window opens
      // for this plan and the rest of the run is dropped.
      terminarz::RecordReminder(*CurrentDatabase, plan.id, now);
      if (host_.ShownReminders) *host_.ShownReminders << terminarz::ShownReminderText(plan.id, now);
      // Created on the heap because show returns at once and the window has to outlive this pass.
      // The loop goes on, so several reminders can stand open together.
      auto* window = new Terminarz_PlanShow([this](qint64 id) { OpenPlan(id, false); }, host_.Owner);
      TerminarzPreview* preview = window->ShowTermin;
      preview->Edit();
      // Shows the occurrence the reminder is about, whereas ShowPreview shows the date stored with
      // the plan.
      preview->SetValueOfDate(plan.occurrence);
      FillPreviewItem(*preview->Add(), plan.temat, plan.cykl, plan.ikona, plan.tresc, plan.kontrahent,
                      host_.Icons);
      preview->Update();
      window->PlanId = plan.id;
      window->show();
      window->raise();
    }
  } catch (const std::exception& error) {
    vb::MsgBox(QStringLiteral("4: Wystąpił nieoczekiwany błąd!\n") + QString::fromUtf8(error.what()),
               vb::vbCritical);
  }
  checkingReminders_ = false;
}
