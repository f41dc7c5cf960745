#pragma once
// The period and contractor filter of the register pages: the value Okres
// each page holds, the request/result object clsSelectPeriod, the rules that
// build its caption and read the dialog's choices, and the dialog
// SelectMonth in which the user changes it.
#include <QDate>
#include <QDialog>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class BlueCommand;
class NumberBox;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QDateEdit;
class QAction;
class SelectMonth;
class YearSpin;

// The value of a period filter: what a page lists and what the period
// dialog edits. Each page (and the export dialog) that filters by period
// holds one of its own.
struct Okres {
  int OptionVal = 0;      // 0 general (year, month); anything else a date range
  QString FirstYear;      // general mode: the year, "" = none
  QString FirstMonth;     // general mode: "1" to "12", "" = none
  QString DateFrom;       // detailed mode: "yyyy-MM-dd", "" = open start
  QString DateTo;         // detailed mode: "yyyy-MM-dd", "" = open end
  QString Kontrahenci;    // contractor ids joined by ";", "" = all contractors
  bool Dluznicy = false;  // only debtors
};

// The filter a page starts with: the month of `today`, all contractors.
Okres OkresNaStart(const QDate& today);
// The caption of that filter: "marzec 2025, wszyscy kontrahenci".
QString OpeningCaption(const QDate& today);

// A period filter with its caption. The caller creates an object from its
// filter, calls Show and, when Changed is true afterwards, takes the value
// back and shows Caption on its page (ChangePeriod does all of that).
class clsSelectPeriod : public Okres {
 public:
  clsSelectPeriod() = default;
  explicit clsSelectPeriod(const Okres& okres) : Okres(okres) {}

  // The filter without its caption.
  const Okres& Wartosc() const { return *this; }

  QString Caption;       // what names the filter on the caller's page
  bool Changed = false;  // set by the dialog's OK

  // Sets Caption from the other fields (never adds the debtors part).
  void MakeCaption();
  // Opens SelectMonth modally for this object; returns when it has closed.
  void Show();
  // Presets a freshly loaded dialog from this object (Show does this before
  // it opens the dialog).
  void Prepare(SelectMonth& dialog);
};

// Opens the period dialog on `okres`. When the user confirms a choice, it
// is written into `okres` and its caption returned; closed without OK,
// `okres` stays as it was and the result is empty.
std::optional<QString> ChangePeriod(Okres& okres);

// The caption of a filter. General mode: month name, blank, year (either
// may be missing; "wszystkie" when both are), then ", " and "wybrani
// kontrahenci" or "wszyscy kontrahenci". Detailed mode: "od <date> " and
// "do <date>" with dates as "d mmmm yyyy", or "wszystkie".
QString PeriodCaption(int optionVal, const QString& firstYear, const QString& firstMonth,
                      const QString& dateFrom, const QString& dateTo, bool chosenKontrahenci);

// The year after one step of the year spin from the number the year box
// spells (its NumberBox::Spelled): none counts as 0; the result stays in
// 1980..2099.
int StepYear(std::optional<double> year, bool up);

// The year box's text as a year of 1980..2099; false when it is none.
bool ReadYear(const QString& yearText, int* year);

// What the dialog holds when the user presses OK.
struct SelectMonthChoice {
  bool detailed = false;
  bool yearChecked = false;
  QString yearText;
  bool monthChecked = false;
  int monthIndex = -1;  // highlighted month, 0 = January; -1 none
  bool fromChecked = false;
  QDate from;
  bool toChecked = false;
  QDate to;
  QStringList keys;  // row keys of the contractor list, "ID=" and the id
  bool debtors = false;
};

enum class SelectMonthRefusal { None, NoMonth, BadYear };

// Writes a confirmed choice into the request object (all fields, Caption
// with ", tylko dłużnicy" when only debtors, Changed true). A refused choice
// leaves the object as it was.
SelectMonthRefusal ApplySelectMonthChoice(const SelectMonthChoice& choice, clsSelectPeriod& target);

// The contractor picker of the contractors module, which sets this hook: it
// opens the picker (several rows may be chosen when multiSelect) and returns
// the ids and names joined by ";" ("" when closed without OK). While unset,
// "Dodaj" on the contractors tab does nothing.
struct KontrahenciMiniResult {
  QString Id;
  QString Nazwa;
};
extern std::function<KontrahenciMiniResult(bool multiSelect)> KontrahenciMiniHook;

// The dialog "Wybierz przedział czasu".
class SelectMonth : public QDialog {
  Q_OBJECT
 public:
  explicit SelectMonth(QWidget* parent = nullptr);

  clsSelectPeriod* MyClass = nullptr;
  int MonthSelected = 0;  // 1 to 12, 0 = the current month
  void FindMonth();

  // Adds a row to the contractor list; false when its key is listed already.
  bool AddKontrahent(const QString& key, const QString& name);
  // The state of the controls as OK reads it.
  SelectMonthChoice Choice() const;

  QTabWidget* SSTab1;
  std::array<QRadioButton*, 2> OptionRodzaj;  // 0 "Ogólnie", 1 "Szczegółowo"
  std::array<QCheckBox*, 2> FirstOption;      // 0 "Rok:", 1 "Miesiąc:"
  QListWidget* poleMonth;
  NumberBox* poleRok;
  YearSpin* ButtonChangeYear;
  std::array<QCheckBox*, 2> SecondOption;  // 0 "Od daty:", 1 "Do daty:"
  std::array<QDateEdit*, 2> poleData;
  std::array<QLabel*, 12> opis{};  // only opis[11] exists
  QTreeWidget* Kontrahenci_Lista;
  QToolBar* tbKontakty;
  QCheckBox* Check1;
  BlueCommand* ButtonSave;
  BlueCommand* ButtonClose;

  void OptionRodzaj_Click(int Index);
  void FirstOption_Click(int Index);
  void SecondOption_Click(int Index);
  void ButtonChangeYear_DownClick();
  void ButtonChangeYear_UpClick();
  void poleRok_KeyDown(int KeyCode);
  void poleMonth_DblClick();
  void tbKontakty_ButtonClick(const QString& key);
  void ButtonSave_Click();
  void ButtonClose_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetYear(int year);
};

// The up-down arrows beside the year box: position 0..119 for 1980..2099.
// Its arrows never change the position by themselves; they report a click
// and the dialog computes the new year from the year box.
class YearSpin : public QSpinBox {
  Q_OBJECT
 public:
  explicit YearSpin(QWidget* parent = nullptr);
  void stepBy(int steps) override;

 signals:
  void UpClick();
  void DownClick();

 protected:
  StepEnabled stepEnabled() const override;
};
