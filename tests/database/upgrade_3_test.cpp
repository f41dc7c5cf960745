// The upgrade of the oldest files, versions 0 to 303: each step run alone
// through the driver on a file of the version just below it, the driver's
// own edits of the settings text and the print options, the failures, and
// every step giving the next version's file.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <iterator>

#include "database/companydb.h"
#include "database/upgrade.h"
#include "newcompany.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shared/state.h"
#include "support/oldcompany.h"
#include "support/testsupport.h"
#include "upgrade_steps.h"

namespace {

using newcompany::Count;
using upgradesteps::UpgradeStepsTest;
using upgradesteps::VersionsWritten;

// Reads one column of the company table's row. The column name is put into the SQL because a name
// can't be bound as a value. A Null comes back as an empty text, so this helper can't tell the two
// apart.
QString Text(db::Database& database, const char* column) {
  return database.Scalar(QStringLiteral("SELECT %1 FROM opcje_dane_firmy").arg(column)).toString();
}

// Writes each index as name(fields) plus its flags, for example "PrimaryKey(id) primary unique",
// so that one comparison covers name, fields and both flags.
QStringList IndexTexts(db::Database& database, const QString& table) {
  QStringList out;
  for (const db::IndexDef& index : database.Indexes(table))
    out << QStringLiteral("%1(%2)%3%4")
               .arg(index.name, index.fields.join(','), index.primary ? " primary" : "",
                    index.unique ? " unique" : "");
  // Sorted so that the order in which the engine lists the indexes doesn't matter. Capitals sort
  // before small letters, which is why "PrimaryKey" stands before "id" in the expected lists.
  out.sort();
  return out;
}

// ---- The entry rule ---------------------------------------------------------------------

TEST_F(UpgradeStepsTest, VersionBetweenTwoEntriesRunsTheNextAndANegativeOneRunsLikeZero) {
  // No step ends at 20, so a file marked 20 must go on with the first step above that number: 30,
  // then 31.
  auto database = File(18);
  database->Execute("UPDATE opcje_dane_firmy SET wersja = 20");
  vb::MsgBoxCapture boxes;
  // An ASSERT inside a lambda leaves only the lambda, not the test. The comparison of the written
  // versions still runs after a failed upgrade and shows how far it came.
  EXPECT_EQ(VersionsWritten([&] { ASSERT_TRUE(RunUpgradeSteps(*database, 20, 31)); }),
            (QStringList{"30", "31"}));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();

  // A file this old has no version column at all, so the starting version can come only from the
  // argument. Passing -7 must select the same steps as 0 would: 3, then 4.
  auto oldest = File(0);
  ASSERT_FALSE(oldest->FieldExists("opcje_dane_firmy", "wersja"));
  QStringList parts;
  EXPECT_EQ(VersionsWritten([&] { ASSERT_TRUE(RunUpgradeSteps(*oldest, -7, 4)); }, &parts),
            (QStringList{"3", "4"}));
  // The column the version goes into comes with the step of 3.
  EXPECT_LT(parts.indexOf("3 AddField opcje_dane_firmy.wersja"), parts.indexOf("3 SetDatabaseVersion"));
  EXPECT_EQ(Version(*oldest), 4);
}

// ---- 3 to 9 -----------------------------------------------------------------------------

TEST_F(UpgradeStepsTest, RoutineMeetingWhatExistsShowsItsLabelAndChangesNothing) {
  // One obstacle per case: the version of the file, what is planted in it before the upgrade, how
  // the error box must start, and what must hold in the file afterwards.
  struct Case {
    qint32 stored;
    std::function<void(db::Database&)> prepare;
    QString prompt;  // its start: the label, the engine's number
    std::function<void(db::Database&)> check;
  };
  const Case cases[] = {
      {3, [](db::Database& d) { d.AddField("faktury", companydb::MakeField(companydb::Integer("rodzaj"))); },
       "Error Creating Database Table Field: faktury.faktury_rodzaj\r3012\rObiekt 'rodzaj' już istnieje.",
       [](db::Database& d) { EXPECT_FALSE(d.FieldExists("faktury", "id_kontrahent")); }},
      {0,
       [](db::Database& d) {
         // The planted table has one column and one row unlike anything the step would make, so
         // the check can tell whether the step replaced or altered it.
         d.CreateTable(companydb::MakeTable("kontrahenci_kontakt", {companydb::Text("nazwa", 20)}, {}));
         d.Execute("INSERT INTO kontrahenci_kontakt (nazwa) VALUES ('stary')");
       },
       "Error Creating Database Table: kontrahenci_kontakt\r3010\r",
       [](db::Database& d) {
         EXPECT_EQ(d.Fields("kontrahenci_kontakt").size(), 1);
         EXPECT_EQ(d.Scalar("SELECT nazwa FROM kontrahenci_kontakt"), QVariant("stary"));
         EXPECT_FALSE(d.FieldExists("kontrahenci", "notatki")) << "the step is rolled back whole";
       }},
      {15,
       [](db::Database& d) {
         // The label with the star stands for a routine that makes more than one column. The
         // obstacle is dokladnosc but the check looks at logo, so neither part of the routine may
         // stay behind.
         d.AddField("opcje_dane_firmy", companydb::MakeField(companydb::YesNo("dokladnosc")));
       },
       "Error Creating Database Table Field: opcje_dane_firmy.logo_dokl*\r3012\r",
       [](db::Database& d) { EXPECT_FALSE(d.FieldExists("opcje_dane_firmy", "logo")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt.toStdString());
    auto database = File(c.stored);
    c.prepare(*database);
    vb::MsgBoxCapture boxes;
    // The target is the newest version, not the next one, so that later steps would run if the
    // driver went on after the failure. Exactly one box shows that it stops at the first.
    EXPECT_FALSE(RunUpgradeSteps(*database, c.stored, 5003004));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().startsWith(c.prompt)) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbOKOnly);
    // A file of version 0 has no column to read a version from, so the stored number is compared
    // only for the other cases.
    if (c.stored > 0) {
      EXPECT_EQ(Version(*database), c.stored);
    }
    c.check(*database);
    // CurrentRecordset is shared by the whole program. A failed step must leave it null, or later
    // code would find a recordset that belongs to the abandoned step.
    EXPECT_EQ(CurrentRecordset, nullptr);
  }
}

TEST_F(UpgradeStepsTest, FirstSettingsListGrowsAt8AndLosesItsFractionsAt9) {
  auto database = File(3);
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 3, 4));
  const QString list = Text(*database, "inne_opcje");
  // The step of 4 writes 36 values. They hold 102 digits, and 35 separators between them make the
  // 137 characters checked below.
  EXPECT_EQ(list,
            "1;0;1;1;1200;1700;4500;1500;0;0;2800;1500;1800;0;0;2800;1500;1800;0;0;2200;1100;1200;1200;0;0;"
            "2200;1100;1200;1200;0;0;2800;1200;1500;1800");
  EXPECT_EQ(list.size(), 137);
  EXPECT_EQ(list.split(';').size(), 36);
  // Comparing the filtered count with the full count checks every row without knowing how many the
  // sample has. A Null fails the filter too, so rows left unset would show.
  EXPECT_EQ(Get(*database, "SELECT count(*) FROM faktury WHERE rodzaj = 0"), Count(*database, "faktury"));
  EXPECT_EQ(FieldOf(*database, "towar", "opis").type, db::dbMemo);
  ASSERT_TRUE(RunUpgradeSteps(*database, 4, 9));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  // Two values are appended, 36 becoming 38. The step of 9 then finds no comma to cut, so the rest
  // of the list must come through letter for letter.
  EXPECT_EQ(Text(*database, "inne_opcje"), list + ";0;0");
  EXPECT_EQ(FieldOf(*database, "towar", "brutto").type, db::dbText);
  EXPECT_EQ(FieldOf(*database, "faktury_pola", "ilosc").type, db::dbDouble);
  EXPECT_EQ(FieldOf(*database, "faktury_pola", "korekta_ilosc").type, db::dbDouble);
  EXPECT_EQ(Count(*database, "faktury", "data_sprzedazy_mini = 0 AND termin_zaplaty_mini = 0"),
            Count(*database, "faktury"));
  // The old gross price reads as its Polish text.
  EXPECT_EQ(Get(*database, "SELECT brutto FROM towar WHERE id = 1"), QVariant("12,5"));

  struct Case {
    QString before;
    QString after;
  };
  // A fraction is cut from its comma up to the next ";" or the end of the text, without rounding:
  // "1,5;2,25;3,125" gives "1;2;3". A value that is nothing but a fraction, like ",5", leaves an
  // empty text.
  const Case cases[] = {
      {"1;0;1200,5;1700", "1;0;1200;1700"},
      {"2800;1800,25", "2800;1800"},
      {"1,5;2,25;3,125", "1;2;3"},
      {"1;2;3", "1;2;3"},
      {"1;2,5;", "1;2;"},  // the ";" after the last fraction stays
      {",5", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.toStdString());
    EXPECT_EQ(konwerter::WithoutFractions(c.before), c.after);
  }
  // The same cut, now through the driver, on a file that really holds a fraction. The list written
  // by the step of 4 has none, so the walk above doesn't exercise it.
  auto eight = File(8);
  eight->Execute("UPDATE opcje_dane_firmy SET inne_opcje = '1;0;1200,5;1700'");
  ASSERT_TRUE(RunUpgradeSteps(*eight, 8, 9));
  EXPECT_EQ(Text(*eight, "inne_opcje"), "1;0;1200;1700");
  EXPECT_EQ(Version(*eight), 9);
}

