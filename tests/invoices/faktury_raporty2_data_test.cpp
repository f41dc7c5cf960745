// The invoice list and the invoice history gathered from stored invoices and
// corrections: which invoices and corrections enter a period, their order,
// each row's values and the totals in złoty; the history's headings, lines,
// goods filter and goods summary.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <bit>
#include <cmath>
#include <deque>
#include <limits>

#include "faktury_raporty2_fixture.h"
#include "invoices/faktury_raporty_data.h"
#include "invoices/faktury_raporty_values.h"
#include "invoices/sumator.h"
#include "support/storedrows.h"

using namespace fakturyraporty;
using raporty2test::Raporty2Test;

namespace {

const QString crlf = "\r\n";
const QDate kOd(2024, 3, 1), kDo(2024, 3, 31);

QStringList Numery(const ListaFakturPrintData& d) {
  QStringList out;
  for (const ListaFakturWiersz& w : d.wiersze) out << w.numer.section(crlf, 0, 0);
  return out;
}

QStringList Cells(const ListaFakturWiersz& w) {
  return {w.data, w.data2, w.netto, w.vat, w.brutto, w.wplaty};
}

// The first line of the invoice stored with a quantity out of every bound,
// as an older version could store it.
void FirstLineOutOfBound(db::Database& db, qint64 kat) {
  testsupport::ExecuteAsStored(db,
                               "UPDATE faktury_pola SET ilosc = 1e308 WHERE rowid = (SELECT MIN(rowid) FROM "
                               "faktury_pola WHERE kat = ?)",
                               {kat});
}

// The table's columns but `skip`, for copying its rows.
QStringList Columns(db::Database& db, const QString& table, const QString& skip) {
  QStringList out;
  for (db::RecordsetPtr rs = db.OpenRecordset("SELECT name FROM pragma_table_info(?)", {table}); !rs->Eof();
       rs->MoveNext())
    if (rs->Field(0).toString() != skip) out << rs->Field(0).toString();
  return out;
}

TEST(ListaFakturKlucz, IdsAndOrderByValue) {
  EXPECT_EQ(Identyfikatory("12;40"), QList<qint64>({12, 40}));
  EXPECT_EQ(Identyfikatory("7;;x;9000000000"), QList<qint64>({7, 9000000000}));
  EXPECT_TRUE(Identyfikatory("").isEmpty());
  const QDate d(2024, 3, 5);
  // The second date orders one day's rows; then the id compared as a value
  // (the six-digit text form would put 1234567 before 999999); the invoice
  // before its correction.
  EXPECT_LT((ListaKlucz{d, d.addDays(-1), 9, false}), (ListaKlucz{d, d, 1, false}));
  EXPECT_LT((ListaKlucz{d, d, 999999, false}), (ListaKlucz{d, d, 1234567, false}));
  EXPECT_LT((ListaKlucz{d, d, 5, false}), (ListaKlucz{d, d, 5, true}));
  EXPECT_LT((ListaKlucz{QDate(), d, 5, false}), (ListaKlucz{d, d, 1, false}));
}

TEST_F(Raporty2Test, TheWorkedMonthAsAList) {
  StoreMonth();
  const ListaFakturPrintData d = LoadListaFakturPrintData(Db(), 0, kOd, kDo, "");
  ASSERT_EQ(d.wiersze.size(), 5);
  EXPECT_EQ(Numery(d), QStringList({"08/03/24", "07/03/24", "09/03/24", "Nr korekty: 01/03/24",
                                    "Nr korekty: 02/03/24"}));
  EXPECT_EQ(Cells(d.wiersze[0]),
            QStringList({"05.03.2024", "-", "140,00 EUR", "9,20 EUR", "149,20 EUR", "100%"}));
  EXPECT_EQ(d.wiersze[0].kontrahent, "Kunde GmbH" + crlf + "NIP: 111-11-11-111");
  EXPECT_EQ(Cells(d.wiersze[1]),
            QStringList({"05.03.2024", "19.03.2024", "260,00", "52,30", "312,30", "100,00"}));
  EXPECT_EQ(Cells(d.wiersze[2]),
            QStringList({"12.03.2024", "26.03.2024", "200,00", "0,00", "200,00", "100%"}));
  EXPECT_EQ(d.wiersze[3].numer, "Nr korekty: 01/03/24" + crlf + "Nr faktury korygowanej: 07/03/24");
  EXPECT_EQ(Cells(d.wiersze[3]), QStringList({"20.03.2024", "-", "-90,00", "-20,70", "-110,70", ""}));
  // E of February: only its correction of March.
  EXPECT_EQ(d.wiersze[4].numer, "Nr korekty: 02/03/24" + crlf + "Nr faktury korygowanej: 03/02/24");
  EXPECT_EQ(Cells(d.wiersze[4]), QStringList({"25.03.2024", "-", "-200,00", "-46,00", "-246,00", ""}));
  EXPECT_EQ(QStringList({d.razemNetto, d.razemVat, d.razemBrutto}),
            QStringList({"774,94 zł", "25,35 zł", "800,29 zł"}));
}

TEST_F(Raporty2Test, WhatEntersTheList) {
  const rejestrtest::Month m = StoreMonth();
  // A corrected after the period: only its invoice row, as invoiced.
  ListaFakturPrintData d = LoadListaFakturPrintData(Db(), 0, kOd, QDate(2024, 3, 15), "");
  EXPECT_EQ(Numery(d), QStringList({"08/03/24", "07/03/24", "09/03/24"}));
  EXPECT_EQ(d.wiersze[1].brutto, "312,30");

  // Contractors by id, the correction with its invoice; an id list of no
  // number selects nothing.
  EXPECT_EQ(Numery(LoadListaFakturPrintData(Db(), 0, kOd, kDo, "12;40")),
            QStringList({"08/03/24", "07/03/24", "09/03/24", "Nr korekty: 01/03/24"}));
  EXPECT_EQ(Numery(LoadListaFakturPrintData(Db(), 0, kOd, kDo, "40")), QStringList({"08/03/24"}));
  EXPECT_TRUE(LoadListaFakturPrintData(Db(), 0, kOd, kDo, "x").wiersze.isEmpty());

  // Payments: none "-", larger than the gross the amount; something paid on
  // a gross of 0 leaves the cell empty.
  Db().Execute("UPDATE faktury SET wplaty = 0 WHERE id = ?", {m.g});
  Db().Execute("UPDATE faktury SET wplaty = 400 WHERE id = ?", {m.a});
  d = LoadListaFakturPrintData(Db(), 0, kOd, QDate(2024, 3, 15), "");
  EXPECT_EQ(d.wiersze[1].wplaty, "400,00");
  EXPECT_EQ(d.wiersze[2].wplaty, "-");
  Db().Execute("UPDATE faktury_pola SET ilosc = 0 WHERE kat = ?", {m.a});
  EXPECT_EQ(LoadListaFakturPrintData(Db(), 0, kOd, QDate(2024, 3, 15), "").wiersze[1].wplaty, "");

  // An empty or reversed period.
  for (const auto& [od, doDnia] : {std::pair{QDate(2023, 1, 1), QDate(2023, 1, 31)}, std::pair{kDo, kOd}}) {
    d = LoadListaFakturPrintData(Db(), 0, od, doDnia, "");
    EXPECT_TRUE(d.wiersze.isEmpty());
    EXPECT_EQ(QStringList({d.razemNetto, d.razemVat, d.razemBrutto}),
              QStringList({"0,00 zł", "0,00 zł", "0,00 zł"}));
  }
}

TEST_F(Raporty2Test, PurchasesGoByTheDateOfReceipt) {
  StoreMonth();
  // Issued in February, received in March; issued in March, received in
  // April.
  Faktura(1, "FZ/1", QDate(2024, 2, 28), QDate(2024, 3, 2), 100, 123, "0",
          {L("Papier", "1", "100,00", "23", "123,00")}, QStringLiteral("Hurtownia"));
  Faktura(1, "FZ/2", QDate(2024, 3, 30), QDate(2024, 4, 1), 100, 123, "0",
          {L("Papier", "1", "100,00", "23", "123,00")}, QStringLiteral("Hurtownia"));
  const ListaFakturPrintData d = LoadListaFakturPrintData(Db(), 1, kOd, kDo, "");
  ASSERT_EQ(Numery(d), QStringList({"FZ/1"}));
  EXPECT_EQ(d.wiersze[0].data, "28.02.2024");
  EXPECT_EQ(d.wiersze[0].data2, "02.03.2024");
  EXPECT_EQ(d.wiersze[0].wplaty, "-");
}

// The list's lines in every form a firm's file holds them (a quantity or a
// discount as its Polish text or as a number, a gross price as its text or
// as a whole number), each invoice's lines stored among another's: every
// row and total as the same lines stored plainly, one invoice after the
// other, give them.
TEST_F(Raporty2Test, TheListsLinesReadWhatTheirColumnsHoldWhereverTheyAreStored) {
  const rejestrtest::Month m = StoreMonth();
  const QString line =
      "INSERT INTO faktury_pola (kat, nazwa, ilosc, vat, brutto, upust) VALUES (?, 'Ołówek', ?, '23', ?, ?)";
  Db().Execute("DELETE FROM faktury_pola WHERE kat = ?", {m.g});
  for (int i = 0; i < 4; ++i) Db().Execute(line, {m.g, 3.0, "12,00", 5.0});
  const ListaFakturPrintData plain = LoadListaFakturPrintData(Db(), 0, kOd, kDo, "");
  ASSERT_EQ(plain.wiersze.size(), 5);

  // The other invoice's lines taken out and stored again in their order,
  // one before each of the first's in its other forms.
  const QString columns = "nazwa, jm, ilosc, vat, brutto, upust, korekta_ilosc, korekta_vat, korekta_brutto";
  Db().Execute(
      "CREATE TEMP TABLE drugie AS SELECT rowid AS r, " + columns + " FROM faktury_pola WHERE kat = ?",
      {m.a});
  Db().Execute("DELETE FROM faktury_pola WHERE kat IN (?, ?)", {m.a, m.g});
  const QVariantList forms[] = {
      {"3,0", "12,00", "5"}, {3.0, "12", 5.0}, {qint64(3), qint64(12), qint64(5)}, {3.0, "12,00", "5,00"}};
  qint64 taken = 0;
  for (const QVariantList& form : forms) {
    db::RecordsetPtr next = Db().OpenRecordset("SELECT MIN(r) FROM drugie WHERE r > ?", {taken});
    if (!next->Field(0).isNull()) {
      taken = next->Field(0).toLongLong();
      Db().Execute(
          "INSERT INTO faktury_pola (kat, " + columns + ") SELECT ?, " + columns + " FROM drugie WHERE r = ?",
          {m.a, taken});
    }
    Db().Execute(line, {m.g, form[0], form[1], form[2]});
  }
  Db().Execute("INSERT INTO faktury_pola (kat, " + columns + ") SELECT ?, " + columns +
                   " FROM drugie WHERE r > ? ORDER BY r",
               {m.a, taken});
  const ListaFakturPrintData mixed = LoadListaFakturPrintData(Db(), 0, kOd, kDo, "");
  ASSERT_EQ(mixed.wiersze.size(), plain.wiersze.size());
  for (int i = 0; i < plain.wiersze.size(); ++i) {
    SCOPED_TRACE(plain.wiersze[i].numer.toStdString());
    EXPECT_EQ(mixed.wiersze[i].numer, plain.wiersze[i].numer);
    EXPECT_EQ(Cells(mixed.wiersze[i]), Cells(plain.wiersze[i]));
  }
  EXPECT_EQ(QStringList({mixed.razemNetto, mixed.razemVat, mixed.razemBrutto}),
            QStringList({plain.razemNetto, plain.razemVat, plain.razemBrutto}));
  // The worked invoice's row as before (its lines unchanged).
  EXPECT_EQ(mixed.wiersze[1].brutto, "312,30");
}

// The lines of invoices already chosen, read in the table's order (most of
// the file chosen) or through the index (a few), are the same lines by
// invoice, each invoice's in stored order, where an invoice's lines lie
// between another's; an invoice not chosen gets none, whichever way.
TEST_F(Raporty2Test, TheChosenInvoicesLinesAreTheSameReadEitherWay) {
  const rejestrtest::Month m = StoreMonth();
  // Two of a's lines stored after g's, one NaN price among them.
  Db().Execute(
      "INSERT INTO faktury_pola (kat, nazwa, ilosc, vat, brutto, upust) VALUES (?, 'Gumka', 2, '8', '1,50', "
      "0)",
      {m.g});
  testsupport::ExecuteAsStored(
      Db(),
      "INSERT INTO faktury_pola (kat, nazwa, ilosc, vat, brutto, upust) VALUES (?, 'Kreda', '1,5', '23', "
      "'Inf', '2,5')",
      {m.a});
  Db().Execute(
      "INSERT INTO faktury_pola (kat, nazwa, ilosc, vat, brutto, upust) VALUES (?, 'Pióro', 4, 'zw', '3,25', "
      "0)",
      {m.a});
  QList<qint64> all;
  for (db::RecordsetPtr rs = Db().OpenRecordset("SELECT id FROM faktury ORDER BY id DESC"); !rs->Eof();
       rs->MoveNext())
    all.append(rs->Field(0).toLongLong());
  ASSERT_GE(all.size(), 4);
  const auto text = [](const QHash<qint64, QList<LiniaSum>>& linie, qint64 id) {
    QStringList out;
    for (const LiniaSum& l : linie.value(id))
      out << QString("%1|%2|%3|%4|%5|%6|%7")
                 .arg(l.ilosc)
                 .arg(l.vat)
                 .arg(l.brutto)
                 .arg(l.upust)
                 .arg(l.korektaIlosc)
                 .arg(l.korektaVat)
                 .arg(l.korektaBrutto);
    return out;
  };
  struct Case {
    const char* name;
    QString where;
    QVariantList params;
    QList<qint64> ids;
  };
  const Case cases[] = {
      {"every invoice", "1 = 1", {}, all},
      {"all but b",
       "id <> ?",
       {m.b},
       [&] {
         QList<qint64> ids = all;
         ids.removeAll(m.b);
         return ids;
       }()},
      {"a alone", "id = ?", {m.a}, {m.a}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Teksty t1, t2;
    const QHash<qint64, QList<LiniaSum>> viaIndex = LinieSum(Db(), c.where, c.params, t1);
    const QHash<qint64, QList<LiniaSum>> chosen = LinieSum(Db(), c.where, c.params, c.ids, t2);
    EXPECT_EQ(chosen.size(), viaIndex.size());
    for (qint64 id : all) EXPECT_EQ(text(chosen, id), text(viaIndex, id)) << id;
  }
  Teksty t;
  const QHash<qint64, QList<LiniaSum>> every = LinieSum(Db(), "1 = 1", {}, all, t);
  const QStringList a = text(every, m.a);
  ASSERT_GE(a.size(), 2);
  EXPECT_TRUE(a[a.size() - 2].startsWith("1.5|23|nan|2.5")) << a[a.size() - 2].toStdString();
  EXPECT_TRUE(a.last().startsWith("4|zw|3.25|0")) << a.last().toStdString();
  EXPECT_FALSE(LinieSum(Db(), "id <> ?", {m.b}, cases[1].ids, t).contains(m.b));
}

// Payments equal to the gross in their fifteen digits show "100%" (a sum of
// amounts a unit in the last place off the gross among them); a grosz apart,
// or a half, the amount paid.
// A file long enough to be read in parts side by side: the worked month
// stored again 5,000 times (its invoices, corrections, currencies and
// payments, each copy's lines after the copy before's). Read so, and read
// on the one connection (a transaction open keeps the side connections
// out), the list is the same row for row, and so are its totals.
TEST_F(Raporty2Test, TheListReadInPartsIsTheListReadAlone) {
  StoreMonth();
  const QStringList invoice = Columns(Db(), "faktury", "id"), line = Columns(Db(), "faktury_pola", "kat");
  QStringList copied = invoice;
  copied.replaceInStrings(QRegularExpression("^numer$"), "numer || '/' || n.i");
  const QString copies = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) ";
  // Each copy's ids follow the copy before's.
  const QString stride = Db().Scalar("SELECT MAX(id) FROM faktury").toString();
  {
    db::Transaction t(Db());
    Db().Execute(copies + "INSERT INTO faktury (id, " + invoice.join(", ") + ") SELECT f.id + n.i * " +
                 stride + ", " + copied.join(", ") + " FROM n, faktury f ORDER BY n.i, f.id");
    Db().Execute(copies + "INSERT INTO faktury_pola (kat, " + line.join(", ") +
                 ") SELECT p.kat + n.i * 100, " + line.join(", ") +
                 " FROM n, faktury_pola p WHERE p.kat < 100 ORDER BY n.i, p.rowid");
    t.Commit();
  }
  ASSERT_GE(Db().Scalar("SELECT COUNT(*) FROM faktury").toLongLong(), 20000);
  const auto rows = [](const ListaFakturPrintData& d) {
    QStringList out;
    for (const ListaFakturWiersz& w : d.wiersze)
      out << (QStringList{w.numer, w.kontrahent} + Cells(w)).join('|');
    out << d.razemNetto + '|' + d.razemVat + '|' + d.razemBrutto;
    return out;
  };
  // The whole file's period (every invoice read by a scan), and March.
  for (const auto& [od, doDnia] : {std::pair{QDate(2000, 1, 1), QDate(2099, 12, 31)}, std::pair{kOd, kDo}}) {
    SCOPED_TRACE(od.toString().toStdString());
    const QStringList inParts = rows(LoadListaFakturPrintData(Db(), 0, od, doDnia, ""));
    QStringList alone;
    {
      db::Transaction t(Db());
      alone = rows(LoadListaFakturPrintData(Db(), 0, od, doDnia, ""));
    }
    ASSERT_GT(inParts.size(), 5000 * 4);
    EXPECT_EQ(inParts, alone);
  }
}

// Each invoice's sums as the list takes them, its lines summed as they are
// read, against the lines read whole and summed after (the way the list
// summed them before, kept here): the worked month with a line of no amount
// on an invoice and on a correction's corrected side (a price naming an infinity), an invoice of no
// lines and an invoice whose last line was stored after the other
// invoices' lines; then the month stored again 5,000 times, read in parts
// side by side and on one connection, with all its corrections and with
// few. Every sum is compared bit for bit.
TEST_F(Raporty2Test, EachInvoicesSumsAreThoseOfItsLinesReadWhole) {
  const rejestrtest::Month m = StoreMonth();
  FirstLineOutOfBound(Db(), m.g);
  const qint64 korekta = Db().Scalar("SELECT MIN(id) FROM faktury WHERE korekta <> 0").toLongLong();
  ASSERT_GT(korekta, 0);
  testsupport::ExecuteAsStored(
      Db(),
      "INSERT INTO faktury_pola (kat, nazwa, ilosc, vat, brutto, upust, korekta_ilosc, "
      "korekta_vat, korekta_brutto) VALUES (?, 'Zwrot', 1, '23', '10,00', 0, 1, '23', 'Inf')",
      {korekta});
  Db().Execute(
      "INSERT INTO faktury (rodzaj, numer, data_wystawienia, data_sprzedazy) VALUES (0, 'PUSTA', ?, ?)",
      {QDate(2024, 3, 4), QDate(2024, 3, 4)});
  Db().Execute(
      "INSERT INTO faktury_pola (kat, nazwa, ilosc, vat, brutto, upust) VALUES (?, 'Dopisek', 3, '8', "
      "'7,77', "
      "'1,5')",
      {m.a});
  ASSERT_LT(Db().Scalar("SELECT MAX(kat) FROM faktury_pola WHERE rowid < (SELECT MAX(rowid) FROM "
                        "faktury_pola)")
                .toLongLong(),
            m.a + 100)
      << "other invoices' lines lie between a's";
  const auto bity = [](const SumyWiersza& s) {
    QStringList out;
    for (double v : s.razem) out << QString::number(std::bit_cast<quint64>(v), 16);
    out << (s.poza ? "poza" : "-");
    return out.join(' ');
  };
  const auto porownaj = [&](const QString& where, const QVariantList& params, int najmniej) {
    struct Faktura {
      qint64 id;
      double kurs;
      bool korekta;
    };
    std::vector<Faktura> lista;
    for (db::RecordsetPtr rs =
             Db().OpenRecordset("SELECT id, waluta_kurs, korekta FROM faktury WHERE " + where, params);
         !rs->Eof(); rs->MoveNext())
      lista.push_back({rs->Field(0).toLongLong(), Kurs(rs->Field(1)), Liczba(rs->Field(2)) != 0});
    ASSERT_GE(int(lista.size()), najmniej);
    // Every place starts as no sums would leave it, so that one left
    // unwritten shows.
    const SumyWiersza nic{{1, 2, 3, 4, 5, 6}, true};
    std::vector<SumyWiersza> faktur(lista.size(), nic), korekt(lista.size(), nic);
    std::deque<FakturaLinii> faktury;
    for (size_t i = 0; i < lista.size(); ++i)
      faktury.push_back({lista[i].id, lista[i].kurs, &faktur[i], lista[i].korekta ? &korekt[i] : nullptr});
    Teksty t1, t2;
    SumyLinii(Db(), where, params, faktury, t1);
    const QHash<qint64, QList<LiniaSum>> linie = LinieSum(Db(), where, params, t2);
    int korekty = 0, poza = 0;
    for (size_t i = 0; i < lista.size(); ++i) {
      const Faktura& f = lista[i];
      for (const bool k : {false, true}) {
        if (k && !f.korekta) continue;
        cSumator s;
        s.SetWaluta(f.kurs);
        SumujLinie(s, linie.value(f.id), k);
        SumyWiersza oczekiwane;
        oczekiwane.razem = {s.RazemNetto(),       s.RazemVat(),       s.RazemBrutto(),
                            s.RazemWalutaNetto(), s.RazemWalutaVat(), s.RazemWalutaBrutto()};
        oczekiwane.poza = PozaZakresem(linie.value(f.id), k);
        korekty += k;
        poza += oczekiwane.poza;
        EXPECT_EQ(bity(k ? korekt[i] : faktur[i]), bity(oczekiwane)) << f.id << (k ? " korekta" : "");
      }
    }
    if (najmniej > 1) {
      EXPECT_GT(korekty, 0);
      EXPECT_GT(poza, 0);
    }
  };
  {
    SCOPED_TRACE("the month");
    porownaj("1 = 1", {}, 6);
    porownaj("id = ?", {m.a}, 1);
    porownaj("id IN (?, ?)", {korekta, m.g}, 2);
  }
  // The month's invoices and lines stored again after it, each copy's lines
  // after the copy before's (as stored: the values out of every bound too).
  const QStringList invoice = Columns(Db(), "faktury", "id"), line = Columns(Db(), "faktury_pola", "kat");
  const QString copies = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) ";
  const QString stride = Db().Scalar("SELECT MAX(id) FROM faktury").toString();
  {
    db::Transaction t(Db());
    testsupport::ExecuteAsStored(Db(), copies + "INSERT INTO faktury (id, " + invoice.join(", ") +
                                           ") SELECT f.id + n.i * " + stride + ", " + invoice.join(", ") +
                                           " FROM n, faktury f ORDER BY n.i, f.id");
    testsupport::ExecuteAsStored(Db(), copies + "INSERT INTO faktury_pola (kat, " + line.join(", ") +
                                           ") SELECT p.kat + n.i * " + stride + ", " + line.join(", ") +
                                           " FROM n, faktury_pola p ORDER BY n.i, p.rowid");
    t.Commit();
  }
  {
    SCOPED_TRACE("in parts");
    porownaj("1 = 1", {}, 30000);
  }
  {
    SCOPED_TRACE("on one connection");
    db::Transaction t(Db());
    porownaj("1 = 1", {}, 30000);
  }
  // Few corrections among them (the first copies' alone): the lines as
  // invoiced are read apart from the corrections'.
  Db().Execute("UPDATE faktury SET korekta = 0 WHERE id > ? AND korekta <> 0", {stride.toLongLong() * 100});
  ASSERT_GT(Db().Scalar("SELECT COUNT(*) FROM faktury WHERE korekta <> 0").toLongLong(), 50);
  {
    SCOPED_TRACE("few corrections, in parts");
    porownaj("1 = 1", {}, 30000);
  }
  {
    SCOPED_TRACE("few corrections, on one connection");
    db::Transaction t(Db());
    porownaj("1 = 1", {}, 30000);
  }
}

