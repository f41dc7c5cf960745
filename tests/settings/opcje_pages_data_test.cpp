// The data work of the settings pages for the fixed lists, the persons and
// the logo, the print templates and the list columns, and of the
// first-settings wizard: what one save writes (inside the dialog's one
// transaction) and what it leaves alone.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

#include "../database/newcompany.h"
#include "platform/clock.h"
#include "settings/kreator_data.h"
#include "settings/opcje_data.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/storedrows.h"
#include "support/testsupport.h"

namespace {

using opcje::OpcjeData;

// Fixture for the tests that need a company database. They follow one path: Loaded() reads the
// settings into an OpcjeData, the test edits that copy, Save() writes it, and plain SQL reads the
// tables back. The database is the global CurrentDatabase, so the helpers work only between SetUp
// and TearDown.
class PagesDataTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so no test runs with a null
  // CurrentDatabase.
  void SetUp() override {
    CurrentDatabase = newcompany::Create(QStringLiteral("Firma Testowa"));
    ASSERT_TRUE(CurrentDatabase);
    // This file lies outside the database, so a new company does not reset it. It is removed
    // before and after each test so that nothing carries over; removing a file that does not exist
    // just returns false.
    QFile::remove(opcje::ZleceniaWarunkiUserPath());
  }
  void TearDown() override {
    QFile::remove(opcje::ZleceniaWarunkiUserPath());
    // The wizard tests create this global and the others leave it null, where reset does nothing.
    // It goes before the database so that it does not outlive the company it was made for.
    AppOptions.reset();
    CurrentDatabase.reset();
  }
  db::Database& Db() { return *CurrentDatabase; }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Db().Scalar(sql, params); }
  // Takes the first field of each row in the order of the query, so the ORDER BY in the SQL is
  // part of what a test checks: by rowid it shows the order in which rows were inserted.
  QStringList Column(const QString& sql) {
    QStringList out;
    db::RecordsetPtr rs = Db().OpenRecordset(sql);
    for (; !rs->Eof(); rs->MoveNext()) out << NzStr(rs->Field(0));
    return out;
  }
  // The place of issue is filled in on the loaded copy, not in the database. It reaches the table
  // only when a test saves that copy.
  OpcjeData Loaded() {
    OpcjeData d = opcje::LoadOpcje(Db());
    d.miejsceWystawiania = QStringLiteral("Gdańsk");
    return d;
  }
  // Saves d as one request. The accounts flag keeps its default here, so a test that wants the
  // accounts written has to build its own SaveRequest.
  void Save(const OpcjeData& d, bool columnsChanged = false) {
    opcje::SaveRequest r;
    r.sumowanie = opcje::StoredSumowanie(d.fakturyWedlug);
    r.columnsChanged = columnsChanged;
    opcje::SaveOpcje(Db(), d, r);
  }
  // A table's whole content as text, to compare before and after.
  QString Dump(const QString& table) {
    // Cells are joined with '|' and rows with a line break, in rowid order, so equal texts mean
    // the same cells in the same row order. A null and an empty text look alike here.
    QStringList rows;
    db::RecordsetPtr rs =
        Db().OpenRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"));
    for (; !rs->Eof(); rs->MoveNext()) {
      QStringList cells;
      for (int i = 0; i < rs->FieldCount(); ++i) cells << rs->Field(i).toString();
      rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
  }
  // Exact match, letter case included, which is what tells "zw." from "ZW.". Gives the first hit
  // or -1; the callers use the result as an index at once, so the name must be in the list.
  int Find(const opcje::StalaLista& list, const QString& nazwa) {
    for (int i = 0; i < list.items.size(); ++i)
      if (list.items[i].nazwa == nazwa) return i;
    return -1;
  }
};