// ---- 10 to 18 ---------------------------------------------------------------------------

TEST_F(UpgradeStepsTest, PrintOptionsGrowOnlyFromTheirFiveValues) {
  struct Case {
    const char* seller;
    const char* buyer;
    const char* sellerAfter;
    const char* buyerAfter;
  };
  // Two additions meet here: ";0;0", made only when the seller's text is still in its five-value
  // form, and ";0", made regardless. The seller's text decides for both columns. In the second
  // case it already has seven values, so it grows to eight and the buyer's five grow only to six.
  const Case cases[] = {
      {"0;0;0;1;0", "0;0;0;0;0", "0;0;0;1;0;0;0;0", "0;0;0;0;0;0;0;0"},
      {"0;0;0;1;0;0;0", "0;0;0;0;0", "0;0;0;1;0;0;0;0", "0;0;0;0;0;0"},
      {"1;1;1;1;1", "", "1;1;1;1;1;0;0;0", ";0;0;0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seller);
    auto database = File(11);
    // An empty buyer is bound as Null, so the third case also shows that appending to Null gives
    // the same as appending to an empty text: ";0;0;0".
    database->Execute("UPDATE opcje_dane_firmy SET dod_sprzedawca = ?, dod_nabywca = ?",
                      {c.seller, *c.buyer ? QVariant(c.buyer) : QVariant()});
    vb::MsgBoxCapture boxes;
    ASSERT_TRUE(RunUpgradeSteps(*database, 11, 18));
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(Text(*database, "dod_sprzedawca"), c.sellerAfter);
    EXPECT_EQ(Text(*database, "dod_nabywca"), c.buyerAfter);
  }
  // 11 itself writes the five values over whatever was there.
  auto ten = File(10);
  ASSERT_TRUE(RunUpgradeSteps(*ten, 10, 11));
  EXPECT_EQ(Text(*ten, "dod_sprzedawca") + "|" + Text(*ten, "dod_nabywca"), "0;0;0;1;0|0;0;0;0;0");
  EXPECT_EQ(Count(*ten, "faktury", "is_termin = True"), Count(*ten, "faktury"));
}

TEST_F(UpgradeStepsTest, PaymentMethodsGetTheirCounterOnceAndTheLogoOnce) {
  auto database = File(13);
  // Read in storage order before the id column exists. The counter must number the rows in this
  // same order, so the first name gets 1, the second 2 and the third 3.
  const QStringList methods = Column(*database, "SELECT nazwa FROM opcje_sposob ORDER BY rowid");
  ASSERT_EQ(methods.size(), 3);
  vb::MsgBoxCapture boxes;
  QStringList parts;
  EXPECT_EQ(VersionsWritten([&] { ASSERT_TRUE(RunUpgradeSteps(*database, 13, 17)); }, &parts),
            (QStringList{"14", "15", "16", "17"}));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  // The filter keeps each recorded part that contains the text. A list of one therefore proves
  // that 14 added the column and 15 didn't try again; the next line proves the same for the logo
  // with 16 and 17.
  EXPECT_EQ(parts.filter("AddField opcje_sposob.id"), QStringList{"14 AddField opcje_sposob.id"});
  EXPECT_EQ(parts.filter("AddField opcje_dane_firmy.logo"), QStringList{"16 AddField opcje_dane_firmy.logo"});
  EXPECT_EQ(Column(*database, "SELECT id || ' ' || nazwa FROM opcje_sposob ORDER BY id"),
            (QStringList{"1 " + methods[0], "2 " + methods[1], "3 " + methods[2]}));
  EXPECT_EQ(IndexTexts(*database, "opcje_sposob"), QStringList{"PrimaryKey(id) primary unique"});
  EXPECT_EQ(Count(*database, "faktury", "szablon = False"), Count(*database, "faktury"));

  // Stored as 14 without the column (a file whose 14 never ran it): 15 adds
  // and numbers it; stored as 16 without the logo: 17 runs 16's routine.
  auto missing = File(13);
  parts.clear();
  // The file is one of version 13 but the call says 14, so the steps are chosen by the argument
  // and the step of 14 is passed over. Only 15 is left to add the column.
  EXPECT_EQ(VersionsWritten([&] { ASSERT_TRUE(RunUpgradeSteps(*missing, 14, 15)); }, &parts),
            QStringList{"15"});
  EXPECT_EQ(Column(*missing, "SELECT id FROM opcje_sposob ORDER BY id"), (QStringList{"1", "2", "3"}));
  // The step of 16 is skipped in the same way, so both columns checked next can only have come
  // from 17.
  ASSERT_TRUE(RunUpgradeSteps(*missing, 16, 17));
  EXPECT_TRUE(missing->FieldExists("opcje_dane_firmy", "dokladnosc"));
  EXPECT_TRUE(missing->FieldExists("opcje_dane_firmy", "logo"));
  // The id is left out on purpose: the column must be a working counter that goes on after 3, not
  // just a number filled in once.
  missing->Execute("INSERT INTO opcje_sposob (nazwa) VALUES ('barter')");
  EXPECT_EQ(Get(*missing, "SELECT id FROM opcje_sposob WHERE nazwa = 'barter'"), QVariant(qlonglong(4)));
}

TEST_F(UpgradeStepsTest, IssuersTableHasItsUniqueIndexAndLaterItsKey) {
  auto database = File(17);
  // Counted beforehand because the step adds one link, and the sample's own links must stay.
  const qint64 links = Count(*database, "links");
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 17, 18));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  QStringList columns;
  for (const db::FieldDef& field : database->Fields("osoby_wyst")) columns << field.name;
  EXPECT_EQ(columns, (QStringList{"id", "nazwisko"}));
  EXPECT_EQ(IndexTexts(*database, "osoby_wyst"), QStringList{"id(id) unique"});
  // The same name twice shows that only the id is unique. The ids 1 and 2 show that the new table
  // counts by itself.
  database->Execute("INSERT INTO osoby_wyst (nazwisko) VALUES ('Jan Nowak'), ('Jan Nowak')");
  EXPECT_EQ(Column(*database, "SELECT id FROM osoby_wyst ORDER BY id"), (QStringList{"1", "2"}));
  EXPECT_EQ(Count(*database, "links"), links + 1);
  EXPECT_EQ(Column(*database, "SELECT nazwa || ' ' || adres FROM links ORDER BY rowid DESC LIMIT 1"),
            QStringList{"Kolvane - strona główna https://www.kolvane.example/"});
  for (const char* column : {"osoba", "osoba2", "korekta_osoba", "korekta_osoba2"})
    EXPECT_EQ(FieldOf(*database, "faktury", column).size, 50) << column;

  // The step of 30 adds the primary key beside the unique index from 18 and doesn't replace it, so
  // two indexes on the same field are expected from here on.
  ASSERT_TRUE(RunUpgradeSteps(*database, 18, 30));
  EXPECT_EQ(IndexTexts(*database, "osoby_wyst"),
            (QStringList{"PrimaryKey(id) primary unique", "id(id) unique"}));
  // A file that holds the table already stops 18 with the table's label.
  auto again = File(17);
  // The planted table lacks the id column, yet its name alone is enough to stop the step. The
  // missing osoba column below shows that nothing else of 18 remains.
  again->CreateTable(companydb::MakeTable("osoby_wyst", {companydb::Text("nazwisko", 255)}, {}));
  vb::MsgBoxCapture box;
  EXPECT_FALSE(RunUpgradeSteps(*again, 17, 18));
  ASSERT_EQ(box.Calls().size(), 1);
  EXPECT_TRUE(box.LastPrompt().startsWith("Error Creating Database Table: osoby_wyst\r3010\r"))
      << box.LastPrompt().toStdString();
  EXPECT_FALSE(again->FieldExists("faktury", "osoba"));
}

