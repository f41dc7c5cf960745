// What the login does to a company file of another schema version: passes
// the program's own, refuses a newer one, and upgrades an older one step by
// step, each step whole or not at all, after a checked backup copy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "controls/bluecommand.h"
#include "database/companydb.h"
#include "database/login.h"
#include "database/login_window.h"
#include "database/upgrade.h"
#include "login_fixture.h"
#include "newcompany.h"
#include "platform/msgbox.h"
#include "shared/state.h"
#include "support/oldcompany.h"
#include "support/testsupport.h"

namespace {

// Matches on the whole field list, so an index over kat and a second field would not count. The
// index's own name plays no part here, unlike the count at the end of the next test, which goes by
// name.
bool HasLineIndex(db::Database& database) {
  for (const db::IndexDef& index : database.Indexes(QStringLiteral("faktury_pola")))
    if (index.fields == QStringList{QStringLiteral("kat")}) return true;
  return false;
}

// A file made before the invoice lines had their lookup index gets it once,
// and the totals' query then uses it.
TEST(UpgradeDatabaseTest, AddsTheMissingLineIndexOnce) {
  // Imitates an older file by taking the index out of a new one: the first asserts show that it
  // was there, the one after reopening shows that it is gone. Without both, the upgrade could pass
  // the test by doing nothing.
  auto database = newcompany::Create();
  ASSERT_TRUE(database);
  ASSERT_TRUE(HasLineIndex(*database));
  // DROP INDEX needs SQLite's own name for the index, which is read from sqlite_master instead of
  // being assumed. Scalar gives one value, so this relies on the index over kat being the one
  // found for the table; the HasLineIndex check after reopening would show if another had been
  // dropped.
  const QString sqliteName =
      database
          ->Scalar(QStringLiteral(
              "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'faktury_pola'"))
          .toString();
  ASSERT_FALSE(sqliteName.isEmpty());
  database->Execute(QStringLiteral("DROP INDEX \"%1\"").arg(sqliteName));
  // An index is recorded twice, in SQLite's schema and as a row of _kolvane_indexes. Both must go,
  // or the file would be in a half state that no older file has.
  database->Execute(QStringLiteral("DELETE FROM _kolvane_indexes WHERE tbl = 'faktury_pola'"));
  const QString path = database->Path();
  // The first Database object is closed before the file is opened again, so that the checks below
  // rest on what is stored in the file and not on anything the first object may still hold.
  database.reset();
  database = db::Database::Open(path, DatabasePassword());
  ASSERT_FALSE(HasLineIndex(*database));

  vb::MsgBoxCapture boxes;
  // The stored version passed is already the program's own, so no version step is due: the index
  // has to come from work that UpgradeDatabase does whatever the version. The second call stands
  // for the next login and must find nothing to add, which the count of 1 below confirms.
  EXPECT_TRUE(UpgradeDatabase(*database, CurrentDatabaseVersion, path));
  EXPECT_TRUE(UpgradeDatabase(*database, CurrentDatabaseVersion, path));
  EXPECT_TRUE(boxes.Calls().isEmpty());
  int count = 0;
  for (const db::IndexDef& index : database->Indexes(QStringLiteral("faktury_pola")))
    count += index.name == "kat";
  EXPECT_EQ(count, 1);
  auto explain =
      database->OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM faktury_pola WHERE kat = 1"));
  // For a lookup SQLite's plan says SEARCH ... USING INDEX, and for a full read just SCAN. The
  // query reads one table, so the first row of the plan is enough here; QueryPlan below joins the
  // rows for queries whose plan has several.
  EXPECT_TRUE(explain->Field(QStringLiteral("detail")).toString().contains(QStringLiteral("INDEX")));
}

// The plan SQLite makes for a query, its rows' details joined.
QString QueryPlan(db::Database& database, const QString& sql) {
  // EXPLAIN QUERY PLAN makes SQLite describe the query without running it, so the tables may be
  // empty. A query with OR gives several rows, one for each index searched, and joining them lets
  // ReadsBy look for its text in a single string.
  QStringList details;
  for (auto rs = database.OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + sql); !rs->Eof();
       rs->MoveNext())
    details << rs->Field(QStringLiteral("detail")).toString();
  return details.join(QStringLiteral(" | "));
}

// Whether SQLite's plan for the query searches the index of table.field.
bool ReadsBy(db::Database& database, const QString& sql, const char* table, const char* field) {
  // For faktury and numer the plan holds "SEARCH faktury USING INDEX faktury_numer (numer=?)". The
  // text is looked for in two pieces because SQLite may write COVERING between USING and INDEX.
  // SEARCH rules out a scan that merely walks the index, and the space after the index name keeps
  // a longer name with the same beginning from matching.
  const QString plan = QueryPlan(database, sql);
  return plan.contains(QStringLiteral("SEARCH %1 USING ").arg(QString::fromLatin1(table))) &&
         plan.contains(
             QStringLiteral("INDEX %1_%2 ").arg(QString::fromLatin1(table), QString::fromLatin1(field)));
}

