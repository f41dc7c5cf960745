// The upgrade of files from version 3099002: each step run alone on a file of
// the version just below it, through the driver, and the whole way to the
// program's version.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/companydb.h"
#include "database/upgrade.h"
#include "newcompany.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "shared/state.h"
#include "support/oldcompany.h"
#include "support/storedrows.h"
#include "support/testsupport.h"
#include "upgrade_steps.h"

namespace {

using newcompany::Count;
using upgradesteps::TemplatesTest;
using upgradesteps::UpgradeStepsTest;

// ---- 4000000 and 4000001 -------------------------------------------------------------

TEST_F(UpgradeStepsTest, ShopFlagAndOptionAndAnOptionThatExistsStopsTheUpgrade) {
  {
    // The first file and its box capture live in their own block and are gone before the failing
    // case starts, so that case counts its boxes from none.
    auto database = File(3099002);
    vb::MsgBoxCapture boxes;
    ASSERT_TRUE(RunUpgradeSteps(*database, 3099002, 4000000));
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(Count(*database, "towar", "internet = 0"), Count(*database, "towar"));
    EXPECT_EQ(Count(*database, "options", "nazwa = 'mobile_pass' AND wartosc = ''"), 1);
    EXPECT_EQ(Version(*database), 4000000);
  }
  auto database = File(3099002);
  // The step wants to add this option itself. The clash is in the options table, yet the box names
  // Zamowienia_Addons: the label tells which routine failed, not which table.
  database->Execute("INSERT INTO options (nazwa, wartosc) VALUES ('mobile_pass', 'tajne')");
  vb::MsgBoxCapture boxes;
  EXPECT_FALSE(RunUpgradeSteps(*database, 3099002, 5003004));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith("Error Creating Database Table: Zamowienia_Addons\r3022\r"))
      << boxes.LastPrompt().toStdString();
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbOKOnly);
  EXPECT_EQ(Version(*database), 3099002);
  // The goods column belongs to the same step as the option, so a clash in one table must also
  // undo the change in the other.
  EXPECT_FALSE(database->FieldExists("towar", "internet")) << "the step is rolled back whole";
  EXPECT_EQ(CurrentRecordset, nullptr);
}

TEST_F(UpgradeStepsTest, ServiceOrdersAndStatementsGetTheirLaterColumns) {
  auto database = File(4000000);
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 4000000, 4000001));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  // The old numbered columns of the service order are replaced by named ones. The texts are read
  // first, to show that their contents were carried over before the old columns were dropped.
  auto order = database->OpenRecordset("zlecenia");
  EXPECT_EQ(order->Field("przedmiot").toString(), "Drukarka");
  EXPECT_EQ(order->Field("inne").toString(), "Bez zasilacza");
  EXPECT_EQ(order->Field("czynnosci").toString(), "Wymiana wałka");
  EXPECT_EQ(order->Field("rodzaj").toString(), "Naprawa");
  order.reset();
  for (const char* gone : {"rodzaj1", "rodzaj2", "rodzaj1_nazwa"})
    EXPECT_FALSE(database->FieldExists("zlecenia", gone));
  // The statements lose their numbered columns as well, but the list differs from that of the
  // service orders: here it is rodzaj2_czynnosci that goes, there rodzaj1_nazwa.
  for (const char* gone : {"rodzaj1", "rodzaj2", "rodzaj2_czynnosci"})
    EXPECT_FALSE(database->FieldExists("zestawienia", gone));
  for (const char* kept : {"przedmiot", "inne", "czynnosci_zlecone", "rodzaj"})
    EXPECT_TRUE(database->FieldExists("zestawienia", kept)) << kept;
  // zamowienie_ok is the old rodzaj1; no statement is an order any more.
  EXPECT_EQ(Column(*database, "SELECT zamowienie_ok FROM zestawienia ORDER BY id"),
            (QStringList{"false", "true"}));
  // The old flag's value moves to zamowienie_ok, so zamowienie has to start at 0 in each row. The
  // step of 4000014 later picks its orders by this flag.
  EXPECT_EQ(Count(*database, "zestawienia", "zamowienie = 0"), Count(*database, "zestawienia"));
  EXPECT_EQ(Column(*database, "SELECT przedmiot FROM zestawienia WHERE id = 1"), QStringList{"Naprawa"});
  EXPECT_TRUE(database->FieldExists("magazyn_dokumenty", "id_kontrahent"));
  EXPECT_EQ(Option(*database, "zamowienia_last"), "2006-04-22");
  EXPECT_EQ(Option(*database, "zamowienia_numer"), "0");
  EXPECT_EQ(Option(*database, "zamowienia_visible"), "0");
}

// ---- 4000002 to 4000004 --------------------------------------------------------------

