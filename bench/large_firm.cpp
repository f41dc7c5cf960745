// A large firm through the shown windows' work (the firm of large_firm.h:
// 100,000 invoices of five lines over five years): the debtors page's first
// show, its data alone (checked against the engine's fresh count) and its
// show after an invoice save, each beside the grouped raw query of the same
// candidates in one run (counters raw_ms, ratio and wall_ratio), on the
// firm of repeated lines, of varied lines, of lines all distinct and of
// varied lines with fractions of a grosz; the debtors report, a year's invoice history and a month's
// VAT register, each gathered, built, counted and drawn page by page (the
// print run's work up to the printer; counters count_ms and draw_ms for the
// page count and the drawing); the history's "Podgląd" to its first page
// and its memory, the history from gathering to its preview's first page
// with the rest laid out behind it, beside the same pages all drawn and kept as the preview
// once made them; and, to see that nothing else got slower, the save of an
// invoice and the side pane of the largest debtor.
// The first run makes the firm (about a minute); later runs copy it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <array>
#include <bit>
#include <chrono>
#include <functional>

#include "controls/dluznicylist.h"
#include "controls/menulist2.h"
#include "first_page.h"
#include "invoices/faktury_new_data.h"
#include "invoices/faktury_raporty_data.h"
#include "invoices/faktury_raporty_values.h"
#include "invoices/faktury_sumy.h"
#include "invoices/rejestr_vat_data.h"
#include "large_firm.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "platform/paths.h"
#include "print_bench.h"
#include "raw_query.h"
#include "registers/dluznicy_data.h"
#include "registers/dluznicy_page.h"
#include "reports/invoicereports/dluznicy.h"
#include "reports/invoicereports/faktury_historia.h"
#include "reports/invoicereports/lista_faktur.h"
#include "reports/invoicereports/rejestr_vat.h"
#include "reports/printing.h"
#include "reports/reportpreview.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "shared/changes.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

const QDateTime kNow(QDate(2025, 1, 15), QTime(10, 0));
std::unique_ptr<Panel> g_panel;
largefirm::Lines g_lines = largefirm::Lines::Repeated;
int g_saved = 0;

// The main window logged into the firm of these lines, its debtors section
// shown once; a window of the other firm is closed first, as "Przełącz
// użytkownika" closes it.
Panel& MainWindow(largefirm::Lines lines = largefirm::Lines::Repeated) {
  if (g_panel && g_lines == lines) return *g_panel;
  static vb::MsgBoxCapture quiet;
  if (g_panel) {
    g_panel.reset();
    CloseRecordset();
    CloseDatabase();
  }
  static QTemporaryDir repeated, varied, distinct, fractions;
  QTemporaryDir& folder = lines == largefirm::Lines::Varied      ? varied
                          : lines == largefirm::Lines::Distinct  ? distinct
                          : lines == largefirm::Lines::Fractions ? fractions
                                                                 : repeated;
  g_lines = lines;
  if (!largefirm::LogIn(folder.path(), lines))
    benchcheck::SetUpFailed("the large firm could not be made or opened");
  PageHooks = PanelPageHooks{};
  InstallDluznicy();
  DluznicyPage::FixedNow = kNow;
  Panel::FreeStartFlag = false;
  g_panel = std::make_unique<Panel>();
  g_panel->Form_Load();
  g_panel->resize(1100, 760);
  g_panel->show();
  QCoreApplication::processEvents();
  // The main window's start reads the printer settings; the reports print to
  // a PDF printer all the same.
  printbench::UsePdfPrinter(folder.path() + "/raporty.pdf");
  return *g_panel;
}

// The page's candidates grouped with their lines' gross in one query,
// stepped through the raw API.
void RawGrouped() {
  sqlite3* h = CurrentDatabase->Handle();
  const char* sql =
      "SELECT f.id, f.id_kontrahent, f.wplaty, f.waluta_kurs, SUM(p.ilosc * CAST(REPLACE(p.brutto, ',', '.') "
      "AS REAL)) FROM faktury AS f JOIN faktury_pola AS p ON p.kat = f.id WHERE COALESCE(f.is_termin, 0) <> "
      "0 "
      "AND f.termin_zaplaty >= f.data_wystawienia AND f.termin_zaplaty <= '2025-01-15 10:00:00' AND f.rodzaj "
      "= 0 "
      "GROUP BY f.id";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK)
    benchcheck::SetUpFailed("the grouped query of the debtors could not be prepared");
  double sum = 0;
  while (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_double(st, 4);
  sqlite3_finalize(st);
  benchmark::DoNotOptimize(sum);
}

