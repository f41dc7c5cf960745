#pragma once
// The lines of a stored document (an invoice's, a warehouse document's, an
// order's, a statement's) as its editor writes them back: each line by the
// stored row it was read from, never by its place. Only the lines the user
// added, changed or removed are written, so a save moves stock for those
// only, and a line keeps whatever else its row holds (a correction's values).
// The editor keeps the rows of every line it read; a save whose document's
// lines stored now are not those (another program added or removed one
// since) is refused as a change, as one whose lines were written since its
// mark is (recordmark::CheckUnchanged).
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include "platform/db.h"
#include "shared/recordmark.h"

namespace doclines {

struct Table {
  QString name;         // faktury_pola
  QString key;          // the column naming the document: kat
  QStringList columns;  // what a line's values fill
  // Columns compared by their number (a Single column reads back through
  // float; a price may be stored as text), the rest by their text.
  QSet<QString> numbers = {};
};

// One line as the editor holds it.
struct Line {
  qint64 rowid = 0;  // the stored row it was read from; 0 for a line added
  QVariantList values;
};

// A line the save wrote: its values stored before (empty for a line added)
// and after (empty for a line removed), by Table::columns.
struct Written {
  QVariantList before;
  QVariantList after;
};

// The rows of the document's lines stored now, in rowid order.
QVector<qint64> StoredRows(db::Database& db, const Table& table, const QVariant& document);

// Throws db::Error(errChangedMeanwhile, texts.changed) when, the mark being
// taken, the document's lines stored now are other rows than `read` (the
// rows of the lines the editor read, in any order).
void CheckRead(db::Database& db, const recordmark::Mark& mark, const Table& table, const QVariant& document,
               QVector<qint64> read, const recordmark::Texts& texts);

// Writes `now` over the document's stored lines: deletes the stored lines
// not in it, rewrites those whose values differ from their row, and adds
// the lines without a stored row after them, in their order, each with
// the document's key. Returns what it wrote, the removals first. Runs in the
// caller's transaction.
QVector<Written> Save(db::Database& db, const Table& table, const QVariant& document, const QList<Line>& now);

}  // namespace doclines
