#pragma once
// Routines that build a schema: the creation of a company database and the
// upgrade steps call them with their own tables, fields and scripts.
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

#include "platform/db.h"

// Adds a field to a table definition. Properties not given keep the
// engine's defaults for the type.
void AddField(db::TableDef& table, const QString& name, int type, int attributes,
              std::optional<int> size = std::nullopt, std::optional<bool> required = std::nullopt,
              const QVariant& defaultValue = QVariant(), std::optional<bool> allowZeroLength = std::nullopt);
// Adds a one-field index to a table definition. Throws db::Error when the
// field is not in the definition.
void AddIndex(db::TableDef& table, const QString& indexName, const QString& fieldName,
              std::optional<bool> primary = std::nullopt, std::optional<bool> unique = std::nullopt);
// Runs a script of statements separated by CR LF, one per line; empty lines
// are passed over. The first failure throws db::Error; statements before it
// stay done.
void ExecuteScript(db::Database& database, const QString& script);
// Runs a Jet column-type change as the upgrade steps write it, "ALTER TABLE
// <table> ALTER COLUMN <column> <type> NULL", through Database::AlterField.
// The type words: NOTE (Memo), TEXT and Text (Text 255), TEXT(n) (Text n),
// DOUBLE (Double) and INTEGER (Long). Any other statement is refused with
// db::Error before anything changes.
void AlterColumn(db::Database& database, const QString& statement);
// Such a statement read: its table and the column's new definition (name,
// type, size), for Database::AlterField. Throws db::Error on any other.
std::pair<QString, db::FieldDef> ParseAlterColumn(const QString& statement);
