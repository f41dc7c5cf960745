// The upgrade of files from version 303: each step run alone through the
// driver on a file of the version just below it, the user's invoice
// templates, and the whole way to the program's version.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <iterator>

#include "database/companydb.h"
#include "database/upgrade.h"
#include "newcompany.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shared/state.h"
#include "support/oldcompany.h"
#include "support/storedrows.h"
#include "support/testsupport.h"
#include "upgrade_steps.h"

namespace {

using newcompany::Count;
using upgradesteps::TemplatesTest;
using upgradesteps::UpgradeStepsTest;
using upgradesteps::VersionsWritten;

// ---- 310 to 331 ----------------------------------------------------------------------

TEST_F(UpgradeStepsTest, WarehouseColumnsAndTheFourthWidthOfTheWarehouseList) {
  // before and after hold the inne_opcje text, one "key values" line per setting with \r\n between
  // lines.
  struct Case {
    QVariant before;
    QVariant after;
  };
  // In the first text the fourth width of magazyn_headers goes from 5 to 2400, while the fifth
  // stays 5 and the lines around it keep their bytes. The second text has no magazyn_headers line,
  // so it must come back unchanged, without a new entry and without a \r\n added at its end.
  const Case cases[] = {
      {"towar_sort 0;1\r\nmagazyn_headers 2910;1305;1305;5;5\r\nmagazyn_sort 2;1\r\n",
       "towar_sort 0;1\r\nmagazyn_headers 2910;1305;1305;2400;5\r\nmagazyn_sort 2;1\r\n"},
      {"towar_sort 0;1\r\nmagazyn_sort 2;1", "towar_sort 0;1\r\nmagazyn_sort 2;1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.toString().toStdString());
    // Each case needs its own file, because the run below moves the file to 310 and the step
    // starts from 303.
    auto database = File(303);
    database->Execute("UPDATE opcje_dane_firmy SET inne_opcje = ?", {c.before});
    vb::MsgBoxCapture boxes;
    ASSERT_TRUE(RunUpgradeSteps(*database, 303, 310));
    // A step reports trouble in a message box, so an empty capture shows that it ran without one.
    // The prompt is printed to tell which step complained.
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(Get(*database, "SELECT inne_opcje FROM opcje_dane_firmy"), c.after);
    EXPECT_EQ(Version(*database), 310);
    EXPECT_EQ(FieldOf(*database, "magazyn_dokumenty", "kod").size, 6);
    EXPECT_EQ(FieldOf(*database, "magazyn_dokumenty", "nip").size, 13);
  }
}

// The step to 316 changes the type of two columns that already hold data, so the test checks both
// the new types and what became of the stored values.
TEST_F(UpgradeStepsTest, GoodsNameBecomesMemoAndStockText) {
  auto database = File(310);
  // One row has a number and the other a Null, since the change to Text has to treat them
  // differently: 5 becomes the text "5", and Null must stay Null and not turn into an empty text.
  testsupport::ExecuteAsStored(*database, "UPDATE towar SET stan = 5 WHERE id = 1");
  testsupport::ExecuteAsStored(*database, "UPDATE towar SET stan = NULL WHERE id = 2");
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 310, 316));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(FieldOf(*database, "towar", "nazwa").type, db::dbMemo);
  EXPECT_EQ(FieldOf(*database, "towar", "stan").type, db::dbText);
  EXPECT_EQ(Get(*database, "SELECT stan FROM towar WHERE id = 1"), QVariant("5"));
  EXPECT_FALSE(Get(*database, "SELECT stan FROM towar WHERE id = 2").isValid());
  // 300 characters are more than the 255 a Text column holds, so reading the name back whole
  // proves that the Memo type works for data and is not just declared.
  const QString longName(300, u'n');
  database->Execute("UPDATE towar SET nazwa = ? WHERE id = 2", {longName});
  EXPECT_EQ(Get(*database, "SELECT nazwa FROM towar WHERE id = 2"), QVariant(longName));
}