TEST_F(PagesDataTest, FixedListsWriteOnlyWhatChangedAndKeepZw) {
  Db().Execute("DELETE FROM opcje_jm");
  Db().Execute("DELETE FROM opcje_vat");
  Db().Execute("DELETE FROM opcje_sposob");
  // The ids are set by hand so that the test can spell the keys of the loaded entries: "kg" with
  // id 6 must come back as "JM=6".
  Db().Execute("INSERT INTO opcje_jm (id, nazwa) VALUES (5, 'szt.'), (6, 'kg')");
  Db().Execute("INSERT INTO opcje_vat (id, nazwa) VALUES (5, '23'), (7, 'zw.'), (8, 'ZW.')");
  Db().Execute("INSERT INTO opcje_sposob (id, nazwa) VALUES (1, 'gotówka'), (2, 'przelew'), (3, 'karta')");
  const QString jm = Dump("opcje_jm"), sposob = Dump("opcje_sposob");

  // An untouched save writes nothing to units and payment methods.
  Save(Loaded());
  EXPECT_EQ(Dump("opcje_jm"), jm);
  EXPECT_EQ(Dump("opcje_sposob"), sposob);

  OpcjeData d = Loaded();
  // References, so the edits below change d itself and are part of what Save(d) gets.
  auto& units = d.stale[opcje::kJednostki];
  auto& vat = d.stale[opcje::kStawkiVat];
  auto& pay = d.stale[opcje::kSposoby];
  // Loaded sorted by nazwa in Polish order.
  EXPECT_EQ(units.items[0].nazwa, QStringLiteral("kg"));
  // "kg" has the higher id but comes first, so a place in the list says nothing about the id. That
  // is why the entries below are looked up by name.
  EXPECT_EQ(units.items[0].key, QStringLiteral("JM=6"));
  // A unit and a VAT rate with the same id, both relabelled.
  units.items[Find(units, "szt.")] = {QStringLiteral("AL=5"), QStringLiteral("sztuka")};
  // Both edited entries now carry the key "AL=5". The list an entry stands in decides the table:
  // id 5 becomes "sztuka" in opcje_jm and "22" in opcje_vat.
  vat.items[Find(vat, "23")] = {QStringLiteral("AL=5"), QStringLiteral("22")};
  // "zw." renamed, "ZW." stays and does not count.
  vat.items[Find(vat, "zw.")] = {QStringLiteral("AL=7"), QStringLiteral("zwolniony")};
  // Two new payment methods in the order added; a stored one edited then
  // removed is deleted.
  pay.items.append({opcje::NewItemKey(), QStringLiteral("Nowa pozycja")});
  pay.items.append({opcje::NewItemKey(), QStringLiteral("barter")});
  // Removing a stored entry takes two steps: it leaves items, and its id, 3 for "karta", goes into
  // deleted.
  pay.items.removeAt(Find(pay, "karta"));
  pay.deleted.append(3);
  Save(d);

  EXPECT_EQ(Value("SELECT nazwa FROM opcje_jm WHERE id = 5").toString(), QStringLiteral("sztuka"));
  EXPECT_EQ(Value("SELECT nazwa FROM opcje_vat WHERE id = 5").toString(), QStringLiteral("22"));
  // Ids 5, 7 and 8 keep their rows. After the edits no rate is spelled exactly "zw.", so the save
  // adds one as a fourth row at the end.
  EXPECT_EQ(Column("SELECT nazwa FROM opcje_vat ORDER BY rowid"),
            (QStringList{"22", "zwolniony", "ZW.", "zw."}));
  // Rows 1 and 2 stay, 3 is gone, and the new entries follow in the order they were appended, not
  // sorted.
  EXPECT_EQ(Column("SELECT nazwa FROM opcje_sposob ORDER BY rowid"),
            (QStringList{"gotówka", "przelew", "Nowa pozycja", "barter"}));

  // The next opening shows each group sorted by nazwa.
  const OpcjeData again = Loaded();
  QStringList shown;
  for (const opcje::Pozycja& p : again.stale[opcje::kSposoby].items) shown << p.nazwa;
  // The capital N does not put "Nowa pozycja" first, as a comparison of character codes would; it
  // sorts between "gotówka" and "przelew".
  EXPECT_EQ(shown, (QStringList{"barter", "gotówka", "Nowa pozycja", "przelew"}));
}

