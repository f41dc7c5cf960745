#pragma once
// The contractor and currency columns of the documents' own tables, for the
// one reader and binder of each value: the contractor's in
// shared/kontrahentblok.h, the currency's here until it has its own beside
// WalutaDokumentu.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "shared/kontrahentblok.h"
#include "shared/waluta.h"

namespace db {
class Recordset;
}

// id_kontrahent, nazwa, ulica, kod, miejscowosc, nip: the contractor as the
// customer orders, service orders, statements and warehouse documents copy
// it. The id is kept as the text the carrier holds.
KontrahentKolumny KolumnyKontrahentaDokumentu();

// The home currency: "PLN (polski złoty)", "PLN", no table, rate 1.
WalutaDokumentu WalutaZlotego();

// The stored fields (Id, Nazwa, Ulica, Kod, Miejscowosc, NIP) between the
// block and a structure of another subsystem that names them alike.
template <class Z, class Do>
void KopiujKontrahenta(const Z& z, Do& d) {
  d.Id = z.Id;
  d.Nazwa = z.Nazwa;
  d.Ulica = z.Ulica;
  d.Kod = z.Kod;
  d.Miejscowosc = z.Miejscowosc;
  d.NIP = z.NIP;
}

// The contractor as the documents' printouts show it: the name, CR LF,
// postcode town, street, CR LF, "NIP: " and the NIP (no line break after).
QString BlokWydruku(const KontrahentBlok& k);

// The currency's reader and binder, kept in this namespace until the
// documents take the ones beside WalutaDokumentu.
namespace dokumenty {

// A table's columns for the currency; an empty name is a field the table
// does not store.
struct WalutaKolumny {
  QString nazwa, symbol, tabela, kurs;
  // The rate a missing or Null column reads as.
  double kursBrak = 1;

  // waluta, waluta_symbol, waluta_tabela, waluta_kurs: the warehouse
  // documents and the invoices (a Null rate is złoty).
  static WalutaKolumny Dokumentu();
  // The same columns of the cash documents, whose Null rate has always read
  // as 0.
  static WalutaKolumny Kasa();
};

// The currency of the current row; a column the row lacks or holds Null
// reads as "", a missing or Null rate as kolumny.kursBrak.
WalutaDokumentu CzytajWalute(const db::Recordset& rs, const WalutaKolumny& kolumny);
// The stored columns in a fixed order (nazwa, symbol, tabela, kurs; the
// empty ones left out) and the currency's values in the same order.
QStringList WalutaNazwyKolumn(const WalutaKolumny& kolumny);
QVariantList WalutaWartosci(const WalutaDokumentu& w, const WalutaKolumny& kolumny);

}  // namespace dokumenty

// "a = ?, b = ?" for an UPDATE of the columns.
QString PrzypisaniaKolumn(const QStringList& kolumny);
// "?, ?" for an INSERT of n values.
QString ZnakiZapytania(int n);
