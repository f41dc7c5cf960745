#pragma once
// A stand-in for the shop service on the loopback server, for the tests, the
// benchmark and trying the program by hand. It keeps one account and answers
// every request of the shop's contract; every request's bytes are recorded
// by the server (Requests()).
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "support/loopbackserver.h"

class FakeShop {
 public:
  struct Line {
    QString id;  // key of a goods row, as the service writes it
    QString ilosc;
    QString brutto;
  };
  struct Item {
    bool order = true;
    qint64 id = 0;
    QString data;                   // attribute data
    QMap<QString, QString> fields;  // child name -> text (hex-encoded on the wire)
    QList<Line> towary;
  };

  FakeShop();
  bool Start(bool https = false);
  LoopbackServer& Server() { return server_; }
  const LoopbackServer& Server() const { return server_; }
  QString BaseUrl() const { return server_.BaseUrl(); }

  // The account; empty until an activation.
  QString accountId;
  QString accountPass;
  // The login's status: "" lets the service decide (no account: activates,
  // "3"; the right pair: "1"; a wrong password: "2"), anything else is sent.
  QString loginStatus;
  // What the settings part of a login reply holds (plain texts; the service
  // hex-encodes them). `transport` holds (do, cena) pairs.
  QMap<QString, QString> sklep;
  QMap<QString, QString> sitePlan;
  QList<std::pair<QString, QString>> transport;
  // The layout list and one layout's reply, as sent.
  QString layoutList = QStringLiteral("Prosty[kolvane_br]1[kolvane_row]Kolorowy[kolvane_br]2");
  QString layout;
  QString priceList = QStringLiteral("Abonament: 10 zł miesięcznie.");
  // Replies of the save and the deactivation; "" for the default "1".
  QString saveReply;
  QString deactivateReply;
  // The pending orders and service requests.
  QList<Item> items;
  // The text of the delete reply document; "" for "1" after removing the
  // listed items.
  QString deleteReply;
  // A whole delete reply sent in place of the built document.
  QByteArray deleteOverride;
  bool useDeleteOverride = false;
  // The reply of the goods upload (/dev/update_towar.php), sent as it is.
  QString uploadReply = QStringLiteral("OK");
  // A whole fetch reply sent in place of the built document.
  QByteArray ordersOverride;
  bool useOrdersOverride = false;

  // The decoded form fields of a recorded request, in order.
  static QList<std::pair<QString, QString>> FormFields(const QByteArray& request);
  // The request line ("POST /dev/login2.php HTTP/1.0") and the body.
  static QByteArray RequestLine(const QByteArray& request);
  static QByteArray Body(const QByteArray& request);
  // The bodies of the recorded requests to a path.
  QList<QByteArray> BodiesTo(const QString& path) const;

  // An order or request with every child the contract names (empty where
  // `fields` has none).
  static Item Order(qint64 id, const QString& data, const QMap<QString, QString>& fields,
                    const QList<Line>& towary = {});
  static Item Request(qint64 id, const QString& data, const QMap<QString, QString>& fields);
  static QString Hex(const QString& text);
  // The orders document for the items as the service sends it.
  QByteArray OrdersDocument() const;

 private:
  QByteArray Handle(const QString& path, const QByteArray& request);
  QByteArray LoginReply(const QString& status) const;

  LoopbackServer server_;
};
