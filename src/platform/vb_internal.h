#pragma once
// Helpers shared by the number and the date halves of the VB module.
#include <QDateTime>
#include <QHash>
#include <QString>

namespace vb::internal {

// VB's dates run from 100-01-01 to 9999-12-31; a date outside is no date.
bool InDateRange(const QDate& date);

// A date as VB holds it in a Double: whole days since 1899-12-30, the time
// of day as the fraction (whose sign does not count, as in VB). ToSerial of
// an invalid date is 0; FromSerial of a number outside VB's range (or NaN)
// is an invalid date.
double ToSerial(const QDateTime& value);
QDateTime FromSerial(double serial);

// A read pattern from a small per-thread cache, compiled on first use. The
// reference holds until the next call for the same kind on the same thread.
template <typename Compiled, typename Compile>
const Compiled& CachedPattern(const QString& pattern, Compile compile) {
  thread_local QHash<QString, Compiled> cache;
  auto it = cache.constFind(pattern);
  if (it != cache.constEnd()) return *it;
  if (cache.size() >= 256) cache.clear();  // patterns built from data: keep the cache small
  return *cache.insert(pattern, compile(pattern));
}

// True when the pattern formats dates ("yyyy-mm-dd", "hh:nn", "Long Date")
// rather than numbers ("0.00", "#,##0"): it names a date format, or it has
// date letters and no digit placeholder.
bool IsDatePattern(const QString& pattern);

// A pattern that is the given named format ("Short Date", "Yes/No"), in any case.
inline bool NamedIs(const QString& pattern, const char* name) {
  return pattern.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

}  // namespace vb::internal
