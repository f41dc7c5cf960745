/*
 * Ties a calendar, a day planner and a side preview together: a date change refreshes the planner
 * and the status, and a planner selection fills the preview. Build creates and connects the
 * controls, Load then gives them pictures and a date and starts the timers, and the first Show
 * reads the planner. Commands started here update the planner and the day marks directly, while
 * other changes arrive through Changed, as named plans or as a full reload. The marks kept from
 * the last full build let later updates replace the marks of single plans. Editors and lists run
 * as local dialogs that call back through host structs.
 */
#include "registers/terminarz_page.h"

#include <QAction>
#include <QActionGroup>
#include <QColor>
#include <QCursor>
#include <QDateTimeEdit>
#include <QList>
#include <QMenu>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTimer>
#include <functional>
#include <memory>

#include "controls/bluecommand.h"
#include "controls/toolbarn.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "mainwindow/sectionpage.h"
#include "platform/askdestructive.h"
#include "platform/clock.h"
#include "platform/db.h"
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
  // The degree sign is added after the decoding, so DecodeSubject sees only the stored subject.
  item.Temat = terminarz::DecodeSubject(temat) + (cykl ? QStringLiteral("°") : QString());
  // The picture number is one below ikona: 5 takes picture 4. An ikona of 1 or less, or a null
  // icons pointer, gives an empty pixmap.
  item.Icon = ikona > 1 && icons ? icons->Picture(ikona - 1) : QPixmap();
  item.Tresc = tresc;
  if (!kontrahent.isEmpty()) item.Tresc += QStringLiteral("\n\nKontrahent:\n") + kontrahent;
}

}  // namespace

TerminarzPage::TerminarzPage() {
  setObjectName(QStringLiteral("TerminarzPage"));
  CheckZalegla.setInterval(1);
  Terminarz_plany.setInterval(1000);
  connect(&CheckZalegla, &QTimer::timeout, this, Guarded([this] {
    // A QTimer repeats by default, so without this stop the overdue check would run again at every
    // timeout.
    CheckZalegla.stop();
    CheckOverdue();
  }));
  connect(&Terminarz_plany, &QTimer::timeout, this, Guarded([this] {
    // Only the first tick comes after one second; changing the interval of a running timer
    // restarts it with the new one.
    Terminarz_plany.setInterval(60000);
    CheckReminders();
  }));
}

TerminarzPage::~TerminarzPage() {
  // The pictures go with the page, before the window's controls.
  if (TerminarzList) TerminarzList->SetImageList(nullptr);
}

TerminarzPage* TerminarzPage::Of(const Panel& panel) { return panel.PageOf<TerminarzPage>(); }

SectionInfo TerminarzPage::Section() const {
  // Of the keys in this list, new, edit, del and print have their branch in RunToolbarKey, view
  // and porzadkuj in RunSharedKey.
  return {"terminarz", QStringLiteral("Terminarz"),         Page::Terminarz,
          3,           "new;edit;del;view;print;porzadkuj", SidePane::Preview};
}

unsigned TerminarzPage::Kinds() const { return Change::Plans; }

