#pragma once
// The debtors' firm: two contractors behind with overdue invoices on 15 March
// 2024 at 10:00, and the invoices that must not count.
//
//   Alfa Sp. z o.o. (Polna 1, Warszawa)
//     FV/1 PLN, issued 1 Feb, due 1 Mar, 1 x 1230,00 at 23, paid 230,00:
//          debt 1000,00 zł, paid 230,00 zł
//     FV/2 EUR at 4, issued 10 Feb, due 10 Mar, 1 x 100,00 "zw.", paid 30,00:
//          gross 400,00 zł, paid 30 x 4 = 120,00 zł, debt 280,00 zł
//     together 2 invoices, 1280,00 owed, 350,00 paid
//   Beta CR LF Oddział Kraków (Kraków)
//     FV/3 due 15 Mar itself, 500,00 unpaid
//     FV/7 marked paid, 100,00 of 200,00 paid
//     together 2 invoices, 600,00 owed, 100,00 paid
//   Not counted: Beta's invoice due 16 Mar, one due before its issue, one
//   paid 200,00 of 200,00 without the paid mark, one without a payment
//   term, and an overdue invoice of a contractor that no longer exists.
//   Gamma holds the one purchase invoice, FZ/1, 50,00 unpaid.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "platform/db.h"

namespace dluznicyfixture {

inline QDateTime Now() { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); }

struct Linia {
  double ilosc;
  const char* brutto;  // gross unit price as stored
  const char* vat;
};

struct Faktura {
  QString numer;
  qint64 kontrahent = 0;
  QString wystawiona;  // yyyy-MM-dd
  QString termin;
  QList<Linia> linie;
  double wplaty = 0;
  int rodzaj = 0;
  double kurs = 1;
  QString symbol = QStringLiteral("PLN");
  bool zaplacono = false;
  bool termin_ = true;
};

inline qint64 AddKontrahent(db::Database& db, const QString& nazwisko, const QString& ulica,
                            const QString& miejscowosc, const QString& nip = QString()) {
  db.Execute(QStringLiteral("INSERT INTO kontrahenci (kat, nazwisko, ulica, kod, miejscowosc, nip, symbol) "
                            "VALUES (0, ?, ?, '00-001', ?, ?, ?)"),
             {nazwisko, ulica, miejscowosc, nip, nazwisko.left(10)});
  return db.LastInsertId();
}

inline qint64 AddFaktura(db::Database& db, const Faktura& f) {
  double brutto = 0;
  for (const Linia& l : f.linie)
    brutto += l.ilosc * QString::fromLatin1(l.brutto).replace(',', '.').toDouble();
  db.Execute(
      QStringLiteral("INSERT INTO faktury (numer, rodzaj, id_kontrahent, nazwisko, data_wystawienia, "
                     "termin_zaplaty, is_termin, is_zaplacono, brutto, wplaty, waluta_kurs, waluta_symbol) "
                     "VALUES (?, ?, ?, 'x', ?, ?, ?, ?, ?, ?, ?, ?)"),
      {f.numer, f.rodzaj, f.kontrahent, f.wystawiona + QStringLiteral(" 00:00:00"),
       f.termin + QStringLiteral(" 00:00:00"), f.termin_ ? -1 : 0, f.zaplacono ? -1 : 0, brutto, f.wplaty,
       f.kurs, f.symbol});
  const qint64 id = db.LastInsertId();
  for (const Linia& l : f.linie)
    db.Execute(QStringLiteral("INSERT INTO faktury_pola (kat, nazwa, ilosc, brutto, vat, upust) "
                              "VALUES (?, 'pozycja', ?, ?, ?, 0)"),
               {id, l.ilosc, QString::fromLatin1(l.brutto), QString::fromLatin1(l.vat)});
  return id;
}

struct Firma {
  qint64 alfa = 0, beta = 0, gamma = 0;
  qint64 fv1 = 0, fv2 = 0, fv3 = 0, fv7 = 0;
};

inline Firma Fill(db::Database& db) {
  Firma f;
  f.alfa = AddKontrahent(db, QStringLiteral("Alfa Sp. z o.o."), QStringLiteral("Polna 1"),
                         QStringLiteral("Warszawa"));
  f.beta = AddKontrahent(db, QStringLiteral("Beta\r\nOddział Kraków"), QStringLiteral("Długa 2"),
                         QStringLiteral("Kraków"), QStringLiteral("123-456-78-90"));
  f.gamma = AddKontrahent(db, QStringLiteral("Gamma"), QStringLiteral("Krótka 3"), QStringLiteral("Gdańsk"));
  f.fv1 = AddFaktura(
      db, {QStringLiteral("FV/1"), f.alfa, "2024-02-01", "2024-03-01", {{1, "1230,00", "23"}}, 230});
  f.fv2 = AddFaktura(db, {QStringLiteral("FV/2"),
                          f.alfa,
                          "2024-02-10",
                          "2024-03-10",
                          {{1, "100,00", "zw."}},
                          30,
                          0,
                          4,
                          QStringLiteral("EUR")});
  f.fv3 =
      AddFaktura(db, {QStringLiteral("FV/3"), f.beta, "2024-03-01", "2024-03-15", {{1, "500,00", "23"}}, 0});
  f.fv7 = AddFaktura(db, {QStringLiteral("FV/7"),
                          f.beta,
                          "2024-02-01",
                          "2024-02-20",
                          {{1, "200,00", "23"}},
                          100,
                          0,
                          1,
                          QStringLiteral("PLN"),
                          true});
  // None of these counts.
  AddFaktura(db, {QStringLiteral("FV/4"), f.beta, "2024-03-01", "2024-03-16", {{1, "300,00", "23"}}, 0});
  AddFaktura(db, {QStringLiteral("FV/5"), f.beta, "2024-03-10", "2024-03-09", {{1, "300,00", "23"}}, 0});
  AddFaktura(db, {QStringLiteral("FV/6"), f.beta, "2024-02-01", "2024-02-10", {{1, "200,00", "23"}}, 200});
  Faktura bezTerminu{QStringLiteral("FV/8"), f.beta, "2024-02-01", "2024-02-10", {{1, "300,00", "23"}}, 0};
  bezTerminu.termin_ = false;
  AddFaktura(db, bezTerminu);
  AddFaktura(db, {QStringLiteral("FV/9"), 999999, "2024-02-01", "2024-02-10", {{1, "300,00", "23"}}, 0});
  AddFaktura(db, {QStringLiteral("FZ/1"), f.gamma, "2024-02-01", "2024-02-10", {{1, "50,00", "23"}}, 0, 1});
  return f;
}

}  // namespace dluznicyfixture