// Runs the steps from 303 to 331 in one call and then checks the sum of their work: the added
// columns, the two changed types and the goods found for the sample's warehouse lines.
TEST_F(UpgradeStepsTest, FileOf303Reaches331WithTheThirteenColumns) {
  auto database = File(303);
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 303, 331));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Version(*database), 331);
  // A size of 0 means that no size is demanded: for a Text column it is read as 255 below, and for
  // the Boolean column the size is not compared.
  struct Added {
    const char* table;
    const char* column;
    int type;
    int size;
  };
  const Added added[] = {
      {"magazyn_dokumenty", "nazwa", db::dbText, 255},
      {"magazyn_dokumenty", "kod", db::dbText, 6},
      {"magazyn_dokumenty", "miejscowosc", db::dbText, 255},
      {"magazyn_dokumenty", "ulica", db::dbText, 255},
      {"magazyn_dokumenty", "nip", db::dbText, 13},
      {"towar", "marza", db::dbText, 50},
      {"faktury_pola", "upust", db::dbText, 50},
      {"faktury", "korekta_sposob", db::dbText, 50},
      {"magazyn_dokumenty", "uwagi", db::dbText, 255},
      {"magazyn_dokumenty_pola", "id_towar", db::dbText, 0},
      {"magazyn_dokumenty_pola", "brutto", db::dbText, 50},
      {"magazyn_dokumenty_pola", "vat", db::dbText, 50},
      {"opcje_dane_firmy", "dokl_fak", db::dbBoolean, 0},
  };
  for (const Added& a : added) {
    const db::FieldDef field = FieldOf(*database, a.table, a.column);
    EXPECT_EQ(field.type, a.type) << a.table << "." << a.column;
    if (a.type == db::dbText) {
      // A Text field may report 0 for the default length, so 0 counts as 255 on both sides. The
      // entry id_towar with 0 therefore matches a field of size 0 or 255, but not one of 50.
      EXPECT_EQ(field.size > 0 ? field.size : 255, a.size > 0 ? a.size : 255) << a.column;
    }
  }
  EXPECT_EQ(FieldOf(*database, "towar", "nazwa").type, db::dbMemo);
  EXPECT_EQ(FieldOf(*database, "towar", "stan").type, db::dbText);
  // The sample's lines stored before 322 found their goods by name.
  EXPECT_EQ(Count(*database, "magazyn_dokumenty_pola", "id_towar = '1' AND vat = '23' AND brutto IS NULL"),
            oldcompany::kSampleWarehouseDocuments);
}

// Checks which steps the driver picks for a stored version, by the version numbers they write. A
// step whose number equals the stored version must not run again: from 321 the list starts with
// 322.
TEST_F(UpgradeStepsTest, EachOlderEntryRunsWhenTheStoredVersionIsBelowIt) {
  // written keeps the order and the repeats, so the two writes of "321" on the way from 320 are
  // part of what is expected.
  struct Case {
    qint32 stored;
    qint32 upTo;
    QStringList written;
  };
  const Case cases[] = {
      {320, 322, {"321", "321", "322"}},
      {321, 331, {"322", "331"}},
      {325, 3040007, {"331", "3040007"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    auto database = File(c.stored);
    vb::MsgBoxCapture boxes;
    // ASSERT_TRUE inside the lambda leaves just the lambda. After a failed run the list of
    // versions is still compared, which shows how far the steps came.
    EXPECT_EQ(VersionsWritten([&] { ASSERT_TRUE(RunUpgradeSteps(*database, c.stored, c.upTo)); }), c.written);
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  }
}

// ---- 319: the footer block of the user's templates -----------------------------------

const QByteArray kBlock =
    "do_zaplaty_cap Times New Roman;238;16;1;0;0;0;10;200;1\r\n"
    "do_zaplaty Times New Roman;238;16;1;0;0;220;10;300;0\r\n"
    "slownie_cap Tahoma;238;8;0;0;0;90;40;110;1\r\n"
    "slownie Tahoma;238;8;0;0;0;220;40;450;0\r\n"
    "\r\n"
    "pozostalo_cap Times New Roman;238;16;1;0;0;0;70;200;1\r\n"
    "pozostalo Times New Roman;238;16;1;0;0;220;70;300;0\r\n"
    "slownie2_cap Tahoma;238;8;0;0;0;90;100;110;1\r\n"
    "slownie2 Tahoma;238;8;0;0;0;220;100;450;0\r\n"
    "\r\n"
    "uwagi_cap Tahoma;238;8;1;0;0;90;140;110;1\r\n"
    "uwagi Tahoma;238;8;0;0;0;220;140;450;0\r\n"
    "\r\n"
    "{stopka}\r\n"
    "numer_strony Tahoma;238;8;0;0;0;-2;0;200;1\r\n";

// The head must survive byte for byte. Its uwagi line has a key that the block also has, so a cut
// at any other key than do_zaplaty_cap would lose it. The bytes \xb9\xea are not valid UTF-8, so
// reading the file as UTF-8 text and writing it back would damage them.
const QByteArray kHead =
    "naglowek Arial;238;10;1;0;0;0;0;300;0\r\nuwagi Arial;238;8;0;0;0;9;9;99;0\r\nkwota \xb9\xea\r\n";

// The step cuts a template at do_zaplaty_cap and puts the block there; without that key the block
// goes at the end. It takes the files directly in the user's folder whatever their extension, and
// leaves subfolders and the program's own templates alone.
TEST_F(TemplatesTest, FooterBlockReplacesEverythingFromTheAmountDueOn) {
  auto database = File(318);
  Write(user_ + "/Faktura.zvt", kHead + "do_zaplaty_cap Arial;238;12\r\nslownie Arial;238;8\r\n");
  Write(user_ + "/bez_stopki.zvt", kHead + "ostatnia linia");
  Write(user_ + "/Inna.zvt", kHead + "Do_Zaplaty_Cap Arial\r\n");
  Write(user_ + "/kopia.bak", "do_zaplaty_cap stare\r\n");
  Write(user_ + "/stare/Faktura.zvt", kHead);
  Write(program_ + "/szablony/faktury/Faktura.zvt", kHead);
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 318, 319));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Version(*database), 319);
  // Guards the expected text itself: 12 lines with content and 3 empty ones, each ended by \r\n.
  EXPECT_EQ(kBlock.count("\r\n"), 15);
  EXPECT_EQ(Read(user_ + "/Faktura.zvt"), kHead + kBlock);
  // No line break is put in before the block, so its first key continues the unfinished last line:
  // "ostatnia liniado_zaplaty_cap ...".
  EXPECT_EQ(Read(user_ + "/bez_stopki.zvt"), kHead + "ostatnia linia" + kBlock);
  // The key is matched with its case. Do_Zaplaty_Cap is not taken for it, so that line stays and
  // the block follows it.
  EXPECT_EQ(Read(user_ + "/Inna.zvt"), kHead + "Do_Zaplaty_Cap Arial\r\n" + kBlock);
  EXPECT_EQ(Read(user_ + "/kopia.bak"), kBlock);
  EXPECT_EQ(Read(user_ + "/stare/Faktura.zvt"), kHead);
  EXPECT_EQ(Read(program_ + "/szablony/faktury/Faktura.zvt"), kHead);
  // The four are Faktura.zvt, bez_stopki.zvt, Inna.zvt and kopia.bak; QDir::Files leaves the
  // folder stare out of the count.
  EXPECT_EQ(QDir(user_).entryList(QDir::Files).size(), 4) << "no temporary file is left";

  // A second run gives the file that one run gives.
  EXPECT_TRUE(konwerter::RewriteInvoiceTemplateFooters(*database));
  // Here the block starts in the middle of a line. A search for the key at line starts alone would
  // miss it and append the block a second time.
  EXPECT_EQ(Read(user_ + "/bez_stopki.zvt"), kHead + "ostatnia linia" + kBlock);
  EXPECT_EQ(Read(user_ + "/Faktura.zvt"), kHead + kBlock);

  // Without the user's folder nothing is written.
  QDir(user_).removeRecursively();
  auto other = File(318);
  ASSERT_TRUE(RunUpgradeSteps(*other, 318, 319));
  // The missing folder is no error, and the step must not create it either.
  EXPECT_FALSE(QFileInfo::exists(user_));
  EXPECT_EQ(Read(program_ + "/szablony/faktury/Faktura.zvt"), kHead);
}

