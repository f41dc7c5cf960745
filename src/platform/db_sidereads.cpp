#include "platform/db_sidereads.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/db.h"

namespace db {

struct SideReads::Impl {
  std::vector<std::thread> threads;
  // One per part, written by its thread alone, read after it is joined.
  std::vector<char> whole;
  bool waited = false;

  void Join() {
    for (std::thread& t : threads)
      if (t.joinable()) t.join();
    waited = true;
  }
};

SideReads::SideReads(Database& db, const QString& table, const QString& sql, const QVariantList& params,
                     int least, int most, Part part)
    : d(std::make_unique<Impl>()) {
  sqlite3* handle = db.Handle();
  if (!handle || !sqlite3_get_autocommit(handle)) return;
  const QString path = db.Path();
  if (path.isEmpty() || path.startsWith(QLatin1Char(':')) || !QFileInfo(path).isFile()) return;
  const int cores = int(std::thread::hardware_concurrency());
  if (std::min(most, cores) < 2) return;
  QString quoted = table;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  // Each in a statement of its own: the engine reads a lone MIN or MAX of
  // the row numbers at an end of the table, and both together by a scan.
  RecordsetPtr range = db.OpenRecordset(
      QStringLiteral("SELECT (SELECT MIN(rowid) FROM \"%1\"), (SELECT MAX(rowid) FROM \"%1\")").arg(quoted));
  if (range->Eof() || range->Field(0).isNull()) return;
  const qint64 first = range->ValueInt64(0), last = range->ValueInt64(1);
  range.reset();
  // The span counted without overflow; the last part reads to the end.
  if (last < first || least < 1) return;
  const double span = double(last) - double(first) + 1;
  const int parts = int(std::min(double(std::min(most, cores)), std::floor(span / double(least))));
  if (parts < 2) return;
  d->whole.assign(size_t(parts), 0);
  d->threads.reserve(size_t(parts));
  for (int i = 0; i < parts; ++i) {
    const qint64 from = first + qint64(span * i / parts);
    const qint64 to = i == parts - 1 ? last : first + qint64(span * (i + 1) / parts) - 1;
    const auto read = [this, i, from, to, path, sql, params, part] {
      try {
        // Another program's lock fails the part at once: the caller's
        // connection waits for it, with the wait shown where it can be.
        ShortLockWait noWait(0);
        std::unique_ptr<Database> side = Database::Open(path, QString(), true);
        {
          QVariantList bound = params;
          bound << from << to;
          RecordsetPtr rows = side->OpenRecordset(sql, bound);
          part(i, *rows);
        }
        side->Close();
        d->whole[size_t(i)] = 1;
      } catch (...) {
        d->whole[size_t(i)] = 0;
      }
    };
    try {
      d->threads.emplace_back(read);
    } catch (const std::system_error&) {
      break;  // no thread to be had: the parts not started are not whole
    }
  }
}

SideReads::~SideReads() {
  if (!d->waited) d->Join();
}

int SideReads::Parts() const { return int(d->threads.size()); }

bool SideReads::Wait() {
  if (!d->waited) d->Join();
  return !d->threads.empty() &&
         std::all_of(d->whole.cbegin(), d->whole.cend(), [](char w) { return w != 0; });
}

}  // namespace db
