#pragma once
// A freshly created company file for the database tests.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <memory>

#include "database/companydb.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "support/testsupport.h"

namespace newcompany {

// Creates a new company file in a temporary folder (asserting success and
// that nothing was shown) and opens it; with `firmName`, the first rows of
// a new firm are written too.
inline std::unique_ptr<db::Database> Create(const QString& firmName = QString()) {
  const QString path = testsupport::TempDir() + QStringLiteral("/BazaDanych.zvd");
  vb::MsgBoxCapture boxes;
  QString cause;
  const bool created = CreateCompanyDatabase(path, &cause);
  EXPECT_TRUE(created) << cause.toStdString();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  if (!created) return nullptr;
  auto database = db::Database::Open(path, DatabasePassword());
  if (!firmName.isEmpty()) WriteCompanySeedRows(*database, firmName);
  return database;
}

inline qint64 Count(db::Database& database, const QString& table, const QString& where = QString()) {
  return database
      .Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table +
              (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
      .toLongLong();
}

// One new company file shared by the tests of a suite; a test that writes
// rolls its changes back with a db::Transaction.
class SharedFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    createdFrom_ = platform::Today();
    database_ = Create().release();
    createdUntil_ = platform::Today();
  }
  static void TearDownTestSuite() {
    delete database_;
    database_ = nullptr;
  }
  db::Database& Db() { return *database_; }
  // The days the file's creation began and ended on: a suite started just
  // before midnight creates its file on one day and reads it on the next.
  static QDate CreatedFrom() { return createdFrom_; }
  static QDate CreatedUntil() { return createdUntil_; }

 private:
  static inline db::Database* database_ = nullptr;
  static inline QDate createdFrom_;
  static inline QDate createdUntil_;
};

}  // namespace newcompany
