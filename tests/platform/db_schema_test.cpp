// The database layer's schema: definitions that come back as created,
// fields added to tables with rows, cached statements after a schema
// change, and column changes (types, renames, drops, counters, rules).
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>
#include <functional>
#include <string>
#include <utility>

#include "platform/db.h"
#include "platform/db_fixture.h"
#include "platform/owned_writes.h"
#include "platform/vb.h"

namespace {

using namespace dbfixture;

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
