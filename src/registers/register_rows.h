#pragma once
// What the register pages (contractors, goods and services) and their
// pickers share in their row commands: the list's current row, the removal
// of the selected rows, the list row of a duplicate, and the copy of a
// stored record.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/db.h"

class ListItem;
class ListView;
class QEvent;

// The list's current (focused) row; nullptr without one.
ListItem* CurrentRow(ListView* list);
// Removes every row that carries the selection mark, last to first.
void RemoveSelectedRows(ListView* list);
// The pickers' delete: with rows carrying the selection mark and the user's
// "Tak" to `question` (a destructive question, "Nie" its default), `remove`
// deletes their records (ids of the rows last to first) in one transaction,
// and only then do the rows leave the list. A db::Error thrown by `remove`
// reaches the caller with the list as it was. True when rows were deleted.
bool AskDeleteSelectedRows(ListView* list, const QString& question,
                           const std::function<void(const QList<qint64>&)>& remove);
// The pickers' keys: Insert and Delete pressed on a picker's list or tree
// act as its toolbar's "new" and "del" (`click`, run under the error guard).
// True when the event was one of those keys, and so taken.
bool PickerKeyToToolbar(QEvent* event, const std::function<void(const QString&)>& click);
// Appends the row of a copy stored under newId: key "ID=" and the id, the
// source row's text, small icon and column texts; not selected, the list not
// sorted again. nullptr when the key is taken.
ListItem* AppendCopyRow(ListView* list, ListItem* source, qint64 newId);

// Stores a copy of the record of `table` (a name from the program's own code)
// with every column in the table's column order but `id` and those in
// `leftOut`, in one transaction. The new id; nothing when there is no such
// record.
std::optional<qint64> CopyRecord(db::Database& db, const QString& table, qint64 id,
                                 const QStringList& leftOut = {});