// A template that fails ends the whole upgrade at 318, though the target is 5003004. Files are not
// rolled back as the database is, so a.zvt keeps its new footer; that does no harm, because
// rewriting it again gives the same bytes.
TEST_F(TemplatesTest, TemplateThatCannotBeReplacedStopsAt318AndTheOnesBeforeStayRewritten) {
  {
    auto database = File(318);
    Write(user_ + "/a.zvt", kHead);
    Write(user_ + "/b.zvt", kHead);
    // The probe is called with the name of the part about to be handled, and throwing from it
    // stands for a disk error at b.zvt. By then a.zvt has been written, which the checks below
    // depend on.
    UpgradeStepProbe = [](long, const QString& part) {
      if (part == "Template b.zvt") throw db::Error(db::errDiskError + 1, "Nie można odczytać pliku.");
    };
    vb::MsgBoxCapture boxes;
    EXPECT_FALSE(RunUpgradeSteps(*database, 318, 5003004));
    // The probe is global and would also throw in later runs. It is cleared before the first
    // ASSERT, since a failed ASSERT leaves the test at once.
    UpgradeStepProbe = nullptr;
    ASSERT_EQ(boxes.Calls().size(), 1);
    // For a template the box shows the bare error text with vbExclamation, unlike the steps that
    // put "Error in procedure" before it and use vbOKOnly.
    EXPECT_EQ(boxes.LastPrompt(), "Nie można odczytać pliku.");
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
    EXPECT_EQ(Version(*database), 318);
    EXPECT_EQ(Read(user_ + "/a.zvt"), kHead + kBlock);
    EXPECT_EQ(Read(user_ + "/b.zvt"), kHead);
  }
  // Root may write in spite of the folder's permissions, so the second half would fail there. The
  // first half has already been checked when the skip ends the test.
  if (geteuid() == 0) GTEST_SKIP() << "a closed folder does not stop root";
  auto database = File(318);
  // The folder can still be listed and its files read, but no entry can be made, renamed or
  // removed in it. The modes of the files are unchanged, so the refusal expected below rests on
  // the step replacing a template through a new file and not writing into the old one.
  QFile::setPermissions(user_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  vb::MsgBoxCapture boxes;
  EXPECT_FALSE(RunUpgradeSteps(*database, 318, 5003004));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  EXPECT_EQ(Version(*database), 318);
  EXPECT_EQ(Read(user_ + "/b.zvt"), kHead);
}

// ---- 322 -----------------------------------------------------------------------------

TEST_F(TemplatesTest, EighthColumnProportionGoesInOnce) {
  // value is the list after stosunek_pol. An empty value stands for a template without that entry.
  struct Case {
    QByteArray value;
    QByteArray after;  // empty: the file stays byte for byte
  };
  // Lists of 8 and 11 values get a 0 as the new eighth value, and the old eighth moves up: 7:8
  // becomes 7:0:8. Lists of 6, 12 and 13 values stay. The result of the first case is the input of
  // the third, so a list widened once is not widened again.
  const Case cases[] = {
      {"1:2:3:4:5:6:7:8:9:10:11", "1:2:3:4:5:6:7:0:8:9:10:11"},
      {"1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:0:8"},
      {"1:2:3:4:5:6:7:0:8:9:10:11", ""},
      {"1:2:3:4:5:6:7:8:9:10:11:12:13", ""},
      {"1:2:3:4:5:6", ""},
      {"", ""},
  };
  // A later line of the same key is never read; a file without the entry
  // stays as it is.
  const auto before = [](const Case& c) {
    if (c.value.isEmpty()) return QByteArray(kHead + kBlock);
    // The ";2" behind the list must survive, and the second stosunek_pol line must stay 9:9.
    // QByteArray is spelled out in both returns so that the lambda has one return type even where
    // + yields a string builder.
    return QByteArray(kHead + "stosunek_pol " + c.value + ";2\r\nstosunek_pol 9:9\r\n" + kBlock);
  };
  auto database = File(321);
  for (int i = 0; i < int(std::size(cases)); ++i)
    Write(user_ + QStringLiteral("/t%1.zvt").arg(i), before(cases[i]));
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 321, 322));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.value.toStdString());
    const QByteArray after = Read(user_ + QStringLiteral("/t%1.zvt").arg(i));
    if (c.after.isEmpty()) {
      EXPECT_EQ(after, before(c));
    } else {
      // The expected file is the old one with the list swapped, so any other changed byte fails
      // the check. The list occurs once in the file, as the later line holds 9:9.
      EXPECT_EQ(after, QByteArray(before(c)).replace(c.value, c.after));
      // The inserted "0:" is two bytes long. This also fails if the replace above found nothing to
      // swap.
      EXPECT_EQ(after.size(), before(c).size() + 2);
    }
  }
}

