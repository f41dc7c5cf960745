// The goods register as data: a record's save with its checks, discounts
// with one row per good and contractor, the requests for the warehouse
// document editor, the picker's formulas and the index generator's rule.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <limits>

#include "registers/towar_data.h"
#include "registers/towar_indeks.h"
#include "registers/towar_mini_data.h"
#include "registers/towar_page_data.h"
#include "shared/recordmark.h"
#include "shared/typednumber.h"
#include "support/storedrows.h"
#include "towar_fixture.h"

namespace {

using TowarDataTest = TowarFixture;

// Each failing row leaves later fields wrong as well, so the message shows which check runs first.
// The first row has no name, index or unit and a count of "x", yet only the name is reported. In
// the third row the index is empty but not required, so the check moves on to the unit.
TEST(TowarSprawdz, ChecksInTheirOrder) {
  struct Case {
    bool good, indexRequired;
    const char *nazwa, *indeks, *jm, *stan, *expected;
  } cases[] = {
      {true, true, "", "", "", "x", "Brak nazwy towaru/usługi!"},
      {true, true, "A", "", "", "x", "Brak indeksu!"},
      {true, false, "A", "", "", "x", "Brak jednostki miary!"},
      {true, true, "A", "I", "szt.", "x", "Błędnie podany stan magazynowy!"},
      {true, true, "A", "I", "szt.", "2,5", ""},
      {false, true, "A", "", "", "x", ""},  // a service needs none of them
  };
  // SprawdzTowar gets the verdict on the count, not its text: the caller reads the text with
  // typed::kSigned and passes on Ok(). Thus "2,5" with a decimal comma passes and "x" does not.
  for (const Case& c : cases)
    EXPECT_EQ(towar::SprawdzTowar(c.good, c.indexRequired, QString::fromUtf8(c.nazwa), c.indeks, c.jm,
                                  typed::Read(QString::fromUtf8(c.stan), typed::kSigned).Ok())
                  .komunikat,
              QString::fromUtf8(c.expected))
        << c.nazwa << "/" << c.indeks << "/" << c.jm;
}

// One TowarZapis is saved twice, first as a service and then as a good. The zeros for count and
// markup go into the row and not into the caller's record: z.stan is never set again, yet the
// second save stores 7.
TEST_F(TowarDataTest, SaveAddsAndEditsAndServicesKeepNoStockOrMarkup) {
  towar::TowarZapis z;
  z.kat = magazyn_;
  z.rodzaj = 0;
  z.nazwa = "Usługa";
  z.vat = "23";
  z.brutto = 100;
  z.stan = 7;
  z.marza = 15;
  // z.id has not been set yet, so this save adds a row and returns its id.
  const qint64 id = towar::SaveTowar(*CurrentDatabase, z);
  EXPECT_EQ(Scalar("SELECT stan FROM towar WHERE id = ?", {id}).toDouble(), 0);
  EXPECT_EQ(Scalar("SELECT marza FROM towar WHERE id = ?", {id}).toDouble(), 0);
  EXPECT_EQ(Scalar("SELECT kat FROM towar WHERE id = ?", {id}).toLongLong(), magazyn_);

  // Setting the id turns the next save into an edit of the same row, and rodzaj 1 makes it a good,
  // whose count is written.
  z.id = id;
  z.rodzaj = 1;
  z.kat = 999;  // the folder is written only when the record is created
  // An unrounded gross, to prove that the price reaches the table with all its decimals and not as
  // 81.30.
  z.brutto = 81.3008130081301;
  const qint64 same = towar::SaveTowar(*CurrentDatabase, z);
  EXPECT_EQ(same, id);
  EXPECT_EQ(Scalar("SELECT stan FROM towar WHERE id = ?", {id}).toDouble(), 7);
  EXPECT_EQ(Scalar("SELECT kat FROM towar WHERE id = ?", {id}).toLongLong(), magazyn_);
  EXPECT_DOUBLE_EQ(Scalar("SELECT brutto FROM towar WHERE id = ?", {id}).toDouble(), 81.3008130081301);
}

// A copy of a goods row has the count stored as the source's, an empty one
// included; a copy whose count is refused leaves no row behind.
TEST_F(TowarDataTest, ADuplicateCarriesTheCountAsStored) {
  for (const char* stan : {"NULL", "0", "2.5", "-3", "'12'"}) {
    // The helper adds the row without the count under test; the statement below then writes it as
    // an SQL literal, so that NULL, whole, fractional, negative and quoted text counts can share
    // one loop.
    const qint64 id = AddTowar(QStringLiteral("Kopiowany"), 1, magazyn_, 10);
    testsupport::ExecuteAsStored(
        *CurrentDatabase, QStringLiteral("UPDATE towar SET stan = %1 WHERE id = ?").arg(QLatin1String(stan)),
        {id});
    const std::optional<qint64> copy = towar::DuplicateTowar(*CurrentDatabase, id);
    ASSERT_TRUE(copy) << stan;
    EXPECT_NE(*copy, id);
    // IS is needed for the NULL case: with = the comparison of two NULLs yields NULL and the pair
    // would not be counted. The typeof test tells a count kept as text from an equal number.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar a, towar b WHERE a.id = ? AND b.id = ? AND a.stan IS b.stan "
                     "AND typeof(a.stan) = typeof(b.stan) AND a.nazwa = b.nazwa AND a.kat = b.kat",
                     {id, *copy})
                  .toLongLong(),
              1)
        << stan;
  }
  // An unknown source is reported by an empty optional, not by an exception.
  EXPECT_FALSE(towar::DuplicateTowar(*CurrentDatabase, 999999));

  const qint64 id = AddTowar(QStringLiteral("Odmowa"), 1, magazyn_, 10, "23", 0, 0, 4);
  // The trigger fires only on an UPDATE that names stan, so the copy's row can be inserted before
  // the refusal comes. That makes the test reach the point where a half-made copy exists and has
  // to be undone.
  CurrentDatabase->Execute(QStringLiteral(
      "CREATE TRIGGER odmow BEFORE UPDATE OF stan ON towar BEGIN SELECT RAISE(ABORT, 'odmowa'); END"));
  const qint64 before = Scalar("SELECT COUNT(*) FROM towar").toLongLong();
  EXPECT_THROW(towar::DuplicateTowar(*CurrentDatabase, id), db::Error);
  // The source row is already in the count taken before, so an equal count means the inserted copy
  // was rolled back. Depth 0 shows that no transaction stays open, which would otherwise take in
  // later writes.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar").toLongLong(), before);
  EXPECT_EQ(CurrentDatabase->TransactionDepth(), 0);
}

