#pragma once
// The goods picker "Wybór towaru/usługi" as data: the price formulas it
// writes into its two column sets at every opening, the folder trees of
// goods and services, the delete of chosen records and the place of a
// searched record.
#include <QList>
#include <QString>
#include <optional>

#include "platform/db.h"

namespace towarmini {

// The two column sets of the picker.
inline const QString kZestawTowary = QStringLiteral("Magazyn - szybki wybór");
inline const QString kZestawUslugi = QStringLiteral("Usługi - szybki wybór");

// The formulas of the columns "netto" and "brutto" of one set.
struct Formuly {
  QString netto;
  QString brutto;
};
Formuly FormulyBazowe();      // the stored brutto
Formuly FormulyZMarza();      // brutto raised by marza percent
Formuly FormulyEksportowe();  // brutto_export
// The pair a set shows for a request: goods show the sale price only on a
// sale without export and export prices only on a sale; services never
// show a markup.
Formuly FormulyZestawu(bool towary, bool sprzedaz, bool eksport);
// Writes both sets' formulas for the request in one transaction.
void ZapiszFormuly(db::Database& db, bool sprzedaz, bool eksport);

struct Katalog {
  qint64 id = 0;
  QString nazwa;
  int rodzaj = 0;  // 0 a services folder, anything else goods
};
// Folders of kategorie_towar under the parent (0 for the top level), by
// name. rodzajFilter -1 takes every kind, 0 services only, 1 goods only (any kind but 0).
QList<Katalog> LoadKatalogi(db::Database& db, qint64 parent, int rodzajFilter = -1);

// Deletes the records in one transaction (nothing else is touched).
void DeleteTowary(db::Database& db, const QList<qint64>& ids);

struct Miejsce {
  qint64 kat = 0;
  int rodzaj = 0;  // as stored; 0 a service
};
// The folder and kind of a record; nothing when there is no such record.
std::optional<Miejsce> ZnajdzTowar(db::Database& db, qint64 id);

// What OK hands back: the ids (decimal) and texts (";" removed) of the
// rows, joined by ";".
struct Wybor {
  QString Id;
  QString Nazwa;
};
struct WierszListy {
  qint64 id = 0;
  QString tekst;
  bool zaznaczony = false;
};
// MultiSelect: every selected row in list order ("" for both when none is
// selected). Otherwise the current row.
Wybor WybierzWiersze(const QList<WierszListy>& wiersze, bool multiSelect, const WierszListy& biezacy);

}  // namespace towarmini
