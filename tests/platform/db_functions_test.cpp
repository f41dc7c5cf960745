// The database layer's text and functions: Polish text order, LIKE, the
// guard on stored text, the VB functions in statements and stored formulas
// under their budget.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <bit>
#include <functional>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/db_columnkinds.h"
#include "platform/db_fixture.h"
#include "platform/vb.h"
#include "support/storedrows.h"

namespace {

using namespace dbfixture;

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
  EXPECT_LE(qAbs(now.secsTo(platform::Now())), 2);
  EXPECT_EQ(db_->Scalar("SELECT DATE()").toString(), platform::Today().toString("yyyy-MM-dd") + " 00:00:00");
}

// A list formula's FORMAT over every kind of cell a list column holds:
// stored dates (also an impossible one), numbers in and out of every bound,
// texts (a number kept as text, one naming an infinity), with no pattern, a
// number's, a date's. What each shows is held here as the lists showed it.
TEST_F(DbTest, FormatShowsEachKindOfCellAsItAlwaysDid) {
  db_->Execute("CREATE TABLE komorki (n INTEGER PRIMARY KEY, x)");
  const char* const values[] = {
      "'2024-03-05 10:20:00'",
      "'2024-03-05 00:00:00'",
      "'2024-03-05'",
      "'2024-13-45 00:00:00'",
      "'2024-02-30'",
      "1234.5",
      "-0.125",
      "45000",
      "1e308",
      "-9e999",
      "'abc'",
      "'12,5'",
      "'1e308'",
      "'-Inf'",
      "'NaN'",
      "''",
      "NULL",
  };
  // As an older version stored them, past the bounds the layer now keeps.
  for (const char* v : values)
    testsupport::ExecuteAsStored(*db_, QStringLiteral("INSERT INTO komorki (x) VALUES (%1)").arg(v));
  const char* const patterns[] = {nullptr, "0.00", "#,##0.00", "yyyy-mm-dd", "dd.mm.yyyy hh:nn", "mmmm yyyy"};
  QStringList shown;
  for (const char* pattern : patterns) {
    const QString sql = pattern
                            ? QStringLiteral("SELECT FORMAT(x, '%1') FROM komorki ORDER BY n").arg(pattern)
                            : QStringLiteral("SELECT FORMAT(x) FROM komorki ORDER BY n");
    shown << Column(sql).join(QLatin1Char('|'));
  }
  // Columns in the order of `values`; a date pattern gives no date for a
  // number past the dates (1e308, the text "1e308").
  const QStringList expected = {
      // no pattern
      QStringLiteral(
          "2024-03-05 10:20:00|2024-03-05|2024-03-05|2024-13-45 00:00:00|2024-02-30|1234,5|-0,125|45000|poza "
          "zakresem|poza zakresem|abc|12,5|poza zakresem|poza zakresem|poza zakresem||"),
      // "0.00"
      QStringLiteral("45356,43|45356,00|45356,00|2024-13-45 00:00:00|2024-02-30|1234,50|-0,13|45000,00|poza "
                     "zakresem|poza zakresem|abc|12,50|poza zakresem|poza zakresem|poza zakresem||"),
      // "#,##0.00": thousands apart by a no-break space
      QStringLiteral("45\u00a0356,43|45\u00a0356,00|45\u00a0356,00|2024-13-45 "
                     "00:00:00|2024-02-30|1\u00a0234,50|-0,13|45\u00a0000,00|poza "
                     "zakresem|poza zakresem|abc|12,50|poza zakresem|poza zakresem|poza zakresem||"),
      // "yyyy-mm-dd"
      QStringLiteral("2024-03-05|2024-03-05|2024-03-05|2024-13-45 "
                     "00:00:00|2024-02-30|1903-05-18|1899-12-30|2023-03-15||poza "
                     "zakresem|abc|1900-01-11||poza zakresem|poza zakresem||"),
      // "dd.mm.yyyy hh:nn"
      QStringLiteral("05.03.2024 10:20|05.03.2024 00:00|05.03.2024 00:00|2024-13-45 "
                     "00:00:00|2024-02-30|18.05.1903 12:00|30.12.1899 03:00|15.03.2023 00:00||poza "
                     "zakresem|abc|11.01.1900 12:00||poza zakresem|poza zakresem||"),
      // "mmmm yyyy"
      QStringLiteral("marzec 2024|marzec 2024|marzec 2024|2024-13-45 00:00:00|2024-02-30|maj 1903|grudzień "
                     "1899|marzec 2023||poza zakresem|abc|styczeń 1900||poza zakresem|poza zakresem||"),
  };
  EXPECT_EQ(shown, expected) << shown.join(QLatin1Char('\n')).toStdString();
}

