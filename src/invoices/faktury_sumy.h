#pragma once
// Invoice totals, the duplicate-number lookup and a new payment row: small
// routines that the editor, the wizard, the invoice page, the debtors and the
// database upgrade share. Each reads by bound values and leaves every caller's
// own recordset alone.
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/db.h"

class cSumator;

// The net and gross sums of an invoice's lines, each line rounded to grosze
// before the sum. One row with the fields wnetto and wbrutto, both Null when
// the invoice has no lines. A failure shows "MakeSumQuery Error! " with the
// description and gives nullptr; callers then count both sums as 0.
db::RecordsetPtr MakeSumQuery(db::Database& db, qint64 id);

// The totals of a stored invoice under the firm's summation mode, rounded to
// grosze: one row with wartosc_netto, wartosc_vat, wartosc_brutto and the same
// three in złoty as waluta_wartosc_*. A total holding a line no number is
// (a price "abc", a quantity of 1e308) is the mark's text, read by
// stored::FromDouble as Not-a-Number, shown as the mark; the other
// routines below give it as Not-a-Number. Never nullptr: a failure shows
// "DBGetSumRs Error! " with the description and gives six zeros.
db::RecordsetPtr DBGetSumRs(db::Database& db, qint64 id);

// The six totals of one invoice as DBGetSumRs gives them.
struct SumyFaktury {
  double netto = 0, vat = 0, brutto = 0;
  double walutaNetto = 0, walutaVat = 0, walutaBrutto = 0;
};

// The totals of every stored invoice that `where` selects from faktury (its
// "?" bound from params), each exactly as DBGetSumRs gives it, read in one
// statement: the invoices' rates with their lines, by invoice. Registers
// take this for thousands of invoices at once. An invoice without lines has
// zeros; an invoice not selected is not there. A failure shows "DBGetSumRs
// Error! " with the description once and gives no totals, so that every
// invoice counts as zeros, as each one would through DBGetSumRs.
QHash<qint64, SumyFaktury> DBGetSumy(db::Database& db, const QString& where, const QVariantList& params);

// The totals of invoices asked for one by one in ascending id, each
// exactly as DBGetSumRs gives it, their lines read in one walk: for a
// register that reads the invoices of a kind by id. An invoice asked for
// again gives the same totals. A failure shows "DBGetSumRs Error! " with the
// description once; that invoice and every later one count as zeros, as
// each one would through DBGetSumRs.
class SumyPoKolei {
 public:
  explicit SumyPoKolei(db::Database& db);
  ~SumyPoKolei();
  SumyPoKolei(const SumyPoKolei&) = delete;
  SumyPoKolei& operator=(const SumyPoKolei&) = delete;
  // kurs: the invoice's stored rate (faktury.waluta_kurs).
  SumyFaktury Sumy(qint64 id, const QVariant& kurs);
  // The same for a rate its field gives as this double
  // (Recordset::FieldDouble), without making a QVariant of it.
  SumyFaktury Sumy(qint64 id, double kurs);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// An invoice whose totals are read: its id and its stored rate (the value
// of faktury.waluta_kurs).
struct FakturaDoSumy {
  qint64 id = 0;
  QVariant kurs;
};

// The totals of these invoices, in their order, each exactly as DBGetSumRs
// gives it, their lines read in one pass: for a register that has read its
// invoices already. A failure shows "DBGetSumRs Error! " with the
// description once and gives zeros for every invoice.
std::vector<SumyFaktury> DBGetSumy(db::Database& db, const std::vector<FakturaDoSumy>& faktury);

// Adds the stored lines of the invoice to the totals engine, in stored
// order: quantity, rate text, gross unit price (Polish number text) and the
// discount at two decimals. Database errors reach the caller.
void AddStoredLines(db::Database& db, qint64 id, cSumator& sumator);

// The stored invoices that a new one with this number would duplicate: for a
// purchase (rodzaj 1) the same number from the same seller, otherwise the same
// number of the same kind and pro-forma state. Text equality ignores case.
// Database errors reach the caller.
db::RecordsetPtr FindFakturaByNumer(db::Database& db, const QString& numer, int rodzaj, bool proforma,
                                    const QString& nazwisko);

// Appends one payment of an invoice (in cash or else by transfer) and returns
// the new row's id. Database errors reach the caller.
qint64 AddWplata(db::Database& db, qint64 idFaktura, const QString& tytul, double kwota, const QDate& data,
                 bool gotowka, const QString& uwagi);
