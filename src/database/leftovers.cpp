#include "database/leftovers.h"

#include <signal.h>
#include <unistd.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QSysInfo>
#include <cerrno>
#include <limits>

namespace {

const QString kOwnerPrefix = QStringLiteral("faktury_wplaty_kopia:");

QString OwnerKey(qint64 wplatyId) { return kOwnerPrefix + QString::number(wplatyId); }

// The ids of the copies noted, as a query.
QString NotedIds() {
  return QStringLiteral(
             "SELECT CAST(substr(nazwa, %1) AS INTEGER) FROM options WHERE substr(nazwa, 1, %2) = '%3'")
      .arg(kOwnerPrefix.size() + 1)
      .arg(kOwnerPrefix.size())
      .arg(kOwnerPrefix);
}

QString HostName() { return QSysInfo::machineHostName().replace(QLatin1Char(' '), QLatin1Char('_')); }

// A process of this computer that still runs (another user's included); this
// process itself holds no editor while it logs in.
bool Running(const QString& pidText) {
  bool ok = false;
  const qint64 pid = pidText.toLongLong(&ok);
  if (!ok || pid <= 0 || pid > qint64(std::numeric_limits<pid_t>::max()) || pid == qint64(::getpid()))
    return false;
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

qint64 NewPaymentCopyId(db::Database& db) {
  const QVariant lowest = db.Scalar(QStringLiteral("SELECT MIN(id) FROM (SELECT MIN(id_faktura) AS id FROM "
                                                   "faktury_wplaty UNION ALL ") +
                                    NotedIds() + QStringLiteral(")"));
  const qint64 min = lowest.isNull() ? 0 : lowest.toLongLong();
  return (min < 0 ? min : 0) - 1;
}

void NotePaymentCopies(db::Database& db, qint64 wplatyId) {
  db.Execute(QStringLiteral("INSERT OR REPLACE INTO options (nazwa, wartosc) VALUES (?, ?)"),
             {OwnerKey(wplatyId), HostName() + QLatin1Char(' ') + QString::number(::getpid())});
}

void ForgetPaymentCopies(db::Database& db, qint64 wplatyId) {
  db.Execute(QStringLiteral("DELETE FROM options WHERE nazwa = ?"), {OwnerKey(wplatyId)});
}

int RemovePaymentLeftovers(db::Database& db) {
  const auto candidates = [&db] {
    QList<qint64> ids;
    db::RecordsetPtr rs =
        db.OpenRecordset(QStringLiteral("SELECT id_faktura FROM faktury_wplaty WHERE id_faktura < 0 UNION ") +
                         NotedIds() + QStringLiteral(" ORDER BY 1"));
    for (; !rs->Eof(); rs->MoveNext()) ids << rs->Field(0).toLongLong();
    return ids;
  };
  // Most logins find nothing: no write transaction is begun for them.
  if (candidates().isEmpty()) return 0;
  db::Transaction tx(db);
  const QString host = HostName();
  int removed = 0;
  for (qint64 id : candidates()) {
    const QStringList owner =
        db.Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"), {OwnerKey(id)})
            .toString()
            .split(QLatin1Char(' '));
    // Another computer's editor cannot be asked: its copies stay.
    const bool live = owner.size() == 2 && (owner.at(0) != host || Running(owner.at(1)));
    if (live) continue;
    removed += db.Execute(QStringLiteral("DELETE FROM faktury_wplaty WHERE id_faktura = ?"), {id});
    ForgetPaymentCopies(db, id);
  }
  tx.Commit();
  return removed;
}
