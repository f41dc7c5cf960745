// The VAT-rate change of selected goods: net prices kept, gross prices
// recomputed from each item's old rate, all rows in one transaction.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "invoices/vatchange.h"
#include "platform/msgbox.h"
#include "shared/state.h"
#include "support/storedrows.h"
#include "support/testsupport.h"

namespace {

class VatChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = db::Database::Create(testsupport::TempDir() + QStringLiteral("/vat.zvd"));
    db::Database& d = *CurrentDatabase;
    d.Execute(QStringLiteral("CREATE TABLE opcje_vat (id INTEGER PRIMARY KEY AUTOINCREMENT, nazwa TEXT)"));
    d.Execute(QStringLiteral(
        "CREATE TABLE towar (id INTEGER PRIMARY KEY AUTOINCREMENT, nazwa TEXT, vat TEXT, brutto REAL, "
        "brutto_export REAL, marza REAL, stan REAL)"));
    for (const char* rate : {"23", "8", "zw"})
      d.Execute(QStringLiteral("INSERT INTO opcje_vat (nazwa) VALUES (?)"), {QString::fromUtf8(rate)});
  }
  void TearDown() override {
    CloseRecordset();
    CurrentDatabase.reset();
  }

  qint64 Add(const QVariant& vat, const QVariant& brutto, const QVariant& exportPrice) {
    testsupport::ExecuteAsStored(
        *CurrentDatabase,
        QStringLiteral(
            "INSERT INTO towar (nazwa, vat, brutto, brutto_export, marza, stan) VALUES ('x', ?, ?, ?, 7, 3)"),
        {vat, brutto, exportPrice});
    return CurrentDatabase->LastInsertId();
  }

  struct Row {
    QVariant vat, brutto, exportPrice, marza, stan;
  };
  Row Read(qint64 id) {
    db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
        QStringLiteral("SELECT vat, brutto, brutto_export, marza, stan FROM towar WHERE id = ?"), {id});
    // As stored: a price kept as text stays the text it was.
    Row row{rs->StoredField(0), rs->StoredField(1), rs->StoredField(2), rs->StoredField(3),
            rs->StoredField(4)};
    CloseRecordset(rs);
    return row;
  }
};

TEST_F(VatChangeTest, GrossPricesFollowTheNewRateAtTheSameNet) {
  struct Case {
    const char* oldRate;
    double brutto, exportPrice;
    const char* newRate;
    double newBrutto, newExport;
  } cases[] = {
      {"23", 123.00, 246.00, "8", 108.00, 216.00},
      {"23", 10.00, 12.30, "8", 10.0 * 100 / 123 * 1.08, 10.8},  // stored unrounded: 8,7804878...
      {"zw", 100.00, 50.00, "23", 123.00, 61.50},                // a label counts 0 %
      {"8", 108.00, 0.00, "zw", 100.00, 0.00},                   // the net becomes the gross
      {"", 100.00, 10.00, "8", 108.00, 10.80},                   // no rate at all counts 0 %
      {"23", 99.99, 1.23, "23", 99.99, 1.23},                    // the same rate changes nothing
  };
  QList<qint64> ids;
  for (const Case& c : cases) ids << Add(QString::fromUtf8(c.oldRate), c.brutto, c.exportPrice);
  const qint64 untouched = Add(QStringLiteral("23"), 123.0, 123.0);

  for (int i = 0; i < 6; ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(vatchange::ZmienStawke(*CurrentDatabase, {ids[i]}, QString::fromUtf8(c.newRate)), 1);
    const Row row = Read(ids[i]);
    SCOPED_TRACE(c.oldRate);
    EXPECT_EQ(row.vat.toString(), QString::fromUtf8(c.newRate));
    EXPECT_NEAR(row.brutto.toDouble(), c.newBrutto, 1e-9);
    EXPECT_NEAR(row.exportPrice.toDouble(), c.newExport, 1e-9);
    EXPECT_DOUBLE_EQ(row.marza.toDouble(), 7);
    EXPECT_DOUBLE_EQ(row.stan.toDouble(), 3);
  }
  EXPECT_NEAR(Read(ids[1]).brutto.toDouble(), 8.78048780487805, 1e-12);
  EXPECT_EQ(Read(untouched).vat.toString(), QStringLiteral("23"));
  EXPECT_DOUBLE_EQ(Read(untouched).brutto.toDouble(), 123);
}

