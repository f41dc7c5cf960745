// The printed invoice: the worked example filled, its payment block, foreign
// currency, the variants of kind and copies, the batch, the failures, and
// the printout on a 1200-dpi PDF printer read back with pdftotext.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

#include "controls/bluecommand.h"
#include "invoice_fixture.h"
#include "invoices/print/fakturaprint.h"
#include "invoices/print/selectprintdocument.h"
#include "reports/print_service.h"
#include "reports/printing.h"
#include "settings/kreator.h"
#include "shared/modal.h"
#include "support/printout_texts.h"
#include "support/testsupport.h"
#include "support/userinput.h"

using namespace invoicetest;

namespace {

// Checks the printout at two depths. The quick tests store an invoice in the current database,
// build report objects with BuildFakturaReports and read their sections and tables by names such
// as "top[0]", where the number is the copy. The slower ones run FakturaPrint through its modal
// windows to a PDF and read the text back. Build and One record a failed build and hand back an
// empty list or a null pointer, so a caller asserts the result before using it. Rows, options and
// the program folder are state the printout depends on, so a test sets them before it builds the
// report.
class FakturaPrintTest : public InvoicePrintTest {
 protected:
  // The batch built with the default template; asserts it was built and
  // that nothing was shown.
  static OwnedReports Build(const QString& ids, int o = 1, int k = 0, int d = 0) {
    // The capture has to exist before the build starts, so that a message the build shows is
    // recorded here and can be checked below.
    vb::MsgBoxCapture boxes;
    std::optional<OwnedReports> reports = BuildFakturaReports(ids, o, k, d, DefaultTemplate());
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_TRUE(reports.has_value());
    // A failed build has already been recorded as a test failure above. The empty list lets the
    // test carry on to its own assertion instead of dereferencing an empty optional.
    return reports ? std::move(*reports) : OwnedReports();
  }
  // Takes ownership of the first report out of the batch. A null pointer means that nothing was
  // built, which is why callers follow it with ASSERT_TRUE.
  static std::unique_ptr<VBReport> One(qint64 id, int o = 1, int k = 0, int d = 0) {
    OwnedReports reports = Build(QString::number(id), o, k, d);
    return reports.empty() ? nullptr : std::move(reports.front());
  }
  // Reads the whole row across the table's own column count, so comparing it with a list also
  // catches a missing or an extra column.
  static QStringList Row(const VBReportTable& t, int row) {
    QStringList cells;
    for (int c = 0; c < t.GetColsCount(); ++c) cells << t.CellText(row, c);
    return cells;
  }
};

// Pins each amount of the example down to the totals. The later tests vary one thing at a time on
// the same invoice and reuse these numbers, so a change to the example's lines has to be carried
// through them as well.
TEST_F(FakturaPrintTest, TheWorkedExampleFillsTheFirstCopy) {
  auto report = One(AddExample());
  ASSERT_TRUE(report);
  EXPECT_EQ(report->Title, "FAKTURA VAT NR 07/03/24");
  // This reference and those below point into the report that `report` owns, so they are valid as
  // long as it lives.
  const VBReportSection& top = *report->Sections("top[0]");
  EXPECT_EQ(top.TextBoxs(2)->Text, "FAKTURA VAT NR 07/03/24");
  EXPECT_EQ(top.TextBoxs(0)->Text, "Kraków 05.03.2024 r.");
  EXPECT_EQ(top.Labels(1)->Caption, "Oryginał");
  // The firm's stamp and its block carry the account chosen on the invoice.
  EXPECT_TRUE(top.TextBoxs(1)->Text.startsWith("Kolvane Test Sp. z o.o.\r\n30-001 Kraków, Floriańska 1"));
  EXPECT_TRUE(top.TextBoxs(1)->Text.contains("Konto: 10 1010 1010"));
  EXPECT_EQ(top.TextBoxs(3)->Text,
            "Kolvane Test Sp. z o.o.\r\n30-001 Kraków, Floriańska 1\r\nNIP: 676-000-00-00");
  EXPECT_EQ(top.TextBoxs(4)->Text,
            "Odbiorca Sp. z o.o.\r\n00-950 Warszawa, Marszałkowska 10\r\nNIP: 525-000-00-00");
  EXPECT_EQ(top.Labels(4)->Caption, "Data sprzedaży:");
  EXPECT_EQ(top.TextBoxs(5)->Text, "05.03.2024");
  EXPECT_EQ(top.TextBoxs(6)->Text, "przelew");
  EXPECT_EQ(top.TextBoxs(7)->Text, "19.03.2024");
  // An invoice in złoty leaves the currency note empty. The foreign currency test covers the
  // filled one.
  EXPECT_EQ(report->Sections("waluta[0]")->TextBoxs(0)->Text, "");

  const VBReportTable& items = *report->Tables("tabela_big[0]");
  // The row count is asserted first, since the rows are then read by fixed index.
  ASSERT_EQ(items.GetRowsCount(), 3);
  // The 10% discount takes the net price from 100,00 to 90,00, and 2 x 90,00 = 180,00 net, 41,40
  // VAT, 221,40 gross. The unit gross stays at 123,00, which is the price before the discount
  // (100,00 x 1,23). The discount note shares the cell with the name, divided from it by the
  // character with code 1.
  EXPECT_EQ(Row(items, 0),
            QStringList({"1",
                         QString("Usługa serwisowa") + QChar(1) +
                             "Do tej pozycji naliczono rabat 10%. Cena netto przed upustem:\u00A0100,00",
                         "", "szt.", "", "2", "90,00", "123,00", "180,00", "23", "41,40", "221,40"}));
  EXPECT_EQ(Row(items, 1), QStringList({"2", "Książka", "", "szt.", "", "1", "50,00", "54,00", "50,00", "8",
                                        "4,00", "54,00"}));
  EXPECT_EQ(Row(items, 2), QStringList({"3", "Kabel zasilający", "", "szt.", "", "3", "10,00", "12,30",
                                        "30,00", "23", "6,90", "36,90"}));
  // Rates in the order of their last line: 23, 8, 23 give 8, then 23.
  const VBReportTable& rates = *report->Tables("tabela_small[0]");
  ASSERT_EQ(rates.GetRowsCount(), 2);
  EXPECT_EQ(Row(rates, 0), QStringList({"50,00", "8", "4,00", "54,00"}));
  EXPECT_EQ(Row(rates, 1), QStringList({"210,00", "23", "48,30", "258,30"}));
  const VBReportSection& razem = *report->Sections("razem[0]");
  EXPECT_EQ(razem.Labels(0)->Caption, "Razem:\r\n\r\nw tym:");
  // The totals add up the two rate rows: 50,00 + 210,00 = 260,00 net, 4,00 + 48,30 = 52,30 VAT and
  // 312,30 gross.
  EXPECT_EQ(razem.TextBoxs(0)->Text, "260,00");
  EXPECT_EQ(razem.TextBoxs(1)->Text, "52,30");
  EXPECT_EQ(razem.TextBoxs(2)->Text, "312,30");
  const VBReportSection& bottom = *report->Sections("bottom[0]");
  EXPECT_EQ(bottom.Labels(0)->Caption, "Zapłacono:");
  EXPECT_EQ(bottom.TextBoxs(0)->Text, "100,00 zł");
  EXPECT_EQ(bottom.TextBoxs(1)->Text, "sto złotych 00/100");
  EXPECT_EQ(bottom.Labels(2)->Caption, "Pozostało do zapłaty:");
  // The rest is the gross total less the payment: 312,30 - 100,00 = 212,30. The words below have
  // to spell this rest and not the total.
  EXPECT_EQ(bottom.TextBoxs(2)->Text, "212,30 zł");
  EXPECT_EQ(bottom.TextBoxs(3)->Text, "dwieście dwanaście złotych 30/100");
  EXPECT_EQ(bottom.Labels(4)->Caption, "");  // no remarks, no "Uwagi:"
  const VBReportSection& podpisy = *report->Sections("podpisy[0]");
  EXPECT_EQ(podpisy.TextBoxs(0)->Text, "Jan Kowalski");
  EXPECT_EQ(podpisy.TextBoxs(1)->Text, "Anna Nowak");
}

// Compares the further copies with copy 0 field by field, so the contents themselves need checking
// just once, in the worked example. The remark is added to the invoice so that the "Uwagi:" block
// has something to repeat.
TEST_F(FakturaPrintTest, EveryCopyRepeatsTheFirstUnderItsOwnCaption) {
  auto report = One(AddExample({{"uwagi", "Płatne w terminie"}}), 1, 2, 0);
  ASSERT_TRUE(report);
  // One original and two copies make three sets of five sections: top, razem, bottom, podpisy and
  // waluta. A section added to the layout changes this number and belongs in the list of names
  // below too.
  ASSERT_EQ(report->SectionsCount(), 15);
  QStringList captions;
  for (int n = 0; n < 3; ++n) captions << report->Sections(QString("top[%1]").arg(n))->Labels(1)->Caption;
  EXPECT_EQ(captions, QStringList({"Oryginał", "Kopia", "Kopia"}));
  for (int n = 1; n < 3; ++n) {
    SCOPED_TRACE(n);
    const QString to = QString("[%1]").arg(n);
    for (const char* base : {"top", "razem", "bottom", "podpisy", "waluta"}) {
      const VBReportSection& a = *report->Sections(QString(base) + "[0]");
      const VBReportSection& b = *report->Sections(QString(base) + to);
      for (int i = 0; i < a.GetTextBoxsCount(); ++i) EXPECT_EQ(b.TextBoxs(i)->Text, a.TextBoxs(i)->Text);
      for (int i = 0; i < a.GetLabelsCount(); ++i)
        if (!(QString(base) == "top" && i == 1)) {
          EXPECT_EQ(b.Labels(i)->Caption, a.Labels(i)->Caption);
        }
    }
    for (const char* base : {"tabela_big", "tabela_small"}) {
      const VBReportTable& a = *report->Tables(QString(base) + "[0]");
      const VBReportTable& b = *report->Tables(QString(base) + to);
      // Asserted before the loop, because the rows of the copy are read up to the count of the
      // first one.
      ASSERT_EQ(b.GetRowsCount(), a.GetRowsCount());
      for (int r = 0; r < a.GetRowsCount(); ++r) EXPECT_EQ(Row(b, r), Row(a, r));
    }
  }
  EXPECT_EQ(report->Sections("bottom[2]")->TextBoxs(4)->Text, "Płatne w terminie");
  EXPECT_EQ(report->Sections("bottom[2]")->Labels(4)->Caption, "Uwagi:");
  // Only "Kopia": the one copy is captioned so.
  auto copy = One(AddExample(), 0, 1, 0);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Sections("top[0]")->Labels(1)->Caption, "Kopia");
  // With no plain copy ordered, the duplicate directly follows the original and so has index 1.
  auto duplicate = One(AddExample(), 1, 0, 1);
  ASSERT_TRUE(duplicate);
  EXPECT_EQ(duplicate->Sections("top[1]")->Labels(1)->Caption, "Duplikat");
}

