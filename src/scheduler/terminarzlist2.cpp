/*
 * Shows plans in a table under a painted caption, either one day in half-hour slots or six days in
 * blocks. The key lists per slot or per day say what stands where; the cells are filled from them
 * with plans read from the database. A layout creates the cells, Refresh reloads the lists, and
 * the add, remove and update calls change a list first and then refill the cells it feeds. Cursor
 * moves arrive in CursorEntered, which ready_ silences while the grid is being rebuilt. The
 * selection is a table row in the one-day view but row * 2 + column in the six-day view, so each
 * layout sets it anew.
 */
#include "scheduler/terminarzlist2.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLinearGradient>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTableWidget>
#include <QTime>
#include <algorithm>

#include "platform/vb.h"
#include "scheduler/headerband.h"
#include "scheduler/terminarz_clock.h"
#include "scheduler/terminarz_data.h"
#include "scheduler/terminarz_rules.h"
#include "shared/flatlook.h"
#include "shared/imagelist.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

constexpr int kHeaderHeight = 20;
constexpr int kSlotHeight = 22;      // 330 twips
constexpr int kSeparatorHeight = 2;  // 30 twips
constexpr int kLineHeight = 16;      // 240 twips
// Twips in a pixel: 330 / 15 gives the 22 above. Mouse positions are sent out in twips too.
constexpr double kTwips = 15;
const QColor kSlotBack(253, 231, 183);
const QColor kDayHeaderBack(255, 217, 158);
const QColor kButtonShadow(160, 160, 160);

enum Band { kNoBand, kNowBand, kSelBand };

// The gradient's coordinates run from 0 to 1 across the painted area, so the band fits whatever
// width the column has. Orange marks the current time, blue the selection.
QBrush BandBrush(int band) {
  if (band == kNoBand) return QBrush(Qt::white);
  QLinearGradient g(0, 0, 1, 0);
  g.setCoordinateMode(QGradient::ObjectBoundingMode);
  g.setColorAt(0, band == kNowBand ? QColor(255, 178, 67) : QColor(143, 205, 255));
  g.setColorAt(1, Qt::white);
  return QBrush(g);
}

// The current-time marker: a red triangle pointing right, 9 x 7 pixels.
QPixmap MarkerPicture() {
  QPixmap picture(9, 7);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setPen(QColor(132, 0, 0));
  p.setBrush(QColor(255, 0, 0));
  p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(8, 3), QPoint(0, 6)}));
  return picture;
}

// Without an open database the day counts as empty, so the grid can still be laid out.
QList<qint64> ReadDayIds(const QDate& day) {
  if (!CurrentDatabase) return {};
  return terminarz::DayIds(*CurrentDatabase, day);
}

QHash<qint64, terminarz::Plan> ReadPlans(const QList<qint64>& ids) {
  if (!CurrentDatabase || ids.isEmpty()) return {};
  return terminarz::ReadPlans(*CurrentDatabase, ids);
}

}  // namespace

// Lays out an empty grid; plans appear with the first Refresh or SetVersion.
TerminarzList2::TerminarzList2(QWidget* parent) : QWidget(parent), aa_(new QTableWidget(this)) {
  setObjectName(QStringLiteral("TerminarzList2"));
  aa_->setObjectName(QStringLiteral("aa"));
  aa_->horizontalHeader()->hide();
  aa_->verticalHeader()->hide();
  // Lets the separator rows be 2 pixels high; the style's own minimum would hold them taller.
  aa_->verticalHeader()->setMinimumSectionSize(1);
  aa_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The planner draws its own selection band; the grid only carries the cursor.
  aa_->setSelectionMode(QAbstractItemView::NoSelection);
  aa_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  aa_->setFrameShape(QFrame::NoFrame);
  aa_->setFont(QFont(QStringLiteral("Tahoma"), 8));
  aa_->setStyleSheet(
      QStringLiteral("QTableWidget { gridline-color: rgb(253,231,183); background: palette(button); }"));
  // A table's mouse events go to its viewport, so the filter has to sit there and not on the
  // table.
  aa_->viewport()->installEventFilter(this);
  connect(aa_, &QTableWidget::currentCellChanged, this,
          [this](int row, int column, int, int) { CursorEntered(row, column); });
  // Twice a minute, so the marker follows the clock into a new half hour at most about 30 seconds
  // late.
  CheckNow.setInterval(30000);
  connect(&CheckNow, &QTimer::timeout, this, [this] { CheckNow_Timer(); });
  CheckNow.start();
  SetFlatBorder(this);
  selectedDate_ = terminarz::Today();
  PaintElements();
}

