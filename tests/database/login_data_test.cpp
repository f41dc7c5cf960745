// The login's data work without its window: the access password, bases.ini,
// opening a firm and the file names of an import.
#include <sodium.h>

#include <unistd.h>
#include <QDir>

#include "database/login.h"
#include "database/newbase.h"
#include "database/password.h"
#include "login_fixture.h"

using loginfixture::LoginTest;
using loginfixture::ReadBytes;
using loginfixture::WriteBytes;

// The stored value comes in three forms: empty, a hash, or clear text. Empty means no password, so
// only empty typing passes. The other two demand the exact text: a change of case, a trailing
// space or empty typing is refused.
TEST(AccessPassword, StoredFormsAcceptExactlyTheirText) {
  const QString hash = HashAccessPassword(QStringLiteral("Zażółć gęślą"));
  struct Case {
    QString stored;
    QString typed;
    bool accepted;
  };
  const Case cases[] = {
      {"", "", true},
      {"", "x", false},
      {hash, "Zażółć gęślą", true},
      {hash, "zażółć gęślą", false},
      {hash, "", false},
      {hash, hash, false},  // the stored text itself is no password
      {"tajne", "tajne", true},
      {"tajne", "Tajne", false},
      {"tajne", "tajne ", false},
      {"tajne", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckAccessPassword(c.stored, c.typed), c.accepted)
        << c.stored.left(12).toStdString() << " / " << c.typed.toStdString();
}

// Hashing the same text twice must give different strings, because each hash carries its own salt.
// Stored values can therefore only be checked with CheckAccessPassword, not by hashing again and
// comparing.
TEST(AccessPassword, HashIsSaltedAndToldFromAClearValue) {
  const QString a = HashAccessPassword(QStringLiteral("abc"));
  const QString b = HashAccessPassword(QStringLiteral("abc"));
  EXPECT_NE(a, b);
  EXPECT_FALSE(a.contains(QStringLiteral("abc")));
  EXPECT_LE(a.size(), 255);  // fits opcje_dane_firmy.pass
  EXPECT_TRUE(IsAccessPasswordHash(a));
  EXPECT_FALSE(AccessPasswordNeedsRehash(a));
  EXPECT_FALSE(IsAccessPasswordHash(QStringLiteral("abc")));
  EXPECT_TRUE(AccessPasswordNeedsRehash(QStringLiteral("abc")));
  // An empty value means no password, so there is nothing to turn into a hash.
  EXPECT_FALSE(AccessPasswordNeedsRehash(QString()));
}

// A file from elsewhere may hold a hash that takes minutes and gigabytes to
// verify: one costing more than the program's own is refused unverified.
TEST(AccessPassword, HashCostingMoreThanOursIsRefusedAtOnce) {
  const QByteArray password = "tajne";
  char costly[crypto_pwhash_STRBYTES];
  // This hash really belongs to "tajne" and uses the usual memory with ten times the passes. Since
  // the password is right, only its cost can make the check below fail.
  ASSERT_EQ(crypto_pwhash_str(costly, password.constData(), password.size(),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE * 10, crypto_pwhash_MEMLIMIT_INTERACTIVE),
            0);
  EXPECT_FALSE(CheckAccessPassword(QString::fromLatin1(costly), "tajne"));
  // More memory, or more lanes, than ours: refused alike (not computed).
  QString ours = HashAccessPassword("tajne");
  // The unchanged hash must pass first, to show that the string being altered below is a valid
  // one.
  EXPECT_TRUE(CheckAccessPassword(ours, "tajne"));
  // Ten times the memory, four lanes instead of one, ten times the passes, and a memory value that
  // is no number.
  for (const char* cost : {"m=655360,t=2,p=1", "m=65536,t=2,p=4", "m=65536,t=20,p=1", "m=x,t=2,p=1"}) {
    QStringList parts = ours.split('$');
    // The string starts with '$', so the split yields an empty first piece, then algorithm,
    // version, cost, salt and hash. That makes six pieces with the cost at index 3.
    ASSERT_EQ(parts.size(), 6);
    parts[3] = cost;
    EXPECT_FALSE(CheckAccessPassword(parts.join('$'), "tajne")) << cost;
  }
}

// Only CR LF ends the first line, and the dots tell the user that more text follows. A lone LF is
// no line end here, so that name comes back whole and without dots.
TEST(BaseList, DisplayNameIsTheFirstLine) {
  EXPECT_EQ(BaseDisplayName(QStringLiteral("Firma")), QStringLiteral("Firma"));
  EXPECT_EQ(BaseDisplayName(QStringLiteral("Firma\r\nul. Długa 1")), QStringLiteral("Firma..."));
  EXPECT_EQ(BaseDisplayName(QStringLiteral("Firma\nul. Długa 1")), QStringLiteral("Firma\nul. Długa 1"));
}

TEST_F(LoginTest, LoadKeepsEveryLineAndMarksTheFilesThatDoNotOpen) {
  const QString a = FirmInFiles("a.zvd", "Alfa\r\nSp. z o.o.", "tajne");
  const QString b = FirmInFiles("b.zvd", "Beta");
  const QString missing = files_ + "/brak.zvd";
  const QString notADatabase = files_ + "/tekst.zvd";
  WriteBytes(notADatabase, "to nie jest baza danych");
  // Six lines with mixed line ends: one blank, one missing file, one that is no database, and the
  // same firm twice. Five of them must become entries, in file order.
  WriteBytes(BasesIniPath(),
             (missing + "\r\n" + a + "\r\n\r\n" + notADatabase + "\n" + b + "\r\n" + a + "\r\n").toUtf8());

  int lines = 0;
  // The callback runs once for each line that yields an entry, so the blank line is not counted,
  // while files that fail to open are.
  const QList<BaseEntry> entries = LoadBaseList([&] { ++lines; });
  EXPECT_EQ(lines, 5);
  ASSERT_EQ(entries.size(), 5);
  EXPECT_EQ(entries[0].path, missing);
  EXPECT_FALSE(entries[0].available);
  EXPECT_FALSE(entries[0].error.isEmpty());
  EXPECT_EQ(entries[1].name, "Alfa...");
  EXPECT_EQ(entries[1].access, "tajne");
  EXPECT_TRUE(entries[1].available);
  EXPECT_FALSE(entries[2].available);
  EXPECT_EQ(entries[3].name, "Beta");
  EXPECT_EQ(entries[3].access, "");
  EXPECT_EQ(entries[4].path, a);  // the same file twice is listed twice

  // The rewrite keeps the unavailable lines and drops only the blank one.
  QStringList paths;
  for (const BaseEntry& entry : entries) paths.append(entry.path);
  // Saving writes CR LF after every path, so the line that ended in a lone LF comes back
  // normalised.
  ASSERT_TRUE(SaveBaseList(paths));
  EXPECT_EQ(ReadBytes(BasesIniPath()),
            (missing + "\r\n" + a + "\r\n" + notADatabase + "\r\n" + b + "\r\n" + a + "\r\n").toUtf8());
  ASSERT_TRUE(SaveBaseList({}));
  EXPECT_EQ(ReadBytes(BasesIniPath()), QByteArray());
}

// The pass column counts only while pass_exist is set. A flag of 0 or NULL hides a password that
// is still stored, and a set flag with a NULL password gives an empty value, which means no
// password.
TEST_F(LoginTest, AccessValueFollowsThePasswordFlag) {
  const QString path = FirmInFiles("f.zvd", "Firma", "tajne");
  // Rewrites the two columns through a connection of its own, which is released on return, before
  // ReadBaseEntry opens the file. The flag is -1 because that is how Visual Basic stores True.
  auto set = [&](const QVariant& exist, const QVariant& pass) {
    auto database = db::Database::Open(path, DatabasePassword());
    database->Execute("UPDATE opcje_dane_firmy SET pass_exist = ?, pass = ?", {exist, pass});
  };
  set(0, "tajne");
  EXPECT_EQ(ReadBaseEntry(path).access, "");
  set(-1, QVariant());
  EXPECT_EQ(ReadBaseEntry(path).access, "");
  set(QVariant(), "tajne");
  EXPECT_EQ(ReadBaseEntry(path).access, "");
  set(-1, "tajne");
  EXPECT_EQ(ReadBaseEntry(path).access, "tajne");
}

// The Polish letters and the space in the file name must survive a save and a load unchanged; the
// raw bytes are compared too, since a matching pair of wrong conversions would cancel out in the
// round trip.
TEST_F(LoginTest, BasesIniIsUtf8AndAFailedRewriteKeepsTheOldFile) {
  const QString path = files_ + "/Łódź żółw.zvd";
  ASSERT_TRUE(SaveBaseList({path}));
  EXPECT_EQ(ReadBytes(BasesIniPath()), path.toUtf8() + "\r\n");
  EXPECT_EQ(ReadBasesIni(), QStringList{path});

  // A file that cannot be replaced (a folder of that name) fails the save.
  QFile::remove(BasesIniPath());
  ASSERT_TRUE(QDir().mkdir(BasesIniPath()));
  QString error;
  EXPECT_FALSE(SaveBaseList({"/inny.zvd"}, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QFileInfo(BasesIniPath()).isDir());
  // The folder has to go again, as it occupies the name of bases.ini.
  QDir().rmdir(BasesIniPath());
}

// A successful login shows no box and fills the session globals: the open database, its path, the
// scheme text and the main colour. It leaves no recordset behind.
TEST_F(LoginTest, OpenSetsTheSessionAndTheColourScheme) {
  const QString path = FirmInFiles("f.zvd", "Firma");
  vb::MsgBoxCapture boxes;
  QString error;
  ASSERT_TRUE(LoginOpenDatabase(path, &error)) << error.toStdString();
  EXPECT_TRUE(boxes.Calls().isEmpty());
  ASSERT_TRUE(CurrentDatabase);
  EXPECT_TRUE(CurrentDatabase->IsOpen());
  EXPECT_EQ(CurrentDatabasePath, path);
  EXPECT_TRUE(ColorSchemeText.startsWith("KolorGlowny 10;20;30"));
  // The scheme's three numbers are packed with the first in the lowest byte: 10;20;30 gives 10 +
  // 5120 + 1966080 = 1971210.
  EXPECT_EQ(GetMainColor(), 10 + 256 * 20 + 65536 * 30);
  EXPECT_EQ(CurrentRecordset, nullptr);
}

// A user's copy of a scheme takes precedence over the program's file of the same name, and a
// scheme that only the user has is found as well. The program's own file must stay unchanged,
// which the last check reads back.
TEST_F(LoginTest, TheUsersOwnColourSchemeIsRead) {
  const QString path = FirmInFiles("f.zvd", "Firma");
  testsupport::UserCopy changed("szablony/program/Domyslny.zvs", "KolorGlowny 10;20;30",
                                "KolorGlowny 40;50;60");
  testsupport::UserCopy added("szablony/program/Domyslny.zvs", "KolorGlowny 10;20;30", "KolorGlowny 70;80;90",
                              "szablony/program/Zielony.zvs");
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(LoginOpenDatabase(path, nullptr));
  EXPECT_EQ(GetMainColor(), 40 + 256 * 50 + 65536 * 60);
  // The stored name differs from Zielony.zvs in case only, and must still find it. The second
  // login then replaces the colour set by the first: 70;80;90 packs to 5918790.
  CurrentDatabase->Execute("UPDATE opcje_dane_firmy SET wyglad = 'zielony.ZVS'");
  ASSERT_TRUE(LoginOpenDatabase(path, nullptr));
  EXPECT_EQ(GetMainColor(), 70 + 256 * 80 + 65536 * 90);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(ReadBytes(program_ + "/szablony/program/Domyslny.zvs").startsWith("KolorGlowny 10;20;30"));
}

TEST_F(LoginTest, BrokenColourSchemeIsReportedAndTheLoginGoesOn) {
  const QString path = FirmInFiles("f.zvd", "Firma");
  // Four ways a scheme can be unusable: no name, a file that does not exist, a name that climbs
  // out of the scheme folder, and an empty file. Each must end in the same single message and the
  // default colour, with the firm open.
  const QVariant schemes[] = {QVariant(), QString("Brak.zvs"), QString("../../../etc/passwd"),
                              QString("Pusty.zvs")};
  WriteBytes(program_ + "/szablony/program/Pusty.zvs", "");
  for (const QVariant& scheme : schemes) {
    {
      auto database = db::Database::Open(path, DatabasePassword());
      database->Execute("UPDATE opcje_dane_firmy SET wyglad = ?", {scheme});
    }
    // Text and colour start from values of an earlier session, so the check for DefaultMainColor
    // shows that the login resets the colour and does not merely leave it alone.
    ColorSchemeText = "KolorGlowny 1;1;1";
    SetMainColor(5);
    vb::MsgBoxCapture boxes;
    ASSERT_TRUE(LoginOpenDatabase(path, nullptr)) << scheme.toString().toStdString();
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Ustawienia szablonów są błędnie skonfigurowane!"));
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);
    EXPECT_EQ(GetMainColor(), DefaultMainColor);
    EXPECT_EQ(CurrentDatabasePath, path);
  }
}

TEST_F(LoginTest, VersionOtherThanTheProgramsIsRefusedWithTheDatabaseClosed) {
  const QString path = FirmInFiles("f.zvd", "Firma");
  // A newer file is refused; a file of today's schema that claims an older
  // version fails at the first step that meets what it has already.
  struct Case {
    QVariant version;
    QString box;    // its start
    QString error;  // its start
  };
  const QString unexpected = QStringLiteral("Wystąpił nieoczekiwany błąd!");
  // Each refusal must both show a box and fill the error text. A NULL version counts as 0: the
  // update stops at version 3, yet the file is still reported as version 0, so the steps passed
  // before the failure are not kept.
  const Case cases[] = {
      {CurrentDatabaseVersion + 1,
       QStringLiteral("Wersja bazy danych jest nowsza niż wersja programu Kolvane. Zainstaluj nowszą wersję "
                      "programu."),
       unexpected},
      {302, QStringLiteral("Error Creating Database Table Field: opcje_dane_firmy.osoba_last*\r3012\r"),
       unexpected +
           QStringLiteral("\r\nAktualizacja bazy danych została przerwana na wersji 303. Baza danych "
                          "pozostała w wersji 302")},
      {QVariant(), QStringLiteral("Error Creating Database Table Field: kontrahenci.notatki\r3012\r"),
       unexpected + QStringLiteral("\r\nAktualizacja bazy danych została przerwana na wersji 3. Baza danych "
                                   "pozostała w wersji 0")},
  };
  for (const Case& c : cases) {
    {
      auto database = db::Database::Open(path, DatabasePassword());
      database->Execute("UPDATE opcje_dane_firmy SET wersja = ?", {c.version});
    }
    // Cleared for each case, so that the empty path checked below comes from this login and not
    // from an earlier one.
    CurrentDatabasePath.clear();
    vb::MsgBoxCapture boxes;
    QString error;
    EXPECT_FALSE(LoginOpenDatabase(path, &error));
    EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().startsWith(c.box)) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(CurrentDatabase, nullptr);
    EXPECT_TRUE(CurrentDatabasePath.isEmpty());
  }
}

