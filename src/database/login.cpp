#include "database/login.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "database/baselist.h"
#include "database/companydb.h"
#include "database/leftovers.h"
#include "database/password.h"
#include "database/upgrade.h"
#include "platform/filelock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "shared/files.h"
#include "shared/settings.h"
#include "shared/state.h"

std::function<void()> OpenMainWindow;
std::function<void()> OpenFirstSettings;
std::function<void()> OpenSettingsDialog;

namespace {

const QString kUnexpected = QStringLiteral("Wystąpił nieoczekiwany błąd!");

bool g_followsNewDatabase = false;
QString g_newFirmName;

// The scheme's file name as stored in the firm's file: a bare name inside
// szablony/program, never a path that leads out of it.
bool IsPlainFileName(const QString& name) {
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         name != QLatin1String("..") && name != QLatin1String(".");
}

}  // namespace

void SetLoginHandOver(bool followsNewDatabase, const QString& firmName) {
  g_followsNewDatabase = followsNewDatabase;
  if (followsNewDatabase) g_newFirmName = firmName;
}

bool LoginFollowsNewDatabase() { return g_followsNewDatabase; }
QString LoginNewFirmName() { return g_newFirmName; }

long StoredSchemaVersion(db::Database& database) {
  bool found = false;
  for (const db::FieldDef& field : database.Fields(QStringLiteral("opcje_dane_firmy")))
    found = found || field.name == QLatin1String("wersja");
  if (!found) return 0;
  // Only the version: files older than 4 have no settings text yet.
  CurrentRecordset = database.OpenRecordset(QStringLiteral("SELECT wersja FROM opcje_dane_firmy"));
  if (CurrentRecordset->Eof()) {
    CloseRecordset();
    throw db::Error(db::errNoCurrentRecord, QStringLiteral("Baza danych nie zawiera danych firmy."));
  }
  const long version = static_cast<long>(CurrentRecordset->Field(QStringLiteral("wersja")).toLongLong());
  CloseRecordset();
  return version;
}

bool ReadColorSchemeFile(const QString& name, QString* text) {
  if (name.isEmpty() || !IsPlainFileName(name)) return false;
  const QString path = platform::ProgramFile(QStringLiteral("szablony/program/") + name);
  QFile file(path);
  if (FileExists(path) != 1 || !file.open(QIODevice::ReadOnly)) return false;
  *text = QString::fromUtf8(file.readAll());
  return true;
}

bool LoadColorScheme() {
  CurrentRecordset = CurrentDatabase->OpenRecordset(QStringLiteral("SELECT wyglad FROM opcje_dane_firmy"));
  const QString name =
      CurrentRecordset->Eof() ? QString() : NzStr(CurrentRecordset->Field(QStringLiteral("wyglad")));
  bool broken = true;
  QString text;
  if (ReadColorSchemeFile(name, &text)) {
    ColorSchemeText = text;
    broken = ColorSchemeText.isEmpty();
  }
  CloseRecordset();
  if (broken) {
    vb::MsgBox(QStringLiteral("Ustawienia szablonów są błędnie skonfigurowane!"), vb::vbCritical);
    SetMainColor(DefaultMainColor);
    return false;
  }
  SetMainColor(GetSchemeColor(QStringLiteral("KolorGlowny")));
  return true;
}

QString LoginWaitNotice(LoginWaitFor what) {
  if (what == LoginWaitFor::FileInUse)
    return QStringLiteral("Plik bazy danych jest używany przez inny program. Proszę czekać...");
  return QStringLiteral("Inna kopia programu aktualizuje tę bazę danych. Proszę czekać...");
}

BaseEntry ReadBaseEntryForLogin(const QString& path, const LoginWaitCall& waiting, bool* cancelled) {
  if (cancelled) *cancelled = false;
  QElapsedTimer inUse;
  inUse.start();
  for (;;) {
    BaseEntry entry;
    {
      const db::ShortLockWait shortTry(kLoginLockTryMs);
      entry = ReadBaseEntry(path);
    }
    if (entry.available || !entry.inUse || !waiting || inUse.elapsed() >= kLoginWaitLimitMs) return entry;
    if (!waiting(inUse.elapsed(), LoginWaitFor::FileInUse)) {
      if (cancelled) *cancelled = true;
      return entry;
    }
  }
}

