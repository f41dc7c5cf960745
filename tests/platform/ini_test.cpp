/*
 * Pins how profile strings in an INI file are read, written, listed and deleted, down to the exact
 * bytes left on disk. Each test works on a file in a temporary folder: it calls the platform
 * functions, then checks the value they return or reads the whole file back raw. The first test
 * grows a file from nothing, while the later ones start from one hand-edited sample and build the
 * expected bytes by editing a copy of it. That sample stays constant, so each expectation shows
 * just the change the call should make.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/ini.h"
#include "support/testsupport.h"

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. The comparisons
// here all expect some bytes, so a missing file still fails them.
QByteArray ReadIniBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening with WriteOnly truncates, so a second call on the same path restores the sample in full.
// The ASSERT leaves this helper only; the calling test goes on after a failure.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(Ini, FirstWriteCreatesTheFileAndMissingReadsAsDefault) {
  const QString file = testsupport::TempDir() + "/Kolvane.ini";
  EXPECT_EQ(platform::ReadProfileString(file, "general", "Drukarka", "brak"), "brak");
  EXPECT_FALSE(QFile::exists(file));  // reading creates nothing
  ASSERT_TRUE(platform::WriteProfileString(file, "general", "Drukarka", "PDF"));
  ASSERT_TRUE(platform::WriteProfileString(file, "general", "Drukarka_Port", "lp0"));
  ASSERT_TRUE(platform::WriteProfileString(file, "waluty", "last", "2024-03-15"));
  // A new file gets CRLF line ends and no blank line between sections, with keys in the order they
  // were written.
  EXPECT_EQ(ReadIniBytes(file), QByteArray("[general]\r\nDrukarka=PDF\r\nDrukarka_Port=lp0\r\n"
                                        "[waluty]\r\nlast=2024-03-15\r\n"));
  // Sections and keys compare without case; a present empty value is not the default.
  ASSERT_TRUE(platform::WriteProfileString(file, "GENERAL", "drukarka", "Biuro ł"));
  EXPECT_EQ(platform::ReadProfileString(file, "General", "DRUKARKA"), "Biuro ł");
  ASSERT_TRUE(platform::WriteProfileString(file, "general", "Drukarka_Driver", ""));
  EXPECT_EQ(platform::ReadProfileString(file, "general", "Drukarka_Driver", "x"), "");
  EXPECT_EQ(platform::ReadProfileString(file, "general", "last", "x"), "x");  // another section's key
  EXPECT_EQ(platform::ProfileSections(file), QStringList({"general", "waluty"}));
  // The write through "GENERAL" and "drukarka" changed the value but kept the key's first
  // spelling. Keys come in file order, not sorted: Port stands before Driver.
  EXPECT_EQ(platform::ProfileKeys(file, "GENERAL"),
            QStringList({"Drukarka", "Drukarka_Port", "Drukarka_Driver"}));
}

// A hand-edited file: comments, blank lines, LF endings, odd spacing, a line
// in another encoding and a last line without a line break.
const QByteArray kHandEdited =
    "; ustawienia\n"
    "[general]\n"
    "  Drukarka =  \"HP LaserJet\"  \n"
    "Drukarka_Margines_Lewy=10\n"
    "Stary=\xB9\xE6\n"
    "\n"
    "[update]\n"
    "how=7\n"
    "how=99\n"
    "last='2024-01-02'";

TEST(Ini, ValuesAreRawTextWithOnePairOfQuotesDropped) {
  const QString file = testsupport::TempDir() + "/a.ini";
  WriteBytes(file, kHandEdited);
  const std::pair<const char*, const char*> cases[] = {
      {"Drukarka", "HP LaserJet"}, {"drukarka_margines_lewy", "10"}, {"brak", "(domyślna)"}};
  for (const auto& [key, expected] : cases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(platform::ReadProfileString(file, "general", key, "(domyślna)"), QString::fromUtf8(expected));
  }
  EXPECT_EQ(platform::ReadProfileString(file, "update", "how"), "7");  // the first of two
  // Single quotes are dropped like double ones, and the last line counts although no line break
  // ends it.
  EXPECT_EQ(platform::ReadProfileString(file, "update", "last"), "2024-01-02");
}

TEST(Ini, WritesChangeOneLineAndKeepEveryOtherByte) {
  const QString file = testsupport::TempDir() + "/a.ini";
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    QByteArray expected;
  };
  QByteArray changed = kHandEdited;
  // The rewritten line loses its indent, spacing and quotes but keeps the file's own spelling of
  // the key and its LF ending.
  changed.replace("  Drukarka =  \"HP LaserJet\"  \n", "Drukarka=PDF\n");
  QByteArray added = kHandEdited;
  added.replace("Stary=\xB9\xE6\n", "Stary=\xB9\xE6\nDrukarka_Port=lp0\n");
  QByteArray lastSection = kHandEdited;
  lastSection += "\nnowy=1\n";
  QByteArray newSection = kHandEdited;
  // The leading break ends the sample's open last line; no blank line is set before the new
  // section.
  newSection += "\n[waluty]\nlast=2024-03-15\n";
  const Case cases[] = {
      {"general", "drukarka", "PDF", changed},
      {"general", "Drukarka_Port", "lp0", added},  // after the section's last key, before the blank
      {"Update", "nowy", "1", lastSection},        // closes the unterminated last line first
      {"waluty", "last", "2024-03-15", newSection},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    // Every case starts from the same bytes, so its expected result holds one change alone.
    WriteBytes(file, kHandEdited);
    ASSERT_TRUE(platform::WriteProfileString(file, c.section, c.key, QString::fromUtf8(c.value)));
    // Bytes are compared because \xB9\xE6 is not valid UTF-8: a writer that decoded and encoded
    // the whole file would lose them.
    EXPECT_EQ(ReadIniBytes(file), c.expected);
  }
  // A byte-order mark stays in front.
  WriteBytes(file, "\xEF\xBB\xBF[general]\r\na=1\r\n");
  ASSERT_TRUE(platform::WriteProfileString(file, "general", "a", "2"));
  EXPECT_EQ(ReadIniBytes(file), QByteArray("\xEF\xBB\xBF[general]\r\na=2\r\n"));
}

TEST(Ini, DeleteKeyOrSection) {
  const QString file = testsupport::TempDir() + "/a.ini";
  WriteBytes(file, kHandEdited);
  ASSERT_TRUE(platform::DeleteProfileKey(file, "GENERAL", "drukarka_margines_lewy"));
  QByteArray expected = kHandEdited;
  expected.replace("Drukarka_Margines_Lewy=10\n", "");
  EXPECT_EQ(ReadIniBytes(file), expected);
  // Without a key the whole section goes, with its header, its undecodable line and the blank line
  // before [update]. The comment above the header stays.
  ASSERT_TRUE(platform::DeleteProfileKey(file, "general"));
  EXPECT_EQ(ReadIniBytes(file), QByteArray("; ustawienia\n[update]\nhow=7\nhow=99\nlast='2024-01-02'"));
  EXPECT_EQ(platform::ProfileSections(file), QStringList({"update"}));
  // Deleting what is not there succeeds and writes nothing.
  EXPECT_TRUE(platform::DeleteProfileKey(file, "brak", "x"));
  EXPECT_TRUE(platform::DeleteProfileKey(testsupport::TempDir() + "/none.ini", "general", "x"));
  EXPECT_FALSE(QFile::exists(testsupport::TempDir() + "/none.ini"));
}

TEST(Ini, RefusedWritesLeaveTheFileAsItWas) {
  const QString dir = testsupport::TempDir();
  const QString file = dir + "/a.ini";
  WriteBytes(file, kHandEdited);
  // Line breaks, "=" in a key or "]" in a section would let a value plant
  // keys or sections of its own.
  const std::tuple<const char*, const char*, const char*> refused[] = {
      {"general", "Drukarka", "PDF\r\n[update]\r\nhow=0"},
      {"general", "Drukarka", "PDF\nx=1"},
      {"general", "a=b", "1"},
      {"gen]eral", "a", "1"},
      {"general", "", "1"},
      {"", "a", "1"},
      {"general", "[x]", "1"},
  };
  for (const auto& [section, key, value] : refused) {
    SCOPED_TRACE(std::string(section) + "/" + key);
    EXPECT_FALSE(platform::WriteProfileString(file, section, key, value));
    // The file is not rewritten between rows, so one write that got through would fail the rows
    // after it as well.
    EXPECT_EQ(ReadIniBytes(file), kHandEdited);
  }
  // A file that cannot be written (here: a folder in its place) reports false.
  const QString blocked = dir + "/blocked.ini";
  ASSERT_TRUE(QDir().mkpath(blocked));
  EXPECT_FALSE(platform::WriteProfileString(blocked, "general", "a", "1"));
  // A missing parent folder is not created for the write; it fails instead.
  EXPECT_FALSE(platform::WriteProfileString(dir + "/missing/x.ini", "general", "a", "1"));
  EXPECT_TRUE(QFileInfo(blocked).isDir());
}

}  // namespace
