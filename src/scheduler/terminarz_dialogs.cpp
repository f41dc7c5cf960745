/*
 * Builds three dialogs that reach the rest of the program through callbacks, each of which may be
 * empty, and through the terminarz functions. The chooser is filled from a key list after
 * construction; its OK either closes it and opens the plan, or deletes the plan and stays open.
 * The reminder is filled by its callback, again on each matching change notice, until the callback
 * reports the plan gone. The printing dialog keeps its days only as the texts of its list rows,
 * which both the duplicate check and Days read back.
 */
#include "scheduler/terminarz_dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarz_data.h"
#include "scheduler/terminarz_plan_data.h"
#include "scheduler/terminarz_rules.h"
#include "scheduler/terminarzpreview.h"
#include "shared/guard.h"
#include "shared/imagelist.h"
#include "shared/state.h"

namespace {

const QString kPlanGone =
    QStringLiteral("Ten plan nie istnieje już w bazie danych (został usunięty w innym oknie programu).");

// The fixed size hint only changes the window frame on Windows, so each dialog also fixes its size
// itself.
Qt::WindowFlags FixedDialog() {
  return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

// The leading stretch pushes the buttons to the right edge. The row has no parent until the caller
// adds it to a layout, which then owns it.
QHBoxLayout* ButtonRow(std::initializer_list<BlueCommand*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (BlueCommand* b : buttons) {
    b->setFixedWidth(81);
    row->addWidget(b);
  }
  return row;
}

}  // namespace

// ---------------------------------------------------------------- chooser

QString SelectPlanCaption(const QDateTime& data) {
  // The backslash keeps the d of "godz." a plain letter; without it the format would put the day
  // number there.
  return vb::FormatDate(data, QStringLiteral("d mmmm yyyy, go\\dz. hh:nn"));
}

// An operation other than 0 or 1 leaves the instruction text empty and makes OK do nothing.
TerminarzSelectPlan::TerminarzSelectPlan(Host host, int whatOperation, QWidget* parent)
    : QDialog(parent), WhatOperation(whatOperation), host_(std::move(host)) {
  setObjectName(QStringLiteral("TerminarzSelectPlan"));
  setWindowFlags(FixedDialog());
  setWindowTitle(QStringLiteral("Wybierz plan"));
  poleData = new QLabel(this);
  poleData->setObjectName(QStringLiteral("poleData"));
  QFont bold = poleData->font();
  bold.setBold(true);
  poleData->setFont(bold);
  opis = new QLabel(this);
  opis->setObjectName(QStringLiteral("opis"));
  if (WhatOperation == 0) opis->setText(QStringLiteral("Wybierz plan, który chcesz włączyć"));
  if (WhatOperation == 1) opis->setText(QStringLiteral("Wybierz plan, który chcesz usunąć"));
  TerminarzList = new QTreeWidget(this);
  TerminarzList->setObjectName(QStringLiteral("TerminarzList"));
  TerminarzList->setHeaderLabels({QStringLiteral("Temat")});
  TerminarzList->setRootIsDecorated(false);
  // An item view receives its mouse presses on the viewport, so a filter on the tree itself would
  // not see them.
  TerminarzList->viewport()->installEventFilter(this);
  ButtonOk = new BlueCommand(WhatOperation == 1 ? QStringLiteral("Usuń") : QStringLiteral("OK"), this);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(poleData);
  layout->addWidget(opis);
  layout->addWidget(TerminarzList);
  layout->addLayout(ButtonRow({ButtonOk, ButtonClose}));
  setFixedSize(275, 293);
  connect(ButtonOk, &BlueCommand::Click, this, Guarded(this, &TerminarzSelectPlan::ButtonOk_Click));
  connect(ButtonClose, &BlueCommand::Click, this, &QDialog::reject);
  // The double click goes through the same path as OK, so in delete mode it asks for confirmation
  // too. The handler works from the selection, not from the item the signal carries.
  connect(TerminarzList, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { ButtonOk_Click(); }));
}

