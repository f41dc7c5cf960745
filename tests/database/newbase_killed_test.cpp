// A new firm's creation killed (kill -9) after each of its steps: at the next
// start the chosen path holds no file, or a whole firm that the login list
// shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/baselist.h"
#include "database/importbase.h"
#include "database/newbase.h"
#include "database/password.h"
#include "login_fixture.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "shared/state.h"
#include "support/testsupport.h"

namespace {

using loginfixture::LoginTest;

// The child of the test below: creates the firm "Nowa" at the path the
// parent names (KOLVANE_NEW_FIRM), with the parent's bases.ini, killed after
// the step named.
TEST(NewBaseKilled, Child) {
  const QString at = testsupport::ChildArgument();
  if (at.isEmpty()) GTEST_SKIP() << "started by LoginTest.ANewFirmKilledAtAnyStepIsListedOrAbsent";
  // The parent's folders before anything here reads them.
  testsupport::ChildUsesParentFolders();
  const QString program = testsupport::TempDir(QStringLiteral("program"));
  QDir().mkpath(program + QStringLiteral("/szablony/program"));
  loginfixture::WriteBytes(program + QStringLiteral("/szablony/program/Domyslny.zvs"),
                           "KolorGlowny 10;20;30\r\n");
  platform::SetProgramFolder(program);
  const QString path = qEnvironmentVariable("KOLVANE_NEW_FIRM");
  CreateNewBaseStepProbe = [at](const QString& step) {
    if (step == at) testsupport::KillThisProcess();
  };
  QStringList paths = ReadBasesIni();
  QString error;
  EXPECT_TRUE(CreateNewBase(path, QStringLiteral("Nowa"), paths, &error)) << error.toStdString();
  CreateNewBaseStepProbe = nullptr;
}

TEST_F(LoginTest, ANewFirmKilledAtAnyStepIsListedOrAbsent) {
  const QString folder = files_ + QStringLiteral("/nowe");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + QStringLiteral("/Nowa.zvd");
  const struct {
    const char* at;
    bool listed;  // the firm stands whole at its path and is listed after the next start
  } cases[] = {
      {"seeded", false},
      {"listed", true},  // the next start gives the listed firm its name
      {"named", true},
      {"opened", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    QFile::remove(path);
    ASSERT_TRUE(SaveBaseList({}));
    testsupport::ChildProcess child(QStringLiteral("NewBaseKilled.Child"), QString::fromLatin1(c.at),
                                    {QStringLiteral("KOLVANE_NEW_FIRM=") + path});
    ASSERT_TRUE(child.WaitForEnd());
    EXPECT_TRUE(child.Killed()) << child.Output().toStdString();

    // The next start, as the login window makes it: the folders of the
    // data and of the listed firms, and the one the firm was made in.
    QStringList folders{DataFolder(), folder};
    for (const QString& listed : ReadBasesIni()) folders.append(QFileInfo(listed).absolutePath());
    RemoveCreationLeftovers(folders);

    const bool there = QFileInfo::exists(path);
    EXPECT_EQ(there, c.listed);
    EXPECT_EQ(ReadBasesIni().contains(path), c.listed) << ReadBasesIni().join(u' ').toStdString();
    if (there) {
      auto firm = db::Database::Open(path, DatabasePassword());
      EXPECT_EQ(firm->Scalar(QStringLiteral("SELECT nazwa_firmy FROM opcje_dane_firmy")).toString(),
                QStringLiteral("Nowa"));
    }
    // Nothing of the creation is left beside the firm.
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, there ? QStringList{QFileInfo(path).fileName()} : QStringList{})
        << left.join(u' ').toStdString();
  }
  QFile::remove(path);
}

}  // namespace
