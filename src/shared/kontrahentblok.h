#pragma once
// The contractor as a document copies it: the name and address block, the
// tax number, and the register record it came from. Every document keeps its
// own copy (a later change of the register does not reach it), each table
// under its own column names; Kolumny names them, so that one reader and one
// binder serve every table.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {
class Recordset;
}

struct KontrahentBlok {
  // kontrahenci.id in decimal; "" when the data names no record.
  QString Id;
  // The name may hold line breaks (CR LF).
  QString Nazwa;
  QString Symbol;
  QString Ulica;
  QString Miejscowosc;
  QString Kod;
  QString NIP;
  // The authorised or contact person.
  QString Osoba;

  bool operator==(const KontrahentBlok&) const = default;
};

// A table's columns for the block; an empty name is a field the table does
// not store.
struct KontrahentKolumny {
  QString id;
  QString nazwa;
  QString symbol;
  QString ulica;
  QString miejscowosc;
  QString kod;
  QString nip;
  QString osoba;
  // The id column holds a number: an empty Id is stored as -1, and -1 or 0
  // read back as "" (no register record).
  bool idLiczba = false;

  // The correspondence copies of the cash and post items: k_id, k_nazwa,
  // k_ul, k_m, k_kod, k_nip.
  static KontrahentKolumny K();
  // The invoices (faktury): id_kontrahent (-1 for none), nazwisko, symbol,
  // ulica, miejscowosc, kod, nip; the contractor's person is osoba2 on a sale
  // and osoba on a purchase (the other one is the firm's).
  static KontrahentKolumny Faktury(bool zakup);
  // The firm's own row (shared/firmadane.h): nazwa_firmy, ul, kod,
  // miejscowosc, nip.
  static KontrahentKolumny Firma();
};

// The block from the current row; a column the row lacks or holds Null
// reads as "".
KontrahentBlok CzytajKontrahenta(const db::Recordset& rs, const KontrahentKolumny& kolumny);

// The stored columns in a fixed order (id, nazwa, symbol, ulica,
// miejscowosc, kod, nip, osoba; the empty ones left out) and the block's
// values in the same order, for an INSERT or UPDATE with bound values.
QStringList KontrahentNazwyKolumn(const KontrahentKolumny& kolumny);
QVariantList KontrahentWartosci(const KontrahentBlok& k, const KontrahentKolumny& kolumny);
