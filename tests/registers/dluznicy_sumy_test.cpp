// The debtors read their invoices' totals in one pass: the totals of every
// invoice, the debtors list, each debtor's side pane and window grid equal,
// under every summation mode, what the per-invoice path gives (each
// invoice's totals through DBGetSumRs, as the registers read them before),
// which stays here as the reference.
#include <gtest/gtest.h>

#include <QHash>
#include <algorithm>
#include <cmath>

#include "dluznicy_mixed_fixture.h"
#include "invoices/faktury_raporty_values.h"
#include "invoices/faktury_sumy.h"
#include "kontr_fixture.h"
#include "platform/crlf.h"
#include "platform/msgbox.h"
#include "platform/storedvalue.h"
#include "registers/dluznicy_data.h"
#include "shared/text.h"
#include "support/storedrows.h"

namespace {

const QString kZalegle = QStringLiteral(
    "COALESCE(is_termin, 0) <> 0 AND termin_zaplaty >= data_wystawienia AND termin_zaplaty <= ? AND rodzaj = "
    "?");

QString NoSemicolons(QString text) { return text.replace(QLatin1Char(';'), QLatin1Char('.')); }

// Two totals agree: equal, or both no number (a line no number is keeps its
// invoice's totals so, shown as the mark).
testing::AssertionResult Same(double a, double b) {
  if (a == b || (std::isnan(a) && std::isnan(b))) return testing::AssertionSuccess();
  return testing::AssertionFailure() << a << " vs " << b;
}

// A total of DBGetSumRs's row as the invoices page reads it.
double Total(const QVariant& field) { return stored::FromDouble(field, stored::Kind::Amount).Summed(); }

// The list as the per-invoice path made it: the candidates by id, each
// contractor looked up, each invoice's sums read on their own.
QList<dluznicy::Dluznik> ReferenceList(db::Database& db, int rodzaj) {
  struct Zbior {
    dluznicy::Dluznik d;
    QString nazwa;
  };
  QList<Zbior> zbiory;
  db::RecordsetPtr rs =
      db.OpenRecordset(QStringLiteral("SELECT id, id_kontrahent, wplaty, waluta_kurs FROM faktury WHERE ") +
                           kZalegle + QStringLiteral(" ORDER BY id"),
                       {dluznicymixed::Now(), rodzaj});
  for (; !rs->Eof(); rs->MoveNext()) {
    if (rs->Field(1).isNull()) continue;
    const qint64 kid = rs->Field(1).toLongLong();
    db::RecordsetPtr k =
        db.OpenRecordset(QStringLiteral("SELECT nazwisko, miejscowosc FROM kontrahenci WHERE id = ?"), {kid});
    if (k->Eof()) continue;
    db::RecordsetPtr suma = DBGetSumRs(db, rs->Field(0).toLongLong());
    const double brutto = Total(suma->Field(QStringLiteral("wartosc_brutto")));
    const double bruttoZl = Total(suma->Field(QStringLiteral("waluta_wartosc_brutto")));
    const double wplaty = fakturyraporty::Liczba(rs->Field(2));
    if (brutto <= wplaty) continue;
    const double wplatyZl = vb::R2(wplaty * fakturyraporty::Kurs(rs->Field(3)));
    auto it = std::find_if(zbiory.begin(), zbiory.end(), [&](const Zbior& z) { return z.d.id == kid; });
    if (it == zbiory.end()) {
      Zbior z;
      z.d.id = kid;
      z.nazwa = NoSemicolons(NzStr(k->Field(0)));
      z.d.nazwisko = FirstLine(z.nazwa);
      z.d.miejscowosc = NoSemicolons(NzStr(k->Field(1)));
      z.d.kwota = vb::R2(bruttoZl - wplatyZl);
      z.d.zaplacono = wplatyZl;
      z.d.ilosc = 1;
      zbiory.append(z);
    } else {
      it->d.kwota = vb::R2(it->d.kwota + (bruttoZl - wplatyZl));
      it->d.zaplacono += wplatyZl;
      ++it->d.ilosc;
    }
  }
  // Largest debt first; equal debts by the rest of the key as text.
  auto reszta = [](const Zbior& z) {
    const QString wplaty =
        z.d.ilosc == 1 ? vb::Format(z.d.zaplacono, QStringLiteral("0.00")) : vb::CStr(z.d.zaplacono);
    return wplaty + u';' + QString::number(z.d.ilosc) + u';' + QString::number(z.d.id) + u';' + z.nazwa +
           u';' + z.d.miejscowosc;
  };
  // A debt no number is first.
  std::stable_sort(zbiory.begin(), zbiory.end(), [&](const Zbior& a, const Zbior& b) {
    if (std::isnan(a.d.kwota) != std::isnan(b.d.kwota)) return std::isnan(a.d.kwota);
    if (!std::isnan(a.d.kwota) && a.d.kwota != b.d.kwota) return a.d.kwota > b.d.kwota;
    return reszta(a) > reszta(b);
  });
  QList<dluznicy::Dluznik> out;
  for (const Zbior& z : zbiory) out << z.d;
  return out;
}

// One debtor's pane and window grid as the per-invoice path made them.
struct ReferenceDebtor {
  double zadluzenie = 0, wplaty = 0;  // the pane's
  QStringList pane;
  double brutto = 0, windowWplaty = 0;  // the window's
  QList<dluznicy::FakturaRow> rows;
};

ReferenceDebtor ReferenceOf(db::Database& db, int rodzaj, qint64 kontrahent) {
  ReferenceDebtor r;
  double bruttoPane = 0;
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT id, numer, data_wystawienia, termin_zaplaty, wplaty, waluta_kurs, waluta_symbol "
                     "FROM faktury WHERE ") +
          kZalegle + QStringLiteral(" AND id_kontrahent = ? ORDER BY data_wystawienia DESC, id DESC"),
      {dluznicymixed::Now(), rodzaj, kontrahent});
  for (; !rs->Eof(); rs->MoveNext()) {
    const qint64 id = rs->Field(0).toLongLong();
    db::RecordsetPtr suma = DBGetSumRs(db, id);
    const double brutto = Total(suma->Field(QStringLiteral("wartosc_brutto")));
    const double bruttoZl = Total(suma->Field(QStringLiteral("waluta_wartosc_brutto")));
    const double wplaty = fakturyraporty::Liczba(rs->Field(4));
    const double kurs = fakturyraporty::Kurs(rs->Field(5));
    if (brutto <= wplaty) continue;
    const double doSumy = kurs != 1 ? bruttoZl : brutto;
    auto zWaluta = [&](double v) {
      const QString a = vb::Format(v, QStringLiteral("0.00"));
      return kurs != 1 ? a + u' ' + NzStr(rs->Field(6)) : a;
    };
    const QDate termin = rs->Field(3).toDateTime().date();
    bruttoPane += doSumy;
    r.wplaty += vb::R2(wplaty * kurs);
    r.pane << NzStr(rs->Field(1)) + QStringLiteral(", termin: ") +
                  vb::FormatDate(termin, QStringLiteral("dd.mm.yyyy")) + Crlf() +
                  QStringLiteral("zadłużenie: ") + zWaluta(brutto - wplaty);
    r.brutto += doSumy;
    r.windowWplaty += wplaty * kurs;
    dluznicy::FakturaRow row;
    row.id = id;
    row.cells = {NzStr(rs->Field(1)),
                 vb::FormatDate(rs->Field(2).toDateTime().date(), QStringLiteral("yyyy-mm-dd")),
                 vb::FormatDate(termin, QStringLiteral("yyyy-mm-dd")),
                 QStringLiteral("dni: ") + QString::number(termin.daysTo(dluznicymixed::Now().date())),
                 zWaluta(brutto - wplaty),
                 zWaluta(wplaty)};
    r.rows << row;
  }
  r.zadluzenie = bruttoPane - r.wplaty;
  return r;
}