// The number checks, the correction's offer and an order's lines read by
// an index on a new file, and on a file made without those indexes once it
// has been opened; reopening adds nothing twice.
TEST(UpgradeDatabaseTest, LookupsReadByTheirIndexOnNewAndOpenedFiles) {
  // Each row names the index its query must be answered by. The two terminarz rows share one query
  // on purpose: its OR covers data and cykl, and SQLite can use indexes for an OR only when every
  // branch has one, so both must appear in the same plan. The plus in ORDER BY +data keeps the
  // data index from being chosen merely for sorting. When a query of the program changes, its copy
  // here has to follow.
  const struct {
    const char* table;
    const char* field;
    const char* query;
  } lookups[] = {
      {"faktury", "numer", "SELECT id FROM faktury WHERE numer = '1/2024' AND rodzaj = 0"},
      {"faktury", "korekta_numer", "SELECT id FROM faktury WHERE korekta_numer = 'K1' AND id <> 5 LIMIT 1"},
      {"faktury", "korekta_data",
       "SELECT korekta_numer, korekta_data FROM faktury WHERE rodzaj = 0 AND korekta <> 0 AND "
       "korekta_data >= '2024-01-01' AND korekta_data < '2024-02-01' ORDER BY rowid"},
      // The debtors' cards of the contractors written.
      {"faktury", "id_kontrahent",
       "SELECT id, id_kontrahent, wplaty, waluta_kurs FROM faktury WHERE COALESCE(is_termin, 0) <> 0 AND "
       "termin_zaplaty >= data_wystawienia AND termin_zaplaty <= '2024-02-01' AND rodzaj = 0 AND "
       "id_kontrahent IN (7) ORDER BY id"},
      {"kasa_item", "numer", "SELECT id FROM kasa_item WHERE numer = 'KP/1/2024'"},
      {"kasa_item", "pozycja_nr", "SELECT id FROM kasa_item WHERE pozycja_nr = 3"},
      {"zamowienia_pola", "id_parent",
       "SELECT nazwa FROM zamowienia_pola WHERE id_parent = 7 ORDER BY rowid"},
      // The offers of a date's number: its period's invoices, orders and
      // stock documents of a kind; and an order's number checked free.
      {"faktury", "data_wystawienia",
       "SELECT numer, data_wystawienia FROM faktury WHERE rodzaj = 0 AND proforma = 0 AND "
       "data_wystawienia >= '2024-03-01' AND data_wystawienia < '2024-04-01' ORDER BY rowid"},
      {"zamowienia", "numer", "SELECT 1 FROM zamowienia WHERE numer = 'Z/1/2024' AND 1 LIMIT 1"},
      {"zamowienia", "data",
       "SELECT numer, data FROM zamowienia WHERE 1 AND data >= '2024-03-01' AND data < '2024-04-01' "
       "ORDER BY rowid"},
      {"magazyn_dokumenty", "data",
       "SELECT numer, data FROM magazyn_dokumenty WHERE rodzaj = 0 AND data >= '2024-03-01' AND "
       "data < '2024-04-01' ORDER BY rowid"},
      // A day's plans and the recurring ones, as the start page and the
      // scheduler ask them.
      {"terminarz", "data",
       "SELECT id FROM terminarz WHERE ((data >= '2024-01-01' AND data < '2024-01-02') OR cykl < 0 OR "
       "cykl > 0) ORDER BY +data, id"},
      {"terminarz", "cykl",
       "SELECT id FROM terminarz WHERE ((data >= '2024-01-01' AND data < '2024-01-02') OR cykl < 0 OR "
       "cykl > 0) ORDER BY +data, id"},
  };
  auto database = newcompany::Create();
  ASSERT_TRUE(database);
  for (const auto& l : lookups) EXPECT_TRUE(ReadsBy(*database, l.query, l.table, l.field)) << l.query;

  // The same file as one made before these indexes: none of them there.
  for (const auto& l : lookups) {
    // SQLite knows the index by table and field, as in faktury_numer, the same pattern that
    // ReadsBy expects. The assert comes before the drop so that a missing index is reported by
    // table and field and not as a failed DROP.
    const QString sqliteName = QStringLiteral("%1_%2").arg(l.table, l.field);
    ASSERT_TRUE(database
                    ->Scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"),
                             {sqliteName})
                    .isValid())
        << l.table << '.' << l.field;
    database->Execute(QStringLiteral("DROP INDEX \"%1\"").arg(sqliteName));
    // In _kolvane_indexes the name is the field alone, with the table in tbl: numer occurs for
    // faktury, kasa_item and zamowienia. Deleting by name without tbl would take the rows of other
    // tables too.
    database->Execute(QStringLiteral("DELETE FROM _kolvane_indexes WHERE tbl = ? AND name = ?"),
                      {QString::fromLatin1(l.table), QString::fromLatin1(l.field)});
  }
  const QString path = database->Path();
  database.reset();
  database = db::Database::Open(path, DatabasePassword());
  // Proves that the plans really depend on these indexes. If another index or the primary key
  // could answer one of the queries, the checks after the upgrade would say nothing about the
  // index added.
  for (const auto& l : lookups) EXPECT_FALSE(ReadsBy(*database, l.query, l.table, l.field)) << l.query;

  vb::MsgBoxCapture boxes;
  EXPECT_TRUE(UpgradeDatabase(*database, CurrentDatabaseVersion, path));
  EXPECT_TRUE(UpgradeDatabase(*database, CurrentDatabaseVersion, path));
  EXPECT_TRUE(boxes.Calls().isEmpty());
  for (const auto& l : lookups) {
    EXPECT_TRUE(ReadsBy(*database, l.query, l.table, l.field)) << l.query;
    int count = 0;
    // The plan check alone would still pass with two equal indexes on the field, so they are
    // counted by their field list after two runs of the upgrade.
    for (const db::IndexDef& index : database->Indexes(QString::fromLatin1(l.table)))
      count += index.fields == QStringList{QString::fromLatin1(l.field)};
    EXPECT_EQ(count, 1) << l.table << '.' << l.field;
  }
}

}  // namespace

