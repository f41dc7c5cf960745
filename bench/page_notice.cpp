// The shown page's answer to a write of one record on a large firm
// (large_firm.h: 100,000 invoices), with every page installed as the program
// installs them and the main window drawn after each write:
//
// - the goods page showing the 45,000 goods of its folder, one of them
//   renamed by another window's save (SaveTowar, as the goods editor
//   stores), and in the goods editor opened from the page;
// - the scheduler showing a day of a firm of 100,000 plans, one plan of
//   that day written (its subject, as the plan editor stores it);
// - the start page shown, a goods save: the start page shows no goods;
//   an invoice save and a plan of today written: it shows both;
// - a correction's free-number check and the correction wizard's offer;
// - the debtors page after a contractor save, shown and at its next show.
//
// The firm gets 42,000 more goods in the warehouse's folder "Ogólny",
// 15,000 more contractors and the 100,000 plans once, before the figures
// are taken. The first run makes the large firm (about a minute).
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <memory>

#include "controls/dluznicylist.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "documents/zamowienia_data.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_edit_save.h"
#include "invoices/faktury_new_data.h"
#include "invoices/korekty_data.h"
#include "large_firm.h"
#include "main_window.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "registers/dluznicy_page.h"
#include "registers/kontrahenci_data.h"
#include "registers/terminarz_page.h"
#include "registers/towar_data.h"
#include "registers/towar_section.h"
#include "registers/towar_uslugi.h"
#include "scheduler/graphicalcalendar.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

constexpr int kMoreGoods = 42000;
constexpr int kMoreContractors = 15000;
constexpr int kPlans = 100000;
const QDate kDay(2026, 3, 16);

std::unique_ptr<Panel> g_panel;
qint64 g_folder = 0;  // "Ogólny" of the warehouse
qint64 g_goods = 0;   // a row of it
qint64 g_plan = 0;    // a plan of kDay

void AddRecords(db::Database& db) {
  g_folder = db.Scalar(QStringLiteral("SELECT MIN(id) FROM kategorie_towar WHERE rodzaj = 1")).toLongLong();
  db::Transaction tx(db);
  db.Execute(QStringLiteral("UPDATE towar SET kat = ? WHERE rodzaj = 1"), {g_folder});
  for (int g = 1; g <= kMoreGoods; ++g)
    db.Execute(QStringLiteral("INSERT INTO towar (nazwa, indeks, jm, vat, stan, rodzaj, kat) "
                              "VALUES (?, ?, 'szt.', '23', 10, 1, ?)"),
               {QStringLiteral("Artykuł biurowy nr %1").arg(g), QStringLiteral("AB-%1").arg(g), g_folder});
  for (int k = 1; k <= kMoreContractors; ++k)
    db.Execute(QStringLiteral("INSERT INTO kontrahenci (kat, nazwisko, miejscowosc, symbol) VALUES (0, ?, "
                              "'Kraków', ?)"),
               {QStringLiteral("Odbiorca nr %1").arg(k), QStringLiteral("O%1").arg(k)});
  // A hundred plans a day over 1,000 days around kDay.
  for (int i = 0; i < kPlans; ++i) {
    const QDateTime at(kDay.addDays(i % 1000 - 500), QTime(7 + i % 12, (i * 7) % 60));
    db.Execute(QStringLiteral("INSERT INTO terminarz (data, temat, tresc, cykl, ikona, kontrahent, zrobiono, "
                              "stan) VALUES (?, ?, 'Treść', 0, 3, '', 0, -1)"),
               {at, QStringLiteral("Plan %1").arg(i)});
  }
  tx.Commit();
  g_goods = db.Scalar(QStringLiteral("SELECT MAX(id) FROM towar")).toLongLong();
  g_plan = db.Scalar(QStringLiteral("SELECT MIN(id) FROM terminarz WHERE data >= ? AND data < ?"),
                     {QDateTime(kDay, QTime(0, 0)), QDateTime(kDay.addDays(1), QTime(0, 0))})
               .toLongLong();
  db.Execute(QStringLiteral("ANALYZE"));
}

void Press(Panel& p, Page page) {
  for (int i = 1; i <= p.MenuList->Count(); ++i) {
    if (PageOfSection(p.MenuList->Item(i)->Key()) != page) continue;
    p.MenuList->Item(i)->SetSelected(true);
    p.ShowSection(i);
    QCoreApplication::processEvents();
    return;
  }
  benchcheck::SetUpFailed("the section list holds no entry of a page pressed");
}

