/*
 * Keeps list rows in step with stored records by working on the database first and on the list
 * afterwards. A delete gathers ids and positions, runs the caller's removal, then drops the rows;
 * a copy is stored first, and its new id then keys the appended row. List positions count from 1,
 * and row keys carry the record id.
 */
#include "registers/register_rows.h"

#include <QKeyEvent>
#include <QStringList>

#include "platform/askdestructive.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/text.h"

ListItem* CurrentRow(ListView* list) {
  // The model counts rows from 0 and the list from 1, hence the added one.
  const QModelIndex current = list->currentIndex();
  return current.isValid() ? list->Item(current.row() + 1) : nullptr;
}

void RemoveSelectedRows(ListView* list) {
  // Going backwards keeps the positions still to be visited valid, since a removal shifts only the
  // rows after it.
  for (int i = list->Count(); i >= 1; --i)
    if (list->Item(i)->Selected()) list->Remove(i);
}

bool AskDeleteSelectedRows(ListView* list, const QString& question,
                           const std::function<void(const QList<qint64>&)>& remove) {
  if (list->SelectedCount() == 0) return false;
  if (!vb::AskDestructive(question, QString(), vb::vbYesNoCancel | vb::vbQuestion)) return false;
  QList<qint64> ids;
  QList<int> positions;
  // Positions are gathered in descending order for the removal below: with rows 2 and 5 selected,
  // 5 goes first and 2 still names the same row.
  for (int i = list->Count(); i >= 1; --i) {
    if (!list->Item(i)->Selected()) continue;
    ids.append(KeyToId(list->Item(i)->Key));
    positions.append(i);
  }
  // The list removes the rows itself, after the delete's notice is held.
  ChangeHints hints;
  hints.Applied(list);
  remove(ids);
  for (int position : positions) list->Remove(position);
  return true;
}

ListItem* AppendCopyRow(ListView* list, ListItem* source, qint64 newId) {
  const int at = source->Index();
  ListItem* added = list->Add(QStringLiteral("ID=") + QString::number(newId), source->Text);
  if (!added) return nullptr;
  source = list->Item(at);  // adding may have moved the rows
  added->SmallIcon = source->SmallIcon;
  for (int n = 1; n <= source->SubItemCount(); ++n) added->SubItems(n).Text = source->SubItemText(n);
  list->RefreshRow(added);
  return added;
}

std::optional<qint64> CopyRecord(db::Database& db, const QString& table, qint64 id,
                                 const QStringList& leftOut) {
  QStringList columns;
  // One column list serves both the INSERT and the SELECT, so values line up by position; without
  // id, the copy gets a key of its own.
  for (const db::FieldDef& field : db.Fields(table))
    if (field.name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0 &&
        !leftOut.contains(field.name, Qt::CaseInsensitive))
      columns.append(QLatin1Char('"') + field.name + QLatin1Char('"'));
  const QString list = columns.join(QStringLiteral(", "));
  db::Transaction transaction(db);
  // An INSERT from a SELECT that finds nothing adds no row and raises no error, so without this
  // check LastInsertId would not name a copy.
  if (!db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE id = ?"), {id})
           .toLongLong())
    return std::nullopt;
  db.Execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + list +
                 QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM ") + table +
                 QStringLiteral(" WHERE id = ?"),
             {id});
  const qint64 newId = db.LastInsertId();
  transaction.Commit();
  return newId;
}

bool PickerKeyToToolbar(QEvent* event, const std::function<void(const QString&)>& click) {
  // The type is tested first because the cast below is valid only for a key event.
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Insert && key != Qt::Key_Delete) return false;
  const QString button = key == Qt::Key_Insert ? QStringLiteral("new") : QStringLiteral("del");
  RunGuarded([&] { click(button); });
  return true;
}
