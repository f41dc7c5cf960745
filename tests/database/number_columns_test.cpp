// The numeric columns of a new company file and their declarations: every
// column that stores a number by its type is declared with the kind of
// value it holds, and every declaration names a column of the file with
// the stored form it declares (an invoice line's gross price stays text).
#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "database/columnkinds_install.h"
#include "database/companydb.h"
#include "database/tables_columns.h"
#include "newcompany.h"
#include "platform/db.h"
#include "platform/db_columnkinds.h"
#include "support/storedrows.h"

namespace {

class NumberColumnsOfTheFile : public newcompany::SharedFile {};

// The declaration of table.column, which the caller asserts.
const companydb::Column* Declared(const char* table, const char* column) {
  return companydb::FindNumberColumn(QString::fromLatin1(table), QString::fromLatin1(column));
}

TEST_F(NumberColumnsOfTheFile, EveryNumberColumnIsDeclaredWithItsKind) {
  db::RecordsetPtr rs(Db().OpenRecordset(QStringLiteral("SELECT tbl, name, type FROM _kolvane_fields")));
  QSet<QString> stored;  // "table.column" of each column of the file, with its type
  int numbers = 0;
  for (; !rs->Eof(); rs->MoveNext()) {
    const QString table = rs->Field(QStringLiteral("tbl")).toString();
    const QString column = rs->Field(QStringLiteral("name")).toString();
    const int type = rs->Field(QStringLiteral("type")).toInt();
    stored.insert(QStringLiteral("%1.%2.%3").arg(table, column).arg(type));
    if (type != db::dbDouble && type != db::dbSingle) continue;
    ++numbers;
    const companydb::Column* declared = companydb::FindNumberColumn(table, column);
    EXPECT_TRUE(declared) << (table + u'.' + column).toStdString() << " stores numbers, undeclared";
    if (!declared) continue;
    EXPECT_NE(declared->kind, stored::Kind::None) << (table + u'.' + column).toStdString();
    EXPECT_EQ(companydb::Stored(*declared).form, stored::Form::Double)
        << (table + u'.' + column).toStdString();
  }
  EXPECT_GT(numbers, 30);
  for (const companydb::NumberColumn& entry : companydb::NumberColumns()) {
    const QString key = QStringLiteral("%1.%2.%3")
                            .arg(QLatin1String(entry.table), QLatin1String(entry.column.name))
                            .arg(entry.column.type);
    EXPECT_TRUE(stored.contains(key))
        << key.toStdString() << ": declared, but the file has no such column of that type";
  }
  const companydb::Column* brutto =
      companydb::FindNumberColumn(QStringLiteral("FAKTURY_POLA"), QStringLiteral("brutto"));
  ASSERT_TRUE(brutto);
  EXPECT_EQ(companydb::Stored(*brutto).form, stored::Form::Text);
  EXPECT_EQ(brutto->kind, stored::Kind::Price);
  EXPECT_FALSE(companydb::FindNumberColumn(QStringLiteral("faktury_pola"), QStringLiteral("nazwa")));
}

// Every table of a new file is its one declaration, column for column (its
// name, type and default; schema_test holds every size) in order (the
// table step's columns, then those added after the steps), and the numeric
// columns are taken from those declarations: no column of the file is left
// undeclared, and no declared column is missing from the file.
TEST_F(NumberColumnsOfTheFile, EveryTableOfTheFileIsItsDeclarationColumnForColumn) {
  QStringList declaredTables;
  int numeric = 0;
  for (const companydb::Table& table : companydb::kTables) {
    const QString name = QString::fromLatin1(table.name);
    SCOPED_TRACE(table.name);
    declaredTables.append(name);
    EXPECT_EQ(companydb::FindTable(name.toUpper()), &table);
    QStringList declared;
    for (const std::span<const companydb::Column> part : {table.columns, table.added})
      for (const companydb::Column& column : part) {
        const db::FieldDef field = companydb::MakeField(column);
        declared.append(
            QStringLiteral("%1 %2 %3").arg(field.name).arg(field.type).arg(field.defaultValue.toString()));
        if (column.kind == stored::Kind::None) continue;
        ++numeric;
        EXPECT_EQ(companydb::FindNumberColumn(name, field.name),
                  &companydb::NumberColumns()[numeric - 1].column);
      }
    QStringList stored;
    for (const db::FieldDef& field : Db().Fields(name))
      stored.append(
          QStringLiteral("%1 %2 %3").arg(field.name).arg(field.type).arg(field.defaultValue.toString()));
    EXPECT_EQ(stored, declared);
  }
  EXPECT_EQ(declaredTables, CompanyTableNames());
  EXPECT_EQ(int(companydb::NumberColumns().size()), numeric);
  EXPECT_EQ(numeric, 55);
  EXPECT_FALSE(companydb::FindTable(QStringLiteral("faktury_x")));
}

// A line's gross price read back from the file as the invoice stores it,
// through its column's reader: a number written by the program, and one
// an older version let through, which the reader marks.
TEST_F(NumberColumnsOfTheFile, AStoredLinePriceIsReadThroughItsColumn) {
  db::Transaction transaction(Db());
  testsupport::ExecuteAsStored(
      Db(), QStringLiteral(
                "INSERT INTO faktury_pola (kat, nazwa, brutto) VALUES (1, 'a', '12,3'), (1, 'b', '1E+300')"));
  db::RecordsetPtr rs(
      Db().OpenRecordset(QStringLiteral("SELECT brutto FROM faktury_pola WHERE kat = 1 ORDER BY rowid")));
  const stored::Number first =
      companydb::Read(rs->Field(QStringLiteral("brutto")), companydb::faktury_pola::brutto);
  rs->MoveNext();
  const stored::Number second =
      companydb::Read(rs->Field(QStringLiteral("brutto")), companydb::faktury_pola::brutto);
  EXPECT_EQ(first.Summed(), 12.3);
  EXPECT_EQ(first.Shown(QStringLiteral("0.00")), QStringLiteral("12,30"));
  EXPECT_TRUE(second.IsNumber());
  EXPECT_TRUE(std::isnan(second.Summed()));
  EXPECT_EQ(second.Shown(QStringLiteral("0.00")), QStringLiteral("poza zakresem"));
}

// The list printouts stand below the declarations and read a number
// column's field as the layer hands it out (stored::FromLayer), naming no
// column: for every declared number column and every kind of stored value,
// that reading is the column's own declared reading.
TEST(NumberColumns, TheListPrintoutsReadEveryNumberColumnAsItsDeclarationDoes) {
  const QVariant values[] = {QVariant(),
                             QVariant(12.3),
                             QVariant(qlonglong(7)),
                             QVariant(-4.5),
                             QVariant(1e20),
                             QVariant(std::numeric_limits<double>::infinity()),
                             QStringLiteral("12,30"),
                             QStringLiteral("1 234,56"),
                             QStringLiteral("23.99"),
                             QStringLiteral("abc"),
                             QStringLiteral("Inf"),
                             QStringLiteral("")};
  for (const companydb::NumberColumn& entry : companydb::NumberColumns())
    for (const QVariant& stored : values) {
      SCOPED_TRACE(std::string(entry.table) + '.' + entry.column.name + " = " +
                   stored.toString().toStdString());
      const QVariant handed = stored::Declared(stored, companydb::Stored(entry.column));
      const stored::Number list = stored::FromLayer(handed);
      const stored::Number own = companydb::Read(handed, entry.column);
      EXPECT_EQ(list.IsNumber(), own.IsNumber());
      EXPECT_EQ(list.InBound(), own.InBound());
      EXPECT_EQ(list.Shown(QStringLiteral("0.00")), own.Shown(QStringLiteral("0.00")));
      EXPECT_EQ(std::isnan(list.Summed()), std::isnan(own.Summed()));
      if (!std::isnan(own.Summed())) {
        EXPECT_EQ(list.Summed(), own.Summed());
      }
    }
}

// The series' counters are declared counters, and one is read back from
// the file as its series goes on: a warehouse series keeps its counter as
// text, which an older file may have left as no whole number.
TEST_F(NumberColumnsOfTheFile, TheCountersOfTheSeriesAreReadAsWholeNumbers) {
  const struct {
    const char* table;
    const char* column;
    stored::Form form;
  } counters[] = {
      {"faktury_opcje", "numer", stored::Form::Integer},
      {"faktury_opcje", "korekta_numer", stored::Form::Integer},
      {"kasa", "last_numer", stored::Form::Integer},
      {"kasa_item", "pozycja_nr", stored::Form::Integer},
      {"kasa_raport", "last_pozycja", stored::Form::Integer},
      {"kasa_raport", "numer_kp", stored::Form::Integer},
      {"kasa_raport", "numer_kw", stored::Form::Integer},
      {"magazyn_dokumenty_numery", "numer", stored::Form::Text},
  };
  for (const auto& c : counters) {
    SCOPED_TRACE(std::string(c.table) + '.' + c.column);
    const companydb::Column* declared = Declared(c.table, c.column);
    ASSERT_TRUE(declared);
    EXPECT_EQ(companydb::Stored(*declared).form, c.form);
    EXPECT_EQ(declared->kind, stored::Kind::Counter);
  }

  const struct {
    const char* stored;
    std::optional<qint64> read;
  } cases[] = {{"17", 17}, {"2,5", 2}, {"", std::nullopt}, {"1E+300", std::nullopt}, {"PZ/1", std::nullopt}};
  db::Transaction transaction(Db());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Db().Execute(QStringLiteral("UPDATE magazyn_dokumenty_numery SET numer = ? WHERE rodzaj = 1"),
                 {QString::fromLatin1(c.stored)});
    const QVariant field =
        Db().Scalar(QStringLiteral("SELECT numer FROM magazyn_dokumenty_numery WHERE rodzaj = 1"));
    EXPECT_EQ(companydb::ReadCounter(field, companydb::magazyn_dokumenty_numery::numer), c.read);
  }
}