// Any number but 1 gives the one-day view. The timer runs for that view alone, as the six-day view
// has no marker. The layout must come before Refresh, which writes into the cells it creates.
void TerminarzList2::SetVersion(int version) {
  view_ = version == 1 ? 1 : 0;
  if (view_ == 0)
    CheckNow.start();
  else
    CheckNow.stop();
  PaintElements();
  Refresh(selectedDate_);
}

void TerminarzList2::PaintElements() {
  if (view_ == 0)
    LayoutDay();
  else
    LayoutSixDays();
}

void TerminarzList2::LayoutDay() {
  // Removing rows and setting the cursor below raise cursor changes; the handler must not act on a
  // half-built grid.
  ready_ = false;
  aa_->hide();
  slotKeys_.fill(QString());
  aa_->clearSpans();
  // Dropping all rows deletes the cells of the former view, so none of their texts or colours
  // carry over.
  aa_->setRowCount(0);
  aa_->setColumnCount(4);
  aa_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  aa_->horizontalHeader()->setStretchLastSection(true);
  aa_->setColumnWidth(0, 20);
  aa_->setColumnWidth(1, 20);
  // 500 twips, or wider where the font's "23:30" and the cell's margins need more.
  aa_->setColumnWidth(2, std::max(33, QFontMetrics(aa_->font()).horizontalAdvance(QStringLiteral("23:30")) + 12));
  // Three rows an hour: row 3 * h is the full hour, the next the half hour, the third the
  // separator.
  aa_->setRowCount(72);
  QFont bold = aa_->font();
  bold.setBold(true);
  for (int h = 0; h < 24; ++h) {
    for (int half = 0; half < 2; ++half) {
      const int row = 3 * h + half;
      aa_->setRowHeight(row, kSlotHeight);
      for (int c = 0; c < 4; ++c) {
        auto* item = new QTableWidgetItem;
        item->setBackground(c < 3 ? QBrush(kSlotBack) : QBrush(Qt::white));
        if (c < 2) item->setTextAlignment(Qt::AlignCenter);
        if (c == 3) item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        aa_->setItem(row, c, item);
      }
      QTableWidgetItem* label = aa_->item(row, 2);
      label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (half == 0) {
        label->setFont(bold);
        label->setText(QString::number(h));
      } else {
        label->setForeground(kButtonShadow);
        label->setText(QString::number(h) + QStringLiteral(":30"));
      }
    }
    const int separator = 3 * h + 2;
    aa_->setRowHeight(separator, kSeparatorHeight);
    for (int c = 0; c < 4; ++c) aa_->setItem(separator, c, new QTableWidgetItem(QStringLiteral(" ")));
    // Joins the four cells, so the thin line runs unbroken across the columns.
    aa_->setSpan(separator, 0, 1, 4);
  }
  // Starts on the current half hour: 09:45 is slot 9, half 1, so row 28, which is scrolled to the
  // top.
  selected_ = terminarz::RowOf(terminarz::SlotOf(terminarz::Now().time()));
  aa_->setCurrentCell(selected_, 3);
  aa_->scrollToItem(aa_->item(selected_, 3), QAbstractItemView::PositionAtTop);
  // The new cells carry no marker. Without this reset CheckNow_Timer could find the row unchanged
  // and never draw it.
  markerRow_ = -1;
  ready_ = true;
  Place();
  aa_->show();
}