// The step to 322 fills id_towar and vat of a warehouse line from the goods with the same name.
// brutto is added but stays Null, even where the goods have a price, such as 10 for id 7.
TEST_F(UpgradeStepsTest, WarehouseLinesFindTheirGoodsByName) {
  auto database = File(321);
  database->Execute("DELETE FROM magazyn_dokumenty_pola");
  // Two goods share one name, and the name has apostrophes, which would break a query that puts it
  // between quotes as it is. The lower id, 7, is expected to win, with its vat of 8 and not 5.
  database->Execute(
      "INSERT INTO towar (id, nazwa, vat, brutto) VALUES (7, 'Kawa ''Mocna''', '8', '10'), (8, 'Kawa "
      "''Mocna''', "
      "'5', '11')");
  // The five lines cover a Null id, an empty id that counts as missing, an id of 99 that is kept
  // and gets no vat although the name is known, a name without goods, and a Null name.
  database->Execute(
      "INSERT INTO magazyn_dokumenty_pola (id_doc, nazwa, ilosc, id_towar) VALUES "
      "(1, 'Towar 2', 1, NULL), (1, 'Kawa ''Mocna''', 2, ''), (1, 'Towar 1', 3, '99'), "
      "(1, 'Nieznany', 4, NULL), (1, NULL, 5, NULL)");
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 321, 322));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  QStringList lines;
  // Sorting by rowid gives the order of the insert, which the expected list relies on.
  for (auto rs = database->OpenRecordset("SELECT * FROM magazyn_dokumenty_pola ORDER BY rowid"); !rs->Eof();
       rs->MoveNext()) {
    QStringList values;
    // A Null is written as <Null>, because toString would turn both Null and an empty text into
    // the same empty string.
    for (const char* column : {"nazwa", "id_towar", "vat", "brutto"})
      values << (rs->Field(column).isValid() ? rs->Field(column).toString() : QStringLiteral("<Null>"));
    lines << values.join('|');
  }
  EXPECT_EQ(lines, (QStringList{"Towar 2|2|23|<Null>", "Kawa 'Mocna'|7|8|<Null>", "Towar 1|99|<Null>|<Null>",
                                "Nieznany|<Null>|<Null>|<Null>", "<Null>|<Null>|<Null>|<Null>"}));

  // A line table that has its gross price already stops the step.
  auto failing = File(321);
  // The step adds brutto itself, so a column of that name made beforehand gives error 3012, object
  // already exists.
  failing->AddField("magazyn_dokumenty_pola", companydb::MakeField(companydb::Text("brutto", 50)));
  vb::MsgBoxCapture box;
  EXPECT_FALSE(RunUpgradeSteps(*failing, 321, 5003004));
  ASSERT_EQ(box.Calls().size(), 1);
  EXPECT_TRUE(box.LastPrompt().startsWith("Error in procedure: ConvertToVersion_322\r3012\r"))
      << box.LastPrompt().toStdString();
  EXPECT_EQ(box.Calls()[0].buttons, vb::vbOKOnly);
  EXPECT_EQ(Version(*failing), 321);
  // The stopped step must leave nothing half done: the version is still 321 and vat is not there.
  EXPECT_FALSE(failing->FieldExists("magazyn_dokumenty_pola", "vat"));
  // The shared recordset has to be released on the error path too, not just when the step
  // succeeds.
  EXPECT_EQ(CurrentRecordset, nullptr);
}

