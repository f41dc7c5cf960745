#pragma once
// The state one login shares with every window: the open company database,
// the working recordset, the cached options and settings text, the colours
// and the printer context. The program runs on the GUI thread alone, so these
// are plain program-wide variables.
#include <QString>
#include <exception>
#include <memory>

#include "platform/db.h"

class QPrinter;
class clsOptions;

// The company database of the login; set by the login window, closed by
// CloseDatabase.
extern std::unique_ptr<db::Database> CurrentDatabase;
// One shared working recordset on CurrentDatabase.
extern db::RecordsetPtr CurrentRecordset;
// Full path of the open database file.
extern QString CurrentDatabasePath;
// The cache of the options table; created by the main window when it loads.
extern std::unique_ptr<clsOptions> AppOptions;
// The settings text (inne_opcje of the firm's row): CR LF lines of a key, a
// blank and values joined by ";".
extern QString InneOpcjeText;
// "0.00", or "0.000" when the firm chose three decimals.
extern QString AmountFormat;
// The whole text of the firm's colour-scheme file.
extern QString ColorSchemeText;
// Twips per screen pixel, recorded at start (15 at 96 dpi).
extern double ScreenTwipsPerPixelX;
extern double ScreenTwipsPerPixelY;
// The printer context every printout is measured and printed on; null when
// there is none. Created at login by the report engine's printer context.
extern std::unique_ptr<QPrinter> PrinterDC;

// Closes the given recordset and resets it; with none, CurrentRecordset.
// Never fails.
void CloseRecordset(db::RecordsetPtr& rs);
void CloseRecordset();
// Ends the login's hold on the database: the working recordset, the printer
// context, then the database itself.
void CloseDatabase();
// Text of a value; "" for Null or anything that has no text.
QString NzStr(const QVariant& value);
// "Wystąpił nieoczekiwany błąd!" CR LF "Opis: " and the description.
void ShowUnexpectedError(const QString& description);
// The error an action failed with: the file held by another program
// (errLocked) is said plainly, an exclamation box with the error's own
// words; any other with the unexpected-error box (a database error's
// description, another's text).
void ShowDatabaseError(const std::exception& error);
QString AppTitle();
qint32 GetMainColor();
void SetMainColor(qint32 color);
// True when a top-level window of the program has exactly this object name.
bool IsFormLoaded(const QString& name);
