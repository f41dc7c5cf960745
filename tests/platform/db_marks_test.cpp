// Writes made outside a transaction and their change marks, and the wait
// for another connection's lock: a program killed at any moment while it
// writes outside a transaction leaves no row without its mark; a write
// that meets another connection's save waits for it and then stores, and
// one that meets a lock held past the limit fails with the message and
// stores nothing.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/db.h"
#include "support/testsupport.h"

namespace {

// A table t (id counter, v, touched) in a new file.
std::unique_ptr<db::Database> NewFile(const QString& name) {
  auto database = db::Database::Create(testsupport::TempDir() + QLatin1Char('/') + name);
  db::TableDef table;
  table.name = QStringLiteral("t");
  db::FieldDef id;
  id.name = QStringLiteral("id");
  id.type = db::dbLong;
  id.attributes = db::dbFixedField | db::dbAutoIncrField;
  db::FieldDef v;
  v.name = QStringLiteral("v");
  v.type = db::dbLong;
  db::FieldDef touched;
  touched.name = QStringLiteral("touched");
  touched.type = db::dbLong;
  table.fields = {id, v, touched};
  database->CreateTable(table);
  return database;
}

// The program the test below kills: on the parent's file it writes rows
// one statement at a time, none in a transaction: row v = k inserted, then
// row v = k - 1 marked touched, by statements and by a recordset in turn,
// until it is killed.
TEST(DbMarksKilledChild, WritesOutsideATransaction) {
  const QString path = testsupport::ChildArgument();
  if (path.isEmpty()) GTEST_SKIP() << "started by AWriteOutsideATransactionNeverLosesItsMark";
  auto database = db::Database::Open(path);
  db::Database& db = *database;
  for (qint64 k = 1;; ++k) {
    if (k == 2) testsupport::SayToParent("pisze");
    if (k % 2) {
      db.Execute(QStringLiteral("INSERT INTO t (v, touched) VALUES (?, 0)"), {k});
      db.Execute(QStringLiteral("UPDATE t SET touched = 1 WHERE v = ?"), {k - 1});
    } else {
      db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("t"));
      rs->AddNew();
      rs->SetField("v", k);
      rs->SetField("touched", 0);
      rs->Update();
      db::RecordsetPtr previous =
          db.OpenRecordset(QStringLiteral("SELECT id, v, touched FROM t WHERE v = ?"), {k - 1});
      if (!previous->Eof()) {
        previous->Edit();
        previous->SetField("touched", 1);
        previous->Update();
      }
    }
  }
}

TEST(DbMarks, AWriteOutsideATransactionNeverLosesItsMark) {
  QRandomGenerator random(20261224);
  int written = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    QString path;
    {
      static int files = 0;
      auto database = NewFile(QStringLiteral("zabity_%1.zvd").arg(++files));
      path = database->Path();
    }
    {
      testsupport::ChildProcess child(QStringLiteral("DbMarksKilledChild.WritesOutsideATransaction"), path);
      ASSERT_TRUE(child.WaitFor("pisze"));
      QThread::msleep(random.bounded(120));
      child.Kill();
      ASSERT_TRUE(child.Killed());
    }
    auto database = db::Database::Open(path);
    db::Database& db = *database;
    EXPECT_EQ(db.Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    written += db.Scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt();
    // Every row stored has its mark...
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE id NOT IN "
                                       "(SELECT id FROM _kolvane_rows WHERE tbl = 't')"))
                  .toInt(),
              0);
    // ...and the latest: a row touched after the next one was inserted has
    // the later mark of the two, until that one is touched in its turn.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM t a JOIN t b ON b.v = a.v + 1 "
                                       "JOIN _kolvane_rows ma ON ma.tbl = 't' AND ma.id = a.id "
                                       "JOIN _kolvane_rows mb ON mb.tbl = 't' AND mb.id = b.id "
                                       "WHERE a.touched = 1 AND (b.touched = 0 AND ma.mark <= mb.mark OR "
                                       "b.touched = 1 AND ma.mark >= mb.mark)"))
                  .toInt(),
              0);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT MAX(mark) FROM _kolvane_rows WHERE tbl = 't'")),
              db.Scalar(QStringLiteral("SELECT mark FROM _kolvane_rows WHERE tbl = '' AND id = 0")));
  }
  // The kills fell among the writes (each round stored its first row).
  EXPECT_GE(written, 30);
}

// Another connection (another instance) holding the file's write lock for
// `ms` milliseconds in a thread of its own, from Started() on.
// Another connection's open write transaction, committed after `ms` or when
// Release() is called, whichever comes first.
class Holder {
 public:
  Holder(const QString& path, int ms)
      : thread_([this, path, ms] {
          auto database = db::Database::Open(path);
          db::Transaction transaction(*database);
          database->Execute(QStringLiteral("INSERT INTO t (v, touched) VALUES (-1, 0)"));
          started_ = true;
          QElapsedTimer held;
          held.start();
          while (!release_ && held.elapsed() < ms) QThread::msleep(1);
          transaction.Commit();
          committed_ = true;
        }) {}
  ~Holder() {
    release_ = true;
    thread_.join();
  }
  void WaitStarted() {
    while (!started_) QThread::msleep(1);
  }
  bool Committed() const { return committed_; }

 private:
  std::atomic<bool> started_{false};
  std::atomic<bool> release_{false};
  std::atomic<bool> committed_{false};
  std::thread thread_;
};

