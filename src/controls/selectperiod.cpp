/*
 * Lets the user edit a period and contractor filter and builds the caption that describes it.
 * ChangePeriod copies the caller's filter into a clsSelectPeriod, whose Show creates the dialog,
 * presets it through Prepare and runs it modally. On OK the dialog gathers its controls into a
 * SelectMonthChoice, and ApplySelectMonthChoice checks it and writes it into the object behind
 * MyClass. The Changed flag then tells ChangePeriod whether to hand the value back. The rules on
 * years, months and captions are free functions that work without the dialog.
 */
#include "controls/selectperiod.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "shared/dialogs_common.h"
#include "shared/flatlook.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/typednumber.h"

std::function<KontrahenciMiniResult(bool multiSelect)> KontrahenciMiniHook;

namespace {

// StepYear, ReadYear and the range of YearSpin share these two years. The refusal text in
// ButtonSave_Click spells them out, so it has to change with them.
constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2099;
// ApplySelectMonthChoice cuts this prefix off by its length of three characters, so the two must
// change together.
const char kKeyPrefix[] = "ID=";

// A date as the filter stores it ("yyyy-MM-dd"); an invalid date for text
// that is no date.
QDate ReadShortDate(const QString& text) { return vb::CDate(text).date(); }

QString LongDate(const QString& shortDate) {
  const QDate date = ReadShortDate(shortDate);
  // A stored text that is no date is shown as it is rather than dropped.
  return date.isValid() ? vb::FormatDate(date, "d mmmm yyyy") : shortDate;
}

// The name of a month given as its number in text; numbers past 12 or below
// 1 roll over into the neighbouring years, as a date built from them would.
QString MonthPart(const QString& firstMonth) {
  bool ok = false;
  const int month = firstMonth.trimmed().toInt(&ok);
  if (!ok) return QString();
  // The remainder of a negative number is negative in C++, hence the second + 12. Month 13 gives
  // 12 % 12 = 0 and so 1; month 0 gives -1 + 12 = 11 and so 12.
  return vb::MonthName(((month - 1) % 12 + 12) % 12 + 1);
}

// The year box's number, rounded halves to even; 0 for text that is no
// number. Values far outside the years are clamped first so that rounding
// never overflows.
qint64 YearNumber(std::optional<double> number) {
  // An infinite number counts as no number here, while a finite 1e300 is clamped to 1000000 and so
  // still lies past the last year for the callers.
  if (!number || !std::isfinite(*number)) return 0;
  double value = *number;
  value = std::clamp(value, -1.0e6, 1.0e6);
  return vb::RoundHalfEven(value);
}

}  // namespace

// ---- Rules -------------------------------------------------------------------

Okres OkresNaStart(const QDate& today) {
  // OptionVal keeps its default 0, so the filter is in general mode. The month has no leading
  // zero: March is "3".
  Okres okres;
  okres.FirstYear = QString::number(today.year());
  okres.FirstMonth = QString::number(today.month());
  return okres;
}

QString OpeningCaption(const QDate& today) {
  // Written out separately from PeriodCaption, so a change of wording there has to be repeated
  // here for the opening filter to keep its caption.
  return vb::FormatDate(today, QStringLiteral("mmmm yyyy")) + QStringLiteral(", wszyscy kontrahenci");
}

QString PeriodCaption(int optionVal, const QString& firstYear, const QString& firstMonth,
                      const QString& dateFrom, const QString& dateTo, bool chosenKontrahenci) {
  QString caption;
  if (optionVal != 0) {
    // Detailed mode returns from this branch, before the part on contractors is added, so its
    // caption speaks of dates alone.
    if (dateFrom.isEmpty() && dateTo.isEmpty()) return QStringLiteral("wszystkie");
    if (!dateFrom.isEmpty()) caption += QStringLiteral("od ") + LongDate(dateFrom) + QLatin1Char(' ');
    if (!dateTo.isEmpty()) caption += QStringLiteral("do ") + LongDate(dateTo);
    return caption;
  }
  if (firstMonth.isEmpty() && firstYear.isEmpty()) {
    caption = QStringLiteral("wszystkie");
  } else {
    if (!firstMonth.isEmpty()) caption += MonthPart(firstMonth) + QLatin1Char(' ');
    caption += firstYear;
  }
  caption += QStringLiteral(", ");
  caption +=
      chosenKontrahenci ? QStringLiteral("wybrani kontrahenci") : QStringLiteral("wszyscy kontrahenci");
  return caption;
}