// ---- 30 ---------------------------------------------------------------------------------

TEST_F(UpgradeStepsTest, FileOf18ReachesThirtyWithItsCategoriesWarehouseAndKeyLines) {
  // The step of 30 writes the current day into the warehouse number rows. The clock is fixed so
  // that their dates can be compared as plain text, and set back after the upgrade because the
  // hook is shared.
  UpgradeClock = [] { return QDate(2024, 1, 15); };
  auto database = File(18);
  // A known number is stored before the upgrade because the step turns the column into text; it
  // must read back as the text "25".
  database->Execute("UPDATE faktury_pola SET id_towar = 25 WHERE rowid = 1");
  const qint64 contacts = Count(*database, "kontakty");
  // The comparisons of filtered and full counts below would also hold for an empty table. These
  // three checks make sure there are rows to look at.
  ASSERT_GT(contacts, 0);
  ASSERT_GT(Count(*database, "kategorie_kontrahenci"), 0);
  ASSERT_GT(Count(*database, "kategorie_towar"), 0);
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 18, 30));
  UpgradeClock = nullptr;
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  // The old contacts are put into category 1, which is the id of the single category "Ogólny" that
  // the same step creates.
  EXPECT_EQ(Count(*database, "kontakty", "kat = 1"), contacts);
  EXPECT_EQ(Count(*database, "kategorie_kontrahenci", "id_kat = 0"),
            Count(*database, "kategorie_kontrahenci"));
  EXPECT_EQ(Count(*database, "kategorie_towar", "id_kat = 0 AND rodzaj = 0"),
            Count(*database, "kategorie_towar"));
  EXPECT_EQ(Count(*database, "towar", "rodzaj = 0 AND stan IS NULL"), Count(*database, "towar"));
  EXPECT_EQ(Count(*database, "terminarz", "przedawnienie IS NULL"), Count(*database, "terminarz"));
  EXPECT_EQ(Count(*database, "faktury_pola", "indeks IS NULL"), Count(*database, "faktury_pola"));
  EXPECT_EQ(Get(*database, "SELECT id_towar FROM faktury_pola WHERE rowid = 1"), QVariant("25"));
  EXPECT_EQ(Text(*database, "wyglad"), "Domyslny.zvs");
  EXPECT_EQ(Column(*database, "SELECT id || ' ' || id_kat || ' ' || nazwa FROM kategorie_kontakty"),
            QStringList{"1 0 Ogólny"});
  EXPECT_EQ(IndexTexts(*database, "kategorie_kontakty"),
            (QStringList{"PrimaryKey(id) primary unique", "id_kat(id_kat)"}));
  EXPECT_EQ(IndexTexts(*database, "kategorie_kontrahenci").filter("id_kat"), QStringList{"id_kat(id_kat)"});
  EXPECT_EQ(Column(*database, "SELECT rodzaj || ' ' || numer || ' ' || data FROM magazyn_dokumenty_numery"),
            (QStringList{"0 0 2024-01-15 00:00:00", "1 0 2024-01-15 00:00:00", "2 0 2024-01-15 00:00:00",
                         "3 0 2024-01-15 00:00:00", "4 0 2024-01-15 00:00:00"}));
  EXPECT_EQ(Column(*database,
                   "SELECT zerowanie || ' ' || zerowanie_okres || ' ' || forma_numeru FROM magazyn_opcje"),
            QStringList{"-1 0 [nr]/[mm]/[rrrr]###"});
  // Joining a Null with || gives Null, so this one text proves that all seven columns hold the
  // scheme's name and that the table has exactly one row.
  EXPECT_EQ(
      Column(*database,
             "SELECT faktury || kontrahenci || towar || kontakty || rejestr_vat || lista_faktur || magazyn "
             "FROM szablony_drukow"),
      QStringList{QString("Domyslny.zvs").repeated(7)});
  for (const char* table : {"terminarz_zalegle", "magazyn_dokumenty", "magazyn_dokumenty_pola"})
    EXPECT_EQ(Count(*database, table), 0) << table;
  EXPECT_EQ(FieldOf(*database, "opcje_dane_firmy", "inne_opcje").type, db::dbMemo);
  const QString text = Text(*database, "inne_opcje");
  EXPECT_EQ(text.size(), 581);
  // Each line ends with a line break, the last one included, so 21 breaks mean 21 key lines.
  EXPECT_EQ(text.count("\r\n"), 21);
  EXPECT_TRUE(text.startsWith("faktury_visible 1;1\r\nfaktury_headers 2145;1515;5700;915;645\r\n"));
  EXPECT_TRUE(text.endsWith("porzadkuj_headers 1185;780;4545\r\nporzadkuj_sort 0;0\r\n"));
  // Rows added later without the new values get the defaults.
  database->Execute("INSERT INTO kontakty (dom_nazwisko, wyswietl) VALUES ('Nowy', '0')");
  database->Execute("INSERT INTO towar (nazwa) VALUES ('Nowy')");
  // The column's default differs from what the step writes: contacts present at the upgrade got 1,
  // one added later gets 0.
  EXPECT_EQ(Get(*database, "SELECT kat FROM kontakty WHERE dom_nazwisko = 'Nowy'"), QVariant(qlonglong(0)));
  EXPECT_EQ(Get(*database, "SELECT rodzaj FROM towar WHERE nazwa = 'Nowy'"), QVariant(qlonglong(0)));

  // The settings text keeps up to 255 characters through its change to Memo.
  auto memo = File(18);
  const QString full(255, u'x');
  memo->Execute("UPDATE opcje_dane_firmy SET inne_opcje = ?", {full});
  // The routine is called directly, without the driver, so nothing but the change of type can
  // touch the text.
  EXPECT_TRUE(konwerter::AlterField_opcje_dane_firmy_inne_opcje(*memo));
  EXPECT_EQ(Text(*memo, "inne_opcje"), full);
}