TEST_F(TowarDataTest, RefusedSaveWritesNothing) {
  const qint64 before = Scalar("SELECT COUNT(*) FROM towar").toLongLong();
  towar::TowarZapis z;
  z.nazwa = "Za długi indeks";
  // 51 characters are enough for the save to be refused with db::Error.
  z.indeks = QString(51, QLatin1Char('x'));
  EXPECT_THROW(towar::SaveTowar(*CurrentDatabase, z), db::Error);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar").toLongLong(), before);

  // The index is made acceptable first, so that the missing id is the only cause left. In SQL an
  // UPDATE that matches no row is no error, so SaveTowar has to notice this itself; it neither
  // succeeds silently nor adds the record.
  z.indeks = "I";
  z.id = 424242;  // no such row
  EXPECT_THROW(towar::SaveTowar(*CurrentDatabase, z), db::Error);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar").toLongLong(), before);
}

// 40000 is above 32767, the largest signed 16-bit value, so an id narrowed anywhere on the way
// would come back as another number and miss the row.
TEST_F(TowarDataTest, IdsAbove16BitsAreSavedAndLoaded) {
  CurrentDatabase->Execute(
      "INSERT INTO towar (id, nazwa, rodzaj, kat, brutto, vat) VALUES (40000, 'Duży', 1, ?, 10, "
      "'23')",
      {magazyn_});
  const auto t = towar::LoadTowar(*CurrentDatabase, 40000);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->nazwa, "Duży");
  towar::TowarZapis z;
  z.id = 40000;
  z.rodzaj = 1;
  z.nazwa = "Duży 2";
  EXPECT_EQ(towar::SaveTowar(*CurrentDatabase, z), 40000);
  EXPECT_EQ(Scalar("SELECT nazwa FROM towar WHERE id = 40000").toString(), "Duży 2");
}

