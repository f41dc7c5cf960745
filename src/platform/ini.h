#pragma once
// INI files with the Windows profile rules: sections and keys compare
// without regard to case, values are raw text (surrounding blanks dropped,
// one pair of enclosing quotes dropped), a missing file reads as empty, the
// first write creates it, and every write replaces the file atomically.
// Files are UTF-8.
#include <QString>
#include <QStringList>

namespace platform {

// GetPrivateProfileString: the value, or defaultValue when the file, the
// section or the key is missing.
QString ReadProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& defaultValue = QString());
// WritePrivateProfileString: sets the key (adding the section and key when
// missing, keeping every other line as it was). Returns false when the file
// could not be written; the old file then stays as it was.
bool WriteProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value);
// Removes a key (or, with an empty key, the whole section).
bool DeleteProfileKey(const QString& file, const QString& section, const QString& key = QString());
// Names of the sections, and of the keys of one section, in file order.
QStringList ProfileSections(const QString& file);
QStringList ProfileKeys(const QString& file, const QString& section);

}  // namespace platform
