// The cash records and every rule that moves a running balance, against a
// new firm's file.
#include <gtest/gtest.h>

#include "controls/selectperiod.h"
#include "database/newcompany.h"
#include "documents/kasa_data.h"
#include "documents/kasa_doc_data.h"
#include "shared/recordmark.h"
#include "shared/typednumber.h"

namespace {

class KasaData : public ::testing::Test {
 protected:
  void SetUp() override { db_ = newcompany::Create(); }

  db::Database& Db() { return *db_; }

  qint64 Desk(const QString& name, bool current = false, int year = 2010) {
    Db().Execute("INSERT INTO kasa (nazwa, date_start, selected, last_numer) VALUES (?, ?, ?, 0)",
                 {name, QDateTime(QDate(year, 1, 1), QTime(0, 0)), current});
    return Db().LastInsertId();
  }

  qint64 Report(qint64 desk, double opening, bool current = false) {
    kasa::RaportInput in;
    in.nazwa = "R1";
    in.numer = "1";
    in.stan_start = opening;
    in.date_start = QDate(2010, 3, 1);
    const qint64 id = kasa::ZapiszRaport(Db(), -1, desk, in, QDate(2010, 3, 1));
    if (current) kasa::UstawBiezacyRaport(Db(), id);
    return id;
  }

  // A new entry as the cash document's save stores it.
  qint64 Entry(qint64 report, int kind, double razem, qint64 position = -1) {
    db::Transaction t(Db());
    const double saldo = kasa::SaldoNowegoWpisu(Db(), report, kind, razem);
    if (position < 0)
      position = Db().Scalar("SELECT last_pozycja + 1 FROM kasa_raport WHERE id = ?", {report}).toLongLong();
    Db().Execute(
        "INSERT INTO kasa_item (id_raport, kind, numer, pozycja_nr, data, razem, item_0_val, saldo, k_id) "
        "VALUES (?, ?, '0', ?, ?, ?, ?, ?, 7)",
        {report, kind, position, QDateTime(QDate(2010, 3, 2), QTime(10, 0)), razem, razem, saldo});
    const qint64 id = Db().LastInsertId();
    Db().Execute("UPDATE kasa_raport SET last_pozycja = last_pozycja + 1 WHERE id = ?", {report});
    kasa::UpdateKasaSaldo(Db(), report);
    t.Commit();
    return id;
  }

  double Saldo(qint64 item) {
    return Db().Scalar("SELECT saldo FROM kasa_item WHERE id = ?", {item}).toDouble();
  }
  double StanEnd(qint64 report) {
    return Db().Scalar("SELECT stan_end FROM kasa_raport WHERE id = ?", {report}).toDouble();
  }