TEST_F(TowarDataTest, LoadReadsMinusOneAsAGoodAndEmptyPricesAsZero) {
  // The gross columns are not named in the INSERT and marza is NULL, yet the loaded record has "0"
  // for the prices and 0 for the markup. The prices and the count come back as text, ready for
  // boxes, while the markup is a number.
  testsupport::ExecuteAsStored(
      *CurrentDatabase,
      "INSERT INTO towar (nazwa, rodzaj, kat, marza, stan) VALUES ('Stary', -1, ?, NULL, 3)", {magazyn_});
  const auto t = towar::LoadTowar(*CurrentDatabase, CurrentDatabase->LastInsertId());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->rodzaj, 1);
  EXPECT_EQ(t->brutto, "0");
  EXPECT_EQ(t->bruttoExport, "0");
  EXPECT_EQ(t->marza, 0);
  EXPECT_EQ(t->stan, "3");
  EXPECT_FALSE(towar::LoadTowar(*CurrentDatabase, 999999));
}

TEST_F(TowarDataTest, DiscountsOnePerPairWithReplaceInOneStep) {
  const qint64 good = AddTowar("Towar", 1, magazyn_, 100);
  const qint64 a = AddKontrahent("Alfa");
  const qint64 b = AddKontrahent("Beta");
  // Builds records that differ only in id, contractor and percentage. Id 0 stands for a discount
  // not stored yet.
  auto zapis = [&](qint64 id, qint64 kontrahent, double procent) {
    // A stored discount is saved with the mark of a read made now.
    towar::RabatZapis z(id == 0 ? recordmark::Mark(recordmark::New{}) : recordmark::Take(*CurrentDatabase));
    z.id = id;
    z.idTowar = good;
    z.idKontrahent = kontrahent;
    z.procent = procent;
    z.nazwa = "Rabat";
    z.data = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    return z;
  };
  const towar::RabatWynik ra = towar::SaveRabat(*CurrentDatabase, zapis(0, a, 5));
  EXPECT_TRUE(ra.dodany);
  const towar::RabatWynik rb = towar::SaveRabat(*CurrentDatabase, zapis(0, b, 7));
  // The contractor comes before the good, and both are qint64, so swapped arguments would still
  // compile. The last argument is the row to leave out of the search; 0 leaves out none, and a
  // result of 0 means no duplicate.
  EXPECT_EQ(towar::FindRabatDuplikat(*CurrentDatabase, a, good, 0), ra.id);
  EXPECT_EQ(towar::FindRabatDuplikat(*CurrentDatabase, a, good, ra.id), 0);  // itself is no duplicate

  // A edited onto B's contractor and overwriting B: A goes, B takes the values.
  const towar::RabatWynik r = towar::SaveRabat(*CurrentDatabase, zapis(ra.id, b, 2.5), rb.id);
  // The returned id is that of the surviving row, which is not the id that was passed in z;
  // usuniety names the row that went. A caller holding the old id must switch to the new one.
  EXPECT_EQ(r.id, rb.id);
  EXPECT_EQ(r.usuniety, ra.id);
  EXPECT_FALSE(r.dodany);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar_rabaty").toLongLong(), 1);
  EXPECT_DOUBLE_EQ(Scalar("SELECT procent FROM towar_rabaty WHERE id = ?", {rb.id}).toDouble(), 2.5);

  const QList<towar::RabatWiersz> list = towar::LoadRabaty(*CurrentDatabase, good);
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].kontrahent, "Beta");
  EXPECT_EQ(list[0].procent, "2,5");
}

