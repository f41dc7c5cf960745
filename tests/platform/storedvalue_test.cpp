// Numbers an older version stored out of every bound: which ones an amount
// holds, and what a list column's FORMAT shows for them.
#include <gtest/gtest.h>

#include <QVariant>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "platform/db.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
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

// The reader of a stored number: a text in the form the program writes it,
// a number column's value (also a text an older file put there), the bound
// of an amount on either side of 0, and what a sum takes and a list shows.
TEST(StoredValue, EachStoredFormIsReadWithTheBoundOfItsKind) {
  using stored::Form;
  using stored::Kind;
  const struct {
    QVariant value;
    stored::Column column;
    bool number;
    bool inBound;
    double summed;
    QString shown;  // in "0.00"
  } cases[] = {
      {QStringLiteral("1234,5"), {Form::Text, Kind::Price}, true, true, 1234.5, QStringLiteral("1234,50")},
      {QStringLiteral("-12,345"), {Form::Text, Kind::Amount}, true, true, -12.345, QStringLiteral("-12,35")},
      {QStringLiteral("1E+308"), {Form::Text, Kind::Price}, true, false, 0, QStringLiteral("poza zakresem")},
      {QStringLiteral("9,3E+17"),
       {Form::Text, Kind::Quantity},
       true,
       false,
       0,
       QStringLiteral("poza zakresem")},
      {QStringLiteral("12.5"), {Form::Text, Kind::Price}, false, false, 0, QString()},  // a dot is no Polish
                                                                                        // decimal point
      {QStringLiteral(""), {Form::Text, Kind::Price}, false, false, 0, QString()},
      {QStringLiteral("zw."), {Form::Text, Kind::Rate}, false, false, 0, QString()},
      {QVariant(), {Form::Double, Kind::Amount}, false, false, 0, QString()},
      {QVariant(12.5), {Form::Double, Kind::Amount}, true, true, 12.5, QStringLiteral("12,50")},
      {QVariant(kInfinity), {Form::Double, Kind::Rate}, true, false, 0, QStringLiteral("poza zakresem")},
      {QVariant(1e20), {Form::Double, Kind::Quantity}, true, false, 0, QStringLiteral("poza zakresem")},
      {QStringLiteral("4,5"), {Form::Double, Kind::Quantity}, true, true, 4.5, QStringLiteral("4,50")},
      {QVariant(qint64(7)), {Form::Integer, Kind::Counter}, true, true, 7, QStringLiteral("7,00")},
      {QVariant(1e20),
       {Form::Double, Kind::None},
       true,
       true,
       1e20,
       QStringLiteral("100000000000000000000,00")},
  };
  for (const auto& c : cases) {
    const stored::Number n = stored::Read(c.value, c.column);
    const std::string what = c.value.toString().toStdString();
    EXPECT_EQ(n.IsNumber(), c.number) << what;
    EXPECT_EQ(n.InBound(), c.inBound) << what;
    if (c.number && !c.inBound) {
      EXPECT_TRUE(std::isnan(n.Summed())) << what;  // no number a total can take
    } else {
      EXPECT_EQ(n.Summed(), c.summed) << what;
    }
    EXPECT_EQ(n.Shown(QStringLiteral("0.00")), c.shown) << what;
  }
}

// A total built from declared reads: the numbers in bound and no number
// (Null, an empty text) add up as they are, while one number out of bound,
// or the layer's value for what no number is, makes the whole total show
// the mark, as its row does, instead of a total that leaves it out.
TEST(StoredValue, ATotalHoldingANumberOutOfBoundShowsTheMark) {
  using stored::Form;
  using stored::Kind;
  const stored::Column price{Form::Double, Kind::Price};
  const struct {
    std::vector<QVariant> values;
    QString shown;  // the total in "0.00", and as vb::CStr gives it
    QString text;
  } cases[] = {
      {{QVariant(12.3), QVariant(), QStringLiteral("4,5"), QStringLiteral("")},
       QStringLiteral("16,80"),
       QStringLiteral("16,8")},
      {{QVariant(12.3), QVariant(1e20)}, QStringLiteral("poza zakresem"), QStringLiteral("poza zakresem")},
      {{QVariant(kInfinity), QVariant(12.3)},
       QStringLiteral("poza zakresem"),
       QStringLiteral("poza zakresem")},
      {{QVariant(12.3), stored::UnusableValue()},
       QStringLiteral("poza zakresem"),
       QStringLiteral("poza zakresem")},
      {{QStringLiteral("1E+308"), QVariant(-5.0)},
       QStringLiteral("poza zakresem"),
       QStringLiteral("poza zakresem")},
  };
  for (const auto& c : cases) {
    double total = 0;
    for (const QVariant& value : c.values) total += stored::Read(value, price).Summed();
    EXPECT_EQ(vb::Format(total, QStringLiteral("0.00")), c.shown) << c.values.size();
    EXPECT_EQ(vb::CStr(total), c.text) << c.values.size();
  }
  // The number as the file holds it stays at hand, by name.
  EXPECT_EQ(stored::Read(QVariant(1e20), price).AsStored(), 1e20);
}

// A counter read back: the whole number it holds, a fraction to the
// nearest and a half to the even one as the program rounds counters, and
// none for a text that is no number or a number no counter holds (below 0,
// beyond a Long: an older file's 1E+300 would overflow the conversion).
TEST(StoredValue, ACounterIsReadAsTheWholeNumberItHolds) {
  using stored::Form;
  using stored::Kind;
  const struct {
    QVariant value;
    Form form;
    std::optional<qint64> whole;
  } cases[] = {
      {QStringLiteral("41"), Form::Text, 41},
      {QStringLiteral(" 40 "), Form::Text, 40},
      {QStringLiteral("2,5"), Form::Text, 2},
      {QStringLiteral("3,5"), Form::Text, 4},
      {QStringLiteral("-3"), Form::Text, std::nullopt},
      {QStringLiteral("-0"), Form::Text, 0},
      {QStringLiteral("9e18"), Form::Text, std::nullopt},
      {QStringLiteral("-1e308"), Form::Text, std::nullopt},
      {QStringLiteral("Inf"), Form::Text, std::nullopt},
      {QStringLiteral("007/03/2010"), Form::Text, std::nullopt},
      {QStringLiteral(""), Form::Text, std::nullopt},
      {QStringLiteral("1E+300"), Form::Text, std::nullopt},
      {QVariant(qint64(2147483647)), Form::Integer, 2147483647},
      {QVariant(qint64(2147483648)), Form::Integer, std::nullopt},
      {QVariant(qint64(922337203685477)), Form::Integer, std::nullopt},
      {QVariant(qint64(922337203685478)), Form::Integer, std::nullopt},
      {QVariant(qint64(12)), Form::Integer, 12},
      {QVariant(), Form::Integer, std::nullopt},
      {QStringLiteral("7"), Form::Integer, 7},  // a text an older file left in the column
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stored::ReadCounter(c.value, {c.form, Kind::Counter}), c.whole)
        << c.value.toString().toStdString();
  }
}

}  // namespace
