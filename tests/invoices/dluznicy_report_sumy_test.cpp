// The overdue invoices report reads its invoices' totals in one pass: its
// debtors, their totals and every row equal, under every summation mode and
// for all contractors or one, what the per-invoice path gives (each
// invoice's totals through DBGetSumRs, as the report read them before),
// which stays here as the reference.
#include <gtest/gtest.h>

#include <QHash>
#include <algorithm>
#include <optional>

#include "../database/newcompany.h"
#include "../registers/dluznicy_mixed_fixture.h"
#include "invoices/faktury_raporty_data.h"
#include "invoices/faktury_raporty_values.h"
#include "invoices/faktury_sumy.h"
#include "platform/crlf.h"
#include "platform/msgbox.h"

namespace {



// Both sides are compared as printed text, so the reference has to format its amounts with two
// decimals as well.
QString Amount(double v) { return vb::Format(v, QStringLiteral("0.00")); }

QString Day(const QVariant& v) {
  return v.isNull() ? QString() : vb::FormatDate(v.toDateTime().date(), QStringLiteral("dd.mm.yyyy"));
}

// The report's debtors as the per-invoice path gathered them.
QList<Dluznik> Reference(db::Database& db, int rodzaj, qint64 kontrahentId) {
  // Picks the invoices that have a payment date which is not before the issue date and has already
  // come, leaving out pro formas and templates.
  QString sql = QStringLiteral(
      "SELECT id, numer, data_wystawienia, termin_zaplaty, id_kontrahent, wplaty, waluta_kurs FROM faktury "
      "WHERE COALESCE(is_termin, 0) <> 0 AND termin_zaplaty >= data_wystawienia AND termin_zaplaty <= ? AND "
      "rodzaj = ? AND COALESCE(proforma, 0) = 0 AND COALESCE(szablon, 0) = 0");
  // The same moment is passed to the report under test, so both sides agree on what is overdue.
  QVariantList params = {dluznicymixed::Now(), rodzaj};
  // Contractor 0 stands for all of them, so the filter is added only for a real id.
  if (kontrahentId != 0) {
    sql += QStringLiteral(" AND id_kontrahent = ?");
    params << kontrahentId;
  }
  // Newest first, with the id settling equal dates. The rows of each debtor are appended in this
  // order and keep it in the result.
  sql += QStringLiteral(" ORDER BY data_wystawienia DESC, id");
  // Running totals of one contractor, kept as numbers for adding and sorting; the texts in `d` are
  // completed at the end.
  struct Suma {
    qint64 kontrahent = 0;
    double dlug = 0, wplaty = 0;
    qint64 ile = 0;
    Dluznik d;
  };
  QList<Suma> sumy;
  db::RecordsetPtr rs = db.OpenRecordset(sql, params);
  for (; !rs->Eof(); rs->MoveNext()) {
    // An invoice without a contractor, or with one whose record is gone, belongs to no debtor and
    // is left out.
    if (rs->Field(4).isNull()) continue;
    const qint64 kid = rs->Field(4).toLongLong();
    db::RecordsetPtr k = db.OpenRecordset(
        QStringLiteral(
            "SELECT nazwisko, kod, miejscowosc, ulica, nip, tel, kom FROM kontrahenci WHERE id = ?"),
        {kid});
    if (k->Eof()) continue;
    db::RecordsetPtr suma = DBGetSumRs(db, rs->Field(0).toLongLong());
    const double bruttoZl = vb::R2(fakturyraporty::Liczba(suma->Field(QStringLiteral("waluta_wartosc_brutto"))));
    const double brutto = fakturyraporty::Liczba(suma->Field(QStringLiteral("wartosc_brutto")));
    const double wplaty = fakturyraporty::Liczba(rs->Field(5));
    // Paid or overpaid invoices drop out here. The comparison is made in the invoice's own
    // currency, before any rounding to złoty.
    if (!(brutto > wplaty)) continue;
    // The gross and the payment are each rounded in złoty before they are subtracted. At a rate of
    // 4, a gross of 100 with 30 paid gives 400,00 - 120,00 = 280,00.
    const double wplatyZl = vb::R2(wplaty * fakturyraporty::Kurs(rs->Field(6)));
    const double dlug = vb::R2(bruttoZl - wplatyZl);
    const QDate termin = rs->Field(3).toDateTime().date();
    // The days run from the due date to today, so an overdue invoice has a positive number and one
    // due today has 0.
    const DluznicyFaktura f{NzStr(rs->Field(1)), Day(rs->Field(2)),
                            Day(rs->Field(3)),   QString::number(termin.daysTo(dluznicymixed::Now().date())),
                            Amount(dlug),        Amount(wplatyZl)};
    auto it = std::find_if(sumy.begin(), sumy.end(), [&](const Suma& s) { return s.kontrahent == kid; });
    if (it == sumy.end()) {
      Suma s;
      s.kontrahent = kid;
      auto c = [&](int i) { return NzStr(k->Field(i)); };
      QString blok = c(0) + Crlf() + c(1) + u' ' + c(2) + QStringLiteral(", ") + c(3) + Crlf() +
                     QStringLiteral("NIP: ") + c(4) + Crlf() + QStringLiteral("tel.:") + c(5) +
                     QStringLiteral(", kom.: ") + c(6);
      // A semicolon separates the parts of the sort key built below, so the block must not contain
      // one: "Y; sp. z o.o." becomes "Y. sp. z o.o."
      s.d.blok = blok.replace(u';', u'.');
      sumy.append(s);
      // Appending can move the list's storage, so the iterator is taken anew.
      it = sumy.end() - 1;
    }
    // Rounded after every addition, which keeps binary fractions from building up in the totals.
    it->dlug = vb::R2(it->dlug + dlug);
    it->wplaty = vb::R2(it->wplaty + wplatyZl);
    ++it->ile;
    it->d.faktury << f;
  }
  // Settles equal debts by comparing text, not numbers: payments of 9 come before payments of 120,
  // because "9" is greater than "1". The contractor id in the key keeps two debtors from ever
  // being equal.
  auto reszta = [](const Suma& s) {
    return vb::CStr(s.wplaty) + u';' + QString::number(s.ile) + u';' + QString::number(s.kontrahent) + u';' +
           s.d.blok;
  };
  std::stable_sort(sumy.begin(), sumy.end(), [&](const Suma& a, const Suma& b) {
    if (a.dlug != b.dlug) return a.dlug > b.dlug;
    return reszta(a) > reszta(b);
  });
  QList<Dluznik> out;
  // Formatted only after the sort, which needs the debts as numbers.
  for (Suma& s : sumy) {
    s.d.dlug = Amount(s.dlug);
    s.d.wplaty = Amount(s.wplaty);
    out << s.d;
  }
  return out;
}

// Fills a newly created company with the mixed invoices for each test. The database is the global
// CurrentDatabase, so it is released again afterwards together with AppOptions.
class DluznicyReportSumy : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = newcompany::Create();
    ASSERT_TRUE(CurrentDatabase);
    firma = dluznicymixed::Fill(*CurrentDatabase);
  }
  void TearDown() override {
    AppOptions.reset();
    CurrentDatabase.reset();
  }
  dluznicymixed::Firma firma;
};