void TerminarzPage::Build(Panel& panel, QWidget* page) {
  // Kept because the signal handlers and commands get no Panel argument and still need the window.
  panel_ = &panel;
  preview_ = panel.TerminarzPrev;

  TerminarzList = new TerminarzList2(page);
  TerminarzList->setObjectName(QStringLiteral("TerminarzList"));
  panel.PlaceTwips(TerminarzList, 0, 0, 2775, 4575);
  TerminarzMiniCalendar = new GraphicalCalendar(page);
  TerminarzMiniCalendar->setObjectName(QStringLiteral("TerminarzMiniCalendar"));
  TerminarzMiniCalendar->SetSelectedForeColor(QColor(255, 255, 255));
  TerminarzMiniCalendar->SetTodayBorderColor(QColor(255, 0, 0));
  // Sized for a single month cell plus two pixels; Resize sets the real number of rows later.
  TerminarzMiniCalendar->resize(int(TerminarzMiniCalendar->ColWidth()) + 2,
                                int(TerminarzMiniCalendar->RowHeight()) + 2);
  TerminarzMiniCalendar->move(page->width() - TerminarzMiniCalendar->width(), 0);

  TerminarzMnu = panel.AddSectionMenu(QStringLiteral("Terminarz"));
  panel.AddEntry(TerminarzMnu, QStringLiteral("TerminarzMnuNew"), QStringLiteral("Nowy plan"));
  panel.AddEntry(TerminarzMnu, QStringLiteral("TerminarzMnuEdit"), QStringLiteral("Edytuj plan"));
  TerminarzMnu->addSeparator();
  // "Widok" goes between these two separators.
  TerminarzMnu->addSeparator();
  panel.AddEntry(TerminarzMnu, QStringLiteral("TerminarzMnuPrint"), QStringLiteral("Drukuj..."));
  TerminarzMnu->addSeparator();
  panel.AddEntry(TerminarzMnu, QStringLiteral("TerminarzMnuDel"), QStringLiteral("Usuń plan"));
  mnuWidok = new QMenu(QStringLiteral("Widok"), &panel);
  // An action group is exclusive by default, so ticking one view clears the other.
  auto* views = new QActionGroup(mnuWidok);
  for (QAction* view :
       {panel.AddEntry(mnuWidok, QStringLiteral("mnuWidokDzien"), QStringLiteral("Jeden dzień")),
        panel.AddEntry(mnuWidok, QStringLiteral("mnuWidokTydzien"), QStringLiteral("6 dni"))}) {
    view->setCheckable(true);
    views->addAction(view);
  }
  panel.MenuEntry(QStringLiteral("mnuWidokDzien"))->setChecked(true);
  // Position 3 counts the separators too: new is 0, edit 1, the first separator 2 and the second
  // 3, so the submenu goes in front of the second. An entry added above it shifts this number.
  TerminarzMnu->insertMenu(TerminarzMnu->actions().value(3), mnuWidok);

  connect(TerminarzMiniCalendar, &GraphicalCalendar::DateChange, this, Guarded([this] {
            TerminarzList->Refresh(TerminarzMiniCalendar->value());
            // The status speaks of the day the planner shows.
            SetStatus();
          }));
  // BuildMarks may change dateStart through the reference, which reaches the calendar because the
  // handler runs directly inside the signal.
  connect(TerminarzMiniCalendar, &GraphicalCalendar::PositionChange, this,
          Guarded([this](QDate& dateStart, bool&) { BuildMarks(dateStart); }));
  connect(TerminarzList, &TerminarzList2::SelectionChange, this,
          Guarded([this](const QString& key) { ShowPreview(key); }));
  connect(TerminarzList, &TerminarzList2::ItemDblClick, this,
          Guarded([this](const QString& key) { ItemDblClick(key); }));
  connect(TerminarzList, &TerminarzList2::MouseUp, this,
          Guarded([this](int button, int, double, double) { MouseUp(button); }));
}

void TerminarzPage::Load(Panel& panel, const QDate& today) {
  // Filled once only, so a load after an unload reuses the pictures.
  if (ilTerminarz.Count() == 0) FillSchedulerImages(ilTerminarz);
  TerminarzList->SetImageList(&ilTerminarz);
  TerminarzList->SetSharedImages(&panel.ImageList1);
  {
    // The planner is read at the page's first show, not at the load.
    const QSignalBlocker quiet(TerminarzMiniCalendar);
    TerminarzMiniCalendar->setValue(today);
  }
  // DueReminders is given this list, so entries of an earlier load would count as shown in this
  // one.
  ShownReminders.clear();
  // Paging the calendar and a day in a month not shown bring other months
  // into view: their marks are built then too.
  RunGuarded([this] { TerminarzMiniCalendar->StartListening(); });
  // Started last, so that no tick finds the page without its pictures, its date or its marks.
  CheckZalegla.start();
  Terminarz_plany.start();
}

