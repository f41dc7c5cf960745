// The database layer: counters, Jet's refusals, Polish text order, LIKE,
// transactions, the guard on stored text, the VB functions, column types,
// definitions, indexes and Seek, files and recordsets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <bit>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include "platform/db.h"
#include "platform/owned_writes.h"
#include "platform/vb.h"
#include "support/testsupport.h"

namespace {

using db::FieldDef;
using db::IndexDef;
using db::TableDef;

FieldDef F(const QString& name, int type, int size = 0, bool required = false, bool allowZero = true,
           const QVariant& def = QVariant(), int attributes = 0) {
  FieldDef f;
  f.name = name;
  f.type = type;
  f.size = size;
  f.required = required;
  f.allowZeroLength = allowZero;
  f.defaultValue = def;
  f.attributes = attributes;
  return f;
}

FieldDef Counter(const QString& name = QStringLiteral("id")) {
  return F(name, db::dbLong, 0, false, true, QVariant(), db::dbFixedField | db::dbAutoIncrField);
}

// The table "typy": a field of every type, the text one of textSize.
TableDef EveryType(int textSize) {
  TableDef t;
  t.name = "typy";
  t.fields = {Counter(),           F("b", db::dbBoolean),        F("y", db::dbByte),   F("i", db::dbInteger),
              F("l", db::dbLong),  F("c", db::dbCurrency),       F("s", db::dbSingle), F("d", db::dbDouble),
              F("dt", db::dbDate), F("t", db::dbText, textSize), F("m", db::dbMemo)};
  return t;
}

IndexDef I(const QString& name, const QStringList& fields, bool primary = false, bool unique = false) {
  IndexDef i;
  i.name = name;
  i.fields = fields;
  i.primary = primary;
  i.unique = unique;
  return i;
}

// Runs f and returns the Jet number of the db::Error it throws (0 for none).
template <typename Fn>
int ErrorNumber(Fn&& f, QString* description = nullptr) {
  try {
    f();
  } catch (const db::Error& e) {
    if (description) *description = e.Description();
    return e.Number();
  }
  return 0;
}

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = testsupport::TempDir() + "/firma.zvd";
    db_ = db::Database::Create(path_, "haslo");
  }

  // A goods-like table: counter, a sized name that must not be empty, a
  // required unit, prices and a flag.
  void CreateTowar() {
    TableDef t;
    t.name = "towar";
    t.fields = {Counter(),
                F("nazwa", db::dbText, 10, false, false),
                F("jm", db::dbText, 5, true, true),
                F("cena", db::dbDouble, 0, false, true, "0"),
                F("aktywny", db::dbBoolean),
                F("data", db::dbDate),
                F("uwagi", db::dbMemo)};
    t.indexes = {I("PrimaryKey", {"id"}, true, true), I("nazwa", {"nazwa"}, false, true)};
    db_->CreateTable(t);
  }

  qint64 AddTowar(const QString& nazwa, const QString& jm = "szt") {
    auto rs = db_->OpenRecordset("towar");
    rs->AddNew();
    qint64 id = rs->Field("id").toLongLong();
    rs->SetField("nazwa", nazwa);
    rs->SetField("jm", jm);
    rs->Update();
    return id;
  }

  QStringList Column(const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    for (auto rs = db_->OpenRecordset(sql, params); !rs->Eof(); rs->MoveNext())
      out << rs->Field(0).toString();
    return out;
  }

  QString path_;
  std::unique_ptr<db::Database> db_;
};

// ---- Counters ---------------------------------------------------------------------

TEST_F(DbTest, CounterIsReadableAfterAddNewAndNeverUsedTwice) {
  CreateTowar();
  auto a = db_->OpenRecordset("towar");
  auto b = db_->OpenRecordset("towar");
  a->AddNew();
  b->AddNew();
  qint64 idA = a->Field("id").toLongLong();
  qint64 idB = b->Field("id").toLongLong();
  EXPECT_EQ(idA, 1);
  EXPECT_EQ(idB, 2);  // a second AddNew before the first Update gets its own value
  b->SetField("nazwa", "B");
  b->SetField("jm", "kg");
  b->Update();
  a->CancelUpdate();  // burns 1, as Jet did

  EXPECT_EQ(AddTowar("C"), 3);
  db_->Execute("DELETE FROM towar WHERE id = 3");
  EXPECT_EQ(AddTowar("D"), 4) << "a deleted id must not come back";

  // Rows inserted with explicit ids move the counter on.
  db_->Execute("INSERT INTO towar (id, nazwa, jm) VALUES (100, 'E', 'szt')");
  EXPECT_EQ(AddTowar("F"), 101);
  db_->Execute("INSERT INTO towar (nazwa, jm) VALUES ('G', 'szt')");
  EXPECT_EQ(db_->LastInsertId(), 102);
  EXPECT_EQ(AddTowar("H"), 103);

  // Child rows written under the reserved id before the parent is stored.
  db::Transaction t(*db_);
  auto rs = db_->OpenRecordset("towar");
  rs->AddNew();
  qint64 id = rs->Field("id").toLongLong();
  db_->Execute("UPDATE towar SET uwagi = ? WHERE id = 1", {QString::number(id)});
  rs->SetField("nazwa", "I");
  rs->SetField("jm", "szt");
  rs->Update();
  t.Commit();
  EXPECT_EQ(db_->Scalar("SELECT nazwa FROM towar WHERE id = ?", {id}).toString(), "I");

  // A cancelled value stays used after the file is closed and opened again.
  auto last = db_->OpenRecordset("towar");
  last->AddNew();
  qint64 cancelled = last->Field("id").toLongLong();
  last->CancelUpdate();
  last.reset();
  db_->Close();
  db_ = db::Database::Open(path_);
  EXPECT_EQ(AddTowar("J"), cancelled + 1);
}

// Inside a transaction the new records take the ids their AddNew gave,
// whatever comes between: a run of them, two recordsets taking turns, a
// cancelled one, a savepoint rolled back, rows written past the layer on
// the raw handle (at the next id, which refuses the record as taken, or
// further on) and an id the caller gives. No other row is left behind.
TEST_F(DbTest, InATransactionNewRecordsTakeTheIdsTheirAddNewGave) {
  CreateTowar();
  QList<QPair<qint64, QString>> expected{{AddTowar("A"), "A"}};
  db::Transaction t(*db_);
  auto a = db_->OpenRecordset("towar");
  auto b = db_->OpenRecordset("towar");
  auto add = [](db::Recordset& rs) {
    rs.AddNew();
    return rs.Field("id").toLongLong();
  };
  int named = 0;
  auto store = [&](db::Recordset& rs, qint64 id) {
    const QString name = QStringLiteral("R%1").arg(++named);
    rs.SetField("nazwa", name);
    rs.SetField("jm", QStringLiteral("szt"));
    rs.Update();
    expected.append({id, name});
  };
  auto raw = [&](qint64 id, const char* name) {
    const QByteArray sql = QStringLiteral("INSERT INTO towar (id, nazwa, jm) VALUES (%1, '%2', 'szt')")
                               .arg(id)
                               .arg(QLatin1String(name))
                               .toUtf8();
    ASSERT_EQ(sqlite3_exec(db_->Handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    expected.append({id, QString::fromLatin1(name)});
  };
  for (int i = 0; i < 3; ++i) store(*a, add(*a));
  const qint64 first = add(*a), second = add(*b);
  store(*b, second);
  store(*a, first);
  add(*a);
  a->CancelUpdate();
  store(*a, add(*a));
  {
    db::Transaction inner(*db_);
    store(*a, add(*a));
    store(*b, add(*b));
    expected.removeLast();
    expected.removeLast();
  }
  store(*a, add(*a));
  db_->Execute("UPDATE towar SET uwagi = 'x' WHERE id = 1");
  store(*a, add(*a));
  store(*a, add(*a));

  const qint64 taken = add(*a);
  raw(taken, "raw1");
  a->SetField("nazwa", QStringLiteral("taken"));
  a->SetField("jm", QStringLiteral("szt"));
  EXPECT_EQ(ErrorNumber([&] { a->Update(); }), db::errDuplicateKey);
  a->CancelUpdate();
  store(*a, add(*a));
  const qint64 further = add(*a);
  raw(further + 5, "raw2");
  store(*a, further);
  store(*a, add(*a));

  add(*a);
  a->SetField("id", 500);
  store(*a, 500);
  store(*a, add(*a));
  t.Commit();

  std::sort(expected.begin(), expected.end());
  QList<QPair<qint64, QString>> stored;
  for (auto rs = db_->OpenRecordset("SELECT id, nazwa FROM towar ORDER BY id"); !rs->Eof(); rs->MoveNext())
    stored.append({rs->Field(0).toLongLong(), rs->Field(1).toString()});
  EXPECT_EQ(stored, expected);
  // The file's counter goes on after every id handed out.
  EXPECT_GT(AddTowar("Z"), 500);
}

// ---- Jet's refusals ---------------------------------------------------------------

TEST_F(DbTest, RefusalsCarryJetNumbersAndTheFieldName) {
  CreateTowar();
  AddTowar("Młotek");
  struct Case {
    const char* what;
    const char* field;
    QVariant value;
    int number;
    const char* named;
  } cases[] = {
      {"too long", "nazwa", QString("12345678901"), db::errFieldTooSmall, "towar.nazwa"},
      {"exactly the size", "nazwa", QString("Łódź ąęćźż"), 0, ""},
      {"zero length not allowed", "nazwa", QString(""), db::errZeroLength, "towar.nazwa"},
      {"null in required", "jm", QVariant(), db::errRequiredNull, "towar.jm"},
      {"zero length allowed", "jm", QString(""), 0, ""},
      {"duplicate in unique index, other case", "nazwa", QString("MŁOTEK"), db::errDuplicateKey,
       "towar.nazwa"},
      {"not a number", "cena", QString("abc"), db::errDataConversion, "towar.cena"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rs = db_->OpenRecordset("towar");
    rs->AddNew();
    rs->SetField("nazwa", "Nowy");
    rs->SetField("jm", "szt");
    QString description;
    int number = ErrorNumber(
        [&] {
          rs->SetField(c.field, c.value);
          rs->Update();
        },
        &description);
    EXPECT_EQ(number, c.number) << description.toStdString();
    EXPECT_TRUE(description.contains(c.named)) << description.toStdString();
    if (number) rs->CancelUpdate();
    db_->Execute("DELETE FROM towar WHERE nazwa <> 'Młotek'");
  }
  // Plain SQL is refused the same way.
  EXPECT_EQ(ErrorNumber([&] { db_->Execute("INSERT INTO towar (nazwa, jm) VALUES ('abcdefghijk', 'x')"); }),
            db::errFieldTooSmall);
  EXPECT_EQ(ErrorNumber([&] { db_->Execute("INSERT INTO towar (nazwa) VALUES ('x')"); }),
            db::errRequiredNull);
  EXPECT_EQ(ErrorNumber([&] { db_->Execute("UPDATE towar SET nazwa = ''"); }), db::errZeroLength);
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM towar").toLongLong(), 1);
}

TEST_F(DbTest, OtherErrorsHaveTheirNumbers) {
  CreateTowar();
  struct Case {
    const char* what;
    std::function<void()> run;
    int number;
  } cases[] = {
      {"unknown table", [&] { db_->OpenRecordset("nie_ma"); }, db::errNoSuchTable},
      {"unknown table in SQL", [&] { db_->Execute("DELETE FROM nie_ma"); }, db::errNoSuchTable},
      {"syntax", [&] { db_->Execute("SELEKT 1"); }, db::errSyntax},
      {"two statements", [&] { db_->Execute("DELETE FROM towar; DELETE FROM towar"); }, db::errSyntax},
      {"parameters missing", [&] { db_->Execute("DELETE FROM towar WHERE id = ?"); }, db::errParameters},
      {"commit without begin", [&] { db_->CommitTrans(); }, db::errNoTransaction},
      {"table exists", [&] { CreateTowar(); }, db::errTableExists},
      {"unknown field", [&] { db_->OpenRecordset("towar")->Field("brak"); }, db::errItemNotFound},
      {"field on an empty recordset", [&] { db_->OpenRecordset("towar")->Field("id"); },
       db::errNoCurrentRecord},
      {"SetField without AddNew", [&] { db_->OpenRecordset("towar")->SetField("jm", "x"); },
       db::errUpdateWithoutEdit},
      {"Edit without a record", [&] { db_->OpenRecordset("towar")->Edit(); }, db::errNoCurrentRecord},
      {"MoveNext at EOF", [&] { db_->OpenRecordset("towar")->MoveNext(); }, db::errNoCurrentRecord},
      {"unknown index", [&] { db_->OpenRecordset("towar")->SetIndex("brak"); }, db::errItemNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumber(c.run), c.number) << c.what;
}

// ---- Polish text order ---------------------------------------------------------------

TEST_F(DbTest, TextComparesCaseBlindInPolishOrder) {
  CreateTowar();
  QStringList words = {"Dom",   "ćma",    "Cyna",  "ala",    "Ąb",  "Łza",    "lis",
                       "Żuk",   "źdźbło", "zebra", "Ósemka", "osa", "Ępa",    "ewa",
                       "Śruba", "sok",    "Ńa",    "nowy",   "12",  "Ćwierć", "éclair"};
  for (const QString& w : words) AddTowar(w);
  QStringList expected = {"12",  "ala",    "Ąb",  "Cyna",  "ćma",   "Ćwierć", "Dom",
                          "ewa", "éclair", "Ępa", "lis",   "Łza",   "nowy",   "Ńa",
                          "osa", "Ósemka", "sok", "Śruba", "zebra", "źdźbło", "Żuk"};
  EXPECT_EQ(Column("SELECT nazwa FROM towar ORDER BY nazwa"), expected);

  // CompareText sorts the same way as the collation.
  QStringList sorted = words;
  std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return db::CompareText(a, b) < 0; });
  EXPECT_EQ(sorted, expected);

  struct Pair {
    const char* a;
    const char* b;
    bool equal;
  } pairs[] = {{"fv/1", "FV/1", true}, {"ą", "Ą", true},       {"ŁÓDŹ", "łódź", true}, {"a", "ą", false},
               {"e", "é", false},      {"abc", "abc ", false}, {"ż", "ź", false},      {"", "", true}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.a) + " / " + p.b);
    EXPECT_EQ(db::CompareText(p.a, p.b) == 0, p.equal);
    EXPECT_EQ(db::FoldText(p.a) == db::FoldText(p.b), p.equal);
    EXPECT_EQ(db_->Scalar("SELECT ? = ? COLLATE POLISH", {QString(p.a), QString(p.b)}).toLongLong() != 0,
              p.equal);
  }
  // A WHERE on a TEXT column folds case, and a unique index does too.
  EXPECT_EQ(Column("SELECT nazwa FROM towar WHERE nazwa = ?", {"ŻUK"}), QStringList{"Żuk"});
  EXPECT_EQ(Column("SELECT nazwa FROM towar WHERE nazwa IN ('DOM', 'cyna') ORDER BY nazwa"),
            (QStringList{"Cyna", "Dom"}));
}

