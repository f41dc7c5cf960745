// Filling the invoice list of a firm with 100,000 invoices, as the invoice
// page does it (the "Faktury" column set bound to a list view, its query
// opened through the binder, one row per record filled by DBUpdate, then
// the list sorted again), against the raw SQLite API stepping through the
// same SELECT on the same connection and taking every text into a QString;
// and one record's row written into that list shown, as a page writes the
// row a change notice names.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "raw_query.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include "database/companydb.h"
#include "platform/db.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/state.h"
#include "support/benchmain.h"

namespace {

constexpr int kRows = 100000;

QString TempFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

// A new firm file holding kRows invoices, open as CurrentDatabase.
void OpenFilledFirm() {
  if (CurrentDatabase) return;
  const QString path = TempFolder() + "/firma.zvd";
  if (!CreateCompanyDatabase(path)) std::abort();
  CurrentDatabase = db::Database::Open(path);
  db::Transaction tx(*CurrentDatabase);
  const QDate start(2024, 1, 1);
  for (int i = 1; i <= kRows; ++i) {
    const QDate issued = start.addDays(i % 900);
    const double brutto = 100 + (i % 997) * 12.34;
    CurrentDatabase->Execute(
        "INSERT INTO faktury (numer, nazwisko, miejscowosc, data_wystawienia, data_sprzedazy, "
        "termin_zaplaty, "
        "brutto, netto, wplaty, rodzaj, sposob) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {QStringLiteral("FV %1/%2").arg(i).arg(issued.year()),
         QStringLiteral("Przedsiębiorstwo Żółć i Łąka nr %1").arg(i % 5000), QStringLiteral("Łódź"),
         issued.toString("yyyy-MM-dd") + " 00:00:00", issued.toString("yyyy-MM-dd") + " 00:00:00",
         issued.addDays(14).toString("yyyy-MM-dd") + " 00:00:00", brutto, brutto / 1.23,
         i % 3 == 0 ? brutto : 0.0, 0, QStringLiteral("przelew")});
  }
  tx.Commit();
}

// The page's fill of a bound list: every invoice of the firm.
void FillBoundList(ListView& list) {
  lvColData& binder = ListColumnSets("Faktury");
  list.BeginFill();
  list.Clear();
  db::RecordsetPtr rs = binder.DBMakeQuery(QString(), QString());
  for (; !rs->Eof(); rs->MoveNext()) binder.AddRow(&list, rs);
  rs.reset();
  list.EndFill();
  ResortListView(&list);
  if (list.Count() > 0) {
    ListViewClearSelection(&list);
    list.Item(1)->SetSelected(true);
  }
}

void BM_BoundListFill(benchmark::State& state) {
  OpenFilledFirm();
  ListView list;
  list.resize(1000, 700);
  ApplyListColumns("Faktury", &list, false);
  ListColumnSets("Faktury").Apply();
  for (auto _ : state) {
    FillBoundList(list);
    if (list.Count() != kRows) state.SkipWithError("wrong row count");
  }
  ListColumnSets.Clear();
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The same SELECT as the binder builds, stepped through the raw API; every
// column the list shows, and the id of the row's key, taken into a QString.
QByteArray RawSql() {
  ListView list;
  ApplyListColumns("Faktury", &list, false);
  const QByteArray sql = ListColumnSets("Faktury").QueryText().toUtf8();
  ListColumnSets.Remove("Faktury");
  return sql;
}

bool RawLoop(benchmark::State& state, const QByteArray& sql) {
  qsizetype chars = 0;
  QString error;
  const qint64 rows = StepShownColumns(CurrentDatabase->Handle(), sql, 0, &chars, &error, true);
  benchmark::DoNotOptimize(chars);
  if (rows < 0) state.SkipWithError(error.toUtf8().constData());
  if (rows != kRows) state.SkipWithError("wrong row count");
  return rows == kRows;
}

void BM_RawQuery(benchmark::State& state) {
  OpenFilledFirm();
  const QByteArray sql = RawSql();
  for (auto _ : state)
    if (!RawLoop(state, sql)) break;
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The fill and the raw loop in one run; the counter "ratio" is the fill's
// time over the raw loop's.
void BM_BoundListFillVsRaw(benchmark::State& state) {
  OpenFilledFirm();
  const QByteArray sql = RawSql();
  ListView list;
  list.resize(1000, 700);
  ApplyListColumns("Faktury", &list, false);
  ListColumnSets("Faktury").Apply();
  TimeAgainstRaw(
      state,
      [&] {
        FillBoundList(list);
        if (list.Count() != kRows) state.SkipWithError("wrong row count");
      },
      [&] { RawLoop(state, sql); });
  ListColumnSets.Clear();
}

// The list's statement with its formulas against the same statement
// without them (FORMAT(value, pattern) read as the bare value), in one run:
// "ratio" is what the column formulas cost.
void BM_BoundListFormulasVsNone(benchmark::State& state) {
  OpenFilledFirm();
  TimeFormulasAgainstNone(state, *CurrentDatabase, QString::fromUtf8(RawSql()), {}, kRows);
}

// One row of the shown list of every invoice written as stored through its
// binder (lvColData::WriteRows): an existing invoice's row rewritten (0), a
// new invoice's row added at the end as the selected, current row scrolled
// to (1), a deleted invoice's row removed (2). None should cost in step
// with the list's 100,000 rows: the view lays the rows out again once, when
// the event loop comes round (here between the timed writes, as between
// two saves).
void BM_BoundListWriteRow(benchmark::State& state) {
  OpenFilledFirm();
  ListView list;
  list.resize(1000, 700);
  ApplyListColumns("Faktury", &list, false);
  lvColData& binder = ListColumnSets("Faktury");
  binder.Apply();
  FillBoundList(list);
  list.show();
  QCoreApplication::processEvents();
  const auto newInvoice = [] {
    CurrentDatabase->Execute(
        "INSERT INTO faktury (numer, nazwisko, miejscowosc, brutto, netto, wplaty, rodzaj, sposob) "
        "VALUES ('FV nowa', 'Nowak', 'Łódź', 123, 100, 0, 0, 'przelew')");
    return CurrentDatabase->LastInsertId();
  };
  const int what = int(state.range(0));
  for (auto _ : state) {
    if (what == 0) {
      binder.WriteRows(&list, {qint64(kRows / 2)});
      continue;
    }
    state.PauseTiming();
    const qint64 id = newInvoice();
    if (what == 2) {
      binder.WriteRows(&list, {id});
      CurrentDatabase->Execute("DELETE FROM faktury WHERE id = ?", {id});
    }
    QCoreApplication::processEvents();
    state.ResumeTiming();
    binder.WriteRows(&list, {id});
    state.PauseTiming();
    if (list.Count() != kRows + (what == 1 ? 1 : 0)) state.SkipWithError("wrong row count");
    if (what == 1) {
      // The list is sorted: the new row stands in its sorted place.
      ListItem* added = list.FindKey(QStringLiteral("ID=%1").arg(id));
      if (!added || list.SelectedItem() != added) state.SkipWithError("new row not selected");
      CurrentDatabase->Execute("DELETE FROM faktury WHERE id = ?", {id});
      if (added) list.Remove(added->Index());
    }
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  ListColumnSets.Clear();
}

BENCHMARK(BM_BoundListFill)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawQuery)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BoundListFillVsRaw)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_BoundListFormulasVsNone)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_BoundListWriteRow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