// Four rows cover three layouts. The paid amount stands alone when the invoice is marked as paid
// and the payment covers the total. With any other payment the rest is printed too, even a rest of
// 0,00, and without a payment the whole total is due.
TEST_F(FakturaPrintTest, PaymentBlockInItsThreeCases) {
  struct Case {
    bool zaplacono;
    double wplaty;
    QStringList captions;  // labels 0, 2, 3
    QStringList texts;     // text boxes 0 to 3
  };
  // The second row pays the full 312,30 but lacks the paid mark, so "Pozostało do zapłaty:" still
  // appears with 0,00 zł. The third has the mark but pays 100, and the mark does not hide the
  // remaining 212,30.
  const std::vector<Case> cases = {
      {true, 312.30, {"Zapłacono:", "", ""}, {"312,30 zł", "trzysta dwanaście złotych 30/100", "", ""}},
      {false,
       312.30,
       {"Zapłacono:", "Pozostało do zapłaty:", "Słownie:"},
       {"312,30 zł", "trzysta dwanaście złotych 30/100", "0,00 zł", "zero złotych 00/100"}},
      {true,
       100,
       {"Zapłacono:", "Pozostało do zapłaty:", "Słownie:"},
       {"100,00 zł", "sto złotych 00/100", "212,30 zł", "dwieście dwanaście złotych 30/100"}},
      {false, 0, {"Do zapłaty:", "", ""}, {"312,30 zł", "trzysta dwanaście złotych 30/100", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wplaty);
    auto report = One(AddExample({{"is_zaplacono", c.zaplacono}, {"wplaty", c.wplaty}}));
    ASSERT_TRUE(report);
    const VBReportSection& b = *report->Sections("bottom[0]");
    EXPECT_EQ(QStringList({b.Labels(0)->Caption, b.Labels(2)->Caption, b.Labels(3)->Caption}), c.captions);
    EXPECT_EQ(
        QStringList({b.TextBoxs(0)->Text, b.TextBoxs(1)->Text, b.TextBoxs(2)->Text, b.TextBoxs(3)->Text}),
        c.texts);
    // This label introduces the first amount in words, which all the layouts print, so it stands
    // outside the table of cases.
    EXPECT_EQ(b.Labels(1)->Caption, "Słownie:");
  }
}

// Builds the same euro invoice under both values of the option. The option is set before each
// build, since it decides whether the rate, the currency signs on the items and the second amounts
// are printed.
TEST_F(FakturaPrintTest, ForeignCurrencyWithAndWithoutTheZlotyAmounts) {
  // No payment is stored, so the payment block takes its "Do zapłaty:" form and shows the whole
  // total in euro.
  const QVariantMap euro{{"waluta_kurs", 4.1},
                         {"waluta", "EUR (euro)"},
                         {"waluta_symbol", "EUR"},
                         {"waluta_tabela", "Tabela kursów nr 45/A/NBP/2024 z dnia 04.03.2024"},
                         {"wplaty", 0.0}};
  SetOption("waluta_calc", "1");
  auto report = One(AddExample(euro));
  ASSERT_TRUE(report);
  EXPECT_EQ(report->Sections("waluta[0]")->TextBoxs(0)->Text,
            "Waluta faktury: EUR (euro), kurs: 4,1 zł/1 EUR\r\nTabela kursów nr 45/A/NBP/2024 z dnia "
            "04.03.2024\r\n");
  // Counting lines from 0, section 2 is what follows the name and the address. On this invoice the
  // buyer's number is introduced by "ID-Nr:" where the złoty invoice has "NIP:".
  EXPECT_EQ(report->Sections("top[0]")->TextBoxs(4)->Text.section("\r\n", 2), "ID-Nr: 525-000-00-00");
  const VBReportTable& items = *report->Tables(0);
  EXPECT_EQ(items.CellText(0, 6), "90,00 €");
  EXPECT_EQ(items.CellText(0, 7), "123,00 €");
  EXPECT_EQ(items.CellText(0, 11), "221,40 €");
  // The rate is no amount, so it gets no currency sign even while its neighbours do.
  EXPECT_EQ(items.CellText(0, 9), "23");
  // VAT rows: złoty first (50 x 4,1 = 205), then the invoice currency.
  EXPECT_EQ(report->Tables(1)->CellText(0, 0), "205,00 zł\r\n50,00 €");
  // Totals: euro first, then złoty; the caption not bold in every copy.
  const VBReportSection& razem = *report->Sections("razem[0]");
  EXPECT_EQ(razem.Labels(0)->Caption, "Razem (€):\r\nRazem (zł):\r\n\r\nw tym:");
  EXPECT_FALSE(razem.Labels(0)->Font.Bold);
  // The two amounts share one text box on separate lines. The euro line is pinned exactly, while
  // for the złoty line just its sign at the end is checked.
  EXPECT_TRUE(razem.TextBoxs(0)->Text.startsWith("260,00 €\r\n")) << razem.TextBoxs(0)->Text.toStdString();
  EXPECT_TRUE(razem.TextBoxs(0)->Text.endsWith(" zł"));
  const VBReportSection& bottom = *report->Sections("bottom[0]");
  EXPECT_EQ(bottom.Labels(0)->Caption, "Do zapłaty:");
  EXPECT_EQ(bottom.TextBoxs(0)->Text, "312,30 €");
  EXPECT_TRUE(bottom.TextBoxs(1)->Text.endsWith("€ 30/100")) << bottom.TextBoxs(1)->Text.toStdString();

  // Without the conversion the note loses its rate and table, and the items and totals lose their
  // signs. The amount due still carries the euro sign, as the last check of this test shows.
  SetOption("waluta_calc", "0");
  // A copy is ordered as well, because the caption's weight differs between the original and the
  // copies.
  auto plain = One(AddExample(euro), 1, 1);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Sections("waluta[0]")->TextBoxs(0)->Text, "Waluta faktury: EUR (euro)\r\n");
  EXPECT_EQ(plain->Tables(0)->CellText(0, 6), "90,00");
  EXPECT_EQ(plain->Tables(1)->CellText(0, 0), "50,00");
  EXPECT_EQ(plain->Sections("razem[0]")->TextBoxs(2)->Text, "312,30");
  EXPECT_EQ(plain->Sections("razem[0]")->Labels(0)->Caption, "Razem:\r\n\r\nw tym:");
  EXPECT_TRUE(plain->Sections("razem[0]")->Labels(0)->Font.Bold);
  EXPECT_FALSE(plain->Sections("razem[1]")->Labels(0)->Font.Bold);  // the copies test the rate alone
  EXPECT_EQ(plain->Sections("bottom[0]")->TextBoxs(0)->Text, "312,30 €");
}

