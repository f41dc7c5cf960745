#include "internet/sendtonet.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#include "internet/boundedread.h"
#include "internet/urlencode.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"

namespace {
const QString kBusyStatus = QStringLiteral("Przesyłanie danych...");
}

SendToNet::SendToNet(QObject* parent) : QObject(parent) {
  TimeIsUp.setSingleShot(true);
  TimeIsUp.setInterval(kDefaultTimeoutMs);
  connect(&TimeIsUp, &QTimer::timeout, this, &SendToNet::OnTimeIsUp);
}

SendToNet::~SendToNet() {
  TimeIsUp.stop();
  if (ws_) {
    ws_->disconnect(this);
    ws_->abort();
    delete ws_;
    ws_ = nullptr;
  }
  // A SendData waiting inside this client returns "" as soon as the event
  // that destroys it has finished.
  if (waitLoop_) waitLoop_->quit();
}

void SendToNet::Wake() {
  if (waitLoop_) waitLoop_->quit();
}

QString SendToNet::SendData(const QString& vURL, const QString& DataToSent, const QString& Method) {
  if (ws_) {
    if (vb::MsgBox(QStringLiteral("Połączenie w toku! Czy chcesz je przerwać?"),
                   vb::vbYesNo | vb::vbQuestion) == vb::vbYes)
      StopConnection();
    return QString();
  }

  received_.clear();
  connected_ = closed_ = timedOut_ = failed_ = tooLarge_ = false;
  const UrlParts parts = ParseUrl(vURL);
  const bool https = parts.scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  QString host = parts.host;
  int port = parts.port;
  // A URL without a path keeps its ":port" in the split's host; the Host
  // line carries the host alone and the connection takes the port.
  const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
  if (port == 0 && colon > 0) {
    const UrlParts withPath = ParseUrl(host + QLatin1Char('/'));
    if (withPath.port > 0) {
      host = withPath.host;
      port = withPath.port;
    }
  }
  if (port <= 0) port = https ? 443 : 80;
  const QByteArray body = platform::EncodeCp1250(DataToSent);
  QByteArray request = platform::EncodeCp1250(
      Method + QLatin1Char(' ') + parts.path + QStringLiteral(" HTTP/1.0\r\nHost: ") + host +
      QStringLiteral("\r\nContent-Type: application/x-www-form-urlencoded"
                     "\r\nContent-Length: ") +
      QString::number(body.size()) + QStringLiteral("\r\n\r\n"));
  request += body;
  request += "\r\n";

  QPointer<SendToNet> self(this);
  emit StatusChanged(kBusyStatus);
  if (!self) return QString();

  if (https) {
    auto* socket = new QSslSocket(this);
    if (!extraCa_.isEmpty()) {
      QSslConfiguration config = socket->sslConfiguration();
      config.addCaCertificates(extraCa_);
      socket->setSslConfiguration(config);
    }
    connect(socket, &QSslSocket::encrypted, this, [this] {
      connected_ = true;
      Wake();
    });
    ws_ = socket;
  } else {
    ws_ = new QTcpSocket(this);
    connect(ws_, &QTcpSocket::connected, this, [this] {
      connected_ = true;
      Wake();
    });
  }
  // The request goes straight to the service, as the request line expects.
  ws_->setProxy(QNetworkProxy::NoProxy);
  connect(ws_, &QTcpSocket::readyRead, this, &SendToNet::OnReadyRead);
  connect(ws_, &QTcpSocket::disconnected, this, &SendToNet::OnDisconnected);
  connect(ws_, &QTcpSocket::errorOccurred, this, &SendToNet::OnError);
  TimeIsUp.start();
  if (host.isEmpty()) {
    failed_ = true;
    DropSocket();
  } else if (https) {
    static_cast<QSslSocket*>(ws_)->connectToHostEncrypted(host, quint16(port));
  } else {
    ws_->connectToHost(host, quint16(port));
  }

  // Each wait ends on its flags; the time-out is tested first, so a pass in
  // which StopConnection sets both "timed out" and "closed" gives "".
  enum class Wait { Done, TimedOut, Failed, Destroyed };
  QEventLoop loop;
  waitLoop_ = &loop;
  const auto waitFor = [&](const bool& done) {
    for (;;) {
      if (timedOut_) return Wait::TimedOut;
      if (failed_) return Wait::Failed;
      if (done) return Wait::Done;
      loop.exec();
      if (!self) return Wait::Destroyed;
    }
  };
  Wait outcome = waitFor(connected_);
  if (outcome == Wait::Done) {
    ws_->write(request);
    outcome = waitFor(closed_);
  }
  // Nothing of this client may be touched once it is gone.
  if (outcome == Wait::Destroyed) return QString();
  waitLoop_ = nullptr;
  if (outcome == Wait::TimedOut) return QString();
  if (outcome == Wait::Failed) return Finish(QString());

  const QString result = ReplyBody(received_);
  received_.clear();
  return Finish(result);
}

QString ReplyBody(const QByteArray& received) {
  if (received.isEmpty()) return QStringLiteral("0");
  const qsizetype blank = received.indexOf("\r\n\r\n");
  if (blank < 0) return QString();
  return platform::DecodeCp1250(received.mid(blank + 4));
}

QString SendToNet::TooLargeReason() {
  return QStringLiteral("Odpowiedź serwera jest zbyt duża (ponad %1 MB).")
      .arg(kMaxReplyBytes / (1024 * 1024));
}

QString SendToNet::Finish(const QString& result) {
  TimeIsUp.stop();
  emit StatusChanged(QString());
  return result;
}

void SendToNet::StopConnection() {
  if (!ws_) return;
  emit StatusChanged(QString());
  timedOut_ = true;
  closed_ = true;
  DropSocket();
  Wake();
}

void SendToNet::OnReadyRead() {
  if (!ws_) return;
  if (!boundedread::Append(*ws_, received_, kMaxReplyBytes)) {
    // A reply this large is no reply of a service of ours.
    tooLarge_ = true;
    failed_ = true;
    DropSocket();
    Wake();
  }
}

void SendToNet::OnDisconnected() {
  if (!ws_) return;
  if (!boundedread::Append(*ws_, received_, kMaxReplyBytes)) {
    tooLarge_ = true;
    failed_ = true;
  }
  closed_ = true;
  // A close before the connection is up (a refused TLS handshake) is a
  // failed connection.
  if (!connected_) failed_ = true;
  DropSocket();
  Wake();
}

void SendToNet::OnError() {
  if (!ws_) return;
  // The peer's close is reported as an error too; the disconnect that comes
  // with it ends the request normally.
  if (ws_->error() == QAbstractSocket::RemoteHostClosedError) {
    if (ws_->state() == QAbstractSocket::UnconnectedState) OnDisconnected();
    return;
  }
  failed_ = true;
  DropSocket();
  Wake();
}

void SendToNet::OnTimeIsUp() {
  timedOut_ = true;
  Wake();
}

void SendToNet::DropSocket() {
  if (!ws_) return;
  QTcpSocket* socket = ws_;
  ws_ = nullptr;
  socket->disconnect(this);
  socket->abort();
  // The socket may be inside one of its own signals here.
  socket->deleteLater();
}
