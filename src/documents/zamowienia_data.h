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

#include "platform/db.h"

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
// and a customer order's lines before their record; a service order's
// statements stay. Ids without a record are skipped. The ids really
// deleted, in the order given. Throws db::Error with nothing deleted.
QList<qint64> UsunDokumenty(db::Database& db, Kind kind, const QList<qint64>& ids);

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
};
NumberingState LoadNumbering(db::Database& db, Kind kind);

// The counter a new document of the kind is offered today: the restart
// rule of the state, asking `ask` when the period has passed and a number
// was given.
qint64 ProposeCounter(const NumberingState& state, const QDate& today, const std::function<bool()>& ask);

// Writes the kind's counter and last date ("yyyy-MM-dd") inside the
// caller's transaction; a missing row is added.
void WriteCounter(db::Database& db, Kind kind, qint64 counter, const QDate& date);

}  // namespace zamowienia