// Shows the debtors section as a press in the section list does.
void ShowDebtors(Panel& p) {
  p.dane[7]->hide();
  for (int i = 1; i <= p.MenuList->Count(); ++i)
    if (p.MenuList->Item(i)->Key() == QLatin1String("dluznicy")) p.ShowSection(i);
}

// The firm of repeated lines (range 0), of varied lines (range 1), of
// lines all distinct (range 2) or of varied lines with fractions of a
// grosz (range 3).
largefirm::Lines LinesOf(const benchmark::State& state) {
  return state.range(0) == 3   ? largefirm::Lines::Fractions
         : state.range(0) == 2 ? largefirm::Lines::Distinct
         : state.range(0) == 1 ? largefirm::Lines::Varied
                               : largefirm::Lines::Repeated;
}

void BM_DluznicyFirstShow(benchmark::State& state) {
  Panel& p = MainWindow(LinesOf(state));
  int debtors = 0;
  bool readNothing = false;
  TimeAgainstRaw(
      state,
      [&] {
        DluznicyPage::Of(p)->DluznicyList->Clear();
        // As at the first show after the login: the page knows nothing of
        // the firm and reads all its debtors. A change of the firm's
        // settings heard while it is hidden leaves it so.
        p.dane[7]->hide();
        ChangeNotice firm;
        firm.kinds = Change::Firm;
        SendChangeNotice(firm);
        p.SetStale(Page::Dluznicy, true);
        ShowDebtors(p);
        debtors = DluznicyPage::Of(p)->DluznicyList->Count();
        if (debtors == 0) readNothing = true;
      },
      RawGrouped);
  // A show that read nothing times nothing.
  if (readNothing) state.SkipWithError("the debtors page read no debtors");
  state.counters["debtors"] = debtors;
  largefirm::Grown(state);
}

// The debtors as the engine counts them afresh: every candidate's totals
// through DBGetSumRs (an engine of its own per invoice, each field read
// through the general conversions), summed per contractor as the page
// sums them. By contractor id: debt, paid, invoices.
QHash<qint64, std::array<double, 3>> FreshDebtors() {
  QHash<qint64, std::array<double, 3>> out;
  QSet<qint64> kontrahenci;
  for (db::RecordsetPtr k = CurrentDatabase->OpenRecordset("SELECT id FROM kontrahenci"); !k->Eof();
       k->MoveNext())
    kontrahenci.insert(k->Field(0).toLongLong());
  db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
      "SELECT id, id_kontrahent, wplaty, waluta_kurs FROM faktury WHERE COALESCE(is_termin, 0) <> 0 AND "
      "termin_zaplaty >= data_wystawienia AND termin_zaplaty <= ? AND rodzaj = 0 ORDER BY id",
      {kNow});
  for (; !rs->Eof(); rs->MoveNext()) {
    const qint64 k = rs->Field(1).toLongLong();
    if (!kontrahenci.contains(k)) continue;
    db::RecordsetPtr s = DBGetSumRs(*CurrentDatabase, rs->Field(0).toLongLong());
    const double brutto = s->Field("wartosc_brutto").toDouble();
    const double bruttoZl = s->Field("waluta_wartosc_brutto").toDouble();
    const double wplaty = rs->Field(2).toDouble();
    if (!(brutto > wplaty)) continue;
    const double wplatyZl = vb::R2(wplaty * fakturyraporty::Kurs(rs->Field(3)));
    auto it = out.find(k);
    if (it == out.end()) {
      out.insert(k, {vb::R2(bruttoZl - wplatyZl), wplatyZl, 1});
    } else {
      (*it)[0] = vb::R2((*it)[0] + (bruttoZl - wplatyZl));
      (*it)[1] += wplatyZl;
      (*it)[2] += 1;
    }
  }
  return out;
}

// True when every debtor of the page has, bit for bit, the debt, payments
// and count of the fresh count, and no debtor is missing.
bool SameAsFresh(const QList<dluznicy::Dluznik>& page) {
  const QHash<qint64, std::array<double, 3>> fresh = FreshDebtors();
  if (fresh.size() != page.size()) return false;
  for (const dluznicy::Dluznik& d : page) {
    const auto it = fresh.constFind(d.id);
    if (it == fresh.constEnd()) return false;
    if (std::bit_cast<quint64>(d.kwota) != std::bit_cast<quint64>((*it)[0]) ||
        std::bit_cast<quint64>(d.zaplacono) != std::bit_cast<quint64>((*it)[1]) || d.ilosc != int((*it)[2]))
      return false;
  }
  return true;
}