class DluznicySumy : public KontrDbTest {
 protected:
  void SetUp() override {
    KontrDbTest::SetUp();
    firma = dluznicymixed::Fill(Db());
  }
  // Every invoice's totals read with the others' in one pass equal its own
  // sum query's, under the summation mode set.
  void ExpectEveryInvoiceAsItsSumQuery(int mode) {
    const QHash<qint64, SumyFaktury> sumy = DBGetSumy(Db(), QStringLiteral("id > ?"), {0});
    for (qint64 id : firma.faktury) {
      db::RecordsetPtr rs = DBGetSumRs(Db(), id);
      const SumyFaktury s = sumy.value(id);
      const double got[6] = {s.netto, s.vat, s.brutto, s.walutaNetto, s.walutaVat, s.walutaBrutto};
      for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Same(got[i], Total(rs->Field(i)))) << "mode " << mode << " invoice " << id << " " << i;
    }
  }
  dluznicymixed::Firma firma;
};

TEST_F(DluznicySumy, EveryInvoicesTotalsEqualItsOwnSumQuery) {
  for (int mode : {0, 1, 2, 5}) {
    dluznicymixed::SetMode(Db(), mode);
    vb::MsgBoxCapture boxes;
    const QHash<qint64, SumyFaktury> sumy = DBGetSumy(Db(), QStringLiteral("id > ?"), {0});
    ASSERT_EQ(sumy.size(), firma.faktury.size());
    for (qint64 id : firma.faktury) {
      db::RecordsetPtr rs = DBGetSumRs(Db(), id);
      const SumyFaktury s = sumy.value(id);
      const double got[6] = {s.netto, s.vat, s.brutto, s.walutaNetto, s.walutaVat, s.walutaBrutto};
      const char* names[6] = {"wartosc_netto",        "wartosc_vat",        "wartosc_brutto",
                              "waluta_wartosc_netto", "waluta_wartosc_vat", "waluta_wartosc_brutto"};
      for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Same(got[i], Total(rs->Field(QString::fromLatin1(names[i])))))
            << "mode " << mode << " invoice " << id << " " << names[i];
    }
    EXPECT_TRUE(boxes.Calls().isEmpty());
  }
  // Only the invoices selected are there.
  const QHash<qint64, SumyFaktury> jedna = DBGetSumy(Db(), QStringLiteral("id = ?"), {firma.faktury[3]});
  EXPECT_EQ(jedna.keys(), QList<qint64>{firma.faktury[3]});
}