TEST_F(DbTest, LikeFoldsAndEscapes) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  } cases[] = {
      {"Faktura FV/12", "%fv/1_", true},
      {"Łódź", "łó%", true},
      {"Łódź", "lo%", false},
      {"abc", "a_c", true},
      {"ac", "a_c", false},
      {"50%", "50\\%", true},
      {"500", "50\\%", false},
      {"a_b", "a\\_b", true},
      {"axb", "a\\_b", false},
      {"C:\\x", "C:\\\\x", true},
      {"", "%", true},
      {"xyz", "%y%", true},
      {"xyz", "%q%", false},
      {"aaa", "%a%a%a%", true},
      {"aa", "%a%a%a%", false},
      {"ŻÓŁW", "żółw", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(db_->Scalar("SELECT ? LIKE ?", {QString(c.text), QString(c.pattern)}).toLongLong() != 0,
              c.match)
        << c.text << " LIKE " << c.pattern;
  EXPECT_EQ(db_->Scalar("SELECT 'a#b' LIKE 'a!#b' ESCAPE '!'").toLongLong(), 1);
  EXPECT_EQ(db_->Scalar("SELECT 'abc' NOT LIKE 'A%'").toLongLong(), 0);

  // User text made literal, and Jet patterns turned into LIKE.
  EXPECT_EQ(db::LikeEscape("50%_a\\b"), "50\\%\\_a\\\\b");
  EXPECT_EQ(db_->Scalar("SELECT '50%_a\\b' LIKE ?", {db::LikeEscape("50%_A\\B")}).toLongLong(), 1);
  EXPECT_EQ(db::JetPatternToLike("*fv?1#[*]50%"), "%fv_1_*50\\%");
  EXPECT_EQ(db_->Scalar("SELECT 'FV/12*50%' LIKE ?", {db::JetPatternToLike("fv?1#[*]50%")}).toLongLong(), 1);
}

// ---- Transactions ------------------------------------------------------------------------

TEST_F(DbTest, AWriteThatFailsHalfWayLeavesTheFileAsItWas) {
  CreateTowar();
  AddTowar("Stary");
  db_->Close();
  QFile f(path_);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray before = f.readAll();
  f.close();

  db_ = db::Database::Open(path_);
  int number = ErrorNumber([&] {
    db::Transaction t(*db_);
    db_->Execute("UPDATE towar SET nazwa = 'Nowy'");
    AddTowar("Drugi");
    db_->Execute("INSERT INTO towar (nazwa, jm) VALUES ('DRUGI', 'szt')");  // duplicate: fails
    t.Commit();
  });
  EXPECT_EQ(number, db::errDuplicateKey);
  EXPECT_EQ(db_->TransactionDepth(), 0);
  db_->Close();
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  f.close();

  // Nested: an inner rollback undoes only the inner steps.
  db_ = db::Database::Open(path_);
  {
    db::Transaction outer(*db_);
    AddTowar("Zewn");
    {
      db::Transaction inner(*db_);
      AddTowar("Wewn");
      EXPECT_EQ(db_->TransactionDepth(), 2);
    }
    EXPECT_EQ(db_->TransactionDepth(), 1);
    outer.Commit();
  }
  EXPECT_EQ(Column("SELECT nazwa FROM towar ORDER BY id"), (QStringList{"Stary", "Zewn"}));
}

// ---- Stored text ----------------------------------------------------------------------------

TEST_F(DbTest, StoredTextMayOnlyReadAndCallKnownFunctions) {
  CreateTowar();
  AddTowar("Gwóźdź");
  struct Case {
    const char* sql;
    bool allowed;
  } cases[] = {
      {"SELECT FORMAT(cena, '0.00') || ' zł', IIF(aktywny, 'tak', ''), NZ(uwagi, '-') FROM towar", true},
      {"SELECT upper(nazwa), length(nazwa), coalesce(uwagi, '') FROM towar WHERE nazwa LIKE 'g%'", true},
      {"SELECT STR(id) FROM towar WHERE datediff('d', data, NOW()) <= 7 OR data IS NULL", true},
      {"DELETE FROM towar", false},
      {"UPDATE towar SET nazwa = 'x'", false},
      {"INSERT INTO towar (nazwa, jm) VALUES ('x', 'y')", false},
      {"SELECT 1; DELETE FROM towar", false},
      {"SELECT randomblob(1000000000)", false},
      {"SELECT load_extension('/tmp/x.so')", false},
      {"SELECT nieznana(1)", false},
      {"SELECT sqlite_version()", false},
      {"ATTACH DATABASE '/tmp/x.db' AS x", false},
      {"PRAGMA journal_mode = WAL", false},
      {"WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r", false},
      {"CREATE TABLE x (a)", false},
  };
  for (const Case& c : cases) {
    int number = ErrorNumber([&] {
      auto rs = db_->OpenStoredQuery(c.sql);
      while (!rs->Eof()) rs->MoveNext();
    });
    EXPECT_EQ(number, c.allowed ? 0 : int(db::errNotAllowed)) << c.sql;
  }
  // The guard is gone once the statement is prepared.
  EXPECT_EQ(db_->Execute("UPDATE towar SET uwagi = sqlite_version()"), 1);
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM towar").toLongLong(), 1);
  // Stored formulas divide as Jet did, also where SQLite would divide whole
  // numbers (a VAT rate held as text); other statements keep SQLite's rule.
  db_->Execute("UPDATE towar SET uwagi = '23', cena = 123");
  auto vat = db_->OpenStoredQuery(
      "SELECT FORMAT(cena * (1 - uwagi / (100 + uwagi)), '0.00'), 7 / 2, 8/4 FROM towar");
  EXPECT_EQ(vat->Field(0), QString("100,00"));
  EXPECT_EQ(vat->Field(1), 3.5);
  EXPECT_EQ(vat->Field(2), 2.0);
  EXPECT_EQ(db_->Scalar("SELECT 7 / 2"), qlonglong(3));
  // A stored query is read-only.
  auto rs = db_->OpenStoredQuery("SELECT id, nazwa FROM towar");
  EXPECT_EQ(ErrorNumber([&] { rs->Edit(); }), db::errNotAllowed);
}

// ---- VB functions -------------------------------------------------------------------------

TEST_F(DbTest, VbFunctionsWorkInStatements) {
  struct Case {
    const char* expr;
    QVariant expected;
  } cases[] = {
      {"NZ(NULL, 5)", qlonglong(5)},
      {"NZ('a', 5)", QString("a")},
      {"NZ(NULL)", QString("")},
      {"IIF(-1, 'tak', 'nie')", QString("tak")},
      {"IIF(0, 'tak', 'nie')", QString("nie")},
      {"IIF(NULL, 'tak', 'nie')", QString("nie")},
      {"FORMAT(1234.5, '0.00')", QString("1234,50")},
      {"FORMAT(2.675, '0.00')", QString("2,68")},
      {"FORMAT(NULL, '0.00')", QString("")},
      {"FORMAT('2024-03-05 10:20:00', 'yyyy-mm-dd')", QString("2024-03-05")},
      {"FORMAT('2024-03-05 00:00:00', 'mmmm yyyy')", QString("marzec 2024")},
      {"VAL('12,5')", 12.0},
      {"VAL('23 %')", 23.0},
      {"VAL(7)", qlonglong(7)},
      {"STR(12)", QString(" 12")},
      {"STR(-3)", QString("-3")},
      {"ISNUMERIC('12,5')", qlonglong(-1)},
      {"ISNUMERIC('zw.')", qlonglong(0)},
      {"YEAR('2024-03-05 10:20:00')", qlonglong(2024)},
      {"MONTH('2024-03-05')", qlonglong(3)},
      {"DAY('2024-03-05 10:20:00')", qlonglong(5)},
      {"DATEDIFF('d', '2024-01-31 23:00:00', '2024-02-01 01:00:00')", qlonglong(1)},
      {"DATEDIFF('m', '2023-12-31', '2024-03-01')", qlonglong(3)},
      {"STR(1) || '/' || STR(2)", QString(" 1/ 2")},
  };
  for (const Case& c : cases) {
    QVariant v = db_->Scalar(QStringLiteral("SELECT ") + c.expr);
    EXPECT_EQ(v, c.expected) << c.expr << " gave " << v.toString().toStdString();
  }
  QDateTime now = QDateTime::fromString(db_->Scalar("SELECT NOW()").toString(), "yyyy-MM-dd HH:mm:ss");
  EXPECT_LE(qAbs(now.secsTo(QDateTime::currentDateTime())), 2);
  EXPECT_EQ(db_->Scalar("SELECT DATE()").toString(),
            QDate::currentDate().toString("yyyy-MM-dd") + " 00:00:00");
}

// ---- Column types ---------------------------------------------------------------------------

TEST_F(DbTest, ValuesAreStoredAndReadByTheFieldType) {
  db_->CreateTable(EveryType(50));
  struct Case {
    const char* field;
    QVariant in;
    const char* storedType;  // as SQLite holds it
    QVariant stored;
    QVariant out;
  } cases[] = {
      {"b", true, "integer", qlonglong(-1), true},
      {"b", false, "integer", qlonglong(0), false},
      {"b", QString("True"), "integer", qlonglong(-1), true},
      {"y", 200, "integer", qlonglong(200), qlonglong(200)},
      {"i", 6.5, "integer", qlonglong(6), qlonglong(6)},
      {"i", 7.5, "integer", qlonglong(8), qlonglong(8)},
      {"l", QString("12"), "integer", qlonglong(12), qlonglong(12)},
      {"l", qlonglong(5000000000), "integer", qlonglong(5000000000), qlonglong(5000000000)},
      {"c", 1.23456, "real", 1.2346, 1.2346},
      {"s", 0.1, "real", 0.1, 0.1},
      {"s", 1.0 / 3.0, "real", 0.3333333, 0.3333333},
      {"d", 0.1, "real", 0.1, 0.1},
      {"d", QString("12,5"), "real", 12.5, 12.5},
      {"dt", QDate(2024, 3, 5), "text", QString("2024-03-05 00:00:00"),
       QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"dt", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "text", QString("2024-03-05 14:07:09"),
       QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))},
      {"dt", QString("05.03.2024"), "text", QString("2024-03-05 00:00:00"),
       QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"t", 12.5, "text", QString("12,5"), QString("12,5")},
      {"t", QString("Zażółć"), "text", QString("Zażółć"), QString("Zażółć")},
      {"m", QString(300, u'x'), "text", QString(300, u'x'), QString(300, u'x')},
      {"l", QVariant(), "null", QVariant(), QVariant()},
      {"b", QVariant(), "integer", qlonglong(0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.in.toString().toStdString());
    db_->Execute("DELETE FROM typy");
    auto rs = db_->OpenRecordset("typy");
    rs->AddNew();
    rs->SetField(c.field, c.in);
    EXPECT_EQ(rs->Field(c.field), c.out) << "in the edit buffer";
    rs->Update();
    rs->MoveFirst();
    EXPECT_EQ(rs->Field(c.field), c.out);
    auto raw =
        db_->OpenRecordset(QStringLiteral("SELECT typeof(%1), coalesce(%1, NULL) FROM typy").arg(c.field));
    EXPECT_EQ(raw->Field(0).toString(), c.storedType);
    EXPECT_EQ(raw->Field(1), c.stored) << "as SQLite holds it";
    EXPECT_EQ(db_->Scalar(QStringLiteral("SELECT %1 FROM typy").arg(c.field)), c.out)
        << "read through a query";
  }
  // Values a field cannot hold.
  auto rs = db_->OpenRecordset("typy");
  rs->AddNew();
  EXPECT_EQ(ErrorNumber([&] { rs->SetField("y", 256); }), db::errOverflow);
  EXPECT_EQ(ErrorNumber([&] { rs->SetField("i", 40000); }), db::errOverflow);
  EXPECT_EQ(ErrorNumber([&] { rs->SetField("dt", QString("wczoraj")); }), db::errDataConversion);
  EXPECT_EQ(ErrorNumber([&] { rs->SetField("b", QString("może")); }), db::errDataConversion);
  // Parameters: bool as -1/0, dates as stored text.
  db_->Execute("DELETE FROM typy");
  db_->Execute("INSERT INTO typy (b, dt) VALUES (?, ?)", {true, QDate(2024, 1, 2)});
  EXPECT_EQ(
      db_->Scalar("SELECT count(*) FROM typy WHERE b = ? AND dt = ?", {true, QDate(2024, 1, 2)}).toInt(), 1);
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM typy WHERE b = True AND dt >= '2024-01-02'").toInt(), 1);
}

