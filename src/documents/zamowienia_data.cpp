/*
 * Holds the database side of the three document kinds: the list's filter, deletion, the note of
 * what an order has already issued, and the numbering. Keys picks the tables and option names of a
 * kind, and the functions build their SQL from them. Numbering starts from LoadNumbering, which
 * reads the options table; ProposeCounter and FreeCounter make an offer from that state,
 * NumerDoZapisu settles the number at the save and WriteCounter stores the counter. The state is
 * read again at each of the database steps, so a counter another instance moved meanwhile is taken
 * into account.
 */
#include "documents/zamowienia_data.h"

#include <QDateTime>
#include <QStringList>
#include <cmath>

#include "invoices/faktury_new_data.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/numbering.h"
#include "shared/state.h"

namespace zamowienia {
namespace {

// Table names, column names and the rows condition go into the SQL text itself, so they must stay
// constants written here; values from outside are bound as parameters instead.
struct KindKeys {
  const char* table;
  const char* linesTable;  // nullptr: no lines
  const char* linesParent;
  const char* numberKey;
  const char* lastKey;
  const char* seededLast;
  // The rows of the table that are documents of the kind (the statements'
  // table also holds rows that are not statements), as its lookup of a
  // duplicate number reads them.
  const char* rows;
};

// The kind's number is the index, with no range check, so the entries must keep the order of the
// Kind values. A rows condition of "1" is true for every row, which lets the queries put it after
// WHERE or AND without a special case.
const KindKeys& Keys(Kind kind) {
  static const KindKeys keys[3] = {
      {"zlecenia", nullptr, nullptr, "zlecenia_numer", "zlecenia_last", "2006-04-10", "1"},
      {"zestawienia", "zestawienia_pola", "id_zestawienie", "zestawienia_numer", "zestawienia_last",
       "2006-04-22", "zamowienie = 0"},
      {"zamowienia", "zamowienia_pola", "id_parent", "zamowienia_numer", "zamowienia_last", "2006-04-22",
       "1"},
  };
  return keys[int(kind)];
}

// A range bound: a date text, taken with its time; a bare date is 00:00:00.
QDateTime RangeBound(const QString& text) {
  const QDateTime value = vb::CDate(QVariant(text));
  if (!value.isValid()) throw db::Error(13, QStringLiteral("Niezgodność typów"));
  return value;
}

// A year or month compared with YEAR() or MONTH(): a number when it reads
// as one, so that "3" matches March; other text matches nothing.
QVariant PartValue(const QString& text) {
  bool ok = false;
  const qint64 number = text.trimmed().toLongLong(&ok);
  return ok ? QVariant(number) : QVariant(text);
}

// The option's text, or nothing when the row is missing.
std::optional<QString> Option(db::Database& db, const char* name) {
  // Should a name occur twice, the row with the lowest rowid counts. A missing row gives nullopt,
  // which the callers turn into their default.
  db::RecordsetPtr rs =
      db.OpenRecordset(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ? ORDER BY rowid LIMIT 1"),
                       {QString::fromLatin1(name)});
  if (rs->Eof()) return std::nullopt;
  return NzStr(rs->Field(0));
}

// The whole part of a number text; nothing for other text.
std::optional<qint64> WholePart(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const stored::Number number = stored::FromText(text->trimmed(), stored::Kind::Counter);
  const double value = number.Summed();
  // The range is checked before the cast, because converting a double outside the range of qint64
  // is undefined. The floor rounds downwards, so 2.7 gives 2 and -1.5 gives -2.
  if (!number.IsNumber() || !std::isfinite(value) || std::fabs(value) > 9.2e18) return std::nullopt;
  return qint64(std::floor(value));
}

// A truth value as VB reads it from text: a number (not 0 is true) or
// "True"/"False"; nothing for other text.
std::optional<bool> TruthValue(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  const stored::Number number = stored::FromText(t, stored::Kind::None);
  if (!number.IsNumber()) return std::nullopt;
  return number.Summed() != 0;
}

}  // namespace

// Any index other than 0 and 1, a negative one included, means Zamowienia.
Kind KindOf(int index) { return index == 0 ? Zlecenia : index == 1 ? Zestawienia : Zamowienia; }

QString ColumnSetName(Kind kind) {
  static const char* const names[3] = {"Zlecenia", "Zestawienia do zleceń", "Zamówienia"};
  // The names hold Polish letters and are read as UTF-8; the Latin-1 reading used for the table
  // names would garble them. Their order must follow the Kind values, as in Keys.
  return QString::fromUtf8(names[int(kind)]);
}

QString StatusWord(Kind kind) {
  static const char* const words[3] = {"zleceń", "zestawień", "zamówień"};
  return QString::fromUtf8(words[int(kind)]);
}

QString StatusCount(Kind kind, int count) {
  return QStringLiteral("Ilość ") + StatusWord(kind) + QStringLiteral(" w wybranym przedziale czasu: ") +
         QString::number(count);
}

// Builds the bare condition without the word WHERE; with no field filled in, sql is empty and the
// caller must leave the WHERE out. Parameters are bound by position, so each part has to append
// its values in the order of its question marks. Option 0 filters by year and month, any other
// option by the two date bounds, and the contractors apply to both.
Condition BuildListFilter(const ListFilter& filter) {
  Condition c;
  QStringList parts;
  if (filter.option == 0) {
    bool yearOk = false;
    const int year = filter.firstYear.trimmed().toInt(&yearOk);
    yearOk = yearOk && year >= 100 && year <= 9999;
    if (yearOk) {
      // The year as a range of dates: cheaper than YEAR() on every row.
      parts << QStringLiteral("data >= ? AND data < ?");
      // The upper bound is the first moment of the next year and is itself excluded: "2024" takes
      // everything from 2024-01-01 00:00 up to, but not including, 2025-01-01 00:00, so a document
      // late on 31 December is still found.
      c.params << QDateTime(QDate(year, 1, 1), QTime(0, 0)) << QDateTime(QDate(year + 1, 1, 1), QTime(0, 0));
    } else if (!filter.firstYear.isEmpty()) {
      // Text that is no year from 100 to 9999 ends here. It still restricts the list, so a
      // mistyped year shows no documents rather than all of them.
      parts << QStringLiteral("YEAR(data) = ?");
      c.params << PartValue(filter.firstYear);
    }
    // The month works without a year too: "3" alone finds March of every year.
    if (!filter.firstMonth.isEmpty()) {
      parts << QStringLiteral("MONTH(data) = ?");
      c.params << PartValue(filter.firstMonth);
    }
  } else {
    if (!filter.dateFrom.isEmpty()) {
      parts << QStringLiteral("data >= ?");
      c.params << RangeBound(filter.dateFrom);
    }
    // The bound is a moment, not a whole day: "2024-03-31" takes documents up to 00:00 of that
    // day, "2024-03-31 23:59:59" those of the day as well.
    if (!filter.dateTo.isEmpty()) {
      parts << QStringLiteral("data <= ?");
      c.params << RangeBound(filter.dateTo);
    }
  }
  if (!filter.kontrahenci.isEmpty()) {
    QStringList marks;
    // One question mark per id: "12;7" becomes IN (?,?) with 12 and 7 bound in that order.
    for (const QString& id : filter.kontrahenci.split(QLatin1Char(';'))) {
      marks << QStringLiteral("?");
      c.params << id;
    }
    parts << QStringLiteral("id_kontrahent IN (%1)").arg(marks.join(QLatin1Char(',')));
  }
  c.sql = parts.join(QStringLiteral(" AND "));
  return c;
}

namespace {

// Order 15 has the key "zamowienie_wydanie:15". Noting, reading and deleting all go through this
// function, so that they meet on the same row; with another spelling the notes already stored
// would no longer be found.
QString WydanieKey(qint64 zamowienieId) {
  return QStringLiteral("zamowienie_wydanie:") + QString::number(zamowienieId);
}

}  // namespace

// All ids go in one transaction, committed after the last. The result holds just the ids whose
// document row was really removed, so an id that was already gone is left out.
QList<qint64> UsunDokumenty(db::Database& db, Kind kind, const QList<qint64>& ids) {
  const KindKeys& k = Keys(kind);
  const QString table = QString::fromLatin1(k.table);
  QList<qint64> deleted;
  db::Transaction transaction(db);
  for (qint64 id : ids) {
    if (k.linesTable)
      db.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                     .arg(QString::fromLatin1(k.linesTable), QString::fromLatin1(k.linesParent)),
                 {id});
    // The note hangs on the order's id alone. Left behind, it would make a later order with the
    // same id look as if its goods had been issued.
    if (kind == Zamowienia)
      db.Execute(QStringLiteral("DELETE FROM options WHERE nazwa = ?"), {WydanieKey(id)});
    if (db.Execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id}) > 0) deleted << id;
  }
  transaction.Commit();
  return deleted;
}

