// The database layer's values: what each field type stores and reads,
// typed values as their QVariants, defaults, and dates as VB holds them
// (serial dates, daylight saving, dates out of range).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <limits>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/db_fixture.h"
#include "platform/owned_writes.h"
#include "platform/vb.h"

namespace {

using namespace dbfixture;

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
  for (const double past : {1e20, -922337203685478.0, std::numeric_limits<double>::infinity()})
    EXPECT_EQ(ErrorNumber([&] { rs->SetField("c", past); }), db::errOverflow) << past;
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
  {
    const db::OwnerScope stored(db::kEveryOwner);
    db_->Execute(
        "INSERT INTO typy (b, l, d, c, dt, t, s) VALUES (-1, 42, 2.5, 3, '2024-03-05 00:00:00', 'żółw', "
        "2.1)");
    db_->Execute("INSERT INTO typy (b, l, d, c, dt, t, s) VALUES (0, 'tekst', 7, 1.25, 'nie data', 12, 3)");
    db_->Execute(
        "INSERT INTO typy (b, l, d, c, dt, t, s) VALUES (0.5, -9000000000, NULL, NULL, 4.5, 2.5, 'x')");
  }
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
      EXPECT_EQ(rs->FieldNull(i), !value.isValid());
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

// What every read of field i gives, each asked in turn from the read
// `first` on: the typed reads take the row's cells as the first of them
// asked the engine, so any order must give the same.
std::string EveryRead(const db::Recordset& rs, int i, int first) {
  std::string reads[8];
  for (int k = 0; k < 8; ++k) {
    const int read = (first + k) % 8;
    std::string& out = reads[read];
    switch (read) {
      case 0: {
        const char* text = nullptr;
        int size = 0;
        out = rs.FieldUtf8(i, &text, &size) ? "utf8 " + std::string(text, size_t(size)) : "no utf8";
        break;
      }
      case 1: {
        qint64 whole = 0;
        out = rs.FieldInt64(i, &whole) ? "int " + std::to_string(whole) : "no int";
        break;
      }
      case 2: {
        double fraction = 0;
        out = rs.FieldDouble(i, &fraction) ? "double " + std::to_string(std::bit_cast<quint64>(fraction))
                                           : "no double";
        break;
      }
      case 3:
        out = rs.FieldNull(i) ? "null" : "not null";
        break;
      case 4:
        out = "text " + rs.ValueText(i).toStdString();
        break;
      case 5:
        out = "number " + std::to_string(std::bit_cast<quint64>(rs.ValueDouble(i)));
        break;
      case 6: {
        const QVariant value = rs.Field(i);
        out = "field " + std::to_string(value.typeId()) + " " + value.toString().toStdString();
        break;
      }
      case 7:
        out = "date " + rs.ValueDateTime(i).toString(Qt::ISODate).toStdString();
        break;
    }
  }
  std::string all;
  for (const std::string& read : reads) all += read + "; ";
  return all;
}

// A column holding a whole number, a fraction, a text and Null in turn, row
// by row: each read of a record, in any order, after any move (on, back,
// to the first and last, a Seek), gives that record's value, the value the
// same record read alone gives, never the record read before.
TEST_F(DbTest, EachReadOfARecordGivesItsValueAfterAnyMoveInAnyOrder) {
  TableDef t;
  t.name = "zmienne";
  t.fields = {Counter(), F("l", db::dbLong), F("d", db::dbDouble), F("t", db::dbText, 50),
              F("dt", db::dbDate)};
  t.indexes = {I("PrimaryKey", {"id"}, true, true)};
  db_->CreateTable(t);
  {
    const db::OwnerScope stored(db::kEveryOwner);
    // The dates: the same day twice, another, Null, a text no date is.
    db_->Execute("INSERT INTO zmienne (l, d, t, dt) VALUES (42, 2.5, 'żółw', '2024-03-05 00:00:00')");
    db_->Execute("INSERT INTO zmienne (l, d, t, dt) VALUES ('tekst', 7, 12, '2024-03-05 00:00:00')");
    db_->Execute("INSERT INTO zmienne (l, d, t, dt) VALUES (NULL, '2,5', 2.5, '2024-03-06 12:30:00')");
    db_->Execute("INSERT INTO zmienne (l, d, t, dt) VALUES (3.75, NULL, NULL, NULL)");
    db_->Execute("INSERT INTO zmienne (l, d, t, dt) VALUES (-9000000000, 'abc', '', 'nie data')");
  }
  // Each record read alone, through a recordset of its own.
  const auto alone = [&](qint64 id) {
    auto one = db_->OpenRecordset("SELECT id, l, d, t, dt FROM zmienne WHERE id = ?", {id});
    std::string all;
    for (int i = 0; i < one->FieldCount(); ++i) all += EveryRead(*one, i, 0) + "\n";
    return all;
  };
  std::string expected[6];
  for (qint64 id = 1; id <= 5; ++id) expected[id] = alone(id);
  for (const char* source : {"zmienne", "SELECT id, l, d, t, dt FROM zmienne ORDER BY id"}) {
    SCOPED_TRACE(source);
    auto rs = db_->OpenRecordset(source);
    int turn = 0;
    const auto check = [&](qint64 id) {
      SCOPED_TRACE(id);
      ASSERT_FALSE(rs->Eof());
      std::string all;
      for (int i = 0; i < rs->FieldCount(); ++i) all += EveryRead(*rs, i, turn++) + "\n";
      EXPECT_EQ(all, expected[id]);
    };
    for (qint64 id = 1; id <= 5; ++id, rs->MoveNext()) check(id);
    EXPECT_TRUE(rs->Eof());
    rs->MoveFirst();
    check(1);
    rs->MoveNext();
    check(2);
    // A query's rows are copied to move back (its typed reads then refuse
    // and Field reads the copy); a table's are read again by their keys.
    if (QString(source) == "zmienne") {
      rs->MoveLast();
      check(5);
      for (qint64 id = 4; id >= 1; --id) {
        rs->MovePrevious();
        check(id);
      }
      rs->SetIndex("PrimaryKey");
      for (qint64 id : {3, 1, 4}) {
        rs->Seek("=", {id});
        ASSERT_FALSE(rs->NoMatch());
        check(id);
        rs->MoveNext();
        check(id + 1);
      }
    }
  }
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
    EXPECT_LE(qAbs(rs.Field("teraz").toDateTime().secsTo(platform::Now())), 2);
    EXPECT_EQ(rs.Field("dzis"), QDateTime(platform::Today(), QTime(0, 0)));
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
