/*
 * Gives each test its own company file through the global CurrentDatabase. SetUp must create the
 * file before opening it; TearDown clears the column sets and closes the recordset before it
 * releases the database.
 */
#pragma once
// A new firm file (with its seeded list-column sets) as CurrentDatabase.
#include <gtest/gtest.h>

#include "database/companydb.h"
#include "shared/lvcoldata.h"
#include "shared/state.h"
#include "support/testsupport.h"

class NewFirmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString path = testsupport::TempDir() + "/firma.zvd";
    QString cause;
    ASSERT_TRUE(CreateCompanyDatabase(path, &cause)) << cause.toStdString();
    CurrentDatabase = db::Database::Open(path);
  }
  void TearDown() override {
    ListColumnSets.Clear();
    CloseRecordset();
    CurrentDatabase.reset();
  }
};
