// The invoice page's data rules on a new company file: the list's filter,
// the overdue mark, the go-to's period, the deletion with the stock given
// back, the print entries and the demand and note prefills.
#include <gtest/gtest.h>

#include <QDateTime>

#include "../database/newcompany.h"
#include "faktury_fixture.h"
#include "invoices/faktury_page_data.h"
#include "platform/vb.h"
#include "support/testsupport.h"

using namespace fakturypage;
using fakturyfixture::Insert;

namespace {

// Inserts one invoice row and hands back its id. The flags are stored as -1 for yes and 0 for no.
// The row has a gross of 100 with nothing paid, and contractor id 0 unless a test passes one.
qint64 Faktura(db::Database& d, const QString& numer, const QDateTime& issued, int rodzaj = 0,
               bool proforma = false, bool szablon = false, qint64 kontrahent = 0) {
  return Insert(
      d, QStringLiteral("faktury"),
      {"numer", "data_wystawienia", "rodzaj", "proforma", "szablon", "id_kontrahent", "brutto", "wplaty"},
      {numer, issued, rodzaj, proforma ? -1 : 0, szablon ? -1 : 0, kontrahent, 100.0, 0.0});
}

// Each test gets a company file of its own, because gtest builds a fresh fixture object for every
// test. Rows and triggers left by one test therefore cannot reach the next.
class FakturyPageData : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = newcompany::Create();
    // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on with a
    // null db_.
    ASSERT_TRUE(db_);
  }

  // The numbers the filter lists, in id order.
  QStringList Listed(const ListFilter& f) {
    // The condition's text goes straight behind WHERE, so BuildListFilter has to return a complete
    // condition even when no filter is set. The values travel apart from it in params.
    const Condition c = BuildListFilter(f);
    db::RecordsetPtr rs = db_->OpenRecordset(
        QStringLiteral("SELECT numer FROM faktury WHERE ") + c.sql + " ORDER BY id", c.params);
    QStringList numbers;
    for (; !rs->Eof(); rs->MoveNext()) numbers << rs->Field("numer").toString();
    return numbers;
  }

  double Stan(qint64 towar) {
    return db_->Scalar(QStringLiteral("SELECT stan FROM towar WHERE id = ?"), {towar}).toDouble();
  }
  qint64 Count(const QString& sql, const QVariantList& params = {}) {
    return db_->Scalar(sql, params).toLongLong();
  }

  std::unique_ptr<db::Database> db_;
};

