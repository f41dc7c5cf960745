// The lookup of a numeric column's declaration by its stored names, the
// form its readers read it by, and the counters handed to the layer's
// write check.
#include "database/tables_columns.h"

#include <optional>

#include "database/columnkinds_install.h"
#include "platform/db_columnkinds.h"

namespace companydb {

const Column* FindNumberColumn(const QString& table, const QString& column) {
  for (const NumberColumn& entry : kNumberColumns)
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
