// The schema of a new company file: tables, columns, indexes, the rules the
// engine enforces, defaults and counters, and what a failed creation leaves.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/companydb.h"
#include "newcompany.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "support/testsupport.h"

namespace {

using newcompany::Count;

class NewCompanyFile : public newcompany::SharedFile {};

// ---- Tables and columns ------------------------------------------------------

TEST_F(NewCompanyFile, HoldsTheFortyFiveTablesInOrderWithTheirColumnCounts) {
  const std::pair<const char*, int> tables[] = {
      {"faktury", 48},
      {"faktury_opcje", 6},
      {"faktury_pola", 17},
      {"faktury_wplaty", 8},
      {"kasa", 9},
      {"kasa_item", 32},
      {"kasa_raport", 13},
      {"kategorie_kontrahenci", 3},
      {"kategorie_towar", 4},
      {"kontakty", 30},
      {"kontrahenci", 24},
      {"kontrahenci_kontakt", 6},
      {"links", 4},
      {"opcje_dane_firmy", 32},
      {"opcje_jm", 2},
      {"opcje_sposob", 2},
      {"opcje_vat", 3},
      {"terminarz", 21},
      {"tools", 5},
      {"towar", 24},
      {"osoby_wyst", 2},
      {"kategorie_kontakty", 3},
      {"terminarz_zalegle", 2},
      {"szablony_drukow", 8},
      {"magazyn_dokumenty", 17},
      {"towar_rabaty", 7},
      {"kontrahenci_events", 6},
      {"magazyn_dokumenty_numery", 3},
      {"magazyn_dokumenty_pola", 8},
      {"magazyn_opcje", 3},
      {"zlecenia", 14},
      {"zestawienia", 20},
      {"zestawienia_pola", 8},
      {"zamowienia", 20},
      {"zamowienia_pola", 8},
      {"sizes", 3},
      {"firma_konta", 3},
      {"options", 2},
      {"kategorie_towar_mobile", 3},
      {"opcje_kolumny_dzialy", 7},
      {"opcje_kolumny", 10},
      {"post", 6},
      {"post_kat", 5},
      {"listy", 5},
      {"listy_item", 20},
  };
  QStringList expectedNames;
  for (const auto& [table, columns] : tables) {
    expectedNames << QString::fromLatin1(table);
    EXPECT_EQ(Db().Fields(QString::fromLatin1(table)).size(), columns) << table;
  }
  EXPECT_EQ(expectedNames.size(), 45);
  EXPECT_EQ(Db().TableNames(), expectedNames);
  EXPECT_EQ(CompanyTableNames(), expectedNames);
}

struct ExpectedColumn {
  const char* name;
  int type;
  int size;  // text columns only
  bool required;
  bool zeroLength;           // text and memo columns only
  const char* defaultValue;  // "" for none
};

void ExpectColumns(db::Database& database, const QString& table,
                   std::initializer_list<ExpectedColumn> expected, int firstColumn = 0) {
  const QVector<db::FieldDef> fields = database.Fields(table);
  ASSERT_GE(fields.size(), firstColumn + int(expected.size())) << table.toStdString();
  int at = firstColumn;
  for (const ExpectedColumn& e : expected) {
    const db::FieldDef& f = fields[at++];
    SCOPED_TRACE(table.toStdString() + "." + e.name);
    EXPECT_EQ(f.name, QString::fromLatin1(e.name));
    EXPECT_EQ(f.type, e.type);
    EXPECT_EQ(f.required, e.required);
    if (e.type == db::dbText) {
      EXPECT_EQ(f.size, e.size);
    }
    if (e.type == db::dbText || e.type == db::dbMemo) {
      EXPECT_EQ(f.allowZeroLength, e.zeroLength);
    }
    EXPECT_EQ(f.defaultValue.toString(), QString::fromLatin1(e.defaultValue));
  }
}

TEST_F(NewCompanyFile, CompanyRowColumnsKeepTypesSizesRulesAndDefaults) {
  ExpectColumns(Db(), "opcje_dane_firmy",
                {
                    {"nazwa_firmy", db::dbText, 255, true, false, ""},
                    {"ul", db::dbText, 255, false, true, ""},
                    {"miejscowosc", db::dbText, 255, false, true, ""},
                    {"kod", db::dbText, 255, false, true, ""},
                    {"tel", db::dbText, 255, false, true, ""},
                    {"fax", db::dbText, 255, false, true, ""},
                    {"kom", db::dbText, 255, false, true, ""},
                    {"nip", db::dbText, 255, false, true, ""},
                    {"regon", db::dbText, 255, false, true, ""},
                    {"nr_konta", db::dbText, 255, false, true, ""},
                    {"bank", db::dbText, 255, false, true, ""},
                    {"email", db::dbText, 255, false, true, ""},
                    {"www", db::dbText, 255, false, true, ""},
                    {"pass_exist", db::dbBoolean, 0, false, false, ""},
                    {"pass", db::dbText, 255, false, true, ""},
                    {"faktury_numer_wzor", db::dbText, 255, false, true, ""},
                    {"info_brak_kat", db::dbBoolean, 0, false, false, ""},
                    {"wersja", db::dbLong, 0, false, false, ""},
                    {"inne_opcje", db::dbMemo, 0, false, true, ""},
                    {"dod_sprzedawca", db::dbText, 50, false, false, ""},
                    {"dod_nabywca", db::dbText, 50, false, false, ""},
                    {"dokladnosc", db::dbBoolean, 0, false, false, ""},
                    {"logo", db::dbText, 255, false, true, ""},
                    {"wyglad", db::dbText, 255, false, true, ""},
                    {"waluta", db::dbLong, 0, false, false, "0"},
                    {"osoba_last", db::dbText, 50, false, true, ""},
                    {"sposob_last", db::dbText, 50, false, true, ""},
                    {"dokl_fak", db::dbBoolean, 0, false, false, ""},
                    {"pieczatka", db::dbBoolean, 0, false, false, ""},
                    {"miejscowosc_wystawianie", db::dbText, 255, false, true, ""},
                    {"kursy_auto", db::dbBoolean, 0, false, false, ""},
                    {"IsFirstRun", db::dbBoolean, 0, false, false, "False"},
                });
}

TEST_F(NewCompanyFile, SampledColumnsOfOtherTablesMatchTheirDefinitions) {
  ExpectColumns(Db(), "faktury_opcje",
                {
                    {"numer", db::dbLong, 0, false, false, ""},
                    {"korekta_numer", db::dbLong, 0, false, false, "0"},
                    {"ostatnia", db::dbDate, 0, true, false, ""},
                    {"korekta_ostatnia", db::dbDate, 0, false, false, ""},
                    {"zerowanie", db::dbBoolean, 0, true, false, ""},
                    {"zerowanie_okres", db::dbText, 1, true, true, ""},
                });
  // The invoice table: the columns after the template name, and the two
  // columns the creation adds after the step.
  ExpectColumns(Db(), "faktury",
                {
                    {"szablon_nazwa", db::dbText, 255, false, false, ""},
                    {"osoba", db::dbText, 50, false, true, ""},
                },
                24);
  ExpectColumns(Db(), "faktury",
                {
                    {"wedlug", db::dbText, 1, false, true, "0"},
                    {"waluta", db::dbText, 255, false, true, ""},
                    {"waluta_kurs", db::dbDouble, 0, false, false, ""},
                    {"waluta_tabela", db::dbText, 255, false, true, ""},
                    {"waluta_symbol", db::dbText, 3, false, true, ""},
                },
                32);
  ExpectColumns(Db(), "faktury",
                {
                    {"netto", db::dbDouble, 0, false, false, "0"},
                    {"brutto", db::dbDouble, 0, false, false, "0"},
                    {"wplaty", db::dbDouble, 0, false, false, "0"},
                    {"symbol", db::dbText, 255, false, true, ""},
                    {"IsPaid", db::dbBoolean, 0, false, false, ""},
                },
                43);
  ExpectColumns(Db(), "faktury_pola",
                {
                    {"ilosc", db::dbDouble, 0, false, false, "0"},
                    {"brutto", db::dbText, 255, false, false, ""},
                    {"vat", db::dbText, 10, false, true, ""},
                },
                4);
  ExpectColumns(Db(), "kontakty",
                {
                    {"uwagi", db::dbMemo, 0, false, true, ""},
                    {"wyswietl", db::dbText, 255, true, true, ""},
                    {"kat", db::dbLong, 0, false, false, "0"},
                },
                27);
  ExpectColumns(Db(), "kontrahenci",
                {
                    {"data", db::dbDate, 0, false, false, ""},
                    {"symbol", db::dbText, 255, false, true, ""},
                },
                22);
  ExpectColumns(Db(), "magazyn_dokumenty",
                {
                    {"id_kontrahent", db::dbLong, 0, false, false, ""},
                    {"symbol", db::dbText, 255, false, true, ""},
                },
                15);
  ExpectColumns(Db(), "terminarz",
                {
                    {"ikona", db::dbInteger, 0, false, false, ""},
                    {"cykl", db::dbBoolean, 0, false, false, ""},
                    {"cykl_rodzaj", db::dbInteger, 0, false, false, "0"},
                },
                8);
  ExpectColumns(Db(), "towar",
                {
                    {"waga", db::dbSingle, 0, false, false, "0"},
                    {"mobile_kat", db::dbLong, 0, false, false, "0"},
                    {"mobile_promocja", db::dbBoolean, 0, false, false, "False"},
                    {"mobile_pokazuj", db::dbBoolean, 0, false, false, "False"},
                    {"mobile_polecam", db::dbBoolean, 0, false, false, "False"},
                    {"mobile_brutto", db::dbDouble, 0, false, false, "0"},
                },
                18);
  ExpectColumns(Db(), "magazyn_opcje",
                {
                    {"zerowanie", db::dbBoolean, 0, true, false, ""},
                    {"zerowanie_okres", db::dbText, 1, true, true, ""},
                    {"forma_numeru", db::dbText, 50, false, true, ""},
                });
  ExpectColumns(Db(), "opcje_kolumny",
                {
                    {"idcat", db::dbLong, 0, false, false, "0"},
                    {"nazwa", db::dbText, 50, false, true, ""},
                    {"opis", db::dbText, 50, false, true, ""},
                    {"index", db::dbLong, 0, false, false, "0"},
                    {"visible", db::dbBoolean, 0, false, false, "True"},
                    {"formula", db::dbText, 255, false, true, ""},
                    {"typ", db::dbText, 10, false, true, ""},
                    {"width", db::dbLong, 0, false, false, "1000"},
                    {"align", db::dbLong, 0, false, false, "0"},
                    {"must", db::dbBoolean, 0, false, false, ""},
                });
  ExpectColumns(Db(), "listy_item",
                {
                    {"waga", db::dbLong, 0, false, false, "0"},
                    {"numer", db::dbText, 50, false, true, ""},
                    {"oplata", db::dbSingle, 0, false, false, "0"},
                    {"pobranie", db::dbSingle, 0, false, false, "0"},
                },
                5);
  ExpectColumns(Db(), "post",
                {
                    {"id", db::dbLong, 0, false, false, ""},
                    {"idcat", db::dbLong, 0, false, false, "0"},
                    {"waga", db::dbSingle, 0, false, false, "0"},
                    {"ekono", db::dbDouble, 0, false, false, "0"},
                });
  const QVector<db::FieldDef> counters = Db().Fields("kasa_item");
  EXPECT_TRUE(counters.first().attributes & db::dbAutoIncrField);
  EXPECT_EQ(counters.last().name, "cancel");
  EXPECT_EQ(counters.last().defaultValue.toString(), "False");
}

TEST_F(NewCompanyFile, IndexesCarryTheirJetNamesColumnsAndFlags) {
  struct ExpectedIndex {
    const char* name;
    const char* field;
    bool primary;
    bool unique;
  };
  const std::pair<const char*, std::vector<ExpectedIndex>> tables[] = {
      {"faktury",
       {{"id", "id", false, false}, {"kod", "kod", false, false}, {"PrimaryKey", "id", true, true}}},
      {"faktury_opcje", {{"numer_korekty", "korekta_numer", false, false}}},
      {"faktury_pola", {}},
      {"kasa_raport",
       {{"id", "id_kasa", false, false},
        {"numer", "numer", false, false},
        {"numer_", "numer_kw", false, false},
        {"numer_kp", "numer_kp", false, false},
        {"PrimaryKey", "id", true, true}}},
      {"kategorie_kontrahenci",
       {{"id_kat", "id_kat", false, false}, {"id", "id", false, true}, {"nazwa_idx", "nazwa", false, false}}},
      {"kontrahenci_kontakt", {{"id", "id", false, true}}},
      {"osoby_wyst", {{"PrimaryKey", "id", false, true}}},
      {"opcje_dane_firmy", {}},
      {"magazyn_dokumenty_numery", {{"rodzaj", "rodzaj", false, false}}},
      {"zestawienia",
       {{"id", "id", false, false},
        {"id_zlecenie", "id_zlecenie", false, false},
        {"numer", "numer", false, false},
        {"PrimaryKey", "id", true, true}}},
      {"sizes", {{"name", "name", true, true}}},
      {"options", {{"nazwa", "nazwa", true, true}}},
      {"opcje_kolumny", {}},
      {"listy_item", {{"PrimaryKey", "id", true, true}}},
  };
  for (const auto& [table, expected] : tables) {
    SCOPED_TRACE(table);
    const QVector<db::IndexDef> indexes = Db().Indexes(QString::fromLatin1(table));
    ASSERT_EQ(indexes.size(), int(expected.size()));
    for (int i = 0; i < indexes.size(); ++i) {
      EXPECT_EQ(indexes[i].name, QString::fromLatin1(expected[i].name));
      EXPECT_EQ(indexes[i].fields, QStringList{QString::fromLatin1(expected[i].field)});
      EXPECT_EQ(indexes[i].primary, expected[i].primary) << expected[i].name;
      EXPECT_EQ(indexes[i].unique, expected[i].unique) << expected[i].name;
    }
  }
}

// ---- What the engine refuses and accepts -------------------------------------

TEST_F(NewCompanyFile, EngineRefusesWhatJetRefusedAndAcceptsWhatItAllowed) {
  const QString fifty(50, QChar('x'));
  const QString fiftyOne(51, QChar('x'));
  struct Case {
    const char* what;
    QString sql;
    QVariantList params;
    int error;  // 0: accepted
  };
  const Case cases[] = {
      {"second option of one name",
       "INSERT INTO options (nazwa, wartosc) VALUES ('a', '1'), ('a', '2')",
       {},
       db::errDuplicateKey},
      {"option names compare without case",
       "INSERT INTO options (nazwa) VALUES ('Klucz'), ('KLUCZ')",
       {},
       db::errDuplicateKey},
      {"one option with an empty name", "INSERT INTO options (nazwa, wartosc) VALUES ('', '1')", {}, 0},
      {"second sizes row of one name",
       "INSERT INTO sizes (name) VALUES ('a'), ('a')",
       {},
       db::errDuplicateKey},
      {"51 characters in sizes.name",
       "INSERT INTO sizes (name) VALUES (?)",
       {fiftyOne},
       db::errFieldTooSmall},
      {"50 characters in sizes.name", "INSERT INTO sizes (name) VALUES (?)", {fifty}, 0},
      {"51 characters in a template choice",
       "INSERT INTO szablony_drukow (faktury) VALUES (?)",
       {fiftyOne},
       db::errFieldTooSmall},
      {"Null kontakty.wyswietl",
       "INSERT INTO kontakty (dom_nazwisko) VALUES ('Nowak')",
       {},
       db::errRequiredNull},
      {"empty kontakty.wyswietl", "INSERT INTO kontakty (wyswietl) VALUES ('')", {}, 0},
      {"empty company name", "INSERT INTO opcje_dane_firmy (nazwa_firmy) VALUES ('')", {}, db::errZeroLength},
      {"no company name", "INSERT INTO opcje_dane_firmy (ul) VALUES ('Długa')", {}, db::errRequiredNull},
      {"empty seller block",
       "INSERT INTO opcje_dane_firmy (nazwa_firmy, dod_sprzedawca) VALUES ('F', '')",
       {},
       db::errZeroLength},
      {"Null seller block",
       "INSERT INTO opcje_dane_firmy (nazwa_firmy, dod_nabywca) VALUES ('F', NULL)",
       {},
       0},
      {"empty template name", "INSERT INTO faktury (szablon_nazwa) VALUES ('')", {}, db::errZeroLength},
      {"empty line price text", "INSERT INTO faktury_pola (brutto) VALUES ('')", {}, db::errZeroLength},
      {"two identical invoice lines",
       "INSERT INTO faktury_pola (kat, nazwa) VALUES (1, 'a'), (1, 'a')",
       {},
       0},
      {"numbering row without its date",
       "INSERT INTO faktury_opcje (zerowanie, zerowanie_okres) VALUES (-1, '0')",
       {},
       db::errRequiredNull},
      {"numbering row without its period",
       "INSERT INTO faktury_opcje (ostatnia, zerowanie) VALUES ('2024-01-01 00:00:00', -1)",
       {},
       db::errRequiredNull},
      {"empty warehouse restart period",
       "INSERT INTO magazyn_opcje (zerowanie, zerowanie_okres) VALUES (-1, '')",
       {},
       0},
      {"Null warehouse restart period",
       "INSERT INTO magazyn_opcje (zerowanie) VALUES (-1)",
       {},
       db::errRequiredNull},
      {"51 characters in kontrahenci.regon",
       "INSERT INTO kontrahenci (regon) VALUES (?)",
       {fiftyOne},
       db::errFieldTooSmall},
      {"255 characters in kontrahenci.nazwisko",
       "INSERT INTO kontrahenci (nazwisko) VALUES (?)",
       {QString(255, QChar('y'))},
       0},
      {"11 characters in terminarz.kontrahent_id",
       "INSERT INTO terminarz (kontrahent_id) VALUES ('12345678901')",
       {},
       db::errFieldTooSmall},
      {"21 characters in kasa_item.k_kod",
       "INSERT INTO kasa_item (k_kod) VALUES (?)",
       {QString(21, QChar('1'))},
       db::errFieldTooSmall},
      {"12 characters in zamowienia.id_kontrahent",
       "INSERT INTO zamowienia (id_kontrahent) VALUES ('123456789012')",
       {},
       db::errFieldTooSmall},
      {"50 characters in zlecenia.id_kontrahent",
       "INSERT INTO zlecenia (id_kontrahent) VALUES (?)",
       {fifty},
       0},
      {"two reports of one number",
       "INSERT INTO kasa_raport (numer, numer_kp) VALUES ('1', 1), ('1', 1)",
       {},
       0},
      {"two folders of one name", "INSERT INTO kategorie_kontrahenci (nazwa) VALUES ('A'), ('A')", {}, 0},
      {"two identical bank accounts", "INSERT INTO firma_konta (bank) VALUES ('B'), ('B')", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db::Transaction transaction(Db());  // rolled back: every case starts from the new file
    int error = 0;
    try {
      Db().Execute(c.sql, c.params);
    } catch (const db::Error& e) {
      error = e.Number();
    }
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(NewCompanyFile, RowsWrittenWithoutValuesTakeTheColumnDefaults) {
  struct Case {
    const char* table;
    const char* column;
    QVariant expected;  // invalid: Null
  };
  const Case cases[] = {
      {"towar", "kat", 0},
      {"towar", "rodzaj", 0},
      {"towar", "waga", 0.0},
      {"towar", "mobile_promocja", false},
      {"towar", "mobile_polecam", false},
      {"towar", "mobile_brutto", 0.0},
      {"towar", "brutto", QVariant()},
      {"faktury", "wedlug", QStringLiteral("0")},
      {"faktury", "zaplacono_ile", 0.0},
      {"faktury", "korekta", false},  // a Yes/No column holds no Null
      {"kasa_item", "cancel", false},
      {"kasa_item", "waluta_kurs", 0.0},
      {"kasa_raport", "date_start", 0},
      {"kasa_raport", "date_end", QVariant()},
      {"terminarz", "okres", 0},
      {"terminarz", "cykl_rodzaj", 0},
      {"terminarz", "ikona", QVariant()},
      {"terminarz", "cykl_end", QVariant()},
      {"terminarz_zalegle", "id_terminarz", 0},
      {"zestawienia", "godziny", 0.0},
      {"zamowienia_pola", "id_parent", 0},
      {"opcje_kolumny_dzialy", "sortkey", 1},
      {"opcje_kolumny_dzialy", "bigrow", false},
      {"opcje_kolumny", "visible", true},
      {"opcje_kolumny", "width", 1000},
      {"listy", "ilosc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    db::Transaction transaction(Db());
    const QString table = QString::fromLatin1(c.table);
    Db().Execute("INSERT INTO " + table + " DEFAULT VALUES");
    db::RecordsetPtr rs = Db().OpenRecordset(table);
    rs->MoveLast();
    const QVariant value = rs->Field(QString::fromLatin1(c.column));
    if (!c.expected.isValid()) {
      EXPECT_TRUE(value.isNull()) << value.toString().toStdString();
    } else if (c.expected.typeId() == QMetaType::Bool) {
      EXPECT_EQ(value.toBool(), c.expected.toBool());
    } else if (c.expected.typeId() == QMetaType::Double) {
      EXPECT_DOUBLE_EQ(value.toDouble(), c.expected.toDouble());
      EXPECT_FALSE(value.isNull());
    } else {
      EXPECT_EQ(value.toString(), c.expected.toString());
    }
  }
}

TEST_F(NewCompanyFile, CountersGoOnAfterSeededIdsAndStartAtOneElsewhere) {
  const std::pair<const char*, qint64> tables[] = {
      {"post_kat", 29},
      {"post", 148},
      {"kategorie_towar_mobile", 2},
      {"opcje_kolumny_dzialy", 17},
      {"faktury", 1},
      {"sizes", 1},
      {"listy_item", 1},
  };
  for (const auto& [table, next] : tables) {
    SCOPED_TRACE(table);
    db::Transaction transaction(Db());
    db::RecordsetPtr rs = Db().OpenRecordset(QString::fromLatin1(table));
    rs->AddNew();
    EXPECT_EQ(rs->Field("id").toLongLong(), next);
    rs->CancelUpdate();
  }
}

TEST_F(NewCompanyFile, TablesStartEmptyButForTheRowsTheirCreationWrites) {
  QHash<QString, qint64> seeded = {
      {"opcje_kolumny_dzialy", 16},
      {"opcje_kolumny", 107},
      {"kategorie_towar_mobile", 1},
      {"post_kat", 3},
      {"post", 18},
      {"szablony_drukow", 1},
      {"magazyn_opcje", 1},
      {"magazyn_dokumenty_numery", 5},
  };
  for (const QString& table : CompanyTableNames())
    EXPECT_EQ(Count(Db(), table), seeded.value(table, 0)) << table.toStdString();
}

TEST_F(NewCompanyFile, StepsWriteTheirOwnFirstRows) {
  db::RecordsetPtr templates = Db().OpenRecordset("szablony_drukow");
  for (int i = 0; i < templates->FieldCount(); ++i)
    EXPECT_EQ(templates->Field(i).toString(), "Domyslny.zvs") << templates->FieldName(i).toStdString();

  db::RecordsetPtr numbers = Db().OpenRecordset("SELECT rodzaj, numer, data FROM magazyn_dokumenty_numery");
  for (int kind = 0; kind <= 4; ++kind, numbers->MoveNext()) {
    ASSERT_FALSE(numbers->Eof());
    EXPECT_EQ(numbers->Field("rodzaj").toInt(), kind);
    EXPECT_EQ(numbers->Field("numer").toString(), "0");
    EXPECT_EQ(numbers->Field("data").toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
  }

  db::RecordsetPtr options = Db().OpenRecordset("magazyn_opcje");
  EXPECT_EQ(options->Field("zerowanie").toBool(), true);
  EXPECT_EQ(options->Field("zerowanie_okres").toString(), "0");
  EXPECT_EQ(options->Field("forma_numeru").toString(), "[nr]/[mm]/[rrrr]###");
  EXPECT_EQ(Db().Scalar("SELECT zerowanie * 1 FROM magazyn_opcje").toInt(), -1);  // Yes is stored as -1
}

// ---- Failures ----------------------------------------------------------------

class CreationFailure : public ::testing::Test {
 protected:
  void TearDown() override { TableStepProbe = nullptr; }
  QString folder_ = testsupport::TempDir();
  QString path_ = folder_ + "/BazaDanych.zvd";
  vb::MsgBoxCapture boxes_;
};

TEST_F(CreationFailure, FailingTableStepShowsItsBoxAndLeavesNoFileBehind) {
  QStringList stepsRun;
  TableStepProbe = [&](const QString& table) {
    stepsRun << table;
    if (table == "towar") throw db::Error(3026, "Not enough space on disk.");
  };
  QString cause;
  EXPECT_FALSE(CreateCompanyDatabase(path_, &cause));
  EXPECT_EQ(stepsRun.size(), 20);  // no step after the failing one ran
  ASSERT_EQ(boxes_.Calls().size(), 1);
  EXPECT_EQ(boxes_.Calls()[0].prompt,
            "Error Creating Database Table: towar\r3026\rNot enough space on disk.");
  EXPECT_EQ(boxes_.Calls()[0].buttons, vb::vbOKOnly);
  EXPECT_EQ(cause, boxes_.Calls()[0].prompt);
  EXPECT_FALSE(QFile::exists(path_));
  EXPECT_TRUE(QDir(folder_).isEmpty());
  EXPECT_EQ(NewDatabase, nullptr);
}

TEST_F(CreationFailure, FailureAfterTheStepsIsReportedInPolishAndRemovesTheFile) {
  // Taking the postal table's name before the creator makes it.
  TableStepProbe = [](const QString& table) {
    if (table == "options") NewDatabase->Execute("CREATE TABLE post (x INTEGER)");
  };
  QString cause;
  EXPECT_FALSE(CreateCompanyDatabase(path_, &cause));
  ASSERT_EQ(boxes_.Calls().size(), 1);
  EXPECT_TRUE(boxes_.LastPrompt().startsWith("Nie można utworzyć bazy danych!\r\nOpis: "));
  EXPECT_EQ(boxes_.Calls()[0].buttons, vb::vbCritical);
  EXPECT_FALSE(cause.isEmpty());
  EXPECT_TRUE(boxes_.LastPrompt().endsWith(cause));
  EXPECT_TRUE(QDir(folder_).isEmpty());
}

TEST_F(CreationFailure, MissingFolderCreatesNothingAndSaysWhy) {
  const QString path = folder_ + "/brak/BazaDanych.zvd";
  EXPECT_FALSE(CreateCompanyDatabase(path));
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_FALSE(QFileInfo::exists(folder_ + "/brak"));
  ASSERT_EQ(boxes_.Calls().size(), 1);
  EXPECT_TRUE(boxes_.LastPrompt().startsWith("Nie można utworzyć bazy danych!"));
}

TEST_F(CreationFailure, ExistingFileIsRefusedAndKept) {
  QFile existing(path_);
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("dane innej firmy");
  existing.close();
  EXPECT_FALSE(CreateCompanyDatabase(path_));
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.readAll(), QByteArray("dane innej firmy"));
}

TEST_F(CreationFailure, StepOnADatabaseThatHoldsItsTableFails) {
  NewDatabase = db::Database::Create(path_, DatabasePassword());
  EXPECT_TRUE(CreateTable_options());
  EXPECT_TRUE(boxes_.Calls().isEmpty());
  EXPECT_FALSE(CreateTable_options());
  ASSERT_EQ(boxes_.Calls().size(), 1);
  const QStringList lines = boxes_.LastPrompt().split('\r');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "Error Creating Database Table: options");
  EXPECT_EQ(lines[1], QString::number(db::errTableExists));
  EXPECT_FALSE(lines[2].isEmpty());
  NewDatabase.reset();
}

}  // namespace
