// The invoice reports at scale, on one year of 20,000 five-line sales
// invoices (100,000 lines of 1,000 goods, every 20th invoice corrected),
// 5,000 of them overdue and unpaid across 500 contractors. Each report
// gathered and built: the invoice list of the year, the history of the year
// with its goods summary, the overdue report of all contractors. Counters:
// rows and the process's peak resident memory (VmHWM); run one benchmark per
// process (--benchmark_filter) for a peak of its own.
#include <benchmark/benchmark.h>

#include "invoices/faktury_raporty_data.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "print_bench.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreporttable.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

constexpr int kInvoices = 20000;
// Must divide kInvoices evenly: AddYear marks every (20,000 / 5,000) = 4th invoice overdue, and
// BM_Dluznicy expects at least this many back.
constexpr int kOverdue = 5000;
constexpr int kContractors = 500;
constexpr int kGoods = 1000;

// Fills the firm with data that depends only on the loop counters, so each run measures the same
// rows. The contractors go in first, because the invoices repeat their names and refer to them by
// number.
void AddYear() {
  db::Transaction tx(*CurrentDatabase);
  for (int k = 1; k <= kContractors; ++k)
    CurrentDatabase->Execute(
        "INSERT INTO kontrahenci (nazwisko, kod, miejscowosc, ulica, nip, tel, kom) VALUES (?, '00-950', "
        "'Warszawa', 'Marszałkowska 10', '525-000-00-00', '22 100 00 00', '600 000 000')",
        {QString("Odbiorca numer %1 Sp. z o.o.").arg(k)});
  const char* rates[] = {"23", "8", "5", "zw.", "23"};
  const QDate first(2024, 1, 1);
  for (int n = 1; n <= kInvoices; ++n) {
    // 2024 has 366 days, so the offsets 0 to 365 stay within kOd and kDo: n = 365 falls on 31
    // December and n = 366 on 1 January again. A wider spread would drop invoices from the year's
    // reports and fail their row checks.
    const QDate issued = first.addDays(n % 366);
    const bool korekta = n % 20 == 0;
    // As 20 is a multiple of 4, every corrected invoice is also an overdue one.
    const bool overdue = n % (kInvoices / kOverdue) == 0;
    // An overdue invoice has is_termin -1 and no payment, the others 0 and a payment of 10. Due
    // dates run from 15 January 2024 to 14 January 2025. The correction's number and date stay
    // NULL unless the invoice is corrected.
    CurrentDatabase->Execute(
        "INSERT INTO faktury (numer, data_wystawienia, data_sprzedazy, termin_zaplaty, is_termin, nazwisko, "
        "nip, rodzaj, proforma, szablon, waluta_kurs, waluta_symbol, korekta, korekta_numer, korekta_data, "
        "wplaty, brutto, id_kontrahent) VALUES (?, ?, ?, ?, ?, ?, '525-000-00-00', 0, 0, 0, ?, 'EUR', ?, ?, "
        "?, ?, 0, ?)",
        {QString("%1/24").arg(n), QDateTime(issued, QTime(0, 0)), QDateTime(issued, QTime(0, 0)),
         QDateTime(issued.addDays(14), QTime(0, 0)), overdue ? -1 : 0,
         QString("Odbiorca numer %1 Sp. z o.o.").arg(1 + n % kContractors), n % 7 == 0 ? 4.321 : 1.0,
         korekta ? -1 : 0, korekta ? QVariant(QString("K/%1/24").arg(n)) : QVariant(),
         korekta ? QVariant(QDateTime(issued.addDays(3), QTime(0, 0))) : QVariant(), overdue ? 0.0 : 10.0,
         1 + n % kContractors});
    const qint64 id = CurrentDatabase->LastInsertId();
    // Five consecutive goods per invoice: n = 1 takes goods 6 to 10, n = 200 takes 1 to 5, and 200
    // invoices go once round all 1,000. The price is text with a decimal comma, "11,14" for n = 1
    // and i = 2. The correction columns are filled on every line, with a quantity one below the
    // original; only the header's korekta tells whether the invoice is corrected.
    for (int i = 0; i < 5; ++i)
      CurrentDatabase->Execute(
          "INSERT INTO faktury_pola (kat, id_towar, nazwa, indeks, jm, ilosc, brutto, vat, upust, "
          "korekta_ilosc, "
          "korekta_vat, korekta_brutto) VALUES (?, ?, ?, 'IDX', 'szt.', ?, ?, ?, ?, ?, ?, ?)",
          {id, 1 + (n * 5 + i) % kGoods, QString("Towar %1").arg(1 + (n * 5 + i) % kGoods), 1 + i,
           QString("%1,%2").arg(10 + n % 300).arg(i * 7 % 100), rates[i], double(i % 2 * 5), i, rates[i],
           10.0 + n % 300});
  }
  tx.Commit();
}