Panel& MainWindow() {
  if (g_panel) return *g_panel;
  static vb::MsgBoxCapture quiet;
  static QTemporaryDir folder;
  if (!largefirm::LogIn(folder.path())) benchcheck::SetUpFailed("the large firm could not be made or opened");
  AddRecords(*CurrentDatabase);
  g_panel = benchwindow::Open();
  return *g_panel;
}

// Whether a cell of the row shows the text.
bool RowShows(ListItem* row, const QString& text) {
  if (!row) return false;
  if (row->Text == text) return true;
  for (int i = 1; i <= row->SubItemCount(); ++i)
    if (row->SubItems(i).Text == text) return true;
  return false;
}

QString GoodsName(int n) { return QStringLiteral("Artykuł biurowy, wersja %1").arg(n); }

// The goods save of the editor: the row's own fields as it stores them,
// its name changed (GoodsName). Whether it was stored.
bool SaveGoods(int n) {
  const std::optional<towar::Towar> stored = towar::LoadTowar(*CurrentDatabase, g_goods);
  if (!stored) benchcheck::SetUpFailed("the goods renamed is not stored");
  towar::TowarZapis zapis;
  zapis.id = stored->id;
  zapis.kat = stored->kat;
  zapis.rodzaj = stored->rodzaj;
  zapis.nazwa = GoodsName(n);
  zapis.indeks = stored->indeks;
  zapis.jm = stored->jm;
  zapis.vat = stored->vat;
  zapis.stan = 10;
  zapis.stanWczytany = 10;
  const bool saved = towar::SaveTowar(*CurrentDatabase, zapis) == g_goods;
  QCoreApplication::processEvents();
  return saved;
}

// The plan's subject as stored (read out of the timing).
QString StoredSubject(benchmark::State& state, qint64 plan) {
  state.PauseTiming();
  const QString subject =
      CurrentDatabase->Scalar(QStringLiteral("SELECT temat FROM terminarz WHERE id = ?"), {plan}).toString();
  state.ResumeTiming();
  return subject;
}

// The goods page on "Ogólny" with its 45,000 rows.
Panel& ShownGoodsPage() {
  Panel& p = MainWindow();
  Press(p, Page::Towar);
  QTreeWidgetItem* node = p.KatMain->Nodes().Item(QStringLiteral("ID=%1").arg(g_folder));
  if (!node) benchcheck::SetUpFailed("the goods folder \"Ogólny\" is not in the tree");
  p.KatMain->SetSelectedItem(node);
  p.KatMain_NodeClick(node);
  QCoreApplication::processEvents();
  if (GoodsPage::Of(p)->Towar_Lista->Count() < 45000)
    benchcheck::SetUpFailed("the goods page shows fewer than 45,000 goods of \"Ogólny\"");
  return p;
}

void BM_GoodsPageOneRowWrite(benchmark::State& state) {
  Panel& p = ShownGoodsPage();
  int n = 0;
  for (auto _ : state) {
    // Stored, and the page's row shows the new name.
    const bool saved = SaveGoods(++n);
    ListItem* row = GoodsPage::Of(p)->Towar_Lista->FindKey(QStringLiteral("ID=%1").arg(g_goods));
    if (!benchcheck::Done(state, saved, "not stored") ||
        !benchcheck::Done(state, RowShows(row, GoodsName(n)), "the page does not show the new name"))
      break;
  }
  state.counters["rows"] = double(GoodsPage::Of(p)->Towar_Lista->Count());
  largefirm::Grown(state);
}
BENCHMARK(BM_GoodsPageOneRowWrite)->Unit(benchmark::kMillisecond)->Iterations(20);

