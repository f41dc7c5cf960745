#include "registers/terminarz_page.h"

#include <QAction>
#include <QCursor>
#include <QDateTimeEdit>
#include <QList>
#include <QMenu>
#include <QPixmap>
#include <QTimer>

#include "controls/bluecommand.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/kontrahenci_mini.h"
#include "reports/printer.h"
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
  item.Icon = ikona > 1 && icons ? icons->Picture(ikona - 1) : QPixmap();
  item.Tresc = tresc;
  if (!kontrahent.isEmpty()) item.Tresc += QStringLiteral("\n\nKontrahent:\n") + kontrahent;
}

}  // namespace

TerminarzPage::TerminarzPage(Panel& panel)
    : QObject(&panel),
      panel_(panel),
      list_(panel.TerminarzList),
      calendar_(panel.TerminarzMiniCalendar),
      preview_(panel.TerminarzPrev) {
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

TerminarzPage& TerminarzPage::Of(Panel& panel) {
  auto* page = panel.findChild<TerminarzPage*>(QStringLiteral("TerminarzPage"), Qt::FindDirectChildrenOnly);
  return page ? *page : *new TerminarzPage(panel);
}

void TerminarzPage::Refresh(const QDate& day) { list_->Refresh(day); }

void TerminarzPage::BuildMarks(QDate& dateStart) {
  if (!CurrentDatabase) return;
  marksMonths_ = calendar_->Rows() * calendar_->Cols();
  marksByPlan_ = terminarz::DayMarksByPlan(*CurrentDatabase, dateStart, marksMonths_);
  marksStart_ = dateStart;
  QStringList marks;
  for (const QStringList& own : std::as_const(marksByPlan_)) marks += own;
  calendar_->SetSelectedDates(marks);
  calendar_->update();
}

void TerminarzPage::WritePlans(const QList<qint64>& ids) {
  if (!CurrentDatabase) return;
  list_->WritePlans(ids);
  if (!marksStart_.isValid()) {
    calendar_->RaisePositionChange();
  } else {
    // The marks the plans had go, the ones they have now come; the other
    // plans' stay as they are.
    QDate start = marksStart_;
    const QHash<qint64, QStringList> now =
        terminarz::DayMarksByPlan(*CurrentDatabase, start, marksMonths_, ids);
    QStringList marks = calendar_->GetSelectedDates();
    for (qint64 id : ids) {
      for (const QString& day : marksByPlan_.value(id)) marks.removeOne(day);
      marksByPlan_.remove(id);
    }
    for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
      marksByPlan_.insert(it.key(), it.value());
      marks += it.value();
    }
    calendar_->SetSelectedDates(marks);
    calendar_->update();
  }
}

void TerminarzPage::ShowPreview(const QString& key) {
  const QList<qint64> ids = terminarz::KeyIds(key);
  if (ids.isEmpty()) {
    if (preview_->ValueOfDate().isValid()) preview_->Clear();
  } else if (CurrentDatabase) {
    const QHash<qint64, terminarz::Plan> plans = terminarz::ReadPlans(*CurrentDatabase, ids);
    // A single plan deleted meanwhile leaves the preview as it was.
    if (ids.size() > 1 || !plans.isEmpty()) {
      preview_->Edit();
      for (qint64 id : ids) {
        if (!plans.contains(id)) continue;
        const terminarz::Plan& plan = plans[id];
        preview_->SetValueOfDate(plan.data);
        FillPreviewItem(*preview_->Add(), plan.temat, plan.cykl, plan.ikona, plan.tresc, plan.kontrahent,
                        &panel_.ilTerminarz);
      }
      preview_->Update();
    }
  }
  panel_.SetButtonsEnabled(3);
}

void TerminarzPage::ItemDblClick(const QString& key) {
  if (!key.isEmpty())
    RunPageCommand(panel_, QStringLiteral("TerminarzMnuEdit"));
  else
    NewPlan();
}

void TerminarzPage::MouseUp(int button) {
  if (button != 2) return;
  panel_.SetButtonsEnabled(3);
  ShowPopupMenu(*panel_.TerminarzMnu, QCursor::pos());
}

void TerminarzPage::SetView(int index) {
  QAction* oneDay = panel_.MenuEntry(QStringLiteral("mnuWidokDzien"));
  QAction* sixDays = panel_.MenuEntry(QStringLiteral("mnuWidokTydzien"));
  if (list_->Version() == index) {
    // A click on the ticked entry leaves the tick where it was.
    if (QAction* ticked = index == 0 ? oneDay : sixDays) ticked->setChecked(true);
    return;
  }
  if (oneDay) oneDay->setChecked(index == 0);
  if (sixDays) sixDays->setChecked(index == 1);
  list_->SetVersion(index);
}

