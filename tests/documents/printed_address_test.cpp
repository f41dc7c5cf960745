// One rule for an address on every printout that shows one, read back from
// the PDF: a part that is empty prints without its separator, a line of
// nothing is not printed, and "NIP:", which the blocks name always, stays.
// Before, a buyer with no address printed "Jan Kowalski / , / NIP:", one
// without postcode and street "Wrocław,", one without a town "90-001 ,
// Piotrkowska 4", and a list's heading for a firm with no address a lone
// "," drawn onto "NIP:".
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QStandardPaths>
#include <functional>
#include <memory>

#include "documents/kasa_druk.h"
#include "documents/magazyn_data.h"
#include "documents/magazyn_druk.h"
#include "documents/zlecenia_docs.h"
#include "platform/paths.h"
#include "reports/invoicereports/lista_faktur.h"
#include "reports/print_service.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "support/printout_texts.h"
#include "support/testsupport.h"

// Named: the unity build compiles this file with others of the folder.
namespace printedaddress {

const QDateTime kMade(QDate(2024, 4, 2), QTime(9, 7));

QString ShippedTemplate(const QString& relative) {
  return ReadTemplateFile(platform::ProgramFolder() + "/szablony/" + relative);
}

// The firm and the buyer, with the address parts a case leaves out.
struct Address {
  const char* what;
  QString kod;
  QString miejscowosc;
  QString ulica;
  QString nip;
  // The address line as printed; "" when it is not printed.
  QString line;
};

FirmaDane FirmOf(const Address& a) { return {true, "Biuro Wrzos", a.kod, a.miejscowosc, a.ulica, a.nip}; }

KontrahentBlok BuyerOf(const Address& a) {
  KontrahentBlok k;
  k.Nazwa = "Jan Kowalski";
  k.Kod = a.kod;
  k.Miejscowosc = a.miejscowosc;
  k.Ulica = a.ulica;
  k.NIP = a.nip;
  return k;
}

std::unique_ptr<VBReport> Wz(const Address& a) {
  MagazynDocPrintData d;
  d.rodzaj = magazyn::kWZ;
  d.data = kMade;
  d.numer = "007/04/2024";
  d.kontrahent = BuyerOf(a);
  d.firma = FirmOf(a);
  d.linie.append({"Zestaw narzędzi", "IDX-1", "szt.", QVariant(2), 60.0, "23"});
  return BuildMagazynDocReport(d, ShippedTemplate("magazyn/Domyslny.zvs"), PrintMargins{});
}

std::unique_ptr<VBReport> Kp(const Address& a) {
  KasaDokPrintData d;
  d.firma = FirmOf(a);
  d.dok.kind = kasa::KP;
  d.dok.numer = "KP/12/2024";
  d.dok.pozycja_nr = 3;
  d.dok.pozycja_raport = 1;
  d.dok.data = kMade;
  d.dok.kontrahent = BuyerOf(a);
  d.dok.kasjer_nazwisko = "Anna Nowak";
  d.dok.waluta.kurs = 1;
  d.dok.item = {"Zapłata za fakturę FV/3/2024", "", "", "", ""};
  d.dok.item_val = {1200, 0, 0, 0, 0};
  d.dok.razem = 1200;
  return BuildKasaDokReport(d, ShippedTemplate("kasa/Domyslny.zvs"));
}

ZleceniaNaglowek Naglowek(const Address& a) { return {"12/2024", kMade, BuyerOf(a)}; }

std::unique_ptr<VBReport> Zlecenie(const Address& a) {
  ZleceniePrintData d;
  d.firma = {FirmOf(a), QString("12 1010 0000 0000 0000 0000 0000")};
  d.dok = Naglowek(a);
  d.rodzaj = "Naprawa";
  d.przedmiot = "Żuraw warsztatowy";
  d.czynnosci = "Przegląd";
  return BuildZlecenieReport(d, ShippedTemplate("zlecenia/zlecenie.zvs"), PrintMargins{});
}

std::unique_ptr<VBReport> Zamowienie(const Address& a) {
  ZamowieniePrintData d;
  d.firma = {FirmOf(a), QString("12 1010 0000 0000 0000 0000 0000")};
  d.dok = Naglowek(a);
  d.linie << ZamowieniePrintLine{"Towar", "IDX", "szt.", 2, "23", "61,50"};
  return BuildZamowienieReport(d, ShippedTemplate("zlecenia/zamowienie.zvs"), PrintMargins{});
}

std::unique_ptr<VBReport> Zestawienie(const Address& a) {
  ZestawieniePrintData d;
  d.firma = {FirmOf(a), QString("12 1010 0000 0000 0000 0000 0000")};
  d.dok = Naglowek(a);
  d.rodzaj = "Naprawa";
  d.przedmiot = "Żuraw warsztatowy";
  d.czynnosciWykonane = "Przegląd";
  d.linie << ZestawieniePrintLine{"Część", "IDX", "szt.", 2};
  return BuildZestawienieReport(d, ShippedTemplate("zlecenia/zestawienie.zvs"), PrintMargins{});
}

// A list report: the firm in its heading.
std::unique_ptr<VBReport> ListaFaktur(const Address& a) {
  ListaFakturPrintData d;
  d.od = QDate(2024, 3, 1);
  d.doDnia = QDate(2024, 3, 31);
  d.firma = FirmOf(a);
  d.wiersze << ListaFakturWiersz{"1/03/24",  "Odbiorca", "05.03.2024", "19.03.2024",
                                 "1 000,00", "230,00",   "1 230,00",   "100%"};
  d.razemNetto = "1 000,00 zł";
  d.razemVat = "230,00 zł";
  d.razemBrutto = "1 230,00 zł";
  return BuildListaFakturReport(d, ShippedTemplate("lista_faktur/Domyslny.zvs"), kMade);
}

class PrintedAddress : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    reporttest::UsePdfPrinter(1200);
  }
  void TearDown() override { reporttest::ResetPrinterState(); }

  static void PrintToPdf(VBReport& r, const QString& pdf) {
    QFile::remove(pdf);
    PrinterDC->setOutputFileName(pdf);
    PrepareReport(r);
    ReportPages pages;
    RenderReports({&r}, pages);
    ASSERT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({&r})));
  }
};

