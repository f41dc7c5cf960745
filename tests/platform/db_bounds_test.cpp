// The layer refuses a number no column of a firm's file holds, whatever
// code writes it: an infinity or Not-a-Number anywhere, a number column's
// value beyond ±922 337 203 685 477; the write fails with the reason and
// nothing of its transaction is stored. Rows written as a stored file holds
// them keep what they hold, and a change of their other columns passes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>
#include <QVariant>
#include <cmath>
#include <functional>
#include <limits>

#include "db_fixture.h"
#include "platform/db.h"
#include "platform/owned_writes.h"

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

}  // namespace
