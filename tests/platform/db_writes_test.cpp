// What the layer tells after a commit: the tables a committed write wrote,
// once, after the outermost commit, whatever path wrote them; nothing after
// a rollback, and nothing of a savepoint that was rolled back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QStringList>
#include <algorithm>
#include <limits>
#include <vector>

#include "platform/db.h"
#include "support/testsupport.h"

namespace {

struct Told {
  int depth = -1;     // the transaction depth when told
  qint64 stored = 0;  // the rows of t1 visible when told
  QStringList tables;
  QList<QVector<qint64>> rows;
  bool many = false;
};

class DbWrites : public ::testing::Test {
 public:
  void SetUp() override {
    database_ = db::Database::Create(testsupport::TempDir() + QStringLiteral("/zapisy.zvd"));
    for (const char* name : {"t1", "t2", "t3"}) {
      db::TableDef table;
      table.name = QString::fromLatin1(name);
      db::FieldDef id;
      id.name = QStringLiteral("id");
      id.type = db::dbLong;
      id.attributes = db::dbFixedField | db::dbAutoIncrField;
      db::FieldDef text;
      text.name = QStringLiteral("nazwa");
      text.type = db::dbText;
      text.size = 50;
      table.fields = {id, text};
      database_->CreateTable(table);
    }
    database_->Execute(QStringLiteral("CREATE TEMP TABLE scratch (a INTEGER)"));
    before_ = db::SetWriteListener([this](db::Database& database, const QVector<db::WrittenTable>& written) {
      Told told;
      told.depth = database.TransactionDepth();
      told.stored = database.Scalar(QStringLiteral("SELECT COUNT(*) FROM t1")).toLongLong();
      for (const db::WrittenTable& table : written) {
        told.tables << table.table;
        told.rows << table.rows;
        told.many = told.many || table.many;
      }
      std::sort(told.tables.begin(), told.tables.end());
      told_.append(told);
    });
  }
  void TearDown() override {
    db::SetWriteListener(std::move(before_));
    database_.reset();
  }

  db::Database& Db() { return *database_; }
  void Insert(const char* table, const QString& name = QStringLiteral("a")) {
    Db().Execute(QStringLiteral("INSERT INTO %1 (nazwa) VALUES (?)").arg(QLatin1String(table)), {name});
  }