void TerminarzList2::LayoutSixDays() {
  ready_ = false;
  aa_->hide();
  dayKeys_.fill(QString());
  aa_->clearSpans();
  aa_->setRowCount(0);
  aa_->setColumnCount(2);
  aa_->horizontalHeader()->setStretchLastSection(false);
  aa_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // The rows are cut to a multiple of three for the three blocks. A height of 420 gives 25 lines,
  // so 24 rows, and each block has a heading and 7 plan lines.
  const int lines = std::max(0, height() - kHeaderHeight) / kLineHeight;
  // Fewer than two lines a block leave no room for a plan: keep one.
  const int rows = std::max(6, lines - lines % 3);
  entryRows_ = rows / 3 - 1;
  aa_->setRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    aa_->setRowHeight(r, kLineHeight);
    for (int c = 0; c < 2; ++c) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      item->setBackground(QBrush(Qt::white));
      aa_->setItem(r, c, item);
    }
  }
  DayHeaders();
  aa_->setCurrentCell(1, 0);
  // Must agree with the cursor set above: row 1, column 0 is 1 * 2 + 0. Row 0 is a day heading.
  selected_ = 2;
  markerRow_ = -1;
  ready_ = true;
  Place();
  aa_->show();
}

// The days run across and then down: the second block holds days three and four. With 7 plan lines
// the headings stand in rows 0, 8 and 16. Needs entryRows_ and the cells from LayoutSixDays.
void TerminarzList2::DayHeaders() {
  QFont bold = aa_->font();
  bold.setBold(true);
  for (int b = 0; b < 3; ++b) {
    for (int c = 0; c < 2; ++c) {
      const QDate day = selectedDate_.addDays(2 * b + c);
      QTableWidgetItem* header = aa_->item(b * (entryRows_ + 1), c);
      header->setBackground(kDayHeaderBack);
      header->setFont(day == terminarz::Today() ? bold : aa_->font());
      header->setText(vb::FormatDate(day, QStringLiteral("dddd, d mmmm")));
      header->setData(Qt::UserRole, true);
    }
  }
}

void TerminarzList2::Place() {
  // The table leaves the top band free for paintEvent.
  aa_->setGeometry(0, kHeaderHeight, width(), std::max(0, height() - kHeaderHeight));
  update();
}

// Reads the shown period again from the database and keeps the cursor's cell. The cursor is
// restored while ready_ is off, so listeners get one SelectionChange at the end, when the lists
// are complete.
void TerminarzList2::Refresh(const QDate& date) {
  const int row = aa_->currentRow(), column = aa_->currentColumn();
  ready_ = false;
  aa_->setUpdatesEnabled(false);
  selectedDate_ = date;
  if (view_ == 0) {
    slotKeys_.fill(QString());
    QList<qint64> ids;
    dayItems_ = GetTerminarzDay(date);
    for (const QString& item : std::as_const(dayItems_)) {
      // An item reads "hh:mm;id": "09:45;57" puts plan 57 into list 2 * 9 + 1 = 19.
      const terminarz::Slot slot =
          terminarz::SlotOf(QTime::fromString(item.left(5), QStringLiteral("hh:mm")));
      const qint64 id = item.mid(6).toLongLong();
      slotKeys_[size_t(2 * slot.hour + slot.half)] += terminarz::KeyOf(id);
      ids << id;
    }
    // Read together after the lists are complete, not slot by slot.
    const QHash<qint64, terminarz::Plan> plans = ReadPlans(ids);
    for (int h = 0; h < 24; ++h)
      for (int half = 0; half < 2; ++half) FillSlot(h, half, plans);
  } else {
    dayKeys_.fill(QString());
    DayHeaders();
    QList<qint64> ids;
    for (int f = 0; f < 6; ++f)
      for (qint64 id : ReadDayIds(date.addDays(f))) {
        dayKeys_[size_t(f)] += terminarz::KeyOf(id);
        ids << id;
      }
    const QHash<qint64, terminarz::Plan> plans = ReadPlans(ids);
    for (int d = 1; d <= 6; ++d) FillDay(d, plans);
  }
  if (row >= 0 && column >= 0) aa_->setCurrentCell(row, column);
  ready_ = true;
  aa_->setUpdatesEnabled(true);
  // The date may have changed, so the marker may have to appear or go.
  if (view_ == 0) CheckNow_Timer();
  update();
  emit SelectionChange(SelectedKey());
}

QStringList TerminarzList2::GetTerminarzDay(const QDate& day) const {
  if (!CurrentDatabase) return {};
  return terminarz::GetTerminarzDay(*CurrentDatabase, day, true);
}