// Each variant changes one or two fields of the example, so a difference in the headings comes
// from those fields. The margin variant comes from a file in the program folder and not from the
// invoice.
TEST_F(FakturaPrintTest, KindsAndMarkers) {
  auto proforma = One(AddExample({{"proforma", true}}));
  ASSERT_TRUE(proforma);
  EXPECT_EQ(proforma->Title, "FAKTURA VAT PROFORMA NR 07/03/24");
  EXPECT_EQ(proforma->Sections("top[0]")->TextBoxs(2)->Text, "FAKTURA VAT PROFORMA NR 07/03/24");

  // A purchase swaps the parties: the other firm becomes the seller, its town stands beside the
  // date, and the user's own firm moves to the buyer's block. Turning `is_termin` off in the same
  // invoice also empties the due date and its label.
  auto purchase = One(AddExample({{"rodzaj", 1}, {"is_termin", false}}));
  ASSERT_TRUE(purchase);
  const VBReportSection& top = *purchase->Sections("top[0]");
  EXPECT_EQ(top.TextBoxs(2)->Text, "FAKTURA VAT ZAKUPU NR 07/03/24");
  EXPECT_EQ(top.Labels(4)->Caption, "Data otrzymania faktury:");
  EXPECT_EQ(top.TextBoxs(0)->Text, "Warszawa 05.03.2024 r.");
  EXPECT_EQ(top.TextBoxs(1)->Text, "");  // no stamp
  EXPECT_TRUE(top.TextBoxs(3)->Text.startsWith("Odbiorca Sp. z o.o."));
  EXPECT_TRUE(top.TextBoxs(4)->Text.startsWith("Kolvane Test Sp. z o.o."));
  EXPECT_EQ(top.Labels(6)->Caption, "");  // no due date
  EXPECT_EQ(top.TextBoxs(7)->Text, "");

  const QString program = testsupport::TempDir("program");
  // The temporary folder becomes the program folder before the marker is created in it, so the
  // marker does not touch the real one.
  platform::SetProgramFolder(program);
  QFile marker(program + "/marza.is");
  // The file is left empty, as its presence alone is enough to change the title.
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  auto margin = One(AddExample());
  ASSERT_TRUE(margin);
  EXPECT_EQ(margin->Title, "FAKTURA VAT MARŻA NR 07/03/24");
  // The marker changes the report's title but not the heading printed on the page, so the two are
  // checked apart.
  EXPECT_EQ(margin->Sections("top[0]")->TextBoxs(2)->Text, "FAKTURA VAT NR 07/03/24");

  // A sale date by its month only.
  auto month = One(AddExample({{"data_sprzedazy_mini", 1}}));
  ASSERT_TRUE(month);
  // The same sale date, 05.03.2024, is printed as the month's name and the year, without the day.
  EXPECT_EQ(month->Sections("top[0]")->TextBoxs(5)->Text, "marzec 2024");
}

