/*
 * Builds the modal window that edits one plan and carries its values between the widgets and a
 * PlanFields record. The constructor creates three tabs, sets the starting values and only then
 * connects the signals. The caller next sets the date and icon of a new plan, or for a stored one
 * calls ShowFields, sets MemId and calls SetStart, in that order. On saving, Fields gathers the
 * widgets, the result is checked and written, and the outcome goes out through the host's
 * callbacks or PlanChanged. The record mark, the contractor's id and the end's time of day have no
 * widget, so members hold them from ShowFields to Fields.
 */
#include "scheduler/terminarz_newplan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "scheduler/terminarz_clock.h"
#include "scheduler/terminarz_porzadkuj.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/imagelist.h"
#include "shared/recordmark.h"
#include "shared/state.h"

namespace {

constexpr int kTextMax = 255;  // temat, tresc and kontrahent hold this much

// The name is needed for more than lookup: CyklStatus_Click finds the cycle's boxes by how their
// names begin. The pattern also accepts an empty box, so Fields can return an empty text from
// here.
QLineEdit* NumberBox(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(QStringLiteral("1"), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setAlignment(Qt::AlignRight);
  // The cycle's columns are numbers: digits only, as many as a Long holds.
  box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
  // Nine digits end at 999999999, below the 2147483647 of a signed 32-bit number; a tenth digit
  // could pass it.
  box->setMaxLength(9);
  box->setMaximumWidth(60);
  return box;
}

// A check box whose caption stands left of its box.
QCheckBox* LeftCheck(const QString& caption, QWidget* parent, const char* name) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setLayoutDirection(Qt::RightToLeft);
  return box;
}

// A check box in a row of its own, as wide as its caption: a click beside
// the caption does not tick it.
QHBoxLayout* Alone(QWidget* box) {
  // The row has no parent yet; the layout it is added to takes ownership. The stretch swallows the
  // spare width, which would otherwise widen the check box.
  auto* row = new QHBoxLayout;
  row->addWidget(box);
  row->addStretch();
  return row;
}

}  // namespace