// "Edytuj..." on the page's row, the name changed and "Zapisz" pressed in
// "Dane towaru lub usługi": from the command to the page shown again after
// the editor has closed.
void BM_GoodsPageEditorSave(benchmark::State& state) {
  Panel& p = ShownGoodsPage();
  ListItem* row = GoodsPage::Of(p)->Towar_Lista->FindKey(QStringLiteral("ID=%1").arg(g_goods));
  if (!benchcheck::Done(state, row != nullptr, "the renamed goods' row is not shown")) return;
  GoodsPage::Of(p)->Towar_Lista->ClearSelection();
  row->SetSelected(true);
  int n = 0;
  for (auto _ : state) {
    ModalCapture modal;
    modal.Answer("TowarUslugi", [&n](QDialog& dialog) {
      auto& editor = static_cast<TowarUslugi&>(dialog);
      editor.poleTxt[0]->setText(QStringLiteral("Artykuł biurowy, wydanie %1").arg(++n));
      editor.ButtonSave_Click();
    });
    RunPageCommand(p, QStringLiteral("TowarMnuEdit"));
    QCoreApplication::processEvents();
    ListItem* shown = GoodsPage::Of(p)->Towar_Lista->FindKey(QStringLiteral("ID=%1").arg(g_goods));
    if (!benchcheck::Done(state, modal.Shown() == QStringList{QStringLiteral("TowarUslugi")}, "no editor") ||
        !benchcheck::Done(state, RowShows(shown, QStringLiteral("Artykuł biurowy, wydanie %1").arg(n)),
                          "the page does not show the new name"))
      break;
  }
  state.counters["rows"] = double(GoodsPage::Of(p)->Towar_Lista->Count());
  largefirm::Grown(state);
}
BENCHMARK(BM_GoodsPageEditorSave)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SchedulerOnePlanWrite(benchmark::State& state) {
  Panel& p = MainWindow();
  Press(p, Page::Terminarz);
  TerminarzPage::Of(p)->TerminarzMiniCalendar->setValue(kDay);
  QCoreApplication::processEvents();
  int n = 0;
  for (auto _ : state) {
    const QString subject = QStringLiteral("Spotkanie %1").arg(++n);
    CurrentDatabase->Execute(QStringLiteral("UPDATE terminarz SET temat = ? WHERE id = ?"),
                             {subject, g_plan});
    QCoreApplication::processEvents();
    if (!benchcheck::Done(state, StoredSubject(state, g_plan) == subject, "not stored")) break;
  }
  largefirm::Grown(state);
}
BENCHMARK(BM_SchedulerOnePlanWrite)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartPageGoodsSave(benchmark::State& state) {
  Panel& p = MainWindow();
  Press(p, Page::Start);
  int n = 0;
  for (auto _ : state)
    if (!benchcheck::Done(state, SaveGoods(++n), "not stored")) break;
  largefirm::Grown(state);
}
BENCHMARK(BM_StartPageGoodsSave)->Unit(benchmark::kMillisecond)->Iterations(20);

// The start page shown, one invoice saved through the new-invoice save
// (header, counter, lines, payment) and one plan of today written (its
// subject, as the plan editor stores it): the start page shows both.
void BM_StartPageInvoiceSave(benchmark::State& state) {
  Panel& p = MainWindow();
  Press(p, Page::Start);
  int n = 0;
  for (auto _ : state) {
    fakturynew::NowaFaktura f = largefirm::detail::Template(n % largefirm::kTemplates);
    f.numer = QStringLiteral("S/%1").arg(++n);
    f.licznik = 0;
    f.dataWystawienia = f.dataSprzedazy = f.dataZaplaty = platform::Today();
    f.terminZaplaty = platform::Today().addDays(14);
    const bool saved = fakturynew::ZapiszFakture(*CurrentDatabase, f, 0).id > 0;
    QCoreApplication::processEvents();
    if (!benchcheck::Done(state, saved, "the invoice was not saved")) break;
  }
  largefirm::Grown(state);
}
BENCHMARK(BM_StartPageInvoiceSave)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartPagePlanSave(benchmark::State& state) {
  Panel& p = MainWindow();
  Press(p, Page::Start);
  static const qint64 today = [] {
    CurrentDatabase->Execute(
        QStringLiteral("INSERT INTO terminarz (data, temat, tresc, cykl, ikona, kontrahent, "
                       "zrobiono, stan) VALUES (?, 'Dziś', 'Treść', 0, 3, '', 0, -1)"),
        {QDateTime(platform::Today(), QTime(12, 0))});
    return CurrentDatabase->LastInsertId();
  }();
  QCoreApplication::processEvents();
  int n = 0;
  for (auto _ : state) {
    const QString subject = QStringLiteral("Spotkanie dziś %1").arg(++n);
    CurrentDatabase->Execute(QStringLiteral("UPDATE terminarz SET temat = ? WHERE id = ?"), {subject, today});
    QCoreApplication::processEvents();
    if (!benchcheck::Done(state, StoredSubject(state, today) == subject, "not stored")) break;
  }
  largefirm::Grown(state);
}
BENCHMARK(BM_StartPagePlanSave)->Unit(benchmark::kMillisecond)->Iterations(20);

