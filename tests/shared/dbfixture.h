#pragma once
// A fresh company database file as CurrentDatabase for one test, closed and
// released afterwards.
#include <gtest/gtest.h>

#include "platform/db.h"
#include "shared/schema.h"
#include "shared/state.h"
#include "support/testsupport.h"

class CurrentDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override { CurrentDatabase = db::Database::Create(testsupport::TempDir() + "/firma.zvd"); }
  void TearDown() override {
    CloseRecordset();
    CurrentDatabase.reset();
  }

  // The options table as a new company database has it.
  static void CreateOptionsTable() {
    db::TableDef options;
    options.name = "options";
    AddField(options, "nazwa", db::dbText, db::dbVariableField, 255);
    AddField(options, "wartosc", db::dbText, db::dbVariableField, 255, false, QVariant(), true);
    AddIndex(options, "nazwa", "nazwa", true, true);
    CurrentDatabase->CreateTable(options);
  }

  static qint64 Count(const QString& sql, const QVariantList& params = {}) {
    return CurrentDatabase->Scalar(sql, params).toLongLong();
  }
};
