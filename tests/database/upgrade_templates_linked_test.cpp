// The user's invoice templates reached through symbolic links that lead
// into the program folder (the template folder itself, one file, a folder
// above it, a chain of two links): the upgrade's template steps and the
// login leave every file of the program folder byte for byte as it was, and
// a user who cannot write the program folder logs in all the same.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <functional>

#include "database/companydb.h"
#include "database/login.h"
#include "database/upgrade.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "shared/state.h"
#include "support/oldcompany.h"
#include "support/testsupport.h"
#include "upgrade_steps.h"

namespace {

using upgradesteps::TemplatesTest;

// A template of an older version: a footer to cut, eight column
// proportions, the caption the additional text goes before.
const QByteArray kOldTemplate =
    "naglowek Arial;238;10;1;0;0;0;0;300;0\r\nstosunek_pol 3:20:5:5:8:8:8:8;1\r\n"
    "do_zaplaty_cap Arial;238;12\r\nslownie2_cap Arial;238;8\r\n";

// Every file under the folder, hidden ones included, by its path there,
// with its bytes.
QMap<QString, QByteArray> FilesUnder(const QString& root) {
  QMap<QString, QByteArray> files;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    files.insert(QDir(root).relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : "<?>");
  }
  return files;
}

// The folder and everything under it made read-only (or writable again) by
// their permissions.
void SetWritable(const QString& root, bool writable) {
  const auto folder = writable ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                               : QFileDevice::ReadOwner | QFileDevice::ExeOwner;
  const auto file = writable ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : QFileDevice::ReadOwner;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  QStringList folders{root};
  while (it.hasNext()) {
    const QFileInfo entry(it.next());
    if (entry.isDir())
      folders << entry.filePath();
    else
      QFile::setPermissions(entry.filePath(), file);
  }
  for (const QString& path : folders) QFile::setPermissions(path, folder);
}

// Removes a link or a folder under the settings folder without following a
// link into where it leads.
void RemoveEntry(const QString& path) {
  const QFileInfo entry(path);
  if (entry.isSymLink())
    QFile::remove(path);
  else if (entry.isDir())
    QDir(path).removeRecursively();
}

class LinkedTemplatesTest : public TemplatesTest {
 protected:
  void SetUp() override {
    TemplatesTest::SetUp();
    Write(program_ + "/szablony/faktury/Domyslny.zvs", kOldTemplate);
    Write(program_ + "/szablony/faktury/Zwykly.zvs", kOldTemplate + "uwagi_cap Arial\r\n");
    Write(program_ + "/szablony/magazyn/WZ.zvs", "naglowek Arial\r\n");
    elsewhere_ = testsupport::TempDir("gdzie_indziej");
  }
  void TearDown() override {
    SetWritable(program_, true);
    // The folder above first: through a link there, the template folder
    // would be the program's.
    RemoveEntry(platform::SettingsFolder() + "szablony");
    RemoveEntry(user_);
    TemplatesTest::TearDown();
  }
  QString elsewhere_;
};

