#pragma once
// The currency of a document, one value wherever a document holds one: its
// name as the rate list writes it ("EUR Euro"), its symbol ("EUR"), the rate
// table it was taken from, and the rate, złoty for one unit (1 for złoty).
// WalutaKolumny names a table's columns for it, so that one reader and one
// binder serve every table, as for the contractor block.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {
class Recordset;
}

struct WalutaDokumentu {
  QString nazwa, symbol, tabela;
  double kurs = 1;

  bool operator==(const WalutaDokumentu&) const = default;

  // Whether the value is the home currency (a rate of 1).
  bool Zloty() const { return kurs == 1; }
  // The currency's code for texts: the symbol, or "PLN" for the home currency.
  QString Kod() const;
  // "PLN (polski złoty)", "PLN", no table, rate 1.
  static WalutaDokumentu Domowa();
};

// A table's columns for the currency; an empty name is a field the table
// does not store.
struct WalutaKolumny {
  QString nazwa = QStringLiteral("waluta");
  QString symbol = QStringLiteral("waluta_symbol");
  QString tabela = QStringLiteral("waluta_tabela");
  QString kurs = QStringLiteral("waluta_kurs");
  // The rate a Null, missing or non-numeric column reads as (the reports
  // count such an invoice in złoty).
  double kursBrak = 0;
  // A document in złoty (rate 1) stores its name, symbol and table as "".
  bool zlotyBezNazwy = false;

  // The invoices (faktury): a złoty invoice stores no name, symbol or table.
  static WalutaKolumny Faktury();
};

// The currency from the current row; a text column the row lacks or holds
// Null reads as "", a rate that is no number as kolumny.kursBrak.
WalutaDokumentu CzytajWalute(const db::Recordset& rs, const WalutaKolumny& kolumny = {});

// The stored columns in a fixed order (nazwa, symbol, tabela, kurs; the empty
// ones left out) and the value's fields in the same order, for an INSERT or
// UPDATE with bound values.
QStringList WalutaNazwyKolumn(const WalutaKolumny& kolumny = {});
QVariantList WalutaWartosci(const WalutaDokumentu& w, const WalutaKolumny& kolumny = {});