// The page's data alone, the debtors read and summed, beside the grouped
// raw query; then the debtors compared with the engine's fresh count
// (counter totals_equal, 1 when every one is equal).
void BM_DluznicyData(benchmark::State& state) {
  MainWindow(LinesOf(state));
  QList<dluznicy::Dluznik> list;
  TimeAgainstRaw(
      state, [&] { list = dluznicy::LoadDluznicy(*CurrentDatabase, 0, kNow); }, RawGrouped);
  const bool equal = SameAsFresh(list);
  // No debtors is equal to no debtors: a firm of none times nothing.
  benchcheck::AtLeast(state, list.size(), 1, "debtors read");
  if (!equal) state.SkipWithError("the debtors differ from the engine's fresh count");
  state.counters["debtors"] = double(list.size());
  state.counters["totals_equal"] = equal ? 1 : 0;
  largefirm::Grown(state);
}

// One more invoice saved through the new-invoice save, with the change
// notice the wizard sends. Whether it was stored.
bool SaveInvoice(Panel& p) {
  fakturynew::NowaFaktura f = largefirm::detail::Template(g_saved % largefirm::kTemplates);
  f.numer = QString("B/%1").arg(++g_saved);
  f.licznik = 0;
  f.dataWystawienia = f.dataSprzedazy = f.dataZaplaty = QDate(2024, 12, 1);
  f.terminZaplaty = QDate(2024, 12, 15);
  // Saved behind another page, as from the wizard: the debtors page is
  // stale and reloads at its next show, which is what is timed.
  p.dane[7]->hide();
  return fakturynew::ZapiszFakture(*CurrentDatabase, f, 0).id > 0;
}

void BM_DluznicyAfterSave(benchmark::State& state) {
  Panel& p = MainWindow(LinesOf(state));
  ShowDebtors(p);
  using Clock = std::chrono::steady_clock;
  double page = 0, raw = 0, pageCpu = 0, rawCpu = 0;
  for (auto _ : state) {
    if (!benchcheck::Done(state, SaveInvoice(p), "the invoice was not saved")) break;
    const auto t0 = Clock::now();
    const double c0 = ThreadSeconds();
    RawGrouped();
    const auto t1 = Clock::now();
    const double c1 = ThreadSeconds();
    ShowDebtors(p);
    const auto t2 = Clock::now();
    const double c2 = ThreadSeconds();
    const double shown = std::chrono::duration<double>(t2 - t1).count();
    raw += std::chrono::duration<double>(t1 - t0).count();
    page += shown;
    rawCpu += c1 - c0;
    pageCpu += c2 - c1;
    state.SetIterationTime(shown);
    if (!benchcheck::AtLeast(state, DluznicyPage::Of(p)->DluznicyList->Count(), 1, "debtors shown")) break;
  }
  const double n = double(state.iterations());
  state.counters["raw_ms"] = n > 0 ? raw * 1000 / n : 0;
  state.counters["ratio"] = rawCpu > 0 ? pageCpu / rawCpu : 0;
  state.counters["wall_ratio"] = raw > 0 ? page / raw : 0;
  state.counters["debtors"] = DluznicyPage::Of(p)->DluznicyList->Count();
  largefirm::Grown(state);
}

// The side pane of the debtor listed first.
void BM_DluznicyPane(benchmark::State& state) {
  Panel& p = MainWindow();
  ShowDebtors(p);
  if (!benchcheck::AtLeast(state, DluznicyPage::Of(p)->DluznicyList->Count(), 1, "debtors shown")) return;
  const qint64 id = DluznicyPage::Of(p)->DluznicyList->Item(1)->Id.toLongLong();
  for (auto _ : state) {
    const qsizetype invoices = dluznicy::LoadSzczegoly(*CurrentDatabase, 0, id, kNow).faktury.size();
    if (!benchcheck::AtLeast(state, invoices, 1, "the debtor's invoices")) break;
  }
  largefirm::Grown(state);
}

void BM_FakturaSave(benchmark::State& state) {
  Panel& p = MainWindow();
  for (auto _ : state)
    if (!benchcheck::Done(state, SaveInvoice(p), "the invoice was not saved")) break;
  largefirm::Grown(state);
}

