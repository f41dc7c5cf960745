// The invoice editor on an invoice of 1,000 lines: opening it with its
// correction (the window built, the lines, the differences and the payment
// copies), one corrected line edited and re-summed, and the save with stock
// moves and a linked WZ.
#include <benchmark/benchmark.h>

#include <QDialog>
#include <QTableWidget>
#include <QTemporaryDir>

#include "database/companydb.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_edit_save.h"
#include "invoices/towarpole.h"
#include "invoices/towarpole_edit.h"
#include "platform/db.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/words.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"

namespace {

// Each benchmark builds its own Firm, which opens a new company file as the global CurrentDatabase
// and stores one invoice there. Two of them then drive the single Faktury_edit instance: poleId
// names the invoice, GetInfo loads it, and Form_Unload closes it. The third leaves the window out
// and calls SaveInvoice on the same kind of data. As both the editor and the database are shared
// state, only one Firm may live at a time.
constexpr int kLines = 1000;
constexpr int kGoods = 10;

struct Firm {
  QTemporaryDir folder;
  QList<qint64> goods;
  qint64 invoice = 0;

  // With korekta true the invoice is marked as corrected, stored as -1. The lines carry both their
  // original and their corrected values in either case, so the flag alone tells the two set-ups
  // apart.
  explicit Firm(bool korekta) {
    const QString path = folder.path() + QStringLiteral("/BazaDanych.zvd");
    CreateCompanyDatabase(path);
    CurrentDatabase = db::Database::Open(path, DatabasePassword());
    db::Database& d = *CurrentDatabase;
    AmountFormat = QStringLiteral("0.00");
    db::Transaction tx(d);
    // Deleting first leaves exactly one row for this option, whatever the new company file already
    // held.
    d.Execute(QStringLiteral("DELETE FROM options WHERE nazwa = 'faktury_autochanges'"));
    d.Execute(QStringLiteral("INSERT INTO options (nazwa, wartosc) VALUES ('faktury_autochanges', '1')"));
    for (int i = 0; i < kGoods; ++i) {
      d.Execute(QStringLiteral("INSERT INTO towar (nazwa, stan) VALUES (?, 1000000)"),
                {QStringLiteral("Towar %1").arg(i)});
      goods << d.LastInsertId();
    }
    d.Execute(QStringLiteral(
                  "INSERT INTO faktury (numer, data_wystawienia, data_sprzedazy, termin_zaplaty, rodzaj, "
                  "korekta, korekta_numer, waluta_kurs, nazwisko, id_kontrahent) "
                  "VALUES ('FV 1/2024', '2024-03-01', '2024-03-01', '2024-03-15', 0, ?, 'KOR 1', 1, "
                  "'Odbiorca', -1)"),
              {korekta ? -1 : 0});
    invoice = d.LastInsertId();
    // The WZ is tied to the invoice by its number as text, not by id, so this text must match the
    // number given to the invoice above.
    d.Execute(QStringLiteral(
        "INSERT INTO magazyn_dokumenty (numer, rodzaj, faktura) VALUES ('WZ 1', 0, 'FV 1/2024')"));
    const qint64 wz = d.LastInsertId();
    for (int i = 0; i < kLines; ++i) {
      const QString towar = QString::number(goods[i % kGoods]);
      d.Execute(
          QStringLiteral("INSERT INTO faktury_pola (kat, nazwa, jm, ilosc, brutto, vat, id_towar, upust, "
                         "korekta_nazwa, korekta_jm, korekta_ilosc, korekta_brutto, korekta_vat) "
                         "VALUES (?, ?, 'szt.', 2, '12,3', '23', ?, 0, ?, 'szt.', 3, 12.3, '23')"),
          {invoice, QStringLiteral("Towar %1").arg(i % kGoods), towar, QStringLiteral("Towar %1").arg(i)});
      // Only the first ten lines add a WZ line, one for each good. Its 1,000 units cover the
      // good's 100 invoice lines, which need 200 units at quantity 2 or 300 at quantity 3.
      if (i < kGoods)
        d.Execute(QStringLiteral(
                      "INSERT INTO magazyn_dokumenty_pola (id_doc, ilosc, id_towar) VALUES (?, 1000, ?)"),
                  {wz, towar});
    }
    for (int i = 0; i < 3; ++i)
      d.Execute(QStringLiteral("INSERT INTO faktury_wplaty (id_faktura, kwota) VALUES (?, 10)"), {invoice});
    tx.Commit();
  }
  // The editor and the open recordset are let go before the database they work on. The folder
  // member is destroyed after this body, when the file is already closed.
  ~Firm() {
    Faktury_edit::Instance().Form_Unload();
    CloseRecordset();
    CurrentDatabase.reset();
  }
};

void BM_GetInfoWithCorrection(benchmark::State& state) {
  Firm firm(true);
  Faktury_edit& e = Faktury_edit::Instance();
  for (auto _ : state) {
    e.poleId = QString::number(firm.invoice);
    if (!e.GetInfo()) state.SkipWithError("GetInfo failed");
    // Unloading is inside the timing, so the result is the cost of opening and closing the editor
    // together.
    e.Form_Unload();
  }
}
BENCHMARK(BM_GetInfoWithCorrection)->Unit(benchmark::kMillisecond);

void BM_CorrectedLineEditResum(benchmark::State& state) {
  Firm firm(true);
  Faktury_edit& e = Faktury_edit::Instance();
  e.poleId = QString::number(firm.invoice);
  if (!e.GetInfo()) state.SkipWithError("GetInfo failed");
  // Rows count from 0, so this is the 501st line, in the middle of the list. The edit below works
  // on the current row, which therefore has to be set before the loop.
  e.Korekta_Lista->setCurrentCell(500, 0);
  double ilosc = 4;
  // The line dialog is answered as a user would change the quantity; its
  // showing is part of the measured edit.
  ModalCapture modal;
  // The answer is registered once and serves each edit. It holds ilosc by reference, so it writes
  // the value the loop has just set. The cast relies on the name given here matching only
  // Faktury_pole dialogs.
  modal.Answer(
      QStringLiteral("Faktury_pole"),
      [&](QDialog& dialog) {
        clsTowarPole& line = *static_cast<Faktury_pole&>(dialog).MyClass;
        line.Ilosc = ilosc;
        line.Changed = true;
      },
      true);
  for (auto _ : state) {
    // The quantity changes with each edit, so none of them is a repeat of the last: the line is
    // stored with 3, then goes to 5, 4, 5 and so on.
    ilosc = ilosc == 4 ? 5 : 4;
    e.Korekta_ButtonEdit_Click();
  }
  e.Form_Unload();
}
BENCHMARK(BM_CorrectedLineEditResum)->Unit(benchmark::kMillisecond);

// The save of the data layer: every old line moved back and deleted, every
// new line stored and applied to the good's stock and the WZ's lines.
void BM_SaveInvoiceWithStockAndWz(benchmark::State& state) {
  Firm firm(false);
  fakturyedit::InvoiceToSave f(recordmark::Mark(recordmark::New{}));
  f.id = firm.invoice;
  // The same number as in the stored invoice and in the WZ, so the save keeps the link between
  // them.
  f.numer = QStringLiteral("FV 1/2024");
  f.dataWystawienia = f.dataSprzedazy = f.terminZaplaty = QDate(2024, 3, 1);
  f.kontrahent.Nazwa = QStringLiteral("Odbiorca");
  f.wplatyId = -1;
  for (int i = 0; i < kLines; ++i)
    f.lines.append({QString::number(firm.goods[i % kGoods]), QStringLiteral("Towar %1").arg(i), QString(),
                    QStringLiteral("szt."), QString(), QStringLiteral("2"), QStringLiteral("12,3"),
                    QStringLiteral("23"), QStringLiteral("0")});
  int n = 0;
  for (auto _ : state) {
    // The stored lines start at 2, so the first save writes 3, the next 2, and so on. Each good
    // has 100 lines and its total swings between 300 and 200, so the stock does not drift however
    // many iterations run.
    for (auto& l : f.lines) l.ilosc = (n % 2) ? QStringLiteral("2") : QStringLiteral("3");
    ++n;
    const fakturyedit::SaveResult saved = fakturyedit::SaveInvoice(*CurrentDatabase, f, 0, true);
    state.PauseTiming();
    // The id stays the same across saves, so a count above kLines would mean that old lines were
    // left behind.
    const qint64 lines =
        CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury_pola WHERE kat = ?"), {f.id})
            .toLongLong();
    state.ResumeTiming();
    // Every iteration changes each line's quantity: the stock moves.
    if (!benchcheck::Done(state, saved.towarChanged, "no stock moved") ||
        !benchcheck::Equal(state, lines, kLines, "lines stored"))
      break;
  }
}
BENCHMARK(BM_SaveInvoiceWithStockAndWz)->Unit(benchmark::kMillisecond);

}  // namespace
