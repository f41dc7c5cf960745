#include "shared/taborder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QRect>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

namespace {

// A widget Tab stops at itself (a widget that hands its focus to another is
// passed over; the one it hands to is found among the children).
bool TakesTab(const QWidget* w) {
  return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
         !qobject_cast<const QScrollArea*>(w);
}

// A push button: the drawn BlueCommand (a floor above, known by its class
// name) or a toolkit button that is not a check box or option button.
bool IsPushButton(const QWidget* w) {
  if (w->inherits("BlueCommand")) return true;
  return qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QCheckBox*>(w) &&
         !qobject_cast<const QRadioButton*>(w);
}

struct Place {
  QRect rect;
  QList<QWidget*> stops;
  bool button = false;
};

// Two widgets stand in one row when their tops lie within half the height
// of the lower one of them (a tall list or frame does not gather the fields
// beside it into its row).
bool SameRow(const QRect& a, const QRect& b) {
  return qAbs(a.top() - b.top()) * 2 <= qMin(a.height(), b.height());
}

// The places in reading order: rows top to bottom, each row left to right.
void SortReading(QList<Place>& places) {
  std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
  });
  QList<Place> sorted;
  QList<Place> beside;
  while (!places.isEmpty()) {
    const QRect first = places.first().rect;
    QList<Place> row{places.takeFirst()};
    for (qsizetype i = 0; i < places.size();) {
      if (SameRow(first, places[i].rect))
        row.append(places.takeAt(i));
      else
        ++i;
    }
    std::stable_sort(row.begin(), row.end(),
                     [](const Place& a, const Place& b) { return a.rect.left() < b.rect.left(); });
    // The panels held back stand before the first row that starts below them.
    for (qsizetype i = 0; i < beside.size();) {
      if (beside[i].rect.bottom() < first.top()) {
        sorted.append(beside.takeAt(i));
      } else {
        ++i;
      }
    }
    // A tall place to the right of the row's first field (a panel beside a
    // column of fields) is walked after the fields it stands beside, as they
    // are read: held back until a row starts below it.
    for (qsizetype i = 1; i < row.size();) {
      if (row[i].rect.height() >= 2 * row.first().rect.height() + 1 &&
          row[i].rect.bottom() > row.first().rect.bottom())
        beside.append(row.takeAt(i));
      else
        ++i;
    }
    sorted.append(row);
  }
  sorted.append(beside);
  places = sorted;
}

QList<QWidget*> Ordered(QWidget* container) {
  QList<Place> places;
  for (QObject* object : container->children()) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w || w->isWindow()) continue;
    Place place;
    place.rect = w->geometry();
    if (TakesTab(w)) {
      place.stops = {w};
      place.button = IsPushButton(w);
    } else {
      place.stops = Ordered(w);
      if (place.stops.isEmpty()) continue;
      place.button = std::all_of(place.stops.begin(), place.stops.end(), IsPushButton);
    }
    places.append(place);
  }
  SortReading(places);
  QList<QWidget*> fields;
  QList<QWidget*> buttons;
  for (const Place& place : places) (place.button ? buttons : fields).append(place.stops);
  return fields + buttons;
}

// An option button Tab passes over: of a group of option buttons Tab stops
// at the chosen one (the arrow keys move within the group).
bool OptionPassedOver(const QWidget* w) {
  const auto* option = qobject_cast<const QRadioButton*>(w);
  if (!option || !option->autoExclusive() || option->isChecked() || !w->parentWidget()) return false;
  for (const QRadioButton* other : w->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
    if (other != option && other->autoExclusive() && other->isChecked()) return true;
  return false;
}

}  // namespace

QList<QWidget*> ReadingTabOrder(QWidget* window) { return Ordered(window); }

bool MoveFocusByTab(QWidget* from, bool forward) {
  if (!from) return false;
  QWidget* window = from->window();
  QList<QWidget*> stops;
  for (QWidget* w : ReadingTabOrder(window))
    if (w->isVisibleTo(window) && w->isEnabled() &&
        (w == from || w->isAncestorOf(from) || !OptionPassedOver(w)))
      stops << w;
  qsizetype at = -1;
  for (qsizetype i = 0; i < stops.size() && at < 0; ++i)
    if (stops[i] == from || stops[i]->isAncestorOf(from)) at = i;
  if (at < 0 || stops.size() < 2) return false;
  // A field that hands the focus straight back (a grid to the editing box
  // shown over its cell) is passed on from.
  for (qsizetype step = 1; step < stops.size(); ++step) {
    const qsizetype next = (at + (forward ? step : stops.size() - step)) % stops.size();
    stops[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (window->focusWidget() != from) break;
  }
  return true;
}
