#pragma once
// What the print service (CUPS) says of a printer's queue. Qt tells which
// printers exist, their paper and their least margins, but neither whether a
// queue takes jobs nor whether the service took the job it was handed, so
// both are asked of the service itself.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

enum class QueueState {
  Ready,         // the queue takes jobs (a paused queue holds them)
  NotAccepting,  // the queue refuses jobs
  ServiceDown,   // the print service does not answer
  Missing,       // the service runs but has no such printer
  Refused,       // the service refused the job for another reason
};

// How long the print service may leave the program waiting (a question
// not answered, a job's data not taken) before it counts as not running.
inline constexpr int kPrintServiceWaitMs = 15000;

// True when the print service answers.
bool PrintServiceRunning();
// How long a wait for the print service goes on with the busy pointer alone
// before its box says so and offers "Anuluj".
inline constexpr int kPrintServiceBoxMs = 2000;
// What the waiting box says.
QString PrintServiceWaitText();
// How a wait for the print service ended.
enum class PrintServiceWait {
  Answers,    // the service answers, or is found not running
  ToFile,     // the user chose to print to a file meanwhile
  Cancelled,  // the user ended the wait
};
// Before the window thread asks the print service anything that Qt's print
// support asks it without a bound (its printers, as a printer is made or
// the print dialog opens): the service is asked beside the windows first,
// as often as needed, until it answers or is found not running (Qt's own
// questions then fail at once). Meanwhile the pointer is busy and, from
// kPrintServiceBoxMs, a box named "PrintServiceWait" says the service does
// not answer and offers "Anuluj" and, with `offerFile`, "Drukuj do pliku"
// ("ButtonOther"), which ends the wait with ToFile. The question beside
// the windows ends within kPrintServiceWaitMs on its own.
PrintServiceWait WaitForPrintService(bool offerFile = false);
// For its life the print service is set aside on this thread: Qt's
// questions to it (the printers, as a printer is made, the print dialog
// opens or the output turns to a printer) find no service and fail at
// once, as when it does not run, so that Qt offers the output to a file
// alone; the program's own questions (QueueStateOf and the rest, asked
// beside the windows) still go to the service. For a printer that is only
// a file, and for the print dialog while the service does not answer.
class PrintServiceAside {
 public:
  PrintServiceAside();
  ~PrintServiceAside();
  PrintServiceAside(const PrintServiceAside&) = delete;
  PrintServiceAside& operator=(const PrintServiceAside&) = delete;
};
// The state of the named printer's queue. The service is asked beside the
// window thread: meanwhile the pointer is busy and the windows repaint (no
// input is taken); a service that leaves the question unanswered for
// kPrintServiceWaitMs gives ServiceDown.
QueueState QueueStateOf(const QString& printerName);
// The printer's make and model as the service describes it ("" when it has
// no such printer or does not answer), asked as QueueStateOf asks.
QString PrinterMakeAndModel(const QString& printerName);
// What the printer's queue does with the sides of a sheet, as the service
// says (asked as QueueStateOf asks): whether it can print on both sides,
// and whether it does unless a job says otherwise, with the queue's state
// (the sides are known for Ready and NotAccepting).
struct QueueSides {
  QueueState state = QueueState::ServiceDown;
  bool twoSided = false;
  bool twoSidedByDefault = false;
};
QueueSides SidesOf(const QString& printerName);
// What the service answered to a job handed to it: its state and, for
// Refused, the service's own words.
struct JobAnswer {
  QueueState state = QueueState::Ready;
  QString detail;
};
// A job's options as the service takes them: name and value.
using JobOptions = QList<QPair<QByteArray, QByteArray>>;
// Hands the document in the file (what the print engine wrote for the
// printer) to the named printer's queue as one job with the title and the
// options, and every option the user's print options (lpoptions) give the
// printer (a queue or "queue/instance") that they do not set (copies=3 of
// an instance makes three copies, as the service's own tools print),
// beside the window thread as QueueStateOf asks. A service that
// takes nothing or answers nothing for kPrintServiceWaitMs gives
// ServiceDown, and the job is dropped unfinished: the service makes no job
// of a request it never got whole, and the request's end is sent only once
// the service has shown that it answers.
JobAnswer HandOverJob(const QString& printerName, const QString& file, const QString& title,
                      const JobOptions& options);
// The value the user's print options (lpoptions) give the printer (a queue
// or "queue/instance") for the option `name` ("sides"), as HandOverJob adds
// them; "" when they give none.
QByteArray UserPrintOption(const QString& printerName, const QByteArray& name);
// What the service answered to the last job this thread handed it (Qt's
// print engine hands the job over when its painter ends).
QueueState LastJobState();
// The Polish message for a state other than Ready, naming the printer;
// for Refused with the service's words (`detail`, else this thread's last
// answer).
QString QueueMessage(QueueState state, const QString& printerName, const QString& detail = QString());
