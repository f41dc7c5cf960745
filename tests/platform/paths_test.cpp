// The program folder's files: a user's changed copy under the settings
// folder takes the program's file's place, the lists show both folders, and
// a relative path that could lead out of its folder is refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/paths.h"
#include "support/testsupport.h"

namespace {

void Write(const QString& path, const QByteArray& bytes = "x") {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class ProgramFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = testsupport::TempDir("program");
    platform::SetProgramFolder(program_);
    user_ = platform::SettingsFolder();
    ASSERT_FALSE(user_.isEmpty());
    QDir(user_ + "szablony").removeRecursively();
  }
  void TearDown() override {
    QDir(user_ + "szablony").removeRecursively();
    platform::SetProgramFolder(QString());
  }
  QString program_;
  QString user_;  // the settings folder, with its trailing "/"
};

TEST_F(ProgramFiles, TheUsersCopyIsReadBeforeTheProgramsFile) {
  Write(program_ + "/szablony/faktury/Domyslny.zvs");
  Write(program_ + "/szablony/kasa/Raport.zvs");
  // No copy: the program's file.
  EXPECT_EQ(platform::ProgramFile("szablony/faktury/Domyslny.zvs"),
            program_ + "/szablony/faktury/Domyslny.zvs");
  // A copy whose name differs in letter case only still takes its place.
  Write(user_ + "szablony/faktury/domyślny.ZVS");
  Write(user_ + "szablony/faktury/DOMYSLNY.zvs");
  EXPECT_EQ(platform::ProgramFile("szablony/faktury/Domyslny.zvs"), user_ + "szablony/faktury/DOMYSLNY.zvs");
  // Only the same folder counts.
  Write(user_ + "szablony/faktury/Raport.zvs");
  EXPECT_EQ(platform::ProgramFile("szablony/kasa/Raport.zvs"), program_ + "/szablony/kasa/Raport.zvs");
  // A Polish name folds its case too.
  Write(program_ + "/szablony/program/Zielony.zvs");
  Write(user_ + "szablony/program/ŻÓŁTY.zvs");
  EXPECT_EQ(platform::ProgramFile("szablony/program/żółty.zvs"), user_ + "szablony/program/ŻÓŁTY.zvs");
  // A file neither folder holds: the program's path, so the caller finds it missing.
  EXPECT_EQ(platform::ProgramFile("szablony/kasa/Brak.zvs"), program_ + "/szablony/kasa/Brak.zvs");
  EXPECT_FALSE(QFileInfo::exists(platform::ProgramFile("szablony/kasa/Brak.zvs")));
  // A folder of the same name is no file.
  ASSERT_TRUE(QDir().mkpath(user_ + "szablony/kasa/Raport.zvs"));
  EXPECT_EQ(platform::ProgramFile("szablony/kasa/Raport.zvs"), program_ + "/szablony/kasa/Raport.zvs");
}

TEST_F(ProgramFiles, TheCopyIsWrittenUnderTheSettingsFolder) {
  const QString path = platform::UserFile("szablony/magazyn/Domyslny.zvs");
  EXPECT_EQ(path, user_ + "szablony/magazyn/Domyslny.zvs");
  EXPECT_TRUE(QFileInfo(user_ + "szablony/magazyn").isDir());  // its folder is made
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(QFileInfo::exists(program_ + "/szablony"));  // the program folder stays untouched
  // The copy the user has, whatever its letter case, is the one rewritten.
  Write(user_ + "szablony/magazyn/domyslny.zvs");
  EXPECT_EQ(platform::UserFile("szablony/magazyn/Domyslny.zvs"), user_ + "szablony/magazyn/domyslny.zvs");
}

TEST_F(ProgramFiles, PathsThatCouldLeadOutOfTheFolderAreRefused) {
  Write(program_ + "/x.zvs");
  Write(program_ + "/szablony/x.zvs");
  for (const char* relative :
       {"", "../x.zvs", "szablony/../x.zvs", "szablony/faktury/..", "..", ".", "./x.zvs", "/x.zvs",
        "/etc/passwd", "szablony\\x.zvs", "..\\x.zvs", "szablony//x.zvs", "szablony/faktury/"}) {
    SCOPED_TRACE(relative);
    const QString text = QString::fromUtf8(relative);
    EXPECT_EQ(platform::ProgramFile(text), "");
    EXPECT_EQ(platform::UserFile(text), "");
    EXPECT_TRUE(platform::ProgramFileNames(text, "*").isEmpty());
  }
  EXPECT_FALSE(QFileInfo::exists(user_ + "szablony//x.zvs"));
  // A pattern names files of the one folder only.
  for (const char* pattern : {"../*", "faktury/*", "..\\*"})
    EXPECT_TRUE(platform::ProgramFileNames("szablony", QString::fromUtf8(pattern)).isEmpty()) << pattern;
  // The same names inside their folder are fine.
  EXPECT_EQ(platform::ProgramFile("x.zvs"), program_ + "/x.zvs");
  EXPECT_EQ(platform::ProgramFileNames("szablony", "*"), QStringList({"x.zvs"}));
}