TEST_F(UpgradeStepsTest, DiscountsSettingsTextNewsLinksAndPromotionPrice) {
  auto database = File(4000001);
  // A visible discount is stored first. Without it the check below could not tell lines emptied by
  // the step from lines that were empty before.
  database->Execute("UPDATE faktury_pola SET upust = '5'");
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 4000001, 4000002));
  EXPECT_EQ(Count(*database, "faktury", "upust = ''"), Count(*database, "faktury"));
  EXPECT_EQ(Count(*database, "faktury_pola", "upust = ''"), Count(*database, "faktury_pola"));

  // Two widths of 1200 go in front for both contractor keys and one for the goods key. The key is
  // given twice to show that each occurrence grows, and once with a capital K to show that such a
  // line stays as it is.
  database->Execute("UPDATE opcje_dane_firmy SET inne_opcje = ?",
                    {"kontrahenci_headers 10;20\r\nkontrahenci_mini_headers 30\r\ntowar_headers "
                     "40\r\nKontrahenci_headers 7\r\n"
                     "kontrahenci_headers 50\r\n"});
  // A link of the user's own is added to show that the step replaces the contents of the table:
  // afterwards it must read exactly as the seed list.
  database->Execute("INSERT INTO links (nazwa, adres) VALUES ('Mój kanał', 'https://moj.example/rss')");
  // The five new rows must lie above the old highest id, so the counter goes on and old ids aren't
  // given out again.
  const qint64 highest = Get(*database, "SELECT MAX(id) FROM links").toLongLong();
  ASSERT_TRUE(RunUpgradeSteps(*database, 4000002, 4000004));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Get(*database, "SELECT inne_opcje FROM opcje_dane_firmy").toString(),
            "kontrahenci_headers 1200;1200;10;20\r\nkontrahenci_mini_headers 1200;1200;30\r\n"
            "towar_headers 1200;40\r\nKontrahenci_headers 7\r\nkontrahenci_headers 1200;1200;50\r\n");
  QStringList expected;
  for (const NewsLink& link : SeedNewsLinks()) expected << link.nazwa + " " + link.adres;
  EXPECT_EQ(Column(*database, "SELECT nazwa || ' ' || adres FROM links ORDER BY id"), expected);
  EXPECT_EQ(Count(*database, "links", QStringLiteral("id > %1").arg(highest)), 5);
  EXPECT_EQ(Count(*database, "towar", "mobile_brutto_promocja = '0'"), Count(*database, "towar"));
  EXPECT_EQ(Version(*database), 4000004);
}

// ---- 4000005 -------------------------------------------------------------------------

TEST_F(UpgradeStepsTest, NumberColumnsFromTextsWhileTheRatesKeepTheirTexts) {
  auto database = File(4000004);
  // Rates: Null, 0, 0,004 get 1; 0,01 stays.
  database->Execute("UPDATE faktury SET waluta_kurs = NULL WHERE id = 1");
  database->Execute("UPDATE faktury SET waluta_kurs = 0.004 WHERE id = 2");
  // Together with the two rates above this brackets the limit: 0.004 is replaced by 1 while 0.01
  // is kept, so the rule isn't simply "equal to 0".
  database->Execute("INSERT INTO faktury (id, numer, waluta_kurs) VALUES (3, 'A', 0), (4, 'B', 0.01)");
  // One line gets the awkward texts and the others keep the sample's values. "zw." is no number
  // and must survive as text, "12,5" has a decimal comma and must become 12.5, and the empty text
  // must become 0.
  database->Execute(
      "UPDATE faktury_pola SET vat = 'zw.', korekta_vat = 'zw.', brutto = '12,5', korekta_brutto = '' "
      "WHERE rowid = (SELECT MIN(rowid) FROM faktury_pola)");
  // The warehouse lines get the same treatment, with one document for the empty price and another
  // for the decimal comma, so that ordering by id_doc gives 0 and then 7.5.
  database->Execute("UPDATE magazyn_dokumenty_pola SET brutto = '', vat = 'zw.' WHERE id_doc = 1");
  database->Execute("UPDATE magazyn_dokumenty_pola SET brutto = '7,5' WHERE id_doc = 2");
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 4000004, 4000005));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Column(*database, "SELECT waluta_kurs FROM faktury ORDER BY id"),
            (QStringList{"1", "1", "1", "0.01"}));
  const QString first = "FROM faktury_pola WHERE rowid = (SELECT MIN(rowid) FROM faktury_pola)";
  auto line = database->OpenRecordset("SELECT * " + first);
  EXPECT_EQ(line->Field("vat"), QVariant("zw."));
  EXPECT_EQ(line->Field("korekta_vat"), QVariant("zw."));
  EXPECT_EQ(line->Field("brutto"), QVariant(12.5));
  EXPECT_EQ(line->Field("korekta_brutto"), QVariant(0.0));
  line.reset();
  // The other lines, which held an ordinary rate, must still read "23": keeping "zw." must not
  // cost the plain numbers.
  EXPECT_EQ(
      Column(*database, "SELECT vat FROM faktury_pola WHERE rowid <> (SELECT MIN(rowid) FROM faktury_pola)")
          .first(),
      "23");
  EXPECT_EQ(FieldOf(*database, "faktury_pola", "brutto").type, db::dbDouble);
  EXPECT_EQ(FieldOf(*database, "faktury_pola", "upust").type, db::dbDouble);
  auto warehouse = database->OpenRecordset("SELECT brutto, vat FROM magazyn_dokumenty_pola ORDER BY id_doc");
  EXPECT_EQ(warehouse->Field("brutto"), QVariant(0.0));
  EXPECT_EQ(warehouse->Field("vat"), QVariant("zw."));
  warehouse->MoveNext();
  EXPECT_EQ(warehouse->Field("brutto"), QVariant(7.5));
  warehouse.reset();

  // Text 20 from 4000007 on, and "zw." all the way to the program's version.
  ASSERT_TRUE(RunUpgradeSteps(*database, 4000005, 4000007));
  // The rates stay text and get the length 20, though the prices beside them became numbers. A
  // number column could not hold "zw.".
  for (const char* column : {"vat", "korekta_vat"}) {
    EXPECT_EQ(FieldOf(*database, "faktury_pola", column).type, db::dbText);
    EXPECT_EQ(FieldOf(*database, "faktury_pola", column).size, 20);
  }
  EXPECT_EQ(Get(*database, "SELECT vat " + first), QVariant("zw."));
  // The rest of the way is run as well, because later steps work on these tables again. The same
  // first line is looked up once more to show that none of them drops "zw.".
  ASSERT_TRUE(RunUpgradeSteps(*database, 4000007, 5003004)) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Get(*database, "SELECT vat " + first), QVariant("zw."));
  EXPECT_EQ(Get(*database, "SELECT korekta_vat " + first), QVariant("zw."));
  EXPECT_EQ(Get(*database, "SELECT vat FROM magazyn_dokumenty_pola WHERE id_doc = 1"), QVariant("zw."));

  // The older program had left a number in the rate column.
  auto older = File(4000005);
  // The library's file of 4000005 has a number here, while the step above leaves text. The step of
  // 4000007 therefore has to accept both kinds of file.
  EXPECT_EQ(FieldOf(*older, "faktury_pola", "vat").type, db::dbLong);
  ASSERT_TRUE(RunUpgradeSteps(*older, 4000005, 4000007));
  // Converted numbers must read as plain whole texts, "0" and "23", without a decimal part.
  EXPECT_EQ(Column(*older, "SELECT DISTINCT vat FROM faktury_pola WHERE kat = 2 ORDER BY vat"),
            (QStringList{"0", "23"}));
}

