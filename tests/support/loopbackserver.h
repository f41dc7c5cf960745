#pragma once
// A small HTTP and HTTPS server on a free port of 127.0.0.1 for the tests,
// the benchmark and trying the program by hand. It runs in the caller's
// thread: the client's waiting event loop serves it. Each connection is read
// up to the end of one request (the header, Content-Length bytes of body and
// the CR LF the program's client sends after it; a request without a
// Content-Length ends with its header); the request's bytes are
// recorded and the connection gets the behaviour set for its path (else the
// default one).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <utility>

class LoopbackServer : public QTcpServer {
  Q_OBJECT

 public:
  enum class Mode {
    Reply,       // sends `reply` and closes
    CloseEmpty,  // closes without a byte
    Stall,       // keeps the connection open and sends nothing
    Slow,        // sends `reply` after `delayMs`, then closes
    Trickle,     // sends `reply` 16 bytes every `delayMs`, then closes
    ReplyOpen,   // sends `reply` and keeps the connection open
  };
  struct Behaviour {
    Mode mode = Mode::Reply;
    QByteArray reply;
    int delayMs = 0;
  };

  LoopbackServer();
  ~LoopbackServer() override;

  // Listens on 127.0.0.1 (port 0: a free one). With a certificate and key
  // every connection is TLS.
  bool Start(quint16 port = 0);
  void SetTls(const QSslCertificate& certificate, const QSslKey& key);
  quint16 Port() const { return serverPort(); }
  // "http://127.0.0.1:<port>" or "https://..." without a trailing slash.
  QString BaseUrl() const;

  void SetBehaviour(const Behaviour& behaviour) { default_ = behaviour; }
  void SetReply(const QByteArray& reply) { default_ = {Mode::Reply, reply, 0}; }
  void SetBehaviourFor(const QString& path, const Behaviour& behaviour) { byPath_.insert(path, behaviour); }
  void ClearBehaviourFor(const QString& path) { byPath_.remove(path); }
  // A service with state of its own: the reply bytes for a request to a path
  // that has no behaviour of its own (a behaviour set for the path wins).
  using Handler = std::function<QByteArray(const QString& path, const QByteArray& request)>;
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

  // The bytes of every complete request, in arrival order.
  const QList<QByteArray>& Requests() const { return requests_; }
  // Closes every connection still open (stalled ones included).
  void CloseAll();

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  void OnData(QTcpSocket* socket);
  void Answer(QTcpSocket* socket, const Behaviour& behaviour);

  Behaviour default_;
  QHash<QString, Behaviour> byPath_;
  Handler handler_;
  QList<QByteArray> requests_;
  QHash<QTcpSocket*, QByteArray> pending_;
  QSslCertificate certificate_;
  QSslKey key_;
};

// A self-signed certificate and key for the loopback server, made with the
// openssl command; `subjectAltName` such as "IP:127.0.0.1" or
// "DNS:other.example". Returns false when openssl is not available.
bool MakeTestCertificate(const QString& subjectAltName, QSslCertificate* certificate, QSslKey* key);
