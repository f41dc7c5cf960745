// The lookups of a table's and a numeric column's declaration by their
// stored names, the numeric columns taken from the tables' declarations,
// the form a column's readers read it by, and the declarations handed to
// the layer.
#include "database/tables_columns.h"

#include <optional>
#include <span>
#include <vector>

#include "database/columnkinds_install.h"
#include "platform/db_columnkinds.h"

namespace companydb {

const Table* FindTable(const QString& table) {
  for (const Table& entry : kTables)
    if (table.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) return &entry;
  return nullptr;
}

const std::vector<NumberColumn>& NumberColumns() {
  static const std::vector<NumberColumn> columns = [] {
    std::vector<NumberColumn> list;
    for (const Table& table : kTables)
      for (const std::span<const Column> part : {table.columns, table.added})
        for (const Column& column : part)
          if (column.kind != stored::Kind::None) list.push_back({table.name, column});
    return list;
  }();
  return columns;
}

const Column* FindNumberColumn(const QString& table, const QString& column) {
  for (const NumberColumn& entry : NumberColumns())
    if (table.compare(QLatin1String(entry.table), Qt::CaseInsensitive) == 0 &&
        column.compare(QLatin1String(entry.column.name), Qt::CaseInsensitive) == 0)
      return &entry.column;
  return nullptr;
}

stored::Column Stored(const Column& column) {
  stored::Form form = stored::Form::Text;
  switch (column.type) {
    case db::dbLong:
    case db::dbInteger:
      form = stored::Form::Integer;
      break;
    case db::dbDouble:
    case db::dbSingle:
      form = stored::Form::Double;
      break;
    case db::dbDate:
      form = stored::Form::Date;
      break;
    case db::dbBoolean:
      form = stored::Form::YesNo;
      break;
    default:
      break;
  }
  return {form, column.kind};
}

}  // namespace companydb

void InstallColumnKinds() {
  db::CounterColumnHook = [](const QString& table, const QString& column) {
    const companydb::Column* declared = companydb::FindNumberColumn(table, column);
    return declared && declared->kind == stored::Kind::Counter;
  };
  db::DeclaredNumberHook = [](const QString& table, const QString& column) -> std::optional<stored::Column> {
    const companydb::Column* declared = companydb::FindNumberColumn(table, column);
    // A warehouse series' last number is kept as the text the user gave
    // the series ("W1", "K/1"), read as a counter by its own reader.
    if (!declared || (declared->kind == stored::Kind::Counter && declared->type == db::dbText))
      return std::nullopt;
    return companydb::Stored(*declared);
  };
}