TEST_F(PagesDataTest, PersonsAreRewrittenInListOrderAndDeletedOnce) {
  Db().Execute("DELETE FROM osoby_wyst");
  Db().Execute("INSERT INTO osoby_wyst (id, nazwisko) VALUES (1, 'Nowak'), (2, 'Kowalski')");
  const QString before = Dump("osoby_wyst");
  Save(Loaded());
  EXPECT_EQ(Dump("osoby_wyst"), before);

  OpcjeData d = Loaded();
  ASSERT_EQ(d.osoby.size(), 2);
  // Entry 0 is Nowak, id 1, because the persons are loaded in stored order; sorted by name,
  // Kowalski would come first. The index here and the id on the next line must mean the same
  // person.
  d.osoby.removeAt(0);
  d.deletedOsoby.append(1);
  // A person without a row yet carries id 0; the save inserts it after the stored ones.
  d.osoby.append({0, QStringLiteral("Nowa osoba")});
  Save(d);
  EXPECT_EQ(Column("SELECT nazwisko FROM osoby_wyst ORDER BY rowid"),
            (QStringList{"Kowalski", "Nowa osoba"}));
}

TEST_F(PagesDataTest, TheLogoIsStoredOnlyWhileSwitchedOnAndChecked) {
  OpcjeData d = Loaded();
  d.logoOn = true;
  d.logo.clear();
  EXPECT_EQ(opcje::ValidateOpcje(d, false, {}, {}), QStringLiteral("Ścieżka do logo firmy niepoprawna!"));
  // One character over the limit of 255, the shortest path that must be refused.
  d.logo = QString(256, QLatin1Char('a'));
  EXPECT_EQ(opcje::ValidateOpcje(d, false, {}, {}),
            QStringLiteral("Tekst w polu „Ścieżka pliku graficznego:” jest za długi (najwyżej 255 znaków)."));
  // The test creates no such file: validation accepts the path as text, without asking for a
  // readable picture.
  d.logo = QStringLiteral("/tmp/logo.png");
  EXPECT_EQ(opcje::ValidateOpcje(d, false, {}, {}), QString());
  Save(d);
  EXPECT_EQ(Value("SELECT logo FROM opcje_dane_firmy").toString(), QStringLiteral("/tmp/logo.png"));
  EXPECT_TRUE(Loaded().logoOn);
  // d.logo still holds the path. The switch alone makes the save store an empty text, and from
  // that the next load finds the logo switched off.
  d.logoOn = false;
  Save(d);
  EXPECT_EQ(Value("SELECT logo FROM opcje_dane_firmy").toString(), QString());
  EXPECT_FALSE(Loaded().logoOn);
}

TEST_F(PagesDataTest, TemplateChoicesGoToTheirOwnColumns) {
  OpcjeData d = Loaded();
  ASSERT_TRUE(d.szablonyRow);
  EXPECT_EQ(d.szablony[0], QStringLiteral("Domyslny.zvs"));
  const auto& kolumny = opcje::SzablonyKolumny();
  // Each slot gets the name of its own column, so a value written to a neighbouring column shows
  // up: kontrahenci_one must hold "kontrahenci_one.zvs".
  for (size_t i = 0; i < kolumny.size(); ++i) d.szablony[i] = QStringLiteral("%1.zvs").arg(kolumny[i]);
  // Slot 1 is rejestr_vat, checked below. It is cleared after the loop, which would otherwise fill
  // it again.
  d.szablony[1].clear();  // an empty list stores ""
  d.wyglad = QStringLiteral("Zielony.zvs");
  Save(d);
  EXPECT_EQ(Value("SELECT kontrahenci_one FROM szablony_drukow").toString(),
            QStringLiteral("kontrahenci_one.zvs"));
  EXPECT_EQ(Value("SELECT magazyn FROM szablony_drukow").toString(), QStringLiteral("magazyn.zvs"));
  EXPECT_EQ(Value("SELECT rejestr_vat FROM szablony_drukow").toString(), QString());
  EXPECT_EQ(Value("SELECT wyglad FROM opcje_dane_firmy").toString(), QStringLiteral("Zielony.zvs"));
}

