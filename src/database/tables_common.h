#pragma once
// Shared shape of the firm's tables and of the table steps of a new company
// database. Every table is declared once as a list of columns and a list of
// indexes (tables_columns.h), and one routine builds the definition on
// NewDatabase, creates it, writes the step's own first rows if it has any,
// and shows the step's error box when anything fails.
#include <QString>
#include <functional>
#include <initializer_list>
#include <span>

#include "platform/db.h"
#include "platform/storedvalue.h"

namespace companydb {

// One column as the tables declare it (tables_columns.h). `zeroLength` matters for text and
// memo columns only; `defaultValue` is the default as the engine took it
// ("0", "True", "False"), null for none; `kind` what a numeric column holds
// (its readers' bound).
struct Column {
  const char* name;
  int type;
  int size = 0;
  bool required = false;
  bool zeroLength = false;
  const char* defaultValue = nullptr;
  bool counter = false;
  stored::Kind kind = stored::Kind::None;
};

struct Index {
  const char* name;
  const char* field;
  bool primary = false;
  bool unique = false;
};

constexpr Column Counter(const char* name) { return {name, db::dbLong, 0, false, false, nullptr, true}; }
constexpr Column Long(const char* name, const char* def = nullptr) {
  return {name, db::dbLong, 0, false, false, def};
}
constexpr Column Integer(const char* name, const char* def = nullptr) {
  return {name, db::dbInteger, 0, false, false, def};
}
constexpr Column YesNo(const char* name, const char* def = nullptr) {
  return {name, db::dbBoolean, 0, false, false, def};
}
constexpr Column Double(const char* name, const char* def = nullptr) {
  return {name, db::dbDouble, 0, false, false, def};
}
constexpr Column Single(const char* name, const char* def = nullptr) {
  return {name, db::dbSingle, 0, false, false, def};
}
constexpr Column Date(const char* name) { return {name, db::dbDate, 0, false, false, nullptr}; }
// Text of `size` characters (0: the engine's default size).
constexpr Column Text(const char* name, int size, bool zeroLength = true, const char* def = nullptr) {
  return {name, db::dbText, size, false, zeroLength, def};
}
constexpr Column Memo(const char* name) { return {name, db::dbMemo, 0, false, true, nullptr}; }
constexpr Column Required(Column column) {
  column.required = true;
  return column;
}

// A column holding numbers of a kind, whatever its stored form.
constexpr Column Holding(stored::Kind kind, Column column) {
  column.kind = kind;
  return column;
}
constexpr Column Amount(Column column) { return Holding(stored::Kind::Amount, column); }
constexpr Column Price(Column column) { return Holding(stored::Kind::Price, column); }
constexpr Column Quantity(Column column) { return Holding(stored::Kind::Quantity, column); }
constexpr Column Rate(Column column) { return Holding(stored::Kind::Rate, column); }
// A column the program counts in: a series' last document number, a
// report's last position (read by stored::ReadCounter).
constexpr Column Counted(Column column) { return Holding(stored::Kind::Counter, column); }

// A table of the firm's file as it is declared once (tables_columns.h):
// its stored name, its columns in their order, its indexes, and the
// columns the creator adds after every table step, in their order.
struct Table {
  const char* name;
  std::span<const Column> columns;
  std::span<const Index> indexes;
  std::span<const Column> added = {};
};

// Primary and unique.
constexpr Index Primary(const char* name, const char* field) { return {name, field, true, true}; }
// Unique but not primary.
constexpr Index Unique(const char* name, const char* field) { return {name, field, false, true}; }
// Neither: repeated values and Nulls allowed.
constexpr Index Plain(const char* name, const char* field) { return {name, field, false, false}; }

db::FieldDef MakeField(const Column& column);
// The definition of a declared table as its step creates it (without the
// columns added after the steps).
db::TableDef MakeTable(const Table& table);
// A definition of the upgrade's own, of a table as an older version had it.
db::TableDef MakeTable(const QString& name, std::initializer_list<Column> columns,
                       std::initializer_list<Index> indexes);

// The step contract: creates the table on NewDatabase and runs `seed` on it;
// true on success; on any failure shows "Error Creating Database Table: "
// with the table, the error number and the description, and returns false.
bool RunTableStep(const Table& table, const std::function<void(db::Database&)>& seed = nullptr);
// The same contract on a database the caller names (a new file or one that
// the upgrade brings up to date).
bool RunTableStep(db::Database& database, const Table& table);
// The same contract for a definition the upgrade shares.
bool RunTableStep(const db::TableDef& table);

}  // namespace companydb
