// The cash page of the loaded main window (offscreen) on a report of 100,000
// entries shown in its list: a new document saved through the editor (the
// entry, the closing balance, the new row and the caption), and the first
// live entry cancelled and the first entry deleted through the page's
// commands, the cancel moving the "saldo" text of every later row; and the
// report's printout ("Raporty") from the command to its preview's first
// page.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "controls/menulist2.h"
#include "database/companydb.h"
#include "database/login.h"
#include "documents/kasa_data.h"
#include "documents/kasa_doc.h"
#include "documents/kasa_druk.h"
#include "documents/kasa_install.h"
#include "documents/kasa_page.h"
#include "first_page.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "print_bench.h"
#include "shared/listview.h"
#include "shared/state.h"
#include "shared/text.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

constexpr int kRows = 100000;
qint64 g_report = 0;
std::unique_ptr<Panel> g_panel;

QString TempFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

// A firm with one desk and its current report of kRows entries dated this
// year, logged into, with the main window on its cash page.
Panel& CashPage() {
  if (g_panel) return *g_panel;
  // Whatever the loading says goes to the log, never to a window nobody answers.
  static vb::MsgBoxCapture quiet;
  const QString path = TempFolder() + "/BazaDanych.zvd";
  if (!CreateCompanyDatabase(path)) std::abort();
  {
    auto db = db::Database::Open(path, DatabasePassword());
    WriteCompanySeedRows(*db, QStringLiteral("Firma"));
    db->Execute("INSERT INTO kasa (nazwa, date_start, selected) VALUES ('Kasa', ?, -1)",
                {QDateTime(QDate(2024, 1, 1), QTime(0, 0))});
    const qint64 desk = db->LastInsertId();
    const int year = platform::Today().year();
    kasa::RaportInput in{"R1", "1", 1000, QDate(year, 1, 1), std::nullopt};
    g_report = kasa::ZapiszRaport(*db, -1, desk, in, QDate(year, 1, 1));
    db->Execute("UPDATE kasa_raport SET selected = -1 WHERE id = ?", {g_report});
    db::Transaction tx(*db);
    double saldo = 1000;
    for (int i = 1; i <= kRows; ++i) {
      const int kind = i % 4;
      const double razem = (i % 997) * 0.37 + 1;
      saldo += kasa::KwotaZeZnakiem(kind, razem);
      db->Execute(
          "INSERT INTO kasa_item (id_raport, kind, numer, pozycja_nr, pozycja_raport, data, k_id, k_nazwa, "
          "razem, item_0, item_0_val, saldo) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, 'Zapłata za fakturę', ?, ?)",
          {g_report, kind, QStringLiteral("KP/%1/%2").arg(i).arg(year), i,
           QDateTime(QDate(year, 1, 1).addDays(i % 300), QTime(10, 0)), i % 50,
           QStringLiteral("Kontrahent Żółć nr %1").arg(i % 50), razem, razem, saldo});
    }
    // The counters stand where saving these documents one by one leaves
    // them: a new document is offered the next free number and position.
    db->Execute("UPDATE kasa_raport SET last_pozycja = ?, numer_kp = ?, numer_kw = ? WHERE id = ?",
                {kRows, kRows, kRows, g_report});
    kasa::UpdateKasaSaldo(*db, g_report);
    tx.Commit();
    db->Close();
  }
  QString error;
  if (!LoginOpenDatabase(path, &error)) std::abort();
  PageHooks = PanelPageHooks{};
  InstallKasa();
  Panel::FreeStartFlag = false;
  g_panel = std::make_unique<Panel>();
  g_panel->Form_Load();
  g_panel->resize(1100, 760);
  g_panel->show();
  for (int i = 1; i <= g_panel->MenuList->Count(); ++i) {
    if (PageOfSection(g_panel->MenuList->Item(i)->Key()) != Page::Kasa) continue;
    g_panel->MenuList->Item(i)->SetSelected(true);
    g_panel->ShowSection(i);
  }
  QCoreApplication::processEvents();
  for (const vb::MsgBoxCall& call : quiet.Calls()) qWarning("%s", qPrintable(call.prompt));
  if (KasaPage::Of(*g_panel)->KasaList->Count() < kRows) std::abort();
  return *g_panel;
}

void SelectOnly(ListView& list, int row) {
  for (int i = 1; i <= list.Count(); ++i)
    if (list.Item(i)->Selected()) list.Item(i)->SetSelected(false);
  list.Item(row)->SetSelected(true);
}

void BM_PageSaveNew(benchmark::State& state) {
  Panel& p = CashPage();
  ListView* list = KasaPage::Of(p)->KasaList;
  Kasa_Doc doc(KasaPage::Of(p), &p);
  for (auto _ : state) {
    doc.setResult(QDialog::Rejected);
    doc.PrepareNew(g_report, kasa::KP, QStringLiteral("Zapłata"), 0);
    doc.Combo1->setCurrentText(QStringLiteral("Kasjer"));
    doc.KontrahentInfo().Nazwa = QStringLiteral("Firma");
    doc.TabCur[0]->setText(QStringLiteral("12,50"));
    doc.ButtonPobierz_Click();
    if (doc.result() != QDialog::Accepted) {
      state.SkipWithError("not saved");
      break;
    }
    state.PauseTiming();
    kasa::UsunWpisyKasowe(*CurrentDatabase, {doc.Id()});
    list->Remove(list->Count());
    state.ResumeTiming();
  }
}

