#pragma once
// A firm whose overdue invoices try every case of the totals: lines at
// several rates (and the rate text "zw."), fractional quantities and
// discounts, negative quantities, a currency at a rate of more than four
// decimals and one without a rate, a correction, invoices without lines,
// unpaid, partly, fully and over-paid invoices, pro-formas and templates,
// purchases, a deleted contractor and an invoice without one, and invoices
// due later or without a term. The debtors' tests compare what the
// registers read in one pass with the per-invoice path (each invoice's
// totals through DBGetSumRs) on it.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include "invoices/faktury_sumy.h"
#include "platform/db.h"
#include "platform/vb.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace dluznicymixed {

inline QDateTime Now() { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); }

struct Firma {
  QList<qint64> kontrahenci;  // the ones that exist
  QList<qint64> faktury;      // every invoice stored
};

// Sets the summation mode of the firm (faktury_wedlug) and reloads the
// options that the totals engine reads.
inline void SetMode(db::Database& db, int mode) {
  db.Execute(QStringLiteral("DELETE FROM options WHERE nazwa = 'faktury_wedlug'"));
  db.Execute(QStringLiteral("INSERT INTO options (nazwa, wartosc) VALUES ('faktury_wedlug', ?)"),
             {QString::number(mode)});
  AppOptions = std::make_unique<clsOptions>();
}

inline Firma Fill(db::Database& db) {
  Firma firma;
  const char* names[] = {"Alfa; Sp. z o.o.", "Beta\r\nOddział", "Gamma", "Delta", "Epsilon", "Zeta"};
  for (const char* name : names) {
    db.Execute(
        QStringLiteral("INSERT INTO kontrahenci (kat, nazwisko, ulica, kod, miejscowosc, nip, tel, kom, "
                       "symbol) VALUES (0, ?, 'Polna 1', '00-001', 'Łódź; Bałuty', '111', '22', '600', ?)"),
        {QString::fromUtf8(name), QString::fromUtf8(name).left(5)});
    firma.kontrahenci << db.LastInsertId();
  }
  const char* rates[] = {"23", "8", "zw.", "5", "0", "np.", "23"};
  const char* prices[] = {"0,07", "123,45", "19,99", "1000", "3,333", "0,01", "250,5"};
  const double quantities[] = {1, 3, 0.5, 2.25, -1, 7, 1.125};
  const double discounts[] = {0, 0, 2.555, 10, 0, 33.335, 100};
  const double kursy[] = {1, 1, 1, 4.32159, 1, 0.98765};
  unsigned seed = 12345;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int n = 0; n < 120; ++n) {
    const qint64 kontrahent = n == 7 ? 999999 : firma.kontrahenci[int(next(6))];
    const QDate issued = QDate(2024, 1, 1).addDays(int(next(70)));
    const int days = n % 17 == 0 ? -3 : int(next(40));  // a few due before their issue
    const double kurs = kursy[next(6)];
    const int lines = n % 23 == 0 ? 0 : 1 + int(next(6));
    const int rodzaj = n % 11 == 0 ? 1 : 0;
    const bool proforma = n % 13 == 0, szablon = n % 19 == 0, korekta = n % 9 == 0;
    db.Execute(
        QStringLiteral(
            "INSERT INTO faktury (numer, rodzaj, id_kontrahent, nazwisko, data_wystawienia, "
            "termin_zaplaty, is_termin, is_zaplacono, proforma, szablon, korekta, korekta_numer, brutto, "
            "wplaty, waluta_kurs, waluta_symbol) VALUES (?, ?, ?, 'x', ?, ?, ?, 0, ?, ?, ?, ?, 0, 0, "
            "?, ?)"),
        {QStringLiteral("FV/%1/24").arg(n), rodzaj, n == 8 ? QVariant() : QVariant(kontrahent),
         QDateTime(issued, QTime(0, 0)), QDateTime(issued.addDays(days), QTime(n % 5 == 0 ? 10 : 0, 0)),
         n % 29 == 0 ? 0 : -1, proforma ? -1 : 0, szablon ? -1 : 0, korekta ? -1 : 0,
         korekta ? QVariant(QStringLiteral("K/%1").arg(n)) : QVariant(),
         n == 10 ? QVariant() : QVariant(kurs), kurs == 1 ? QStringLiteral("PLN") : QStringLiteral("EUR")});
    const qint64 id = db.LastInsertId();
    firma.faktury << id;
    for (int l = 0; l < lines; ++l) {
      const unsigned i = next(7);
      db.Execute(
          QStringLiteral("INSERT INTO faktury_pola (kat, nazwa, ilosc, brutto, vat, upust, korekta_ilosc, "
                         "korekta_brutto, korekta_vat) VALUES (?, 'pozycja', ?, ?, ?, ?, ?, ?, ?)"),
          {id, quantities[(i + l) % 7], QString::fromLatin1(prices[i]),
           QString::fromLatin1(rates[(i + n) % 7]),
           l == 2 ? QVariant() : QVariant(discounts[(i * 3 + l) % 7]), korekta ? 1.0 : 0.0,
           korekta ? 99.0 : 0.0, QString::fromLatin1(rates[i])});
    }
  }
  // The payments: unpaid, partly, exactly, over; and negative on invoices
  // without lines, which then count with a gross of 0.
  auto sums = [&](qint64 id) {
    db::RecordsetPtr s = DBGetSumRs(db, id);
    return s->Field(QStringLiteral("wartosc_brutto")).toDouble();
  };
  for (int n = 0; n < firma.faktury.size(); ++n) {
    const double brutto = sums(firma.faktury[n]);
    const double wplaty = n % 23 == 0  ? -5.0
                          : n % 4 == 0 ? brutto
                          : n % 4 == 1 ? 0.0
                          : n % 4 == 2 ? vb::R2(brutto / 3)
                                       : brutto + 0.01;
    db.Execute(QStringLiteral("UPDATE faktury SET wplaty = ?, brutto = ? WHERE id = ?"),
               {wplaty, brutto, firma.faktury[n]});
  }
  // A contractor with invoices that no longer exists.
  db.Execute(QStringLiteral("DELETE FROM kontrahenci WHERE id = ?"), {firma.kontrahenci.takeLast()});
  return firma;
}

}  // namespace dluznicymixed
