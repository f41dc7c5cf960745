#pragma once
// What the invoice and correction printouts read: the invoice joined with
// its contractor, the company row and the lines of an invoice, each kept as
// a record of field values by name. Read-only; every value goes in as a
// bound parameter.
//
// The conversions below raise ReportError with the description the user
// reads ("Nieprawidłowe użycie wartości Null" and the like), so that a
// printout's own handler can show it with its step.
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

#include "database/tables_columns.h"
#include "platform/db.h"

namespace invoiceprint {

// One row read for a printout. Names compare without case. In a joined read
// a column that both tables have carries its table ("faktury.nazwisko",
// "kontrahenci.miejscowosc"); the others keep their plain names.
class PrintRecord {
 public:
  void Set(const QString& name, const QVariant& value);
  bool Has(const QString& name) const;
  // The value (invalid for Null); the "item not found" error for a name the
  // record does not have.
  QVariant Field(const QString& name) const;

 private:
  QHash<QString, QVariant> values_;  // keyed by the lower-case name
};

// The invoice with the id, left-joined with its contractor; none when there
// is no such invoice.
std::optional<PrintRecord> LoadInvoiceRecord(db::Database& database, qint64 id);
// The firm's row, every column; none when the file has no firm row.
std::optional<PrintRecord> LoadCompanyRecord(db::Database& database);
// The lines of the invoice, always in the order they were stored (by row
// id), so that two reads pair the same lines.
QVector<PrintRecord> LoadInvoiceLines(db::Database& database, qint64 id);
// What an invoice's printout reads, read in one state of the file: another
// instance moving the invoice meanwhile leaves it whole or not found, never
// printed without its lines.
struct PrintedInvoice {
  std::optional<PrintRecord> company, invoice;  // none when not found
  QVector<PrintRecord> lines;
};
PrintedInvoice LoadPrintedInvoice(db::Database& database, qint64 id);

// ---- Conversions of field values ---------------------------------------------

// The errors of the conversions.
[[noreturn]] void ThrowNull();
[[noreturn]] void ThrowTypeMismatch();
[[noreturn]] void ThrowOverflow();
[[noreturn]] void ThrowObjectNotSet();

// A number: a number field as it is, a text by the Polish number rule
// (decimal comma); Null raises the Null error, other text the type error.
double ToNumber(const QVariant& value);
// The same for a stored value of a declared column, read by its column's
// reader (a line's gross price is stored as text).
double ToNumber(const QVariant& value, const companydb::Column& column);
// A number as a pattern ("0.00") prints it, read back (AsPrinted); one that
// prints as no number ("Inf", "NaN") reads back as 0.
double Printed(double value, const QString& format);
// Text of a value; Null raises the Null error.
QString ToText(const QVariant& value);
// A truth value: a Yes/No field, a number (0 false), or the texts "True",
// "False" and numbers; Null raises the Null error, other text the type error.
bool ToBool(const QVariant& value);
// A truth value where Null counts as false.
bool IsTrue(const QVariant& value);

// "dd.mm.yyyy", or "mmmm yyyy" ("marzec 2024") when mini is 1; "" for Null.
QString PrintDate(const QVariant& date, const QVariant& mini);

}  // namespace invoiceprint
