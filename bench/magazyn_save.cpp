// Saving a warehouse document of 1,000 lines with stock movement: a new WZ,
// then the same WZ edited with the stock box ticked (every old line moved
// back and deleted, every new line stored and applied), through the
// warehouse save, beside the same statements on the raw SQLite API in one
// transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include "database/companydb.h"
#include "documents/magazyn_data.h"
#include "platform/db.h"
#include "shared/recordmark.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

// Each benchmark makes its own Firm with stocked goods, then in every iteration stores a new
// document at quantity 1 and edits it to quantity 2. The first goes through ZapiszDokument with
// Dokument objects made beforehand; the second steps statements prepared beforehand, with one
// transaction for each of the two saves. Both end the iteration in EditedLines, whose count has to
// equal kLines for the loop to go on. Every iteration adds another document, so the tables grow as
// the run gets longer.
constexpr int kLines = 1000;
constexpr int kGoods = 10;

struct Firm {
  QTemporaryDir folder;
  std::unique_ptr<db::Database> database;
  QList<qint64> goods;

  Firm() {
    const QString path = folder.path() + QStringLiteral("/BazaDanych.zvd");
    CreateCompanyDatabase(path);
    database = db::Database::Open(path, DatabasePassword());
    for (int i = 0; i < kGoods; ++i) {
      // In the raw loop each good loses 100, gets 100 back and loses 200 per iteration, so this
      // stock lasts 5,000 iterations before it would fall below zero.
      database->Execute(QStringLiteral("INSERT INTO towar (nazwa, stan) VALUES (?, 1000000)"),
                        {QStringLiteral("Towar %1").arg(i)});
      goods << database->LastInsertId();
    }
  }
};

// Line i takes good i % 10, so each of the ten goods is on 100 lines. Number and dates are fixed,
// so two documents differ just in quantity until the caller sets poleId.
magazyn::Dokument Document(const QList<qint64>& goods, const QString& quantity) {
  magazyn::Dokument doc(recordmark::Mark(recordmark::New{}));
  doc.rodzaj = magazyn::kWZ;
  doc.ruchStanu = true;
  doc.numer = QStringLiteral("WZ/1");
  doc.data = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
  doc.kontrahent.Nazwa = QStringLiteral("Odbiorca");
  doc.numerDok = 1;
  doc.dzis = QDate(2024, 3, 5);
  for (int i = 0; i < kLines; ++i) {
    magazyn::Linia line;
    line.idTowar = QString::number(goods[i % kGoods]);
    line.nazwa = QStringLiteral("Towar %1").arg(i % kGoods);
    line.indeks = QStringLiteral("IDX");
    line.jm = QStringLiteral("szt.");
    line.ilosc = quantity;
    line.vat = QStringLiteral("23");
    line.brutto = QStringLiteral("12,3");
    doc.linie << line;
  }
  return doc;
}

// The edited document's lines of quantity 2, every one when the edit was
// stored (counted out of the timing).
qint64 EditedLines(benchmark::State& state, db::Database& database, qint64 id) {
  state.PauseTiming();
  // Lines still at quantity 1 are not counted, so an edit that failed to store the new ones gives
  // less than 1,000.
  const qint64 lines =
      database
          .Scalar(
              QStringLiteral("SELECT COUNT(*) FROM magazyn_dokumenty_pola WHERE id_doc = ? AND ilosc = 2"),
              {id})
          .toLongLong();
  state.ResumeTiming();
  return lines;
}

void BM_MagazynSaveNewThenEdit(benchmark::State& state) {
  Firm firm;
  const magazyn::Dokument fresh = Document(firm.goods, QStringLiteral("1"));
  magazyn::Dokument edited = Document(firm.goods, QStringLiteral("2"));
  for (auto _ : state) {
    const magazyn::SaveResult saved = magazyn::ZapiszDokument(*firm.database, fresh);
    // Carrying the id of the first save makes the next one an edit of that document. It is set
    // anew each time because every iteration stores a new document.
    edited.poleId = QString::number(saved.id);
    magazyn::ZapiszDokument(*firm.database, edited);
    if (!benchcheck::Equal(state, EditedLines(state, *firm.database, saved.id), kLines, "lines stored"))
      break;
  }
}
BENCHMARK(BM_MagazynSaveNewThenEdit)->Unit(benchmark::kMillisecond);

// Steps a statement and resets it, since SQLite refuses new bindings on one still in progress; the
// values already bound survive the reset. A result other than done or a row aborts the program, so
// a failed write can't pass for a fast one.
void Step(sqlite3_stmt* st) {
  if (sqlite3_step(st) != SQLITE_DONE && sqlite3_errcode(sqlite3_db_handle(st)) != SQLITE_ROW) std::abort();
  sqlite3_reset(st);
}

