// The settings dialog's data work: the re-summing of 10,000 invoices of ten
// lines in one transaction (aim: under two seconds), the load and the save
// of every page on a new firm (aim: under a tenth of a second each), and the
// dialog's load and save on a firm with 1,000 units, VAT rates, payment
// methods and persons and 100 accounts after one item of each was edited
// (aim: under half a second each).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "database/companydb.h"
#include "platform/db.h"
#include "settings/opcje_data.h"
#include "shared/state.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

constexpr int kInvoices = 10000;
constexpr int kLines = 10;

QString TempFolder() {
  static QTemporaryDir dir;
  return dir.path();
}

db::Database& NewFirm() {
  static std::unique_ptr<db::Database> firm;
  if (firm) return *firm;
  const QString path = TempFolder() + "/nowa.zvd";
  if (!CreateCompanyDatabase(path)) std::abort();
  firm = db::Database::Open(path, DatabasePassword());
  WriteCompanySeedRows(*firm, QStringLiteral("Firma"));
  return *firm;
}

db::Database& FilledFirm() {
  static std::unique_ptr<db::Database> firm;
  if (firm) return *firm;
  const QString path = TempFolder() + "/faktury.zvd";
  if (!CreateCompanyDatabase(path)) std::abort();
  firm = db::Database::Open(path, DatabasePassword());
  const char* const rates[] = {"23", "8", "5", "0", "zw."};
  db::Transaction tx(*firm);
  for (int i = 1; i <= kInvoices; ++i) {
    firm->Execute("INSERT INTO faktury (numer, rodzaj, brutto, wplaty) VALUES (?, 0, 100, ?)",
                  {QStringLiteral("FV %1").arg(i), i % 2 == 0 ? 100.0 : 0.0});
    const qint64 id = firm->LastInsertId();
    for (int l = 0; l < kLines; ++l) {
      const double brutto = (i * 7 + l * 13) % 1000 + 0.37;
      firm->Execute(
          "INSERT INTO faktury_pola (kat, nazwa, ilosc, brutto, vat, upust) VALUES (?, 'T', ?, ?, ?, ?)",
          {id, 1 + (i + l) % 4, QString::number(brutto, 'f', 2).replace('.', ','),
           QString::fromUtf8(rates[l % 5]), l == 2 ? 10 : 0});
    }
  }
  tx.Commit();
  return *firm;
}

void BM_RecalcAllInvoices(benchmark::State& state) {
  db::Database& db = FilledFirm();
  int mode = 0;
  for (auto _ : state) {
    db::Transaction tx(db);
    opcje::RecalcAllInvoices(db, mode);
    tx.Commit();
    mode = (mode + 1) % 3;
    // Each invoice was stored with a gross of 100, which its lines do not sum to.
    state.PauseTiming();
    const qint64 summed = db.Scalar("SELECT COUNT(*) FROM faktury WHERE brutto <> 100").toLongLong();
    state.ResumeTiming();
    if (!benchcheck::AtLeast(state, summed, kInvoices / 2, "invoices summed again")) break;
  }
}

void BM_LoadOpcje(benchmark::State& state) {
  db::Database& db = NewFirm();
  for (auto _ : state) {
    const opcje::OpcjeData data = opcje::LoadOpcje(db);
    if (!benchcheck::AtLeast(state, data.stale.size(), 1, "lists read")) break;
  }
}

// A text edited one way in one round and back in the next, so that every
// save of the round writes it.
QString Toggled(const QString& text, const QString& tail) {
  return text.endsWith(tail) ? text.chopped(tail.size()) : text + tail;
}

// Whether the edits of `data` are what the file holds now (read out of the
// timing).
bool Stored(benchmark::State& state, db::Database& db, const opcje::OpcjeData& data) {
  state.PauseTiming();
  const opcje::OpcjeData read = opcje::LoadOpcje(db);
  state.ResumeTiming();
  return read.miejsceWystawiania == data.miejsceWystawiania &&
         (data.osoby.isEmpty() || read.osoby.first().nazwisko == data.osoby.first().nazwisko);
}

