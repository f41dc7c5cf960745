// The owners of towar.stan and firma_konta kept where the engine writes: a
// write outside the owner fails whatever its spelling, the owner's own
// writes and everybody's other writes pass.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QFile>
#include <QLoggingCategory>
#include <QStringList>
#include <functional>

#include "dbfixture.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/owned_writes.h"
#include "shared/firmakonta.h"
#include "shared/owners.h"
#include "shared/schema.h"
#include "shared/state.h"
#include "shared/stock.h"
#include "shared/text.h"
#include "support/testsupport.h"

namespace {

QStringList g_refusals;
QtMessageHandler g_outer = nullptr;

// Keeps the refusals of the owners' check for the test to read, instead of
// failing the test as the test programs' handler does.
void KeepRefusals(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (context.category && QByteArray(context.category) == "kolvane.db.owners") {
    g_refusals.append(message);
    return;
  }
  if (g_outer) g_outer(type, context, message);
}

class OwnedWritesTest : public CurrentDatabaseTest {
 protected:
  void SetUp() override {
    CurrentDatabaseTest::SetUp();
    db::Database& d = *CurrentDatabase;
    db::TableDef towar;
    towar.name = "towar";
    AddField(towar, "id", db::dbLong, db::dbAutoIncrField);
    AddField(towar, "nazwa", db::dbText, db::dbVariableField, 255);
    AddField(towar, "stan", db::dbDouble, db::dbFixedField);
    AddField(towar, "cena", db::dbDouble, db::dbFixedField);
    AddIndex(towar, "PrimaryKey", "id", true, true);
    d.CreateTable(towar);
    db::TableDef konta;
    konta.name = "firma_konta";
    for (const char* name : {"bank", "numer", "bic"})
      AddField(konta, name, db::dbText, db::dbVariableField, 255, false, QVariant(), true);
    d.CreateTable(konta);
    {
      db::OwnerScope rows(db::kEveryOwner);
      d.Execute("INSERT INTO towar (nazwa, stan, cena) VALUES ('kabel', 4, 10)");
      d.Execute("INSERT INTO firma_konta (bank, numer, bic) VALUES ('Bank', '11', '')");
    }
    g_refusals.clear();
    g_outer = qInstallMessageHandler(KeepRefusals);
  }
  void TearDown() override {
    qInstallMessageHandler(g_outer);
    g_outer = nullptr;
    CurrentDatabaseTest::TearDown();
  }

  // Runs the write; true when the check refused it (an error, and the
  // refusal logged).
  static bool Refused(const std::function<void(db::Database&)>& write) {
    g_refusals.clear();
    bool failed = false;
    try {
      db::Transaction transaction(*CurrentDatabase);
      write(*CurrentDatabase);
      transaction.Commit();
    } catch (const db::Error& e) {
      failed = e.Number() == db::errNotAllowed;
    }
    return failed && !g_refusals.isEmpty();
  }

  // Runs one statement outside a transaction; true when the check refused it.
  static bool RefusedOnItsOwn(const char* write) {
    g_refusals.clear();
    try {
      CurrentDatabase->Execute(QString::fromLatin1(write));
    } catch (const db::Error& e) {
      return e.Number() == db::errNotAllowed && !g_refusals.isEmpty();
    }
    return false;
  }