QString Template(const char* folder) {
  return ReadTemplateFile(platform::ProgramFolder() + "/szablony/" + folder + "/Domyslny.zvs");
}

// The print run's work up to the printer: the page count, then every page
// drawn. Adds the seconds of each to `counting` and `drawing`.
qsizetype Pages(VBReport& report, double& counting, double& drawing) {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  PrepareReport(report);
  const auto t1 = Clock::now();
  ReportPages pages;
  RenderReports({&report}, pages);
  counting += std::chrono::duration<double>(t1 - t0).count();
  drawing += std::chrono::duration<double>(Clock::now() - t1).count();
  return pages.size();
}

// The mean milliseconds of the page count and of the drawing.
void PageCounters(benchmark::State& state, double counting, double drawing) {
  const double n = double(state.iterations());
  state.counters["count_ms"] = n > 0 ? counting * 1000 / n : 0;
  state.counters["draw_ms"] = n > 0 ? drawing * 1000 / n : 0;
}

void BM_DluznicyReport(benchmark::State& state) {
  MainWindow();
  const QString t = Template("dluznicy");
  qsizetype pages = 0, debtors = 0;
  double counting = 0, drawing = 0;
  for (auto _ : state) {
    const DluznicyPrintData data = fakturyraporty::LoadDluznicyPrintData(*CurrentDatabase, 0, 0, kNow);
    std::unique_ptr<VBReport> report = BuildDluznicyReport(data, t, kNow);
    debtors = data.dluznicy.size();
    pages = Pages(*report, counting, drawing);
    if (!benchcheck::AtLeast(state, debtors, 1, "debtors") || !benchcheck::AtLeast(state, pages, 2, "pages"))
      break;
  }
  state.counters["debtors"] = double(debtors);
  state.counters["pages"] = double(pages);
  PageCounters(state, counting, drawing);
  largefirm::Grown(state);
}

// The debtors report of the firm as a firm of 5,000 debtors has it: about
// half of its invoices (51 in 100, chosen by the high bits of a hash of the
// id, so that every contractor has some) unpaid and the rest paid in full. The firm's
// own payments come back after the run.
void BM_DluznicyReport5000(benchmark::State& state) {
  MainWindow();
  const QString t = Template("dluznicy");
  db::Transaction unpaid(*CurrentDatabase);
  CurrentDatabase->Execute(
      "UPDATE faktury SET wplaty = CASE WHEN ((id * 2654435761) >> 16) % 100 < 51 THEN 0 ELSE brutto END "
      "WHERE rodzaj = 0");
  qsizetype pages = 0, debtors = 0, invoices = 0;
  double counting = 0, drawing = 0;
  for (auto _ : state) {
    using Clock = std::chrono::steady_clock;
    const DluznicyPrintData data = fakturyraporty::LoadDluznicyPrintData(*CurrentDatabase, 0, 0, kNow);
    std::unique_ptr<VBReport> report = BuildDluznicyReport(data, t, kNow);
    debtors = data.dluznicy.size();
    invoices = 0;
    for (const Dluznik& d : data.dluznicy) invoices += d.faktury.size();
    // Gathered, built and pages counted; the drawing is timed apart.
    const auto t0 = Clock::now();
    PrepareReport(*report);
    counting += std::chrono::duration<double>(Clock::now() - t0).count();
    pages = report->PageCount();
    if (!benchcheck::AtLeast(state, debtors, 1, "debtors") || !benchcheck::AtLeast(state, pages, 2, "pages"))
      break;
  }
  state.counters["debtors"] = double(debtors);
  state.counters["invoices"] = double(invoices);
  state.counters["pages"] = double(pages);
  PageCounters(state, counting, drawing);
  largefirm::Grown(state);
}

void BM_HistoriaYear(benchmark::State& state) {
  MainWindow();
  const QString t = Template("faktury_historia");
  qsizetype pages = 0, invoices = 0;
  double counting = 0, drawing = 0;
  for (auto _ : state) {
    const FakturyHistoriaPrintData data = fakturyraporty::LoadFakturyHistoriaPrintData(
        *CurrentDatabase, 0, QDate(2024, 1, 1), QDate(2024, 12, 31), "", "", false);
    std::unique_ptr<VBReport> report = BuildFakturyHistoriaReport(data, t, kNow);
    invoices = data.faktury.size();
    pages = Pages(*report, counting, drawing);
    if (!benchcheck::AtLeast(state, invoices, 1, "invoices") ||
        !benchcheck::AtLeast(state, pages, 2, "pages"))
      break;
  }
  state.counters["invoices"] = double(invoices);
  state.counters["pages"] = double(pages);
  PageCounters(state, counting, drawing);
  largefirm::Grown(state);
}

