#pragma once
// The check a save makes that nobody else wrote its record since its window
// read it. The window takes a Mark() before it reads the record; the save
// calls CheckUnchanged inside its transaction, before it writes, with the
// record's row and the tables of the parts it rewrites. The data layer keeps
// the marks at every commit (db::Database::ChangeMark), for every connection
// to the file, so another window of this program or another program on the
// same file is seen alike.
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

#include "platform/db.h"

namespace recordmark {

// What a save of a new record passes where a save of a read record passes
// the mark of its read: the save says in its call which it is, and one that
// names neither does not build.
struct New {};

// What a window took before it read its record. A save of a new record
// passes Mark(New{}), which checks nothing. There is no mark of nothing: a
// mark comes from a read (Take) or says New in so many words, so that
// neither a save nor a record's data that carry a mark can be made without
// saying which. Both constructors are explicit, so a New{} (or `{}`) does
// not stand in for a mark unnamed: a default argument `const Mark& m =
// New{}` or a member `Mark m = New{}` does not build. A mark is made from a
// number by Take only (the file's mark at the read); a number of one's own,
// as Mark(qint64(-1)), does not build either. What the compiler cannot
// refuse (a default argument or a header's member spelled
// `Mark(New{})`) the marks check finds in the syntax tree.
struct Mark {
  bool Taken() const { return value_ >= 0; }
  // The file's mark at the read; -1 for New.
  qint64 value() const { return value_; }
  Mark() = delete;
  constexpr explicit Mark(New) {}

 private:
  friend Mark Take(db::Database& db);
  constexpr explicit Mark(qint64 taken) : value_(taken) {}
  qint64 value_ = -1;
};

inline const QString kDocumentChanged = QStringLiteral(
    "Ten dokument został zmieniony w innym oknie programu po jego otwarciu. Zmiany nie zostały "
    "zapisane. Zamknij okno i otwórz dokument ponownie.");
inline const QString kDocumentGone = QStringLiteral(
    "Ten dokument został usunięty w innym oknie programu po jego otwarciu. Zmiany nie zostały "
    "zapisane.");
inline const QString kDataChanged = QStringLiteral(
    "Te dane zostały zmienione w innym oknie programu po ich otwarciu. Zmiany nie zostały zapisane. "
    "Zamknij okno i otwórz je ponownie.");
inline const QString kDataGone = QStringLiteral(
    "Te dane zostały usunięte w innym oknie programu po ich otwarciu. Zmiany nie zostały zapisane.");

// The file's mark now, taken before the record is read.
Mark Take(db::Database& db);

// A part of a record: the rows of `table` whose `key` column holds the
// record's key (an invoice's lines: {"faktury_pola", "kat"}).
struct Part {
  QString table;
  QString key;
};

// The words of a refusal: of a document or of a register's record.
struct Texts {
  QString changed = kDocumentChanged;
  QString gone = kDocumentGone;
};
inline Texts DocumentTexts() { return {}; }
inline Texts DataTexts() { return {kDataChanged, kDataGone}; }

// What a window keeps of the record it shows: nothing until it has read a
// stored record (the mark Take gave before the read, or the one the read
// returned) or begun a new one (New). There is no mark a window starts
// with, so one that forgets to take it at its read does not save as if its
// record were new: ForSave refuses that save with `texts.changed` (a
// db::Error the window shows as any refusal) and says so under the
// category "kolvane.marks", which fails the tests.
class WindowMark {
 public:
  WindowMark() = default;
  WindowMark& operator=(const Mark& mark) {
    mark_ = mark;
    return *this;
  }
  // The mark a save passes; throws as above when the window set none.
  Mark ForSave(const Texts& texts) const;
  // New for a window whose record is new by its id (a stale mark of a
  // record shown before says nothing of it), else ForSave.
  Mark ForSaveOf(bool newRecord, const Texts& texts) const {
    return newRecord ? Mark(New{}) : ForSave(texts);
  }
  // Back to nothing set: the window shows no record.
  void Clear() { mark_.reset(); }

 private:
  std::optional<Mark> mark_;
};

// Told of every check of a stored row that was given recordmark::New in
// place of the mark of its read: a save that writes over the row without
// looking whether another instance wrote it since. The tests set it and
// fail on any such save of the windows' own calls; unset in the program.
inline std::function<void(const QString& table, const QVariant& id)> UnmarkedSave;
// Tells UnmarkedSave, when set.
void NoteUnmarked(const QString& table, const QVariant& id);

// Throws db::Error(errChangedMeanwhile) with texts.gone when the row whose
// column idColumn holds id is not in table any more, and with texts.changed
// when it or one of the parts' rows keyed by partKey (the id itself when
// empty) was written after mark. Nothing when the mark was not taken
// (New), but NoteUnmarked.
void CheckUnchanged(db::Database& db, const Mark& mark, const QString& table, const QString& idColumn,
                    const QVariant& id, const QVector<Part>& parts = {}, const Texts& texts = {},
                    const QVariant& partKey = QVariant());

}  // namespace recordmark