TEST_F(VatChangeTest, EachRowFromItsOwnOldRateAndEmptyPricesStayEmpty) {
  const qint64 a = Add(QStringLiteral("23"), 123.0, QVariant());
  const qint64 b = Add(QStringLiteral("8"), 108.0, 216.0);
  const qint64 gone = 999;
  EXPECT_EQ(vatchange::ZmienStawke(*CurrentDatabase, {a, gone, b}, QStringLiteral("5")), 2);
  EXPECT_NEAR(Read(a).brutto.toDouble(), 105, 1e-9);
  EXPECT_TRUE(Read(a).exportPrice.isNull());
  EXPECT_NEAR(Read(b).brutto.toDouble(), 105, 1e-9);
  EXPECT_NEAR(Read(b).exportPrice.toDouble(), 210, 1e-9);
}

// An older file kept some prices as text in their number columns, in the
// Polish form the program writes ("12,30"): the change reads them as the
// prices they are, where a reading of its own took them for 0 and stored a
// gross of 0.
TEST_F(VatChangeTest, APriceStoredAsTextIsReadAsThePriceItIs) {
  struct Case {
    const char* brutto;
    const char* exportPrice;
    double newBrutto, newExport;
  } cases[] = {
      {"123,00", "24,6", 108.00, 21.60},
      {"1,23E+2", "246", 108.00, 216.00},  // an exponent, and digits alone
      {"", "abc", 0.00, 0.00},             // no number: left as it is stored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.brutto);
    const qint64 id =
        Add(QStringLiteral("23"), QString::fromUtf8(c.brutto), QString::fromUtf8(c.exportPrice));
    EXPECT_EQ(Read(id).brutto.typeId(), QMetaType::QString);  // the fixture keeps the text
    EXPECT_EQ(vatchange::ZmienStawke(*CurrentDatabase, {id}, QStringLiteral("8")), 1);
    EXPECT_NEAR(Read(id).brutto.toDouble(), c.newBrutto, 1e-9);
    EXPECT_NEAR(Read(id).exportPrice.toDouble(), c.newExport, 1e-9);
  }
}

// A failure part-way leaves every row as it was.
TEST_F(VatChangeTest, AFailedChangeLeavesAllGoodsAsTheyWere) {
  const qint64 a = Add(QStringLiteral("23"), 123.0, 123.0);
  const qint64 b = Add(QStringLiteral("23"), 246.0, 246.0);
  CurrentDatabase->Execute(
      QStringLiteral("CREATE TRIGGER stop BEFORE UPDATE ON towar WHEN OLD.brutto > 200 BEGIN SELECT "
                     "RAISE(ABORT, 'zablokowane'); END"));
  EXPECT_THROW(vatchange::ZmienStawke(*CurrentDatabase, {a, b}, QStringLiteral("8")), db::Error);
  EXPECT_EQ(Read(a).vat.toString(), QStringLiteral("23"));
  EXPECT_DOUBLE_EQ(Read(a).brutto.toDouble(), 123);

  // The window reports it and stays open.
  ChangeTaxForm form({a, b});
  form.Combo1->setCurrentIndex(1);
  vb::MsgBoxCapture box;
  form.Command1_Click();
  ASSERT_EQ(box.Calls().size(), 1);
  EXPECT_TRUE(box.LastPrompt().startsWith(QStringLiteral("Wystąpił nieoczekiwany błąd!")));
  EXPECT_EQ(form.result(), 0);
  EXPECT_DOUBLE_EQ(Read(a).brutto.toDouble(), 123);
}

TEST_F(VatChangeTest, TheWindowChangesTheSelectedGoods) {
  const qint64 a = Add(QStringLiteral("23"), 123.0, 123.0);
  const qint64 b = Add(QStringLiteral("23"), 123.0, 123.0);
  ChangeTaxForm form({b});
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Zmień VAT"));
  ASSERT_EQ(form.Combo1->count(), 3);
  EXPECT_EQ(form.Combo1->currentText(), QStringLiteral("23"));
  EXPECT_FALSE(form.Combo1->isEditable());
  form.Combo1->setCurrentIndex(1);
  vb::MsgBoxCapture box;
  form.Command1->click();
  EXPECT_TRUE(box.Calls().isEmpty());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_NEAR(Read(b).brutto.toDouble(), 108, 1e-9);
  EXPECT_EQ(Read(b).vat.toString(), QStringLiteral("8"));
  EXPECT_DOUBLE_EQ(Read(a).brutto.toDouble(), 123);

  // With nothing selected nothing is written, and the window still closes.
  ChangeTaxForm empty(QList<qint64>{});
  empty.Command1->click();
  EXPECT_EQ(empty.result(), QDialog::Accepted);
  EXPECT_EQ(Read(a).vat.toString(), QStringLiteral("23"));

  // Without rates there is nothing to choose and nothing to save.
  CurrentDatabase->Execute(QStringLiteral("DELETE FROM opcje_vat"));
  ChangeTaxForm none({a});
  EXPECT_EQ(none.Combo1->count(), 0);
  EXPECT_FALSE(none.Command1->isEnabled());
}

}  // namespace