  std::unique_ptr<db::Database> db_;
};

TEST(KasaRules, SignsAndKinds) {
  // Payouts (KW and blank withdrawals) take money out.
  EXPECT_EQ(kasa::Znak(kasa::KP), 1);
  EXPECT_EQ(kasa::Znak(kasa::KW), -1);
  EXPECT_EQ(kasa::Znak(kasa::Wplata), 1);
  EXPECT_EQ(kasa::Znak(kasa::Wyplata), -1);
  EXPECT_EQ(kasa::Znak(7), 1);
  EXPECT_EQ(kasa::NazwaRodzaju(1), "KW (kasa wydała)");
  EXPECT_DOUBLE_EQ(kasa::RoznicaEdycji(kasa::KW, 30, 40), -10);
  EXPECT_EQ(kasa::DayNumber(QDate(2010, 3, 1)), 40238);
  EXPECT_EQ(kasa::FromDayNumber(40238), QDate(2010, 3, 1));
}

TEST_F(KasaData, BalanceRulesOnOneReport) {
  const qint64 report = Report(Desk("A"), 100);
  const qint64 kp = Entry(report, kasa::KP, 50);
  const qint64 kw = Entry(report, kasa::KW, 30);
  EXPECT_DOUBLE_EQ(Saldo(kp), 150);
  EXPECT_DOUBLE_EQ(Saldo(kw), 120);
  EXPECT_DOUBLE_EQ(StanEnd(report), 120);

  // Cancelling the KP takes its 50 out of it and of every later entry.
  EXPECT_TRUE(kasa::AnulujWpisKasowy(Db(), kp));
  EXPECT_DOUBLE_EQ(Saldo(kp), 100);
  EXPECT_DOUBLE_EQ(Saldo(kw), 70);
  EXPECT_DOUBLE_EQ(StanEnd(report), 70);
  // A second cancel changes nothing.
  EXPECT_FALSE(kasa::AnulujWpisKasowy(Db(), kp));
  EXPECT_DOUBLE_EQ(Saldo(kw), 70);

  // Deleting the cancelled KP moves no balance.
  kasa::UsunWpisyKasowe(Db(), {kp});
  EXPECT_DOUBLE_EQ(Saldo(kw), 70);
  EXPECT_DOUBLE_EQ(StanEnd(report), 70);

  // Editing the KW from 30 to 40: -10 on it and after it.
  {
    db::Transaction t(Db());
    EXPECT_DOUBLE_EQ(kasa::PrzesunSaldoEdytowanego(Db(), kw, kasa::RoznicaEdycji(kasa::KW, 30, 40)), -10);
    Db().Execute("UPDATE kasa_item SET razem = 40 WHERE id = ?", {kw});
    kasa::UpdateKasaSaldo(Db(), report);
    t.Commit();
  }
  EXPECT_DOUBLE_EQ(Saldo(kw), 60);
  EXPECT_DOUBLE_EQ(StanEnd(report), 60);

  // A new entry starts from the newest entry that is not cancelled.
  EXPECT_DOUBLE_EQ(kasa::SaldoPrzedNowymWpisem(Db(), report), 60);
}

TEST_F(KasaData, EditOfCancelledEntryAndDeleteOfLiveOne) {
  const qint64 report = Report(Desk("A"), 0);
  const qint64 a = Entry(report, kasa::KP, 100);
  const qint64 b = Entry(report, kasa::Wyplata, 40);
  const qint64 c = Entry(report, kasa::Wplata, 5);
  ASSERT_DOUBLE_EQ(Saldo(c), 65);
  ASSERT_TRUE(kasa::AnulujWpisKasowy(Db(), b));
  EXPECT_DOUBLE_EQ(Saldo(b), 100);
  EXPECT_DOUBLE_EQ(Saldo(c), 105);
  // An edit of a cancelled entry moves nothing.
  EXPECT_DOUBLE_EQ(kasa::PrzesunSaldoEdytowanego(Db(), b, -20), 0);
  EXPECT_DOUBLE_EQ(Saldo(c), 105);
  // Deleting a live entry lowers every later one by its signed amount.
  kasa::UsunWpisyKasowe(Db(), {a});
  EXPECT_DOUBLE_EQ(Saldo(c), 5);
  EXPECT_DOUBLE_EQ(StanEnd(report), 5);
}

TEST_F(KasaData, ClosingBalanceWithoutLiveEntriesIsTheOpeningBalance) {
  const qint64 empty = Report(Desk("A"), 250);
  EXPECT_DOUBLE_EQ(kasa::UpdateKasaSaldo(Db(), empty), 250);
  const qint64 report = Report(Desk("B"), 80);
  const qint64 a = Entry(report, kasa::KP, 10);
  const qint64 b = Entry(report, kasa::KW, 3);
  kasa::AnulujWpisKasowy(Db(), a);
  kasa::AnulujWpisKasowy(Db(), b);
  EXPECT_DOUBLE_EQ(StanEnd(report), 80);
}

TEST_F(KasaData, PositionCounterAfterDeletes) {
  const qint64 report = Report(Desk("A"), 0);
  QList<qint64> ids;
  for (int i = 0; i < 10; ++i) ids << Entry(report, kasa::KP, 1);
  auto last = [&] {
    return Db().Scalar("SELECT last_pozycja FROM kasa_raport WHERE id = ?", {report}).toLongLong();
  };
  // Deleting position 5 of 10 keeps 10 as the highest position.
  kasa::UsunWpisyKasowe(Db(), {ids[4]});
  EXPECT_EQ(last(), 10);
  // Deleting the last entries still lowers the counter.
  kasa::UsunWpisyKasowe(Db(), {ids[9], ids[8]});
  EXPECT_EQ(last(), 8);
  kasa::UsunWpisyKasowe(Db(), ids.mid(0, 4) + ids.mid(5, 3));
  EXPECT_EQ(last(), 0);
}

TEST_F(KasaData, OpeningBalanceWalkFollowsPositionsThenCreation) {
  const qint64 desk = Desk("A");
  const qint64 report = Report(desk, 100);
  // Created in one order, positioned in another; two share position 2.
  const qint64 a = Entry(report, kasa::KP, 10, 3);
  const qint64 b = Entry(report, kasa::KW, 1, 2);
  const qint64 c = Entry(report, kasa::KP, 100, 2);
  const qint64 d = Entry(report, kasa::KP, 1000, 1);
  kasa::AnulujWpisKasowy(Db(), d);
  kasa::RaportInput in{"R1", "1", 150.004, QDate(2010, 3, 1), std::nullopt};
  kasa::ZapiszRaport(Db(), report, desk, in, QDate(2010, 4, 2));
  // Walk: d (cancelled) 150, b 149, c 249, a 259; the balance is rounded to grosze first.
  EXPECT_DOUBLE_EQ(Saldo(d), 150);
  EXPECT_DOUBLE_EQ(Saldo(b), 149);
  EXPECT_DOUBLE_EQ(Saldo(c), 249);
  EXPECT_DOUBLE_EQ(Saldo(a), 259);
  // The closing balance follows creation: the newest live entry is c.
  EXPECT_DOUBLE_EQ(StanEnd(report), 249);
  const auto saved = kasa::ReadRaport(Db(), report);
  ASSERT_TRUE(saved);
  // An open report saved again gets the day of the save as date_end.
  EXPECT_EQ(saved->date_end.date(), QDate(2010, 4, 2));
  EXPECT_FALSE(saved->closed);
}

TEST_F(KasaData, ReportSaveNumbersAndCounters) {
  const qint64 desk = Desk("A");
  Db().Execute("UPDATE kasa SET last_numer = 4 WHERE id = ?", {desk});
  EXPECT_EQ(kasa::NastepnyNumerRaportu(Db(), desk), 5);
  kasa::RaportInput in{"R7", "7", 500, QDate(2010, 3, 1), std::nullopt};
  const qint64 id = kasa::ZapiszRaport(Db(), -1, desk, in, QDate(2010, 3, 1));
  EXPECT_EQ(kasa::NastepnyNumerRaportu(Db(), desk), 8);
  auto r = kasa::ReadRaport(Db(), id);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->date_start, 40238);
  EXPECT_DOUBLE_EQ(r->stan_end, 500);
  EXPECT_EQ(r->numer_kp, 0);
  EXPECT_EQ(kasa::LabelRaport(*r), "R7 od 01.03.2010 (500,00) do (500,00)");
  // Renumbering an existing report leaves the desk's counter.
  in.numer = "3";
  kasa::ZapiszRaport(Db(), id, desk, in, QDate(2010, 3, 1));
  EXPECT_EQ(kasa::NastepnyNumerRaportu(Db(), desk), 8);
  // A closed report shows its closing date.
  in.nazwa = "R2";
  in.stan_start = 100;
  in.date_end = QDateTime(QDate(2010, 3, 31), QTime(0, 0));
  kasa::ZapiszRaport(Db(), id, desk, in, QDate(2010, 3, 1));
  Db().Execute("UPDATE kasa_raport SET stan_end = 800 WHERE id = ?", {id});
  r = kasa::ReadRaport(Db(), id);
  EXPECT_EQ(kasa::LabelRaport(*r), "R2 od 01.03.2010 (100,00) do 31.03.2010 (800,00)");
  EXPECT_EQ(kasa::ListLabelRaport(*r), "R2 - od 01.03.2010: 100,00 - do 31.03.2010");
  // Field checks of the editor.
  EXPECT_TRUE(kasa::RaportPolaPoprawne("R", "3", typed::Read("1 000,50", typed::kSigned)));
  EXPECT_FALSE(kasa::RaportPolaPoprawne("", "3", typed::Read("0", typed::kSigned)));
  EXPECT_FALSE(kasa::RaportPolaPoprawne("R", "trzy", typed::Read("0", typed::kSigned)));
  EXPECT_FALSE(kasa::RaportPolaPoprawne("R", "3", typed::Read("abc", typed::kSigned)));
  // An opening balance no balance holds is no balance either.
  for (const char* stan : {"1e308", "-1e308", "1e20", "922337203685478"})
    EXPECT_FALSE(kasa::RaportPolaPoprawne("R", "3", typed::Read(stan, typed::kSigned))) << stan;
  EXPECT_TRUE(kasa::RaportPolaPoprawne("R", "3", typed::Read("-922337203685477", typed::kSigned)));
  // Nor is it stored, whoever stores it.
  const qint64 reports = Db().Scalar("SELECT COUNT(*) FROM kasa_raport").toLongLong();
  in.stan_start = 1e308;
  EXPECT_THROW(kasa::ZapiszRaport(Db(), -1, desk, in, QDate(2010, 3, 1)), db::Error);
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM kasa_raport").toLongLong(), reports);
}