void BM_PageCancelFirst(benchmark::State& state) {
  Panel& p = CashPage();
  ListView* list = KasaPage::Of(p)->KasaList;
  vb::MsgBoxCapture boxes;
  int row = 1;
  for (auto _ : state) {
    state.PauseTiming();
    while (KasaPage::RowCancelled(list->Item(row))) ++row;
    SelectOnly(*list, row);
    boxes.Answer(vb::vbYes);
    state.ResumeTiming();
    RunPageCommand(p, QStringLiteral("KasaMnuCancel"));
    if (!KasaPage::RowCancelled(list->Item(row))) {
      state.SkipWithError("not cancelled");
      break;
    }
  }
}

// The first live entry's delete beside the bare UPDATE of the later entries' balances that
// the running-balance rule asks for, on the same rows in the same run
// (counters update_ms, its mean, and ratio, the delete's time over it).
// The bare UPDATE moves the balances by a grosz and back, each one
// statement and commit timed alone: moved by nothing the engine would
// find every row unchanged and write no page, which is no work of the
// delete's kind.
void BM_PageDeleteFirst(benchmark::State& state) {
  Panel& p = CashPage();
  ListView* list = KasaPage::Of(p)->KasaList;
  vb::MsgBoxCapture boxes;
  using Clock = std::chrono::steady_clock;
  double deleting = 0, updating = 0;
  int updates = 0;
  // The shown balance of a row.
  const int saldo = list->ColumnPosition(QStringLiteral("saldo"));
  const auto shown = [&](int row) {
    ListItem* item = list->Item(row);
    return saldo == 1 ? item->Text : item->SubItems(saldo - 1).Text;
  };
  for (auto _ : state) {
    state.PauseTiming();
    const int before = list->Count();
    // The first live entry (one the cancel benchmark left is no longer
    // counted in the balances, and its delete moves none).
    int row = 1;
    while (row < before && KasaPage::RowCancelled(list->Item(row))) ++row;
    SelectOnly(*list, row);
    const qint64 first = KeyToId(list->Item(row)->Key);
    const QString next = shown(row + 1);
    for (const double shift : {0.01, -0.01}) {
      // On the raw API: a write of the layer would tell the page, which
      // would read its list again.
      sqlite3* h = CurrentDatabase->Handle();
      sqlite3_stmt* st = nullptr;
      const auto u0 = Clock::now();
      sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
      sqlite3_prepare_v2(h, "UPDATE kasa_item SET saldo = saldo + ? WHERE id_raport = ? AND id > ?", -1, &st,
                         nullptr);
      sqlite3_bind_double(st, 1, shift);
      sqlite3_bind_int64(st, 2, g_report);
      sqlite3_bind_int64(st, 3, first);
      const bool done = sqlite3_step(st) == SQLITE_DONE;
      const int changed = sqlite3_changes(h);
      sqlite3_finalize(st);
      const bool committed = sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
      updating += std::chrono::duration<double>(Clock::now() - u0).count();
      ++updates;
      if (!benchcheck::Done(state, done && committed, "the bare UPDATE failed") ||
          !benchcheck::AtLeast(state, changed, kRows - 100, "rows the bare UPDATE moved"))
        break;
    }
    if (state.error_occurred()) break;
    QCoreApplication::processEvents();
    boxes.Answer(vb::vbYes);
    const auto t0 = Clock::now();
    state.ResumeTiming();
    RunPageCommand(p, QStringLiteral("KasaMnuDel"));
    state.PauseTiming();
    deleting += std::chrono::duration<double>(Clock::now() - t0).count();
    state.ResumeTiming();
    // One row fewer, and the next entry's balance moved by the amount.
    if (!benchcheck::Equal(state, list->Count(), before - 1, "rows after the delete") ||
        !benchcheck::Done(state, saldo > 0 && shown(row) != next, "the later balances did not move"))
      break;
  }
  const double n = double(state.iterations());
  const double bare = updates > 0 ? updating / updates : 0;
  state.counters["update_ms"] = bare * 1000;
  state.counters["ratio"] = bare > 0 && n > 0 ? deleting / n / bare : 0;
}

// "Raporty" on the cash page: the report of its 100,000 entries from the
// command to its preview's first page (first_page.h).
void BM_RaportToFirstPage(benchmark::State& state) {
  CashPage();
  printbench::UsePdfPrinter(TempFolder() + "/raport.pdf");
  firstpage::ToFirstPage(state, [] { return DrukujRaportKasowy(g_report, QString(), {}, false); });
}

BENCHMARK(BM_RaportToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PageSaveNew)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PageCancelFirst)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PageDeleteFirst)->Unit(benchmark::kMillisecond)->Iterations(10);

const benchmain::Program kProgram{[](const QString&) { return true; }, [] { g_panel.reset(); }};

}  // namespace
