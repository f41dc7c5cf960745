#include "reports/printqueue.h"

#include <cups/cups.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "shared/lockwaitbox.h"

namespace {

// Where the print service listens, as the window thread knows it: the
// thread that asks it beside the windows asks the same service.
struct ServiceAddress {
  QByteArray host;
  int port = 0;
  http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
};

// Where the thread's questions go now: to nobody while the service is set
// aside (PrintServiceAside).
ServiceAddress ThreadsService() { return {QByteArray(cupsServer()), ippPort(), cupsEncryption()}; }

// The service set aside on this thread: how many scopes hold it so, and
// where it listens.
struct SetAside {
  int depth = 0;
  ServiceAddress real;
};
thread_local SetAside setAside;

// A place no service can listen at (a folder under a device that is no
// folder): every connection to it fails at once.
constexpr const char* kNoService = "/dev/null/kolvane-bez-uslugi-drukowania";

ServiceAddress ServiceHere() { return setAside.depth > 0 ? setAside.real : ThreadsService(); }

// A connection of its own to the service: every wait on it (to connect, to
// be answered, to have data taken) ends after kPrintServiceWaitMs.
class ServiceConnection {
 public:
  explicit ServiceConnection(const ServiceAddress& address)
      : http_(httpConnect2(address.host.constData(), address.port, nullptr, AF_UNSPEC, address.encryption, 1,
                           kPrintServiceWaitMs, nullptr)) {
    if (http_) httpSetTimeout(http_, kPrintServiceWaitMs / 1000.0, &ServiceConnection::GiveUp, this);
  }
  ~ServiceConnection() {
    if (http_) httpClose(http_);
  }
  ServiceConnection(const ServiceConnection&) = delete;
  ServiceConnection& operator=(const ServiceConnection&) = delete;
  http_t* Http() const { return http_; }
  // A wait on it ran out.
  bool TimedOut() const { return timedOut_; }

 private:
  static int GiveUp(http_t* http, void* self) {
    static_cast<ServiceConnection*>(self)->timedOut_ = true;
    // The service did not answer: any later wait on this connection ends
    // at once instead of waiting the whole time again.
    httpSetTimeout(http, 0.01, &ServiceConnection::GiveUp, self);
    return 0;
  }
  http_t* http_;
  bool timedOut_ = false;
};

// Runs `work` on a thread of its own while the window thread waits for it
// with the busy pointer, its windows repainting and no input taken. The
// work is bounded by the service connection's waits, so it is always waited
// for to its end: nothing is left running.
template <class Result, class Work>
Result BesideTheWindows(Work work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return work();
  Result result{};
  std::unique_ptr<QThread> thread(QThread::create([&result, &work] { result = work(); }));
  QEventLoop loop;
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
  const bool pointer = qobject_cast<QGuiApplication*>(app) != nullptr;
  if (pointer) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  thread->start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  thread->wait();
  if (pointer) QGuiApplication::restoreOverrideCursor();
  return result;
}

// The state an answer of the service gives.
QueueState StateOfAnswer(ipp_status_t status) {
  if (status < IPP_STATUS_REDIRECTION_OTHER_SITE) return QueueState::Ready;
  if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) return QueueState::NotAccepting;
  if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) return QueueState::ServiceDown;
  if (status == IPP_STATUS_ERROR_NOT_FOUND) return QueueState::Missing;
  return QueueState::Refused;
}

}  // namespace

PrintServiceAside::PrintServiceAside() {
  if (setAside.depth++ > 0) return;
  setAside.real = ThreadsService();
  cupsSetServer(kNoService);
}

PrintServiceAside::~PrintServiceAside() {
  if (--setAside.depth > 0) return;
  // A socket's path is the whole name; a host is given with its port.
  const ServiceAddress& real = setAside.real;
  const QByteArray server =
      real.host.startsWith('/') ? real.host : real.host + ':' + QByteArray::number(real.port);
  cupsSetServer(server.constData());
}

bool PrintServiceRunning() {
  const ServiceAddress address = ServiceHere();
  http_t* http = httpConnect2(address.host.constData(), address.port, nullptr, AF_UNSPEC, address.encryption,
                              1, 3000, nullptr);
  if (!http) return false;
  httpClose(http);
  return true;
}

namespace {

// "queue/instance" names an instance of a queue, as the user's print
// options define it (the print dialog lists it so): the job goes to the
// queue with the instance's options, and the queue answers for it.
QByteArray QueueOf(const QString& printerName) {
  return printerName.left(printerName.indexOf(QLatin1Char('/'))).toUtf8();
}

// The instance a "queue/instance" names; "" for a queue.
QByteArray InstanceOf(const QString& printerName) {
  const qsizetype slash = printerName.indexOf(QLatin1Char('/'));
  return slash < 0 ? QByteArray() : printerName.mid(slash + 1).toUtf8();
}

// The printer's URI on the service.
QByteArray PrinterUri(const ServiceAddress& address, const QByteArray& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", address.port,
                   "/printers/%s", queue.constData());
  return QByteArray(uri);
}