TEST_F(DluznicyReportSumy, TheReportEqualsThePerInvoicePath) {
  db::Database& db = *CurrentDatabase;
  // Goes through each summation mode, both invoice kinds, and all contractors together as well as
  // each one alone. The trace names the combination in which a difference appears.
  for (int mode : {0, 1, 2}) {
    dluznicymixed::SetMode(db, mode);
    for (int rodzaj : {0, 1}) {
      QList<qint64> kontrahenci = {0};
      kontrahenci << firma.kontrahenci;
      for (qint64 k : kontrahenci) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " kind " << rodzaj << " contractor " << k);
        vb::MsgBoxCapture boxes;
        const DluznicyPrintData data = fakturyraporty::LoadDluznicyPrintData(db, rodzaj, k, dluznicymixed::Now());
        const QList<Dluznik> expected = Reference(db, rodzaj, k);
        if (k == 0) {
          // Two empty lists would be equal too. The data must therefore give at least four debtors
          // for sales and one for purchases before the comparison means anything.
          ASSERT_GT(expected.size(), rodzaj == 0 ? 3 : 0);
        }
        // Stops on a different length, since the loop below uses one index for both lists. The
        // same holds for the rows of each debtor.
        ASSERT_EQ(data.dluznicy.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
          const Dluznik& got = data.dluznicy[i];
          EXPECT_EQ(got.blok, expected[i].blok);
          EXPECT_EQ(got.dlug, expected[i].dlug);
          EXPECT_EQ(got.wplaty, expected[i].wplaty);
          ASSERT_EQ(got.faktury.size(), expected[i].faktury.size());
          for (qsizetype r = 0; r < got.faktury.size(); ++r) {
            const DluznicyFaktura& a = got.faktury[r];
            const DluznicyFaktura& b = expected[i].faktury[r];
            // Compares the six texts of a row at once, so a failure prints both rows whole.
            EXPECT_EQ(QStringList({a.numer, a.wystawienia, a.termin, a.dni, a.dlug, a.wplaty}),
                      QStringList({b.numer, b.wystawienia, b.termin, b.dni, b.dlug, b.wplaty}));
          }
        }
        EXPECT_TRUE(boxes.Calls().isEmpty());
      }
    }
  }
}

}  // namespace
