#pragma once
// The database layer's tests' common ground: field, index and table
// definitions, the Jet number of a refusal, and the fixture with a new
// company file and its goods-like table.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "platform/db.h"
#include "support/testsupport.h"

namespace dbfixture {

using db::FieldDef;
using db::IndexDef;
using db::TableDef;

inline FieldDef F(const QString& name, int type, int size = 0, bool required = false, bool allowZero = true,
                  const QVariant& def = QVariant(), int attributes = 0) {
  FieldDef f;
  f.name = name;
  f.type = type;
  f.size = size;
  f.required = required;
  f.allowZeroLength = allowZero;
  f.defaultValue = def;
  f.attributes = attributes;
  return f;
}

inline FieldDef Counter(const QString& name = QStringLiteral("id")) {
  return F(name, db::dbLong, 0, false, true, QVariant(), db::dbFixedField | db::dbAutoIncrField);
}

// The table "typy": a field of every type, the text one of textSize.
inline TableDef EveryType(int textSize) {
  TableDef t;
  t.name = "typy";
  t.fields = {Counter(),           F("b", db::dbBoolean),        F("y", db::dbByte),   F("i", db::dbInteger),
              F("l", db::dbLong),  F("c", db::dbCurrency),       F("s", db::dbSingle), F("d", db::dbDouble),
              F("dt", db::dbDate), F("t", db::dbText, textSize), F("m", db::dbMemo)};
  return t;
}

inline IndexDef I(const QString& name, const QStringList& fields, bool primary = false, bool unique = false) {
  IndexDef i;
  i.name = name;
  i.fields = fields;
  i.primary = primary;
  i.unique = unique;
  return i;
}

// Runs f and returns the Jet number of the db::Error it throws (0 for none).
template <typename Fn>
int ErrorNumber(Fn&& f, QString* description = nullptr) {
  try {
    f();
  } catch (const db::Error& e) {
    if (description) *description = e.Description();
    return e.Number();
  }
  return 0;
}

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = testsupport::TempDir() + "/firma.zvd";
    db_ = db::Database::Create(path_, "haslo");
  }

  // A goods-like table: counter, a sized name that must not be empty, a
  // required unit, prices and a flag.
  void CreateTowar() {
    TableDef t;
    t.name = "towar";
    t.fields = {Counter(),
                F("nazwa", db::dbText, 10, false, false),
                F("jm", db::dbText, 5, true, true),
                F("cena", db::dbDouble, 0, false, true, "0"),
                F("aktywny", db::dbBoolean),
                F("data", db::dbDate),
                F("uwagi", db::dbMemo)};
    t.indexes = {I("PrimaryKey", {"id"}, true, true), I("nazwa", {"nazwa"}, false, true)};
    db_->CreateTable(t);
  }

  qint64 AddTowar(const QString& nazwa, const QString& jm = "szt") {
    auto rs = db_->OpenRecordset("towar");
    rs->AddNew();
    qint64 id = rs->Field("id").toLongLong();
    rs->SetField("nazwa", nazwa);
    rs->SetField("jm", jm);
    rs->Update();
    return id;
  }

  QStringList Column(const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    for (auto rs = db_->OpenRecordset(sql, params); !rs->Eof(); rs->MoveNext())
      out << rs->Field(0).toString();
    return out;
  }

  QString path_;
  std::unique_ptr<db::Database> db_;
};

}  // namespace dbfixture