// The engine's words for now answer from the program's clock, in a
// statement and in a column's default, in the engine's forms and in UTC;
// a date the statement names is the engine's own.
TEST_F(DbTest, TheEnginesWordsForNowReadTheProgramsClock) {
  const QDateTime moment(QDate(2031, 7, 14), QTime(23, 30, 5));
  platform::SetNow(moment);
  const QDateTime utc = moment.toUTC();
  EXPECT_EQ(db_->Scalar("SELECT CURRENT_DATE").toString(), utc.toString("yyyy-MM-dd"));
  EXPECT_EQ(db_->Scalar("SELECT current_time").toString(), utc.toString("HH:mm:ss"));
  EXPECT_EQ(db_->Scalar("SELECT Current_Timestamp").toString(), utc.toString("yyyy-MM-dd HH:mm:ss"));
  db_->Execute("CREATE TABLE stamped (id INTEGER PRIMARY KEY, kiedy TEXT DEFAULT CURRENT_TIMESTAMP)");
  db_->Execute("INSERT INTO stamped (id) VALUES (1)");
  EXPECT_EQ(db_->Scalar("SELECT kiedy FROM stamped").toString(), utc.toString("yyyy-MM-dd HH:mm:ss"));
  // The engine's 'now', in any case and in each of its date functions.
  EXPECT_EQ(db_->Scalar("SELECT date('now')").toString(), utc.toString("yyyy-MM-dd"));
  EXPECT_EQ(db_->Scalar("SELECT datetime('NOW', 'localtime')").toString(),
            moment.toString("yyyy-MM-dd HH:mm:ss"));
  EXPECT_EQ(db_->Scalar("SELECT strftime('%Y-%m-%d %H:%M', 'Now', 'localtime')").toString(),
            moment.toString("yyyy-MM-dd HH:mm"));
  EXPECT_EQ(db_->Scalar("SELECT CAST(strftime('%s', 'now') AS INTEGER)").toLongLong(),
            moment.toSecsSinceEpoch());
  EXPECT_DOUBLE_EQ(db_->Scalar("SELECT julianday('now')").toDouble(),
                   double(moment.toMSecsSinceEpoch()) / 86400000.0 + 2440587.5);
  EXPECT_EQ(db_->Scalar("SELECT time('now', '+1 hour')").toString(), utc.addSecs(3600).toString("HH:mm:ss"));
  // A column whose default is the engine's local now, as the firm's files have.
  db_->Execute(
      "CREATE TABLE dated (id INTEGER PRIMARY KEY, kiedy TEXT DEFAULT "
      "(strftime('%Y-%m-%d %H:%M:%S','now','localtime')))");
  db_->Execute("INSERT INTO dated (id) VALUES (1)");
  EXPECT_EQ(db_->Scalar("SELECT kiedy FROM dated").toString(), moment.toString("yyyy-MM-dd HH:mm:ss"));
  EXPECT_EQ(db_->Scalar("SELECT date('2024-02-29', '+1 day')").toString(), "2024-03-01");
  platform::SetNow(QDateTime());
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

// ---- a stored formula over a declared number column ------------------------------

// towar.cena declared an amount kept as a number, towar.jm one kept as text.
class DbFormulaReadsTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    kept_ = db::DeclaredNumberHook;
    db::DeclaredNumberHook = [](const QString& table,
                                const QString& column) -> std::optional<stored::Column> {
      if (table.compare(QStringLiteral("towar"), Qt::CaseInsensitive) != 0) return std::nullopt;
      if (column.compare(QStringLiteral("cena"), Qt::CaseInsensitive) == 0)
        return stored::Column{stored::Form::Double, stored::Kind::Price};
      if (column.compare(QStringLiteral("jm"), Qt::CaseInsensitive) == 0)
        return stored::Column{stored::Form::Text, stored::Kind::Quantity};
      return std::nullopt;
    };
    CreateTowar();
  }
  void TearDown() override {
    db::DeclaredNumberHook = kept_;
    DbTest::TearDown();
  }
  std::function<std::optional<stored::Column>(const QString&, const QString&)> kept_;
};