namespace {

using loginfixture::ReadBytes;

// The first line of the error that LoginOpenDatabase hands back. For a file that is too new it is
// the whole text; after a failed upgrade or backup, "\r\n" and the details follow it, which is why
// the tests below compare either the whole or the beginning.
const QString kUnexpected = QStringLiteral("Wystąpił nieoczekiwany błąd!");

// Every table of a file with its columns and rows, as text.
QStringList Dump(const QString& path) { return loginfixture::TableTexts(path); }

// Opens a connection of its own for the one query and drops it on return, so a test can look into
// the file after CloseDatabase without keeping it open for the next login.
QVariant Value(const QString& path, const QString& sql) {
  auto database = db::Database::Open(path, DatabasePassword(), true);
  return database->Scalar(sql);
}

// Logs into old-version files in the login's folders with the clock at
// 15 January 2024, recording the probe's calls.
class UpgradeTest : public loginfixture::LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    InstallUpgrade();
    // The fixed day shows up in two places that the tests compare literally: the backup's name, as
    // 20240115, and the dates that the steps write into rows, as 2024-01-15 00:00:00.
    UpgradeClock = [] { return QDate(2024, 1, 15); };
    // Each call is recorded before it may fail, so parts_ holds the failing part as well. An entry
    // reads like "5003000 SetDatabaseVersion", version first, while failAt_ is compared with the
    // part alone and so matches in whichever step uses it.
    UpgradeStepProbe = [this](long version, const QString& part) {
      parts_ << QStringLiteral("%1 %2").arg(version).arg(part);
      // failures_ is counted down only when the part matches, because && stops at the first false.
      // With failures_ = 1 the first match sees 1 > 0 and throws, the next sees 0 > 0 and passes,
      // so a second login in the same test gets through without failAt_ being cleared.
      if (failAt_ == part && failures_-- > 0)
        throw db::Error(db::errDiskError + 1, QStringLiteral("Sonda: błąd zapisu."));
    };
  }
  // The probe, the clock and the hooks are globals that outlive the fixture, and the probe holds
  // this. Left set, it would write into a destroyed object during the next test that upgrades a
  // file.
  void TearDown() override {
    UpgradeStepProbe = nullptr;
    UpgradeClock = nullptr;
    UpgradeHooks = {};
    LoginTest::TearDown();
  }
  QString OldFile(qint32 version, const QString& name = QStringLiteral("BazaDanych.zvd"),
                  const oldcompany::Options& options = {}) {
    const QString path = files_ + '/' + name;
    QString error;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot stand
    // in a function that returns one. A file that could not be written therefore still gives its
    // path, and the test goes on to fail at its login.
    EXPECT_TRUE(oldcompany::WriteCompanyFile(version, path, options, &error)) << error.toStdString();
    return path;
  }
  // The versions the probe saw written.
  QStringList VersionsWritten() const {
    // Keeps the order and the repeats of the probe's calls: "5003000 SetDatabaseVersion" gives
    // "5003000", and a version recorded twice is listed twice, as 321 is for the oldest file.
    QStringList out;
    for (const QString& part : parts_)
      if (part.endsWith(" SetDatabaseVersion")) out << part.section(' ', 0, 0);
    return out;
  }
  // The pattern takes in both forms of a copy's name, with the day alone and with a number after
  // it. Sorted by name, "….20240115.2.KopiaZapasowa" comes before "….20240115.KopiaZapasowa"
  // because a digit sorts before K, so the numbered, later copy is listed first.
  static QStringList Backups(const QString& path) {
    return QDir(QFileInfo(path).absolutePath())
        .entryList({QFileInfo(path).fileName() + ".*.KopiaZapasowa"}, QDir::Files, QDir::Name);
  }

  QStringList parts_;
  QString failAt_;
  // How many more matching probe calls are to throw. Zero, the default, means the probe only
  // records.
  int failures_ = 0;
};

// Both ends of the version check in one test: equal passes and newer is refused, and neither may
// start a step. parts_ is not cleared between the two logins, so its being empty at the end speaks
// for both.
TEST_F(UpgradeTest, FileAtTheProgramsVersionPassesAndANewerOneIsRefusedWithoutACopy) {
  const QString current = FirmInFiles("biezaca.zvd", "Firma");
  const QByteArray before = ReadBytes(current);
  {
    vb::MsgBoxCapture boxes;
    QString error;
    EXPECT_TRUE(LoginOpenDatabase(current, &error)) << error.toStdString();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    CloseDatabase();
  }
  // Byte equality is stricter than equal contents: logging into a file of the program's own
  // version may not write to it at all, not even to store the same values again. It holds because
  // a new file already has the lookup indexes.
  EXPECT_EQ(ReadBytes(current), before);
  EXPECT_TRUE(Backups(current).isEmpty());

  const QString newer = FirmInFiles("nowsza.zvd", "Firma");
  {
    auto database = db::Database::Open(newer, DatabasePassword());
    // One above 5003004, the last step of the ladder, so the smallest difference is already
    // refused.
    database->Execute("UPDATE opcje_dane_firmy SET wersja = 5003005");
  }
  vb::MsgBoxCapture boxes;
  QString error;
  EXPECT_FALSE(LoginOpenDatabase(newer, &error));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Wersja bazy danych jest nowsza niż wersja programu Kolvane. "
                                               "Zainstaluj nowszą wersję programu."));
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  EXPECT_EQ(error, kUnexpected);
  EXPECT_TRUE(Backups(newer).isEmpty());
  EXPECT_TRUE(parts_.isEmpty());
}

TEST_F(UpgradeTest, FileOfVersion5002002ReachesTheProgramsSchemaWithACheckedCopy) {
  const QString path = OldFile(5002002);
  const QByteArray before = ReadBytes(path);
  // Taken before the login as the base for the later count. The upgrade adds three rows to
  // opcje_kolumny, and the number that was there before depends on the sample file.
  const qint64 listColumns = Value(path, "SELECT count(*) FROM opcje_kolumny").toLongLong();
  {
    vb::MsgBoxCapture boxes;
    QString error;
    ASSERT_TRUE(LoginOpenDatabase(path, &error)) << error.toStdString();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    // Looked at while the database is still open, so that it shows the upgrade's own tidying up
    // and not what CloseDatabase does.
    EXPECT_EQ(CurrentRecordset, nullptr);
    CloseDatabase();
  }
  // The stored version itself is not run again: the list begins at the first step above 5002002
  // and has each later one in rising order.
  EXPECT_EQ(VersionsWritten(), (QStringList{"5003000", "5003001", "5003002", "5003003", "5003004"}));
  EXPECT_EQ(Value(path, "SELECT wersja FROM opcje_dane_firmy").toLongLong(), CurrentDatabaseVersion);
  EXPECT_EQ(Backups(path), QStringList{"BazaDanych.zvd.20240115.KopiaZapasowa"});
  EXPECT_EQ(ReadBytes(path + ".20240115.KopiaZapasowa"), before);

  for (const char* table : {"kontrahenci", "faktury", "magazyn_dokumenty"}) {
    SCOPED_TRACE(table);
    // Without rows in the table the next check would hold for any upgrade, since a count over
    // nothing is 0.
    EXPECT_GT(Value(path, QString("SELECT count(*) FROM %1").arg(table)).toLongLong(), 0);
    // IS NOT also counts rows whose symbol is Null, which <> would silently leave out. A count of
    // 0 therefore means that every existing row was filled with the empty string.
    EXPECT_EQ(Value(path, QString("SELECT count(*) FROM %1 WHERE symbol IS NOT ''").arg(table)).toLongLong(),
              0);
  }
  EXPECT_EQ(Value(path, "SELECT count(*) FROM opcje_kolumny").toLongLong(), listColumns + 3);
  {
    auto database = db::Database::Open(path, DatabasePassword(), true);
    QStringList rows;
    for (auto rs =
             database->OpenRecordset("SELECT * FROM opcje_kolumny WHERE nazwa = 'symbol' ORDER BY idcat");
         !rs->Eof(); rs->MoveNext()) {
      QStringList values;
      // Null is spelt out because an invalid value would otherwise read as an empty string, and
      // the seventh column is expected to be Null and not empty.
      for (int i = 0; i < rs->FieldCount(); ++i)
        values << (rs->Field(i).isValid() ? rs->Field(i).toString() : QStringLiteral("Null"));
      rows << values.join(", ");
    }
    EXPECT_EQ(rows, (QStringList{"1, symbol, Symbol, 11, false, symbol, Null, 1000, 2, false",
                                 "6, symbol, Symbol, 10, false, symbol, Null, 1000, 2, false",
                                 "14, symbol, Symbol, 10, false, symbol, Null, 1000, 2, false"}));
    EXPECT_TRUE(database->FieldExists("faktury", "IsPaid"));
    EXPECT_EQ(database->Scalar("SELECT IsFirstRun FROM opcje_dane_firmy"), false);
    auto fresh = newcompany::Create();
    // The upgraded file has to end with the same schema as a newly made one. A step that adds a
    // column must therefore be matched by the definition of a new file, and the other way round.
    EXPECT_EQ(oldcompany::CompareSchemas(*database, *fresh), QStringList());
  }

  // A second file of the day beside a taken name gets the next number.
  const QString second = OldFile(5002002, "Druga.zvd");
  // Occupies the name that the second file's copy would get, with the contents of another file.
  // The copy must then go to ".2." and hold the second file's own bytes, so a copy already there
  // is never overwritten.
  QFile::copy(path + ".20240115.KopiaZapasowa", second + ".20240115.KopiaZapasowa");
  const QByteArray secondBefore = ReadBytes(second);
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(LoginOpenDatabase(second, nullptr));
  CloseDatabase();
  EXPECT_EQ(ReadBytes(second + ".20240115.2.KopiaZapasowa"), secondBefore);
}