// A year outside the range moves to the nearest end instead of by one: an empty box counts as 0
// and gives 1980 in both directions, and 2150 gives 2099. Inside the range 2025 becomes 2026 or
// 2024, and the ends stay put.
int StepYear(std::optional<double> spelled, bool up) {
  const qint64 year = YearNumber(spelled);
  if (up) {
    if (year < kFirstYear) return kFirstYear;
    if (year >= kLastYear) return kLastYear;
    return int(year) + 1;
  }
  if (year <= kFirstYear) return kFirstYear;
  if (year > kLastYear) return kLastYear;
  return int(year) - 1;
}

bool ReadYear(const QString& yearText, int* year) {
  if (!vb::IsNumeric(yearText)) return false;
  // The range is checked after rounding, with halves going to the even year: 2024.5 counts as
  // 2024, 1979.6 passes as 1980, and 2099.5 becomes 2100 and is refused.
  const qint64 value = YearNumber(typed::Parse(yearText));
  if (value < kFirstYear || value > kLastYear) return false;
  // A caller that wants just the verdict may pass null.
  if (year) *year = int(value);
  return true;
}

SelectMonthRefusal ApplySelectMonthChoice(const SelectMonthChoice& choice, clsSelectPeriod& target) {
  // The new values are gathered in locals, and the target is not touched until the last refusal is
  // behind. Writing to it earlier would leave a half-changed filter after a refused year.
  int optionVal = 0;
  QString year, month, from, to;
  if (!choice.detailed) {
    if (choice.monthChecked) {
      // The month is checked before the year, so when both are wrong the user hears of the month
      // first. Row 0 is January and is stored as "1".
      if (choice.monthIndex < 0) return SelectMonthRefusal::NoMonth;
      month = QString::number(choice.monthIndex + 1);
    }
    if (choice.yearChecked) {
      // The pages compare the year with the year of stored dates, so only a
      // year the spin could reach is passed on.
      int value = 0;
      if (!ReadYear(choice.yearText, &value)) return SelectMonthRefusal::BadYear;
      year = QString::number(value);
    }
  } else {
    optionVal = 1;
    // An unchecked end stays empty, which means open. The text form is the one Prepare reads back
    // when the dialog is next opened.
    if (choice.fromChecked) from = choice.from.toString(QStringLiteral("yyyy-MM-dd"));
    if (choice.toChecked) to = choice.to.toString(QStringLiteral("yyyy-MM-dd"));
  }
  QStringList ids;
  // "ID=17" becomes "17"; the ids are stored without the prefix that marks the rows.
  for (const QString& key : choice.keys) ids.append(key.mid(3));
  QString caption = PeriodCaption(optionVal, year, month, from, to, !choice.keys.isEmpty());

  target.OptionVal = optionVal;
  target.FirstYear = year;
  target.FirstMonth = month;
  target.DateFrom = from;
  target.DateTo = to;
  target.Kontrahenci = ids.join(QLatin1Char(';'));
  target.Dluznicy = choice.debtors;
  // PeriodCaption knows nothing of debtors, so their part is added here, in both modes.
  if (choice.debtors) caption += QStringLiteral(", tylko dłużnicy");
  target.Caption = caption;
  target.Changed = true;
  return SelectMonthRefusal::None;
}

// ---- clsSelectPeriod -----------------------------------------------------------

void clsSelectPeriod::MakeCaption() {
  Caption = PeriodCaption(OptionVal, FirstYear, FirstMonth, DateFrom, DateTo, !Kontrahenci.isEmpty());
}

