#include "shared/firmadane.h"

#include <gtest/gtest.h>

#include "platform/db.h"
#include "support/testsupport.h"

namespace {

class FirmaDaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = db::Database::Create(testsupport::TempDir() + "/firmadane.zvd");
    db_->Execute(QStringLiteral(
        "CREATE TABLE opcje_dane_firmy (nazwa_firmy TEXT, ul TEXT, kod TEXT, miejscowosc TEXT, nip TEXT, "
        "tel TEXT, nr_konta TEXT, miejscowosc_wystawianie TEXT, kursy_auto INTEGER, inne_opcje TEXT)"));
  }
  void AddRow(const QString& nazwa) {
    db_->Execute(QStringLiteral("INSERT INTO opcje_dane_firmy (nazwa_firmy, kursy_auto) VALUES (?, 0)"),
                 {nazwa});
  }
  QVariant Value(const QString& sql) { return db_->Scalar(sql); }

  std::unique_ptr<db::Database> db_;
};

// Without a row nothing is read and nothing is written.
TEST_F(FirmaDaneTest, NoRowReadsEmptyAndWritesNothing) {
  const FirmaDane firma = CzytajFirme(*db_);
  EXPECT_FALSE(firma.jest);
  EXPECT_EQ(firma.nazwa, "");
  EXPECT_FALSE(firma.Pole("nazwa_firmy").isValid());

  bool called = false;
  EXPECT_FALSE(ZmienFirme(*db_, [&](db::Recordset&) { called = true; }));
  EXPECT_FALSE(called);
  UstawPolaFirmy(*db_, {{"kursy_auto", -1}});
  EXPECT_EQ(Value("SELECT COUNT(*) FROM opcje_dane_firmy").toInt(), 0);
}

// What the settings write comes back through the reader, from the first row
// only; Null reads "" in the block and stays Null in the row.
TEST_F(FirmaDaneTest, WritesAndReadsTheFirstRow) {
  AddRow("Pierwsza");
  AddRow("Druga");
  ASSERT_TRUE(ZmienFirme(*db_, [](db::Recordset& rs) {
    rs.SetField("nazwa_firmy", QStringLiteral("Biuro \"Wrzos\"\r\nsp. z o.o."));
    rs.SetField("ul", QStringLiteral("Floriańska 1"));
    rs.SetField("kod", QStringLiteral("30-001"));
    rs.SetField("miejscowosc", QStringLiteral("Kraków"));
    rs.SetField("nip", QStringLiteral("676-000-00-00"));
    rs.SetField("miejscowosc_wystawianie", QStringLiteral("Wieliczka"));
  }));
  UstawPolaFirmy(*db_, {{"kursy_auto", -1}, {"inne_opcje", QStringLiteral("a 1\r\nb 2;3")}});

  const FirmaDane firma = CzytajFirme(*db_);
  ASSERT_TRUE(firma.jest);
  EXPECT_EQ(firma.nazwa, "Biuro \"Wrzos\"\r\nsp. z o.o.");
  EXPECT_EQ(firma.ulica, "Floriańska 1");
  EXPECT_EQ(firma.kod, "30-001");
  EXPECT_EQ(firma.miejscowosc, "Kraków");
  EXPECT_EQ(firma.nip, "676-000-00-00");
  EXPECT_EQ(firma.miejscowoscWystawianie, "Wieliczka");
  EXPECT_EQ(firma.tel, "");
  EXPECT_TRUE(firma.Pole("tel").isNull());
  EXPECT_EQ(firma.Pole("KURSY_AUTO").toInt(), -1);
  EXPECT_EQ(firma.Pole("inne_opcje").toString(), "a 1\r\nb 2;3");
  EXPECT_FALSE(firma.Pole("brak_takiej").isValid());
  EXPECT_EQ(firma.wiersz.size(), 10);

  const KontrahentBlok blok = firma.Blok();
  EXPECT_EQ(blok.Nazwa, firma.nazwa);
  EXPECT_EQ(blok.NIP, firma.nip);
  EXPECT_EQ(blok.Id, "");

  EXPECT_EQ(Value("SELECT nazwa_firmy FROM opcje_dane_firmy ORDER BY rowid DESC LIMIT 1").toString(),
            "Druga");
  EXPECT_EQ(Value("SELECT kursy_auto FROM opcje_dane_firmy ORDER BY rowid DESC LIMIT 1").toInt(), 0);
}

