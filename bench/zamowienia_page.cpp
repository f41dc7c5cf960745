// The orders page over a firm with 100,000 service orders of one year: the
// page's reload of service orders (year filter only: bound query, row texts,
// one sort, first row, enabling and status) beside the plain fill of the
// same rows into a bound list of its own.
#include <benchmark/benchmark.h>

#include "raw_query.h"

#include <QDate>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

#include "database/companydb.h"
#include "documents/zamowienia_data.h"
#include "documents/zamowienia_page.h"
#include "mainwindow/panel.h"
#include "mainwindow/sectionpage.h"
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

void OpenFilledFirm() {
  if (CurrentDatabase) return;
  const QString path = TempFolder() + "/firma.zvd";
  if (!CreateCompanyDatabase(path)) std::abort();
  CurrentDatabase = db::Database::Open(path);
  db::Transaction tx(*CurrentDatabase);
  const QDate start(2024, 1, 1);
  for (int i = 1; i <= kRows; ++i)
    CurrentDatabase->Execute(
        "INSERT INTO zlecenia (numer, data, id_kontrahent, nazwa, miejscowosc, przedmiot, wykonano) "
        "VALUES (?, ?, ?, ?, 'Łódź', 'Naprawa', ?)",
        {QStringLiteral("%1/2024").arg(i), QDateTime(start.addDays(i % 366), QTime(9, 0)),
         QString::number(i % 5000), QStringLiteral("Przedsiębiorstwo Żółć i Łąka nr %1").arg(i % 5000),
         i % 3 == 0 ? -1 : 0});
  tx.Commit();
}

// The plain fill: the same bound query with the same year condition, one
// row per record filled by DBUpdate, sorted once.
void PlainBoundFill(benchmark::State& state, ListView& list, lvColData& binder) {
  const zamowienia::Condition c = zamowienia::BuildListFilter({0, "2024", "", "", "", ""});
  {
    ListFill fill(&list);
    list.Clear();
    db::RecordsetPtr rs = binder.DBMakeQuery(c.sql, QString(), c.params);
    for (; !rs->Eof(); rs->MoveNext()) binder.AddRow(&list, rs);
  }
  ResortListView(&list);
  if (list.Count() != kRows) state.SkipWithError("wrong row count");
}

// The plain fill's statement with its formulas against the same statement
// without them (FORMAT(value, pattern) read as the bare value), in one run:
// "ratio" is what the column formulas cost.
void BM_PlainFillFormulasVsNone(benchmark::State& state) {
  OpenFilledFirm();
  ListView list;
  ApplyListColumns(QStringLiteral("Zlecenia"), &list, false);
  const zamowienia::Condition c = zamowienia::BuildListFilter({0, "2024", "", "", "", ""});
  const QString sql = ListColumnSets(QStringLiteral("Zlecenia")).QueryText(c.sql, QString());
  ListColumnSets.Clear();
  TimeFormulasAgainstNone(state, *CurrentDatabase, sql, c.params, kRows);
}

// The page's reload, its list bound as the main window binds it.
struct ReloadPage {
  std::unique_ptr<Panel> panel;
  ZamowieniaPage* page = nullptr;
  ReloadPage() {
    InstallSectionPage([] { return std::make_unique<ZamowieniaPage>(); });
    panel = std::make_unique<Panel>();
    page = ZamowieniaPage::Of(*panel);
    ApplyListColumns(QStringLiteral("Zlecenia"), page->ZleceniaList, false);
    page->ZamowieniaRodzaj[0]->setChecked(true);
    page->Zamowienia_Okres.OptionVal = 0;
    page->Zamowienia_Okres.FirstYear = "2024";
    page->Zamowienia_Okres.FirstMonth.clear();
  }
  ~ReloadPage() {
    panel.reset();
    ResetInstalledSectionPages();
  }
  void Reload(benchmark::State& state) {
    page->ZleceniaGet();
    if (page->ZleceniaList->Count() != kRows) state.SkipWithError("wrong row count");
  }
};

void BM_PlainBoundFill(benchmark::State& state) {
  OpenFilledFirm();
  ListView list;
  list.resize(1000, 700);
  ApplyListColumns(QStringLiteral("Zlecenia"), &list, false);
  lvColData& binder = ListColumnSets(QStringLiteral("Zlecenia"));
  binder.Apply();
  for (auto _ : state) PlainBoundFill(state, list, binder);
  ListColumnSets.Clear();
  state.SetItemsProcessed(state.iterations() * kRows);
}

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
  const QString id =
      CurrentDatabase->Scalar("SELECT id FROM opcje_kolumny_dzialy WHERE nazwa = 'Zlecenia'").toString();
  ApplyListColumns(id, &list, false);
  lvColData& plain = ListColumnSets(id);
  plain.Apply();
  TimeAgainstRaw(
      state, [&] { page.Reload(state); }, [&] { PlainBoundFill(state, list, plain); });
  ListColumnSets.Clear();
}

BENCHMARK(BM_PlainBoundFill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainFillFormulasVsNone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_PageReload)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PageReloadVsPlainFill)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
