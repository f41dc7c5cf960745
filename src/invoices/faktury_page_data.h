#pragma once
// The data rules of the invoice page: the list's filter, the row marks, the
// preview's rows, the go-to's period change, the deletion with the stock
// given back, the print choice's entries, the export queries and the
// prefill of the payment demand and interest note. No widgets here: the
// page (faktury_page.*) calls these and shows what they return.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "platform/db.h"

namespace fakturypage {

// The page's filter as the main window keeps it.
struct ListFilter {
  int rodzajOption = 0;  // the kind option that is on: 0 sale, 1 purchase, 2 pro-forma
  int option = 0;        // 0 year and month, anything else a date range
  QString firstYear;     // "" = every year
  QString firstMonth;    // "1".."12", "" = every month
  QString dateFrom;      // range bounds as date texts, "" = open
  QString dateTo;
  QString kontrahenci;  // contractor ids joined by ";", "" = all
};

// A condition for the list's column set, with its "?" values in order.
struct Condition {
  QString sql;
  QVariantList params;
};

// The list's condition: the kind (a pro-forma option lists kind 0 with the
// pro-forma flag, the other two options kind 0 or 1 without it), the period
// (a year and a month as a half-open range of issue dates; a range bound as
// a date and time, a bare date being that day at 00:00:00), no templates,
// and the chosen contractors. A range bound that is no date throws
// db::Error 13.
Condition BuildListFilter(const ListFilter& filter);

// The overdue mark of a row: the due date (as the list shows it) lies
// before today and the paid text reads as a number equal to zero.
bool IsOverdue(const QString& terminText, const QString& zaplaconoText, const QDate& today);

// Whether an invoice's stored mark korekta (a yes/no) names a correction:
// a value that is no number counts as no correction.
bool IsCorrection(const QVariant& korekta);

// What the preview pane shows of one invoice.
struct Preview {
  QString caption;      // "numer, dd.mm.yyyy"
  QString kontrahent;   // name, CR LF, street, ", " and town
  QString nettoBrutto;  // "net / gross", each "0.00"
  QString wplacono;     // "100%" or the paid amount "0.00"
  QString sposob;
  QStringList items;  // "price x quantity - name", one per line of the invoice
};
// The preview of the invoice with that id; nothing when it does not exist.
// The totals come from the lines (DBGetSumRs).
std::optional<Preview> LoadPreview(db::Database& database, qint64 id);

// What the go-to needs of an invoice; nothing when there is no such row.
struct GoToInfo {
  QDate data;
  int rodzaj = 0;
  bool proforma = false;
};
std::optional<GoToInfo> ReadGoToInfo(db::Database& database, qint64 id);

// The page's period and filters as the go-to may move them.
struct GoToState {
  int option = 0;
  QString firstYear;
  QString firstMonth;
  QString kontrahenci;
  bool dluznicy = false;
  QString caption;
};
// Moves the period to the invoice's month (clearing the contractor and
// debtor filters) when the page does not list that month or filters it,
// and switches a date range to year and month, so that the invoice is
// listed under the caption shown. True when anything changed.
bool MovePeriodTo(const GoToInfo& info, GoToState& state);
// The kind option that lists the invoice: 2 for a pro-forma, else its kind.
int OptionOf(const GoToInfo& info);

// The option faktury_autochanges as a truth value ("1", "-1", "True" ...);
// a value that is no truth value throws db::Error 13.
bool ReadAutoChanges(db::Database& database);

// Deletes the invoices with their lines in one transaction. With stock
// back on, each goods line's quantity goes back to the goods (added for a
// sale, taken for a purchase) and the first warehouse document linked by
// the invoice's number is deleted with its lines. The due-date entry the
// wizard added for an invoice goes with it (fakturynew::UsunPlanZaplaty);
// payments and counters stay. A failure throws and leaves the database as
// it was.
void DeleteFaktury(db::Database& database, const QList<qint64>& ids, bool stockBack, bool sprzedaz);

// The entries of the print choice for the selected invoices (list order):
// one "FAKTURA VAT NR " entry per invoice that exists, and for a single
// invoice with a correction the "FAKTURA VAT KORYGUJĄCA NR " entry.
struct PrintChoice {
  QStringList entries;
  QString nId;  // the ids of the entries joined by ";"
};
PrintChoice BuildPrintChoice(db::Database& database, const QList<qint64>& ids);

// The export's invoice query for that many ids (the ids bound in order) and
// its line query (its condition left as "[Condition]" for the writer).
QString ExportInvoiceQuery(int idCount);
QString ExportLineQuery();

// The prefill of the payment demand (rodzaj 0) or interest note (1).
struct WezwaniePrefill {
  QString inID;
  int Rodzaj = 0;
  QString nKontrahent;
  QString numer;      // poletxt(0)
  QVariant termin;    // poleData(0): the due date, Null when none
  QString naleznosc;  // poleWaluta(1): gross "0.00" for a demand, as stored for a note
  QString wplaty;     // poleWaluta(2): "0.00"
};
// Why a demand or note is refused; None when it may go on.
enum class WezwanieRefusal { None, Paid, PaidInTime, NotFound };
// The demand: refused when the row's paid text is "100%".
WezwanieRefusal PrepareWezwanie(db::Database& database, qint64 id, const QString& zaplaconoText,
                                WezwaniePrefill* out);
// The note: refused when the payment date lies on or before the due date.
WezwanieRefusal PrepareNota(db::Database& database, qint64 id, WezwaniePrefill* out);

}  // namespace fakturypage