// A text, a double, a truth value, a date and time or a whole number given
// as it is (no QVariant) is stored exactly as the same value given as a
// QVariant: the same storage type and value, the same value in the edit
// buffer, the same refusal, into a field of every type. The name is one
// array whose text changes from field to field, as a caller's buffer may.
TEST_F(DbTest, TypedValuesAreStoredAsTheirQVariants) {
  db_->CreateTable(EveryType(4));
  auto rs = db_->OpenRecordset("typy");
  char name[8] = {};
  // The Jet number of a refusal, -1 for another exception (a Currency field
  // given a number past its range refuses it as VB's CCur does).
  auto refusal = [](auto&& f) {
    try {
      return ErrorNumber(f);
    } catch (const std::exception&) {
      return -1;
    }
  };
  // Writes the value into one new row typed and into another as a QVariant.
  auto check = [&](const char* field, const auto& value) {
    SCOPED_TRACE(std::string(field) + " <- " + QVariant(value).toString().toStdString());
    qstrncpy(name, field, sizeof name);
    qint64 ids[2] = {0, 0};
    int setErrors[2] = {0, 0}, updateErrors[2] = {0, 0};
    QVariant buffered[2];
    for (int k = 0; k < 2; ++k) {
      rs->AddNew();
      ids[k] = rs->Field("id").toLongLong();
      setErrors[k] = refusal([&] {
        if (k == 0)
          rs->SetField(name, value);
        else
          rs->SetField(name, QVariant(value));
      });
      buffered[k] = rs->Field(field);
      updateErrors[k] = refusal([&] { rs->Update(); });
      if (updateErrors[k]) rs->CancelUpdate();
    }
    EXPECT_EQ(setErrors[0], setErrors[1]);
    EXPECT_EQ(updateErrors[0], updateErrors[1]);
    EXPECT_EQ(buffered[0], buffered[1]) << "in the edit buffer";
    EXPECT_EQ(buffered[0].typeId(), buffered[1].typeId()) << "in the edit buffer";
    QVariantList stored[2];
    for (int k = 0; k < 2; ++k) {
      auto row = db_->OpenRecordset(
          QStringLiteral("SELECT typeof(%1), quote(%1), %1 FROM typy WHERE id = ?").arg(field), {ids[k]});
      if (!row->Eof()) stored[k] = {row->Field(0), row->Field(1), row->Field(2)};
    }
    EXPECT_EQ(stored[0], stored[1]) << "as stored";
  };
  for (const char* field : {"b", "y", "i", "l", "c", "s", "d", "dt", "t", "m"}) {
    for (const QString& text : {QString("12,5"), QString("True"), QString("wczoraj"), QString("Żółw"),
                                QString("Żółwie"), QString(""), QString(), QString("05.03.2024")})
      check(field, text);
    for (double number : {6.5, 7.5, 1.23456, 1.0 / 3.0, -0.125, 1e300, 45356.75}) check(field, number);
    for (bool truth : {true, false}) check(field, truth);
    for (const QDateTime& date :
         {QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)),
          QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)), QDateTime(QDate(100, 1, 1), QTime(0, 0)),
          QDateTime(QDate(99, 12, 31), QTime(0, 0)), QDateTime()})
      check(field, date);
    for (int whole : {0, -1, 200, 255, 256, 32767, 40000, -32769}) check(field, whole);
    for (qlonglong whole : {qlonglong(0), qlonglong(-32768), qlonglong(5000000000)}) check(field, whole);
  }
}

// A list reads a field's text, its whole number or its double without a
// QVariant between where that gives what Field gives: the engine's text of
// a stored text (not a date), of anything a text column holds and of a
// whole number read as a qlonglong; a double where Field gives one, not
// where a Boolean, Single or Text column converts a stored number.
// Everything else is refused and read through Field.
TEST_F(DbTest, FieldTextsAndWholeNumbersReadAsFieldReadsThem) {
  TableDef t;
  t.name = "typy";
  t.fields = {Counter(),
              F("b", db::dbBoolean),
              F("l", db::dbLong),
              F("d", db::dbDouble),
              F("c", db::dbCurrency),
              F("dt", db::dbDate),
              F("t", db::dbText, 50),
              F("s", db::dbSingle)};
  db_->CreateTable(t);
  // Values of other types than the column's, as old files hold them.
  db_->Execute(
      "INSERT INTO typy (b, l, d, c, dt, t, s) VALUES (-1, 42, 2.5, 3, '2024-03-05 00:00:00', 'żółw', 2.1)");
  db_->Execute("INSERT INTO typy (b, l, d, c, dt, t, s) VALUES (0, 'tekst', 7, 1.25, 'nie data', 12, 3)");
  db_->Execute(
      "INSERT INTO typy (b, l, d, c, dt, t, s) VALUES (0.5, -9000000000, NULL, NULL, 4.5, 2.5, 'x')");
  auto rs = db_->OpenRecordset(
      "SELECT typy.*, 1 + 2 AS e_int, 1.5 AS e_real, 'x' AS e_text, NULL AS e_null, -7 * 1000000000000 AS "
      "e_big "
      "FROM typy ORDER BY id");
  const QStringList taken = {"id", "l", "t", "e_int", "e_text", "e_big"};
  int row = 0;
  for (; !rs->Eof(); rs->MoveNext(), ++row) {
    for (int i = 0; i < rs->FieldCount(); ++i) {
      const QString name = rs->FieldName(i);
      SCOPED_TRACE(QString("%1 / %2").arg(row).arg(name).toStdString());
      const QVariant value = rs->Field(i);
      const char* text = nullptr;
      int size = 0;
      if (rs->FieldUtf8(i, &text, &size)) {
        EXPECT_EQ(QString::fromUtf8(text, size), vb::CStr(value));
      } else {
        // The columns that give a text or a whole number in every row here.
        EXPECT_TRUE(!taken.contains(name) || !value.isValid()) << value.toString().toStdString();
      }
      qint64 whole = 0;
      if (rs->FieldInt64(i, &whole)) {
        EXPECT_EQ(value.typeId(), QMetaType::LongLong);
        EXPECT_EQ(value.toLongLong(), whole);
      } else {
        EXPECT_NE(value.typeId(), QMetaType::LongLong) << value.toString().toStdString();
      }
      double fraction = 0;
      if (rs->FieldDouble(i, &fraction)) {
        EXPECT_EQ(value.typeId(), QMetaType::Double);
        EXPECT_EQ(std::bit_cast<quint64>(value.toDouble()), std::bit_cast<quint64>(fraction));
      } else {
        // A Single column's number is rounded through a float: refused.
        EXPECT_TRUE(value.typeId() != QMetaType::Double || name == "s") << value.toString().toStdString();
      }
      // The typed reads give what the QVariant converts to, whatever the
      // column holds.
      EXPECT_EQ(rs->ValueInt64(i), value.toLongLong());
      EXPECT_EQ(std::bit_cast<quint64>(rs->ValueDouble(i)), std::bit_cast<quint64>(value.toDouble()));
      EXPECT_EQ(rs->ValueText(i), value.toString());
      EXPECT_EQ(rs->ValueText(i).isNull(), value.toString().isNull());
      EXPECT_EQ(rs->ValueDateTime(i), value.toDateTime());
      EXPECT_EQ(rs->ValueBool(i), value.toBool());
    }
  }
  EXPECT_EQ(row, 3);
  // Past the last record they refuse as Field refuses.
  EXPECT_EQ(ErrorNumber([&] { rs->ValueText(0); }), db::errNoCurrentRecord);
  EXPECT_EQ(ErrorNumber([&] { rs->ValueInt64(99); }), db::errItemNotFound);
  EXPECT_EQ(rs->FieldIndex("E_INT"), rs->FieldCount() - 5);
  EXPECT_EQ(rs->FieldIndex("brak"), -1);
  // Every recordset has its own serial, even at the address of one gone.
  const quint64 first = rs->Serial();
  rs.reset();
  rs = db_->OpenRecordset("SELECT * FROM typy");
  EXPECT_NE(rs->Serial(), first);
}