TEST_F(UpgradeTest, FileOfVersionZeroRunsEveryStepAndReachesTheProgramsVersion) {
  const QString path = OldFile(0, "najstarsza.zvd");
  const QByteArray before = ReadBytes(path);
  {
    vb::MsgBoxCapture boxes;
    QString error;
    ASSERT_TRUE(LoginOpenDatabase(path, &error)) << error.toStdString();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    CloseDatabase();
  }
  QStringList every;
  for (qint32 version : oldcompany::LadderVersions()) every << QString::number(version);
  // The ladder names each version once, but the record for 321 is written twice in a row, so a
  // second "321" goes in beside the first. Any other repeat, gap or change of order fails the
  // comparison.
  every.insert(every.indexOf("321"), "321");
  EXPECT_EQ(VersionsWritten(), every);
  // A file of version 0 has no wersja column, so step 3 has to create it before the version can be
  // recorded there.
  EXPECT_LT(parts_.indexOf("3 AddField opcje_dane_firmy.wersja"), parts_.indexOf("3 SetDatabaseVersion"));
  EXPECT_EQ(ReadBytes(path + ".20240115.KopiaZapasowa"), before);

  auto database = db::Database::Open(path, DatabasePassword(), true);
  EXPECT_EQ(database->Scalar("SELECT wersja FROM opcje_dane_firmy").toLongLong(), CurrentDatabaseVersion);
  auto fresh = newcompany::Create();
  // In each difference the upgraded file comes first and the new one second: "towar.vat: size 20 /
  // 10" means 20 after the whole ladder and 10 in a new file. These are the differences an
  // upgraded file keeps. The list is compared whole, so a new difference fails, and so does one
  // that disappears. Both lists are sorted because the order in which they are found does not
  // matter.
  QStringList differences = oldcompany::CompareSchemas(*database, *fresh);
  differences.sort();
  QStringList expected{
      "terminarz.tresc: type 12 / 10",
      "towar.nazwa: type 12 / 10",
      "towar.vat: size 20 / 10",
      "faktury_pola.vat: size 20 / 10",
      "faktury_pola.korekta_vat: size 20 / 10",
      "magazyn_dokumenty_pola.vat: size 20 / 10",
      "zestawienia_pola.vat: size 20 / 50",
      "zestawienia.id_kontrahent: size 255 / 50",
      "faktury_pola.brutto: type 7 / 10",
      "faktury.rodzaj: default 0 / ",
      "osoby_wyst: index id(id) unique only in the first",
      "osoby_wyst: index primarykey(id) primary unique only in the first",
      "osoby_wyst: index primarykey(id) unique only in the second",
      "kategorie_kontakty: index primarykey(id) primary unique only in the first",
      "kategorie_kontakty: index id(id) unique only in the second",
      "kategorie_kontakty: index nazwa_idx(nazwa) only in the second",
  };
  expected.sort();
  EXPECT_EQ(differences, expected);

  const auto value = [&](const QString& sql) { return database->Scalar(sql); };
  const QString text = value("SELECT inne_opcje FROM opcje_dane_firmy").toString();
  EXPECT_EQ(text.size(), 745);
  // The text ends with "\r\n", so the split leaves an empty last piece, which is checked and taken
  // off. An empty line must also stand directly above zamowienia_headers; its place is checked
  // before the empty lines are removed, since the indexes shift afterwards. What remains are the
  // 25 option lines.
  QStringList lines = text.split("\r\n");
  EXPECT_EQ(lines.takeLast(), "");
  EXPECT_EQ(lines.indexOf("zamowienia_headers 1185;780;4545;1000") - 1, lines.indexOf(""));
  lines.removeAll("");
  EXPECT_EQ(lines.size(), 25);
  for (const char* line :
       {"faktury_headers 555;2145;1515;5700;915;645;960;960", "kontrahenci_headers 1200;1200;5295;1800;2025",
        "magazyn_headers 2910;1305;1305;2400;5"})
    EXPECT_TRUE(lines.contains(line)) << line;
  EXPECT_EQ(value("SELECT dod_sprzedawca FROM opcje_dane_firmy"), QVariant("0;0;0;1;0;0;0;0;0;0;0;0"));
  EXPECT_EQ(value("SELECT dod_nabywca FROM opcje_dane_firmy"), QVariant("0;0;0;0;0;0;0;0;0;0;0;0"));
  EXPECT_EQ(value("SELECT count(*) FROM options").toLongLong(), 23);
  EXPECT_EQ(value("SELECT wartosc FROM options WHERE nazwa = 'waluta_calc'"), QVariant("1"));
  EXPECT_EQ(value("SELECT count(*) FROM opcje_kolumny").toLongLong(), 110);
  EXPECT_EQ(value("SELECT count(*) FROM links").toLongLong(), 5);
  EXPECT_EQ(value("SELECT id || ' ' || nazwa FROM kategorie_kontakty"), QVariant("1 Ogólny"));
  EXPECT_EQ(value("SELECT count(*) FROM kontakty WHERE id <= 3 AND kat = 1").toLongLong(), 3);
  // One row for each document kind from 0 to 4, all starting at number 0 and dated by the test's
  // clock, not by the day on which the test runs.
  EXPECT_EQ(value("SELECT group_concat(rodzaj || ' ' || numer || ' ' || data, '|') FROM "
                  "magazyn_dokumenty_numery"),
            QVariant("0 0 2024-01-15 00:00:00|1 0 2024-01-15 00:00:00|2 0 2024-01-15 00:00:00|"
                     "3 0 2024-01-15 00:00:00|4 0 2024-01-15 00:00:00"));
  EXPECT_EQ(value("SELECT zerowanie || ' ' || zerowanie_okres || ' ' || forma_numeru FROM magazyn_opcje"),
            QVariant("-1 0 [nr]/[mm]/[rrrr]###"));
  // Eight columns joined with || must give the same file name eight times. In SQL a Null in any of
  // them would make the whole result Null, so the one comparison also shows that all eight are
  // filled.
  EXPECT_EQ(value("SELECT faktury || kontrahenci || towar || kontakty || rejestr_vat || lista_faktur || "
                  "magazyn || kontrahenci_one FROM szablony_drukow"),
            QVariant(QString("Domyslny.zvs").repeated(8)));
  // The old unpaid invoice of one line of 1 x 123,00 at 23 %.
  EXPECT_EQ(
      value("SELECT rodzaj || '|' || is_termin || '|' || wedlug || '|' || waluta || '|' || waluta_kurs || "
            "'|' || waluta_symbol || '|' || zaplacono_ile || '|' || netto || '|' || brutto || '|' || wplaty "
            "|| '|' || is_zaplacono || '|' || symbol FROM faktury WHERE id = 3"),
      QVariant("0|-1|1||1.0||0.0|100.0|123.0|0.0|0|"));
  EXPECT_EQ(value("SELECT count(*) FROM faktury_wplaty WHERE id_faktura = 3").toLongLong(), 0);
  // The line's gross of 123.0 at 23 % is where the invoice's net above comes from: 123 / 1.23 =
  // 100. Nothing is paid towards it, so that invoice stays unpaid, while the one without lines
  // below owes 0.0 and counts as paid.
  EXPECT_EQ(
      value("SELECT ilosc || '|' || brutto || '|' || vat || '|' || upust FROM faktury_pola WHERE kat = 3"),
      QVariant("1.0|123.0|23|0.0"));
  // The invoice without lines is paid in full with nothing.
  EXPECT_EQ(
      value(
          "SELECT is_zaplacono || '|' || netto || '|' || brutto || '|' || wplaty FROM faktury WHERE id = 4"),
      QVariant("-1|0.0|0.0|0.0"));
  // The contact showing its business data is a contractor by that name.
  EXPECT_EQ(value("SELECT count(*) FROM kontrahenci k JOIN kategorie_kontrahenci c ON k.kat = c.id "
                  "WHERE c.nazwa = 'Kontakty' AND k.nazwisko = 'Biuro Rachunkowe Nowak'")
                .toLongLong(),
            1);
}