TEST_F(UpgradeStepsTest, CompanyTableWithoutARowStopsThirtyAtTheColourSchemeAndKeepsNothingOfIt) {
  auto database = File(18);
  // The step writes the colour scheme into the company's row. Without a row that edit fails, after
  // other parts of 30 have already changed the file, which makes it a good test of the rollback.
  database->Execute("DELETE FROM opcje_dane_firmy");
  const QStringList tables = database->TableNames();
  vb::MsgBoxCapture boxes;
  QStringList parts;
  VersionsWritten([&] { EXPECT_FALSE(RunUpgradeSteps(*database, 18, 5003004)); }, &parts);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith("Error Creating Database Table Field: opcje_dane_firmy.wyglad\r"))
      << boxes.LastPrompt().toStdString();
  // The last part recorded is the one that failed, so this pins the place where the step stopped
  // and not only its label.
  EXPECT_TRUE(parts.last().startsWith("30 Edit opcje_dane_firmy.wyglad")) << parts.last().toStdString();
  EXPECT_EQ(database->TableNames(), tables);
  // Each name is table.column, split at the dot in the loop. The tables are spread on purpose,
  // since the rollback has to cover the whole step and not just the table that failed.
  for (const char* column : {"kontakty.kat", "towar.rodzaj", "towar.stan", "faktury_pola.indeks",
                             "opcje_dane_firmy.wyglad", "kategorie_towar.id_kat"}) {
    const QString name = column;
    EXPECT_FALSE(database->FieldExists(name.section('.', 0, 0), name.section('.', 1))) << column;
  }
  EXPECT_EQ(FieldOf(*database, "opcje_dane_firmy", "inne_opcje").type, db::dbText);
  EXPECT_EQ(IndexTexts(*database, "osoby_wyst"), QStringList{"id(id) unique"});
  EXPECT_EQ(CurrentRecordset, nullptr);
}