TEST(DbMarks, AWriteWaitsForAnotherInstancesSaveAndFailsOnlyPastTheLimit) {
  auto database = NewFile(QStringLiteral("czeka.zvd"));
  db::Database& db = *database;
  std::vector<bool> told;
  db::LockWaitListener before = db::SetLockWaitListener([&](db::LockWaitStage stage, qint64) {
    if (stage != db::LockWaitStage::Waiting) told.push_back(stage == db::LockWaitStage::Noticed);
    return true;
  });

  // Another instance's save of 0.6 s: the write waits for it (the busy
  // pointer while it waits) and stores.
  {
    Holder other(db.Path(), 600);
    other.WaitStarted();
    db.Execute(QStringLiteral("INSERT INTO t (v, touched) VALUES (1, 0)"));
  }
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);

  // A lock held past the limit: the message, and nothing stored.
  told.clear();
  const int limit = db::SetLockWait(300);
  {
    // Held until the end of the block: the wait can only end by its limit.
    Holder other(db.Path(), 600000);
    other.WaitStarted();
    try {
      db.Execute(QStringLiteral("INSERT INTO t (v, touched) VALUES (2, 0)"));
      ADD_FAILURE() << "stored under another's lock";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.Number(), db::errLocked);
      EXPECT_EQ(e.Description(),
                QStringLiteral("Nie można zapisać zmian: baza danych jest zablokowana przez inny program."));
    }
    // The refusal came while the other's lock still stood, after the wait
    // had begun (the listener's "waiting", below).
    EXPECT_FALSE(other.Committed());
    EXPECT_EQ(db.TransactionDepth(), 0);
  }
  db::SetLockWait(limit);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE v = 2")).toInt(), 0);
  // The connection writes again once the lock is free.
  db.Execute(QStringLiteral("INSERT INTO t (v, touched) VALUES (3, 0)"));
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 4);
  db::SetLockWaitListener(std::move(before));
}

// The listener's answer ends a wait: the statement fails as a lock
// (db::LockedError, the kind every window says plainly) and stores
// nothing; a statement run from inside the listener, which may paint the
// windows, meets the same lock and fails at once instead of waiting under
// the wait, telling nothing; a short wait of the thread's own ends its
// statements' waits early whatever the program's limit.
TEST(DbMarks, TheListenerEndsAWaitAndAStatementInsideItDoesNotWait) {
  auto database = NewFile(QStringLiteral("anuluj.zvd"));
  db::Database& db = *database;
  auto second = db::Database::Open(db.Path());
  std::vector<db::LockWaitStage> stages;
  qint64 lastWaited = -1;
  bool wentBack = false;
  QString nested;
  db::LockWaitListener before = db::SetLockWaitListener([&](db::LockWaitStage stage, qint64 waited) {
    stages.push_back(stage);
    if (stage != db::LockWaitStage::Waiting) return true;
    wentBack = wentBack || waited < lastWaited;
    lastWaited = waited;
    if (nested.isEmpty()) {
      try {
        second->Execute(QStringLiteral("INSERT INTO t (v, touched) VALUES (20, 0)"));
        nested = QStringLiteral("stored");
      } catch (const db::LockedError& e) {
        nested = e.Description();
      }
    }
    return waited < 300;
  });
  {
    // Held until the end of the block: only the waits' own ends end them.
    Holder other(db.Path(), 600000);
    other.WaitStarted();
    try {
      db.Execute(QStringLiteral("INSERT INTO t (v, touched) VALUES (10, 0)"));
      ADD_FAILURE() << "stored under another's lock";
    } catch (const db::LockedError& e) {
      EXPECT_EQ(e.Number(), db::errLocked);
      EXPECT_EQ(e.Description(),
                QStringLiteral("Nie można zapisać zmian: baza danych jest zablokowana przez inny program."));
    }
    EXPECT_EQ(nested,
              QStringLiteral("Nie można zapisać zmian: baza danych jest zablokowana przez inny program."));
    // Noticed, then the calls while it waits, then the end; nothing of the
    // statement inside.
    ASSERT_GE(stages.size(), 3u);
    EXPECT_EQ(stages.front(), db::LockWaitStage::Noticed);
    EXPECT_EQ(stages.back(), db::LockWaitStage::Ended);
    for (size_t i = 1; i + 1 < stages.size(); ++i) EXPECT_EQ(stages[i], db::LockWaitStage::Waiting) << i;
    EXPECT_GE(lastWaited, 300);
    EXPECT_FALSE(wentBack);
    EXPECT_EQ(db.TransactionDepth(), 0);

    // The thread's own short wait, the program's limit the default one: the
    // other still holds the file when the statement gives up.
    stages.clear();
    {
      const db::ShortLockWait shortWait(100);
      EXPECT_EQ(db::LockWaitLimit(), 100);
      EXPECT_THROW(db.Execute(QStringLiteral("INSERT INTO t (v, touched) VALUES (11, 0)")), db::LockedError);
    }
    EXPECT_GT(db::LockWaitLimit(), 100);
    EXPECT_FALSE(other.Committed());
  }
  db::SetLockWaitListener(std::move(before));
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE v IN (10, 11, 20)")).toInt(), 0);
  db.Execute(QStringLiteral("INSERT INTO t (v, touched) VALUES (12, 0)"));
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE v = 12")).toInt(), 1);
}

}  // namespace