TEST_F(LinkedTemplatesTest, NoLinkLeadsTheUpgradeIntoTheProgramFolder) {
  const QString settings = platform::SettingsFolder();
  const QString szablony = settings + "szablony";
  struct Case {
    const char* what;
    std::function<void()> lay;
    bool ownTemplate;  // the user has a template of his own beside the links
  };
  const Case cases[] = {
      {"the template folder is a link",
       [&] {
         QDir().mkpath(szablony);
         ASSERT_TRUE(QFile::link(program_ + "/szablony/faktury", user_));
       },
       false},
      {"a template is a link",
       [&] {
         Write(user_ + "/Faktura.zvt", kOldTemplate);
         ASSERT_TRUE(QFile::link(program_ + "/szablony/faktury/Domyslny.zvs", user_ + "/Domyslny.zvs"));
       },
       true},
      {"a folder above it is a link", [&] { ASSERT_TRUE(QFile::link(program_ + "/szablony", szablony)); },
       false},
      {"two links in a row",
       [&] {
         ASSERT_TRUE(QFile::link(program_ + "/szablony", elsewhere_ + "/szablony"));
         QDir().mkpath(szablony);
         ASSERT_TRUE(QFile::link(elsewhere_ + "/szablony/faktury", user_));
       },
       false},
  };
  const QMap<QString, QByteArray> program = FilesUnder(program_);
  ASSERT_EQ(program.size(), 3);
  const QString original = testsupport::TempDir() + "/v318.zvd";
  QString error;
  ASSERT_TRUE(oldcompany::WriteCompanyFile(318, original, {}, &error)) << error.toStdString();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveEntry(szablony);
    RemoveEntry(user_);
    QFile::remove(elsewhere_ + "/szablony");
    c.lay();
    const QString path = testsupport::TempDir() + QStringLiteral("/v318_%1.zvd").arg(++n);
    ASSERT_TRUE(QFile::copy(original, path));
    // A user who cannot write the program folder (root too, here).
    SetWritable(program_, false);
    bool opened = false;
    vb::MsgBoxCapture boxes;
    {
      testsupport::WithoutRootsOverride asAUser;
      opened = LoginOpenDatabase(path, &error);
    }
    SetWritable(program_, true);
    EXPECT_TRUE(opened) << error.toStdString();
    for (const vb::MsgBoxCall& call : boxes.Calls()) {
      EXPECT_FALSE(call.prompt.contains("Nie można")) << call.prompt.toStdString();
    }
    if (CurrentDatabase) {
      EXPECT_EQ(CurrentDatabase->Scalar("SELECT wersja FROM opcje_dane_firmy").toLongLong(),
                CurrentDatabaseVersion);
    }
    CloseDatabase();
    EXPECT_EQ(FilesUnder(program_), program);
    if (c.ownTemplate) {
      // The user's own template beside the link was upgraded.
      const QMap<QString, QByteArray> own = FilesUnder(user_);
      EXPECT_EQ(own.value("Faktura.zvt").count(konwerter::kTemplateAddLine), 1);
      EXPECT_TRUE(own.value("Faktura.zvt").contains("3:20:5:5:8:8:8:0:8;1"));
    }
  }
}

// The user's copies that the program writes elsewhere (the conditions of
// service orders, an edited template) go nowhere a link into the program
// folder leads: the place is refused.
TEST_F(LinkedTemplatesTest, TheUsersCopiesAreNeverPlacedInTheProgramFolder) {
  const QString settings = platform::SettingsFolder();
  ASSERT_TRUE(QDir().mkpath(settings + "szablony"));
  ASSERT_TRUE(QFile::link(program_ + "/szablony/faktury", user_));
  EXPECT_EQ(platform::UserFile("szablony/faktury/Domyslny.zvs"), QString());
  EXPECT_EQ(platform::UserFile("szablony/faktury/Nowy.zvs"), QString());
  EXPECT_EQ(platform::UserFile("szablony/faktury/nowy/Nowy.zvs"), QString());
  EXPECT_FALSE(QFileInfo::exists(program_ + "/szablony/faktury/nowy"));
  // A link that leads nowhere yet is followed as written.
  ASSERT_TRUE(QFile::link(program_ + "/szablony/nie_ma", settings + "szablony/magazyn"));
  EXPECT_EQ(platform::UserFile("szablony/magazyn/WZ.zvs"), QString());
  EXPECT_FALSE(QFileInfo::exists(program_ + "/szablony/nie_ma"));
  // Beside them, a plain folder of the user's is as it was.
  const QString own = platform::UserFile("szablony/towar/Lista.zvs");
  EXPECT_EQ(own, settings + "szablony/towar/Lista.zvs");
  QFile::remove(settings + "szablony/magazyn");
}

}  // namespace
