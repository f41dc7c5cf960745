// More long reports of the grown firm from the print button to their
// preview's first page (first_page.h): the sales VAT register of a month,
// the warehouse report ("Raport magazynu") of every stock document, and the
// goods report of "Magazyn" with its subfolders (every good); a report
// gathered short of its documents or goods stops the benchmark. The firm is the large firm of large_firm.h
// (100,000 invoices over five years) grown to 50,000 goods in 1,000 folders and 10,000 stock documents of ten
// lines each, made once per run on its copy.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "documents/magazyn_docs_data.h"
#include "documents/magazyn_raport.h"
#include "first_page.h"
#include "goods_folders.h"
#include "invoices/rejestr_vat_data.h"
#include "large_firm.h"
#include "platform/paths.h"
#include "print_bench.h"
#include "reports/invoicereports/rejestr_vat.h"
#include "reports/lists/lista_towaru.h"
#include "reports/lists/lista_towaru_data.h"
#include "reports/printkit.h"
#include "reports/template.h"
#include "shared/state.h"
#include "support/benchmain.h"

namespace {

constexpr int kGoods = 50000;  // with the large firm's own
constexpr int kFolders = goodsfolders::kFolders;
constexpr int kDocs = 10000;
constexpr int kDocLines = 10;
const QDateTime kNow(QDate(2025, 1, 15), QTime(10, 0));

QString Template(const char* folder) {
  return ReadTemplateFile(platform::ProgramFolder() + "/szablony/" + folder + "/Domyslny.zvs");
}

// The goods in folders three levels deep (10 top folders, 10 under each, 8
// or 9 under each of those) up to kGoods, and the stock documents of the
// last two years, each of ten lines of the goods.
bool Grow() {
  db::Database& db = *CurrentDatabase;
  db::Transaction tx(db);
  const QList<qint64> folders = goodsfolders::Make(db);
  if (folders.size() != kFolders) return false;
  // The large firm's goods into the folders too, then the rest made.
  db.Execute(
      "UPDATE towar SET kat = ? + (id % ?), brutto = 1 + (id % 9973) / 7.0, vat = '23', stan = id % 250",
      {folders.first(), kFolders});
  db::RecordsetPtr have = db.OpenRecordset("SELECT COUNT(*) FROM towar");
  for (qint64 n = have->Field(0).toLongLong(); n < kGoods; ++n)
    goodsfolders::AddGood(db, n, folders[int(n % kFolders)]);
  for (int d = 1; d <= kDocs; ++d) {
    const QDate day = QDate(2023, 1, 1).addDays(d % 730);
    db.Execute(
        "INSERT INTO magazyn_dokumenty (rodzaj, data, numer, nazwa, nip) VALUES (?, ?, ?, ?, ?)",
        {d % 6, QDateTime(day, QTime(10, 0)), QString("%1/%2").arg(d).arg(day.year()),
         QString("Przedsiębiorstwo Żółć nr %1 Sp. z o.o.").arg(d % 300), QString("525-000-%1").arg(d % 100)});
    const qint64 doc = db.LastInsertId();
    for (int l = 0; l < kDocLines; ++l) {
      const int g = 1 + (d * 7 + l * 131) % kGoods;
      db.Execute(
          "INSERT INTO magazyn_dokumenty_pola (id_doc, nazwa, indeks, jm, ilosc, id_towar, brutto, vat) "
          "VALUES (?, ?, ?, 'szt.', ?, ?, ?, '23')",
          {doc, QString("Towar numer %1 do magazynu").arg(g), QString("IX-%1").arg(g), 1 + (d + l) % 5,
           QString::number(g), 1.0 + double((d * 13 + l) % 9973) / 7.0});
    }
  }
  tx.Commit();
  db.Execute("ANALYZE");
  return true;
}

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

bool Open() {
  static int opened = -1;
  if (opened < 0) {
    opened = largefirm::LogIn(Folder().path()) && Grow() ? 1 : 0;
    printbench::UsePdfPrinter(Folder().path() + "/raporty.pdf");
  }
  return opened == 1;
}

// The sales register of November 2024 (about 1,700 invoices), as the
// other benchmarks of the large firm take it.
void BM_RejestrVatToFirstPage(benchmark::State& state) {
  if (!Open()) return state.SkipWithError("the grown firm could not be made");
  const QString t = Template("rejestr_vat");
  firstpage::ToFirstPage(state, [&]() -> std::unique_ptr<VBReport> {
    const RejestrVatPrintData data = rejestrvat::LoadRejestrVatPrintData(*CurrentDatabase, 0, 11, 2024, "0");
    if (data.wpisy.size() < 1000) return nullptr;
    return BuildRejestrVatReport(data, t, kNow);
  });
  largefirm::Grown(state);
}

// Every stock document of the register (10,000), in its default order.
void BM_RaportMagazynuToFirstPage(benchmark::State& state) {
  if (!Open()) return state.SkipWithError("the grown firm could not be made");
  const QString t = Template("towar_historia");
  firstpage::ToFirstPage(state, [&]() -> std::unique_ptr<VBReport> {
    const RaportMagazynuData data =
        LoadRaportMagazynuData(*CurrentDatabase, magazyn::Filtr{}, RaportMagazynuOrder{});
    if (data.docs.size() != kDocs) return nullptr;
    return BuildRaportMagazynu(data, t, PrintMargins{}, kNow);
  });
  largefirm::Grown(state);
}

// "Magazyn" with its subfolders and the purchase prices: every good.
void BM_ListaTowaruToFirstPage(benchmark::State& state) {
  if (!Open()) return state.SkipWithError("the grown firm could not be made");
  const QString t = Template("towar");
  const TowarOpcje o = goodsfolders::EveryGood();
  firstpage::ToFirstPage(state, [&]() -> std::unique_ptr<VBReport> {
    const MagazynPrintData data = LoadMagazynPrintData(*CurrentDatabase, o);
    qsizetype goods = 0;
    for (const listy::ListaKatalog& k : data.katalogi) goods += k.wiersze.size();
    if (goods != kGoods) return nullptr;
    return BuildMagazynReport(data, t, kNow);
  });
  largefirm::Grown(state);
}

BENCHMARK(BM_RejestrVatToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RaportMagazynuToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListaTowaruToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

const benchmain::Program kProgram{[](const QString&) { return true; }};

}  // namespace