// ---- 31 to 303 --------------------------------------------------------------------------

TEST_F(UpgradeStepsTest, PaidAmountCorrectionColumnsAndTheInvoiceListsNewColumns) {
  auto database = File(30);
  // Only K1 meets both conditions, rodzaj 1 and korekta True, so only it gets its date copied.
  // Each other row misses one: K2 has rodzaj 0, K3 korekta False, K4 korekta Null and K5 rodzaj
  // Null. Ids above 10 keep them apart from the sample's invoices.
  database->Execute(
      "INSERT INTO faktury (id, numer, rodzaj, korekta, korekta_data) VALUES "
      "(11, 'K1', 1, True, '2023-12-05 00:00:00'), (12, 'K2', 0, True, '2023-12-06 00:00:00'), "
      "(13, 'K3', 1, False, '2023-12-07 00:00:00'), (14, 'K4', 1, NULL, '2023-12-08 00:00:00'), "
      "(15, 'K5', NULL, True, '2023-12-09 00:00:00')");
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 30, 31));
  EXPECT_EQ(Count(*database, "faktury", "zaplacono_ile IS NULL"), Count(*database, "faktury"));
  // Existing invoices keep Null in the new column, while one added afterwards gets the default 0.
  // The two must not be mixed up: Null marks a row from before the step.
  database->Execute("INSERT INTO faktury (numer) VALUES ('nowa')");
  EXPECT_EQ(Get(*database, "SELECT zaplacono_ile FROM faktury WHERE numer = 'nowa'"), QVariant(0.0));
  ASSERT_TRUE(RunUpgradeSteps(*database, 31, 303));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Column(*database,
                   "SELECT numer || ' ' || korekta_data_otrzymania FROM faktury WHERE id > 10 AND "
                   "korekta_data_otrzymania IS NOT NULL"),
            QStringList{"K1 2023-12-05 00:00:00"});
  // The text is the one written by 30 with a single line changed: 555 in front of the five widths
  // and 960 twice behind them, eight in all. Comparing the whole text shows that no other key was
  // touched.
  EXPECT_EQ(Text(*database, "inne_opcje"),
            QString(konwerter::kSettingsKeyLines)
                .replace("faktury_headers 2145;1515;5700;915;645",
                         "faktury_headers 555;2145;1515;5700;915;645;960;960"));
  EXPECT_EQ(Text(*database, "waluta"), "0");
  EXPECT_EQ(Get(*database, "SELECT kontrahenci_one FROM szablony_drukow"), QVariant("Domyslny.zvs"));
  for (const char* column : {"korekta_nazwa", "korekta_indeks", "korekta_jm", "korekta_sww", "korekta_vat"})
    EXPECT_TRUE(database->FieldExists("faktury_pola", column)) << column;
  EXPECT_EQ(FieldOf(*database, "terminarz", "tresc").type, db::dbMemo);
  // 300 characters are more than the 255 of a text column, so the value comes back whole only if
  // the column is really a Memo.
  const QString longText(300, u't');
  database->Execute("UPDATE terminarz SET tresc = ?", {longText});
  EXPECT_EQ(Get(*database, "SELECT tresc FROM terminarz LIMIT 1"), QVariant(longText));
  EXPECT_TRUE(database->FieldExists("opcje_dane_firmy", "osoba_last"));
  EXPECT_TRUE(database->FieldExists("opcje_dane_firmy", "sposob_last"));

  struct Case {
    QString before;
    QString after;
  };
  // 555 goes in front wherever the key faktury_headers is found, but the two 960 are added only
  // when the faktury_sort line follows it. Keys are matched by exact case, so "Faktury_headers" is
  // left alone.
  const Case cases[] = {
      {"faktury_headers 1;2\r\nfaktury_sort 0;1\r\n",
       "faktury_headers 555;1;2;960;960\r\nfaktury_sort 0;1\r\n"},
      {"faktury_sort 0;1\r\nfaktury_headers 1;2\r\n", "faktury_sort 0;1\r\nfaktury_headers 555;1;2\r\n"},
      {"faktury_headers 1;2\r\ntowar_sort 0;1", "faktury_headers 555;1;2\r\ntowar_sort 0;1"},
      {"Faktury_headers 1\r\nFaktury_sort 0", "Faktury_headers 1\r\nFaktury_sort 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.toStdString());
    EXPECT_EQ(konwerter::WithInvoiceListColumns(c.before), c.after);
  }
}

