#pragma once
// Small routines over texts, arrays, dates and records that windows of every
// register share.
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Database;
}

// A text split at a delimiter the way the stored lists expect it: an empty
// text is an empty list (where QString::split gives one empty element).
QStringList Split(const QString& text, const QString& delimiter);

// Number of elements of an array; 0 for an empty one.
template <typename T>
int ArrayCount(const QList<T>& array) {
  return int(array.size());
}

// Sorts in place: order 1 puts the greatest value first, any other order the
// smallest. Numbers compare by value, texts exactly by character codes (a
// number sorts before a text). Among equal values the order is the one the
// program always produced (a selection sort from the back).
void SortArray(QStringList& array, int order);
void SortArray(QList<double>& array, int order);
void SortArray(QList<qint64>& array, int order);
void SortArray(QVariantList& array, int order);

// True when an element equals the text exactly (with case).
bool InArray(const QStringList& array, const QString& text);

// The record id after the three-character prefix of a list key ("ID=123",
// "KA=5"); 0 for a key shorter than four characters or whose tail is no
// number. A tail with decimals is rounded to the nearest whole number (halves
// away from zero); a number beyond the range of an id gives 0.
qint64 KeyToId(const QString& key);

// The text before its first CR LF followed by "..."; a text without CR LF
// unchanged.
QString FirstLine(const QString& text);
// The text without its last character; "" stays "".
QString DropLastChar(const QString& text);

// The six letters that differ between ISO-8859-2 and Windows-1250 text:
// with toProper true the look-alikes of ISO-8859-2 text read as
// Windows-1250 become the proper letters; with false the proper letters
// become the look-alikes (text prepared to go out as ISO-8859-2 bytes).
QString ConvertPolishChars(const QString& text, bool toProper);

// Week of the month of the date, from 1; weeks start on the locale's first
// day of the week.
int WeekOfMonth(const QDate& date);

// The text of the value ("" for Null) with every occurrence of find made a
// blank and every CR LF made "<br>".
QString HtmlText(const QVariant& value, const QString& find);

// True when a contractor's NIP (table kontrahenci of CurrentDatabase), with
// its "-" and blanks removed, equals the given text exactly.
bool NipExists(const QString& nip);
// A stored NIP as NipExists compares it: without "-" and blanks.
QString NipCompareForm(const QString& stored);
// Every stored contractor's NIP in that form, for a caller that asks many
// times in one go (an import); throws db::Error when they cannot be read.
QSet<QString> StoredNips(db::Database& db);

// Copies every row of the table whose key column equals keyValue into new
// rows (new ids) whose key column holds newKey, in one transaction; without
// a new key one is drawn from -10000 to -1. Returns the new key, or 0 after
// a critical message box when the copy failed (the table is then as it
// was). The table and column names are the program's own.
qint64 CopyRecords(const QString& table, const QString& keyColumn, const QVariant& keyValue,
                   std::optional<qint64> newKey = std::nullopt);
