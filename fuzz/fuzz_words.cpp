// Amounts in Polish words, from the amount text a document holds.
#include <cstring>

#include "fuzzsupport.h"
#include "shared/words.h"

// Takes the bytes before the first NUL as amount and the rest as currency, and traps if a failed
// conversion still returns words.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [amount, currency] = fuzzsupport::Split(data, size);
  bool ok = false;
  const QString words = KwotaSlownie(QString::fromUtf8(amount), QString::fromUtf8(currency), &ok);
  if (!ok && !words.isEmpty()) __builtin_trap();
  if (size >= 8) {
    qint64 value = 0;
    // Copied because data may be unaligned for a qint64; any bit pattern can arrive, negative
    // values included.
    std::memcpy(&value, data, sizeof value);
    CurrencyWord(value);
  }
  FormatNum(QString::fromUtf8(amount), "#,##0.00");
  return 0;
}
