/*
 * Builds table definitions in memory and runs schema changes given as text. AddField and AddIndex
 * only extend the TableDef passed in, and refuse a clash before appending anything. ExecuteScript
 * sends its lines to the database one by one, while AlterColumn goes through ParseAlterColumn,
 * which turns the statement into a FieldDef for AlterField.
 */
#include "shared/schema.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Names differing only in letter case are the same name, for fields and indexes alike.
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

void AddField(db::TableDef& table, const QString& name, int type, int attributes, std::optional<int> size,
              std::optional<bool> required, const QVariant& defaultValue,
              std::optional<bool> allowZeroLength) {
  for (const db::FieldDef& existing : table.fields) {
    if (SameName(existing.name, name))
      throw db::Error(db::errObjectExists,
                      QStringLiteral("Pole '%1' już istnieje w tabeli '%2'.").arg(name, table.name));
  }
  db::FieldDef field;
  field.name = name;
  field.type = type;
  field.attributes = attributes;
  // An optional left unset keeps the default that FieldDef itself gives; AddIndex treats its flags
  // the same way.
  if (required) field.required = *required;
  if (size) field.size = *size;
  // The engine refuses zero-length text in a text field unless the field
  // allows it; callers that want "" allowed say so.
  const bool isText = type == db::dbText || type == db::dbMemo;
  // Without an explicit choice this is false for dbText and dbMemo and true for every other type.
  field.allowZeroLength = allowZeroLength ? *allowZeroLength : !isText;
  field.defaultValue = defaultValue;
  table.fields.append(field);
}

void AddIndex(db::TableDef& table, const QString& indexName, const QString& fieldName,
              std::optional<bool> primary, std::optional<bool> unique) {
  bool known = false;
  // The field must already be in the table, so AddField calls come before the AddIndex calls that
  // name their fields.
  for (const db::FieldDef& field : table.fields) known = known || SameName(field.name, fieldName);
  if (!known)
    throw db::Error(db::errItemNotFound,
                    QStringLiteral("Pole '%1' nie istnieje w tabeli '%2'.").arg(fieldName, table.name));
  for (const db::IndexDef& existing : table.indexes) {
    if (SameName(existing.name, indexName))
      throw db::Error(db::errObjectExists,
                      QStringLiteral("Indeks '%1' już istnieje w tabeli '%2'.").arg(indexName, table.name));
  }
  db::IndexDef index;
  index.name = indexName;
  index.fields = QStringList{fieldName};
  if (primary) index.primary = *primary;
  if (unique) index.unique = *unique;
  table.indexes.append(index);
}

void ExecuteScript(db::Database& database, const QString& script) {
  QString text = script;
  // One left-to-right pass: a run of three line breaks becomes two, and the
  // empty piece between them is passed over below.
  text.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
  // Each line is one statement, so a statement cannot span lines. "A", three breaks and "B" arrive
  // here with two breaks and split into "A", "" and "B".
  const QStringList statements = text.split(QStringLiteral("\r\n"));
  // A line is judged only when its turn comes: by the time a blank one throws, the statements
  // above it have been executed.
  for (const QString& statement : statements) {
    if (statement.isEmpty()) continue;
    // A line of blanks is no statement; it fails as the engine fails an
    // empty query, instead of passing silently.
    if (statement.trimmed().isEmpty())
      throw db::Error(db::errSyntax, QStringLiteral("Nieprawidłowa instrukcja SQL: pusty wiersz skryptu."));
    database.Execute(statement);
  }
}

std::pair<QString, db::FieldDef> ParseAlterColumn(const QString& statement) {
  // The anchors make the whole statement match, including the closing NULL, so trailing text such
  // as a second clause is refused. The size in brackets is optional here for all four types; the
  // test below limits it to TEXT.
  static const QRegularExpression pattern(
      QStringLiteral(
          "^\\s*ALTER\\s+TABLE\\s+(\\w+)\\s+ALTER\\s+COLUMN\\s+(\\w+)\\s+(NOTE|TEXT|DOUBLE|INTEGER)"
          "(?:\\s*\\(\\s*(\\d+)\\s*\\))?\\s+NULL\\s*$"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(statement);
  // Reading captures before testing the match is harmless: a failed match yields empty strings.
  const QString word = match.captured(3).toUpper();
  const bool sized = match.hasMatch() && !match.captured(4).isEmpty();
  // "TEXT(50)" passes, while "DOUBLE(5)" matches the pattern but is refused for its size.
  if (!match.hasMatch() || (sized && word != QLatin1String("TEXT")))
    throw db::Error(db::errSyntax,
                    QStringLiteral("Nieprawidłowa instrukcja zmiany typu pola: %1").arg(statement));
  db::FieldDef field;
  field.name = match.captured(2);
  if (word == QLatin1String("NOTE")) {
    field.type = db::dbMemo;
  } else if (word == QLatin1String("DOUBLE")) {
    field.type = db::dbDouble;
  } else if (word == QLatin1String("INTEGER")) {
    field.type = db::dbLong;
  } else {
    field.type = db::dbText;
    // A bare TEXT gets 255. A number too long for an int makes toInt return 0, so the range test
    // refuses it along with 0 and 256.
    field.size = sized ? match.captured(4).toInt() : 255;
    if (field.size < 1 || field.size > 255)
      throw db::Error(db::errSyntax,
                      QStringLiteral("Nieprawidłowy rozmiar pola tekstowego: %1").arg(statement));
  }
  return {match.captured(1), field};
}

void AlterColumn(db::Database& database, const QString& statement) {
  // Parsing throws on a malformed statement before the database is touched.
  const auto [table, field] = ParseAlterColumn(statement);
  database.AlterField(table, field);
}