// The lines are read by invoice whatever order they were stored in and
// whichever invoices are selected: a whole register's worth (most of the
// invoices in their span of ids) or a few scattered ones. Lines added to an
// invoice after others were stored, and lines of no invoice, must not move
// a grosz.
TEST_F(DluznicySumy, TotalsHoldForAnySelectionAndLinesStoredOutOfOrder) {
  const QString line = QStringLiteral(
      "INSERT INTO faktury_pola (kat, nazwa, ilosc, brutto, vat, upust) VALUES (?, 'dopisana', ?, ?, ?, ?)");
  // Invoices edited later: their new lines come after every other line.
  for (int n : {0, 1, 5, 40, 119}) {
    Db().Execute(line, {firma.faktury[n], 2.0, QStringLiteral("10,10"), QStringLiteral("23"), 0.0});
    Db().Execute(line, {firma.faktury[n], 1.5, QStringLiteral("3,33"), QStringLiteral("8"), 5.0});
  }
  // Lines of no invoice: none, a text, a fraction, a deleted invoice.
  for (const QVariant& kat :
       {QVariant(), QVariant(QStringLiteral("abc")), QVariant(firma.faktury[3] + 0.5), QVariant(9999999)})
    Db().Execute(line, {kat, 1.0, QStringLiteral("100"), QStringLiteral("23"), 0.0});

  const qint64 first = firma.faktury.first();
  struct Selection {
    const char* where;
    QVariantList params;
  };
  const Selection selections[] = {
      {"id > ?", {0}},                                                  // every invoice
      {"id % 2 = ?", {1}},                                              // half of them, spread evenly
      {"id % 9 = ?", {4}},                                              // a few, scattered
      {"id = ? OR id = ?", {first, first + 119}},                       // the first and the last
      {"id = ?", {first + 40}},                                         // one
      {"rodzaj = ? AND id_kontrahent = ?", {0, firma.kontrahenci[1]}},  // one contractor's
      {"id < ?", {0}},                                                  // none
  };
  for (int mode : {0, 1, 2}) {
    dluznicymixed::SetMode(Db(), mode);
    for (const Selection& sel : selections) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " where " << sel.where);
      vb::MsgBoxCapture boxes;
      const QHash<qint64, SumyFaktury> sumy = DBGetSumy(Db(), QString::fromLatin1(sel.where), sel.params);
      db::RecordsetPtr ids =
          Db().OpenRecordset(QStringLiteral("SELECT id FROM faktury WHERE ") +
                                 QString::fromLatin1(sel.where) + QStringLiteral(" ORDER BY id"),
                             sel.params);
      QList<qint64> expected;
      for (; !ids->Eof(); ids->MoveNext()) expected << ids->Field(0).toLongLong();
      QList<qint64> got = sumy.keys();
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, expected);
      for (qint64 id : expected) {
        db::RecordsetPtr rs = DBGetSumRs(Db(), id);
        const SumyFaktury s = sumy.value(id);
        const double values[6] = {s.netto, s.vat, s.brutto, s.walutaNetto, s.walutaVat, s.walutaBrutto};
        for (int i = 0; i < 6; ++i)
          EXPECT_EQ(values[i], rs->Field(i).toDouble()) << "invoice " << id << " " << i;
      }
      EXPECT_TRUE(boxes.Calls().isEmpty());
    }
  }
}

