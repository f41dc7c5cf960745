#pragma once
// The goods and services register as data: one record of towar, its
// per-contractor discounts (towar_rabaty), the checks of a save and the
// requests that the goods editor hands to the warehouse document editor.
// Every function that writes is one transaction; errors come back as
// db::Error for the window to show.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "documents/magazyn_open.h"
#include "platform/db.h"
#include "shared/recordmark.h"

namespace towar {

// A stored record as the editor shows it. Prices are texts: a stored value
// that is not numeric (or Null) gives "0".
struct Towar {
  qint64 id = 0;
  qint64 kat = 0;
  int rodzaj = 1;  // 1 a good kept in stock, 0 a service (a stored -1 is a good)
  QString nazwa, indeks, jm, sww, vat, opis;
  QString brutto = QStringLiteral("0");
  QString bruttoExport = QStringLiteral("0");
  QString stan = QStringLiteral("0");
  double marza = 0;
};
// The record with that id; nothing when there is no such row.
std::optional<Towar> LoadTowar(db::Database& db, qint64 id);

// What a save writes. id 0 adds a new row in folder kat; a service is stored
// with stan 0 and marza 0 whatever the caller passes.
struct TowarZapis {
  qint64 id = 0;
  qint64 kat = 0;
  int rodzaj = 1;
  QString nazwa, indeks, jm, sww, vat, opis;
  double brutto = 0;
  double bruttoExport = 0;
  double stan = 0;
  double marza = 0;
  // The stock as the editor read it. With it, an edit moves the stored
  // stock by the user's change (stan - stanWczytany), so that a movement
  // saved meanwhile by another instance on the same file is kept.
  std::optional<double> stanWczytany;
  // The record as the editor read it. With it, a record whose columns the
  // save writes (all but the stock, which moves by the difference) another
  // instance changed or removed since is not written: db::Error
  // (errChangedMeanwhile, recordmark::kDataChanged or kDataGone).
  std::optional<Towar> wczytany;
};
// Stores the record in one transaction and returns its id. Editing an id
// that has no row throws db::Error and writes nothing; so does a price,
// stock or markup beyond the amounts' bound, or a sale price worked out
// from them that is (errDataConversion).
qint64 SaveTowar(db::Database& db, const TowarZapis& zapis);

// The first check a save fails, in the order the user is told: the message
// and the field to focus; an empty message when the record may be saved.
// A stock that is no number within the amounts' bound (1e308, 1e-320 reads
// as 0) is "Błędnie podany stan magazynowy!".
enum class PoleTowaru { Brak, Nazwa, Indeks, Jm, Stan, Cena, Marza };
struct Blad {
  QString komunikat;
  PoleTowaru pole = PoleTowaru::Brak;
  int cena = -1;  // the price box (0..5) of PoleTowaru::Cena
};
// stanCzytelny: whether the stock box's reading takes what it holds.
Blad SprawdzTowar(bool towar, bool indeksWymagany, const QString& nazwa, const QString& indeks,
                  const QString& jm, bool stanCzytelny);
// The six price texts (the boxes of TowarCeny, in their order) and the
// markup: each price a number within the amounts' bound, the markup a
// finite number within it. The message names the price box or the markup;
// a price typed and refused comes before an empty one (a price that shows
// nothing because it would follow from the refused one).
Blad SprawdzCeny(const std::array<QString, 6>& ceny, double marza);

// The stock of the record, as text; "0" for none.
QString ReadStan(db::Database& db, qint64 id);
// Names of opcje_jm (sorted as Polish text) and of opcje_vat (table order).
QStringList LoadJednostki(db::Database& db);
QStringList LoadStawkiVat(db::Database& db);

// ---- Discounts ------------------------------------------------------------
// A row of the editor's discount list: the contractor's name ("" when the
// contractor is gone), the percentage and the name, as texts.
struct RabatWiersz {
  qint64 id = 0;
  QString kontrahent, procent, nazwa;
};
// The discounts of a record, newest first.
QList<RabatWiersz> LoadRabaty(db::Database& db, qint64 towarId);
// Deletes the discounts in one transaction.
void DeleteRabaty(db::Database& db, const QList<qint64>& ids);

struct Osoba {
  qint64 id = 0;
  QString nazwisko;
};
// The persons of osoby_wyst by name.
QList<Osoba> LoadOsoby(db::Database& db);

struct Rabat {
  qint64 id = 0;
  qint64 idTowar = 0;
  QString kontrahentId;  // "" when the contractor no longer exists
  QString kontrahentNazwa;
  QString procent;
  QString nazwa;
  QDateTime data;
  qint64 idOsoba = 0;
};
std::optional<Rabat> LoadRabat(db::Database& db, qint64 id);
// Another discount of the same good for the same contractor (the first by
// id); 0 when there is none. rabatId is the edited discount (0 for a new one).
qint64 FindRabatDuplikat(db::Database& db, qint64 kontrahentId, qint64 towarId, qint64 rabatId);

struct RabatZapis {
  // Made with the mark of the read its data come from, or with
  // recordmark::New for a new record: there is no RabatZapis without one.
  explicit RabatZapis(const recordmark::Mark& mark) : odczyt(mark) {}
  qint64 id = 0;  // the edited discount, 0 for a new one
  qint64 idTowar = 0;
  qint64 idKontrahent = 0;
  double procent = 0;
  QString nazwa;
  QDateTime data;
  qint64 idOsoba = 0;
  // Taken before the edited discount was read: one another instance wrote
  // since is not written over (db::Error errChangedMeanwhile,
  // recordmark::kDataChanged).
  recordmark::Mark odczyt;
};
struct RabatWynik {
  qint64 id = 0;        // the row written
  bool dodany = false;  // a new row was added
  qint64 usuniety = 0;  // the edited row deleted in favour of the found one
};
// Writes the discount in one transaction. With `nadpisz` (a duplicate the
// user agreed to overwrite) the found row takes the values, and an edited
// row other than it is deleted.
RabatWynik SaveRabat(db::Database& db, const RabatZapis& zapis, qint64 nadpisz = 0);

// ---- Warehouse documents -------------------------------------------------
// What the editor shows of the good when it opens a warehouse document.
struct TowarDokument {
  QString id, nazwa, indeks, jm, vat;
  QString stan;            // the stock box text
  QString zakupBrutto;     // box 1
  QString sprzedazBrutto;  // box 3
};
// The opening-stock receipt after a new good is saved: a PZ that does not
// change the stock, the typed stock as the one line's quantity and the
// purchase gross price.
MagazynNewDocRequest PrzyjecieRequest(const TowarDokument& towar, const QString& amountFormat,
                                      const QDate& teraz);
// "Wykonaj": a document of that kind with one line of quantity 1, priced at
// the sale gross for WZ and ZZ and at the purchase gross for the others.
MagazynNewDocRequest WykonajRequest(int rodzaj, const TowarDokument& towar, const QString& amountFormat,
                                    const QDate& teraz);
// The texts of the warehouse actions list; the index is the document kind.
QStringList MagazynAkcje();

}  // namespace towar