void TerminarzSelectPlan::SetCaption(const QString& caption) {
  poleData->setText(caption);
  setWindowTitle(caption);
}

// Rows are appended without clearing the tree, so a second call adds to the first.
void TerminarzSelectPlan::Fill(const QString& keys, const ImageList* icons) {
  if (!CurrentDatabase) return;
  const QHash<qint64, terminarz::Plan> plans =
      terminarz::ReadPlans(*CurrentDatabase, terminarz::KeyIds(keys));
  QDateTime last;
  // The hash has no order, so the key list is walked again to give the rows its order; ids without
  // a stored plan are skipped.
  for (qint64 id : terminarz::KeyIds(keys)) {
    if (!plans.contains(id)) continue;
    const terminarz::Plan& plan = plans[id];
    auto* row = new QTreeWidgetItem(TerminarzList, {plan.temat});
    row->setData(0, Qt::UserRole, plan.id);
    // Values 0 and 1 show no icon; 2 takes picture 1 of the list, 3 takes picture 2.
    if (plan.ikona > 1 && icons) row->setIcon(0, QIcon(icons->Picture(plan.ikona - 1)));
    last = plan.data;
  }
  // When none of the plans exists any more, the caption stays as it was.
  if (last.isValid()) SetCaption(SelectPlanCaption(last));
}