// Lines as hands and old files leave them: thousands of distinct prices,
// prices written longer than any price is, dozens of hand-typed rates and
// one rate in several cases, and quantities and discounts stored as texts,
// whole numbers or nothing. Every invoice's totals and the debtors list
// still equal the per-invoice path's.
TEST_F(DluznicySumy, OddlyStoredLinesSumAsThePerInvoicePath) {
  const QString line = QStringLiteral(
      "INSERT INTO faktury_pola (kat, nazwa, ilosc, brutto, vat, upust) VALUES (?, 'reczna', ?, ?, ?, ?)");
  const QVariant ilosci[] = {QVariant(2.5), QVariant(QStringLiteral("1,5")), QVariant(3), QVariant(),
                             QVariant(QStringLiteral("abc"))};
  const QVariant upusty[] = {QVariant(12.5), QVariant(QStringLiteral("7,5")), QVariant(5), QVariant(),
                             QVariant(-0.0)};
  for (int n = 0; n < firma.faktury.size(); ++n) {
    for (int l = 0; l < 6; ++l) {
      const int k = n * 6 + l;
      // Over a thousand prices, every tenth written with leading zeros.
      QString cena = QStringLiteral("%1,%2").arg(k % 997 + 1).arg(k % 89, 2, 10, QLatin1Char('0'));
      if (k % 10 == 0) cena = QStringLiteral("0000000000000000000000") + cena;
      // Every seventh an odd one: halves, many decimals, negative, the
      // most digits that read plainly and one more, and texts the plain
      // reading leaves to the general one.
      static const QStringList odd = {
          "-0,00",
          "2,675",
          "1,005",
          "-12,5",
          "0,005",
          "12,3456",
          "10,0001",
          "999999,999999999",
          "9999999,999999999",
          "12,",
          ",5",
          " 7,5",
          "7,5 ",
          "+5",
          "1 000,00",
          "12.5",
          "1e3",
          "-",
      };
      if (k % 7 == 0) cena = odd[(k / 7) % odd.size()];
      // Forty rates typed by hand, and "zw." in three cases.
      const QString stawka = k % 3 == 0   ? QString::number(k % 40)
                             : k % 3 == 1 ? QStringList{"zw.", "ZW.", "Zw."}.at(k % 9 / 3)
                                          : QStringLiteral("23");
      testsupport::ExecuteAsStored(Db(), line,
                                   {firma.faktury[n], ilosci[k % 5], cena, stawka, upusty[(k / 5) % 5]});
    }
  }
  for (int mode : {0, 1, 2}) {
    dluznicymixed::SetMode(Db(), mode);
    vb::MsgBoxCapture boxes;
    ExpectEveryInvoiceAsItsSumQuery(mode);
    for (int rodzaj : {0, 1}) {
      const QList<dluznicy::Dluznik> list = dluznicy::LoadDluznicy(Db(), rodzaj, dluznicymixed::Now());
      const QList<dluznicy::Dluznik> expected = ReferenceList(Db(), rodzaj);
      ASSERT_EQ(list.size(), expected.size()) << "mode " << mode << " kind " << rodzaj;
      for (qsizetype i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].id, expected[i].id) << "mode " << mode << " kind " << rodzaj << " row " << i;
        EXPECT_TRUE(Same(list[i].kwota, expected[i].kwota))
            << "mode " << mode << " kind " << rodzaj << " row " << i;
        EXPECT_EQ(list[i].zaplacono, expected[i].zaplacono);
      }
    }
    EXPECT_TRUE(boxes.Calls().isEmpty());
  }
}

