#include "shared/waluta.h"

#include <gtest/gtest.h>

#include "platform/db.h"
#include "support/testsupport.h"

namespace {

// A currency goes in and comes back whole through a table's own columns; a
// złoty invoice keeps only its rate, and Null reads as the table's rule says.
TEST(WalutaDokumentu, RoundTripThroughTheColumns) {
  auto db = db::Database::Create(testsupport::TempDir() + "/waluta.zvd");
  db->Execute(
      QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, waluta TEXT, waluta_symbol TEXT, "
                     "waluta_tabela TEXT, waluta_kurs DOUBLE)"));
  const WalutaDokumentu euro{"EUR Euro", "EUR", "Tabela 50/A/NBP", 4.3217};
  const WalutaDokumentu zloty = WalutaDokumentu::Domowa();
  EXPECT_EQ(WalutaNazwyKolumn(), (QStringList{"waluta", "waluta_symbol", "waluta_tabela", "waluta_kurs"}));
  const QString insert =
      QStringLiteral("INSERT INTO t (%1) VALUES (?, ?, ?, ?)").arg(WalutaNazwyKolumn().join(", "));
  struct Case {
    WalutaDokumentu in;
    WalutaKolumny c;
    WalutaDokumentu back;
  } cases[] = {
      {euro, WalutaKolumny(), euro},
      {euro, WalutaKolumny::Faktury(), euro},
      {zloty, WalutaKolumny(), zloty},
      {zloty, WalutaKolumny::Faktury(), {"", "", "", 1}},
  };
  for (const Case& c : cases) db->Execute(insert, WalutaWartosci(c.in, c.c));
  db->Execute(QStringLiteral("INSERT INTO t (waluta) VALUES (NULL)"));

  db::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM t ORDER BY id"));
  for (const Case& c : cases) {
    EXPECT_EQ(CzytajWalute(*rs), c.back) << c.in.nazwa.toStdString();
    rs->MoveNext();
  }
  EXPECT_EQ(CzytajWalute(*rs), (WalutaDokumentu{"", "", "", 0}));
  WalutaKolumny jedynka;
  jedynka.kursBrak = 1;
  EXPECT_EQ(CzytajWalute(*rs, jedynka).kurs, 1);
}

// A rate stored as text reads by the Polish number rule; one that is no
// number reads as the table's rule for a missing rate.
TEST(WalutaDokumentu, RateStoredAsText) {
  auto db = db::Database::Create(testsupport::TempDir() + "/waluta3.zvd");
  db->Execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, waluta_kurs)"));
  WalutaKolumny jedynka;
  jedynka.kursBrak = 1;
  const struct {
    const char* stored;
    double kurs, jedynka;
  } cases[] = {{"4,25", 4.25, 4.25}, {"abc", 0, 1}, {"", 0, 1}};
  for (const auto& c : cases) {
    db->Execute(QStringLiteral("DELETE FROM t"));
    db->Execute(QStringLiteral("INSERT INTO t (waluta_kurs) VALUES (?)"), {QString::fromUtf8(c.stored)});
    db::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM t"));
    EXPECT_EQ(CzytajWalute(*rs).kurs, c.kurs) << c.stored;
    EXPECT_EQ(CzytajWalute(*rs, jedynka).kurs, c.jedynka) << c.stored;
  }
}

// Columns a table does not store are neither bound nor read.
TEST(WalutaDokumentu, MissingColumnsAndCode) {
  auto db = db::Database::Create(testsupport::TempDir() + "/waluta2.zvd");
  db->Execute(QStringLiteral("CREATE TABLE z (id INTEGER PRIMARY KEY, kod TEXT, kurs DOUBLE)"));
  WalutaKolumny c;
  c.nazwa.clear();
  c.tabela.clear();
  c.symbol = "kod";
  c.kurs = "kurs";
  EXPECT_EQ(WalutaNazwyKolumn(c), (QStringList{"kod", "kurs"}));
  const WalutaDokumentu usd{"USD Dolar", "USD", "T", 3.9};
  db->Execute(QStringLiteral("INSERT INTO z (kod, kurs) VALUES (?, ?)"), WalutaWartosci(usd, c));
  db::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM z"));
  EXPECT_EQ(CzytajWalute(*rs, c), (WalutaDokumentu{"", "USD", "", 3.9}));
  EXPECT_EQ(usd.Kod(), "USD");
  EXPECT_EQ((WalutaDokumentu{"EUR", "EUR", "", 1}).Kod(), "PLN");
}

}  // namespace
