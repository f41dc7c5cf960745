// A serial run of 500 sale invoices from a 20-line template: one invoice per
// contractor with its lines, totals and payment, and the counter, in one
// transaction.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "database/companydb.h"
#include "invoices/faktury_szablony_data.h"
#include "platform/db.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

// Times SerialRun on a temporary company database. Firm prepares everything in its constructor:
// the file, the contractors, the template with its lines, and the dane that carries their ids into
// the run. One Firm serves all iterations, and nothing here removes the invoices between them, so
// later passes work on a fuller database.
constexpr int kContractors = 500;
constexpr int kLines = 20;

// The member order matters: members are destroyed in reverse, so the database goes before the
// folder that holds its file is deleted.
struct Firm {
  QTemporaryDir folder;
  std::unique_ptr<db::Database> database;
  szablony::SerialDane dane;

  Firm() {
    const QString path = folder.path() + QStringLiteral("/BazaDanych.zvd");
    CreateCompanyDatabase(path);
    database = db::Database::Open(path, DatabasePassword());
    WriteCompanySeedRows(*database, QStringLiteral("Firma"));
    // One transaction spans all the seeding, 500 contractors, the template and its 20 lines, so
    // these 521 inserts share a single commit.
    db::Transaction tx(*database);
    for (int i = 0; i < kContractors; ++i) {
      database->Execute(
          QStringLiteral(
              "INSERT INTO kontrahenci (nazwisko, ulica, kod, miejscowosc, nip) VALUES (?, ?, ?, ?, ?)"),
          {QStringLiteral("Kontrahent %1").arg(i), QStringLiteral("Polna 1"), QStringLiteral("00-001"),
           QStringLiteral("Warszawa"), QStringLiteral("123")});
      dane.kontrahenci << QString::number(database->LastInsertId());
    }
    database->Execute(
        QStringLiteral("INSERT INTO faktury (szablon, szablon_nazwa, rodzaj, is_zaplacono, "
                       "waluta_kurs, waluta_symbol) VALUES (True, 'Abonament', 0, True, 1, 'PLN')"));
    // Read before the lines go in: each of them stores this id in kat, and a later read would give
    // a line's id instead.
    dane.szablon = database->LastInsertId();
    for (int i = 0; i < kLines; ++i)
      database->Execute(QStringLiteral("INSERT INTO faktury_pola (kat, nazwa, jm, ilosc, brutto, vat, upust) "
                                       "VALUES (?, ?, 'szt.', 2, '12,30', '23', 5)"),
                        {dane.szablon, QStringLiteral("Usługa %1").arg(i)});
    tx.Commit();
    dane.wzor = QStringLiteral("[nr]/[mm]/[rr]##");
    dane.counter = 1;
    // A fixed day keeps the input the same whenever the benchmark is run.
    dane.dataWystawienia = dane.dataSprzedazy = dane.terminZaplaty = dane.today = QDate(2024, 3, 5);
  }
};

void BM_SerialRun500From20Lines(benchmark::State& state) {
  Firm firm;
  for (auto _ : state) {
    const QVector<qint64> made = szablony::SerialRun(*firm.database, firm.dane);
    if (!benchcheck::Equal(state, made.size(), kContractors, "invoices made")) break;
  }
}
BENCHMARK(BM_SerialRun500From20Lines)->Unit(benchmark::kMillisecond);

}  // namespace
