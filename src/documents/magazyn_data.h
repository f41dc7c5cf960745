#pragma once
// Warehouse documents as data: the six kinds with their names and stock
// signs, the stock rule, the counters of the kinds, the save of a document
// with its lines, stock and counter, the reversal and the delete. Every
// function takes the company database and plain values, throws db::Error,
// and touches no window and no global state: the callers send the change
// notice after a change is committed.
//
// Kinds (magazyn_dokumenty.rodzaj): 0 WZ, 1 PZ, 2 ZZ, 3 RW, 4 KR, 5 PW.
// Stock sign s: +1 for 0 and 3, -1 for every other value. Applying a line
// of goods g with the quantity q sets towar.stan := stan - s * q; moving it
// back adds s * q. A line without a goods id, or with one that names no
// goods, moves nothing.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "shared/kontrahentblok.h"
#include "shared/waluta.h"

#include "platform/db.h"
#include "shared/numbering.h"
#include "shared/recordmark.h"

namespace magazyn {

constexpr qint64 kWZ = 0;
constexpr qint64 kPZ = 1;
constexpr qint64 kZZ = 2;
constexpr qint64 kRW = 3;
constexpr qint64 kKR = 4;
constexpr qint64 kPW = 5;

// "Wydanie na zewnątrz (WZ)" ... "Przychód wewnętrzny (PW)"; "" for any
// other value.
QString NazwaRodzaju(qint64 rodzaj);
// The stock sign of a kind.
int ZnakStanu(qint64 rodzaj);

// The goods id of a line as the stock rule reads it: decimal text gives the
// id; empty or other text none.
std::optional<qint64> TowarId(const QString& idTowar);

// One line's stock movement: direction +1 applies the line, -1 moves it
// back. Returns true when a goods row was named (an UPDATE ran).
bool RuchTowaru(db::Database& db, qint64 rodzaj, const QString& idTowar, double ilosc, int direction);

// ---- Numbering -------------------------------------------------------------

struct NumberingOptions {
  QString forma;  // magazyn_opcje.forma_numeru
  bool zerowanie = false;
  QString okres;  // "0" monthly, "1" yearly
};
NumberingOptions LoadNumberingOptions(db::Database& db);

// The counter row of a kind; nullopt when the kind has none.
struct CounterRow {
  qint64 numer = 0;  // the last counter given ("0": none yet)
  QDate data;        // the day it was given
};
std::optional<CounterRow> LoadCounterRow(db::Database& db, qint64 rodzaj);

// The counter of a new document of the kind today; `ask` is asked when a
// restart is due and a counter was given before. A number (the pattern on
// `today`) another document of the kind holds is never offered: the next
// free one is.
qint64 NowyLicznik(db::Database& db, qint64 rodzaj, const QDate& today, const std::function<bool()>& ask);

// The counter a new document of the kind dated `date` is offered, `today`
// being today: `current` (the counter the window chose for the counter's
// period) when the kind's counter numbers the date, else the next free
// counter of the date's own period, from the documents stored in it.
qint64 LicznikNaDzien(db::Database& db, qint64 rodzaj, const QDate& date, const QDate& today, qint64 current);
// The kind's counter as the numbering rules take it.
numbering::Series SeriaDokumentow(db::Database& db, qint64 rodzaj);

// Writes the counter row of the kind (added when missing): numer and day.
void ZapiszLicznik(db::Database& db, qint64 rodzaj, qint64 numer, const QDate& day);

// ---- Documents ---------------------------------------------------------------

// The contractor a document carries (a copy, not a link): Id (kontrahenci.id
// as text; "" typed by hand), Nazwa, Ulica, Kod, Miejscowosc, NIP and
// Symbol are stored, the person is not.
using Kontrahent = KontrahentBlok;
// Its columns in magazyn_dokumenty: the id a number, -1 for none; the
// symbol only where the table has it.
KontrahentKolumny KolumnyKontrahenta();

// One grid row of the editor.
struct Linia {
  QString idTowar;  // the goods-id list entry: "" leaves the row out, "OLD" stores no goods id
  QString nazwa, indeks, jm;
  QString ilosc;     // column 3 as text
  QString vat;       // column 4
  QString brutto;    // the price-list entry, a number in the user's format
  qint64 rowid = 0;  // the stored line it was read from; 0 for a line added
};

struct Dokument {
  // Made with the mark of the read its data come from, or with
  // recordmark::New for a new record: there is no Dokument without one.
  explicit Dokument(const recordmark::Mark& mark) : odczyt(mark) {}
  qint64 rodzaj = 0;
  QString poleId;          // "" for a new document
  bool ruchStanu = false;  // "Dokonaj zmiany stanu" ticked and nDontChangeQuantity off
  QString numer;
  QDateTime data;
  QString faktura;
  QString uwagi;
  QString cel;  // the purpose of an RW
  Kontrahent kontrahent;
  // Stored as it is when the rate is not 1; else złoty, stored empty.
  WalutaDokumentu waluta;
  qint64 numerDok = 0;      // the counter of a new document
  QDate dzis;               // today, for the counter row
  qint64 zamowienieId = 0;  // the customer order a new document is made from; 0 none
  QList<Linia> linie;
  recordmark::Mark odczyt;      // taken before the editor read the stored document
  QVector<qint64> odczytLinie;  // the rows of the lines it read (those the user removed too)
};

// The number a grid text of a line's quantity or price offers the line
// dialog: Not-a-Number for one that holds none (stored::ShowsNoNumber; the
// dialog shows the mark and takes only a number typed), else the text's
// number, `brak` for an empty text or another text.
double LiczbaKomorki(const QString& text, double brak);

// The first document of the kind whose number equals `numer` as the
// database compares text (case-blind); nullopt when there is none.
std::optional<qint64> ZnajdzNumer(db::Database& db, const QString& numer, qint64 rodzaj);

struct SaveResult {
  qint64 id = 0;            // the document's id
  bool stockMoved = false;  // stock movement was on and some line was moved
  QString numer;            // the number stored
  QString numerZajety;      // a new document's offered number another one took meanwhile; "" none
};

// What the user is told when the save replaced a taken number.
QString NumerZmienionyTekst(const QString& zajety, const QString& nadany);

// Stores the document in one transaction: the replaced document (when
// `zastap` is set) with its lines, the header, the old lines moved back
// (with stock movement on) and deleted, the new lines stored and applied,
// and for a new document the counter row, and for a new document made from
// a customer order that moved stock, the note of the order's goods issued.
// A new document's number is looked at again inside the transaction: one
// that another instance stored meanwhile is replaced by the next free one;
// the counter never goes below the stored one (unless a new period opens)
// nor its date back. A stored document whose header or lines another
// instance wrote since doc.odczyt is not written (db::Error,
// errChangedMeanwhile). A line whose quantity or price holds the mark
// (stored::ShowsNoNumber) is left as stored while the user changed nothing of it; one
// that would be written so is refused (db::Error, errDataConversion, naming
// the line and the field), for the mark is no value to store. A failure
// rolls everything back and throws.
SaveResult ZapiszDokument(db::Database& db, const Dokument& doc, std::optional<qint64> zastap = std::nullopt);

// Moves every line of the stored document back with the header's kind.
// One transaction of its own (nested within the caller's). Returns true when
// some stock row was written.
bool CofnijStany(db::Database& db, qint64 id);

// Deletes the document and its lines, first moving its stock back when
// `reverse` is set; all in one transaction. Returns true when stock moved.
bool UsunDokument(db::Database& db, qint64 id, bool reverse);

// A stored document as an editor is filled from it.
struct Zapisany {
  qint64 id = 0;
  qint64 rodzaj = 0;
  QDateTime data;
  QString numer, faktura, uwagi;
  Kontrahent kontrahent;
  WalutaDokumentu waluta;  // a Null rate reads 1
  QList<Linia> linie;      // ilosc and brutto as their stored numbers' text
};
std::optional<Zapisany> LoadDokument(db::Database& db, qint64 id);

}  // namespace magazyn
