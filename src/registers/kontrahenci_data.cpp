/*
 * Reads and writes contractors, their contact persons and their dated events through a database
 * handle the caller passes in. The loaders copy rows into value records and close the recordset,
 * so a result doesn't depend on an open cursor. Saving over a stored row goes through a
 * transaction: confirm the row exists, compare it with the mark taken at reading, write, commit;
 * an early return leaves before the commit. An event may have a twin in terminarz with no key
 * joining the two. The twin is found by time, subject, text and contractor, so those values must
 * stay in step on both sides.
 */
#include "registers/kontrahenci_data.h"

#include <QStringList>

#include "platform/vb.h"
#include "shared/maillink.h"
#include "shared/recordmark.h"
#include "shared/rowset.h"
#include "shared/state.h"

namespace kontrahenci {

namespace {

// Needs a row with the full column set, as from SELECT *. Only symbol is optional: a table without
// that column leaves the entry's symbol at its default.
KontrahentEntry EntryFromRow(const db::Recordset& rs) {
  KontrahentEntry e;
  e.id = rs.Field(QStringLiteral("id")).toLongLong();
  e.nazwisko = NzStr(rs.Field(QStringLiteral("nazwisko")));
  e.ulica = NzStr(rs.Field(QStringLiteral("ulica")));
  e.kod = NzStr(rs.Field(QStringLiteral("kod")));
  e.miejscowosc = NzStr(rs.Field(QStringLiteral("miejscowosc")));
  e.nip = NzStr(rs.Field(QStringLiteral("nip")));
  if (rs.HasField(QStringLiteral("symbol"))) e.symbol = NzStr(rs.Field(QStringLiteral("symbol")));
  return e;
}

}  // namespace

// Blanks around the number are accepted: " 12 " gives 12, while "", "12a" or a number beyond 64
// bits gives nullopt. Zero and negatives pass, so a caller that needs a real row id must still
// look it up.
std::optional<qint64> IdFromText(const QString& text) {
  bool ok = false;
  const qint64 id = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return id;
}

// The order by id matters to FindKontrahentEntry, which takes the first hit: on this list,
// contractors with the same beginning resolve to the lowest id.
QVector<KontrahentEntry> LoadKontrahentList(db::Database& db) {
  QVector<KontrahentEntry> list;
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM kontrahenci ORDER BY id"));
  for (; !rs->Eof(); rs->MoveNext()) list.append(EntryFromRow(*rs));
  CloseRecordset(rs);
  return list;
}

std::optional<KontrahentEntry> ReadKontrahentEntry(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM kontrahenci WHERE id = ?"), {id});
  std::optional<KontrahentEntry> entry;
  if (!rs->Eof()) entry = EntryFromRow(*rs);
  CloseRecordset(rs);
  return entry;
}

// Sorted by name for display, with id as the tie-break so that namesakes keep a fixed order. The
// fields are read by position, so the SELECT must keep id first and nazwisko second.
QVector<OsobaEntry> LoadOsoby(db::Database& db, qint64 kontrahentId) {
  QVector<OsobaEntry> osoby;
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral(
          "SELECT id, nazwisko FROM kontrahenci_kontakt WHERE id_kontrahent = ? ORDER BY nazwisko, id"),
      {kontrahentId});
  for (; !rs->Eof(); rs->MoveNext()) osoby.append({rs->Field(0).toLongLong(), NzStr(rs->Field(1))});
  CloseRecordset(rs);
  return osoby;
}

int FindKontrahentEntry(const QVector<KontrahentEntry>& list, const QString& typed, bool byNip) {
  // Any string starts with the empty string, so without this test an empty box would select the
  // first contractor.
  if (typed.isEmpty()) return -1;
  for (int i = 0; i < list.size(); ++i) {
    const QString& field = byNip ? list[i].nip : list[i].nazwisko;
    if (field.startsWith(typed, Qt::CaseInsensitive)) return i;
  }
  return -1;
}

// ---- The contractor record of the editor ----

const std::array<const char*, kPoleCount> kPoleColumns = {
    "nazwisko", "ulica",   "miejscowosc", "tel",           "fax",   "kom", "nip",
    "regon",    "pesel",   "nr_konta",    "bank",          "email", "www", "notatki",
    "bic",      "k_nazwa", "k_ulica",     "k_miejscowosc", "k_kod", "kod", "symbol"};