// The rows sit on both sides of each bound: 29 February 23:59 and 1 April 00:00 fall just outside
// March 2024, 31 March 10:00 just inside, and S-2023 shares the month but not the year. One
// invoice each of the other kinds shares the date of S-mar, so only the kind can keep it out.
TEST_F(FakturyPageData, FilterByKindPeriodAndContractor) {
  const QDateTime march(QDate(2024, 3, 10), QTime(0, 0));
  Faktura(*db_, "S-mar", march);
  Faktura(*db_, "S-feb", QDateTime(QDate(2024, 2, 29), QTime(23, 59)));
  Faktura(*db_, "S-apr-0h", QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
  Faktura(*db_, "S-2023", QDateTime(QDate(2023, 3, 5), QTime(0, 0)));
  Faktura(*db_, "S-mar31-10h", QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
  Faktura(*db_, "Z-mar", march, 1);
  Faktura(*db_, "P-mar", march, 0, true);
  Faktura(*db_, "P1-mar", march, 1, true);  // a pro-forma of kind 1: listed nowhere
  Faktura(*db_, "T-mar", march, 0, false, true);
  Faktura(*db_, "S-k7", march, 0, false, false, 7);
  Faktura(*db_, "S-k9", march, 0, false, false, 9);

  // In order of insertion, since Listed sorts by id.
  const QStringList marchSales = {"S-mar", "S-mar31-10h", "S-k7", "S-k9"};
  struct Case {
    const char* name;
    ListFilter filter;
    QStringList expected;
  };
  // The filter's values in order: the kind shown (0 sales, 1 purchases, 2 pro-formas), the period
  // mode (0 year and month, -1 date range), year, month, the range's two ends, and the contractor
  // ids separated by semicolons. An empty text leaves that part of the filter open.
  const Case cases[] = {
      {"year and month", {0, 0, "2024", "3", "", "", ""}, marchSales},
      {"year alone",
       {0, 0, "2024", "", "", "", ""},
       {"S-mar", "S-feb", "S-apr-0h", "S-mar31-10h", "S-k7", "S-k9"}},
      {"neither",
       {0, 0, "", "", "", "", ""},
       {"S-mar", "S-feb", "S-apr-0h", "S-2023", "S-mar31-10h", "S-k7", "S-k9"}},
      {"month alone", {0, 0, "", "3", "", "", ""}, {"S-mar", "S-2023", "S-mar31-10h", "S-k7", "S-k9"}},
      // The upper bound is the day at 00:00:00: the invoice of 10:00 that day stays out.
      {"range, bare upper date", {0, -1, "", "", "2024-03-01", "2024-03-31", ""}, {"S-mar", "S-k7", "S-k9"}},
      {"range, both open",
       {0, -1, "", "", "", "", ""},
       {"S-mar", "S-feb", "S-apr-0h", "S-2023", "S-mar31-10h", "S-k7", "S-k9"}},
      {"purchase", {1, 0, "2024", "3", "", "", ""}, {"Z-mar"}},
      {"pro-forma", {2, 0, "2024", "3", "", "", ""}, {"P-mar"}},
      {"contractors", {0, 0, "2024", "3", "", "", "7;9"}, {"S-k7", "S-k9"}},
      {"one contractor", {0, 0, "2024", "3", "", "", "9"}, {"S-k9"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Listed(c.filter), c.expected) << c.name;
}

// The contractor text used here would close a bracket and add a condition that is true for each
// row if it were pasted into the statement. The sale S lies in the filtered month, so it would
// show up then; an empty list proves that the text matched nothing.
TEST_F(FakturyPageData, FilterValuesAreBoundAndBadBoundsRefused) {
  Faktura(*db_, "S", QDateTime(QDate(2024, 3, 10), QTime(0, 0)));
  // A contractor text cannot reach the statement.
  const Condition c = BuildListFilter({0, 0, "2024", "3", "", "", "1) OR (1=1"});
  EXPECT_FALSE(c.sql.contains(QStringLiteral("1=1")));
  EXPECT_TRUE(Listed({0, 0, "2024", "3", "", "", "1) OR (1=1"}).isEmpty());
  // A try block instead of EXPECT_THROW, because the error's number is checked as well as its
  // type. FAIL covers the case that no error comes at all.
  try {
    BuildListFilter({0, -1, "", "", "jutro", "", ""});
    FAIL() << "a bound that is no date must be refused";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.Number(), 13);
  }
}

// The day is handed to IsOverdue as an argument, so the table holds on whatever day the tests run.
// The mark needs both a due date before today and a paid amount of zero.
TEST(FakturyPageRules, OverdueMark) {
  const QDate today(2024, 3, 20);
  struct Case {
    const char* termin;
    const char* paid;
    bool red;
  } cases[] = {
      {"2024-03-19", "0,00", true},    // due yesterday, nothing paid
      {"2024-03-19", "10,00", false},  // partly paid
      {"2024-03-19", "100%", false},   // fully paid
      {"2024-03-20", "0,00", false},   // due today
      {"2024-03-25", "0,00", false},   // not yet due
      {"", "0,00", false},             // no due date
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsOverdue(QString::fromUtf8(c.termin), QString::fromUtf8(c.paid), today), c.red)
        << c.termin << " " << c.paid;
  // Any due text reads as the general date reading reads it, the list's
  // own "yyyy-mm-dd" as much as the others.
  const auto byDateReading = [&today](const QString& termin, const QString& paid) {
    // A blank due text is settled before the date reading: without a due date nothing can be
    // overdue.
    if (termin.trimmed().isEmpty()) return false;
    const QDateTime due = vb::CDate(QVariant(termin));
    // daysTo counts from the due day to today: 19 March gives 1 and goes on, 20 March gives 0 and
    // 25 March gives -5, and both of those stop here.
    if (!due.isValid() || due.date().daysTo(today) <= 0) return false;
    bool numeric = false;
    // The order of the two operands matters: CDbl fills numeric while the left side is worked out,
    // and only then does the right side read it. The flag keeps a text that is no number from
    // passing as a zero.
    return vb::CDbl(paid, &numeric) == 0 && numeric;
  };
  // 17 due texts against 5 paid texts. The expected value is not written down; IsOverdue only has
  // to agree with the reading above, also on impossible days, unusual years, stray spaces and
  // other separators. A change to how IsOverdue reads dates shows here when it leaves vb::CDate
  // behind.
  for (const char* termin :
       {"2024-03-19", "2023-12-31", "2024-03-21", "0100-01-01", "0099-12-31", "9999-12-31", "2024-02-30",
        "2024-13-01", "2024-00-10", "2024-3-19", " 2024-03-19", "2024-03-19 ", "19.03.2024", "2024/03/19",
        "2024-03-1x", "abc", "  "}) {
    for (const char* paid : {"0,00", "0", "5", "100%", ""}) {
      EXPECT_EQ(IsOverdue(QString::fromUtf8(termin), QString::fromUtf8(paid), today),
                byDateReading(QString::fromUtf8(termin), QString::fromUtf8(paid)))
          << termin << " / " << paid;
    }
  }
}

TEST(FakturyPageRules, GoToMovesThePeriodOnlyWhenNeeded) {
  // The invoice's date, its kind and its pro-forma flag. The state below it holds the period mode,
  // year, month, contractor ids, debtor flag and caption, and MovePeriodTo changes it in place.
  const GoToInfo feb{QDate(2024, 2, 14), 0, false};
  GoToState shown{0, "2024", "3", "", false, ""};
  EXPECT_TRUE(MovePeriodTo(feb, shown));
  EXPECT_EQ(shown.firstMonth, QStringLiteral("2"));
  EXPECT_EQ(shown.firstYear, QStringLiteral("2024"));
  EXPECT_EQ(shown.caption, QStringLiteral("luty 2024, wszyscy kontrahenci"));

  // The caption "keep" is a marker: it survives only if the call leaves a state alone that already
  // shows the month.
  GoToState same{0, "2024", "2", "", false, "keep"};
  EXPECT_FALSE(MovePeriodTo(feb, same));
  EXPECT_EQ(same.caption, QStringLiteral("keep"));

  // A contractor or debtor filter is cleared even within the month.
  GoToState filtered{0, "2024", "2", "5;6", true, ""};
  EXPECT_TRUE(MovePeriodTo(feb, filtered));
  EXPECT_TRUE(filtered.kontrahenci.isEmpty());
  EXPECT_FALSE(filtered.dluznicy);

  // A date range goes to year and month, so the caption tells the truth.
  GoToState range{-1, "2024", "2", "", false, ""};
  EXPECT_TRUE(MovePeriodTo(feb, range));
  // Year and month were already those of the invoice, so the mode alone is enough to make the call
  // report a move.
  EXPECT_EQ(range.option, 0);

  // The pro-forma flag leads to option 2; without it the kind itself is the option. The empty
  // dates show that the date plays no part.
  EXPECT_EQ(OptionOf({QDate(), 1, false}), 1);
  EXPECT_EQ(OptionOf({QDate(), 0, true}), 2);
  EXPECT_EQ(OptionOf({QDate(), 0, false}), 0);
}

TEST_F(FakturyPageData, DeleteGivesStockBackAndRemovesTheLinkedDocument) {
  const fakturyfixture::Firm f = fakturyfixture::Build(*db_);
  // FV 1/2024: 2 units of the goods and a free-text line; its WZ has lines.
  Insert(*db_, QStringLiteral("magazyn_dokumenty_pola"), {"id_doc"}, {f.wz});
  // A second stock document that names the same invoice by its number. It is inserted after the
  // fixture's own, so it is the one that has to survive.
  const qint64 other =
      Insert(*db_, QStringLiteral("magazyn_dokumenty"), {"faktura"}, {QStringLiteral("FV 1/2024")});
  const double before = Stan(f.towar);
  const qint64 payments = Count(QStringLiteral("SELECT COUNT(*) FROM faktury_wplaty"));

  // The first flag asks for the stock to be corrected, the second says that the invoice is deleted
  // as a sale, which puts the goods back on stock.
  DeleteFaktury(*db_, {f.sprzedaz}, true, true);
  EXPECT_EQ(Stan(f.towar), before + 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM faktury WHERE id = ?"), {f.sprzedaz}), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM faktury_pola WHERE kat = ?"), {f.sprzedaz}), 0);
  // Only the first linked document goes, with its lines.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM magazyn_dokumenty WHERE id = ?"), {f.wz}), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM magazyn_dokumenty_pola WHERE id_doc = ?"), {f.wz}), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM magazyn_dokumenty WHERE id = ?"), {other}), 1);
  // The payments table keeps its row count: deleting an invoice does not touch it.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM faktury_wplaty")), payments);

  // The purchase page takes the quantity back out; without stock back only
  // the invoice and its lines go.
  const qint64 zakup = Faktura(*db_, "FZ 9", QDateTime(QDate(2024, 3, 1), QTime(0, 0)), 1);
  fakturyfixture::Line(*db_, zakup, "Śruba M8", f.towar, 2, "12,3", "23");
  // Stock stands at before + 2 after the sale went. This purchase brought in 2, so deleting it
  // takes 2 out again and the stock is back at before.
  DeleteFaktury(*db_, {zakup}, true, false);
  EXPECT_EQ(Stan(f.towar), before);
  // With the stock flag off the quantity stays as it is, while the invoice's lines still go.
  DeleteFaktury(*db_, {f.zakup}, false, false);
  EXPECT_EQ(Stan(f.towar), before);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM faktury_pola WHERE kat = ?"), {f.zakup}), 0);
}

// The deletion of several invoices is all or nothing: an error at a later one must also undo the
// rows, stock and stock documents of those before it.
TEST_F(FakturyPageData, FailedDeleteLeavesEverything) {
  const fakturyfixture::Firm f = fakturyfixture::Build(*db_);
  const double before = Stan(f.towar);
  // The trigger refuses only the correction, which stands second in the list below. By then the
  // sale's deletion has already run, so the checks really test that it is rolled back.
  db_->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON faktury WHEN OLD.id = %1 "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(f.korekta));
  EXPECT_THROW(DeleteFaktury(*db_, {f.sprzedaz, f.korekta}, true, true), db::Error);
  EXPECT_EQ(Stan(f.towar), before);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM faktury WHERE id IN (?, ?)"), {f.sprzedaz, f.korekta}),
            2);
  // The goods line and the free-text line are both back.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM faktury_pola WHERE kat = ?"), {f.sprzedaz}), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM magazyn_dokumenty WHERE id = ?"), {f.wz}), 1);
  // An id that is gone is an error too, and nothing before it stays deleted.
  EXPECT_THROW(DeleteFaktury(*db_, {f.zakup, 999999}, false, false), db::Error);
  // The purchase exists and stands before the unknown id, so its row is here only because the
  // whole call was undone.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM faktury WHERE id = ?"), {f.zakup}), 1);
}

