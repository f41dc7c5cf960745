// What the login does to a file at the program's own schema version.
#include <gtest/gtest.h>

#include "database/companydb.h"
#include "database/upgrade.h"
#include "newcompany.h"

namespace {

bool HasLineIndex(db::Database& database) {
  for (const db::IndexDef& index : database.Indexes(QStringLiteral("faktury_pola")))
    if (index.fields == QStringList{QStringLiteral("kat")}) return true;
  return false;
}

// A file made before the invoice lines had their lookup index gets it once,
// and the totals' query then uses it.
TEST(UpgradeDatabaseTest, AddsTheMissingLineIndexOnce) {
  auto database = newcompany::Create();
  ASSERT_TRUE(database);
  ASSERT_TRUE(HasLineIndex(*database));
  const QString sqliteName =
      database
          ->Scalar(QStringLiteral(
              "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'faktury_pola'"))
          .toString();
  ASSERT_FALSE(sqliteName.isEmpty());
  database->Execute(QStringLiteral("DROP INDEX \"%1\"").arg(sqliteName));
  database->Execute(QStringLiteral("DELETE FROM _kolvane_indexes WHERE tbl = 'faktury_pola'"));
  const QString path = database->Path();
  database.reset();
  database = db::Database::Open(path, DatabasePassword());
  ASSERT_FALSE(HasLineIndex(*database));

  vb::MsgBoxCapture boxes;
  EXPECT_TRUE(UpgradeDatabase(*database, CurrentDatabaseVersion, path));
  EXPECT_TRUE(UpgradeDatabase(*database, CurrentDatabaseVersion, path));
  EXPECT_TRUE(boxes.Calls().isEmpty());
  int count = 0;
  for (const db::IndexDef& index : database->Indexes(QStringLiteral("faktury_pola")))
    count += index.name == "kat";
  EXPECT_EQ(count, 1);
  auto explain =
      database->OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM faktury_pola WHERE kat = 1"));
  EXPECT_TRUE(explain->Field(QStringLiteral("detail")).toString().contains(QStringLiteral("INDEX")));
}

}  // namespace