TEST_F(DbTest, DefaultsAreFilledByAddNewAndByPlainInserts) {
  TableDef t;
  t.name = "domyslne";
  t.fields = {Counter(),
              F("zero", db::dbLong, 0, false, true, "0"),
              F("nie", db::dbBoolean, 0, false, true, "No"),
              F("tak", db::dbBoolean, 0, false, true, "True"),
              F("pusty", db::dbText, 20, false, true, "\"\""),
              F("tekst", db::dbText, 20, false, true, "\"1\""),
              F("teraz", db::dbDate, 0, false, true, "Now()"),
              F("dzis", db::dbDate, 0, false, true, "Date()"),
              F("bool_bez", db::dbBoolean),
              F("brak", db::dbDouble)};
  db_->CreateTable(t);
  auto check = [&](db::Recordset& rs) {
    EXPECT_EQ(rs.Field("zero"), qlonglong(0));
    EXPECT_EQ(rs.Field("nie"), false);
    EXPECT_EQ(rs.Field("tak"), true);
    EXPECT_EQ(rs.Field("pusty"), QString(""));
    EXPECT_EQ(rs.Field("tekst"), QString("1"));
    EXPECT_LE(qAbs(rs.Field("teraz").toDateTime().secsTo(QDateTime::currentDateTime())), 2);
    EXPECT_EQ(rs.Field("dzis"), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(rs.Field("bool_bez"), false);
    EXPECT_FALSE(rs.Field("brak").isValid());
  };
  auto rs = db_->OpenRecordset("domyslne");
  rs->AddNew();
  check(*rs);
  rs->Update();
  db_->Execute("INSERT INTO domyslne (brak) VALUES (NULL)");
  auto all = db_->OpenRecordset("domyslne");
  for (int row = 0; row < 2; ++row, all->MoveNext()) check(*all);
  EXPECT_TRUE(all->Eof());
}

// ---- Definitions ---------------------------------------------------------------------------------

TEST_F(DbTest, DefinitionsComeBackAsCreated) {
  CreateTowar();
  TableDef lines;
  lines.name = "towar_pola";
  lines.fields = {F("kat", db::dbLong, 0, false, true, "0"), F("brutto", db::dbText, 0, false, false)};
  db_->CreateTable(lines);
  EXPECT_EQ(db_->TableNames(), (QStringList{"towar", "towar_pola"}));
  EXPECT_TRUE(db_->TableExists("TOWAR"));
  EXPECT_TRUE(db_->FieldExists("towar", "NAZWA"));
  EXPECT_FALSE(db_->FieldExists("towar", "brak"));

  QVector<FieldDef> fields = db_->Fields("towar");
  ASSERT_EQ(fields.size(), 7);
  EXPECT_EQ(fields[0].name, "id");
  EXPECT_EQ(fields[0].type, db::dbLong);
  EXPECT_EQ(fields[0].attributes, db::dbFixedField | db::dbAutoIncrField);
  EXPECT_EQ(fields[1].type, db::dbText);
  EXPECT_EQ(fields[1].size, 10);
  EXPECT_FALSE(fields[1].allowZeroLength);
  EXPECT_TRUE(fields[2].required);
  EXPECT_EQ(fields[3].defaultValue, QVariant("0"));
  EXPECT_EQ(fields[4].type, db::dbBoolean);
  EXPECT_EQ(fields[5].type, db::dbDate);
  EXPECT_EQ(fields[6].type, db::dbMemo);
  EXPECT_EQ(db_->Fields("towar_pola")[1].size, 255) << "a text without a size takes 255";

  QVector<IndexDef> indexes = db_->Indexes("towar");
  ASSERT_EQ(indexes.size(), 2);
  EXPECT_EQ(indexes[0].name, "PrimaryKey");
  EXPECT_TRUE(indexes[0].primary);
  EXPECT_EQ(indexes[1].name, "nazwa");
  EXPECT_EQ(indexes[1].fields, QStringList{"nazwa"});
  // Jet names live per table; the counter's index is the rowid itself.
  QStringList sqliteIndexes =
      Column("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'towar'");
  EXPECT_EQ(sqliteIndexes, QStringList{"towar_nazwa"});
  // Declared types say the Jet type and give the right affinity.
  EXPECT_EQ(db_->Scalar("SELECT type FROM pragma_table_info('towar') WHERE name = 'aktywny'").toString(),
            "BOOLEAN INTEGER");

  // A field and an index added later.
  db_->CreateIndex("towar", I("jm_cena", {"jm", "cena"}));
  EXPECT_EQ(db_->Indexes("towar").last().fields, (QStringList{"jm", "cena"}));
  EXPECT_EQ(ErrorNumber([&] { db_->CreateIndex("towar", I("jm_cena", {"jm"})); }), db::errObjectExists);
  EXPECT_EQ(ErrorNumber([&] { db_->CreateIndex("towar", I("x", {"brak"})); }), db::errItemNotFound);

  // The definitions survive closing the file.
  db_->Close();
  db_ = db::Database::Open(path_);
  EXPECT_EQ(db_->Fields("towar")[1].size, 10);
  EXPECT_EQ(db_->Indexes("towar").size(), 3);
  db_->DropTable("towar_pola");
  EXPECT_EQ(db_->TableNames(), QStringList{"towar"});
}

TEST_F(DbTest, AddFieldKeepsExistingRowsAsJetLeftThem) {
  CreateTowar();
  AddTowar("Stary");
  db_->AddField("towar", F("netto", db::dbDouble, 0, false, true, "0"));
  db_->AddField("towar", F("symbol", db::dbText, 255));
  db_->AddField("towar", F("IsPaid", db::dbBoolean, 0, false, true, "True"));
  db_->AddField("towar", F("dodano", db::dbDate, 0, false, true, "Now()"));
  EXPECT_EQ(ErrorNumber([&] { db_->AddField("towar", F("wymagane", db::dbText, 5, true)); }),
            db::errRequiredNull);
  EXPECT_EQ(ErrorNumber([&] { db_->AddField("towar", F("netto", db::dbDouble)); }), db::errObjectExists);
  EXPECT_EQ(ErrorNumber([&] { db_->AddField("brak", F("x", db::dbDouble)); }), db::errNoSuchTable);
  AddTowar("Nowy");

  auto rs = db_->OpenRecordset("SELECT * FROM towar ORDER BY id");
  EXPECT_FALSE(rs->Field("netto").isValid()) << "an existing row keeps Null";
  EXPECT_FALSE(rs->Field("symbol").isValid());
  EXPECT_EQ(rs->Field("IsPaid"), false) << "a Yes/No field holds no Null";
  EXPECT_FALSE(rs->Field("dodano").isValid());
  rs->MoveNext();
  EXPECT_EQ(rs->Field("netto"), 0.0) << "a new row gets the default";
  EXPECT_EQ(rs->Field("IsPaid"), true);
  EXPECT_TRUE(rs->Field("dodano").toDateTime().isValid());
  EXPECT_EQ(db_->Fields("towar").last().name, "dodano");

  // A required field goes onto an empty table.
  TableDef empty;
  empty.name = "pusta";
  empty.fields = {Counter()};
  db_->CreateTable(empty);
  db_->AddField("pusta", F("wymagane", db::dbText, 5, true));
  EXPECT_EQ(ErrorNumber([&] { db_->Execute("INSERT INTO pusta (wymagane) VALUES (NULL)"); }),
            db::errRequiredNull);
}

// A statement kept from before a schema change sees the table as it is now:
// "SELECT *" and the table recordset of a table that has gained a column,
// also after the table was rebuilt by a column change.
TEST_F(DbTest, CachedStatementsSeeColumnsAddedSinceTheyWerePrepared) {
  CreateTowar();
  AddTowar("Stary");
  for (const char* source : {"towar", "SELECT * FROM towar"}) {
    db_->OpenRecordset(source)->Close();
  }
  db_->AddField("towar", F("netto", db::dbDouble, 0, false, true, "0"));
  for (const char* source : {"towar", "SELECT * FROM towar"}) {
    auto rs = db_->OpenRecordset(source);
    EXPECT_TRUE(rs->HasField("netto")) << source;
    rs->Edit();
    rs->SetField("netto", 12.5);
    rs->Update();
  }
  {
    // A rebuild of the table, as only the upgrade makes one (it writes as
    // every owner).
    db::OwnerScope upgrade(db::kEveryOwner);
    db_->AlterField("towar", F("netto", db::dbText, 20));
  }
  auto rs = db_->OpenRecordset("towar");
  EXPECT_EQ(rs->Field("netto"), QVariant("12,5"));
}

// ---- Index and Seek ---------------------------------------------------------------------------------

TEST_F(DbTest, SetIndexOrdersAndSeekFindsOnAnyIndex) {
  TableDef t;
  t.name = "pozycje";
  t.fields = {Counter(), F("grupa", db::dbText, 20), F("nr", db::dbLong)};
  t.indexes = {I("PrimaryKey", {"id"}, true, true), I("grupa_nr", {"grupa", "nr"}, false, true)};
  db_->CreateTable(t);
  struct Row {
    const char* grupa;
    int nr;
  } rows[] = {{"Ćma", 2}, {"cyna", 1}, {"Dom", 1}, {"ćma", 1}, {"Ala", 5}};
  for (const Row& r : rows)
    db_->Execute("INSERT INTO pozycje (grupa, nr) VALUES (?, ?)", {QString(r.grupa), r.nr});

  auto order = [](db::Recordset& rs) {
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) out << rs.Field("id").toString();
    return out.join(',');
  };
  auto rs = db_->OpenRecordset("pozycje");
  EXPECT_EQ(order(*rs), "1,2,3,4,5") << "no index: the order of the rowids";
  rs->SetIndex("grupa_nr");
  EXPECT_EQ(order(*rs), "5,2,4,1,3");

  struct Seek {
    const char* op;
    QVariantList keys;
    const char* found;  // the found record and the ones after it; "" for NoMatch
  } seeks[] = {
      {"=", {"ĆMA", 2}, "1,3"},        {"=", {"ćma"}, "4,1,3"},  {"=", {"ćma", 3}, ""},
      {">=", {"Cz"}, "4,1,3"},         {">", {"ćma", 1}, "1,3"}, {"<", {"Dom"}, "1,3"},
      {"<=", {"ala", 5}, "5,2,4,1,3"}, {"<", {"Ala"}, ""},       {">", {"Żuk"}, ""},
  };
  for (const Seek& s : seeks) {
    SCOPED_TRACE(std::string(s.op) + " " + s.keys.value(0).toString().toStdString());
    rs->Seek(s.op, s.keys);
    EXPECT_EQ(rs->NoMatch(), QString(s.found).isEmpty());
    if (!rs->NoMatch()) {
      EXPECT_EQ(order(*rs), s.found);
    }
  }
  // The counter's index: "=" on the id, then on in id order; backwards too.
  rs->SetIndex("PrimaryKey");
  rs->Seek("=", {3});
  ASSERT_FALSE(rs->NoMatch());
  EXPECT_EQ(rs->Field("grupa"), QString("Dom"));
  rs->MovePrevious();
  EXPECT_EQ(rs->Field("id"), qlonglong(2));
  rs->Seek("=", {99});
  EXPECT_TRUE(rs->NoMatch());
  EXPECT_EQ(ErrorNumber([&] { rs->Field("id"); }), db::errNoCurrentRecord);

  // The usual save: seek the id, edit, update.
  rs->Seek("=", {4});
  rs->Edit();
  rs->SetField("nr", 7);
  rs->Update();
  EXPECT_EQ(rs->Field("nr"), qlonglong(7)) << "the record shows its new values";
  EXPECT_EQ(db_->Scalar("SELECT nr FROM pozycje WHERE id = 4").toInt(), 7);
}

// ---- Files ------------------------------------------------------------------------------------------

TEST_F(DbTest, FilesAreCreatedOpenedAndRefused) {
  EXPECT_EQ(ErrorNumber([&] { db::Database::Create(path_); }), db::errDatabaseExists);
  QString dir = testsupport::TempDir();
  QFile text(dir + "/tekst.zvd");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write(QByteArray(4096, 'x'));
  text.close();
  QFile empty(dir + "/pusty.zvd");
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  for (const QString& p : {dir + "/brak.zvd", dir + "/tekst.zvd", dir + "/pusty.zvd", dir})
    EXPECT_EQ(ErrorNumber([&] { db::Database::Open(p); }), db::errCannotOpen) << p.toStdString();
  EXPECT_EQ(ErrorNumber([&] { db::Database::Create(dir + "/brak/nowy.zvd"); }), db::errCannotOpen);
  EXPECT_FALSE(QFile::exists(dir + "/brak.zvd")) << "Open creates nothing";

  CreateTowar();
  AddTowar("Zapisany");
  EXPECT_EQ(db_->Scalar("PRAGMA journal_mode").toString(), "delete");
  EXPECT_EQ(db_->Scalar("PRAGMA synchronous").toInt(), 2);
  EXPECT_EQ(db_->Scalar("PRAGMA foreign_keys").toInt(), 0);
  db_->Close();
  EXPECT_FALSE(db_->IsOpen());
  auto readOnly = db::Database::Open(path_, QString(), true);
  EXPECT_EQ(readOnly->Scalar("SELECT nazwa FROM towar").toString(), "Zapisany");
  EXPECT_EQ(ErrorNumber([&] { readOnly->Execute("DELETE FROM towar"); }), db::errNotAllowed);
}

// ---- Recordsets ----------------------------------------------------------------------------------------

TEST_F(DbTest, QueryRecordsetsMoveCountAndEditThroughTheKey) {
  CreateTowar();
  for (const char* n : {"A", "B", "C", "D"}) AddTowar(n);
  auto rs = db_->OpenRecordset(
      "SELECT id, Nazwa, cena * 2 AS podwojna FROM towar WHERE id > ? ORDER BY nazwa DESC", {1});
  EXPECT_EQ(rs->FieldCount(), 3);
  EXPECT_EQ(rs->FieldName(1).toLower(), "nazwa");
  EXPECT_TRUE(rs->HasField("NAZWA"));
  EXPECT_EQ(rs->RecordCount(), 3);
  EXPECT_EQ(rs->Field("nazwa"), QString("D"));
  rs->MoveLast();
  EXPECT_EQ(rs->Field("nazwa"), QString("B"));
  rs->MovePrevious();
  EXPECT_EQ(rs->Field(1), QString("C"));
  rs->MovePrevious();
  rs->MovePrevious();
  EXPECT_TRUE(rs->Bof());
  rs->MoveNext();
  EXPECT_EQ(rs->Field("nazwa"), QString("D"));

  // Edit through the key among the columns; a computed column cannot be set.
  rs->Edit();
  rs->SetField("nazwa", "DD");
  EXPECT_EQ(ErrorNumber([&] { rs->SetField("podwojna", 1); }), db::errNotAllowed);
  rs->Update();
  EXPECT_EQ(rs->Field("nazwa"), QString("DD"));
  rs->MoveNext();
  rs->Delete();
  EXPECT_EQ(ErrorNumber([&] { rs->Field("id"); }), db::errRecordDeleted);
  rs->MoveNext();
  EXPECT_EQ(rs->Field("nazwa"), QString("B"));
  EXPECT_EQ(Column("SELECT nazwa FROM towar ORDER BY id"), (QStringList{"A", "B", "DD"}));

  // AddNew on a query adds to its table.
  auto q = db_->OpenRecordset("SELECT * FROM towar WHERE 1 = 0");
  q->AddNew();
  q->SetField("nazwa", "E");
  q->SetField("jm", "kg");
  q->Update();
  EXPECT_EQ(db_->Scalar("SELECT jm FROM towar WHERE nazwa = 'e'").toString(), "kg");

  // A query without its table's key cannot write.
  auto noKey = db_->OpenRecordset("SELECT nazwa FROM towar");
  EXPECT_EQ(ErrorNumber([&] { noKey->Edit(); }), db::errNotAllowed);
  auto join = db_->OpenRecordset("SELECT t.id, m.name FROM towar t JOIN sqlite_master m ON m.name = 'towar'");
  EXPECT_EQ(ErrorNumber([&] { join->Delete(); }), db::errNotAllowed);
}