// The dialog as a user saves it: read (the save checks its edits against
// what was read), edited, saved. Only the save is timed.
void BM_SaveOpcje(benchmark::State& state) {
  db::Database& db = NewFirm();
  opcje::SaveRequest request;
  request.accountsChanged = true;
  for (auto _ : state) {
    state.PauseTiming();
    opcje::OpcjeData data = opcje::LoadOpcje(db);
    data.miejsceWystawiania = Toggled(data.miejsceWystawiania, QStringLiteral(" x"));
    request.sumowanie = opcje::StoredSumowanie(data.fakturyWedlug);
    state.ResumeTiming();
    opcje::SaveOpcje(db, data, request);
    if (!benchcheck::Done(state, Stored(state, db, data), "not stored")) break;
  }
}

db::Database& LargeFirm() {
  static std::unique_ptr<db::Database> firm;
  if (firm) return *firm;
  const QString path = TempFolder() + "/duza.zvd";
  if (!CreateCompanyDatabase(path)) std::abort();
  firm = db::Database::Open(path, DatabasePassword());
  WriteCompanySeedRows(*firm, QStringLiteral("Firma"));
  db::Transaction tx(*firm);
  for (const char* table : {"opcje_jm", "opcje_vat", "opcje_sposob"})
    for (int i = 0; i < 1000; ++i)
      firm->Execute(QStringLiteral("INSERT INTO %1 (nazwa) VALUES (?)").arg(QLatin1String(table)),
                    {QStringLiteral("Pozycja %1").arg(i)});
  for (int i = 0; i < 1000; ++i)
    firm->Execute("INSERT INTO osoby_wyst (nazwisko) VALUES (?)", {QStringLiteral("Osoba %1").arg(i)});
  for (int i = 0; i < 100; ++i)
    firm->Execute("INSERT INTO firma_konta (bank, numer, bic) VALUES (?, ?, '')",
                  {QStringLiteral("Bank %1").arg(i), QString::number(i)});
  tx.Commit();
  return *firm;
}

// One item of each list edited, as the pages would hand them to the save
// (each round undoes the last round's edit).
opcje::OpcjeData EditedLarge(db::Database& db) {
  opcje::OpcjeData data = opcje::LoadOpcje(db);
  data.miejsceWystawiania = Toggled(data.miejsceWystawiania, QStringLiteral(" x"));
  for (opcje::StalaLista& lista : data.stale) {
    opcje::Pozycja& first = lista.items.first();
    first.key = QStringLiteral("AL=") + first.key.mid(3);
    first.nazwa = Toggled(first.nazwa, QStringLiteral(" x"));
  }
  data.osoby.first().nazwisko = Toggled(data.osoby.first().nazwisko, QStringLiteral(" x"));
  data.konta.first().numer = Toggled(data.konta.first().numer, QStringLiteral("1"));
  return data;
}

void BM_LoadOpcjeLarge(benchmark::State& state) {
  db::Database& db = LargeFirm();
  for (auto _ : state) {
    const opcje::OpcjeData data = opcje::LoadOpcje(db);
    if (!benchcheck::AtLeast(state, data.osoby.size(), 1000, "persons read")) break;
  }
}

void BM_SaveOpcjeLarge(benchmark::State& state) {
  db::Database& db = LargeFirm();
  opcje::SaveRequest request;
  request.accountsChanged = true;
  for (auto _ : state) {
    state.PauseTiming();
    const opcje::OpcjeData data = EditedLarge(db);
    request.sumowanie = opcje::StoredSumowanie(data.fakturyWedlug);
    state.ResumeTiming();
    opcje::SaveOpcje(db, data, request);
    if (!benchcheck::Done(state, Stored(state, db, data), "not stored")) break;
  }
}

BENCHMARK(BM_LoadOpcjeLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOpcjeLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcAllInvoices)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadOpcje)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOpcje)->Unit(benchmark::kMillisecond);

}  // namespace
