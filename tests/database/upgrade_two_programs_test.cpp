// Two programs started on one company file of an older version, the second
// a moment after the first (two people in one office, or one person who
// started the program twice): the file is upgraded once, by one of them,
// and both then work on it.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "database/companydb.h"
#include "database/login.h"
#include "database/upgrade.h"
#include "login_fixture.h"
#include "platform/msgbox.h"
#include "shared/state.h"
#include "support/oldcompany.h"
#include "support/testsupport.h"

namespace {

using loginfixture::ReadBytes;
using loginfixture::WithoutUpgradeTime;

const QDate kUpgradeDay(2024, 1, 15);

// Every table of a file with its columns and rows, as text.
QStringList FileContents(const QString& path) { return loginfixture::TableTexts(path, WithoutUpgradeTime); }

QStringList BackupsOf(const QString& path) {
  QStringList out;
  const QDir folder = QFileInfo(path).absoluteDir();
  for (const QString& name :
       folder.entryList({QFileInfo(path).fileName() + ".*.KopiaZapasowa"}, QDir::Files, QDir::Name))
    out << folder.filePath(name);
  return out;
}

// One program's login: the child of the test below. It says on its output
// whether it had to wait for the other.
TEST(UpgradeTwoProgramsChild, LogsIn) {
  const QString file = qEnvironmentVariable("KOLVANE_LOGIN_FILE");
  if (file.isEmpty()) GTEST_SKIP() << "started by BothEndOnTheFileUpgradedOnce";
  testsupport::ChildUsesParentFolders();
  InstallUpgrade();
  UpgradeClock = [] { return kUpgradeDay; };
  bool waited = false;
  vb::MsgBoxCapture boxes;
  QString error;
  const bool opened = LoginOpenDatabase(file, &error, [&waited](qint64, LoginWaitFor) {
    waited = true;
    return true;
  });
  EXPECT_TRUE(opened) << error.toStdString();
  for (const vb::MsgBoxCall& call : boxes.Calls()) std::printf("box: %s\n", qPrintable(call.prompt));
  std::printf("%s\n", waited ? "waited" : "did not wait");
  UpgradeClock = nullptr;
  CloseDatabase();
}

class UpgradeTwoPrograms : public loginfixture::LoginTest {
 protected:
  void TearDown() override {
    UpgradeClock = nullptr;
    UpgradeHooks = {};
    LoginTest::TearDown();
  }
};

// At every interval from none to two seconds, both programs end on one
// file at the program's version, which opens again; its data are those of
// one program's upgrade, and every backup copy is the original file.
TEST_F(UpgradeTwoPrograms, BothEndOnTheFileUpgradedOnce) {
  InstallUpgrade();
  UpgradeClock = [] { return kUpgradeDay; };
  oldcompany::Options options;
  options.invoices = 1500;
  options.contractors = 200;
  options.goods = 200;
  options.contacts = 200;
  const QString original = testsupport::TempDir() + QStringLiteral("/Wzor.zvd");
  QString error;
  ASSERT_TRUE(oldcompany::WriteCompanyFile(0, original, options, &error)) << error.toStdString();
  const QByteArray originalBytes = ReadBytes(original);

  // One program alone.
  const QString alone = files_ + QStringLiteral("/Sama.zvd");
  ASSERT_TRUE(QFile::copy(original, alone));
  {
    vb::MsgBoxCapture boxes;
    ASSERT_TRUE(LoginOpenDatabase(alone, &error)) << error.toStdString();
    CloseDatabase();
  }
  const QStringList upgraded = FileContents(alone);

  int waits = 0;
  for (int delay : {0, 50, 300, 900, 2000}) {
    SCOPED_TRACE(delay);
    const QString file = files_ + QStringLiteral("/Wspolna%1.zvd").arg(delay);
    ASSERT_TRUE(QFile::copy(original, file));
    const QStringList environment{QStringLiteral("KOLVANE_LOGIN_FILE=") + file,
                                  QStringLiteral("KOLVANE_APPDIR=") + program_};
    testsupport::ChildProcess first(QStringLiteral("UpgradeTwoProgramsChild.*"), QString(), environment);
    QThread::msleep(static_cast<unsigned long>(delay));
    testsupport::ChildProcess second(QStringLiteral("UpgradeTwoProgramsChild.*"), QString(), environment);
    for (testsupport::ChildProcess* program : {&first, &second}) {
      EXPECT_TRUE(program->Finish(240000));
      waits += program->Output().split(u'\n').contains(QStringLiteral("waited")) ? 1 : 0;
    }
    EXPECT_EQ(oldcompany::ReadSchema(*db::Database::Open(file, DatabasePassword(), true)).size(),
              oldcompany::NewSchema().size());
    {
      auto database = db::Database::Open(file, DatabasePassword(), true);
      EXPECT_EQ(database->Scalar(QStringLiteral("SELECT wersja FROM opcje_dane_firmy")).toLongLong(),
                CurrentDatabaseVersion);
    }
    const QStringList contents = FileContents(file);
    EXPECT_EQ(contents.size(), upgraded.size());
    for (qsizetype i = 0; i < std::min(contents.size(), upgraded.size()); ++i)
      if (contents.at(i) != upgraded.at(i)) {
        ADD_FAILURE() << "first difference: " << contents.at(i).toStdString() << " | "
                      << upgraded.at(i).toStdString();
        break;
      }
    const QStringList backups = BackupsOf(file);
    EXPECT_EQ(backups.size(), 1);
    for (const QString& backup : backups)
      EXPECT_TRUE(ReadBytes(backup) == originalBytes) << backup.toStdString();
    // And the file opens, as at every later login.
    vb::MsgBoxCapture boxes;
    EXPECT_TRUE(LoginOpenDatabase(file, &error)) << error.toStdString();
    CloseDatabase();
  }
  // The programs did meet: started together, the second waited for the first.
  EXPECT_GE(waits, 1);
}

}  // namespace
