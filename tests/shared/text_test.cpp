/*
 * Checks the shared text and record routines: keys, splitting, sorting, Polish letters, weeks,
 * HTML text, copying of record groups and the search for a tax number. The text tests compare
 * plain calls with literal results. The record tests run on a small table that the fixture fills
 * afresh, and they also watch the message boxes or the global recordset, because a routine may
 * leave its mark there as well as in its result.
 */
#include <gtest/gtest.h>

#include "dbfixture.h"
#include "platform/msgbox.h"
#include "shared/text.h"

namespace {

// The number is what follows the three-character prefix. Text that gives no number, or one too
// large for an id, yields 0 and no error, so a caller cannot tell it from a real key of 0.
TEST(KeyToId, ReadsTheNumberAfterThePrefixAs64Bit) {
  const struct {
    const char* key;
    qint64 id;
  } cases[] = {
      {"ID=12", 12},
      {"KA=40000", 40000},                          // past the 16-bit range
      {"ID=3000000000", 3000000000LL},              // past 2^31
      {"RA=9007199254740993", 9007199254740993LL},  // past 2^53: every digit kept
      {"ID=-7", -7},
      {"ID=12,5", 13},  // decimals round half away from zero
      {"ID=", 0},
      {"ID=abc", 0},
      {"ID", 0},
      {"", 0},
      {"ID=99999999999999999999", 0},  // beyond any id
      {"ID=000000000000000042", 42},   // eighteen digits, leading zeros
      {"ID=999999999999999999", 999999999999999999LL},
      {"ID= 12 ", 12},  // spaces around the number
      {"ID=1e3", 1000},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyToId(QString::fromUtf8(c.key)), c.id) << c.key;
}

TEST(TextRoutines, SplitCountFirstLineDropAndMembership) {
  // Empty text splits into no parts at all, while a lone separator gives two empty ones.
  EXPECT_EQ(ArrayCount(Split("", ";")), 0);
  EXPECT_EQ(ArrayCount(Split(";", ";")), 2);
  EXPECT_EQ(Split("0;1", ";"), QStringList({"0", "1"}));

  // The dots are added only when something was cut off.
  EXPECT_EQ(FirstLine("abc\r\ndef"), "abc...");
  EXPECT_EQ(FirstLine("abc\ndef"), "abc\ndef");  // only CR LF ends a line
  EXPECT_EQ(FirstLine("abc"), "abc");
  EXPECT_EQ(DropLastChar("abc"), "ab");
  EXPECT_EQ(DropLastChar(""), "");

  EXPECT_TRUE(InArray({"a", "B"}, "B"));
  EXPECT_FALSE(InArray({"a", "B"}, "b"));
  EXPECT_FALSE(InArray({}, ""));
}

TEST(SortArray, OrdersNumbersByValueAndTextsByCode) {
  QList<double> numbers{3, 1, 2};
  // The second argument is the direction: 1 sorts downwards, 0 upwards.
  SortArray(numbers, 1);
  EXPECT_EQ(numbers, QList<double>({3, 2, 1}));
  SortArray(numbers, 0);
  EXPECT_EQ(numbers, QList<double>({1, 2, 3}));
  QList<qint64> empty;
  SortArray(empty, 1);
  EXPECT_TRUE(empty.isEmpty());

  QStringList texts{"b", "B", "a", "10", "9"};
  SortArray(texts, 0);
  // Texts go by character code, so "10" comes before "9" (code 49 before 57) and "B" before "a"
  // (66 before 97).
  EXPECT_EQ(texts, QStringList({"10", "9", "B", "a", "b"}));

  // Numbers sort before texts; equal values end in the order the program
  // always gave them.
  QVariantList mixed{QVariant(1), QVariant("x"), QVariant(1.0), QVariant(0)};
  SortArray(mixed, 0);
  ASSERT_EQ(mixed.size(), 4);
  EXPECT_EQ(mixed[0], QVariant(0));
  // 1 and 1.0 are equal as values, so the type is what shows which of the two came first.
  EXPECT_EQ(mixed[1].typeId(), QMetaType::Int);
  EXPECT_EQ(mixed[2].typeId(), QMetaType::Double);
  EXPECT_EQ(mixed[3], QVariant("x"));
}

TEST(ConvertPolishChars, SwapsOnlyTheSixLettersThatDiffer) {
  const QString proper = QStringLiteral("ąśźĄŚŹ");
  // Each character stands at the place of its partner in the string above: U+00B1 for ą, U+00AC
  // for Ź. The flag chooses the direction, true giving the proper letters.
  const QString lookAlike = QString::fromUtf16(u"\u00B1\u00B6\u013D\u02C7\u00A6\u00AC");
  EXPECT_EQ(ConvertPolishChars(lookAlike, true), proper);
  EXPECT_EQ(ConvertPolishChars(proper, false), lookAlike);
  EXPECT_EQ(ConvertPolishChars(QStringLiteral("Źle"), false), QString::fromUtf16(u"\u00ACle"));
  const QString others = QStringLiteral("ćęłńóżĆĘŁŃÓŻ abc");
  EXPECT_EQ(ConvertPolishChars(others, true), others);
  EXPECT_EQ(ConvertPolishChars(others, false), others);
}

TEST(WeekOfMonth, CountsWeeksStartingOnMonday) {
  // The first of a month is in week 1 whatever weekday it falls on.
  for (int month = 1; month <= 12; ++month) EXPECT_EQ(WeekOfMonth(QDate(2024, month, 1)), 1) << month;
  EXPECT_EQ(WeekOfMonth(QDate(2024, 3, 3)), 1);   // Sunday of the week of Friday 1 March
  EXPECT_EQ(WeekOfMonth(QDate(2024, 3, 4)), 2);   // the next Monday
  // Sunday the 1st is week 1 by itself; the Mondays 2, 9, 16, 23 and 30 then open weeks 2 to 6.
  EXPECT_EQ(WeekOfMonth(QDate(2024, 9, 30)), 6);  // September 2024 begins on a Sunday
}

TEST(HtmlText, BlanksTheSeparatorAndBreaksLines) {
  EXPECT_EQ(HtmlText(QVariant(), "|"), "");
  // The separator inside the value becomes a blank, so it cannot be mistaken for the end of the
  // value. CR LF becomes a break, but a lone LF stays.
  EXPECT_EQ(HtmlText(QStringLiteral("a|b\r\nc"), "|"), "a b<br>c");
  EXPECT_EQ(HtmlText(QStringLiteral("x\ny"), "|"), "x\ny");
  EXPECT_EQ(HtmlText(12, "|"), "12");
}

// Gives each test a table of three rows in two groups: idcat 5 holds 'a' and 'b' with amounts
// adding up to 4.0, idcat 6 holds 'c'. The counts expected below all start from these three rows.
class RecordRoutinesTest : public CurrentDatabaseTest {
 protected:
  void SetUp() override {
    // Must come first: the lines below already use CurrentDatabase.
    CurrentDatabaseTest::SetUp();
    db::TableDef items;
    items.name = "listy_item";
    AddField(items, "id", db::dbLong, db::dbFixedField | db::dbAutoIncrField);
    AddField(items, "idcat", db::dbLong, db::dbFixedField);
    AddField(items, "nazwa", db::dbText, db::dbVariableField, 50);
    AddField(items, "kwota", db::dbDouble, db::dbFixedField);
    AddIndex(items, "PrimaryKey", "id", true, true);
    CurrentDatabase->CreateTable(items);
    // No id is given, so the table numbers the rows itself.
    CurrentDatabase->Execute("INSERT INTO listy_item (idcat, nazwa, kwota) VALUES (5, 'a', 1.5)");
    CurrentDatabase->Execute("INSERT INTO listy_item (idcat, nazwa, kwota) VALUES (5, 'b', 2.5)");
    CurrentDatabase->Execute("INSERT INTO listy_item (idcat, nazwa, kwota) VALUES (6, 'c', 3.5)");
  }
};

TEST_F(RecordRoutinesTest, CopyRecordsCopiesTheGroupUnderTheNewKey) {
  vb::MsgBoxCapture capture;
  EXPECT_EQ(CopyRecords("listy_item", "idcat", 5, 40000), 40000);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM listy_item WHERE idcat = 40000"), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM listy_item WHERE idcat = 5"), 2);
  // Three old rows and two copies with five different ids: a copy gets an id of its own and does
  // not take over that of its source.
  EXPECT_EQ(Count("SELECT COUNT(DISTINCT id) FROM listy_item"), 5);
  EXPECT_DOUBLE_EQ(
      CurrentDatabase->Scalar("SELECT SUM(kwota) FROM listy_item WHERE idcat = 40000").toDouble(), 4.0);

  // Without a key one is drawn from -10000 to -1.
  const qint64 drawn = CopyRecords("listy_item", "idcat", 6);
  EXPECT_GE(drawn, -10000);
  EXPECT_LE(drawn, -1);

  // Copying a group onto its own key doubles it once, not for ever.
  EXPECT_EQ(CopyRecords("listy_item", "idcat", 40000, 40000), 40000);
  // The group had two rows and gains two. A copy that also picked up the rows it had just written
  // would go past 4.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM listy_item WHERE idcat = 40000"), 4);
  EXPECT_TRUE(capture.Calls().isEmpty()) << capture.LastPrompt().toStdString();
}