void TerminarzPage::KeepChoices(Panel&) {
  // A failed purge leaves the records to the next close; the other pages
  // still keep theirs.
  try {
    // Only a db::Error is swallowed here; another exception would leave the method.
    if (CurrentDatabase) terminarz::PurgeReminderRecords(*CurrentDatabase, platform::Now());
  } catch (const db::Error&) {
  }
}

void TerminarzPage::Unload(Panel&) {
  // The overdue timer is stopped too, since an unload may come before its single tick.
  CheckZalegla.stop();
  Terminarz_plany.stop();
  ShownReminders.clear();
}

void TerminarzPage::Show(Panel& panel, bool stale) {
  panel.Toolbar_main->SetVisible(pageframe::ToolbarKeysOf(*this));
  panel.SetMenuShown(TerminarzMnu, true);
  // The first show reads just the planner, as the marks were requested by StartListening in Load.
  // A later show reads planner and marks when stale is set, and nothing otherwise.
  if (!TerminarzShown)
    Refresh(platform::Today());
  else if (stale)
    Reload();
  TerminarzShown = true;
}

void TerminarzPage::Changed(Panel&, const ChangeNotice& notice) {
  // The planner has already drawn such a change; Delete announces its own this way through its
  // hints.
  if (notice.Applied(TerminarzList)) return;
  const QList<qint64> ids = notice.Ids(Change::Plans);
  // Without ids there is no telling which plans to replace, so an empty list takes the full reload
  // as well.
  if (notice.RowsOnly(Change::Plans) && !ids.isEmpty())
    WritePlans(ids);
  else
    Reload();
}

void TerminarzPage::WriteStatus(Panel&) { SetStatus(); }

void TerminarzPage::Resize(Panel& panel, float width, float height) {
  using namespace pageframe;
  GraphicalCalendar* calendar = TerminarzMiniCalendar;
  // The page is measured in twips and the column in pixels. With a 200 pixel column at 15 twips
  // per pixel, the width must exceed 3000 + 720 = 3720 twips.
  const bool room = calendar->ColWidth() * TwipsX() + 720 < width && height > 600;
  if (!room) {
    // The calendar is left alone here and keeps its last place and size.
    SetShown(TerminarzList, false);
    SetShown(preview_, false);
    return;
  }
  SetShown(TerminarzList, true);
  calendar->SetRows(CalendarRows(height, calendar->RowHeight(), TwipsY()));
  KeepPlace(panel, calendar, WidthOf(calendar), height);
  const float calendarWidth = float(calendar->width() * TwipsX());
  // Placed again from the width it ended up with, so that its right edge meets the page's. On a
  // page 9000 wide with a calendar of 3000 it starts at 6000, and the planner gets 5880, which
  // leaves a gap of 120.
  panel.PlaceTwips(calendar, width - calendarWidth, TopOf(calendar), calendarWidth, HeightOf(calendar));
  KeepPlace(panel, TerminarzList, width - calendarWidth - 120, height);
}

// False means the key has no branch here. Edit, del and print run by command name, so a name
// changed in InstallTerminarz must change here too.
bool TerminarzPage::RunToolbarKey(Panel& panel, const QString& key) {
  if (key == QLatin1String("new")) {
    NewPlan();
  } else if (key == QLatin1String("edit")) {
    RunPageCommand(panel, QStringLiteral("TerminarzMnuEdit"));
  } else if (key == QLatin1String("del")) {
    RunPageCommand(panel, QStringLiteral("TerminarzMnuDel"));
  } else if (key == QLatin1String("print")) {
    // This command skips the PrinterReady question that TerminarzMnuPrint asks.
    RunPageCommand(panel, QStringLiteral("Terminarz_Drukuj"));
  } else {
    return false;
  }
  return true;
}

bool TerminarzPage::RunSharedKey(Panel& panel, const QString& key) {
  if (key == QLatin1String("view")) {
    panel.PopupMenu(mnuWidok);
  } else if (key == QLatin1String("porzadkuj")) {
    RunPageCommand(panel, QStringLiteral("TerminarzPorzadkuj"));
  } else {
    return false;
  }
  return true;
}