// What the service says of a queue: its state, its make and model and its
// sides.
struct QueueFacts {
  QueueState state = QueueState::ServiceDown;
  QString makeAndModel;
  QueueSides sides;
};

// One question, sent and answered on the connection's bounded waits (the
// library's own look-ups ask several in turn, each waiting anew).
QueueFacts AskQueue(const ServiceAddress& address, const QByteArray& queue) {
  ServiceConnection connection(address);
  http_t* http = connection.Http();
  if (!http) return {};
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               PrinterUri(address, queue).constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  static const char* const kWanted[] = {"printer-is-accepting-jobs", "printer-make-and-model",
                                        "sides-supported", "sides-default"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(kWanted)),
                nullptr, kWanted);
  const http_status_t sent = cupsSendRequest(http, request, "/", CUPS_LENGTH_VARIABLE);
  ippDelete(request);
  ipp_t* response = sent == HTTP_STATUS_CONTINUE ? cupsGetResponse(http, "/") : nullptr;
  QueueFacts facts;
  if (!response || connection.TimedOut()) {
    ippDelete(response);
    if (!connection.TimedOut() && PrintServiceRunning()) facts.state = QueueState::Missing;
    return facts;
  }
  if (ippGetStatusCode(response) >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
    facts.state = QueueState::Missing;
  } else {
    ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    facts.state = accepting && !ippGetBoolean(accepting, 0) ? QueueState::NotAccepting : QueueState::Ready;
    ipp_attribute_t* model = ippFindAttribute(response, "printer-make-and-model", IPP_TAG_TEXT);
    if (model) facts.makeAndModel = QString::fromUtf8(ippGetString(model, 0, nullptr));
    ipp_attribute_t* sides = ippFindAttribute(response, "sides-supported", IPP_TAG_KEYWORD);
    for (int i = 0; sides && i < ippGetCount(sides); ++i)
      if (QByteArray(ippGetString(sides, i, nullptr)).startsWith("two-sided")) facts.sides.twoSided = true;
    ipp_attribute_t* byDefault = ippFindAttribute(response, "sides-default", IPP_TAG_KEYWORD);
    facts.sides.twoSidedByDefault =
        byDefault && QByteArray(ippGetString(byDefault, 0, nullptr)).startsWith("two-sided");
  }
  ippDelete(response);
  return facts;
}