// ---- 4000006 -------------------------------------------------------------------------

const QByteArray kTemplate =
    "naglowek Arial;238;10\r\nslownie2_cap Arial;238;8\r\nkwota \xb9\xea\r\nslownie2_cap Arial;238;9\r\n";
// This is the line the step puts before each slownie2_cap line. It is 43 bytes long with its line
// end, and the template above has two such places, which gives the 86 extra bytes checked below.
const QByteArray kLine = "tekstadd Tahoma;238;8;0;0;0;220;120;110;0\r\n";

TEST_F(TemplatesTest, GoodsColumnsOptionsAndTheUsersTemplates) {
  auto database = File(4000005);
  // One row covers the kinds of input: a rate that is no number stays text, an empty stock and a
  // Null margin become 0, and the price text "23" becomes the number 23.
  testsupport::ExecuteAsStored(
      *database, "UPDATE towar SET vat = 'zw.', stan = '', marza = NULL, brutto = '23' WHERE id = 3");
  database->Execute("UPDATE options SET wartosc = '0' WHERE nazwa = 'magazyn_ceny'");
  // Both options are there already with other values. The step must end with "1" and an empty text
  // whatever it finds, so the user's "Dziękujemy" is expected to go.
  database->Execute(
      "INSERT INTO options (nazwa, wartosc) VALUES ('magazyn_ceny', '0'), ('faktury_add', 'Dziękujemy')");
  // Files lying directly in the user's folder are edited whatever their extension, so the .bak
  // changes too. One that already has the line gets it a second time, as the step doesn't look for
  // it. The copy in the subfolder and the program's own template must stay as they are.
  Write(user_ + "/Faktura.zvt", kTemplate);
  Write(user_ + "/kopia.bak", "slownie2_cap\r\n");
  Write(user_ + "/z_tekstem.zvt", kLine + "slownie2_cap\r\n");
  Write(user_ + "/stare/Faktura.zvt", kTemplate);
  Write(program_ + "/szablony/faktury/Faktura.zvt", kTemplate);

  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 4000005, 4000006));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  auto good = database->OpenRecordset("SELECT * FROM towar WHERE id = 3");
  EXPECT_EQ(good->Field("vat"), QVariant("zw."));
  EXPECT_EQ(good->Field("stan"), QVariant(0.0));
  EXPECT_EQ(good->Field("marza"), QVariant(0.0));
  EXPECT_EQ(good->Field("brutto"), QVariant(23.0));
  good.reset();
  EXPECT_EQ(FieldOf(*database, "towar", "vat").type, db::dbText);
  EXPECT_EQ(Option(*database, "magazyn_ceny"), "1");
  EXPECT_EQ(Option(*database, "faktury_add"), "");
  EXPECT_TRUE(database->FieldExists("faktury", "addfield"));
  EXPECT_TRUE(database->TableExists("kontrahenci_events"));
  EXPECT_TRUE(database->TableExists("towar_rabaty"));

  // The template holds two bytes that aren't valid UTF-8, so the comparison is made on raw bytes.
  // An edit that went through UTF-8 text would change them and fail here.
  const QByteArray edited = Read(user_ + "/Faktura.zvt");
  EXPECT_EQ(edited.size(), kTemplate.size() + 86);
  EXPECT_EQ(edited, QByteArray(kTemplate).replace("slownie2_cap", kLine + "slownie2_cap"));
  EXPECT_EQ(Read(user_ + "/kopia.bak"), kLine + "slownie2_cap\r\n");
  EXPECT_EQ(Read(user_ + "/z_tekstem.zvt"), kLine + kLine + "slownie2_cap\r\n");
  EXPECT_EQ(Read(user_ + "/stare/Faktura.zvt"), kTemplate);
  EXPECT_EQ(Read(program_ + "/szablony/faktury/Faktura.zvt"), kTemplate);
  // Only files directly in the folder are counted: the two templates and the .bak. The subfolder
  // isn't part of the list, so a fourth entry could only be something left by the replacing.
  EXPECT_EQ(QDir(user_).entryList(QDir::Files).size(), 3) << "no temporary file is left";

  // Without the user's folder nothing is written.
  QDir(user_).removeRecursively();
  auto other = File(4000005);
  ASSERT_TRUE(RunUpgradeSteps(*other, 4000005, 4000006));
  // A missing folder is no error, and the step must not create it either.
  EXPECT_FALSE(QFileInfo::exists(user_));
  EXPECT_EQ(Read(program_ + "/szablony/faktury/Faktura.zvt"), kTemplate);
}