TEST_F(PagesDataTest, ColumnsAreRewrittenWholeOnlyWhenChanged) {
  const QString kolumny = Dump("opcje_kolumny"), dzialy = Dump("opcje_kolumny_dzialy");
  OpcjeData d = Loaded();
  Save(d, false);
  EXPECT_EQ(Dump("opcje_kolumny"), kolumny);
  EXPECT_EQ(Dump("opcje_kolumny_dzialy"), dzialy);

  // Carried columns come back unchanged when nothing moved.
  Save(d, true);
  // A rewrite may insert the rows in another order, so the lines are sorted before comparing: the
  // content must match, the row order need not. The sections table is compared in order as well.
  auto sorted = [](QString text) {
    QStringList rows = text.split(QLatin1Char('\n'));
    rows.sort();
    return rows;
  };
  EXPECT_EQ(sorted(Dump("opcje_kolumny")), sorted(kolumny));
  EXPECT_EQ(Dump("opcje_kolumny_dzialy"), dzialy);

  // "Zamówienia": "Inne #2" (index 8) moved down past "Realizacja" (10).
  d = Loaded();
  const qint64 cat = Value("SELECT id FROM opcje_kolumny_dzialy WHERE nazwa = 'Zamówienia'").toLongLong();
  // A missing section gives a null value, which turns into 0, so this stops the test before it
  // works on an empty section.
  ASSERT_GT(cat, 0);
  // Rows are plain lists of values; Pos turns a column name into the place of that value in a row.
  const int idcat = d.kolumny.Pos("idcat"), opis = d.kolumny.Pos("opis"), index = d.kolumny.Pos("index");
  // Places of the section's rows within d.kolumny.rows, in list order. MoveColumn takes this list
  // and a position in it, not a row number of the whole table.
  QList<int> rows;
  for (int i = 0; i < d.kolumny.rows.size(); ++i)
    if (d.kolumny.rows[i][idcat].toLongLong() == cat) rows << i;
  int at = -1;
  for (int i = 0; i < rows.size(); ++i)
    if (d.kolumny.rows[rows[i]][opis].toString() == QLatin1String("Inne #2")) at = i;
  ASSERT_GE(at, 0);
  ASSERT_EQ(d.kolumny.rows[rows[at + 1]][opis].toString(), QStringLiteral("Realizacja"));
  // The last argument is true for up and false for down. The last entry cannot go down and the
  // first cannot go up; both calls return false.
  EXPECT_FALSE(opcje::MoveColumn(d.kolumny, rows, rows.size() - 1, false));
  EXPECT_FALSE(opcje::MoveColumn(d.kolumny, rows, 0, true));
  ASSERT_TRUE(opcje::MoveColumn(d.kolumny, rows, at, false));
  Save(d, true);
  // A move shifts both indexes by one instead of swapping them: "Inne #2" goes from 8 to 9 and
  // "Realizacja" from 10 to 9, so the two end up equal.
  EXPECT_EQ(
      Value("SELECT [index] FROM opcje_kolumny WHERE idcat = ? AND opis = 'Inne #2'", {cat}).toLongLong(), 9);
  EXPECT_EQ(
      Value("SELECT [index] FROM opcje_kolumny WHERE idcat = ? AND opis = 'Realizacja'", {cat}).toLongLong(),
      9);
  // Equal indexes keep the stored order: "Realizacja" before "Inne #2".
  const QStringList order = Column(
      QStringLiteral("SELECT opis FROM opcje_kolumny WHERE idcat = %1 ORDER BY [index], rowid").arg(cat));
  // With both indexes at 9 only rowid decides, so the save has to insert the rows in the order
  // they have in the list after the move.
  EXPECT_LT(order.indexOf("Realizacja"), order.indexOf("Inne #2"));
  EXPECT_LT(order.indexOf("Inne #1"), order.indexOf("Realizacja"));
  // Up then down restores both indexes.
  OpcjeData back = Loaded();
  // The settings were loaded anew, so the section's row places are collected again for this copy.
  QList<int> again;
  for (int i = 0; i < back.kolumny.rows.size(); ++i)
    if (back.kolumny.rows[i][idcat].toLongLong() == cat) again << i;
  const int moved = int(
      std::find_if(again.begin(), again.end(),
                   [&](int r) { return back.kolumny.rows[r][opis].toString() == QLatin1String("Inne #1"); }) -
      again.begin());
  // Copies of both whole rows, taken before the moves, so that the comparison at the end covers
  // every cell and not just the index.
  const QVariantList a = back.kolumny.rows[again[moved]], b = back.kolumny.rows[again[moved + 1]];
  // The lower entry goes up to position moved, and the next call sends the entry now at that
  // position down again, which undoes the first move.
  ASSERT_TRUE(opcje::MoveColumn(back.kolumny, again, moved + 1, true));
  ASSERT_TRUE(opcje::MoveColumn(back.kolumny, again, moved, false));
  EXPECT_EQ(back.kolumny.rows[again[moved]], a);
  EXPECT_EQ(back.kolumny.rows[again[moved + 1]], b);
  (void)index;
}

