#pragma once
// What an editor takes when it reads a stored record, for a test that saves
// that record as the editor does: the mark of the read and, for a document,
// the rows of the lines read with it. The test programs fail a save of a
// stored row made without the mark of its read (recordmark::New).
#include <QString>
#include <QVector>

#include "platform/db.h"
#include "shared/doclines.h"
#include "shared/recordmark.h"

namespace testsupport {

struct DocumentRead {
  recordmark::Mark mark;
  QVector<qint64> lines;  // the rows of the document's lines as read
};

// Taken now, as the editor takes it before its read: the mark, then the
// rows of document `id`'s lines in `linesTable`, keyed by `key`.
inline DocumentRead ReadDocument(db::Database& db, const QString& linesTable, const QString& key, qint64 id) {
  const recordmark::Mark mark = recordmark::Take(db);
  return {mark, doclines::StoredRows(db, {linesTable, key, {}}, id)};
}

}  // namespace testsupport