// Writes the subjects in the order of the slot's list. An id without a plan in `plans` is left out
// of the text but still counts in the choice of the icon.
void TerminarzList2::FillSlot(int hour, int half, const QHash<qint64, terminarz::Plan>& plans) {
  const int row = 3 * hour + half;
  const QList<qint64> ids = terminarz::KeyIds(slotKeys_[size_t(2 * hour + half)]);
  QStringList subjects;
  for (qint64 id : ids)
    if (plans.contains(id)) subjects << terminarz::DecodeSubject(plans[id].temat);
  aa_->item(row, 3)->setText(subjects.join(QStringLiteral(", ")));
  QPixmap icon;
  // A single plan shows its own icon, numbered from 1 in the image list: ikona 3 takes picture 2,
  // while 1 and below show none. Several plans share one common picture.
  if (ids.size() == 1) {
    const int ikona = plans.value(ids[0]).ikona;
    if (ikona > 1 && images_) icon = images_->Picture(ikona - 1);
  } else if (ids.size() > 1 && shared_) {
    icon = shared_->Picture(9);
  }
  // An empty variant clears the icon left from an earlier filling.
  aa_->item(row, 1)->setData(Qt::DecorationRole, icon.isNull() ? QVariant() : QVariant(icon));
}

// Days count from 1. With 7 plan lines, day 4 is column 1 of the second block and starts in row 1
// * 8 + 1 = 9. Plans beyond the block's lines stay in the day's list but are not shown.
void TerminarzList2::FillDay(int day, const QHash<qint64, terminarz::Plan>& plans) {
  const int column = (day - 1) % 2;
  const int first = ((day - 1) / 2) * (entryRows_ + 1) + 1;
  const QList<qint64> ids = terminarz::KeyIds(dayKeys_[size_t(day - 1)]);
  for (int i = 0; i < entryRows_; ++i) {
    QTableWidgetItem* cell = aa_->item(first + i, column);
    if (i < ids.size() && plans.contains(ids[i])) {
      const terminarz::Plan& plan = plans[ids[i]];
      // SelectedItem takes this text apart again by position: five characters of time, a space,
      // then the subject. Change both together.
      cell->setText(vb::FormatDate(plan.data, QStringLiteral("hh:nn ")) + plan.temat);
    } else if (!cell->text().isEmpty()) {
      cell->setText(QString());
    }
  }
}

// Reads just this slot's plans again. The slot's list must already be up to date.
void TerminarzList2::RefillSlot(const terminarz::Slot& slot) {
  FillSlot(slot.hour, slot.half, ReadPlans(terminarz::KeyIds(slotKeys_[size_t(2 * slot.hour + slot.half)])));
}

void TerminarzList2::RefillDay(int day) {
  FillDay(day, ReadPlans(terminarz::KeyIds(dayKeys_[size_t(day - 1)])));
}

void TerminarzList2::CheckNow_Timer() {
  if (view_ != 0) return;
  const QDateTime now = terminarz::Now();
  const int row = now.date() == selectedDate_ ? terminarz::RowOf(terminarz::SlotOf(now.time())) : -1;
  // Most ticks end here, as the row changes only with the half hour or the shown date.
  if (row == markerRow_) return;
  if (markerRow_ >= 0) {
    aa_->item(markerRow_, 0)->setData(Qt::DecorationRole, QVariant());
    // The row the marker leaves gets the selection's band back if it is the selected one.
    SetBand(markerRow_, 3, markerRow_ == selected_ ? kSelBand : kNoBand);
  }
  markerRow_ = row;
  if (row < 0) return;
  aa_->item(row, 0)->setData(Qt::DecorationRole, QVariant(MarkerPicture()));
  // The selection's band wins over the current time's; the triangle still shows where the time is.
  SetBand(row, 3, row == selected_ ? kSelBand : kNowBand);
}

void TerminarzList2::SetBand(int row, int column, int band) {
  if (QTableWidgetItem* item = aa_->item(row, column)) item->setBackground(BandBrush(band));
}