TEST_F(PagesDataTest, AFailedSaveLeavesEveryPageTableAsItWas) {
  // The trigger refuses each insert into firma_konta, which makes a save that writes accounts fail
  // partway without touching the other tables itself.
  Db().Execute(
      "CREATE TRIGGER fail_konta BEFORE INSERT ON firma_konta BEGIN SELECT RAISE(ABORT, 'nie'); END");
  const QString before = Dump("opcje_jm") + Dump("opcje_vat") + Dump("osoby_wyst") + Dump("opcje_kolumny") +
                         Dump("szablony_drukow");
  OpcjeData d = Loaded();
  d.stale[opcje::kJednostki].items.append({opcje::NewItemKey(), QStringLiteral("kpl")});
  d.stale[opcje::kStawkiVat].items.clear();
  d.stale[opcje::kStawkiVat].deleted = {1, 2, 3};
  d.osoby.append({0, QStringLiteral("Nowa osoba")});
  d.szablony[0] = QStringLiteral("Inny.zvs");
  // One account is needed, or there would be no insert for the trigger to refuse.
  d.konta = {{"Bank", "1", ""}};
  // Built by hand because Save() does not set accountsChanged. The columns are flagged too, so
  // their rewrite is part of the save that must be undone.
  opcje::SaveRequest r;
  r.sumowanie = opcje::StoredSumowanie(d.fakturyWedlug);
  r.accountsChanged = true;
  r.columnsChanged = true;
  EXPECT_THROW(opcje::SaveOpcje(Db(), d, r), db::Error);
  // The tables are compared after the exception, so whatever the save wrote before the accounts
  // must have been rolled back.
  EXPECT_EQ(Dump("opcje_jm") + Dump("opcje_vat") + Dump("osoby_wyst") + Dump("opcje_kolumny") +
                Dump("szablony_drukow"),
            before);
}

// ------------------------------------------------------------ the wizard

