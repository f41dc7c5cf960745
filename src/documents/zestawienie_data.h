#pragma once
// The data side of the statement editor: one row of zestawienia with its
// lines (zestawienia_pola) read and stored, the duplicate-number lookup,
// the deletion, and the rules of a line as the grid shows it. The save and
// the deletion are one transaction each.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>
#include <optional>

#include "platform/db.h"
#include "shared/kontrahentblok.h"
#include "shared/recordmark.h"

namespace zestawienia {

// One stored line. The gross unit price is kept as the text of the number
// with the decimal comma, as the invoice lines hold it; the net price is
// shown only.
struct Linia {
  QString idTowar;
  QString nazwa, indeks, jm;
  double ilosc = 0;
  QString vat;
  QString brutto;
  qint64 rowid = 0;  // the stored line it was read from; 0 for a line added
};

struct Zestawienie {
  qint64 id = -1;  // -1: a new statement
  QString numer;
  QDateTime data;  // invalid: the stored row has no date
  // Id, Nazwa, Ulica, Kod, Miejscowosc and NIP are stored.
  KontrahentBlok kontrahent;
  QString rodzaj, przedmiot, inne, czynnosciZlecone, czynnosciWykonane;
  bool godzinyIs = false;
  double godziny = 0;
  QString godzinyCena;  // as typed
};

// The stored statement; nothing when there is no such row.
std::optional<Zestawienie> Wczytaj(db::Database& db, qint64 id);
// The statement's lines in their stored order.
QList<Linia> WczytajLinie(db::Database& db, qint64 id);
// The goods lines of a document of the lines table `tabela` whose parent
// column `rodzic` holds id, in stored order (the statements' and the
// customer orders' lines share one shape). Both names are the program's own.
QList<Linia> WczytajLinieDokumentu(db::Database& db, const QString& tabela, const QString& rodzic, qint64 id);
// Writes a stored document's lines by their rows against what its editor
// read (`odczytane` taken with `odczyt`), in the caller's transaction; a new
// document's (`nowy`) are all added.
void ZapiszLinieDokumentu(db::Database& db, const QString& tabela, const QString& rodzic, qint64 id,
                          bool nowy, const QList<Linia>& linie, const recordmark::Mark& odczyt,
                          const QVector<qint64>& odczytane);

// The first other statement (zamowienie No) stored under the number,
// compared as the database compares text; nothing when only `self` (or no
// statement) has it.
std::optional<qint64> Duplikat(db::Database& db, const QString& numer, qint64 self);

// What a save writes besides the row and its lines.
struct ZapisOpcje {
  // Made with the mark of the read its data come from, or with
  // recordmark::New for a new record: there is no ZapisOpcje without one.
  explicit ZapisOpcje(const recordmark::Mark& mark) : odczyt(mark) {}
  std::optional<qint64> zastap;      // the duplicate to delete first, with its lines
  std::optional<qint64> idZlecenie;  // the service order: linked and marked done
  std::optional<qint64> licznik;     // a new statement's counter, written with today
  // Taken before the editor read the stored document: one another instance
  // wrote since is not written (db::Error, errChangedMeanwhile).
  recordmark::Mark odczyt;
  QVector<qint64> odczytLinie;  // the rows of the lines read with it
};

// Stores the statement (a new row when its id is -1, else that row) with
// its lines in one transaction and returns its id. The lines of a stored
// statement are written by their rows (shared/doclines.h): a line another
// program added or removed since the read refuses the save. Throws
// db::Error with nothing written.
qint64 Zapisz(db::Database& db, const Zestawienie& z, const QList<Linia>& linie, const ZapisOpcje& opcje);

// Deletes the statement and its lines in one transaction; the service
// order keeps its done flag. Throws db::Error with nothing deleted.
void Usun(db::Database& db, qint64 id);

// ---- A line as the grid shows it -------------------------------------------

// The stored quantity of a quantity cell: the text read by the Polish
// number rule and rounded to three decimals; 0 for no number.
double IloscZTekstu(const QString& text);
// The net unit price of a stored gross price text at the rate: g − g·r ÷
// (r + 100) with r the rate as a whole number; 0 for a price that is no
// number.
double NettoLinii(const QString& brutto, const QString& vat);
// A line's stored gross price text (zestawienia_pola.brutto,
// zamowienia_pola.brutto), read by its column's reader; 0 for no number.
double Cena(const QString& brutto);

}  // namespace zestawienia
