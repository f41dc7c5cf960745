// The contractor block and the currency as the documents' tables store
// them: one reader and binder each, the same values back from every table,
// a document without a contractor or rate read the one way everywhere.
#include <gtest/gtest.h>

#include "database/newcompany.h"
#include "documents/dokument_bloki.h"
#include "documents/kasa_data.h"
#include "documents/kasa_doc_data.h"
#include "documents/magazyn_data.h"
#include "documents/zamowienie_data.h"
#include "documents/zestawienie_data.h"
#include "documents/zlecenie_data.h"
#include "shared/recordmark.h"
#include "shared/state.h"

namespace {

class DokumentBloki : public ::testing::Test {
 protected:
  void SetUp() override { CurrentDatabase = newcompany::Create(); }
  void TearDown() override { CurrentDatabase.reset(); }
  db::Database& Db() { return *CurrentDatabase; }

  static KontrahentBlok Alfa() {
    KontrahentBlok k;
    k.Id = "12";
    k.Nazwa = "Alfa sp. z o.o.\r\nOddział 2";
    k.Ulica = "Polna 1";
    k.Kod = "30-001";
    k.Miejscowosc = "Kraków";
    k.NIP = "676-000-00-00";
    return k;
  }

  qint64 Raport() {
    Db().Execute("INSERT INTO kasa (nazwa, date_start, selected, last_numer) VALUES ('A', ?, -1, 0)",
                 {QDateTime(QDate(2010, 1, 1), QTime(0, 0))});
    kasa::RaportInput in;
    in.nazwa = "R1";
    in.numer = "1";
    in.date_start = QDate(2010, 3, 1);
    return kasa::ZapiszRaport(Db(), -1, Db().LastInsertId(), in, QDate(2010, 3, 1));
  }
};

TEST_F(DokumentBloki, TheContractorComesBackFromEveryDocumentTable) {
  const KontrahentBlok alfa = Alfa();
  const QDateTime when(QDate(2024, 5, 6), QTime(10, 0));

  zlecenia::Zlecenie zl;
  zl.numer = "Z/1";
  zl.data = when;
  zl.kontrahent = alfa;
  const qint64 zlId = zlecenia::Zapisz(Db(), zl, zlecenia::ZapisOpcje(recordmark::Mark(recordmark::New{})));
  EXPECT_EQ(zlecenia::Wczytaj(Db(), zlId)->kontrahent, alfa);

  zestawienia::Zestawienie ze;
  ze.numer = "S/1";
  ze.data = when;
  ze.kontrahent = alfa;
  const qint64 zeId =
      zestawienia::Zapisz(Db(), ze, {}, zestawienia::ZapisOpcje(recordmark::Mark(recordmark::New{})));
  EXPECT_EQ(zestawienia::Wczytaj(Db(), zeId)->kontrahent, alfa);

  zamowienie::Zamowienie za;
  za.numer = "O/1";
  za.data = when;
  za.kontrahent = alfa;
  const qint64 zaId =
      zamowienie::Zapisz(Db(), za, {}, zamowienie::ZapisOpcje(recordmark::Mark(recordmark::New{})));
  EXPECT_EQ(zamowienie::Wczytaj(Db(), zaId)->kontrahent, alfa);
  // The same columns under the same names: the id and the name where the
  // orders page and the shop import look for them.
  EXPECT_EQ(Db().Scalar("SELECT nazwa FROM zamowienia WHERE id = ?", {zaId}).toString(), alfa.Nazwa);

  // Symbol and person are not the documents' columns: they do not come back.
  KontrahentBlok zSymbolem = alfa;
  zSymbolem.Symbol = "ALFA";
  zSymbolem.Osoba = "Jan Nowak";
  za.kontrahent = zSymbolem;
  za.id = zaId;
  zamowienie::Zapisz(Db(), za, {}, zamowienie::ZapisOpcje(recordmark::Take(Db())));
  EXPECT_EQ(zamowienie::Wczytaj(Db(), zaId)->kontrahent, alfa);
}

TEST_F(DokumentBloki, NoContractorReadsAlikeInCashAndWarehouse) {
  // A cash document without a register contractor stores -1 and reads it
  // back as no id; a Null rate reads as the cash documents have always read
  // it (0), a warehouse document's as złoty at 1.
  kasa::DokumentKasowy d(recordmark::Mark(recordmark::New{}));
  d.id_raport = Raport();
  d.kind = kasa::Wplata;
  d.data = QDateTime(QDate(2010, 3, 2), QTime(9, 0));
  d.kontrahent.Nazwa = "Przechodzień";
  d.item[0] = "Tytuł";
  d.item_val[0] = 10;
  const qint64 kasaId = kasa::ZapiszDokument(Db(), d, 0, QString()).id;
  EXPECT_EQ(Db().Scalar("SELECT k_id FROM kasa_item WHERE id = ?", {kasaId}).toLongLong(), -1);
  Db().Execute("UPDATE kasa_item SET waluta_kurs = NULL WHERE id = ?", {kasaId});
  const std::optional<kasa::DokumentKasowy> kasaBack = kasa::ReadDokument(Db(), kasaId);
  ASSERT_TRUE(kasaBack);
  EXPECT_EQ(kasaBack->kontrahent.Id, "");
  EXPECT_EQ(kasaBack->kontrahent.Nazwa, "Przechodzień");
  EXPECT_EQ(kasaBack->waluta.kurs, 0);

  magazyn::Dokument m(recordmark::Mark(recordmark::New{}));
  m.rodzaj = magazyn::kWZ;
  m.numer = "WZ/1";
  m.data = QDateTime(QDate(2010, 3, 2), QTime(9, 0));
  m.kontrahent.Nazwa = "Przechodzień";
  const qint64 magId = magazyn::ZapiszDokument(Db(), m).id;
  EXPECT_EQ(Db().Scalar("SELECT id_kontrahent FROM magazyn_dokumenty WHERE id = ?", {magId}).toLongLong(),
            -1);
  Db().Execute("UPDATE magazyn_dokumenty SET waluta_kurs = NULL WHERE id = ?", {magId});
  const std::optional<magazyn::Zapisany> magBack = magazyn::LoadDokument(Db(), magId);
  ASSERT_TRUE(magBack);
  EXPECT_EQ(magBack->kontrahent.Id, "");
  EXPECT_EQ(magBack->waluta.kurs, 1);

  // A register contractor keeps its id both ways.
  d.kontrahent.Id = "70000";
  d.waluta = WalutaDokumentu{"EUR (euro)", "EUR", "Tabela 1", 4.25};
  const qint64 kasa2 = kasa::ZapiszDokument(Db(), d, 0, QString()).id;
  EXPECT_EQ(kasa::ReadDokument(Db(), kasa2)->kontrahent.Id, "70000");
  EXPECT_EQ(kasa::ReadDokument(Db(), kasa2)->waluta, d.waluta);
}

TEST_F(DokumentBloki, CurrencyColumnsInOneOrder) {
  const WalutaKolumny k = KolumnyWalutyDokumentu();
  EXPECT_EQ(WalutaNazwyKolumn(k), QStringList({"waluta", "waluta_symbol", "waluta_tabela", "waluta_kurs"}));
  const WalutaDokumentu eur{"EUR (euro)", "EUR", "Tabela 1", 4.5};
  EXPECT_EQ(WalutaWartosci(eur, k), QVariantList({"EUR (euro)", "EUR", "Tabela 1", 4.5}));
  WalutaKolumny bezTabeli = k;
  bezTabeli.tabela.clear();
  EXPECT_EQ(WalutaNazwyKolumn(bezTabeli), QStringList({"waluta", "waluta_symbol", "waluta_kurs"}));
  EXPECT_EQ(WalutaWartosci(eur, bezTabeli), QVariantList({"EUR (euro)", "EUR", 4.5}));

  // A row without the columns reads złoty's empty name at the rate 1.
  db::RecordsetPtr rs = Db().OpenRecordset("SELECT 1 AS jeden");
  EXPECT_EQ(CzytajWalute(*rs, k), WalutaDokumentu{});
  EXPECT_EQ(PrzypisaniaKolumn({"a", "b"}), "a = ?, b = ?");
  EXPECT_EQ(ZnakiZapytania(3), "?, ?, ?");
}

}  // namespace
