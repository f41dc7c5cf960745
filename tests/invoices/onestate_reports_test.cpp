// Reports over invoices and their lines read one state of the file: another
// instance moving every invoice to a new id (each commit keeping every
// number's lines and sum) between a report's reads of the invoices and of
// their lines leaves the report as it was before the move, never an
// invoice listed at 0,00 or a total short by it; the writer waits for the
// report's reads and then stores its move. The same with the reads made in
// parts side by side, on a file of thousands of invoices.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <functional>

#include "faktury_raporty2_fixture.h"
#include "invoices/faktury_raporty_data.h"
#include "invoices/print/invoiceprint_data.h"
#include "invoices/rejestr_vat_data.h"
#include "support/betweenreads.h"

using namespace fakturyraporty;
using raporty2test::Raporty2Test;

namespace {

const QDate kOd(2024, 3, 1), kDo(2024, 3, 31);

QStringList Lista(const ListaFakturPrintData& d) {
  QStringList out;
  for (const ListaFakturWiersz& w : d.wiersze)
    out << QStringList{w.numer, w.netto, w.vat, w.brutto}.join('|');
  out << QStringList{d.razemNetto, d.razemVat, d.razemBrutto}.join('|');
  return out;
}

QStringList Rejestr(const RejestrVatPrintData& d) {
  QStringList out;
  for (const RejestrVatWpis& w : d.wpisy)
    out << QStringList{w.numer, w.netto, w.vat, w.brutto, w.zw}.join('|');
  out << QStringList{d.razemNetto, d.razemVat, d.razemBrutto, d.razemZw}.join('|');
  return out;
}

QStringList Historia(const FakturyHistoriaPrintData& d) {
  QStringList out;
  for (const HistoriaFaktura& f : d.faktury)
    out << QStringList{f.naglowek.section("\r\n", 0, 0), QString::number(f.linie.size()), f.razemNetto,
                       f.razemBrutto}
               .join('|');
  out << QStringList{d.razemNetto, d.razemVat, d.razemBrutto}.join('|');
  return out;
}

QStringList Dluznicy(const DluznicyPrintData& d) {
  QStringList out;
  for (const Dluznik& k : d.dluznicy) {
    out << QStringList{k.blok.section("\r\n", 0, 0), k.dlug, k.wplaty}.join('|');
    for (const DluznicyFaktura& f : k.faktury) out << QStringList{f.numer, f.dlug, f.wplaty}.join('|');
  }
  return out;
}

struct Report {
  const char* name;
  const char* trigger;  // a statement after its first read
  std::function<QStringList(db::Database&)> read;
};

class OneStateReportsTest : public Raporty2Test {
 protected:
  // The report read while another connection moves every invoice between
  // its reads equals the report read before; the move is stored after it.
  void ExpectOneState(const Report& r) {
    SCOPED_TRACE(r.name);
    const QStringList before = r.read(Db());
    ASSERT_GT(before.size(), 1);
    const qint64 highest = Db().Scalar("SELECT MAX(id) FROM faktury").toLongLong();
    QStringList during;
    const betweenreads::Outcome o = betweenreads::WriteBetweenReads(
        Db().Path(), r.trigger, betweenreads::MoveInvoices, [&] { during = r.read(Db()); });
    ASSERT_TRUE(o.triggered);
    EXPECT_EQ(during, before);
    // The writer waited for the reads, and stored its move once they were
    // done; the report read afresh is the same again.
    EXPECT_TRUE(o.waited);
    EXPECT_TRUE(o.stored) << o.error.toStdString();
    EXPECT_GT(Db().Scalar("SELECT MIN(id) FROM faktury").toLongLong(), highest);
    EXPECT_EQ(r.read(Db()), before);
  }
};

TEST_F(OneStateReportsTest, ReportsOfInvoicesAndTheirLinesReadOneState) {
  StoreMonth();
  for (qint64 id : {12, 40})
    Db().Execute("INSERT OR IGNORE INTO kontrahenci (id, nazwisko) VALUES (?, ?)",
                 {id, QString("Kontrahent %1").arg(id)});
  const QDateTime teraz(QDate(2024, 6, 1), QTime(12, 0));
  const Report reports[] = {
      {"lista faktur", "SELECT MAX(id) FROM faktury",
       [](db::Database& db) { return Lista(LoadListaFakturPrintData(db, 0, kOd, kDo, "")); }},
      {"rejestr VAT", "faktury_pola",
       [](db::Database& db) { return Rejestr(rejestrvat::LoadRejestrVatPrintData(db, 0, 3, 2024, "0")); }},
      {"historia sprzedaży", "faktury_pola",
       [](db::Database& db) {
         return Historia(LoadFakturyHistoriaPrintData(db, 0, kOd, kDo, "", "", false));
       }},
      {"dłużnicy", "faktury_pola",
       [&](db::Database& db) { return Dluznicy(LoadDluznicyPrintData(db, 0, 0, teraz)); }},
      {"faktura", "faktury_pola",
       [](db::Database& db) {
         const qint64 id = db.Scalar("SELECT id FROM faktury WHERE numer = '07/03/24'").toLongLong();
         const invoiceprint::PrintedInvoice read = invoiceprint::LoadPrintedInvoice(db, id);
         QStringList out{read.invoice ? "07/03/24" : "brak"};
         for (const invoiceprint::PrintRecord& line : read.lines) out << line.Field("nazwa").toString();
         return out;
       }},
  };
  for (const Report& r : reports) ExpectOneState(r);
}

TEST_F(OneStateReportsTest, TheListReadInPartsSideBySideReadsOneState) {
  StoreMonth();
  // Five thousand copies of the month, each copy's ids after the last's:
  // the list of the whole file reads its invoices and lines in parts.
  QStringList invoice, line;
  for (db::RecordsetPtr rs = Db().OpenRecordset("SELECT name FROM pragma_table_info('faktury')"); !rs->Eof();
       rs->MoveNext())
    if (rs->Field(0).toString() != "id") invoice << rs->Field(0).toString();
  for (db::RecordsetPtr rs = Db().OpenRecordset("SELECT name FROM pragma_table_info('faktury_pola')");
       !rs->Eof(); rs->MoveNext())
    if (rs->Field(0).toString() != "kat") line << rs->Field(0).toString();
  const QString copies = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) ";
  const QString stride = Db().Scalar("SELECT MAX(id) FROM faktury").toString();
  {
    db::Transaction t(Db());
    Db().Execute(copies + "INSERT INTO faktury (id, " + invoice.join(", ") + ") SELECT f.id + n.i * " +
                 stride + ", " + invoice.join(", ") + " FROM n, faktury f ORDER BY n.i, f.id");
    Db().Execute(copies + "INSERT INTO faktury_pola (kat, " + line.join(", ") + ") SELECT p.kat + n.i * " +
                 stride + ", " + line.join(", ") + " FROM n, faktury_pola p WHERE p.kat <= " + stride +
                 " ORDER BY n.i, p.rowid");
    t.Commit();
  }
  ASSERT_GE(Db().Scalar("SELECT COUNT(*) FROM faktury").toLongLong(), 20000);
  ExpectOneState({"lista faktur całego pliku", "SELECT MAX(id) FROM faktury", [](db::Database& db) {
                    return Lista(LoadListaFakturPrintData(db, 0, QDate(2000, 1, 1), QDate(2099, 12, 31), ""));
                  }});
}

}  // namespace