void ZanotujWydanie(db::Database& db, qint64 zamowienieId, Wydanie dokument, qint64 dokumentId) {
  const QString key = WydanieKey(zamowienieId);
  QStringList noted = NzStr(db.Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"), {key}))
                          .split(QLatin1Char(';'), Qt::SkipEmptyParts);
  // The newest document goes to the end, its letter telling Wydano which table to search: invoice
  // 12 followed by warehouse document 7 reads "F12;W7". The shortening below removes from the
  // front and stops at one entry, so the document just noted is kept.
  noted.append((dokument == Wydanie::Faktura ? QStringLiteral("F") : QStringLiteral("W")) +
               QString::number(dokumentId));
  // The column holds 255 characters: the oldest documents give way.
  while (noted.size() > 1 && noted.join(QLatin1Char(';')).size() > 255) noted.removeFirst();
  db.Execute(QStringLiteral("INSERT OR REPLACE INTO options (nazwa, wartosc) VALUES (?, ?)"),
             {key, noted.join(QLatin1Char(';'))});
}

// Answers with the first noted document that still exists. With "F12;W7" and invoice 12 deleted,
// it names warehouse document 7; when none is left, the order counts as not issued.
std::optional<QString> Wydano(db::Database& db, qint64 zamowienieId) {
  const QStringList noted = NzStr(db.Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"),
                                            {WydanieKey(zamowienieId)}))
                                .split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (const QString& entry : noted) {
    bool ok = false;
    const qint64 id = entry.mid(1).toLongLong(&ok);
    if (!ok) continue;
    if (entry.startsWith(QLatin1Char('F'))) {
      // IFNULL turns a missing number into an empty text, so a document without a number still
      // counts as existing and only an absent row gives an invalid value.
      const QVariant numer =
          db.Scalar(QStringLiteral("SELECT IFNULL(numer, '') FROM faktury WHERE id = ?"), {id});
      if (numer.isValid()) return QStringLiteral("faktura nr ") + NzStr(numer);
    } else if (entry.startsWith(QLatin1Char('W'))) {
      const QVariant numer =
          db.Scalar(QStringLiteral("SELECT IFNULL(numer, '') FROM magazyn_dokumenty WHERE id = ?"), {id});
      if (numer.isValid()) return QStringLiteral("dokument WZ nr ") + NzStr(numer);
    }
  }
  return std::nullopt;
}

