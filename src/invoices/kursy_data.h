#pragma once
// The loaded table of exchange rates: the last reply of the rates service,
// kept unchanged in "waluty.zvf" in the settings folder (Windows-1250, CR LF
// lines) and read once per run into a list that lives until the program
// ends.
//
// File: line 0 the table number; line 1 the table date in its first ten
// characters followed by the first line of the first record; from there on
// records of four lines (name, multiplier, code, rate with a decimal comma).
// Only records whose multiplier is "1" (blanks around it allowed) are used.
// A list entry is "<code> (<name>);<rate>", e.g. "EUR (euro);4,0123".
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db.h"

namespace kursy {

struct Tabela {
  QStringList lista;
  QString tytul;  // "Tabela kursów nr <line 0> z dnia dd.mm.yyyy"
};

// A reply that large is no rate table.
inline constexpr qsizetype kMaxKursyChars = 1024 * 1024;
// The rates service when Kolvane.ini names none: a reserved name where no
// service answers, so that nothing is fetched until one is set.
inline const QString kDefaultKursyAddress = QStringLiteral("https://kursy.example");

// Reads the text by the file's rules; false when a line is missing or the
// date does not read (out is then untouched).
bool ParseKursy(const QString& text, Tabela* out);
// Whether a reply may replace the stored table: it is under
// kMaxKursyChars, reads without error, gives at least one currency, and
// the rate of every currency it gives is a rate (KursZListy).
bool IsKursyReply(const QString& reply);
// The first currency of the table whose rate is no rate, in Polish words
// (`kurs waluty EUR (euro) ("abc") nie jest liczbą`); "" when there is none.
QString KursyRateFault(const Tabela& table);

// The rate of a list entry "<code> (<name>);<rate>", as the currency dialog
// and a copied invoice take it; nothing for a rate that is no rate (not a
// number within outside::kRate, the bound of a typed rate).
std::optional<double> KursZListy(const QString& entry);

// Full path of waluty.zvf.
QString KursyPath();
// Kolvane.ini [internet] kursy (the service's base address, default
// kDefaultKursyAddress) followed by "/dev/kursy.php".
QString KursyUrl();

// Replaces waluty.zvf with the reply (atomically, never deleted first) and
// writes the day to update.ini [waluty] last as yyyy-mm-dd. False when the
// reply is no rate table or the file could not be written; then nothing
// changed. `fault`, when given, says why a reply too large or one with a
// rate that is no rate was refused (KursyRateFault), and is "" otherwise.
bool StoreKursy(const QString& reply, const QDate& today, QString* fault = nullptr);

// The firm's kursy_auto setting (ask to fetch the rates).
bool ReadKursyAuto(db::Database& database);
void WriteKursyAuto(db::Database& database, bool value);

}  // namespace kursy

// Reads waluty.zvf into the loaded table. A missing file warns that the
// rates should be downloaded; an unreadable one warns too and keeps the
// table as it was.
void LoadKursy();
// A copy of the loaded currency list (empty before a successful load).
QStringList GetKursyList();
// The loaded table's title ("" before the first load).
QString GetKursyTytul();
// The box of an error while a window reads the loaded table, advising a
// new download.
void ShowKursyError(const QString& description);
// Tests start from an empty table.
void ResetKursy();