  std::unique_ptr<db::Database> database_;
  db::WriteListener before_;
  QList<Told> told_;
};

// The paths a write takes through the layer, each told once after its
// commit with the tables it wrote.
TEST_F(DbWrites, EveryWritePathIsToldOnceAfterItsCommit) {
  struct Case {
    const char* path;
    std::function<void(DbWrites&)> write;
    QStringList tables;
  };
  const std::vector<Case> cases = {
      {"a statement outside a transaction", [](DbWrites& t) { t.Insert("t1"); }, {"t1"}},
      {"statements in one transaction",
       [](DbWrites& t) {
         db::Transaction transaction(t.Db());
         t.Insert("t1");
         t.Insert("t2");
         transaction.Commit();
       },
       {"t1", "t2"}},
      {"a nested transaction told at the outer commit",
       [](DbWrites& t) {
         db::Transaction outer(t.Db());
         t.Insert("t1");
         {
           db::Transaction inner(t.Db());
           t.Insert("t2");
           inner.Commit();
         }
         outer.Commit();
       },
       {"t1", "t2"}},
      {"a recordset's AddNew and Update",
       [](DbWrites& t) {
         db::RecordsetPtr rs = t.Db().OpenRecordset(QStringLiteral("t3"));
         rs->AddNew();
         rs->SetField(QStringLiteral("nazwa"), QStringLiteral("b"));
         rs->Update();
       },
       {"t3"}},
      {"a recordset's Delete",
       [](DbWrites& t) {
         t.Insert("t3");
         t.told_.clear();
         db::RecordsetPtr rs = t.Db().OpenRecordset(QStringLiteral("t3"));
         rs->Delete();
       },
       {"t3"}},
      // SQLite empties a whole table without telling its update hook; the
      // layer has it delete row by row.
      {"a DELETE of every row",
       [](DbWrites& t) {
         t.Insert("t2");
         t.Insert("t2");
         t.told_.clear();
         t.Db().Execute(QStringLiteral("DELETE FROM t2"));
       },
       {"t2"}},
      {"an UPDATE",
       [](DbWrites& t) {
         t.Insert("t1");
         t.told_.clear();
         t.Db().Execute(QStringLiteral("UPDATE t1 SET nazwa = 'c'"));
       },
       {"t1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    told_.clear();
    c.write(*this);
    ASSERT_EQ(told_.size(), 1);
    EXPECT_EQ(told_[0].tables, c.tables);
    EXPECT_EQ(told_[0].depth, 0);  // after the commit, not inside it
  }
}

TEST_F(DbWrites, TheRowsWrittenAreNamedAndTheCommittedRowsAreVisibleWhenTold) {
  {
    db::Transaction transaction(Db());
    Insert("t1");
    Insert("t1");
    EXPECT_TRUE(told_.isEmpty());  // nothing before the commit
    transaction.Commit();
  }
  ASSERT_EQ(told_.size(), 1);
  EXPECT_EQ(told_[0].stored, 2);
  EXPECT_EQ(told_[0].rows.value(0), (QVector<qint64>{1, 2}));
  EXPECT_FALSE(told_[0].many);
}

TEST_F(DbWrites, ManyRowsAreSaidAsMany) {
  {
    db::Transaction transaction(Db());
    for (int i = 0; i <= db::kWrittenRowsKept; ++i) Insert("t1");
    transaction.Commit();
  }
  ASSERT_EQ(told_.size(), 1);
  EXPECT_TRUE(told_[0].many);
  EXPECT_TRUE(told_[0].rows.value(0).isEmpty());
}

TEST_F(DbWrites, ARollbackTellsNothing) {
  {
    db::Transaction transaction(Db());
    Insert("t1");
  }  // rolled back
  EXPECT_TRUE(told_.isEmpty());
  // The next commit names only what it wrote itself.
  Insert("t2");
  ASSERT_EQ(told_.size(), 1);
  EXPECT_EQ(told_[0].tables, QStringList{"t2"});
}

TEST_F(DbWrites, ARolledBackSavepointIsNotNamed) {
  {
    db::Transaction outer(Db());
    Insert("t1");
    {
      db::Transaction inner(Db());
      Insert("t2");
    }  // the inner savepoint rolled back
    outer.Commit();
  }
  ASSERT_EQ(told_.size(), 1);
  EXPECT_EQ(told_[0].tables, QStringList{"t1"});
}

// A savepoint rolled back after rows of a table the transaction had
// written already: only the rows that stay are named.
TEST_F(DbWrites, ARolledBackSavepointOfATableWrittenBeforeNamesOnlyTheRowsKept) {
  {
    db::Transaction outer(Db());
    Insert("t1");
    const qint64 kept = Db().LastInsertId();
    {
      db::Transaction inner(Db());
      Insert("t1");
      Insert("t1");
    }  // the inner savepoint rolled back
    outer.Commit();
    ASSERT_EQ(told_.size(), 1);
    EXPECT_EQ(told_[0].tables, QStringList{"t1"});
    ASSERT_EQ(told_[0].rows.size(), 1);
    EXPECT_EQ(told_[0].rows[0], QVector<qint64>{kept});
  }
}

TEST_F(DbWrites, AFailedStatementThatEndsTheTransactionTellsNothing) {
  Db().Execute(
      QStringLiteral("CREATE TRIGGER t2_fails BEFORE INSERT ON t2 BEGIN SELECT RAISE(ROLLBACK, 'nie'); END"));
  told_.clear();
  {
    db::Transaction transaction(Db());
    Insert("t1");
    EXPECT_THROW(Insert("t2"), db::Error);
  }
  EXPECT_TRUE(told_.isEmpty());
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM t1")).toLongLong(), 0);
}

// Only a DELETE statement is kept from the engine's truncate shortcut: a
// DROP, which asks the same of the authorizer, still drops.
TEST_F(DbWrites, SchemaStatementsStillRun) {
  Db().Execute(QStringLiteral("DROP TABLE t3"));
  EXPECT_FALSE(Db().TableExists(QStringLiteral("t3")));
  Db().Execute(QStringLiteral("CREATE INDEX t2_nazwa ON t2 (nazwa)"));
  Db().Execute(QStringLiteral("DROP INDEX t2_nazwa"));
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 't2_nazwa'")).toInt(),
            0);
}

TEST_F(DbWrites, TemporaryTablesAndReadsAreNotTold) {
  Db().Execute(QStringLiteral("INSERT INTO scratch (a) VALUES (1)"));
  Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM t1"));
  db::Transaction transaction(Db());
  Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM t2"));
  transaction.Commit();
  EXPECT_TRUE(told_.isEmpty());
}

// A listener may write: its own write is told after it returns, not inside
// the notice it is handling.
TEST_F(DbWrites, AListenerThatWritesIsToldAgainAfterwards) {
  db::WriteListener recording = db::SetWriteListener(nullptr);
  int calls = 0;
  db::SetWriteListener([&](db::Database& database, const QVector<db::WrittenTable>& written) {
    ++calls;
    if (written.first().table == QLatin1String("t1"))
      database.Execute(QStringLiteral("INSERT INTO t2 (nazwa) VALUES ('z')"));
  });
  Insert("t1");
  EXPECT_EQ(calls, 2);
  db::SetWriteListener(std::move(recording));
}

}  // namespace

// The change marks of the rows: every commit marks the rows it wrote with the
// file's next mark, for every connection to the file; a rollback marks
// nothing, and a commit of very many rows of one table marks the table.
TEST_F(DbWrites, CommittedRowsCarryTheFilesNextMarkForEveryConnection) {
  Insert("t1");                       // outside a transaction
  EXPECT_EQ(Db().LastInsertId(), 1);  // the marks are no insert of the caller's
  auto other = db::Database::Open(Db().Path());
  const qint64 first = other->ChangeMark();
  EXPECT_GT(first, 0);
  EXPECT_FALSE(other->WrittenSince(first, QStringLiteral("t1"), {1}));
  EXPECT_TRUE(other->WrittenSince(first - 1, QStringLiteral("t1"), {1}));

  {
    db::Transaction tx(Db());
    Insert("t2");
    Db().Execute(QStringLiteral("UPDATE t1 SET nazwa = 'b' WHERE id = 1"));
  }  // rolled back
  EXPECT_EQ(other->ChangeMark(), first);
  EXPECT_FALSE(other->WrittenSince(first, QStringLiteral("t1"), {1}));

  {
    db::Transaction tx(Db());
    Insert("t2");
    Db().Execute(QStringLiteral("DELETE FROM t1 WHERE id = 1"));
    tx.Commit();
  }
  const qint64 second = other->ChangeMark();
  EXPECT_EQ(second, first + 1);
  EXPECT_TRUE(other->WrittenSince(first, QStringLiteral("t1"), {1}));  // deleted
  const qint64 t2 = Db().Scalar(QStringLiteral("SELECT MAX(id) FROM t2")).toLongLong();
  EXPECT_TRUE(other->WrittenSince(first, QStringLiteral("T2"), {t2}));  // names compare as the engine's
  EXPECT_FALSE(other->WrittenSince(first, QStringLiteral("t2"), {t2 + 1, t2 + 2}));
  EXPECT_FALSE(other->WrittenSince(first, QStringLiteral("t3"), {1}));

  // Another connection's commit, seen here.
  other->Execute(QStringLiteral("INSERT INTO t3 (nazwa) VALUES ('z')"));
  EXPECT_TRUE(Db().WrittenSince(second, QStringLiteral("t3"), {1}));

  // A commit of many rows of one table (an import) marks each of them and
  // no other row of the table.
  const qint64 before = Db().ChangeMark();
  const qint64 beforeImport = Db().Scalar(QStringLiteral("SELECT MAX(id) FROM t1")).toLongLong();
  Insert("t1");
  const qint64 untouched = Db().LastInsertId();
  const qint64 sinceUntouched = Db().ChangeMark();
  {
    db::Transaction tx(Db());
    for (int i = 0; i < 5000; ++i) Insert("t1");
    tx.Commit();
  }
  const qint64 lastImported = Db().Scalar(QStringLiteral("SELECT MAX(id) FROM t1")).toLongLong();
  EXPECT_EQ(lastImported, untouched + 5000);
  EXPECT_TRUE(other->WrittenSince(before, QStringLiteral("t1"), {untouched}));
  EXPECT_FALSE(other->WrittenSince(sinceUntouched, QStringLiteral("t1"), {untouched}));
  EXPECT_FALSE(other->WrittenSince(sinceUntouched, QStringLiteral("t1"), {beforeImport, 123456}));
  for (qint64 row : {untouched + 1, untouched + 2500, lastImported})
    EXPECT_TRUE(other->WrittenSince(sinceUntouched, QStringLiteral("t1"), {row})) << row;
  EXPECT_FALSE(other->WrittenSince(before, QStringLiteral("t2"), {t2}));

  // Rows of another table written before, among and after them keep their
  // own marks.
  const qint64 third = Db().ChangeMark();
  {
    db::Transaction tx(Db());
    Insert("t2");
    for (int i = 0; i < 5000; ++i) {
      Insert("t1");
      if (i == 2500) Insert("t2");
    }
    Insert("t2");
    tx.Commit();
  }
  EXPECT_TRUE(other->WrittenSince(third, QStringLiteral("t1"), {lastImported + 1, 999999}));
  EXPECT_TRUE(other->WrittenSince(third, QStringLiteral("t1"), {lastImported + 5000}));
  EXPECT_FALSE(other->WrittenSince(third, QStringLiteral("t1"), {untouched, lastImported}));
  for (qint64 row : {t2 + 1, t2 + 2, t2 + 3})
    EXPECT_TRUE(other->WrittenSince(third, QStringLiteral("t2"), {row}));
  EXPECT_FALSE(other->WrittenSince(third, QStringLiteral("t2"), {t2}));
  // More rows asked at once than one statement names.
  QVector<qint64> many;
  for (qint64 row = 1; row <= 200; ++row) many.append(row);
  EXPECT_FALSE(other->WrittenSince(third, QStringLiteral("t1"), many));
  many.append(lastImported + 4000);
  EXPECT_TRUE(other->WrittenSince(third, QStringLiteral("t1"), many));
}

// The file keeps the marks of about the latest 200,000 rows written: every
// commit forgets those that fell out, a bounded number at a time, and a mark
// taken before the highest one forgotten counts every row as written since,
// so that a save is refused rather than let through unseen.
TEST_F(DbWrites, OldMarksAreForgottenAFewAtEveryCommitAndThenCountAsWritten) {
  Insert("t1");  // row 1 of t1, marked early
  // Marks as years of writing leave them: 250,000 rows, 250 a commit, the
  // file's counter at the last of them.
  ASSERT_EQ(sqlite3_exec(Db().Handle(),
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250000) "
                         "INSERT INTO _kolvane_rows (tbl, id, mark) SELECT 't9', i, i / 250 + 2 FROM n; "
                         "UPDATE _kolvane_rows SET mark = 1002 WHERE tbl = '' AND id = 0",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  auto kept = [&] {
    return Db().Scalar(QStringLiteral("SELECT count(*) FROM _kolvane_rows WHERE tbl <> ''")).toLongLong();
  };
  auto forgotten = [&] {
    return Db()
        .Scalar(QStringLiteral("SELECT mark FROM _kolvane_rows WHERE tbl = '' AND id = -1"))
        .toLongLong();
  };
  const qint64 all = kept();
  EXPECT_FALSE(Db().WrittenSince(10, QStringLiteral("t3"), {1}));

  // Row 1 of t1 written again: its new mark is kept when its old place goes.
  Db().Execute(QStringLiteral("UPDATE t1 SET nazwa = 'b' WHERE id = 1"));
  const qint64 rewritten = Db().ChangeMark();
  EXPECT_EQ(rewritten, 1003);
  // One commit forgets a bounded number, however far past the bound.
  const qint64 afterOne = kept();
  EXPECT_LT(afterOne, all);
  EXPECT_GE(afterOne, all - 2100);
  EXPECT_GT(forgotten(), 0);
  EXPECT_TRUE(Db().WrittenSince(1, QStringLiteral("t3"), {1}));  // forgotten: counts as written
  for (int commit = 0; commit < 40 && kept() > 200000; ++commit) Insert("t2");
  EXPECT_LE(kept(), 200000);
  EXPECT_GE(kept(), 199000);
  // The oldest go first: the highest forgotten is about a fifth of the way.
  const qint64 cut = forgotten();
  EXPECT_GE(cut, 200);
  EXPECT_LE(cut, 215);
  EXPECT_TRUE(Db().WrittenSince(cut - 1, QStringLiteral("t3"), {1}));
  EXPECT_FALSE(Db().WrittenSince(cut, QStringLiteral("t3"), {1}));
  EXPECT_TRUE(Db().WrittenSince(cut, QStringLiteral("t9"), {250000}));
  EXPECT_FALSE(Db().WrittenSince(1002, QStringLiteral("t9"), {250000}));
  EXPECT_TRUE(Db().WrittenSince(cut, QStringLiteral("t1"), {1}));
  EXPECT_FALSE(Db().WrittenSince(rewritten, QStringLiteral("t1"), {1}));
  const qint64 latest = Db().ChangeMark();
  EXPECT_FALSE(Db().WrittenSince(latest, QStringLiteral("t2"), {1}));
  EXPECT_TRUE(Db().WrittenSince(latest - 1, QStringLiteral("t2"),
                                {Db().Scalar(QStringLiteral("SELECT MAX(id) FROM t2")).toLongLong()}));
}

// A large commit marks its runs of consecutive rows as ranges: exact at both
// ends, rows outside the runs one by one; an earlier version, which reads no
// ranges, sees the table marked whole, and its own whole mark written before
// still counts for this version.
// A commit's rows come in the order its statements wrote them: one run of
// later rows and the row before them (a delete after the balances moved),
// or rows in no order; each is marked, and no row beside them.
TEST_F(DbWrites, ACommitsRowsAreMarkedInWhateverOrderItsStatementsWroteThem) {
  for (int i = 0; i < 1000; ++i) Insert("t1");  // rows 1..1000
  auto other = db::Database::Open(Db().Path());
  const struct {
    std::vector<const char*> statements;
    std::vector<qint64> written, untouched;
  } commits[] = {
      {{"UPDATE t1 SET nazwa = 'a' WHERE id > 300", "DELETE FROM t1 WHERE id = 300"},
       {300, 301, 650, 1000},
       {299, 1, 100}},
      {{"UPDATE t1 SET nazwa = 'b' WHERE id > 700", "UPDATE t1 SET nazwa = 'b' WHERE id = 50",
        "UPDATE t1 SET nazwa = 'b' WHERE id BETWEEN 400 AND 420", "UPDATE t1 SET nazwa = 'c' WHERE id = 900"},
       {50, 400, 420, 701, 900, 1000},
       {49, 51, 399, 421, 700}},
  };
  for (const auto& c : commits) {
    const qint64 before = other->ChangeMark();
    {
      db::Transaction tx(Db());
      for (const char* sql : c.statements) Db().Execute(QString::fromLatin1(sql));
      tx.Commit();
    }
    for (const qint64 row : c.written)
      EXPECT_TRUE(other->WrittenSince(before, QStringLiteral("t1"), {row}))
          << c.statements.front() << " " << row;
    for (const qint64 row : c.untouched)
      EXPECT_FALSE(other->WrittenSince(before, QStringLiteral("t1"), {row}))
          << c.statements.front() << " " << row;
  }
}

TEST_F(DbWrites, ALargeCommitsRangesAreExactAndAnEarlierVersionsWholeMarkStillCounts) {
  for (int i = 0; i < 10; ++i) Insert("t1");  // rows 1..10
  // An earlier version marked t1 whole in a commit of its own.
  const qint64 earlier = Db().ChangeMark() + 1;
  ASSERT_EQ(sqlite3_exec(Db().Handle(),
                         QStringLiteral("INSERT OR REPLACE INTO _kolvane_rows (tbl, id, mark) VALUES "
                                        "('t1', -9223372036854775807 - 1, %1); UPDATE _kolvane_rows SET "
                                        "mark = %1 WHERE tbl = '' AND id = 0")
                             .arg(earlier)
                             .toUtf8()
                             .constData(),
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  auto other = db::Database::Open(Db().Path());
  const qint64 before = other->ChangeMark();
  ASSERT_EQ(before, earlier);
  // 3,000 new rows in one run, and every other of 2,000 rows after a gap.
  {
    db::Transaction tx(Db());
    for (int i = 0; i < 3000; ++i) Insert("t1");  // 11..3010
    Db().Execute(QStringLiteral("INSERT INTO t1 (id, nazwa) VALUES (5001, 'x')"));
    for (qint64 id = 5003; id < 9000; id += 2)
      Db().Execute(QStringLiteral("INSERT INTO t1 (id, nazwa) VALUES (?, 'x')"), {id});
    tx.Commit();
  }
  const qint64 big = Db().ChangeMark();
  const struct {
    qint64 mark;
    qint64 row;
    bool written;
  } cases[] = {
      {before, 10, false},   {before, 11, true},     {before, 1500, true},      {before, 3010, true},
      {before, 3011, false}, {before, 5001, true},   {before, 5002, false},     {before, 8999, true},
      {before, 9001, false}, {earlier - 1, 1, true}, {earlier - 1, 3011, true}, {big, 11, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(other->WrittenSince(c.mark, QStringLiteral("t1"), {c.row}), c.written)
        << c.mark << " " << c.row;
  EXPECT_FALSE(other->WrittenSince(before, QStringLiteral("t1"), {1, 2, 3, 3011, 3012, 5000, 5002}));
  EXPECT_TRUE(other->WrittenSince(before, QStringLiteral("t1"), {1, 2, 3, 3011, 2000}));
  // Few storage rows for the commit, and the whole mark an earlier version
  // reads.
  EXPECT_LT(other->Scalar(QStringLiteral("SELECT COUNT(*) FROM _kolvane_rows WHERE mark = ?"), {big}).toInt(),
            2100);
  EXPECT_EQ(other
                ->Scalar(QStringLiteral("SELECT mark FROM _kolvane_rows WHERE tbl = 't1' AND id = ?"),
                         {std::numeric_limits<qint64>::min()})
                .toLongLong(),
            big);
}