QString PowodBezZmianyStanu(const QString& dokument) {
  return QStringLiteral("Towar z tego zamówienia został już wydany z magazynu (") + dokument +
         QStringLiteral("), więc stan nie zostanie zmieniony ponownie, chyba że zaznaczysz to pole.");
}

// The pattern and the two settings for starting again from the beginning are shared by the three
// kinds; only the counter and its last date belong to one kind. Each option has a fallback, so an
// empty options table still gives a usable state.
NumberingState LoadNumbering(db::Database& db, Kind kind) {
  const KindKeys& k = Keys(kind);
  NumberingState s;
  s.forma = Option(db, "zlecenia_format").value_or(QStringLiteral("[nr]/[mm]/[rr]##"));
  s.zerowanie = TruthValue(Option(db, "zlecenia_zerowanie")).value_or(false);
  s.okres = QString::number(WholePart(Option(db, "zlecenia_zerowanie_okres")).value_or(0));
  const std::optional<QString> last = Option(db, k.lastKey);
  const QDateTime lastDate = last ? vb::CDate(QVariant(last->trimmed())) : QDateTime();
  // A missing date and an unreadable one are treated alike: both fall back to the kind's seeded
  // date.
  s.last = lastDate.isValid() ? lastDate.date()
                              : QDate::fromString(QString::fromLatin1(k.seededLast), Qt::ISODate);
  // The counter by the counter's reading; an unusable one ("-5", "9e18",
  // "abc") goes on from the highest number the kind's documents hold in the
  // period of the last date.
  const std::optional<QString> stored = Option(db, k.numberKey);
  // A missing counter is no unreadable one: numer keeps its initial value, nieczytelny is not set
  // here and the documents are not searched.
  if (!stored) return s;
  if (const std::optional<qint64> counter = numbering::StoredCounter(stored->trimmed())) {
    s.numer = *counter;
    return s;
  }
  s.nieczytelny = true;
  QList<numbering::StoredNumber> all;
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT numer, data FROM %1 WHERE %2 ORDER BY rowid")
                                             .arg(QString::fromLatin1(k.table), QString::fromLatin1(k.rows)));
  for (; !rs->Eof(); rs->MoveNext())
    all << numbering::StoredNumber{NzStr(rs->Field(0)), rs->Field(1).toDateTime().date()};
  rs.reset();
  // The last numbered document is the latest of the kind: its period's
  // numbers go on.
  for (const numbering::StoredNumber& n : all)
    if (n.date.isValid() && n.date > s.last) s.last = n.date;
  // The last date must be final before the periods are compared. With 2024-03-31 stored and a
  // document dated 2024-05-10, the highest number is sought in the period of 10 May.
  const numbering::Series seria = SeriaZamowien(s);
  QList<numbering::StoredNumber> ofPeriod;
  for (const numbering::StoredNumber& n : all)
    if (numbering::SamePeriod(seria, s.last, n.date)) ofPeriod << n;
  s.numer = numbering::HighestCounter(s.forma, ofPeriod);
  return s;
}