TEST_F(TemplatesTest, EventsTableThatExistsOrATemplateThatCannotBeReplacedStopsAt4000005) {
  {
    auto database = File(4000005);
    // The table the step creates is planted beforehand. Unlike the clash at 4000000, this failure
    // is shown with the critical sign and must name the table in its text.
    database->CreateTable(companydb::KontrahenciEventsTable());
    vb::MsgBoxCapture boxes;
    EXPECT_FALSE(RunUpgradeSteps(*database, 4000005, 5003004));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);
    EXPECT_TRUE(boxes.LastPrompt().contains("kontrahenci_events")) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(Version(*database), 4000005);
    EXPECT_FALSE(database->FieldExists("faktury", "addfield"));
  }
  {
    // A template that cannot be read.
    auto database = File(4000005);
    Write(user_ + "/Faktura.zvt", kTemplate);
    Write(user_ + "/Inna.zvt", kTemplate);
    // The probe is called with the step's number and the name of the part at hand. Throwing for
    // the second template imitates a read error after the first template may already have been
    // read.
    UpgradeStepProbe = [](long, const QString& part) {
      if (part == "Template Inna.zvt") throw db::Error(db::errDiskError + 1, "Nie można odczytać pliku.");
    };
    vb::MsgBoxCapture boxes;
    EXPECT_FALSE(RunUpgradeSteps(*database, 4000005, 5003004));
    // The probe is a shared hook, and Inna.zvt is still in the folder for the next block. Left
    // set, the probe would stop that upgrade too, and for the wrong reason.
    UpgradeStepProbe = nullptr;
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), "Nie można odczytać pliku.");
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);
    EXPECT_EQ(Version(*database), 4000005);
    EXPECT_EQ(Read(user_ + "/Faktura.zvt"), kTemplate) << "no template is written before all are read";
  }
  // Root may write into a folder whatever its permissions, so the failure that follows could not
  // be produced.
  if (geteuid() == 0) GTEST_SKIP() << "a closed folder does not stop root";
  auto database = File(4000005);
  Write(user_ + "/Faktura.zvt", kTemplate);
  // Reading and entering stay allowed while writing is not. The templates can thus be listed and
  // read, and the step fails only when it tries to put the changed ones in place.
  QFile::setPermissions(user_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  vb::MsgBoxCapture boxes;
  EXPECT_FALSE(RunUpgradeSteps(*database, 4000005, 5003004));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);
  EXPECT_EQ(Version(*database), 4000005);
  // The table belongs to the same step as the templates, so a failure on disk must also undo what
  // was done in the database.
  EXPECT_FALSE(database->TableExists("towar_rabaty"));
  EXPECT_EQ(Read(user_ + "/Faktura.zvt"), kTemplate);
}

// ---- 4000007 to 4000015 --------------------------------------------------------------

TEST_F(UpgradeStepsTest, RatesAsTextOptionsFlagsCurrencyWeightAndCorrespondenceAddress) {
  auto database = File(4000006);
  // The rows are prepared so that each later step meets an awkward value: an option that already
  // exists, a short list and a Null one, an empty and a Null currency, Null discounts, a Null
  // price and a contractor without a name.
  database->Execute("INSERT INTO options (nazwa, wartosc) VALUES ('faktury_autochanges', '1')");
  database->Execute("UPDATE opcje_dane_firmy SET dod_sprzedawca = '0;0', dod_nabywca = NULL");
  database->Execute("UPDATE faktury SET waluta_symbol = '' WHERE id = 1");
  database->Execute("UPDATE faktury SET waluta_symbol = NULL, waluta = NULL WHERE id = 2");
  database->Execute("UPDATE faktury_pola SET upust = NULL");
  database->Execute("UPDATE towar SET brutto = 123 WHERE id = 1");
  database->Execute("UPDATE towar SET brutto = NULL WHERE id = 2");
  database->Execute("UPDATE kontrahenci SET nazwisko = NULL WHERE id = 3");
  // Read before the upgrade, so that the change of the columns can be checked against the very
  // same texts and not against fixed values.
  const QStringList rates = Column(*database, "SELECT vat FROM faktury_pola ORDER BY rowid");
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 4000006, 4000015));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  // Five columns in four tables must agree on one type and one length; a rate copied from goods to
  // a line then fits everywhere.
  for (const auto& [table, column] :
       {std::pair{"towar", "vat"}, std::pair{"faktury_pola", "vat"}, std::pair{"faktury_pola", "korekta_vat"},
        std::pair{"magazyn_dokumenty_pola", "vat"}, std::pair{"zestawienia_pola", "vat"}}) {
    const db::FieldDef field = FieldOf(*database, table, column);
    EXPECT_EQ(field.type, db::dbText) << table << "." << column;
    EXPECT_EQ(field.size, 20) << table << "." << column;
  }
  EXPECT_EQ(Column(*database, "SELECT vat FROM faktury_pola ORDER BY rowid"), rates);
  EXPECT_EQ(Option(*database, "faktury_autochanges"), "0");
  EXPECT_EQ(Option(*database, "faktury_opentab"), "0");
  EXPECT_EQ(Option(*database, "waluta_calc"), "1");
  // Three zeros are appended whatever was there: "0;0" becomes "0;0;0;0;0" and Null becomes
  // ";0;0;0". The joined text would be Null if either column had stayed Null.
  EXPECT_EQ(Column(*database, "SELECT dod_sprzedawca || '|' || dod_nabywca FROM opcje_dane_firmy"),
            QStringList{"0;0;0;0;0|;0;0;0"});
  // Only a Null symbol is filled with PLN; an empty text counts as a value and stays.
  EXPECT_EQ(Column(*database, "SELECT waluta_symbol FROM faktury ORDER BY id"), (QStringList{"", "PLN"}));
  EXPECT_EQ(Column(*database, "SELECT waluta FROM faktury WHERE id = 2"), QStringList{"1"});
  EXPECT_EQ(Count(*database, "faktury_pola", "upust = 0"), Count(*database, "faktury_pola"));
  auto goods = database->OpenRecordset("SELECT brutto, mobile_brutto, waga FROM towar ORDER BY id");
  EXPECT_EQ(goods->Field("mobile_brutto"), QVariant(123.0));
  EXPECT_EQ(goods->Field("waga"), QVariant(0.0));
  goods->MoveNext();
  // The shop price is copied from the gross price, so a Null price stays Null in the copy, while
  // the weight of the first row starts at 0.
  EXPECT_FALSE(goods->Field("mobile_brutto").isValid());
  goods.reset();
  EXPECT_FALSE(Get(*database, "SELECT k_nazwa FROM kontrahenci WHERE id = 3").isValid());
  EXPECT_EQ(Column(*database, "SELECT k_nazwa FROM kontrahenci WHERE id = 1"), QStringList{"Kontrahent 1"});
  EXPECT_EQ(Count(*database, "kontrahenci", "data IS NULL"), 0);
}