// Whether the service answers a question on a connection of its own.
bool ServiceAnswers(const ServiceAddress& address) {
  ServiceConnection connection(address);
  if (!connection.Http()) return false;
  ipp_t* response = cupsDoRequest(connection.Http(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
  const bool answered = response != nullptr && !connection.TimedOut();
  ippDelete(response);
  return answered;
}

// What a question to the service beside the windows found.
enum class ServiceFound { Asking, Answers, NotRunning };

// Asks until the service answers or nobody listens where it should, or
// until the wait is given up.
ServiceFound AskUntilAnswered(const ServiceAddress& address, const std::atomic<bool>& givenUp) {
  while (!givenUp) {
    ServiceConnection connection(address);
    if (!connection.Http()) return ServiceFound::NotRunning;
    ipp_t* response = cupsDoRequest(connection.Http(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const bool answered = response != nullptr || !connection.TimedOut();
    ippDelete(response);
    if (answered) return ServiceFound::Answers;
  }
  return ServiceFound::Asking;
}

// The options the user's print options (the lpoptions files: the system's,
// then the user's own) give a queue or an instance of it, as the service's
// tools read them: an instance starts from its queue's options given before
// it. Read from the files alone, so that a service that does not answer
// holds nothing here.
JobOptions UserPrintOptions(const QByteArray& queue, const QByteArray& instance) {
  const QByteArray root = qEnvironmentVariableIsSet("CUPS_SERVERROOT") ? qgetenv("CUPS_SERVERROOT")
                                                                       : QByteArrayLiteral("/etc/cups");
  const QString files[] = {QFile::decodeName(root) + QStringLiteral("/lpoptions"),
                           QDir::homePath() + QStringLiteral("/.cups/lpoptions")};
  const QByteArray wanted = instance.isEmpty() ? queue : queue + '/' + instance;
  cups_option_t* queueOptions = nullptr;
  int queueCount = 0;
  cups_option_t* own = nullptr;
  int ownCount = 0;
  bool ownSeen = false;
  for (const QString& name : files) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) continue;
    while (!file.atEnd()) {
      const QByteArray line = file.readLine(64 * 1024).trimmed();
      const qsizetype space = line.indexOf(' ');
      if (space < 0) continue;
      const QByteArray word = line.left(space).toLower();
      if (word != "dest" && word != "default") continue;
      QByteArray rest = line.mid(space + 1).trimmed();
      const qsizetype end = rest.indexOf(' ');
      const QByteArray dest = end < 0 ? rest : rest.left(end);
      const QByteArray options = end < 0 ? QByteArray() : rest.mid(end + 1);
      const bool isQueue = qstricmp(dest.constData(), queue.constData()) == 0;
      const bool isWanted = qstricmp(dest.constData(), wanted.constData()) == 0;
      if (!isQueue && !isWanted) continue;
      if (isWanted && !ownSeen && !instance.isEmpty()) {
        // A new instance: a copy of its queue's options so far.
        for (int i = 0; i < queueCount; ++i)
          ownCount = cupsAddOption(queueOptions[i].name, queueOptions[i].value, ownCount, &own);
      }
      if (isWanted) ownSeen = true;
      if (isQueue && !instance.isEmpty())
        queueCount = cupsParseOptions(options.constData(), queueCount, &queueOptions);
      if (isWanted) ownCount = cupsParseOptions(options.constData(), ownCount, &own);
    }
  }
  JobOptions result;
  for (int i = 0; i < ownCount; ++i)
    result.append(qMakePair(QByteArray(own[i].name), QByteArray(own[i].value)));
  cupsFreeOptions(queueCount, queueOptions);
  cupsFreeOptions(ownCount, own);
  return result;
}

// The job's options with those the user's print options give its printer
// that it does not set itself, as the service's own tools add them (the
// service adds its own defaults for the rest).
JobOptions WithUserPrintOptions(const QByteArray& queue, const QByteArray& instance, JobOptions options) {
  for (const auto& user : UserPrintOptions(queue, instance)) {
    const QByteArray& name = user.first;
    const bool set = std::any_of(options.cbegin(), options.cend(), [&name](const auto& option) {
      return qstricmp(option.first.constData(), name.constData()) == 0;
    });
    if (!set) options.append(user);
  }
  return options;
}

// The job sent as one Print-Job request: the service makes the job only of
// the whole request.
JobAnswer SendJob(const ServiceAddress& address, const QByteArray& queue, const QByteArray& instance,
                  const QString& file, const QByteArray& title, const JobOptions& jobOptions) {
  QFile document(file);
  if (!document.open(QIODevice::ReadOnly)) return {QueueState::Refused, document.errorString()};
  ServiceConnection connection(address);
  http_t* http = connection.Http();
  if (!http) return {QueueState::ServiceDown, {}};
  const QByteArray uri = PrinterUri(address, queue);
  const QByteArray resource = QByteArrayLiteral("/printers/") + queue;
  const JobOptions options = WithUserPrintOptions(queue, instance, jobOptions);
  std::vector<cups_option_t> list;
  for (const auto& [name, value] : options)
    list.push_back({const_cast<char*>(name.constData()), const_cast<char*>(value.constData())});
  auto request = [&] {
    ipp_t* r = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    if (!title.isEmpty())
      ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/pdf");
    for (ipp_tag_t group : {IPP_TAG_OPERATION, IPP_TAG_JOB, IPP_TAG_SUBSCRIPTION})
      cupsEncodeOptions2(r, int(list.size()), list.data(), group);
    return r;
  };
  auto failed = [&] {
    if (connection.TimedOut()) return JobAnswer{QueueState::ServiceDown, {}};
    return JobAnswer{StateOfAnswer(cupsLastError()), QString::fromUtf8(cupsLastErrorString())};
  };
  http_status_t status = HTTP_STATUS_ERROR;
  // A service that asks who prints is told, once, as the print engine's
  // own hand-over tells it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ipp_t* r = request();
    status = cupsSendRequest(http, r, resource.constData(), CUPS_LENGTH_VARIABLE);
    ippDelete(r);
    if (status != HTTP_STATUS_UNAUTHORIZED || attempt > 0) break;
    httpFlush(http);
    if (cupsDoAuthentication(http, "POST", resource.constData()) != 0) break;
    if (httpReconnect2(http, kPrintServiceWaitMs, nullptr) != 0) break;
  }
  if (status != HTTP_STATUS_CONTINUE) return failed();
  QByteArray block;
  while (!(block = document.read(64 * 1024)).isEmpty()) {
    status = cupsWriteRequestData(http, block.constData(), size_t(block.size()));
    if (status != HTTP_STATUS_CONTINUE) return failed();
  }
  // The request's end makes it a job: it goes only to a service that
  // answers now. Closed without it, the request is dropped unfinished.
  if (!ServiceAnswers(address)) return {QueueState::ServiceDown, {}};
  ipp_t* response = cupsGetResponse(http, resource.constData());
  ippDelete(response);
  if (connection.TimedOut()) return {QueueState::ServiceDown, {}};
  const ipp_status_t answer = cupsLastError();
  return {StateOfAnswer(answer), QString::fromUtf8(cupsLastErrorString())};
}

}  // namespace

