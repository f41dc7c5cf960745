// The layer refuses a number no column of a firm's file holds, whatever
// code writes it: an infinity or Not-a-Number anywhere, a number column's
// value beyond ±922 337 203 685 477; the write fails with the reason and
// nothing of its transaction is stored. Rows written as a stored file holds
// them keep what they hold, and a change of their other columns passes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "db_fixture.h"
#include "platform/db.h"
#include "platform/db_columnkinds.h"
#include "platform/db_copy.h"
#include "platform/owned_writes.h"
#include "platform/storedvalue.h"

namespace {

using dbfixture::DbTest;
using dbfixture::ErrorNumber;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The digits are grouped by non-breaking spaces, as every amount is written.
const QString kBound = QStringLiteral(
    "nie jest liczbą od -922\u00a0337\u00a0203\u00a0685\u00a0477 do 922\u00a0337\u00a0203\u00a0685\u00a0477");

class DbBoundsTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    CreateTowar();
    kept_ = AddTowar(QStringLiteral("Stary"));
    db_->Execute(QStringLiteral("UPDATE towar SET cena = 12.5 WHERE id = ?"), {kept_});
  }
  // The rows and prices stored: the write refused left them as they were.
  QStringList Stored() {
    return Column(QStringLiteral("SELECT nazwa || '=' || cena FROM towar ORDER BY id"));
  }
  qint64 kept_ = 0;
};

// Each path a window, a data function or an import writes by, given the
// value for towar.cena.
TEST_F(DbBoundsTest, EveryWritePathRefusesANumberNoColumnHolds) {
  using Write = std::function<void(db::Database&, double, qint64)>;
  const std::pair<const char*, Write> paths[] = {
      {"INSERT with a bound parameter",
       [](db::Database& db, double v, qint64) {
         db.Execute(QStringLiteral("INSERT INTO towar (nazwa, jm, cena) VALUES ('Nowy', 'szt', ?)"), {v});
       }},
      {"UPDATE with a bound parameter",
       [](db::Database& db, double v, qint64 id) {
         db.Execute(QStringLiteral("UPDATE towar SET cena = ? WHERE id = ?"), {v, id});
       }},
      {"recordset AddNew",
       [](db::Database& db, double v, qint64) {
         auto rs = db.OpenRecordset(QStringLiteral("towar"));
         rs->AddNew();
         rs->SetField("nazwa", QStringLiteral("Nowy"));
         rs->SetField("jm", QStringLiteral("szt"));
         rs->SetField("cena", v);
         rs->Update();
       }},
      {"recordset Edit",
       [](db::Database& db, double v, qint64 id) {
         auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM towar WHERE id = ?"), {id});
         rs->Edit();
         rs->SetField("cena", QVariant(v));
         rs->Update();
       }},
      {"rows edited together",
       [](db::Database& db, double v, qint64) {
         db.EditRows(QStringLiteral("towar"), {QStringLiteral("cena")}, [v](db::Database::EditedRow& row) {
           row.Set(0, v);
           return true;
         });
       }},
  };
  const double refused[] = {kInf, -kInf, kNaN, 1e20, -1e20, 922337203685478.0, 1e308};
  for (const auto& [path, write] : paths) {
    const QStringList before = Stored();
    for (double value : refused) {
      QString why;
      EXPECT_EQ(ErrorNumber([&] { write(*db_, value, kept_); }, &why), db::errDataConversion)
          << path << " " << value;
      if (!std::isnan(value)) {
        EXPECT_EQ(why, QStringLiteral("Wartość pola 'towar.cena' %1; nic nie zostało zapisane.").arg(kBound))
            << path << " " << value;
      }
      EXPECT_EQ(Stored(), before) << path << " " << value;
    }
    // The bound itself and a signed value are stored.
    EXPECT_EQ(ErrorNumber([&] { write(*db_, -922337203685477.0, kept_); }), 0) << path;
    db_->Execute(QStringLiteral("DELETE FROM towar WHERE id <> ?"), {kept_});
  }
}

