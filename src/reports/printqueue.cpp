#include "reports/printqueue.h"

#include <cups/cups.h>

#include <memory>

bool PrintServiceRunning() {
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 3000, nullptr);
  if (!http) return false;
  httpClose(http);
  return true;
}

namespace {

using DestPtr = std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)>;

DestPtr NamedDest(const QByteArray& queue, const QByteArray& instance) {
  return DestPtr(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                  instance.isEmpty() ? nullptr : instance.constData()),
                 [](cups_dest_t* d) { cupsFreeDests(1, d); });
}

}  // namespace

QueueState QueueStateOf(const QString& printerName) {
  // "queue/instance" names an instance of a queue, as the user's print
  // options define it (the print dialog lists it so): the job goes to the
  // queue with the instance's options. An instance the options no longer
  // define prints with the queue's own.
  const qsizetype slash = printerName.indexOf(QLatin1Char('/'));
  const QByteArray queue = printerName.left(slash).toUtf8();
  const QByteArray instance = slash < 0 ? QByteArray() : printerName.mid(slash + 1).toUtf8();
  DestPtr dest = NamedDest(queue, instance);
  if (!dest && !instance.isEmpty()) dest = NamedDest(queue, QByteArray());
  if (!dest) return PrintServiceRunning() ? QueueState::Missing : QueueState::ServiceDown;
  const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  if (accepting && QByteArray(accepting).toLower() == "false") return QueueState::NotAccepting;
  return QueueState::Ready;
}

QueueState LastJobState() {
  const ipp_status_t status = cupsLastError();
  if (status < IPP_STATUS_REDIRECTION_OTHER_SITE) return QueueState::Ready;
  if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) return QueueState::NotAccepting;
  if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) return QueueState::ServiceDown;
  if (status == IPP_STATUS_ERROR_NOT_FOUND) return QueueState::Missing;
  return QueueState::Refused;
}

QString QueueMessage(QueueState state, const QString& printerName) {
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
          .arg(printerName, QString::fromUtf8(cupsLastErrorString()));
  }
  return {};
}
