#pragma once
// Company database files brought in from elsewhere: a copy into the data
// folder under a free "data" number (import), a file registered where it
// lies (attachment), and the removal of a registered file.
#include <QString>
#include <QStringList>

// The data folder of the documents folder, with a trailing "/".
QString DataFolder();
// Full paths of the files in the data folder whose names end with "zvd".
QStringList ListDataFolderFiles();

// "data" + N + ".zvd" for the smallest N from 1 that no listed file is
// named (names compared without regard to case).
QString ImportFileName(const QStringList& dataFolderFiles);

// The company name (nazwa_firmy of the first row of opcje_dane_firmy) of a
// company database file, opened read-only with the database password.
// Throws db::Error when the file is no usable company database.
QString ReadCompanyName(const QString& path);

// Copies `source` into the data folder under ImportFileName. The copy never
// replaces a file and leaves nothing behind when it fails. True with the new
// path in `target`; false with the reason in errorText.
bool CopyBaseToDataFolder(const QString& source, const QStringList& dataFolderFiles, QString* target,
                          QString* errorText);

// Removes a company database file from the disk; false with the reason.
bool DeleteBaseFile(const QString& path, QString* errorText);
