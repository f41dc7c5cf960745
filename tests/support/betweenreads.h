#pragma once
// Another instance writing while a report reads: the write runs on a
// connection of its own, on a thread of its own, started when the report's
// thread first prepares a statement holding `trigger` (between two of the
// report's reads), and the report goes on once the write has committed or
// is waiting for the file's lock. A report that reads one state waits for
// neither: the writer commits after it, waiting for the lock meanwhile as
// any writer does.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/db.h"
#include "platform/db_onestate.h"

namespace betweenreads {

struct Outcome {
  bool triggered = false;  // the report prepared the statement
  bool stored = false;     // the write committed (after the report, or during it)
  bool waited = false;     // the writer waited for the report's lock
  QString error;           // the writer's error
};

inline bool& OnWriter() {
  static thread_local bool writer = false;
  return writer;
}

inline Outcome WriteBetweenReads(const QString& path, const QString& trigger,
                                 const std::function<void(db::Database&)>& write,
                                 const std::function<void()>& report) {
  Outcome out;
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread writer;
  const db::LockWaitListener listenerBefore = db::SetLockWaitListener([&](db::LockWaitStage stage, qint64) {
    if (stage == db::LockWaitStage::Noticed && OnWriter()) {
      const std::lock_guard<std::mutex> l(m);
      out.waited = true;
      cv.notify_all();
    }
    return true;
  });
  db::SetBeforeStatementHook([&](const QString& sql) {
    if (out.triggered || !sql.contains(trigger)) return;
    out.triggered = true;
    writer = std::thread([&] {
      OnWriter() = true;
      try {
        std::unique_ptr<db::Database> other = db::Database::Open(path);
        write(*other);
        other->Close();
        const std::lock_guard<std::mutex> l(m);
        out.stored = true;
      } catch (const db::Error& e) {
        const std::lock_guard<std::mutex> l(m);
        out.error = e.Description();
      }
      const std::lock_guard<std::mutex> l(m);
      done = true;
      cv.notify_all();
    });
    std::unique_lock<std::mutex> l(m);
    cv.wait_for(l, std::chrono::seconds(20), [&] { return done || out.waited; });
  });
  try {
    report();
  } catch (...) {
    db::SetBeforeStatementHook(nullptr);
    if (writer.joinable()) writer.join();
    db::SetLockWaitListener(listenerBefore);
    throw;
  }
  db::SetBeforeStatementHook(nullptr);
  if (writer.joinable()) writer.join();
  db::SetLockWaitListener(listenerBefore);
  return out;
}

// Every invoice to a new id past the highest, with its lines, in one
// commit: each number keeps its lines and its sum, as another instance
// renumbering its file does.
inline void MoveInvoices(db::Database& db) {
  QStringList columns;
  for (db::RecordsetPtr rs = db.OpenRecordset("SELECT name FROM pragma_table_info('faktury')"); !rs->Eof();
       rs->MoveNext())
    if (rs->Field(0).toString() != "id") columns << rs->Field(0).toString();
  db::Transaction t(db);
  const qint64 shift = db.Scalar("SELECT MAX(id) FROM faktury").toLongLong() + 1000;
  db.Execute("INSERT INTO faktury (id, " + columns.join(", ") + ") SELECT id + ?, " + columns.join(", ") +
                 " FROM faktury ORDER BY id",
             {shift});
  db.Execute("UPDATE faktury_pola SET kat = kat + ? WHERE kat IN (SELECT id FROM faktury WHERE id < ?)",
             {shift, shift});
  db.Execute("DELETE FROM faktury WHERE id < ?", {shift});
  t.Commit();
}

}  // namespace betweenreads