// A template the user copied and changed, and one the user added, are
// offered by the print choice and printed from the user's files.
TEST_F(FakturaPrintTest, TheUsersOwnTemplatesAreOfferedAndPrinted) {
  const qint64 id = AddExample();
  // This copy keeps the shipped template's name and the next one gets a name of its own. Both have
  // to stay in scope until the last print below, which reads their files.
  testsupport::UserCopy changed("szablony/faktury/Domyslny.zvs", "faktura_nazwa FAKTURA VAT",
                                "faktura_nazwa FAKTURA WLASNA");
  testsupport::UserCopy added("szablony/faktury/Domyslny.zvs", "faktura_nazwa FAKTURA VAT",
                              "faktura_nazwa RACHUNEK", "szablony/faktury/Rachunek.zvs");
  SelectPrintDocument window;
  window.nId = QString::number(id);
  QStringList printed;
  // Stands in for the window's print action and builds the report straight from the path the
  // window hands over, which proves that the choice reaches the printout. An ASSERT here leaves
  // just the lambda. The heading is then missing from `printed`, and the final comparison fails.
  window.PrintFaktura = [&](const QString& ids, int o, int k, int d, bool, const QString& path) {
    vb::MsgBoxCapture boxes;
    std::optional<OwnedReports> reports = BuildFakturaReports(ids, o, k, d, path);
    ASSERT_TRUE(reports && !reports->empty()) << boxes.LastPrompt().toStdString();
    printed << reports->front()->Sections("top[0]")->TextBoxs(2)->Text;
  };
  window.show();
  QStringList names;
  for (int i = 0; i < window.Combo1->count(); ++i) names << window.Combo1->itemText(i);
  // Two entries and not three: the user's "Domyslny.zvs" takes the place of the shipped one of the
  // same name instead of being listed beside it.
  EXPECT_EQ(names, QStringList({"Domyslny.zvs", "Rachunek.zvs"}));
  EXPECT_EQ(window.Combo1->currentText(), "Domyslny.zvs");
  EXPECT_EQ(window.TemplatePath(), changed.Path());
  window.ButtonOk_Click();
  window.Combo1->setCurrentIndex(window.Combo1->findText("Rachunek.zvs"));
  EXPECT_EQ(window.TemplatePath(), added.Path());
  window.ButtonOk_Click();
  EXPECT_EQ(printed, QStringList({"FAKTURA WLASNA NR 07/03/24", "RACHUNEK NR 07/03/24"}));
  // The program folder's template is as it was shipped.
  EXPECT_TRUE(ReadTemplateFile(DefaultTemplate()).contains("faktura_nazwa FAKTURA VAT\r\n"));
}