bool TerminarzSelectPlan::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TerminarzList->viewport() && event->type() == QEvent::MouseButtonPress) {
    // A press beside the rows leaves nothing selected, so OK does nothing.
    if (!TerminarzList->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
      TerminarzList->clearSelection();
      TerminarzList->setCurrentItem(nullptr);
      // The press is consumed here, so the tree's own handling cannot select or start anything
      // after the clearing.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TerminarzSelectPlan::ButtonOk_Click() {
  const QList<QTreeWidgetItem*> selected = TerminarzList->selectedItems();
  if (selected.isEmpty()) return;
  QTreeWidgetItem* row = selected.first();
  const qint64 id = row->data(0, Qt::UserRole).toLongLong();
  if (WhatOperation == 0) {
    // The id is already copied from the row, and the chooser closes before the callback opens the
    // plan.
    accept();
    if (host_.OpenPlan) host_.OpenPlan(id);
  } else if (WhatOperation == 1) {
    if (!vb::AskDestructive(QStringLiteral("Czy na pewno chcesz usunąć ten plan?"))) return;
    // The row goes only when DeletePlan reports success; deleting the item also takes it out of
    // the tree. The window stays open for further deletions.
    if (CurrentDatabase && terminarz::DeletePlan(*CurrentDatabase, id)) delete row;
  }
}

// Accepting, rejecting and closing by the title bar all end here, so the planner is reloaded once
// for all deletions, even when the user leaves with "Anuluj".
void TerminarzSelectPlan::done(int result) {
  if (WhatOperation == 1 && host_.RefreshPlanner) RunGuarded(host_.RefreshPlanner);
  QDialog::done(result);
}

// ---------------------------------------------------------------- reminder

Terminarz_PlanShow::Terminarz_PlanShow(std::function<bool(qint64)> openPlan,
                                       std::function<bool(Terminarz_PlanShow&)> fill, QWidget* parent)
    : QDialog(parent), openPlan_(std::move(openPlan)), fill_(std::move(fill)) {
  setObjectName(QStringLiteral("Terminarz_PlanShow"));
  setWindowFlags(FixedDialog());
  // The window frees itself on closing, so it must be created with new, and a pointer kept to it
  // is invalid afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Aktualny plan terminarza"));
  ShowTermin = new TerminarzPreview(this);
  ShowTermin->setObjectName(QStringLiteral("ShowTermin"));
  ShowTermin->setFixedSize(257, 249);
  ShowTermin->SetBackColor(palette().color(QPalette::Base));
  Info = new QLabel(kPlanGone, this);
  Info->setObjectName(QStringLiteral("Info"));
  Info->setWordWrap(true);
  Info->setFixedWidth(257);
  Info->hide();
  ButtonOK = new BlueCommand(QStringLiteral("OK"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonEdit = new BlueCommand(QStringLiteral("Edytuj"), this);
  ButtonEdit->setObjectName(QStringLiteral("ButtonEdit"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ShowTermin);
  layout->addWidget(Info);
  layout->addLayout(ButtonRow({ButtonOK, ButtonEdit}));
  // Ties the window to its size hint, so it shrinks by itself when Refill replaces the preview
  // with the shorter message.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(ButtonOK, &BlueCommand::Click, this, &QDialog::close);
  connect(ButtonEdit, &BlueCommand::Click, this, Guarded([this] { ButtonEdit_Click(); }));
  // A write of the plan elsewhere (the planner, another instance) reaches
  // the open reminder: it shows the plan as it is now.
  ChangeNotifier::Instance().Listen(this, [this](const ChangeNotice& notice) {
    if (!notice.Has(kFollows) || gone_) return;
    const QList<qint64> ids = notice.Ids(Change::Plans);
    // An empty id list counts as a change to any plan. For PlanId 7, a notice naming 3 and 5 is
    // ignored, while one naming 7 or nothing refills.
    if (ids.isEmpty() || ids.contains(PlanId)) Refill();
  });
}

// The constructor does not call this, and the callback gets only the window, so PlanId has to be
// set first. Once the plan is gone the state is final: nothing resets gone_, and later notices are
// ignored.
void Terminarz_PlanShow::Refill() {
  if (gone_ || !fill_) return;
  if (fill_(*this)) return;
  gone_ = true;
  ShowTermin->Clear();
  ShowTermin->hide();
  Info->show();
  ButtonEdit->setEnabled(false);
}

void Terminarz_PlanShow::ButtonEdit_Click() {
  // The editor is not tried for a plan already known to be gone. The callback's false covers a
  // plan that disappeared without the window having noticed.
  const bool opened = !gone_ && openPlan_ && openPlan_(PlanId);
  // Without a callback there is nothing to report, and the button just closes the window.
  if (!opened && openPlan_) vb::MsgBox(kPlanGone, vb::vbExclamation);
  close();
}

bool Terminarz_PlanShow::AnyOpen() {
  // Searches the application's windows instead of keeping a count; a reminder that exists but is
  // hidden does not count.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<Terminarz_PlanShow*>(window) && window->isVisible()) return true;
  return false;
}

// ---------------------------------------------------------------- printing

Terminarz_Drukuj::Terminarz_Drukuj(Host host, const QDate& initialDate, QWidget* parent)
    : QDialog(parent), host_(std::move(host)) {
  setObjectName(QStringLiteral("Terminarz_Drukuj"));
  setWindowFlags(FixedDialog());
  setWindowTitle(QStringLiteral("Terminarz - drukowanie"));
  auto* frame = new QGroupBox(QStringLiteral("Terminarz - drukowanie"), this);
  Kalendarz = new GraphicalCalendar(frame);
  Kalendarz->setObjectName(QStringLiteral("Kalendarz"));
  Kalendarz->SetCols(3);
  Kalendarz->SetRows(1);
  Kalendarz->SetSelectedForeColor(QColor(255, 255, 255));
  Kalendarz->SetTodayBorderColor(QColor(255, 0, 0));
  // Set before setValue because the layout reads it: with three columns, a day in May then appears
  // with March and April before it.
  Kalendarz->SetSendToBack(true);
  Kalendarz->setValue(initialDate);
  // The 3 must match SetCols above. Blocks of 154 by 131 give a calendar of 464 by 133, two pixels
  // being added each way.
  Kalendarz->setFixedSize(int(3 * Kalendarz->ColWidth()) + 2, int(Kalendarz->RowHeight()) + 2);
  ButtonAdd = new BlueCommand(QStringLiteral("Dodaj"), frame);
  ButtonAdd->setObjectName(QStringLiteral("ButtonAdd"));
  ButtonAdd->setFixedWidth(81);
  List1 = new QListWidget(frame);
  List1->setObjectName(QStringLiteral("List1"));
  // Rows sort as text, and with year, month and day in that order and zero padded, text order is
  // date order. Days relies on this.
  List1->setSortingEnabled(true);
  BlueCommand1 = new BlueCommand(QStringLiteral("Usuń"), frame);
  BlueCommand1->setObjectName(QStringLiteral("BlueCommand1"));
  BlueCommand1->setFixedWidth(81);
  Label2 = new QLabel(frame);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->addWidget(Kalendarz, 0, Qt::AlignHCenter);
  auto* add = new QHBoxLayout;
  add->addWidget(ButtonAdd);
  add->addStretch();
  frameLayout->addLayout(add);
  frameLayout->addWidget(new QLabel(QStringLiteral("Terminy do wydruku:"), frame));
  frameLayout->addWidget(List1);
  auto* remove = new QHBoxLayout;
  remove->addWidget(BlueCommand1);
  remove->addStretch();
  remove->addWidget(Label2);
  frameLayout->addLayout(remove);
  Command2 = new BlueCommand(QStringLiteral("Drukuj"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command1 = new BlueCommand(QStringLiteral("Anuluj"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(ButtonRow({Command2, Command1}));
  setFixedSize(sizeHint().expandedTo(QSize(500, 397)));

  connect(ButtonAdd, &BlueCommand::Click, this, Guarded(this, &Terminarz_Drukuj::ButtonAdd_Click));
  connect(Kalendarz, &GraphicalCalendar::DblClick, this, Guarded(this, &Terminarz_Drukuj::ButtonAdd_Click));
  connect(BlueCommand1, &BlueCommand::Click, this, Guarded(this, &Terminarz_Drukuj::BlueCommand1_Click));
  connect(Command2, &BlueCommand::Click, this, Guarded(this, &Terminarz_Drukuj::Command2_Click));
  connect(Command1, &BlueCommand::Click, this, &QDialog::reject);
  // Lists the initial day at once. It comes last because it uses the calendar, the list and the
  // count label.
  ButtonAdd_Click();
}

void Terminarz_Drukuj::ButtonAdd_Click() {
  const QString day = Kalendarz->value().toString(QStringLiteral("yyyy - MM - dd"));
  // The date takes exactly 14 characters, as in "2026 - 05 - 04", so comparing that prefix finds a
  // listed day whatever plan count follows it.
  for (int i = 0; i < List1->count(); ++i)
    if (List1->item(i)->text().left(14) == day) return;
  // The count is taken when the day is added and is not updated later; without a callback it reads
  // 0.
  const int count = host_.CountDay ? host_.CountDay(Kalendarz->value()) : 0;
  List1->addItem(day + QStringLiteral(" - terminów: ") + QString::number(count));
  SetCount();
}

void Terminarz_Drukuj::BlueCommand1_Click() {
  // A list can have a current row that is not selected, so both are checked before deleting.
  // Deleting the item removes it from the list, and the count is set afterwards.
  if (QListWidgetItem* row = List1->currentItem(); row && row->isSelected()) delete row;
  SetCount();
}

void Terminarz_Drukuj::SetCount() {
  Label2->setText(QStringLiteral("Ilość: ") + QString::number(List1->count()));
}

// Parses the dates back from the row texts, so the prefix length and the format must stay the same
// as in ButtonAdd_Click.
QList<QDate> Terminarz_Drukuj::Days() const {
  QList<QDate> days;
  for (int i = 0; i < List1->count(); ++i)
    days << QDate::fromString(List1->item(i)->text().left(14), QStringLiteral("yyyy - MM - dd"));
  return days;
}

// An empty list is passed on as well, and nothing here closes the dialog after printing.
void Terminarz_Drukuj::Command2_Click() {
  if (host_.Print) host_.Print(Days());
}