  static QVariant Stan() { return CurrentDatabase->Scalar("SELECT stan FROM towar WHERE id = 1"); }
  static qint64 Konta() { return Count("SELECT count(*) FROM firma_konta"); }
};

TEST_F(OwnedWritesTest, EverySpellingOfAWriteOutsideTheOwnerFails) {
  const QString column = QStringLiteral("stan");
  const struct {
    const char* shape;
    std::function<void(db::Database&)> write;
  } cases[] = {
      {"plain UPDATE", [](db::Database& d) { d.Execute("UPDATE towar SET stan = 1 WHERE id = 1"); }},
      {"row value",
       [](db::Database& d) {
         d.Execute("UPDATE towar SET (stan, cena) = (?, ?)", {1, 2});
       }},
      {"schema-qualified table", [](db::Database& d) { d.Execute("UPDATE main.towar SET stan = 1"); }},
      {"bracketed names", [](db::Database& d) { d.Execute("UPDATE [towar] SET [stan] = 1"); }},
      {"quoted column", [](db::Database& d) { d.Execute("UPDATE towar SET \"stan\" = 0"); }},
      {"upper case", [](db::Database& d) { d.Execute("UPDATE TOWAR SET STAN = 1"); }},
      {"table under an alias",
       [](db::Database& d) { d.Execute("UPDATE towar AS t SET stan = t.stan + 1 WHERE t.id = 1"); }},
      {"column named through arg",
       [](db::Database& d) {
         d.Execute(QStringLiteral("UPDATE towar SET %1 = 2").arg(QStringLiteral("stan")));
       }},
      {"upsert",
       [](db::Database& d) {
         d.Execute("INSERT INTO towar (id, nazwa) VALUES (1, 'x') ON CONFLICT (id) DO UPDATE SET stan = 9");
       }},
      {"column named at run time",
       [column](db::Database& d) { d.Execute(QStringLiteral("UPDATE towar SET ") + column + " = 1"); }},
      {"recordset made by its constructor",
       [](db::Database& d) {
         db::RecordsetPtr rs(d.OpenRecordset("SELECT * FROM towar WHERE id = 1"));
         rs->Edit();
         rs->SetField("stan", 7);
         rs->Update();
       }},
      {"recordset, column named at run time",
       [column](db::Database& d) {
         db::RecordsetPtr rs(d.OpenRecordset("towar"));
         rs->Edit();
         rs->SetField(column, 7);
         rs->Update();
       }},
      {"new record with a count",
       [](db::Database& d) {
         db::RecordsetPtr rs(d.OpenRecordset("towar"));
         rs->AddNew();
         rs->SetField("nazwa", QStringLiteral("nowy"));
         rs->SetField("stan", 3);
         rs->Update();
       }},
      {"INSERT with a count",
       [](db::Database& d) { d.Execute("INSERT INTO towar (nazwa, stan) VALUES ('n', 1)"); }},
      {"INSERT ... SELECT",
       [](db::Database& d) { d.Execute("INSERT INTO towar (nazwa, stan) SELECT nazwa, stan FROM towar"); }},
      {"a trigger of another table",
       [](db::Database& d) {
         d.Execute("CREATE TEMP TABLE t (x)");
         d.Execute("CREATE TEMP TRIGGER tt AFTER INSERT ON t BEGIN UPDATE towar SET stan = 0; END");
         d.Execute("INSERT INTO t VALUES (1)");
       }},
      {"quoted owned table", [](db::Database& d) { d.Execute("DELETE FROM \"firma_konta\""); }},
      {"owned table, UPDATE", [](db::Database& d) { d.Execute("UPDATE firma_konta SET bic = 'X'"); }},
      {"owned table, INSERT",
       [](db::Database& d) { d.Execute("INSERT INTO main.[firma_konta] (bank) VALUES ('Drugi')"); }},
      {"owned table, recordset",
       [](db::Database& d) {
         db::RecordsetPtr rs(d.OpenRecordset("firma_konta"));
         rs->Delete();
       }},
      // The row replaced goes with its count, though the statement does not
      // name it.
      {"REPLACE without the count",
       [](db::Database& d) { d.Execute("REPLACE INTO towar (id, nazwa, cena) VALUES (1, 'kabel', 11)"); }},
      {"INSERT OR REPLACE without the count",
       [](db::Database& d) { d.Execute("insert  or replace into towar (id, nazwa) values (1, 'kabel')"); }},
      // A conflict clause wherever it stands: after a WITH, in an UPDATE,
      // in a trigger's body (a temporary one, or one of the file's own).
      {"REPLACE after a WITH",
       [](db::Database& d) {
         d.Execute("WITH c AS (SELECT 1) REPLACE INTO towar (id, nazwa, cena) VALUES (1, 'kabel', 11)");
       }},
      {"INSERT OR REPLACE after a WITH",
       [](db::Database& d) {
         d.Execute(
             "WITH c (x) AS (SELECT 1) INSERT OR REPLACE INTO towar (id, nazwa) SELECT x, 'kabel' FROM c");
       }},
      {"UPDATE OR REPLACE onto another row's id",
       [](db::Database& d) {
         {
           db::OwnerScope rows(db::kEveryOwner);
           d.Execute("INSERT INTO towar (id, nazwa, stan, cena) VALUES (2, 'drugi', 7, 1)");
         }
         d.Execute("UPDATE OR REPLACE towar SET id = 1 WHERE id = 2");
       }},
      {"REPLACE in a temporary trigger's body",
       [](db::Database& d) {
         d.Execute("CREATE TEMP TABLE t (x)");
         d.Execute(
             "CREATE TEMP TRIGGER tt AFTER INSERT ON t BEGIN "
             "SELECT replace('a', 'a', 'b'); REPLACE INTO towar (id, nazwa, cena) VALUES (1, 'kabel', 11); "
             "END");
         d.Execute("INSERT INTO t VALUES (1)");
       }},
      {"INSERT OR REPLACE in a trigger of the file",
       [](db::Database& d) {
         d.Execute("CREATE TABLE t (x)");
         d.Execute(
             "CREATE TRIGGER \"t wpis\" AFTER INSERT ON t BEGIN "
             "INSERT OR REPLACE INTO \"towar\" (id, nazwa) VALUES (new.x, 'kabel'); END");
         d.Execute("INSERT INTO t VALUES (1)");
       }},
      // Written under another name, the table would be owned by nobody.
      {"owned table renamed, then written",
       [](db::Database& d) {
         d.Execute("ALTER TABLE firma_konta RENAME TO konta_stare");
         d.Execute("DELETE FROM konta_stare");
       }},
      {"owned column renamed",
       [](db::Database& d) { d.Execute("ALTER TABLE towar RENAME COLUMN stan TO s"); }},
      {"owned table dropped", [](db::Database& d) { d.Execute("DROP TABLE firma_konta"); }},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Refused(c.write)) << c.shape;
    EXPECT_EQ(Stan(), QVariant(4.0)) << c.shape;
    EXPECT_EQ(Konta(), 1) << c.shape;
    EXPECT_EQ(Count("SELECT count(*) FROM towar"), 1) << c.shape;
  }
}

