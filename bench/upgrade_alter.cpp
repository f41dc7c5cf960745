// A column-type change of the upgrade against the same rebuild in raw SQL:
// 100,000 invoice lines whose gross price is the text "12,5" become Double.
// The layer's AlterField converts every value as assigning it to the field
// does (Polish decimal comma, the layer's rules and definitions kept); the
// raw side runs one transaction of a new table, an INSERT ... SELECT with a
// conversion function, a drop and a rename on the SQLite API.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>

#include "database/companydb.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"
#include "support/oldcompany.h"

namespace {

// 20,000 invoices of five lines, plus the sample's four.
constexpr int kInvoices = 20000;

QString TempFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

// The file of the old version, written once; each run works on a copy.
QString Original() {
  static const QString path = [] {
    const QString file = TempFolder() + "/faktury.zvd";
    oldcompany::Options options;
    options.invoices = kInvoices;
    vb::MsgBoxCapture boxes;
    QString error;
    if (!oldcompany::WriteCompanyFile(5002002, file, options, &error)) {
      qFatal("%s", qPrintable(error));
    }
    return file;
  }();
  return path;
}

QString FreshCopy(const QString& name) {
  const QString path = TempFolder() + "/" + name;
  QFile::remove(path);
  if (!QFile::copy(Original(), path)) std::abort();
  return path;
}

void Exec(sqlite3* h, const QString& sql) {
  char* message = nullptr;
  if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
    qFatal("%s: %s", qPrintable(sql), message);
  }
}

// The raw rebuild: the same columns, brutto as REAL, the text read with its
// decimal comma by replace and CAST.
void RebuildRaw(sqlite3* h) {
  QStringList columns;
  QStringList values;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "SELECT name, type FROM pragma_table_info('faktury_pola')", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    const bool brutto = name == "brutto";
    columns << QString("\"%1\" %2").arg(name, brutto ? QString("DOUBLE") : type);
    values << (brutto ? QString("CAST(replace(\"%1\", ',', '.') AS REAL)").arg(name)
                      : QString("\"%1\"").arg(name));
  }
  sqlite3_finalize(st);
  Exec(h, "BEGIN IMMEDIATE");
  Exec(h, QString("CREATE TABLE faktury_pola_new (%1)").arg(columns.join(", ")));
  Exec(h, QString("INSERT INTO faktury_pola_new SELECT %1 FROM faktury_pola ORDER BY rowid")
              .arg(values.join(", ")));
  Exec(h, "DROP TABLE faktury_pola");
  Exec(h, "ALTER TABLE faktury_pola_new RENAME TO faktury_pola");
  Exec(h, "COMMIT");
}

// Whether every line's gross was converted to a number.
bool Converted(benchmark::State& state, db::Database& database) {
  return benchcheck::AtLeast(
      state, database.Scalar("SELECT count(*) FROM faktury_pola WHERE brutto = 12.5").toLongLong(),
      kInvoices * 5, "lines converted");
}

void BM_AlterFieldLayer(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto database = db::Database::Open(FreshCopy("layer.zvd"), DatabasePassword());
    db::FieldDef brutto;
    brutto.name = "brutto";
    brutto.type = db::dbDouble;
    state.ResumeTiming();
    database->AlterField("faktury_pola", brutto);
    state.PauseTiming();
    if (!Converted(state, *database)) break;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kInvoices * 5);
}

void BM_AlterFieldRaw(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto database = db::Database::Open(FreshCopy("raw.zvd"), DatabasePassword());
    state.ResumeTiming();
    RebuildRaw(database->Handle());
    state.PauseTiming();
    if (!Converted(state, *database)) break;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kInvoices * 5);
}

BENCHMARK(BM_AlterFieldLayer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AlterFieldRaw)->Unit(benchmark::kMillisecond)->Iterations(5);

// The file is written once, before any timing.
const benchmain::Program kProgram{[](const QString&) {
  Original();
  return true;
}};

}  // namespace
