/*
 * Serves one request per connection, all from the event loop of the thread that owns the server. A
 * new connection gets a socket and an empty buffer in pending_; OnData fills the buffer until the
 * request is complete, records it and chooses the answer, and Answer writes and closes as the mode
 * says. An entry in pending_ means that the request is still being read. The certificate must be
 * set before a client connects, since it decides how the socket is made.
 */
#include "support/loopbackserver.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

LoopbackServer::LoopbackServer() = default;

// Sockets are closed here while the members still exist; left to the base class, their
// disconnected signal could reach pending_ after its destruction.
LoopbackServer::~LoopbackServer() { CloseAll(); }

bool LoopbackServer::Start(quint16 port) { return listen(QHostAddress::LocalHost, port); }

void LoopbackServer::SetTls(const QSslCertificate& certificate, const QSslKey& key) {
  certificate_ = certificate;
  key_ = key;
}

QString LoopbackServer::BaseUrl() const {
  return (certificate_.isNull() ? QStringLiteral("http://") : QStringLiteral("https://")) +
         QStringLiteral("127.0.0.1:") + QString::number(serverPort());
}

// Ends the connections but goes on listening. TLS sockets are found too, as QSslSocket derives
// from QTcpSocket.
void LoopbackServer::CloseAll() {
  const QList<QTcpSocket*> sockets = findChildren<QTcpSocket*>();
  for (QTcpSocket* socket : sockets) {
    // Must come before abort(), which emits disconnected and would run the cleanup handler during
    // this loop.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
  pending_.clear();
}

void LoopbackServer::incomingConnection(qintptr descriptor) {
  QTcpSocket* socket = nullptr;
  if (!certificate_.isNull()) {
    auto* ssl = new QSslSocket(this);
    if (!ssl->setSocketDescriptor(descriptor)) {
      delete ssl;
      return;
    }
    // The certificate and key must be in place before the handshake starts below.
    ssl->setLocalCertificate(certificate_);
    ssl->setPrivateKey(key_);
    ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
    // A client that refuses the certificate drops the handshake.
    connect(ssl, &QSslSocket::errorOccurred, ssl, [ssl] { ssl->deleteLater(); });
    ssl->startServerEncryption();
    socket = ssl;
  } else {
    socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
  }
  // The entry has to exist before data arrives, because OnData throws away what comes for a socket
  // without one.
  pending_.insert(socket, QByteArray());
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnData(socket); });
  connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
    // The key is a bare pointer, so the entry goes before the socket does; a later socket at the
    // same address then can't meet old bytes.
    pending_.remove(socket);
    socket->deleteLater();
  });
}

// Runs for each piece that arrives and returns until the whole request is there. With the header
// end at 80 and a Content-Length of 10, it waits for 80 + 4 + 10 + 2 = 96 bytes.
void LoopbackServer::OnData(QTcpSocket* socket) {
  auto it = pending_.find(socket);
  if (it == pending_.end()) {
    socket->readAll();
    return;
  }
  it.value() += socket->readAll();
  const QByteArray& data = it.value();
  const qsizetype headerEnd = data.indexOf("\r\n\r\n");
  if (headerEnd < 0) return;
  qint64 length = 0;
  bool hasLength = false;
  for (const QByteArray& line : data.left(headerEnd).split('\n')) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.toLower().startsWith("content-length:")) {
      // 15 is the length of "content-length:". Text that isn't a number gives 0.
      length = trimmed.mid(15).trimmed().toLongLong();
      hasLength = true;
    }
  }
  // The body and the CR LF that the program's client sends after it; a
  // request without a Content-Length (a browser's GET) ends with its header.
  if (data.size() < headerEnd + 4 + length + (hasLength ? 2 : 0)) return;
  // Copied before the erase, since data refers to the value inside the entry.
  const QByteArray request = data;
  pending_.erase(it);
  requests_.append(request);
  const QByteArray firstLine = request.left(request.indexOf("\r\n"));
  const QList<QByteArray> words = firstLine.split(' ');
  const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
  // A behaviour set for the path wins, then the handler; the default serves only when there is no
  // handler.
  if (!byPath_.contains(path) && handler_) {
    Answer(socket, {Mode::Reply, handler_(path, request), 0});
    return;
  }
  Answer(socket, byPath_.value(path, default_));
}

void LoopbackServer::Answer(QTcpSocket* socket, const Behaviour& behaviour) {
  switch (behaviour.mode) {
    case Mode::Stall:
      return;
    case Mode::CloseEmpty:
      socket->disconnectFromHost();
      return;
    case Mode::Reply:
      socket->write(behaviour.reply);
      // Closing waits until the written bytes have gone out, so the reply isn't cut short.
      socket->disconnectFromHost();
      return;
    case Mode::ReplyOpen:
      socket->write(behaviour.reply);
      return;
    case Mode::Slow: {
      // The client may hang up during the delay; the guard is then null and nothing is written.
      // The reply is copied because the behaviour may be a temporary that is gone by then.
      QPointer<QTcpSocket> guard(socket);
      const QByteArray reply = behaviour.reply;
      QTimer::singleShot(behaviour.delayMs, this, [guard, reply] {
        if (!guard) return;
        guard->write(reply);
        guard->disconnectFromHost();
      });
      return;
    }
    case Mode::Trickle: {
      // The timer goes with the socket: no piece is written to a socket
      // that has gone.
      auto* timer = new QTimer(socket);
      const QByteArray reply = behaviour.reply;
      // The offset lives in the lambda between ticks. A reply of 40 bytes goes out as 16, 16 and
      // 8, the first piece after one delay, and the socket closes with the third.
      connect(timer, &QTimer::timeout, socket, [socket, timer, reply, sent = qsizetype(0)]() mutable {
        socket->write(reply.mid(sent, 16));
        sent += 16;
        if (sent < reply.size()) return;
        timer->stop();
        socket->disconnectFromHost();
      });
      timer->start(behaviour.delayMs);
      return;
    }
  }
}

bool MakeTestCertificate(const QString& subjectAltName, QSslCertificate* certificate, QSslKey* key) {
  const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
  if (openssl.isEmpty()) return false;
  // The directory and its files are removed on return, so both are read into memory before that.
  QTemporaryDir dir;
  const QString keyPath = dir.filePath(QStringLiteral("key.pem"));
  const QString certPath = dir.filePath(QStringLiteral("cert.pem"));
  QProcess process;
  process.start(
      openssl,
      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
       QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath, QStringLiteral("-days"),
       QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Kolvane test"),
       QStringLiteral("-addext"), QStringLiteral("subjectAltName=") + subjectAltName});
  // Also false when the command could not be started or ran longer than 30 seconds; the outputs
  // are then left as they were.
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return false;
  QFile certFile(certPath);
  QFile keyFile(keyPath);
  if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) return false;
  *certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
  *key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
  return !certificate->isNull() && !key->isNull();
}
