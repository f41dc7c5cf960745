#pragma once
// The data side of the orders page: the three registers it lists (service
// orders, statements of service orders, customer orders), the list filter
// by period and contractors, the deletion by kind, and the numbering state
// that the three kinds share (one pattern and restart rule, a counter and a
// last-use date per kind, all in the options table). No windows: the page
// and the editors call these and show the errors.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <utility>

#include "platform/db.h"
#include "shared/numbering.h"

namespace zamowienia {

// The kinds of the page, as the option buttons number them.
enum Kind { Zlecenia = 0, Zestawienia = 1, Zamowienia = 2 };

// A kind from an option index: 0 and 1 as they are, anything else orders.
Kind KindOf(int index);
// The column set that lists the kind ("Zlecenia", "Zestawienia do zleceń",
// "Zamówienia").
QString ColumnSetName(Kind kind);
// The word of the status text ("zleceń", "zestawień", "zamówień").
QString StatusWord(Kind kind);
// The first status panel: "Ilość <word> w wybranym przedziale czasu: <n>".
QString StatusCount(Kind kind, int count);

// The period and contractor filter of the page.
struct ListFilter {
  int option = 0;      // 0 year and month, anything else a date range
  QString firstYear;   // "" = every year
  QString firstMonth;  // "1".."12", "" = every month
  QString dateFrom;    // range bounds as date texts ("" = open); a bare date is midnight
  QString dateTo;
  QString kontrahenci;  // contractor ids joined by ";", "" = all
};

// A condition for the kind's column set, with its "?" values in order.
struct Condition {
  QString sql;
  QVariantList params;
};

// The list condition on the columns data and id_kontrahent. Year and month
// are independent conditions; range bounds keep their time of day; the
// contractor ids are compared as text (the column holds text), so "12"
// never matches "125". Empty when nothing filters. Throws db::Error (13)
// for a range bound that is no date.
Condition BuildListFilter(const ListFilter& filter);

// Deletes the records of the kind in one transaction: a statement's lines
// and a customer order's lines before their record (and a customer order's
// note of its goods issued, below); a service order's statements stay. Ids
// without a record are skipped. The ids really deleted, in the order given.
// Throws db::Error with nothing deleted.
QList<qint64> UsunDokumenty(db::Database& db, Kind kind, const QList<qint64>& ids);

// The goods of a customer order issued from stock by a document made from
// it: an invoice saved with "Dokonaj zmiany stanu w magazynie" or a WZ saved
// with "Dokonaj zmiany stanu". Each such save notes its document (inside the
// save's transaction), so that the next document made from the order starts
// without moving the stock again; the user can still tick the box. The note
// is a row of options per order ("zamowienie_wydanie:" and the order's id)
// listing the documents ("F" or "W" and the id, joined by ";").
enum class Wydanie { Faktura, Wz };
void ZanotujWydanie(db::Database& db, qint64 zamowienieId, Wydanie dokument, qint64 dokumentId);
// The first noted document that still exists, as the user knows it
// ("faktura nr FV/1/2026", "dokument WZ nr WZ/1/2026"); nothing when the
// order's goods were not issued by a document made from it (or every such
// document has since been deleted).
std::optional<QString> Wydano(db::Database& db, qint64 zamowienieId);
// Why a document made from the order starts with the stock change off.
QString PowodBezZmianyStanu(const QString& dokument);

// ---- Numbering -------------------------------------------------------------

// The numbering state of a kind as the options table holds it. A key that
// is missing or cannot be read takes the value of a new firm: the pattern
// "[nr]/[mm]/[rr]##", restart off, period "0", number 0 and the kind's
// seeded last date.
struct NumberingState {
  QString forma;
  bool zerowanie = false;
  QString okres;  // "0" monthly, "1" yearly; other values never restart
  QDate last;
  qint64 numer = 0;
  // The stored counter was no counter: `numer` is the highest its documents
  // hold, and the editor says so once.
  bool nieczytelny = false;
};
NumberingState LoadNumbering(db::Database& db, Kind kind);
// The state as the numbering rules take it.
numbering::Series SeriaZamowien(const NumberingState& state);

// The counter a new document of the kind is offered today: the restart
// rule of the state, asking `ask` when the period has passed and a number
// was given.
qint64 ProposeCounter(const NumberingState& state, const QDate& today, const std::function<bool()>& ask);

// Writes the kind's counter and last date `day` ("yyyy-MM-dd") inside the
// caller's transaction; a missing row is added. The counter never goes
// below the stored one unless the date opens a new period, and the last
// date never goes back. A document dated (`documentDate`) in another period
// than the counter's leaves both as they were.
void WriteCounter(db::Database& db, Kind kind, qint64 counter, const QDate& documentDate, const QDate& day);

// Whether a document of the kind holds this number.
bool NumerZajety(db::Database& db, Kind kind, const QString& numer);
// The counter a new document dated `date` is offered: when the kind's
// counter numbers the date, `counter` (the one ProposeCounter chose), or the
// next free one when a document of the kind holds its number (the pattern
// on `date`); else the next free counter of the date's own period, from the
// documents stored in it.
qint64 FreeCounter(db::Database& db, Kind kind, const QString& forma, qint64 counter, const QDate& date);
// Inside a document's save transaction, the number and the counter it is
// stored with: a new document with a counter (`id` below 0) keeps its
// offered number unless another instance stored it meanwhile, and then
// takes the next free one (the pattern on `date`); any other document keeps
// its number, and the counter is 0 when none is given.
std::pair<QString, qint64> NumerDoZapisu(db::Database& db, Kind kind, qint64 id, const QString& numer,
                                         std::optional<qint64> counter, const QDate& date);
// The stored number of a document of the kind; "" when there is none.
QString StoredNumber(db::Database& db, Kind kind, qint64 id);
// What the user is told when the save replaced a taken number.
QString NumerZmienionyTekst(Kind kind, const QString& zajety, const QString& nadany);

}  // namespace zamowienia
