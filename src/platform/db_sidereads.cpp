#include "platform/db_sidereads.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QLoggingCategory>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>

#include "platform/db.h"
#include "platform/db_internal.h"
#include "platform/db_onestate.h"
#include "platform/inparts.h"

namespace db {

Q_DECLARE_LOGGING_CATEGORY(lcDatabase)

SideRead ReadSideBySide(Database& db, const QString& table, const QString& sql, const QVariantList& params,
                        int least, int most, const SidePart& part) {
  SideRead read;
  sqlite3* handle = db.Handle();
  if (!handle) return read;
  // A transaction that has written holds rows the side connections cannot
  // see; one that has only read holds the file's shared lock, and with it
  // the state they read (no commit can come between).
  if (!sqlite3_get_autocommit(handle) && sqlite3_txn_state(handle, "main") != SQLITE_TXN_READ) return read;
  const QString path = db.Path();
  if (path.isEmpty() || path.startsWith(QLatin1Char(':')) || !QFileInfo(path).isFile()) return read;
  const int cores = UsableCores();
  if (std::min(most, cores) < 2) return read;
  // The parts and the range of their numbers read one state, also for a
  // caller that holds none (its own later reads are its own then).
  OneState one(db);
  // Each in a statement of its own: the engine reads a lone MIN or MAX of
  // the row numbers at an end of the table, and both together by a scan.
  const QString quoted = internal::Quote(table);
  RecordsetPtr range = db.OpenRecordset(
      QStringLiteral("SELECT (SELECT MIN(rowid) FROM %1), (SELECT MAX(rowid) FROM %1)").arg(quoted));
  if (range->Eof() || range->Field(0).isNull()) return read;
  const qint64 first = range->ValueInt64(0), last = range->ValueInt64(1);
  range.reset();
  // The span counted without overflow; the last part reads to the end.
  if (last < first || least < 1) return read;
  const double span = double(last) - double(first) + 1;
  const int parts = int(std::min(double(std::min(most, cores)), std::floor(span / double(least))));
  if (parts < 2) return read;
  read.parts = parts;
  std::atomic<bool> whole{true};
  std::atomic<int> failed{0};
  std::mutex firstLock;
  QString firstError;
  // One part an item: each on a thread of its own.
  InParts(parts, 1, parts, [&](int, qsizetype from, qsizetype to) {
    for (int i = int(from); i < int(to); ++i) {
      const qint64 low = first + qint64(span * i / parts);
      const qint64 high = i == parts - 1 ? last : first + qint64(span * (i + 1) / parts) - 1;
      try {
        // Another program's lock fails the part at once: the caller's
        // connection waits for it, with the wait shown where it can be.
        ShortLockWait noWait(0);
        // The parts' errors are logged once for the whole read, below.
        internal::QuietDetails quiet;
        std::unique_ptr<Database> side = Database::Open(path, QString(), true);
        {
          QVariantList bound = params;
          bound << low << high;
          RecordsetPtr rows = side->OpenRecordset(sql, bound);
          part(i, *rows);
        }
        side->Close();
      } catch (const std::exception& e) {
        whole = false;
        if (failed++ == 0) {
          const std::lock_guard<std::mutex> hold(firstLock);
          firstError = QString::fromUtf8(e.what());
        }
      } catch (...) {
        whole = false;
        ++failed;
      }
    }
  });
  read.whole = whole;
  // One line for the read, however many parts failed; the caller reads the
  // rows on its own connection then.
  if (!read.whole)
    qCDebug(lcDatabase).noquote() << QStringLiteral("%1 %2 odczyt w częściach nieudany (%3 z %4 części): %5")
                                         .arg(QFileInfo(path).fileName(), table)
                                         .arg(failed.load())
                                         .arg(parts)
                                         .arg(firstError);
  return read;
}

}  // namespace db