// Turns a cursor move into a selection. In the one-day view a separator is stepped over in the
// direction of travel: down from row 28 lands on 29 and goes on to 30, up from 30 lands on 29 and
// goes on to 28. Each setCurrentCell made while ready_ is on enters here again, and that inner
// call does the selecting.
void TerminarzList2::CursorEntered(int row, int column) {
  if (!ready_ || row < 0) return;
  if (view_ == 0) {
    if (row == selected_) return;
    if (row % 3 != 2) {
      SelectSlot(row);
    } else if (row - selected_ < 1) {
      aa_->setCurrentCell(row - 1, std::max(column, 0));
    } else if (row + 2 < 72) {
      aa_->setCurrentCell(row + 1, std::max(column, 0));
    } else {
      // Below 23:30 there is no slot: the cursor stays on the selection.
      ready_ = false;
      aa_->setCurrentCell(selected_, std::max(column, 0));
      ready_ = true;
    }
    return;
  }
  // A day heading can hold the cursor but is never selected; the former selection then stays.
  if (row * 2 + column == selected_ || row % (entryRows_ + 1) == 0) return;
  SelectCell(row, column);
}

void TerminarzList2::SelectSlot(int row) {
  SetBand(row, 3, kSelBand);
  // The row left behind falls back to the current time's band if the marker is on it.
  if (selected_ != row) SetBand(selected_, 3, selected_ == markerRow_ ? kNowBand : kNoBand);
  selected_ = row;
  // Row 28 gives list 2 * 9 + 1 = 19; separator rows must not get here.
  emit SelectionChange(slotKeys_[size_t(2 * (row / 3) + row % 3)]);
}

void TerminarzList2::SelectCell(int row, int column) {
  // Decodes the old selection before it is overwritten: 19 is row 9, column 1.
  SetBand(selected_ / 2, selected_ % 2, kNoBand);
  SetBand(row, column, kSelBand);
  selected_ = row * 2 + column;
  emit SelectionChange(CellKey(row, column));
}

QString TerminarzList2::CellKey(int row, int column) const {
  if (row < 0 || column < 0) return QString();
  const int line = row % (entryRows_ + 1) - 1;
  const int day = DayOfCell(row, column);
  if (line < 0 || day < 1 || day > 6) return QString();
  const QList<qint64> ids = terminarz::KeyIds(dayKeys_[size_t(day - 1)]);
  return line < ids.size() ? terminarz::KeyOf(ids[line]) : QString();
}

// The one-day view gives the slot's whole list, such as "12;57;"; the six-day view gives one entry
// at most.
QString TerminarzList2::SelectedKey() const {
  if (view_ == 0) return slotKeys_[size_t(2 * (selected_ / 3) + selected_ % 3)];
  return CellKey(selected_ / 2, selected_ % 2);
}

int TerminarzList2::SelectedRow() const { return view_ == 0 ? selected_ : selected_ / 2; }

// For the one-day view and a slot row: a separator's remainder of 2 would reach into the next
// hour's list.
TItem TerminarzList2::SlotItem(int row) const {
  TItem item;
  const int hour = row / 3, half = row % 3;
  item.Key = slotKeys_[size_t(2 * hour + half)];
  item.Text = aa_->item(row, 3)->text();
  // A time of day alone, as VB holds one: on serial day 0.
  item.Data = vb::CDate(QTime(hour, half ? 30 : 0));
  item.Picture = aa_->item(row, 1)->data(Qt::DecorationRole).value<QPixmap>();
  return item;
}

// Any minute of the half hour will do: 9:45 and 9:30 both give row 28.
TItem TerminarzList2::Item(int hour, int minute) const {
  return SlotItem(terminarz::RowOf(terminarz::SlotOf(QTime(hour, minute))));
}

TItem TerminarzList2::SelectedItem() const {
  if (view_ == 0) return SlotItem(selected_);
  TItem item;
  // Follows the table's cursor, not selected_, so on a day heading the item comes back without
  // key, text or date.
  const int row = aa_->currentRow(), column = aa_->currentColumn();
  if (row < 0 || column < 0) return item;
  item.Key = CellKey(row, column);
  const QString text = aa_->item(row, column)->text();
  if (!text.isEmpty() && row % (entryRows_ + 1) != 0) {
    item.Text = text.mid(6);
    const QDate day = selectedDate_.addDays(2 * (row / (entryRows_ + 1)) + column);
    item.Data = QDateTime(day, QTime::fromString(text.left(5), QStringLiteral("hh:mm")));
  }
  return item;
}

