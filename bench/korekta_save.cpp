// Saving the correction of a 1,000-line sale invoice whose lines all move
// stock: the header, every corrected line, the stock differences and the
// correction counter in one transaction.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "database/companydb.h"
#include "invoices/faktury_edit_save.h"
#include "invoices/faktury_new_data.h"
#include "invoices/korekty_data.h"
#include "platform/db.h"
#include "shared/recordmark.h"
#include "support/benchmain.h"

namespace {

constexpr int kLines = 1000;
constexpr int kGoods = 50;

struct Firm {
  QTemporaryDir folder;
  std::unique_ptr<db::Database> database;
  qint64 invoice = 0;

  Firm() {
    const QString path = folder.path() + QStringLiteral("/BazaDanych.zvd");
    CreateCompanyDatabase(path);
    database = db::Database::Open(path, DatabasePassword());
    WriteCompanySeedRows(*database, QStringLiteral("Firma"));
    QList<qint64> goods;
    for (int i = 0; i < kGoods; ++i) {
      database->Execute(QStringLiteral("INSERT INTO towar (nazwa, stan, rodzaj) VALUES (?, 1000000, 1)"),
                        {QStringLiteral("Towar %1").arg(i)});
      goods << database->LastInsertId();
    }
    fakturynew::NowaFaktura f;
    f.numer = QStringLiteral("1/03/24");
    f.licznik = 1;
    f.dataWystawienia = f.dataSprzedazy = f.dataZaplaty = f.terminZaplaty = QDate(2024, 3, 5);
    f.sposob = QStringLiteral("przelew");
    f.kontrahent.Nazwa = QStringLiteral("Odbiorca");
    for (int i = 0; i < kLines; ++i)
      f.linie.append(
          {{QStringLiteral("Towar %1").arg(i % kGoods), "IDX", "szt.", "", "2", "10,00", "23", "12,30", "0"},
           QString::number(goods[i % kGoods]),
           QStringLiteral("12,3")});
    invoice = fakturynew::ZapiszFakture(*database, f, 0).id;
  }
};

void BM_ZapiszKorekte1000Lines(benchmark::State& state) {
  Firm firm;
  korekty::Korekta k(recordmark::Mark(recordmark::New{}));
  k.id = firm.invoice;
  k.numer = QStringLiteral("01/03/24");
  k.tytul = QStringLiteral("Zwrot towaru");
  k.data = k.dataOtrzymania = QDate(2024, 3, 20);
  k.osoba = k.osoba2 = korekty::kNiePodano;
  k.numerFaktury = 1;
  const QStringList ids = [&] {
    QStringList out;
    auto rs = firm.database->OpenRecordset(
        QStringLiteral("SELECT id_towar FROM faktury_pola WHERE kat = ? ORDER BY rowid"), {firm.invoice});
    for (; !rs->Eof(); rs->MoveNext()) out << rs->Field(0).toString();
    return out;
  }();
  for (int i = 0; i < kLines; ++i)
    k.linie.append(
        {{QStringLiteral("Towar %1").arg(i % kGoods), "IDX", "szt.", "", "1", "10,00", "23", "12,30"},
         ids.value(i),
         QStringLiteral("12,3")});
  // Each round stores a correction: the one stored before is taken away
  // first (out of the timing), since an invoice keeps one correction and a
  // second save would only be refused.
  for (auto _ : state) {
    state.PauseTiming();
    fakturyedit::UsunKorekte(*firm.database, firm.invoice, recordmark::Take(*firm.database));
    state.ResumeTiming();
    if (korekty::ZapiszKorekte(*firm.database, k).maJuzKorekte) {
      state.SkipWithError("not stored");
      break;
    }
    // Stored: the invoice corrected and every line with its corrected value.
    state.PauseTiming();
    const qint64 corrected =
        firm.database
            ->Scalar(
                QStringLiteral("SELECT COUNT(*) FROM faktury_pola AS p JOIN faktury AS f ON f.id = p.kat "
                               "WHERE p.kat = ? AND f.korekta <> 0 AND p.korekta_ilosc IS NOT NULL"),
                {firm.invoice})
            .toLongLong();
    state.ResumeTiming();
    if (corrected != kLines) {
      state.SkipWithError("the correction's lines were not stored");
      break;
    }
  }
}
BENCHMARK(BM_ZapiszKorekte1000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
