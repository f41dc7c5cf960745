// The change marks of the rows a commit writes (see Database::ChangeMark),
// and the transaction of its own a write made outside one runs in.
//
// The marks live in the layer's table _kolvane_rows: one row per written
// table row (tbl, id) with the mark of the last commit that wrote it, the
// row ('', 0) with the file's latest mark and the row ('', -1) with the
// highest mark forgotten. The table has no INTEGER PRIMARY KEY, so the
// engine gives every stored row the next rowid: a row's mark is written by
// INSERT OR REPLACE, which stores it anew, and the rowids of the marks grow
// with the marks. The oldest marks are therefore the lowest rowids, found
// and forgotten a bounded number at a time.
#include <sqlite3.h>

#include <QString>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/db.h"
#include "platform/db_internal.h"

namespace db {

using internal::MakeError;
using internal::Stmt;

namespace {

// The rows of marks the file keeps: those of about the latest kMarksKept
// rows stored. A commit forgets those that fell out, at most kPruneStep
// more than it wrote itself, so that a file past the bound (or one an
// earlier version left larger) costs each commit a few milliseconds at
// most, and the table never grows faster than it is pruned.
constexpr qint64 kMarksKept = 200000;
constexpr qint64 kPruneStep = 2048;
// The id of a table's mark as a whole: written by an earlier version past
// a few thousand rows of a commit, and by this one beside ranges (below).
constexpr qint64 kWholeTable = std::numeric_limits<qint64>::min();
const QString kMarksTable = QStringLiteral("_kolvane_rows");

// Whether the file has its marks' table yet (another connection may make it
// at any commit, so a missing table is asked again next time).
bool HasMarksTable(Database::Impl& d) {
  if (d.marksTable != 1 && !d.StoredTableName(kMarksTable).isEmpty()) d.marksTable = 1;
  return d.marksTable == 1;
}

// Steps `s` to its first row or its end and hands it back to the cache.
template <typename Read>
void StepOnce(Database::Impl& d, Stmt* s, Read&& read) {
  try {
    if (d.Step(s)) read(s->st);
  } catch (...) {
    d.Release(s);
    throw;
  }
  d.Release(s);
}

constexpr qsizetype kMarksAtOnce = 64;

// A commit of many rows of one table (an import) marks its runs of
// consecutive ids as ranges, one storage row each: the row
// ("\x01<table>:<first id>", last id). Runs of kShortestRange ids or more,
// in a commit of kRangesFrom rows of the table or more; the rest one by one.
// An earlier version does not read ranges, so such a commit also marks the
// table whole, which that version takes as every row written (stricter,
// never looser); this one knows a whole mark beside ranges of the same mark
// as its own, and keeps an earlier version's whole mark as a range of every
// id before writing over it.
constexpr qsizetype kRangesFrom = 256;
constexpr qsizetype kShortestRange = 16;

QByteArray RangePrefix(const QString& table) { return '\x01' + table.toUtf8() + ':'; }
// The first storage name after every range of the table.
QByteArray RangesEnd(const QString& table) { return '\x01' + table.toUtf8() + ';'; }

// The table's whole mark that no ranges of the same mark go with (an
// earlier version's), 0 when there is none.
qint64 EarlierWholeMark(Database::Impl& d, const QString& table) {
  const QByteArray name = table.toUtf8(), from = RangePrefix(table), to = RangesEnd(table);
  Stmt* s = d.Acquire(
      QStringLiteral("SELECT w.mark FROM _kolvane_rows w WHERE w.tbl = ?1 AND w.id = ?2 AND NOT EXISTS "
                     "(SELECT 1 FROM _kolvane_rows r WHERE r.tbl > ?3 AND r.tbl < ?4 AND r.mark = w.mark)"));
  sqlite3_bind_text(s->st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(s->st, 2, kWholeTable);
  sqlite3_bind_text(s->st, 3, from.constData(), int(from.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(s->st, 4, to.constData(), int(to.size()), SQLITE_TRANSIENT);
  qint64 mark = 0;
  StepOnce(d, s, [&](sqlite3_stmt* st) { mark = sqlite3_column_int64(st, 0); });
  return mark;
}

// The statement that stores the marks of n rows (?1 the mark, then each
// row's table and id); its text made once for each n.
const QString& PutMarksSql(int n) {
  static const std::vector<QString> texts = [] {
    std::vector<QString> made(size_t(kMarksAtOnce) + 1);
    QString sql = QStringLiteral("INSERT OR REPLACE INTO _kolvane_rows (tbl, id, mark) VALUES ");
    for (int i = 1; i <= int(kMarksAtOnce); ++i) {
      sql += QStringLiteral("%1(?%2, ?%3, ?1)")
                 .arg(i > 1 ? QStringLiteral(", ") : QString())
                 .arg(2 * i)
                 .arg(2 * i + 1);
      made[size_t(i)] = sql;
    }
    return made;
  }();
  return texts[size_t(n)];
}

}  // namespace

void Database::Impl::NoteMark(const char* table, qint64 rowid) {
  if (std::strncmp(table, "_kolvane_", 9) == 0) return;  // the layer's own definitions
  if (lastMarked >= marked.size() || marked[lastMarked].name != table) {
    lastMarked = 0;
    while (lastMarked < marked.size() && marked[lastMarked].name != table) ++lastMarked;
    if (lastMarked == marked.size()) marked.push_back({QByteArray(table), {}});
  }
  QVector<qint64>& rows = marked[lastMarked].rows;
  if (!rows.isEmpty() && rows.constLast() == rowid) return;
  rows.append(rowid);
}

void Database::Impl::ForgetMarks() {
  marked.clear();
  lastMarked = 0;
}

qint64 Database::Impl::NextMark() {
  // Read, then changed in place by its rowid: the row keeps its storage
  // place, and the commit writes one page less. The transaction holds the
  // file's write lock, so no other connection moves the mark in between;
  // the two plain statements cost a fraction of one with RETURNING, which
  // gathers its rows in a table of its own.
  bool found = false;
  qint64 row = 0, mark = 0;
  StepOnce(*this, Acquire(QStringLiteral("SELECT rowid, mark FROM _kolvane_rows WHERE tbl = '' AND id = 0")),
           [&](sqlite3_stmt* st) {
             found = true;
             row = sqlite3_column_int64(st, 0);
             mark = sqlite3_column_int64(st, 1);
           });
  if (!found) {
    Run(QStringLiteral("INSERT INTO _kolvane_rows (tbl, id, mark) VALUES ('', 0, 1)"));
    return 1;
  }
  Stmt* s = Acquire(QStringLiteral("UPDATE _kolvane_rows SET mark = ?1 WHERE rowid = ?2"));
  sqlite3_bind_int64(s->st, 1, mark + 1);
  sqlite3_bind_int64(s->st, 2, row);
  StepOnce(*this, s, [](sqlite3_stmt*) {});
  return mark + 1;
}

void Database::Impl::WriteMarks() {
  if (marking || marked.empty() || !handle || readOnly) return;
  // A write the layer did not run in a transaction of its own (made past
  // its writing entry points) has its rows marked in one right after it.
  const bool own = sqlite3_get_autocommit(handle) != 0;
  // The caller's last inserted row stays the last one it reads.
  const sqlite3_int64 lastInsert = sqlite3_last_insert_rowid(handle);
  marking = true;
  try {
    if (own) Run(QStringLiteral("BEGIN IMMEDIATE"));
    if (marksTable != 1) {
      Run(
          QStringLiteral("CREATE TABLE IF NOT EXISTS _kolvane_rows (tbl TEXT NOT NULL COLLATE NOCASE, "
                         "id INTEGER NOT NULL, mark INTEGER NOT NULL, PRIMARY KEY (tbl, id))"));
      marksTable = 1;
    }
    const qint64 mark = NextMark();
    // The rows of each table in order (the table's index is then written
    // page after page), up to kMarksAtOnce rows of any tables in one
    // statement: a save of many lines, or of one row in each of many
    // tables, pays for few statements.
    QVector<QByteArray> names;                // the storage names the rows use
    QVector<std::pair<int, qint64>> entries;  // a name's index and the id
    for (MarkedTable& table : marked) {
      QVector<qint64>& rows = table.rows;
      // A statement over a range writes its rows in id order: a commit of
      // one such statement, or of two (the later rows moved, then the row
      // itself deleted), holds one or two sorted runs, merged in one pass.
      const auto run = std::is_sorted_until(rows.begin(), rows.end());
      if (run != rows.end()) {
        if (std::is_sorted(run, rows.end()))
          std::inplace_merge(rows.begin(), run, rows.end());
        else
          std::sort(rows.begin(), rows.end());
      }
      rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
      names.append(table.name);
      const int own = int(names.size()) - 1;
      if (rows.size() < kRangesFrom) {
        for (qint64 row : std::as_const(rows)) entries.append({own, row});
        continue;
      }
      const QString key = QString::fromUtf8(table.name);
      bool ranged = false;
      for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
        if (j - i + 1 >= kShortestRange) {
          names.append(RangePrefix(key) + QByteArray::number(rows[i]));
          entries.append({int(names.size()) - 1, rows[j]});
          ranged = true;
        } else {
          for (qsizetype k = i; k <= j; ++k) entries.append({own, rows[k]});
        }
        i = j + 1;
      }
      if (!ranged) continue;
      if (const qint64 earlier = EarlierWholeMark(*this, key))
        Run(QStringLiteral("INSERT OR REPLACE INTO _kolvane_rows (tbl, id, mark) VALUES (?1, ?2, ?3)"),
            {QString::fromUtf8(RangePrefix(key) + QByteArray::number(std::numeric_limits<qint64>::min())),
             std::numeric_limits<qint64>::max(), earlier});
      entries.append({own, kWholeTable});
    }
    const qint64 stored = entries.size();
    Stmt* put = nullptr;  // n rows, n the fewer of kMarksAtOnce and those left
    int at = 0;           // the rows bound in put
    qint64 left = stored;
    for (const auto& [name, row] : std::as_const(entries)) {
      if (!put) put = Acquire(PutMarksSql(int(std::min<qint64>(kMarksAtOnce, left))));
      const QByteArray& text = names[name];
      sqlite3_bind_text(put->st, 2 * at + 2, text.constData(), int(text.size()), SQLITE_STATIC);
      sqlite3_bind_int64(put->st, 2 * at + 3, row);
      --left;
      if (++at == sqlite3_bind_parameter_count(put->st) / 2) {
        sqlite3_bind_int64(put->st, 1, mark);
        StepOnce(*this, std::exchange(put, nullptr), [](sqlite3_stmt*) {});
        at = 0;
      }
    }
    if (stored > 0) PruneMarks(sqlite3_last_insert_rowid(handle), stored + kPruneStep);
    if (own) Run(QStringLiteral("COMMIT"));
  } catch (...) {
    if (own && handle && !sqlite3_get_autocommit(handle))
      sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    if (handle) sqlite3_set_last_insert_rowid(handle, lastInsert);
    marking = false;
    ForgetMarks();
    throw;
  }
  sqlite3_set_last_insert_rowid(handle, lastInsert);
  marking = false;
  ForgetMarks();
}

void Database::Impl::PruneMarks(qint64 newest, qint64 most) {
  const qint64 below = newest - kMarksKept;
  if (below <= 0) return;
  // The oldest rows that fell out (by the index of the rowids: the cost
  // follows the rows forgotten, not the file), and the highest mark among
  // them.
  qint64 lastRow = 0, lastMark = 0;
  Stmt* s =
      Acquire(QStringLiteral("SELECT max(r), max(m) FROM (SELECT rowid AS r, mark AS m FROM _kolvane_rows "
                             "WHERE rowid < ?1 AND tbl <> '' ORDER BY rowid LIMIT ?2)"));
  sqlite3_bind_int64(s->st, 1, below);
  sqlite3_bind_int64(s->st, 2, most);
  StepOnce(*this, s, [&](sqlite3_stmt* st) {
    lastRow = sqlite3_column_int64(st, 0);
    lastMark = sqlite3_column_int64(st, 1);
  });
  if (lastRow <= 0) return;
  Run(QStringLiteral("DELETE FROM _kolvane_rows WHERE rowid <= ?1 AND tbl <> ''"), {lastRow});
  // A mark taken before the highest one forgotten counts every row as
  // written since (the row of a mark at or after it is still kept).
  Run(QStringLiteral("INSERT OR REPLACE INTO _kolvane_rows (tbl, id, mark) SELECT '', -1, max(?1, "
                     "coalesce((SELECT mark FROM _kolvane_rows WHERE tbl = '' AND id = -1), 0))"),
      {lastMark});
}

qint64 Database::ChangeMark() {
  if (!d->handle) throw MakeError(errCannotOpen, d->path);
  if (!HasMarksTable(*d)) return 0;
  const QVariant mark = Scalar(QStringLiteral("SELECT mark FROM _kolvane_rows WHERE tbl = '' AND id = 0"));
  return mark.isNull() ? 0 : mark.toLongLong();
}

bool Database::WrittenSince(qint64 mark, const QString& table, const QVector<qint64>& rowids) {
  if (!d->handle) throw MakeError(errCannotOpen, d->path);
  if (!HasMarksTable(*d)) return false;
  // One statement for the first rows asks too whether the mark is older
  // than the ones the file still keeps (anything may have been written
  // since) and whether an earlier version marked the table whole; the
  // rest in statements of up to 64 rows each.
  constexpr qsizetype kAtOnce = 64;
  const QByteArray name = table.toUtf8(), from = RangePrefix(table), to = RangesEnd(table);
  qsizetype done = 0;
  do {
    const qsizetype n = std::min(kAtOnce, rowids.size() - done);
    QString sql;
    if (done == 0)
      sql = QStringLiteral(
          "SELECT 1 FROM _kolvane_rows WHERE tbl = '' AND id = -1 AND mark > ?2 UNION ALL "
          "SELECT 1 FROM _kolvane_rows w WHERE w.tbl = ?1 AND w.id = ?3 AND w.mark > ?2 AND NOT EXISTS "
          "(SELECT 1 FROM _kolvane_rows r WHERE r.tbl > ?4 AND r.tbl < ?5 AND r.mark = w.mark)");
    if (n > 0) {
      if (!sql.isEmpty()) sql += QStringLiteral(" UNION ALL ");
      sql += QStringLiteral("SELECT 1 FROM _kolvane_rows WHERE tbl = ?1 AND mark > ?2 AND id IN (?6");
      for (qsizetype i = 1; i < n; ++i) sql += QStringLiteral(", ?") + QString::number(i + 6);
      sql += QLatin1Char(')');
    }
    Stmt* s = d->Acquire(sql + QStringLiteral(" LIMIT 1"));
    sqlite3_bind_text(s->st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s->st, 2, mark);
    if (done == 0) {
      sqlite3_bind_int64(s->st, 3, kWholeTable);
      sqlite3_bind_text(s->st, 4, from.constData(), int(from.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(s->st, 5, to.constData(), int(to.size()), SQLITE_TRANSIENT);
    }
    for (qsizetype i = 0; i < n; ++i) sqlite3_bind_int64(s->st, int(i + 6), rowids[done + i]);
    bool written = false;
    StepOnce(*d, s, [&](sqlite3_stmt*) { written = true; });
    if (written) return true;
    done += n;
  } while (done < rowids.size());
  if (rowids.isEmpty()) return false;
  // The ranges of large commits since the mark.
  Stmt* s = d->Acquire(
      QStringLiteral("SELECT tbl, id FROM _kolvane_rows WHERE tbl > ?1 AND tbl < ?2 AND mark > ?3"));
  bool written = false;
  try {
    sqlite3_bind_text(s->st, 1, from.constData(), int(from.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s->st, 2, to.constData(), int(to.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s->st, 3, mark);
    while (!written && d->Step(s)) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s->st, 0));
      const int length = sqlite3_column_bytes(s->st, 0);
      if (length <= int(from.size())) continue;
      bool ok = false;
      const qint64 first = QByteArray(text + from.size(), length - int(from.size())).toLongLong(&ok);
      const qint64 last = sqlite3_column_int64(s->st, 1);
      if (!ok) continue;  // no range of this version's
      written =
          std::any_of(rowids.cbegin(), rowids.cend(), [&](qint64 id) { return id >= first && id <= last; });
    }
  } catch (...) {
    d->Release(s);
    throw;
  }
  d->Release(s);
  return written;
}

// ---- A write made outside a transaction ---------------------------------------------

void Database::Impl::BeginOwn() {
  // The counters handed out by AddNew before it stay this write's own:
  // the transaction keeps its number.
  Run(QStringLiteral("BEGIN IMMEDIATE"));
  depth = 1;
}

void Database::Impl::EndOwn(bool commit) {
  if (commit) {
    try {
      RefuseFaultyCommit();
      FlushCounters();
      WriteMarks();
      Run(QStringLiteral("COMMIT"));
    } catch (...) {
      EndOwn(false);
      throw;
    }
    depth = 0;
    return;
  }
  // Undone as the failed statement alone would be: no schema was changed.
  if (handle && !sqlite3_get_autocommit(handle)) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
  depth = 0;
  ForgetWritten();
  ForgetMarks();
}

}  // namespace db
