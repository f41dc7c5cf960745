// A declared number column's value leaves the data layer read through its
// declaration, by every read path, whatever an older file kept in it; and no
// write path stores a text in it that is no number.
#include <gtest/gtest.h>

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <string>

#include "database/tables_columns.h"
#include "newcompany.h"
#include "platform/db.h"
#include "platform/db_sidereads.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "support/storedrows.h"

namespace {

class DeclaredReads : public newcompany::SharedFile {};

// What an older file may hold in a number column, and what every read of
// it gives: the number it spells, or none (the mark).
struct Kept {
  QVariant stored;
  bool number;
  double value;
};
const QList<Kept>& KeptValues() {
  static const QList<Kept> kept = {
      {QStringLiteral("12,30"), true, 12.3},  {QStringLiteral("1 234,56"), true, 1234.56},
      {QStringLiteral("23.99"), true, 23.99}, {QStringLiteral("12.30"), true, 12.3},
      {QStringLiteral("abc"), false, 0},      {QStringLiteral("Inf"), false, 0},
      {QStringLiteral("NaN"), false, 0},      {1e20, false, 0},
      {QStringLiteral("9e999"), false, 0},    {QStringLiteral("1e20"), false, 0},
      {QStringLiteral("-7,5"), true, -7.5},   {42.25, true, 42.25},
  };
  return kept;
}

// The read value against what it should be: the number (a text column's
// in the program's form), or the one unusable value, shown as the mark by
// every formatter and Not-a-Number as a number.
void ExpectRead(const QVariant& read, const Kept& kept, const std::string& how) {
  SCOPED_TRACE(how + " of " + kept.stored.toString().toStdString());
  if (!kept.number) {
    EXPECT_TRUE(stored::IsUnusable(read)) << read.typeName();
    EXPECT_EQ(read.toString(), stored::OutOfBoundMark());
    EXPECT_EQ(vb::CStr(read), stored::OutOfBoundMark());
    EXPECT_EQ(vb::Format(read, QStringLiteral("0.00")), stored::OutOfBoundMark());
    EXPECT_TRUE(std::isnan(read.toDouble()));
    EXPECT_TRUE(std::isnan(vb::CDbl(read)));
    EXPECT_EQ(vb::Format(read.toDouble() + 5.0, QStringLiteral("0.00")), stored::OutOfBoundMark());
    EXPECT_EQ(companydb::Read(read, companydb::towar::stan).Shown(QStringLiteral("0.00")),
              stored::OutOfBoundMark());
    return;
  }
  EXPECT_FALSE(stored::IsUnusable(read));
  // A Single column's number is a float's.
  EXPECT_NEAR(vb::CDbl(read), kept.value, std::fabs(kept.value) * 1e-6);
  EXPECT_EQ(vb::Format(read, QStringLiteral("0.00")), vb::Format(kept.value, QStringLiteral("0.00")));
}

// Every read path: a recordset's field by name, by place, its typed reads,
// a table recordset, a statement's scalar, and a side read.
TEST_F(DeclaredReads, EveryReadPathGivesTheNumberTheStoredValueSpellsOrTheMark) {
  const struct {
    const char* table;
    const char* column;
    const char* insert;
  } columns[] = {
      {"towar", "stan", "INSERT INTO towar (nazwa, stan) VALUES ('x', ?)"},
      {"listy_item", "oplata", "INSERT INTO listy_item (k_nazwa, oplata) VALUES ('x', ?)"},
      {"faktury_pola", "brutto", "INSERT INTO faktury_pola (kat, nazwa, brutto) VALUES (777, 'x', ?)"},
  };
  for (const auto& c : columns) {
    const QString table = QString::fromLatin1(c.table);
    const QString column = QString::fromLatin1(c.column);
    const std::string name = std::string(c.table) + '.' + c.column;
    for (const Kept& kept : KeptValues()) {
      testsupport::ExecuteAsStored(Db(), QStringLiteral("DELETE FROM %1").arg(table));
      testsupport::ExecuteAsStored(Db(), QString::fromLatin1(c.insert), {kept.stored});
      const Kept& expected = kept;
      const QString select = QStringLiteral("SELECT %1 FROM %2").arg(column, table);
      db::RecordsetPtr rs = Db().OpenRecordset(select);
      ASSERT_FALSE(rs->Eof());
      ExpectRead(rs->Field(column), expected, name + " Field(name)");
      ExpectRead(rs->Field(0), expected, name + " Field(0)");
      EXPECT_EQ(vb::CStr(rs->ValueText(0)), vb::CStr(rs->Field(0))) << name;
      const double typed = rs->ValueDouble(0);
      if (expected.number) {
        EXPECT_NEAR(typed, expected.value, std::fabs(expected.value) * 1e-6) << name;
      } else {
        EXPECT_TRUE(std::isnan(typed)) << name;
      }
      rs.reset();
      db::RecordsetPtr whole = Db().OpenRecordset(table);
      ExpectRead(whole->Field(column), expected, name + " table recordset");
      whole.reset();
      ExpectRead(Db().Scalar(select), expected, name + " Scalar");
      // Raw, by its own name: what the file holds.
      db::RecordsetPtr raw = Db().OpenRecordset(select);
      if (kept.stored == QStringLiteral("abc") || kept.stored == QStringLiteral("12,30")) {
        EXPECT_EQ(raw->StoredField(0).toString(), kept.stored.toString()) << name;
      }
    }
  }
}

TEST_F(DeclaredReads, ASideReadGivesWhatTheCallersConnectionGives) {
  testsupport::ExecuteAsStored(Db(), QStringLiteral("DELETE FROM towar"));
  for (const Kept& kept : KeptValues())
    for (int i = 0; i < 20; ++i)
      testsupport::ExecuteAsStored(Db(), QStringLiteral("INSERT INTO towar (nazwa, stan) VALUES (?, ?)"),
                                   {kept.stored.toString(), kept.stored});
  QMutex lock;
  QStringList seen;
  const db::SideRead read =
      db::ReadSideBySide(Db(), QStringLiteral("towar"),
                         QStringLiteral("SELECT nazwa, stan FROM towar WHERE rowid BETWEEN ? AND ?"), {}, 1,
                         4, [&](int, db::Recordset& rows) {
                           for (; !rows.Eof(); rows.MoveNext()) {
                             const QString shown = vb::Format(rows.Field(1), QStringLiteral("0.00"));
                             QMutexLocker locked(&lock);
                             seen << rows.Field(0).toString() + u'=' + shown;
                           }
                         });
  ASSERT_GE(read.parts, 2);
  ASSERT_TRUE(read.whole);
  ASSERT_EQ(seen.size(), KeptValues().size() * 20);
  for (const Kept& kept : KeptValues()) {
    const QString expected =
        kept.stored.toString() + u'=' +
        (kept.number ? vb::Format(kept.value, QStringLiteral("0.00")) : stored::OutOfBoundMark());
    EXPECT_EQ(seen.count(expected), 20) << expected.toStdString();
  }
}

// A text that is no number ("Inf", "NaN", "abc", a number past the bound)
// is refused in a number column by every write path, as a number past the
// bound is, and nothing of the transaction is stored; a text that spells a
// number the column's kind holds is taken as it is.
TEST_F(DeclaredReads, ATextThatIsNoNumberIsRefusedInANumberColumnByEveryWritePath) {
  testsupport::ExecuteAsStored(Db(), QStringLiteral("DELETE FROM towar"));
  testsupport::ExecuteAsStored(Db(),
                               QStringLiteral("INSERT INTO towar (id, nazwa, brutto) VALUES (1, 'x', 5)"));
  testsupport::ExecuteAsStored(Db(), QStringLiteral("DELETE FROM faktury_pola WHERE kat = 778"));
  testsupport::ExecuteAsStored(
      Db(), QStringLiteral("INSERT INTO faktury_pola (kat, nazwa, brutto) VALUES (778, 'x', '1,00')"));
  const auto stan = [&] { return Db().Scalar(QStringLiteral("SELECT brutto FROM towar WHERE id = 1")); };
  const auto lines = [&] {
    return Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury_pola WHERE kat = 778")).toLongLong();
  };
  for (const char* text : {"Inf", "NaN", "-Infinity", "abc", "1e20", "9e999"}) {
    const QString t = QString::fromLatin1(text);
    SCOPED_TRACE(text);
    const auto refused = [&](const std::function<void()>& write, const char* how) {
      try {
        db::Transaction transaction(Db());
        write();
        transaction.Commit();
        ADD_FAILURE() << how << " stored it";
      } catch (const db::Error& e) {
        EXPECT_EQ(e.Number(), db::errDataConversion) << how << ": " << e.Description().toStdString();
      }
      EXPECT_EQ(vb::CDbl(stan()), 5.0) << how;
      EXPECT_EQ(lines(), 1) << how;
    };
    refused([&] { Db().Execute(QStringLiteral("UPDATE towar SET brutto = ? WHERE id = 1"), {t}); },
            "a bound parameter");
    refused([&] { Db().Execute(QStringLiteral("UPDATE towar SET brutto = '%1' WHERE id = 1").arg(t)); },
            "a literal");
    refused(
        [&] {
          Db().Execute(
              QStringLiteral("INSERT INTO faktury_pola (kat, nazwa, brutto) VALUES (778, 'y', '1,00')"));
          Db().Execute(QStringLiteral("INSERT INTO faktury_pola (kat, nazwa, brutto) VALUES (778, 'z', ?)"),
                       {t});
        },
        "a line price kept as text");
    refused(
        [&] {
          db::RecordsetPtr rs = Db().OpenRecordset(QStringLiteral("faktury_pola"));
          rs->AddNew();
          rs->SetField("kat", 778);
          rs->SetField("brutto", t);
          rs->Update();
        },
        "a recordset's AddNew");
    refused(
        [&] {
          db::RecordsetPtr rs =
              Db().OpenRecordset(QStringLiteral("SELECT id, brutto FROM towar WHERE id = 1"));
          rs->Edit();
          rs->SetField("brutto", t);
          rs->Update();
        },
        "a recordset's Edit");
    refused(
        [&] {
          Db().EditRows(QStringLiteral("towar"), {QStringLiteral("brutto")},
                        [&](db::Database::EditedRow& row) {
                          row.Set(0, t);
                          return true;
                        });
        },
        "EditRows");
    refused(
        [&] {
          db::RecordsetPtr rs =
              Db().OpenRecordset(QStringLiteral("SELECT id, brutto FROM towar WHERE id = 1"));
          rs->Edit();
          rs->SetField("brutto", stored::UnusableValue());
          rs->Update();
        },
        "the unusable value written back");
  }
  for (const char* text : {"12,30", "1 234,56", "23.99"}) {
    SCOPED_TRACE(text);
    EXPECT_NO_THROW(
        Db().Execute(QStringLiteral("INSERT INTO faktury_pola (kat, nazwa, brutto) VALUES (778, 'n', ?)"),
                     {QString::fromLatin1(text)}));
  }
  EXPECT_EQ(lines(), 4);
}

}  // namespace