// Needs a fully constructed dialog: the setChecked calls below fire the handlers connected in its
// constructor, and those enable the fields that belong to a checked box.
void clsSelectPeriod::Prepare(SelectMonth& dialog) {
  dialog.MyClass = this;
  if (OptionVal != 0) {
    dialog.OptionRodzaj[1]->setChecked(true);
    const std::array<const QString*, 2> dates = {&DateFrom, &DateTo};
    for (int i = 0; i < 2; ++i) {
      if (dates[i]->isEmpty()) continue;
      const QDate date = ReadShortDate(*dates[i]);
      // A stored date that can't be read leaves its box unchecked and the picker on today, so that
      // end is open if the user presses OK.
      if (!date.isValid()) continue;
      dialog.SecondOption[i]->setChecked(true);
      dialog.poleData[i]->setDate(date);
    }
  } else {
    dialog.OptionRodzaj[0]->setChecked(true);
    if (!FirstYear.isEmpty()) {
      dialog.FirstOption[0]->setChecked(true);
      dialog.poleRok->setText(FirstYear);
    }
    if (!FirstMonth.isEmpty()) {
      dialog.FirstOption[1]->setChecked(true);
      // Text that is no number gives 0, which FindMonth takes as the current month.
      dialog.MonthSelected = FirstMonth.trimmed().toInt();
    }
    // Runs after MonthSelected is set and also when no month is stored, so that the list has a
    // highlighted row once the user ticks the month box.
    dialog.FindMonth();
  }
  dialog.Check1->setChecked(Dluznicy);

  if (Kontrahenci.isEmpty() || !CurrentDatabase) return;
  try {
    CurrentRecordset = CurrentDatabase->OpenRecordset(QStringLiteral("kontrahenci"));
    // Seek looks the id up through the index chosen here, so this has to come first.
    CurrentRecordset->SetIndex(QStringLiteral("PrimaryKey"));
    for (const QString& id : Kontrahenci.split(QLatin1Char(';'))) {
      bool ok = false;
      const qint64 number = id.trimmed().toLongLong(&ok);
      // Ids that are no number or no longer exist get no row. As OK rebuilds the filter from the
      // rows, they drop out of it then.
      if (!ok) continue;
      CurrentRecordset->Seek(QStringLiteral("="), {number});
      if (CurrentRecordset->NoMatch()) continue;  // a contractor deleted since
      dialog.AddKontrahent(kKeyPrefix + NzStr(CurrentRecordset->Field(QStringLiteral("id"))),
                           NzStr(CurrentRecordset->Field(QStringLiteral("nazwisko"))));
    }
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
  }
  // Stands after the catch so that the recordset is closed after a database error too.
  CloseRecordset();
}

void clsSelectPeriod::Show() {
  SelectMonth dialog(dialogs::DialogParent());
  Prepare(dialog);
  ShowModal(dialog);
}

std::optional<QString> ChangePeriod(Okres& okres) {
  // The dialog works on a copy. Wartosc returns just the Okres part of it, leaving Caption and
  // Changed behind.
  clsSelectPeriod period(okres);
  period.Show();
  if (!period.Changed) return std::nullopt;
  okres = period.Wartosc();
  return period.Caption;
}

// ---- YearSpin -----------------------------------------------------------------

YearSpin::YearSpin(QWidget* parent) : QSpinBox(parent) {
  // 120 positions, 0 to 119, so SetYear can use the year minus 1980 as the position.
  setRange(0, kLastYear - kFirstYear);
  // Clicking an arrow leaves the keyboard focus where it was, for instance in the year box.
  setFocusPolicy(Qt::NoFocus);
  setFixedWidth(18);
}

// Doesn't call the base class, which would move the position itself. One signal goes out per step,
// so -3 sends three DownClicks, and the dialog reads and rewrites the year box for each.
void YearSpin::stepBy(int steps) {
  for (int i = 0; i < std::abs(steps); ++i) {
    if (steps > 0)
      emit UpClick();
    else
      emit DownClick();
  }
}

// Both arrows stay active because the position can lag behind a typed year. With the position at
// 119 and 1990 typed, the base class would block the step up.
QAbstractSpinBox::StepEnabled YearSpin::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

// ---- SelectMonth ----------------------------------------------------------------