// The case numbers are positions in kPoleColumns, so moving a column there means moving its case
// here. For example, position 6 (nip) has no case and gets 255.
int PoleMaxLength(int pole) {
  switch (pole) {
    case 3:   // tel
    case 4:   // fax
    case 5:   // kom
    case 7:   // regon
    case 8:   // pesel
    case 9:   // nr_konta
    case 10:  // bank
      return 50;
    case 13:  // notatki, a memo
      return 0;
    default:
      return 255;
  }
}

std::optional<KontrahentRecord> ReadKontrahent(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM kontrahenci WHERE id = ?"), {id});
  std::optional<KontrahentRecord> record;
  if (!rs->Eof()) {
    KontrahentRecord r;
    r.id = rs->Field(QStringLiteral("id")).toLongLong();
    r.kat = rs->Field(QStringLiteral("kat")).toLongLong();
    for (int i = 0; i < kPoleCount; ++i) {
      const QString column = QString::fromLatin1(kPoleColumns[size_t(i)]);
      // A column the table lacks is skipped, which leaves that box at its default and the other
      // positions unshifted.
      if (rs->HasField(column)) r.pole[size_t(i)] = NzStr(rs->Field(column));
    }
    const QVariant data = rs->Field(QStringLiteral("data"));
    if (data.isValid() && !data.isNull()) r.data = data.toDateTime();
    record = r;
  }
  CloseRecordset(rs);
  return record;
}

// An id of -1 inserts; any other id updates that row, and nullopt means the row is gone. The id
// and kat parameters decide, not the fields of the same name in record. kat is written only on
// insert, so saving an existing contractor leaves its kat as stored.
std::optional<qint64> SaveKontrahent(db::Database& db, qint64 id, qint64 kat, const KontrahentRecord& record,
                                     const recordmark::Mark& read) {
  db::Transaction transaction(db);
  QStringList columns;
  QVariantList values;
  // Columns and values grow in parallel, and the placeholders are bound by position, so whatever
  // is added to one list must be added to the other at the same point.
  for (int i = 0; i < kPoleCount; ++i) {
    columns << QString::fromLatin1(kPoleColumns[size_t(i)]);
    values << record.pole[size_t(i)];
  }
  columns << QStringLiteral("data");
  // An invalid date goes in as NULL, matching ReadKontrahent, which leaves the date unset when it
  // finds NULL.
  values << (record.data.isValid() ? QVariant(record.data) : QVariant());
  qint64 savedId = id;
  if (id == -1) {
    columns << QStringLiteral("kat");
    values << kat;
    // One question mark is made per column: 21 boxes plus data and kat give 23, the same number as
    // the bound values.
    db.Execute(QStringLiteral("INSERT INTO kontrahenci (%1) VALUES (%2)")
                   .arg(columns.join(QStringLiteral(", ")),
                        QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
               values);
    savedId = db.LastInsertId();
  } else {
    if (!db.Scalar(QStringLiteral("SELECT COUNT(*) FROM kontrahenci WHERE id = ?"), {id}).toLongLong())
      return std::nullopt;
    // Must come before the UPDATE and inside the same transaction; afterwards the row would hold
    // the new values and no longer be comparable with the mark.
    recordmark::CheckUnchanged(db, read, QStringLiteral("kontrahenci"), QStringLiteral("id"), id, {},
                               recordmark::DataTexts());
    // The id goes last because the WHERE placeholder follows those of the SET list.
    values << id;
    // The join puts " = ?, " between the names and the template adds the final " = ?": nazwisko
    // and ulica would become "nazwisko = ?, ulica = ?".
    db.Execute(QStringLiteral("UPDATE kontrahenci SET %1 = ? WHERE id = ?")
                   .arg(columns.join(QStringLiteral(" = ?, "))),
               values);
  }
  transaction.Commit();
  return savedId;
}

QString MailtoText(const QString& address) { return QStringLiteral("mailto:") + EncodedMailAddress(address); }

// The ids share one transaction and are committed together. An id without a row matches nothing
// and doesn't stop the rest.
void DeleteKontrahenci(db::Database& db, const QList<qint64>& ids) {
  db::Transaction transaction(db);
  for (qint64 id : ids) db.Execute(QStringLiteral("DELETE FROM kontrahenci WHERE id = ?"), {id});
  transaction.Commit();
}

// Separates a missing contractor (nullopt) from one whose kat is NULL, which comes back as 0.
std::optional<qint64> KontrahentKat(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT kat FROM kontrahenci WHERE id = ?"), {id});
  std::optional<qint64> kat;
  if (!rs->Eof()) kat = rs->Field(0).toLongLong();
  CloseRecordset(rs);
  return kat;
}

// ---- Contact persons ----

namespace {

// Selecting the constant 1 means a null result can only stand for "no row", not for an empty
// column. The table name can't be bound as a parameter and is pasted into the SQL, so pass only
// fixed names, as the callers here do.
bool Exists(db::Database& db, const QString& table, qint64 id) {
  return !db.Scalar(QStringLiteral("SELECT 1 FROM \"%1\" WHERE id = ?").arg(table), {id}).isNull();
}

// The owner, id_kontrahent, isn't copied from the row, which is why SaveOsoba takes the
// contractor's id separately.
OsobaRecord OsobaFromRow(const db::Recordset& rs) {
  OsobaRecord o;
  o.id = rs.Field(QStringLiteral("id")).toLongLong();
  o.nazwisko = NzStr(rs.Field(QStringLiteral("nazwisko")));
  o.stanowisko = NzStr(rs.Field(QStringLiteral("stanowisko")));
  o.telefon = NzStr(rs.Field(QStringLiteral("telefon")));
  o.email = NzStr(rs.Field(QStringLiteral("email")));
  return o;
}

}  // namespace

// Ordered by id, unlike LoadOsoby, so positions in the two lists can't be used interchangeably.
QVector<OsobaRecord> LoadOsobyFull(db::Database& db, qint64 kontrahentId) {
  QVector<OsobaRecord> osoby;
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT * FROM kontrahenci_kontakt WHERE id_kontrahent = ? ORDER BY id"),
      {kontrahentId});
  for (; !rs->Eof(); rs->MoveNext()) osoby.append(OsobaFromRow(*rs));
  CloseRecordset(rs);
  return osoby;
}

