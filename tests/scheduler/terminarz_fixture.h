#pragma once
// A company file's table terminarz (the columns and types a new firm's file
// has) in a fresh database set as CurrentDatabase, with plans written by the
// tests, and the scheduler's clock stopped where a test puts it.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QVariant>
#include <memory>

#include "platform/db.h"
#include "scheduler/terminarz_clock.h"
#include "shared/state.h"
#include "support/testsupport.h"

namespace terminarzfixture {

// One plan; Null where the optional is empty.
struct PlanRow {
  explicit PlanRow(const QDateTime& at, const QString& subject = QStringLiteral("Plan"))
      : data(at), temat(subject) {}
  QDateTime data;
  QString temat;
  bool cykl = false;
  QVariant rodzaj;  // cykl_rodzaj
  QVariant okres;   // cykl_okres
  QString dni;      // cykl_dni
  QVariant okres2;  // cykl_okres2
  QDateTime end;    // cykl_end
  int ikona = 0;
  QString tresc;
  QString kontrahent;
  QString kontrahentId;
  bool informuj = false;
  int lead = 0;  // okres
  bool zrobiono = false;
  qint64 id = 0;  // 0: the next counter value
};

inline db::FieldDef Field(const char* name, int type, int size = 0, const char* def = nullptr) {
  db::FieldDef f;
  f.name = QString::fromLatin1(name);
  f.type = type;
  f.size = size;
  if (def) f.defaultValue = QString::fromLatin1(def);
  return f;
}

inline std::unique_ptr<db::Database> CreateSchedulerFile() {
  auto database = db::Database::Create(testsupport::TempDir() + QStringLiteral("/terminarz.zvd"));
  db::TableDef table;
  table.name = QStringLiteral("terminarz");
  db::FieldDef id = Field("id", db::dbLong);
  id.attributes = db::dbAutoIncrField;
  table.fields = {id,
                  Field("data", db::dbDate),
                  Field("temat", db::dbText, 255),
                  Field("tresc", db::dbText, 255),
                  Field("stan", db::dbBoolean),
                  Field("informuj", db::dbBoolean),
                  Field("okres", db::dbLong, 0, "0"),
                  Field("ikona", db::dbInteger),
                  Field("cykl", db::dbBoolean),
                  Field("cykl_rodzaj", db::dbInteger, 0, "0"),
                  Field("cykl_okres", db::dbLong, 0, "0"),
                  Field("cykl_dni", db::dbText, 50),
                  Field("cykl_okres2", db::dbInteger),
                  Field("cykl_end", db::dbDate),
                  Field("kontrahent", db::dbText, 255),
                  Field("kontrahent_id", db::dbText, 10),
                  Field("zrobiono", db::dbBoolean),
                  Field("przedawnienie", db::dbLong)};
  db::IndexDef primary;
  primary.name = QStringLiteral("PrimaryKey");
  primary.fields = {QStringLiteral("id")};
  primary.primary = true;
  table.indexes = {primary};
  database->CreateTable(table);
  db::TableDef log;
  log.name = QStringLiteral("terminarz_zalegle");
  log.fields = {Field("id_terminarz", db::dbLong, 0, "0"), Field("data", db::dbDate)};
  database->CreateTable(log);
  return database;
}

inline qint64 AddPlan(db::Database& database, const PlanRow& plan) {
  auto null = [](const QVariant& v) { return v.isValid() ? v : QVariant(); };
  database.Execute(
      QStringLiteral(
          "INSERT INTO terminarz (id, data, temat, tresc, cykl, cykl_rodzaj, cykl_okres, cykl_dni, "
          "cykl_okres2, cykl_end, ikona, kontrahent, kontrahent_id, informuj, okres, zrobiono, stan) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, -1)"),
      {plan.id ? QVariant(plan.id) : QVariant(), plan.data, plan.temat, plan.tresc, plan.cykl ? -1 : 0,
       null(plan.rodzaj), null(plan.okres), plan.dni, null(plan.okres2),
       plan.end.isValid() ? QVariant(plan.end) : QVariant(), plan.ikona, plan.kontrahent, plan.kontrahentId,
       plan.informuj ? -1 : 0, plan.lead, plan.zrobiono ? -1 : 0});
  return database.LastInsertId();
}

// The scheduler's table as CurrentDatabase; the clock stopped at 5 March
// 2024, 10:10 unless a test moves it.
class SchedulerTest : public ::testing::Test {
 protected:
  // Stopped already here: a fixture's windows are built before SetUp, and a
  // planner takes its first selected slot from the clock.
  SchedulerTest() { terminarz::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 10))); }
  void SetUp() override {
    CurrentDatabase = CreateSchedulerFile();
    terminarz::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 10)));
  }
  void TearDown() override {
    CurrentDatabase.reset();
    terminarz::SetNow(QDateTime());
  }
  db::Database& Db() { return *CurrentDatabase; }
  qint64 Add(const PlanRow& plan) { return AddPlan(Db(), plan); }
};

inline QDateTime At(int y, int m, int d, int h = 0, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min));
}

}  // namespace terminarzfixture