// ---- 4000014 -------------------------------------------------------------------------

TEST_F(UpgradeStepsTest, FlaggedStatementsBecomeOrdersWithTheirLines) {
  auto database = File(4000013);
  // The sample's own flagged statements and all lines are removed, so the orders made by the step
  // come only from the three rows below.
  database->Execute("DELETE FROM zestawienia WHERE zamowienie <> 0");
  database->Execute("DELETE FROM zestawienia_pola");
  // The ids have gaps so that new ids can be told from old ones. The rows differ in what matters:
  // zamowienie_ok is set, 0 and Null, and only the first has a date and a postal code but no name.
  testsupport::ExecuteAsStored(
      *database,
      "INSERT INTO zestawienia (id, numer, nazwa, zamowienie, zamowienie_ok, godziny_cena, kod) VALUES "
      "(5, 'Z/5', NULL, -1, -1, '2006-05-02', '30-001'), (9, 'Z/9', 'Firma B', -1, 0, NULL, NULL), "
      "(12, 'Z/12', 'Firma C', -1, NULL, NULL, NULL)");
  // Two lines, one line and none, so that the copying is tried for each of these numbers and the
  // order of lines within a statement can be checked.
  database->Execute(
      "INSERT INTO zestawienia_pola (id_zestawienie, nazwa, ilosc, vat, brutto) VALUES "
      "(5, 'Pierwsza', 1, '23', '10'), (5, 'Druga', 2, 'zw.', '20'), (9, 'Trzecia', 3, '8', '30')");
  const qint64 statements = Count(*database, "zestawienia");
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 4000013, 4000014));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Column(*database, "SELECT numer FROM zamowienia ORDER BY id"),
            (QStringList{"Z/5", "Z/9", "Z/12"}));
  EXPECT_EQ(Count(*database, "zamowienia", "id IN (5, 9, 12)"), 0) << "the orders get new ids";
  // The join goes through the new order's id. A line still pointing to its old statement's id 5 or
  // 9 would drop out of this list.
  EXPECT_EQ(
      Column(*database,
             "SELECT z.numer || ':' || p.nazwa || ':' || p.vat FROM zamowienia_pola p JOIN zamowienia z ON "
             "z.id = p.id_parent ORDER BY p.rowid"),
      (QStringList{"Z/5:Pierwsza:23", "Z/5:Druga:zw.", "Z/9:Trzecia:8"}));
  // The flagged statements are moved, not copied, so the table is three rows shorter. Their lines
  // are only copied and remain in zestawienia_pola.
  EXPECT_EQ(Count(*database, "zestawienia"), statements - 3);
  EXPECT_EQ(Count(*database, "zestawienia", "zamowienie <> 0"), 0);
  EXPECT_EQ(Count(*database, "zestawienia_pola"), 3) << "the statements' lines stay";
  auto order = database->OpenRecordset("SELECT * FROM zamowienia ORDER BY id");
  // Only the order with zamowienie_ok set gets a payment date, and it is the day of the upgrade.
  // Both 0 and Null leave it unset, as the next two orders show.
  EXPECT_EQ(order->Field("data_zaplaty").toDate(), platform::Today());
  EXPECT_EQ(order->Field("nazwa"), QVariant(""));
  EXPECT_EQ(order->Field("wys_kod"), QVariant("30-001"));
  // The wanted date comes from godziny_cena, which held the text "2006-05-02", and the delivery
  // code comes from kod.
  EXPECT_EQ(order->Field("data_realizacji").toDate(), QDate(2006, 5, 2));
  order->MoveNext();
  EXPECT_FALSE(order->Field("data_zaplaty").isValid());
  EXPECT_EQ(order->Field("wys_nazwa"), QVariant("Firma B"));
  order->MoveNext();
  EXPECT_FALSE(order->Field("data_zaplaty").isValid());
  order.reset();

  auto failing = File(4000013);
  // A text that is no date is put where the step expects one, so the copying fails in the middle
  // of its work.
  testsupport::ExecuteAsStored(*failing, "UPDATE zestawienia SET godziny_cena = 'abc' WHERE zamowienie <> 0");
  const qint64 flagged = Count(*failing, "zestawienia", "zamowienie <> 0");
  // Without a flagged statement the bad text would not be read at all and the step would pass.
  ASSERT_GT(flagged, 0);
  vb::MsgBoxCapture box;
  EXPECT_FALSE(RunUpgradeSteps(*failing, 4000013, 5003004));
  ASSERT_EQ(box.Calls().size(), 1);
  EXPECT_TRUE(box.LastPrompt().startsWith("Błąd w funkcji: CreateTable_Zamowienia:\r\n"))
      << box.LastPrompt().toStdString();
  // The heading alone isn't enough: the reason for the failure has to follow it.
  EXPECT_GT(box.LastPrompt().size(), QString("Błąd w funkcji: CreateTable_Zamowienia:\r\n").size());
  EXPECT_EQ(box.Calls()[0].buttons, vb::vbCritical);
  EXPECT_EQ(Version(*failing), 4000013);
  // The statements must still be flagged and the new table gone, so that a second try starts from
  // the same state.
  EXPECT_EQ(Count(*failing, "zestawienia", "zamowienie <> 0"), flagged);
  EXPECT_FALSE(failing->TableExists("zamowienia"));
}