TEST_F(KasaData, CurrentDeskAndReport) {
  EXPECT_EQ(kasa::GetSelectedKasaRaport(Db()), -1);
  const qint64 a = Desk("A");
  const qint64 b = Desk("B");
  const qint64 ra = Report(a, 0, true);
  EXPECT_EQ(kasa::GetSelectedKasaRaport(Db()), -1);  // no current desk
  EXPECT_TRUE(kasa::UstawBiezacaKase(Db(), b).isEmpty());
  EXPECT_EQ(kasa::GetSelectedKasaRaport(Db()), -1);  // the current desk has no current report
  EXPECT_EQ(kasa::UstawBiezacaKase(Db(), a), QList<qint64>{b});
  EXPECT_EQ(kasa::GetSelectedKasaRaport(Db()), ra);
  // A second report made current takes the mark; the other desk keeps its own.
  const qint64 rb = Report(b, 0, true);
  const qint64 ra2 = Report(a, 0);
  EXPECT_EQ(kasa::UstawBiezacyRaport(Db(), ra2), QList<qint64>{ra});
  EXPECT_EQ(kasa::GetSelectedKasaRaport(Db()), ra2);
  EXPECT_TRUE(kasa::UstawBiezacyRaport(Db(), ra2).isEmpty());
  EXPECT_EQ(kasa::GetSelectedKasaRaport(Db()), ra2);
  EXPECT_TRUE(kasa::ReadRaport(Db(), rb)->selected);
}