bool TerminarzPage::EnableCommands(Panel& panel, const QString& key) {
  // The 3 is the number that ShowPreview and MouseUp pass to SetButtonsEnabled; for another key
  // nothing is changed.
  if (key != QLatin1String("3")) return false;
  const bool entry = SlotHasEntry();
  panel.EnableButton(QStringLiteral("new"), true);
  panel.EnableButton(QStringLiteral("print"), true);
  for (const char* k : {"edit", "del"}) panel.EnableButton(QString::fromLatin1(k), entry);
  for (const char* n : {"TerminarzMnuEdit", "TerminarzMnuDel"})
    panel.EnableEntry(QString::fromLatin1(n), entry);
  return true;
}

void TerminarzPage::Reload() {
  Refresh(TerminarzMiniCalendar->value());
  // The calendar answers by emitting PositionChange, which leads to BuildMarks through the
  // connection made in Build.
  TerminarzMiniCalendar->RaisePositionChange();
}

void TerminarzPage::Refresh(const QDate& day) { TerminarzList->Refresh(day); }

void TerminarzPage::BuildMarks(QDate& dateStart) {
  if (!CurrentDatabase) return;
  // Each calendar cell is a month, so 3 rows of 1 column span 3 months.
  marksMonths_ = TerminarzMiniCalendar->Rows() * TerminarzMiniCalendar->Cols();
  marksByPlan_ = terminarz::DayMarksByPlan(*CurrentDatabase, dateStart, marksMonths_);
  // Stored after the read, because DayMarksByPlan can move dateStart to the first of its month.
  marksStart_ = dateStart;
  QStringList marks;
  // Duplicates are kept on purpose: two plans on one day put that day in the list twice, and
  // WritePlans counts on it when it takes out the marks of just one of them.
  for (const QStringList& own : std::as_const(marksByPlan_)) marks += own;
  TerminarzMiniCalendar->SetSelectedDates(marks);
  TerminarzMiniCalendar->update();
}

void TerminarzPage::WritePlans(const QList<qint64>& ids) {
  if (!CurrentDatabase) return;
  TerminarzList->WritePlans(ids);
  // An invalid start means no marks were built yet, so there is nothing to patch and the full
  // build is requested.
  if (!marksStart_.isValid()) {
    TerminarzMiniCalendar->RaisePositionChange();
  } else {
    // The marks the plans had go, the ones they have now come; the other
    // plans' stay as they are.
    QDate start = marksStart_;
    // The read covers the same months as the last build, and start is a copy, so the call cannot
    // move marksStart_.
    const QHash<qint64, QStringList> now =
        terminarz::DayMarksByPlan(*CurrentDatabase, start, marksMonths_, ids);
    QStringList marks = TerminarzMiniCalendar->GetSelectedDates();
    for (qint64 id : ids) {
      // removeOne takes a single occurrence: when plans 7 and 9 share a day, dropping the mark of
      // 7 leaves the one of 9. An id without stored marks yields an empty list.
      for (const QString& day : marksByPlan_.value(id)) marks.removeOne(day);
      marksByPlan_.remove(id);
    }
    // A plan that is absent from now, because it was deleted or has no day in these months, simply
    // stays without marks.
    for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
      marksByPlan_.insert(it.key(), it.value());
      marks += it.value();
    }
    TerminarzMiniCalendar->SetSelectedDates(marks);
    TerminarzMiniCalendar->update();
  }
}

void TerminarzPage::ShowPreview(const QString& key) {
  const QList<qint64> ids = terminarz::KeyIds(key);
  if (ids.isEmpty()) {
    // A valid date is the sign that the preview holds something; a blank one is not cleared again.
    if (preview_->ValueOfDate().isValid()) preview_->Clear();
  } else if (CurrentDatabase) {
    const QHash<qint64, terminarz::Plan> plans = terminarz::ReadPlans(*CurrentDatabase, ids);
    // A single plan deleted meanwhile leaves the preview as it was.
    if (ids.size() > 1 || !plans.isEmpty()) {
      preview_->Edit();
      // The loop follows the key's ids because a QHash has no defined order; ids that were not
      // found are skipped.
      for (qint64 id : ids) {
        if (!plans.contains(id)) continue;
        const terminarz::Plan& plan = plans[id];
        preview_->SetValueOfDate(plan.data);
        FillPreviewItem(*preview_->Add(), plan.temat, plan.cykl, plan.ikona, plan.tresc, plan.kontrahent,
                        &ilTerminarz);
      }
      preview_->Update();
    }
  }
  // Reached for empty, vanished and filled selections alike, so that the edit and delete buttons
  // follow the slot.
  panel_->SetButtonsEnabled(3);
}

