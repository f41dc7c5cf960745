#pragma once
// The data of the post section: the dispatch books (`listy`) with their
// items (`listy_item`), the working copy a book is edited on, the postal
// rate table (`post_kat` with its bands in `post`) and the fee it gives, and
// the records the labels list takes from other registers. Every function
// that writes is one transaction; all throw db::Error.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "shared/kontrahentblok.h"
#include "shared/recordmark.h"

namespace db {
class Database;
}
class ListView;

namespace poczta {

// ---- The rate table ----------------------------------------------------------

// The treatments of an item, by position: 0 "ekonomiczny", 1 "priorytet",
// 2 "szczególny".
const QStringList& Traktowania();

// A weight band of a kind: its upper limit in grams (a weight equal to it
// still falls in it) and the prices of the three treatments.
struct Pasmo {
  qint64 id = 0;
  double waga = 0;
  double ekono = 0, prior = 0, inne = 0;
  bool operator==(const Pasmo&) const = default;
};

// A kind of item with its fees and its bands.
struct RodzajPrzesylki {
  qint64 id = 0;
  QString nazwa;
  QString symbol;
  double plus = 0;
  double potwierdzenie = 0;
  QList<Pasmo> pasma;
  bool operator==(const RodzajPrzesylki&) const = default;
};

// The kinds by name, each with its bands by limit (the rate editor's view).
QList<RodzajPrzesylki> WczytajStawki(db::Database& db);
// Rewrites both tables with the kinds and bands in the given order (each row
// gets a new id). All or nothing: a refused row leaves the stored rates as
// they were.
void ZapiszStawki(db::Database& db, const QList<RodzajPrzesylki>& rodzaje);

// A kind as the item editor lists it: in the table's stored order.
struct Rodzaj {
  qint64 id = 0;
  QString nazwa;
};
QList<Rodzaj> Rodzaje(db::Database& db);

// The fee of an item: the band with the smallest limit not below the weight
// (else the kind's largest), its price of the treatment, the kind's fee and,
// with a confirmation, the kind's confirmation fee. None when the kind has no
// band (or no longer exists).
std::optional<double> Oplata(db::Database& db, qint64 kindId, double waga, int jaki, bool potwierdzenie);

// ---- Items -------------------------------------------------------------------

struct Przesylka {
  qint64 id = -1;  // -1: not stored yet
  qint64 idcat = 0;
  qint64 index = 0;
  qint64 kind = 0;  // the kind's position in the kind list
  QString kind_text;
  qint64 waga = 0;
  QString numer;
  float oplata = 0;
  float pobranie = 0;
  qint64 jaki = 0;
  QString jaki_text;
  bool confirm = false;
  QString doc;
  QString uwagi;
  KontrahentBlok adresat;  // over k_id, k_nazwa, k_ul, k_m, k_kod, k_nip
};

Przesylka WczytajPrzesylke(db::Database& db, qint64 id);
// Stores the item: a new one (id -1) under its idcat at the group's next
// index, a stored one in place (its idcat and index stay). Returns the id.
qint64 ZapiszPrzesylke(db::Database& db, const Przesylka& p);
// One more than the group's highest index; 1 for an empty group.
qint64 NastepnyIndeks(db::Database& db, qint64 grupa);
// The item ids of a group by index.
QList<qint64> PrzesylkiGrupy(db::Database& db, qint64 grupa);

// ---- The working copy of a book ----------------------------------------------

// A book as its editor opens it.
struct Ksiazka {
  // Made with the mark of the read its data come from, or with
  // recordmark::New for a new record: there is no Ksiazka without one.
  explicit Ksiazka(const recordmark::Mark& mark) : odczyt(mark) {}
  Ksiazka(const recordmark::Mark& mark, const QString& numer, const QString& uwagi, const QDate& wyslano)
      : numer(numer), uwagi(uwagi), wyslano(wyslano), odczyt(mark) {}
  QString numer;
  QString uwagi;
  QDate wyslano;            // null: not sent yet
  recordmark::Mark odczyt;  // WczytajKsiazke takes it before it reads the book
};

// Prepares the working copy: the book's items (none for a new book, id -1)
// are copied under a negative key that no other copy uses, and this process
// is noted as the copy's owner (database/leftovers.h). The copies of other
// editors, in other instances on the same file too, stay untouched; what a
// killed run left is removed at the next login. Returns the key.
qint64 OtworzKopie(db::Database& db, qint64 ksiazkaId);
Ksiazka WczytajKsiazke(db::Database& db, qint64 id);
// Deletes the working copy with its owner note; a key that another editor
// owns by now is left to it.
void UsunKopie(db::Database& db, qint64 klucz);

// The book's save: its row (a new one for id -1) with `ilosc` items, its old
// items deleted and the working copy moved under it. Returns the book's id.
// A copy that is no longer this process's, or no longer holds `ilosc` items
// (removed meanwhile outside the editor), is not saved: db::Error with
// kKopiaUsunieta, and the book and its items stay as they were; so is a
// stored book whose row or items another instance wrote since k.odczyt
// (db::Error, errChangedMeanwhile).
qint64 ZapiszKsiazke(db::Database& db, qint64 id, const Ksiazka& k, qint64 ilosc, qint64 klucz);

inline const QString kKopiaUsunieta = QStringLiteral(
    "Kopia robocza pozycji tej listy nie istnieje już w bazie danych (została usunięta poza tym oknem, "
    "np. przez inną kopię programu). Zmiany nie zostały zapisane.");

// Deletes an item of the working copy, closing the gap in the indexes.
void UsunPrzesylke(db::Database& db, qint64 klucz, qint64 id);
// Swaps the indexes of two items (a move by one place).
void ZamienIndeksy(db::Database& db, qint64 a, qint64 b);
// A copy of the item at the group's next index. Returns its id.
qint64 DuplikujPrzesylke(db::Database& db, qint64 klucz, qint64 id);
// A copy of the item for each contractor in order, at consecutive indexes,
// with the contractor as recipient (its correspondence address with
// `korespondencja`; the tax number is `nip` either way). Contractors that no
// longer exist are passed over. All copies or none. Returns the new ids.
QList<qint64> DuplikujDlaKontrahentow(db::Database& db, qint64 klucz, qint64 id,
                                      const QList<qint64>& kontrahenci, bool korespondencja);

// ---- The books page --------------------------------------------------------------

// Deletes the books with their items.
void UsunKsiazki(db::Database& db, const QList<qint64>& ids);
// A copy of the book (number, remarks, date, count) with copies of its items
// in their order. Returns the new book's id.
qint64 DuplikujKsiazke(db::Database& db, qint64 id);

// ---- Labels ----------------------------------------------------------------------

// A row of the labels list.
struct Etykieta {
  qint64 id = 0;
  QString tekst;
  bool operator==(const Etykieta&) const = default;
};
// Appends the rows ("ID=" and the id) with the icon; a key already listed is
// passed over, silently. Returns the number added.
int DodajEtykiety(ListView* lista, const QList<Etykieta>& wiersze, const QString& ikona);
// The recipients that are stored contractors (k_id above 0) of the books, book
// by book, each book's items by index.
QList<Etykieta> AdresaciKsiazek(db::Database& db, const QList<qint64>& ksiazki);
// The contractors of the invoices in the given order: `id_kontrahent` and
// `nazwisko`; an invoice that is gone or names no contractor gives none.
QList<Etykieta> KontrahenciFaktur(db::Database& db, const QList<qint64>& faktury);
// The goods of the ids in order with their names; a missing one gives none.
QList<Etykieta> Towary(db::Database& db, const QList<qint64>& ids);

}  // namespace poczta
