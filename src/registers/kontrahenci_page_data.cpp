/*
 * Reads and writes the company database for the contractors page, its summary window and its
 * events list. The functions hold no state: each gets the connection and its ids or filter, and
 * hands back plain values ready to show. Ids, amounts and dates travel as query parameters; the
 * events list alone adds a condition as SQL text, taken from kEventsTabs.
 */
#include "registers/kontrahenci_page_data.h"

#include <QStringList>

#include "database/tables_columns.h"
#include "registers/kontrahenci_data.h"
#include "registers/register_rows.h"
#include "shared/state.h"

namespace kontrahenci {

std::optional<qint64> DuplicateKontrahent(db::Database& db, qint64 id) {
  return CopyRecord(db, QStringLiteral("kontrahenci"), id);
}

std::optional<QString> ClipboardText(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral(
          "SELECT nazwisko, ulica, kod, miejscowosc, nip, tel, kom, fax FROM kontrahenci WHERE id = ?"),
      {id});
  // Tested before a field is read, since an empty result has no current row.
  if (rs->Eof()) return std::nullopt;
  auto f = [&](const char* name) { return NzStr(rs->Field(QString::fromLatin1(name))); };
  const QString crlf = QStringLiteral("\r\n");
  const QString nip = f("nip");
  QString text =
      f("nazwisko") + crlf + f("ulica") + crlf + f("kod") + QLatin1Char(' ') + f("miejscowosc") + crlf;
  // Without a NIP the line stays, only empty, so the block has eight lines either way: name,
  // street, code and town, NIP, a blank one, and three numbers.
  text += (nip.isEmpty() ? QString() : QStringLiteral("NIP: ") + nip) + crlf + crlf;
  text += QStringLiteral("telefon: ") + f("tel") + crlf;
  text += QStringLiteral("komórka: ") + f("kom") + crlf;
  text += QStringLiteral("fax: ") + f("fax") + crlf;
  rs->Close();
  return text;
}

void BulkDiscount(db::Database& db, const QList<qint64>& kontrahenci, const QList<qint64>& towary,
                  double procent, const QDate& today) {
  // Stored as text with a midnight time, for example "2024-03-05 00:00:00".
  const QString data = today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
  db::Transaction transaction(db);
  // Three contractors and four goods make twelve pairs and so twelve new rows. The delete removes
  // every discount the pair had, under whatever name, so one row remains per pair even if an id is
  // repeated. An empty list on either side writes nothing.
  for (qint64 kontrahent : kontrahenci) {
    for (qint64 towar : towary) {
      db.Execute(QStringLiteral("DELETE FROM towar_rabaty WHERE id_kontrahent = ? AND id_towar = ?"),
                 {kontrahent, towar});
      db.Execute(
          QStringLiteral("INSERT INTO towar_rabaty (id_towar, nazwa, procent, id_osoba, id_kontrahent, data) "
                         "VALUES (?, ?, ?, 0, ?, ?)"),
          {towar, QString::fromUtf8(kRabatAutoNazwa), procent, kontrahent, data});
    }
  }
  // Reached only after the last pair; an exception on the way leaves the loop before the commit.
  transaction.Commit();
}

std::array<ZestawienieSuma, 2> Zestawienie(db::Database& db, qint64 kontrahentId,
                                           const std::optional<QDate>& month) {
  std::array<ZestawienieSuma, 2> result;
  // TOTAL gives 0.0 over no rows where SUM would give NULL, so a contractor without invoices shows
  // zeros.
  QString sql = QStringLiteral(
      "SELECT COUNT(*), TOTAL(netto), TOTAL(brutto) FROM faktury WHERE proforma = 0 AND szablon = 0 "
      "AND id_kontrahent = ? AND rodzaj = ?");
  // The order follows the question marks: contractor, kind, then the month if there is one. The 0
  // only holds the place that the loop fills with each kind.
  QVariantList params{kontrahentId, 0};
  if (month) {
    // The first seven characters of a stored date are its year and month, so "2024-03-15" matches
    // "2024-03" and the day plays no part.
    sql += QStringLiteral(" AND substr(data_wystawienia, 1, 7) = ?");
    params.append(month->toString(QStringLiteral("yyyy-MM")));
  }
  for (int kind = 0; kind < 2; ++kind) {
    params[1] = kind;
    db::RecordsetPtr rs = db.OpenRecordset(sql, params);
    result[kind] = ZestawienieSuma{rs->Field(0).toLongLong(),
                                   companydb::Read(rs->Field(1), companydb::faktury::netto).Summed(),
                                   companydb::Read(rs->Field(2), companydb::faktury::brutto).Summed()};
    rs->Close();
  }
  return result;
}

QString KontrahentNazwa(db::Database& db, qint64 id) {
  return NzStr(db.Scalar(QStringLiteral("SELECT nazwisko FROM kontrahenci WHERE id = ?"), {id}));
}

// Each condition is placed straight after WHERE, so the tab without a limit needs "1=1" to keep
// the statement valid.
const std::array<EventsTab, 4> kEventsTabs{{
    {"Ostatni tydzien", "datediff('d', kontrahenci_events.data, NOW()) <= 7"},
    {"Ostatni miesiąc", "datediff('d', kontrahenci_events.data, NOW()) <= 30"},
    {"Ostatni rok", "datediff('m', kontrahenci_events.data, NOW()) <= 12"},
    {"Wszystkie", "1=1"},
}};

QVector<EventsListRow> LoadEventsList(db::Database& db, const QString& condition) {
  // The condition is one of the fixed tab texts; the stored-query path runs
  // it with the VB date functions.
  db::RecordsetPtr rs = db.OpenStoredQuery(
      QStringLiteral("SELECT kontrahenci_events.id, kontrahenci_events.data, kontrahenci.nazwisko, "
                     "kontrahenci_events.tresc, kontrahenci_events.img, kontrahenci_events.rodzaj "
                     "FROM kontrahenci_events INNER JOIN kontrahenci "
                     "ON kontrahenci_events.parent = CAST(kontrahenci.id AS TEXT) WHERE ") +
      condition + QStringLiteral(" ORDER BY kontrahenci_events.data DESC"));
  QVector<EventsListRow> rows;
  for (; !rs->Eof(); rs->MoveNext()) {
    // Fields are read by position, so a change to the SELECT list must be carried over to these
    // numbers.
    EventsListRow row;
    row.id = rs->Field(0).toLongLong();
    row.data = rs->Field(1).toDateTime();
    row.nazwisko = NzStr(rs->Field(2));
    row.tresc = NzStr(rs->Field(3));
    row.img = rs->Field(4).toLongLong();
    row.rodzaj = NzStr(rs->Field(5));
    rows.append(row);
  }
  rs->Close();
  return rows;
}

}  // namespace kontrahenci
