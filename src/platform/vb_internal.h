#pragma once
// Helpers shared by the number and the date halves of the VB module.
#include <QDateTime>
#include <QString>

namespace vb::internal {

// A date as VB holds it in a Double: whole days since 1899-12-30, the time
// of day as the fraction (whose sign does not count, as in VB).
double ToSerial(const QDateTime& value);
QDateTime FromSerial(double serial);

// True when the pattern formats dates ("yyyy-mm-dd", "hh:nn", "Long Date")
// rather than numbers ("0.00", "#,##0"): it names a date format, or it has
// date letters and no digit placeholder.
bool IsDatePattern(const QString& pattern);

}  // namespace vb::internal