Terminarz_NewPlan::Terminarz_NewPlan(NewPlanHost host, QWidget* parent)
    : QDialog(parent), host_(std::move(host)) {
  setObjectName(QStringLiteral("Terminarz_NewPlan"));
  setWindowTitle(QStringLiteral("Nowy plan do terminarza"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));

  // ---- Ogólne
  auto* general = new QWidget;
  auto* form = new QFormLayout(general);
  poletxt[0] = new QLineEdit(general);
  poletxt[0]->setObjectName(QStringLiteral("poletxt0"));
  poletxt[0]->setMaxLength(kTextMax);
  form->addRow(QStringLiteral("Temat planu:"), poletxt[0]);
  poleData = new QDateTimeEdit(general);
  poleData->setObjectName(QStringLiteral("poleData"));
  poleData->setDisplayFormat(QStringLiteral("d MMMM yyyy, HH:mm"));
  poleData->setCalendarPopup(true);
  form->addRow(QStringLiteral("Data:"), poleData);
  poletxt[3] = new QLineEdit(general);
  poletxt[3]->setObjectName(QStringLiteral("poletxt3"));
  poletxt[3]->setMaxLength(kTextMax);
  ButtonSelect = new BlueCommand(QStringLiteral("..."), general);
  ButtonSelect->setObjectName(QStringLiteral("ButtonSelect"));
  ButtonSelect->setFixedWidth(30);
  auto* contractor = new QHBoxLayout;
  contractor->addWidget(poletxt[3]);
  contractor->addWidget(ButtonSelect);
  form->addRow(QStringLiteral("Powiązany kontrahent:"), contractor);
  Tresc = new QPlainTextEdit(general);
  Tresc->setObjectName(QStringLiteral("poletxt1"));
  // Tab moves on to the next field instead of being typed into the text, so the keyboard can leave
  // this box.
  Tresc->setTabChangesFocus(true);
  Tresc->setMinimumHeight(90);
  form->addRow(QStringLiteral("Treść:"), Tresc);
  poleRysunek = new QComboBox(general);
  poleRysunek->setObjectName(QStringLiteral("poleRysunek"));
  form->addRow(QStringLiteral("Rysunek:"), poleRysunek);
  auto* rule = new QFrame(general);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  form->addRow(rule);
  Check1 = LeftCheck(QStringLiteral("Plan wykonany:"), general, "Check1");
  form->addRow(Alone(Check1));
  SSTab1->addTab(general, QStringLiteral("Ogólne"));

  // ---- Wydarzenie cykliczne
  auto* cycle = new QWidget;
  auto* cycleLayout = new QVBoxLayout(cycle);
  CyklStatus = new QCheckBox(QStringLiteral("Wydarzenie cykliczne"), cycle);
  CyklStatus->setObjectName(QStringLiteral("CyklStatus"));
  cycleLayout->addLayout(Alone(CyklStatus));
  // The group box gets no object name, and neither does the stack inside it. CyklStatus_Click
  // therefore passes both by and greys only the named widgets within them.
  auto* frame = new QGroupBox(cycle);
  auto* frameForm = new QFormLayout(frame);
  CyklSelect = new QComboBox(frame);
  CyklSelect->setObjectName(QStringLiteral("CyklSelect"));
  // The position is the value: 0 daily, 1 weekly, 2 monthly. The same number picks the page in
  // CyklPanes and is stored as rodzaj, so a new kind needs its page at the matching index.
  CyklSelect->addItems(
      {QStringLiteral("dzienny"), QStringLiteral("tygodniowy"), QStringLiteral("miesięczny")});
  frameForm->addRow(QStringLiteral("Rodzaj cyklu:"), CyklSelect);
  CyklPanes = new QStackedWidget(frame);
  for (int i = 0; i < 3; ++i) {
    // The page is created without a parent because addWidget hands it to the stack. Pages have to
    // be added in index order, since CyklSelect_Click selects them by number.
    CyklOptions[size_t(i)] = new QWidget;
    CyklOptions[size_t(i)]->setObjectName(QStringLiteral("CyklOptions%1").arg(i));
    CyklPanes->addWidget(CyklOptions[size_t(i)]);
  }
  {
    auto* pane = new QFormLayout(CyklOptions[0]);
    pane->setContentsMargins(0, 0, 0, 0);
    CyklDayOption[0] = new QRadioButton(QStringLiteral("Wykonuj co (ilość dni):"), CyklOptions[0]);
    CyklDayOption[0]->setObjectName(QStringLiteral("CyklDayOption0"));
    // The two radio buttons share a parent, so Qt keeps them exclusive: checking one clears the
    // other. ShowFields relies on this and checks just the one it wants.
    CyklDayOption[0]->setChecked(true);
    CyklDayText = NumberBox(CyklOptions[0], "CyklDayText");
    pane->addRow(CyklDayOption[0], CyklDayText);
    CyklDayOption[1] = new QRadioButton(QStringLiteral("Wykonuj codziennie"), CyklOptions[0]);
    CyklDayOption[1]->setObjectName(QStringLiteral("CyklDayOption1"));
    pane->addRow(CyklDayOption[1]);
  }
  {
    auto* pane = new QFormLayout(CyklOptions[1]);
    pane->setContentsMargins(0, 0, 0, 0);
    CyklWeekText = NumberBox(CyklOptions[1], "CyklWeekText");
    pane->addRow(QStringLiteral("Wykonuj co (ilość tygodni):"), CyklWeekText);
    CyklWeekList = new QListWidget(CyklOptions[1]);
    CyklWeekList->setObjectName(QStringLiteral("CyklWeekList"));
    const QLocale locale;
    // Qt numbers the days from Monday as 1 to Sunday as 7, so day d stands in row d - 1: Wednesday
    // is 3 and lands in row 2. ShowFields and Fields use that row as the index into weekDays.
    for (int d = 1; d <= 7; ++d) {
      auto* line = new QListWidgetItem(locale.standaloneDayName(d, QLocale::LongFormat), CyklWeekList);
      line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
      // An item shows its box only once it has a check state, so even an unticked day must be
      // given one.
      line->setCheckState(Qt::Unchecked);
    }
    // The list is made exactly seven rows high so that it needs no scrolling. The row height comes
    // from row 0, so the items must exist first: with rows of 18 pixels and a frame of 1 the
    // height is 7 * 18 + 2 * 1 = 128.
    CyklWeekList->setFixedHeight(7 * CyklWeekList->sizeHintForRow(0) + 2 * CyklWeekList->frameWidth());
    pane->addRow(QStringLiteral("W dniach:"), CyklWeekList);
  }
  {
    auto* pane = new QFormLayout(CyklOptions[2]);
    pane->setContentsMargins(0, 0, 0, 0);
    CyklMonthText = NumberBox(CyklOptions[2], "CyklMonthText");
    CyklMonthList = new QComboBox(CyklOptions[2]);
    CyklMonthList->setObjectName(QStringLiteral("CyklMonthList"));
    // Index 0 means a day of the month by number, and 1 to 7 mean Monday to Sunday. The index
    // itself is stored as monthList, so the order must stay.
    CyklMonthList->addItems({QStringLiteral("dzień miesiąca"), QStringLiteral("poniedziałek miesiąca"),
                             QStringLiteral("wtorek miesiąca"), QStringLiteral("środę miesiąca"),
                             QStringLiteral("czwartek miesiąca"), QStringLiteral("piątek miesiąca"),
                             QStringLiteral("sobotę miesiąca"), QStringLiteral("niedzielę miesiąca")});
    auto* in = new QHBoxLayout;
    in->addWidget(CyklMonthText);
    in->addWidget(CyklMonthList, 1);
    pane->addRow(QStringLiteral("Wykonuj w:"), in);
    CyklMonthIloscText = NumberBox(CyklOptions[2], "CyklMonthIloscText");
    pane->addRow(QStringLiteral("co (ilość miesięcy):"), CyklMonthIloscText);
  }
  frameForm->addRow(QStringLiteral("Formuła:"), CyklPanes);
  CyklDataEndOn = new QCheckBox(frame);
  CyklDataEndOn->setObjectName(QStringLiteral("CyklDataEndOn"));
  CyklDataEnd = new QDateEdit(frame);
  CyklDataEnd->setObjectName(QStringLiteral("CyklDataEnd"));
  CyklDataEnd->setCalendarPopup(true);
  CyklDataEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  auto* end = new QHBoxLayout;
  end->addWidget(CyklDataEndOn);
  end->addWidget(CyklDataEnd, 1);
  frameForm->addRow(QStringLiteral("Zakończ cykl po:"), end);
  cycleLayout->addWidget(frame);
  cycleLayout->addStretch();
  SSTab1->addTab(cycle, QStringLiteral("Wydarzenie cykliczne"));

  // ---- Powiadomienie
  auto* notice = new QWidget;
  auto* noticeForm = new QFormLayout(notice);
  poleInformuj = LeftCheck(QStringLiteral("Powiadom wcześniej:"), notice, "poleInformuj");
  noticeForm->addRow(Alone(poleInformuj));
  poleOkresList = new QComboBox(notice);
  poleOkresList->setObjectName(QStringLiteral("poleOkresList"));
  // The three entries are suggestions, and another number can be typed. ShowFields and Fields
  // therefore work with the text and not with the index.
  poleOkresList->setEditable(true);
  poleOkresList->addItems({QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("60")});
  poleOkresList->setCurrentIndex(0);
  noticeForm->addRow(QStringLiteral("O ile wcześniej (minuty):"), poleOkresList);
  SSTab1->addTab(notice, QStringLiteral("Powiadomienie"));

  ButtonSave = new BlueCommand(QStringLiteral("Zapisz"), this);
  ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
  ButtonSave->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonSave);
  buttons->addWidget(ButtonClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SSTab1);
  layout->addLayout(buttons);

  // Load: the icons, the end picker unticked with the time of this
  // moment, the first kind, and the switches once.
  poleRysunek->addItem(QStringLiteral("(Brak)"));
  // "(Brak)" occupies index 0, so picture i, counted from 1, gets combo index i, while its key is
  // counted from 0. Without an image list "(Brak)" is the sole entry.
  if (host_.Icons)
    for (int i = 1; i <= host_.Icons->Count(); ++i)
      poleRysunek->addItem(QIcon(host_.Icons->Picture(i)), host_.Icons->Keys().value(i - 1));
  // Nothing is chosen until SetIcon runs; Fields would report this state as icon 0.
  poleRysunek->setCurrentIndex(-1);
  const QDateTime now = terminarz::Now();
  // The end picker shows a date alone, so its time is kept beside it. A new plan whose window
  // opened at 14:25 gets 14:25 on the chosen end day. Date and time come from one reading of the
  // clock, so they cannot fall on two sides of midnight.
  endTime_ = now.time();
  CyklDataEnd->setDate(now.date());
  CyklDataEndOn->setChecked(false);
  CyklSelect->setCurrentIndex(0);
  // The signals are not connected yet, so the values set above have triggered nothing. These calls
  // bring the enabled states and the visible page in line with them.
  CyklStatus_Click();
  CyklSelect_Click();
  poleInformuj_Click();

  connect(CyklStatus, &QCheckBox::toggled, this, [this] { CyklStatus_Click(); });
  connect(CyklSelect, &QComboBox::currentIndexChanged, this, [this] { CyklSelect_Click(); });
  connect(poleInformuj, &QCheckBox::toggled, this, [this] { poleInformuj_Click(); });
  connect(CyklDataEndOn, &QCheckBox::toggled, CyklDataEnd, &QWidget::setEnabled);
  connect(Tresc, &QPlainTextEdit::textChanged, this, [this] {
    // The column holds 255 characters: what is typed beyond is cut off.
    if (Tresc->toPlainText().size() <= kTextMax) return;
    // setPlainText emits textChanged again, but the text is then within the limit and the inner
    // call returns at once. It also puts the cursor at the start, so the cursor is moved to the
    // end for typing to go on there.
    QTextCursor cursor = Tresc->textCursor();
    Tresc->setPlainText(Tresc->toPlainText().left(kTextMax));
    cursor.movePosition(QTextCursor::End);
    Tresc->setTextCursor(cursor);
  });
  connect(ButtonSave, &BlueCommand::Click, this, Guarded(this, &Terminarz_NewPlan::ButtonSave_Click));
  connect(ButtonClose, &BlueCommand::Click, this, &Terminarz_NewPlan::ButtonClose_Click);
  connect(ButtonSelect, &BlueCommand::Click, this, Guarded(this, &Terminarz_NewPlan::ButtonSelect_Click));
  for (QWidget* w : std::initializer_list<QWidget*>{poleData, poletxt[0], poletxt[3], Tresc})
    w->installEventFilter(this);
  // The size is fixed last, when the tabs are filled and the hint can count them. 473 by 390 is
  // the minimum: a hint of 500 by 350 gives 500 by 390.
  setFixedSize(sizeHint().expandedTo(QSize(473, 390)));
}

