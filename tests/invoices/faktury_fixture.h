/*
 * Fills a company file with linked test rows and can dump tables back as text for comparison.
 * Build is the entry point: it writes the master rows first, then each invoice header, and passes
 * the id it got back to the rows that hang on it. Header, line and payment writers all go through
 * Insert, so a new row's id comes from one place. The returned Firm carries those ids, so tests
 * never need to assume rowids. Amounts and dates are fixed, and the expected values in the tests
 * depend on them.
 */
#pragma once
// Invoices written into a new company file for the editor's tests (and the
// save's): a sale invoice with a goods line, a free-text line and two
// payments; a pro-forma; a purchase invoice; a template; a sale invoice in
// EUR at 4,5 with a correction; goods with stock; a WZ linked to an invoice.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

#include "platform/db.h"
#include "platform/vb.h"
#include "support/storedrows.h"

namespace fakturyfixture {

// Row ids as Build received them; a field stays 0 until its row is written.
struct Firm {
  qint64 towar = 0;       // goods with stock 10
  qint64 sprzedaz = 0;    // FV 1/2024: goods line 2 x 12,30 at 23, free line 1 x 100 at 8, paid 150
  qint64 proforma = 0;    // PRO 1/2024
  qint64 zakup = 0;       // FZ 7/2024 (purchase)
  qint64 szablon = 0;     // template "Abonament"
  qint64 korekta = 0;     // FV 2/2024 in EUR 4,5, one line 1 x 12,30 at 23, corrected to 2
  qint64 kontrahent = 0;  // "Alfa Sp. z o.o."
  // Joined by the invoice number as text, not by id. Stays 0 when the company file has no
  // magazyn_dokumenty table.
  qint64 wz = 0;          // WZ linked to FV 1/2024
};

// Builds one "?" per column and binds the values by position, so cols and values must have the
// same length and order. Two columns a and b give "INSERT INTO t (a,b) VALUES (?,?)".
inline qint64 Insert(db::Database& d, const QString& table, const QStringList& cols,
                     const QVariantList& values) {
  QStringList marks;
  for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
  testsupport::ExecuteAsStored(
      d, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(','), marks.join(',')),
      values);
  // Must be read straight after the insert, since a later insert on the same database would change
  // it.
  return d.LastInsertId();
}

inline qint64 Invoice(db::Database& d, const QString& numer, int rodzaj, bool proforma, bool szablon,
                      qint64 kontrahent, double kurs = 1.0, const QString& symbol = QStringLiteral("PLN"),
                      double wplaty = 0) {
  return Insert(d, QStringLiteral("faktury"),
                {"numer",
                 "data_wystawienia",
                 "data_sprzedazy",
                 "termin_zaplaty",
                 "sposob",
                 "nazwisko",
                 "kod",
                 "miejscowosc",
                 "ulica",
                 "nip",
                 "uwagi",
                 "korekta",
                 "rodzaj",
                 "id_kontrahent",
                 "is_termin",
                 "szablon",
                 "szablon_nazwa",
                 "osoba",
                 "osoba2",
                 "waluta",
                 "waluta_kurs",
                 "waluta_symbol",
                 "waluta_tabela",
                 "konto_nazwa",
                 "konto_numer",
                 "konto_bic",
                 "proforma",
                 "wplaty"},
                {numer,
                 QDate(2024, 3, 1),
                 QDate(2024, 3, 1),
                 QDate(2024, 3, 15),
                 QStringLiteral("przelew"),
                 QStringLiteral("Alfa Sp. z o.o."),
                 QStringLiteral("00-001"),
                 QStringLiteral("Warszawa"),
                 QStringLiteral("Długa 1"),
                 QStringLiteral("123-456-78-90"),
                 QStringLiteral("Uwagi"),
                 0,
                 rodzaj,
                 kontrahent,
                 -1,
                 szablon ? -1 : 0,
                 szablon ? QStringLiteral("Abonament") : QVariant(),
                 QStringLiteral("Cyran"),
                 QStringLiteral("Jan Nowak"),
                 kurs == 1.0 ? QStringLiteral("PLN") : QStringLiteral("EUR euro"),
                 kurs,
                 symbol,
                 kurs == 1.0 ? QString() : QStringLiteral("Tabela 1/A/NBP/2024"),
                 QStringLiteral("Bank"),
                 QStringLiteral("12 3456"),
                 QStringLiteral("ABCDEFGH"),
                 proforma ? -1 : 0,
                 wplaty});
}

// The price is passed as text with a decimal comma, such as "12,3", which the editor's load must
// read as 12.3. An invalid towar marks a free-text line and stores NULL in id_towar; a goods id is
// stored as text.
inline void Line(db::Database& d, qint64 kat, const QString& nazwa, const QVariant& towar, double ilosc,
                 const QString& brutto, const QString& vat, double upust = 0) {
  Insert(d, QStringLiteral("faktury_pola"),
         {"kat", "nazwa", "jm", "sww", "ilosc", "brutto", "vat", "id_towar", "indeks", "upust"},
         {kat, nazwa, QStringLiteral("szt."), QString(), ilosc, brutto, vat,
          towar.isValid() ? towar.toString() : QVariant(), QStringLiteral("IDX"), upust});
}

// Leaves the paid amount in the header untouched. The id may be negative, which is how tests plant
// leftover working copies.
inline void Payment(db::Database& d, qint64 faktura, double kwota, const QDate& data) {
  Insert(d, QStringLiteral("faktury_wplaty"), {"id_faktura", "data", "tytul", "gotowka", "kwota"},
         {faktura, data, QStringLiteral("Wpłata"), -1, kwota});
}