// ---- 3040007 to 3060003 --------------------------------------------------------------

TEST_F(UpgradeStepsTest, WiderTaxNumbersEachStatementOnItsOwn) {
  auto database = File(331);
  ASSERT_EQ(FieldOf(*database, "towar", "stan").type, db::dbText);
  vb::MsgBoxCapture boxes;
  QStringList refused;
  // The probe gets the text of the statement, so one exact ALTER can be refused while the others
  // run. The refusal is recorded to prove that the statement was reached.
  UpgradeStepProbe = [&](long, const QString& part) {
    if (part == "ALTER TABLE opcje_dane_firmy ALTER COLUMN nip TEXT(255) NULL") {
      refused << part;
      throw db::Error(db::errDiskError + 1, "Odmowa.");
    }
  };
  ASSERT_TRUE(RunUpgradeSteps(*database, 331, 3060000));
  // Cleared right after the run, because the lambda holds a reference to the local list refused
  // and must not outlive it.
  UpgradeStepProbe = nullptr;
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(refused.size(), 1);
  EXPECT_EQ(Version(*database), 3060000);
  EXPECT_EQ(FieldOf(*database, "opcje_dane_firmy", "nip").size, 13) << "the refused change stays undone";
  EXPECT_EQ(FieldOf(*database, "magazyn_dokumenty_pola", "nazwa").size, 255);
  // Storing 255 digits checks that the wider column takes such a value, beyond the size it
  // reports. opcje_dane_firmy is not in the loop, since its change was refused above.
  const QString tax(255, u'9');
  for (const char* table : {"kontrahenci", "kontakty", "faktury", "magazyn_dokumenty"}) {
    EXPECT_EQ(FieldOf(*database, table, "nip").size, 255) << table;
    EXPECT_NO_THROW(database->Execute(QStringLiteral("UPDATE %1 SET nip = ?").arg(table), {tax})) << table;
  }

  // A scheduler that has its contractor already stops 3060003.
  database->AddField("terminarz", companydb::MakeField(companydb::Text("kontrahent", 255)));
  vb::MsgBoxCapture box;
  EXPECT_FALSE(RunUpgradeSteps(*database, 3060000, 5003004));
  ASSERT_EQ(box.Calls().size(), 1);
  EXPECT_EQ(box.LastPrompt(),
            "Error in procedure: ConvertToVersion_3_060_003\r3012\rObiekt 'kontrahent' już istnieje.");
  EXPECT_EQ(Version(*database), 3060000);
  // zrobiono belongs to the same step and must not remain after it stopped.
  EXPECT_FALSE(database->FieldExists("terminarz", "zrobiono"));
}

// ---- 3090000 to 3098004 --------------------------------------------------------------

