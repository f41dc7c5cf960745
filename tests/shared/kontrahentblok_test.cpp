#include "shared/kontrahentblok.h"

#include <gtest/gtest.h>

#include "platform/db.h"
#include "support/testsupport.h"

namespace {

// A post item's copy of its recipient goes in and comes back whole, the
// numeric id with "no record" as -1, through the k_* columns.
TEST(KontrahentBlok, RoundTripThroughTheKColumns) {
  auto db = db::Database::Create(testsupport::TempDir() + "/blok.zvd");
  db->Execute(
      QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, k_id INTEGER, k_nazwa TEXT, k_ul TEXT, "
                     "k_m TEXT, k_kod TEXT, k_nip TEXT)"));
  const KontrahentKolumny c = KontrahentKolumny::K();
  EXPECT_EQ(KontrahentNazwyKolumn(c), (QStringList{"k_id", "k_nazwa", "k_ul", "k_m", "k_kod", "k_nip"}));

  KontrahentBlok zapisany{"12",     "Firma \"A\"\r\nOddział", "", "Długa 1", "Łódź",
                          "90-001", "725-000-00-00",          ""};
  KontrahentBlok obcy = zapisany;
  obcy.Id.clear();
  for (const KontrahentBlok& k : {zapisany, obcy}) {
    db->Execute(
        QStringLiteral("INSERT INTO t (k_id, k_nazwa, k_ul, k_m, k_kod, k_nip) VALUES (?, ?, ?, ?, ?, ?)"),
        KontrahentWartosci(k, c));
  }
  EXPECT_EQ(db->Scalar(QStringLiteral("SELECT k_id FROM t ORDER BY id DESC LIMIT 1")).toLongLong(), -1);

  db::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM t ORDER BY id"));
  EXPECT_EQ(CzytajKontrahenta(*rs, c), zapisany);
  rs->MoveNext();
  EXPECT_EQ(CzytajKontrahenta(*rs, c), obcy);
}

// Columns a table does not store are neither bound nor read; Null and a
// missing column read as "".
TEST(KontrahentBlok, TextIdAndMissingColumns) {
  auto db = db::Database::Create(testsupport::TempDir() + "/blok2.zvd");
  db->Execute(
      QStringLiteral("CREATE TABLE z (id INTEGER PRIMARY KEY, id_kontrahent TEXT, nazwa TEXT, nip TEXT)"));
  KontrahentKolumny c;
  c.id = "id_kontrahent";
  c.nazwa = "nazwa";
  c.nip = "nip";
  c.osoba = "osoba";  // not in the table
  KontrahentBlok k;
  k.Nazwa = "X";
  k.Ulica = "pominięta";
  db->Execute(QStringLiteral("INSERT INTO z (id_kontrahent, nazwa, nip) VALUES (?, ?, NULL)"),
              KontrahentWartosci(k, c).mid(0, 2));
  db::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM z"));
  const KontrahentBlok back = CzytajKontrahenta(*rs, c);
  EXPECT_EQ(back.Id, "");
  EXPECT_EQ(back.Nazwa, "X");
  EXPECT_EQ(back.Ulica, "");
  EXPECT_EQ(back.NIP, "");
  EXPECT_EQ(KontrahentWartosci(k, c).size(), 4);
}

// An invoice keeps its contractor's person in osoba2 on a sale and in osoba
// on a purchase; both markers of "no register record" (-1 and 0) read as "".
TEST(KontrahentBlok, InvoiceColumns) {
  auto db = db::Database::Create(testsupport::TempDir() + "/blok3.zvd");
  db->Execute(QStringLiteral(
      "CREATE TABLE faktury (id INTEGER PRIMARY KEY, id_kontrahent INTEGER, nazwisko TEXT, "
      "symbol TEXT, ulica TEXT, miejscowosc TEXT, kod TEXT, nip TEXT, osoba TEXT, osoba2 TEXT)"));
  const KontrahentBlok k{"", "Nabywca", "NAB", "Polna 1", "Gdańsk", "80-001", "111", "Pani Anna"};
  for (const bool zakup : {false, true}) {
    const KontrahentKolumny c = KontrahentKolumny::Faktury(zakup);
    db->Execute(QStringLiteral("DELETE FROM faktury"));
    db->Execute(QStringLiteral("INSERT INTO faktury (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(KontrahentNazwyKolumn(c).join(", ")),
                KontrahentWartosci(k, c));
    EXPECT_EQ(db->Scalar(QStringLiteral("SELECT id_kontrahent FROM faktury")).toLongLong(), -1);
    EXPECT_EQ(db->Scalar(QStringLiteral("SELECT %1 FROM faktury").arg(zakup ? "osoba" : "osoba2")).toString(),
              "Pani Anna");
    db->Execute(QStringLiteral("UPDATE faktury SET id_kontrahent = 0"));
    db::RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM faktury"));
    EXPECT_EQ(CzytajKontrahenta(*rs, c), k) << zakup;
  }
}

}  // namespace
