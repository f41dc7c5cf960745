/*
 * Turns a template and a list of record ids into one message file. UtworzWiadomosc reads the
 * template, Scal collects the addresses and column values from the database, and Wstaw puts each
 * value into the text, asking HeaderEnd whether the spot lies in the headers. The functions keep
 * no state between calls; the message text is passed along and changed in place.
 */
#include "registers/korespondencja_data.h"

#include <QDir>
#include <QFileInfo>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "shared/files.h"
#include "shared/state.h"

namespace korespondencja {

namespace {

// Where the header block ends: the start of the first empty line, or the
// end of the text when it has none.
qsizetype HeaderEnd(const QString& s) {
  // For "A: 1\r\n\r\nBody" the first pass stops at 4 and steps over CR LF to 6; there the line is
  // empty, so 6 is returned. A text that starts with a line break gives 0, which makes all of it
  // body.
  qsizetype lineStart = 0;
  while (true) {
    qsizetype j = lineStart;
    while (j < s.size() && s[j] != QLatin1Char('\r') && s[j] != QLatin1Char('\n')) ++j;
    if (j == lineStart || j >= s.size()) return j;
    // CR LF has to count as one break, or its LF would look like an empty line and end the headers
    // after the first line.
    if (s[j] == QLatin1Char('\r') && j + 1 < s.size() && s[j + 1] == QLatin1Char('\n'))
      j += 2;
    else
      j += 1;
    lineStart = j;
  }
}

QString OneLine(QString value) {
  // The pair goes first; replacing CR and LF singly would turn one CR LF into two blanks.
  value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  value.replace(QLatin1Char('\r'), QLatin1Char(' '));
  value.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return value;
}

}  // namespace

QString FolderSzablonow() {
  const QString folder = platform::DocumentsFolder() + QStringLiteral("Korespondencja/");
  QDir().mkpath(folder);
  return folder;
}

QString PlikWiadomosci() { return platform::DocumentsFolder() + QStringLiteral("tmpmail.eml"); }

QStringList ListaSzablonow(const QString& folder) {
  QStringList names;
  for (const QString& path : ListFiles(folder, QStringLiteral("eml")))
    names.append(QFileInfo(path).fileName());
  return names;
}

// Scal joins the table name into its SQL text, where a parameter cannot stand, so this fixed list
// decides which names get there.
bool TabelaScalania(const QString& table) {
  return table == QLatin1String("kontrahenci") || table == QLatin1String("zamowienia");
}

void Wstaw(QString& message, const QString& placeholder, const QString& value) {
  // An empty placeholder would be found at every position and the loop would not end.
  if (placeholder.isEmpty()) return;
  const QString flat = OneLine(value);
  qsizetype from = 0;
  while (true) {
    const qsizetype at = message.indexOf(placeholder, from, Qt::CaseSensitive);
    if (at < 0) return;
    // The header end is worked out anew for each hit, because earlier replacements may have moved
    // it.
    const QString& text = at < HeaderEnd(message) ? flat : value;
    message.replace(at, placeholder.size(), text);
    // The search goes on behind the inserted text, so a value that contains its own placeholder is
    // not expanded again.
    from = at + text.size();
  }
}

QString Scal(db::Database& db, const QString& table, const QList<qint64>& ids, const QString& templateText) {
  QString message = templateText;
  if (!TabelaScalania(table)) return message;
  QString adresy;
  for (const qint64 id : ids) {
    // The table is one of the two above, never a text from outside.
    db::RecordsetPtr rs =
        db.OpenRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE id = ?"), {id});
    if (rs->Eof()) continue;
    const QString email = NzStr(rs->Field(QStringLiteral("email")));
    if (!email.isEmpty()) adresy += email + QLatin1Char(';');
    // The number of ids asked for counts, not the number of records found: with two ids, one of
    // them missing, the column placeholders stay in the text.
    if (ids.size() == 1) {
      for (int i = 0; i < rs->FieldCount(); ++i)
        Wstaw(message, QLatin1Char('[') + rs->FieldName(i) + QLatin1Char(']'), NzStr(rs->Field(i)));
    }
  }
  // Drops the last separator, so "a;b;" becomes "a;b". Without any address "[do]" is replaced by
  // nothing.
  if (!adresy.isEmpty()) adresy.chop(1);
  Wstaw(message, QStringLiteral("[do]"), adresy);
  return message;
}

QString UtworzWiadomosc(db::Database& db, const QString& table, const QList<qint64>& ids,
                        const QString& templatePath, const QString& messagePath, QString* error) {
  bool read = false;
  QString text = platform::ReadCp1250File(templatePath, &read);
  if (!read) text.clear();
  const QString message = Scal(db, table, ids, text);
  // The file is noted only after a successful write; the empty path tells the caller of a failure.
  if (!platform::WriteCp1250File(messagePath, message, error)) return QString();
  NoteWrittenFile(messagePath);
  return messagePath;
}

}  // namespace korespondencja