// ---- 5000000 -------------------------------------------------------------------------

class TotalsTest : public UpgradeStepsTest {
 protected:
  // One invoice line. The price is the gross price of a single piece, and the line counts quantity
  // times price: 10 pieces at "4" make 40.
  struct Line {
    double quantity;
    QString price;  // the lines' gross price is text in a file of this version
    QString rate;
  };
  // An invoice of 5 March 2009 with its lines.
  void Invoice(db::Database& database, int id, bool paid, double amount, const QList<Line>& lines,
               const QString& currency = QString()) {
    // The rate is 4.5 for each invoice, so a total that was wrongly multiplied by it would show.
    // The flag is written as -1 or 0, and the lines are tied to the invoice by its id in kat.
    database.Execute(
        "INSERT INTO faktury (id, numer, data_wystawienia, is_zaplacono, zaplacono_ile, waluta, waluta_kurs, "
        "rodzaj) VALUES (?, ?, '2009-03-05 00:00:00', ?, ?, ?, 4.5, 0)",
        {id, QStringLiteral("FV/%1/2009").arg(id), paid ? -1 : 0, amount, currency});
    for (const Line& line : lines)
      database.Execute(
          "INSERT INTO faktury_pola (kat, nazwa, ilosc, brutto, vat, upust) VALUES (?, 'T', ?, ?, ?, 0)",
          {id, line.quantity, line.price, line.rate});
  }
};

TEST_F(TotalsTest, InvoiceTotalsPaidAmountsAndPaymentRows) {
  auto database = File(4000015);
  database->Execute("DELETE FROM faktury");
  database->Execute("DELETE FROM faktury_pola");
  const QList<Line> one = {{1, "123", "23"}};
  // Marked as paid with no amount: the whole total counts as paid, so 123 is written as the
  // payment.
  Invoice(*database, 1, true, 0, one);
  // Marked as paid but with only 50 of 123: the amount wins over the mark, and the invoice ends as
  // unpaid with a payment of 50.
  Invoice(*database, 2, true, 50, one);
  Invoice(*database, 3, true, 123, one);
  // More than the total also clears the mark. The paid sum has to equal the gross total, and 200
  // is not 123.
  Invoice(*database, 4, true, 200, one);
  // Not marked as paid: the amount of 50 is dropped, the paid sum is 0 and no payment row is made.
  Invoice(*database, 5, false, 50, one);
  // Without lines the totals are 0. Nothing is owed, so 0 equals 0 and the invoice becomes paid,
  // but no payment of 0 is entered.
  Invoice(*database, 6, false, 0, {});
  // A negative quantity gives negative totals. The payment follows the sign, -123, so a refund
  // must not be taken for "nothing paid".
  Invoice(*database, 7, true, 0, {{-1, "123", "23"}});
  // The totals stay in the invoice's own currency: 10 pieces at 4 make 40 gross, and 40 / 1.23
  // gives 32.52 net. The rate of 4.5 plays no part.
  Invoice(*database, 8, true, 0, {{10, "4", "23"}}, "EUR");
  // In binary fractions 0.1 + 0.2 isn't exactly 0.3. The totals must be rounded before they are
  // compared with the paid amount, or this invoice would lose its mark.
  Invoice(*database, 9, true, 0.3, {{1, "0,1", "0"}, {1, "0,2", "0"}});
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 4000015, 5000000));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(
      Column(
          *database,
          "SELECT id || ':' || netto || ':' || brutto || ':' || wplaty || ':' || is_zaplacono FROM faktury "
          "ORDER BY id"),
      (QStringList{"1:100.0:123.0:123.0:-1", "2:100.0:123.0:50.0:0", "3:100.0:123.0:123.0:-1",
                   "4:100.0:123.0:200.0:0", "5:100.0:123.0:0.0:0", "6:0.0:0.0:0.0:-1",
                   "7:-100.0:-123.0:-123.0:-1", "8:32.52:40.0:40.0:-1", "9:0.3:0.3:0.3:-1"}));
  // One row per invoice with a paid sum other than 0, so 5 and 6 are missing. The amounts equal
  // the wplaty column above, which keeps the two records of the same money in step.
  EXPECT_EQ(Column(*database, "SELECT id_faktura || ':' || kwota FROM faktury_wplaty ORDER BY id"),
            (QStringList{"1:123.0", "2:50.0", "3:123.0", "4:200.0", "7:-123.0", "8:40.0", "9:0.3"}));
  auto payment = database->OpenRecordset("SELECT * FROM faktury_wplaty WHERE id_faktura = 1");
  // The title is made from the invoice's number and its issue date, written day first. The payment
  // itself is dated with the issue date as well, not with the day of the upgrade.
  EXPECT_EQ(payment->Field("tytul"), QVariant("Faktura FV/1/2009 z dnia 05.03.2009"));
  EXPECT_EQ(payment->Field("gotowka"), QVariant(true));
  EXPECT_EQ(payment->Field("przelew"), QVariant(false));
  EXPECT_EQ(payment->Field("uwagi"), QVariant(""));
  EXPECT_EQ(payment->Field("data").toDate(), QDate(2009, 3, 5));
  payment.reset();

  // The four tables are a new file's.
  auto fresh = newcompany::Create();
  QVector<db::TableDef> upgraded;
  QVector<db::TableDef> created;
  for (const char* table : {"faktury_wplaty", "kasa", "kasa_item", "kasa_raport"}) {
    // Fields and indexes of both files are gathered under the same table names, so the comparison
    // covers these four tables and nothing else of the two schemas.
    upgraded << db::TableDef{table, database->Fields(table), database->Indexes(table)};
    created << db::TableDef{table, fresh->Fields(table), fresh->Indexes(table)};
  }
  EXPECT_EQ(oldcompany::CompareSchemas(upgraded, created), QStringList());
  EXPECT_EQ(Count(*database, "kasa"), 0);
}

