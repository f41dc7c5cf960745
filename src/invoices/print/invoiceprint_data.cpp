/*
 * Reads the rows a printout needs into records keyed by lower-case field name and converts their
 * values to numbers, texts, truth values and dates. LoadPrintedInvoice is the combined read:
 * company, invoice and lines in one db::OneState, the lines only once the invoice is found.
 * Loading leaves values as the database gave them; Null and wrong kinds of value come to light
 * only when a conversion throws ReportError, so whoever fills a report needs a handler around the
 * filling.
 */
#include "invoices/print/invoiceprint_data.h"

#include <QDateTime>
#include <QSet>
#include <cmath>

#include "platform/db_onestate.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "reports/reporterror.h"
#include "shared/firmadane.h"
#include "shared/words.h"

namespace invoiceprint {

void PrintRecord::Set(const QString& name, const QVariant& value) { values_.insert(name.toLower(), value); }

bool PrintRecord::Has(const QString& name) const { return values_.contains(name.toLower()); }

// An absent name throws instead of giving an invalid value, so that a column missing from the read
// cannot pass for a Null field.
QVariant PrintRecord::Field(const QString& name) const {
  const auto it = values_.constFind(name.toLower());
  if (it == values_.constEnd())
    throw ReportError(db::errItemNotFound, QStringLiteral("Nie znaleziono elementu w tej kolekcji: ") + name);
  return *it;
}

namespace {

// Set replaces an earlier value of the same name, so two columns whose names differ only in case
// would leave just the last one. JoinedColumns renames the shared columns for this reason.
PrintRecord CurrentRow(const db::Recordset& rs) {
  PrintRecord record;
  for (int i = 0; i < rs.FieldCount(); ++i) record.Set(rs.FieldName(i), rs.Field(i));
  return record;
}

QString Quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// The column list of the invoice joined with its contractor, named as a
// joined read names them: a column that both tables have carries its table.
QString JoinedColumns(db::Database& database) {
  // Both sets must be complete before the list is built, because a column is renamed only when the
  // other table has it too. They hold lower-case names, as PrintRecord compares them.
  QSet<QString> invoiceNames;
  QSet<QString> contractorNames;
  const auto invoiceFields = database.Fields(QStringLiteral("faktury"));
  const auto contractorFields = database.Fields(QStringLiteral("kontrahenci"));
  for (const db::FieldDef& f : invoiceFields) invoiceNames.insert(f.name.toLower());
  for (const db::FieldDef& f : contractorFields) contractorNames.insert(f.name.toLower());
  QStringList columns;
  for (const db::FieldDef& f : invoiceFields) {
    const QString column = QStringLiteral("f.") + Quoted(f.name);
    // With a column nazwisko in both tables this gives f."nazwisko" AS "faktury.nazwisko", and the
    // loop below gives k."nazwisko" AS "kontrahenci.nazwisko".
    columns << (contractorNames.contains(f.name.toLower())
                    ? column + QStringLiteral(" AS ") + Quoted(QStringLiteral("faktury.") + f.name)
                    : column);
  }
  for (const db::FieldDef& f : contractorFields) {
    const QString column = QStringLiteral("k.") + Quoted(f.name);
    columns << (invoiceNames.contains(f.name.toLower())
                    ? column + QStringLiteral(" AS ") + Quoted(QStringLiteral("kontrahenci.") + f.name)
                    : column);
  }
  return columns.join(QStringLiteral(", "));
}

}  // namespace

// The left join keeps an invoice whose contractor row does not exist: the contractor's fields are
// then present in the record but Null, so Field finds them and the conversions decide.
std::optional<PrintRecord> LoadInvoiceRecord(db::Database& database, qint64 id) {
  db::RecordsetPtr rs =
      database.OpenRecordset(QStringLiteral("SELECT ") + JoinedColumns(database) +
                                 QStringLiteral(" FROM faktury f LEFT JOIN kontrahenci k"
                                                " ON f.id_kontrahent = k.id WHERE f.id = ?"),
                             {id});
  if (rs->Eof()) return std::nullopt;
  return CurrentRow(*rs);
}

std::optional<PrintRecord> LoadCompanyRecord(db::Database& database) {
  const FirmaDane firma = CzytajFirme(database);
  if (!firma.jest) return std::nullopt;
  PrintRecord record;
  for (const auto& [name, value] : firma.wiersz) record.Set(name, value);
  return record;
}

PrintedInvoice LoadPrintedInvoice(db::Database& database, qint64 id) {
  // Has to live until the last read is done; it is released when the function returns.
  const db::OneState oneState(database);
  PrintedInvoice read;
  read.company = LoadCompanyRecord(database);
  read.invoice = LoadInvoiceRecord(database, id);
  if (read.invoice) read.lines = LoadInvoiceLines(database, id);
  return read;
}

// An invoice without lines gives an empty vector, not an error.
QVector<PrintRecord> LoadInvoiceLines(db::Database& database, qint64 id) {
  QVector<PrintRecord> lines;
  db::RecordsetPtr rs =
      database.OpenRecordset(QStringLiteral("SELECT * FROM faktury_pola WHERE kat = ? ORDER BY rowid"), {id});
  for (; !rs->Eof(); rs->MoveNext()) lines.append(CurrentRow(*rs));
  return lines;
}

// ---- Conversions ---------------------------------------------------------------

void ThrowNull() { throw ReportError(94, QStringLiteral("Nieprawidłowe użycie wartości Null")); }
void ThrowTypeMismatch() { ReportError::TypeMismatch(); }
void ThrowOverflow() { ReportError::Overflow(); }
void ThrowObjectNotSet() {
  throw ReportError(91, QStringLiteral("Zmienna obiektowa lub zmienna bloku With nie jest ustawiona"));
}

namespace {
bool IsNull(const QVariant& value) { return !value.isValid() || value.isNull(); }
}  // namespace

double ToNumber(const QVariant& value) {
  if (IsNull(value)) ThrowNull();
  // True counts as -1, the value a yes/no column holds for it, not as 1.
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1.0 : 0.0;
  const stored::Number number = stored::FromText(value, stored::Kind::None);
  if (!number.IsNumber()) ThrowTypeMismatch();
  return number.Summed();
}

// Differs from the overload above only in the reader: the column's declaration decides how the
// stored value is understood.
double ToNumber(const QVariant& value, const companydb::Column& column) {
  if (IsNull(value)) ThrowNull();
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? -1.0 : 0.0;
  const stored::Number number = companydb::Read(value, column);
  if (!number.IsNumber()) ThrowTypeMismatch();
  return number.Summed();
}

double Printed(double value, const QString& format) {
  return std::isfinite(value) ? AsPrinted(value, format) : 0.0;
}

QString ToText(const QVariant& value) {
  if (IsNull(value)) ThrowNull();
  return vb::CStr(value);
}

bool ToBool(const QVariant& value) {
  if (IsNull(value)) ThrowNull();
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  // A yes/no column holds -1 and 0; a number or a text an older file put
  // there reads as the number it is.
  if (vb::IsNumberType(value)) return stored::FromInteger(value, stored::Kind::None).Summed() != 0;
  // The words are tried before the number, after trimming: " true " is true, "0" is false, "-1" is
  // true, and "abc" raises the type error.
  const QString text = value.toString().trimmed();
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  const stored::Number number = stored::FromText(text, stored::Kind::None);
  if (!number.IsNumber()) ThrowTypeMismatch();
  return number.Summed() != 0;
}

// The Null test has to come first, since ToBool throws on Null. Text that is no truth value still
// raises the type error.
bool IsTrue(const QVariant& value) { return !IsNull(value) && ToBool(value); }

QString PrintDate(const QVariant& date, const QVariant& mini) {
  if (IsNull(date)) return QString();
  const QDateTime when = vb::CDate(date);
  if (!when.isValid()) ThrowTypeMismatch();
  // A Null mini means the full date. For 5 March 2024 the result is "05.03.2024", and with mini 1
  // "marzec 2024".
  const bool monthOnly = !IsNull(mini) && ToNumber(mini) == 1;
  return vb::FormatDate(when, monthOnly ? QStringLiteral("mmmm yyyy") : QStringLiteral("dd.mm.yyyy"));
}

}  // namespace invoiceprint
