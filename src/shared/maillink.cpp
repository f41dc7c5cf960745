/*
 * Reads stored addresses by id and encodes each before joining them into one mailto link, so a ";"
 * inside an address becomes %3B.
 */
#include "shared/maillink.h"

#include <QStringList>
#include <QUrl>

#include "shared/state.h"

QString EncodedMailAddress(const QString& address) {
  return QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "@"));
}

QString SelectedMailLink(db::Database& db, const QString& table, const QList<qint64>& ids, bool visible) {
  QStringList addresses;
  // A placeholder binds values, not identifiers, so `table` is spliced in.
  const QString sql = QStringLiteral("SELECT email FROM \"") + table + QStringLiteral("\" WHERE id = ?");
  for (qint64 id : ids) {
    const QString address = NzStr(db.Scalar(sql, {id})).trimmed();
    if (!address.isEmpty()) addresses.append(EncodedMailAddress(address));
  }
  QString link = QStringLiteral("mailto:");
  if (!visible) link += QString::fromLatin1(kUkryciOdbiorcy) + QStringLiteral("?bcc=");
  // With no addresses the link is bare "mailto:" or ends at "?bcc=".
  return link + addresses.join(QLatin1Char(';'));
}
