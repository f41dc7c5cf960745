#pragma once
// Whole days of VB's serial dates. Kept apart from vb.h so that the few
// callers that store day numbers need not rebuild everything that prints.
#include <QDate>

namespace vb {

// The whole days of a serial date: 1899-12-30 is day 0, 1 March 2010 day
// 40238, 1899-12-29 day -1; and the date of such a day. Counted on the
// calendar without VB's range check, as stored day numbers are read.
qint64 DaySerial(const QDate& date);
QDate DateOfDaySerial(qint64 day);

}  // namespace vb
