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
  EXPECT_EQ(FillTemplate(text, pairs, company), "Konto: ");
}

// The blocks the firm writes follow the rule of every printed address: an
// empty value prints without the text between it and the value before, a
// line of empty values is left out with its line end, and a label ("NIP:",
// also the caption placeholder, "Tel:") stays.
TEST(Stamp, EmptyValuesPrintNoSeparatorAndEmptyLinesAreLeftOut) {
  const QString block = "[Nazwa]\r\n[Kod] [Miejscowość], [Ulica]\r\n[NIP/Id-Nr]: [NIP]";
  struct Case {
    const char* what;
    const char* kod;
    const char* miejscowosc;
    const char* ulica;
    const char* nip;
    QString printed;
  };
  const Case cases[] = {
      {"whole", "50-001", "Wrocław", "Rynek 1", "111", "Jan Kowalski\r\n50-001 Wrocław, Rynek 1\r\nNIP: 111"},
      {"no postcode, no street", "", "Wrocław", "", "111", "Jan Kowalski\r\nWrocław\r\nNIP: 111"},
      {"no postcode", "", "Wrocław", "Rynek 1", "111", "Jan Kowalski\r\nWrocław, Rynek 1\r\nNIP: 111"},
      {"no town", "90-001", "", "Piotrkowska 4", "111", "Jan Kowalski\r\n90-001, Piotrkowska 4\r\nNIP: 111"},
      {"no street", "50-001", "Wrocław", "", "111", "Jan Kowalski\r\n50-001 Wrocław\r\nNIP: 111"},
      {"no NIP", "50-001", "Wrocław", "Rynek 1", "", "Jan Kowalski\r\n50-001 Wrocław, Rynek 1\r\nNIP: "},
      {"no address", "", "", "", "", "Jan Kowalski\r\nNIP: "},
  };
  for (const Case& c : cases) {
    PrintRecord invoice;
    invoice.Set("faktury.nazwisko", "Jan Kowalski");
    invoice.Set("faktury.kod", c.kod);
    invoice.Set("faktury.symbol", "");
    invoice.Set("faktury.ulica", c.ulica);
    invoice.Set("faktury.miejscowosc", c.miejscowosc);
    invoice.Set("faktury.nip", c.nip);
    for (const char* f : {"regon", "nr_konta", "bank", "bic", "tel", "fax", "kom", "email", "www"})
      invoice.Set(f, "");
    QString text = block;
    EXPECT_EQ(FillTemplate(text, ContractorPairs(false, true), invoice), c.printed) << c.what;
    if (QString(c.kod).isEmpty() && QString(c.ulica).isEmpty() && QString(c.miejscowosc).isEmpty()) {
      // Text after an empty last value goes with it; a line of only empty
      // values goes, one without values stays.
      QString stamp = "[Nazwa] ([Symbol])\nTel: [Telefon]\n[Kod] [Miejscowość]\n[Symbol]\nkoniec";
      EXPECT_EQ(FillTemplate(stamp, ContractorPairs(false, true), invoice), "Jan Kowalski\nTel: \nkoniec");
    }
  }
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
