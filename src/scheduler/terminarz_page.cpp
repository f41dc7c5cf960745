#include "scheduler/terminarz_page.h"

#include <QAction>
#include <QList>

#include "platform/vb.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarz_clock.h"
#include "scheduler/terminarz_data.h"
#include "scheduler/terminarz_rules.h"
#include "scheduler/terminarzlist2.h"
#include "scheduler/terminarzpreview.h"
#include "shared/guard.h"
#include "shared/imagelist.h"
#include "shared/state.h"

TerminarzPage::TerminarzPage(TerminarzList2* list, GraphicalCalendar* calendar, TerminarzPreview* preview,
                             TerminarzPageHost host, QObject* parent)
    : QObject(parent), list_(list), calendar_(calendar), preview_(preview), host_(std::move(host)) {
  setObjectName(QStringLiteral("TerminarzPage"));
  connect(calendar_, &GraphicalCalendar::DateChange, this,
          Guarded([this] { list_->Refresh(calendar_->value()); }));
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
  calendar_->SetSelectedDates(
      terminarz::DayMarks(*CurrentDatabase, dateStart, calendar_->Rows() * calendar_->Cols()));
  calendar_->update();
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
        TerminarzPreviewItem* item = preview_->Add();
        item->Temat = terminarz::DecodeSubject(plan.temat) + (plan.cykl ? QStringLiteral("°") : QString());
        item->Icon = plan.ikona > 1 && host_.Icons ? host_.Icons->Picture(plan.ikona - 1) : QPixmap();
        item->Tresc = plan.tresc;
        if (!plan.kontrahent.isEmpty()) item->Tresc += QStringLiteral("\n\nKontrahent:\n") + plan.kontrahent;
      }
      preview_->Update();
    }
  }
  if (host_.SetButtonsEnabled) host_.SetButtonsEnabled();
}

void TerminarzPage::ItemDblClick(const QString& key) {
  if (!key.isEmpty()) {
    if (host_.RunCommand) host_.RunCommand(QStringLiteral("TerminarzMnuEdit"));
  } else if (host_.NewPlan) {
    host_.NewPlan();
  }
}

void TerminarzPage::MouseUp(int button) {
  if (button != 2) return;
  if (host_.SetButtonsEnabled) host_.SetButtonsEnabled();
  if (host_.PopupMenu) host_.PopupMenu();
}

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
  const qsizetype count = CurrentDatabase ? terminarz::DayIds(*CurrentDatabase, day).size() : 0;
  if (!host_.SetStatusText) return;
  host_.SetStatusText(1, QStringLiteral("Liczba planów w tym dniu: ") + QString::number(count));
  host_.SetStatusText(2, QStringLiteral("Wybrana data: ") +
                             vb::FormatDate(day, QStringLiteral("d mmmm yyyy")) +
                             (day == terminarz::Today() ? QStringLiteral(" (dziś)") : QString()));
}

bool TerminarzPage::SlotHasEntry() const { return !list_->SelectedItem().Key.isEmpty(); }