TEST_F(FakturyPageData, AutoChangesOption) {
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{"1", true}, {"-1", true}, {"True", true}, {"0", false}, {"False", false}};
  // Delete and insert leave exactly one row for the option, whatever the new company file holds.
  // The UPDATE in the loop needs that row, as it would change nothing without it.
  db_->Execute(QStringLiteral("DELETE FROM options WHERE nazwa = 'faktury_autochanges'"));
  db_->Execute(QStringLiteral("INSERT INTO options (nazwa, wartosc) VALUES ('faktury_autochanges', '0')"));
  for (const Case& c : cases) {
    db_->Execute(QStringLiteral("UPDATE options SET wartosc = ? WHERE nazwa = 'faktury_autochanges'"),
                 {QString::fromLatin1(c.value)});
    EXPECT_EQ(ReadAutoChanges(*db_), c.on) << c.value;
  }
  db_->Execute(QStringLiteral("UPDATE options SET wartosc = 'tak' WHERE nazwa = 'faktury_autochanges'"));
  // A text that is neither a number nor a truth value raises an error and is not taken as off.
  EXPECT_THROW(ReadAutoChanges(*db_), db::Error);
}

TEST_F(FakturyPageData, PrintEntries) {
  const fakturyfixture::Firm f = fakturyfixture::Build(*db_);
  // A correction on its own offers two papers, the invoice under its own number first and the
  // correction under the correction's number second.
  const PrintChoice one = BuildPrintChoice(*db_, {f.korekta});
  EXPECT_EQ(one.entries, QStringList({"FAKTURA VAT NR FV 2/2024", "FAKTURA VAT KORYGUJĄCA NR KOR 1/2024"}));
  EXPECT_EQ(one.nId, QString::number(f.korekta));
  // Several invoices: no correction entry, ids in list order, a missing one skipped.
  const PrintChoice many = BuildPrintChoice(*db_, {f.zakup, 999999, f.korekta, f.sprzedaz});
  EXPECT_EQ(many.entries, QStringList({"FAKTURA VAT NR FZ 7/2024", "FAKTURA VAT NR FV 2/2024",
                                       "FAKTURA VAT NR FV 1/2024"}));
  EXPECT_EQ(many.nId, QStringLiteral("%1;%2;%3").arg(f.zakup).arg(f.korekta).arg(f.sprzedaz));
}