// A table without the wersja column must read as version 0 rather than raise an error, since that
// is the number an update starts from. A newly made firm is the counterpart and reports the
// current version.
TEST_F(LoginTest, FileWithoutVersionColumnCountsAsVersionZero) {
  const QString path = files_ + "/stara.zvd";
  {
    auto database = db::Database::Create(path, DatabasePassword());
    database->Execute("CREATE TABLE opcje_dane_firmy (nazwa_firmy TEXT, wyglad TEXT)");
    database->Execute("INSERT INTO opcje_dane_firmy VALUES ('Stara', 'Domyslny.zvs')");
    EXPECT_EQ(StoredSchemaVersion(*database), 0);
  }
  auto current = db::Database::Open(FirmInFiles("f.zvd", "Firma"), DatabasePassword());
  EXPECT_EQ(StoredSchemaVersion(*current), CurrentDatabaseVersion);
}

// A missing file and a file that is no database fail alike: an error text and no open database.
TEST_F(LoginTest, FileThatCannotBeOpenedFailsWithItsReason) {
  WriteBytes(files_ + "/tekst.zvd", "to nie jest baza danych");
  const QString paths[] = {files_ + "/brak.zvd", files_ + "/tekst.zvd"};
  for (const QString& path : paths) {
    vb::MsgBoxCapture boxes;
    QString error;
    EXPECT_FALSE(LoginOpenDatabase(path, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Wystąpił nieoczekiwany błąd!\r\n"))) << error.toStdString();
    // The fixed opening checked above is 30 characters long with its line break, so anything
    // longer carries the actual reason.
    EXPECT_GT(error.size(), 30);
    EXPECT_EQ(CurrentDatabase, nullptr);
  }
}

// A received file may hold a trigger that would run on the program's own
// saves, or a view: the program creates neither and refuses both, without
// writing to the file.
TEST_F(LoginTest, FileWithTriggerOrViewIsRefusedAndLeftAsItWas) {
  const char* const objects[] = {
      "CREATE TRIGGER t AFTER INSERT ON towar BEGIN DELETE FROM kontrahenci; END",
      "CREATE VIEW v AS SELECT * FROM towar",
  };
  int n = 0;
  for (const char* sql : objects) {
    SCOPED_TRACE(sql);
    // Each object gets a file of its own, obca1.zvd and obca2.zvd, so a refusal can only come from
    // the one object just added.
    const QString path = FirmInFiles(QStringLiteral("obca%1.zvd").arg(++n), "Obca");
    {
      auto database = db::Database::Open(path, DatabasePassword());
      database->Execute(sql);
    }
    // Taken once the connection that added the object is closed; from here on the login is the
    // only one that could change the file.
    const QByteArray before = ReadBytes(path);
    vb::MsgBoxCapture boxes;
    QString error;
    EXPECT_FALSE(LoginOpenDatabase(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("obiekty, których program nie tworzy"))) << error.toStdString();
    EXPECT_EQ(CurrentDatabase, nullptr);
    EXPECT_EQ(ReadBytes(path), before);
    // A journal beside the file would show that a write had been started.
    EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
    // The list of firms cannot read it either.
    EXPECT_THROW(OpenCompanyRow(path), db::Error);
  }
}

TEST_F(LoginTest, FileThatCannotBeWrittenIsRefusedAtLogin) {
  // File permissions do not stop root, so the refusal could not be provoked.
  if (geteuid() == 0) GTEST_SKIP() << "root writes to a read-only file";
  const QString path = FirmInFiles("tylko.zvd", "Tylko do odczytu");
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
  vb::MsgBoxCapture boxes;
  QString error;
  EXPECT_FALSE(LoginOpenDatabase(path, &error));
  // Write permission is given back right after the attempt, so the file does not stay read-only
  // whatever the checks find.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_TRUE(error.contains(QStringLiteral("tylko do odczytu"))) << error.toStdString();
  EXPECT_EQ(CurrentDatabase, nullptr);
}

TEST_F(LoginTest, ClearPasswordIsReplacedByItsHashAfterTheLogin) {
  const QString path = FirmInFiles("f.zvd", "Firma", "Tajne1");
  vb::MsgBoxCapture boxes;
  QString error;
  // The second argument is the stored value, the third the typed one. They differ in case only,
  // which is enough for a refusal; the clear value in the file must then remain as it was, since
  // only a successful login converts it.
  EXPECT_EQ(LoginToDatabase(path, "Tajne1", "tajne1", &error), LoginResult::WrongPassword);
  EXPECT_EQ(error, QStringLiteral("Podane hasło jest nieprawidłowe!"));
  EXPECT_EQ(CurrentDatabase, nullptr);
  EXPECT_EQ(Company(path, "pass").toString(), "Tajne1");

  ASSERT_EQ(LoginToDatabase(path, "Tajne1", "Tajne1", &error), LoginResult::Opened) << error.toStdString();
  // The firm is closed before its row is read back from the file.
  CloseDatabase();
  const QString stored = Company(path, "pass").toString();
  EXPECT_TRUE(IsAccessPasswordHash(stored));
  EXPECT_TRUE(CheckAccessPassword(stored, "Tajne1"));
  EXPECT_FALSE(CheckAccessPassword(stored, "tajne1"));
  // The list entry now hands out the hash, and that is the stored value the next login is called
  // with.
  EXPECT_EQ(ReadBaseEntry(path).access, stored);

  // A hash stays as it is at the next login.
  ASSERT_EQ(LoginToDatabase(path, stored, "Tajne1", &error), LoginResult::Opened);
  CloseDatabase();
  EXPECT_EQ(Company(path, "pass").toString(), stored);
}

// Takes the lowest N for which dataN.zvd is not in the list, filling gaps: with 1 and 3 in use the
// answer is 2. DATA1.ZVD occupies number 1, but data01.zvd and xdata2.zvd occupy none, so that
// list gives data2.zvd.
TEST(ImportName, SmallestFreeNumberWithoutRegardToCase) {
  struct Case {
    QStringList files;
    QString name;
  };
  const Case cases[] = {
      {{}, "data1.zvd"},
      {{"/d/data1.zvd", "/d/data3.zvd"}, "data2.zvd"},
      {{"/d/data1.zvd", "/d/data2.zvd", "/d/data3.zvd"}, "data4.zvd"},
      {{"/d/DATA1.ZVD", "/d/data01.zvd", "/d/xdata2.zvd"}, "data2.zvd"},
      {{"/d/BazaDanych.zvd"}, "data1.zvd"},
  };
  for (const Case& c : cases) EXPECT_EQ(ImportFileName(c.files), c.name) << c.files.join(',').toStdString();
}

TEST_F(LoginTest, CopyNeverReplacesAFileAndLeavesNoPartialCopy) {
  const QString source = FirmInFiles("zrodlo.zvd", "Źródło");
  WriteBytes(DataFolder() + "data1.zvd", "pierwsza");
  QString target;
  QString error;
  // The listing is out of date: data1.zvd exists on the disk meanwhile.
  EXPECT_FALSE(CopyBaseToDataFolder(source, {}, &target, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadBytes(DataFolder() + "data1.zvd"), "pierwsza");
  // Hidden files are listed too, so a temporary file with a leading dot would show up.
  EXPECT_EQ(QDir(DataFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"data1.zvd"});

  // With a fresh listing data1.zvd is known to be in use, and the same copy goes to data2.zvd.
  ASSERT_TRUE(CopyBaseToDataFolder(source, ListDataFolderFiles(), &target, &error)) << error.toStdString();
  EXPECT_EQ(target, DataFolder() + "data2.zvd");
  EXPECT_EQ(ReadBytes(target), ReadBytes(source));
  EXPECT_EQ(QDir(DataFolder()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"data1.zvd", "data2.zvd"}));
}

// Creating a firm does three things together: it builds the file, opens it as the current session,
// and adds its path to both the caller's list and bases.ini. A refused call must change none of
// the three.
TEST_F(LoginTest, NewBaseIsCreatedOpenedAndRegistered) {
  const QString old = FirmInFiles("stara.zvd", "Stara");
  QStringList paths{old};
  ASSERT_TRUE(SaveBaseList(paths));
  const QString path = DefaultNewBasePath();
  EXPECT_EQ(path, DataFolder() + "BazaDanych.zvd");
  vb::MsgBoxCapture boxes;
  QString error;
  ASSERT_TRUE(CreateNewBase(path, "Nowa firma", paths, &error)) << error.toStdString();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(paths, (QStringList{old, path}));
  EXPECT_EQ(ReadBytes(BasesIniPath()), (old + "\r\n" + path + "\r\n").toUtf8());
  ASSERT_TRUE(CurrentDatabase);
  EXPECT_EQ(CurrentDatabasePath, path);
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT nazwa_firmy FROM opcje_dane_firmy").toString(), "Nowa firma");
  EXPECT_EQ(GetMainColor(), 10 + 256 * 20 + 65536 * 30);

  // An existing file is refused before anything is written.
  CloseDatabase();
  const QByteArray before = ReadBytes(path);
  EXPECT_FALSE(CreateNewBase(path, "Inna", paths, &error));
  EXPECT_EQ(error,
            QStringLiteral("Nie można utworzyć bazy danych na już istniejącej! Wybierz inną nazwę pliku."));
  EXPECT_EQ(ReadBytes(path), before);
  // Still the two paths from the successful call: a refusal adds nothing to the caller's list.
  EXPECT_EQ(paths.size(), 2);
  // The firm was built under another name: nothing of it is left beside.
  EXPECT_EQ(QDir(DataFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"BazaDanych.zvd"});

  // A path with a line break would register two lines in bases.ini.
  const QString broken = DataFolder() + "nowa\nlinia.zvd";
  EXPECT_FALSE(CreateNewBase(broken, "Inna", paths, &error));
  EXPECT_EQ(error, kPathWithLineBreak);
  EXPECT_FALSE(QFileInfo::exists(broken));
  // SaveBaseList refuses such a path by itself as well, and the whole list with it, so bases.ini
  // keeps its former lines.
  EXPECT_FALSE(SaveBaseList({old, broken}, &error));
  EXPECT_EQ(ReadBytes(BasesIniPath()), (old + "\r\n" + path + "\r\n").toUtf8());
}

TEST_F(LoginTest, FailedNewBaseLeavesNoFileAndNoLine) {
  ASSERT_TRUE(SaveBaseList({}));
  const QString path = files_ + "/nowa.zvd";
  QStringList paths;
  {
    // The creation itself fails at a table.
    TableStepProbe = [](const QString& table) {
      if (table == QLatin1String("towar")) throw db::Error(db::errDiskError, QStringLiteral("Dysk pełny"));
    };
    vb::MsgBoxCapture boxes;
    QString error;
    EXPECT_FALSE(CreateNewBase(path, "Nowa", paths, &error));
    // The probe is global and must be removed at once, or the creation in the next block would
    // fail at the same table instead of at bases.ini.
    TableStepProbe = nullptr;
    EXPECT_FALSE(boxes.Calls().isEmpty());  // the creation told why
    EXPECT_TRUE(boxes.LastPrompt().contains("Dysk pełny")) << boxes.LastPrompt().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(paths.isEmpty());

  {
    // The file is made, but bases.ini cannot be rewritten.
    QFile::remove(BasesIniPath());
    // A folder under the name of bases.ini makes the save fail after the firm file is complete.
    // The file must then be removed again, as no line would lead to it.
    ASSERT_TRUE(QDir().mkdir(BasesIniPath()));
    vb::MsgBoxCapture boxes;
    QString error;
    EXPECT_FALSE(CreateNewBase(path, "Nowa", paths, &error));
    QDir().rmdir(BasesIniPath());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Wystąpił nieoczekiwany błąd!\r\n"))) << error.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(paths.isEmpty());
  EXPECT_EQ(CurrentDatabase, nullptr);
  EXPECT_TRUE(CurrentDatabasePath.isEmpty());
  // Nor is the file it was being built in.
  EXPECT_EQ(QDir(files_).entryList({"*.zvd*"}, QDir::Files | QDir::Hidden), QStringList());
}
