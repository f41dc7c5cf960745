/*
 * Answers the shop's HTTP paths from state held in public members, which a test sets before or
 * between requests. The constructor registers Handle with the loopback server, which calls it for
 * a complete request to a path without a behaviour of its own. Handle decodes the form, picks a
 * branch by path and builds the reply. Some requests change the state: a first login stores the
 * account, a save replaces it and a delete removes items, so later replies depend on the order of
 * requests. Form values come in as ISO-8859-2, while text goes out as windows-1250.
 */
#include "support/fakeshop.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>

namespace {

const char* const kOrderChildren[] = {"nazwa",     "ulica",     "kod",     "miejscowosc",
                                      "nip",       "tel",       "email",   "uwagi",
                                      "wys_nazwa", "wys_ulica", "wys_kod", "wys_miejscowosc"};
const char* const kRequestChildren[] = {"nazwa", "ulica",     "kod",       "miejscowosc", "nip",   "tel",
                                        "email", "przedmiot", "czynnosci", "inne",        "rodzaj"};

// No Content-Length is sent: the body ends where the server closes the connection, so this reply
// relies on a behaviour that closes after writing.
QByteArray Reply(const QByteArray& body, const char* type = "text/plain") {
  return QByteArray("HTTP/1.0 200 OK\r\nContent-Type: ") + type + "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray Cp1250(const QString& text) {
  QStringEncoder encoder("windows-1250");
  return encoder.encode(text);
}

QString Escape(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

FakeShop::FakeShop() {
  // The handler keeps a pointer to this object, so the object has to stay at one address while the
  // server can still call it.
  server_.SetHandler(
      [this](const QString& path, const QByteArray& request) { return Handle(path, request); });
  // Each key is inserted empty first, so a login reply has an element for it even when no value is
  // set.
  for (const char* key :
       {"haslo_is", "wysylka", "id", "dane", "nazwa", "brak_img_big", "brak_img_small", "endinfo"})
    sklep.insert(QString::fromLatin1(key), QString());
  sklep[QStringLiteral("haslo_is")] = QStringLiteral("0");
  sklep[QStringLiteral("wysylka")] = QStringLiteral("1");
  sklep[QStringLiteral("nazwa")] = QStringLiteral("Sklep Łódź");
  for (const char* key : {"main", "start", "towar", "towar_desc", "zlecenie", "koszyk", "realizacja"})
    sitePlan.insert(QString::fromLatin1(key), QStringLiteral("<p>%1</p>").arg(QString::fromLatin1(key)));
  transport = {{QStringLiteral("1000"), QStringLiteral("6.50")}};
  // Nine parts joined by eight separators: "x", "y" and then the seven numbered div texts.
  QStringList parts = {QStringLiteral("x"), QStringLiteral("y")};
  for (int i = 1; i <= 7; ++i) parts << QStringLiteral("<div>szablon %1</div>").arg(i);
  layout = parts.join(QStringLiteral("[kolvane_br]"));
}

// The certificate is set before listening, because the server picks TLS or plain for a connection,
// and the scheme of its address, by whether it has one. False means that no certificate could be
// made or that listening failed.
bool FakeShop::Start(bool https) {
  if (https) {
    QSslCertificate certificate;
    QSslKey key;
    if (!MakeTestCertificate(QStringLiteral("IP:127.0.0.1"), &certificate, &key)) return false;
    server_.SetTls(certificate, key);
  }
  return server_.Start();
}

// Uppercase hex of the windows-1250 bytes: "Łódź" gives "A3F3649F".
QString FakeShop::Hex(const QString& text) { return QString::fromLatin1(Cp1250(text).toHex().toUpper()); }

QByteArray FakeShop::RequestLine(const QByteArray& request) { return request.left(request.indexOf("\r\n")); }

// Drops the one CR LF that the client sends after the body, so that it doesn't end up in the last
// form value. A request without a blank line after its header gives an empty body.
QByteArray FakeShop::Body(const QByteArray& request) {
  const qsizetype end = request.indexOf("\r\n\r\n");
  if (end < 0) return QByteArray();
  QByteArray body = request.mid(end + 4);
  if (body.endsWith("\r\n")) body.chop(2);
  return body;
}

// Pairs are split before percent-decoding, so an encoded %26 stays inside its value. A pair
// without '=' becomes a name with an empty value, and repeated names are all kept. For example
// "nazwa=%A3%F3d%BC" gives "Łódź".
QList<std::pair<QString, QString>> FakeShop::FormFields(const QByteArray& request) {
  QList<std::pair<QString, QString>> fields;
  const QByteArray body = Body(request);
  if (body.isEmpty()) return fields;
  for (const QByteArray& pair : body.split('&')) {
    const qsizetype eq = pair.indexOf('=');
    QStringDecoder latin2("ISO-8859-2");
    const QString name = QString::fromLatin1(eq < 0 ? pair : pair.left(eq));
    const QString value =
        latin2.decode(QByteArray::fromPercentEncoding(eq < 0 ? QByteArray() : pair.mid(eq + 1)));
    fields.append({name, value});
  }
  return fields;
}

// Compares the whole request target, so a query string would make it differ. Bodies keep arrival
// order and the record only grows, which lets a caller remember how many it has handled.
QList<QByteArray> FakeShop::BodiesTo(const QString& path) const {
  QList<QByteArray> bodies;
  for (const QByteArray& request : server_.Requests()) {
    const QList<QByteArray> words = RequestLine(request).split(' ');
    if (words.size() > 1 && QString::fromLatin1(words[1]) == path) bodies << Body(request);
  }
  return bodies;
}

// The empty children go in first and the given fields overwrite them. A key outside the list is
// kept too and becomes one more element.
FakeShop::Item FakeShop::Order(qint64 id, const QString& data, const QMap<QString, QString>& fields,
                               const QList<Line>& towary) {
  Item item;
  item.order = true;
  item.id = id;
  item.data = data;
  for (const char* child : kOrderChildren) item.fields.insert(QString::fromLatin1(child), QString());
  for (auto it = fields.begin(); it != fields.end(); ++it) item.fields[it.key()] = it.value();
  item.towary = towary;
  return item;
}

FakeShop::Item FakeShop::Request(qint64 id, const QString& data, const QMap<QString, QString>& fields) {
  Item item;
  item.order = false;
  item.id = id;
  item.data = data;
  for (const char* child : kRequestChildren) item.fields.insert(QString::fromLatin1(child), QString());
  for (auto it = fields.begin(); it != fields.end(); ++it) item.fields[it.key()] = it.value();
  return item;
}

// Goes through the items twice, orders first and then requests, so either group keeps its order in
// the list. Both outer elements are written even when they have no items.
QByteArray FakeShop::OrdersDocument() const {
  QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<Doc>\r\n");
  for (bool orders : {true, false}) {
    xml += orders ? QStringLiteral("<Zamowienia>\r\n") : QStringLiteral("<Zlecenia>\r\n");
    for (const Item& item : items) {
      if (item.order != orders) continue;
      xml += QStringLiteral("<Item id=\"%1\" data=\"%2\">").arg(item.id).arg(Escape(item.data));
      // Hex leaves no markup or line breaks in a child's text, so it needs no escaping; attributes
      // are plain text and do. The key goes out unescaped and must be a valid element name.
      for (auto it = item.fields.begin(); it != item.fields.end(); ++it)
        xml += QStringLiteral("<%1>%2</%1>").arg(it.key(), Hex(it.value()));
      if (orders) {
        xml += QStringLiteral("<towary>");
        for (const Line& line : item.towary)
          xml += QStringLiteral("<item id=\"%1\" ilosc=\"%2\" brutto=\"%3\"/>")
                     .arg(Escape(line.id), Escape(line.ilosc), Escape(line.brutto));
        xml += QStringLiteral("</towary>");
      }
      xml += QStringLiteral("</Item>\r\n");
    }
    xml += orders ? QStringLiteral("</Zamowienia>\r\n") : QStringLiteral("</Zlecenia>\r\n");
  }
  xml += QStringLiteral("</Doc>\r\n");
  return Cp1250(xml);
}

// Settings go out only with statuses "1" and "3"; another status gives a document with the status
// alone.
QByteArray FakeShop::LoginReply(const QString& status) const {
  QString xml =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<Doc><Status>%1</Status>")
          .arg(Escape(status));
  if (status == QLatin1String("1") || status == QLatin1String("3")) {
    xml += QStringLiteral("<Sklep>");
    // An empty id is filled from the account, so the caller must store a new account before
    // building this reply. After an activation with id "55" the element holds "3535".
    for (auto it = sklep.begin(); it != sklep.end(); ++it)
      xml += QStringLiteral("<%1>%2</%1>")
                 .arg(it.key(),
                      Hex(it.key() == QLatin1String("id") && it.value().isEmpty() ? accountId : it.value()));
    xml += QStringLiteral("</Sklep><SitePlan>");
    for (auto it = sitePlan.begin(); it != sitePlan.end(); ++it)
      xml += QStringLiteral("<%1>%2</%1>").arg(it.key(), Hex(it.value()));
    xml += QStringLiteral("</SitePlan><Transport>");
    for (const auto& [waga, cena] : transport)
      xml += QStringLiteral("<item do=\"%1\" cena=\"%2\"/>").arg(Escape(waga), Escape(cena));
    xml += QStringLiteral("</Transport>");
  }
  xml += QStringLiteral("</Doc>\r\n");
  return Cp1250(xml);
}

QByteArray FakeShop::Handle(const QString& path, const QByteArray& request) {
  QMap<QString, QString> form;
  // A repeated name keeps its last value here.
  for (const auto& [name, value] : FormFields(request)) form.insert(name, value);
  const QString id = form.value(QStringLiteral("id"));
  const QString haslo = form.value(QStringLiteral("haslo"));
  // Without an account nothing matches, not even an empty id and password.
  const bool known = !accountId.isEmpty() && id == accountId && haslo == accountPass;
  if (path == QLatin1String("/dev/login2.php")) {
    // A forced status skips the block below, so even a forced "3" stores no account.
    QString status = loginStatus;
    if (status.isEmpty()) {
      if (accountId.isEmpty()) {
        accountId = id;
        accountPass = haslo;
        status = QStringLiteral("3");
      } else {
        status = known ? QStringLiteral("1") : QStringLiteral("2");
      }
    }
    return Reply(LoginReply(status), "text/xml");
  }
  if (path == QLatin1String("/mobile_cennik.txt")) return Reply(Cp1250(priceList));
  // Only the presence of id_szablon counts: whatever its value, the same layout is sent.
  if (path == QLatin1String("/dev/getSzablony.php"))
    return Reply(Cp1250(form.contains(QStringLiteral("id_szablon")) ? layout : layoutList));
  if (path == QLatin1String("/dev/update.php"))
    return Reply(Cp1250(deactivateReply.isEmpty() ? QStringLiteral("1") : deactivateReply));
  if (path == QLatin1String("/dev/update2.php")) {
    // A set reply is sent without touching the account, so a refused save can be played.
    if (!saveReply.isEmpty()) return Reply(Cp1250(saveReply));
    if (known) {
      // The next login must use the new pair. If id_new is missing or empty, the account counts as
      // absent again and the next login activates.
      accountId = form.value(QStringLiteral("id_new"));
      accountPass = form.value(QStringLiteral("haslo_new"));
      sklep[QStringLiteral("id")] = accountId;
      sklep[QStringLiteral("nazwa")] = form.value(QStringLiteral("nazwa"));
    }
    return Reply(known ? "1" : "0");
  }
  if (path == QLatin1String("/dev/zamowienia2.php")) {
    // One path serves both fetching and deleting; the items field makes it a delete.
    if (form.contains(QStringLiteral("items"))) {
      if (useDeleteOverride) return Reply(deleteOverride, "text/xml");
      QString text = deleteReply;
      if (text.isEmpty()) {
        text = QStringLiteral("1");
        const QStringList ids = form.value(QStringLiteral("items")).split(QLatin1Char(','));
        // Runs backwards so that a removal doesn't shift the indexes still to visit. With ids 3,
        // 7, 12 and "3,12", it removes 12, keeps 7 and removes 3. Unknown ids are ignored and the
        // reply is still "1".
        for (qsizetype i = items.size() - 1; i >= 0; --i)
          if (ids.contains(QString::number(items[i].id))) items.removeAt(i);
      }
      return Reply(Cp1250(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?><Doc>%1</Doc>")
                              .arg(Escape(text))),
                   "text/xml");
    }
    // A separate flag, not the emptiness of the bytes, selects the override, so an empty reply can
    // be sent as well.
    return Reply(useOrdersOverride ? ordersOverride : OrdersDocument(), "text/xml");
  }
  if (path == QLatin1String("/dev/update_towar.php")) return Reply(Cp1250(uploadReply));
  return QByteArray("HTTP/1.0 404 Not Found\r\n\r\n");
}
