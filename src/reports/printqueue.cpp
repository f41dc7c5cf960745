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

QueueState QueueStateOf(const QString& printerName) {
  const QByteArray name = printerName.toUtf8();
  std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)> dest(
      cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr),
      [](cups_dest_t* d) { cupsFreeDests(1, d); });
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