std::optional<OsobaRecord> ReadOsoba(db::Database& db, qint64 id) {
  db::RecordsetPtr rs =
      db.OpenRecordset(QStringLiteral("SELECT * FROM kontrahenci_kontakt WHERE id = ?"), {id});
  std::optional<OsobaRecord> osoba;
  if (!rs->Eof()) osoba = OsobaFromRow(*rs);
  CloseRecordset(rs);
  return osoba;
}

// Here 0 marks a new person, not -1 as for contractors. kontrahentId is used only by the insert;
// an update leaves the person with the present owner. nullopt means the person no longer exists.
std::optional<qint64> SaveOsoba(db::Database& db, qint64 kontrahentId, const OsobaRecord& osoba,
                                const recordmark::Mark& read) {
  db::Transaction transaction(db);
  qint64 id = osoba.id;
  if (id != 0) {
    if (!Exists(db, QStringLiteral("kontrahenci_kontakt"), id)) return std::nullopt;
    rowset::CheckRows(db, read, QStringLiteral("kontrahenci_kontakt"), {id});
  }
  if (id == 0) {
    db.Execute(QStringLiteral(
                   "INSERT INTO kontrahenci_kontakt (id_kontrahent, nazwisko, stanowisko, telefon, email) "
                   "VALUES (?, ?, ?, ?, ?)"),
               {kontrahentId, osoba.nazwisko, osoba.stanowisko, osoba.telefon, osoba.email});
    id = db.LastInsertId();
  } else {
    const int changed = db.Execute(
        QStringLiteral("UPDATE kontrahenci_kontakt SET nazwisko = ?, stanowisko = ?, telefon = ?, email = ? "
                       "WHERE id = ?"),
        {osoba.nazwisko, osoba.stanowisko, osoba.telefon, osoba.email, id});
    // No row matched, so there is nothing to commit and the caller learns that the person is gone.
    if (changed == 0) return std::nullopt;
  }
  transaction.Commit();
  return id;
}

void DeleteOsoba(db::Database& db, qint64 id) {
  db.Execute(QStringLiteral("DELETE FROM kontrahenci_kontakt WHERE id = ?"), {id});
}

// ---- Events and their scheduler twins ----

QStringList EventKinds() {
  return {QStringLiteral("Spotkanie"), QStringLiteral("Telefon"), QStringLiteral("Uwaga"),
          QStringLiteral("Kontrahent nie opłacił faktury"), QStringLiteral("Szybko opłacona faktura")};
}

