#pragma once
// The shop's offer in the company file: its own category tree (table
// kategorie_towar_mobile), the goods and services published in it (towar
// with internet and mobile_pokazuj set), the shop settings of one item, and
// the body of the upload that sends the whole offer to the shop service.
// No window here; the shop goods window, the item window and their tests
// build on these. Every routine that writes is one transaction and throws
// db::Error, leaving the file as it was.
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "platform/db.h"

namespace mobile {

// ---- The category tree ----

struct Kategoria {
  qint64 id = 0;
  qint64 idcat = 0;  // 0 for a top-level category
  QString nazwa;
};

// The categories as the tree shows them: depth first from the top level,
// each level ordered by name, a parent before its children. A category whose
// parent does not exist (nor its descendants) is left out.
QList<Kategoria> WczytajKategorie(db::Database& database);

// A new category "Nowy katalog" under the parent (0: top level); its id.
qint64 NowaKategoria(db::Database& database, qint64 idcat);
// Renames the category; an empty name writes nothing (false).
bool ZmienNazweKategorii(db::Database& database, qint64 id, const QString& nazwa);
// Deletes the category with every category below it and unpublishes the
// goods filed in any of them (their category, shop flag and prices stay).
void UsunKategorie(db::Database& database, qint64 id);
// Unpublishes the goods filed directly in the category.
void OproznijKategorie(db::Database& database, qint64 id);

// ---- Publishing ----

// What a node of the tree lists: every published good ("Magazyn"), every
// published service ("Usługi"), or the published goods of one category.
struct Zakres {
  enum Rodzaj { Towary, Uslugi, Katalog } rodzaj = Towary;
  qint64 kategoria = 0;
};
// The condition and its values for the list's query (the binder's
// DBMakeQuery).
QString WarunekListy(const Zakres& zakres, QVariantList* params);

// Publishes the items by id, in order: services get only the shop flags;
// goods also the category, both shop prices from `brutto`, a weight of 0
// where it is empty and no promotion. Ids not found and items already
// published are skipped. Returns the ids published.
QList<qint64> Opublikuj(db::Database& database, const QList<qint64>& ids, bool towary, qint64 kategoria);
// Takes the items out of the shop (only their shop flag changes).
void Wycofaj(db::Database& database, const QList<qint64>& ids);

// ---- The shop settings of one item ----

struct TowarSklepu {
  qint64 id = 0;
  QString nazwa, indeks, sww, jm, vat, stan;
  // Net prices from the stored gross prices at the stored rate, unrounded.
  double netto = 0;
  double nettoPromocja = 0;
  bool promocja = false;
  bool pokazuj = false;
  bool polecam = false;
  QString waga;  // as the user's number text
  QString img, imgSmall, opis;
};
// False when the item does not exist.
bool WczytajTowar(db::Database& database, qint64 id, TowarSklepu* out);

// What the item window saves: the net prices typed, the rate shown, the
// switches, the weight as typed and the three texts.
struct ZapisTowaru {
  QString vat;
  double netto = 0;
  double nettoPromocja = 0;
  bool promocja = false;
  bool pokazuj = false;
  bool polecam = false;
  QString waga;
  QString img, imgSmall, opis;
};
enum class WynikZapisu { Zapisano, BlednaWaga, PromocjaWieksza, BrakTowaru };
// Checks the weight (a number by the Polish rule; "" is none) and that a
// promotion in force is no dearer than the price, then writes the gross
// prices from the net ones at the rate taken to a whole percent (halves away
// from zero), the promotion price equal to the price while the promotion is
// off. Nothing is written unless the result is Zapisano.
WynikZapisu ZapiszTowar(db::Database& database, qint64 id, const ZapisTowaru& zapis);

// The gross price the item window shows beside a net price typed (the
// number its box reads, none for what it refuses: a gross of 0) with the
// rate shown: the rate taken to a whole percent with halves to even, two
// decimals.
QString BruttoPokazane(std::optional<double> netto, const QString& vat);

// ---- The upload ----

// The form body of the upload: the account and the version, every item both
// published and shown (18 fields joined by "|"), then the categories that
// hold goods, each followed by its ancestors not yet sent. Throws db::Error
// or std::runtime_error (a Polish description) when a stored value cannot be
// read as a number; nothing is then to be sent.
QString TowarBody(db::Database& database, const QString& id, const QString& haslo);

}  // namespace mobile