TEST(KreatorPatterns, ThirteenInPolishOrderAndTheFirstChosen) {
  const QStringList patterns = kreator::KreatorPatterns();
  EXPECT_EQ(patterns.size(), 13);
  // Compares neighbours with the database's own text order; two equal patterns would pass as well.
  for (int i = 1; i < patterns.size(); ++i) EXPECT_LE(db::CompareText(patterns[i - 1], patterns[i]), 0);
  EXPECT_EQ(patterns.first(), QStringLiteral("[nr]/[mm]/[rr]"));
  EXPECT_EQ(kreator::KreatorStart().wzor, QStringLiteral("[nr]/[mm]/[rr]"));
}

TEST(KreatorSteps, EmptyBoxesStopTheirStep) {
  kreator::KreatorData d = kreator::KreatorStart();
  // -1 means that no box of the step is empty. The starting values fill the boxes of steps 0 to 4.
  for (int step = 0; step < 5; ++step) EXPECT_EQ(kreator::FirstEmptyBox(d, step), -1);
  d.pole[3].clear();
  d.pole[5].clear();
  // Of the two empty boxes 3 and 5 the lower one is reported, the first the user has to fill.
  EXPECT_EQ(kreator::FirstEmptyBox(d, 0), 3);
  d.pole[7].clear();
  // Boxes 3 and 5 are still empty, yet step 1 reports 7: a step looks only at its own boxes.
  EXPECT_EQ(kreator::FirstEmptyBox(d, 1), 7);
  d.pole[9].clear();  // telephone may stay empty
  d.wzor.clear();
  // The pattern is not one of the pole entries, so an empty one is reported with a value of its
  // own, kPatternBox.
  EXPECT_EQ(kreator::FirstEmptyBox(d, 2), kreator::kPatternBox);
}

