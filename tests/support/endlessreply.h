#pragma once
// A server on 127.0.0.1 that answers every connection with an HTTP header
// and then chunks of its body without end, as fast as the connection takes
// them. It runs in a thread of its own, so its pace is the network's, not
// the client's event loop's (the loopback server serves from the caller's
// thread). Sent() counts the bytes the connections took: what a client that
// stops reading at its cap leaves unsent, a client that reads on keeps
// taking.
#include <QByteArray>
#include <QEventLoop>
#include <QHostAddress>
#include <QPointer>
#include <QSemaphore>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <memory>

class EndlessReply {
 public:
  explicit EndlessReply(
      qint64 chunkBytes = 64 * 1024,
      QByteArray head = QByteArrayLiteral(
          "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<?xml version=\"1.0\"?><rss><channel>"))
      : chunk_(QByteArray(qsizetype(chunkBytes), ' ')), head_(std::move(head)) {}
  ~EndlessReply() {
    if (thread_) {
      thread_->quit();
      thread_->wait();
    }
  }
  EndlessReply(const EndlessReply&) = delete;
  EndlessReply& operator=(const EndlessReply&) = delete;

  // Listens; false when no port could be had.
  bool Start() {
    QSemaphore ready;
    thread_.reset(QThread::create([this, &ready] { Serve(ready); }));
    thread_->start();
    ready.acquire();
    return port_ != 0;
  }
  QString BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  qint64 Sent() const { return sent_.load(); }
  int Connections() const { return connections_.load(); }

 private:
  void Serve(QSemaphore& ready) {
    QTcpServer server;
    if (server.listen(QHostAddress::LocalHost, 0)) port_ = server.serverPort();
    ready.release();
    if (!port_) return;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        ++connections_;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket](qint64 n) {
          sent_ += n;
          TopUp(*socket);
        });
        socket->write(head_);
        TopUp(*socket);
      }
    });
    QEventLoop loop;
    loop.exec();
  }
  // Keeps a few chunks waiting in the socket, never more.
  void TopUp(QTcpSocket& socket) {
    while (socket.state() == QAbstractSocket::ConnectedState && socket.bytesToWrite() < 4 * chunk_.size())
      socket.write(chunk_);
  }

  const QByteArray chunk_;
  const QByteArray head_;
  std::unique_ptr<QThread> thread_;
  quint16 port_ = 0;
  std::atomic<qint64> sent_{0};
  std::atomic<int> connections_{0};
};