void TerminarzPage::SetStatus() {
  const QDate day = calendar_->value();
  // The planner knows the count of the day it shows; another day is read.
  const std::optional<int> shown = list_->PlansOfDay(day);
  const qsizetype count = shown             ? *shown
                          : CurrentDatabase ? terminarz::DayIds(*CurrentDatabase, day).size()
                                            : 0;
  panel_.SetStatusText(Page::Terminarz, 1,
                       QStringLiteral("Liczba planów w tym dniu: ") + QString::number(count));
  panel_.SetStatusText(Page::Terminarz, 2,
                       QStringLiteral("Wybrana data: ") + vb::FormatDate(day, QStringLiteral("d mmmm yyyy")) +
                           (day == terminarz::Today() ? QStringLiteral(" (dziś)") : QString()));
}

bool TerminarzPage::SlotHasEntry() const { return !list_->SelectedItem().Key.isEmpty(); }

// ---------------------------------------------------------------- commands

NewPlanHost TerminarzPage::EditorHost() {
  NewPlanHost editor;
  editor.Icons = &panel_.ilTerminarz;
  editor.RaisePositionChange = [this] { calendar_->RaisePositionChange(); };
  editor.AddItem = [this](qint64 id, const QDateTime& at) { list_->AddItem(id, at); };
  editor.Draws = list_;
  editor.PickContractor = [](QString& id, QString& name) {
    clsKontrahenciMini picker;
    picker.MultiSelect = false;
    picker.Show();
    id = picker.Id;
    name = picker.Nazwa;
    return !id.isEmpty();
  };
  return editor;
}

QDateTime TerminarzPage::NewPlanMoment() const {
  const TItem slot = list_->SelectedItem();
  const QTime time = slot.Data.isValid() ? slot.Data.time() : QTime(0, 0);
  return QDateTime(list_->SelectedDate(), time);
}

void TerminarzPage::NewPlan() {
  Terminarz_NewPlan editor(EditorHost(), &panel_);
  editor.poleData->setDateTime(NewPlanMoment());
  editor.SetIcon(1);
  ShowModal(editor);
  CheckReminders();
}