TEST_F(UpgradeTest, FailingRoutineOfStepFourLeavesTheFileAtThreeWithItsCopy) {
  const QString path = OldFile(3, "trzecia.zvd");
  // The part must match the text the probe is given to the letter. If a step's wording changes,
  // nothing throws, the upgrade succeeds and the test fails at the login.
  failAt_ = "AddField faktury_pola.id_towar";
  failures_ = 1;
  vb::MsgBoxCapture boxes;
  QString error;
  EXPECT_FALSE(LoginOpenDatabase(path, &error));
  ASSERT_EQ(boxes.Calls().size(), 1);
  // The form of a box from WithErrorBox: caption, error number and description, separated by "\r".
  // The 3044 is the errDiskError + 1 that the fixture's probe throws.
  EXPECT_EQ(boxes.LastPrompt(),
            "Error Creating Database Table Field: faktury_pola.id_towar\r3044\rSonda: błąd zapisu.");
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbOKOnly);
  EXPECT_EQ(Value(path, "SELECT wersja FROM opcje_dane_firmy").toLongLong(), 3);
  auto database = db::Database::Open(path, DatabasePassword(), true);
  // All three columns must be missing, not just the one whose adding failed: the step is undone as
  // a whole, and the version stays at 3 to match.
  for (const char* column : {"faktury.rodzaj", "faktury.id_kontrahent", "faktury_pola.id_towar"}) {
    const QString name = column;
    EXPECT_FALSE(database->FieldExists(name.section('.', 0, 0), name.section('.', 1))) << column;
  }
  EXPECT_EQ(Backups(path), QStringList{"trzecia.zvd.20240115.KopiaZapasowa"});
}