TEST_F(UpgradeStepsTest, CorrectionColumnThatExistsStops302WithItsOneLabel) {
  auto database = File(31);
  // The obstacle is the third column of its group. The label still names the first, korekta_nazwa;
  // only the engine's text after it tells which column really clashed.
  database->AddField("faktury_pola", companydb::MakeField(companydb::Text("korekta_jm", 50)));
  vb::MsgBoxCapture boxes;
  EXPECT_FALSE(RunUpgradeSteps(*database, 31, 5003004));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(),
            "Error Creating Database Table Field: faktury_pola.korekta_nazwa\r3012\rObiekt 'korekta_jm' już "
            "istnieje.");
  EXPECT_EQ(Version(*database), 31);
  EXPECT_FALSE(database->FieldExists("faktury_pola", "korekta_nazwa"));
  EXPECT_FALSE(database->FieldExists("faktury_pola", "korekta_indeks"));
  EXPECT_FALSE(database->FieldExists("opcje_dane_firmy", "waluta"));
}

TEST_F(UpgradeStepsTest, EmptyInvoiceTablePassesEveryRowWalk) {
  auto database = File(3);
  // Lines go before their invoices. With both tables empty, each step that walks over rows starts
  // at the end of its recordset and has to finish without an error.
  database->Execute("DELETE FROM faktury_pola");
  database->Execute("DELETE FROM faktury");
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 3, 303));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Version(*database), 303);
  EXPECT_EQ(Count(*database, "faktury"), 0);
}

