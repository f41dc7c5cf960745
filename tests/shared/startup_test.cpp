/*
 * Checks the start of the program: the folders it finds or creates, the local socket that admits
 * one instance at a time, and Main, which ties these together. Main copies bases.ini on request,
 * removes a left-over installer and claims the instance, and its result tells whether the program
 * may go on. The program folder, the environment and the instance server belong to the whole
 * process, so the tests put them back or close them before the next start.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QStandardPaths>

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "shared/startup.h"
#include "shared/state.h"
#include "support/testsupport.h"

namespace {

// The assertion leaves only this helper, not the test that called it; the test goes on with the
// failure recorded.
void WriteFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(data);
}

// A file that cannot be opened reads as empty, so a comparison with some content also proves that
// the file exists.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Folders, AppPathSettingsAndDocumentsFolders) {
  const QString program = testsupport::TempDir("program");
  platform::SetProgramFolder(program);
  // The result ends in exactly one slash, whether or not the folder was set with one.
  EXPECT_EQ(AppPath(), program + "/");
  platform::SetProgramFolder(program + "/");
  EXPECT_EQ(AppPath(), program + "/");
  platform::SetProgramFolder(QString());

  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // Removed first, so that finding the folder afterwards proves that the call created it. The path
  // returned is the parent; callers add "/Dorsk/Kolvane" themselves.
  QDir(data + "/Dorsk").removeRecursively();
  EXPECT_EQ(GetSettingsFolder(), data);
  EXPECT_TRUE(QFileInfo(data + "/Dorsk/Kolvane").isDir());

  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QDir(documents + "/Kolvane").removeRecursively();
  // Here too the parent is returned, while the subfolders are created as a side effect.
  EXPECT_EQ(GetDocumentsFolder(), documents);
  EXPECT_TRUE(QFileInfo(documents + "/Kolvane/data").isDir());
  EXPECT_TRUE(QFileInfo(documents + "/Kolvane/Korespondencja").isDir());
}

TEST(SingleInstance, SecondServerOnOneNameIsRefused) {
  // A full path as the name makes QLocalServer put its socket file there, so the test can read the
  // file's permissions and later put a plain file in its place.
  const QString name = testsupport::TempDir() + "/instancja";
  std::unique_ptr<QLocalServer> first = ClaimInstance(name);
  ASSERT_NE(first, nullptr);
  // Only the user may reach the socket.
  EXPECT_EQ(QFileInfo(name).permissions() &
                (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
            QFile::Permissions());
  EXPECT_EQ(ClaimInstance(name), nullptr);

  // Once the first is gone, and over a socket file left by a crash, the
  // name can be claimed again.
  first.reset();
  // The claim is held as long as the returned server lives, so resetting the pointer is what frees
  // the name.
  std::unique_ptr<QLocalServer> again = ClaimInstance(name);
  EXPECT_NE(again, nullptr);
  again.reset();
  // An empty plain file stands in for the dead socket: the name is taken, but nobody listens on
  // it.
  WriteFile(name, "");
  EXPECT_NE(ClaimInstance(name), nullptr);
}

// Another local user must not be able to take the socket's name first: the
// socket lives in a folder that only this user may enter, also without a
// runtime folder.
TEST(SingleInstance, SocketFolderIsTheUsersAlone) {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  const QByteArray tmp = qgetenv("TMPDIR");
  const QString temp = testsupport::TempDir();
  qputenv("TMPDIR", temp.toUtf8());
  // Gives the permission bits, or -1 when there is nothing at the path. lstat looks at a link
  // itself and not at its target, so a link cannot pass for a folder of mode 0700.
  const auto mode = [](const QString& folder) {
    struct stat info {};
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
  };

  EXPECT_EQ(InstanceSocketFolder(), QString::fromUtf8(runtime) + "/kolvane");
  qunsetenv("XDG_RUNTIME_DIR");
  // The user's id in the name keeps users who share one temporary folder apart.
  const QString own = temp + "/kolvane-" + QString::number(::geteuid());
  EXPECT_EQ(InstanceSocketFolder(), own);
  EXPECT_EQ(mode(own), 0700);
  // A folder left open to others is closed again.
  ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0777), 0);
  EXPECT_EQ(InstanceSocketFolder(), own);
  EXPECT_EQ(mode(own), 0700);
  EXPECT_EQ(InstanceSocketName(), own + "/kolvane.instance");
  // A link put in its place is not followed; the settings folder serves.
  ASSERT_TRUE(QDir(own).removeRecursively());
  ASSERT_TRUE(QFile::link(testsupport::TempDir(), own));
  EXPECT_EQ(InstanceSocketFolder(), platform::SettingsFolder() + "run");
  // The substitute folder has to be as closed as the one it replaces.
  EXPECT_EQ(mode(platform::SettingsFolder() + "run"), 0700);
  // Only root can give a folder to another user, so other users skip this part. 4242 is merely an
  // id that differs from the caller's.
  if (::geteuid() == 0) {
    // A folder of another user is never used.
    QFile::remove(own);
    ASSERT_TRUE(QDir().mkdir(own));
    ASSERT_EQ(::chown(QFile::encodeName(own).constData(), 4242, 4242), 0);
    EXPECT_EQ(InstanceSocketFolder(), platform::SettingsFolder() + "run");
  }

  qputenv("XDG_RUNTIME_DIR", runtime);
  // A null array means that the variable was not set, which is not the same as set to nothing, so
  // it is removed again.
  if (tmp.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", tmp);
}

class MainTest : public ::testing::Test {
 protected:
  // The settings folder is the same for each test, so files left by an earlier one are removed.
  // GetSettingsFolder also creates the folder, and settings_ ends in a slash so that file names
  // can be appended directly.
  void SetUp() override {
    program_ = testsupport::TempDir("program-main");
    platform::SetProgramFolder(program_);
    settings_ = GetSettingsFolder() + "/Dorsk/Kolvane/";
    QFile::remove(settings_ + "bases.ini");
    QFile::remove(settings_ + kUpdateInstallerName);
  }
  // Runs after a failed assertion or a skip as well. Closing the server frees the name for the
  // next Main, and the write permission comes back because the installer test takes it from the
  // folder.
  void TearDown() override {
    CloseInstanceServer();
    QFile(settings_).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::SetProgramFolder(QString());
  }
  QString program_;
  QString settings_;
};

TEST_F(MainTest, ToFiveCopiesBasesIniOnlyForTheWholeArgumentAndAnEmptyTarget) {
  WriteFile(program_ + "/bases.ini", "/dane/a.zvd\r\n");
  // Near misses of the one accepted form, a single argument "tofive": no argument, other case, a
  // second argument, a trailing blank, another word.
  const QList<QStringList> noCopy = {{}, {"TOFIVE"}, {"tofive", "x"}, {"tofive "}, {"szablony"}};
  for (const QStringList& arguments : noCopy) {
    vb::MsgBoxCapture capture;
    EXPECT_EQ(Main(arguments), StartResult::Started) << arguments.join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(settings_ + "bases.ini")) << arguments.join(' ').toStdString();
    EXPECT_TRUE(capture.Calls().isEmpty());
    // Without this the next round would get AlreadyRunning instead of Started.
    CloseInstanceServer();
  }
  // Command gives the arguments of the latest Main, here the last entry of the list.
  EXPECT_EQ(Command(), "szablony");

  vb::MsgBoxCapture capture;
  EXPECT_EQ(Main({"tofive"}), StartResult::Started);
  EXPECT_EQ(ReadFile(settings_ + "bases.ini"), "/dane/a.zvd\r\n");
  // Main also sets the screen scale: 1440 twips to the inch at 96 dots per inch make 15.
  EXPECT_DOUBLE_EQ(ScreenTwipsPerPixelX, 15.0);
  EXPECT_DOUBLE_EQ(ScreenTwipsPerPixelY, 15.0);
  CloseInstanceServer();

  // A copy the settings folder holds already stays as it is.
  WriteFile(settings_ + "bases.ini", "/moje/b.zvd\r\n");
  EXPECT_EQ(Main({"tofive"}), StartResult::Started);
  EXPECT_EQ(ReadFile(settings_ + "bases.ini"), "/moje/b.zvd\r\n");
  CloseInstanceServer();

  // Without a list in the program folder nothing happens.
  QFile::remove(settings_ + "bases.ini");
  QFile::remove(program_ + "/bases.ini");
  EXPECT_EQ(Main({"tofive"}), StartResult::Started);
  EXPECT_FALSE(QFile::exists(settings_ + "bases.ini"));
  EXPECT_TRUE(capture.Calls().isEmpty());
}

TEST_F(MainTest, SecondInstanceIsRefusedAfterItsCopy) {
  vb::MsgBoxCapture capture;
  ASSERT_EQ(Main({}), StartResult::Started);
  QLocalServer* server = InstanceServer();
  ASSERT_NE(server, nullptr);
  EXPECT_TRUE(server->isListening());

  WriteFile(program_ + "/bases.ini", "/dane/a.zvd\r\n");
  // The copy comes before the claim, so the file is there although this start is refused. Swapping
  // the two steps in Main would break the check of bases.ini below.
  EXPECT_EQ(Main({"tofive"}), StartResult::AlreadyRunning);
  ASSERT_EQ(capture.Calls().size(), 1);
  EXPECT_EQ(capture.LastPrompt(), QStringLiteral("Program jest już uruchomiony!"));
  EXPECT_EQ(capture.Calls()[0].buttons, vb::vbExclamation);
  EXPECT_TRUE(QFile::exists(settings_ + "bases.ini"));
  EXPECT_EQ(InstanceServer(), server);  // the first instance keeps its channel
}

TEST_F(MainTest, LeftOverInstallerIsRemovedAndAFailedRemovalReported) {
  vb::MsgBoxCapture capture;
  WriteFile(settings_ + kUpdateInstallerName, "MZ");
  EXPECT_EQ(Main({}), StartResult::Started);
  EXPECT_FALSE(QFile::exists(settings_ + kUpdateInstallerName));
  EXPECT_TRUE(capture.Calls().isEmpty());
  CloseInstanceServer();

  if (geteuid() == 0) GTEST_SKIP() << "root may delete from a read-only folder";
  WriteFile(settings_ + kUpdateInstallerName, "MZ");
  // Deleting a file needs the write permission of its folder, not of the file. Reading and
  // entering stay allowed, so Main still finds the installer and fails only at removing it.
  QFile(settings_).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_EQ(Main({}), StartResult::Failed);
  ASSERT_EQ(capture.Calls().size(), 1);
  EXPECT_TRUE(capture.LastPrompt().startsWith("Wystąpił nieoczekiwany błąd!\r\n"));
  EXPECT_TRUE(capture.LastPrompt().contains(kUpdateInstallerName));
  EXPECT_EQ(capture.Calls()[0].buttons, vb::vbCritical);
  // A failed start leaves no server behind, so it does not block the next attempt.
  EXPECT_EQ(InstanceServer(), nullptr);
}

}  // namespace