// The printed block in each form the printouts use, for a firm with and
// without a NIP, with a part of its address empty and with every field
// empty: an empty part prints without its separator, a line of nothing is
// left out, and "NIP: " stays where the form prints it always.
TEST(BlokDoWydruku, EveryForm) {
  KontrahentBlok pelny;
  pelny.Nazwa = "Wrzos";
  pelny.Kod = "30-001";
  pelny.Miejscowosc = "Kraków";
  pelny.Ulica = "Polna 1";
  pelny.NIP = "111";
  KontrahentBlok bezNip = pelny;
  bezNip.NIP.clear();
  const KontrahentBlok pusty;
  const QString adres = "Wrzos\r\n30-001 Kraków, Polna 1\r\n";
  struct Case {
    const KontrahentBlok* k;
    NipWBloku nip;
    bool wierszPoNip;
    QString expected;
  };
  const Case cases[] = {
      {&pelny, NipWBloku::Zawsze, false, adres + "NIP: 111"},
      {&pelny, NipWBloku::Zawsze, true, adres + "NIP: 111\r\n"},
      {&bezNip, NipWBloku::Zawsze, true, adres + "NIP: \r\n"},
      {&pelny, NipWBloku::GdyJest, false, adres + "NIP: 111"},
      {&bezNip, NipWBloku::GdyJest, false, adres},
      {&pelny, NipWBloku::Bez, false, adres},
      {&pelny, NipWBloku::Bez, true, adres},
      {&pusty, NipWBloku::Zawsze, true, "NIP: \r\n"},
      {&pusty, NipWBloku::Bez, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    EXPECT_EQ(BlokDoWydruku(*c.k, c.nip, c.wierszPoNip), c.expected);
  }
  struct Missing {
    const char* what;
    void (*clear)(KontrahentBlok&);
    QString expected;
  };
  const Missing missing[] = {
      {"postcode", [](KontrahentBlok& k) { k.Kod.clear(); }, "Wrzos\r\nKraków, Polna 1\r\nNIP: 111\r\n"},
      {"street", [](KontrahentBlok& k) { k.Ulica.clear(); }, "Wrzos\r\n30-001 Kraków\r\nNIP: 111\r\n"},
      {"town", [](KontrahentBlok& k) { k.Miejscowosc.clear(); }, "Wrzos\r\n30-001, Polna 1\r\nNIP: 111\r\n"},
      {"postcode and street", [](KontrahentBlok& k) { k.Kod = k.Ulica = QString(); },
       "Wrzos\r\nKraków\r\nNIP: 111\r\n"},
      {"the address", [](KontrahentBlok& k) { k.Kod = k.Ulica = k.Miejscowosc = QString(); },
       "Wrzos\r\nNIP: 111\r\n"},
      {"name, spaces for the town", [](KontrahentBlok& k) { k.Nazwa.clear(), k.Miejscowosc = "  "; },
       "30-001, Polna 1\r\nNIP: 111\r\n"},
  };
  for (const Missing& m : missing) {
    KontrahentBlok k = pelny;
    m.clear(k);
    EXPECT_EQ(BlokDoWydruku(k, NipWBloku::Zawsze, true), m.expected) << "no " << m.what;
  }
}

// The rule of every printed line of parts: separators go with the empty
// parts, the weightiest of those between two printed parts stays.
TEST(ZlozWiersz, SeparatorsGoWithTheirEmptyParts) {
  const struct {
    QList<CzescWiersza> czesci;
    QString expected;
  } cases[] = {
      {{{"", "A"}, {" ", "B"}, {", ", "C"}}, "A B, C"},
      {{{"", ""}, {" ", "B"}, {", ", "C"}}, "B, C"},
      {{{"", "A"}, {" ", ""}, {", ", "C"}}, "A, C"},   // the comma outweighs the space
      {{{"", "A"}, {", ", ""}, {" ", "C"}}, "A, C"},   // whichever comes first
      {{{"", "A"}, {" (", ""}, {", ", "C"}}, "A (C"},  // of equals the first
      {{{"", "A"}, {" ", "B"}, {", ", ""}}, "A B"},
      {{{"", " "}, {" ", ""}, {", ", "\t"}}, ""},
      {{{"- ", "A"}}, "A"},  // the first part's separator never prints
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ZlozWiersz(c.czesci), c.expected) << c.expected.toStdString();
  EXPECT_EQ(AdresWiersz("90-001", "", "Piotrkowska 4"), "90-001, Piotrkowska 4");
  EXPECT_EQ(AdresWiersz("", "Łódź", ""), "Łódź");
  EXPECT_EQ(AdresWiersz("", "", ""), "");
}

}  // namespace