void TerminarzPage::ItemDblClick(const QString& key) {
  // An empty key is a free slot, and the new plan then takes its time from that slot through
  // NewPlanMoment.
  if (!key.isEmpty())
    RunPageCommand(*panel_, QStringLiteral("TerminarzMnuEdit"));
  else
    NewPlan();
}

void TerminarzPage::MouseUp(int button) {
  if (button != 2) return;
  // The entries are enabled or disabled before the menu opens, so that it appears in the right
  // state.
  panel_->SetButtonsEnabled(3);
  ShowPopupMenu(*TerminarzMnu, QCursor::pos());
}

void TerminarzPage::SetView(int index) {
  QAction* oneDay = panel_->MenuEntry(QStringLiteral("mnuWidokDzien"));
  QAction* sixDays = panel_->MenuEntry(QStringLiteral("mnuWidokTydzien"));
  // The planner's Version is the state that counts; the ticks in the menu only follow it.
  if (TerminarzList->Version() == index) {
    // A click on the ticked entry leaves the tick where it was.
    if (QAction* ticked = index == 0 ? oneDay : sixDays) ticked->setChecked(true);
    return;
  }
  if (oneDay) oneDay->setChecked(index == 0);
  if (sixDays) sixDays->setChecked(index == 1);
  TerminarzList->SetVersion(index);
}

void TerminarzPage::SetStatus() {
  const QDate day = TerminarzMiniCalendar->value();
  // The planner knows the count of the day it shows; another day is read.
  const std::optional<int> shown = TerminarzList->PlansOfDay(day);
  // The optional is tested for presence, not for its value, so a planner count of 0 is used as it
  // is. Without that count the database is asked, and without a database the result is 0.
  const qsizetype count = shown             ? *shown
                          : CurrentDatabase ? terminarz::DayIds(*CurrentDatabase, day).size()
                                            : 0;
  panel_->SetStatusText(Page::Terminarz, 1,
                        QStringLiteral("Liczba planów w tym dniu: ") + QString::number(count));
  // The pattern is in VB style, where mmmm is the month's name; Qt's own patterns need MMMM for
  // that.
  panel_->SetStatusText(Page::Terminarz, 2,
                        QStringLiteral("Wybrana data: ") +
                            vb::FormatDate(day, QStringLiteral("d mmmm yyyy")) +
                            (day == terminarz::Today() ? QStringLiteral(" (dziś)") : QString()));
}

bool TerminarzPage::SlotHasEntry() const { return !TerminarzList->SelectedItem().Key.isEmpty(); }

// ---------------------------------------------------------------- commands

NewPlanHost TerminarzPage::EditorHost() {
  // The callbacks capture this page, and the pictures and planner are passed as plain pointers, so
  // an editor must not outlive the page.
  NewPlanHost editor;
  editor.Icons = &ilTerminarz;
  editor.RaisePositionChange = [this] { TerminarzMiniCalendar->RaisePositionChange(); };
  editor.AddItem = [this](qint64 id, const QDateTime& at) { TerminarzList->AddItem(id, at); };
  editor.Draws = TerminarzList;
  editor.PickContractor = [](QString& id, QString& name) {
    clsKontrahenciMini picker;
    picker.MultiSelect = false;
    picker.Show();
    // Both outputs are overwritten even when nothing was picked; only the returned value tells
    // whether there was a choice.
    id = picker.Id;
    name = picker.Nazwa;
    return !id.isEmpty();
  };
  return editor;
}