SelectMonth::SelectMonth(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Wybierz przedział czasu"));

  SSTab1 = new QTabWidget(this);
  auto* general = new QWidget;
  auto* contractors = new QWidget;
  SSTab1->addTab(general, QStringLiteral("Ogólne"));
  SSTab1->addTab(contractors, QStringLiteral("Kontrahenci"));

  // Tab "Ogólne".
  OptionRodzaj[0] = new QRadioButton(QStringLiteral("Ogólnie"), general);
  OptionRodzaj[1] = new QRadioButton(QStringLiteral("Szczegółowo"), general);
  OptionRodzaj[0]->setChecked(true);
  FirstOption[0] = new QCheckBox(QStringLiteral("Rok:"), general);
  FirstOption[1] = new QCheckBox(QStringLiteral("Miesiąc:"), general);
  poleMonth = new QListWidget(general);
  poleRok = new NumberBox(general);
  // The dialog reads this box through text() and Spelled, so the limits on the year come from
  // ReadYear and StepYear and not from the counter's bound.
  poleRok->SetField(QStringLiteral("Rok"), NumberBox::Kind::Counter);
  poleRok->setAlignment(Qt::AlignRight);
  ButtonChangeYear = new YearSpin(general);
  SecondOption[0] = new QCheckBox(QStringLiteral("Od daty:"), general);
  SecondOption[1] = new QCheckBox(QStringLiteral("Do daty:"), general);
  // The loop variable is a reference to the pointer, so the assignment fills the array itself.
  for (QDateEdit*& picker : poleData) {
    picker = new QDateEdit(general);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  }

  auto* generalLayout = new QGridLayout(general);
  generalLayout->addWidget(OptionRodzaj[0], 0, 0, 1, 3);
  generalLayout->addWidget(FirstOption[1], 1, 0, Qt::AlignTop);
  generalLayout->addWidget(poleMonth, 1, 1, 1, 2);
  generalLayout->addWidget(FirstOption[0], 2, 0);
  auto* yearRow = new QHBoxLayout;
  yearRow->setSpacing(0);
  yearRow->addWidget(poleRok);
  yearRow->addWidget(ButtonChangeYear);
  generalLayout->addLayout(yearRow, 2, 1);
  generalLayout->addWidget(OptionRodzaj[1], 3, 0, 1, 3);
  generalLayout->addWidget(SecondOption[0], 4, 0);
  generalLayout->addWidget(poleData[0], 4, 1);
  generalLayout->addWidget(SecondOption[1], 5, 0);
  generalLayout->addWidget(poleData[1], 5, 1);

  // Tab "Kontrahenci".
  opis[11] = new QLabel(QStringLiteral("Wybór wyświetlanych kontrahentów:"), contractors);
  Kontrahenci_Lista = new QTreeWidget(contractors);
  Kontrahenci_Lista->setRootIsDecorated(false);
  Kontrahenci_Lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Kontrahenci_Lista->setHeaderLabels({QStringLiteral("Nazwisko lub nazwa firmy")});
  // The one column fills the list and leaves room for the scroll bar.
  Kontrahenci_Lista->header()->setStretchLastSection(true);
  tbKontakty = new QToolBar(contractors);
  tbKontakty->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  dialogs::AddToolButton(tbKontakty, QStringLiteral("add"), QStringLiteral("Dodaj"),
                         style()->standardIcon(QStyle::SP_FileDialogNewFolder));
  dialogs::AddToolButton(tbKontakty, QStringLiteral("del"), QStringLiteral("Usuń"),
                         style()->standardIcon(QStyle::SP_TrashIcon));
  Check1 = new QCheckBox(QStringLiteral("Wyświetlaj tylko dłużników"), contractors);
  auto* contractorsLayout = new QVBoxLayout(contractors);
  contractorsLayout->addWidget(opis[11]);
  contractorsLayout->addWidget(Kontrahenci_Lista);
  contractorsLayout->addWidget(tbKontakty);
  contractorsLayout->addWidget(Check1);

  ButtonSave = new BlueCommand(QStringLiteral("OK"), this);
  ButtonSave->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  dialogs::LayOutDialog(this, SSTab1, ButtonSave, ButtonClose);

  SetFlatBorders(this, QStringLiteral("ListBox"));
  SetFlatBorders(this, QStringLiteral("DTPicker"));
  SetFlatBorder(Kontrahenci_Lista);
  // Loading: the month names, the fields as their check boxes say, the
  // current year and today as starting values.
  for (int month = 1; month <= 12; ++month) poleMonth->addItem(vb::MonthName(month));
  poleRok->setEnabled(FirstOption[0]->isChecked());
  poleMonth->setEnabled(FirstOption[1]->isChecked());
  for (int i = 0; i < 2; ++i) poleData[i]->setEnabled(SecondOption[i]->isChecked());
  if (poleRok->text().isEmpty()) SetYear(platform::Today().year());
  for (int i = 0; i < 2; ++i)
    if (!SecondOption[i]->isChecked()) poleData[i]->setDate(platform::Today());
  // No signal is connected yet, so the handler is called by hand to disable the date side.
  OptionRodzaj_Click(0);

  for (int i = 0; i < 2; ++i) {
    connect(OptionRodzaj[i], &QRadioButton::toggled, this, [this, i](bool on) {
      // Switching modes toggles both buttons. Without this test the button going off would apply
      // the mode being left.
      if (on) OptionRodzaj_Click(i);
    });
    connect(FirstOption[i], &QCheckBox::toggled, this, [this, i] { FirstOption_Click(i); });
    connect(SecondOption[i], &QCheckBox::toggled, this, [this, i] { SecondOption_Click(i); });
  }
  connect(ButtonChangeYear, &YearSpin::UpClick, this, &SelectMonth::ButtonChangeYear_UpClick);
  connect(ButtonChangeYear, &YearSpin::DownClick, this, &SelectMonth::ButtonChangeYear_DownClick);
  poleRok->installEventFilter(this);
  connect(poleMonth, &QListWidget::itemDoubleClicked, this, &SelectMonth::poleMonth_DblClick);
  connect(tbKontakty, &QToolBar::actionTriggered, this,
          [this](QAction* action) { tbKontakty_ButtonClick(dialogs::ToolButtonKey(action)); });
  connect(ButtonSave, &BlueCommand::Click, this, &SelectMonth::ButtonSave_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &SelectMonth::ButtonClose_Click);

  adjustSize();
}