QueueState QueueStateOf(const QString& printerName) {
  const QByteArray queue = QueueOf(printerName);
  const ServiceAddress address = ServiceHere();
  return BesideTheWindows<QueueFacts>([&] { return AskQueue(address, queue); }).state;
}

QString PrinterMakeAndModel(const QString& printerName) {
  const QByteArray queue = QueueOf(printerName);
  const ServiceAddress address = ServiceHere();
  return BesideTheWindows<QueueFacts>([&] { return AskQueue(address, queue); }).makeAndModel;
}

QueueSides SidesOf(const QString& printerName) {
  const QByteArray queue = QueueOf(printerName);
  const ServiceAddress address = ServiceHere();
  const QueueFacts facts = BesideTheWindows<QueueFacts>([&] { return AskQueue(address, queue); });
  QueueSides sides = facts.sides;
  sides.state = facts.state;
  return sides;
}

JobAnswer HandOverJob(const QString& printerName, const QString& file, const QString& title,
                      const JobOptions& options) {
  const QByteArray queue = QueueOf(printerName);
  const QByteArray instance = InstanceOf(printerName);
  const QByteArray name = title.toLocal8Bit();
  const ServiceAddress address = ServiceHere();
  return BesideTheWindows<JobAnswer>([&] { return SendJob(address, queue, instance, file, name, options); });
}

QByteArray UserPrintOption(const QString& printerName, const QByteArray& name) {
  QByteArray value;
  for (const auto& option : UserPrintOptions(QueueOf(printerName), InstanceOf(printerName)))
    if (qstricmp(option.first.constData(), name.constData()) == 0) value = option.second;
  return value;
}

QueueState LastJobState() { return StateOfAnswer(cupsLastError()); }

QString QueueMessage(QueueState state, const QString& printerName, const QString& detail) {
  switch (state) {
    case QueueState::Ready:
      return {};
    case QueueState::NotAccepting:
      return QStringLiteral("Drukarka „%1” nie przyjmuje zadań wydruku. Wydruk nie został wykonany.")
          .arg(printerName);
    case QueueState::ServiceDown:
      return QStringLiteral(
                 "Usługa drukowania systemu (CUPS) nie działa, więc drukarka „%1” jest niedostępna. Wydruk "
                 "nie "
                 "został wykonany.")
          .arg(printerName);
    case QueueState::Missing:
      return QStringLiteral("Drukarki „%1” nie ma wśród drukarek systemu. Wydruk nie został wykonany.")
          .arg(printerName);
    case QueueState::Refused:
      return QStringLiteral(
                 "Usługa drukowania nie przyjęła zadania dla drukarki „%1” (%2). Wydruk nie został "
                 "wykonany.")
          .arg(printerName, detail.isEmpty() ? QString::fromUtf8(cupsLastErrorString()) : detail);
  }
  return {};
}

QString PrintServiceWaitText() {
  return QStringLiteral(
      "Usługa drukowania systemu (CUPS) nie odpowiada. Trwa oczekiwanie na jej odpowiedź. Proszę czekać...");
}

PrintServiceWait WaitForPrintService(bool offerFile) {
  // What the asking thread and the window thread share: the thread may
  // outlive the wait when the user ends it.
  struct Shared {
    std::atomic<bool> givenUp{false};
    std::atomic<bool> over{false};
  };
  const auto shared = std::make_shared<Shared>();
  std::thread([shared, address = ServiceHere()] {
    AskUntilAnswered(address, shared->givenUp);
    shared->over = true;
  }).detach();
  const WaitEnd end = WaitBesideTheWindows(
      QStringLiteral("PrintServiceWait"), PrintServiceWaitText(), kPrintServiceBoxMs,
      [&] { return shared->over.load(); }, offerFile ? QStringLiteral("Drukuj do pliku") : QString());
  if (end == WaitEnd::Done) return PrintServiceWait::Answers;
  shared->givenUp = true;
  return end == WaitEnd::Other ? PrintServiceWait::ToFile : PrintServiceWait::Cancelled;
}
