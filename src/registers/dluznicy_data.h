#pragma once
// The debtors computed from the stored invoices: the debtors page's list and
// side pane, the debtor window's contractor block and invoice grid, and the
// window's two writes (all listed invoices marked paid, one invoice deleted).
//
// An overdue invoice of a kind (0 sales, 1 purchases) at `now` was issued
// with a payment term, is due not before its issue and not after `now`, and
// its gross total from its lines (in its own currency) is above its
// payments. No other column counts: neither the paid flag nor the pro-forma
// or template markers. Amounts in złoty: the gross converted with the
// invoice's rate, the payments times the rate rounded to grosze.
//
// The candidates' totals are read in one pass over their lines, whatever
// their number. Every function throws db::Error; the totals report their own
// failure (once) and then count as zeros.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "platform/db.h"

namespace dluznicy {

// One debtor of the page's list.
struct Dluznik {
  qint64 id = 0;
  QString nazwisko;     // ";" shown as ".", the first line followed by "..."
  QString miejscowosc;  // ";" shown as "."
  int ilosc = 0;
  double kwota = 0;       // the debt in złoty, rounded after each addition
  double zaplacono = 0;   // the payments in złoty
  QString nazwa;          // the whole name, ";" shown as ".": the order's last word
  QList<qint64> faktury;  // the overdue invoices counted, by id

  bool operator==(const Dluznik&) const = default;
};

// The debtors of the kind whose contractor exists, largest debt first;
// equal debts ordered by the text of the rest of their summary (payments,
// count, id, name, town), also largest first.
QList<Dluznik> LoadDluznicy(db::Database& db, int rodzaj, const QDateTime& now);
// The same for the contractors `kontrahenci` alone (the others' cards are not
// read): those of them that owe, in no particular order.
QList<Dluznik> LoadDluznicyOf(db::Database& db, int rodzaj, const QDateTime& now,
                              const QList<qint64>& kontrahenci);
// Puts debtors in the order LoadDluznicy gives them.
void SortDluznicy(QList<Dluznik>& dluznicy);

// The side pane of one debtor.
struct Szczegoly {
  // The contractor block (first line of the name, a blank, CR LF, street,
  // ", ", town); nullopt when the contractor no longer exists.
  std::optional<QString> blok;
  double zadluzenie = 0;  // outstanding in złoty
  double wplaty = 0;      // paid in złoty
  // One line per overdue invoice, newest issue first: "FV/1, termin:
  // 01.03.2024", CR LF, "zadłużenie: 1000,00" (with the currency code when
  // the rate is not 1).
  QStringList faktury;
};
Szczegoly LoadSzczegoly(db::Database& db, int rodzaj, qint64 kontrahentId, const QDateTime& now);

// The debtor window's contractor block: the name's first line (followed by
// "..." when it has more), the street, postal code and town, and "NIP: "
// with the tax number or "" without one. nullopt when there is no such
// contractor.
std::optional<std::array<QString, 4>> LoadKontrahent(db::Database& db, qint64 kontrahentId);

// One row of the debtor window's grid: the invoice's id and the six cells.
struct FakturaRow {
  qint64 id = 0;
  std::array<QString, 6> cells;
};
// The debtor window's invoices, newest issue first, and its totals.
struct Faktury {
  QList<FakturaRow> rows;
  double brutto = 0;  // gross in złoty
  double wplaty = 0;  // paid in złoty
  // The texts of the two total boxes: still owed and paid, "0.00".
  QString ZadluzenieText() const;
  QString WplatyText() const;
};
Faktury LoadFaktury(db::Database& db, int rodzaj, qint64 kontrahentId, const QDateTime& now);

// Marks every invoice paid (payments set to its stored gross), all or none.
void OznaczOplacone(db::Database& db, const QList<qint64>& ids);
// Deletes the invoice, its lines and the due-date entry the wizard added for
// it (fakturynew::UsunPlanZaplaty), all or none; nothing else.
void UsunFakture(db::Database& db, qint64 id);

}  // namespace dluznicy