TEST_F(UpgradeStepsTest, CompanyFlagsSummationModeAndCurrencyOfEveryDocument) {
  auto database = File(3060003);
  // An eight-value list and a Null one show how the ninth value is added: ";0" is put at the end,
  // so 0;0;0;1;0;0;0;0 gets a ninth 0, and Null counts as empty text and becomes ";0".
  database->Execute(
      "UPDATE opcje_dane_firmy SET miejscowosc = 'Kraków', dod_sprzedawca = '0;0;0;1;0;0;0;0', "
      "dod_nabywca = NULL");
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 3060003, 3098004));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  // Without documents the comparisons below would be 0 against 0 and prove nothing.
  ASSERT_GT(Count(*database, "faktury"), 0);
  ASSERT_GT(Count(*database, "magazyn_dokumenty"), 0);
  // Equal counts mean that every invoice meets the condition. The currency texts must be empty and
  // not Null, because in SQL a Null never equals ''.
  EXPECT_EQ(
      Count(*database, "faktury",
            "wedlug = '1' AND waluta_kurs = 1 AND waluta = '' AND waluta_tabela = '' AND waluta_symbol = ''"),
      Count(*database, "faktury"));
  EXPECT_EQ(Count(*database, "magazyn_dokumenty",
                  "waluta_kurs = 1 AND waluta = '' AND waluta_tabela = '' AND waluta_symbol = ''"),
            Count(*database, "magazyn_dokumenty"));
  EXPECT_EQ(Get(*database, "SELECT pieczatka FROM opcje_dane_firmy"), QVariant(true));
  EXPECT_EQ(Get(*database, "SELECT kursy_auto FROM opcje_dane_firmy"), QVariant(true));
  // Joining with || gives Null as soon as one part is Null, so this one string also shows that the
  // town was copied and both lists are filled.
  EXPECT_EQ(Column(*database,
                   "SELECT miejscowosc_wystawianie || '|' || dod_sprzedawca || '|' || dod_nabywca FROM "
                   "opcje_dane_firmy"),
            QStringList{"Kraków|0;0;0;1;0;0;0;0;0|;0"});
  // Documents from before the step get wedlug '1', but the default for a new row is '0'. Mixing
  // the two up would change how later invoices are marked.
  database->Execute("INSERT INTO faktury (numer) VALUES ('nowa')");
  EXPECT_EQ(Get(*database, "SELECT wedlug FROM faktury WHERE numer = 'nowa'"), QVariant("0"));

  // A Null town stays Null.
  auto nullTown = File(3060003);
  nullTown->Execute("UPDATE opcje_dane_firmy SET miejscowosc = NULL");
  ASSERT_TRUE(RunUpgradeSteps(*nullTown, 3060003, 3095000));
  EXPECT_FALSE(Get(*nullTown, "SELECT miejscowosc_wystawianie FROM opcje_dane_firmy").isValid());

  // Stored at 3098000: the two columns renamed, then today's values.
  auto stored = File(3098000);
  // Values other than the final ones are stored first, so the check can tell a reset from a plain
  // rename: the rate 4.5 has to end as waluta_kurs 1.
  stored->Execute("UPDATE faktury SET waluta = '0', kurs = 4.5, dane_kursu = 'A/1'");
  ASSERT_TRUE(RunUpgradeSteps(*stored, 3098000, 3098002));
  EXPECT_FALSE(stored->FieldExists("faktury", "kurs"));
  EXPECT_FALSE(stored->FieldExists("faktury", "dane_kursu"));
  EXPECT_EQ(Count(*stored, "faktury", "waluta_kurs = 1 AND waluta = '' AND waluta_tabela = ''"),
            Count(*stored, "faktury"));
}

// The step to 3090000 needs a row in the company table. With none it stops, and the column it had
// been adding must be gone again.
TEST_F(UpgradeStepsTest, CompanyTableWithoutARowStops3090000) {
  auto database = File(3060003);
  database->Execute("DELETE FROM opcje_dane_firmy");
  vb::MsgBoxCapture boxes;
  EXPECT_FALSE(RunUpgradeSteps(*database, 3060003, 5003004));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(
      boxes.LastPrompt().startsWith("Error Creating Database Table Field: opcje_dane_firmy.pieczatka\r"))
      << boxes.LastPrompt().toStdString();
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbOKOnly);
  EXPECT_FALSE(database->FieldExists("opcje_dane_firmy", "pieczatka")) << "the step is rolled back whole";
}

// ---- 3099000 and 3099001 -------------------------------------------------------------

