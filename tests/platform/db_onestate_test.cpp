// One state of the file for a report's reads: while the caller's read
// transaction lives, another connection's commit waits (it does not fail)
// and the caller's reads and the side reads beside them all see the state
// it began with; once it ends the writer commits. A wait for a lock logs a
// line as it begins and one as it ends, not one per try, and a side read
// that fails logs one line for all its parts.
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <thread>

#include "db_fixture.h"
#include "platform/db_onestate.h"
#include "platform/db_sidereads.h"

namespace {

using dbfixture::DbTest;

// The lines the layer logs while it lives.
class DbLog {
 public:
  DbLog() {
    Lines().clear();
    before_ = qInstallMessageHandler(&DbLog::Handle);
  }
  ~DbLog() { qInstallMessageHandler(before_); }
  static QStringList Taken() {
    const QMutexLocker hold(&Lock());
    return Lines();
  }

 private:
  static QMutex& Lock() {
    static QMutex lock;
    return lock;
  }
  static QStringList& Lines() {
    static QStringList lines;
    return lines;
  }
  static void Handle(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (QLatin1String(context.category) != QLatin1String("kolvane.db")) return;
    const QMutexLocker hold(&Lock());
    Lines() << text;
  }
  QtMessageHandler before_ = nullptr;
};

class OneStateTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    CreateTowar();
    db::Transaction t(*db_);
    for (int i = 1; i <= 3000; ++i)
      db_->Execute("INSERT INTO towar (id, nazwa, jm) VALUES (?, ?, 'szt')", {i, QString("t%1").arg(i)});
    t.Commit();
  }
  qint64 Count(db::Database& db) { return db.Scalar("SELECT COUNT(*) FROM towar").toLongLong(); }
};

TEST_F(OneStateTest, AWriterWaitsForTheReadsAndTheyAllSeeOneState) {
  std::atomic<bool> stored{false}, failed{false};
  std::thread writer;
  {
    const db::OneState one(*db_);
    EXPECT_EQ(Count(*db_), 3000);
    // Another instance deletes half the goods meanwhile: its commit waits.
    writer = std::thread([&] {
      try {
        std::unique_ptr<db::Database> other = db::Database::Open(path_);
        db::Transaction t(*other);
        other->Execute("DELETE FROM towar WHERE id > 1500");
        t.Commit();
        stored = true;
      } catch (const db::Error&) {
        failed = true;
      }
    });
    // Long enough for an unguarded commit to land many times over.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(stored);
    EXPECT_EQ(Count(*db_), 3000);
    // The side reads read the same state (those that cannot begin while
    // the writer waits to commit read nothing: the caller reads then).
    std::atomic<qint64> sideRows{0};
    const db::SideRead side =
        db::ReadSideBySide(*db_, "towar", "SELECT id FROM towar WHERE rowid BETWEEN ? AND ?", {}, 100, 4,
                           [&](int, db::Recordset& rows) {
                             for (; !rows.Eof(); rows.MoveNext()) ++sideRows;
                           });
    if (side.whole) {
      EXPECT_EQ(sideRows.load(), 3000);
    }
  }
  // The state ends with its reads: the writer commits now, having waited.
  writer.join();
  EXPECT_TRUE(stored);
  EXPECT_FALSE(failed);
  EXPECT_EQ(Count(*db_), 1500);
  EXPECT_EQ(db_->TransactionDepth(), 0);
}

// A report's reads tell no page of a change: its state ends with nothing
// written, nothing told.
TEST_F(OneStateTest, ReadsInOneStateTellNoChange) {
  int told = 0;
  const db::WriteListener before =
      db::SetWriteListener([&](db::Database&, const QVector<db::WrittenTable>&) { ++told; });
  for (int i = 0; i < 3; ++i) {
    const db::OneState one(*db_);
    EXPECT_EQ(Count(*db_), 3000);
  }
  db::SetWriteListener(before);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(db_->TransactionDepth(), 0);
}

TEST_F(OneStateTest, TheSideReadsShareTheStateWhileAWriterPreparesItsChange) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: nothing is read side by side";
  const db::OneState one(*db_);
  EXPECT_EQ(Count(*db_), 3000);
  // Another instance has written its change and not committed it yet: the
  // side connections begin their reads beside it and see the caller's state.
  std::unique_ptr<db::Database> other = db::Database::Open(path_);
  other->BeginTrans();
  other->Execute("DELETE FROM towar WHERE id > 1500");
  std::atomic<qint64> sideRows{0};
  const db::SideRead side =
      db::ReadSideBySide(*db_, "towar", "SELECT id FROM towar WHERE rowid BETWEEN ? AND ?", {}, 100, 4,
                         [&](int, db::Recordset& rows) {
                           for (; !rows.Eof(); rows.MoveNext()) ++sideRows;
                         });
  ASSERT_GE(side.parts, 2);
  EXPECT_TRUE(side.whole);
  EXPECT_EQ(sideRows.load(), 3000);
  // Its commit cannot come while the state lives.
  {
    const db::ShortLockWait brief(50);
    EXPECT_THROW(other->CommitTrans(), db::LockedError);
  }
  other->Rollback();
}

TEST_F(OneStateTest, AWaitLogsItsBeginningAndItsEndNotEachTry) {
  std::unique_ptr<db::Database> other = db::Database::Open(path_);
  other->Execute("PRAGMA locking_mode = EXCLUSIVE");
  other->BeginTrans();
  other->Execute("UPDATE towar SET nazwa = 'x' WHERE id = 1");
  other->CommitTrans();  // the exclusive lock stays with the connection
  const DbLog log;
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    other->Execute("PRAGMA locking_mode = NORMAL");
    other->Scalar("SELECT COUNT(*) FROM towar");  // the lock goes at the next read
  });
  // A caller that tries again itself in short waits, as the login does.
  int tries = 0;
  for (;;) {
    try {
      const db::ShortLockWait brief(50);
      ++tries;
      db_->Scalar("SELECT COUNT(*) FROM towar");
      break;
    } catch (const db::LockedError&) {
    }
  }
  letGo.join();
  EXPECT_GE(tries, 3);
  const QStringList lines = DbLog::Taken();
  ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines[0].contains("oczekiwanie na zwolnienie blokady")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].contains("blokada zwolniona po")) << lines[1].toStdString();
}

TEST_F(OneStateTest, AFailingSideReadLogsOneLine) {
  if (std::thread::hardware_concurrency() < 4) GTEST_SKIP() << "fewer than four cores";
  const DbLog log;
  const db::SideRead side =
      db::ReadSideBySide(*db_, "towar", "SELECT nie_ma FROM towar WHERE rowid BETWEEN ? AND ?", {}, 100, 4,
                         [](int, db::Recordset&) {});
  ASSERT_EQ(side.parts, 4);
  EXPECT_FALSE(side.whole);
  const QStringList lines = DbLog::Taken();
  ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines[0].contains("4 z 4")) << lines[0].toStdString();
}

}  // namespace