namespace {

// parent holds the contractor's id as text, so queries bind it as a string and SaveEvent converts
// it with IdFromText before looking up the name.
EventRecord EventFromRow(const db::Recordset& rs) {
  EventRecord e;
  e.id = rs.Field(QStringLiteral("id")).toLongLong();
  e.parent = NzStr(rs.Field(QStringLiteral("parent")));
  e.rodzaj = NzStr(rs.Field(QStringLiteral("rodzaj")));
  e.data = rs.Field(QStringLiteral("data")).toDateTime();
  e.tresc = NzStr(rs.Field(QStringLiteral("tresc")));
  e.img = rs.Field(QStringLiteral("img")).toLongLong();
  return e;
}

// The stored text of a date down to the hour, as the delete compares it.
QString HourText(const QDateTime& data) { return data.toString(QStringLiteral("yyyy-MM-dd HH")); }

}  // namespace

// Newest first; events with the same time are ordered by id, the highest first.
QVector<EventRecord> LoadEvents(db::Database& db, const QString& parent) {
  QVector<EventRecord> events;
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT * FROM kontrahenci_events WHERE parent = ? ORDER BY data DESC, id DESC"),
      {parent});
  for (; !rs->Eof(); rs->MoveNext()) events.append(EventFromRow(*rs));
  CloseRecordset(rs);
  return events;
}

std::optional<EventRecord> ReadEvent(db::Database& db, qint64 id) {
  db::RecordsetPtr rs =
      db.OpenRecordset(QStringLiteral("SELECT * FROM kontrahenci_events WHERE id = ?"), {id});
  std::optional<EventRecord> event;
  if (!rs->Eof()) event = EventFromRow(*rs);
  CloseRecordset(rs);
  return event;
}

QString EventHeader(const QDateTime& data, const QString& rodzaj) {
  return vb::FormatDate(data, QStringLiteral("dd.mm.yyyy, hh:mm")) + QStringLiteral(": ") + rodzaj;
}

// Rounds down, never up: 14:29 becomes 14:00 and 14:45 becomes 14:30, with seconds dropped. The
// result therefore stays within the same hour, which DeleteEvent relies on.
QDateTime HalfHour(const QDateTime& data) {
  const QTime t = data.time();
  return QDateTime(data.date(), QTime(t.hour(), t.minute() >= 30 ? 30 : 0, 0));
}

// Needs the event as it was stored, before any edits, since a changed kind, text or time would no
// longer match. Returns 0 when there is no twin, and the lowest id when several match.
qint64 FindTwin(db::Database& db, const EventRecord& event) {
  return db
      .Scalar(QStringLiteral("SELECT id FROM terminarz WHERE data = ? AND temat = ? AND tresc = ? "
                             "AND kontrahent_id = ? ORDER BY id LIMIT 1"),
              {HalfHour(event.data), event.rodzaj, event.tresc, event.parent})
      .toLongLong();
}

// A text column gives its declared size, or 255 if none is declared. A column of another type, or
// no such column, gives 0.
int TwinTresciMax(db::Database& db) {
  for (const db::FieldDef& field : db.Fields(QStringLiteral("terminarz")))
    if (field.name.compare(QLatin1String("tresc"), Qt::CaseInsensitive) == 0)
      return field.type == db::dbText ? (field.size > 0 ? field.size : 255) : 0;
  return 0;
}