QDate TerminarzList2::SelectedDate() const {
  if (view_ == 0) return selectedDate_;
  const int row = selected_ / 2, column = selected_ % 2;
  // With 7 plan lines, row 9 and column 1 give 2 * 1 + 1 = 3 days after the first.
  return selectedDate_.addDays(2 * (row / (entryRows_ + 1)) + column);
}

// A plan outside the shown period is ignored, without a signal. In the one-day view the day's
// items and the slot's list change together: PlansOfDay counts the former, the cells are filled
// from the latter.
void TerminarzList2::AddItem(qint64 id, const QDateTime& date) {
  if (view_ == 0) {
    if (date.date() != selectedDate_) return;
    PutDayItem(id, date);
    const terminarz::Slot slot = terminarz::SlotOf(date.time());
    slotKeys_[size_t(2 * slot.hour + slot.half)] += terminarz::KeyOf(id);
    RefillSlot(slot);
  } else {
    const qint64 offset = selectedDate_.daysTo(date.date());
    if (offset < 0 || offset > 5) return;
    dayKeys_[size_t(offset)] += terminarz::KeyOf(id);
    RefillDay(int(offset) + 1);
  }
  emit SelectionChange(SelectedKey());
}

// The date has to be the one the plan is shown under, since it leads to the list to search. If the
// id is not there, nothing changes and no signal is sent.
void TerminarzList2::Remove(const QDateTime& date, qint64 id) {
  if (view_ == 0) {
    const terminarz::Slot slot = terminarz::SlotOf(date.time());
    if (!terminarz::KeyListRemove(slotKeys_[size_t(2 * slot.hour + slot.half)], id)) return;
    // An invalid date makes PutDayItem take the plan out without adding it again.
    PutDayItem(id, QDateTime());
    RefillSlot(slot);
  } else {
    const qint64 day = 1 + selectedDate_.daysTo(date.date());
    if (day < 1 || day > 6 || !terminarz::KeyListRemove(dayKeys_[size_t(day - 1)], id)) return;
    RefillDay(int(day));
  }
  emit SelectionChange(SelectedKey());
}

bool TerminarzList2::UpdateItem(qint64 id, const QDateTime& oldDate, const QDateTime& newDate) {
  if (view_ == 0) {
    const terminarz::Slot from = terminarz::SlotOf(oldDate.time()), to = terminarz::SlotOf(newDate.time());
    // A reference, so the removal below changes the slot's own list.
    QString& oldKeys = slotKeys_[size_t(2 * from.hour + from.half)];
    if (!terminarz::KeyListHas(oldKeys, id)) return false;
    const bool shown = newDate.date() == selectedDate_;
    PutDayItem(id, shown ? newDate : QDateTime());
    // From 09:45 to 10:15 the plan goes from list 19 to list 20 and both slots are refilled.
    // Within one slot the list keeps its order and a refill is enough.
    if (!(from == to)) {
      terminarz::KeyListRemove(oldKeys, id);
      if (shown) slotKeys_[size_t(2 * to.hour + to.half)] += terminarz::KeyOf(id);
      RefillSlot(from);
    }
    if (shown) RefillSlot(to);
    return true;
  }
  const qint64 oldDay = 1 + selectedDate_.daysTo(oldDate.date());
  if (oldDay < 1 || oldDay > 6 || !terminarz::KeyListHas(dayKeys_[size_t(oldDay - 1)], id)) return false;
  if (oldDate.date() != newDate.date()) {
    terminarz::KeyListRemove(dayKeys_[size_t(oldDay - 1)], id);
    const qint64 newDay = 1 + selectedDate_.daysTo(newDate.date());
    // A new date outside the six days takes the plan out of its old block without adding it to
    // another.
    if (newDay >= 1 && newDay <= 6) {
      dayKeys_[size_t(newDay - 1)] += terminarz::KeyOf(id);
      RefillDay(int(newDay));
    }
  }
  RefillDay(int(oldDay));
  return false;
}

void TerminarzList2::PutDayItem(qint64 id, const QDateTime& date) {
  const QString key = QLatin1Char(';') + QString::number(id);
  // Compares from the ";" on, so removing 57 does not touch "09:45;157".
  dayItems_.removeIf([&key](const QString& item) { return QStringView(item).mid(5) == key; });
  if (!date.isValid()) return;
  dayItems_ << vb::FormatDate(date, QStringLiteral("hh:mm")) + key;
  SortArray(dayItems_, 0);
}