TEST_F(UpgradeStepsTest, ServiceOrdersStatementsAndOptionsInTheirFirstLayout) {
  const QString lines =
      "zamowienia_headers 1185;780;4545;1000\r\nzamowienia_sort 0;0\r\nzestawienia_headers "
      "1185;780;4545\r\nzestawienia_sort 0;0\r\n";
  // The step puts \r\n and its four lines behind the old text without looking at how that text
  // ends. Null gives a leading empty line, and a text that already ends in \r\n gets an empty line
  // in between.
  const std::pair<QVariant, QString> texts[] = {
      {QVariant(), "\r\n" + lines},
      {"towar_sort 0;1", "towar_sort 0;1\r\n" + lines},
      {"towar_sort 0;1\r\n", "towar_sort 0;1\r\n\r\n" + lines},
  };
  for (const auto& [before, after] : texts) {
    SCOPED_TRACE(before.toString().toStdString());
    auto database = File(3098004);
    database->Execute("UPDATE opcje_dane_firmy SET inne_opcje = ?", {before});
    vb::MsgBoxCapture boxes;
    ASSERT_TRUE(RunUpgradeSteps(*database, 3098004, 3099001));
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(Get(*database, "SELECT inne_opcje FROM opcje_dane_firmy").toString(), after);
    for (const char* table : {"zlecenia", "zestawienia"}) {
      EXPECT_EQ(Count(*database, table), 0) << table;
      EXPECT_EQ(database->Fields(table).last().name, "rodzaj1_typ") << table;
    }
    QStringList indexes;
    for (const char* table : {"zlecenia", "zestawienia"})
      for (const db::IndexDef& index : database->Indexes(table))
        indexes << QStringLiteral("%1.%2(%3)%4")
                       .arg(table, index.name, index.fields.join(','), index.primary ? " primary" : "");
    // Sorted because the order in which the indexes are listed does not matter. Each table has
    // both a primary key and a plain index on id.
    indexes.sort();
    EXPECT_EQ(indexes, (QStringList{"zestawienia.PrimaryKey(id) primary", "zestawienia.id(id)",
                                    "zestawienia.id_zlecenie(id_zlecenie)", "zestawienia.numer(numer)",
                                    "zlecenia.PrimaryKey(id) primary", "zlecenia.id(id)",
                                    "zlecenia.id_kontrahent(id_kontrahent)"}));
    // Read by rowid, so the order in which the options are inserted is checked along with their
    // values. The dates are fixed texts, not the day of the upgrade.
    EXPECT_EQ(Column(*database, "SELECT nazwa || '=' || wartosc FROM options ORDER BY rowid"),
              (QStringList{"zestawienia_last=2006-04-22", "zestawienia_numer=0",
                           "zlecenia_format=[nr]/[mm]/[rr]##", "zlecenia_last=2006-04-10", "zlecenia_numer=0",
                           "zlecenia_zerowanie=0", "zlecenia_zerowanie_okres=0"}));
    // The row names just numer, so the zeros found next come from the defaults of the columns.
    database->Execute("INSERT INTO zestawienia (numer) VALUES ('1')");
    EXPECT_EQ(Count(*database, "zestawienia", "id_zlecenie = 0 AND godziny = 0"), 1);
  }

  auto failing = File(3099000);
  // The step to 3099001 creates the options table, so one that is already there makes it stop. The
  // version must stay 3099000 and zlecenia must not keep the new column.
  failing->CreateTable(companydb::OptionsTable());
  vb::MsgBoxCapture boxes;
  EXPECT_FALSE(RunUpgradeSteps(*failing, 3099000, 5003004));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith("Error Creating Database Table: Zamowienia_Addons\r"))
      << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Version(*failing), 3099000);
  EXPECT_FALSE(failing->FieldExists("zlecenia", "rodzaj1_typ"));
}

// ---- 3099002 -------------------------------------------------------------------------

TEST_F(UpgradeStepsTest, BankAccountExportPricesAndProForma) {
  auto database = File(3099001);
  ASSERT_EQ(Get(*database, "SELECT bank || '|' || nr_konta FROM opcje_dane_firmy"),
            QVariant("Bank Testowy|12 3456"));
  database->Execute("DELETE FROM towar");
  // The rows pair rodzaj with present, Null and empty margins and prices. Rodzaj 1 and 2 add the
  // margin: 100 with 20 gives 120, and 12,5 with 10 gives 13,75, with the decimal comma kept.
  // Rodzaj 0 or Null gives the plain price, and so does a Null margin. An empty margin gives Null
  // even for rodzaj 0, as does a Null or empty price.
  database->Execute(
      "INSERT INTO towar (id, nazwa, rodzaj, brutto, marza) VALUES (1, 'a', 1, '100', '20'), (2, 'b', 1, "
      "'100', "
      "NULL), (3, 'c', 0, '100', '20'), (4, 'd', 1, '100', ''), (5, 'e', 0, '100', ''), (6, 'f', NULL, "
      "'100', "
      "'20'), (7, 'g', 1, NULL, '20'), (8, 'h', 1, '', '20'), (9, 'i', 2, '12,5', '10')");
  // A number already in the options must survive: 17 stays, while the missing proforma_last is
  // added.
  database->Execute("INSERT INTO options (nazwa, wartosc) VALUES ('proforma_numer', '17')");
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 3099001, 3099002));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Column(*database, "SELECT bank || '|' || numer || '|' || bic FROM firma_konta"),
            QStringList{"Bank Testowy|12 3456|"});
  // The account from the company table is copied to every invoice, with an empty bic and not Null.
  EXPECT_EQ(
      Count(*database, "faktury",
            "konto_nazwa = 'Bank Testowy' AND konto_numer = '12 3456' AND konto_bic = '' AND proforma = 0"),
      Count(*database, "faktury"));
  EXPECT_EQ(Column(*database, "SELECT brutto_export FROM towar ORDER BY id"),
            (QStringList{"120", "100", "100", "<Null>", "<Null>", "100", "<Null>", "<Null>", "13,75"}));
  EXPECT_EQ(Option(*database, "proforma_numer"), "17");
  EXPECT_EQ(Option(*database, "proforma_last"), "2006-04-10");
  // Each entry is table.column and is split at the dot below.
  for (const char* column : {"opcje_dane_firmy.kod", "kontrahenci.kod", "faktury.kod",
                             "magazyn_dokumenty.kod", "kontakty.dom_kod", "kontakty.praca_kod"}) {
    const QString name = column;
    EXPECT_EQ(FieldOf(*database, name.section('.', 0, 0), name.section('.', 1)).size, 255) << column;
  }
  EXPECT_TRUE(database->FieldExists("kontrahenci", "bic"));
  EXPECT_TRUE(database->TableExists("zestawienia_pola"));

  // A Null bank still gives its row; a warehouse table without kod gets every
  // other change.
  auto other = File(3099001);
  other->Execute("UPDATE opcje_dane_firmy SET bank = NULL");
  // Makes the widening of magazyn_dokumenty.kod impossible. The step has to pass over that one
  // change and still reach 3099002.
  other->DropField("magazyn_dokumenty", "kod");
  ASSERT_TRUE(RunUpgradeSteps(*other, 3099001, 3099002));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Version(*other), 3099002);
  // The Null bank is stored as empty text; were it Null, the joined string would be Null too.
  EXPECT_EQ(Column(*other, "SELECT bank || '|' || numer FROM firma_konta"), QStringList{"|12 3456"});
  EXPECT_EQ(Count(*other, "faktury", "konto_nazwa = ''"), Count(*other, "faktury"));
  EXPECT_EQ(FieldOf(*other, "kontakty", "praca_kod").size, 255);
  EXPECT_EQ(Count(*other, "options", "nazwa IN ('proforma_last', 'proforma_numer')"), 2);
}

