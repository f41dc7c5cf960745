#pragma once
// Company files of older schema versions for the tests of the upgrade, the
// benchmarks and the command kolvane-fixture. They are made from the
// definitions of each version, never by the upgrade: the new file's schema
// (read from a file that CreateCompanyDatabase makes) walked back through a
// table of each version's changes, and a small fixed sample of rows.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db.h"

namespace oldcompany {

// The versions of the ladder, ascending (321 once). A version between two
// of them has the schema of the one below.
const QList<qint32>& LadderVersions();
// The ladder's version at or below `version` (0 below the first).
qint32 EntryAtOrBelow(qint32 version);

// The schema of a new file, in the order of its tables and columns.
QVector<db::TableDef> NewSchema();
// The schema a file of `version` has.
QVector<db::TableDef> SchemaOf(qint32 version);
// The schema of an open file as the layer reports it.
QVector<db::TableDef> ReadSchema(db::Database& database);

// The differences between two schemas, one line each: per table the same
// columns with the same type, size (text only), required rule, zero-length
// rule (text and memo only) and default (compared as values: "0" equals
// False); the same indexes (name, field, primary, unique); and the column
// order in the tables that positional INSERTs fill.
QStringList CompareSchemas(const QVector<db::TableDef>& a, const QVector<db::TableDef>& b);
QStringList CompareSchemas(db::Database& a, db::Database& b);

struct Options {
  int invoices = 0;     // invoices of five lines added to the sample
  int contractors = 0;  // contractors, goods and contacts added to it
  int goods = 0;
  int contacts = 0;
  qint32 conflict = 0;  // a step whose change meets a column that exists already
};

// Writes a company file of `version` at `path` (which must not exist): its
// tables created whole, wersja set (no such column below 3), and the sample
// rows that fit its version. False with the cause in `error`.
bool WriteCompanyFile(qint32 version, const QString& path, const Options& options = Options(),
                      QString* error = nullptr);

// The sample's row counts, for the tests.
inline constexpr int kSampleContractors = 3;
inline constexpr int kSampleInvoices = 2;
inline constexpr int kSampleWarehouseDocuments = 2;

}  // namespace oldcompany
