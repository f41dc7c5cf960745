// The long registers in the preview: the cash report, the invoice list and
// the debtors' list, each shown from its first page while the rest is found.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

#include "controls/bluecommand.h"
#include "documents/kasa_data.h"
#include "documents/kasa_druk.h"
#include "platform/msgbox.h"
#include "reports/invoicereports/dluznicy.h"
#include "reports/invoicereports/lista_faktur.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "reports/reportpreview.h"
#include "reports/template.h"
#include "shared/modal.h"
#include "shared/startup.h"
#include "support/testsupport.h"

namespace {

class LongRegistersPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::UsePdfPrinter(1200, 0);
    // The progress window renders the pages and closes itself.
    modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed, true);
  }
  void TearDown() override { reporttest::ResetPrinterState(); }

  ModalCapture modal;
};

}  // namespace

namespace {

// The long registers as the print window gets them (the cash report, the
// invoice list, the debtors' list, of as many rows as a firm prints in a
// year): shown from the first page, "Anuluj" pressed while the rest is
// being found, then printed, the print run laying the report out for the
// printer as "Drukuj" does; and a preview left to find every page. Both
// give the pages of the layout made at once, mark for mark (every word and
// line in its place), and its count.
TEST_F(LongRegistersPreview, AfterAnulujAndWhenDoneEachIsItsOneShotLayout) {
  const auto templateOf = [](const char* path) {
    bool read = false;
    const QString text = ReadTemplateFile(AppPath() + QStringLiteral("/szablony/") + path, &read);
    EXPECT_TRUE(read) << path;
    return text;
  };
  const QDateTime now(QDate(2024, 6, 14), QTime(10, 0));
  struct Case {
    const char* what;
    std::function<std::unique_ptr<VBReport>()> build;
  };
  const QString kasa = templateOf("kasa/Raport.zvs");
  const QString lista = templateOf("lista_faktur/Domyslny.zvs");
  const QString dluznicy = templateOf("dluznicy/Domyslny.zvs");
  const Case cases[] = {
      {"the cash report",
       [&] {
         KasaRaportPrintData d;
         d.raport.nazwa = QStringLiteral("Raport czerwcowy");
         d.raport.numer = QStringLiteral("6");
         d.raport.stan_start = 1000;
         d.dzis = now.date();
         double saldo = 1000;
         for (int i = 1; i <= 1200; ++i) {
           KasaRaportPrintData::Row r;
           r.kind = i % 4;
           r.razem = (i % 97) * 1.37 + 1;
           saldo += kasa::KwotaZeZnakiem(r.kind, r.razem);
           r.saldo = saldo;
           r.pozycja = QStringLiteral("%1/6").arg(i);
           r.numer = QStringLiteral("KP/%1/2024").arg(i);
           r.data = QDateTime(QDate(2024, 6, 1 + i % 28), QTime(9, 0));
           r.kNazwa = QStringLiteral("Kontrahent Żółć nr %1").arg(i % 50);
           r.kNip = QStringLiteral("525-000-00-00");
           r.pozycje = {QStringLiteral("Zapłata za fakturę %1/2024").arg(i)};
           d.rows << r;
         }
         return BuildKasaRaportReport(d, kasa);
       }},
      {"the invoice list",
       [&] {
         ListaFakturPrintData d;
         d.od = QDate(2020, 1, 1);
         d.doDnia = QDate(2024, 12, 31);
         for (int i = 1; i <= 1500; ++i)
           d.wiersze << ListaFakturWiersz{
               QStringLiteral("%1/2024").arg(i),
               QStringLiteral("Przedsiębiorstwo nr %1 Sp. z o.o.\r\nNIP: 525-000-00-00").arg(i % 300),
               QStringLiteral("14.06.2024"),
               QStringLiteral("28.06.2024"),
               QStringLiteral("%1,00").arg(100 + i % 900),
               QStringLiteral("23,00"),
               QStringLiteral("%1,00").arg(123 + i % 900),
               i % 3 ? QStringLiteral("100%") : QStringLiteral("-")};
         d.razemNetto = d.razemVat = d.razemBrutto = QStringLiteral("1 000,00 zł");
         return BuildListaFakturReport(d, lista, now);
       }},
      {"the debtors' list",
       [&] {
         DluznicyPrintData d;
         for (int k = 1; k <= 250; ++k) {
           Dluznik debtor;
           debtor.blok = QStringLiteral("Odbiorca nr %1; 00-950 Warszawa; Marszałkowska %1").arg(k);
           debtor.dlug = QStringLiteral("%1,00").arg(500 + k);
           debtor.wplaty = QStringLiteral("0,00");
           for (int f = 1; f <= 4; ++f)
             debtor.faktury << DluznicyFaktura{QStringLiteral("%1/%2/2024").arg(f).arg(k),
                                               "01.03.2024",
                                               "15.03.2024",
                                               QString::number(90 + f),
                                               "125,00",
                                               "0,00"};
           d.dluznicy << debtor;
         }
         return BuildDluznicyReport(d, dluznicy, now);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<VBReport> reference = c.build();
    ASSERT_TRUE(reference);
    PrepareReport(*reference);
    ReportPages pages;
    RenderReports({reference.get()}, pages);
    ASSERT_GT(pages.size(), 20);
    ASSERT_EQ(reference->PageCount(), pages.size());
    const auto sameAsOneShot = [&](const ReportPages& made) {
      ASSERT_EQ(made.size(), pages.size());
      for (int i = 0; i < int(pages.size()); ++i)
        ASSERT_EQ(reporttest::Marks(made[i]), reporttest::Marks(pages[i])) << "page " << i + 1;
    };

    // "Anuluj" in the preview, then the print run.
    std::unique_ptr<VBReport> report = c.build();
    PrepareReportUncounted(*report);
    {
      ReportPreview preview;
      ASSERT_TRUE(reporttest::ShowWhileFinding(preview, *report, 3));
      testsupport::ClickAt(preview.ButtonCancel);
      EXPECT_FALSE(preview.LayingOut());
      EXPECT_LT(preview.PagesCount(), pages.size());
    }
    ASSERT_TRUE(LayOutReports({report.get()}));
    EXPECT_EQ(report->PageCount(), pages.size());
    ReportPages printed;
    for (PageMaker maker({report.get()}); !maker.Done();) {
      QPicture page;
      if (!maker.Next(&page)) break;
      printed.append(page);
    }
    sameAsOneShot(printed);

    // Left to find every page.
    std::unique_ptr<VBReport> shown = c.build();
    PrepareReportUncounted(*shown);
    ReportPreview preview;
    preview.FirstFindMs = preview.FindSliceMs = 0;
    preview.SetReportsList({shown.get()});
    ASSERT_TRUE(preview.Load());
    preview.show();
    QElapsedTimer waited;
    waited.start();
    while (preview.LayingOut() && waited.elapsed() < 120000) QCoreApplication::processEvents();
    ASSERT_FALSE(preview.LayingOut());
    EXPECT_EQ(preview.lblStatus->text(), QString("1 / %1").arg(pages.size()));
    EXPECT_EQ(shown->PageCount(), pages.size());
    ReportPages found;
    for (int i = 0; i < preview.PagesCount(); ++i) found.append(preview.PageAt(i));
    sameAsOneShot(found);
  }
}

}  // namespace