// The filter only watches the focus; every event still goes on to the base class, so the fields
// keep their own focus handling.
bool Terminarz_NewPlan::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // Notes that the date was visited. A stored plan at 10:17 keeps its minutes if the field never
    // receives the focus, because the rounding waits for this flag.
    if (watched == poleData) dateEntered_ = true;
    if (watched == poletxt[0] || watched == poletxt[3]) static_cast<QLineEdit*>(watched)->selectAll();
    // In the text Enter starts a new line; elsewhere it saves.
    if (watched == Tresc) ButtonSave->SetDisplayAsDefault(false);
  } else if (event->type() == QEvent::FocusOut) {
    if (watched == poleData) poleData_LostFocus();
    if (watched == Tresc) ButtonSave->SetDisplayAsDefault(true);
  }
  return QDialog::eventFilter(watched, event);
}

// Rounds once per visit: the flag is cleared first, so a second call without a new focus does
// nothing. 14:47 becomes 14:30 and 14:29 becomes 14:00; the seconds are dropped as well.
void Terminarz_NewPlan::poleData_LostFocus() {
  if (!dateEntered_) return;
  dateEntered_ = false;
  const QDateTime value = poleData->dateTime();
  const QTime time = value.time();
  poleData->setDateTime(QDateTime(value.date(), QTime(time.hour(), time.minute() >= 30 ? 30 : 0)));
}