TEST_F(PrintedAddress, EmptyPartsPrintNoSeparatorOnEveryPrintout) {
  const Address cases[] = {
      {"whole", "50-001", "Wrocław", "Rynek 1", "111-222-33-44", "50-001 Wrocław, Rynek 1"},
      {"no postcode", "", "Wrocław", "Rynek 1", "111-222-33-44", "Wrocław, Rynek 1"},
      {"no postcode, no street", "", "Wrocław", "", "111-222-33-44", "Wrocław"},
      {"no street", "50-001", "Wrocław", "", "111-222-33-44", "50-001 Wrocław"},
      {"no town", "90-001", "", "Piotrkowska 4", "111-222-33-44", "90-001, Piotrkowska 4"},
      {"no NIP", "50-001", "Wrocław", "Rynek 1", "", "50-001 Wrocław, Rynek 1"},
      {"nothing", "", "", "", "", ""},
  };
  const struct {
    const char* name;
    std::function<std::unique_ptr<VBReport>(const Address&)> build;
  } printouts[] = {
      {"WZ", Wz},
      {"KP", Kp},
      {"zlecenie", Zlecenie},
      {"zamowienie", Zamowienie},
      {"zestawienie", Zestawienie},
      {"lista_faktur", ListaFaktur},
  };
  for (const auto& printout : printouts) {
    for (const Address& a : cases) {
      const std::string what = std::string(printout.name) + ", " + a.what;
      std::unique_ptr<VBReport> r = printout.build(a);
      ASSERT_TRUE(r) << what;
      const QString pdf = testsupport::ArtifactsDir() + "/adres_" + printout.name + ".pdf";
      PrintToPdf(*r, pdf);
      const QString text = testsupport::PdfLayoutText(pdf);
      QList<reporttest::Word> words;
      for (const reporttest::Sheet& sheet : reporttest::SheetsOf(pdf)) words += sheet.words;
      ASSERT_FALSE(words.isEmpty()) << what;
      if (!a.line.isEmpty()) {
        EXPECT_TRUE(text.contains(a.line)) << what << ": no \"" << a.line.toStdString() << "\" in\n"
                                           << text.toStdString();
      }
      // "NIP:" stands in every block that prints it, a number or none.
      EXPECT_TRUE(text.contains("NIP:")) << what << "\n" << text.toStdString();
      EXPECT_FALSE(text.contains(QString::fromUtf8("ŃIP"))) << what;
      for (const reporttest::Word& w : words) {
        EXPECT_NE(w.text, ",") << what << ": a lone separator at " << w.box.x() << "," << w.box.y();
        // A town that ends its line keeps no comma after it.
        if (a.ulica.isEmpty() && !a.miejscowosc.isEmpty()) {
          EXPECT_NE(w.text, a.miejscowosc + ",") << what;
        }
      }
    }
  }
}

}  // namespace printedaddress
