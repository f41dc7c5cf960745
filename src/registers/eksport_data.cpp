/*
 * Composes the SQL for each export category and hands it to ExportXml. Invoices are the only
 * category with conditions and with a second query for their lines; the other registers are fixed
 * statements over a whole table or one part of it. BuildZapytanie only builds text and parameters
 * and touches no database, so a caller can inspect the result before Eksportuj runs it.
 * Placeholders are positional, which means that each condition and its parameter must be added in
 * the same order.
 */
#include "registers/eksport_data.h"

#include <QStringList>

#include "controls/selectperiod.h"
#include "platform/vb.h"
#include "shared/xmlexport.h"

namespace eksport {

namespace {

// The net price of a gross `brutto` at the rate `vat` (0 for a rate that is
// no number), formatted "0.00".
QString NettoSql(const QString& brutto, const QString& vat) {
  // Both arguments are pasted into the statement as SQL text, so they must be column names or
  // expressions from this code, never user input. A null gross price counts as 0.
  return QStringLiteral("FORMAT(NETTO_Z_BRUTTO(NZ(%1, 0), %2), '0.00')").arg(brutto, vat);
}

QString BruttoSql(const QString& brutto) { return QStringLiteral("FORMAT(NZ(%1, 0), '0.00')").arg(brutto); }

// A date of the period dialog as the stored form, at midnight.
QString DateParam(const QString& text) {
  // The text is parsed and written again in the year-first form, so that the comparison with the
  // stored dates does not depend on how the dialog shows them.
  const QDateTime date = vb::CDate(text);
  return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

}  // namespace

Zapytanie BuildZapytanie(int kategoria, int rodzajFaktur, const Okres& okres) {
  Zapytanie z;
  switch (kategoria) {
    case kFaktury: {
      // The id comes out as hide_id because Eksportuj names that column as the key that ties the
      // lines to their invoice; renaming it here means renaming it there.
      z.sql = QStringLiteral(
          "SELECT id AS hide_id, numer, data_wystawienia, data_sprzedazy, "
          "IIF(is_termin, termin_zaplaty, '') AS termin_zap, IIF(is_zaplacono, data_zaplaty, '') AS "
          "zaplata_data, "
          "wplaty, sposob, nazwisko, kod, miejscowosc, ulica, nip, symbol, uwagi, osoba, osoba2, waluta, "
          "waluta_kurs, waluta_tabela, waluta_symbol, konto_nazwa, konto_numer, konto_bic FROM faktury");
      QStringList where;
      where << QStringLiteral("rodzaj = ?");
      // Sales and proformas share rodzaj 0 and are told apart by the proforma flag below;
      // purchases are rodzaj 1. This is the first placeholder, so its parameter goes in first.
      z.params << (rodzajFaktur == kZakupu ? 1 : 0);
      where << (rodzajFaktur == kProforma ? QStringLiteral("NZ(proforma, 0) <> 0")
                                          : QStringLiteral("NZ(proforma, 0) = 0"));
      where << QStringLiteral("NZ(szablon, 0) = 0");
      if (!okres.Kontrahenci.isEmpty()) {
        QStringList marks;
        // One placeholder is made per id: "12; 15;" becomes IN (?, ?) with the parameters 12 and
        // 15, the empty part after the last semicolon being skipped.
        for (const QString& id : okres.Kontrahenci.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
          marks << QStringLiteral("?");
          z.params << id.trimmed().toLongLong();
        }
        // A text of nothing but semicolons leaves no marks. The condition is then left out, as an
        // empty IN () would not be valid SQL, and all contractors are exported.
        if (!marks.isEmpty())
          where << QStringLiteral("id_kontrahent IN (") + marks.join(QStringLiteral(", ")) + ')';
      }
      // A nonzero OptionVal means a range of dates, and either end may be empty to leave that side
      // open. Zero means a year and a month.
      if (okres.OptionVal != 0) {
        if (!okres.DateFrom.isEmpty()) {
          where << QStringLiteral("data_wystawienia >= ?");
          z.params << DateParam(okres.DateFrom);
        }
        if (!okres.DateTo.isEmpty()) {
          where << QStringLiteral("data_wystawienia <= ?");
          z.params << DateParam(okres.DateTo);
        }
      } else {
        // Year and month are independent conditions: "2024" and "3" select March 2024, an empty
        // month selects the whole year, and both empty put no limit on the date.
        if (!okres.FirstYear.isEmpty()) {
          where << QStringLiteral("YEAR(data_wystawienia) = ?");
          z.params << okres.FirstYear.toInt();
        }
        if (!okres.FirstMonth.isEmpty()) {
          where << QStringLiteral("MONTH(data_wystawienia) = ?");
          z.params << okres.FirstMonth.toInt();
        }
      }
      // The list holds at least the kind, proforma and template conditions, so WHERE is never
      // followed by nothing.
      z.sql +=
          QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY id");
      // [Condition] stays in the text as a marker for ExportXml, which gets the key names along
      // with it.
      z.lines = QStringLiteral("SELECT nazwa, indeks, jm, sww AS PKWiU, ilosc, ") +
                NettoSql(QStringLiteral("brutto"), QStringLiteral("vat")) +
                QStringLiteral(" AS cena_netto, vat, ") + BruttoSql(QStringLiteral("brutto")) +
                QStringLiteral(" AS cena_brutto, upust FROM faktury_pola WHERE [Condition] ORDER BY rowid");
      break;
    }
    case kKontrahenci:
      z.sql = QStringLiteral(
          "SELECT nazwisko, kod, miejscowosc, ulica, nip, symbol, regon, pesel, nr_konta, bic, bank, tel, "
          "fax, kom, "
          "email, www FROM kontrahenci ORDER BY id");
      break;
    case kUslugi:
      z.sql = QStringLiteral("SELECT nazwa, indeks, jm, ") +
              NettoSql(QStringLiteral("brutto"), QStringLiteral("vat")) +
              QStringLiteral(" AS cena_netto, vat, ") + BruttoSql(QStringLiteral("brutto")) +
              QStringLiteral(" AS cena_brutto FROM towar WHERE rodzaj = 0 ORDER BY id");
      break;
    case kMagazyn:
      z.sql = QStringLiteral("SELECT nazwa, indeks, jm, sww AS PKWiU, ") +
              NettoSql(QStringLiteral("brutto"), QStringLiteral("vat")) +
              QStringLiteral(" AS cena_netto, vat, ") + BruttoSql(QStringLiteral("brutto")) +
              QStringLiteral(
                  " AS cena_brutto, marza AS narzut, stan FROM towar WHERE NZ(rodzaj, 0) <> 0 ORDER BY id");
      break;
    case kKontakty:
      z.sql = QStringLiteral(
          "SELECT dom_nazwisko, dom_ul, dom_miejscowosc, dom_kod, dom_tel, dom_fax, dom_kom, praca_nazwa, "
          "nip, regon, "
          "praca_ul, praca_miejscowosc, praca_kod, praca_tel, praca_fax, praca_kom, praca_stanowisko, "
          "praca_dzial, "
          "email, www, dowod, pesel, paszport FROM kontakty ORDER BY id");
      break;
    // An unknown category returns the empty query, which the dialog takes as nothing to export.
    default:
      break;
  }
  return z;
}

void Eksportuj(const QString& path, const Zapytanie& zapytanie) {
  // The presence of a line query alone decides the form of the export, so a category gains nested
  // lines just by setting it in BuildZapytanie.
  if (zapytanie.lines.isEmpty())
    ExportXml(path, zapytanie.sql, zapytanie.params, QString(), QString(), QString());
  else
    ExportXml(path, zapytanie.sql, zapytanie.params, zapytanie.lines, QStringLiteral("hide_id"),
              QStringLiteral("kat"));
}

}  // namespace eksport