// Must run after ShowFields has filled the date and before the user can change it. The value goes
// out as the old date in PlanChanged, where the planner needs it to find the slot the plan leaves.
void Terminarz_NewPlan::SetStart() { start_ = poleData->dateTime(); }

// Items count from 1 and the combo box from 0, so 0 becomes -1, which selects nothing. Fields adds
// the 1 back.
void Terminarz_NewPlan::SetIcon(int item) { poleRysunek->setCurrentIndex(item - 1); }

// Finds the cycle's widgets by a name that begins with "Cykl" in either case. A new widget on that
// tab needs such a name, or it stays enabled while the cycle is off.
void Terminarz_NewPlan::CyklStatus_Click() {
  const bool on = CyklStatus->isChecked();
  for (QWidget* w : findChildren<QWidget*>()) {
    // The switch itself carries the prefix too; without this exception unticking it would disable
    // it, and the cycle could not be turned on again.
    if (w == CyklStatus || !w->objectName().toUpper().startsWith(QLatin1String("CYKL"))) continue;
    w->setEnabled(on);
  }
  // The loop has just enabled the end date along with the rest, so its own tick box must have its
  // say afterwards.
  if (on) CyklDataEnd->setEnabled(CyklDataEndOn->isChecked());
  // A recurring plan cannot be ticked as done here. Only the box is disabled: its tick stays and
  // Fields still reads it.
  Check1->setEnabled(!on);
}