// A value the engine works out or reads from the statement's own text is
// held as a bound parameter is, and so is a trigger's write.
TEST_F(DbBoundsTest, ValuesOfTheStatementsOwnTextAndOfTriggersAreHeldAlike) {
  const QStringList before = Stored();
  for (const char* sql :
       {"UPDATE towar SET cena = 1e999", "UPDATE towar SET cena = -1e999",
        "UPDATE towar SET cena = cena * 1e300", "UPDATE towar SET cena = 99999999999999999",
        // The columns an UPDATE assigns, however it spells them or whichever comes first.
        "UPDATE towar SET CENA = 1e999", "UPDATE Towar SET nazwa = 'Inny', \"Cena\" = 1e20",
        "UPDATE towar SET (jm, cena) = ('kg', 1e20)",
        "INSERT INTO towar (id, nazwa, jm, cena) SELECT id, nazwa, jm, 1 FROM towar WHERE 1 "
        "ON CONFLICT (id) DO UPDATE SET cena = 1e20",
        "INSERT INTO towar (nazwa, jm, cena) SELECT 'Kopia', jm, cena * 1e14 FROM towar"}) {
    EXPECT_EQ(ErrorNumber([&] { db_->Execute(QString::fromLatin1(sql)); }), db::errDataConversion) << sql;
    EXPECT_EQ(Stored(), before) << sql;
  }
  // A trigger (another program's file may hold one; the layer's own tests
  // make one past the layer) writes through the same check.
  ASSERT_EQ(sqlite3_exec(db_->Handle(),
                         "CREATE TEMP TRIGGER mnoz AFTER UPDATE OF jm ON main.towar BEGIN "
                         "UPDATE towar SET cena = 1e20 WHERE id = NEW.id; END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(ErrorNumber([&] { db_->Execute(QStringLiteral("UPDATE towar SET jm = 'kg'")); }),
            db::errDataConversion);
  EXPECT_EQ(Column(QStringLiteral("SELECT jm FROM towar")), QStringList{QStringLiteral("szt")});
}

// A refusal inside a transaction leaves it unable to commit while the
// refused row is part of it, however the caller goes on; a savepoint
// rolled back takes the row, and the refusal, with it.
TEST_F(DbBoundsTest, NothingOfATransactionWithARefusedValueIsStored) {
  const QStringList before = Stored();
  {
    db::Transaction t(*db_);
    db_->Execute(QStringLiteral("UPDATE towar SET nazwa = 'Zmieniony'"));
    EXPECT_EQ(ErrorNumber([&] { db_->Execute(QStringLiteral("UPDATE towar SET cena = ?"), {kInf}); }),
              db::errDataConversion);
    // A caller that swallowed the error and commits is refused too.
    EXPECT_EQ(ErrorNumber([&] { t.Commit(); }), db::errDataConversion);
  }
  EXPECT_EQ(Stored(), before);
  {
    db::Transaction outer(*db_);
    db_->Execute(QStringLiteral("UPDATE towar SET nazwa = 'Zmieniony'"));
    db_->BeginTrans();
    EXPECT_EQ(ErrorNumber([&] { db_->Execute(QStringLiteral("UPDATE towar SET cena = 1e20")); }),
              db::errDataConversion);
    db_->Rollback();
    EXPECT_EQ(ErrorNumber([&] { outer.Commit(); }), 0);
  }
  EXPECT_EQ(Stored(), QStringList{QStringLiteral("Zmieniony=12.5")});
}

// An older file's row holds an infinite price: it is written so (as the
// upgrade and a test's fixture write), read back, and a change of its other
// columns keeps it; a new value for the price itself is held to the bound.
TEST_F(DbBoundsTest, ARowHeldAsAStoredFileHoldsItKeepsItsValue) {
  {
    const db::OwnerScope stored(db::kEveryOwner);
    db_->Execute(QStringLiteral("UPDATE towar SET cena = ? WHERE id = ?"), {kInf, kept_});
  }
  EXPECT_EQ(ErrorNumber([&] { db_->Execute(QStringLiteral("UPDATE towar SET nazwa = 'Inny'")); }), 0);
  auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM towar WHERE id = ?"), {kept_});
  EXPECT_EQ(rs->Field("cena").toDouble(), kInf);
  rs->Edit();
  rs->SetField("jm", QStringLiteral("kg"));
  EXPECT_EQ(ErrorNumber([&] { rs->Update(); }), 0);
  rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM towar WHERE id = ?"), {kept_});
  rs->Edit();
  rs->SetField("cena", 1e20);
  EXPECT_EQ(ErrorNumber([&] { rs->Update(); }), db::errDataConversion);
  EXPECT_EQ(Column(QStringLiteral("SELECT nazwa || jm FROM towar")), QStringList{QStringLiteral("Innykg")});
}

// A working copy of rows a file already holds (an invoice's payments while
// its editor is open) carries them as they are, an older build's infinity
// or 1e20 included; the copy's own key is the only value it writes, and
// every write after it, the copy's rows too, is held to the bound again.
TEST_F(DbBoundsTest, ACopyOfStoredRowsKeepsTheirValuesAndTheBoundHoldsAfterIt) {
  db::TableDef t;
  t.name = QStringLiteral("wplaty");
  t.fields = {dbfixture::Counter(), dbfixture::F("id_faktura", db::dbLong),
              dbfixture::F("kwota", db::dbDouble), dbfixture::F("tytul", db::dbText, 20)};
  db_->CreateTable(t);
  {
    const db::OwnerScope stored(db::kEveryOwner);
    for (const double kwota : {kInf, 1e20, -1e308, 12.5})
      db_->Execute(QStringLiteral("INSERT INTO wplaty (id_faktura, kwota, tytul) VALUES (7, ?, 'W')"),
                   {kwota});
  }
  const QString rows = QStringLiteral("SELECT kwota FROM wplaty WHERE id_faktura = ? ORDER BY id");
  const QStringList stored = Column(rows, {7});
  {
    db::Transaction tx(*db_);
    EXPECT_EQ(db::CopyStoredRows(*db_, QStringLiteral("wplaty"), QStringLiteral("id_faktura"), 7, -1,
                                 {QStringLiteral("kwota"), QStringLiteral("tytul")}),
              4);
    tx.Commit();
  }
  EXPECT_EQ(Column(rows, {-1}), stored);
  EXPECT_EQ(
      db_->Scalar(QStringLiteral("SELECT kwota FROM wplaty WHERE id_faktura = -1 ORDER BY id")).toDouble(),
      kInf);
  // A copy of nothing copies nothing; a copy that fails leaves the bound on.
  EXPECT_EQ(db::CopyStoredRows(*db_, QStringLiteral("wplaty"), QStringLiteral("id_faktura"), 8, -2,
                               {QStringLiteral("kwota")}),
            0);
  EXPECT_NE(ErrorNumber([&] {
              db::CopyStoredRows(*db_, QStringLiteral("wplaty"), QStringLiteral("id_faktura"), 7, -3,
                                 {QStringLiteral("brak")});
            }),
            0);
  for (const char* sql : {"INSERT INTO wplaty (id_faktura, kwota) VALUES (-1, ?)",
                          "UPDATE wplaty SET kwota = ? WHERE id_faktura = -1 AND kwota = 12.5"})
    EXPECT_EQ(ErrorNumber([&] { db_->Execute(QString::fromLatin1(sql), {1e20}); }), db::errDataConversion)
        << sql;
  EXPECT_EQ(Column(rows, {-1}), stored);
  EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM wplaty")), QStringList{QStringLiteral("8")});
}

// A column the firm declares a counter is held to a counter's whole
// numbers, 0 to 2 147 483 647, by every write; a number column that is no
// counter keeps the amounts' bound, and an integer column that is none is
// held to nothing more. Unset (a layer with no declarations), no column is
// a counter.
TEST_F(DbBoundsTest, ADeclaredCounterColumnHoldsOnlyACountersWholeNumbers) {
  db::TableDef t;
  t.name = QStringLiteral("liczniki");
  t.fields = {dbfixture::Counter(), dbfixture::F("numer", db::dbLong), dbfixture::F("ile", db::dbLong),
              dbfixture::F("kwota", db::dbDouble)};
  db_->CreateTable(t);
  const auto write = [&](const char* column, const QVariant& value) {
    return ErrorNumber([&] {
      db_->Execute(QStringLiteral("INSERT INTO liczniki (%1) VALUES (?)").arg(QString::fromLatin1(column)),
                   {value});
    });
  };
  // Before the declarations are handed over, a counter is any integer.
  EXPECT_EQ(write("numer", qint64(5000000000LL)), 0);
  db::CounterColumnHook = [](const QString& table, const QString& column) {
    return table == QStringLiteral("liczniki") && column == QStringLiteral("numer");
  };
  struct Case {
    const char* column;
    QVariant value;
    bool stored;
  } cases[] = {
      {"numer", 0, true},
      {"numer", 12, true},
      {"numer", qint64(2147483647), true},
      {"numer", 7.0, true},
      {"numer", -1, false},
      {"numer", qint64(2147483648LL), false},
      {"numer", 1.5, false},
      {"numer", 1e-320, false},
      {"numer", 1e20, false},
      {"numer", kInf, false},
      {"ile", qint64(5000000000LL), true},
      {"ile", -1, true},
      {"kwota", 0.0, true},
      {"kwota", 1e14, true},
      {"kwota", 1e20, false},
  };
  for (const Case& c : cases) {
    const QString what = QString::fromLatin1(c.column) + QStringLiteral(" = ") + c.value.toString();
    const QStringList before = Column(QStringLiteral("SELECT COUNT(*) FROM liczniki"));
    EXPECT_EQ(write(c.column, c.value), c.stored ? 0 : int(db::errDataConversion)) << what.toStdString();
    EXPECT_EQ(Column(QStringLiteral("SELECT COUNT(*) FROM liczniki")) == before, !c.stored)
        << what.toStdString();
  }
  // The refusal names the field and a counter's bound; a change of the row's
  // other columns keeps what an older file holds.
  try {
    db_->Execute(QStringLiteral("UPDATE liczniki SET numer = numer + 0.5"));
    ADD_FAILURE() << "stored";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.Description(), db::CounterRefusedText(QStringLiteral("liczniki.numer")));
    EXPECT_TRUE(e.Description().contains(QStringLiteral("od 0 do 2\u00a0147\u00a0483\u00a0647")))
        << e.Description().toStdString();
  }
  EXPECT_EQ(ErrorNumber([&] { db_->Execute(QStringLiteral("UPDATE liczniki SET ile = 1")); }), 0);
  db::CounterColumnHook = nullptr;
}