QDateTime TerminarzPage::NewPlanMoment() const {
  const TItem slot = TerminarzList->SelectedItem();
  // A slot without a valid time gives midnight. The day comes from the planner and not from the
  // slot, so a slot at 14:30 gives the selected date at 14:30.
  const QTime time = slot.Data.isValid() ? slot.Data.time() : QTime(0, 0);
  return QDateTime(TerminarzList->SelectedDate(), time);
}

void TerminarzPage::NewPlan() {
  Terminarz_NewPlan editor(EditorHost(), panel_);
  // The defaults go in before ShowModal, which returns only once the editor is closed.
  editor.poleData->setDateTime(NewPlanMoment());
  editor.SetIcon(1);
  ShowModal(editor);
  // The new plan may be due already, so the check does not wait for the next tick; it runs after a
  // cancelled editor too.
  CheckReminders();
}

void TerminarzPage::ShowChooser(int operation) {
  // Edit passes 0 as the operation and Delete passes 1.
  TerminarzSelectPlan::Host chooserHost;
  chooserHost.OpenPlan = [this](qint64 id) { OpenPlan(id, false); };
  chooserHost.RefreshPlanner = [this] { TerminarzList->Refresh(TerminarzMiniCalendar->value()); };
  TerminarzSelectPlan chooser(chooserHost, operation, panel_);
  chooser.Fill(TerminarzList->SelectedItem().Key, &ilTerminarz);
  ShowModal(chooser);
}

void TerminarzPage::Edit() {
  const QList<qint64> ids = terminarz::KeyIds(TerminarzList->SelectedItem().Key);
  if (ids.isEmpty()) return;
  if (ids.size() == 1)
    OpenPlan(ids.first(), false);
  else
    ShowChooser(0);
}

void TerminarzPage::Delete() {
  const QList<qint64> ids = terminarz::KeyIds(TerminarzList->SelectedItem().Key);
  if (ids.isEmpty()) return;
  // The planner and the marks show the deletion themselves.
  ChangeHints hints;
  // hints lives to the end of the method, so both the direct deletion and the chooser run while it
  // exists.
  hints.Applied(TerminarzList);
  bool recurring = false;
  if (ids.size() == 1) {
    if (vb::AskDestructive(QStringLiteral("Czy na pewno chcesz usunąć ten plan?")) && CurrentDatabase) {
      // Read only after the answer, so a plan that vanished while the question was open is passed
      // over. The planner needs the plan's date to remove it, hence the read before DeletePlan.
      if (const std::optional<terminarz::Plan> plan = terminarz::ReadPlan(*CurrentDatabase, ids.first())) {
        TerminarzList->Remove(plan->data, plan->id);
        recurring = plan->cykl;
        terminarz::DeletePlan(*CurrentDatabase, plan->id);
      }
    }
  } else {
    ShowChooser(1);
  }
  // Also runs when the user said no: the day still has its plan then, so its mark stays.
  DeleteFinish(recurring);
}

void TerminarzPage::DeleteFinish(bool recurringDeleted) {
  // A recurring plan can have marks on many days, so the shown months are built again; otherwise
  // only the calendar's day is looked at.
  if (recurringDeleted) {
    TerminarzMiniCalendar->RaisePositionChange();
  } else if (CurrentDatabase &&
             terminarz::DayIds(*CurrentDatabase, TerminarzMiniCalendar->value()).isEmpty()) {
    // Marks are compared as text, so the day has to be written in the same form as they are.
    const QString day = TerminarzMiniCalendar->value().toString(QStringLiteral("yyyy-MM-dd"));
    QStringList marks = TerminarzMiniCalendar->GetSelectedDates();
    // No plan is left on this day, so every duplicate of its mark goes, unlike in WritePlans.
    marks.removeAll(day);
    TerminarzMiniCalendar->SetSelectedDates(marks);
    TerminarzMiniCalendar->Refresh();
  }
}

