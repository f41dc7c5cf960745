#pragma once
// SendToNet: the program's own small HTTP/1.0 client, one per window that
// talks to a service (that window's `SendToNet1`). SendData opens a fresh
// connection to the URL's host, sends one request, waits until the server
// closes the connection and returns the reply body. While it waits, the
// window events go on (a nested event loop that sleeps between events), so
// the user can stop the transfer and other requests can run.
//
// The connection goes to the port the URL names, else 80 for http and 443
// for https; https is verified against the system's trusted certificates
// and the host name. The request bytes do not depend on the scheme.
//
// Results:
//   a request already open on this client  "" after the busy question
//   no reply within the period              "" (no closing status)
//   the connection failed (name not found,  "" at once, status ""
//     refused, certificate refused)
//   StopConnection during the wait          "" (status "" from the stop)
//   peer closed without a byte              "0"
//   a reply without a blank line            ""
//   a reply with a blank line               everything after the first one
//   a reply above kMaxReplyBytes            "" (the connection is dropped;
//                                           ReplyTooLarge() tells it)
//
// A timed-out request stays open until the peer closes it, StopConnection
// runs or the client is destroyed; until then the next SendData meets the
// busy question. Destroying the client while it waits ends the wait with "".
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QTimer>

class QEventLoop;
class QTcpSocket;

// What SendData returns of the bytes a service sent: "0" for none at all, ""
// for a reply without the blank line that ends its header, else everything
// after that line, read as windows-1250.
QString ReplyBody(const QByteArray& received);

class SendToNet : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;
  static constexpr int kDefaultTimeoutMs = 30000;

  explicit SendToNet(QObject* parent = nullptr);
  ~SendToNet() override;

  // One request; `DataToSent` is the body, already encoded by the caller.
  QString SendData(const QString& vURL, const QString& DataToSent,
                   const QString& Method = QStringLiteral("POST"));
  // Aborts the open request; nothing when none is open.
  void StopConnection();

  // Whether the last request ended because its reply went above
  // kMaxReplyBytes (false again once the next request starts).
  bool ReplyTooLarge() const { return tooLarge_; }
  // The reason to show for such a reply: "Odpowiedź serwera jest zbyt duża
  // (ponad 16 MB)."
  static QString TooLargeReason();

  // Whether a request is open (a connection exists).
  bool IsOpen() const { return ws_ != nullptr; }

  // The one period that covers connecting, sending and receiving.
  void SetTimeoutMs(int ms) { TimeIsUp.setInterval(ms); }
  int TimeoutMs() const { return TimeIsUp.interval(); }

  // Certificates trusted besides the system's ones (the tests trust the
  // certificate of their own loopback server this way).
  void AddCaCertificates(const QList<QSslCertificate>& certificates) { extraCa_ += certificates; }

 signals:
  // "Przesyłanie danych..." when a request starts, "" when it ends with a
  // reply, fails to connect or is stopped.
  void StatusChanged(const QString& NewStatus);

 private:
  QString Finish(const QString& result);
  void OnReadyRead();
  void OnDisconnected();
  void OnError();
  void OnTimeIsUp();
  // Closes the socket and lets it go (the request is no longer open).
  void DropSocket();
  void Wake();

  QTcpSocket* ws_ = nullptr;
  QEventLoop* waitLoop_ = nullptr;
  QTimer TimeIsUp;
  QByteArray received_;
  bool connected_ = false;
  bool closed_ = false;
  bool timedOut_ = false;
  bool failed_ = false;
  bool tooLarge_ = false;
  QList<QSslCertificate> extraCa_;
};
