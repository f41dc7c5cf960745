#pragma once
// The save of a list of child rows a window read and the user edited (a
// firm's bank accounts, a settings list): only the rows the user added,
// changed or removed are written, and each changed or removed row is first
// checked against the change mark the window took before it read the list.
// A row another instance added meanwhile is not in the list read and stays
// as it is; a row the user changed or removed that another instance also
// wrote (changed or deleted) since refuses the whole save, which runs in the
// caller's transaction, so nothing of it is stored. Rows are known by their
// rowid; the rows' order is the order of their rowids, so an added row comes
// after every stored one, as a list that appends new rows shows it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include "platform/db.h"
#include "shared/recordmark.h"

namespace rowset {

// One child row as the window holds it.
struct Row {
  qint64 rowid = 0;     // 0: added by the user, not stored yet
  QVariantList values;  // by Table::columns
};

struct Table {
  QString name;
  QStringList columns;  // what a row's values fill
  // Columns an added row gets besides (the parent's key), with their values.
  QStringList fixedColumns = {};
  QVariantList fixedValues = {};
};

// Throws db::Error(errChangedMeanwhile, texts.changed) when one of the rows
// was written (changed, added or deleted) since `mark`; nothing when the
// mark was not taken (New), but recordmark::NoteUnmarked for each row.
void CheckRows(db::Database& db, const recordmark::Mark& mark, const QString& table,
               const QVector<qint64>& rowids, const recordmark::Texts& texts = recordmark::DataTexts());

// Writes `now` over `read` (both as the window holds them): deletes the rows
// of `read` missing from `now`, updates those whose values differ and adds
// the rows without a rowid, in their order. Every deleted or updated row is
// checked against `mark` before anything is written. Returns the rowids of
// the added rows in their order. Runs inside the caller's transaction.
QVector<qint64> Save(db::Database& db, const recordmark::Mark& mark, const Table& table,
                     const QList<Row>& read, const QList<Row>& now,
                     const recordmark::Texts& texts = recordmark::DataTexts());

}  // namespace rowset