bool TerminarzPage::OpenPlan(qint64 id, bool readOnly) {
  if (!CurrentDatabase) return false;
  const std::optional<terminarz::PlanFields> fields = terminarz::LoadPlanFields(*CurrentDatabase, id);
  // This return comes before the timer is stopped, so an unknown id does not leave the reminders
  // switched off.
  if (!fields) return false;
  Terminarz_plany.stop();
  Terminarz_NewPlan editor(EditorHost(), panel_);
  editor.ShowFields(*fields);
  if (readOnly) editor.ButtonSave->hide();
  editor.MemId = id;
  editor.SetStart();
  // The connection ends with the local editor. The handler runs inside the signal, so the inner
  // lambda may capture its arguments by reference.
  connect(&editor, &Terminarz_NewPlan::PlanChanged, this,
          [this](const QDateTime& newDate, const QDateTime& oldDate, bool, qint64 key) {
            RunGuarded([&] { PlanChanged(newDate, oldDate, key); });
          });
  ShowModal(editor);
  // Starts a whole new interval: at 60000 ms the next check comes a minute after the editor
  // closes.
  Terminarz_plany.start();
  return true;
}

void TerminarzPage::PlanChanged(const QDateTime& newDate, const QDateTime& oldDate, qint64 key) {
  CheckReminders();
  // The planner gets the old moment as well as the new one, since the plan may change its slot.
  // The preview follows afterwards, because the selected slot's key can be different by then.
  TerminarzList->UpdateItem(key, oldDate, newDate);
  ShowPreview(TerminarzList->SelectedItem().Key);
}

void TerminarzPage::Porzadkuj(const QString& openingType) {
  PorzadkujHost listHost;
  listHost.Icons = &ilTerminarz;
  listHost.OpenPlan = [this](qint64 id) { OpenPlan(id, false); };
  listHost.RaisePositionChange = [this] { TerminarzMiniCalendar->RaisePositionChange(); };
  listHost.RefreshPlanner = [this] { TerminarzList->Refresh(TerminarzMiniCalendar->value()); };
  TerminarzPorzadkuj list(listHost, panel_);
  // Set before Form_Load, which is called by hand here, so that the load can take the opening type
  // into account.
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
    // The report is built when the dialog asks for printing and freed when this callback ends, so
    // PrintReport has the pointer only for the length of the call.
    std::unique_ptr<VBReport> report = RaportTerminarz(days);
    PrintReport(report.get());
  };
  Terminarz_Drukuj dialog(printHost, TerminarzMiniCalendar->value(), panel_);
  ShowModal(dialog);
}

// ---------------------------------------------------------------- timers

void TerminarzPage::CheckOverdue() {
  bool overdue = false;
  // Only the query is covered by this silent catch; an error in the list opened below goes to the
  // guard around the timer handler.
  try {
    overdue = CurrentDatabase && terminarz::HasOverduePlans(*CurrentDatabase, terminarz::Now());
  } catch (const std::exception&) {
    return;  // tried once per load; no message
  }
  if (overdue) Porzadkuj(QStringLiteral("LST"));
}

void TerminarzPage::FillReminder(TerminarzPreview& preview, const terminarz::DueReminder& plan) {
  preview.Edit();
  // A recurring plan appears at the occurrence that is due, while ShowPreview uses the plan's own
  // date.
  preview.SetValueOfDate(plan.occurrence);
  FillPreviewItem(*preview.Add(), plan.temat, plan.cykl, plan.ikona, plan.tresc, plan.kontrahent,
                  &ilTerminarz);
  preview.Update();
}