TEST_F(DbTest, TableRecordsetsDeleteWhileLoopingAndSurviveTheDatabase) {
  CreateTowar();
  for (int i = 1; i <= 6; ++i) AddTowar(QString("T%1").arg(i));
  auto rs = db_->OpenRecordset("towar");
  while (!rs->Eof()) {
    if (rs->Field("id").toLongLong() % 2 == 0) rs->Delete();
    rs->MoveNext();
  }
  EXPECT_EQ(Column("SELECT nazwa FROM towar"), (QStringList{"T1", "T3", "T5"}));
  EXPECT_EQ(rs->RecordCount(), 3);
  rs->MoveLast();
  EXPECT_EQ(rs->Field("nazwa"), QString("T5"));
  rs->MoveFirst();
  EXPECT_EQ(rs->Field("nazwa"), QString("T1"));

  // A recordset left open when the database closes reports errors, no crash.
  db_->Close();
  EXPECT_FALSE(rs->IsOpen());
  EXPECT_NE(ErrorNumber([&] { rs->MoveNext(); }), 0);
  rs.reset();
}

TEST_F(DbTest, StatementsArePreparedOncePerText) {
  CreateTowar();
  auto prepared = [&] {
    int n = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db_->Handle(), nullptr); s;
         s = sqlite3_next_stmt(db_->Handle(), s))
      ++n;
    return n;
  };
  db_->Execute("INSERT INTO towar (nazwa, jm) VALUES (?, ?)", {"x0", "szt"});
  int before = prepared();
  for (int i = 1; i < 50; ++i) {
    db_->Execute("INSERT INTO towar (nazwa, jm) VALUES (?, ?)", {QString("x%1").arg(i), "szt"});
    auto rs = db_->OpenRecordset("SELECT nazwa FROM towar WHERE id = ?", {i});
    EXPECT_EQ(rs->Field(0).toString(), QString("x%1").arg(i - 1));
  }
  EXPECT_LE(prepared(), before + 1);
}

// Rows written one after another through one recordset (and through a
// second one that takes over the cached INSERT) keep their own texts, of
// any length; fields named by literals are found whatever their case, and
// an unknown or non-ASCII literal is handled like the same name as a QString.
TEST_F(DbTest, RowAfterRowWritesKeepTheirOwnValues) {
  CreateTowar();
  const struct {
    const char* nazwa;
    const char* jm;
    QDateTime data;
  } rows[] = {
      {"Łódź ąęć", "kg", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))},
      {"a", "", QDateTime(QDate(999, 1, 2), QTime(0, 0, 1))},
      {"Żółw 1234", "m²", QDateTime(QDate(9999, 12, 31), QTime(12, 0, 0, 999))},
      {"x", "szt", QDateTime()},
  };
  for (int pass = 0; pass < 2; ++pass) {
    db_->Execute("DELETE FROM towar");
    {
      auto rs = db_->OpenRecordset("towar");
      for (const auto& r : rows) {
        rs->AddNew();
        rs->SetField("NAZWA", QString::fromUtf8(r.nazwa));
        rs->SetField("jm", QString::fromUtf8(r.jm));
        rs->SetField("Data", r.data);
        EXPECT_EQ(rs->Field("nazwa"), QString::fromUtf8(r.nazwa)) << "in the edit buffer";
        rs->Update();
      }
    }
    auto rs = db_->OpenRecordset("SELECT nazwa, jm, data, length(data) AS n FROM towar ORDER BY id");
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(r.nazwa) + ", pass " + std::to_string(pass));
      ASSERT_FALSE(rs->Eof());
      EXPECT_EQ(rs->Field("nazwa"), QString::fromUtf8(r.nazwa));
      EXPECT_EQ(rs->Field("JM"), QString::fromUtf8(r.jm));
      // Stored to the second: the milliseconds are dropped.
      QDateTime expected = r.data;
      if (expected.isValid())
        expected.setTime(QTime(expected.time().hour(), expected.time().minute(), expected.time().second()));
      EXPECT_EQ(rs->Field("data").toDateTime(), expected);
      if (r.data.isValid()) {
        EXPECT_EQ(rs->Field("n").toInt(), 19);
      }
      rs->MoveNext();
    }
    EXPECT_TRUE(rs->Eof());
  }

  auto rs = db_->OpenRecordset("towar");
  rs->AddNew();
  QString description;
  EXPECT_EQ(ErrorNumber([&] { rs->SetField("brak", 1); }, &description), db::errItemNotFound);
  EXPECT_EQ(description.contains("brak"), true) << description.toStdString();
  EXPECT_EQ(ErrorNumber([&] { rs->SetField("ilość", 1); }, &description), db::errItemNotFound);
  EXPECT_TRUE(description.contains(QStringLiteral("ilość"))) << description.toStdString();
  EXPECT_EQ(ErrorNumber([&] { rs->Field("brak"); }), db::errItemNotFound);
  rs->CancelUpdate();
  EXPECT_TRUE(rs->HasField("cena"));
  EXPECT_EQ(rs->Field("cena"), rs->Field(QStringLiteral("CENA")));

  // A text column tells Null from "", in a table and in a query.
  db_->Execute("DELETE FROM towar");
  db_->Execute("INSERT INTO towar (nazwa, jm, uwagi) VALUES ('a', '', NULL)");
  for (const char* source : {"towar", "SELECT jm, uwagi FROM towar"}) {
    auto text = db_->OpenRecordset(source);
    EXPECT_EQ(text->Field("jm"), QVariant(QString())) << source;
    EXPECT_TRUE(text->Field("jm").isValid()) << source;
    EXPECT_FALSE(text->Field("uwagi").isValid()) << source;
  }
}

// ---- Errors in Polish -------------------------------------------------------------------

// The user reads a Polish description; the engine's own text stays in the
// log for a developer.
TEST_F(DbTest, ErrorsArePolishWithoutTheEngineText) {
  CreateTowar();
  AddTowar("Młotek");
  const QString dir = testsupport::TempDir();
  QFile text(dir + "/tekst.zvd");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write(QByteArray(4096, 'x'));
  text.close();
  std::unique_ptr<db::Database> readOnly;
  struct Case {
    const char* what;
    std::function<void()> run;
    int number;
    QString description;  // the start of it
  } cases[] = {
      {"not a database", [&] { db::Database::Open(dir + "/tekst.zvd"); }, db::errCannotOpen,
       "Nie można otworzyć pliku '" + dir + "/tekst.zvd'. Plik nie jest bazą danych programu"},
      {"value too long", [&] { db_->Execute("UPDATE towar SET nazwa = 'abcdefghijk'"); },
       db::errFieldTooSmall, "Wartość jest za długa dla pola 'towar.nazwa'."},
      {"required value missing", [&] { db_->Execute("INSERT INTO towar (nazwa) VALUES ('x')"); },
       db::errRequiredNull, "Nie podano wymaganej wartości pola 'towar.jm'."},
      {"read-only database",
       [&] {
         readOnly = db::Database::Open(path_, QString(), true);
         readOnly->Execute("DELETE FROM towar");
       },
       db::errNotAllowed, "Nie można zapisać zmian: plik bazy danych jest tylko do odczytu."},
      {"table not found", [&] { db_->Execute("DELETE FROM nie_ma"); }, db::errNoSuchTable,
       "Nie znaleziono tabeli ani kwerendy 'nie_ma'"},
      {"disk full",
       [&] {
         db_->Execute("PRAGMA max_page_count = 1");
         db_->Execute("INSERT INTO towar (nazwa, jm, uwagi) VALUES ('Duży', 'szt', ?)",
                      {QString(20000, QChar('x'))});
       },
       db::errDiskError, "Brak wolnego miejsca na dysku."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.run();
      ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.Number(), c.number);
      EXPECT_TRUE(e.Description().startsWith(c.description)) << e.Description().toStdString();
      for (const char* english : {"constraint", "no such", "readonly", "database or disk", "not a database"})
        EXPECT_FALSE(e.Description().contains(QLatin1String(english))) << e.Description().toStdString();
    }
  }
}

