#pragma once
// The registered company databases: bases.ini in the settings folder, one
// full path per CR LF ended line (UTF-8), rewritten whole through a
// temporary file. The login window keeps the loaded entries in step with its
// drop-down list.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/db.h"

struct BaseEntry {
  QString name;    // the company name as listed (first line, "..." after it)
  QString access;  // the stored access-password value; "" when none is asked
  QString path;    // the line of bases.ini, unchanged
  // False when the file could not be opened as a company database while the
  // list was loaded; the entry stays registered and error says why.
  bool available = true;
  QString error;
  // Unavailable because another program held the file's lock (db::LockedError):
  // it may be free the next moment.
  bool inUse = false;
};

// Full path of bases.ini in the settings folder.
QString BasesIniPath();
// Creates bases.ini empty when it does not exist. False with the reason when
// it cannot be created.
bool EnsureBasesIni(QString* error = nullptr);
// The paths bases.ini names, in order; empty lines are passed over, a
// missing or unreadable file gives none.
QStringList ReadBasesIni();

// The listed name of a company: the text before its first line break
// followed by "...", or the whole text when it has none.
QString BaseDisplayName(const QString& companyName);
// Opens the file as a company database (read-only, the database password)
// and reads its company row. Never throws: a file that cannot be read comes
// back unavailable with the reason.
// A registered file opened read-only with its company row current; throws
// db::Error when the file is missing, cannot be opened or has no such row.
// The recordset is declared last so that it closes before its database.
struct CompanyRow {
  std::unique_ptr<db::Database> database;
  db::RecordsetPtr rs;
};
CompanyRow OpenCompanyRow(const QString& path);

BaseEntry ReadBaseEntry(const QString& path);

// Every registered file in the order of bases.ini, unavailable ones
// included. beforeLine runs before each line is read (the window lets its
// events through there).
QList<BaseEntry> LoadBaseList(const std::function<void()>& beforeLine = {});
// bases.ini holds one path a line, so a path with a line break is never
// registered; kPathWithLineBreak is the message that says so.
bool PathFitsBaseList(const QString& path);
inline const QString kPathWithLineBreak = QStringLiteral(
    "Ścieżka do pliku bazy danych nie może zawierać znaku końca wiersza. Wybierz inną nazwę pliku.");
// Writes the paths as the whole new bases.ini (an empty list gives an empty
// file). False with the reason when it cannot be written or a path holds a
// line break; the old file is then unchanged.
bool SaveBaseList(const QStringList& paths, QString* error = nullptr);
