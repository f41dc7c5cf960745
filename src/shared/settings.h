#pragma once
// The settings stores: INI files of the settings folder, the options table
// of the company database (cached by clsOptions), the settings text and the
// colour scheme.
#include <QHash>
#include <QString>
#include <QVariant>
#include <limits>
#include <optional>

#include "platform/db.h"

class ListView;

// INI file of the settings folder (a bare file name such as "Kolvane.ini" is
// taken from the settings folder). ReadIni gives "" for anything missing and
// at most 254 characters.
QString ReadIni(const QString& section, const QString& key, const QString& file);
bool WriteIni(const QString& section, const QString& key, const QString& value, const QString& file);

// The number a setting holds (a value of an INI file, an option, a part of
// the colour scheme or of the settings text): the Polish form the program
// writes its numbers in; none for a text that is no number. The caller
// keeps the limits of what the setting sets.
std::optional<double> SettingNumber(const QString& text);

// The cache of the options table; names compare without regard to case.
class clsOptions {
 public:
  // Loads every row of the table options of CurrentDatabase. Throws
  // db::Error when the table cannot be read.
  clsOptions();
  QString GetOption(const QString& name) const;
  // Writes the row; when the write fails the failure is reported to the
  // caller through the return value and the cache keeps the stored value.
  bool SetOption(const QString& name, const QString& value);
  // Puts a value into the cache alone, for a caller that wrote the row
  // itself inside its own transaction and has committed it.
  void CacheOption(const QString& name, const QString& value);
  // Reads every row of the table again, for a save that wrote options
  // straight into the table and has committed them, so that they act at
  // once. False, with the cache as it was, when the table cannot be read.
  bool Reload();

 private:
  static QHash<QString, QString> ReadAll();
  QHash<QString, QString> values_;  // keyed by the folded name
};

// One option read or written through a table recordset on "options" with
// its index set to "nazwa"; null uses CurrentRecordset.
QVariant GetOptionValue(const QString& name, db::Recordset* rs = nullptr);
void SaveOption(const QString& name, const QVariant& value, db::Recordset* rs = nullptr);
// The same write for a caller that reports failures itself (one message for
// a whole save in one transaction): adds or edits the row and throws
// db::Error when it cannot be stored.
void WriteOptionValue(db::Recordset& rs, const QString& name, const QVariant& value);

// The n-th value (from 1) of the key's line in InneOpcjeText; "" for a
// missing key, "False" for a missing position.
QString GetInneOpcja(const QString& key, int n);
// Replaces the n-th value of the key's line; changes nothing else.
void SetInneOpcja(const QString& key, int n, const QVariant& value);
// A list's column widths (twips, rounded), its first `limit` columns, as
// the values of the key's line; and a sort column and order as the two
// values of another key's line.
void KeepListWidths(const QString& key, const ListView& list, int limit = std::numeric_limits<int>::max());
void KeepListSort(const QString& key, int column, int order);

// Colour of a key of ColorSchemeText (red + 256 * green + 65536 * blue); 0
// when it has none.
qint32 GetSchemeColor(const QString& key);
