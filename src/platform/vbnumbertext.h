#pragma once
// Numbers as VB's texts of them read back. Kept apart from vb.h so that the
// few callers that sum such values need not rebuild everything that prints.
#include <cmath>

namespace vb {

double R2(double value);

// The number CDbl reads back from CStr(value): the value rounded to the 15
// significant digits a Double prints with; 0 for NaN and the infinities,
// whose texts are no numbers. For totals kept as texts and summed again,
// without building the texts.
double CDblOfCStr(double value);

// R2 and CDblOfCStr, the same bits, for the values of hundreds of thousands
// of lines: the common case worked out in the caller (an amount below 10^7
// not within a millionth of a half grosz of a tie, rounded as R2 rounds it;
// an amount in whole grosze, which reads back as itself), anything else
// through them.
[[gnu::always_inline]] inline double R2Inline(double value) {
  const double magnitude = std::fabs(value);
  if (magnitude < 1e7) {
    const double scaled = magnitude * 100;
    // floor of a number from 0 below 10^9: its whole part, cut off without
    // a call.
    const double whole = double(static_cast<long long>(scaled));
    const double rest = scaled - whole;
    if (std::fabs(rest - 0.5) > 1e-6) {
      const double units = rest > 0.5 ? whole + 1 : whole;
      if (units == 0) return 0.0;
      return (value < 0 ? -units : units) / 100;
    }
  }
  return R2(value);
}
[[gnu::always_inline]] inline double CDblOfCStrInline(double value) {
  if (value == 0) return 0;
  if (std::fabs(value) < 1e12) {
    // The nearest whole number of grosze, truncated rather than rounded by
    // a call: a value that is that amount reads back as itself, however
    // the amount was found, and any other goes the whole way.
    const double scaled = value * 100;
    const double grosze = double(static_cast<long long>(scaled + (scaled < 0 ? -0.5 : 0.5)));
    if (grosze / 100 == value) return value;
  }
  return CDblOfCStr(value);
}

// A stored number text of the plain form "[-]digits[,digits]" (at most 15
// digits, no blanks, signs elsewhere, separators or exponent) read without
// a QString: the value CDbl gives for it, bit for bit. False, with *value
// untouched, for any other text; read those through CDbl. For the lines of
// a register, whose prices are such texts by the hundred thousand.
bool CDblOfPlainUtf8(const char* text, int size, double* value);

}  // namespace vb