// Event and twin are written in one transaction so that neither changes alone. stored is set only
// after the commit, so a caller must test it before using the rest of the result.
EventSaved SaveEvent(db::Database& db, const EventSave& save) {
  const EventRecord& e = save.event;
  EventSaved saved;
  db::Transaction transaction(db);
  const qint64 img = save.pictureEntry;
  if (e.id != 0) {
    if (!Exists(db, QStringLiteral("kontrahenci_events"), e.id)) return saved;
    rowset::CheckRows(db, save.odczyt, QStringLiteral("kontrahenci_events"), {e.id});
  }
  // The twin is another window's record too: the plan window may have
  // moved or deleted it since this dialog found it.
  if (save.twinId > 0 && (save.twin || Exists(db, QStringLiteral("terminarz"), save.twinId)))
    recordmark::CheckUnchanged(db, save.odczyt, QStringLiteral("terminarz"), QStringLiteral("id"),
                               save.twinId, {}, recordmark::DataTexts());
  // The checks on both event and twin stand above the first write, so a conflict on the twin shows
  // before the event is touched. parent isn't in the UPDATE: an edited event stays with its
  // contractor.
  if (e.id != 0) {
    const int changed = db.Execute(
        QStringLiteral("UPDATE kontrahenci_events SET rodzaj = ?, tresc = ?, img = ?, data = ? WHERE id = ?"),
        {e.rodzaj, e.tresc, img, e.data, e.id});
    if (changed == 0) return saved;
    saved.id = e.id;
  } else {
    db.Execute(
        QStringLiteral(
            "INSERT INTO kontrahenci_events (parent, rodzaj, tresc, img, data) VALUES (?, ?, ?, ?, ?)"),
        {e.parent, e.rodzaj, e.tresc, img, e.data});
    saved.id = db.LastInsertId();
  }
  if (save.twin) {
    // Stays empty when parent isn't a number or its contractor no longer exists; the twin is still
    // written.
    QString nazwa;
    if (const std::optional<qint64> parentId = IdFromText(e.parent))
      nazwa = NzStr(db.Scalar(QStringLiteral("SELECT nazwisko FROM kontrahenci WHERE id = ?"), {*parentId}));
    // The order serves both the UPDATE's SET list and the INSERT's first six columns. Time and
    // picture differ from the event's own: an event at 14:45 with picture entry 2 keeps 14:45 and
    // img 2, while its twin gets 14:30 and ikona 3. FindTwin counts on that rounding.
    const QVariantList values{nazwa, e.parent, e.rodzaj, e.tresc, HalfHour(e.data), save.pictureEntry + 1};
    int changed = 0;
    if (save.twinId != 0)
      changed =
          db.Execute(QStringLiteral("UPDATE terminarz SET kontrahent = ?, kontrahent_id = ?, temat = ?, "
                                    "tresc = ?, data = ?, ikona = ? WHERE id = ?"),
                     QVariantList(values) << save.twinId);
    // Covers both an event that had no twin and an update that matched no row.
    if (changed == 0)
      db.Execute(
          QStringLiteral("INSERT INTO terminarz (kontrahent, kontrahent_id, temat, tresc, data, ikona, "
                         "cykl, informuj, zrobiono, stan) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, 0)"),
          values);
    saved.twinChanged = true;
  } else if (save.twinId > 0) {
    // If the twin has already gone, this matches nothing, yet twinChanged is still set.
    db.Execute(QStringLiteral("DELETE FROM terminarz WHERE id = ?"), {save.twinId});
    saved.twinChanged = true;
  }
  transaction.Commit();
  saved.stored = true;
  return saved;
}

EventDeleted DeleteEvent(db::Database& db, qint64 eventId) {
  EventDeleted deleted;
  db::Transaction transaction(db);
  // The stored event is read first because its values, not those on screen, identify the twin.
  // Times are compared by the first 13 characters, down to the hour: an event at 14:45 and its
  // twin at 14:30 both end in " 14". Only the first match by id is removed.
  if (const std::optional<EventRecord> e = ReadEvent(db, eventId)) {
    db::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral(
            "SELECT id, data FROM terminarz WHERE substr(data, 1, 13) = ? AND temat = ? AND tresc = ? "
            "AND kontrahent_id = ? ORDER BY id LIMIT 1"),
        {HourText(e->data), e->rodzaj, e->tresc, e->parent});
    if (!rs->Eof()) {
      // The twin's id and day are copied out before the recordset closes; the day goes back to the
      // caller, as the row is about to disappear.
      const qint64 twinId = rs->Field(0).toLongLong();
      deleted.twinDay = rs->Field(1).toDateTime().date();
      CloseRecordset(rs);
      db.Execute(QStringLiteral("DELETE FROM terminarz WHERE id = ?"), {twinId});
      deleted.twinDeleted = true;
    }
    CloseRecordset(rs);
  }
  db.Execute(QStringLiteral("DELETE FROM kontrahenci_events WHERE id = ?"), {eventId});
  transaction.Commit();
  return deleted;
}

// ---- The picker's result ----

PickerResult PickerChoice(const QVector<PickerRow>& rows, int current, bool multiSelect) {
  QStringList ids;
  QStringList names;
  auto take = [&](const PickerRow& row) {
    ids << QString::number(row.id);
    // The semicolon separates the joined names, so it is removed from the names themselves. Rows 3
    // "A;B" and 7 "C" give "3;7" and "AB;C", and position n means the same row in both strings.
    names << QString(row.text).remove(QLatin1Char(';'));
  };
  // Multi-select follows the order of the rows and ignores current. Single mode ignores the
  // selected flags, and a current of -1 or past the end gives two empty strings.
  if (multiSelect) {
    for (const PickerRow& row : rows)
      if (row.selected) take(row);
  } else if (current >= 0 && current < rows.size()) {
    take(rows[current]);
  }
  return {ids.join(QLatin1Char(';')), names.join(QLatin1Char(';'))};
}

}  // namespace kontrahenci
