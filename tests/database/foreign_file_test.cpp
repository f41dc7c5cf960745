// A company file from elsewhere: whatever its schema holds that the program
// does not create itself is refused at login and at import, at once and
// without a write; a file another program holds locked is said to be
// locked.
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include "database/login.h"
#include "database/upgrade.h"
#include "login_fixture.h"
#include "platform/db.h"
#include "support/storedrows.h"

namespace {

using loginfixture::LoginTest;
using loginfixture::ReadBytes;

// Runs SQL on the file through a plain connection without the program's
// guards, as a crafted file would have been made.
void Craft(const QString& path, const QByteArray& sql) {
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
  char* error = nullptr;
  const int rc = sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql.constData();
  sqlite3_free(error);
  sqlite3_close(handle);
}

const char kNestedReplace[] =
    "replace(replace(replace(replace(replace(replace(replace(replace(nazwa, 'a', 'aaaa'), 'a', 'aaaa'), "
    "'a', 'aaaa'), 'a', 'aaaa'), 'a', 'aaaa'), 'a', 'aaaa'), 'a', 'aaaa'), 'a', 'aaaa')";

// Named generally: a CHECK, an index or a default is neither a trigger nor a view.
const QString kRefused = QStringLiteral("zawiera obiekty, których program nie tworzy. Ze względów");

TEST_F(LoginTest, FileWithAnyForeignSchemaObjectIsRefusedAtOnceAndUnchanged) {
  const QByteArray trigger =
      "CREATE TRIGGER zly AFTER INSERT ON faktury_pola BEGIN UPDATE towar SET stan = 0; "
      "UPDATE opcje_dane_firmy SET nr_konta = 'obce'; END;";
  auto retype = [&](const char* type) {
    return trigger + "PRAGMA writable_schema=ON; UPDATE sqlite_master SET type = '" + type +
           "' WHERE name = 'zly'; PRAGMA writable_schema=OFF;";
  };
  const QByteArray addCheck =
      QByteArray(
          "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = substr(sql, 1, length(sql) - 1) || "
          "', CHECK(length(") +
      QByteArray(kNestedReplace).replace("'", "''") +
      ") >= 0))' WHERE name = 'faktury_pola'; PRAGMA writable_schema=OFF;";
  struct Case {
    const char* what;
    QByteArray sql;
  };
  const Case cases[] = {
      {"trigger", trigger},
      {"TRIGGER", retype("TRIGGER")},
      {"Trigger", retype("Trigger")},
      {"VIEW",
       "CREATE VIEW widok AS SELECT * FROM towar; PRAGMA writable_schema=ON; UPDATE sqlite_master SET "
       "type = 'VIEW' WHERE name = 'widok'; PRAGMA writable_schema=OFF;"},
      {"CHECK of nested replace on the invoice lines", addCheck},
      {"index on that expression",
       QByteArray("CREATE INDEX zly_indeks ON faktury_pola(") + kNestedReplace + ");"},
      {"partial index", "CREATE INDEX czesciowy ON towar(stan) WHERE stan > 0;"},
      {"generated column", "ALTER TABLE towar ADD COLUMN g REAL GENERATED ALWAYS AS (stan * 2) VIRTUAL;"},
      {"default that is an expression", "CREATE TABLE obca (a TEXT DEFAULT (hex(randomblob(9))));"},
      {"conflict clause that drops saves", "CREATE TABLE obca (a INTEGER NOT NULL ON CONFLICT IGNORE);"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = FirmInFiles(QStringLiteral("obca%1.zvd").arg(++n), "Obca");
    Craft(path, c.sql);
    const QByteArray before = ReadBytes(path);
    vb::MsgBoxCapture boxes;
    QString error;
    EXPECT_FALSE(LoginOpenDatabase(path, &error));
    EXPECT_TRUE(error.contains(kRefused)) << error.toStdString();
    EXPECT_EQ(CurrentDatabase, nullptr);
    // The import reads the firm's name first, and is refused the same way.
    try {
      ReadCompanyName(path);
      ADD_FAILURE() << "the import read the file";
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.Description().contains(kRefused)) << e.Description().toStdString();
    }
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
  }
}

// What the program made itself passes, older files of the upgrade ladder
// too: here one from before the invoice lines had their lookup index, and
// one with a field added by the schema layer.
TEST_F(LoginTest, ProgramsOwnSchemaOfEveryVersionPasses) {
  const QString current = FirmInFiles("biezaca.zvd", "Bieżąca");
  const QString older = FirmInFiles("starsza.zvd", "Starsza");
  {
    auto database = db::Database::Open(older, DatabasePassword());
    const QString lineIndex =
        database
            ->Scalar(QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'faktury_pola'"))
            .toString();
    database->Execute(QStringLiteral("DROP INDEX \"%1\"").arg(lineIndex));
    database->Execute(QStringLiteral("DELETE FROM _kolvane_indexes WHERE tbl = 'faktury_pola'"));
    db::FieldDef text;
    text.name = QStringLiteral("dodatkowe");
    text.type = db::dbText;
    text.size = 20;
    text.defaultValue = QStringLiteral("x");
    database->AddField(QStringLiteral("towar"), text);
  }
  for (const QString& path : {current, older}) {
    SCOPED_TRACE(path.toStdString());
    vb::MsgBoxCapture boxes;
    QString error;
    EXPECT_TRUE(LoginOpenDatabase(path, &error)) << error.toStdString();
    EXPECT_NO_THROW(ReadCompanyName(path));
    CloseDatabase();
  }
}

// Another instance (or program) in the middle of a long write holds the
// file: the login says it is locked, not that it is no database, and the
// file loses nothing.
TEST_F(LoginTest, FileHeldLockedIsReportedAsLocked) {
  const QString path = FirmInFiles("zajeta.zvd", "Zajęta");
  auto other = db::Database::Open(path, DatabasePassword());
  other->Execute(QStringLiteral("UPDATE opcje_dane_firmy SET nazwa_firmy = 'Zmieniona'"));
  other->Execute(QStringLiteral("BEGIN EXCLUSIVE"));
  testsupport::ExecuteAsStored(*other, QStringLiteral("UPDATE towar SET stan = 7"));
  vb::MsgBoxCapture boxes;
  QString error;
  // The other connection never lets go: the wait ends at its limit (a
  // short one here).
  const int limit = db::SetLockWait(500);
  EXPECT_FALSE(LoginOpenDatabase(path, &error));
  db::SetLockWait(limit);
  EXPECT_TRUE(error.contains(QStringLiteral("zablokowana przez inny program"))) << error.toStdString();
  EXPECT_FALSE(error.contains(QStringLiteral("nie jest bazą danych"))) << error.toStdString();
  EXPECT_EQ(CurrentDatabase, nullptr);
  other->Execute(QStringLiteral("COMMIT"));
  other.reset();
  EXPECT_EQ(Company(path, "nazwa_firmy").toString(), "Zmieniona");
  ASSERT_TRUE(LoginOpenDatabase(path, &error)) << error.toStdString();
}

}  // namespace