// ---- The whole way ----------------------------------------------------------------------

// Where a step makes a column or index otherwise than a new file has it: the
// file upgraded through the step differs from the library's file of its
// version (which keeps the new file's form) from that version on.
QStringList KnownDifferences(qint32 version) {
  // Differences add up, as a later step doesn't repair them: one from version 4, seven from 30,
  // eight from 303. In "a / b" the first side is the upgraded file and the second the library's,
  // following the order of the arguments in the comparison below.
  QStringList known;
  if (version >= 4) known << "faktury.rodzaj: default 0 / ";
  if (version >= 30)
    known << "kategorie_kontakty: index primarykey(id) primary unique only in the first"
          << "kategorie_kontakty: index id(id) unique only in the second"
          << "kategorie_kontakty: index nazwa_idx(nazwa) only in the second"
          << "osoby_wyst: index id(id) unique only in the first"
          << "osoby_wyst: index primarykey(id) primary unique only in the first"
          << "osoby_wyst: index primarykey(id) unique only in the second";
  if (version >= 303) known << "terminarz.tresc: type 12 / 10";
  return known;
}

TEST_F(UpgradeStepsTest, EveryOldestStepGivesTheNextVersionsFixture) {
  // Version 0 is put in by hand as the start of the walk. The pairs taken below need the list in
  // rising order.
  QList<qint32> versions{0};
  for (qint32 v : oldcompany::LadderVersions())
    if (v <= 303) versions << v;
  vb::MsgBoxCapture boxes;
  auto database = File(0);
  for (int i = 0; i + 1 < versions.size(); ++i) {
    SCOPED_TRACE(versions[i + 1]);
    // One file walked step by step, each step compared with its version.
    ASSERT_TRUE(RunUpgradeSteps(*database, versions[i], versions[i + 1])) << boxes.LastPrompt().toStdString();
    QStringList differences =
        oldcompany::CompareSchemas(oldcompany::ReadSchema(*database), oldcompany::SchemaOf(versions[i + 1]));
    // Only exact texts are taken out, each at most once, so a new difference in the same table
    // still fails the test.
    for (const QString& known : KnownDifferences(versions[i + 1])) differences.removeOne(known);
    EXPECT_EQ(differences, QStringList());
  }
}

}  // namespace
