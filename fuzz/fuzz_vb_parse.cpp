// VB's number and date reading and formatting: a text read as a number or a
// date (as IsNumeric, CDbl, Val, CDate do) and formatted with a pattern that
// comes from the same input, as stored list formulas and templates do; the
// same text through the reader of outside numbers in each spelling.
#include <QDateTime>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "fuzzsupport.h"
#include "platform/outsidenumber.h"
#include "platform/vb.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [first, second] = fuzzsupport::Split(data, size);
  const QString text = QString::fromUtf8(first);
  const QString pattern = QString::fromUtf8(second);
  bool ok = false;
  const double number = vb::CDbl(text, &ok);
  if (ok != vb::IsNumeric(text)) __builtin_trap();
  try {
    vb::Val(text);
  } catch (const std::overflow_error&) {
  }
  const QDateTime date = vb::CDate(text);
  if (date.isValid() != vb::IsDate(text)) __builtin_trap();
  vb::Format(QVariant(text), pattern);
  vb::Format(number, pattern);
  vb::Format(QVariant(date), pattern);
  vb::FormatDate(date, pattern);
  vb::CStr(number);
  vb::Str(number);
  // A number read from the text as a serial date.
  vb::CDate(QVariant(number));
  try {
    vb::DateDiff(pattern, date, vb::CDate(QVariant(number)));
    // The step count as a caller would pass it: a whole number in range.
    const qint64 steps = std::isfinite(number) && std::fabs(number) < 9.0e18 ? qint64(number) : 0;
    vb::DateAdd(pattern, steps, date);
  } catch (const std::invalid_argument&) {
  } catch (const std::overflow_error&) {
  }
  try {
    vb::CLng(number);
    vb::CInt(number);
    vb::CCur(number);
  } catch (const std::overflow_error&) {
  }
  vb::R2(number);
  // The reader of outside numbers: whatever it takes is finite and within
  // the bound, and what it reads in the Polish form CDbl reads alike, but
  // for a number below a double's full precision, which it reads as 0 (as
  // it reads -0).
  const double polish = std::fabs(number) < std::numeric_limits<double>::min() ? 0.0 : number;
  for (const outside::Spelling spelling :
       {outside::Spelling::Polish, outside::Spelling::Rate, outside::Spelling::Plain}) {
    for (const outside::Bound& bound : {outside::kAmount, outside::kRate}) {
      const outside::Reading r = outside::Read(text, spelling, bound);
      const std::optional<double> v = r.Value();
      if (v.has_value() != r.Ok()) __builtin_trap();
      if (v && (!std::isfinite(*v) || *v > bound.high || *v < bound.low ||
                (!bound.lowIncluded && *v == bound.low)))
        __builtin_trap();
      if (v && spelling == outside::Spelling::Polish && (!ok || *v != polish)) __builtin_trap();
    }
  }
  const outside::Reading checked = outside::Check(number * 1.23, outside::kAmount);
  if (checked.Ok() && !(*checked.Value() <= outside::kMaxAmount)) __builtin_trap();
  return 0;
}