TEST_F(Raporty2Test, TheListTellsAFullPaymentByItsDigits) {
  const rejestrtest::Month m = StoreMonth();
  // Invoice 09/03/24: 200,00 zł gross.
  struct Case {
    double wplaty;
    const char* shown;
  };
  const Case cases[] = {{200.0, "100%"},
                        {0.1 * 2000, "100%"},
                        {std::nextafter(200.0, 300.0), "100%"},
                        {std::nextafter(200.0, 100.0), "100%"},
                        {199.99, "199,99"},
                        {200.01, "200,01"},
                        {100.0, "100,00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wplaty);
    Db().Execute("UPDATE faktury SET wplaty = ? WHERE id = ?", {c.wplaty, m.g});
    const ListaFakturPrintData d = LoadListaFakturPrintData(Db(), 0, kOd, kDo, "");
    ASSERT_EQ(Numery(d).value(2), "09/03/24");
    EXPECT_EQ(d.wiersze[2].wplaty, c.shown);
  }
}

QStringList Naglowki(const FakturyHistoriaPrintData& d) {
  QStringList out;
  for (const HistoriaFaktura& f : d.faktury) out << f.naglowek.section(", ", 0, 0);
  return out;
}

QStringList Linia(const HistoriaLinia& l) { return {l.nazwa, l.ilosc, l.cena, l.netto, l.brutto}; }

TEST_F(Raporty2Test, TheWorkedMonthAsAHistory) {
  StoreMonth();
  FakturyHistoriaPrintData d = LoadFakturyHistoriaPrintData(Db(), 0, kOd, kDo, "", "", false);
  // Neither the pro-forma nor the template of March.
  ASSERT_EQ(Naglowki(d), QStringList({"• Numer: 07/03/24", "• Numer: 08/03/24", "• Numer: 09/03/24"}));
  EXPECT_FALSE(d.podsumowanie);
  const HistoriaFaktura& a = d.faktury[0];
  EXPECT_EQ(a.naglowek, "• Numer: 07/03/24, data wystawienia: 05.03.2024, termin zapłaty: 19.03.2024" + crlf +
                            "Jan Kowalski, NIP: 111-11-11-111" + crlf);
  ASSERT_EQ(a.linie.size(), 3);
  EXPECT_EQ(Linia(a.linie[0]), QStringList({"Usługa serwisowa", "2", "90,00", "180,00", "221,40"}));
  EXPECT_EQ(a.linie[0].jm, "szt.");
  const HistoriaFaktura& b = d.faktury[1];
  EXPECT_EQ(b.naglowek.section(crlf, 2),
            "Waluta dokumentu: EUR (euro), kurs: 4,321 zł/1 EUR; Tabela 50/A/NBP/2024" + crlf);
  EXPECT_TRUE(b.naglowek.contains("termin zapłaty: -" + crlf));
  ASSERT_EQ(b.linie.size(), 2);
  EXPECT_EQ(Linia(b.linie[1]), QStringList({"Wsparcie", "2", "20,00", "40,00", "49,20"}));
  EXPECT_EQ(QStringList({b.razemNetto, b.razemBrutto}), QStringList({"604,94", "644,69"}));
  EXPECT_EQ(QStringList({d.razemNetto, d.razemVat, d.razemBrutto}),
            QStringList({"1064,94 zł", "92,05 zł", "1156,99 zł"}));
  EXPECT_TRUE(d.towary.isEmpty());

  // With the flag: the same invoices and every good with an id met on
  // them, in the order first met, in złoty at their invoices' rates (B's
  // "Wsparcie": 40,00 EUR net at 4,3210); B's first line and G's line name
  // no good.
  d = LoadFakturyHistoriaPrintData(Db(), 0, kOd, kDo, "", "", true);
  EXPECT_EQ(d.faktury.size(), 3);
  EXPECT_TRUE(d.podsumowanie);
  ASSERT_EQ(d.towary.size(), 4);
  auto towar = [](const HistoriaTowar& t) { return QStringList{t.nazwa, t.ilosc, t.netto, t.brutto}; };
  EXPECT_EQ(towar(d.towary[0]), QStringList({"Usługa serwisowa", "2", "180,00", "221,40"}));
  EXPECT_EQ(towar(d.towary[2]), QStringList({"Kabel zasilający", "3", "30,00", "36,90"}));
  EXPECT_EQ(towar(d.towary[3]), QStringList({"Wsparcie", "2", "172,84", "212,59"}));
}

// The lines' stored values read as their readers read them whatever the
// column holds, each distinct value and the same value again: an empty
// name and unit, and a line whose quantity, discount (text in number
// columns) and price (a number in a text column) are stored as other types
// print as the same line stored as usual, three times over.
TEST_F(Raporty2Test, TheHistorysLinesReadWhatTheirColumnsHold) {
  const rejestrtest::Month m = StoreMonth();
  Db().Execute("DELETE FROM faktury_pola WHERE kat = ?", {m.g});
  const QString line =
      "INSERT INTO faktury_pola (kat, id_towar, nazwa, indeks, jm, ilosc, vat, brutto, upust) VALUES (?, ?, "
      "?, ?, "
      "?, ?, '23', ?, ?)";
  Db().Execute(line, {m.g, QVariant(), QVariant(), "", QVariant(), 2.0, "10,00", QVariant()});
  for (int i = 0; i < 2; ++i) Db().Execute(line, {m.g, " 7", "Ołówek", "O-1", "szt.", "3", qint64(12), "5"});
  Db().Execute(line, {m.g, "7", "Ołówek", "O-1", "szt.", 3.0, "12", 5.0});
  const FakturyHistoriaPrintData d = LoadFakturyHistoriaPrintData(Db(), 0, kOd, kDo, "", "", false);
  ASSERT_EQ(Naglowki(d).last(), "• Numer: 09/03/24");
  const HistoriaFaktura& g = d.faktury.last();
  ASSERT_EQ(g.linie.size(), 4);
  EXPECT_EQ(Linia(g.linie[0]), QStringList({"", "2", "8,13", "16,26", "20,00"}));
  EXPECT_EQ(g.linie[0].jm, "");
  EXPECT_EQ(g.linie[0].indeks, "");
  for (int i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Linia(g.linie[i]), QStringList({"Ołówek", "3", "9,27", "27,80", "34,19"}));
    EXPECT_EQ(g.linie[i].jm, "szt.");
    EXPECT_EQ(g.linie[i].indeks, "O-1");
  }
}