// Sets or clears the immutable flag of a folder: nothing can be made or
// removed in it, whoever runs the program (root included, as the tests run).
bool SetFolderClosed(const QString& folder, bool closed) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = closed ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// A company folder closed to writes after the file was opened: the save
// cannot make (or remove) its journal beside the file. The user is told
// the folder cannot be written, not that the disk or the file is damaged,
// and the stored row stays as it was.
TEST_F(DbTest, FolderClosedDuringASaveIsSaidAsSuch) {
  CreateTowar();
  AddTowar("Młotek");
  const QString folder = QFileInfo(path_).absolutePath();
  if (!SetFolderClosed(folder, true)) GTEST_SKIP() << "the file system keeps no immutable flag";
  SetFolderClosed(folder, false);
  struct Case {
    const char* what;
    std::function<void()> save;
  } cases[] = {
      {"closed before the save",
       [&] {
         SetFolderClosed(folder, true);
         db::Transaction transaction(*db_);
         db_->Execute("UPDATE towar SET jm = 'kg'");
         transaction.Commit();
       }},
      {"closed while the save runs",
       [&] {
         db::Transaction transaction(*db_);
         db_->Execute("UPDATE towar SET jm = 'kg'");
         SetFolderClosed(folder, true);
         transaction.Commit();
       }},
      {"a single statement",
       [&] {
         SetFolderClosed(folder, true);
         db_->Execute("UPDATE towar SET jm = 'kg'");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString description;
    const int number = ErrorNumber(c.save, &description);
    SetFolderClosed(folder, false);
    if (db_->TransactionDepth() > 0) db_->Rollback();
    EXPECT_EQ(number, db::errNotAllowed);
    EXPECT_TRUE(description.startsWith(
        QStringLiteral("Nie można zapisać zmian: w folderze '%1' pliku bazy danych nie można zapisywać")
            .arg(folder)))
        << description.toStdString();
    EXPECT_FALSE(description.contains(QStringLiteral("dysk"))) << description.toStdString();
    EXPECT_EQ(db_->Scalar("SELECT jm FROM towar").toString(), QStringLiteral("szt"));
  }
  // Open again, the folder takes the save.
  db_->Execute("UPDATE towar SET jm = 'kg'");
  EXPECT_EQ(db_->Scalar("SELECT jm FROM towar").toString(), QStringLiteral("kg"));
}

// A company folder closed to writes at any point of a save, by its
// permissions (chmod, which stops root too while root's override is left
// out) or by the immutable flag: every failed save says the folder cannot be
// written, never that the file is read-only or the disk damaged, and the
// stored rows are whole, all old or all new.
TEST_F(DbTest, AFolderClosedAtAnyPointOfASaveIsSaidAsSuchEveryTime) {
  CreateTowar();
  AddTowar("Młotek");
  const QString folder = QFileInfo(path_).absolutePath();
  const QFileDevice::Permissions open =
      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  const bool immutable = SetFolderClosed(folder, true);
  SetFolderClosed(folder, false);
  struct Means {
    const char* what;
    std::function<void(bool closed)> set;
  };
  std::vector<Means> means{{"chmod", [&](bool closed) {
                              QFile::setPermissions(
                                  folder, closed ? QFileDevice::ReadOwner | QFileDevice::ExeOwner : open);
                            }}};
  if (immutable) means.push_back({"immutable", [&](bool closed) { SetFolderClosed(folder, closed); }});
  // The save's steps; the folder is closed before the step of the try.
  const std::vector<std::function<void(db::Transaction&)>> steps{
      [&](db::Transaction&) { db_->Execute("UPDATE towar SET jm = 'kg'"); },
      [&](db::Transaction&) { db_->Execute("INSERT INTO towar (nazwa, jm) VALUES ('Gwóźdź', 'kg')"); },
      [&](db::Transaction&) { db_->Execute("UPDATE towar SET cena = 2"); },
      [&](db::Transaction& t) { t.Commit(); },
  };
  int tries = 0, refused = 0;
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round)
    for (const Means& m : means)
      for (size_t at = 0; at <= steps.size(); ++at) {
        SCOPED_TRACE(QStringLiteral("%1, round %2, closed before step %3")
                         .arg(m.what)
                         .arg(round)
                         .arg(at)
                         .toStdString());
        ++tries;
        QString description;
        int number = 0;
        {
          testsupport::WithoutRootsOverride asAUser;
          number = ErrorNumber(
              [&] {
                if (at == steps.size()) {
                  // A single statement, outside any transaction.
                  m.set(true);
                  db_->Execute("INSERT INTO towar (nazwa, jm) VALUES ('Gwóźdź', 'kg')");
                  return;
                }
                db::Transaction transaction(*db_);
                for (size_t i = 0; i < steps.size(); ++i) {
                  if (i == at) m.set(true);
                  steps[i](transaction);
                }
              },
              &description);
          m.set(false);
        }
        if (db_->TransactionDepth() > 0) db_->Rollback();
        EXPECT_EQ(number, db::errNotAllowed) << description.toStdString();
        if (number == db::errNotAllowed) ++refused;
        EXPECT_TRUE(description.startsWith(
            QStringLiteral("Nie można zapisać zmian: w folderze '%1' pliku bazy danych nie można zapisywać")
                .arg(folder)))
            << description.toStdString();
        const qint64 count = db_->Scalar("SELECT COUNT(*) FROM towar").toLongLong();
        const QString jm = db_->Scalar("SELECT group_concat(DISTINCT jm) FROM towar").toString();
        EXPECT_TRUE((count == 1 && jm == QStringLiteral("szt")) || (count == 2 && jm == QStringLiteral("kg")))
            << count << " " << jm.toStdString();
        // A save that got through all the same is undone for the next try.
        if (count == 2) {
          db_->Execute("DELETE FROM towar WHERE nazwa = 'Gwóźdź'");
          db_->Execute("UPDATE towar SET jm = 'szt', cena = 0");
        }
      }
  // Every way this machine offers (the immutable flag only where the file
  // system keeps it and the test may set it, as root) closed the folder
  // before every step of every round, and each of those saves was refused.
  EXPECT_EQ(tries, kRounds * int(means.size()) * int(steps.size() + 1));
  EXPECT_EQ(refused, tries);
  db_->Execute("UPDATE towar SET jm = 'kg'");
  EXPECT_EQ(db_->Scalar("SELECT jm FROM towar").toString(), QStringLiteral("kg"));
}

// ---- Files from elsewhere -----------------------------------------------------------------

// Triggers and views are what a crafted file would use against the
// program's own saves; the program makes neither, and opens no file that
// has one. The connection also refuses to write the schema itself.
TEST_F(DbTest, FilesWithTriggersOrViewsAreRefusedUntouched) {
  CreateTowar();
  AddTowar("Młotek");
  db_->Execute("CREATE TRIGGER zly AFTER UPDATE ON towar BEGIN DELETE FROM towar; END");
  db_->Close();
  QFile file(path_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  for (bool readOnly : {false, true}) {
    QString description;
    EXPECT_EQ(ErrorNumber([&] { db::Database::Open(path_, QString(), readOnly); }, &description),
              db::errCannotOpen);
    EXPECT_TRUE(description.contains(QStringLiteral("obiekty, których program nie tworzy")))
        << description.toStdString();
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  file.close();

  const QString viewPath = testsupport::TempDir() + "/widok.zvd";
  {
    auto other = db::Database::Create(viewPath);
    other->Execute("CREATE TABLE a (x)");
    other->Execute("CREATE VIEW v AS SELECT x FROM a");
  }
  EXPECT_EQ(ErrorNumber([&] { db::Database::Open(viewPath); }), db::errCannotOpen);

  auto clean = db::Database::Create(testsupport::TempDir() + "/czysty.zvd");
  EXPECT_NE(ErrorNumber([&] {
              clean->Execute("PRAGMA writable_schema = ON");
              clean->Execute("UPDATE sqlite_master SET sql = 'x'");
            }),
            0);
}

// ---- Stored formulas under a budget ---------------------------------------------------------

TEST_F(DbTest, StoredFormulasThatWorkTooLongOrTooLargeAreRefused) {
  CreateTowar();
  for (int i = 0; i < 12; ++i) AddTowar(QStringLiteral("T%1").arg(i));
  QString joins = "SELECT count(*) FROM towar t0";
  for (int i = 1; i < 8; ++i) joins += QStringLiteral(", towar t%1").arg(i);
  QString growing = "'xxxxxxxxxx'";
  for (int i = 0; i < 7; ++i) growing = "replace(" + growing + ", 'x', 'xxxxxxxxxx')";
  const QString cases[] = {
      joins,                                                              // 12^8 rows to count
      "SELECT length(" + growing + ")",                                   // a text of 100 million characters
      "SELECT 1 FROM towar WHERE nazwa = '" + QString(70000, 'a') + "'",  // too long a text
  };
  for (const QString& sql : cases) {
    SCOPED_TRACE(sql.left(60).toStdString());
    EXPECT_EQ(ErrorNumber([&] {
                auto rs = db_->OpenStoredQuery(sql);
                while (!rs->Eof()) rs->MoveNext();
              }),
              db::errNotAllowed);
  }
  // The budget is the stored text's alone: the program's own statements and
  // an ordinary formula run as before.
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM towar t0, towar t1, towar t2, towar t3, towar t4").toLongLong(),
            248832);
  auto rs = db_->OpenStoredQuery("SELECT FORMAT(count(*), '0') FROM towar t0, towar t1, towar t2");
  EXPECT_EQ(rs->Field(0).toString(), "1728");
}

// ---- Dates as VB holds them --------------------------------------------------------------

TEST_F(DbTest, SerialDatesReadAsVbReadsThem) {
  // -1.25 is a day and a quarter before 1899-12-30 in whole days, with the
  // fraction counted forward from midnight: 1899-12-29 06:00.
  const QDateTime expected(QDate(1899, 12, 29), QTime(6, 0));
  EXPECT_EQ(vb::CDate(-1.25), expected);
  CreateTowar();
  AddTowar("Data");
  for (const QVariant& value : {QVariant(-1.25), QVariant(vb::CDate(-1.25))}) {
    auto rs = db_->OpenRecordset("towar");
    rs->Edit();
    rs->SetField("data", value);
    rs->Update();
    EXPECT_EQ(db_->OpenRecordset("towar")->Field("data"), QVariant(expected));
    EXPECT_EQ(db_->Scalar("SELECT substr(data, 1) FROM towar"), QVariant(QString("1899-12-29 06:00:00")));
    EXPECT_EQ(db_->Scalar("SELECT DAY(data) FROM towar"), qlonglong(29));
  }
  EXPECT_EQ(db_->Scalar("SELECT DAY(-1.25)"), qlonglong(29));
  EXPECT_EQ(db_->Scalar("SELECT FORMAT(-1.25, 'yyyy-mm-dd hh:nn')"), QString("1899-12-29 06:00"));
}

// A stored date reads as the very QDateTime(date, time) would be, in zones
// with daylight saving time too: on the days of the change (times in the
// hour that does not exist stay their text, as such a QDateTime is no
// date), around them and far from them. Each zone is read on a thread of
// its own, which starts with nothing learnt about any day.
TEST_F(DbTest, StoredDatesReadAsLocalDateTimesAcrossDaylightSaving) {
  CreateTowar();
  QStringList texts;
  const QDate days[] = {QDate(2024, 3, 30),  QDate(2024, 3, 31),  QDate(2024, 4, 1),   QDate(2024, 10, 26),
                        QDate(2024, 10, 27), QDate(2024, 10, 28), QDate(2023, 10, 8),  QDate(2024, 4, 7),
                        QDate(2018, 11, 4),  QDate(2019, 2, 17),  QDate(1985, 6, 15),  QDate(1970, 1, 1),
                        QDate(1960, 7, 1),   QDate(2040, 3, 25),  QDate(2099, 10, 25), QDate(1900, 1, 1)};
  for (const QDate& day : days)
    for (int minute = 0; minute < 24 * 60; minute += 15)
      texts << day.toString(Qt::ISODate) + QTime(minute / 60, minute % 60, minute % 7).toString(" HH:mm:ss");
  texts << "2024-03-31 00:00:00"
        << "2024-03-31 23:59:59"
        << "2024-10-27 02:59:59"
        << "2024-10-27 03:00:00";
  {
    db::Transaction tx(*db_);
    for (qsizetype i = 0; i < texts.size(); ++i)
      db_->Execute("INSERT INTO towar (nazwa, jm, data) VALUES (?, 'szt', ?)",
                   {QString::number(i), texts.at(i)});
    tx.Commit();
  }
  const QByteArray before = qgetenv("TZ");
  const bool had = qEnvironmentVariableIsSet("TZ");
  for (const char* zone : {"Europe/Warsaw", "America/Sao_Paulo", "Australia/Lord_Howe", "UTC"}) {
    SCOPED_TRACE(zone);
    qputenv("TZ", zone);
    tzset();
    int gaps = 0, rows = 0;
    std::thread reader([&] {
      auto rs = db_->OpenRecordset("SELECT data FROM towar ORDER BY id");
      for (qsizetype i = 0; !rs->Eof(); rs->MoveNext(), ++i) {
        const QString& text = texts.at(i);
        const QDateTime expected(QDate::fromString(text.left(10), Qt::ISODate),
                                 QTime::fromString(text.mid(11), "HH:mm:ss"));
        const QVariant value = rs->Field(0);
        ++rows;
        if (!expected.isValid()) {
          ++gaps;
          EXPECT_EQ(value, QVariant(text));
          continue;
        }
        const QDateTime read = value.toDateTime();
        EXPECT_EQ(value.typeId(), QMetaType::QDateTime) << text.toStdString();
        // A time the clock shows twice (the hour after the change back) is
        // either moment in Qt's own QDateTime too, by what the C library
        // was asked last: both are that time of that day.
        const qint64 at = expected.toMSecsSinceEpoch();
        const bool twice = QDateTime::fromMSecsSinceEpoch(at - 3600000).time() == expected.time() ||
                           QDateTime::fromMSecsSinceEpoch(at + 3600000).time() == expected.time() ||
                           QDateTime::fromMSecsSinceEpoch(at - 1800000).time() == expected.time() ||
                           QDateTime::fromMSecsSinceEpoch(at + 1800000).time() == expected.time();
        if (twice) {
          EXPECT_EQ(read.date(), expected.date());
          EXPECT_EQ(read.time(), expected.time());
          continue;
        }
        quint64 a = 0, b = 0;
        std::memcpy(&a, static_cast<const void*>(&read), sizeof a);
        std::memcpy(&b, static_cast<const void*>(&expected), sizeof b);
        EXPECT_EQ(a, b) << text.toStdString();
        EXPECT_EQ(read.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch()) << text.toStdString();
        EXPECT_EQ(read.offsetFromUtc(), expected.offsetFromUtc()) << text.toStdString();
        EXPECT_EQ(read.isDaylightTime(), expected.isDaylightTime()) << text.toStdString();
        EXPECT_EQ(read.addDays(1), expected.addDays(1)) << text.toStdString();
        EXPECT_EQ(rs->ValueDateTime(0), expected) << text.toStdString();
      }
    });
    reader.join();
    EXPECT_EQ(rows, texts.size());
    // Warsaw skips 02:00-03:00 on 2024-03-31 and 2040-03-25 (four quarters
    // of each listed).
    if (qstrcmp(zone, "Europe/Warsaw") == 0) {
      EXPECT_EQ(gaps, 8);
    }
    if (qstrcmp(zone, "UTC") == 0) {
      EXPECT_EQ(gaps, 0);
    }
  }
  if (had)
    qputenv("TZ", before);
  else
    qunsetenv("TZ");
  tzset();
}

// Dates outside VB's range and impossible stored dates are no dates: the
// functions give Null or the text as it is, never a wrapped-around number.
TEST_F(DbTest, DatesOutsideVbsRangeGiveNullOrTheirText) {
  struct Case {
    const char* expr;
    QVariant expected;
  } cases[] = {
      {"FORMAT('2024-13-45', '0')", QString("2024-13-45")},
      {"FORMAT('2024-13-45', 'yyyy')", QString("2024-13-45")},
      {"FORMAT(1e300, 'yyyy-mm-dd')", QString("")},
      {"YEAR(1e300)", QVariant()},
      {"MONTH(-1e300)", QVariant()},
      {"DAY('2024-02-30')", QVariant()},
      {"YEAR('0099-12-31 00:00:00')", QVariant()},
      {"YEAR('0100-01-01 00:00:00')", qlonglong(100)},
      {"YEAR(2958465)", qlonglong(9999)},
      {"YEAR(2958466)", QVariant()},
      {"DATEDIFF('m', -100000000000, 100000000000)", QVariant()},
      {"DATEDIFF('s', -657434, 2958465)", qlonglong(312413673600)},
  };
  for (const Case& c : cases) {
    QVariant v = db_->Scalar(QStringLiteral("SELECT ") + c.expr);
    EXPECT_EQ(v, c.expected) << c.expr << " gave " << v.toString().toStdString();
  }
  // Stored in a date field, such a text reads back as it is.
  CreateTowar();
  db_->Execute("INSERT INTO towar (nazwa, jm, data) VALUES ('a', 'szt', '2024-13-45')");
  db_->Execute("INSERT INTO towar (nazwa, jm, data) VALUES ('b', 'szt', '0001-01-01 00:00:00')");
  EXPECT_EQ(Column("SELECT data FROM towar ORDER BY id"), (QStringList{"2024-13-45", "0001-01-01 00:00:00"}));
  auto rs = db_->OpenRecordset("towar");
  EXPECT_EQ(rs->Field("data"), QVariant(QString("2024-13-45")));
  // A number outside VB's dates cannot be stored as a date.
  rs->Edit();
  EXPECT_EQ(ErrorNumber([&] {
              rs->SetField("data", 1e300);
              rs->Update();
            }),
            db::errDataConversion);
  rs->CancelUpdate();
  rs->Edit();
  EXPECT_EQ(ErrorNumber([&] {
              rs->SetField("data", QDate(50, 1, 1));
              rs->Update();
            }),
            db::errDataConversion);
}

}  // namespace

// ---- Column changes ----------------------------------------------------------------------

namespace {

// A small invoice-like table: counter, a text that becomes a number or the
// other way round, and its index.
class ColumnChangeTest : public DbTest {
 protected:
  void CreateFaktury(int valueType, int valueSize = 0) {
    TableDef t;
    t.name = "faktury";
    t.fields = {Counter(),
                F("kod", valueType, valueSize, false, true, valueType == db::dbText ? "\"x\"" : "0"),
                F("uwagi", db::dbText, 50)};
    t.indexes = {I("PrimaryKey", {"id"}, true, true), I("kod", {"kod"})};
    db_->CreateTable(t);
  }
  // The table's columns, indexes and rows (each value with its type), as
  // text.
  QStringList TableText() {
    QStringList out;
    for (const FieldDef& f : db_->Fields("faktury"))
      out << QString("%1 %2 %3 %4 %5")
                 .arg(f.name)
                 .arg(f.type)
                 .arg(f.size)
                 .arg(f.required)
                 .arg(f.defaultValue.toString());
    for (const IndexDef& index : db_->Indexes("faktury")) out << index.name + ": " + index.fields.join(',');
    for (auto rs = db_->OpenRecordset("faktury"); !rs->Eof(); rs->MoveNext()) {
      QStringList values;
      for (int i = 0; i < rs->FieldCount(); ++i)
        values << (rs->Field(i).isValid() ? rs->Field(i).toString() + ":" + rs->Field(i).typeName()
                                          : QStringLiteral("<Null>"));
      out << values.join('|');
    }
    return out;
  }
  QVariantList Values(const QString& column) {
    QVariantList out;
    for (auto rs = db_->OpenRecordset("SELECT " + column + " FROM faktury ORDER BY id"); !rs->Eof();
         rs->MoveNext())
      out << rs->Field(0);
    return out;
  }
};

}  // namespace

TEST_F(ColumnChangeTest, TypeChangeConvertsEveryValueAsAssigningItDoes) {
  struct Case {
    const char* what;
    int fromType;
    int fromSize;
    QVariant stored;
    const char* statement;  // the new type as the upgrade writes it
    int toType;
    int toSize;
    QVariant expected;  // invalid with an error number below: the change fails
    int error;
  };
  const QString longText(255, u'a');
  const Case cases[] = {
      {"decimal comma to Double", db::dbText, 50, "12,5", "DOUBLE", db::dbDouble, 0, 12.5, 0},
      {"a VAT word is no number", db::dbText, 50, "zw.", "DOUBLE", db::dbDouble, 0, QVariant(),
       db::errDataConversion},
      {"Long to text", db::dbLong, 0, 25, "TEXT", db::dbText, 255, "25", 0},
      {"Double to text with the comma", db::dbDouble, 0, 12.5, "TEXT", db::dbText, 255, "12,5", 0},
      {"half rounds to even, up", db::dbText, 50, "5,5", "INTEGER", db::dbLong, 0, qlonglong(6), 0},
      {"half rounds to even, down", db::dbText, 50, "4,5", "INTEGER", db::dbLong, 0, qlonglong(4), 0},
      {"too long for the new size", db::dbText, 50, QString(21, u'x'), "TEXT(20)", db::dbText, 20, QVariant(),
       db::errFieldTooSmall},
      {"255 characters into a Memo", db::dbText, 255, longText, "NOTE", db::dbMemo, 0, longText, 0},
      {"Null stays Null", db::dbText, 50, QVariant(), "DOUBLE", db::dbDouble, 0, QVariant(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " (" + c.statement + ")");
    db_->Execute("DROP TABLE IF EXISTS faktury");
    db_->Execute("DELETE FROM _kolvane_fields WHERE tbl = 'faktury'");
    db_->Execute("DELETE FROM _kolvane_indexes WHERE tbl = 'faktury'");
    db_.reset();
    db_ = db::Database::Open(path_);
    CreateFaktury(c.fromType, c.fromSize);
    db_->Execute("INSERT INTO faktury (kod, uwagi) VALUES (?, 'pierwsza')", {c.stored});
    db::FieldDef field = F("kod", c.toType, c.toSize);
    QString description;
    const int error = ErrorNumber([&] { db_->AlterField("faktury", field); }, &description);
    EXPECT_EQ(error, c.error) << description.toStdString();
    const QVector<FieldDef> fields = db_->Fields("faktury");
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[1].name, "kod") << "the column keeps its place";
    if (c.error) {
      EXPECT_EQ(fields[1].type, c.fromType) << "a failed change leaves the table as it was";
      EXPECT_EQ(Values("kod"), QVariantList{c.stored});
      continue;
    }
    EXPECT_EQ(fields[1].type, c.toType);
    if (c.toType == db::dbText) {
      EXPECT_EQ(fields[1].size, c.toSize);
    }
    EXPECT_EQ(Values("kod"), QVariantList{c.expected});
    EXPECT_EQ(Values("uwagi"), QVariantList{"pierwsza"});
  }
}

TEST_F(ColumnChangeTest, ChangedColumnKeepsItsDefaultItsIndexAndTakesEmptyText) {
  CreateFaktury(db::dbText, 6);
  db_->Execute("INSERT INTO faktury (kod) VALUES ('00-950')");
  db_->AlterField("faktury", F("kod", db::dbText, 255, true, false));
  bool indexed = false;
  for (const IndexDef& index : db_->Indexes("faktury"))
    indexed = indexed || (index.name == "kod" && index.fields == QStringList{"kod"});
  EXPECT_TRUE(indexed);
  const FieldDef kod = db_->Fields("faktury")[1];
  EXPECT_EQ(kod.defaultValue.toString(), "\"x\"");
  EXPECT_FALSE(kod.required) << "a changed column is not required";
  EXPECT_TRUE(kod.allowZeroLength);
  db_->Execute("INSERT INTO faktury (kod) VALUES ('')");
  db_->Execute("INSERT INTO faktury (kod) VALUES (NULL)");
  db_->Execute("INSERT INTO faktury (uwagi) VALUES ('domyślna')");
  EXPECT_EQ(Values("kod"), (QVariantList{"00-950", "", QVariant(), "x"}));
  auto plan = db_->OpenRecordset("EXPLAIN QUERY PLAN SELECT * FROM faktury WHERE kod = 'x'");
  EXPECT_TRUE(plan->Field("detail").toString().contains("INDEX"));
}

TEST_F(ColumnChangeTest, CounterGoesOnAfterTheHighestIdEverUsed) {
  CreateFaktury(db::dbText, 50);
  for (int i = 0; i < 3; ++i) db_->Execute("INSERT INTO faktury (kod) VALUES ('1')");
  db_->Execute("DELETE FROM faktury WHERE id = 3");
  db_->AlterField("faktury", F("kod", db::dbDouble));
  {
    auto rs = db_->OpenRecordset("faktury");
    rs->AddNew();
    EXPECT_EQ(rs->Field("id").toLongLong(), 4) << "id 3 was used once";
    rs->Update();
    // An id handed out by AddNew and never stored counts as used, too.
    rs->AddNew();
    rs->CancelUpdate();
  }
  db_->AlterField("faktury", F("kod", db::dbText, 20));
  db_->Execute("INSERT INTO faktury (kod) VALUES ('a')");
  EXPECT_EQ(db_->Scalar("SELECT max(id) FROM faktury").toLongLong(), 6);
}

// Two columns changed in one rebuild leave the table the two changes one
// after the other leave; one that cannot change leaves it as it was.
TEST_F(ColumnChangeTest, SeveralColumnsInOneRebuildAsOneAfterTheOther) {
  const auto table = [this] { return TableText(); };
  const auto fill = [this] {
    CreateFaktury(db::dbText, 50);
    db_->Execute("INSERT INTO faktury (kod, uwagi) VALUES ('12,5', '7')");
    db_->Execute("INSERT INTO faktury (kod, uwagi) VALUES (NULL, '')");
    db_->Execute("INSERT INTO faktury (kod, uwagi) VALUES ('3', NULL)");
  };
  fill();
  db_->AlterField("faktury", F("kod", db::dbDouble));
  db_->AlterField("faktury", F("uwagi", db::dbMemo));
  const QStringList oneByOne = table();
  db_->DropTable("faktury");
  fill();
  db_->AlterFields("faktury", {F("kod", db::dbDouble), F("uwagi", db::dbMemo)});
  EXPECT_EQ(table(), oneByOne);

  db_->DropTable("faktury");
  fill();
  const QStringList before = table();
  db_->Execute("INSERT INTO faktury (kod, uwagi) VALUES ('1', 'zw.')");
  const QStringList withWord = table();
  const int error = ErrorNumber([&] {
    db_->AlterFields("faktury", {F("kod", db::dbDouble), F("uwagi", db::dbDouble)});
  });
  EXPECT_EQ(error, db::errDataConversion);
  EXPECT_EQ(table(), withWord);
  EXPECT_NE(before, withWord);
}

// Columns added together leave the table adding them one after the other
// leaves: the existing rows Null (a Yes/No column No), new rows with the
// defaults; one that cannot be added adds none of them.
TEST_F(ColumnChangeTest, SeveralColumnsAddedTogetherAsOneAfterTheOther) {
  const QVector<FieldDef> added = {
      F("symbol", db::dbText, 20, false, true, "\"S\""), F("zaplacono", db::dbBoolean, 0, false, false, "-1"),
      F("ile", db::dbDouble, 0, false, false, "0"), F("opis", db::dbText, 50), F("wyslano", db::dbBoolean)};
  const auto table = [this] { return TableText(); };
  const auto fill = [this] {
    CreateFaktury(db::dbText, 50);
    db_->Execute("INSERT INTO faktury (kod, uwagi) VALUES ('1', 'a')");
    db_->Execute("INSERT INTO faktury (kod, uwagi) VALUES ('2', NULL)");
  };
  fill();
  for (const FieldDef& f : added) db_->AddField("faktury", f);
  db_->Execute("INSERT INTO faktury (kod) VALUES ('3')");
  const QStringList oneByOne = table();
  db_->DropTable("faktury");
  fill();
  db_->AddFields("faktury", added);
  db_->Execute("INSERT INTO faktury (kod) VALUES ('3')");
  EXPECT_EQ(table(), oneByOne);
  EXPECT_TRUE(
      oneByOne.contains("1:qlonglong|1:QString|a:QString|<Null>|false:bool|<Null>|<Null>|false:bool") &&
      oneByOne.contains("3:qlonglong|3:QString|<Null>|S:QString|true:bool|0:double|<Null>|false:bool"))
      << oneByOne.join('\n').toStdString();

  const QStringList before = table();
  EXPECT_EQ(ErrorNumber([&] {
              db_->AddFields("faktury", {F("nowa", db::dbText, 10), F("ile", db::dbDouble)});
            }),
            db::errObjectExists);
  EXPECT_EQ(ErrorNumber([&] {
              db_->AddFields("faktury", {F("nowa", db::dbText, 10), F("wymagana", db::dbLong, 0, true)});
            }),
            db::errRequiredNull);
  EXPECT_EQ(table(), before);
}

TEST_F(ColumnChangeTest, RenameAndDropKeepTheRestAndMoveTheRules) {
  CreateFaktury(db::dbText, 6);
  db_->Execute("INSERT INTO faktury (kod, uwagi) VALUES ('00-950', 'u')");
  db_->RenameField("faktury", "kod", "kod_pocztowy");
  EXPECT_EQ(Values("kod_pocztowy"), QVariantList{"00-950"});
  EXPECT_FALSE(db_->FieldExists("faktury", "kod"));
  EXPECT_EQ(db_->Indexes("faktury")[1].fields, QStringList{"kod_pocztowy"});
  QString description;
  EXPECT_EQ(ErrorNumber([&] { db_->Execute("UPDATE faktury SET kod_pocztowy = '1234567'"); }, &description),
            db::errFieldTooSmall);
  EXPECT_TRUE(description.contains("faktury.kod_pocztowy")) << description.toStdString();
  EXPECT_EQ(ErrorNumber([&] { db_->RenameField("faktury", "kod_pocztowy", "uwagi"); }), db::errObjectExists);

  db_->DropField("faktury", "kod_pocztowy");
  EXPECT_FALSE(db_->FieldExists("faktury", "kod_pocztowy"));
  EXPECT_EQ(db_->Indexes("faktury").size(), 1) << "the index on the column goes with it";
  EXPECT_EQ(Values("uwagi"), QVariantList{"u"});
  db_->AddField("faktury", F("kod_pocztowy", db::dbText, 255));
  db_->Execute("UPDATE faktury SET kod_pocztowy = '1234567'");  // the old size rule is gone
  EXPECT_EQ(ErrorNumber([&] { db_->DropField("faktury", "brak"); }), db::errItemNotFound);
  // The file opens again: nothing the rebuild left behind looks foreign.
  db_.reset();
  db_ = db::Database::Open(path_);
  EXPECT_EQ(Values("kod_pocztowy"), QVariantList{"1234567"});
}

TEST_F(ColumnChangeTest, CounterAddedToATableWithRowsNumbersThemInStoredOrder) {
  TableDef t;
  t.name = "opcje_sposob";
  t.fields = {F("nazwa", db::dbText, 50)};
  db_->CreateTable(t);
  for (const char* name : {"gotówka", "przelew", "karta"})
    db_->Execute("INSERT INTO opcje_sposob VALUES (?)", {name});
  db_->AddField("opcje_sposob", Counter());
  QStringList rows;
  for (auto rs = db_->OpenRecordset("SELECT id, nazwa FROM opcje_sposob ORDER BY id"); !rs->Eof();
       rs->MoveNext())
    rows << rs->Field("id").toString() + "=" + rs->Field("nazwa").toString();
  EXPECT_EQ(rows, (QStringList{"1=gotówka", "2=przelew", "3=karta"}));
  auto rs = db_->OpenRecordset("opcje_sposob");
  rs->AddNew();
  EXPECT_EQ(rs->Field("id").toLongLong(), 4);
  rs->SetField("nazwa", "czek");
  rs->Update();
  EXPECT_EQ(db_->Fields("opcje_sposob").last().attributes, db::dbFixedField | db::dbAutoIncrField);
  EXPECT_EQ(ErrorNumber([&] { db_->AddField("opcje_sposob", Counter("drugi")); }), db::errNotAllowed);
}

TEST_F(ColumnChangeTest, FailedChangeInsideATransactionLeavesTheOuterOneUsable) {
  CreateFaktury(db::dbText, 50);
  db_->Execute("INSERT INTO faktury (kod) VALUES ('zw.')");
  db::Transaction outer(*db_);
  db_->Execute("INSERT INTO faktury (kod) VALUES ('1')");
  EXPECT_EQ(ErrorNumber([&] { db_->AlterField("faktury", F("kod", db::dbDouble)); }), db::errDataConversion);
  EXPECT_EQ(db_->TransactionDepth(), 1);
  EXPECT_EQ(Values("kod"), (QVariantList{"zw.", "1"}));
  outer.Commit();
  EXPECT_FALSE(db_->TableExists("_kolvane_rebuild"));
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM sqlite_master WHERE name = '_kolvane_rebuild'").toInt(), 0);
}

// Rows edited in one statement are the rows a walk of the table's recordset
// leaves (Edit, SetField, Update where something was set), for values of
// every kind at the edges of their conversions; a value a column refuses
// fails the edit with the walk's error and leaves the table as it was.
TEST_F(ColumnChangeTest, RowsEditedInOneStatementAsARecordsetEditsThem) {
  const QStringList columns = {"kod", "uwagi", "ile", "tak", "dnia", "krotki"};
  const auto fill = [this] {
    TableDef t;
    t.name = "faktury";
    t.fields = {Counter(),
                F("kod", db::dbText, 50),
                F("uwagi", db::dbMemo),
                F("ile", db::dbDouble),
                F("tak", db::dbBoolean),
                F("dnia", db::dbDate),
                F("krotki", db::dbText, 4),
                F("stala", db::dbLong)};
    t.indexes = {I("PrimaryKey", {"id"}, true, true), I("kod", {"kod"})};
    db_->CreateTable(t);
    const char* texts[] = {nullptr, "",   "abc", "1,5",   "1.5",     " 2 ",
                           "1e3",   "-0", "zw.", "0,004", "1 234,5", "12"};
    int n = 0;
    for (const char* text : texts) {
      const QVariant value = text ? QVariant(QString::fromUtf8(text)) : QVariant();
      db_->Execute(
          "INSERT INTO faktury (kod, uwagi, ile, tak, dnia, krotki, stala) VALUES (?, ?, ?, ?, ?, ?, ?)",
          {value, value, n % 3 == 0 ? QVariant() : QVariant(n * 0.1 - 0.35), n % 2 ? -1 : 0,
           n % 4 == 0 ? QVariant() : QVariant(QDateTime(QDate(2024, 1, n + 1), QTime(10, 30))),
           n % 5 == 0 ? QVariant() : QVariant(QString::number(n)), n});
      ++n;
    }
  };
  // One edit of the values as Field reads them: each column where its
  // value is not a number by the Polish locale gets a value of another
  // kind, a Null or the value of another column.
  const auto plan = [](const QVariantList& values, QVector<std::pair<int, QVariant>>* sets) {
    const auto numeric = [](const QVariant& v) { return vb::IsNumberType(v) || vb::IsNumeric(v); };
    if (!numeric(values.at(0))) sets->append({0, 0});
    if (!numeric(values.at(1))) sets->append({1, values.at(1).isValid() ? QVariant(12.5) : QVariant()});
    if (!values.at(2).isValid()) sets->append({2, QStringLiteral("12,5")});
    if (values.at(3).toBool()) sets->append({3, QVariant()});
    if (values.at(4).isValid() && values.at(4).toDateTime().date().day() % 2)
      sets->append({4, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))});
    if (values.at(5).isValid()) sets->append({5, values.at(5).toInt() * 7});
    // A row with nothing to do is written with nothing set: it stays as it is.
    return values.at(0).toString() != QStringLiteral("12");
  };
  fill();
  const auto walk = [&] {
    auto rs = db_->OpenRecordset("faktury");
    for (; !rs->Eof(); rs->MoveNext()) {
      rs->Edit();
      QVariantList values;
      for (const QString& c : columns) values << rs->Field(c);
      QVector<std::pair<int, QVariant>> sets;
      const bool write = plan(values, &sets);
      for (const auto& [at, value] : sets) rs->SetField(columns.at(at), value);
      if (write)
        rs->Update();
      else
        rs->CancelUpdate();
    }
  };
  const auto inOneStatement = [&] {
    db_->EditRows("faktury", columns, [&](db::Database::EditedRow& row) {
      QVector<std::pair<int, QVariant>> sets;
      const bool write = plan(row.values, &sets);
      for (const auto& [at, value] : sets) row.Set(at, value);
      return write;
    });
  };
  const QStringList before = TableText();
  walk();
  const QStringList walked = TableText();
  EXPECT_NE(walked, before);
  db_->DropTable("faktury");
  fill();
  inOneStatement();
  EXPECT_EQ(TableText(), walked);

  // In the eighth row: five characters do not fit the four of krotki, and
  // "abc" is no number for ile.
  for (const auto& [value, column] :
       {std::pair<const char*, const char*>{"77777", "krotki"}, {"abc", "ile"}}) {
    db_->DropTable("faktury");
    fill();
    const QStringList unchanged = TableText();
    const auto failing = [&, value = value,
                          column = column](const std::function<void(const QString&, const QVariant&)>& set) {
      set(QString::fromLatin1(column), QString::fromLatin1(value));
    };
    int walkError = 0;
    QString walkText;
    {
      db::Transaction t(*db_);
      walkError = ErrorNumber(
          [&] {
            auto rs = db_->OpenRecordset("faktury");
            for (; !rs->Eof(); rs->MoveNext()) {
              rs->Edit();
              if (rs->Field("stala").toInt() == 7)
                failing([&](const QString& c, const QVariant& v) { rs->SetField(c, v); });
              rs->SetField("kod", "nowy");
              rs->Update();
            }
          },
          &walkText);
    }
    QString oneText;
    const int oneError = ErrorNumber(
        [&] {
          db_->EditRows("faktury", {"kod", "krotki", "ile", "stala"}, [&](db::Database::EditedRow& row) {
            if (row.values.at(3).toInt() == 7)
              failing([&](const QString& c, const QVariant& v) { row.Set(c == "krotki" ? 1 : 2, v); });
            row.Set(0, QStringLiteral("nowy"));
            return true;
          });
        },
        &oneText);
    EXPECT_NE(walkError, 0) << column;
    EXPECT_EQ(oneError, walkError) << column;
    EXPECT_EQ(oneText, walkText) << column;
    EXPECT_EQ(TableText(), unchanged) << column;
  }
  EXPECT_EQ(
      ErrorNumber([&] { db_->EditRows("faktury", {"brak"}, [](db::Database::EditedRow&) { return true; }); }),
      db::errItemNotFound);
  EXPECT_EQ(
      ErrorNumber([&] { db_->EditRows("faktury", {"id"}, [](db::Database::EditedRow&) { return true; }); }),
      db::errNotAllowed);
}