// A batch is a list of ids divided by semicolons. It gives one report per invoice, or no reports
// at all once an id cannot be found.
TEST_F(FakturaPrintTest, ABatchIsAllOrNothing) {
  const qint64 a = AddExample();
  const qint64 b = AddInvoice("08/03/24", {{"Książka", 2, "54", "8", 0}});
  OwnedReports two = Build(QString("%1;%2").arg(a).arg(b));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1]->Title, "FAKTURA VAT NR 08/03/24");
  // Two books at 54 gross make 108,00. Sums left over from the first invoice would give 312,30 +
  // 108,00 = 420,30.
  EXPECT_EQ(two[1]->Sections("razem[0]")->TextBoxs(2)->Text, "108,00");  // the engine starts afresh
  EXPECT_EQ(PrintoutName({two[0].get(), two[1].get()}), "Dokumentów: 2");
  // An empty list of ids is no failure: Build still expects a result and no message, and the
  // result holds no reports.
  EXPECT_TRUE(Build("").empty());

  struct Case {
    QString ids;
    QString named;
  };
  // In the first case a good id comes before the unknown one, so a report could already have been
  // made for it, and the whole batch must still be refused. The second case is no number at all
  // and is named in the message as it was typed.
  for (const Case& c : std::vector<Case>{{QString("%1;999").arg(a), "999"}, {"abc", "abc"}}) {
    vb::MsgBoxCapture boxes;
    EXPECT_FALSE(BuildFakturaReports(c.ids, 1, 0, 0, DefaultTemplate()).has_value());
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(
        boxes.LastPrompt(),
        QString("Nie znaleziono faktury o identyfikatorze %1! Nic nie zostało wydrukowane.").arg(c.named));
  }
  // Ids past 16 and 32 bits.
  CurrentDatabase->Execute("UPDATE faktury SET id = 5000000000 WHERE id = ?", {b});
  // The lines refer to their invoice through `kat`, so they have to move to the new id together
  // with it. Otherwise the invoice would be found without its lines and the total of 108,00 would
  // be lost.
  CurrentDatabase->Execute("UPDATE faktury_pola SET kat = 5000000000 WHERE kat = ?", {b});
  OwnedReports big = Build("5000000000");
  ASSERT_EQ(big.size(), 1u);
  EXPECT_EQ(big[0]->Sections("razem[0]")->TextBoxs(2)->Text, "108,00");
}

