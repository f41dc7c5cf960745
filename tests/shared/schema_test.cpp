/*
 * Checks the routines that build table definitions and change tables by statement. The first two
 * tests fill a db::TableDef in memory and read its field and index lists back, with no database
 * open. The fixture below then creates post_kat in the current database. The script tests judge
 * the outcome by the rows left in that table, the column test by the field definitions the engine
 * reports.
 */
#include <gtest/gtest.h>

#include "dbfixture.h"

namespace {

TEST(SchemaRoutines, AddFieldKeepsTheEngineDefaultsForWhatIsNotGiven) {
  db::TableDef table;
  table.name = "towar";
  AddField(table, "id", db::dbLong, db::dbFixedField | db::dbAutoIncrField);
  AddField(table, "nazwa", db::dbText, db::dbVariableField);
  AddField(table, "opis", db::dbText, db::dbVariableField, 100, true, QString("\"\""), true);
  // The two nullopt arguments skip the size and the required flag, so that the default value
  // behind them can be given alone.
  AddField(table, "ilosc", db::dbDouble, db::dbFixedField, std::nullopt, std::nullopt, QString("0"));
  ASSERT_EQ(table.fields.size(), 4);

  const db::FieldDef& name = table.fields[1];
  EXPECT_EQ(name.type, db::dbText);
  EXPECT_EQ(name.attributes, int(db::dbVariableField));
  EXPECT_EQ(name.size, 0);
  EXPECT_FALSE(name.required);
  EXPECT_FALSE(name.allowZeroLength);  // the engine refuses "" unless allowed
  EXPECT_FALSE(name.defaultValue.isValid());

  const db::FieldDef& notes = table.fields[2];
  EXPECT_EQ(notes.size, 100);
  EXPECT_TRUE(notes.required);
  EXPECT_TRUE(notes.allowZeroLength);
  EXPECT_EQ(notes.defaultValue.toString(), "\"\"");
  EXPECT_EQ(table.fields[3].defaultValue.toString(), "0");

  // Differs from "nazwa" in case only, so duplicates are found without regard to case. The count
  // after it shows that a refused field is not left in the list.
  EXPECT_THROW(AddField(table, "NAZWA", db::dbText, db::dbVariableField), db::Error);
  EXPECT_EQ(table.fields.size(), 4);
}

TEST(SchemaRoutines, AddIndexNeedsAFieldOfTheDefinition) {
  db::TableDef table;
  table.name = "faktury";
  AddField(table, "id", db::dbLong, db::dbFixedField | db::dbAutoIncrField);
  AddIndex(table, "PrimaryKey", "id", true, true);
  // An index may bear the name of its field. The two flags left out must come back as false.
  AddIndex(table, "id", "id");
  ASSERT_EQ(table.indexes.size(), 2);
  EXPECT_TRUE(table.indexes[0].primary);
  EXPECT_TRUE(table.indexes[0].unique);
  EXPECT_EQ(table.indexes[0].fields, QStringList{"id"});
  EXPECT_FALSE(table.indexes[1].primary);
  EXPECT_FALSE(table.indexes[1].unique);

  try {
    // Only "id" is defined so far, and an index is checked against the fields already added, so
    // fields have to come before their indexes.
    AddIndex(table, "numer", "numer");
    FAIL() << "an index on a missing field was accepted";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.Number(), db::errItemNotFound);
  }
  // Index names clash without regard to case, as field names do, and the refused calls leave the
  // two indexes as they were.
  EXPECT_THROW(AddIndex(table, "primarykey", "id"), db::Error);
  EXPECT_EQ(table.indexes.size(), 2);
}

class ExecuteScriptTest : public CurrentDatabaseTest {
 protected:
  void SetUp() override {
    CurrentDatabaseTest::SetUp();
    db::TableDef table;
    table.name = "post_kat";
    AddField(table, "id", db::dbLong, db::dbFixedField | db::dbAutoIncrField);
    AddField(table, "nazwa", db::dbText, db::dbVariableField, 50);
    AddIndex(table, "PrimaryKey", "id", true, true);
    CurrentDatabase->CreateTable(table);
  }
  static qint64 Rows() { return Count("SELECT COUNT(*) FROM post_kat"); }
};

