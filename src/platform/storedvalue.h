#pragma once
// Numbers read back from a firm's file. An older version stored whatever
// was typed (an infinite rate, a total of 1e308, a stock of 1e20), which no
// amount of this program holds. Such a value is left out of a sum, a chart
// or a conversion, and a list or a printout shows the mark in place of its
// digits ("Inf", "NaN" or hundreds of digits never reach the user).
#include <QString>

namespace stored {

// Whether a stored number is one an amount, a price, a quantity or a rate
// can hold: finite and within ±outside::kMaxAmount.
bool InAmountBound(double value);

// What a list or a printout shows in place of a number InAmountBound
// refuses: "poza zakresem".
QString OutOfBoundMark();

// Whether a stored text names an infinity or Not-a-Number ("Inf", "-Inf",
// "NaN", as an older version wrote such a number into a text column): no
// amount, where a reading of the text as a number would take it for 0.
bool NamesNotFinite(const QString& text);

}  // namespace stored
