#pragma once
// The long printouts the print run is timed with, written into the firm's
// file as a user's years of work would leave them: an invoice of many lines
// and a month's sales for the VAT register. The benchmarks and the tests
// that compare the ways of printing them share them.
#include <QChar>
#include <QString>
#include <QVariant>

#include "platform/db.h"

namespace printdocuments {

// A sale invoice numbered "<number>/03/24" of `lines` lines at four rates
// and three discounts; returns its id.
inline qint64 AddLongInvoice(db::Database& database, int number, int lines) {
  database.Execute(
      "INSERT INTO faktury (numer, data_wystawienia, data_sprzedazy, termin_zaplaty, sposob, nazwisko, kod, "
      "miejscowosc, ulica, nip, rodzaj, id_kontrahent, is_termin, is_zaplacono, proforma, waluta_kurs, "
      "konto_numer, "
      "konto_nazwa, konto_bic, osoba, osoba2, wplaty) VALUES (?, '2024-03-05', '2024-03-05', '2024-03-19', "
      "'przelew', 'Odbiorca Sp. z o.o.', '00-950', 'Warszawa', 'Marszałkowska 10', '525-000-00-00', 0, 0, "
      "-1, 0, 0, "
      "1, '10 1010', 'Bank', 'BIC', 'Jan Kowalski', 'Anna Nowak', 0)",
      {QString("%1/03/24").arg(number)});
  const qint64 id = database.LastInsertId();
  db::Transaction tx(database);
  const char* rates[] = {"23", "8", "5", "zw"};
  for (int i = 0; i < lines; ++i)
    database.Execute(
        "INSERT INTO faktury_pola (kat, nazwa, indeks, jm, sww, ilosc, brutto, vat, upust) "
        "VALUES (?, ?, ?, 'szt.', '', ?, ?, ?, ?)",
        {id, QString("Towar numer %1 – opis pozycji faktury").arg(i + 1), QString("IDX-%1").arg(i), 1 + i % 7,
         QString("%1,%2").arg(10 + i % 300).arg(i % 100, 2, 10, QChar('0')), rates[i % 4],
         double(i % 3 * 5)});
  tx.Commit();
  return id;
}

// `invoices` five-line sale invoices of March 2024, every
// (invoices / corrections)-th of them a correction.
inline void AddRegisterMonth(db::Database& database, int invoices, int corrections) {
  db::Transaction tx(database);
  const char* rates[] = {"23", "8", "5", "zw.", "23"};
  for (int n = 1; n <= invoices; ++n) {
    const bool korekta = n % (invoices / corrections) == 0;
    database.Execute(
        "INSERT INTO faktury (numer, data_wystawienia, data_sprzedazy, termin_zaplaty, nazwisko, kod, "
        "miejscowosc, ulica, nip, rodzaj, proforma, szablon, waluta_kurs, korekta, korekta_numer, "
        "korekta_data, "
        "wplaty, brutto) VALUES (?, ?, ?, '2024-04-15', ?, '00-950', 'Warszawa', 'Marszałkowska 10', "
        "'525-000-00-00', 0, 0, 0, ?, ?, ?, ?, 0, 0)",
        {QString("%1/03/24").arg(n), QString("2024-03-%1").arg(1 + n % 28, 2, 10, QChar('0')),
         QString("2024-03-%1").arg(1 + n % 28, 2, 10, QChar('0')),
         QString("Odbiorca numer %1 Sp. z o.o.").arg(n), n % 7 == 0 ? 4.321 : 1.0, korekta ? -1 : 0,
         korekta ? QVariant(QString("K/%1/03/24").arg(n)) : QVariant(),
         korekta ? QVariant(QString("2024-03-29")) : QVariant()});
    const qint64 id = database.LastInsertId();
    for (int i = 0; i < 5; ++i)
      database.Execute(
          "INSERT INTO faktury_pola (kat, nazwa, jm, ilosc, brutto, vat, upust, korekta_ilosc, korekta_vat, "
          "korekta_brutto) VALUES (?, ?, 'szt.', ?, ?, ?, ?, ?, ?, ?)",
          {id, QString("Towar %1").arg(i), 1 + i, QString("%1,%2").arg(10 + n % 300).arg(i * 7 % 100),
           rates[i], double(i % 2 * 5), i, rates[i], 10.0 + n % 300});
  }
  tx.Commit();
}

}  // namespace printdocuments
