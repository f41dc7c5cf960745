// The invoice page over a firm with 100,000 invoices of one year: the page's
// reload (year filter only: bound query, row texts, paid and overdue marks,
// one sort, first row and its preview, status) beside the plain fill of the
// same rows into the same bound list; and the deletion of 1,000 selected
// invoices of ten goods lines each with their stock given back.
#include <benchmark/benchmark.h>

#include "raw_query.h"

#include <QDate>
#include <QRadioButton>
#include <QTemporaryDir>

#include "database/companydb.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_page_data.h"
#include "invoices/faktury_section.h"
#include "mainwindow/panel.h"
#include "platform/db.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

constexpr int kRows = 100000;

QString TempFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

void OpenFilledFirm() {
  if (CurrentDatabase) return;
  const QString path = TempFolder() + "/firma.zvd";
  if (!CreateCompanyDatabase(path)) std::abort();
  CurrentDatabase = db::Database::Open(path);
  db::Transaction tx(*CurrentDatabase);
  const QDate start(2024, 1, 1);
  for (int i = 1; i <= kRows; ++i) {
    const QDate issued = start.addDays(i % 366);
    const double brutto = 100 + (i % 997) * 12.34;
    CurrentDatabase->Execute(
        "INSERT INTO faktury (numer, nazwisko, miejscowosc, data_wystawienia, data_sprzedazy, "
        "termin_zaplaty, "
        "brutto, netto, wplaty, rodzaj, proforma, szablon, korekta, sposob) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?)",
        {QStringLiteral("FV %1/2024").arg(i),
         QStringLiteral("Przedsiębiorstwo Żółć i Łąka nr %1").arg(i % 5000), QStringLiteral("Łódź"), issued,
         issued, issued.addDays(14), brutto, brutto / 1.23, i % 3 == 0 ? brutto : 0.0, i % 50 == 0 ? -1 : 0,
         QStringLiteral("przelew")});
  }
  tx.Commit();
}

// The plain fill: the same bound query with the same year condition, one
// row per record filled by DBUpdate, sorted once.
void PlainBoundFill(benchmark::State& state, ListView& list, lvColData& binder) {
  const fakturypage::Condition c = fakturypage::BuildListFilter({0, 0, "2024", "", "", "", ""});
  {
    ListFill fill(&list);
    list.Clear();
    db::RecordsetPtr rs = binder.DBMakeQuery(c.sql, QString(), c.params);
    for (; !rs->Eof(); rs->MoveNext()) binder.AddRow(&list, rs);
  }
  ResortListView(&list);
  if (list.Count() != kRows) state.SkipWithError("wrong row count");
}

void BM_PlainBoundFill(benchmark::State& state) {
  OpenFilledFirm();
  ListView list;
  list.resize(1000, 700);
  ApplyListColumns("Faktury", &list, false);
  lvColData& binder = ListColumnSets("Faktury");
  binder.Apply();
  for (auto _ : state) PlainBoundFill(state, list, binder);
  ListColumnSets.Clear();
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The plain fill's statement with its formulas against the same statement
// without them (FORMAT(value, pattern) read as the bare value), in one run:
// "ratio" is what the column formulas cost.
void BM_PlainFillFormulasVsNone(benchmark::State& state) {
  OpenFilledFirm();
  ListView list;
  ApplyListColumns(QStringLiteral("Faktury"), &list, false);
  const fakturypage::Condition c = fakturypage::BuildListFilter({0, 0, "2024", "", "", "", ""});
  const QString sql = ListColumnSets(QStringLiteral("Faktury")).QueryText(c.sql, QString());
  ListColumnSets.Clear();
  TimeFormulasAgainstNone(state, *CurrentDatabase, sql, c.params, kRows);
}

// The page's reload, its list bound as the main window binds it.
struct ReloadPage {
  // The page is installed before the window is made, which then holds it.
  bool installed = (InstallFakturyPage(), true);
  Panel panel;
  InvoicesPage& invoices = *InvoicesPage::Of(panel);
  ReloadPage() {
    ApplyListColumns("Faktury", invoices.Faktury_Lista, false);
    ListColumnSets("Faktury").Apply();
    invoices.FakturyRodzajCheck[0]->setChecked(true);
    invoices.Faktury_Okres.FirstYear = "2024";
    invoices.Faktury_Okres.FirstMonth.clear();
  }
  void Reload(benchmark::State& state) {
    Faktury_Get(panel);
    if (invoices.Faktury_Lista->Count() != kRows) state.SkipWithError("wrong row count");
  }
};

void BM_PageReload(benchmark::State& state) {
  OpenFilledFirm();
  ReloadPage page;
  for (auto _ : state) page.Reload(state);
  ListColumnSets.Clear();
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The page's reload and the plain fill of a list of its own in one run; the
// counter "ratio" is the reload's time over the plain fill's.
void BM_PageReloadVsPlainFill(benchmark::State& state) {
  OpenFilledFirm();
  ReloadPage page;
  ListView list;
  list.resize(1000, 700);
  // A second binder of the same set (bound by its id), for the plain list.
  ApplyListColumns(QStringLiteral("1"), &list, false);
  lvColData& plain = ListColumnSets(QStringLiteral("1"));
  plain.Apply();
  TimeAgainstRaw(
      state, [&] { page.Reload(state); }, [&] { PlainBoundFill(state, list, plain); });
  ListColumnSets.Clear();
}

// 1,000 invoices of ten goods lines each, with a linked warehouse document.
QList<qint64> AddInvoicesToDelete(db::Database& d, qint64 towar) {
  QList<qint64> ids;
  db::Transaction tx(d);
  for (int i = 0; i < 1000; ++i) {
    const QString numer = QStringLiteral("DEL %1").arg(i);
    d.Execute("INSERT INTO faktury (numer, data_wystawienia, rodzaj) VALUES (?, ?, 0)",
              {numer, QDate(2024, 5, 1)});
    const qint64 id = d.LastInsertId();
    ids << id;
    for (int l = 0; l < 10; ++l)
      d.Execute(
          "INSERT INTO faktury_pola (kat, nazwa, id_towar, ilosc, brutto, vat) VALUES (?, 'A', ?, 1, '10', "
          "'23')",
          {id, QString::number(towar)});
    d.Execute("INSERT INTO magazyn_dokumenty (faktura) VALUES (?)", {numer});
    const qint64 doc = d.LastInsertId();
    d.Execute("INSERT INTO magazyn_dokumenty_pola (id_doc) VALUES (?)", {doc});
  }
  tx.Commit();
  return ids;
}

void BM_Delete1000(benchmark::State& state) {
  OpenFilledFirm();
  db::Database& d = *CurrentDatabase;
  d.Execute("INSERT INTO towar (nazwa, stan, rodzaj) VALUES ('A', 0, -1)");
  const qint64 towar = d.LastInsertId();
  for (auto _ : state) {
    state.PauseTiming();
    const QList<qint64> ids = AddInvoicesToDelete(d, towar);
    state.ResumeTiming();
    fakturypage::DeleteFaktury(d, ids, true, true);
    state.PauseTiming();
    const qint64 left = d.Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury WHERE id BETWEEN ? AND ?"),
                                 {ids.first(), ids.last()})
                            .toLongLong();
    state.ResumeTiming();
    if (!benchcheck::Equal(state, left, 0, "invoices left of those deleted")) break;
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK(BM_PlainBoundFill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainFillFormulasVsNone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_PageReload)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PageReloadVsPlainFill)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Delete1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