TEST_F(KasaData, DeletesTakeTheirChildrenOnly) {
  const qint64 a = Desk("A");
  const qint64 b = Desk("B");
  const qint64 r1 = Report(a, 0);
  const qint64 r2 = Report(a, 0);
  const qint64 r3 = Report(b, 0);
  Entry(r1, kasa::KP, 1);
  Entry(r2, kasa::KP, 1);
  Entry(r3, kasa::KP, 1);
  Db().Execute("UPDATE kasa SET last_numer = 2 WHERE id = ?", {b});
  kasa::UsunKase(Db(), a);
  EXPECT_EQ(newcompany::Count(Db(), "kasa"), 1);
  EXPECT_EQ(newcompany::Count(Db(), "kasa_raport"), 1);
  EXPECT_EQ(newcompany::Count(Db(), "kasa_item", QString("id_raport = %1").arg(r3)), 1);
  EXPECT_EQ(newcompany::Count(Db(), "kasa_item"), 1);
  kasa::UsunRaport(Db(), r3);
  EXPECT_EQ(newcompany::Count(Db(), "kasa_item"), 0);
  EXPECT_EQ(kasa::NastepnyNumerRaportu(Db(), b), 3);
}

TEST_F(KasaData, FailedWalkRollsEverythingBack) {
  const qint64 desk = Desk("A");
  const qint64 report = Report(desk, 100);
  {
    db::Transaction t(Db());
    double saldo = 100;
    for (int i = 1; i <= 10000; ++i) {
      const int kind = i % 4;
      const double razem = (i % 97) + 0.01 * (i % 13);
      saldo += kasa::KwotaZeZnakiem(kind, razem);
      Db().Execute("INSERT INTO kasa_item (id_raport, kind, pozycja_nr, razem, saldo) VALUES (?, ?, ?, ?, ?)",
                   {report, kind, i, razem, saldo});
    }
    kasa::UpdateKasaSaldo(Db(), report);
    t.Commit();
  }
  const QString snapshot = "SELECT group_concat(saldo, ';') FROM (SELECT saldo FROM kasa_item ORDER BY id)";
  const QVariant before = Db().Scalar(snapshot);
  const double endBefore = StanEnd(report);
  Db().Execute("CREATE TEMP TABLE walk_count (n INTEGER)");
  Db().Execute("INSERT INTO walk_count VALUES (0)");
  Db().Execute(
      "CREATE TEMP TRIGGER walk_refuse BEFORE UPDATE OF saldo ON main.kasa_item BEGIN "
      "UPDATE walk_count SET n = n + 1; "
      "SELECT RAISE(ABORT, 'refused') WHERE (SELECT n FROM walk_count) >= 5000; END");
  kasa::RaportInput in{"R1", "1", 150, QDate(2010, 3, 1), std::nullopt};
  EXPECT_THROW(kasa::ZapiszRaport(Db(), report, desk, in, QDate(2010, 3, 1)), db::Error);
  EXPECT_EQ(Db().Scalar(snapshot), before);
  EXPECT_DOUBLE_EQ(StanEnd(report), endBefore);
  EXPECT_DOUBLE_EQ(kasa::ReadRaport(Db(), report)->stan_start, 100);
  Db().Execute("DROP TRIGGER walk_refuse");
  // Without the refusal the same save raises every balance by 50.
  kasa::ZapiszRaport(Db(), report, desk, in, QDate(2010, 3, 1));
  EXPECT_NEAR(StanEnd(report), endBefore + 50, 1e-6);
}

