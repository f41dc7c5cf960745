// The invoice editor's reads and the working copy of the payments, on a new
// company file with the shared invoice fixture.
#include <gtest/gtest.h>

#include <QFile>

#include "../database/newcompany.h"
#include "faktury_fixture.h"
#include "invoices/faktury_edit_data.h"

using namespace fakturyedit;

namespace {

class FakturyEditData : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = newcompany::Create();
    ASSERT_TRUE(db_);
    firm_ = fakturyfixture::Build(*db_);
  }
  qint64 Payments(qint64 id) {
    return db_->Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury_wplaty WHERE id_faktura = ?"), {id})
        .toLongLong();
  }
  std::unique_ptr<db::Database> db_;
  fakturyfixture::Firm firm_;
};

TEST_F(FakturyEditData, LoadsHeaderAndLinesInRowOrder) {
  const StoredInvoice f = LoadInvoice(*db_, firm_.sprzedaz);
  EXPECT_EQ(f.numer, QStringLiteral("FV 1/2024"));
  EXPECT_EQ(f.rodzaj, 0);
  EXPECT_FALSE(f.szablon);
  EXPECT_EQ(f.dataSprzedazy, QDate(2024, 3, 1));
  EXPECT_EQ(f.terminZaplaty, QDate(2024, 3, 15));
  EXPECT_EQ(f.waluta.kurs, 1.0);
  EXPECT_EQ(f.wplaty, 150.0);
  EXPECT_EQ(f.kontrahent.Id, QString::number(firm_.kontrahent));
  EXPECT_EQ(f.osobaFirmy, QStringLiteral("Cyran"));
  EXPECT_EQ(f.kontrahent.Osoba, QStringLiteral("Jan Nowak"));
  EXPECT_EQ(f.kontoNumer, QStringLiteral("12 3456"));
  ASSERT_EQ(f.lines.size(), 2);
  EXPECT_EQ(f.lines[0].nazwa, QStringLiteral("Śruba M8"));
  EXPECT_EQ(f.lines[0].brutto, 12.3);  // "12,3" read with the decimal comma
  EXPECT_EQ(f.lines[0].idTowar, QString::number(firm_.towar));
  EXPECT_EQ(f.lines[1].idTowar, QString());

  // A purchase swaps the persons; the EUR correction keeps its rate.
  const StoredInvoice z = LoadInvoice(*db_, firm_.zakup);
  EXPECT_EQ(z.osobaFirmy, QStringLiteral("Jan Nowak"));
  const StoredInvoice k = LoadInvoice(*db_, firm_.korekta);
  EXPECT_TRUE(k.korekta);
  EXPECT_EQ(k.waluta.kurs, 4.5);
  EXPECT_EQ(k.korektaNumer, QStringLiteral("KOR 1/2024"));
  EXPECT_EQ(k.lines[0].korektaIlosc.toDouble(), 2.0);
  EXPECT_EQ(k.lines[0].korektaBrutto, 12.3);
}

TEST_F(FakturyEditData, ContractorMinusOneAndMissingRow) {
  db_->Execute(QStringLiteral("UPDATE faktury SET id_kontrahent = -1 WHERE id = ?"), {firm_.proforma});
  EXPECT_EQ(LoadInvoice(*db_, firm_.proforma).kontrahent.Id, QString());
  try {
    LoadInvoice(*db_, 99999);
    FAIL() << "no error";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.Number(), db::errNoCurrentRecord);
  }
}

TEST_F(FakturyEditData, PersonsInPolishOrder) {
  QStringList names;
  for (const Osoba& o : LoadOsoby(*db_)) names << o.nazwisko;
  EXPECT_EQ(names, (QStringList{"Cyran", QStringLiteral("Ćwik"), QStringLiteral("Dąb")}));
  const QList<Konto> konta = LoadKonta(*db_);
  ASSERT_EQ(konta.size(), 1);
  EXPECT_EQ(konta[0].numer, QStringLiteral("12 3456"));
}

TEST_F(FakturyEditData, PaymentCopiesUnderAFreshNegativeId) {
  // Rows a broken run left under -1 and -2 never join the open invoice.
  fakturyfixture::Payment(*db_, -1, 7, QDate(2024, 1, 1));
  fakturyfixture::Payment(*db_, -2, 7, QDate(2024, 1, 1));
  const qint64 id = CopyPayments(*db_, firm_.sprzedaz);
  EXPECT_EQ(id, -3);
  EXPECT_EQ(Payments(id), 2);
  EXPECT_EQ(Payments(firm_.sprzedaz), 2);
  EXPECT_DOUBLE_EQ(
      db_->Scalar(QStringLiteral("SELECT SUM(kwota) FROM faktury_wplaty WHERE id_faktura = ?"), {id})
          .toDouble(),
      150.0);
  DeletePaymentCopies(*db_, id);
  EXPECT_EQ(Payments(id), 0);
  EXPECT_EQ(Payments(firm_.sprzedaz), 2);
  EXPECT_EQ(Payments(-1), 1);
  // Without payments an id is still drawn, and a clean table gives -1.
  db_->Execute(QStringLiteral("DELETE FROM faktury_wplaty WHERE id_faktura < 0"));
  EXPECT_EQ(CopyPayments(*db_, firm_.proforma), -1);
}

TEST_F(FakturyEditData, FirmFileForTheWalkThrough) {
  // Kept as a build artefact: attach it in the login window to try the editor.
  const QString target = QStringLiteral("faktury_edit_firma.zvd");
  QFile::remove(target);
  EXPECT_TRUE(QFile::copy(db_->Path(), target));
}

}  // namespace
