// The debtors page: the load over 10,000 overdue invoices of five lines for
// 1,000 contractors; the card list of 10,000 rows, its Refresh and one
// scroll step (with the memory the process holds before and after); and
// the side pane of a debtor with 1,000 overdue invoices.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include "controls/dluznicylist.h"
#include "database/companydb.h"
#include "platform/db.h"
#include "registers/dluznicy_data.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

// Times the debtor queries against a filled firm file, and the card list on rows made in memory.
// The database side shares one firm through CurrentDatabase: whichever of its benchmarks runs
// first builds it with OpenFilledFirm, and that call also sets paneDebtor, so it must come before
// paneDebtor is used. The card list benchmarks need no database; they fill a DluznicyList and
// paint it into an image. The loops check their row counts, so a run over wrong data ends as an
// error rather than as a fast time.
constexpr int kContractors = 1000;
constexpr int kInvoices = 10000;
constexpr int kPaneInvoices = 1000;
qint64 paneDebtor = 0;

// A fixed clock keeps the set of overdue invoices the same on any day. The latest issue date is
// 2023-01-01 plus 399 days, 2024-02-04, and its term 14 days later, 2024-02-18, is still before
// this date.
QDateTime Now() { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); }

QString TempFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

// The five lines of 123,00 add up to the header's 615. The payment is i % 100, at most 99, so no
// invoice is ever paid in full and each stays a debt.
void AddInvoice(int i, qint64 kontrahent) {
  const QDate issued = QDate(2023, 1, 1).addDays(i % 400);
  CurrentDatabase->Execute(
      "INSERT INTO faktury (numer, rodzaj, id_kontrahent, data_wystawienia, termin_zaplaty, is_termin, "
      "brutto, "
      "wplaty, waluta_kurs, waluta_symbol) VALUES (?, 0, ?, ?, ?, -1, 615, ?, 1, 'PLN')",
      {QStringLiteral("FV %1/2023").arg(i), kontrahent, issued, issued.addDays(14), double(i % 100)});
  // Read before the lines go in, since their own inserts would replace the last id; the lines
  // point to the invoice through kat.
  const qint64 id = CurrentDatabase->LastInsertId();
  for (int l = 0; l < 5; ++l)
    CurrentDatabase->Execute(
        "INSERT INTO faktury_pola (kat, nazwa, ilosc, brutto, vat, upust) "
        "VALUES (?, 'Towar', 1, '123,00', '23', 0)",
        {id});
}

// Fills the firm once per process; a later call returns at once and leaves paneDebtor as the first
// call set it. One transaction holds the 11,000 invoices and their 55,000 lines, which spares a
// commit for each insert.
void OpenFilledFirm() {
  if (CurrentDatabase) return;
  const QString path = TempFolder() + "/firma.zvd";
  if (!CreateCompanyDatabase(path)) std::abort();
  CurrentDatabase = db::Database::Open(path);
  db::Transaction tx(*CurrentDatabase);
  QList<qint64> ids;
  for (int k = 0; k < kContractors; ++k) {
    CurrentDatabase->Execute(
        "INSERT INTO kontrahenci (kat, nazwisko, ulica, miejscowosc, symbol) VALUES (0, ?, 'Polna 1', "
        "'Łódź', ?)",
        {QStringLiteral("Przedsiębiorstwo Żółć nr %1").arg(k), QStringLiteral("P%1").arg(k)});
    ids << CurrentDatabase->LastInsertId();
  }
  // The remainder deals the invoices out evenly: contractor 0 gets invoices 0, 1000, 2000 and so
  // on, ten for each contractor.
  for (int i = 0; i < kInvoices; ++i) AddInvoice(i, ids[i % kContractors]);
  // One more debtor with 1,000 overdue invoices for the side pane.
  CurrentDatabase->Execute(
      "INSERT INTO kontrahenci (kat, nazwisko, symbol) VALUES (0, 'Wielki dłużnik', 'W')");
  paneDebtor = CurrentDatabase->LastInsertId();
  // Numbering goes on from kInvoices, so these run from FV 10000/2023 to FV 10999/2023 and repeat
  // no earlier number.
  for (int i = 0; i < kPaneInvoices; ++i) AddInvoice(kInvoices + i, paneDebtor);
  tx.Commit();
}

// Takes the number out of a line such as "VmRSS:   51200 kB": the six characters of the label are
// cut, the blanks trimmed and the first word read, giving 51200. Returns 0 where the file can't be
// opened or has no such line.
long ResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

void BM_Load(benchmark::State& state) {
  OpenFilledFirm();
  for (auto _ : state) {
    const QList<dluznicy::Dluznik> list = dluznicy::LoadDluznicy(*CurrentDatabase, 0, Now());
    // One more than kContractors, for the debtor added for the side pane.
    if (!benchcheck::Equal(state, list.size(), kContractors + 1, "debtors")) break;
  }
}

void Fill(DluznicyList& list, int rows) {
  list.Clear();
  for (int i = 0; i < rows; ++i) {
    DluznicyList_Item* item = list.Add();
    item->Nazwisko = QStringLiteral("Przedsiębiorstwo Żółć nr %1").arg(i);
    item->Miejscowosc = QStringLiteral("Łódź");
    item->Ilosc = i % 10;
    item->Kwota = 1000 + i;
  }
}

void BM_CardListRefresh(benchmark::State& state) {
  const int rows = int(state.range(0));
  DluznicyList list;
  list.resize(900, 600);
  Fill(list, rows);
  QImage screen(900, 600, QImage::Format_ARGB32_Premultiplied);
  // Taken after the fill and the image, so the counter shows what refreshing and painting add, not
  // the rows themselves.
  const long before = ResidentKb();
  for (auto _ : state) {
    list.Refresh();
    list.render(&screen);
    // Every row listed, more than a screen of them.
    if (!benchcheck::Equal(state, list.Count(), rows, "rows") ||
        !benchcheck::AtLeast(state, list.VScroll()->maximum(), 1, "rows to scroll past"))
      break;
  }
  state.counters["rss_growth_kb"] = double(ResidentKb() - before);
}

void BM_CardListScrollStep(benchmark::State& state) {
  const int rows = int(state.range(0));
  DluznicyList list;
  list.resize(900, 600);
  Fill(list, rows);
  list.Refresh();
  QImage screen(900, 600, QImage::Format_ARGB32_Premultiplied);
  const long before = ResidentKb();
  int value = 0;
  for (auto _ : state) {
    // Moves one step per iteration and wraps to 0 past the end, so the bar moves each time: with a
    // maximum of 3 the values run 1, 2, 3, 0, 1.
    value = value + 1 > list.VScroll()->maximum() ? 0 : value + 1;
    list.VScroll()->setValue(value);
    list.render(&screen);
    if (!benchcheck::AtLeast(state, list.VScroll()->maximum(), 1, "rows to scroll past") ||
        !benchcheck::Equal(state, list.VScroll()->value(), value, "the row scrolled to"))
      break;
  }
  state.counters["rss_growth_kb"] = double(ResidentKb() - before);
}

void BM_DetailPane(benchmark::State& state) {
  OpenFilledFirm();
  for (auto _ : state) {
    const dluznicy::Szczegoly s = dluznicy::LoadSzczegoly(*CurrentDatabase, 0, paneDebtor, Now());
    if (!benchcheck::Equal(state, s.faktury.size(), kPaneInvoices, "the debtor's invoices")) break;
  }
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(3);
// The two sizes differ a hundredfold, which shows whether the time grows with the rows listed or
// stays with those on screen.
BENCHMARK(BM_CardListRefresh)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardListScrollStep)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailPane)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