// A year's history gathered, built and its pages counted, without the
// drawing: what "Podgląd" and "Drukuj" wait for before the first page.
void BM_HistoriaYearCount(benchmark::State& state) {
  MainWindow();
  const QString t = Template("faktury_historia");
  qsizetype pages = 0;
  double counting = 0;
  for (auto _ : state) {
    const FakturyHistoriaPrintData data = fakturyraporty::LoadFakturyHistoriaPrintData(
        *CurrentDatabase, 0, QDate(2024, 1, 1), QDate(2024, 12, 31), "", "", false);
    std::unique_ptr<VBReport> report = BuildFakturyHistoriaReport(data, t, kNow);
    const auto t0 = std::chrono::steady_clock::now();
    PrepareReport(*report);
    counting += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    pages = report->PageCount();
    if (!benchcheck::AtLeast(state, pages, 2, "pages")) break;
  }
  state.counters["pages"] = double(pages);
  PageCounters(state, counting, 0);
  largefirm::Grown(state);
}

void BM_RejestrVatMonth(benchmark::State& state) {
  MainWindow();
  const QString t = Template("rejestr_vat");
  qsizetype pages = 0, entries = 0;
  double counting = 0, drawing = 0;
  for (auto _ : state) {
    const RejestrVatPrintData data = rejestrvat::LoadRejestrVatPrintData(*CurrentDatabase, 0, 11, 2024, "0");
    std::unique_ptr<VBReport> report = BuildRejestrVatReport(data, t, kNow);
    entries = data.wpisy.size();
    pages = Pages(*report, counting, drawing);
    if (!benchcheck::AtLeast(state, entries, 1, "entries") || !benchcheck::AtLeast(state, pages, 1, "pages"))
      break;
  }
  state.counters["entries"] = double(entries);
  state.counters["pages"] = double(pages);
  PageCounters(state, counting, drawing);
  largefirm::Grown(state);
}

// ---- "Podgląd" of a year's invoice history ------------------------------------

// The resident memory of the process in megabytes.
double ResidentMb() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// The history of 2024 as the print window gets it: gathered, built and
// prepared (its pages counted).
std::unique_ptr<VBReport> PreparedHistoria() {
  const FakturyHistoriaPrintData data = fakturyraporty::LoadFakturyHistoriaPrintData(
      *CurrentDatabase, 0, QDate(2024, 1, 1), QDate(2024, 12, 31), "", "", false);
  std::unique_ptr<VBReport> report = BuildFakturyHistoriaReport(data, Template("faktury_historia"), kNow);
  PrepareReport(*report);
  return report;
}

// "Podgląd" clicked in the print window: the preview loaded under its
// progress window and shown with its first page painted (the time, counter
// first_page_ms); then the last page and the one before it shown (page_ms,
// the slower of the two); the memory above what the process held before
// the click, the most seen while previewing (mb_previewing) and after the
// preview closed (mb_after_close). first_page_cpu_ms is the main thread's
// processor time to the first page, which a loaded machine does not stretch.
void BM_HistoriaPodglad(benchmark::State& state) {
  MainWindow();
  using Clock = std::chrono::steady_clock;
  double first = 0, firstCpu = 0, paging = 0, previewing = 0, afterClose = 0;
  int pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<VBReport> report = PreparedHistoria();
    const double before = ResidentMb();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    const double c0 = ThreadSeconds();
    double most = 0;
    {
      ReportPreview preview;
      preview.SetReportsList({report.get()});
      if (!preview.Load()) {
        state.SkipWithError("the preview did not load");
        break;
      }
      preview.show();
      preview.Prev->repaint();
      first += std::chrono::duration<double>(Clock::now() - t0).count();
      firstCpu += ThreadSeconds() - c0;
      most = ResidentMb();
      // The rest laid out behind the first page, before the last is asked for.
      while (preview.LayingOut()) QCoreApplication::processEvents();
      pages = preview.PagesCount();
      for (auto step : {&ReportPreview::NavigateRightMax_Click, &ReportPreview::NavigateLeft_Click}) {
        const auto p0 = Clock::now();
        (preview.*step)();
        preview.Prev->repaint();
        paging = qMax(paging, std::chrono::duration<double>(Clock::now() - p0).count());
      }
      most = qMax(most, ResidentMb());
      preview.close();
    }
    QCoreApplication::processEvents();
    previewing = qMax(previewing, most - before);
    afterClose = qMax(afterClose, ResidentMb() - before);
    if (!benchcheck::AtLeast(state, pages, 2, "pages")) break;
  }
  const double n = double(state.iterations());
  state.counters["first_page_ms"] = n > 0 ? first * 1000 / n : 0;
  state.counters["first_page_cpu_ms"] = n > 0 ? firstCpu * 1000 / n : 0;
  state.counters["page_ms"] = paging * 1000;
  state.counters["mb_previewing"] = previewing;
  state.counters["mb_after_close"] = afterClose;
  state.counters["pages"] = pages;
  largefirm::Grown(state);
}