// A correction's free-number check as the wizard's offer and the save ask
// it, and the wizard's offer for a day (its series' period read and the
// numbers tried), on the firm of 100,000 invoices with one in twenty of
// them corrected.
void Corrections() {
  static const bool made = [] {
    CurrentDatabase->Execute(QStringLiteral(
        "UPDATE faktury SET korekta = -1, korekta_numer = 'K/' || id, korekta_data = data_wystawienia "
        "WHERE id % 20 = 0"));
    return true;
  }();
  (void)made;
}

void BM_KorektaNumerCheck(benchmark::State& state) {
  MainWindow();
  Corrections();
  // Taken numbers: those of corrected invoices, spread over the firm.
  QStringList taken;
  for (db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(QStringLiteral(
           "SELECT korekta_numer FROM faktury WHERE korekta <> 0 AND id % 2000 = 0 ORDER BY id"));
       !rs->Eof(); rs->MoveNext())
    taken << rs->Field(0).toString();
  if (taken.isEmpty()) taken << QString();
  int n = 0;
  for (auto _ : state) {
    // A free number and a taken one in turn.
    const bool free = ++n % 2 != 0;
    const fakturyedit::KorektaRefusal refusal = fakturyedit::CheckKorekta(
        *CurrentDatabase, 0, free ? QStringLiteral("K/1000000") : taken[(n / 2) % taken.size()]);
    const fakturyedit::KorektaRefusal expected =
        free ? fakturyedit::KorektaRefusal::None : fakturyedit::KorektaRefusal::Duplicate;
    if (!benchcheck::Done(state, refusal == expected, "a number read as taken or free wrongly")) break;
  }
  largefirm::Grown(state);
}
BENCHMARK(BM_KorektaNumerCheck)->Unit(benchmark::kMillisecond)->Iterations(50);

// The offer for a correction dated in another month than today's, the
// counter restarting monthly: the month's corrections are read and their
// numbers (K/<id>) matched with the pattern, so the offer is the highest
// of them plus one, never the counter the wizard chose.
void BM_KorektaOffer(benchmark::State& state) {
  MainWindow();
  Corrections();
  CurrentDatabase->Execute(QStringLiteral("UPDATE faktury_opcje SET zerowanie = -1, zerowanie_okres = '0'"));
  const QDate day(2024, 6, 14);
  const qint64 highest =
      CurrentDatabase
          ->Scalar(QStringLiteral("SELECT MAX(id) FROM faktury WHERE korekta <> 0 AND korekta_data >= ? AND "
                                  "korekta_data < ?"),
                   {QDateTime(QDate(2024, 6, 1), QTime(0, 0)), QDateTime(QDate(2024, 7, 1), QTime(0, 0))})
          .toLongLong();
  qint64 offer = 0;
  for (auto _ : state)
    offer = korekty::NumerNaDzien(*CurrentDatabase, QStringLiteral("K/[nr]"), day, QDate(2025, 1, 15), 1);
  if (highest <= 0 || offer != highest + 1) state.SkipWithError("the offer read no corrections of its month");
  state.counters["offer"] = double(offer);
  largefirm::Grown(state);
}
BENCHMARK(BM_KorektaOffer)->Unit(benchmark::kMillisecond)->Iterations(10);