TEST_F(ExecuteScriptTest, RunsEveryLineOnceAndPassesEmptyLinesOver) {
  ExecuteScript(*CurrentDatabase, "");
  EXPECT_EQ(Rows(), 0);

  // Statements are parted by runs of two, three and four line ends, with one more at the end, so
  // each number of empty lines between them must be skipped. The doubled quotes in the third are
  // SQL's escape and are stored as single ones.
  ExecuteScript(*CurrentDatabase,
                "INSERT INTO post_kat VALUES(1, 'List')\r\n\r\n"
                "INSERT INTO post_kat VALUES(2, 'Paczka')\r\n\r\n\r\n"
                "INSERT INTO post_kat VALUES(3, 'Przesyłka ''polecona''')\r\n\r\n\r\n\r\n"
                "INSERT INTO post_kat VALUES(4, 'Kurier')\r\n");
  EXPECT_EQ(Rows(), 4);
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT nazwa FROM post_kat WHERE id = 3").toString(),
            QStringLiteral("Przesyłka 'polecona'"));
}

TEST_F(ExecuteScriptTest, StopsAtTheFirstFailureKeepingWhatRanBefore) {
  // The second line repeats id 1 and breaks the primary key. The first row stays, as nothing rolls
  // the script back, and the third line is never reached, which leaves one row.
  EXPECT_THROW(ExecuteScript(*CurrentDatabase,
                             "INSERT INTO post_kat VALUES(1, 'List')\r\n"
                             "INSERT INTO post_kat VALUES(1, 'Znowu 1')\r\n"
                             "INSERT INTO post_kat VALUES(2, 'Paczka')"),
               db::Error);
  EXPECT_EQ(Rows(), 1);

  // A line of blanks is no statement.
  EXPECT_THROW(ExecuteScript(*CurrentDatabase,
                             "INSERT INTO post_kat VALUES(5, 'A')\r\n   \r\n"
                             "INSERT INTO post_kat VALUES(6, 'B')"),
               db::Error);
  // The row left from the first script plus id 5; the line of blanks stops the script before id 6.
  EXPECT_EQ(Rows(), 2);
}

}  // namespace

namespace {

TEST_F(ExecuteScriptTest, AlterColumnReadsTheJetTypeWordsAndRefusesOtherStatements) {
  struct Case {
    const char* statement;
    int type;
    int size;
  };
  // The cases run in turn on one column, so each conversion starts from the type the case before
  // it left. TEXT without a length gives 255. The size 0 of the other types is a filler and is not
  // compared.
  const Case cases[] = {
      {"ALTER TABLE post_kat ALTER COLUMN nazwa Text NULL", db::dbText, 255},
      {"ALTER TABLE post_kat ALTER COLUMN nazwa TEXT(20) NULL", db::dbText, 20},
      {"ALTER TABLE post_kat ALTER COLUMN nazwa NOTE NULL", db::dbMemo, 0},
      {"alter table post_kat alter column nazwa DOUBLE null", db::dbDouble, 0},
      {"ALTER TABLE post_kat ALTER COLUMN nazwa INTEGER NULL", db::dbLong, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    AlterColumn(*CurrentDatabase, c.statement);
    const db::FieldDef field = CurrentDatabase->Fields("post_kat")[1];
    EXPECT_EQ(field.name, "nazwa");
    EXPECT_EQ(field.type, c.type);
    if (c.type == db::dbText) {
      EXPECT_EQ(field.size, c.size);
    }
  }
  // Refused are another kind of ALTER, a type word that is not accepted, a length on DOUBLE and a
  // second statement after a semicolon.
  for (const char* refused :
       {"ALTER TABLE towar DROP COLUMN x", "ALTER TABLE post_kat ALTER COLUMN nazwa DATETIME NULL",
        "ALTER TABLE post_kat ALTER COLUMN nazwa DOUBLE(5) NULL",
        "ALTER TABLE post_kat ALTER COLUMN nazwa TEXT NULL; DROP TABLE post_kat"}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(AlterColumn(*CurrentDatabase, refused), db::Error);
  }
  // The type is still that of the last accepted case, and reading it also proves that the DROP
  // TABLE behind the semicolon did not run.
  EXPECT_EQ(CurrentDatabase->Fields("post_kat")[1].type, db::dbLong);
}

}  // namespace
