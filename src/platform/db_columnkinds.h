#pragma once
// The kinds of the firm's declared columns, as the layer's write check
// holds them. The declarations stand above the layer (database/
// tables_columns.h), so they reach it through a hook set once at start-up.
#include <QString>
#include <functional>
#include <optional>

#include "platform/storedvalue.h"

namespace db {

// Whether table.column is declared to hold a counter (a series' last
// number, a report's last position): a value written to it must be a whole
// number from 0 to outside::kMaxCounter. Unset, no column is held as a
// counter; a number column that is none keeps the amounts' bound. Rates and
// percentages are held to no bound of their own on write (a stored discount
// or markup of 0 is sound).
extern std::function<bool(const QString& table, const QString& column)> CounterColumnHook;

// The declaration of table.column when it holds a number (its stored form
// and kind), none for any other column. The layer reads such a column's
// values through it (stored::Declared) by every read, and refuses a text
// written to it that is no number its kind holds. Asked when a statement is
// prepared, from any thread that reads. Unset, no column is declared.
extern std::function<std::optional<stored::Column>(const QString& table, const QString& column)>
    DeclaredNumberHook;

// `expression`, an SQL expression over the rows of `table` (a list's column
// formula a firm's file keeps, "FORMAT(brutto * (1 + marza / 100),
// '0.00')"), with each declared number column it names, plain or as
// table.column, read through its declaration (LICZBA_ZAPISANA): so that
// the formula computes with the number a stored text spells, not the
// engine's reading of its leading digits, and shows a value that is no
// number as the mark. A name after AS, FROM or JOIN, a function's name, a
// text and a number are left as they are; so is a formula that is one
// declared column alone, which the layer reads as its column.
QString ReadingDeclaredNumbers(const QString& expression, const QString& table);

// The refusal of a value a counter column cannot hold, for `field`
// ("table.column").
QString CounterRefusedText(const QString& field);

}  // namespace db