// An invoice's offer for a date in another month than today's, the counter
// restarting monthly: December 2024's invoices read (numbers "<n>/2024",
// the pattern "[nr]/[rrrr]"), so the offer is the highest of them plus one.
void BM_FakturaOfferOtherMonth(benchmark::State& state) {
  MainWindow();
  CurrentDatabase->Execute(QStringLiteral("UPDATE faktury_opcje SET zerowanie = -1, zerowanie_okres = '0'"));
  const QDate day(2024, 12, 14);
  const qint64 highest =
      CurrentDatabase
          ->Scalar(
              QStringLiteral("SELECT MAX(CAST(substr(numer, 1, instr(numer, '/') - 1) AS INTEGER)) FROM "
                             "faktury WHERE rodzaj = 0 AND data_wystawienia >= ? AND data_wystawienia < ?"),
              {QDateTime(QDate(2024, 12, 1), QTime(0, 0)), QDateTime(QDate(2025, 1, 1), QTime(0, 0))})
          .toLongLong();
  qint64 offer = 0;
  for (auto _ : state)
    offer = fakturynew::LicznikNaDzien(*CurrentDatabase, false, QStringLiteral("[nr]/[rrrr]"), day,
                                       QDate(2025, 1, 15), 1);
  if (highest <= 0 || offer != highest + 1) state.SkipWithError("the offer read no invoices of its month");
  state.counters["offer"] = double(offer);
  largefirm::Grown(state);
}
BENCHMARK(BM_FakturaOfferOtherMonth)->Unit(benchmark::kMillisecond)->Iterations(20);

// 50,000 customer orders over a thousand days from 2022, numbered
// "<k>/<mm>/<rr>" by one running k, the series restarting monthly: an
// order number checked free (a taken one and a free one in turn), and the
// offer for a date of June 2024 (its month's orders read), the highest k
// of that month plus one.
constexpr int kOrders = 50000;
void Orders() {
  static const bool made = [] {
    db::Transaction tx(*CurrentDatabase);
    for (int k = 1; k <= kOrders; ++k) {
      const QDate day = QDate(2022, 1, 1).addDays(k / 50);
      CurrentDatabase->Execute(QStringLiteral("INSERT INTO zamowienia (data, numer, nazwa) VALUES (?, ?, ?)"),
                               {QDateTime(day, QTime(9, 0)),
                                QStringLiteral("%1/%2/%3")
                                    .arg(k)
                                    .arg(day.month(), 2, 10, QLatin1Char('0'))
                                    .arg(day.year() % 100, 2, 10, QLatin1Char('0')),
                                QStringLiteral("Odbiorca %1").arg(k % 700)});
    }
    for (const auto& [name, value] :
         {std::pair{"zlecenia_format", "[nr]/[mm]/[rr]"}, std::pair{"zlecenia_zerowanie", "-1"},
          std::pair{"zlecenia_zerowanie_okres", "0"}}) {
      CurrentDatabase->Execute(QStringLiteral("DELETE FROM options WHERE nazwa = ?"), {QString(name)});
      CurrentDatabase->Execute(QStringLiteral("INSERT INTO options (nazwa, wartosc) VALUES (?, ?)"),
                               {QString(name), QString(value)});
    }
    tx.Commit();
    return true;
  }();
  (void)made;
}

void BM_ZamowienieNumerCheck(benchmark::State& state) {
  MainWindow();
  Orders();
  int n = 0;
  bool right = true;
  for (auto _ : state) {
    const bool taken = ++n % 2 == 0;
    const QString numer = taken ? QStringLiteral("25000/05/23") : QStringLiteral("25000/06/23");
    right = right && zamowienia::NumerZajety(*CurrentDatabase, zamowienia::Zamowienia, numer) == taken;
  }
  if (!right) state.SkipWithError("a number read as taken or free wrongly");
  largefirm::Grown(state);
}
BENCHMARK(BM_ZamowienieNumerCheck)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ZamowienieOffer(benchmark::State& state) {
  MainWindow();
  Orders();
  const QDate day(2024, 6, 14);
  const qint64 highest =
      CurrentDatabase
          ->Scalar(QStringLiteral("SELECT MAX(CAST(substr(numer, 1, instr(numer, '/') - 1) AS INTEGER)) FROM "
                                  "zamowienia WHERE data >= ? AND data < ?"),
                   {QDateTime(QDate(2024, 6, 1), QTime(0, 0)), QDateTime(QDate(2024, 7, 1), QTime(0, 0))})
          .toLongLong();
  qint64 offer = 0;
  for (auto _ : state)
    offer = zamowienia::FreeCounter(*CurrentDatabase, zamowienia::Zamowienia,
                                    QStringLiteral("[nr]/[mm]/[rr]"), 1, day);
  if (highest <= 0 || offer != highest + 1) state.SkipWithError("the offer read no orders of its month");
  state.counters["offer"] = double(offer);
  largefirm::Grown(state);
}
BENCHMARK(BM_ZamowienieOffer)->Unit(benchmark::kMillisecond)->Iterations(20);