// Columns added to a table with rows leave every rule of the table in force:
// the old columns' and the new ones' sizes and zero lengths are checked on
// the next writes, and a text default that breaks its own column's rule is
// refused as before.
TEST_F(ColumnChangeTest, ColumnsAddedToATableWithRowsKeepEveryRuleInForce) {
  CreateFaktury(db::dbText, 6);
  db_->Execute("INSERT INTO faktury (kod, uwagi) VALUES ('00-950', 'u')");
  db_->AddFields("faktury", {F("symbol", db::dbText, 3), F("ile", db::dbDouble, 0, false, false, "0"),
                             F("opis", db::dbText, 10, false, false)});
  EXPECT_EQ(Values("symbol"), QVariantList{QVariant()});
  for (const char* update : {"UPDATE faktury SET kod = '1234567'", "UPDATE faktury SET symbol = 'ABCD'",
                             "UPDATE faktury SET opis = ''"})
    EXPECT_NE(ErrorNumber([&] { db_->Execute(QString::fromLatin1(update)); }), 0) << update;
  db_->Execute("UPDATE faktury SET symbol = 'ABC', opis = 'x'");
  EXPECT_EQ(Values("symbol"), QVariantList{"ABC"});
  const QStringList before = TableText();
  EXPECT_NE(
      ErrorNumber([&] { db_->AddFields("faktury", {F("znak", db::dbText, 2, false, true, "\"ABC\"")}); }), 0);
  EXPECT_EQ(TableText(), before);
}

