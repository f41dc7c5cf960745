#pragma once
// What the print service (CUPS) says of a printer's queue. Qt tells which
// printers exist, their paper and their least margins, but neither whether a
// queue takes jobs nor whether the service took the job it was handed, so
// both are asked of the service itself.
#include <QString>

enum class QueueState {
  Ready,         // the queue takes jobs (a paused queue holds them)
  NotAccepting,  // the queue refuses jobs
  ServiceDown,   // the print service does not answer
  Missing,       // the service runs but has no such printer
  Refused,       // the service refused the job for another reason
};

// True when the print service answers.
bool PrintServiceRunning();
// The state of the named printer's queue.
QueueState QueueStateOf(const QString& printerName);
// What the service answered to the last job this thread handed it (Qt's
// print engine hands the job over when its painter ends).
QueueState LastJobState();
// The Polish message for a state other than Ready, naming the printer.
QString QueueMessage(QueueState state, const QString& printerName);
