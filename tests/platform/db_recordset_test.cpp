// The database layer's recordsets: indexes and Seek, query and table
// recordsets, the statement cache and rows written one after another.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/db.h"
#include "platform/db_fixture.h"

namespace {

using namespace dbfixture;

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
  // One round first: the first write also makes the file's change mark,
  // the second moves it, each by statements of its own.
  db_->Execute("INSERT INTO towar (nazwa, jm) VALUES (?, ?)", {"x0", "szt"});
  db_->Execute("INSERT INTO towar (nazwa, jm) VALUES (?, ?)", {"x1", "szt"});
  db_->OpenRecordset("SELECT nazwa FROM towar WHERE id = ?", {1});
  const int before = prepared();
  for (int i = 2; i < 50; ++i) {
    db_->Execute("INSERT INTO towar (nazwa, jm) VALUES (?, ?)", {QString("x%1").arg(i), "szt"});
    auto rs = db_->OpenRecordset("SELECT nazwa FROM towar WHERE id = ?", {i});
    EXPECT_EQ(rs->Field(0).toString(), QString("x%1").arg(i - 1));
  }
  EXPECT_EQ(prepared(), before);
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

// One buffer naming field after field, as a caller's array may: each name
// finds its own field, where the names are of every length a kept name
// holds and differ from another in one letter only, first, in the middle
// or last, row after row.
TEST_F(DbTest, OneBufferNamingFieldsThatDifferInOneLetterFindsEachOfThem) {
  std::vector<std::string> names;
  for (const size_t length : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 24, 31}) {
    const std::string base = "p" + std::string(length - 1, 'q');
    names.push_back(base);
    for (const size_t at : {size_t(0), length / 2, length - 1}) {
      std::string other = base;
      other[at] = 'z';
      if (std::find(names.begin(), names.end(), other) == names.end()) names.push_back(other);
    }
  }
  TableDef t;
  t.name = "nazwy";
  t.fields = {Counter()};
  for (const std::string& name : names) t.fields.append(F(QString::fromStdString(name), db::dbLong));
  t.indexes = {I("PrimaryKey", {"id"}, true, true)};
  db_->CreateTable(t);
  char name[32] = {};
  auto rs = db_->OpenRecordset("nazwy");
  for (int row = 0; row < 3; ++row) {
    rs->AddNew();
    for (size_t i = 0; i < names.size(); ++i) {
      qstrncpy(name, names[i].c_str(), sizeof name);
      rs->SetField(name, int(row * 1000 + i));
    }
    for (size_t i = 0; i < names.size(); ++i) {
      qstrncpy(name, names[i].c_str(), sizeof name);
      EXPECT_EQ(rs->Field(name).toInt(), int(row * 1000 + i)) << names[i] << " in the edit buffer";
    }
    rs->Update();
  }
  auto stored = db_->OpenRecordset("SELECT * FROM nazwy ORDER BY id");
  for (int row = 0; row < 3; ++row, stored->MoveNext()) {
    ASSERT_FALSE(stored->Eof());
    for (size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(stored->Field(QString::fromStdString(names[i])).toInt(), int(row * 1000 + i))
          << names[i] << ", row " << row;
  }
}

// A loop sets fields by the same names in the same order record after
// record, and each name is first tried where the same field of the last
// record went: another order, a name buffer holding another name, fewer
// fields, a name that is no field, an edit after new records and a column
// another connection added between records each still put every value in
// its own field or refuse the name as before.
TEST_F(DbTest, FieldsSetByNameInTheLastRecordsOrderOrAnyOtherLandInTheirOwnFields) {
  CreateTowar();
  auto rs = db_->OpenRecordset("towar");
  char buffer[8] = {};
  const auto byBuffer = [&](const char* name, const QVariant& value) {
    qstrncpy(buffer, name, sizeof buffer);
    rs->SetField(buffer, value);
  };
  const auto add = [&](const std::function<void()>& set) {
    rs->AddNew();
    set();
    rs->Update();
  };
  const auto inOrder = [&](const QString& nazwa, double cena) {
    rs->SetField("nazwa", nazwa);
    rs->SetField("jm", QStringLiteral("szt"));
    rs->SetField("cena", cena);
  };
  db::Transaction tx(*db_);
  // First, while the recordset has kept no find: one buffer holding six
  // names in turn, more than the four places its address has, so the
  // fifth and sixth take the place of the first; the next record starts
  // with the sixth.
  add([&] {
    byBuffer("jm", QStringLiteral("m"));
    byBuffer("nazwa", QStringLiteral("e"));
    byBuffer("aktywny", true);
    byBuffer("data", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    byBuffer("uwagi", QStringLiteral("u"));
    byBuffer("cena", 5.0);
  });
  add([&] {
    byBuffer("cena", 6.0);
    byBuffer("jm", QStringLiteral("l"));
    byBuffer("nazwa", QStringLiteral("f"));
  });
  add([&] { inOrder("a", 1); });
  add([&] { inOrder("b", 2); });
  add([&] {  // the same literals in another order
    rs->SetField("cena", 3.0);
    rs->SetField("nazwa", QStringLiteral("c"));
    rs->SetField("jm", QStringLiteral("kg"));
  });
  add([&] { inOrder("d", 4); });
  add([&] {  // fewer fields: the price left to its default
    rs->SetField("nazwa", QStringLiteral("g"));
    rs->SetField("jm", QStringLiteral("op"));
  });
  rs->AddNew();
  rs->SetField("nazwa", QStringLiteral("h"));
  QString why;
  EXPECT_EQ(dbfixture::ErrorNumber([&] { rs->SetField("jmm", QStringLiteral("szt")); }, &why),
            db::errItemNotFound);
  EXPECT_TRUE(why.contains(QStringLiteral("jmm"))) << why.toStdString();
  rs->SetField("jm", QStringLiteral("szt"));
  rs->SetField("cena", 8.0);
  rs->Update();
  // A new record may name its counter; an edited one may not, at the same
  // place of the loop.
  add([&] {
    rs->SetField("id", 100);
    rs->SetField("nazwa", QStringLiteral("i"));
    rs->SetField("jm", QStringLiteral("szt"));
  });
  tx.Commit();
  rs->MoveFirst();
  rs->Edit();
  EXPECT_EQ(dbfixture::ErrorNumber([&] { rs->SetField("id", 200); }), db::errNotAllowed);
  rs->SetField("nazwa", QStringLiteral("a2"));
  rs->Update();
  // Another connection adds a column between records, the recordset
  // read to its end (it holds the file no more).
  while (!rs->Eof()) rs->MoveNext();
  {
    auto other = db::Database::Open(path_, "haslo");
    other->Execute(QStringLiteral("ALTER TABLE towar ADD COLUMN dodana TEXT"));
  }
  add([&] { inOrder("j", 10); });
  add([&] {
    rs->SetField("jm", QStringLiteral("t"));
    rs->SetField("cena", 11.0);
    rs->SetField("nazwa", QStringLiteral("k"));
  });
  EXPECT_EQ(Column("SELECT id || ':' || nazwa || ':' || jm || ':' || cena || ':' || ifnull(dodana, '-') FROM "
                   "towar ORDER BY id"),
            QStringList({"1:a2:m:5.0:-", "2:f:l:6.0:-", "3:a:szt:1.0:-", "4:b:szt:2.0:-", "5:c:kg:3.0:-",
                         "6:d:szt:4.0:-", "7:g:op:0.0:-", "8:h:szt:8.0:-", "100:i:szt:0.0:-",
                         "101:j:szt:10.0:-", "102:k:t:11.0:-"}));
  EXPECT_EQ(Column("SELECT aktywny || ':' || data || ':' || uwagi FROM towar WHERE id = 1"),
            QStringList({"-1:2024-05-06 07:08:09:u"}));
}

}  // namespace