// The same writes as prepared statements in one transaction per save.
void BM_RawSaveNewThenEdit(benchmark::State& state) {
  Firm firm;
  sqlite3* h = firm.database->Handle();
  sqlite3_stmt *header = nullptr, *line = nullptr, *stock = nullptr, *select = nullptr, *del = nullptr,
               *counter = nullptr, *update = nullptr;
  // The statements are compiled once, outside the loop, so parsing the SQL is not timed.
  sqlite3_prepare_v2(
      h,
      "INSERT INTO magazyn_dokumenty (numer, data, rodzaj, faktura, nazwa, ulica, kod, miejscowosc, "
      "nip, uwagi, waluta_kurs, waluta_tabela, waluta_symbol, waluta, id_kontrahent) "
      "VALUES ('WZ/1', '2024-03-05 10:00:00', 0, '', 'Odbiorca', '', '', '', '', '', 1, '', '', '', -1)",
      -1, &header, nullptr);
  sqlite3_prepare_v2(h,
                     "UPDATE magazyn_dokumenty SET numer = 'WZ/1', data = '2024-03-05 10:00:00', rodzaj = 0, "
                     "nazwa = 'Odbiorca', waluta_kurs = 1 WHERE id = ?",
                     -1, &update, nullptr);
  sqlite3_prepare_v2(
      h,
      "INSERT INTO magazyn_dokumenty_pola (id_doc, id_towar, nazwa, indeks, jm, ilosc, vat, brutto) "
      "VALUES (?, ?, 'Towar', 'IDX', 'szt.', ?, '23', 12.3)",
      -1, &line, nullptr);
  sqlite3_prepare_v2(h, "UPDATE towar SET stan = stan + ? WHERE id = ?", -1, &stock, nullptr);
  sqlite3_prepare_v2(h, "SELECT id_towar, ilosc FROM magazyn_dokumenty_pola WHERE id_doc = ? ORDER BY rowid",
                     -1, &select, nullptr);
  sqlite3_prepare_v2(h, "DELETE FROM magazyn_dokumenty_pola WHERE id_doc = ?", -1, &del, nullptr);
  sqlite3_prepare_v2(
      h, "UPDATE magazyn_dokumenty_numery SET numer = '1', data = '2024-03-05 00:00:00' WHERE rodzaj = 0", -1,
      &counter, nullptr);
  auto addLines = [&](qint64 id, double quantity) {
    for (int i = 0; i < kLines; ++i) {
      const qint64 goods = firm.goods[i % kGoods];
      const QByteArray goodsText = QByteArray::number(goods);
      sqlite3_bind_int64(line, 1, id);
      // SQLITE_TRANSIENT makes SQLite take its own copy: goodsText dies at the end of each pass
      // while the binding stays.
      sqlite3_bind_text(line, 2, goodsText.constData(), int(goodsText.size()), SQLITE_TRANSIENT);
      sqlite3_bind_double(line, 3, quantity);
      Step(line);
      // Goods leave the stock, hence the minus: a line of quantity 2 lowers stan by 2.
      sqlite3_bind_double(stock, 1, -quantity);
      sqlite3_bind_int64(stock, 2, goods);
      Step(stock);
    }
  };
  for (auto _ : state) {
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    Step(header);
    // Taken before addLines, whose inserts would replace the last row id.
    const qint64 id = sqlite3_last_insert_rowid(h);
    addLines(id, 1);
    Step(counter);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);

    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_bind_int64(update, 1, id);
    Step(update);
    sqlite3_bind_int64(select, 1, id);
    // The old lines are read back into stock before they are deleted, a line of 1 adding 1 to its
    // good. The delete in turn has to precede addLines: old and new lines share id_doc, so a later
    // delete would remove both.
    while (sqlite3_step(select) == SQLITE_ROW) {
      sqlite3_bind_double(stock, 1, sqlite3_column_double(select, 1));
      sqlite3_bind_int64(stock, 2, sqlite3_column_int64(select, 0));
      Step(stock);
    }
    // The loop above steps this statement directly and not through Step, so it needs its own reset
    // before the next iteration binds it.
    sqlite3_reset(select);
    sqlite3_bind_int64(del, 1, id);
    Step(del);
    addLines(id, 2);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    if (!benchcheck::Equal(state, EditedLines(state, *firm.database, id), kLines, "lines stored")) break;
  }
  // The statements belong to the connection that firm owns, so they are released before firm goes
  // out of scope.
  for (sqlite3_stmt* st : {header, update, line, stock, select, del, counter}) sqlite3_finalize(st);
}
BENCHMARK(BM_RawSaveNewThenEdit)->Unit(benchmark::kMillisecond);

}  // namespace