// The firm's own file attached again under another name is the firm's file:
// its tables are owned as under "main". Another file attached is scratch.
TEST_F(OwnedWritesTest, TheMainFileAttachedUnderAnotherNameIsStillOwned) {
  db::Database& d = *CurrentDatabase;
  d.Execute("ATTACH DATABASE ? AS druga", {d.Path()});
  // Each a statement of its own: inside a transaction on "main" the second
  // name of the file would wait for the file's own lock.
  for (const char* write : {"UPDATE druga.towar SET stan = 1", "DELETE FROM druga.firma_konta"})
    EXPECT_TRUE(RefusedOnItsOwn(write)) << write;
  d.Execute("DETACH DATABASE druga");
  EXPECT_EQ(Stan(), QVariant(4.0));
  EXPECT_EQ(Konta(), 1);
  // The same file through a hard link is the firm's file too, though its
  // name differs: the file is known by its device and inode.
  const QString link = testsupport::TempDir(QStringLiteral("lacze")) + QStringLiteral("/lacze.zvd");
  ASSERT_EQ(::link(QFile::encodeName(d.Path()).constData(), QFile::encodeName(link).constData()), 0);
  d.Execute("ATTACH DATABASE ? AS lacze", {link});
  // Refused before the write's own transaction begins: its lock on both
  // names of the one file would make it wait for itself.
  for (const char* write : {"REPLACE INTO lacze.towar (id, nazwa) VALUES (1, 'x')",
                            "UPDATE lacze.towar SET stan = 1", "DELETE FROM lacze.firma_konta"})
    EXPECT_TRUE(RefusedOnItsOwn(write)) << write;
  d.Execute("DETACH DATABASE lacze");
  EXPECT_EQ(Stan(), QVariant(4.0));
  EXPECT_EQ(Konta(), 1);
  const QString other = testsupport::TempDir(QStringLiteral("inny")) + QStringLiteral("/inny.db");
  d.Execute("ATTACH DATABASE ? AS inny", {other});
  d.Execute("CREATE TABLE inny.towar (id INTEGER PRIMARY KEY, stan REAL)");
  EXPECT_FALSE(Refused([](db::Database& db) { db.Execute("INSERT INTO inny.towar (stan) VALUES (5)"); }));
  d.Execute("DETACH DATABASE inny");
}

