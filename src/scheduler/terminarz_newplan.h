#pragma once
// "Nowy plan do terminarza": the editor of one plan, new or stored. Its
// tabs hold the plan itself, its recurrence and its reminder; "Zapisz"
// checks the fields, writes the row and tells the views, "Anuluj" writes
// nothing. What it needs of the main window comes through its host.
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "scheduler/terminarz_plan_data.h"
#include "shared/recordmark.h"

class BlueCommand;
class ImageList;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

struct NewPlanHost {
  const ImageList* Icons = nullptr;  // ilTerminarz
  // The calendar announces its position again (the marks are rebuilt).
  std::function<void()> RaisePositionChange;
  // The planner takes a new plan.
  std::function<void(qint64, const QDateTime&)> AddItem;
  // The contractor picker: true with the chosen id and name.
  std::function<bool(QString& id, QString& name)> PickContractor;
  // The planner that draws the saved plan itself (AddItem, PlanChanged):
  // the save's notice names it as written.
  const QObject* Draws = nullptr;
};

class Terminarz_NewPlan : public QDialog {
  Q_OBJECT
 public:
  explicit Terminarz_NewPlan(NewPlanHost host, QWidget* parent = nullptr);

  // The stored plan's id; 0 for a new plan.
  qint64 MemId = 0;
  // Remembers poleData's value as the date before editing.
  void SetStart();
  QString Kontrahent_ID() const { return kontrahentId_; }
  void SetKontrahent_ID(const QString& id) { kontrahentId_ = id; }

  // The fields from a stored plan, and the fields as they stand.
  void ShowFields(const terminarz::PlanFields& fields);
  terminarz::PlanFields Fields() const;
  // Chooses the icon item (1 "(Brak)"; 0 none).
  void SetIcon(int item);

  void ButtonSave_Click();
  void ButtonClose_Click();
  void ButtonSelect_Click();
  void CyklStatus_Click();
  void CyklSelect_Click();
  void poleInformuj_Click();
  // The date rounded down to the half hour.
  void poleData_LostFocus();

  QTabWidget* SSTab1 = nullptr;
  std::array<QLineEdit*, 4> poletxt{};  // 0 subject, 3 contractor; 1 and 2 unused
  QPlainTextEdit* Tresc = nullptr;      // poletxt(1)
  QDateTimeEdit* poleData = nullptr;
  BlueCommand* ButtonSelect = nullptr;
  QComboBox* poleRysunek = nullptr;
  QCheckBox* Check1 = nullptr;
  QCheckBox* CyklStatus = nullptr;
  QComboBox* CyklSelect = nullptr;
  QStackedWidget* CyklPanes = nullptr;
  std::array<QWidget*, 3> CyklOptions{};
  std::array<QRadioButton*, 2> CyklDayOption{};
  QLineEdit* CyklDayText = nullptr;
  QLineEdit* CyklWeekText = nullptr;
  QListWidget* CyklWeekList = nullptr;
  QLineEdit* CyklMonthText = nullptr;
  QComboBox* CyklMonthList = nullptr;
  QLineEdit* CyklMonthIloscText = nullptr;
  QCheckBox* CyklDataEndOn = nullptr;
  QDateEdit* CyklDataEnd = nullptr;
  QCheckBox* poleInformuj = nullptr;
  QComboBox* poleOkresList = nullptr;
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;

 signals:
  // A stored plan was saved.
  void PlanChanged(const QDateTime& newDate, const QDateTime& oldDate, bool cykl, qint64 key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  recordmark::WindowMark odczyt_;  // of the stored plan shown (ShowFields)
  void FocusOn(QWidget* field);
  QWidget* CheckField(terminarz::PlanCheck check) const;

  NewPlanHost host_;
  QString kontrahentId_;
  QDateTime start_;
  QTime endTime_;  // the time of day the end picker carries
  bool dateEntered_ = false;
};
