#pragma once
// The table of typed numbers every number box of a shown window is given,
// as a user types them: numbers no column holds (1e308, -1e308, 1e20, one
// above the largest amount, a text of two commas, a word) are refused with
// a message, the window stays open with the focus in the box and nothing is
// stored; -5 only where the field takes a sign; 12,50 (12 in a counter) is
// stored as typed, 0,005 rounded to the firm's amounts where the box keeps
// one. A counter also refuses a fraction and a number beyond a Long. The boxes are the
// window's own NumberBox children, found by walking the window, so that a
// box a window gains is in the table without a word here.
//
// A window's test says how the window is opened, how its save is pressed,
// what a save would change (snapshot) and what each of its fields stored
// (stored, by the box); a box it cannot say fails the test. A window whose
// boxes differ by how it is opened (a new document or a stored one) has a
// table for each way, each leaving the other's boxes (elsewhere).
#include <gtest/gtest.h>

#include <QApplication>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "controls/numberbox.h"
#include "platform/msgbox.h"
#include "shared/state.h"
#include "support/userinput.h"

namespace numberboxes {

enum class Outcome {
  Refused,  // a message, nothing stored, the box keeps the focus
  Stored,   // no message, the value stored
  Zero,     // 0 stored, or refused by the window's own rule for a 0
};

struct Row {
  QString typed;
  Outcome outcome;
  double value = 0;  // what Stored and Zero store
};

// The rows for a box of `kind` whose least number is `low` and which keeps
// amounts of `decimals` (none: a price, a quantity, a rate or no amount).
inline std::vector<Row> RowsFor(NumberBox::Kind kind, double low = 0, std::optional<int> decimals = {}) {
  std::vector<Row> rows;
  for (const char* beyond : {"1e308", "-1e308", "1e20", "922337203685478", "1,2,3", "abc"})
    rows.push_back({QString::fromLatin1(beyond), Outcome::Refused});
  switch (kind) {
    case NumberBox::Kind::Counter:
      // A counter is a whole number as typed: 12,50, 1,5, 0,005 and 1e-320
      // are none, nor is one beyond a Long; -0 is 0, below a document's 1.
      for (const char* none : {"1e-320", "12,50", "1,5", "0,005", "-5", "3000000000"})
        rows.push_back({QString::fromLatin1(none), Outcome::Refused});
      rows.push_back({QStringLiteral("-0"), low > 0 ? Outcome::Refused : Outcome::Zero, 0});
      rows.push_back({QStringLiteral("12"), Outcome::Stored, 12});
      break;
    case NumberBox::Kind::Rate:
      // A rate is above 0.
      for (const char* none : {"1e-320", "-0", "-5"})
        rows.push_back({QString::fromLatin1(none), Outcome::Refused});
      rows.push_back({QStringLiteral("0,005"), Outcome::Stored, 0.005});
      rows.push_back({QStringLiteral("12,50"), Outcome::Stored, 12.5});
      break;
    case NumberBox::Kind::Signed:
    case NumberBox::Kind::Amount:
    case NumberBox::Kind::Percent:
      // Too small for a double's full precision: 0, as a smaller one reads;
      // and so is -0.
      rows.push_back({QStringLiteral("1e-320"), Outcome::Zero, 0});
      rows.push_back({QStringLiteral("-0"), Outcome::Zero, 0});
      if (kind == NumberBox::Kind::Signed)
        rows.push_back({QStringLiteral("-5"), Outcome::Stored, -5});
      else
        rows.push_back({QStringLiteral("-5"), Outcome::Refused});
      // An amount is stored as the firm keeps amounts: 0,01 in a firm of two
      // decimals, 0,005 in one of three. A price, a quantity, a discount or
      // a weight keeps its own format.
      if (decimals) rows.push_back({QStringLiteral("0,005"), Outcome::Stored, *decimals < 3 ? 0.01 : 0.005});
      rows.push_back({QStringLiteral("12,50"), Outcome::Stored, 12.5});
      break;
  }
  return rows;
}

// Runs `run` in a firm of two decimals and in one of three (AmountFormat),
// the firm's own format back afterwards.
inline void InBothAmountFormats(const std::function<void()>& run) {
  const QString kept = AmountFormat;
  for (const QString& format : {QStringLiteral("0.00"), QStringLiteral("0.000")}) {
    SCOPED_TRACE(format.toStdString());
    AmountFormat = format;
    run();
  }
  AmountFormat = kept;
}

// Every number box of the window, in the order the window made them.
inline QList<NumberBox*> BoxesOf(QWidget& window) { return window.findChildren<NumberBox*>(); }

// Brings the box to the front of the tabs it stands in.
inline void ShowTabsOf(NumberBox* box) {
  for (QWidget* w = box; w && !w->isWindow(); w = w->parentWidget()) {
    QWidget* stack = w->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs && qobject_cast<QStackedWidget*>(stack)) tabs->setCurrentWidget(w);
  }
  QApplication::processEvents();
}