TEST(KasaPeriodCondition, YearMonthRangeAndContractors) {
  clsSelectPeriod period;
  QVariantList params;
  period.FirstYear = "2010";
  period.FirstMonth = "3";
  EXPECT_EQ(kasa::WarunekOkresu(period, params), "YEAR(kasa_item.data) = ? AND MONTH(kasa_item.data) = ?");
  ASSERT_EQ(params.size(), 2);
  EXPECT_EQ(params[0].toLongLong(), 2010);
  EXPECT_EQ(params[1].toLongLong(), 3);
  params.clear();
  period.OptionVal = 1;
  period.DateFrom = "2010-03-01";
  period.DateTo = "";
  EXPECT_EQ(kasa::WarunekOkresu(period, params), "kasa_item.data >= ?");
  EXPECT_EQ(params.value(0).toDateTime(), QDateTime(QDate(2010, 3, 1), QTime(0, 0)));
  params.clear();
  period.Kontrahenci = "4;9";
  EXPECT_EQ(kasa::WarunekListy(period, 12, params),
            "kasa_item.id_raport = ? AND kasa_item.data >= ? AND kasa_item.k_id IN (?,?)");
  EXPECT_EQ(params.size(), 4);
  EXPECT_EQ(params.value(3).toLongLong(), 9);
  params.clear();
  clsSelectPeriod all;
  EXPECT_EQ(kasa::WarunekListy(all, 12, params), "kasa_item.id_raport = ?");
}