void SelectMonth::SetYear(int year) {
  // The position merely mirrors the year box (2025 is 45), so setting it sends no signals.
  const QSignalBlocker block(ButtonChangeYear);
  ButtonChangeYear->setValue(year - kFirstYear);
  poleRok->setText(QString::number(year));
}

void SelectMonth::FindMonth() {
  if (poleMonth->count() != 12) return;
  // A month outside 0 to 12 leaves the list as it is. Setting the current row also selects it,
  // which Choice depends on.
  if (MonthSelected == 0)
    poleMonth->setCurrentRow(platform::Today().month() - 1);
  else if (MonthSelected >= 1 && MonthSelected <= 12)
    poleMonth->setCurrentRow(MonthSelected - 1);
}

bool SelectMonth::AddKontrahent(const QString& key, const QString& name) {
  // Rows are compared by key and not by name, so two contractors of the same name can both be
  // listed.
  for (int i = 0; i < Kontrahenci_Lista->topLevelItemCount(); ++i)
    if (Kontrahenci_Lista->topLevelItem(i)->data(0, Qt::UserRole).toString() == key) return false;
  // Passing the list as parent appends the row and makes the list its owner.
  auto* item = new QTreeWidgetItem(Kontrahenci_Lista, {name});
  item->setData(0, Qt::UserRole, key);
  return true;
}

// Reads both modes, including disabled fields; ApplySelectMonthChoice then looks at the mode that
// is chosen and ignores the other's values.
SelectMonthChoice SelectMonth::Choice() const {
  SelectMonthChoice choice;
  choice.detailed = OptionRodzaj[1]->isChecked();
  choice.yearChecked = FirstOption[0]->isChecked();
  choice.yearText = poleRok->text();
  choice.monthChecked = FirstOption[1]->isChecked();
  const QList<QListWidgetItem*> months = poleMonth->selectedItems();
  // Taken from the selection, so a list with no highlighted row gives -1, which is refused if the
  // month box is checked.
  choice.monthIndex = months.isEmpty() ? -1 : poleMonth->row(months.first());
  choice.fromChecked = SecondOption[0]->isChecked();
  choice.from = poleData[0]->date();
  choice.toChecked = SecondOption[1]->isChecked();
  choice.to = poleData[1]->date();
  for (int i = 0; i < Kontrahenci_Lista->topLevelItemCount(); ++i)
    choice.keys.append(Kontrahenci_Lista->topLevelItem(i)->data(0, Qt::UserRole).toString());
  choice.debtors = Check1->isChecked();
  return choice;
}

