#pragma once
// The login window: the registered company databases, the login into one of
// them with the firm's access password, a new firm, and the import,
// attachment and deletion of database files. The data work is in plain
// functions that run without the window; the window calls them.
#include <QString>
#include <functional>

// Shows the login window modeless (created when it does not exist yet). The
// start-up routine calls it, and the main window on "Przełącz użytkownika".
void ShowLoginWindow();

// The hand-over after a successful login or a new firm: shows the main
// window modeless with its contractor filter cleared. Set by the program's
// entry point; while unset, the login window only unloads.
extern std::function<void()> OpenMainWindow;
// The same for the print-template editor, when the program was started for
// template editing ("szablony").
extern std::function<void()> OpenTemplateEditor;
// The first-settings wizard after a new firm (LoginNewFirmName() is the name
// typed for it); while unset it is skipped.
extern std::function<void()> OpenFirstSettings;
// The settings dialog, when the user declines the wizard after a new firm;
// while unset it is skipped.
extern std::function<void()> OpenSettingsDialog;
// The update wizard of the login window's toolbar; while unset, nothing.
extern std::function<void()> OpenUpdateWizard;

// True while the hand-over to the main window follows the creation of a new
// firm (the main window then skips its delayed currency-rate check); false
// after an ordinary login.
bool LoginFollowsNewDatabase();
// The firm name typed for the last new firm.
QString LoginNewFirmName();

// Opens the company database at `path` into CurrentDatabase as a login does:
// the schema version, the upgrade, CurrentDatabasePath and the colour
// scheme. No window. False with the database closed and the Polish message
// in errorText (when asked for) on failure.
bool LoginOpenDatabase(const QString& path, QString* errorText);

// True when `typed` is the firm's access password: `stored` is the salted
// hash the firm keeps, or a password an older file still holds in clear.
bool CheckAccessPassword(const QString& stored, const QString& typed);