namespace {

LoginResult OpenForLogin(const QString& path, QString* errorText, const LoginWaitCall& waiting) {
  const auto fail = [&](const QString& message) {
    CloseDatabase();
    if (errorText) *errorText = message;
    return LoginResult::Failed;
  };
  // Held until the upgrade is over; a failed login has closed the file first.
  platform::FileLock upgradeLock;
  try {
    CloseDatabase();
    if (!QFileInfo(path).isFile())
      throw db::Error(db::errCannotOpen, QStringLiteral("Nie znaleziono pliku ") + path);
    // One program at a time reads the version and upgrades: a second one
    // waits here, before it opens the file, and then finds it current.
    bool cancelled = false;
    const auto wait = [&waiting, &cancelled](qint64 waited) {
      if (waited >= kLoginWaitLimitMs) return false;
      cancelled = waiting && !waiting(waited, LoginWaitFor::Upgrade);
      return !cancelled;
    };
    if (upgradeLock.Acquire(path, wait) == platform::FileLock::Result::GaveUp) {
      if (cancelled) {
        CloseDatabase();
        if (errorText) errorText->clear();
        return LoginResult::Cancelled;
      }
      return fail(kUnexpected + QStringLiteral("\r\n") +
                  QStringLiteral("Ta baza danych jest aktualizowana przez inną kopię programu. Spróbuj "
                                 "zalogować się ponownie później."));
    }
    // Another program holding the file's lock: each try waits a moment,
    // then the login says the file is in use and tries again, until the
    // lock is let go or the user ends the wait.
    long version = 0;
    QElapsedTimer inUse;
    inUse.start();
    for (;;) {
      try {
        std::optional<db::ShortLockWait> shortTry;
        if (waiting) shortTry.emplace(kLoginLockTryMs);
        CurrentDatabase = db::Database::Open(path, DatabasePassword());
        version = StoredSchemaVersion(*CurrentDatabase);
        break;
      } catch (const db::LockedError&) {
        CloseDatabase();
        if (!waiting || inUse.elapsed() >= kLoginWaitLimitMs) throw;
        if (!waiting(inUse.elapsed(), LoginWaitFor::FileInUse)) {
          if (errorText) errorText->clear();
          return LoginResult::Cancelled;
        }
      }
    }
    // The upgrade shows its own message; the login adds its general one,
    // with where a failed upgrade stopped and where its backup copy is.
    QString summary;
    if (!UpgradeDatabase(*CurrentDatabase, version, path, &summary))
      return fail(summary.isEmpty() ? kUnexpected : kUnexpected + QStringLiteral("\r\n") + summary);
    // Nothing of the upgrade is open any more: the lock can go.
    upgradeLock.Release();
    try {
      RemoveCopyLeftovers(*CurrentDatabase);
    } catch (const db::Error&) {
      // Left for the next login (the file is busy now): the copies hide
      // nothing the user sees.
    }
    try {
      // A settings save killed between its commit and its rename.
      FinishStagedFiles(*CurrentDatabase, StagedUserFiles());
    } catch (const db::Error&) {
      // Left for the next login, as the copies above.
    }
    CurrentDatabasePath = path;
    LoadColorScheme();
    return LoginResult::Opened;
  } catch (const db::Error& e) {
    return fail(kUnexpected + QStringLiteral("\r\n") + e.Description());
  } catch (const std::exception& e) {
    return fail(kUnexpected + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
  }
}

}  // namespace

bool LoginOpenDatabase(const QString& path, QString* errorText, const LoginWaitCall& waiting) {
  return OpenForLogin(path, errorText, waiting) == LoginResult::Opened;
}

bool ReplaceClearAccessPassword(db::Database& database, const QString& stored, const QString& typed) {
  if (!AccessPasswordNeedsRehash(stored) || !CheckAccessPassword(stored, typed)) return false;
  try {
    db::Transaction transaction(database);
    db::RecordsetPtr rs = database.OpenRecordset(QStringLiteral("opcje_dane_firmy"));
    // Only the value the login checked is replaced, compared exactly.
    if (rs->Eof() || rs->Field(QStringLiteral("pass")).toString() != stored) return false;
    rs->Edit();
    rs->SetField(QStringLiteral("pass"), HashAccessPassword(typed));
    rs->Update();
    rs->Close();
    transaction.Commit();
    return true;
  } catch (const std::exception&) {
    // The clear value stays; the next login tries again.
    return false;
  }
}

LoginResult LoginToDatabase(const QString& path, const QString& stored, const QString& typed,
                            QString* errorText, const LoginWaitCall& waiting) {
  if (!CheckAccessPassword(stored, typed)) {
    if (errorText) *errorText = QStringLiteral("Podane hasło jest nieprawidłowe!");
    return LoginResult::WrongPassword;
  }
  const LoginResult opened = OpenForLogin(path, errorText, waiting);
  if (opened != LoginResult::Opened) return opened;
  ReplaceClearAccessPassword(*CurrentDatabase, stored, typed);
  return LoginResult::Opened;
}
