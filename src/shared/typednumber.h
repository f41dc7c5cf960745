#pragma once
// The one reading of the numbers a user types into the windows' number
// boxes: the Polish form the boxes have always read (vb::CDbl), passed
// through the reader of outside numbers with the bound of the column the
// box fills, so that a typed number is held to what an imported one is.
// A number the reading refuses is refused in its box: its message is
// shown, the box takes the focus back and the caller stores nothing.
//
// A total, value or balance worked out from typed numbers passes Total
// before it is stored: finite and within the bound of an amount.
#include <QString>
#include <optional>

#include "platform/outsidenumber.h"

class QLineEdit;
class QWidget;

namespace typed {

// The boxes that have always taken a sign (a correction, a negative
// receipt, a markup below the purchase price) keep it: their bound is the
// amount bound on both sides of 0.
inline constexpr outside::Bound kSigned{-outside::kMaxAmount, outside::kMaxAmount, true};
// Amounts, prices, quantities and stock that cannot be below 0.
inline constexpr outside::Bound kAmount = outside::kAmount;
// A rate of exchange as a document keeps it (0,0001 at the least).
inline constexpr outside::Bound kRate = outside::kRate;

// The whole text of a box in the Polish form, within the bound.
outside::Reading Read(const QString& text, const outside::Bound& bound);

// "Pole „<name>” nie jest liczbą od 0 do 922 337 203 685 477." for a
// refused reading.
QString Message(const QString& name, const outside::Reading& reading, const outside::Bound& bound);

// Reads the box. A refused number shows `own` when the window has its own
// message for a bad value, else Message; the box takes the focus back with
// its text selected, and nothing is returned.
std::optional<double> Take(QLineEdit* box, const QString& name, const outside::Bound& bound,
                           const QString& own = QString());
// The same for a box of another kind, whose text the caller hands over.
std::optional<double> Take(QWidget* box, const QString& text, const QString& name,
                           const outside::Bound& bound, const QString& own = QString());

// A value worked out from typed numbers: whether it is a finite amount
// within kSigned.
bool TotalOk(double value);

// "<what> przekracza największą kwotę, jaką program przechowuje
// (922 337 203 685 477)." — what: "Wartość brutto faktury", say.
QString TotalMessage(const QString& what);

}  // namespace typed
