// The stamp and address blocks: placeholders filled pair by pair.
#include <gtest/gtest.h>

#include "invoices/print/stamp.h"
#include "reports/reporterror.h"

using namespace invoiceprint;

namespace {

PrintRecord Company() {
  PrintRecord r;
  r.Set("nazwa_firmy", "Firma [Kod] i synowie");
  r.Set("kod", "30-001");
  r.Set("ul", "Floriańska 1");
  r.Set("miejscowosc", "Kraków");
  r.Set("nip", "676-000-00-00");
  for (const char* f : {"regon", "tel", "fax", "kom", "email", "www"}) r.Set(f, QVariant());
  return r;
}

TEST(Stamp, PlaceholdersAreReplacedCaseSensitivelyInPairOrder) {
  const PrintRecord company = Company();
  const auto pairs = CompanyPairs(false, "10 1010", "Bank Firmy", "BFPL");
  struct Case {
    QString text;
    QString filled;
  };
  const std::vector<Case> cases = {
      {"[Nazwa]\r\n[Nazwa]",
       "Firma 30-001 i synowie\r\nFirma 30-001 i synowie"},  // twice, and [Kod] inside the name
      {"[nazwa] [Bank]", "[nazwa] [Bank]"},                  // unknown placeholders stay
      {"[Kod] [Miejscowość], [Ulica]", "30-001 Kraków, Floriańska 1"},
      {"[NIP/Id-Nr]: [NIP]", "NIP: 676-000-00-00"},
      {"Konto: [Konto - numer] ([Konto - nazwa], [Konto - BIC])", "Konto: 10 1010 (Bank Firmy, BFPL)"},
      {"REGON: [REGON]", "REGON: "},  // Null reads as empty text
      {"", ""},
  };
  for (const Case& c : cases) {
    QString text = c.text;
    EXPECT_EQ(FillTemplate(text, pairs, company), c.filled);
    EXPECT_EQ(text, c.filled);  // in place as well
  }
}

// Invoices kept from before they had their own bank account hold Null in
// the account columns; the stamp prints them empty instead of failing.
TEST(Stamp, AnInvoiceWithoutItsOwnAccountPrintsTheAccountEmpty) {
  const PrintRecord company = Company();
  const auto pairs = CompanyPairs(false, QVariant(), QVariant(), QVariant());
  QString text = "Konto: [Konto - numer] [Konto - nazwa] [Konto - BIC].";
  EXPECT_EQ(FillTemplate(text, pairs, company), "Konto:   .");
}

TEST(Stamp, ContractorPairsOfAForeignInvoiceNameTheTaxNumberIdNr) {
  PrintRecord invoice;
  invoice.Set("faktury.nazwisko", "Kunde GmbH");
  invoice.Set("faktury.kod", "10115");
  invoice.Set("faktury.symbol", "KUN");
  invoice.Set("faktury.ulica", "Hauptstraße 1");
  invoice.Set("faktury.miejscowosc", "Berlin");
  invoice.Set("faktury.nip", "DE123456789");
  for (const char* f : {"regon", "nr_konta", "bank", "bic", "tel", "fax", "kom", "email", "www"})
    invoice.Set(f, "");
  QString text = "[Nazwa] ([Symbol])\r\n[NIP/Id-Nr]: [NIP]";
  EXPECT_EQ(FillTemplate(text, ContractorPairs(true, true), invoice),
            "Kunde GmbH (KUN)\r\nID-Nr: DE123456789");
  QString correction = "[Symbol] [NIP/Id-Nr]";
  EXPECT_EQ(FillTemplate(correction, ContractorPairs(false, false), invoice), "[Symbol] NIP");
}

TEST(Stamp, AMissingFieldOrANullValueIsAnError) {
  PrintRecord empty;
  QString text = "[Nazwa]";
  EXPECT_THROW(FillTemplate(text, {{"Nazwa", "@nazwa_firmy"}}, empty), ReportError);
  EXPECT_THROW(FillTemplate(text, {{"Konto - numer", QVariant()}}, empty), ReportError);
}

}  // namespace