// The declarations handed to the layer's write check: the columns declared
// counters, and only those, refuse what no counter is, whatever writes it
// (a rate, a discount or a markup stays free to hold 0).
TEST_F(NumberColumnsOfTheFile, TheLayerHoldsTheDeclaredCountersToACountersNumbers) {
  InstallColumnKinds();
  ASSERT_TRUE(db::CounterColumnHook);
  for (const companydb::NumberColumn& entry : companydb::NumberColumns())
    EXPECT_EQ(db::CounterColumnHook(QString::fromLatin1(entry.table), QString::fromLatin1(entry.column.name)),
              entry.column.kind == stored::Kind::Counter)
        << entry.table << '.' << entry.column.name;
  EXPECT_FALSE(db::CounterColumnHook(QStringLiteral("faktury_opcje"), QStringLiteral("zerowanie_okres")));
  const struct {
    const char* column;
    QVariant value;
    bool stored;
  } cases[] = {
      {"numer", 12, true},
      {"numer", qint64(2147483647), true},
      {"korekta_numer", 0, true},
      {"numer", -1, false},
      {"numer", 1.5, false},
      {"numer", qint64(2147483648LL), false},
      {"korekta_numer", 1e20, false},
  };
  for (const auto& c : cases) {
    const QString sql = QStringLiteral(
                            "INSERT INTO faktury_opcje (%1, ostatnia, zerowanie, zerowanie_okres) VALUES (?, "
                            "'2024-01-01 00:00:00', -1, '0')")
                            .arg(QString::fromLatin1(c.column));
    db::Transaction tx(Db());
    int error = 0;
    try {
      Db().Execute(sql, {c.value});
    } catch (const db::Error& e) {
      error = e.Number();
    }
    EXPECT_EQ(error, c.stored ? 0 : int(db::errDataConversion))
        << c.column << " = " << c.value.toString().toStdString();
  }
}

}  // namespace
