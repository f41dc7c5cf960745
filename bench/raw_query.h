#pragma once
// The raw SQLite side of the list benchmarks: one SELECT of a column set
// stepped through the C API with its first parameter bound, every shown
// column (from "pole0" on) taken into a QString, as a list fill would.
#include <sqlite3.h>

#include <QByteArray>
#include <QString>

// The number of rows read; -1 (and the engine's message) when the
// statement cannot be prepared.
inline qint64 StepShownColumns(sqlite3* h, const QByteArray& sql, int firstParameter, qsizetype* chars,
                               QString* error) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
    *error = QString::fromUtf8(sqlite3_errmsg(h));
    return -1;
  }
  sqlite3_bind_int(st, 1, firstParameter);
  const int n = sqlite3_column_count(st);
  int first = n;
  for (int i = 0; i < n; ++i)
    if (qstrcmp(sqlite3_column_name(st, i), "pole0") == 0) first = i;
  qint64 rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++rows;
    for (int i = first; i < n; ++i)
      *chars += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                  sqlite3_column_bytes(st, i))
                    .size();
  }
  sqlite3_finalize(st);
  return rows;
}
