// Folders, the Windows code page and atomic file writes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <atomic>
#include <cerrno>
#include <iostream>
#include <thread>

#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/diskspace.h"
#include "platform/paths.h"
#include "support/testsupport.h"

namespace {

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Names in a folder, so a test can see that no temporary file was left.
QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(Paths, SettingsAndDocumentsFoldersAreCreatedUnderTheUsersFolders) {
  const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  ASSERT_FALSE(dataHome.isEmpty());
  const QString settings = platform::SettingsFolder();
  EXPECT_EQ(settings, dataHome + "/Dorsk/Kolvane/");
  EXPECT_TRUE(QFileInfo(settings).isDir());

  const QString documents = platform::DocumentsFolder();
  EXPECT_EQ(documents, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Kolvane/");
  EXPECT_TRUE(documents.startsWith(QDir::homePath() + "/"));
  EXPECT_TRUE(QFileInfo(documents + "data").isDir());
  EXPECT_TRUE(QFileInfo(documents + "Korespondencja").isDir());
}

TEST(Paths, ProgramFolderDefaultsToTheExecutablesFolder) {
  const QByteArray saved = qgetenv("KOLVANE_APPDIR");
  qunsetenv("KOLVANE_APPDIR");
  platform::SetProgramFolder(QString());
  EXPECT_EQ(platform::ProgramFolder(), QCoreApplication::applicationDirPath());

  const QString env = testsupport::TempDir();
  qputenv("KOLVANE_APPDIR", (env + "/").toUtf8());
  EXPECT_EQ(platform::ProgramFolder(), env);  // without the trailing "/"

  const QString chosen = testsupport::TempDir();
  platform::SetProgramFolder(chosen);
  EXPECT_EQ(platform::ProgramFolder(), chosen);
  platform::SetProgramFolder("/");
  EXPECT_EQ(platform::ProgramFolder(), "/");
  platform::SetProgramFolder(QString());
  EXPECT_EQ(platform::ProgramFolder(), env);

  if (saved.isNull())
    qunsetenv("KOLVANE_APPDIR");
  else
    qputenv("KOLVANE_APPDIR", saved);
}

TEST(CodePage, PolishLettersAndPunctuationMapToTheirBytes) {
  const std::pair<const char*, unsigned char> letters[] = {
      {"ą", 0xB9}, {"Ą", 0xA5}, {"ś", 0x9C}, {"Ś", 0x8C}, {"ź", 0x9F}, {"Ź", 0x8F}, {"ż", 0xBF},
      {"Ż", 0xAF}, {"ł", 0xB3}, {"Ł", 0xA3}, {"ó", 0xF3}, {"Ó", 0xD3}, {"ę", 0xEA}, {"Ę", 0xCA},
      {"ć", 0xE6}, {"Ć", 0xC6}, {"ń", 0xF1}, {"Ń", 0xD1}, {"€", 0x80}, {"„", 0x84}, {"”", 0x94}};
  for (const auto& [letter, byte] : letters) {
    SCOPED_TRACE(letter);
    const QByteArray bytes(1, static_cast<char>(byte));
    EXPECT_EQ(platform::EncodeCp1250(QString::fromUtf8(letter)), bytes);
    EXPECT_EQ(platform::DecodeCp1250(bytes), QString::fromUtf8(letter));
  }
  // Every byte survives a decode and an encode.
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  EXPECT_EQ(platform::EncodeCp1250(platform::DecodeCp1250(all)), all);
  // What the code page cannot hold becomes one "?" per character, even
  // beside a genuine control byte 0x1A.
  EXPECT_EQ(platform::EncodeCp1250(QString::fromUtf8("Zażółć Ж😀\x1A!")),
            QByteArray("Za\xBF\xF3\xB3\xE6 ??\x1A!"));
  // Half of a surrogate pair alone, at the end or inside, is one "?" too.
  const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00));
  EXPECT_EQ(platform::EncodeCp1250(QString("ab") + high), QByteArray("ab?"));
  EXPECT_EQ(platform::EncodeCp1250(QString(high)), QByteArray("?"));
  EXPECT_EQ(platform::EncodeCp1250(QString("a") + low + "b" + high + "c"), QByteArray("a?b?c"));
}