// A run of new records on one recordset asks for the facts of the table its
// INSERT writes once a step, and the next record sees whatever changed
// between records: after an index made on its own connection, a column and
// a trigger another connection made, a record's price out of bound, or the
// trigger's infinite copy of it, is refused as a single record on a fresh
// recordset is, with the same reason, and the run goes on after it.
TEST_F(DbBoundsTest, ARunOfNewRecordsRefusesAsOneRecordDoesWhateverChangedBetweenThem) {
  auto rs = db_->OpenRecordset(QStringLiteral("towar"));
  int made = 0;
  const auto add = [&](db::Recordset& into, double cena) {
    into.AddNew();
    into.SetField("nazwa", QStringLiteral("N%1").arg(++made));
    into.SetField("jm", QStringLiteral("szt"));
    into.SetField("cena", cena);
    into.Update();
  };
  const auto byOther = [&](const char* sql) {
    while (!rs->Eof()) rs->MoveNext();  // read to its end, the recordset holds no lock
    auto other = db::Database::Open(path_, QStringLiteral("haslo"));
    ASSERT_EQ(sqlite3_exec(other->Handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  };
  const struct {
    const char* change;
    std::function<void()> make;
    double refused;  // a price refused after the change
  } changes[] = {
      {"nothing", [] {}, 1e20},
      {"an index made on this connection",
       [&] { db_->Execute(QStringLiteral("CREATE INDEX towar_cena ON towar (cena)")); }, -1e20},
      {"a column another connection added", [&] { byOther("ALTER TABLE towar ADD COLUMN dodana REAL"); },
       922337203685478.0},
      {"a trigger another connection made",
       [&] {
         byOther(
             "CREATE TABLE kopia (c REAL); CREATE TRIGGER towar_kopia AFTER INSERT ON towar BEGIN INSERT "
             "INTO kopia VALUES (CASE WHEN NEW.cena = 7 THEN 1e400 ELSE NEW.cena END); END");
       },
       7},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    {
      db::Transaction tx(*db_);
      add(*rs, 1);
      add(*rs, 2);
      tx.Commit();
    }
    c.make();
    const QStringList before = Stored();
    QString inRun, alone;
    {
      db::Transaction tx(*db_);
      add(*rs, 3);
      EXPECT_EQ(ErrorNumber([&] { add(*rs, c.refused); }, &inRun), db::errDataConversion);
    }
    EXPECT_EQ(Stored(), before);
    {
      auto fresh = db_->OpenRecordset(QStringLiteral("towar"));
      EXPECT_EQ(ErrorNumber([&] { add(*fresh, c.refused); }, &alone), db::errDataConversion);
    }
    EXPECT_FALSE(inRun.isEmpty());
    // The INSERT prepared before the trigger names the trigger's table's
    // column by its place (the statement's written tables are those it was
    // prepared with); the rest of the words are the same.
    EXPECT_EQ(QString(inRun).replace(QStringLiteral("kopia.kolumna 1"), QStringLiteral("kopia.c")), alone);
    EXPECT_EQ(Stored(), before);
    {
      db::Transaction tx(*db_);
      add(*rs, 4);
      tx.Commit();
    }
    EXPECT_EQ(Stored().size(), before.size() + 1);
  }
}

}  // namespace

namespace {

// The layer holds the values of a recordset's own new or changed row itself
// before the step, and the pre-update hook then looks at the rows triggers
// write alone. Each value written to a column of every checked kind gets the
// hook's verdict all the same: a trigger copies the row into a twin table,
// whose row the hook always looks at, so a value the layer let pass that the
// hook refuses would be refused in the twin's name. And a trigger's own
// value out of bound is refused after a row the layer held.
class DbBoundsHeldRows : public DbBoundsTest {
 protected:
  void SetUp() override {
    DbBoundsTest::SetUp();
    counterHook_ = db::CounterColumnHook;
    declaredHook_ = db::DeclaredNumberHook;
    db::CounterColumnHook = [](const QString& table, const QString& column) {
      return Twin(table) && column == QStringLiteral("licznik");
    };
    const auto declared = declaredHook_;
    db::DeclaredNumberHook = [declared](const QString& table,
                                        const QString& column) -> std::optional<stored::Column> {
      if (Twin(table))
        return column == QStringLiteral("tekst")
                   ? std::optional<stored::Column>(stored::Column{stored::Form::Text, stored::Kind::Amount})
                   : std::nullopt;
      return declared ? declared(table, column) : std::nullopt;
    };
    for (const QString& name : {QStringLiteral("wartosci"), QStringLiteral("kopia")}) {
      db::TableDef t;
      t.name = name;
      t.fields = {dbfixture::Counter(),
                  dbfixture::F("podwojna", db::dbDouble),
                  dbfixture::F("pojedyncza", db::dbSingle),
                  dbfixture::F("waluta", db::dbCurrency),
                  dbfixture::F("tak", db::dbBoolean),
                  dbfixture::F("licznik", db::dbLong),
                  dbfixture::F("calkowita", db::dbLong),
                  dbfixture::F("tekst", db::dbText, 30),
                  dbfixture::F("nazwa", db::dbText, 30)};
      db_->CreateTable(t);
    }
    // Past the layer, as another program's file may hold them, before the
    // layer prepares a statement that writes the table.
    const char* copy =
        "INSERT INTO kopia (podwojna, pojedyncza, waluta, tak, licznik, calkowita, tekst, nazwa) VALUES "
        "(NEW.podwojna, NEW.pojedyncza, NEW.waluta, NEW.tak, NEW.licznik, NEW.calkowita, NEW.tekst, "
        "NEW.nazwa)";
    for (const char* when : {"INSERT", "UPDATE"}) {
      const QByteArray sql = QByteArray("CREATE TEMP TRIGGER kopia_") + when + " AFTER " + when +
                             " ON main.wartosci BEGIN " + copy + "; END";
      ASSERT_EQ(sqlite3_exec(db_->Handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    kept_ = Insert();
  }
  void TearDown() override {
    db::CounterColumnHook = counterHook_;
    db::DeclaredNumberHook = declaredHook_;
    DbBoundsTest::TearDown();
  }
  // Every checked kind of column, and values of every type for them.
  static constexpr const char* kColumns[] = {"podwojna", "pojedyncza", "waluta", "tak",
                                             "licznik",  "calkowita",  "tekst"};
  static std::vector<QVariant> Values() {
    return {QVariant(),
            0,
            12,
            -1,
            qint64(2147483647),
            qint64(2147483648LL),
            qint64(5000000000LL),
            7.0,
            1.5,
            -0.25,
            1e14,
            -922337203685477.0,
            922337203685478.0,
            1e20,
            -1e20,
            1e308,
            kInf,
            -kInf,
            true,
            QStringLiteral("12,30"),
            QStringLiteral("1 234,56"),
            QStringLiteral("abc"),
            QStringLiteral("Inf"),
            QStringLiteral("1e999"),
            QStringLiteral("1e20"),
            QString()};
  }
  // A value written to a column, for the trace of a failed expectation.
  static std::string Written(const char* column, const QVariant& value) {
    return std::string(column) + " = " + value.toString().toStdString() + " (" +
           (value.isValid() ? value.typeName() : "Null") + ")";
  }
  static bool Twin(const QString& table) {
    return table == QStringLiteral("wartosci") || table == QStringLiteral("kopia");
  }
  qint64 Insert() {
    auto rs = db_->OpenRecordset(QStringLiteral("wartosci"));
    rs->AddNew();
    const qint64 id = rs->Field("id").toLongLong();
    rs->SetField("nazwa", QStringLiteral("Stary"));
    rs->Update();
    return id;
  }
  // The rows of both tables as stored, each value as the engine quotes it.
  QStringList Rows() {
    QStringList rows;
    for (const char* table : {"wartosci", "kopia"})
      rows << Column(
          QStringLiteral("SELECT quote(podwojna) || quote(pojedyncza) || quote(waluta) || quote(tak) "
                         "|| quote(licznik) || quote(calkowita) || quote(tekst) FROM %1 ORDER BY id")
              .arg(QLatin1String(table)));
    return rows;
  }
  std::function<bool(const QString&, const QString&)> counterHook_;
  std::function<std::optional<stored::Column>(const QString&, const QString&)> declaredHook_;
  qint64 kept_ = 0;
};

TEST_F(DbBoundsHeldRows, EveryValueOfARecordsOwnRowHasTheVerdictTheRowsCheckGivesItsCopy) {
  int ownRefused[2] = {0, 0}, stored[2] = {0, 0};
  for (const char* column : kColumns) {
    for (const QVariant& value : Values()) {
      for (const bool edit : {false, true}) {
        const std::string what = std::string(edit ? "Edit " : "AddNew ") + Written(column, value);
        SCOPED_TRACE(what);
        const QStringList before = Rows();
        QString why;
        const int error = ErrorNumber(
            [&] {
              auto rs =
                  edit ? db_->OpenRecordset(QStringLiteral("SELECT * FROM wartosci WHERE id = ?"), {kept_})
                       : db_->OpenRecordset(QStringLiteral("wartosci"));
              if (edit)
                rs->Edit();
              else
                rs->AddNew();
              rs->SetField(QString::fromLatin1(column), value);
              rs->Update();
            },
            &why);
        // The own row is written, and refused, before its copy.
        EXPECT_FALSE(why.contains(QStringLiteral("kopia"))) << why.toStdString();
        if (error != 0) {
          EXPECT_EQ(Rows(), before);
          if (why.contains(QStringLiteral("'wartosci.%1'").arg(QLatin1String(column)))) ++ownRefused[edit];
          continue;
        }
        ++stored[edit];
        // The copy holds what the row holds.
        const QString last = QStringLiteral("SELECT quote(%1) FROM %2 ORDER BY id DESC LIMIT 1");
        const QString row = QStringLiteral("SELECT quote(%1) FROM wartosci WHERE id = ?");
        EXPECT_EQ(Column(last.arg(QLatin1String(column), QStringLiteral("kopia"))),
                  edit ? Column(row.arg(QLatin1String(column)), {kept_})
                       : Column(last.arg(QLatin1String(column), QStringLiteral("wartosci"))));
      }
    }
  }
  // Both paths stored values and refused others in the row's own name.
  for (const int path : {0, 1}) {
    EXPECT_GT(stored[path], 40) << path;
    EXPECT_GT(ownRefused[path], 20) << path;
  }
}

// An UPDATE of the simple form has the engine judge each value it assigns
// to a checked column as it works it out, so that the hook need not ask for
// the row's values; every value still gets the hook's verdict, which the
// trigger's copy of each changed row, always looked at by the hook, shows:
// a value let pass that the hook refuses would be refused in the copy's
// name. The statements assign by a bound parameter, by arithmetic of the
// stored value and beside another column; a WITH makes one the engine
// cannot judge, which must give the same verdict.
TEST_F(DbBoundsHeldRows, EveryValueAnUpdateAssignsHasTheVerdictOfTheRowsCheck) {
  const qint64 second = Insert();
  const char* forms[] = {
      "UPDATE wartosci SET %1 = ? WHERE id = ?",
      "UPDATE OR ABORT wartosci SET nazwa = 'Nowy', %1 = (? + 0) WHERE id = ?",
      "UPDATE wartosci SET %1 = ? WHERE id >= ?",
      "WITH w AS (SELECT 1) UPDATE wartosci SET %1 = ? WHERE id >= ?",
  };
  // Each form's verdicts, refused or stored, by column and value.
  QStringList verdicts[std::size(forms)];
  for (size_t form = 0; form < std::size(forms); ++form) {
    for (const char* column : kColumns) {
      for (const QVariant& value : Values()) {
        const std::string what = std::string(forms[form]) + " " + Written(column, value);
        SCOPED_TRACE(what);
        const QStringList before = Rows();
        QString why;
        const int error = ErrorNumber(
            [&] {
              db_->Execute(QString::fromLatin1(forms[form]).arg(QLatin1String(column)),
                           {value, form >= 2 ? kept_ : second});
            },
            &why);
        EXPECT_FALSE(why.contains(QStringLiteral("kopia"))) << why.toStdString();
        if (error != 0) {
          EXPECT_EQ(Rows(), before);
          verdicts[form] << why;
          continue;
        }
        verdicts[form] << QStringLiteral("stored");
        const QString last = QStringLiteral("SELECT quote(%1) FROM kopia ORDER BY id DESC LIMIT 1");
        EXPECT_EQ(
            Column(last.arg(QLatin1String(column))),
            Column(QStringLiteral("SELECT quote(%1) FROM wartosci WHERE id = ?").arg(QLatin1String(column)),
                   {second}));
      }
    }
  }
  EXPECT_EQ(verdicts[0], verdicts[3]);
  EXPECT_EQ(verdicts[2], verdicts[3]);
  EXPECT_GT(verdicts[0].count(QStringLiteral("stored")), 40);
  EXPECT_GT(verdicts[0].size() - verdicts[0].count(QStringLiteral("stored")), 20);
}

// Over many rows, the one whose worked-out value is out of bound is
// refused in its own name, wherever it lies among rows judged held, and
// nothing of the statement is stored; so is a row whose value is a text
// the engine leaves to the hook.
TEST_F(DbBoundsHeldRows, TheOneRowOfAnUpdateWhoseValueIsOutOfBoundStopsIt) {
  for (int i = 0; i < 6; ++i) Insert();
  db_->Execute(QStringLiteral("UPDATE wartosci SET podwojna = 1, tekst = '5'"));
  const qint64 ids[] = {kept_, kept_ + 3, kept_ + 6};
  for (const qint64 id : ids) {
    db_->Execute(QStringLiteral("UPDATE wartosci SET podwojna = 900000000000000 WHERE id = ?"), {id});
    const QStringList before = Rows();
    QString why;
    EXPECT_EQ(ErrorNumber(
                  [&] { db_->Execute(QStringLiteral("UPDATE wartosci SET podwojna = podwojna * 2")); }, &why),
              db::errDataConversion)
        << id;
    EXPECT_EQ(why, db::ValueRefusedText(QStringLiteral("wartosci.podwojna"))) << id;
    EXPECT_EQ(Rows(), before) << id;
    EXPECT_EQ(ErrorNumber(
                  [&] {
                    db_->Execute(QStringLiteral("UPDATE wartosci SET tekst = '7', podwojna = "
                                                "CASE WHEN id = ? THEN 'abc' ELSE 2 END"),
                                 {id});
                  },
                  &why),
              db::errDataConversion)
        << id;
    EXPECT_EQ(why, db::ValueRefusedText(QStringLiteral("wartosci.podwojna"))) << id;
    EXPECT_EQ(Rows(), before) << id;
    db_->Execute(QStringLiteral("UPDATE wartosci SET podwojna = 1 WHERE id = ?"), {id});
  }
  EXPECT_EQ(ErrorNumber([&] { db_->Execute(QStringLiteral("UPDATE wartosci SET podwojna = podwojna * 2")); }),
            0);
  EXPECT_EQ(Column(QStringLiteral("SELECT DISTINCT quote(podwojna) FROM wartosci")),
            QStringList{QStringLiteral("2.0")});
}

// A row the layer held needs no look of the hook, the trigger's row it
// writes does: its value out of bound is refused and nothing is stored.
TEST_F(DbBoundsHeldRows, ATriggersValueOutOfBoundIsRefusedAfterARowTheLayerHeld) {
  ASSERT_EQ(sqlite3_exec(db_->Handle(),
                         "CREATE TEMP TRIGGER mnoz AFTER INSERT ON main.kopia BEGIN "
                         "UPDATE kopia SET podwojna = NEW.podwojna * 1e300 WHERE id = NEW.id; END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const QStringList before = Rows();
  for (const bool edit : {false, true}) {
    QString why;
    EXPECT_EQ(ErrorNumber(
                  [&] {
                    auto rs = edit ? db_->OpenRecordset(QStringLiteral("SELECT * FROM wartosci WHERE id = ?"),
                                                        {kept_})
                                   : db_->OpenRecordset(QStringLiteral("wartosci"));
                    if (edit)
                      rs->Edit();
                    else
                      rs->AddNew();
                    rs->SetField("podwojna", 1e14);
                    rs->Update();
                  },
                  &why),
              db::errDataConversion)
        << edit;
    EXPECT_EQ(why, db::ValueRefusedText(QStringLiteral("kopia.podwojna"))) << edit;
    EXPECT_EQ(Rows(), before) << edit;
  }
  // A value the multiplication keeps in bound passes.
  auto rs = db_->OpenRecordset(QStringLiteral("wartosci"));
  rs->AddNew();
  rs->SetField("podwojna", 0.0);
  EXPECT_EQ(ErrorNumber([&] { rs->Update(); }), 0);
}

}  // namespace