// Only works out an offer and writes nothing, so two instances can be offered the same number;
// NumerDoZapisu settles that at the save.
qint64 ProposeCounter(const NumberingState& state, const QDate& today, const std::function<bool()>& ask) {
  const bool passed = numbering::PeriodPassed(state.zerowanie, state.okres, state.last, today);
  return numbering::NextCounter(state.numer, passed, ask);
}

numbering::Series SeriaZamowien(const NumberingState& state) {
  return {state.numer, state.last, state.zerowanie, state.okres};
}

void WriteCounter(db::Database& db, Kind kind, qint64 offered, const QDate& documentDate, const QDate& day) {
  const KindKeys& k = Keys(kind);
  // Read afresh instead of taken from the window, since another instance may have moved the
  // counter after the offer was made.
  const NumberingState state = LoadNumbering(db, kind);
  // A document dated in another period than the counter's leaves it alone.
  if (!numbering::Counted(SeriaZamowien(state), documentDate, numbering::Today())) return;
  const qint64 counter = numbering::CounterAfterSave(
      state.numer, offered, numbering::OpensPeriod(state.zerowanie, state.okres, state.last, day), true);
  const QDate date = numbering::LastDateAfterSave(state.last, day, true);
  const auto write = [&db](const char* name, const QString& value) {
    const QString key = QString::fromLatin1(name);
    // An option that has no row yet changes nothing in the UPDATE, and only then is it inserted.
    if (db.Execute(QStringLiteral("UPDATE options SET wartosc = ? WHERE nazwa = ?"), {value, key}) == 0)
      db.Execute(QStringLiteral("INSERT INTO options (nazwa, wartosc) VALUES (?, ?)"), {key, value});
  };
  // Stored as a plain number, which also replaces a text LoadNumbering could not read, so the next
  // load need not search the documents.
  write(k.numberKey, QString::number(counter));
  // The date is written as year, month and day, independent of the computer's regional settings.
  write(k.lastKey, date.toString(QStringLiteral("yyyy-MM-dd")));
}