QString Template(const char* folder) {
  return ReadTemplateFile(platform::ProgramFolder() + "/szablony/" + folder + "/Domyslny.zvs");
}

// First and last day of the year that AddYear fills.
const QDate kOd(2024, 1, 1), kDo(2024, 12, 31);

void BM_ListaFaktur(benchmark::State& state) {
  // The template is read before the loop, so the file access stays out of the timing.
  const QString t = Template("lista_faktur");
  qsizetype rows = 0;
  for (auto _ : state) {
    const ListaFakturPrintData data =
        fakturyraporty::LoadListaFakturPrintData(*CurrentDatabase, 0, kOd, kDo, "");
    std::unique_ptr<VBReport> report = BuildListaFakturReport(data, t, platform::Now());
    rows = report->Tables(0)->GetRowsCount();
    if (!benchcheck::AtLeast(state, rows, kInvoices, "rows of the list")) break;
  }
  state.counters["rows"] = double(rows);
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

void BM_FakturyHistoria(benchmark::State& state) {
  const QString t = Template("faktury_historia");
  qsizetype goods = 0, tables = 0;
  for (auto _ : state) {
    const FakturyHistoriaPrintData data =
        fakturyraporty::LoadFakturyHistoriaPrintData(*CurrentDatabase, 0, kOd, kDo, "", "", true);
    std::unique_ptr<VBReport> report = BuildFakturyHistoriaReport(data, t, platform::Now());
    goods = data.towary.size();
    tables = report->TablesCount();
    // Half of kGoods is a loose lower bound that still catches a history gathered without its
    // goods summary.
    if (!benchcheck::AtLeast(state, goods, kGoods / 2, "goods of the history") ||
        !benchcheck::AtLeast(state, tables, 1, "tables"))
      break;
  }
  state.counters["goods"] = double(goods);
  state.counters["tables"] = double(tables);
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

void BM_Dluznicy(benchmark::State& state) {
  const QString t = Template("dluznicy");
  qsizetype debtors = 0, rows = 0;
  for (auto _ : state) {
    // One moment serves both the gathering and the building, so the two can't disagree about the
    // current time.
    const QDateTime now = platform::Now();
    const DluznicyPrintData data = fakturyraporty::LoadDluznicyPrintData(*CurrentDatabase, 0, 0, now);
    std::unique_ptr<VBReport> report = BuildDluznicyReport(data, t, now);
    debtors = data.dluznicy.size();
    // Reset in each iteration; a total carried over from earlier ones could hide a later gathering
    // that came back short.
    rows = 0;
    for (const Dluznik& d : data.dluznicy) rows += d.faktury.size();
    // Nothing else reads the report here, so this keeps its construction from being optimized
    // away.
    benchmark::DoNotOptimize(report);
    if (!benchcheck::AtLeast(state, rows, kOverdue, "overdue invoices")) break;
  }
  state.counters["contractors"] = double(debtors);
  state.counters["invoices"] = double(rows);
  state.counters["peak_MB"] = printbench::PeakMegabytes();
}

BENCHMARK(BM_ListaFaktur)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FakturyHistoria)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Dluznicy)->Unit(benchmark::kMillisecond)->Iterations(3);

// The firm has to be open before the option is changed and AddYear runs, as both work through
// CurrentDatabase; if it can't be opened, the set-up returns false before touching it.
const benchmain::Program kProgram{[](const QString& home) {
  printbench::UsePdfPrinter(home + "/raporty.pdf");
  if (!printbench::OpenNewFirm(home)) return false;
  CurrentDatabase->Execute("UPDATE options SET wartosc = '2' WHERE nazwa = 'faktury_wedlug'");
  AppOptions = std::make_unique<clsOptions>();
  AddYear();
  return true;
}};

}  // namespace
