#pragma once
// The goods folders the stock benchmarks file their goods in: three levels
// deep, 10 top folders, 10 under each and 8 or 9 under each of those, 1,000
// in all. The caller holds the transaction.
#include <QList>
#include <QString>
#include <QVariant>

#include "platform/db.h"
#include "reports/lists/lista_towaru_data.h"

namespace goodsfolders {

constexpr int kFolders = 1000;

// Stores good number n in the folder: a name and index of its number, a
// price, rate, markup and stock that vary with it.
inline void AddGood(db::Database& db, qint64 n, qint64 folder) {
  static const char* const kRates[] = {"23", "8", "5", "zw.", "0"};
  db.Execute(
      "INSERT INTO towar (nazwa, indeks, sww, jm, rodzaj, kat, brutto, vat, marza, stan) "
      "VALUES (?, ?, '27.32.13', 'szt.', 1, ?, ?, ?, ?, ?)",
      {QString("Towar numer %1 do magazynu").arg(n), QString("IX-%1").arg(n), folder,
       1.0 + double(n % 9973) / 7.0, kRates[n % 5], n % 3 == 0 ? QVariant() : QVariant(double(n % 40)),
       double(n % 250) / 4});
}

// Makes the folders and gives their ids in the order made.
inline QList<qint64> Make(db::Database& db) {
  QList<qint64> folders;
  auto folder = [&](const QString& nazwa, qint64 parent) {
    db.Execute("INSERT INTO kategorie_towar (nazwa, id_kat, rodzaj) VALUES (?, ?, 1)", {nazwa, parent});
    folders.append(db.LastInsertId());
    return folders.last();
  };
  for (int a = 0; a < 10; ++a) {
    const qint64 top = folder(QString("Grupa %1").arg(a), 0);
    for (int b = 0; b < 10; ++b) {
      const qint64 mid = folder(QString("Podgrupa %1.%2").arg(a).arg(b), top);
      for (int c = 0; c < (b < 9 ? 9 : 8); ++c) folder(QString("Rodzaj %1.%2.%3").arg(a).arg(b).arg(c), mid);
    }
  }
  return folders;
}

// The goods list the benchmarks print: "Magazyn" with its subfolders and
// the purchase prices, every good.
inline TowarOpcje EveryGood() {
  TowarOpcje o;
  o.kat = 0;
  o.podkatalogi = true;
  o.zakup = true;
  o.waluta = true;
  o.sortuj = 0;
  return o;
}

}  // namespace goodsfolders
