// Saving a new sale invoice of 1,000 lines that all move stock, through the
// new-invoice save (header, counter, lines with their stock moves, payment,
// last choices and scheduler entry in one transaction).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "database/companydb.h"
#include "invoices/faktury_new_data.h"
#include "platform/db.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

// Builds a firm with stocked goods and one invoice in memory, then stores that same invoice again
// in each iteration, so the firm's file grows as the benchmark runs. After each save the stored
// lines are counted with the clock paused.
constexpr int kLines = 1000;
constexpr int kGoods = 50;

// The folder is declared before the database, so it is destroyed after it: the file is closed
// before its folder is removed.
struct Firm {
  QTemporaryDir folder;
  std::unique_ptr<db::Database> database;
  QList<qint64> goods;

  Firm() {
    const QString path = folder.path() + QStringLiteral("/BazaDanych.zvd");
    CreateCompanyDatabase(path);
    database = db::Database::Open(path, DatabasePassword());
    WriteCompanySeedRows(*database, QStringLiteral("Firma"));
    for (int i = 0; i < kGoods; ++i) {
      // Each good stands in 20 of the 1,000 lines at quantity 2, which is 40 units a save, so this
      // stock covers 25,000 saves.
      database->Execute(QStringLiteral("INSERT INTO towar (nazwa, stan, rodzaj) VALUES (?, 1000000, 1)"),
                        {QStringLiteral("Towar %1").arg(i)});
      goods << database->LastInsertId();
    }
  }
};

fakturynew::NowaFaktura Invoice(const QList<qint64>& goods) {
  fakturynew::NowaFaktura f;
  f.numer = QStringLiteral("1/03/24");
  f.licznik = 1;
  f.dataWystawienia = f.dataSprzedazy = f.dataZaplaty = QDate(2024, 3, 5);
  f.terminZaplaty = QDate(2024, 3, 19);
  f.isTermin = true;
  f.zaplacono = QStringLiteral("100");
  f.sposob = QStringLiteral("przelew");
  f.konto = fakturynew::KontoWpis(QStringLiteral("Bank"), QStringLiteral("000"), QString());
  f.kontrahent.Nazwa = QStringLiteral("Odbiorca");
  for (int i = 0; i < kLines; ++i)
    f.linie.append(
        {{QStringLiteral("Towar %1").arg(i % kGoods), "IDX", "szt.", "", "2", "10,00", "23", "12,30", "0"},
         QString::number(goods[i % kGoods]),
         QStringLiteral("12,3")});
  // The totals are given here and must agree with the lines: 1,000 lines of 2 at 10,00 net make
  // 20,000, and at 12,30 gross 24,600.
  f.razemNetto = 20000;
  f.razemBrutto = 24600;
  f.zmianaStanu = true;
  f.terminarz = true;
  return f;
}

void BM_ZapiszFakture1000Lines(benchmark::State& state) {
  Firm firm;
  const fakturynew::NowaFaktura f = Invoice(firm.goods);
  for (auto _ : state) {
    const fakturynew::Zapisana saved = fakturynew::ZapiszFakture(*firm.database, f, 0);
    state.PauseTiming();
    // Counting by the id just returned leaves out the lines of earlier iterations, which carry the
    // same invoice number.
    const qint64 lines =
        firm.database->Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury_pola WHERE kat = ?"), {saved.id})
            .toLongLong();
    state.ResumeTiming();
    if (!benchcheck::Equal(state, lines, kLines, "lines stored")) break;
  }
}
BENCHMARK(BM_ZapiszFakture1000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
