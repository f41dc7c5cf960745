#pragma once
// The day planner: the plans of one day in half-hour slots (the one-day
// view, with a marker at the slot of the current time), or six days from the
// chosen one as three rows of two day blocks (the six-day view). Which plans
// fall on a day is the day rule's; the planner keeps the ids of every slot
// or day in key lists ("12;57;"), shows the subjects and icons, and tells
// its host which slot is selected. Sizes inside are pixels.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>

#include "scheduler/terminarz_data.h"
#include "scheduler/terminarz_rules.h"

class ImageList;
class QTableWidget;

// One slot (one-day view) or one cell (six-day view) handed to the host.
class TItem {
 public:
  QString Key;   // the slot's key list, or "id;" of the cell's plan; "" when empty
  QString Text;  // the slot's subjects, or the cell's subject without its time
  // The slot's time on the zero date (one-day view), or the cell's day and
  // time (six-day view; invalid for an empty cell or a day header).
  QDateTime Data;
  QPixmap Picture;  // the slot's icon (one-day view)
};

class TerminarzList2 : public QWidget {
  Q_OBJECT
 public:
  explicit TerminarzList2(QWidget* parent = nullptr);

  // 0 the one-day view, 1 the six-day view: lays the grid out afresh and
  // reloads the current day.
  void SetVersion(int version);
  int Version() const { return view_; }
  // Shows that day (or the six days from it) and reloads every slot or day
  // from the database; raises SelectionChange.
  void Refresh(const QDate& date);
  void PaintElements();
  TItem Item(int hour, int minute) const;
  TItem SelectedItem() const;
  // The shown day (one-day view) or the day of the selected cell.
  QDate SelectedDate() const;
  // A new plan on a shown day joins its slot or day.
  void AddItem(qint64 id, const QDateTime& date);
  // Takes the plan out of the slot of that time, or out of that day.
  void Remove(const QDateTime& date, qint64 id);
  // Moves a plan from the slot or day of the old date to that of the new.
  bool UpdateItem(qint64 id, const QDateTime& oldDate, const QDateTime& newDate);
  // The plans of those ids as stored, written where the day rule puts them
  // (taken out where they no longer fall): the one-day view reads only
  // them and the slots they leave or join; the six-day view is read again.
  void WritePlans(const QList<qint64>& ids);
  // How many plans the one-day view shows on `day`, when it shows that day.
  std::optional<int> PlansOfDay(const QDate& day) const;
  void SetCaption(const QString& caption) { caption_ = caption; }
  QString Caption() const { return caption_; }
  // The plans' icons (picture ikona - 1), and the list whose picture 9
  // marks a slot of several plans. The host keeps both alive.
  void SetImageList(const ImageList* images) { images_ = images; }
  void SetSharedImages(const ImageList* images) { shared_ = images; }

  // The timer's handler: moves the current-time marker to the slot of the
  // scheduler's clock (one-day view, when the shown day is today).
  void CheckNow_Timer();

  // For the host's layout and the tests.
  QTableWidget* Grid() const { return aa_; }
  QString HeaderText() const;
  QString SlotKeys(int hour, int half) const { return slotKeys_[size_t(2 * hour + half)]; }
  QString DayKeys(int day) const { return dayKeys_[size_t(day - 1)]; }
  int MarkerRow() const { return markerRow_; }
  int SelectedRow() const;
  int EntryRowsPerDay() const { return entryRows_; }
  bool TimerActive() const { return CheckNow.isActive(); }
  // The grid row of a slot's row in the one-day view, and of an entry line
  // of a shown day (1..6) in the six-day view.
  int DayHeaderRow(int day) const { return ((day - 1) / 2) * (entryRows_ + 1); }

 signals:
  void SelectionChange(const QString& key);
  void ItemDblClick(const QString& key);
  // Every release of a button over the grid; x and y in twips.
  void MouseUp(int button, int shift, double x, double y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayoutDay();
  void LayoutSixDays();
  void DayHeaders();
  void Place();
  void FillSlot(int hour, int half, const QHash<qint64, terminarz::Plan>& plans);
  void FillDay(int day, const QHash<qint64, terminarz::Plan>& plans);
  void RefillSlot(const terminarz::Slot& slot);
  void RefillDay(int day);
  QStringList GetTerminarzDay(const QDate& day) const;
  void CursorEntered(int row, int column);
  void SelectSlot(int row);
  void SelectCell(int row, int column);
  QString CellKey(int row, int column) const;
  QString SelectedKey() const;
  TItem SlotItem(int row) const;
  void SetBand(int row, int column, int band);
  int DayOfCell(int row, int column) const { return 2 * (row / (entryRows_ + 1)) + column + 1; }

  QTableWidget* aa_;
  QTimer CheckNow;
  int view_ = 0;
  QDate selectedDate_;
  std::array<QString, 48> slotKeys_;
  QStringList dayItems_;  // the shown day's plans as the day rule gave them (one-day view)
  // The plan's entry of dayItems_ at that moment, or none for an invalid one.
  void PutDayItem(qint64 id, const QDateTime& date);
  std::array<QString, 6> dayKeys_;
  int selected_ = 0;  // one-day: the row; six-day: row * 2 + column
  int markerRow_ = -1;
  int entryRows_ = 1;
  bool ready_ = true;
  QString caption_ = QStringLiteral("Terminarz");
  const ImageList* images_ = nullptr;
  const ImageList* shared_ = nullptr;
};
