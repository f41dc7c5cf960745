/*
 * Runs the statements on table links with bound values. Each writing function opens a transaction
 * and commits as its last step, so an exception on the way skips the commit and passes to the
 * caller; ListChannels instead turns db::Error into an incomplete listing.
 */
#include "internet/links_data.h"

#include <QVariant>

namespace news {

ChannelListing ListChannels(db::Database& database, int limit) {
  ChannelListing listing;
  try {
    db::RecordsetPtr rs =
        database.OpenRecordset(QStringLiteral("SELECT id, nazwa, adres FROM links ORDER BY id"));
    // A limit of 0 or less switches the size test off. Stopping at the limit leaves complete true
    // even when more rows follow.
    while (!rs->Eof() && (limit <= 0 || listing.channels.size() < limit)) {
      const QVariant nazwa = rs->Field("nazwa");
      const QVariant adres = rs->Field("adres");
      // Only Null ends the listing; an empty text is listed. With Null in the third of five rows,
      // two channels come back and complete is false.
      if (nazwa.isNull() || adres.isNull()) {
        listing.complete = false;
        break;
      }
      listing.channels.append({rs->Field("id").toLongLong(), nazwa.toString(), adres.toString()});
      rs->MoveNext();
    }
    rs->Close();
  } catch (const db::Error&) {
    listing.complete = false;
  }
  return listing;
}

qint64 AddChannel(db::Database& database) {
  db::Transaction transaction(database);
  database.Execute(QStringLiteral("INSERT INTO links (nazwa, adres) VALUES (?, ?)"),
                   {QStringLiteral("Nowy"), QStringLiteral("brak")});
  const qint64 id = database.LastInsertId();
  transaction.Commit();
  return id;
}

void SetChannelName(db::Database& database, qint64 id, const QString& nazwa) {
  db::Transaction transaction(database);
  database.Execute(QStringLiteral("UPDATE links SET nazwa = ? WHERE id = ?"),
                   {nazwa.left(kMaxChannelText), id});
  transaction.Commit();
}

void SetChannelAddress(db::Database& database, qint64 id, const QString& adres) {
  db::Transaction transaction(database);
  database.Execute(QStringLiteral("UPDATE links SET adres = ? WHERE id = ?"),
                   {adres.left(kMaxChannelText), id});
  transaction.Commit();
}

void DeleteChannel(db::Database& database, qint64 id) {
  db::Transaction transaction(database);
  database.Execute(QStringLiteral("DELETE FROM links WHERE id = ?"), {id});
  transaction.Commit();
}

qint64 MoveChannelToEnd(db::Database& database, qint64 id, const QString& nazwa, const QString& adres) {
  db::Transaction transaction(database);
  database.Execute(QStringLiteral("DELETE FROM links WHERE id = ?"), {id});
  // The new row is built from the caller's texts, not from the deleted row, and its id is left to
  // the database.
  database.Execute(QStringLiteral("INSERT INTO links (nazwa, adres) VALUES (?, ?)"),
                   {nazwa.left(kMaxChannelText), adres.left(kMaxChannelText)});
  const qint64 newId = database.LastInsertId();
  transaction.Commit();
  return newId;
}

}  // namespace news