TEST_F(TotalsTest, ListWidthsAndContactsAsContractorsInANewFolder) {
  auto database = File(4000015);
  // A width the user already has must be kept. The expected list below takes "1;2;3" for this name
  // and the program's values for the others.
  database->Execute("INSERT INTO sizes (name, value) VALUES ('Panel.Faktury_Lista', '1;2;3')");
  // A folder with this very name exists beforehand. The step must still make its own, so that the
  // contacts don't get mixed with contractors the user had filed there.
  database->Execute("INSERT INTO kategorie_kontrahenci (nazwa, id_kat) VALUES ('Kontakty', 0)");
  database->Execute("DELETE FROM kontakty");
  // The same person appears with wyswietl "0" and "1": the first puts the home address in front
  // and the work address second, the other turns them round. The third has an empty wyswietl,
  // which counts as "0", and Null nearly everywhere.
  database->Execute(
      "INSERT INTO kontakty (id, wyswietl, dom_nazwisko, dom_ul, dom_kod, dom_miejscowosc, dom_tel, "
      "praca_nazwa, "
      "praca_ul, praca_kod, praca_miejscowosc, praca_tel, nip, email) VALUES "
      "(1, '0', 'Jan', 'Domowa 1', '00-001', 'Dom', 'd1', 'Firma', 'Biurowa 2', '00-002', 'Praca', 'p1', "
      "'123', "
      "'j@x.example'), "
      "(2, '1', 'Jan', 'Domowa 1', '00-001', 'Dom', 'd1', 'Firma', 'Biurowa 2', '00-002', 'Praca', 'p1', "
      "NULL, "
      "NULL), "
      "(3, '', 'Ewa', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
  const qint64 contractors = Count(*database, "kontrahenci");
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 4000015, 5000000));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  QStringList widths;
  for (const auto& [name, value] : NewListWidths())
    widths << name + "=" + (name == "Panel.Faktury_Lista" ? QStringLiteral("1;2;3") : value);
  widths.sort();
  EXPECT_EQ(Column(*database, "SELECT name || '=' || value FROM sizes ORDER BY name"), widths);

  EXPECT_EQ(Column(*database, "SELECT id_kat FROM kategorie_kontrahenci WHERE nazwa = 'Kontakty'"),
            (QStringList{"0", "0"}));
  // The new folder was added last, so it has the highest id. Its name can't be used to find it,
  // since two folders bear it.
  const qint64 folder = Get(*database, "SELECT MAX(id) FROM kategorie_kontrahenci").toLongLong();
  EXPECT_EQ(Count(*database, "kontrahenci"), contractors + 3);
  EXPECT_EQ(Count(*database, "kontrahenci", QStringLiteral("kat = %1").arg(folder)), 3);
  // All twelve columns are joined, so a single Null would turn the whole text into Null. Ewa's row
  // of empty places therefore shows that missing values are written as empty texts. The phone
  // follows the address in front: d1 for home, p1 for work.
  EXPECT_EQ(Column(*database,
                   QStringLiteral(
                       "SELECT nazwisko || '|' || ulica || '|' || kod || '|' || miejscowosc || '|' || tel "
                       "|| '|' || k_nazwa || '|' || k_ulica || '|' || k_kod || '|' || k_miejscowosc || "
                       "'|' || nip || '|' || email || '|' || nr_konta FROM kontrahenci WHERE kat = %1 "
                       "ORDER BY id")
                       .arg(folder)),
            (QStringList{"Jan|Domowa 1|00-001|Dom|d1|Firma|Biurowa 2|00-002|Praca|123|j@x.example|",
                         "Firma|Biurowa 2|00-002|Praca|p1|Jan|Domowa 1|00-001|Dom|||", "Ewa|||||||||||"}));
  EXPECT_EQ(Count(*database, "kontrahenci", QStringLiteral("kat = %1 AND data IS NOT NULL").arg(folder)), 3);
}

TEST_F(TotalsTest, UnsetSumsFailTheStepAsAnEngineErrorWould) {
  auto database = File(4000015);
  // The sums come from functions set from outside. With these emptied the step can't work out the
  // totals, and it has to fail with a box and a rollback instead of writing zeros.
  UpgradeHooks = {};
  vb::MsgBoxCapture boxes;
  EXPECT_FALSE(RunUpgradeSteps(*database, 4000015, 5000000));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  EXPECT_EQ(Version(*database), 4000015);
  EXPECT_FALSE(database->FieldExists("faktury", "netto"));
}

// ---- 5002000 and 5002002 -------------------------------------------------------------