TEST_F(UpgradeTest, EachEntryRunsWhenTheStoredVersionIsBelowIt) {
  struct Case {
    qint32 stored;
    QStringList written;
  };
  const Case cases[] = {
      {5003001, {"5003002", "5003003", "5003004"}},
      {5003002, {"5003003", "5003004"}},
      {5003003, {"5003004"}},
  };
  // parts_ gathers over the whole test, so it is cleared for each file; otherwise VersionsWritten
  // would also list the steps of the file before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    parts_.clear();
    const QString path = OldFile(c.stored, QStringLiteral("f%1.zvd").arg(c.stored));
    const QVector<db::TableDef> before = oldcompany::SchemaOf(c.stored);
    vb::MsgBoxCapture boxes;
    ASSERT_TRUE(LoginOpenDatabase(path, nullptr));
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(VersionsWritten(), c.written);
    // Checked for the last step alone, where the difference is small enough to list. The schema is
    // read from CurrentDatabase, so this has to come before CloseDatabase.
    if (c.stored == 5003003) {
      // Only the first-run flag is added (and the program's lookup indexes).
      QStringList added = oldcompany::CompareSchemas(before, oldcompany::ReadSchema(*CurrentDatabase));
      EXPECT_EQ(added, (QStringList{"faktury: index id_kontrahent(id_kontrahent) only in the second",
                                    "faktury: index data_wystawienia(data_wystawienia) only in the second",
                                    "faktury_pola: index kat(kat) only in the second",
                                    "opcje_dane_firmy.IsFirstRun: column only in the second",
                                    "magazyn_dokumenty: index data(data) only in the second",
                                    "zamowienia: index numer(numer) only in the second",
                                    "zamowienia: index data(data) only in the second"}));
    }
    CloseDatabase();
  }

  // A faktury that has IsPaid already passes 5003003 without a word.
  parts_.clear();
  const QString paid = OldFile(5003002, "zaplacone.zvd");
  {
    auto database = db::Database::Open(paid, DatabasePassword());
    // Puts the column of step 5003003 there in advance. That step accepts it, unlike 5003000,
    // which fails and is rolled back when it meets an existing symbol.
    database->AddField("faktury", companydb::MakeField(companydb::YesNo("IsPaid")));
  }
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(LoginOpenDatabase(paid, nullptr));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(VersionsWritten(), (QStringList{"5003003", "5003004"}));
  CloseDatabase();
}

TEST_F(UpgradeTest, StepsRunUpToAGivenVersionWithoutACopy) {
  const QString path = OldFile(5002002);
  auto database = db::Database::Open(path, DatabasePassword());
  vb::MsgBoxCapture boxes;
  // The upper bound is included and nothing past it runs: symbol, which comes with 5003000, is
  // there, and IsPaid, which comes with 5003003, is not. The backup belongs to UpgradeDatabase, so
  // a direct call of the steps makes none.
  EXPECT_TRUE(RunUpgradeSteps(*database, 5002002, 5003000));
  EXPECT_EQ(database->Scalar("SELECT wersja FROM opcje_dane_firmy").toLongLong(), 5003000);
  EXPECT_TRUE(database->FieldExists("kontrahenci", "symbol"));
  EXPECT_FALSE(database->FieldExists("faktury", "IsPaid"));
  EXPECT_TRUE(Backups(path).isEmpty());
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

TEST_F(UpgradeTest, FailedStepLeavesTheFileAtTheLastCompletedVersion) {
  const QString path = OldFile(5002002);
  const QByteArray before = ReadBytes(path);
  // After the rollback the tables are compared as text, while the backup is compared byte for
  // byte: the copy must be the exact file, the upgraded file only has to hold the same data.
  const QStringList rowsBefore = Dump(path);
  failAt_ = "UPDATE faktury SET symbol=''";
  failures_ = 1;
  {
    vb::MsgBoxCapture boxes;
    QString error;
    EXPECT_FALSE(LoginOpenDatabase(path, &error));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), "Sonda: błąd zapisu.");
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
    // The message names two versions: the step that broke off, 5003000, and the one the file still
    // has, 5002002. It also gives the full path of the copy, so the user can find it.
    EXPECT_EQ(error, kUnexpected +
                         "\r\nAktualizacja bazy danych została przerwana na wersji 5003000. Baza danych "
                         "pozostała w wersji 5002002, a kopia sprzed aktualizacji jest w pliku:\r\n" +
                         path + ".20240115.KopiaZapasowa");
    EXPECT_EQ(CurrentRecordset, nullptr);
    EXPECT_EQ(CurrentDatabase, nullptr);
  }
  EXPECT_EQ(Dump(path), rowsBefore);
  EXPECT_EQ(Value(path, "SELECT wersja FROM opcje_dane_firmy").toLongLong(), 5002002);
  EXPECT_EQ(ReadBytes(path + ".20240115.KopiaZapasowa"), before);

  // The next login upgrades the file and names its copy with ".2.".
  parts_.clear();
  vb::MsgBoxCapture boxes;
  // failAt_ is still set, but its one failure has been used up, so the same step now passes. The
  // failed login's copy stays and the new one gets a number, which leaves two.
  ASSERT_TRUE(LoginOpenDatabase(path, nullptr));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  CloseDatabase();
  EXPECT_EQ(Value(path, "SELECT wersja FROM opcje_dane_firmy").toLongLong(), CurrentDatabaseVersion);
  EXPECT_EQ(Backups(path), (QStringList{"BazaDanych.zvd.20240115.2.KopiaZapasowa",
                                        "BazaDanych.zvd.20240115.KopiaZapasowa"}));
}

TEST_F(UpgradeTest, StepMeetingAColumnThatExistsIsRolledBackWhole) {
  oldcompany::Options options;
  // Makes the sample file hold a column that step 5003000 wants to add, so the failure comes from
  // the database itself and not from the probe.
  options.conflict = 5003000;
  const QString path = OldFile(5002002, "konflikt.zvd", options);
  const QStringList rowsBefore = Dump(path);
  vb::MsgBoxCapture boxes;
  QString error;
  EXPECT_FALSE(LoginOpenDatabase(path, &error));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  EXPECT_TRUE(boxes.LastPrompt().contains("symbol")) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(
      error.startsWith(kUnexpected + "\r\nAktualizacja bazy danych została przerwana na wersji 5003000."));
  EXPECT_EQ(Dump(path), rowsBefore) << "neither kontrahenci nor faktury keeps its symbol";
  EXPECT_EQ(CurrentRecordset, nullptr);
}