TEST_F(Raporty2Test, TheHistorysGoodsAndContractors) {
  const rejestrtest::Month m = StoreMonth();
  const QString kabel = QString::number(raporty2test::kKabel);
  // Only the chosen good's lines, its summary and totals.
  FakturyHistoriaPrintData d = LoadFakturyHistoriaPrintData(Db(), 0, kOd, kDo, "", kabel, true);
  ASSERT_EQ(Naglowki(d), QStringList({"• Numer: 07/03/24"}));
  ASSERT_EQ(d.faktury[0].linie.size(), 1);
  EXPECT_EQ(Linia(d.faktury[0].linie[0]), QStringList({"Kabel zasilający", "3", "10,00", "30,00", "36,90"}));
  EXPECT_EQ(QStringList({d.faktury[0].razemNetto, d.faktury[0].razemBrutto}),
            QStringList({"30,00", "36,90"}));
  ASSERT_EQ(d.towary.size(), 1);
  EXPECT_EQ(d.towary[0].nazwa, "Kabel zasilający");
  EXPECT_EQ(QStringList({d.razemNetto, d.razemVat, d.razemBrutto}),
            QStringList({"30,00 zł", "6,90 zł", "36,90 zł"}));

  // Without the flag: the invoices that carry it, each with all its lines.
  d = LoadFakturyHistoriaPrintData(Db(), 0, kOd, kDo, "", kabel, false);
  ASSERT_EQ(Naglowki(d), QStringList({"• Numer: 07/03/24"}));
  EXPECT_EQ(d.faktury[0].linie.size(), 3);
  EXPECT_TRUE(d.towary.isEmpty());

  // Contractors and goods hold together.
  EXPECT_TRUE(LoadFakturyHistoriaPrintData(Db(), 0, kOd, kDo, "40", kabel, true).faktury.isEmpty());
  EXPECT_EQ(Naglowki(LoadFakturyHistoriaPrintData(Db(), 0, kOd, kDo, "40", "", false)),
            QStringList({"• Numer: 08/03/24"}));

  // An invoice without lines is left out whole; a reversed period selects
  // nothing.
  Db().Execute("DELETE FROM faktury_pola WHERE kat = ?", {m.g});
  EXPECT_EQ(Naglowki(LoadFakturyHistoriaPrintData(Db(), 0, kOd, kDo, "", "", false)),
            QStringList({"• Numer: 07/03/24", "• Numer: 08/03/24"}));
  d = LoadFakturyHistoriaPrintData(Db(), 0, kDo, kOd, "", "", true);
  EXPECT_TRUE(d.faktury.isEmpty());
  EXPECT_EQ(QStringList({d.razemNetto, d.razemVat, d.razemBrutto}),
            QStringList({"0,00 zł", "0,00 zł", "0,00 zł"}));
}

}  // namespace