// The number in the message tells at which step the build stopped. The failure must also give back
// no reports and show the message as a critical one.
TEST_F(FakturaPrintTest, FailuresNameTheStepAndPrintNothing) {
  struct Case {
    QString name;
    std::function<void()> prepare;
    int copies;
    QString templatePath;
    QString message;
  };
  const qint64 id = AddExample();
  const std::vector<Case> cases = {
      {"bad layout", [] {}, 1, testsupport::TempDir() + "/brak.zvs",
       "Wystąpił błąd przy generowaniu raportu!"},
      {"no copies", [] {}, 0, DefaultTemplate(),
       "FakturaPrint: 3; Zmienna obiektowa lub zmienna bloku With nie jest ustawiona"},
      {"a line without a unit",
       [id] { CurrentDatabase->Execute("UPDATE faktury_pola SET jm = NULL WHERE kat = ?", {id}); }, 1,
       DefaultTemplate(), "FakturaPrint: 8; Nieprawidłowe użycie wartości Null"},
      {"no payment method",
       [id] { CurrentDatabase->Execute("UPDATE faktury SET sposob = NULL WHERE id = ?", {id}); }, 1,
       DefaultTemplate(), "FakturaPrint: 6; Nieprawidłowe użycie wartości Null"},
      {"empty conversion option", [] { SetOption("waluta_calc", ""); }, 1, DefaultTemplate(),
       "FakturaPrint: 0; Niezgodność typów"},
  };
  // The order of the cases matters, because they share one invoice and `prepare` does not undo its
  // changes. The missing unit (step 8) is still there when the payment method is removed, and step
  // 6 is reported because it comes earlier. With those two swapped, the unit case would stop at
  // step 6 and fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    c.prepare();
    vb::MsgBoxCapture boxes;
    EXPECT_FALSE(BuildFakturaReports(QString::number(id), c.copies, 0, 0, c.templatePath).has_value());
    EXPECT_EQ(boxes.LastPrompt(), c.message);
    // The mask keeps the bits that hold the icon of a message box, so the buttons it offers do not
    // affect the comparison.
    EXPECT_EQ(boxes.Calls().last().buttons & 0x70, vb::vbCritical);
  }
}

