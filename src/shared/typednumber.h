#pragma once
// The one reading of the numbers a user types into the windows' number
// boxes: the Polish form the boxes have always read (vb::CDbl), passed
// through the reader of outside numbers with the bound of the column the
// box fills, so that a typed number is held to what an imported one is.
// The number box (controls/numberbox.h) reads its text through it and
// refuses in the box what it refuses.
//
// A total, value or balance worked out from typed numbers passes Total
// before it is stored: finite and within the bound of an amount.
#include <QString>
#include <optional>

#include "platform/outsidenumber.h"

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

// A typed text whose number fills no stored amount (a year, a count of
// days, a margin in millimetres, an element's place in a template): its
// number in the Polish form, with no bound; none for a text that is no
// number. The caller keeps the limits of what the box sets.
std::optional<double> Parse(const QString& text);

// "Pole „<name>” nie jest liczbą od 0 do 922 337 203 685 477." for a
// refused reading.
QString Message(const QString& name, const outside::Reading& reading, const outside::Bound& bound);

// A value worked out from typed numbers: whether it is a finite amount
// within kSigned.
bool TotalOk(double value);

// The largest amount the program stores, written as its messages name it:
// "922 337 203 685 477".
QString AmountBoundText();

// "<what> przekracza największą kwotę, jaką program przechowuje
// (922 337 203 685 477)." — what: "Wartość brutto faktury", say.
QString TotalMessage(const QString& what);

}  // namespace typed