// Long reports from the print button to their preview's first page
// (first_page.h): a year's history, the invoice list of all five years
// (100,000 invoices) and the debtors' list of all contractors.
void BM_HistoriaToFirstPage(benchmark::State& state) {
  MainWindow();
  const QString t = Template("faktury_historia");
  firstpage::ToFirstPage(state, [&] {
    const FakturyHistoriaPrintData data = fakturyraporty::LoadFakturyHistoriaPrintData(
        *CurrentDatabase, 0, QDate(2024, 1, 1), QDate(2024, 12, 31), "", "", false);
    return BuildFakturyHistoriaReport(data, t, kNow);
  });
  largefirm::Grown(state);
}

void BM_ListaFakturToFirstPage(benchmark::State& state) {
  MainWindow();
  const QString t = Template("lista_faktur");
  firstpage::ToFirstPage(state, [&] {
    const ListaFakturPrintData data = fakturyraporty::LoadListaFakturPrintData(
        *CurrentDatabase, 0, largefirm::kFirstDay, largefirm::kLastDay, "");
    return BuildListaFakturReport(data, t, kNow);
  });
  largefirm::Grown(state);
}

void BM_DluznicyToFirstPage(benchmark::State& state) {
  MainWindow();
  const QString t = Template("dluznicy");
  firstpage::ToFirstPage(state, [&] {
    const DluznicyPrintData data = fakturyraporty::LoadDluznicyPrintData(*CurrentDatabase, 0, 0, kNow);
    return BuildDluznicyReport(data, t, kNow);
  });
  largefirm::Grown(state);
}

// The same click as the preview made it before it drew its pages when
// shown: every page drawn into a picture kept in memory, then the pages let
// go (counters as above; first_page_ms is the time to the last page drawn).
void BM_HistoriaPodgladAllPagesKept(benchmark::State& state) {
  MainWindow();
  using Clock = std::chrono::steady_clock;
  double first = 0, previewing = 0, afterClose = 0;
  qsizetype pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<VBReport> report = PreparedHistoria();
    const double before = ResidentMb();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    {
      ReportPages kept;
      RenderReports({report.get()}, kept);
      first += std::chrono::duration<double>(Clock::now() - t0).count();
      pages = kept.size();
      previewing = qMax(previewing, ResidentMb() - before);
    }
    afterClose = qMax(afterClose, ResidentMb() - before);
    if (!benchcheck::AtLeast(state, pages, 2, "pages")) break;
  }
  const double n = double(state.iterations());
  state.counters["first_page_ms"] = n > 0 ? first * 1000 / n : 0;
  state.counters["mb_previewing"] = previewing;
  state.counters["mb_after_close"] = afterClose;
  state.counters["pages"] = double(pages);
  largefirm::Grown(state);
}

// Each on the firm of repeated lines (/0), on the firm of varied lines (/1),
// on the firm of distinct lines (/2) and on the firm of varied lines with
// fractions of a grosz (/3), side by side.
BENCHMARK(BM_DluznicyFirstShow)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_DluznicyData)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_DluznicyAfterSave)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_DluznicyPane)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FakturaSave)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DluznicyReport)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DluznicyReport5000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_HistoriaYear)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_HistoriaYearCount)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RejestrVatMonth)->Unit(benchmark::kMillisecond)->Iterations(3);
// The preview of the history first, before the pages kept raise the heap.
BENCHMARK(BM_HistoriaPodglad)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_HistoriaToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HistoriaPodgladAllPagesKept)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ListaFakturToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DluznicyToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

const benchmain::Program kProgram{[](const QString&) { return true; }, [] { g_panel.reset(); }};

}  // namespace