// The debtors page on the firm's debtors (every contractor with an invoice
// due by today): a contractor's phone number saved as the contractor editor
// opened from the debtor window's "Więcej" stores it, with the page shown;
// and the page's next show after such a save made behind another section.
// Whether it was stored.
bool SavePhone(int n) {
  const recordmark::Mark read = recordmark::Take(*CurrentDatabase);
  std::optional<kontrahenci::KontrahentRecord> record = kontrahenci::ReadKontrahent(*CurrentDatabase, 1);
  if (!record) return false;
  record->pole[3] = QStringLiteral("22 %1").arg(100000 + n);
  return kontrahenci::SaveKontrahent(*CurrentDatabase, 1, record->kat, *record, read).has_value();
}

void BM_DluznicyContractorSave(benchmark::State& state) {
  Panel& p = MainWindow();
  Press(p, Page::Dluznicy);
  int n = 0;
  for (auto _ : state) {
    const bool saved = SavePhone(++n);
    QCoreApplication::processEvents();
    if (!benchcheck::Done(state, saved, "not stored") ||
        !benchcheck::AtLeast(state, DluznicyPage::Of(p)->DluznicyList->Count(), 1, "debtors shown"))
      break;
  }
  largefirm::Grown(state);
}
BENCHMARK(BM_DluznicyContractorSave)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DluznicyShowAfterContractorSave(benchmark::State& state) {
  Panel& p = MainWindow();
  Press(p, Page::Dluznicy);
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Press(p, Page::Start);
    const bool saved = SavePhone(++n);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    Press(p, Page::Dluznicy);
    if (!benchcheck::Done(state, saved, "not stored") ||
        !benchcheck::AtLeast(state, DluznicyPage::Of(p)->DluznicyList->Count(), 1, "debtors shown"))
      break;
  }
  largefirm::Grown(state);
}
BENCHMARK(BM_DluznicyShowAfterContractorSave)->Unit(benchmark::kMillisecond)->Iterations(10);

// "Edytuj" on an overdue invoice of a debtor and "Zapisz" with nothing
// changed, in the invoice editor opened behind the start page; then the
// debtors page's next show (timed), which reads again the card of the
// invoice's contractor alone (counter debtors, the cards shown).
void BM_DluznicyShowAfterEditorSave(benchmark::State& state) {
  Panel& p = MainWindow();
  Press(p, Page::Dluznicy);
  const qint64 invoice =
      CurrentDatabase
          ->Scalar(QStringLiteral("SELECT MIN(id) FROM faktury WHERE rodzaj = 0 AND is_termin <> 0 AND "
                                  "wplaty < brutto AND termin_zaplaty < ?"),
                   {QDateTime(QDate(2024, 6, 1), QTime(0, 0))})
          .toLongLong();
  if (!benchcheck::AtLeast(state, invoice, 1, "overdue invoices of a debtor")) return;
  const int cards = DluznicyPage::Of(p)->DluznicyList->Count();
  for (auto _ : state) {
    state.PauseTiming();
    Press(p, Page::Start);
    int saved = 0;
    {
      ModalCapture modal;
      modal.Answer("Faktury_edit", [&saved](QDialog&) {
        Faktury_edit::Instance().ButtonSave_Click();
        ++saved;
      });
      vb::MsgBoxCapture boxes;
      if (!OpenFakturyEdit(invoice) || saved != 1 || !boxes.Calls().isEmpty()) {
        state.SkipWithError("the invoice was not saved");
        break;
      }
    }
    QCoreApplication::processEvents();
    state.ResumeTiming();
    Press(p, Page::Dluznicy);
  }
  state.counters["debtors"] = DluznicyPage::Of(p)->DluznicyList->Count();
  if (cards == 0 || DluznicyPage::Of(p)->DluznicyList->Count() != cards)
    state.SkipWithError("the debtors page lost its cards");
  largefirm::Grown(state);
}
BENCHMARK(BM_DluznicyShowAfterEditorSave)->Unit(benchmark::kMillisecond)->Iterations(10);

const benchmain::Program kProgram{[](const QString&) { return true; }, [] { g_panel.reset(); }};

}  // namespace