TEST_F(TowarDataTest, FailedReplaceKeepsBothRows) {
  const qint64 good = AddTowar("Towar", 1, magazyn_, 100);
  const qint64 a = AddKontrahent("Alfa");
  towar::RabatZapis z(recordmark::Mark(recordmark::New{}));
  z.idTowar = good;
  z.idKontrahent = a;
  z.nazwa = "A";
  const qint64 first = towar::SaveRabat(*CurrentDatabase, z).id;
  z.nazwa = "B";
  // Same good and same contractor as the first, and SaveRabat still stores it: without a row to
  // replace it does not refuse a duplicate. Finding one is the job of FindRabatDuplikat, called
  // separately.
  const qint64 second = towar::SaveRabat(*CurrentDatabase, z).id;
  // Only updates are stopped, so removing the edited row can go through before the write to the
  // replaced row fails.
  CurrentDatabase->Execute(
      "CREATE TRIGGER stop BEFORE UPDATE ON towar_rabaty BEGIN SELECT RAISE(ABORT, 'nie'); END");
  z.id = second;
  // z was built with the mark of a new record. It now edits a stored row, so it needs the mark of
  // a read, taken after both saves.
  z.odczyt = recordmark::Take(*CurrentDatabase);
  EXPECT_THROW(towar::SaveRabat(*CurrentDatabase, z, first), db::Error);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar_rabaty").toLongLong(), 2);  // the delete was rolled back
}

// Discounts an older version stored past every bound or as text: the list
// shows the mark for one that is no number, the number for a text that
// spells one, never "Inf", "NaN" or "1E+20".
TEST_F(TowarDataTest, TheDiscountListShowsAStoredDiscountNoNumberIsAsTheMark) {
  const qint64 good = AddTowar("Towar", 1, magazyn_, 100);
  // QVariant lets a case bind either a double or a text, since both kinds can stand in the column.
  const struct {
    QVariant stored;
    const char* shown;
  } cases[] = {
      {1e20, "poza zakresem"},
      {std::numeric_limits<double>::infinity(), "poza zakresem"},
      {QStringLiteral("NaN"), "poza zakresem"},
      {QStringLiteral("abc"), "poza zakresem"},
      {QStringLiteral("12,5"), "12,5"},
      {QStringLiteral("7.5"), "7,5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toString().toStdString());
    // The table is emptied for each case, so the single row listed below is the one just stored.
    testsupport::ExecuteAsStored(*CurrentDatabase, "DELETE FROM towar_rabaty");
    testsupport::ExecuteAsStored(
        *CurrentDatabase,
        "INSERT INTO towar_rabaty (id_towar, id_kontrahent, procent, nazwa, data, id_osoba) "
        "VALUES (?, 0, ?, 'r', '2025-01-01 00:00:00', 0)",
        {good, c.stored});
    const QList<towar::RabatWiersz> list = towar::LoadRabaty(*CurrentDatabase, good);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].procent, QString::fromUtf8(c.shown));
  }
}

TEST_F(TowarDataTest, DiscountsNewestFirstAndMissingContractorShowsEmpty) {
  const qint64 good = AddTowar("Towar", 1, magazyn_, 100);
  const qint64 a = AddKontrahent("Alfa");
  // The older discount is inserted first, so plain insertion order would fail the check.
  // Contractor 777 was never added, which gives the row with no contractor to show.
  CurrentDatabase->Execute(
      "INSERT INTO towar_rabaty (id_towar, id_kontrahent, procent, nazwa, data, id_osoba) VALUES "
      "(?, ?, 5, 'stary', '2025-01-01 00:00:00', 0), (?, 777, 3, 'nowy', '2026-01-01 00:00:00', 99)",
      {good, a, good});
  const QList<towar::RabatWiersz> list = towar::LoadRabaty(*CurrentDatabase, good);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].nazwa, "nowy");
  EXPECT_EQ(list[0].kontrahent, "");
  // The missing contractor loads as an empty id and not as 777, while the person's id is kept as
  // stored.
  const auto r = towar::LoadRabat(*CurrentDatabase, list[0].id);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kontrahentId, "");
  EXPECT_EQ(r->idOsoba, 99);
  towar::DeleteRabaty(*CurrentDatabase, {list[0].id, list[1].id});
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar_rabaty").toLongLong(), 0);
}