TEST_F(PagesDataTest, TheWizardStoresEveryStepAtOnce) {
  // An account from before the wizard. It must be gone afterwards, as the count of 1 further down
  // shows.
  testsupport::ExecuteAsStored(Db(),
                               "INSERT INTO firma_konta (bank, numer, bic) VALUES ('Drugi', '111', 'X')");
  const qint64 persons = Value("SELECT COUNT(*) FROM osoby_wyst").toLongLong();
  // Created before the save, so the GetOption check below shows that an options object which
  // already existed gives the new text.
  AppOptions = std::make_unique<clsOptions>();
  kreator::KreatorData d = kreator::KreatorStart();
  d.pole[0] = QStringLiteral("Test");
  kreator::SaveKreator(Db(), d);
  // Runs after SaveKreator has returned. A failed save throws, so this step is then not reached.
  kreator::KreatorAfterCommit(d);
  // Apart from the company name these are the starting texts of the wizard: boxes the user leaves
  // alone are stored as they stand, placeholders such as "(Kod)" included.
  const struct {
    const char* column;
    const char* value;
  } company[] = {{"nazwa_firmy", "Test"},
                 {"ul", "-"},
                 {"kod", "(Kod)"},
                 {"miejscowosc", "(Miejscowość)"},
                 {"miejscowosc_wystawianie", "-"},
                 {"nip", "(Nip)"},
                 {"regon", "(Regon)"},
                 {"nr_konta", "-"},
                 {"bank", "-"},
                 {"faktury_numer_wzor", "[nr]/[mm]/[rr]"}};
  // A column name cannot be bound as a parameter, so it is put into the SQL text. The streamed
  // name tells which column failed.
  for (const auto& c : company)
    EXPECT_EQ(
        Value(QStringLiteral("SELECT %1 FROM opcje_dane_firmy").arg(QLatin1String(c.column))).toString(),
        QString::fromUtf8(c.value))
        << c.column;
  EXPECT_TRUE(Value("SELECT pieczatka FROM opcje_dane_firmy").toBool());
  EXPECT_FALSE(Value("SELECT kursy_auto FROM opcje_dane_firmy").toBool());
  auto option = [&](const char* name) {
    return NzStr(Value("SELECT wartosc FROM options WHERE nazwa = ?", {QString::fromLatin1(name)}));
  };
  EXPECT_EQ(option("zlecenia_format"), QStringLiteral("[nr]/[mm]/[rr]"));
  EXPECT_EQ(option("magazyn_ceny"), QStringLiteral("0"));
  EXPECT_EQ(option("faktury_autochanges"), QStringLiteral("1"));
  EXPECT_EQ(option("faktury_opentab"), QStringLiteral("0"));
  EXPECT_EQ(option("waluta_calc"), QStringLiteral("0"));
  EXPECT_EQ(option("faktury_add"), QString());
  // The first text is read from the table and the second through AppOptions, so both ways to an
  // option are covered.
  EXPECT_EQ(option("faktury_add_pieczatka"), d.fakAddTexts[0]);
  EXPECT_EQ(AppOptions->GetOption("faktury_add_firma"), d.fakAddTexts[1]);
  EXPECT_EQ(Value("SELECT forma_numeru FROM magazyn_opcje").toString(), QStringLiteral("[nr]/[mm]/[rr]"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM firma_konta").toLongLong(), 1);
  // In SQL, joining with a NULL gives NULL, so this text also shows that bic was stored as an
  // empty text and not as NULL.
  EXPECT_EQ(Value("SELECT bank || '|' || numer || '|' || bic FROM firma_konta").toString(),
            QStringLiteral("-|-|"));
  // The wizard adds one person to those already stored and replaces none.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM osoby_wyst").toLongLong(), persons + 1);
  const QDate today = platform::Today();
  // Month and year are padded to two digits: number 1 in month 3 of a year ending in 05 gives
  // "1/03/05".
  EXPECT_EQ(opcje::NumberPatternExample(d.wzor, "1"), QStringLiteral("1/%1/%2")
                                                          .arg(today.month(), 2, 10, QLatin1Char('0'))
                                                          .arg(today.year() % 100, 2, 10, QLatin1Char('0')));
}

TEST_F(PagesDataTest, AFailedWizardSaveStoresNothingAndARetryStoresOnce) {
  AppOptions = std::make_unique<clsOptions>();
  const QString before =
      Dump("opcje_dane_firmy") + Dump("options") + Dump("osoby_wyst") + Dump("firma_konta");
  Db().Execute(
      "CREATE TRIGGER fail_konta BEFORE INSERT ON firma_konta BEGIN SELECT RAISE(ABORT, 'nie'); END");
  kreator::KreatorData d = kreator::KreatorStart();
  d.pole[0] = QStringLiteral("Test");
  // Differs from the starting pattern, so the checks at the end cannot pass on a default value.
  d.wzor = QStringLiteral("ZL/[nr]/[rrrr]");
  EXPECT_THROW(kreator::SaveKreator(Db(), d), db::Error);
  EXPECT_EQ(Dump("opcje_dane_firmy") + Dump("options") + Dump("osoby_wyst") + Dump("firma_konta"), before);
  // Counted after the failed save and before the retry: one more person at the end means that the
  // retry stored its person once.
  const qint64 persons = Value("SELECT COUNT(*) FROM osoby_wyst").toLongLong();
  // With the trigger gone the same data can be saved again; d is not rebuilt, so the failed save
  // must have left it usable.
  Db().Execute("DROP TRIGGER fail_konta");
  kreator::SaveKreator(Db(), d);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM osoby_wyst").toLongLong(), persons + 1);
  EXPECT_EQ(Value("SELECT faktury_numer_wzor FROM opcje_dane_firmy").toString(),
            QStringLiteral("ZL/[nr]/[rrrr]"));
  EXPECT_EQ(NzStr(Value("SELECT wartosc FROM options WHERE nazwa = 'zlecenia_format'")),
            QStringLiteral("ZL/[nr]/[rrrr]"));
  EXPECT_EQ(Value("SELECT forma_numeru FROM magazyn_opcje").toString(), QStringLiteral("ZL/[nr]/[rrrr]"));
}

}  // namespace