// Two instances of the program on one file edit the same entry: each save
// moves the balances by its change against what is stored at that moment,
// so every balance ends equal to a running sum of the stored totals.
TEST_F(KasaData, EditsOfOneEntryInTwoInstancesKeepTheBalancesTrue) {
  const qint64 report = Report(Desk("A"), 100);
  const qint64 kp = Entry(report, kasa::KP, 50);
  const qint64 kw = Entry(report, kasa::KW, 30);
  const qint64 last = Entry(report, kasa::KP, 20);
  auto other = db::Database::Open(Db().Path());
  std::optional<kasa::DokumentKasowy> here = kasa::ReadDokument(Db(), kp);
  std::optional<kasa::DokumentKasowy> there = kasa::ReadDokument(*other, kp);
  ASSERT_TRUE(here && there);
  here->item_val[0] = 80;
  kasa::ZapiszDokument(Db(), *here, 0, QString());
  // The entry comes with the mark of its read: the other instance's save
  // of what it read before this one's is refused, and nothing of it stored.
  there->item_val[0] = 70;
  try {
    kasa::ZapiszDokument(*other, *there, 0, QString());
    ADD_FAILURE() << "stored over the other instance's edit";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.Description(), recordmark::kDocumentChanged);
  }
  other.reset();

  double sum = 100;
  auto rs = Db().OpenRecordset(
      "SELECT id, kind, razem, saldo FROM kasa_item WHERE id_raport = ? ORDER BY pozycja_nr, id", {report});
  int rows = 0;
  for (; !rs->Eof(); rs->MoveNext(), ++rows) {
    sum += kasa::Znak(int(rs->Field("kind").toLongLong())) * rs->Field("razem").toDouble();
    EXPECT_DOUBLE_EQ(rs->Field("saldo").toDouble(), sum) << rs->Field("id").toLongLong();
  }
  EXPECT_EQ(rows, 3);
  EXPECT_DOUBLE_EQ(Saldo(kp), 180);
  EXPECT_DOUBLE_EQ(Saldo(kw), 150);
  EXPECT_DOUBLE_EQ(Saldo(last), 170);
  EXPECT_DOUBLE_EQ(StanEnd(report), 170);
}

// An edit that would carry a later entry's balance past the amounts' bound
// is refused, with every balance as it was; the check reads the entries the
// save moves, the edited one and those after it.
TEST_F(KasaData, AnEditThatCarriesALaterBalancePastTheBoundIsRefused) {
  const qint64 report = Report(Desk("A"), 100);
  const qint64 first = Entry(report, kasa::KP, 50);
  const qint64 big = Entry(report, kasa::KP, 922337203685000.0);
  std::optional<kasa::DokumentKasowy> doc = kasa::ReadDokument(Db(), first);
  ASSERT_TRUE(doc);
  doc->item_val[0] = 5000;
  try {
    kasa::ZapiszDokument(Db(), *doc, 0, QString());
    ADD_FAILURE() << "saved";
  } catch (const db::Error& error) {
    EXPECT_EQ(error.Number(), db::errDataConversion);
  }
  EXPECT_DOUBLE_EQ(Saldo(first), 150);
  EXPECT_DOUBLE_EQ(Saldo(big), 922337203685150.0);
  EXPECT_DOUBLE_EQ(StanEnd(report), 922337203685150.0);
  // Within the bound the same edit moves both.
  doc->item_val[0] = 60;
  kasa::ZapiszDokument(Db(), *doc, 0, QString());
  EXPECT_DOUBLE_EQ(Saldo(first), 160);
  EXPECT_DOUBLE_EQ(Saldo(big), 922337203685160.0);
}

}  // namespace
