// The invoice list and the VAT register over a month one of whose invoices
// an older file stored with a line price or quantity kept as text: a price
// spelt with a point ("12.30") enters at the number it spells; a price or a
// quantity that is no number ("abc"), and a line of 9e999, enter with the
// mark in their row and in the month's totals, which would hold them, never
// as 0,00 nor left out. Both are read back from the PDF they print.
#include <gtest/gtest.h>

#include <QDate>
#include <QStandardPaths>
#include <QStringList>
#include <optional>

#include "invoices/faktury_page_data.h"
#include "invoices/faktury_raporty_data.h"
#include "invoices/rejestr_vat_data.h"
#include "platform/msgbox.h"
#include "rejestr_vat_fixture.h"
#include "reports/report_fixture.h"
#include "support/printout_texts.h"
#include "support/storedrows.h"
#include "support/testsupport.h"

namespace {

using rejestrtest::RejestrVatTest;

struct Planted {
  const char* name;
  const char* sql;  // run on the planted invoice's lines (its id bound)
  bool usable;      // the invoice reads as 1 x 12,30 (10,00 net at 23 %)
};

const Planted kPlanted[] = {
    {"price_with_a_point", "UPDATE faktury_pola SET brutto = '12.30' WHERE kat = ?", true},
    {"price_no_number", "UPDATE faktury_pola SET brutto = 'abc' WHERE kat = ?", false},
    {"quantity_no_number", "UPDATE faktury_pola SET ilosc = 'abc' WHERE kat = ?", false},
    {"price_past_every_number", "UPDATE faktury_pola SET brutto = '9e999' WHERE kat = ?", false},
    {"quantity_past_every_number", "UPDATE faktury_pola SET ilosc = 9e999 WHERE kat = ?", false},
};

const QString kMark = QStringLiteral("poza zakresem");

class StoredLineTextsInLists : public RejestrVatTest, public ::testing::WithParamInterface<Planted> {
 protected:
  // An ordinary invoice and the planted one, both of March 2024 at 1 x 12,30
  // (the planted one paid in full); the planted one's id.
  qint64 StoreMonth() {
    Faktura(0, "1/03/24", QDate(2024, 3, 5), QDate(2024, 3, 5), 10, 12.3, "0",
            {L("Kabel", "1", "10,00", "23", "12,30")});
    const qint64 planted = Faktura(0, "2/03/24", QDate(2024, 3, 6), QDate(2024, 3, 6), 10, 12.3, "12,30",
                                   {L("Wtyczka", "1", "10,00", "23", "12,30")});
    testsupport::ExecuteAsStored(Db(), QString::fromLatin1(GetParam().sql), {planted});
    return planted;
  }

  // The printout's text as a PDF reader reads it.
  static QString Printed(VBReport& report, const QString& name) {
    const QString pdf = testsupport::ArtifactsDir() + "/" + name + "_" + GetParam().name + ".pdf";
    EXPECT_TRUE(reporttest::PrintToPdf(report, pdf));
    return testsupport::PdfRawText(pdf);
  }

  // The printout shows the planted invoice: at 12,30 beside the ordinary one
  // when its line reads, else at the mark, at least `marks` times, with no
  // total that leaves it out.
  static void ExpectPrintedAtItsNumberOrTheMark(VBReport& report, const QString& name, int marks) {
    const QString text = Printed(report, name);
    EXPECT_TRUE(text.contains("2/03/24")) << text.toStdString();
    testsupport::ExpectNoRawNumbers(text);
    if (GetParam().usable) {
      EXPECT_FALSE(text.contains(kMark)) << text.toStdString();
      EXPECT_TRUE(text.contains("24,60")) << text.toStdString();
    } else {
      EXPECT_GE(text.count(kMark), marks) << text.toStdString();
      EXPECT_FALSE(text.contains("24,60")) << text.toStdString();
    }
  }