void Terminarz_NewPlan::CyklSelect_Click() {
  CyklPanes->setCurrentIndex(qMax(0, CyklSelect->currentIndex()));
}

void Terminarz_NewPlan::poleInformuj_Click() { poleOkresList->setEnabled(poleInformuj->isChecked()); }

void Terminarz_NewPlan::ShowFields(const terminarz::PlanFields& f) {
  // The mark that came with the stored plan is kept, because Fields derives the one for saving
  // from it.
  odczyt_ = f.odczyt;
  poleData->setDateTime(f.data);
  poletxt[0]->setText(f.temat);
  Tresc->setPlainText(f.tresc);
  poletxt[3]->setText(f.kontrahent);
  kontrahentId_ = f.kontrahentId;
  Check1->setChecked(f.zrobiono);
  SetIcon(f.ikona);
  CyklStatus->setChecked(f.cykl);
  CyklSelect->setCurrentIndex(f.rodzaj);
  CyklDayOption[f.codziennie ? 1 : 0]->setChecked(true);
  CyklDayText->setText(f.dayText);
  CyklWeekText->setText(f.weekText);
  for (int d = 0; d < 7; ++d)
    CyklWeekList->item(d)->setCheckState(f.weekDays[size_t(d)] ? Qt::Checked : Qt::Unchecked);
  CyklMonthText->setText(f.monthText);
  CyklMonthList->setCurrentIndex(f.monthList);
  CyklMonthIloscText->setText(f.monthIloscText);
  // With no stored end the picker keeps the date and time from the constructor, ready in case the
  // user ticks the box.
  if (f.end.isValid()) {
    CyklDataEnd->setDate(f.end.date());
    endTime_ = f.end.time();
  }
  CyklDataEndOn->setChecked(f.end.isValid());
  // Called again because ticking CyklDataEndOn enables the end date through its own connection,
  // even when the plan does not recur. It also covers a CyklStatus whose value did not change and
  // so sent no signal.
  CyklStatus_Click();
  poleInformuj->setChecked(f.informuj);
  // Sets the text without needing a matching entry, so a stored 45 shows although the list offers
  // 15, 30 and 60.
  poleOkresList->setEditText(f.okres);
  poleInformuj_Click();
}

// Reads disabled widgets too, so the cycle's values come along even when cykl is false. MemId must
// be set before this runs, since the mark for saving depends on whether the plan is new.
terminarz::PlanFields Terminarz_NewPlan::Fields() const {
  terminarz::PlanFields f(odczyt_.ForSaveOf(MemId == 0, recordmark::DataTexts()));
  f.data = poleData->dateTime();
  f.temat = poletxt[0]->text();
  f.tresc = Tresc->toPlainText();
  f.kontrahent = poletxt[3]->text();
  f.kontrahentId = kontrahentId_;
  f.zrobiono = Check1->isChecked();
  // No selection gives 0, "(Brak)" gives 1 and the first picture gives 2, the numbering that
  // SetIcon takes.
  f.ikona = poleRysunek->currentIndex() + 1;
  f.cykl = CyklStatus->isChecked();
  f.rodzaj = qMax(0, CyklSelect->currentIndex());
  f.codziennie = CyklDayOption[1]->isChecked();
  f.dayText = CyklDayText->text();
  f.weekText = CyklWeekText->text();
  for (int d = 0; d < 7; ++d) f.weekDays[size_t(d)] = CyklWeekList->item(d)->checkState() == Qt::Checked;
  f.monthText = CyklMonthText->text();
  f.monthList = qMax(0, CyklMonthList->currentIndex());
  f.monthIloscText = CyklMonthIloscText->text();
  // An unticked box leaves the end unset. A ticked one joins the day with the kept time, so a
  // stored end at 18:45 is still at 18:45 after only its day was changed.
  if (CyklDataEndOn->isChecked()) f.end = QDateTime(CyklDataEnd->date(), endTime_);
  f.informuj = poleInformuj->isChecked();
  f.okres = poleOkresList->currentText();
  return f;
}