TEST_F(OwnedWritesTest, ACachedStatementIsCheckedAtEveryRun) {
  // Prepared and run by the owner, then run again outside it.
  {
    db::OwnerScope owner(stock::kOwner);
    CurrentDatabase->Execute("UPDATE towar SET stan = ? WHERE id = 1", {5});
  }
  EXPECT_TRUE(Refused([](db::Database& d) { d.Execute("UPDATE towar SET stan = ? WHERE id = 1", {6}); }));
  EXPECT_EQ(Stan(), QVariant(5.0));
}

TEST_F(OwnedWritesTest, CopyRecordsOfTheGoodsFails) {
  vb::MsgBoxCapture boxes;
  g_refusals.clear();
  // The copy reports its failure in a box and writes nothing.
  EXPECT_EQ(CopyRecords("towar", "id", 1, 50), 0);
  EXPECT_FALSE(g_refusals.isEmpty());
  EXPECT_EQ(Count("SELECT count(*) FROM towar"), 1);
}

TEST_F(OwnedWritesTest, TheOwnersAndTheOtherWritesPass) {
  g_refusals.clear();
  stock::Move(*CurrentDatabase, 1, 2);
  EXPECT_EQ(Stan(), QVariant(6.0));
  firma::ZapiszKonta(*CurrentDatabase, {{"Nowy", "22", "B"}, {"Drugi", "33", ""}});
  EXPECT_EQ(Konta(), 2);
  // Other columns of the goods, a new row without a count, other tables.
  CurrentDatabase->Execute("UPDATE towar SET cena = 11, nazwa = 'x' WHERE stan > 0");
  CurrentDatabase->Execute("INSERT INTO towar (nazwa, cena) VALUES ('nowy', 1)");
  // The function replace() is no conflict clause, nor is a name in quotes.
  CurrentDatabase->Execute(
      "UPDATE towar SET nazwa = replace(nazwa, 'x', 'y') WHERE id > 1 OR replace(nazwa, 'a', '') = ''");
  CurrentDatabase->Execute(
      "INSERT INTO towar (nazwa, cena) SELECT 'or \"replace\" into', length(replace('ab', 'a', ''))");
  CurrentDatabase->Execute("CREATE TEMP TABLE t (x)");
  CurrentDatabase->Execute(
      "CREATE TEMP TRIGGER tt AFTER INSERT ON t BEGIN INSERT INTO towar (nazwa) VALUES (replace('ab', 'b', "
      "'')); "
      "INSERT OR REPLACE INTO t2 (x) VALUES (1); END");
  CurrentDatabase->Execute("CREATE TEMP TABLE t2 (x UNIQUE)");
  CurrentDatabase->Execute("INSERT INTO t VALUES (1)");
  db::RecordsetPtr rs(CurrentDatabase->OpenRecordset("towar"));
  rs->AddNew();
  rs->SetField("nazwa", QStringLiteral("trzeci"));
  rs->Update();
  rs.reset();
  CurrentDatabase->Execute("DELETE FROM towar WHERE id > 1");
  CurrentDatabase->Execute("CREATE TEMP TABLE firma_konta (bank TEXT)");
  CurrentDatabase->Execute("INSERT INTO temp.firma_konta (bank) VALUES ('scratch')");
  // A new column of an owned table leaves what the table holds as it was.
  CurrentDatabase->Execute("ALTER TABLE \"towar\" ADD COLUMN \"netto\" DOUBLE DEFAULT 0");
  CurrentDatabase->Execute("alter table main.firma_konta add uwagi TEXT");
  EXPECT_EQ(Stan(), QVariant(6.0));
  EXPECT_TRUE(g_refusals.isEmpty()) << g_refusals.join('\n').toStdString();
}

}  // namespace