  vb::MsgBoxCapture boxes;
};

TEST_P(StoredLineTextsInLists, TheVatRegisterEntersTheInvoiceAtItsNumberOrTheMark) {
  StoreMonth();
  const RejestrVatPrintData r = rejestrvat::LoadRejestrVatPrintData(Db(), 0, 3, 2024, "0");
  ASSERT_EQ(r.wpisy.size(), 2);
  const RejestrVatWpis& w = r.wpisy[1];
  EXPECT_EQ(w.numer, "2/03/24");
  const QStringList entry{w.brutto, w.vat, w.netto};
  const QStringList totals{r.razemBrutto, r.razemVat, r.razemNetto};
  if (GetParam().usable) {
    EXPECT_EQ(entry, QStringList({"12,30", "2,30", "10,00"}));
    EXPECT_EQ(totals, QStringList({"24,60", "4,60", "20,00"}));
  } else {
    EXPECT_EQ(entry, QStringList({kMark, kMark, kMark}));
    EXPECT_EQ(totals, QStringList({kMark, kMark, kMark}));
  }
  // The ordinary invoice keeps its values beside it.
  EXPECT_EQ(QStringList({r.wpisy[0].brutto, r.wpisy[0].vat, r.wpisy[0].netto}),
            QStringList({"12,30", "2,30", "10,00"}));

  std::unique_ptr<VBReport> report = RaportRejestrVat(0, 3, 2024);
  ASSERT_TRUE(report) << boxes.LastPrompt().toStdString();
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  // The entry's three values and its rate row's three, the month's three
  // totals and the 23 % summary's three.
  ExpectPrintedAtItsNumberOrTheMark(*report, "rejestr_vat", 12);
  EXPECT_EQ(boxes.Calls().size(), 0) << boxes.LastPrompt().toStdString();
}

TEST_P(StoredLineTextsInLists, TheInvoiceListEntersTheInvoiceAtItsNumberOrTheMark) {
  StoreMonth();
  const QDate od(2024, 3, 1), doDnia(2024, 3, 31);
  const ListaFakturPrintData l = fakturyraporty::LoadListaFakturPrintData(Db(), 0, od, doDnia, "");
  ASSERT_EQ(l.wiersze.size(), 2);
  const ListaFakturWiersz& w = l.wiersze[1];
  EXPECT_EQ(w.numer, "2/03/24");
  const QStringList row{w.netto, w.vat, w.brutto};
  const QStringList totals{l.razemNetto, l.razemVat, l.razemBrutto};
  if (GetParam().usable) {
    EXPECT_EQ(row, QStringList({"10,00", "2,30", "12,30"}));
    EXPECT_EQ(totals, QStringList({"20,00 zł", "4,60 zł", "24,60 zł"}));
  } else {
    for (const QString& value : row) EXPECT_TRUE(value.startsWith(kMark)) << value.toStdString();
    for (const QString& value : totals) EXPECT_TRUE(value.startsWith(kMark)) << value.toStdString();
  }

  std::unique_ptr<VBReport> report = RaportListaFaktur(0, od, doDnia, "");
  ASSERT_TRUE(report) << boxes.LastPrompt().toStdString();
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  ExpectPrintedAtItsNumberOrTheMark(*report, "lista_faktur", 6);
  EXPECT_EQ(boxes.Calls().size(), 0) << boxes.LastPrompt().toStdString();
}

// The invoices page's preview sums the lines through a row of the engine,
// which keeps no Not-a-Number: an unusable line must still come out as the
// mark there, never as 0,00 / 0,00 paid at "100%".
TEST_P(StoredLineTextsInLists, TheInvoicesPagePreviewShowsTheInvoiceAtItsNumberOrTheMark) {
  const qint64 planted = StoreMonth();
  const std::optional<fakturypage::Preview> p = fakturypage::LoadPreview(Db(), planted);
  ASSERT_TRUE(p);
  if (GetParam().usable) {
    EXPECT_EQ(p->nettoBrutto, "10,00 / 12,30");
    EXPECT_EQ(p->wplacono, "100%");
  } else {
    EXPECT_EQ(p->nettoBrutto, kMark + " / " + kMark);
    EXPECT_NE(p->wplacono, "100%");
  }
  EXPECT_EQ(boxes.Calls().size(), 0) << boxes.LastPrompt().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachStoredLine, StoredLineTextsInLists, ::testing::ValuesIn(kPlanted),
                         [](const ::testing::TestParamInfo<Planted>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
