// The warehouse register over 10,000 documents of 10 lines each: one fill
// without and with a goods filter, and the warehouse report built from
// 1,000 of them.
#include <benchmark/benchmark.h>

#include <QPrinter>
#include <QTemporaryDir>

#include "database/companydb.h"
#include "documents/magazyn_docs_data.h"
#include "documents/magazyn_raport.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "reports/vbreport.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

// Both benchmarks work on one generated database. TheFirm builds it at its first call, ahead of
// the timed loop, and later calls reuse it. The fill lists documents through a date range and, in
// its second variant, a goods filter; the report benchmark marks 1,000 documents, finds them by
// that mark, then loads and builds. Program setup supplies just the printer and the amount format.
constexpr int kDocs = 10000;
constexpr int kLines = 10;
constexpr int kGoods = 50;

struct Firm {
  // Declared before the database and so destroyed after it: the database object is gone before its
  // folder is removed.
  QTemporaryDir folder;
  std::unique_ptr<db::Database> database;

  Firm() {
    const QString path = folder.path() + QStringLiteral("/BazaDanych.zvd");
    CreateCompanyDatabase(path);
    database = db::Database::Open(path, DatabasePassword());
    db::Transaction tx(*database);
    for (int i = 1; i <= kGoods; ++i)
      database->Execute(QStringLiteral("INSERT INTO towar (id, nazwa, stan) VALUES (?, ?, 0)"),
                        {i, QStringLiteral("Towar %1").arg(i)});
    for (int d = 1; d <= kDocs; ++d) {
      // 2024 has 366 days, so every date stays inside it: d = 365 gives 31 December and d = 366 is
      // back on 1 January.
      const QDate day = QDate(2024, 1, 1).addDays(d % 366);
      database->Execute(
          QStringLiteral("INSERT INTO magazyn_dokumenty (id, rodzaj, data, numer, nazwa, nip) "
                         "VALUES (?, ?, ?, ?, ?, ?)"),
          {d, d % 6, day.toString(QStringLiteral("yyyy-MM-dd 10:00:00")), QStringLiteral("%1/2024").arg(d),
           QStringLiteral("Kontrahent %1").arg(d % 300), QStringLiteral("NIP%1").arg(d)});
      // Ten consecutive goods per document, wrapping after 50: document 1 holds goods 2 to 11,
      // document 45 holds 46 to 50 and then 1 to 5.
      for (int l = 0; l < kLines; ++l)
        database->Execute(
            QStringLiteral("INSERT INTO magazyn_dokumenty_pola (id_doc, nazwa, ilosc, id_towar, "
                           "brutto, vat) VALUES (?, 'Towar', 2, ?, 12.3, '23')"),
            {d, QString::number((d + l) % kGoods + 1)});
    }
    tx.Commit();
  }
};

Firm& TheFirm() {
  static Firm firm;
  return firm;
}

void BM_RegisterFill(benchmark::State& state) {
  Firm& firm = TheFirm();
  magazyn::Filtr filtr;
  filtr.od = QDate(2023, 1, 1);
  filtr.do_ = QDate(2025, 12, 31);
  // Good 7 or 8 is on the documents whose d % 50 is 47 to 49 or 0 to 7, which makes 2,200 of the
  // 10,000. The date range above covers all of 2024 and leaves none out.
  if (state.range(0)) filtr.towary = {7, 8};
  for (auto _ : state) {
    const QList<magazyn::Wiersz> rows = magazyn::ListaDokumentow(*firm.database, filtr);
    if (!benchcheck::AtLeast(state, rows.size(), 1, "documents listed")) break;
  }
}
BENCHMARK(BM_RegisterFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RaportMagazynu1000(benchmark::State& state) {
  Firm& firm = TheFirm();
  magazyn::Filtr filtr;
  // Documents 1..1000 only, marked through their invoice number.
  firm.database->Execute(QStringLiteral("UPDATE magazyn_dokumenty SET faktura = 'ZQX' WHERE id <= 1000"));
  // No other text inserted by Firm contains these letters, so they single out the marked
  // documents. Repeating the update when the function runs again changes nothing.
  filtr.tekst = QStringLiteral("ZQX");
  const QString text = QStringLiteral(
      "numer_strony Tahoma;238;7;0;0;0;-2;0;200;1\r\ndane Tahoma;238;8;0;0;0;0;0;330;0\r\n"
      "tytul Tahoma;238;14;1;0;0;-1;20;400;2\r\ndata Tahoma;238;7;0;0;0;-2;0;250;1\r\n"
      "nazwa Tahoma;238;8;1;0;0;0;0;700;0\r\ntabela_naglowek Tahoma;238;8;1;0;0;0;0;0;0\r\n"
      "tabela_wartosci Tahoma;238;8;0;0;0;0;0;0;0\r\nobramowanie_naglowek 1;1;1;1\r\n"
      "obramowanie_wartosci 1;1;1;1\r\n");
  for (auto _ : state) {
    const RaportMagazynuData data = LoadRaportMagazynuData(*firm.database, filtr, RaportMagazynuOrder{});
    if (data.docs.size() != 1000) state.SkipWithError("expected 1,000 documents");
    auto report = BuildRaportMagazynu(data, text, PrintMargins{}, platform::Now());
    benchmark::DoNotOptimize(report.get());
  }
}
BENCHMARK(BM_RaportMagazynu1000)->Unit(benchmark::kMillisecond);

const benchmain::Program kProgram{[](const QString&) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  // This path has no .pdf suffix for Qt to go by, so the format is set explicitly above.
  printer->setOutputFileName(QStringLiteral("/dev/null"));
  PrinterDC = std::move(printer);
  AmountFormat = QStringLiteral("0.00");
  return true;
}};

}  // namespace