void SelectMonth::OptionRodzaj_Click(int Index) {
  // A field is enabled when its mode is chosen and its own box is checked, so ticks made in one
  // mode survive a visit to the other.
  const bool general = Index == 0;
  for (int i = 0; i < 2; ++i) {
    FirstOption[i]->setEnabled(general);
    SecondOption[i]->setEnabled(!general);
    poleData[i]->setEnabled(!general && SecondOption[i]->isChecked());
  }
  poleRok->setEnabled(general && FirstOption[0]->isChecked());
  poleMonth->setEnabled(general && FirstOption[1]->isChecked());
}

void SelectMonth::FirstOption_Click(int Index) {
  QWidget* field = Index == 0 ? static_cast<QWidget*>(poleRok) : poleMonth;
  // The mode needs no test here, because OptionRodzaj_Click disables the check boxes of the mode
  // that is not chosen.
  field->setEnabled(FirstOption[Index]->isChecked());
}

void SelectMonth::SecondOption_Click(int Index) {
  poleData[Index]->setEnabled(SecondOption[Index]->isChecked());
}

// Spelled ignores the counter's bound, so -5 still reaches StepYear as a number and moves to 1980.
void SelectMonth::ButtonChangeYear_DownClick() { SetYear(StepYear(poleRok->Spelled(), false)); }

void SelectMonth::ButtonChangeYear_UpClick() { SetYear(StepYear(poleRok->Spelled(), true)); }

void SelectMonth::poleRok_KeyDown(int KeyCode) {
  // 40 and 38 are the codes eventFilter passes for the down and up arrow keys.
  if (KeyCode == 40) ButtonChangeYear_DownClick();
  if (KeyCode == 38) ButtonChangeYear_UpClick();
}

bool SelectMonth::eventFilter(QObject* watched, QEvent* event) {
  if (watched == poleRok && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
      poleRok_KeyDown(key == Qt::Key_Down ? 40 : 38);
      // The key counts as handled and doesn't reach the line edit.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The list is enabled just while the month box is checked in general mode, so the month
// double-clicked is one that OK takes into account.
void SelectMonth::poleMonth_DblClick() { ButtonSave_Click(); }

void SelectMonth::tbKontakty_ButtonClick(const QString& key) {
  if (key == QLatin1String("add")) {
    if (!KontrahenciMiniHook) return;
    const KontrahenciMiniResult picked = KontrahenciMiniHook(true);
    if (picked.Id.isEmpty()) return;
    const QStringList ids = picked.Id.split(QLatin1Char(';'));
    const QStringList names = picked.Nazwa.split(QLatin1Char(';'));
    // Ids and names are paired by position; an id beyond the last name gets an empty one.
    // AddKontrahent skips an id already listed.
    for (int i = 0; i < ids.size(); ++i)
      AddKontrahent(kKeyPrefix + ids[i], i < names.size() ? names[i] : QString());
  } else if (key == QLatin1String("del")) {
    // Runs from the end because deleting an item takes it out of the list and moves the later rows
    // up; counting forward would skip the row after a deleted one.
    for (int i = Kontrahenci_Lista->topLevelItemCount() - 1; i >= 0; --i) {
      QTreeWidgetItem* item = Kontrahenci_Lista->topLevelItem(i);
      if (item->isSelected()) delete item;
    }
  }
}

void SelectMonth::ButtonSave_Click() {
  // Without a MyClass the choice is still checked and the dialog still closes, but the result is
  // dropped with this local object.
  clsSelectPeriod scratch;
  clsSelectPeriod& target = MyClass ? *MyClass : scratch;
  switch (ApplySelectMonthChoice(Choice(), target)) {
    case SelectMonthRefusal::NoMonth:
      vb::MsgBox(QStringLiteral("Proszę wybrać miesiąc!"), vb::vbExclamation);
      // Returning without accept keeps the dialog open, so the user can correct the choice.
      return;
    case SelectMonthRefusal::BadYear:
      vb::MsgBox(QStringLiteral("Proszę podać rok od 1980 do 2099!"), vb::vbExclamation);
      poleRok->setFocus();
      poleRok->selectAll();
      return;
    case SelectMonthRefusal::None:
      break;
  }
  accept();
}

// The target is written on OK alone, so closing here leaves Changed false and ChangePeriod returns
// nothing.
void SelectMonth::ButtonClose_Click() { reject(); }
