// Numbers an older version stored out of every bound: which ones an amount
// holds, and what a list column's FORMAT shows for them.
#include <gtest/gtest.h>

#include <QVariant>
#include <limits>

#include "platform/db.h"
#include "platform/storedvalue.h"
#include "support/storedrows.h"
#include "support/testsupport.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(StoredValue, AnAmountIsFiniteAndWithinTheBoundOfEitherSign) {
  const struct {
    double value;
    bool held;
  } cases[] = {
      {0, true},
      {12.5, true},
      {-12.5, true},
      {922337203685477.0, true},
      {-922337203685477.0, true},
      {922337203685478.0, false},
      {-922337203685478.0, false},
      {1e17, false},
      {1e308, false},
      {-1e308, false},
      {kInfinity, false},
      {-kInfinity, false},
      {std::numeric_limits<double>::quiet_NaN(), false},
      {1e-320, true},  // a tiny value is an amount of 0,00
  };
  for (const auto& c : cases) EXPECT_EQ(stored::InAmountBound(c.value), c.held) << c.value;
}

// A stored formula's FORMAT over such a number shows the mark; every other
// number, text and date as before.
TEST(StoredValue, AListColumnShowsTheMarkForANumberNoAmountHolds) {
  auto db =
      db::Database::Create(testsupport::TempDir() + QStringLiteral("/firma.zvd"), QStringLiteral("haslo"));
  db->Execute(QStringLiteral("CREATE TABLE t (x REAL)"));
  const struct {
    QVariant stored;
    const char* pattern;
    QString shown;
  } cases[] = {
      {1e308, "0.00", QStringLiteral("poza zakresem")},
      {-1e308, "0.00", QStringLiteral("poza zakresem")},
      {kInfinity, "0.00", QStringLiteral("poza zakresem")},
      {-kInfinity, "#,##0.00", QStringLiteral("poza zakresem")},
      {1e17, "0.00", QStringLiteral("poza zakresem")},
      {922337203685478.0, "0", QStringLiteral("poza zakresem")},
      {kInfinity, nullptr, QStringLiteral("poza zakresem")},
      {922337203685477.0, "0", QStringLiteral("922337203685477")},
      {1234.5, "0.00", QStringLiteral("1234,50")},
      {-0.125, "0.00", QStringLiteral("-0,13")},
      {12.5, nullptr, QStringLiteral("12,5")},
      {QVariant(), "0.00", QString()},
  };
  for (const auto& c : cases) {
    db->Execute(QStringLiteral("DELETE FROM t"));
    testsupport::ExecuteAsStored(*db, QStringLiteral("INSERT INTO t VALUES (?)"), {c.stored});
    const QString sql = c.pattern
                            ? QStringLiteral("SELECT FORMAT(x, '%1') FROM t").arg(QLatin1String(c.pattern))
                            : QStringLiteral("SELECT FORMAT(x) FROM t");
    EXPECT_EQ(db->Scalar(sql).toString(), c.shown) << c.stored.toString().toStdString();
  }
  // An arithmetic result past the bound, as the goods' sale price formula
  // gives it over a stored markup of 1e308.
  EXPECT_EQ(db->Scalar(QStringLiteral("SELECT FORMAT(100 * (1 + 1e308 / 100), '0.00')")).toString(),
            QStringLiteral("poza zakresem"));
  EXPECT_EQ(db->Scalar(QStringLiteral("SELECT FORMAT('2024-03-05 00:00:00', 'yyyy-mm-dd')")).toString(),
            QStringLiteral("2024-03-05"));
  // A date pattern gives no date for such a number, as before.
  EXPECT_EQ(db->Scalar(QStringLiteral("SELECT FORMAT(1e300, 'yyyy-mm-dd')")).toString(), QString());
}

}  // namespace
