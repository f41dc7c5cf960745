#pragma once
// The login window: the registered company databases, the login into one of
// them with the firm's access password, a new firm, and the import,
// attachment and deletion of database files. The data work is in plain
// functions that run without the window; the window calls them.
#include <QString>
#include <functional>

#include "platform/db.h"

// Shows the login window modeless (created when it does not exist yet). The
// start-up routine calls it, and the main window on "Przełącz użytkownika".
void ShowLoginWindow();

// The hand-over after a successful login or a new firm: shows the main
// window modeless with its contractor filter cleared. Set by the program's
// entry point; while unset, the login window only unloads.
extern std::function<void()> OpenMainWindow;
// The first-settings wizard after a new firm (LoginNewFirmName() is the name
// typed for it); while unset it is skipped.
extern std::function<void()> OpenFirstSettings;
// The settings dialog, when the user declines the wizard after a new firm;
// while unset it is skipped.
extern std::function<void()> OpenSettingsDialog;

// True while the hand-over to the main window follows the creation of a new
// firm (the main window then skips its delayed currency-rate check); false
// after an ordinary login.
bool LoginFollowsNewDatabase();
// The firm name typed for the last new firm.
QString LoginNewFirmName();
// Recorded by the login window before its hand-over.
void SetLoginHandOver(bool followsNewDatabase, const QString& firmName = QString());

// The main colour until a firm's colour scheme is loaded (red 71, green 104,
// blue 131).
inline constexpr qint32 DefaultMainColor = 8611911;

// What a login waits for: another program that holds the file for its
// upgrade, or one that holds the file's lock (in the middle of a long
// write, or holding it for itself).
enum class LoginWaitFor { Upgrade, FileInUse };
// While a login waits for another program, `waiting` (when given) is called
// several times a second with the milliseconds waited and what it waits
// for: the login window shows its notice (at once for a file in use, after
// a few seconds for an upgrade). It returns false when the user ended the
// wait: the login then stops at once and leaves the file alone
// (LoginResult::Cancelled). The wait ends with a Polish message after
// kLoginWaitLimitMs. Without `waiting` a file in use fails the login after
// the database layer's own wait.
using LoginWaitCall = std::function<bool(qint64 waitedMs, LoginWaitFor what)>;
inline constexpr qint64 kLoginWaitLimitMs = 10 * 60 * 1000;
// How long one try at a file in use waits before the login tells its
// `waiting` and tries again.
inline constexpr int kLoginLockTryMs = 250;
// The notice the login window shows while it waits.
QString LoginWaitNotice(LoginWaitFor what = LoginWaitFor::Upgrade);

struct BaseEntry;
// The registered file's entry read again for a login (its name and access
// password, see ReadBaseEntry): while another program holds the file's
// lock, each try waits kLoginLockTryMs and `waiting` is told (FileInUse)
// before the next one, until the file is free, the entry fails otherwise,
// `waiting` ends the wait (`cancelled` set) or kLoginWaitLimitMs.
BaseEntry ReadBaseEntryForLogin(const QString& path, const LoginWaitCall& waiting, bool* cancelled);

// Opens the company database at `path` into CurrentDatabase as a login does:
// the schema version, the upgrade, CurrentDatabasePath and the colour
// scheme. No window. False with the database closed and the Polish message
// in errorText (when asked for) on failure. The file's own lock
// (platform::FileLock) is taken before the version is read and held through
// the upgrade: a second program on the same file waits (see LoginWaitCall),
// and then finds the file upgraded.
bool LoginOpenDatabase(const QString& path, QString* errorText, const LoginWaitCall& waiting = {});

// True when `typed` is the firm's access password: `stored` is the salted
// hash the firm keeps, or a password an older file still holds in clear; an
// empty stored value accepts only an empty text. A hash whose cost (memory,
// passes, lanes) exceeds the program's own is refused at once, unverified.
bool CheckAccessPassword(const QString& stored, const QString& typed);

// The stored schema version of a company database: opcje_dane_firmy.wersja,
// 0 when the table has no such column. Throws db::Error.
long StoredSchemaVersion(db::Database& database);

// Reads the firm's colour scheme (opcje_dane_firmy.wyglad, a file of
// szablony/program: the user's own copy, else the program's) into
// ColorSchemeText and sets the main colour from it. A missing, empty or
// unnamed scheme is reported and leaves the default main colour; false then.
// Throws db::Error when the company row cannot be read.
bool LoadColorScheme();
// The whole text of the colour scheme of that bare file name (the user's
// copy under szablony/program, else the program's); false for a name that
// is not a bare file name, a missing or unreadable file.
bool ReadColorSchemeFile(const QString& name, QString* text);

enum class LoginResult { Opened, WrongPassword, Failed, Cancelled };
// The login's data steps: the access password against `stored` (nothing is
// touched on a mismatch), then LoginOpenDatabase; a password the file held
// in clear is replaced by its hash once the file is open. Cancelled, with
// no message and the database closed, when `waiting` ended the wait.
LoginResult LoginToDatabase(const QString& path, const QString& stored, const QString& typed,
                            QString* errorText, const LoginWaitCall& waiting = {});
// Stores the hash of `typed` as the access password of the open database
// when its row still holds `stored` in clear. False when nothing was written.
bool ReplaceClearAccessPassword(db::Database& database, const QString& stored, const QString& typed);