void TerminarzPage::ShowChooser(int operation) {
  TerminarzSelectPlan::Host chooserHost;
  chooserHost.OpenPlan = [this](qint64 id) { OpenPlan(id, false); };
  chooserHost.RefreshPlanner = [this] { list_->Refresh(calendar_->value()); };
  TerminarzSelectPlan chooser(chooserHost, operation, &panel_);
  chooser.Fill(list_->SelectedItem().Key, &panel_.ilTerminarz);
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
  // The planner and the marks show the deletion themselves.
  ChangeHints hints;
  hints.Applied(list_);
  bool recurring = false;
  if (ids.size() == 1) {
    if (vb::AskDestructive(QStringLiteral("Czy na pewno chcesz usunąć ten plan?")) && CurrentDatabase) {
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

void TerminarzPage::DeleteFinish(bool recurringDeleted) {
  if (recurringDeleted) {
    calendar_->RaisePositionChange();
  } else if (CurrentDatabase && terminarz::DayIds(*CurrentDatabase, calendar_->value()).isEmpty()) {
    const QString day = calendar_->value().toString(QStringLiteral("yyyy-MM-dd"));
    QStringList marks = calendar_->GetSelectedDates();
    marks.removeAll(day);
    calendar_->SetSelectedDates(marks);
    calendar_->Refresh();
  }
}

bool TerminarzPage::OpenPlan(qint64 id, bool readOnly) {
  if (!CurrentDatabase) return false;
  const std::optional<terminarz::PlanFields> fields = terminarz::LoadPlanFields(*CurrentDatabase, id);
  if (!fields) return false;
  panel_.Terminarz_plany.stop();
  Terminarz_NewPlan editor(EditorHost(), &panel_);
  editor.ShowFields(*fields);
  if (readOnly) editor.ButtonSave->hide();
  editor.MemId = id;
  editor.SetStart();
  connect(&editor, &Terminarz_NewPlan::PlanChanged, this,
          [this](const QDateTime& newDate, const QDateTime& oldDate, bool, qint64 key) {
            RunGuarded([&] { PlanChanged(newDate, oldDate, key); });
          });
  ShowModal(editor);
  panel_.Terminarz_plany.start();
  return true;
}

void TerminarzPage::PlanChanged(const QDateTime& newDate, const QDateTime& oldDate, qint64 key) {
  CheckReminders();
  list_->UpdateItem(key, oldDate, newDate);
  ShowPreview(list_->SelectedItem().Key);
}

void TerminarzPage::Porzadkuj(const QString& openingType) {
  PorzadkujHost listHost;
  listHost.Icons = &panel_.ilTerminarz;
  listHost.OpenPlan = [this](qint64 id) { OpenPlan(id, false); };
  listHost.RaisePositionChange = [this] { calendar_->RaisePositionChange(); };
  listHost.RefreshPlanner = [this] { list_->Refresh(calendar_->value()); };
  TerminarzPorzadkuj list(listHost, &panel_);
  list.OpeningType = openingType;
  list.Form_Load();
  ShowModal(list);
}

void TerminarzPage::Drukuj() {
  Terminarz_Drukuj::Host printHost;
  printHost.CountDay = [](const QDate& day) {
    return CurrentDatabase ? int(terminarz::DayIds(*CurrentDatabase, day).size()) : 0;
  };
  printHost.Print = [](const QList<QDate>& days) {
    std::unique_ptr<VBReport> report = RaportTerminarz(days);
    PrintReport(report.get());
  };
  Terminarz_Drukuj dialog(printHost, calendar_->value(), &panel_);
  ShowModal(dialog);
}

// ---------------------------------------------------------------- timers

void TerminarzPage::CheckOverdue() {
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
  if (panel_.Terminarz_plany.interval() != 60000) panel_.Terminarz_plany.setInterval(60000);
  checkingReminders_ = true;
  try {
    const QDateTime now = terminarz::Now();
    const QStringList shown = panel_.ShownReminders;
    for (const terminarz::DueReminder& plan : terminarz::DueReminders(*CurrentDatabase, now, shown)) {
      terminarz::RecordReminder(*CurrentDatabase, plan.id, now);
      panel_.ShownReminders << terminarz::ShownReminderText(plan.id, now);
      auto* window = new Terminarz_PlanShow([this](qint64 id) { OpenPlan(id, false); }, &panel_);
      TerminarzPreview* preview = window->ShowTermin;
      preview->Edit();
      preview->SetValueOfDate(plan.occurrence);
      FillPreviewItem(*preview->Add(), plan.temat, plan.cykl, plan.ikona, plan.tresc, plan.kontrahent,
                      &panel_.ilTerminarz);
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

// ---------------------------------------------------------------- install

void InstallTerminarz() {
  PageHooks.TerminarzList_Refresh = [](Panel& panel, const QDate& day) {
    TerminarzPage::Of(panel).Refresh(day);
  };
  PageHooks.Terminarz_WritePlans = [](Panel& panel, const QList<qint64>& ids) {
    TerminarzPage::Of(panel).WritePlans(ids);
  };
  PageHooks.Terminarz_SetStatus = [](Panel& panel) { TerminarzPage::Of(panel).SetStatus(); };
  PageHooks.TerminarzSlotHasEntry = [](Panel& panel) { return TerminarzPage::Of(panel).SlotHasEntry(); };
  PageHooks.Terminarz_New = [](Panel& panel) { TerminarzPage::Of(panel).NewPlan(); };
  PageHooks.TerminarzOpenPlan = [](Panel& panel, qint64 id, bool readOnly) {
    return TerminarzPage::Of(panel).OpenPlan(id, readOnly);
  };
  PageHooks.CheckZalegla_Timer = [](Panel& panel) { TerminarzPage::Of(panel).CheckOverdue(); };
  PageHooks.Terminarz_plany_Timer = [](Panel& panel) { TerminarzPage::Of(panel).CheckReminders(); };
  RegisterCommand(QStringLiteral("TerminarzMnuNew"),
                  [](Panel& panel) { TerminarzPage::Of(panel).NewPlan(); });
  RegisterCommand(QStringLiteral("TerminarzMnuEdit"), [](Panel& panel) { TerminarzPage::Of(panel).Edit(); });
  RegisterCommand(QStringLiteral("TerminarzMnuDel"), [](Panel& panel) { TerminarzPage::Of(panel).Delete(); });
  // The toolbar key has asked for the printer already; the menu entry asks.
  RegisterCommand(QStringLiteral("Terminarz_Drukuj"),
                  [](Panel& panel) { TerminarzPage::Of(panel).Drukuj(); });
  RegisterCommand(QStringLiteral("TerminarzMnuPrint"), [](Panel& panel) {
    if (PrinterReady()) TerminarzPage::Of(panel).Drukuj();
  });
  RegisterCommand(QStringLiteral("TerminarzPorzadkuj"),
                  [](Panel& panel) { TerminarzPage::Of(panel).Porzadkuj(QString()); });
  RegisterCommand(QStringLiteral("mnuWidokDzien"), [](Panel& panel) { TerminarzPage::Of(panel).SetView(0); });
  RegisterCommand(QStringLiteral("mnuWidokTydzien"),
                  [](Panel& panel) { TerminarzPage::Of(panel).SetView(1); });
}