namespace {

// A month whose invoice an older version stored with a line of quantity
// 1e308 and payments of inf: the list is gathered, and no cell nor total of
// it shows "Inf", "NaN" or a number of more than fifteen digits.
TEST_F(Raporty2Test, AListOverValuesOutOfEveryBoundShowsNoRawNumber) {
  const rejestrtest::Month m = StoreMonth();
  FirstLineOutOfBound(Db(), m.a);
  testsupport::ExecuteAsStored(Db(), "UPDATE faktury SET wplaty = ? WHERE id = ?",
                               {std::numeric_limits<double>::infinity(), m.a});
  const ListaFakturPrintData d = LoadListaFakturPrintData(Db(), 0, kOd, kDo, "");
  ASSERT_EQ(d.wiersze.size(), 5);
  static const QRegularExpression raw(QStringLiteral("\\b(inf|nan)\\b|[0-9]{16}|E\\+[0-9]{2}"),
                                      QRegularExpression::CaseInsensitiveOption);
  QStringList texts = {d.razemNetto, d.razemVat, d.razemBrutto};
  for (const ListaFakturWiersz& w : d.wiersze) texts << Cells(w);
  for (const QString& text : texts) EXPECT_FALSE(raw.match(text).hasMatch()) << text.toStdString();
}

// The same line of 1e308 in the history and the list: its quantity and
// values show the mark, and so do its invoice's totals, the goods summary
// and the totals of the whole list, which would include it.
TEST_F(Raporty2Test, ALineOutOfEveryBoundShowsTheMarkAndSoDoTheTotalsHoldingIt) {
  const rejestrtest::Month m = StoreMonth();
  FirstLineOutOfBound(Db(), m.a);
  const QString mark = QStringLiteral("poza zakresem");
  FakturyHistoriaPrintData h = LoadFakturyHistoriaPrintData(Db(), 0, kOd, kDo, "", "", true);
  ASSERT_GE(h.faktury.size(), 1);
  const HistoriaFaktura& a = h.faktury[0];
  ASSERT_EQ(a.linie.size(), 3);
  EXPECT_EQ(Linia(a.linie[0]), QStringList({"Usługa serwisowa", mark, "90,00", mark, mark}));
  EXPECT_EQ(Linia(a.linie[1]).value(1), "1");
  EXPECT_EQ(QStringList({a.razemNetto, a.razemBrutto}), QStringList({mark, mark}));
  EXPECT_EQ(QStringList({h.razemNetto, h.razemVat, h.razemBrutto}),
            QStringList({mark + " zł", mark + " zł", mark + " zł"}));
  ASSERT_GE(h.towary.size(), 1);
  EXPECT_EQ(h.towary[0].nazwa, "Usługa serwisowa");
  EXPECT_EQ(QStringList({h.towary[0].ilosc, h.towary[0].netto, h.towary[0].brutto}),
            QStringList({mark, mark, mark}));

  const ListaFakturPrintData l = LoadListaFakturPrintData(Db(), 0, kOd, kDo, "");
  ASSERT_EQ(l.wiersze.size(), 5);
  // The invoice and its correction, whose difference holds the line too.
  int marked = 0;
  for (const ListaFakturWiersz& w : l.wiersze) {
    if (!w.numer.endsWith("07/03/24")) {
      EXPECT_NE(w.brutto, mark) << w.numer.toStdString();
      continue;
    }
    ++marked;
    EXPECT_EQ(QStringList({w.netto, w.vat, w.brutto}), QStringList({mark, mark, mark}));
  }
  EXPECT_EQ(marked, 2);
  EXPECT_EQ(QStringList({l.razemNetto, l.razemVat, l.razemBrutto}),
            QStringList({mark + " zł", mark + " zł", mark + " zł"}));
}

}  // namespace