TEST_F(DbFormulaReadsTest, EachNamedDeclaredColumnIsReadThroughItsDeclaration) {
  const struct {
    const char* formula;
    const char* read;
  } cases[] = {
      {"FORMAT(cena * (1 + jm / 100), '0.00')",
       "FORMAT(LICZBA_ZAPISANA(cena, 2, 2) * (1 + LICZBA_ZAPISANA(jm, 0, 3) / 100), '0.00')"},
      {"towar.cena+ \"Cena\" + [cena]",
       "LICZBA_ZAPISANA(towar.cena, 2, 2)+ LICZBA_ZAPISANA(\"Cena\", 2, 2) + LICZBA_ZAPISANA([cena], 2, 2)"},
      // A text, a function's name, an alias, another table's column, a
      // comment and a number hold no column.
      {"IIF(cena > 0, 'cena', nazwa)", "IIF(LICZBA_ZAPISANA(cena, 2, 2) > 0, 'cena', nazwa)"},
      {"(SELECT MAX(t.cena) AS cena FROM towar t) -- cena",
       "(SELECT MAX(t.cena) AS cena FROM towar t) -- cena"},
      {"1e5 + kasa.cena", "1e5 + kasa.cena"},
      // A declared column alone is read by the layer as its column.
      {"cena", "cena"},
      {" nazwa ", " nazwa "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(db::ReadingDeclaredNumbers(QString::fromUtf8(c.formula), QStringLiteral("towar")),
              QString::fromUtf8(c.read))
        << c.formula;
}

// The engine's own arithmetic reads "12,30" as 12 and "abc" as 0; read
// through the declaration, the formula computes with the number the text
// spells and shows a value that is none as the mark.
TEST_F(DbFormulaReadsTest, TheFormulaComputesWithTheNumberOrShowsTheMark) {
  const struct {
    const char* cena;
    const char* shown;
  } cases[] = {
      {"'12,30'", "24,60"},
      {"'1 234,56'", "2469,12"},
      {"'23.99'", "47,98"},
      {"12.5", "25,00"},
      {"NULL", ""},
      {"''", ""},
      {"'abc'", "poza zakresem"},
      {"'Inf'", "poza zakresem"},
      {"'NaN'", "poza zakresem"},
      {"1e20", "poza zakresem"},
      {"9e999", "poza zakresem"},
  };
  const QString formula =
      db::ReadingDeclaredNumbers(QStringLiteral("FORMAT(cena * 2, '0.00')"), QStringLiteral("towar"));
  const QString str = db::ReadingDeclaredNumbers(QStringLiteral("STR(cena)"), QStringLiteral("towar"));
  for (const auto& c : cases) {
    testsupport::ExecuteAsStored(*db_, QStringLiteral("DELETE FROM towar"));
    testsupport::ExecuteAsStored(*db_,
                                 QStringLiteral("INSERT INTO towar (nazwa, jm, cena) VALUES ('a', '1', %1)")
                                     .arg(QLatin1String(c.cena)));
    auto rs = db_->OpenStoredQuery(QStringLiteral("SELECT %1, %2 FROM towar").arg(formula, str));
    EXPECT_EQ(rs->Field(0).toString(), QString::fromUtf8(c.shown)) << c.cena;
    if (QByteArray(c.shown) == "poza zakresem") {
      EXPECT_EQ(rs->Field(1).toString(), "poza zakresem") << c.cena;
    }
  }
}

// The quick read of a field's stored text hands out a declared number
// column's text only when reading it through its declaration gives that
// very text; every other text is read through Field, as is a text in a
// column kept as a number, which its declaration turns into the number.
// The number of such a text, handed out with it, is the one CDbl reads
// from the text, bit for bit.
TEST_F(DbFormulaReadsTest, StoredTextOfADeclaredColumnIsHandedOutOnlyWhenItsDeclarationKeepsIt) {
  const struct {
    const char* uwagi;
    bool quick;
  } cases[] = {
      {"12,30", true},
      {"-5", true},
      {"007", true},
      {"12.30", false},
      {"1 234,56", false},
      {" 12,30", false},
      {"abc", false},
      {"Inf", false},
      {"999999999999999", false},
      {"", false},
      {"12,", false},
      {"1e5", false},
      {"0,1", true},
      {"-0", true},
      {"-0,005", true},
      {"123456789,125", true},
      {"0,0000001", true},
      {"99999999999,99", true},
  };
  // towar.uwagi declared an amount kept as text too: a memo holds any text.
  db::DeclaredNumberHook = [inner = db::DeclaredNumberHook](const QString& table, const QString& column) {
    if (table == QStringLiteral("towar") && column == QStringLiteral("uwagi"))
      return std::optional<stored::Column>(stored::Column{stored::Form::Text, stored::Kind::Amount});
    return inner(table, column);
  };
  for (const auto& c : cases) {
    testsupport::ExecuteAsStored(*db_, QStringLiteral("DELETE FROM towar"));
    testsupport::ExecuteAsStored(
        *db_, QStringLiteral("INSERT INTO towar (nazwa, jm, uwagi, cena) VALUES ('a', 'szt', '%1', '%1')")
                  .arg(QString::fromUtf8(c.uwagi)));
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT uwagi, cena, nazwa FROM towar"));
    ASSERT_FALSE(rs->Eof());
    const char* text = nullptr;
    int size = 0;
    const bool quick = rs->FieldUtf8(0, &text, &size);
    EXPECT_EQ(quick, c.quick) << c.uwagi;
    if (quick) {
      EXPECT_EQ(rs->Field(0).typeId(), QMetaType::QString) << c.uwagi;
      EXPECT_EQ(QString::fromUtf8(text, size), rs->Field(0).toString()) << c.uwagi;
    }
    EXPECT_FALSE(rs->FieldUtf8(1, &text, &size)) << c.uwagi;  // cena, kept as a number
    EXPECT_TRUE(rs->FieldUtf8(2, &text, &size)) << c.uwagi;   // nazwa, no number
    double number = 0;
    EXPECT_EQ(rs->FieldPlainNumber(0, &number), c.quick) << c.uwagi;
    if (quick) {
      EXPECT_EQ(std::bit_cast<quint64>(number), std::bit_cast<quint64>(vb::CDbl(rs->Field(0)))) << c.uwagi;
    }
    EXPECT_FALSE(rs->FieldPlainNumber(1, &number)) << c.uwagi;
    EXPECT_FALSE(rs->FieldPlainNumber(2, &number)) << c.uwagi;
    EXPECT_FALSE(rs->FieldPlainNumber(3, &number)) << c.uwagi;  // past the fields
  }
}

}  // namespace