TEST_F(UpgradeTest, BackupThatCannotBeWrittenStopsTheUpgradeBeforeAnyChange) {
  // A name so long that the copy's name is longer than the system allows.
  const QString path = OldFile(5002002, QString(236, u'd') + ".zvd");
  // The file's name has 240 characters, and ".20240115.KopiaZapasowa" adds 23 more. That makes
  // 263, past the 255 that common file systems allow for a name, while the file itself can still
  // be created and opened.
  const QByteArray before = ReadBytes(path);
  vb::MsgBoxCapture boxes;
  QString error;
  EXPECT_FALSE(LoginOpenDatabase(path, &error));
  EXPECT_TRUE(
      error.startsWith(kUnexpected +
                       "\r\nNie udało się wykonać kopii zapasowej bazy danych, więc aktualizacja nie została "
                       "rozpoczęta. Baza danych nie została zmieniona.\r\nOpis: "))
      << error.toStdString();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  // The probe was never called, so the backup comes before the first step. This order is what
  // allows the message to say that the database was not changed.
  EXPECT_TRUE(parts_.isEmpty()) << "no step ran";
  EXPECT_EQ(ReadBytes(path), before);

  // A folder closed to new files, where the system enforces it.
  if (geteuid() == 0) return;
  const QString folder = testsupport::TempDir("zamkniety");
  const QString closed = folder + "/BazaDanych.zvd";
  oldcompany::WriteCompanyFile(5002002, closed);
  const QByteArray closedBefore = ReadBytes(closed);
  auto database = db::Database::Open(closed, DatabasePassword());
  // Done after the database is open, and taken back straight after the call, before the checks, so
  // that the folder can be used and removed again whatever they find. Root is left out above
  // because it may write in spite of the permissions.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  QString summary;
  // The summary is the detail without the line in kUnexpected; in the error from LoginOpenDatabase
  // above, that line stands in front of the same text.
  EXPECT_FALSE(UpgradeDatabase(*database, 5002002, closed, &summary));
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_TRUE(summary.startsWith("Nie udało się wykonać kopii zapasowej bazy danych"))
      << summary.toStdString();
  database.reset();
  EXPECT_EQ(ReadBytes(closed), closedBefore);
}

// ---- The step form -----------------------------------------------------------------

class StepFormTest : public UpgradeTest {
 protected:
  void SetUp() override {
    UpgradeTest::SetUp();
    // The file is already at the last version, so no step is due and the tests can call the
    // helpers of the steps one at a time on a complete schema.
    path_ = OldFile(5003004, "forma.zvd");
    CurrentDatabase = db::Database::Open(path_, DatabasePassword());
  }
  QString path_;
};

TEST_F(StepFormTest, EachFailureFormShowsItsBoxExactly) {
  db::Database& database = *CurrentDatabase;
  // A dependable failure that needs no probe: faktury already has symbol at this version, so
  // adding it again ends in error 3012.
  auto addExisting = [&] { konwerter::AddColumns(database, "faktury", {companydb::Text("symbol", 255)}); };
  {
    vb::MsgBoxCapture boxes;
    EXPECT_FALSE(konwerter::WithErrorBox("Error Creating Database Table Field: faktury.symbol", [&] {
      // Leaves a recordset open in the global on purpose just before the failure, so that the
      // check for nullptr below has something to prove.
      CurrentRecordset = database.OpenRecordset("faktury");
      addExisting();
    }));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(),
              "Error Creating Database Table Field: faktury.symbol\r3012\rObiekt 'symbol' już "
              "istnieje.");
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbOKOnly);
    EXPECT_EQ(CurrentRecordset, nullptr) << "a failed routine leaves no recordset open";
  }
  {
    vb::MsgBoxCapture boxes;
    EXPECT_FALSE(konwerter::WithCriticalBox(addExisting));
    ASSERT_EQ(boxes.Calls().size(), 1);
    // This box shows the description alone, without the caption and number of the form above, and
    // differs in its buttons value as well.
    EXPECT_EQ(boxes.LastPrompt(), "Obiekt 'symbol' już istnieje.");
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);
  }
  {
    // A skipped operation leaves nothing of itself: here a type change whose
    // rebuild fails half way, after which the next operation still runs.
    database.Execute("UPDATE faktury SET numer = 'zw.' WHERE id = 1");
    vb::MsgBoxCapture boxes;
    // The result is true although the first operation failed, because a skipped error does not
    // count as a failure. The text 'zw.' cannot become a number, so the change to DOUBLE breaks
    // off during the rebuild. The checks then look for each trace it could leave: a changed type,
    // the rebuild table or an open transaction.
    EXPECT_TRUE(konwerter::SkippingErrors(
        database,
        {[&] { konwerter::ChangeColumnType(database, "ALTER TABLE faktury ALTER COLUMN numer DOUBLE NULL"); },
         [&] { konwerter::AddColumns(database, "faktury", {companydb::Text("dodane", 10)}); }}));
    EXPECT_TRUE(boxes.Calls().isEmpty());
    EXPECT_EQ(database.Fields("faktury")[1].type, db::dbText);
    EXPECT_TRUE(database.FieldExists("faktury", "dodane"));
    EXPECT_FALSE(database.TableExists("_kolvane_rebuild"));
    EXPECT_EQ(database.TransactionDepth(), 0);
  }
  // An error that ends the transaction is never skipped.
  failAt_ = "AddField faktury.inne";
  failures_ = 1;
  // Takes the place of the fixture's probe until TearDown clears it. It throws errDiskError
  // itself, not errDiskError + 1, and SkippingErrors must pass that error on to its caller instead
  // of going on to the next operation.
  UpgradeStepProbe = [this](long, const QString& part) {
    if (part == failAt_) throw db::Error(db::errDiskError, "Dysk pełny.");
  };
  EXPECT_THROW(
      konwerter::SkippingErrors(
          database, {[&] { konwerter::AddColumns(database, "faktury", {companydb::Text("inne", 10)}); }}),
      db::Error);
}

TEST_F(StepFormTest, VersionRecordNeedsTheCompanyRow) {
  SetDatabaseVersion(*CurrentDatabase, 321);
  // Recording a version that is already stored must succeed, as the ladder does just that with
  // 321. The number is also lower than the file's 5003004, so the function writes what it is
  // given; keeping the order is up to the caller.
  SetDatabaseVersion(*CurrentDatabase, 321);
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT wersja FROM opcje_dane_firmy").toLongLong(), 321);
  CurrentDatabase->Execute("DELETE FROM opcje_dane_firmy");
  // With no company row there is nowhere to store the version. An error is needed here, or a step
  // could finish without its version being recorded and would run again at the next login.
  EXPECT_THROW(SetDatabaseVersion(*CurrentDatabase, 5003000), db::Error);
  CloseRecordset();
}

// ---- The old-version files -----------------------------------------------------------

