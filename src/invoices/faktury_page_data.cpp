/*
 * Turns the invoice page's choices into SQL conditions, preview texts, period moves, deletions,
 * print entries and letter prefills. The functions keep nothing between calls: the database, the
 * filter or the go-to state comes in as an argument, and the result goes back as a value or
 * through the argument to be filled. SQL values travel as bound parameters, so each "?" must be
 * added in step with its value. The readers report an absent invoice with an empty optional or
 * NotFound, while the deletion throws, so that its transaction is undone as a whole. For the
 * go-to, ReadGoToInfo comes first and its result feeds both MovePeriodTo and OptionOf.
 */
#include "invoices/faktury_page_data.h"

#include <QDateTime>
#include <cmath>

#include "database/tables_columns.h"
#include "invoices/faktury_new_data.h"
#include "invoices/faktury_sumy.h"
#include "invoices/print/invoiceprint_data.h"
#include "platform/clock.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/state.h"
#include "shared/stock.h"
#include "shared/words.h"

namespace fakturypage {
namespace {

// Error 13 marks a text that does not read as the type needed: a range bound that is no date, or
// an option that is no truth value.
[[noreturn]] void ThrowTypeMismatch() { throw db::Error(13, QStringLiteral("Niezgodność typów")); }

// Raised by the deletion when an id has no row; thrown inside the transaction, it keeps the whole
// batch from being committed.
[[noreturn]] void ThrowNoRecord() { throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu.")); }

// A range bound: a date text, taken with its time; a bare date is 00:00:00.
QDateTime RangeBound(const QString& text) {
  const QDateTime value = vb::CDate(QVariant(text));
  if (!value.isValid()) ThrowTypeMismatch();
  return value;
}

// A year or month compared with YEAR() or MONTH(): a number when it reads
// as one, so that "3" matches March; other text matches nothing.
QVariant PartValue(const QString& text) {
  bool ok = false;
  // Spaces around the number are ignored, so " 3 " is bound as 3. A text such as "abc" is bound
  // unchanged.
  const qint64 number = text.trimmed().toLongLong(&ok);
  return ok ? QVariant(number) : QVariant(text);
}

// Covers both an invalid QVariant and a typed one that holds NULL. An empty text is tested
// separately where it matters, as in LoadPreview.
bool IsNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

// Equal as currency values (four decimal places).
bool SameCurrency(double a, double b) { return std::llround(a * 10000) == std::llround(b * 10000); }

}  // namespace

// Conditions are collected in parts and joined with AND at the end, while params grows in the same
// order. Moving a part without its value would shift every later "?" to the wrong value. The
// period takes one of three forms: a date range, a year and month turned into a range, or YEAR()
// and MONTH() comparisons for what cannot be turned into one.
Condition BuildListFilter(const ListFilter& filter) {
  Condition c;
  QStringList parts;
  parts << QStringLiteral("rodzaj = ?");
  // The pro-forma option (2) also lists kind 0; the proforma condition further down is what
  // separates it from sales.
  c.params << (filter.rodzajOption == 1 ? 1 : 0);
  if (filter.option == 0) {
    bool yearOk = false;
    const int year = filter.firstYear.trimmed().toInt(&yearOk);
    bool monthOk = false;
    const int month = filter.firstMonth.trimmed().toInt(&monthOk);
    // toInt accepts "13" as a number, so the range is checked as well. A month outside 1 to 12
    // must not reach QDate, which would become invalid.
    monthOk = monthOk && month >= 1 && month <= 12;
    yearOk = yearOk && year >= 100 && year <= 9999;
    if (!filter.firstYear.isEmpty() && yearOk) {
      // A year (and month) as a range of issue dates, so that the index on
      // the date serves the reload.
      const QDate first(year, monthOk && !filter.firstMonth.isEmpty() ? month : 1, 1);
      // The upper bound is the first moment of the next period and is excluded, so an invoice
      // issued at any time on the last day is still listed. Year "2024" with month "12" gives
      // 2024-12-01 up to 2025-01-01; without a month it gives 2024-01-01 up to 2025-01-01.
      const QDate next = !filter.firstMonth.isEmpty() && monthOk ? first.addMonths(1) : first.addYears(1);
      parts << QStringLiteral("data_wystawienia >= ? AND data_wystawienia < ?");
      c.params << QDateTime(first, QTime(0, 0)) << QDateTime(next, QTime(0, 0));
      // The year is usable but the month is not, so the range above covers the whole year. This
      // extra comparison keeps a month such as "13" from listing all of that year: no date has
      // month 13.
      if (!filter.firstMonth.isEmpty() && !monthOk) {
        parts << QStringLiteral("MONTH(data_wystawienia) = ?");
        c.params << PartValue(filter.firstMonth);
      }
    } else {
      // Reached when the year is empty or unusable. The two comparisons are independent: month "3"
      // without a year lists March of every year.
      if (!filter.firstYear.isEmpty()) {
        parts << QStringLiteral("YEAR(data_wystawienia) = ?");
        c.params << PartValue(filter.firstYear);
      }
      if (!filter.firstMonth.isEmpty()) {
        parts << QStringLiteral("MONTH(data_wystawienia) = ?");
        c.params << PartValue(filter.firstMonth);
      }
    }
  } else {
    // Each bound is optional, and an empty one leaves its side open. Both comparisons include the
    // bound itself, unlike the month range above.
    if (!filter.dateFrom.isEmpty()) {
      parts << QStringLiteral("data_wystawienia >= ?");
      c.params << RangeBound(filter.dateFrom);
    }
    if (!filter.dateTo.isEmpty()) {
      parts << QStringLiteral("data_wystawienia <= ?");
      c.params << RangeBound(filter.dateTo);
    }
  }
  // NULL has to be named: in SQL, NULL = 0 is not true, so rows whose flag was never set would
  // drop out of the list.
  parts << QStringLiteral("(szablon = 0 OR szablon IS NULL)");
  if (!filter.kontrahenci.isEmpty()) {
    QStringList marks;
    // Empty pieces are skipped and the rest read as whole numbers. "12;x;7" becomes id_kontrahent
    // IN (?,?) with 12 and 7 bound.
    for (const QString& id : filter.kontrahenci.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      bool ok = false;
      const qint64 value = id.trimmed().toLongLong(&ok);
      if (!ok) continue;  // no contractor has such an id
      marks << QStringLiteral("?");
      c.params << value;
    }
    // A text without a single id chooses nobody.
    parts << (marks.isEmpty() ? QStringLiteral("0 = 1")
                              : QStringLiteral("id_kontrahent IN (%1)").arg(marks.join(QLatin1Char(','))));
  }
  // A NULL flag counts as no pro-forma. The first form needs no NULL test, since NULL <> 0 is not
  // true and such rows stay out.
  parts << (filter.rodzajOption == 2 ? QStringLiteral("proforma <> 0")
                                     : QStringLiteral("(proforma = 0 OR proforma IS NULL)"));
  c.sql = parts.join(QStringLiteral(" AND "));
  return c;
}

// The value is read by the yes/no rule and any number other than zero counts as set, so both 1 and
// -1 mark a correction.
bool IsCorrection(const QVariant& korekta) {
  return stored::Read(korekta, {stored::Form::YesNo, stored::Kind::None}).Summed() != 0;
}

// Works on the texts the list shows, so a row can be marked without another query. Each doubt ends
// in false: an empty or unreadable due date, or a paid text that is no number, leaves the row
// unmarked.
bool IsOverdue(const QString& terminText, const QString& zaplaconoText, const QDate& today) {
  if (terminText.trimmed().isEmpty()) return false;
  // The payment first: most rows are told apart by it without reading a
  // date.
  const stored::Number paid = stored::FromText(zaplaconoText, stored::Kind::Rate);
  if (!paid.IsNumber() || paid.Summed() != 0) return false;
  // The list writes its dates in the short form; anything else is read as
  // a date is read.
  QDate due = vb::ReadShortDate(terminText);
  if (!due.isValid()) {
    const QDateTime read = vb::CDate(QVariant(terminText));
    if (!read.isValid()) return false;
    due = read.date();
  }
  // Strictly before today: due on 10 March, a row is not overdue on the 10th (0 days) and becomes
  // so on the 11th (1 day).
  return due.daysTo(today) > 0;
}

// The invoice row is read first, so an unknown id returns before the sums and lines are queried.
// Contact data, payment and method come from that row; the totals come from the lines.
std::optional<Preview> LoadPreview(db::Database& database, qint64 id) {
  db::RecordsetPtr rs = database.OpenRecordset(
      QStringLiteral("SELECT numer, data_wystawienia, nazwisko, ulica, miejscowosc, wplaty, sposob "
                     "FROM faktury WHERE id = ?"),
      {id});
  if (rs->Eof()) return std::nullopt;
  Preview p;
  double netto = 0;
  double brutto = 0;
  if (db::RecordsetPtr sum = DBGetSumRs(database, id); sum && !sum->Eof()) {
    const QVariant gross = sum->Field("wartosc_brutto");
    // A sum over no lines can come back NULL or empty. Both totals then stay 0, so the pane still
    // gets two amounts.
    if (!IsNull(gross) && !gross.toString().isEmpty()) {
      brutto = stored::FromDouble(gross, stored::Kind::Amount).Summed();
      netto = stored::FromDouble(sum->Field("wartosc_netto"), stored::Kind::Amount).Summed();
    }
  }
  const QVariant issued = rs->Field("data_wystawienia");
  // Without an issue date the caption keeps its separator and ends after ", ". The NULL test comes
  // first so that CDate is not given a missing date.
  p.caption = NzStr(rs->Field("numer")) + QStringLiteral(", ") +
              (IsNull(issued) ? QString() : vb::FormatDate(vb::CDate(issued), QStringLiteral("dd.mm.yyyy")));
  p.kontrahent = NzStr(rs->Field("nazwisko")) + QStringLiteral("\r\n") + NzStr(rs->Field("ulica")) +
                 QStringLiteral(", ") + NzStr(rs->Field("miejscowosc"));
  // Values an older version stored out of every bound show the mark.
  p.nettoBrutto = FormatShown(netto, QStringLiteral("0.00")) + QStringLiteral(" / ") +
                  FormatShown(brutto, QStringLiteral("0.00"));
  const double wplaty = companydb::Read(rs->Field("wplaty"), companydb::faktury::wplaty).Summed();
  // Both bounds are tested before SameCurrency because std::llround has no defined result for a
  // value too large for its type. Comparing at four decimals ignores the noise of binary
  // fractions: 123.00 and 123.00004 both become 1230000, so the invoice shows "100%".
  p.wplacono = stored::InAmountBound(wplaty) && stored::InAmountBound(brutto) && SameCurrency(brutto, wplaty)
                   ? QStringLiteral("100%")
                   : FormatShown(wplaty, QStringLiteral("0.00"));
  p.sposob = NzStr(rs->Field("sposob"));
  // Ordering by rowid gives the lines a fixed order, the same one the deletion and the export use.
  db::RecordsetPtr lines = database.OpenRecordset(
      QStringLiteral("SELECT brutto, ilosc, nazwa FROM faktury_pola WHERE kat = ? ORDER BY rowid"), {id});
  for (; !lines->Eof(); lines->MoveNext()) {
    const QVariant ilosc = lines->Field("ilosc");
    // The number read here only decides whether the mark is needed. A quantity within bounds is
    // shown as it is stored, and so is one that is no number at all.
    const stored::Number read = companydb::Read(ilosc, companydb::faktury_pola::ilosc);
    p.items << FormatShown(lines->Field("brutto"), QStringLiteral("0.00")) + QStringLiteral(" x ") +
                   (!read.IsNumber() || read.InBound() ? NzStr(ilosc) : stored::OutOfBoundMark()) +
                   QStringLiteral(" - ") + NzStr(lines->Field("nazwa"));
  }
  return p;
}

// The fields are normalized here, so that MovePeriodTo and OptionOf need no database access and no
// knowledge of how the columns are stored.
std::optional<GoToInfo> ReadGoToInfo(db::Database& database, qint64 id) {
  db::RecordsetPtr rs = database.OpenRecordset(
      QStringLiteral("SELECT data_wystawienia, rodzaj, proforma, szablon FROM faktury WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  GoToInfo info;
  // The time of day is dropped; the go-to needs just the month and year.
  info.data = vb::CDate(rs->Field("data_wystawienia")).date();
  // A whole number; a kind that is none reads as an invoice's (0).
  info.rodzaj = int(stored::Whole(stored::FromInteger(rs->Field("rodzaj"), stored::Kind::None)).value_or(0));
  info.proforma = invoiceprint::IsTrue(rs->Field("proforma"));
  return info;
}

// Returns false and leaves the state untouched only when the page already lists by that month and
// year with no contractor or debtor filter. An invoice of 5 March 2024 gives month "3" and year
// "2024", the plain numbers that BuildListFilter reads.
bool MovePeriodTo(const GoToInfo& info, GoToState& state) {
  const QString month = QString::number(info.data.month());
  const QString year = QString::number(info.data.year());
  // A date range would keep listing by its bounds while the caption named
  // the month; the go-to lists by year and month instead.
  const bool range = state.option != 0;
  if (!range && month == state.firstMonth && year == state.firstYear && state.kontrahenci.isEmpty() &&
      !state.dluznicy)
    return false;
  // The filters are cleared together with the period, because either one could hide the invoice
  // even in the right month. The range's dates are not part of this state and are not touched.
  state.option = 0;
  state.firstMonth = month;
  state.firstYear = year;
  state.kontrahenci.clear();
  state.dluznicy = false;
  // The year in this date has no effect, as "mmmm" gives just the month's name. Day 1 is used
  // because it exists in every month.
  state.caption =
      vb::FormatDate(QDate(platform::Today().year(), info.data.month(), 1), QStringLiteral("mmmm")) +
      QLatin1Char(' ') + year + QStringLiteral(", wszyscy kontrahenci");
  return true;
}

// The pro-forma flag is tested first because BuildListFilter lists pro-formas under option 2
// whatever else applies. A kind other than 1 falls back to 0, so the result is always one of the
// three options.
int OptionOf(const GoToInfo& info) { return info.proforma ? 2 : (info.rodzaj == 1 ? 1 : 0); }

// The stored text may be a word or a number, so the words are tried first. "true" in any case
// gives true, "-1" gives true and "0" gives false; other words throw instead of silently counting
// as off.
bool ReadAutoChanges(db::Database& database) {
  const QVariant value = database.Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"),
                                         {QStringLiteral("faktury_autochanges")});
  // A missing row reads as "" as the option reader gives it.
  if (IsNull(value)) ThrowTypeMismatch();
  const QString text = value.toString().trimmed();
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  const stored::Number number = stored::FromText(text, stored::Kind::None);
  if (!number.IsNumber()) ThrowTypeMismatch();
  return number.Summed() != 0;
}

// The batch succeeds or fails as one: leaving by an exception skips Commit. An id given twice also
// fails, since its row is gone by the second pass. The flag sprzedaz applies to all the ids, so
// sales and purchases must not be mixed in one call when stock is given back.
void DeleteFaktury(db::Database& database, const QList<qint64>& ids, bool stockBack, bool sprzedaz) {
  db::Transaction tx(database);
  for (qint64 id : ids) {
    db::RecordsetPtr row =
        database.OpenRecordset(QStringLiteral("SELECT numer FROM faktury WHERE id = ?"), {id});
    if (row->Eof()) ThrowNoRecord();
    // The number is taken before the record is closed, as the warehouse document below is linked
    // by number and not by the invoice's id.
    const QVariant numer = row->Field("numer");
    row->Close();
    if (stockBack) {
      // The lowest id decides when several documents carry the same number; the others stay.
      const QVariant doc = database.Scalar(
          QStringLiteral("SELECT id FROM magazyn_dokumenty WHERE faktura = ? ORDER BY id LIMIT 1"), {numer});
      db::RecordsetPtr lines = database.OpenRecordset(
          QStringLiteral("SELECT id_towar, ilosc FROM faktury_pola WHERE kat = ? ORDER BY rowid"), {id});
      // The lines are walked before they are deleted below, because their quantities are the
      // source for the stock change.
      for (; !lines->Eof(); lines->MoveNext()) {
        const QString towar = NzStr(lines->Field("id_towar")).trimmed();
        // A line without a goods id, such as one typed by hand, has no stock to change.
        if (towar.isEmpty()) continue;
        const double ilosc = companydb::Read(lines->Field("ilosc"), companydb::faktury_pola::ilosc).Summed();
        // Deleting undoes the invoice's effect: a sale of 5 adds 5 back, a purchase of 5 takes 5
        // away.
        stock::Move(database, towar, sprzedaz ? ilosc : -ilosc);
      }
      lines->Close();
      // The document is optional: without one the goods are still moved and just these two
      // deletions are skipped. Its lines go before its head.
      if (!IsNull(doc)) {
        database.Execute(QStringLiteral("DELETE FROM magazyn_dokumenty_pola WHERE id_doc = ?"), {doc});
        database.Execute(QStringLiteral("DELETE FROM magazyn_dokumenty WHERE id = ?"), {doc});
      }
    }
    // The due-date entry the wizard added for the invoice goes with it.
    fakturynew::UsunPlanZaplaty(database, id);
    // The lines point to the invoice through kat, so they are removed before the row they belong
    // to.
    database.Execute(QStringLiteral("DELETE FROM faktury_pola WHERE kat = ?"), {id});
    database.Execute(QStringLiteral("DELETE FROM faktury WHERE id = ?"), {id});
  }
  // Nothing is final before this point, stock moves included.
  tx.Commit();
}

// Entries follow the order of the ids. A single correction gives two entries but one id in nId, so
// entries and ids cannot be paired by position.
PrintChoice BuildPrintChoice(db::Database& database, const QList<qint64>& ids) {
  PrintChoice choice;
  QStringList found;
  for (qint64 id : ids) {
    db::RecordsetPtr rs = database.OpenRecordset(
        QStringLiteral("SELECT numer, korekta, korekta_numer FROM faktury WHERE id = ?"), {id});
    // An id without a row is left out of both the entries and nId; the rest of the selection can
    // still be printed.
    if (rs->Eof()) continue;
    choice.entries << QStringLiteral("FAKTURA VAT NR ") + NzStr(rs->Field("numer"));
    found << QString::number(id);
    // The test counts the selected ids, not those found: with two selected and one missing, no
    // correction entry is offered.
    if (ids.size() == 1 && invoiceprint::IsTrue(rs->Field("korekta")))
      choice.entries << QStringLiteral("FAKTURA VAT KORYGUJĄCA NR ") + NzStr(rs->Field("korekta_numer"));
  }
  choice.nId = found.join(QLatin1Char(';'));
  return choice;
}

// Rows come back in id order, not in the order of the selection. When a flag is zero or NULL, its
// CASE takes the ELSE branch and leaves the date blank, even if a date is stored.
QString ExportInvoiceQuery(int idCount) {
  QStringList marks;
  // One mark per id: a count of 3 gives IN (?,?,?), so the caller must bind exactly idCount
  // values.
  for (int i = 0; i < idCount; ++i) marks << QStringLiteral("?");
  // A computed column has no declared type: FORMAT writes its date the way
  // the plain date columns are written.
  return QStringLiteral(
             "SELECT id AS hide_id, numer, data_wystawienia, data_sprzedazy, "
             "CASE WHEN is_termin <> 0 THEN FORMAT(termin_zaplaty) ELSE '' END AS termin_zap, "
             "CASE WHEN is_zaplacono <> 0 THEN FORMAT(data_zaplaty) ELSE '' END AS zaplata_data, "
             "wplaty, sposob, nazwisko, kod, miejscowosc, ulica, nip, uwagi, osoba, osoba2, waluta, "
             "waluta_kurs, "
             "waluta_tabela, waluta_symbol, konto_nazwa, konto_numer, konto_bic FROM faktury WHERE id IN "
             "(%1) "
             "ORDER BY id")
      .arg(marks.join(QLatin1Char(',')));
}

// The net price is worked out per line from the gross price and the VAT rate, and both prices are
// written with two decimals. The quantity is passed on as stored.
QString ExportLineQuery() {
  // The gross price is a text holding a number with a decimal comma, which
  // NETTO_Z_BRUTTO reads by the Polish rule.
  return QStringLiteral(
      "SELECT nazwa, indeks, jm, sww AS PKWiU, ilosc, FORMAT(NETTO_Z_BRUTTO(brutto, vat), '0.00') AS "
      "cena_netto, vat, FORMAT(brutto, '0.00') AS cena_brutto, upust FROM faktury_pola WHERE [Condition] "
      "ORDER BY rowid");
}

namespace {

// Raw column values, so that NULL dates can still be told from real ones when the note is checked
// and the prefill is written.
struct WezwanieRow {
  QVariant id, numer, termin, zaplata, brutto, wplaty, kontrahent;
};

std::optional<WezwanieRow> ReadWezwanieRow(db::Database& database, qint64 id) {
  db::RecordsetPtr rs = database.OpenRecordset(
      QStringLiteral("SELECT id, numer, termin_zaplaty, data_zaplaty, brutto, wplaty, id_kontrahent "
                     "FROM faktury WHERE id = ?"),
      {id});
  if (rs->Eof()) return std::nullopt;
  // The values are matched to the members by position, so this order must follow the declaration
  // of WezwanieRow.
  return WezwanieRow{rs->Field("id"),           rs->Field("numer"),  rs->Field("termin_zaplaty"),
                     rs->Field("data_zaplaty"), rs->Field("brutto"), rs->Field("wplaty"),
                     rs->Field("id_kontrahent")};
}

// Sets every field of the prefill, so nothing is left over from an earlier use. The pointer must
// not be null.
void Fill(const WezwanieRow& row, int rodzaj, WezwaniePrefill* out) {
  out->inID = NzStr(row.id);
  out->Rodzaj = rodzaj;
  out->nKontrahent = NzStr(row.kontrahent);
  out->numer = NzStr(row.numer);
  // Without a due date the field becomes an empty QVariant, not a made-up date.
  out->termin = IsNull(row.termin) ? QVariant() : QVariant(vb::CDate(row.termin).date());
  out->naleznosc = rodzaj == 0 ? vb::Format(row.brutto, QStringLiteral("0.00")) : vb::CStr(row.brutto);
  out->wplaty = vb::Format(row.wplaty, QStringLiteral("0.00"));
}

}  // namespace

// The paid text is checked before the database is read. On a refusal the prefill is not touched,
// so callers must look at the result before using it.
WezwanieRefusal PrepareWezwanie(db::Database& database, qint64 id, const QString& zaplaconoText,
                                WezwaniePrefill* out) {
  if (zaplaconoText == QStringLiteral("100%")) return WezwanieRefusal::Paid;
  const std::optional<WezwanieRow> row = ReadWezwanieRow(database, id);
  if (!row) return WezwanieRefusal::NotFound;
  Fill(*row, 0, out);
  return WezwanieRefusal::None;
}

// A note can be refused on dates alone; the amount paid is not compared here.
WezwanieRefusal PrepareNota(db::Database& database, qint64 id, WezwaniePrefill* out) {
  const std::optional<WezwanieRow> row = ReadWezwanieRow(database, id);
  if (!row) return WezwanieRefusal::NotFound;
  // Both dates are needed for the comparison. When either is missing the note goes on.
  if (!IsNull(row->zaplata) && !IsNull(row->termin)) {
    const QDate paid = vb::CDate(row->zaplata).date();
    const QDate due = vb::CDate(row->termin).date();
    // Paid on 10 May and due on 12 May gives 2, so it is refused; the same day gives 0 and is
    // refused too. Paid on 15 May gives -3 and the note goes on.
    if (paid.daysTo(due) >= 0) return WezwanieRefusal::PaidInTime;
  }
  Fill(*row, 1, out);
  return WezwanieRefusal::None;
}

}  // namespace fakturypage