struct Window {
  // The shown window, ready to save but for the number boxes, which hold
  // what the window put in them.
  std::function<std::unique_ptr<QWidget>()> open;
  // Makes the box typeable (a tick that enables it, a page that shows it)
  // and the other boxes what a save of this box needs; may be empty.
  std::function<void(QWidget&, NumberBox&)> prepare;
  // Presses the save as a user does.
  std::function<void(QWidget&)> save;
  // What a save would change, as text.
  std::function<QString(QWidget&)> snapshot;
  // What the box's field stored, after a save; nothing when the test
  // cannot say (which fails it).
  std::function<std::optional<double>(QWidget&, NumberBox& box)> stored;
  // Whether the window is still open after a refused save.
  std::function<bool(QWidget&)> open_after = [](QWidget& w) { return w.isVisible(); };
  // Whether the box is typed only in another way of opening the window (a
  // stored document's boxes that a new one hides), which another table of
  // the same window covers; may be empty.
  std::function<bool(QWidget&, NumberBox&)> elsewhere;
  // Closes and releases the window as its owner does, for a window its
  // owner keeps (one made once for the run); empty: hidden and deleted.
  std::function<void(QWidget&)> close;
  // The rows the box is given, for a window whose number fills no stored
  // column (a year that picks a list, a count of days or copies) and so has
  // outcomes of its own: what it refuses with its own message and what it
  // takes in its stead; empty: the rows of the box's kind (RowsFor).
  std::function<std::vector<Row>(NumberBox&)> rows;
};

// A window of the table closes before it goes, as the program closes its
// windows before it destroys them: its box loses the focus (and runs its
// window's handler of that) while the window is still whole. What a box
// says as it loses the focus then is no part of the case.
struct ClosedFirst {
  std::function<void(QWidget&)> close;
  void operator()(QWidget* shown) const {
    vb::MsgBoxCapture closing;
    if (close) {
      close(*shown);
      return;
    }
    shown->hide();
    delete shown;
  }
};
using Shown = std::unique_ptr<QWidget, ClosedFirst>;

// Runs the table over every number box of the window (but those typed
// elsewhere); returns how many boxes it covered.
inline int RunTable(const Window& window) {
  Shown first(window.open().release(), ClosedFirst{window.close});
  const int count = int(BoxesOf(*first).size());
  EXPECT_GT(count, 0) << "the window has no number box";
  first.reset();
  int covered = 0;
  for (int index = 0; index < count; ++index) {
    Shown probe(window.open().release(), ClosedFirst{window.close});
    NumberBox* probeBox = BoxesOf(*probe)[index];
    const QString field = probeBox->FieldName();
    const NumberBox::Kind kind = probeBox->FieldKind();
    const double low = probeBox->FieldBound().low;
    const std::optional<int> decimals = probeBox->AmountDecimals();
    const bool elsewhere = window.elsewhere && window.elsewhere(*probe, *probeBox);
    const std::vector<Row> rows = window.rows ? window.rows(*probeBox) : RowsFor(kind, low, decimals);
    probe.reset();
    if (elsewhere) continue;
    ++covered;
    EXPECT_FALSE(field.isEmpty()) << "box " << index << " names no field";
    for (const Row& row : rows) {
      SCOPED_TRACE("„" + field.toStdString() + "” given " + row.typed.toStdString());
      Shown shown(window.open().release(), ClosedFirst{window.close});
      NumberBox* box = BoxesOf(*shown)[index];
      if (window.prepare) window.prepare(*shown, *box);
      ShowTabsOf(box);
      if (!box->isVisible() || !box->isEnabled()) {
        ADD_FAILURE() << "the box cannot be typed into";
        continue;
      }
      userinput::Click(box);
      userinput::Retype(row.typed);
      QApplication::processEvents();
      const QString before = window.snapshot(*shown);
      vb::MsgBoxCapture boxes;
      window.save(*shown);
      QApplication::processEvents();
      // A question a save asks (make the new report the current one?) is
      // answered as its box answers by default; a message is a refusal.
      QStringList messages;
      for (const vb::MsgBoxCall& call : boxes.Calls())
        if ((call.buttons & 0x70) != vb::vbQuestion) messages << call.prompt;
      const bool refused = !messages.isEmpty();
      if (row.outcome == Outcome::Refused || (row.outcome == Outcome::Zero && refused)) {
        EXPECT_TRUE(refused) << "no message";
        EXPECT_EQ(window.snapshot(*shown), before) << "something was stored";
        EXPECT_TRUE(window.open_after(*shown)) << "the window closed";
        if (row.outcome == Outcome::Refused) {
          EXPECT_TRUE(box->hasFocus()) << "the focus left the box";
        }
        continue;
      }
      EXPECT_FALSE(refused) << messages.join(QLatin1Char('\n')).toStdString();
      const std::optional<double> value = window.stored(*shown, *box);
      if (!value) {
        ADD_FAILURE() << "the test does not say where the field is stored";
        continue;
      }
      EXPECT_NEAR(*value, row.value, 1e-9);
    }
  }
  return covered;
}

}  // namespace numberboxes