TEST_F(ProgramFiles, ListsNameEveryFileOfBothFoldersOnceInPolishOrder) {
  for (const char* name : {"Domyslny.zvs", "Łososiowy.zvs", "Czerwony.zvs", "notatki.txt"})
    Write(program_ + "/szablony/program/" + QString::fromUtf8(name));
  for (const char* name : {"domyslny.zvs", "Ćma.zvs", "Zielony.ZVS", "Lato.zvs"})
    Write(user_ + "szablony/program/" + QString::fromUtf8(name));
  Write(user_ + "szablony/faktury/Faktura.zvs");
  ASSERT_TRUE(QDir().mkpath(user_ + "szablony/program/Folder.zvs"));
  // "Ć" after "C", "Ł" after "L"; the program's spelling of a name both hold.
  EXPECT_EQ(
      platform::ProgramFileNames("szablony/program", "*.zvs"),
      QStringList({"Czerwony.zvs", "Ćma.zvs", "Domyslny.zvs", "Lato.zvs", "Łososiowy.zvs", "Zielony.ZVS"}));
  EXPECT_EQ(platform::ProgramFileNames("szablony/program", "*").size(), 7);
  // Either folder may be missing.
  EXPECT_EQ(platform::ProgramFileNames("szablony/faktury", "*"), QStringList({"Faktura.zvs"}));
  EXPECT_TRUE(platform::ProgramFileNames("szablony/brak", "*").isEmpty());
}

}  // namespace

namespace {

// Where a path really lies, every link on the way followed: in the program
// folder or not.
TEST_F(ProgramFiles, APlaceIsInTheProgramFolderWhateverLinksLeadThere) {
  Write(program_ + "/szablony/faktury/Domyslny.zvs");
  const QString elsewhere = testsupport::TempDir("gdzie_indziej");
  ASSERT_TRUE(QDir().mkpath(user_ + "szablony"));
  ASSERT_TRUE(QFile::link(program_ + "/szablony/faktury", user_ + "szablony/faktury"));
  ASSERT_TRUE(QFile::link(program_ + "/szablony", elsewhere + "/przez"));
  ASSERT_TRUE(QFile::link(elsewhere + "/przez/faktury/Domyslny.zvs", elsewhere + "/plik.zvs"));
  ASSERT_TRUE(QFile::link(program_ + "/nie_ma/jeszcze", elsewhere + "/donikad"));
  ASSERT_TRUE(QFile::link(elsewhere + "/petla", elsewhere + "/petla"));
  struct Case {
    QString path;
    bool inside;
  };
  const Case cases[] = {
      {program_, true},
      {program_ + "/szablony/faktury/Domyslny.zvs", true},
      {program_ + "/nowy/folder/plik", true},  // not there yet
      {program_ + "/../program/szablony", true},
      {program_ + "2/szablony", false},  // a folder whose name only begins alike
      {user_ + "szablony/faktury/Domyslny.zvs", true},
      {user_ + "szablony/faktury/Nowy.zvs", true},
      {user_ + "szablony/faktury", true},
      {user_ + "szablony", false},
      {user_ + "szablony/towar/Lista.zvs", false},
      {elsewhere + "/przez/faktury/Nowy.zvs", true},
      {elsewhere + "/plik.zvs", true},
      {elsewhere + "/donikad", true},  // a link that leads nowhere yet
      {elsewhere + "/donikad/w/nim", true},
      {elsewhere + "/petla", false},  // a link to itself leads nowhere
      {elsewhere + "/zwykly.txt", false},
      {QString(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::InProgramFolder(c.path), c.inside) << c.path.toStdString();
  QFile::remove(user_ + "szablony/faktury");

  // A program started from a folder that holds the settings folder: the
  // settings folder's own files are still the user's, a link out of it
  // into the program's files is not.
  const QString home = QFileInfo(QDir::cleanPath(user_)).absolutePath();
  platform::SetProgramFolder(home);
  Write(home + "/szablony/faktury/Domyslny.zvs");
  EXPECT_FALSE(platform::InProgramFolder(user_ + "szablony/towar/Lista.zvs"));
  EXPECT_EQ(platform::UserFile("szablony/towar/Lista.zvs"), user_ + "szablony/towar/Lista.zvs");
  ASSERT_TRUE(QFile::link(home + "/szablony/faktury", user_ + "szablony/faktury"));
  EXPECT_TRUE(platform::InProgramFolder(user_ + "szablony/faktury/Domyslny.zvs"));
  EXPECT_EQ(platform::UserFile("szablony/faktury/Domyslny.zvs"), QString());
  QFile::remove(user_ + "szablony/faktury");
  QDir(home + "/szablony").removeRecursively();
}

// The folder of the program's files as an executable finds it: beside it
// in a build folder, under <prefix>/share/kolvane when it is installed in
// <prefix>/bin, and beside it still when it holds them and an installed
// copy exists too (a build never reads an installed copy).
TEST(ProgramFolderOfExecutable, BesideItInABuildUnderShareWhenInstalled) {
  const QString root = testsupport::TempDir("prefixes");
  Write(root + "/build/szablony/faktury/Domyslny.zvs");
  Write(root + "/usr/bin/kolvane");
  Write(root + "/usr/share/kolvane/szablony/faktury/Domyslny.zvs");
  Write(root + "/both/bin/szablony/faktury/Domyslny.zvs");
  Write(root + "/both/share/kolvane/szablony/faktury/Domyslny.zvs");
  Write(root + "/none/bin/kolvane");
  const struct {
    const char* executable;
    const char* folder;
  } cases[] = {
      {"/build", "/build"},       {"/usr/bin", "/usr/share/kolvane"}, {"/usr/bin/", "/usr/share/kolvane"},
      {"/both/bin", "/both/bin"}, {"/none/bin", "/none/bin"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ProgramFolderOfExecutable(root + c.executable), root + c.folder) << c.executable;
}

}  // namespace