// Writes the whole set in one transaction.
inline Firm Build(db::Database& d) {
  Firm f;
  db::Transaction tx(d);
  // Written in reverse Polish order, so a read that merely followed insertion order would not give
  // Cyran, Ćwik, Dąb.
  for (const char* osoba : {"Dąb", "Ćwik", "Cyran"})
    Insert(d, QStringLiteral("osoby_wyst"), {"nazwisko"}, {QString::fromUtf8(osoba)});
  Insert(d, QStringLiteral("firma_konta"), {"bank", "numer", "bic"},
         {QStringLiteral("Bank"), QStringLiteral("12 3456"), QStringLiteral("ABCDEFGH")});
  f.kontrahent =
      Insert(d, QStringLiteral("kontrahenci"), {"nazwisko", "ulica", "miejscowosc", "kod", "nip"},
             {QStringLiteral("Alfa Sp. z o.o."), QStringLiteral("Długa 1"), QStringLiteral("Warszawa"),
              QStringLiteral("00-001"), QStringLiteral("123-456-78-90")});
  f.towar = Insert(d, QStringLiteral("towar"), {"nazwa", "indeks", "jm", "vat", "brutto", "stan"},
                   {QStringLiteral("Śruba M8"), QStringLiteral("IDX"), QStringLiteral("szt."),
                    QStringLiteral("23"), 12.3, 10.0});

  // The paid 150 has to equal the two payments below, 100 + 50. The lines come to 2 x 12,30 + 100
  // = 124,60 gross.
  f.sprzedaz = Invoice(d, QStringLiteral("FV 1/2024"), 0, false, false, f.kontrahent, 1.0, "PLN", 150);
  Line(d, f.sprzedaz, QStringLiteral("Śruba M8"), f.towar, 2, QStringLiteral("12,3"), QStringLiteral("23"));
  Line(d, f.sprzedaz, QStringLiteral("Usługa montażu"), QVariant(), 1, QStringLiteral("100"),
       QStringLiteral("8"));
  Payment(d, f.sprzedaz, 100, QDate(2024, 3, 5));
  Payment(d, f.sprzedaz, 50, QDate(2024, 3, 10));

  f.proforma = Invoice(d, QStringLiteral("PRO 1/2024"), 0, true, false, f.kontrahent);
  Line(d, f.proforma, QStringLiteral("Śruba M8"), f.towar, 1, QStringLiteral("12,3"), QStringLiteral("23"));

  f.zakup = Invoice(d, QStringLiteral("FZ 7/2024"), 1, false, false, f.kontrahent);
  Line(d, f.zakup, QStringLiteral("Papier"), QVariant(), 5, QStringLiteral("20"), QStringLiteral("23"));

  // A template has no number; its name goes into szablon_nazwa.
  f.szablon = Invoice(d, QString(), 0, false, true, f.kontrahent);
  Line(d, f.szablon, QStringLiteral("Abonament"), QVariant(), 1, QStringLiteral("123"), QStringLiteral("23"));

  f.korekta = Invoice(d, QStringLiteral("FV 2/2024"), 0, false, false, f.kontrahent, 4.5, "EUR");
  Line(d, f.korekta, QStringLiteral("Śruba M8"), f.towar, 1, QStringLiteral("12,3"), QStringLiteral("23"));
  // The header is marked as corrected by an update because Invoice always stores korekta as 0.
  d.Execute(QStringLiteral("UPDATE faktury SET korekta = -1, korekta_numer = 'KOR 1/2024', korekta_data = ?, "
                           "korekta_tytul = 'Zwrot', korekta_sposob = 'przelew', korekta_osoba = 'Cyran' "
                           "WHERE id = ?"),
            {QDate(2024, 3, 20), f.korekta});
  // Only the quantity differs from the original line, 2 against 1, so the correction adds exactly
  // one unit: 10,00 net, 2,30 VAT and 12,30 gross in EUR.
  d.Execute(QStringLiteral("UPDATE faktury_pola SET korekta_nazwa = nazwa, korekta_indeks = indeks, "
                           "korekta_jm = jm, korekta_sww = '', korekta_ilosc = 2, korekta_brutto = 12.3, "
                           "korekta_vat = vat WHERE kat = ?"),
            {f.korekta});

  if (d.TableExists(QStringLiteral("magazyn_dokumenty")))
    f.wz = Insert(d, QStringLiteral("magazyn_dokumenty"), {"numer", "rodzaj", "faktura", "data"},
                  {QStringLiteral("WZ 1/2024"), 0, QStringLiteral("FV 1/2024"), QDate(2024, 3, 1)});
  tx.Commit();
  return f;
}

// Every row of the tables, as text, table by table in rowid order: what a
// save that writes nothing leaves as it was.
inline QString Rows(db::Database& d, std::initializer_list<const char*> tables) {
  // Take the text before and after an action and compare. Ordering by rowid keeps the result
  // stable, and the table name before each row shows where a difference lies. An empty table adds
  // nothing.
  QStringList out;
  for (const char* table : tables) {
    auto rs = d.OpenRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
    for (; !rs->Eof(); rs->MoveNext()) {
      QStringList cells;
      for (int i = 0; i < rs->FieldCount(); ++i) cells << vb::CStr(rs->Field(i));
      out << QString::fromLatin1(table) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
    }
  }
  return out.join(QLatin1Char('\n'));
}

}  // namespace fakturyfixture
