// The printed invoice over values an older version stored out of every
// bound (a line of quantity 1e308, an infinite price, payments, a discount
// and a rate): the printout is built, and no text of it shows "Inf", "NaN"
// or a number of more than fifteen digits; the mark stands where such a
// value would.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <limits>

#include "invoice_fixture.h"
#include "invoices/print/fakturaprint.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"
#include "support/storedrows.h"

using namespace invoicetest;

namespace {

class FakturaPrintStoredTest : public InvoicePrintTest {};

QStringList ReportTexts(VBReport& report) {
  QStringList texts;
  for (int s = 0; s < report.SectionsCount(); ++s) {
    VBReportSection* section = report.Sections(s);
    for (int i = 0; i < section->GetTextBoxsCount(); ++i) texts << section->TextBoxs(i)->Text;
    for (int i = 0; i < section->GetLabelsCount(); ++i) texts << section->Labels(i)->Caption;
  }
  for (int t = 0; t < report.TablesCount(); ++t) {
    VBReportTable* table = report.Tables(t);
    for (int r = 0; r < table->GetRowsCount(); ++r)
      for (int c = 0; c < table->GetColsCount(); ++c) texts << table->CellText(r, c);
  }
  return texts;
}

TEST_F(FakturaPrintStoredTest, ValuesOutOfEveryBoundNeverPrintAsInfOrDigits) {
  const double inf = std::numeric_limits<double>::infinity();
  const qint64 id = AddExample();
  const struct {
    const char* what;
    QString sql;
    QVariantList params;
  } cases[] = {
      {"quantity",
       QStringLiteral("UPDATE faktury_pola SET ilosc = 1e308 WHERE rowid = (SELECT MIN(rowid) FROM "
                      "faktury_pola WHERE kat = ?)"),
       {id}},
      {"price", QStringLiteral("UPDATE faktury_pola SET brutto = '1e308' WHERE kat = ?"), {id}},
      // Texts an older version let into the price: none is a price, and no
      // printout fails on one ("Niezgodność typów" no more).
      {"price Inf", QStringLiteral("UPDATE faktury_pola SET brutto = 'Inf' WHERE kat = ?"), {id}},
      {"price NaN", QStringLiteral("UPDATE faktury_pola SET brutto = 'NaN' WHERE kat = ?"), {id}},
      {"price abc", QStringLiteral("UPDATE faktury_pola SET brutto = 'abc' WHERE kat = ?"), {id}},
      {"price 9e999", QStringLiteral("UPDATE faktury_pola SET brutto = '9e999' WHERE kat = ?"), {id}},
      {"payments",
       QStringLiteral("UPDATE faktury SET wplaty = ?, zaplacono_ile = ? WHERE id = ?"),
       {inf, inf, id}},
      // An infinite discount is no discount: no note naming it, no line
      // worked out from it.
      {"discount", QStringLiteral("UPDATE faktury_pola SET upust = ? WHERE kat = ?"), {inf, id}},
      {"rate",
       QStringLiteral("UPDATE faktury SET waluta_kurs = ?, waluta_symbol = 'EUR' WHERE id = ?"),
       {inf, id}},
  };
  static const QRegularExpression raw(QStringLiteral("\\b(inf|nan)\\b|[0-9]{16}|E\\+[0-9]{2}"),
                                      QRegularExpression::CaseInsensitiveOption);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ExecuteAsStored(*CurrentDatabase, c.sql, c.params);
    vb::MsgBoxCapture boxes;
    std::optional<OwnedReports> reports =
        BuildFakturaReports(QString::number(id), 1, 0, 0, DefaultTemplate());
    ASSERT_TRUE(reports.has_value()) << boxes.LastPrompt().toStdString();
    ASSERT_FALSE(reports->empty());
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    for (const QString& text : ReportTexts(*reports->front()))
      EXPECT_FALSE(raw.match(text).hasMatch()) << text.toStdString();
  }
}

// A line price an older file kept with a point ("23.99") prints as the
// price it spells, never as 0,00.
TEST_F(FakturaPrintStoredTest, APriceKeptWithAPointPrintsAsThePriceItSpells) {
  const qint64 id = AddExample();
  testsupport::ExecuteAsStored(
      *CurrentDatabase,
      QStringLiteral(
          "UPDATE faktury_pola SET brutto = '23.99' WHERE rowid = (SELECT MIN(rowid) FROM faktury_pola "
          "WHERE kat = ?)"),
      {id});
  vb::MsgBoxCapture boxes;
  std::optional<OwnedReports> reports = BuildFakturaReports(QString::number(id), 1, 0, 0, DefaultTemplate());
  ASSERT_TRUE(reports.has_value()) << boxes.LastPrompt().toStdString();
  ASSERT_FALSE(reports->empty());
  EXPECT_TRUE(ReportTexts(*reports->front()).contains(QStringLiteral("23,99")))
      << ReportTexts(*reports->front()).join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