TEST_F(FakturyPageData, DemandAndNotePrefill) {
  // Due on 19 March and paid on 25 March, so six days late, with 100 of 312.30 paid.
  const qint64 id =
      Insert(*db_, QStringLiteral("faktury"),
             {"numer", "id_kontrahent", "termin_zaplaty", "data_zaplaty", "brutto", "wplaty"},
             {QStringLiteral("07/03/24"), 4, QDate(2024, 3, 19), QDate(2024, 3, 25), 312.3, 100.0});
  WezwaniePrefill demand;
  // The refusal follows the paid text handed in, not the row: the database still has 212.30 open
  // here, yet "100%" is enough to refuse.
  EXPECT_EQ(PrepareWezwanie(*db_, id, QStringLiteral("100%"), &demand), WezwanieRefusal::Paid);
  ASSERT_EQ(PrepareWezwanie(*db_, id, QStringLiteral("100,00"), &demand), WezwanieRefusal::None);
  EXPECT_EQ(demand.inID, QString::number(id));
  EXPECT_EQ(demand.Rodzaj, 0);
  EXPECT_EQ(demand.nKontrahent, QStringLiteral("4"));
  EXPECT_EQ(demand.numer, QStringLiteral("07/03/24"));
  EXPECT_EQ(demand.termin.toDate(), QDate(2024, 3, 19));
  // The demand writes the amount with two decimals, while the note below passes the same value on
  // as "312,3".
  EXPECT_EQ(demand.naleznosc, QStringLiteral("312,30"));
  EXPECT_EQ(demand.wplaty, QStringLiteral("100,00"));

  WezwaniePrefill note;
  ASSERT_EQ(PrepareNota(*db_, id, &note), WezwanieRefusal::None);  // paid six days late
  EXPECT_EQ(note.Rodzaj, 1);
  EXPECT_EQ(note.naleznosc, QStringLiteral("312,3"));
  EXPECT_EQ(note.wplaty, QStringLiteral("100,00"));

  // Paid on the due date or before: no note; without a payment date it goes on.
  db_->Execute(QStringLiteral("UPDATE faktury SET data_zaplaty = termin_zaplaty WHERE id = ?"), {id});
  EXPECT_EQ(PrepareNota(*db_, id, &note), WezwanieRefusal::PaidInTime);
  db_->Execute(QStringLiteral("UPDATE faktury SET data_zaplaty = ? WHERE id = ?"), {QDate(2024, 3, 1), id});
  EXPECT_EQ(PrepareNota(*db_, id, &note), WezwanieRefusal::PaidInTime);
  db_->Execute(QStringLiteral("UPDATE faktury SET data_zaplaty = NULL WHERE id = ?"), {id});
  EXPECT_EQ(PrepareNota(*db_, id, &note), WezwanieRefusal::None);
  // An unknown id has a result of its own and raises no error, unlike in DeleteFaktury.
  EXPECT_EQ(PrepareNota(*db_, 999999, &note), WezwanieRefusal::NotFound);
}

}  // namespace