TEST_F(UpgradeStepsTest, ShopCategoriesListColumnsPostAndKindsOfGoods) {
  auto database = File(5000000);
  // Set for all goods beforehand, so that the zeros below are seen to come from the step, which
  // takes each product out of the shop.
  database->Execute("UPDATE towar SET internet = -1");
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 5000000, 5002000));
  EXPECT_EQ(Count(*database, "towar", "internet = 0 AND mobile_kat = 0"), Count(*database, "towar"));
  EXPECT_EQ(Column(*database, "SELECT id || ':' || idcat || ':' || nazwa FROM kategorie_towar_mobile"),
            QStringList{"1:0:Ogólny"});

  database->Execute("UPDATE options SET wartosc = 'Moja firma' WHERE nazwa = 'faktury_add_firma'");
  // The option is present, possibly twice, with the user's text. The loop over InvoiceBlockOptions
  // below expects the program's value to replace it.
  database->Execute("INSERT INTO options (nazwa, wartosc) VALUES ('faktury_add_firma', 'Moja firma')");
  // Three kinds of stored value: 0 stays 0, Null stays Null, and 2 becomes 1. The Null matters
  // because a plain "not 0, so 1" rule must not catch it.
  database->Execute("UPDATE towar SET rodzaj = 0 WHERE id = 1");
  database->Execute("UPDATE towar SET rodzaj = NULL WHERE id = 2");
  database->Execute("UPDATE towar SET rodzaj = 2 WHERE id = 3");
  ASSERT_TRUE(RunUpgradeSteps(*database, 5002000, 5002002));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  auto fresh = newcompany::Create();
  // The rows are compared with a new file's, column by column and with their ids. The column named
  // symbol is left out on both sides, so this comparison says nothing about it.
  for (const char* sql : {"SELECT * FROM opcje_kolumny_dzialy ORDER BY id",
                          "SELECT * FROM opcje_kolumny WHERE nazwa <> 'symbol' ORDER BY rowid",
                          "SELECT * FROM post_kat ORDER BY id", "SELECT * FROM post ORDER BY id"}) {
    QStringList mine;
    QStringList theirs;
    // Each row becomes one text, so a difference in any column shows the whole row in the failure
    // message.
    for (auto rs = database->OpenRecordset(sql); !rs->Eof(); rs->MoveNext()) {
      QStringList values;
      for (int i = 0; i < rs->FieldCount(); ++i) values << rs->Field(i).toString();
      mine << values.join('|');
    }
    for (auto rs = fresh->OpenRecordset(sql); !rs->Eof(); rs->MoveNext()) {
      QStringList values;
      for (int i = 0; i < rs->FieldCount(); ++i) values << rs->Field(i).toString();
      theirs << values.join('|');
    }
    EXPECT_EQ(mine, theirs) << sql;
  }
  EXPECT_EQ(Count(*database, "opcje_kolumny_dzialy"), 16);
  EXPECT_EQ(Count(*database, "opcje_kolumny"), 107);
  // The ids don't start at 1: 3 categories from 26 and 18 entries from 130. They have to match a
  // new file's, as the comparison above includes them.
  EXPECT_EQ(Column(*database, "SELECT MIN(id) || '-' || MAX(id) FROM post_kat"), QStringList{"26-28"});
  EXPECT_EQ(Column(*database, "SELECT MIN(id) || '-' || MAX(id) FROM post"), QStringList{"130-147"});
  for (const auto& [name, value] : InvoiceBlockOptions())
    EXPECT_EQ(Option(*database, name.toLatin1().constData()), value) << name.toStdString();
  EXPECT_EQ(Column(*database, "SELECT rodzaj FROM towar ORDER BY id"), (QStringList{"0", "<Null>", "1"}));

  // Only the two required values are given, so the others must come from the defaults of the
  // columns: visible, and 1000 wide.
  database->Execute("INSERT INTO opcje_kolumny (idcat, nazwa) VALUES (1, 'nowa')");
  auto added = database->OpenRecordset("SELECT visible, width FROM opcje_kolumny WHERE nazwa = 'nowa'");
  EXPECT_EQ(added->Field("visible"), QVariant(true));
  EXPECT_EQ(added->Field("width"), QVariant(qlonglong(1000)));
}

// ---- The whole way ------------------------------------------------------------------

TEST_F(UpgradeStepsTest, FileOf3099002ReachesTheProgramsSchemaButForItsColumnTypes) {
  auto database = File(3099002);
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 3099002, 5003004));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Version(*database), 5003004);
  // The upgraded file is the first argument, so in "a / b" it stands on the left:
  // faktury_pola.brutto is a number here and a text in a new file, and the rates have length 20
  // where a new file has 10 or 50.
  QStringList differences =
      oldcompany::CompareSchemas(oldcompany::ReadSchema(*database), oldcompany::NewSchema());
  // Sorted so that the expected list doesn't depend on the order of tables and columns in either
  // file. The list is complete: one more difference, or one less, fails the test.
  differences.sort();
  EXPECT_EQ(differences,
            (QStringList{"faktury_pola.brutto: type 7 / 10", "faktury_pola.korekta_vat: size 20 / 10",
                         "faktury_pola.vat: size 20 / 10", "magazyn_dokumenty_pola.vat: size 20 / 10",
                         "towar.vat: size 20 / 10", "zestawienia.id_kontrahent: size 255 / 50",
                         "zestawienia_pola.vat: size 20 / 50"}));
  // The sample's exempt line and paid invoice come through.
  EXPECT_EQ(Count(*database, "faktury_pola", "vat = 'zw.'"), 1);
  EXPECT_EQ(Count(*database, "faktury_wplaty"), 1);
  EXPECT_EQ(Count(*database, "zamowienia"), 0) << "a 3099002 file keeps no orders among its statements";
}

}  // namespace