// A change of column types meets the rules of the new columns as a copy
// that checks them row by row meets them: the first row that breaks a rule
// or holds a value that does not convert gives the error, and the table
// stays as it was.
TEST_F(ColumnChangeTest, ChangedColumnsMeetTheirRulesRowByRow) {
  struct Case {
    const char* kod;    // the first row's kod, made Text(3)
    const char* uwagi;  // the second row's uwagi, made Double
    int error;
  } cases[] = {
      {"1234", "zw.", db::errFieldTooSmall},  // the size of the first row before the word of the second
      {"123", "zw.", db::errDataConversion},
      {"1234", "1,5", db::errFieldTooSmall},
      {"123", "1,5", 0},
  };
  for (const Case& c : cases) {
    if (db_->TableExists("faktury")) db_->DropTable("faktury");
    CreateFaktury(db::dbText, 50);
    db_->Execute("INSERT INTO faktury (kod, uwagi) VALUES (?, '2')", {QString::fromLatin1(c.kod)});
    db_->Execute("INSERT INTO faktury (kod, uwagi) VALUES ('1', ?)", {QString::fromLatin1(c.uwagi)});
    const QStringList before = TableText();
    QString description;
    EXPECT_EQ(ErrorNumber(
                  [&] {
                    db_->AlterFields("faktury", {F("kod", db::dbText, 3), F("uwagi", db::dbDouble)});
                  },
                  &description),
              c.error)
        << c.kod << " " << c.uwagi;
    if (c.error == db::errFieldTooSmall) {
      EXPECT_TRUE(description.contains("faktury.kod")) << description.toStdString();
    }
    if (c.error != 0) {
      EXPECT_EQ(TableText(), before);
    }
  }
  // A number made text longer than its new size.
  db_->DropTable("faktury");
  CreateFaktury(db::dbDouble);
  db_->Execute("INSERT INTO faktury (kod, uwagi) VALUES (1, 'a')");
  db_->Execute("INSERT INTO faktury (kod, uwagi) VALUES (12.5, 'b')");
  const QStringList before = TableText();
  EXPECT_EQ(ErrorNumber([&] { db_->AlterField("faktury", F("kod", db::dbText, 2)); }), db::errFieldTooSmall);
  EXPECT_EQ(TableText(), before);
  db_->AlterField("faktury", F("kod", db::dbText, 4));
  EXPECT_EQ(Values("kod"), (QVariantList{"1", "12,5"}));
  // The rules hold after the change, for the old columns and the new.
  EXPECT_EQ(ErrorNumber([&] { db_->Execute("UPDATE faktury SET kod = '12345'"); }), db::errFieldTooSmall);
}
