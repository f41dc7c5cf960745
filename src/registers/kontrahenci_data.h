#pragma once
// What the contractor windows do to the company database: contractors, their
// contact persons, their dated events and the scheduler twins of the events.
// Every function takes the database and plain values and throws db::Error;
// every user action that writes is one transaction, so a refused write
// leaves the file as it was.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

#include "platform/db.h"
#include "shared/recordmark.h"

namespace kontrahenci {

// ---- Reading for the document carrier's dialog ----

// The fields of a contractor that a document carries (Null read as "").
struct KontrahentEntry {
  qint64 id = 0;
  QString nazwisko;
  QString ulica;
  QString kod;
  QString miejscowosc;
  QString nip;
  QString symbol;
};

// A contact person as the person lists show it.
struct OsobaEntry {
  qint64 id = 0;
  QString nazwisko;
};

// An id typed or stored as decimal text; nothing for "" or any other text.
std::optional<qint64> IdFromText(const QString& text);

// Every contractor in the table's order.
QVector<KontrahentEntry> LoadKontrahentList(db::Database& db);
// One contractor; nothing when there is no such row.
std::optional<KontrahentEntry> ReadKontrahentEntry(db::Database& db, qint64 id);
// The contact persons of a contractor, ordered by name.
QVector<OsobaEntry> LoadOsoby(db::Database& db, qint64 kontrahentId);

// The first entry whose name (or, with byNip, whose tax number) begins with
// the typed text, case ignored; -1 for none or an empty text.
int FindKontrahentEntry(const QVector<KontrahentEntry>& list, const QString& typed, bool byNip);

// ---- The contractor record of the editor ----

// The editor's 21 boxes, by box number, and the column each one shows.
constexpr int kPoleCount = 21;
extern const std::array<const char*, kPoleCount> kPoleColumns;
// The most characters a box's column holds; 0 for the memo (notes).
int PoleMaxLength(int pole);

struct KontrahentRecord {
  qint64 id = -1;
  qint64 kat = 0;
  std::array<QString, kPoleCount> pole;  // by box number
  QDateTime data;                        // invalid: Null
};

// The stored contractor; nothing when there is no such row.
std::optional<KontrahentRecord> ReadKontrahent(db::Database& db, qint64 id);

// Writes the boxes and the date: a new row in the folder `kat` when `id` is
// -1 (`read` recordmark::New{}), else the row `id`. Returns the row's id, or
// nothing when the row to update no longer exists (then nothing is written).
// A row another instance wrote since `read` was taken is not written:
// db::Error (errChangedMeanwhile, recordmark::kDataChanged).
std::optional<qint64> SaveKontrahent(db::Database& db, qint64 id, qint64 kat, const KontrahentRecord& record,
                                     const recordmark::Mark& read);

// The address the e-mail box's double click opens: "mailto:" and the stored
// address percent-encoded as one address, so that a "?" or "&" in it adds
// no header or body.
QString MailtoText(const QString& address);

// Deletes the contractor rows (only those; persons, events and discounts
// stay), in one transaction.
void DeleteKontrahenci(db::Database& db, const QList<qint64>& ids);

// The folder of a contractor; nothing when there is no such row.
std::optional<qint64> KontrahentKat(db::Database& db, qint64 id);

// ---- Contact persons ----

struct OsobaRecord {
  qint64 id = 0;
  QString nazwisko;
  QString stanowisko;
  QString telefon;
  QString email;
};
// The persons of a contractor in the table's order.
QVector<OsobaRecord> LoadOsobyFull(db::Database& db, qint64 kontrahentId);
std::optional<OsobaRecord> ReadOsoba(db::Database& db, qint64 id);
// Adds the person to the contractor when `osoba.id` is 0 (the new id is
// returned; `read` recordmark::New{}), else rewrites that person; nothing
// when it no longer exists. A person another instance wrote since `read`
// (taken before the person was read) is not written: db::Error
// (errChangedMeanwhile, recordmark::kDataChanged).
std::optional<qint64> SaveOsoba(db::Database& db, qint64 kontrahentId, const OsobaRecord& osoba,
                                const recordmark::Mark& read);
void DeleteOsoba(db::Database& db, qint64 id);

// ---- Events and their scheduler twins ----

struct EventRecord {
  qint64 id = 0;
  QString parent;  // the contractor's id as text
  QString rodzaj;
  QDateTime data;
  QString tresc;
  qint64 img = 0;  // picture number, 0 for none
};

// The kinds the event dialog offers, in order.
QStringList EventKinds();

// The contractor's events, newest first.
QVector<EventRecord> LoadEvents(db::Database& db, const QString& parent);
std::optional<EventRecord> ReadEvent(db::Database& db, qint64 id);

// The header of an event's block: "dd.mm.yyyy, hh:mm: " and the kind.
QString EventHeader(const QDateTime& data, const QString& rodzaj);

// The twin's date: the minutes become 30 when they are 30 or more, else 0,
// and the seconds 0.
QDateTime HalfHour(const QDateTime& data);

// The scheduler entry twin of an event as the event dialog loads it: the
// first terminarz row with the event's half-hour date, kind, description
// and contractor; 0 for none.
qint64 FindTwin(db::Database& db, const EventRecord& event);

// The most characters terminarz.tresc holds in this file (255 in a new
// file); 0 when it is a memo.
int TwinTresciMax(db::Database& db);

struct EventSave {
  // Made with the mark of the read its data come from, or with
  // recordmark::New for a new record: there is no EventSave without one.
  explicit EventSave(const recordmark::Mark& mark) : odczyt(mark) {}
  EventRecord event;     // id 0: a new event of `parent`
  int pictureEntry = 0;  // the picture combo's 0-based entry: 0 "(Brak)"
  bool twin = false;     // "Zapisz również jako plan terminarza"
  qint64 twinId = 0;     // the twin found when the event was loaded
  // Taken before the event and its twin were read: an event or a twin
  // another instance wrote since is not written over.
  recordmark::Mark odczyt;
};
struct EventSaved {
  bool stored = false;       // false: the edited event no longer exists
  qint64 id = 0;             // the event's id
  bool twinChanged = false;  // a twin was written or deleted
};
// Writes the event (img = the entry) and, with `twin`, writes or adds its
// twin (ikona = entry + 1, the contractor's name, the half-hour date);
// without it deletes the twin found at load. One transaction. With the mark
// taken, the event changed by another instance since, or its twin changed
// or deleted since, refuses the whole save (db::Error errChangedMeanwhile:
// recordmark::kDataChanged, or kDataGone for the twin deleted); a twin the
// user unticks that is gone already is left gone.
EventSaved SaveEvent(db::Database& db, const EventSave& save);

struct EventDeleted {
  bool twinDeleted = false;
  QDate twinDay;  // the deleted twin's day
};
// Deletes the event and the first twin with its kind, description and
// contractor in the same hour of the same day, in one transaction.
EventDeleted DeleteEvent(db::Database& db, qint64 eventId);

// ---- The picker's result ----

struct PickerRow {
  qint64 id = 0;
  QString text;
  bool selected = false;
};
struct PickerResult {
  QString Id;
  QString Nazwa;
};
// With `multiSelect` every selected row in list order, else the current row
// (`current` is its index in `rows`; -1 none gives an empty result). Ids and
// texts without ";" joined by ";".
PickerResult PickerChoice(const QVector<PickerRow>& rows, int current, bool multiSelect);

}  // namespace kontrahenci