// Gives null for Ok alone, and the save asks only about failed checks. A new PlanCheck value needs
// its case here, because FocusOn uses the pointer without testing it.
QWidget* Terminarz_NewPlan::CheckField(terminarz::PlanCheck check) const {
  switch (check) {
    case terminarz::PlanCheck::NoSubject:
      return poletxt[0];
    case terminarz::PlanCheck::BadLead:
    case terminarz::PlanCheck::LeadRange:
      // With the reminder unticked the lead time cannot take the focus:
      // the box that switches it on does.
      return poleOkresList->isEnabled() ? static_cast<QWidget*>(poleOkresList)
                                        : static_cast<QWidget*>(poleInformuj);
    case terminarz::PlanCheck::DayText:
      return CyklDayText;
    case terminarz::PlanCheck::WeekText:
      return CyklWeekText;
    case terminarz::PlanCheck::MonthText:
      return CyklMonthText;
    case terminarz::PlanCheck::MonthIloscText:
      return CyklMonthIloscText;
    case terminarz::PlanCheck::Ok:
      break;
  }
  return nullptr;
}

// The tab holding the field is brought forward first, since a field on a hidden page cannot
// visibly take the focus.
void Terminarz_NewPlan::FocusOn(QWidget* field) {
  for (int i = 0; i < SSTab1->count(); ++i)
    if (SSTab1->widget(i)->isAncestorOf(field)) SSTab1->setCurrentIndex(i);
  field->setFocus();
}

void Terminarz_NewPlan::ButtonSelect_Click() {
  QString id, name;
  // The tests run left to right, so the picker is called only if the host has one. A cancelled
  // choice or an empty id leaves both the old id and the old name in place.
  if (!host_.PickContractor || !host_.PickContractor(id, name) || id.isEmpty()) return;
  kontrahentId_ = id;
  poletxt[3]->setText(name);
}

void Terminarz_NewPlan::ButtonSave_Click() {
  // The field left last is handled first (the date's rounding).
  ButtonSave->setFocus();
  // Moving the focus usually rounds the date already, through eventFilter. This call serves the
  // case where no focus event arrives, and does nothing if the rounding is done.
  poleData_LostFocus();
  // The notice of the save follows the planner's own drawing below.
  ChangeHints hints;
  if (host_.Draws) hints.Applied(host_.Draws);
  // Both are declared outside the try block because the notifications after it use them. The mark
  // for a new record only fills the argument until Fields replaces the whole value.
  terminarz::PlanFields fields(recordmark::Mark(recordmark::New{}));
  qint64 id = 0;
  try {
    fields = Fields();
    const terminarz::PlanCheck check = terminarz::CheckPlan(fields);
    if (check != terminarz::PlanCheck::Ok) {
      // The message comes before the focus, so that the field has the focus once the box is closed
      // and the user can correct it at once.
      vb::MsgBox(terminarz::PlanCheckMessage(check), vb::vbOKOnly | vb::vbExclamation);
      FocusOn(CheckField(check));
      return;
    }
    if (!CurrentDatabase) return;
    id = terminarz::SavePlan(*CurrentDatabase, MemId, fields);
  } catch (const std::exception& error) {
    // Nothing was written; the window keeps what the user typed.
    const auto* dbError = dynamic_cast<const db::Error*>(&error);
    // The cast gives null for an exception that is not a database error, hence the test before
    // Number. A conflict shows its own description; other errors go to the general message.
    if (dbError && dbError->Number() == db::errChangedMeanwhile)
      vb::MsgBox(dbError->Description(), vb::vbExclamation);
    else
      ShowDatabaseError(error);
    return;
  }
  if (host_.RaisePositionChange) host_.RaisePositionChange();
  // The planner takes the plan from this editor below (a new plan) or from
  // PlanChanged (a stored one).
  if (MemId == 0) {
    if (host_.AddItem && id) host_.AddItem(id, fields.data);
  } else {
    // A plan moved from 10:00 to 14:30 is announced with 14:30 first and 10:00 second. When the
    // save returned 0 as the id, the stored plan's own id is the key.
    emit PlanChanged(fields.data, start_, fields.cykl, id ? id : MemId);
  }
  // Closing comes last, so the callbacks and the receivers of PlanChanged run while the editor
  // still exists.
  accept();
}

void Terminarz_NewPlan::ButtonClose_Click() { reject(); }