TEST_F(RecordRoutinesTest, CopyRecordsThatFailsLeavesTheTableAsItWas) {
  vb::MsgBoxCapture capture;
  // The copy of the first row is written, the second is refused: nothing
  // of the copy may stay.
  for (const char* event : {"INSERT", "UPDATE"}) {
    // One trigger for each event, so the refusal comes whether the new key is written with the
    // insert or set by a later update. Row 'a' passes the condition and row 'b' does not.
    CurrentDatabase->Execute(QStringLiteral("CREATE TRIGGER odmowa_%1 BEFORE %1 ON listy_item "
                                            "WHEN NEW.idcat = 8 AND NEW.nazwa = 'b' "
                                            "BEGIN SELECT RAISE(ABORT, 'odmowa'); END")
                                 .arg(event));
  }
  EXPECT_EQ(CopyRecords("listy_item", "idcat", 5, 8), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM listy_item"), 3);
  ASSERT_EQ(capture.Calls().size(), 1);
  // Only the bits under 0x70 are compared; other flags in the button value do not matter here.
  EXPECT_EQ(capture.Calls()[0].buttons & 0x70, vb::vbCritical);

  // An unknown table ends the same way, with 0 and one more message.
  EXPECT_EQ(CopyRecords("brak_tabeli", "idcat", 5, 8), 0);
  EXPECT_EQ(capture.Calls().size(), 2);
}

TEST_F(RecordRoutinesTest, NipExistsComparesWithoutDashesAndBlanks) {
  db::TableDef contractors;
  contractors.name = "kontrahenci";
  AddField(contractors, "id", db::dbLong, db::dbFixedField | db::dbAutoIncrField);
  AddField(contractors, "NIP", db::dbText, db::dbVariableField, 50, false, QVariant(), true);
  CurrentDatabase->CreateTable(contractors);
  CurrentDatabase->Execute("INSERT INTO kontrahenci (NIP) VALUES ('123-456-78-90')");
  CurrentDatabase->Execute("INSERT INTO kontrahenci (NIP) VALUES ('PL 987 654 32 10')");
  // A row without a number must not upset the search.
  CurrentDatabase->Execute("INSERT INTO kontrahenci (NIP) VALUES (NULL)");

  EXPECT_TRUE(NipExists("1234567890"));
  // Dashes and blanks are dropped from the stored number, but a country prefix stays part of it:
  // 'PL 987 654 32 10' is compared as PL9876543210.
  EXPECT_TRUE(NipExists("PL9876543210"));
  EXPECT_FALSE(NipExists("123-456-78-90"));  // the given text is taken as it is
  EXPECT_FALSE(NipExists("pl9876543210"));   // and compared with case
  EXPECT_FALSE(NipExists("1111111111"));
  // The search leaves no recordset behind in the global.
  EXPECT_EQ(CurrentRecordset, nullptr);
}

}  // namespace
