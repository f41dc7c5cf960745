/*
 * Checks the places where settings are kept: ini files in the settings folder, the options table,
 * and two global texts read line by line. The table is reached in two ways, through the cache of
 * clsOptions and through a recordset, and the tests compare what each returns with what the table
 * holds. The tests of InneOpcjeText and ColorSchemeText set the global before each case and clear
 * it at the end, because it outlives the test.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "dbfixture.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "shared/settings.h"
#include "shared/startup.h"

namespace {

TEST(Ini, WritesAndReadsTheSettingsFolderFiles) {
  EXPECT_EQ(ReadIni("general", "Drukarka", "Kolvane.ini"), "");  // no file yet
  ASSERT_TRUE(WriteIni("general", "Drukarka_Margines_Lewy", "20", "Kolvane.ini"));
  EXPECT_TRUE(QFile::exists(platform::SettingsFolder() + "Kolvane.ini"));
  EXPECT_EQ(ReadIni("general", "Drukarka_Margines_Lewy", "Kolvane.ini"), "20");
  // Section and key are both matched without regard to case.
  EXPECT_EQ(ReadIni("GENERAL", "drukarka_margines_lewy", "Kolvane.ini"), "20");
  EXPECT_EQ(ReadIni("general", "Drukarka_Margines_Prawy", "Kolvane.ini"), "");
  // The key exists, but under another section, so it must not be found.
  EXPECT_EQ(ReadIni("waluty", "Drukarka_Margines_Lewy", "Kolvane.ini"), "");

  // Callers that compose the whole path reach the same file.
  const QString path = GetSettingsFolder() + "/Dorsk/Kolvane/Kolvane.ini";
  EXPECT_EQ(ReadIni("general", "Drukarka_Margines_Lewy", path), "20");
  ASSERT_TRUE(WriteIni("waluty", "last", "2024-03-01", path));
  EXPECT_EQ(ReadIni("waluty", "last", "Kolvane.ini"), "2024-03-01");

  // Values come back as at most 254 characters.
  ASSERT_TRUE(WriteIni("general", "dlugi", QString(300, 'x'), "update.ini"));
  EXPECT_EQ(ReadIni("general", "dlugi", "update.ini"), QString(254, 'x'));

  // A file that cannot be written is reported.
  const QString blocked = testsupport::TempDir() + "/plik";
  // An ordinary file now stands where the path below needs a folder, so opening x.ini fails
  // whatever rights the user has.
  QFile(blocked).open(QIODevice::WriteOnly);
  EXPECT_FALSE(WriteIni("general", "a", "1", blocked + "/x.ini"));
}

class OptionsTest : public CurrentDatabaseTest {
 protected:
  // Two rows are the base for the counts in the tests below. The one with NULL lets them compare
  // an empty value with a missing name.
  void SetUp() override {
    CurrentDatabaseTest::SetUp();
    CreateOptionsTable();
    CurrentDatabase->Execute("INSERT INTO options (nazwa, wartosc) VALUES ('Faktury_Wedlug', '1')");
    CurrentDatabase->Execute("INSERT INTO options (nazwa, wartosc) VALUES ('pusty', NULL)");
  }
  // Reads the table itself, past the cache, so that a test can tell a stored value from one that
  // is only remembered.
  static QVariant Stored(const QString& name) {
    return CurrentDatabase->Scalar("SELECT wartosc FROM options WHERE nazwa = ?", {name});
  }
};

TEST_F(OptionsTest, CacheFindsNamesWithoutRegardToCase) {
  clsOptions options;
  EXPECT_EQ(options.GetOption("faktury_wedlug"), "1");
  EXPECT_EQ(options.GetOption("FAKTURY_WEDLUG"), "1");
  // A NULL value and a missing name both read as an empty string; a caller of GetOption cannot
  // tell them apart.
  EXPECT_EQ(options.GetOption("Pusty"), "");
  EXPECT_EQ(options.GetOption("brak"), "");

  // Written under another case, the one row is edited, not doubled.
  EXPECT_TRUE(options.SetOption("FAKTURY_wedlug", "2"));
  EXPECT_EQ(options.GetOption("Faktury_Wedlug"), "2");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM options"), 2);
  EXPECT_EQ(Stored("Faktury_Wedlug").toString(), "2");

  EXPECT_TRUE(options.SetOption("nowa", QStringLiteral("żółć")));
  EXPECT_EQ(Stored("nowa").toString(), QStringLiteral("żółć"));

  // A later login reads what was stored.
  clsOptions reloaded;
  EXPECT_EQ(reloaded.GetOption("NOWA"), QStringLiteral("żółć"));
  EXPECT_EQ(reloaded.GetOption("faktury_wedlug"), "2");
}

TEST_F(OptionsTest, FailedSetOptionKeepsTheStoredValue) {
  clsOptions options;
  EXPECT_FALSE(options.SetOption("faktury_wedlug", QString(300, '9')));  // longer than the column
  // The cache must not run ahead of the table: after a refused write both still give the old
  // value.
  EXPECT_EQ(options.GetOption("faktury_wedlug"), "1");
  EXPECT_EQ(Stored("Faktury_Wedlug").toString(), "1");

  // A name not stored before takes the path that adds a row. When that fails, neither the cache
  // nor the table may keep a trace of it.
  EXPECT_FALSE(options.SetOption("nowa", QString(256, 'x')));
  EXPECT_EQ(options.GetOption("nowa"), "");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM options"), 2);
}

TEST_F(OptionsTest, OptionsCacheNeedsTheTable) {
  CurrentDatabase->Execute("DROP TABLE options");
  // The constructor itself reads the table, so it throws at once, here for the missing table and
  // below for the missing database.
  EXPECT_THROW(clsOptions(), db::Error);
  CurrentDatabase.reset();
  EXPECT_THROW(clsOptions(), db::Error);
}

TEST_F(OptionsTest, SaveOptionAddsThenEditsThroughTheRecordset) {
  vb::MsgBoxCapture capture;
  // SaveOption and GetOptionValue use this shared recordset when they are given none, and they
  // look names up by its index, so both have to be set before the first call.
  CurrentRecordset = CurrentDatabase->OpenRecordset("options");
  CurrentRecordset->SetIndex("nazwa");

  SaveOption("kasa_domyslna", 3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM options"), 3);
  // The fixture's two rows and the one just added make three. The other spelling finds that row
  // and edits it, so the count stays at three.
  SaveOption("KASA_domyslna", 4);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM options"), 3);
  EXPECT_EQ(Stored("kasa_domyslna").toString(), "4");
  EXPECT_EQ(GetOptionValue("kasa_DOMYSLNA").toString(), "4");
  // A missing name gives a valid, empty string. Without an open recordset the result is an invalid
  // QVariant, as checked further down.
  EXPECT_EQ(GetOptionValue("brak"), QVariant(QString("")));
  EXPECT_TRUE(capture.Calls().isEmpty());

  // A refused write is reported and changes nothing.
  SaveOption("kasa_domyslna", QString(300, 'x'));
  ASSERT_EQ(capture.Calls().size(), 1);
  EXPECT_TRUE(capture.LastPrompt().startsWith("Błąd w zapisywaniu ustawienia: kasa_domyslna\r\n"));
  // The mask 0x70 keeps the icon bits of the button value and drops the rest.
  EXPECT_EQ(capture.Calls()[0].buttons & 0x70, vb::vbCritical);
  EXPECT_EQ(Stored("kasa_domyslna").toString(), "4");

  // With a recordset of its own the shared one is not needed.
  db::RecordsetPtr own = CurrentDatabase->OpenRecordset("options");
  own->SetIndex("nazwa");
  CloseRecordset();
  EXPECT_EQ(GetOptionValue("faktury_wedlug", own.get()).toString(), "1");
  EXPECT_FALSE(GetOptionValue("faktury_wedlug").isValid());
  SaveOption("x", "1");
  // With no recordset to write through, the box holds the name of the setting and no error text
  // after it.
  EXPECT_EQ(capture.LastPrompt(), "Błąd w zapisywaniu ustawienia: x\r\n");
}

TEST(InneOpcja, ReadsTheNthValueOfTheFirstLineWithTheKey) {
  // Positions count from 1, so "towar_sort 0;1" gives "1" for position 2. A position outside the
  // list gives the text "False", a missing key an empty string. The key must match whole and in
  // case: "towar" finds nothing though two keys begin with it. The second towar_sort line is never
  // reached.
  InneOpcjeText = "faktury_visible 0;0\r\ntowar_sort 0;1\r\ntowar_active 0\r\ntowar_sort 7;7\r\n";
  const struct {
    const char* key;
    int n;
    const char* value;
  } cases[] = {
      {"towar_sort", 2, "1"},
      {"towar_sort", 1, "0"},
      {"towar_sort", 3, "False"},
      {"towar_sort", 0, "False"},
      {"towar", 1, ""},
      {"Towar_sort", 1, ""},
      {"towar_active", 1, "0"},
      {"faktury_visible", 2, "0"},
      {"", 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetInneOpcja(c.key, c.n), c.value) << c.key << " " << c.n;
  InneOpcjeText.clear();
  EXPECT_EQ(GetInneOpcja("towar_sort", 1), "");
}

TEST(InneOpcja, SetChangesOnePositionAndKeepsEveryOtherByte) {
  // Position 1 of "0;1" set to 3 gives "3;1". A missing key or position is not added; the text
  // stays as it was. The number 2.5 is written with a decimal comma, and only CR LF ends a line.
  const struct {
    const char* before;
    const char* key;
    int n;
    QVariant value;
    const char* after;
  } cases[] = {
      {"a 1\r\nfaktury_sort 0;1\r\nb 2", "faktury_sort", 1, 3, "a 1\r\nfaktury_sort 3;1\r\nb 2"},
      {"a 1\r\nfaktury_sort 0;1\r\nb 2\r\n", "faktury_sort", 2, 0, "a 1\r\nfaktury_sort 0;0\r\nb 2\r\n"},
      {"k 1;2\r\nk 3;4", "k", 2, "x", "k 1;x\r\nk 3;4"},  // only the first line with the key
      {"a 1\r\nb 2", "c", 1, 5, "a 1\r\nb 2"},            // no such key
      {"a 1;2\r\nb 2", "a", 3, 5, "a 1;2\r\nb 2"},        // no such position
      {"a 1;2\r\nb 2", "a", 0, 5, "a 1;2\r\nb 2"},
      {"x 1\nlf\r\na 1;2", "a", 1, 2.5, "x 1\nlf\r\na 2,5;2"},  // a lone LF is text
  };
  for (const auto& c : cases) {
    InneOpcjeText = c.before;
    SetInneOpcja(c.key, c.n, c.value);
    EXPECT_EQ(InneOpcjeText, QString(c.after)) << c.before;
  }
  InneOpcjeText.clear();
}

TEST(SchemeColor, ReadsThreeComponentsOfTheFirstUsableLine) {
  // The colour is red + 256 * green + 65536 * blue: 71 + 26624 + 8585216 = 8611911. A line with
  // two components is passed over for a later one with the same key. Where no usable line is left
  // the result is 0, which is also the value of black.
  const struct {
    const char* scheme;
    const char* key;
    qint32 color;
  } cases[] = {
      {"KolorGlowny 71;104;131", "KolorGlowny", 8611911},
      {"Inny 1;2;3\r\nMenuPodswietlenie 239;244;247\r\n", "MenuPodswietlenie", 16250095},
      {"KolorGlowny 71;104\r\nKolorGlowny 0;0;1", "KolorGlowny", 65536},
      {"KolorGlowny 71;104", "KolorGlowny", 0},
      {"KolorGlowny 71;abc;131", "KolorGlowny", 0},
      {"KolorGlowny 71;104;131", "kolorglowny", 0},
      {"KolorGlowny 71;104;131;5", "KolorGlowny", 0},
      {"", "KolorGlowny", 0},
  };
  for (const auto& c : cases) {
    ColorSchemeText = c.scheme;
    EXPECT_EQ(GetSchemeColor(c.key), c.color) << c.scheme;
  }
  ColorSchemeText.clear();
}

}  // namespace