TEST(CodePage, FilesAreWrittenAndReadInTheCodePage) {
  const QString dir = testsupport::TempDir();
  const QString path = dir + "/waluty.zvf";
  const QString text = QString::fromUtf8("Kurs średni: 4,3215 zł\r\nŻółw\r\n");
  QString error;
  ASSERT_TRUE(platform::WriteCp1250File(path, text, &error)) << error.toStdString();
  EXPECT_EQ(ReadBytes(path), QByteArray("Kurs \x9Credni: 4,3215 z\xB3\r\n\xAF\xF3\xB3w\r\n"));
  bool ok = false;
  EXPECT_EQ(platform::ReadCp1250File(path, &ok), text);
  EXPECT_TRUE(ok);
  ok = true;
  EXPECT_EQ(platform::ReadCp1250File(dir + "/brak.zvf", &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_FALSE(platform::WriteCp1250File(dir + "/brak/x.zvs", text, &error));
  EXPECT_TRUE(error.startsWith(QString::fromUtf8("Nie można zapisać pliku")));
}

TEST(AtomicFile, WriteReplacesTheFileAndLeavesNoTemporaryFile) {
  const QString dir = testsupport::TempDir();
  const QString path = dir + "/bases.ini";
  ASSERT_TRUE(platform::WriteFileAtomic(path, "pierwszy\r\n"));
  ASSERT_TRUE(platform::WriteFileAtomic(path, "drugi\r\n"));
  EXPECT_EQ(ReadBytes(path), QByteArray("drugi\r\n"));
  EXPECT_EQ(Entries(dir), QStringList({"bases.ini"}));

  // A write that cannot happen says why in Polish and changes nothing.
  QString error;
  EXPECT_FALSE(platform::WriteFileAtomic(dir + "/brak/bases.ini", "x", &error));
  EXPECT_TRUE(error.startsWith(QString::fromUtf8("Nie można zapisać pliku"))) << error.toStdString();
  const QString folderInTheWay = dir + "/folder";
  ASSERT_TRUE(QDir().mkpath(folderInTheWay));
  EXPECT_FALSE(platform::WriteFileAtomic(folderInTheWay, "x", &error));
  EXPECT_TRUE(QFileInfo(folderInTheWay).isDir());
  EXPECT_EQ(Entries(dir), QStringList({"bases.ini"}));
}

TEST(AtomicFile, CopyReplacesTheTargetOnlyOnceTheCopyIsWhole) {
  const QString dir = testsupport::TempDir();
  const QString from = dir + "/firma.zvd";
  const QString to = dir + "/kopia.zvd";
  // Larger than one read chunk, with every byte value.
  QByteArray big;
  for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i) big.append(static_cast<char>((i * 7) & 0xFF));
  ASSERT_TRUE(platform::WriteFileAtomic(from, big));
  ASSERT_TRUE(platform::WriteFileAtomic(to, "stara kopia"));

  QString error;
  ASSERT_TRUE(platform::CopyFileAtomic(from, to, &error)) << error.toStdString();
  EXPECT_EQ(ReadBytes(to), big);
  EXPECT_EQ(ReadBytes(from), big);
  EXPECT_EQ(Entries(dir), QStringList({"firma.zvd", "kopia.zvd"}));

  // A missing source leaves the target as it was.
  ASSERT_TRUE(platform::WriteFileAtomic(to, "stara kopia"));
  EXPECT_FALSE(platform::CopyFileAtomic(dir + "/brak.zvd", to, &error));
  EXPECT_TRUE(error.startsWith(QString::fromUtf8("Nie można odczytać pliku"))) << error.toStdString();
  EXPECT_EQ(ReadBytes(to), QByteArray("stara kopia"));
  // A target that cannot be written leaves no trace either.
  EXPECT_FALSE(platform::CopyFileAtomic(from, dir + "/brak/kopia.zvd", &error));
  EXPECT_EQ(Entries(dir), QStringList({"firma.zvd", "kopia.zvd"}));
  // A file copied onto itself stays whole.
  ASSERT_TRUE(platform::CopyFileAtomic(from, from, &error));
  EXPECT_EQ(ReadBytes(from), big);
}

// Another program's login removes the staged files beside the place that
// no running writer holds. One that runs just as the staged file first
// carries its name finds it locked already and leaves it; the save's
// rename after its commit then finds its file.
TEST(AtomicFile, AStagedFileIsLockedBeforeItCarriesItsStagedName) {
  const QString dir = testsupport::TempDir();
  const QString path = dir + "/zlecenia_warunki.txt";
  ASSERT_TRUE(platform::WriteFileAtomic(path, "stare"));
  int named = 0, removed = 0;
  platform::AfterStagedNamed = [&](const QString& staged) {
    ++named;
    EXPECT_TRUE(QFileInfo::exists(staged));
    removed += platform::RemoveStaged(path);
  };
  platform::StagedFile staged;
  QString error;
  const bool written = staged.Write(path, "nowe", &error);
  platform::AfterStagedNamed = nullptr;
  ASSERT_TRUE(written) << error.toStdString();
  EXPECT_EQ(named, 1);
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(Entries(dir), QStringList({staged.StagedName(), "zlecenia_warunki.txt"}));
  EXPECT_TRUE(staged.Replace(&error)) << error.toStdString();
  EXPECT_EQ(ReadBytes(path), QByteArray("nowe"));
  EXPECT_EQ(Entries(dir), QStringList({"zlecenia_warunki.txt"}));
}

// Saves one after another while another program's login sweeps the folder
// for staged files all the time: every save's staged file reaches its
// place, none is reported failed after its commit, and nothing is left.
TEST(AtomicFile, SavesRacingTheCleanupOfStagedFilesAllReachTheirPlace) {
  const QString dir = testsupport::TempDir();
  const QString path = dir + "/zlecenia_warunki.txt";
  ASSERT_TRUE(platform::WriteFileAtomic(path, "stare"));
  std::atomic<bool> stop{false};
  std::atomic<int> sweeps{0}, removed{0};
  std::thread cleanup([&] {
    while (!stop) {
      removed += platform::RemoveStaged(path);
      ++sweeps;
    }
  });
  constexpr int kSaves = 1000;
  int failedWrites = 0, failedRenames = 0;
  for (int i = 0; i < kSaves; ++i) {
    const QByteArray text = "wersja " + QByteArray::number(i);
    platform::StagedFile staged;
    if (!staged.Write(path, text)) {
      ++failedWrites;
      continue;
    }
    // Here the save's transaction commits; only the rename is left.
    if (!staged.Replace()) {
      ++failedRenames;
      continue;
    }
    if (ReadBytes(path) != text) {
      ADD_FAILURE() << "save " << i << " left " << ReadBytes(path).toStdString();
      break;
    }
  }
  stop = true;
  cleanup.join();
  EXPECT_EQ(failedRenames, 0);
  EXPECT_EQ(failedWrites, 0);
  EXPECT_EQ(removed, 0);
  EXPECT_GT(sweeps, 0);
  EXPECT_EQ(Entries(dir), QStringList({"zlecenia_warunki.txt"}));
  std::cout << "cleanup sweeps during " << kSaves << " saves: " << sweeps << "\n";
}

}  // namespace

// A write that fails for lack of space is told in the database's words,
// from the error number and from the text Qt's file gives for it.
TEST(FileErrorReason, AFullDiskIsSaidAsTheDatabaseSaysIt) {
  EXPECT_EQ(platform::FileErrorReason(ENOSPC), platform::kBrakMiejscaNaDysku);
  EXPECT_EQ(platform::FileErrorReason(EDQUOT), platform::kBrakMiejscaNaDysku);
  EXPECT_EQ(platform::FileErrorReason(QStringLiteral("Permission denied")),
            QStringLiteral("Permission denied"));
  QFile full(QStringLiteral("/dev/full"));
  if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) GTEST_SKIP() << "no /dev/full here";
  EXPECT_EQ(full.write("x"), -1);
  EXPECT_EQ(platform::FileErrorReason(full.errorString()), platform::kBrakMiejscaNaDysku)
      << full.errorString().toStdString();
}
