// The shop's orders into the registers: fetching and importing 1,000 orders
// of ten lines and 1,000 service requests from the service's stand-in into a
// firm of 10,000 contractors (aim: under three seconds), and a search for a
// free number that passes 5,000 taken ones (aim: under half a second).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "database/companydb.h"
#include "internet/mobile_service.h"
#include "internet/sendtonet.h"
#include "platform/db.h"
#include "registers/mobile_import.h"
#include "shared/xmlexport.h"
#include "support/benchmain.h"
#include "support/fakeshop.h"

namespace {

// Creates the company file inside the caller's folder, opens it and writes the seed rows. It
// returns null when the file can't be created, so callers test the result before use. The folder
// must outlive the database, as QTemporaryDir deletes its directory when destroyed.
std::unique_ptr<db::Database> NewFirm(const QTemporaryDir& folder) {
  const QString path = folder.path() + QStringLiteral("/BazaDanych.zvd");
  if (!CreateCompanyDatabase(path)) return nullptr;
  auto database = db::Database::Open(path, DatabasePassword());
  WriteCompanySeedRows(*database, QStringLiteral("Firma"));
  return database;
}

void BM_FetchAndImport(benchmark::State& state) {
  QTemporaryDir folder;
  auto database = NewFirm(folder);
  if (!database) {
    state.SkipWithError("no firm");
    return;
  }
  {
    // One transaction covers the whole seeding, as a commit for each of the 10,050 inserts would
    // make the setup far slower.
    db::Transaction t(*database);
    // These NIPs run from 1000000000 to 1000009999, while the orders below use 2000000000 to
    // 2000000299, so no order carries the NIP of a seeded contractor.
    for (int i = 0; i < 10000; ++i)
      database->Execute(QStringLiteral("INSERT INTO kontrahenci (kat, nazwisko, nip) VALUES (1, ?, ?)"),
                        {QStringLiteral("Kontrahent %1").arg(i), QString::number(1000000000LL + i)});
    for (int i = 0; i < 50; ++i)
      database->Execute(
          QStringLiteral("INSERT INTO towar (nazwa, indeks, jm, vat) VALUES (?, ?, 'szt.', '23')"),
          {QStringLiteral("Towar %1").arg(i), QStringLiteral("T%1").arg(i)});
    database->Execute(
        QStringLiteral("UPDATE options SET wartosc = '[nr]###/[mm]/[rr]' WHERE nazwa = 'zlecenia_format'"));
    t.Commit();
  }
  FakeShop shop;
  shop.Start();
  // Buyers repeat every 300 orders: orders 1, 301, 601 and 901 share one name and NIP.
  for (int i = 1; i <= 1000; ++i) {
    QList<FakeShop::Line> lines;
    // The ten ids of an order are distinct and wrap within 1 to 50, the count of goods inserted
    // above: order 45 takes 46 to 50, then 1 to 5.
    for (int l = 0; l < 10; ++l)
      lines.append({QString::number(1 + (i + l) % 50), QStringLiteral("2"), QStringLiteral("12.50")});
    shop.items << FakeShop::Order(i, QStringLiteral("2026-12-14"),
                                  {{QStringLiteral("nazwa"), QStringLiteral("Kupiec %1").arg(i % 300)},
                                   {QStringLiteral("nip"), QString::number(2000000000LL + i % 300)}},
                                  lines);
    // Request ids run from 5001 to 6000, clear of the order ids 1 to 1000.
    shop.items << FakeShop::Request(5000 + i, QStringLiteral("2026-12-14"),
                                    {{QStringLiteral("nazwa"), QStringLiteral("Klient %1").arg(i)},
                                     {QStringLiteral("rodzaj"), QStringLiteral("3")}});
  }
  const QString path = folder.path() + QStringLiteral("/BazaDanych.zvd");
  const QString work = folder.path() + QStringLiteral("/Kopia.zvd");
  // The rounds copy this file with QFile, so the connection is closed first and no open handle
  // holds changes back from the copy.
  database->Close();
  SendToNet client;
  const QString url = shop.BaseUrl() + QStringLiteral("/dev/zamowienia2.php");
  for (auto _ : state) {
    const QString reply =
        client.SendData(url, mobile::FetchBody(QStringLiteral("firma"), QStringLiteral("tajne")));
    XmlDocument doc;
    QString reason;
    mobile::ShopOrders orders;
    // SkipWithError doesn't leave the loop by itself, hence the break.
    if (!mobile::LoadReply(reply, doc, &reason)) {
      state.SkipWithError("no document");
      break;
    }
    mobile::ReadOrders(doc.documentElement.get(), &orders);
    mobile::ImportRequest request;
    request.zamowienia = orders.zamowienia;
    request.zlecenia = orders.zlecenia;
    request.katalog = 1;
    request.today = QDate(2026, 12, 16);
    // Each round starts from the same registers: a copy of the firm's file.
    state.PauseTiming();
    // QFile::copy won't overwrite an existing file, so the last round's copy has to go first. Its
    // database was already destroyed at the end of that round.
    QFile::remove(work);
    QFile::copy(path, work);
    auto copy = db::Database::Open(work, DatabasePassword());
    state.ResumeTiming();
    mobile::ImportShopItems(*copy, request);
  }
}
// Real time counts the wait for the shop's reply, which the CPU time of this thread would miss.
BENCHMARK(BM_FetchAndImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FreeNumberPastTakenOnes(benchmark::State& state) {
  QTemporaryDir folder;
  auto database = NewFirm(folder);
  if (!database) {
    state.SkipWithError("no firm");
    return;
  }
  const QString format = QStringLiteral("[nr]###/[mm]/[rr]");
  const QDate today(2026, 12, 16);
  {
    db::Transaction t(*database);
    // Numbers 1 to 5000 are stored in the same format and for the same date as the search uses, so
    // a search from 0 meets each of them before 5001.
    for (int i = 1; i <= 5000; ++i)
      database->Execute(QStringLiteral("INSERT INTO zamowienia (numer) VALUES (?)"),
                        {mobile::GenerujNumerWgFormatu(format, i, today)});
    t.Commit();
  }
  for (auto _ : state) {
    const std::optional<qint32> n =
        mobile::ZnajdzWolnyNumer(*database, format, 0, QStringLiteral("zamowienia"), today);
    // An empty optional also differs from 5001, so finding no number fails the benchmark too.
    if (n != 5001) state.SkipWithError("wrong number");
  }
}
BENCHMARK(BM_FreeNumberPastTakenOnes)->Unit(benchmark::kMillisecond);

}  // namespace
