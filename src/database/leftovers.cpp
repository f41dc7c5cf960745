#include "database/leftovers.h"

#include <signal.h>
#include <unistd.h>

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QSysInfo>
#include <cerrno>
#include <limits>

#include "platform/atomicfile.h"
#include "platform/paths.h"

namespace {

// Where the copies of a kind live and how their owner notes are named. The
// payments' prefix is the one files written by earlier versions carry.
struct CopyTable {
  QString prefix, table, column;
};

CopyTable TableOf(WorkingCopies kind) {
  switch (kind) {
    case WorkingCopies::DispatchBook:
      return {QStringLiteral("listy_item_kopia:"), QStringLiteral("listy_item"), QStringLiteral("idcat")};
    case WorkingCopies::Payments:
      break;
  }
  return {QStringLiteral("faktury_wplaty_kopia:"), QStringLiteral("faktury_wplaty"),
          QStringLiteral("id_faktura")};
}

QString OwnerKey(const CopyTable& t, qint64 key) { return t.prefix + QString::number(key); }

// The keys of the copies noted, as a query.
QString NotedKeys(const CopyTable& t) {
  return QStringLiteral(
             "SELECT CAST(substr(nazwa, %1) AS INTEGER) FROM options WHERE substr(nazwa, 1, %2) = '%3'")
      .arg(t.prefix.size() + 1)
      .arg(t.prefix.size())
      .arg(t.prefix);
}

QString HostName() { return QSysInfo::machineHostName().replace(QLatin1Char(' '), QLatin1Char('_')); }

QString ThisProcess() { return HostName() + QLatin1Char(' ') + QString::number(::getpid()); }

// A process of this computer that still runs (another user's included); this
// process itself holds no editor while it logs in.
bool Running(const QString& pidText) {
  bool ok = false;
  const qint64 pid = pidText.toLongLong(&ok);
  if (!ok || pid <= 0 || pid > qint64(std::numeric_limits<pid_t>::max()) || pid == qint64(::getpid()))
    return false;
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The keys of a kind's copies and notes, whoever owns them.
QList<qint64> CopyKeys(db::Database& db, const CopyTable& t) {
  QList<qint64> keys;
  db::RecordsetPtr rs =
      db.OpenRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE %1 < 0 UNION ").arg(t.column, t.table) +
                       NotedKeys(t) + QStringLiteral(" ORDER BY 1"));
  for (; !rs->Eof(); rs->MoveNext()) keys << rs->Field(0).toLongLong();
  return keys;
}

const QString kStagedPrefix = QStringLiteral("plik_w_toku:");

}  // namespace

qint64 NewCopyKey(db::Database& db, WorkingCopies kind) {
  const CopyTable t = TableOf(kind);
  const QVariant lowest = db.Scalar(
      QStringLiteral("SELECT MIN(id) FROM (SELECT MIN(%1) AS id FROM %2 UNION ALL ").arg(t.column, t.table) +
      NotedKeys(t) + QStringLiteral(")"));
  const qint64 min = lowest.isNull() ? 0 : lowest.toLongLong();
  return (min < 0 ? min : 0) - 1;
}

void NoteCopies(db::Database& db, WorkingCopies kind, qint64 key) {
  db.Execute(QStringLiteral("INSERT OR REPLACE INTO options (nazwa, wartosc) VALUES (?, ?)"),
             {OwnerKey(TableOf(kind), key), ThisProcess()});
}

void ForgetCopies(db::Database& db, WorkingCopies kind, qint64 key) {
  db.Execute(QStringLiteral("DELETE FROM options WHERE nazwa = ?"), {OwnerKey(TableOf(kind), key)});
}

CopiesOwner OwnerOfCopies(db::Database& db, WorkingCopies kind, qint64 key) {
  const QVariant owner = db.Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"),
                                   {OwnerKey(TableOf(kind), key)});
  if (owner.isNull()) return CopiesOwner::Nobody;
  return owner.toString() == ThisProcess() ? CopiesOwner::ThisProcess : CopiesOwner::Another;
}

int RemoveCopyLeftovers(db::Database& db) {
  const WorkingCopies kinds[] = {WorkingCopies::Payments, WorkingCopies::DispatchBook};
  // Most logins find nothing: no write transaction is begun for them.
  bool any = false;
  for (WorkingCopies kind : kinds) any = any || !CopyKeys(db, TableOf(kind)).isEmpty();
  if (!any) return 0;
  db::Transaction tx(db);
  const QString host = HostName();
  int removed = 0;
  for (WorkingCopies kind : kinds) {
    const CopyTable t = TableOf(kind);
    for (qint64 key : CopyKeys(db, t)) {
      const QStringList owner =
          db.Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"), {OwnerKey(t, key)})
              .toString()
              .split(QLatin1Char(' '));
      // Another computer's editor cannot be asked: its copies stay.
      const bool live = owner.size() == 2 && (owner.at(0) != host || Running(owner.at(1)));
      if (live) continue;
      removed += db.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.table, t.column), {key});
      ForgetCopies(db, kind, key);
    }
  }
  tx.Commit();
  return removed;
}

void NoteStagedFile(db::Database& db, const QString& relative, const QString& stagedName) {
  db.Execute(QStringLiteral("INSERT OR REPLACE INTO options (nazwa, wartosc) VALUES (?, ?)"),
             {kStagedPrefix + relative, stagedName});
}

void ForgetStagedFile(db::Database& db, const QString& relative) {
  db.Execute(QStringLiteral("DELETE FROM options WHERE nazwa = ?"), {kStagedPrefix + relative});
}

namespace {

// The place of a staged file under the settings folder; "" when its
// folder is not there (nothing was ever staged in it).
QString StagedPlace(const QString& relative) {
  const QString folder = QFileInfo(platform::SettingsFolder() + relative).absolutePath();
  return QFileInfo(folder).isDir() ? platform::UserFile(relative) : QString();
}

}  // namespace

QStringList StagedUserFiles() { return {QStringLiteral("system/zlecenia_warunki.txt")}; }

int FinishStagedFiles(db::Database& db, const QStringList& places) {
  struct Noted {
    QString relative, staged;
  };
  QList<Noted> noted;
  {
    db::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT nazwa, wartosc FROM options WHERE substr(nazwa, 1, ?) = ? ORDER BY nazwa"),
        {kStagedPrefix.size(), kStagedPrefix});
    for (; !rs->Eof(); rs->MoveNext())
      noted.append({rs->Field(0).toString().mid(kStagedPrefix.size()), rs->Field(1).toString()});
  }
  int placed = 0;
  QStringList done;
  for (const Noted& n : noted) {
    // Only the program's own places: a note a file brought from elsewhere
    // moves nothing.
    const QString path = places.contains(n.relative) ? StagedPlace(n.relative) : QString();
    const platform::StagedOutcome outcome =
        path.isEmpty() ? platform::StagedOutcome::Missing : platform::FinishStaged(path, n.staged);
    // Its writer still runs and renames it itself.
    if (outcome == platform::StagedOutcome::Busy) continue;
    // One that cannot be renamed is not tried at every login: the file
    // stays as it was, as after a save whose rename failed.
    if (outcome == platform::StagedOutcome::Placed) ++placed;
    done << n.relative;
  }
  if (!done.isEmpty()) {
    db::Transaction tx(db);
    for (const QString& relative : done) ForgetStagedFile(db, relative);
    tx.Commit();
  }
  // A staged file whose writer still runs is locked and stays.
  for (const QString& relative : places) {
    const QString path = StagedPlace(relative);
    if (!path.isEmpty()) platform::RemoveStaged(path);
  }
  return placed;
}