// Rates as older files and hands stored them (a double, a whole number, a
// text with a comma, a text no number is, one out of every bound, zero,
// minus zero, negative, nothing), each invoice given thousands of lines
// whose short prices repeat, change slot by slot and come from a run of
// all distinct ones, with prices just within and past the length a price
// is kept by: the debtors list and every invoice's totals equal the
// per-invoice path's.
TEST_F(DluznicySumy, StoredRatesAndThousandsOfRepeatedPricesSumAsThePerInvoicePath) {
  const QVariant kursy[] = {QVariant(4.32159),
                            QVariant(4),
                            QVariant(QStringLiteral("4,3215")),
                            QVariant(QStringLiteral("abc")),
                            QVariant(1e300),
                            QVariant(0.0),
                            QVariant(-0.0),
                            QVariant(-2.5),
                            QVariant(),
                            QVariant(1.0)};
  for (int n = 0; n < firma.faktury.size(); ++n)
    testsupport::ExecuteAsStored(Db(), QStringLiteral("UPDATE faktury SET waluta_kurs = ? WHERE id = ?"),
                                 {kursy[n % 10], firma.faktury[n]});
  // 24,000 lines over the invoices: first a run of distinct prices, then a
  // few hundred repeated ones, then prices of 16 and 17 characters.
  testsupport::ExecuteAsStored(
      Db(), QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 23999), "
                "f(k, id) AS (SELECT row_number() OVER (ORDER BY id) - 1, id FROM faktury) "
                "INSERT INTO faktury_pola (kat, nazwa, ilosc, brutto, vat, upust) "
                "SELECT f.id, 'seria', 1 + i % 3, CASE WHEN i < 6000 THEN printf('%d,%02d', 10 + i, i % 100) "
                "WHEN i < 20000 THEN printf('%d,%02d', 1 + (i * 7919) % 300, (i * 31) % 100) "
                "WHEN i % 2 = 0 THEN printf('%012d,%03d', 1 + i % 7, i % 1000) "
                "ELSE printf('%013d,%03d', 1 + i % 7, i % 1000) END, "
                "CASE i % 4 WHEN 0 THEN '23' WHEN 1 THEN '8' WHEN 2 THEN 'zw.' ELSE '5' END, "
                "CASE WHEN i % 5 = 0 THEN 2.5 ELSE 0 END "
                "FROM n JOIN f ON f.k = (i * 37) % (SELECT COUNT(*) FROM faktury)"));
  for (int mode : {0, 1, 2}) {
    dluznicymixed::SetMode(Db(), mode);
    vb::MsgBoxCapture boxes;
    ExpectEveryInvoiceAsItsSumQuery(mode);
    for (int rodzaj : {0, 1}) {
      const QList<dluznicy::Dluznik> list = dluznicy::LoadDluznicy(Db(), rodzaj, dluznicymixed::Now());
      const QList<dluznicy::Dluznik> expected = ReferenceList(Db(), rodzaj);
      ASSERT_EQ(list.size(), expected.size()) << "mode " << mode << " kind " << rodzaj;
      ASSERT_GT(list.size(), rodzaj == 0 ? 3 : 0);
      for (qsizetype i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " kind " << rodzaj << " row " << i);
        EXPECT_EQ(list[i].id, expected[i].id);
        EXPECT_EQ(list[i].ilosc, expected[i].ilosc);
        EXPECT_TRUE(Same(list[i].kwota, expected[i].kwota));
        EXPECT_TRUE(Same(list[i].zaplacono, expected[i].zaplacono));
      }
    }
    EXPECT_TRUE(boxes.Calls().isEmpty());
  }
}