void TerminarzPage::CheckReminders() {
  // A run never starts inside another (its error box waits for the user
  // while the timer ticks on), nor while a reminder is unanswered.
  if (checkingReminders_ || Terminarz_PlanShow::AnyOpen() || !CurrentDatabase) return;
  // NewPlan and PlanChanged can get here before the first tick, while the interval is still one
  // second. The comparison matters because setting the interval of a running timer would restart
  // its minute.
  if (Terminarz_plany.interval() != 60000) Terminarz_plany.setInterval(60000);
  checkingReminders_ = true;
  try {
    const QDateTime now = terminarz::Now();
    // A copy for the query; entries added in the loop below are not part of it.
    const QStringList shown = ShownReminders;
    for (const terminarz::DueReminder& plan : terminarz::DueReminders(*CurrentDatabase, now, shown)) {
      // Recorded before the window exists: if this throws, no window opens for the plan, and the
      // ones after it wait for a later check. The record and the text below share one now.
      terminarz::RecordReminder(*CurrentDatabase, plan.id, now);
      ShownReminders << terminarz::ShownReminderText(plan.id, now);
      const QDateTime occurrence = plan.occurrence;
      // The first callback opens the plan in the editor, the second reads it again and returns
      // false when it is gone. The occurrence is captured by value because the loop variable does
      // not last as long as the window. Inside the second callback, shown is the window and hides
      // the list of the same name.
      auto* window = new Terminarz_PlanShow([this](qint64 id) { return OpenPlan(id, false); },
                                            [this, occurrence](Terminarz_PlanShow& shown) {
                                              if (!CurrentDatabase) return false;
                                              const std::optional<terminarz::DueReminder> stored =
                                                  terminarz::ReminderAsStored(*CurrentDatabase, shown.PlanId,
                                                                              occurrence);
                                              if (!stored) return false;
                                              FillReminder(*shown.ShowTermin, *stored);
                                              return true;
                                            },
                                            panel_);
      FillReminder(*window->ShowTermin, plan);
      // The refill callback looks the plan up by this id, so it is set before the window is shown.
      window->PlanId = plan.id;
      // Shown without waiting, so several due plans open their windows in one run.
      window->show();
      window->raise();
    }
  } catch (const std::exception& error) {
    vb::MsgBox(QStringLiteral("4: Wystąpił nieoczekiwany błąd!\n") + QString::fromUtf8(error.what()),
               vb::vbCritical);
  }
  // Reached after success and after a caught error; if the flag stayed set, every later check
  // would return at once.
  checkingReminders_ = false;
}

// ---------------------------------------------------------------- install

namespace {

// A command of the page, run on the window's page when it has one.
auto OnScheduler(void (*run)(TerminarzPage&)) {
  // run is a plain function pointer, so the lambdas passed in cannot capture anything and work
  // only on the page they are given.
  return [run](Panel& panel) {
    if (TerminarzPage* page = TerminarzPage::Of(panel)) run(*page);
  };
}

}  // namespace

void InstallTerminarz() {
  // The factory makes a new page on each call; the commands find theirs through the panel and not
  // through a global.
  InstallSectionPage([] { return std::make_unique<TerminarzPage>(); });
  // The names are those given to the menu entries in Build and used by the key handlers, so a
  // rename has to reach all of them.
  RegisterCommand(QStringLiteral("TerminarzMnuNew"),
                  OnScheduler([](TerminarzPage& page) { page.NewPlan(); }));
  RegisterCommand(QStringLiteral("TerminarzMnuEdit"), OnScheduler([](TerminarzPage& page) { page.Edit(); }));
  RegisterCommand(QStringLiteral("TerminarzMnuDel"), OnScheduler([](TerminarzPage& page) { page.Delete(); }));
  // The toolbar key has asked for the printer already; the menu entry asks.
  RegisterCommand(QStringLiteral("Terminarz_Drukuj"),
                  OnScheduler([](TerminarzPage& page) { page.Drukuj(); }));
  RegisterCommand(QStringLiteral("TerminarzMnuPrint"), OnScheduler([](TerminarzPage& page) {
                    if (PrinterReady()) page.Drukuj();
                  }));
  // Opens the list with an empty type, where CheckOverdue passes LST.
  RegisterCommand(QStringLiteral("TerminarzPorzadkuj"),
                  OnScheduler([](TerminarzPage& page) { page.Porzadkuj(QString()); }));
  RegisterCommand(QStringLiteral("mnuWidokDzien"), OnScheduler([](TerminarzPage& page) { page.SetView(0); }));
  RegisterCommand(QStringLiteral("mnuWidokTydzien"),
                  OnScheduler([](TerminarzPage& page) { page.SetView(1); }));
}