// No value means the planner cannot answer from what it holds: another day or the six-day view.
std::optional<int> TerminarzList2::PlansOfDay(const QDate& day) const {
  if (view_ != 0 || day != selectedDate_) return std::nullopt;
  return int(dayItems_.size());
}

// Brings the given plans up to date in the one-day view without filling all 48 slots again. Their
// old items are dropped, and those that PlansOfDay returns for the day are put back, so a plan it
// no longer returns disappears.
void TerminarzList2::WritePlans(const QList<qint64>& ids) {
  if (ids.isEmpty()) return;
  if (view_ != 0 || !CurrentDatabase) {
    Refresh(selectedDate_);
    return;
  }
  QStringList items;
  for (const QString& item : std::as_const(dayItems_))
    if (!ids.contains(item.mid(6).toLongLong())) items << item;
  items += terminarz::PlansOfDay(*CurrentDatabase, selectedDate_, ids);
  SortArray(items, 0);  // as the day rule orders them
  dayItems_ = items;
  std::array<QString, 48> keys;
  for (const QString& item : std::as_const(items)) {
    const terminarz::Slot slot = terminarz::SlotOf(QTime::fromString(item.left(5), QStringLiteral("hh:mm")));
    keys[size_t(2 * slot.hour + slot.half)] += terminarz::KeyOf(item.mid(6).toLongLong());
  }
  // A slot whose plans changed, or which shows one of the plans written.
  std::array<bool, 48> changed{};
  for (size_t i = 0; i < keys.size(); ++i) {
    // A slot that gained or lost a plan has a different list. One whose plan was edited in place
    // has the same list but perhaps a new subject or icon, hence the second test.
    changed[i] = keys[i] != slotKeys_[i];
    for (qint64 id : ids) changed[i] = changed[i] || terminarz::KeyListHas(keys[i], id);
  }
  // Has to be stored before the refills, which read the slots' lists.
  slotKeys_ = keys;
  for (int h = 0; h < 24; ++h)
    for (int half = 0; half < 2; ++half)
      if (changed[size_t(2 * h + half)]) RefillSlot({h, half});
  update();
  emit SelectionChange(SelectedKey());
}

QString TerminarzList2::HeaderText() const {
  if (view_ == 0) return vb::FormatDate(selectedDate_, QStringLiteral("dddd, d mmmm yyyy"));
  return QStringLiteral("6 dni od dnia ") + vb::FormatDate(selectedDate_, QStringLiteral("d mmmm yyyy"));
}

void TerminarzList2::paintEvent(QPaintEvent*) {
  QPainter p(this);
  terminarz::DrawHeaderBand(p, width(), HeaderText());
}

void TerminarzList2::resizeEvent(QResizeEvent*) { Place(); }

// The clock may have moved on since the marker was last placed, so it is checked at once without
// waiting for the timer.
void TerminarzList2::showEvent(QShowEvent*) {
  Place();
  if (view_ == 0) CheckNow_Timer();
}

bool TerminarzList2::eventFilter(QObject* watched, QEvent* event) {
  if (watched != aa_->viewport()) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const int row = aa_->rowAt(at.y()), column = aa_->columnAt(at.x());
    // Moves the cursor before MouseUp goes out, so a listener finds the clicked cell selected.
    // Separators are left alone, as there is no slot to select.
    if (mouse->button() == Qt::RightButton && row >= 0 && column >= 0 && (view_ == 1 || row % 3 != 2))
      aa_->setCurrentCell(row, column);
    const int button = mouse->button() == Qt::LeftButton ? 1 : mouse->button() == Qt::RightButton ? 2 : 4;
    // Qt keeps Shift, Ctrl and Alt in bits 25 to 27; shifted down they become 1, 2 and 4, so Ctrl
    // with Shift gives 3.
    const int shift = int(mouse->modifiers().toInt() >> 25) & 7;
    emit MouseUp(button, shift, at.x() * kTwips, at.y() * kTwips);
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    emit ItemDblClick(view_ == 0 ? SelectedKey() : CellKey(aa_->currentRow(), aa_->currentColumn()));
  }
  // The event is passed on, so the table still handles the mouse itself.
  return QWidget::eventFilter(watched, event);
}