// "Pokazuj przeliczenie na złotówki na fakturach walutowych" ticked in the
// first-settings wizard acts on the next EUR invoice printed in the same
// session, not only after the next login.
TEST_F(FakturaPrintTest, TheWizardsCurrencyOptionActsInTheSameSession) {
  // The option has to start switched off. Otherwise the printout below would pass without the
  // wizard having changed anything.
  ASSERT_EQ(AppOptions->GetOption("waluta_calc"), "0");
  {
    ModalCapture capture;
    // The answer is registered before the wizard opens, since ShowKreator is modal and the steps
    // have to run while it is on screen. The cast relies on the dialog's name being that of an
    // Opcje_kreator.
    capture.Answer("Opcje_kreator", [](QDialog& shown) {
      auto& w = static_cast<Opcje_kreator&>(shown);
      for (int step = 0; step < 4; ++step) userinput::Click(w.ButtonNext);
      // Confirms that four clicks reached the step with the currency box before it is ticked. A
      // failed ASSERT leaves just this lambda, not the whole test.
      ASSERT_EQ(w.CurrentStep, 4);
      userinput::Click(w.chWalutaCalc);
      EXPECT_TRUE(w.chWalutaCalc->isChecked());
      userinput::Click(w.ButtonNext);
    });
    vb::MsgBoxCapture boxes;
    ShowKreator("Kolvane Test Sp. z o.o.");
    EXPECT_TRUE(capture.Unanswered().isEmpty());
    EXPECT_EQ(boxes.Calls().size(), 1);  // the closing message
  }
  const QString pdf = testsupport::ArtifactsDir() + "/faktura_eur.pdf";
  // A file left by an earlier run would otherwise be read back as if this print had made it.
  QFile::remove(pdf);
  const auto printDialog = PrintToPdf(pdf);
  const qint64 id = AddExample({{"waluta_kurs", 4.2187},
                                {"waluta", "EUR (euro)"},
                                {"waluta_symbol", "EUR"},
                                {"waluta_tabela", "Tabela kursów nr 45/A/NBP/2024 z dnia 04.03.2024"},
                                {"wplaty", 0.0}});
  PrintThroughTheWindow([&] { FakturaPrint(QString::number(id), 1, 0, 0, true, DefaultTemplate()); });
  const QString text = Collapsed(PdfText(pdf, 0));
  // Both texts depend on the option: with "0" the note has no rate and the caption is a plain
  // "Razem:".
  for (const char* expected : {"kurs: 4,2187 zł/1 EUR", "Razem (zł):"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// The worked example with one "Oryginał" and one "Kopia" through the print
// window's print run on a 1200-dpi PDF printer, read back with pdftotext.
TEST_F(FakturaPrintTest, TheWorkedExampleOnPaper) {
  const QString pdf = testsupport::ArtifactsDir() + "/faktura.pdf";
  QFile::remove(pdf);
  const auto printDialog = PrintToPdf(pdf);
  const qint64 id = AddExample();
  {
    // FakturaPrint opens these windows one after another and waits in them, so both answers are
    // set beforehand. The first waits for the loading window to close, the second prints and then
    // closes the print window so that the call can return.
    ModalCapture modal;
    modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed);
    modal.Answer("Drukuj", [](QDialog& window) {
      EXPECT_EQ(static_cast<Drukuj&>(window).Nazwa->text(), "FAKTURA VAT NR 07/03/24");
      testsupport::ClickButton(window, "Drukuj");
      testsupport::ClickButton(window, "Zamknij");
    });
    vb::MsgBoxCapture boxes;
    FakturaPrint(QString::number(id), 1, 1, 0, true, DefaultTemplate());
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  }
  ASSERT_TRUE(QFile::exists(pdf));
  ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty())
      << "pdftotext (poppler-utils) is needed";
  testsupport::ExpectPrintoutText(pdf, "faktura");
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Counts the page objects in the raw PDF. The look-ahead leaves out "/Pages", the page tree's
  // own type, which would add to the count. Latin-1 maps every byte to one character, so the
  // binary parts do no harm.
  EXPECT_EQ(QString::fromLatin1(file.readAll()).count(QRegularExpression(R"(/Type\s*/Page(?!s))")), 2);
  EXPECT_FALSE(PdfText(pdf, 0).contains("Strona"));
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    const QString text = Collapsed(PdfText(pdf, page));
    // The original has to be on page 1 alone and the copy on page 2 alone, so both directions are
    // checked on both pages.
    EXPECT_EQ(text.contains("Oryginał"), page == 1);
    EXPECT_EQ(text.contains("Kopia"), page == 2);
    for (const char* expected : {"FAKTURA VAT NR 07/03/24", "Kraków 05.03.2024 r.", "Usługa serwisowa",
                                 "Książka", "Cena netto przed upustem: 100,00", "258,30", "312,30",
                                 "Pozostało do zapłaty:", "212,30 zł", "dwieście dwanaście złotych 30/100"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The VAT row "8" (its gross 54,00, the last on the page) above the row "23".
    const QString boxes = PdfText(pdf, page, true);
    // Finds the top edge of a word in the PDF text that comes with word positions, taking the
    // first or the last place it occurs. The pattern ties the word to its whole element, so
    // "54,00" does not match inside a longer number. The result is -1 when the word is absent,
    // which the assertions below catch.
    auto yMin = [&](const QString& word, bool last) {
      const QRegularExpression re(R"re(yMin="([0-9.]+)"[^>]*>)re" + QRegularExpression::escape(word) +
                                  "</word>");
      double y = -1;
      for (auto it = re.globalMatch(boxes); it.hasNext();) {
        const double found = it.next().captured(1).toDouble();
        if (y < 0 || last) y = found;
      }
      return y;
    };
    // "54,00" also stands in the book's own line, as unit price and as gross, so the last one on
    // the page is taken to reach the VAT row. "258,30" belongs to the row of the 23 rate, and its
    // first place will do.
    const double row8 = yMin("54,00", true);
    const double row23 = yMin("258,30", false);
    ASSERT_GT(row8, 0);
    ASSERT_GT(row23, 0);
    // The vertical position grows down the page, so the smaller value is the higher row.
    EXPECT_LT(row8, row23);
  }
  // The pages as pictures for a person to look at.
  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  // The pictures are an extra and all checks are done by now, so the test ends here as passed when
  // the tool is not installed.
  if (pdftoppm.isEmpty()) return;
  QProcess render;
  render.start(pdftoppm, {"-png", "-r", "100", pdf, testsupport::ArtifactsDir() + "/faktura"});
  ASSERT_TRUE(render.waitForFinished(60000));
}

// The buyer's block ("Nabywca") by the rule of every printed address, read
// back from the PDF: an empty part prints without its separator, an address
// of nothing is no line, and "NIP:" stays. Before, a buyer without postcode
// and street printed "Wrocław,".
TEST_F(FakturaPrintTest, TheBuyersBlockLeavesNoSeparatorOfAnEmptyPart) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  // Postcode and town are joined by a space, and the street follows after a comma. Without a town,
  // "90-001" and "Piotrkowska 4" give "90-001, Piotrkowska 4"; without a street there is no comma.
  // `printed` is written as one line because the line breaks of the PDF text are collapsed to
  // spaces before the comparison.
  const struct {
    const char* what;
    const char* kod;
    const char* miejscowosc;
    const char* ulica;
    const char* nip;
    const char* printed;  // the block's lines after "Nabywca:" and the name
  } cases[] = {
      {"no postcode, no street", "", "Wrocław", "", "525-000-00-00", "Wrocław NIP: 525-000-00-00"},
      {"no postcode", "", "Wrocław", "Rynek 1", "525-000-00-00", "Wrocław, Rynek 1 NIP: 525-000-00-00"},
      {"no town", "90-001", "", "Piotrkowska 4", "525-000-00-00", "90-001, Piotrkowska 4 NIP: 525-000-00-00"},
      {"no street", "50-001", "Wrocław", "", "525-000-00-00", "50-001 Wrocław NIP: 525-000-00-00"},
      {"no NIP", "50-001", "Wrocław", "Rynek 1", "", "50-001 Wrocław, Rynek 1 NIP:"},
      {"nothing", "", "", "", "", "NIP:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString pdf = testsupport::ArtifactsDir() + "/faktura_nabywca.pdf";
    // All cases print to the same path, so the previous case's file has to go, or it could pass
    // for the new one.
    QFile::remove(pdf);
    const auto printDialog = PrintToPdf(pdf);
    const qint64 id = AddExample({{"nazwisko", "Odbiorca Testowy"},
                                  {"kod", c.kod},
                                  {"miejscowosc", c.miejscowosc},
                                  {"ulica", c.ulica},
                                  {"nip", c.nip}});
    {
      ModalCapture modal;
      modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed);
      modal.Answer("Drukuj", [](QDialog& window) {
        testsupport::ClickButton(window, "Drukuj");
        testsupport::ClickButton(window, "Zamknij");
      });
      vb::MsgBoxCapture boxes;
      FakturaPrint(QString::number(id), 1, 0, 0, true, DefaultTemplate());
      EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    }
    ASSERT_TRUE(QFile::exists(pdf));
    // The buyer's block alone: its lines from its name to its NIP line.
    const QString text = PdfText(pdf, 1);
    // The line break in the search text makes the name match at the end of its line, where the
    // block starts.
    const qsizetype from = text.indexOf("Odbiorca Testowy\n");
    ASSERT_GE(from, 0) << text.toStdString();
    // The search starts at the buyer's name, because the seller's block has a "NIP:" of its own
    // that must not be taken for the buyer's.
    const qsizetype nip = text.indexOf("NIP:", from);
    ASSERT_GE(nip, 0) << text.toStdString();
    const qsizetype end = text.indexOf('\n', nip);
    const QString block = Collapsed(text.mid(from, end - from));
    EXPECT_EQ(block, "Odbiorca Testowy " + QString::fromUtf8(c.printed)) << text.toStdString();
  }
}

// An invoice of 1 200 lines through the print run to a 1200-dpi PDF: every
// line's number in the "Lp." column is whole and inside its column, the
// four-digit ones too, for which the template's column is too narrow.
TEST_F(FakturaPrintTest, FourDigitLineNumbersPrintWhole) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const QString pdf = testsupport::ArtifactsDir() + "/faktura_1200.pdf";
  QFile::remove(pdf);
  const auto printDialog = PrintToPdf(pdf);
  QList<Line> lines;
  // The last 201 lines, 1000 to 1200, are the ones with four-digit numbers. Their names are
  // numbered too, while price and rate stay the same, as just the "Lp." column matters here.
  for (int i = 1; i <= 1200; ++i) lines.append({QString("Usługa %1").arg(i), 1, "12,30", "23", 0});
  const qint64 id = AddInvoice("08/03/24", lines);
  PrintThroughTheWindow([&] { FakturaPrint(QString::number(id), 1, 0, 0, true, DefaultTemplate()); });
  ASSERT_TRUE(QFile::exists(pdf));
  reporttest::ExpectRunningNumbersWhole(pdf, "Lp.", 1200);
}

}  // namespace
