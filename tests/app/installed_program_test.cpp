// The program as a package installs it: `cmake --install` of this build
// folder into a staging folder of the test's own (DESTDIR, prefix /usr).
// The installed tree holds the executable, the program folder under
// share/kolvane, the desktop's files and the package's documents, each
// with its mode, and nothing of the test build; the desktop entry and the
// AppStream file pass their validators where those are installed. The
// installed program, started with fresh folders on an X server of the
// test's own, finds its program folder
// (its colour scheme is read at login) and shows its login window and its
// main window; and a login, a new firm, a template edit saved and a copy of
// a letter's wording made with the installed folder as the program folder
// leave that folder exactly as it was installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QCryptographicHash>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "controls/bluecommand.h"
#include "database/login.h"
#include "database/login_fixture.h"
#include "database/newbase.h"
#include "invoices/kursy_fixture.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "registers/dluznicy_wezwanie_data.h"
#include "reports/templateeditor/szablonedit.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/programonx.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "support/xclient.h"

namespace {

// The build folder's install into `stage` (DESTDIR) under the prefix /usr;
// "" on success, else what the install said.
QString InstallInto(const QString& stage) {
  QProcess install;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DESTDIR"), stage);
  install.setProcessEnvironment(environment);
  install.setProcessChannelMode(QProcess::MergedChannels);
  install.start(QStringLiteral(KOLVANE_CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(KOLVANE_BUILD_DIR), QStringLiteral("--prefix"),
                 QStringLiteral("/usr")});
  if (!install.waitForFinished(120000)) return QStringLiteral("the install did not end");
  const QString output = QString::fromLocal8Bit(install.readAll());
  if (install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0) return output;
  return QString();
}

// Every file and folder below `root`, by its path relative to it, with its
// mode, size, time of change and the digest of its bytes.
QMap<QString, QString> Snapshot(const QString& root) {
  QMap<QString, QString> out;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    QString entry = QString::number(int(info.permissions()), 16) + QLatin1Char(' ') +
                    QString::number(info.size()) + QLatin1Char(' ') +
                    QString::number(info.lastModified().toMSecsSinceEpoch());
    if (info.isFile()) {
      QFile file(path);
      if (file.open(QIODevice::ReadOnly))
        entry +=
            QLatin1Char(' ') +
            QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }
    out.insert(QDir(root).relativeFilePath(path), entry);
  }
  return out;
}

// The files below `root`, relative to it, sorted.
QStringList FilesBelow(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
  out.sort();
  return out;
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A validator's verdict on a file: nullopt when the validator is not
// installed, else its exit code 0 and what it said.
std::optional<std::pair<bool, QString>> Validate(const QString& program, const QStringList& arguments) {
  const QString found = QStandardPaths::findExecutable(program);
  if (found.isEmpty()) return std::nullopt;
  QProcess validator;
  validator.setProcessChannelMode(QProcess::MergedChannels);
  validator.start(found, arguments);
  if (!validator.waitForFinished(60000)) return std::make_pair(false, QStringLiteral("no end"));
  return std::make_pair(validator.exitStatus() == QProcess::NormalExit && validator.exitCode() == 0,
                        QString::fromLocal8Bit(validator.readAll()));
}

class InstalledProgram : public loginfixture::LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    stage_ = testsupport::TempDir(QStringLiteral("install"));
    const QString failure = InstallInto(stage_);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }
  QString Usr(const QString& relative) const { return stage_ + QStringLiteral("/usr/") + relative; }
  QString ProgramShare() const { return Usr(QStringLiteral("share/kolvane")); }

  QString stage_;
};