bool NumerZajety(db::Database& db, Kind kind, const QString& numer) {
  const KindKeys& k = Keys(kind);
  // The query selects the constant 1, so a null result can only mean that no row matched. Thanks
  // to the rows condition, a row of zestawienia with another zamowienie than 0 does not block a
  // statement's number.
  return !db.Scalar(QStringLiteral("SELECT 1 FROM %1 WHERE numer = ? AND %2 LIMIT 1")
                        .arg(QString::fromLatin1(k.table), QString::fromLatin1(k.rows)),
                    {numer})
              .isNull();
}

qint64 FreeCounter(db::Database& db, Kind kind, const QString& forma, qint64 counter, const QDate& date) {
  const KindKeys& k = Keys(kind);
  return numbering::OfferFor(
      SeriaZamowien(LoadNumbering(db, kind)), date, numbering::Today(), counter, forma,
      [&](const QDate& first, const QDate& last) {
        // The day after the last one is the excluded bound, because data carries a time: for a
        // period ending 2024-03-31 a document of 15:30 that day is still before 2024-04-01.
        return fakturynew::NumeryOkresu(
            db,
            QStringLiteral("SELECT numer, data FROM %1 WHERE %2 AND data >= ? AND data < ? ORDER BY rowid")
                .arg(QString::fromLatin1(k.table), QString::fromLatin1(k.rows)),
            {first, last.addDays(1)});
      },
      [&](const QString& numer) { return NumerZajety(db, kind, numer); });
}

std::pair<QString, qint64> NumerDoZapisu(db::Database& db, Kind kind, qint64 id, const QString& numer,
                                         std::optional<qint64> counter, const QDate& date) {
  // A stored document keeps its number, and so does a new one without a counter, whose number is
  // the text as given; the counter returned is then 0 if there was none.
  if (id >= 0 || !counter) return {numer, counter.value_or(0)};
  const NumberingState state = LoadNumbering(db, kind);
  // A candidate is formed with the document's own date and tested against the stored documents.
  // The number is not reserved here: it stays free only until somebody stores a document under it.
  const numbering::Assigned a = numbering::AssignFree(
      numer, *counter, state.numer, numbering::Counted(SeriaZamowien(state), date, numbering::Today()),
      [&](qint64 n) { return numbering::GenerujNumer(state.forma, n, date); },
      [&](const QString& n) { return NumerZajety(db, kind, n); });
  return {a.numer, a.counter};
}

QString StoredNumber(db::Database& db, Kind kind, qint64 id) {
  return NzStr(db.Scalar(
      QStringLiteral("SELECT numer FROM %1 WHERE id = ?").arg(QString::fromLatin1(Keys(kind).table)), {id}));
}

QString NumerZmienionyTekst(Kind kind, const QString& zajety, const QString& nadany) {
  switch (kind) {
    case Zlecenia:
      return numbering::NumberChangedText(QStringLiteral("inne zlecenie"), QStringLiteral("Zlecenie"), zajety,
                                          nadany);
    case Zestawienia:
      return numbering::NumberChangedText(QStringLiteral("inne zestawienie"), QStringLiteral("Zestawienie"),
                                          zajety, nadany);
    case Zamowienia:
      // Zamowienia shares the return after the switch, so the function has a result on every path.
      break;
  }
  return numbering::NumberChangedText(QStringLiteral("inne zamówienie"), QStringLiteral("Zamówienie"), zajety,
                                      nadany);
}

}  // namespace zamowienia