// ---- The whole way -------------------------------------------------------------------

TEST_F(UpgradeStepsTest, EveryOlderStepGivesTheNextVersionsFixture) {
  QList<qint32> versions;
  for (qint32 v : oldcompany::LadderVersions())
    if (v >= 303 && v <= 3099002) versions << v;
  vb::MsgBoxCapture boxes;
  for (int i = 0; i + 1 < versions.size(); ++i) {
    SCOPED_TRACE(versions[i + 1]);
    auto database = File(versions[i]);
    ASSERT_TRUE(RunUpgradeSteps(*database, versions[i], versions[i + 1])) << boxes.LastPrompt().toStdString();
    // The left schema is read from the upgraded file, the right one is what a file of the next
    // version should have. In an entry such as "type 12 / 10" the values stand in that order.
    QStringList differences =
        oldcompany::CompareSchemas(oldcompany::ReadSchema(*database), oldcompany::SchemaOf(versions[i + 1]));
    // The library's files keep the new file's Text 255 goods name, which
    // 316 made Memo in the older program's files.
    if (versions[i + 1] >= 316) differences.removeOne("towar.nazwa: type 12 / 10");
    EXPECT_EQ(differences, QStringList());
  }
}

// Goes from 303 to the program's version in one call and compares the result with a new company
// file. What may differ is listed in full, so a step or a new layout that adds another difference
// fails here.
TEST_F(UpgradeStepsTest, FileOf303ReachesTheProgramsSchemaButForItsColumnTypes) {
  auto database = File(303);
  vb::MsgBoxCapture boxes;
  ASSERT_TRUE(RunUpgradeSteps(*database, 303, 5003004));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Version(*database), 5003004);
  QStringList differences =
      oldcompany::CompareSchemas(oldcompany::ReadSchema(*database), oldcompany::NewSchema());
  differences.sort();
  // These are differences of type and size; a missing or extra table or column would show up as a
  // further entry. The upgraded file stands left of the slash, as in towar.nazwa, which is Memo
  // (12) there and Text (10) in a new file.
  EXPECT_EQ(differences,
            (QStringList{"faktury_pola.brutto: type 7 / 10", "faktury_pola.korekta_vat: size 20 / 10",
                         "faktury_pola.vat: size 20 / 10", "magazyn_dokumenty_pola.vat: size 20 / 10",
                         "towar.nazwa: type 12 / 10", "towar.vat: size 20 / 10",
                         "zestawienia.id_kontrahent: size 255 / 50", "zestawienia_pola.vat: size 20 / 50"}));
  EXPECT_EQ(Count(*database, "firma_konta"), 1);
  EXPECT_EQ(Count(*database, "faktury_wplaty"), 1);
  // Documents of a 303 file had no contractor; their lines found their goods.
  EXPECT_EQ(Count(*database, "magazyn_dokumenty", "nazwa IS NULL AND waluta_kurs = 1"),
            oldcompany::kSampleWarehouseDocuments);
  // The ids given at the step to 322 must still be there after the later steps have changed the
  // table.
  EXPECT_EQ(Count(*database, "magazyn_dokumenty_pola", "id_towar = '1'"), oldcompany::kSampleWarehouseDocuments);
}

}  // namespace