// What is installed, where, with which modes; nothing of the test build.
TEST_F(InstalledProgram, TreeHoldsTheProgramItsFolderAndTheDesktopFiles) {
  const QFileInfo executable(Usr(QStringLiteral("bin/kolvane")));
  ASSERT_TRUE(executable.isFile());
  EXPECT_EQ(executable.permissions() & 0x7777, QFileDevice::Permissions(0x7755));

  // The program folder is the source's resources/, file for file, byte for
  // byte, each file readable by all and written by its owner only.
  const QString resources = QStringLiteral(KOLVANE_SOURCE_RESOURCES);
  const QStringList shipped = FilesBelow(resources);
  ASSERT_FALSE(shipped.isEmpty());
  EXPECT_EQ(FilesBelow(ProgramShare()), shipped);
  for (const QString& file : shipped) {
    SCOPED_TRACE(file.toStdString());
    EXPECT_EQ(Bytes(ProgramShare() + QLatin1Char('/') + file), Bytes(resources + QLatin1Char('/') + file));
    EXPECT_EQ(QFileInfo(ProgramShare() + QLatin1Char('/') + file).permissions() & 0x7777,
              QFileDevice::Permissions(0x6644));
  }
  QDirIterator folders(ProgramShare(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (folders.hasNext()) {
    const QString folder = folders.next();
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x7777, QFileDevice::Permissions(0x7755))
        << folder.toStdString();
  }

  // Beside them only the desktop's entry, icon and description, and the
  // package's documents: the copyright file, the changelog, the manual page
  // and lintian's overrides.
  QStringList expected = {QStringLiteral("bin/kolvane"),
                          QStringLiteral("share/applications/kolvane.desktop"),
                          QStringLiteral("share/icons/hicolor/scalable/apps/kolvane.svg"),
                          QStringLiteral("share/metainfo/pl.dorsk.kolvane.metainfo.xml"),
                          QStringLiteral("share/doc/kolvane/copyright"),
                          QStringLiteral("share/doc/kolvane/changelog.gz"),
                          QStringLiteral("share/man/man1/kolvane.1.gz"),
                          QStringLiteral("share/lintian/overrides/kolvane")};
  for (const QString& file : shipped) expected << QStringLiteral("share/kolvane/") + file;
  // A build of the program's code as a shared library installs it as the
  // program's own.
  if (QFileInfo::exists(Usr(QStringLiteral("lib/kolvane/libkolvane.so"))))
    expected << QStringLiteral("lib/kolvane/libkolvane.so");
  expected.sort();
  EXPECT_EQ(FilesBelow(Usr(QString())), expected);
  for (const QString& file : expected) {
    if (file.startsWith(QStringLiteral("bin/")) || file.startsWith(QStringLiteral("lib/"))) continue;
    EXPECT_EQ(QFileInfo(Usr(file)).permissions() & 0x7777, QFileDevice::Permissions(0x6644))
        << file.toStdString();
  }

  const QByteArray entry = Bytes(Usr(QStringLiteral("share/applications/kolvane.desktop")));
  for (const QByteArray& line : {QByteArray("Name=Kolvane\n"), QByteArray("Exec=kolvane\n"),
                                 QByteArray("Icon=kolvane\n"), QByteArray("Categories=Office;Finance;\n")})
    EXPECT_TRUE(entry.contains(line)) << line.toStdString();
  EXPECT_TRUE(Bytes(Usr(QStringLiteral("share/metainfo/pl.dorsk.kolvane.metainfo.xml")))
                  .contains("<release version=\"" KOLVANE_VERSION "\""));

  const auto desktop = Validate(QStringLiteral("desktop-file-validate"),
                                {Usr(QStringLiteral("share/applications/kolvane.desktop"))});
  if (desktop) {
    EXPECT_TRUE(desktop->first) << desktop->second.toStdString();
    EXPECT_TRUE(desktop->second.trimmed().isEmpty()) << desktop->second.toStdString();
  }
  const auto metainfo = Validate(QStringLiteral("appstreamcli"),
                                 {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                  Usr(QStringLiteral("share/metainfo/pl.dorsk.kolvane.metainfo.xml"))});
  if (metainfo) {
    EXPECT_TRUE(metainfo->first) << metainfo->second.toStdString();
  }
  if (!desktop || !metainfo) std::cout << "a validator is not installed: its check was passed over\n";
}

// The installed program, started as the menu starts it (no KOLVANE_APPDIR,
// fresh folders of the test's own), reads its colour scheme from the
// installed folder at login and opens its main window with no message.
TEST_F(InstalledProgram, StartsAndFindsItsProgramFolder) {
  testsupport::OwnXServer x;
  if (x.Missing()) GTEST_SKIP() << x.Failure().toStdString();
  ASSERT_FALSE(x.Display().isEmpty()) << x.Failure().toStdString();
  testsupport::XClient client(x.Display());
  ASSERT_TRUE(client.Connected());

  // No rates reminder at login.
  kursyfixture::WriteFile(kursyfixture::Bytes());
  WriteIni(QStringLiteral("waluty"), QStringLiteral("last"), platform::Today().toString(Qt::ISODate),
           QStringLiteral("update.ini"));
  WriteBasesIni({FirmInFiles(QStringLiteral("a.zvd"), QStringLiteral("Alfa"))});
  const QMap<QString, QString> installed = Snapshot(Usr(QString()));

  QProcess program;
  const QString suppressions = stage_ + QStringLiteral("/../suppressions.txt");
  const QProcessEnvironment environment = testsupport::ProgramEnvironmentOnX(x.Display(), suppressions);
  ASSERT_FALSE(environment.isEmpty()) << suppressions.toStdString();
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(Usr(QStringLiteral("bin/kolvane")), {});
  ASSERT_TRUE(program.waitForStarted(30000)) << program.errorString().toStdString();
  auto output = [&program] { return program.readAll().toStdString(); };
  auto titles = [&client] {
    QStringList out;
    for (const testsupport::XClient::Window& window : client.ShownWindows()) out << window.title;
    return out.join(QStringLiteral("\", \"")).toStdString();
  };
  const auto shown = [&client](bool login) { return testsupport::ProgramWindow(client, login); };
  ASSERT_TRUE(testsupport::RunUntil([&] { return shown(true) != 0; }, 60000)) << titles() << "\n" << output();
  ASSERT_TRUE(testsupport::RunUntil([&] { return client.Focus() == shown(true); }, 60000)) << titles() << "\n"
                                                                                           << output();
  client.Key(shown(true), testsupport::kReturnKeysym);
  // A colour scheme it could not read would stop the login at its message
  // ("Ustawienia szablonów są błędnie skonfigurowane!") before the main
  // window.
  const bool opened = testsupport::RunUntil([&] { return shown(false) != 0; }, 60000);
  const std::string windows = titles();
  const xcb_window_t main = shown(false);
  if (main) client.CloseBox(main);
  if (!program.waitForFinished(30000)) program.kill();
  program.waitForFinished(10000);
  EXPECT_TRUE(opened) << "the windows: \"" << windows << "\"\n" << output();
  EXPECT_EQ(client.ShownWindows().size(), 0u);
  EXPECT_EQ(Snapshot(Usr(QString())), installed);
}

// With the installed folder as the program folder, the user's work writes
// into the settings and documents folders only: a new firm, its login, an
// invoice template saved from the editor, and the copy of a letter's
// wording that the debtors' letter window opens.
TEST_F(InstalledProgram, UserWorkNeverWritesTheInstalledFolder) {
  platform::SetProgramFolder(ProgramShare());
  const QMap<QString, QString> installed = Snapshot(Usr(QString()));
  ASSERT_FALSE(installed.isEmpty());
  vb::MsgBoxCapture boxes;

  QStringList registered;
  QString error;
  const QString path = files_ + QStringLiteral("/nowa.zvd");
  ASSERT_TRUE(CreateNewBase(path, QStringLiteral("Nowa firma"), registered, &error)) << error.toStdString();
  CloseDatabase();
  ASSERT_EQ(LoginToDatabase(path, QString(), QString(), &error), LoginResult::Opened) << error.toStdString();
  EXPECT_TRUE(LoadColorScheme());
  EXPECT_FALSE(ColorSchemeText.isEmpty());

  // The editor's sample page as for an A4 printer, whatever the machine has.
  TemplateSampleGeometry = [](const QString&) {
    return std::optional<templateeditor::PageGeometry>(templateeditor::PageGeometry{794, 0, 0, 0});
  };
  {
    SzablonEdit editor;
    editor.show();
    QDeadlineTimer shown(2000);
    while (!shown.hasExpired() && editor.nFile.isEmpty())
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    userinput::Click(editor.BlueCommand4);
  }
  TemplateSampleGeometry = nullptr;
  EXPECT_TRUE(
      QFileInfo(platform::SettingsFolder() + QStringLiteral("szablony/faktury/Domyslny.zvs")).isFile());

  const QString copy = wezwanie::KopiaTresci(0, 0);
  ASSERT_FALSE(copy.isEmpty());
  EXPECT_TRUE(copy.startsWith(platform::SettingsFolder())) << copy.toStdString();
  EXPECT_TRUE(QFileInfo(copy).isFile());

  QStringList said;
  for (const vb::MsgBoxCall& call : boxes.Calls()) said << call.prompt;
  EXPECT_TRUE(said.isEmpty()) << said.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(Snapshot(Usr(QString())), installed);
}

}  // namespace