TEST(OldCompanyFiles, EveryVersionHasItsDeclaredSchema) {
  QList<qint32> versions = oldcompany::LadderVersions();
  versions.prepend(0);
  // Pins the whole ladder, with 0 put in front for files older than the version column. A new step
  // has to be added here too, and the loop below then asks for a sample file of that version with
  // its schema.
  ASSERT_EQ(versions,
            (QList<qint32>{0,       3,       4,       5,       6,       7,       8,       9,       10,
                           11,      12,      13,      14,      15,      16,      17,      18,      30,
                           31,      302,     303,     310,     316,     317,     318,     319,     320,
                           321,     322,     331,     3040007, 3051000, 3052009, 3060000, 3060003, 3090000,
                           3094004, 3095000, 3098000, 3098001, 3098002, 3098003, 3098004, 3099000, 3099001,
                           3099002, 4000000, 4000001, 4000002, 4000003, 4000004, 4000005, 4000006, 4000007,
                           4000008, 4000009, 4000010, 4000011, 4000012, 4000013, 4000014, 4000015, 5000000,
                           5002000, 5002002, 5003000, 5003001, 5003002, 5003003, 5003004}));
  for (qint32 version : versions) {
    SCOPED_TRACE(version);
    const QString path = testsupport::TempDir() + QStringLiteral("/v%1.zvd").arg(version);
    QString error;
    ASSERT_TRUE(oldcompany::WriteCompanyFile(version, path, {}, &error)) << error.toStdString();
    auto database = db::Database::Open(path, DatabasePassword(), true);
    // Compares the file as written with the schema declared for its version, so the upgrade tests
    // start from files that really have the old shape.
    EXPECT_EQ(oldcompany::CompareSchemas(oldcompany::ReadSchema(*database), oldcompany::SchemaOf(version)),
              QStringList());
    if (version == 0)
      EXPECT_FALSE(database->FieldExists("opcje_dane_firmy", "wersja"));
    else
      EXPECT_EQ(database->Scalar("SELECT wersja FROM opcje_dane_firmy").toLongLong(), version);
  }
  // For a number between two steps the lower one counts: 325 lies between 322 and 331, and 20 lies
  // between 18 and 30.
  EXPECT_EQ(oldcompany::EntryAtOrBelow(325), 322);
  EXPECT_EQ(oldcompany::EntryAtOrBelow(20), 18);
  // The walk back takes away what the later versions add, and only that.
  EXPECT_EQ(
      oldcompany::CompareSchemas(oldcompany::SchemaOf(5002002), oldcompany::NewSchema()),
      (QStringList{"faktury.symbol: column only in the second", "faktury.IsPaid: column only in the second",
                   "faktury: index id_kontrahent(id_kontrahent) only in the second",
                   "faktury: index data_wystawienia(data_wystawienia) only in the second",
                   "faktury_pola: index kat(kat) only in the second",
                   "kontrahenci.symbol: column only in the second",
                   "opcje_dane_firmy.IsFirstRun: column only in the second",
                   "magazyn_dokumenty.symbol: column only in the second",
                   "magazyn_dokumenty: index data(data) only in the second",
                   "zamowienia: index numer(numer) only in the second",
                   "zamowienia: index data(data) only in the second"}));
}

TEST(OldCompanyFiles, CommandWritesAFileOfTheVersionWithItsInvoices) {
  // The command is looked for beside the test program, so it has to be built into the same folder;
  // the assert below reports its absence before any process is started.
  const QString program = QCoreApplication::applicationDirPath() + "/kolvane-fixture";
  ASSERT_TRUE(QFileInfo(program).isExecutable());
  const QString path = testsupport::TempDir() + "/data/stara.zvd";
  QProcess process;
  // The arguments are the version, the file to write and the number of invoices to add to the
  // sample ones, hence kSampleInvoices + 4 below. The second run leaves the number out and is
  // refused because the file exists.
  process.start(program, {"5002002", path, "4"});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  auto database = db::Database::Open(path, DatabasePassword(), true);
  EXPECT_EQ(database->Scalar("SELECT wersja FROM opcje_dane_firmy").toLongLong(), 5002002);
  EXPECT_EQ(database->Scalar("SELECT count(*) FROM faktury").toLongLong(), oldcompany::kSampleInvoices + 4);
  EXPECT_EQ(database->Scalar("SELECT count(*) FROM faktury_pola WHERE kat > 2").toLongLong(), 20);
  EXPECT_EQ(oldcompany::CompareSchemas(oldcompany::ReadSchema(*database), oldcompany::SchemaOf(5002002)),
            QStringList());
  QProcess again;
  again.start(program, {"5002002", path});
  ASSERT_TRUE(again.waitForFinished(60000));
  EXPECT_NE(again.exitCode(), 0) << "an existing file is never replaced";
}

// ---- The login window ------------------------------------------------------------------

TEST_F(UpgradeTest, LoginWindowStaysOpenAfterAFailedUpgrade) {
  oldcompany::Options options;
  options.conflict = 5003000;
  const QString path = OldFile(5002002, "okno.zvd", options);
  WriteBasesIni({path});
  int mainWindows = 0;
  // Counts the times a login gets through, in place of opening the real window. It holds a local
  // variable by reference, so it is cleared again at the end of the test.
  OpenMainWindow = [&] { ++mainWindows; };
  ShowLoginWindow();
  Login* w = LoginWindow();
  ASSERT_NE(w, nullptr);
  // The busy cursor shows while the file is upgraded, and ends with it.
  Qt::CursorShape during = Qt::ArrowCursor;
  // Replaces the recording probe, so parts_ stays empty in this test. It runs inside the steps,
  // which makes it the one place where the cursor can be seen while the click handler is still at
  // work.
  UpgradeStepProbe = [&](long, const QString&) {
    if (QApplication::overrideCursor()) during = QApplication::overrideCursor()->shape();
  };
  vb::MsgBoxCapture boxes;
  testsupport::ClickAt(w->ButtonOk);
  EXPECT_EQ(during, Qt::WaitCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The step's own box comes first, with the description of the error; the window then shows the
  // text returned by the login in a second, critical one.
  ASSERT_EQ(boxes.Calls().size(), 2);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(kUnexpected +
                                            "\r\nAktualizacja bazy danych została przerwana na wersji "
                                            "5003000. Baza danych pozostała w wersji 5002002"));
  EXPECT_EQ(boxes.Calls()[1].buttons, vb::vbCritical);
  // A window given to deleteLater goes only when this event is handled. Sending it now makes the
  // next checks mean that the window was kept, and not merely that its deletion was still waiting.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(LoginWindow(), w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(mainWindows, 0);
  w->close();
  // Carries out any deletion that closing the window has put off, so that the window does not
  // outlive the test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  OpenMainWindow = nullptr;
}

}  // namespace