// Without the lines every invoice counts as zeros, as each one did through
// its own failed sum query; the message comes once, not once per invoice.
TEST_F(DluznicySumy, AFailedReadShowsOneMessageAndCountsEveryInvoiceAsZeros) {
  Db().Execute(QStringLiteral("ALTER TABLE faktury_pola RENAME TO faktury_pola_stare"));
  vb::MsgBoxCapture boxes;
  EXPECT_TRUE(DBGetSumy(Db(), QStringLiteral("id > ?"), {0}).isEmpty());
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("DBGetSumRs Error! \r\n")));
  boxes.Clear();
  const QList<dluznicy::Dluznik> list = dluznicy::LoadDluznicy(Db(), 0, dluznicymixed::Now());
  EXPECT_EQ(boxes.Calls().size(), 1);
  const QList<dluznicy::Dluznik> expected = ReferenceList(Db(), 0);
  EXPECT_GT(boxes.Calls().size(), 10);
  ASSERT_EQ(list.size(), expected.size());
  for (qsizetype i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].id, expected[i].id);
    EXPECT_EQ(list[i].kwota, expected[i].kwota);
  }
}

TEST_F(DluznicySumy, TheListPaneAndWindowEqualThePerInvoicePath) {
  for (int mode : {0, 1, 2}) {
    dluznicymixed::SetMode(Db(), mode);
    for (int rodzaj : {0, 1}) {
      const QList<dluznicy::Dluznik> list = dluznicy::LoadDluznicy(Db(), rodzaj, dluznicymixed::Now());
      const QList<dluznicy::Dluznik> expected = ReferenceList(Db(), rodzaj);
      ASSERT_EQ(list.size(), expected.size()) << "mode " << mode << " kind " << rodzaj;
      ASSERT_GT(list.size(), rodzaj == 0 ? 3 : 0);
      for (qsizetype i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " kind " << rodzaj << " row " << i);
        EXPECT_EQ(list[i].id, expected[i].id);
        EXPECT_EQ(list[i].nazwisko, expected[i].nazwisko);
        EXPECT_EQ(list[i].miejscowosc, expected[i].miejscowosc);
        EXPECT_EQ(list[i].ilosc, expected[i].ilosc);
        EXPECT_TRUE(Same(list[i].kwota, expected[i].kwota));
        EXPECT_EQ(list[i].zaplacono, expected[i].zaplacono);
      }
      // Every contractor's pane and window, a debtor or not.
      for (qint64 k : firma.kontrahenci) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " kind " << rodzaj << " contractor " << k);
        const ReferenceDebtor r = ReferenceOf(Db(), rodzaj, k);
        const dluznicy::Szczegoly s = dluznicy::LoadSzczegoly(Db(), rodzaj, k, dluznicymixed::Now());
        EXPECT_TRUE(Same(s.zadluzenie, r.zadluzenie));
        EXPECT_EQ(s.wplaty, r.wplaty);
        EXPECT_EQ(s.faktury, r.pane);
        const dluznicy::Faktury f = dluznicy::LoadFaktury(Db(), rodzaj, k, dluznicymixed::Now());
        EXPECT_TRUE(Same(f.brutto, r.brutto));
        EXPECT_EQ(f.wplaty, r.windowWplaty);
        ASSERT_EQ(f.rows.size(), r.rows.size());
        for (qsizetype i = 0; i < f.rows.size(); ++i) {
          EXPECT_EQ(f.rows[i].id, r.rows[i].id);
          EXPECT_EQ(f.rows[i].cells, r.rows[i].cells);
        }
      }
    }
  }
}

}  // namespace