TEST(TowarMagazyn, ReceiptAndActionRequests) {
  // The values used below are 15, the count in stock, 100, the purchase gross, and 110, the sale
  // gross. They differ so that a mixed-up field shows.
  const towar::TowarDokument d{"12", "Śruba", "SR-1", "szt.", "23", "15", "100", "110"};
  // A receipt takes over the whole stock, 15, as its quantity, and the kind and the change fields
  // are locked.
  const MagazynNewDocRequest pz = towar::PrzyjecieRequest(d, "0.00", QDate(2026, 3, 5));
  EXPECT_EQ(pz.Rodzaj, 1);
  EXPECT_TRUE(pz.nDontChangeQuantity);
  EXPECT_FALSE(pz.poleChange);
  EXPECT_FALSE(pz.poleChangeEnabled);
  EXPECT_EQ(pz.poleId, "");
  EXPECT_EQ(pz.poleData, QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
  ASSERT_EQ(pz.Lista.size(), 1);
  EXPECT_EQ(pz.Lista[0].Nazwa, "Śruba");
  EXPECT_EQ(pz.Lista[0].Ilosc, "15");
  // CenaBrutto is formatted with the amount format given, while Cena keeps the plain text.
  EXPECT_EQ(pz.Lista[0].CenaBrutto, "100,00");
  EXPECT_EQ(pz.Lista[0].Cena, "100");
  EXPECT_EQ(pz.Lista[0].TowarId, "12");

  // The line price by kind: sale gross for WZ and ZZ, purchase gross otherwise.
  const char* prices[] = {"110,000", "100,000", "110,000", "100,000", "100,000", "100,000"};
  // The kind is also the index into prices: 0 and 2 take 110, the other four 100. Unlike the
  // receipt, each request starts with a quantity of 1, not the stock.
  for (int kind = 0; kind < 6; ++kind) {
    const MagazynNewDocRequest r = towar::WykonajRequest(kind, d, "0.000", QDate(2026, 3, 5));
    EXPECT_EQ(r.Rodzaj, kind);
    EXPECT_FALSE(r.nDontChangeQuantity);
    EXPECT_TRUE(r.poleChange);
    ASSERT_EQ(r.Lista.size(), 1);
    EXPECT_EQ(r.Lista[0].Ilosc, "1");
    EXPECT_EQ(r.Lista[0].CenaBrutto, prices[kind]) << kind;
  }
  // Ties the number of actions to the loop above; a new action needs a price in the table and a
  // higher bound.
  EXPECT_EQ(towar::MagazynAkcje().size(), 6);
}

TEST(TowarIndeks, PartsAndSeparator) {
  using towar::BudujIndeks;
  // Each part is a switch followed by its text, and the last argument turns the separator on. A
  // part switched on but empty still takes its place, hence the two dots; switched off, as in the
  // next line, it takes its dot with it. The prefix is joined without a dot.
  EXPECT_EQ(BudujIndeks(true, "TW-", true, "5", true, "", true, "34", true), "TW-5..34");
  EXPECT_EQ(BudujIndeks(true, "TW-", true, "5", false, "", true, "34", true), "TW-5.34");
  EXPECT_EQ(BudujIndeks(true, "TW-", true, "5", true, "", true, "34", false), "TW-534");
  EXPECT_EQ(BudujIndeks(true, "TW-", true, "5", true, "12", true, "34", true), "TW-5.12.34");
  EXPECT_EQ(BudujIndeks(true, "TW-", false, "5", false, "12", false, "34", true), "TW-");
  EXPECT_EQ(BudujIndeks(false, "TW-", false, "5", false, "12", false, "34", true), "");
}

TEST_F(TowarDataTest, PickerFormulasFollowTheRequest) {
  // Reads the stored formula back from the table, by column name within the named set.
  auto formula = [](const QString& set, const char* column) {
    return CurrentDatabase
        ->Scalar(
            "SELECT formula FROM opcje_kolumny WHERE nazwa = ? AND idcat = (SELECT id FROM "
            "opcje_kolumny_dzialy WHERE nazwa = ?)",
            {QString::fromLatin1(column), set})
        .toString();
  };
  // Services follow the export switch alone. Goods look at the sale switch first: without a sale
  // they keep the base formulas even for export, and with one they take the markup or the export
  // formulas.
  struct Case {
    bool sprzedaz, eksport;
    towarmini::Formuly towary, uslugi;
  } cases[] = {
      {false, false, towarmini::FormulyBazowe(), towarmini::FormulyBazowe()},
      {false, true, towarmini::FormulyBazowe(), towarmini::FormulyEksportowe()},
      {true, false, towarmini::FormulyZMarza(), towarmini::FormulyBazowe()},
      {true, true, towarmini::FormulyEksportowe(), towarmini::FormulyEksportowe()},
  };
  for (const Case& c : cases) {
    towarmini::ZapiszFormuly(*CurrentDatabase, c.sprzedaz, c.eksport);
    EXPECT_EQ(formula(towarmini::kZestawTowary, "netto"), c.towary.netto);
    EXPECT_EQ(formula(towarmini::kZestawTowary, "brutto"), c.towary.brutto);
    EXPECT_EQ(formula(towarmini::kZestawUslugi, "netto"), c.uslugi.netto);
    EXPECT_EQ(formula(towarmini::kZestawUslugi, "brutto"), c.uslugi.brutto);
    // The same request again finds its formulas stored and writes no row.
    const int changes = sqlite3_total_changes(CurrentDatabase->Handle());
    towarmini::ZapiszFormuly(*CurrentDatabase, c.sprzedaz, c.eksport);
    // sqlite3_total_changes counts the rows changed since the connection was opened, so an equal
    // number proves that nothing was rewritten, not even with the same text.
    EXPECT_EQ(sqlite3_total_changes(CurrentDatabase->Handle()), changes);
  }
  EXPECT_EQ(towarmini::FormulyZMarza().brutto, "FORMAT(brutto * (1 + marza / 100), '0.00')");
}

TEST(TowarMiniWybor, OneRowOrTheSelectedRows) {
  const QList<towarmini::WierszListy> rows{{3, "A;b", true}, {40000, "C", false}, {5, "D", true}};
  // Without multiple choice the row passed in is taken and the ticks are ignored: 40000 is not
  // ticked.
  const towarmini::Wybor one = towarmini::WybierzWiersze(rows, false, rows[1]);
  EXPECT_EQ(one.Id, "40000");
  EXPECT_EQ(one.Nazwa, "C");
  // With multiple choice the ticks decide and the passed row is ignored. The semicolon separates
  // the entries, so it is dropped from within a name: "A;b" becomes "Ab", and the names still
  // split into as many entries as the ids.
  const towarmini::Wybor many = towarmini::WybierzWiersze(rows, true, rows[1]);
  EXPECT_EQ(many.Id, "3;5");
  EXPECT_EQ(many.Nazwa, "Ab;D");
  QList<towarmini::WierszListy> none = rows;
  for (auto& r : none) r.zaznaczony = false;
  // With nothing ticked the passed row is no fallback: the choice is empty.
  const towarmini::Wybor empty = towarmini::WybierzWiersze(none, true, none[0]);
  EXPECT_EQ(empty.Id, "");
  EXPECT_EQ(empty.Nazwa, "");
}

}  // namespace
