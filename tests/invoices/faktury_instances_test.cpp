// Two instances of the program on one firm's file, each a process of its
// own, issuing new sale invoices as fast as they can through what the
// invoice wizard runs on "Zakończ": the number offered, the duplicate
// lookup, then the save. A number the other instance stored after the offer
// (it waited for the other's lock) is replaced inside the save by the next
// free one; no number is stored twice, the counter never falls back and
// every invoice is whole. And the same through the wizard itself: with the
// other instance holding the file's lock while the wizard looks for a
// duplicate, and with the other's invoice stored before "Zakończ".
#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <array>
#include <optional>

#include "../database/newcompany.h"
#include "controls/bluecommand.h"
#include "database/companydb.h"
#include "invoices/faktury_new_data.h"
#include "invoices/faktury_new_open.h"
#include "invoices/faktury_new_wizard.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "shared/modal.h"
#include "shared/numbering.h"
#include "shared/state.h"
#include "support/storedrows.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

constexpr int kInvoicesPerInstance = 300;
constexpr int kRounds = 3;

const QString kBuyer = QStringLiteral("Odbiorca Sp. z o.o.");

// One sale invoice of today as the wizard hands it to its save: two lines,
// paid in part, with its due date in the scheduler.
fakturynew::NowaFaktura NewSale(const QString& wzor, qint64 counter, const QString& buyer) {
  fakturynew::NowaFaktura f;
  f.rodzaj = 0;
  f.wzor = wzor;
  f.licznik = counter;
  f.dataWystawienia = f.dataSprzedazy = f.dataZaplaty = platform::Today();
  f.numer = numbering::GenerujNumer(wzor, counter, f.dataWystawienia);
  f.terminZaplaty = f.dataWystawienia.addDays(14);
  f.isTermin = true;
  f.zaplacono = QStringLiteral("10,00");
  f.sposob = QStringLiteral("przelew");
  f.osoba = QStringLiteral("(nie podano)");
  f.kontrahent.Nazwa = buyer;
  f.linie = {
      {{"Usługa", "", "godz.", "", "1", "100,00", "23", "123,00", "0"}, "", "123"},
      {{"Dojazd", "", "km", "", "2", "1,00", "23", "1,23", "0"}, "", "1,23"},
  };
  f.razemNetto = 102;
  f.razemBrutto = 125.46;
  f.terminarz = true;
  return f;
}

// The second and third instance: "file|seed" issues kInvoicesPerInstance
// invoices when told "start", each as a user does (the number offered, a
// short pause while the lines are typed, "Zakończ"; the wizard's own offer
// is never offered for replacing, so the save gets no invoice to replace);
// "file|day|seed|0" with no pause, back to back. The day is the parent's
// today, so that both instances and the parent keep to one day however long
// the run takes (a run near midnight would otherwise date its invoices on
// two days). A save that fails fails the instance. Says "zmienione <n>"
// with the number of saves that gave the invoice another number than
// offered.
TEST(FakturyInstancje, DrugaInstancja) {
  const QStringList args = testsupport::ChildArgument().split(QLatin1Char('|'));
  if (args.size() != 3 && args.size() != 4) GTEST_SKIP() << "runs as an instance of the test below";
  const bool pauses = args.size() == 3;
  platform::SetToday(QDate::fromString(args[1], Qt::ISODate));
  auto database = db::Database::Open(args[0], DatabasePassword());
  ASSERT_TRUE(database);
  db::Database& db = *database;
  QRandomGenerator random(args[2].toUInt());
  const QString wzor = fakturynew::LoadFirma(db).wzor;
  testsupport::SayToParent("gotowy");
  ASSERT_EQ(testsupport::ReadFromParent(), QByteArray("start"));
  int changed = 0;
  qint64 longest = 0;  // the longest save, waits for the other's lock included
  for (int i = 0; i < kInvoicesPerInstance; ++i) {
    const qint64 counter = fakturynew::StartCounter(
        db, false, platform::Today(), [] { return false; }, wzor);
    const fakturynew::NowaFaktura f = NewSale(wzor, counter, kBuyer);
    if (pauses) QThread::usleep(random.bounded(1500));
    QElapsedTimer clock;
    clock.start();
    const fakturynew::Zapisana z = fakturynew::ZapiszFakture(db, f, 0);
    longest = std::max(longest, clock.elapsed());
    if (z.numerZajety.isEmpty()) {
      ASSERT_EQ(z.numer, f.numer);
      continue;
    }
    ++changed;
    ASSERT_EQ(z.numerZajety, f.numer);
    ASSERT_NE(z.numer, f.numer);
  }
  testsupport::SayToParent(QByteArray("zmienione ") + QByteArray::number(changed));
  testsupport::SayToParent(QByteArray("najdluzszy ") + QByteArray::number(longest));
}

// A new firm's file, made and closed.
QString NewFirmFile() {
  auto database = newcompany::Create(QStringLiteral("Firma Testowa"));
  return database ? database->Path() : QString();
}

// Two instances on the file, on the day `day`, seeded by the round, `tail`
// after the seed in their arguments, told to start once both are ready and
// waited for; whether each ended, and what each said.
struct TwoRuns {
  std::array<bool, 2> ended{};
  std::array<QString, 2> said;
};
TwoRuns RunTwoInstances(const QString& path, const QDate& day, int round, const QString& tail) {
  TwoRuns runs;
  const QString dayText = day.toString(Qt::ISODate);
  testsupport::ChildProcess first(QStringLiteral("FakturyInstancje.DrugaInstancja"),
                                  QStringLiteral("%1|%2|%3").arg(path, dayText).arg(2 * round + 1) + tail);
  testsupport::ChildProcess second(QStringLiteral("FakturyInstancje.DrugaInstancja"),
                                   QStringLiteral("%1|%2|%3").arg(path, dayText).arg(2 * round + 2) + tail);
  if (!first.WaitFor("gotowy") || !second.WaitFor("gotowy")) return runs;
  first.Send("start");
  second.Send("start");
  runs.ended = {first.Finish(300000), second.Finish(300000)};
  runs.said = {first.Output(), second.Output()};
  return runs;
}

// The number an instance said after `word` ("zmienione 3"); none when it
// said no such line.
std::optional<int> SaidNumber(const QString& said, const QString& word) {
  const qsizetype at = said.indexOf(word + QLatin1Char(' '));
  if (at < 0) return std::nullopt;
  return said.mid(at + word.size() + 1).section(QLatin1Char('\n'), 0, 0).toInt();
}

TEST(FakturyInstancje, TwoInstancesIssuingInvoicesStoreNoNumberTwiceAndKeepTheCounter) {
  int changed = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const QString path = NewFirmFile();
    ASSERT_FALSE(path.isEmpty());
    const QDate today = platform::Today();
    const TwoRuns runs = RunTwoInstances(path, today, round, QString());
    ASSERT_TRUE(runs.ended[0]);
    ASSERT_TRUE(runs.ended[1]);
    for (const QString& said : runs.said) {
      const std::optional<int> n = SaidNumber(said, QStringLiteral("zmienione"));
      ASSERT_TRUE(n.has_value());
      changed += *n;
    }

    auto database = db::Database::Open(path, DatabasePassword());
    db::Database& db = *database;
    constexpr int kAll = 2 * kInvoicesPerInstance;
    ASSERT_EQ(db.Scalar("SELECT COUNT(*) FROM faktury").toInt(), kAll);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM (SELECT numer FROM faktury GROUP BY numer HAVING COUNT(*) > 1)")
                  .toInt(),
              0);
    // The numbers run from 1 without a gap (a replaced offer takes the next
    // after the other instance's) and the counter holds the highest.
    const QString wzor = fakturynew::LoadFirma(db).wzor;
    QSet<QString> expected;
    for (int n = 1; n <= kAll; ++n) expected << numbering::GenerujNumer(wzor, n, today);
    QSet<QString> numbers;
    auto rs = db.OpenRecordset("SELECT numer FROM faktury");
    for (; !rs->Eof(); rs->MoveNext()) numbers << rs->Field(0).toString();
    rs.reset();
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(db.Scalar("SELECT numer FROM faktury_opcje").toInt(), kAll);
    // Every invoice whole, under the number it was stored with: its two
    // lines, its payment and its due date in the scheduler.
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM faktury f WHERE (SELECT COUNT(*) FROM faktury_pola p "
                        "WHERE p.kat = f.id) <> 2 OR (SELECT COUNT(*) FROM faktury_wplaty w WHERE "
                        "w.id_faktura = f.id AND w.tytul = 'Faktura ' || f.numer || ' z dnia ' || ?) <> 1 "
                        "OR (SELECT COUNT(*) FROM terminarz t WHERE t.temat = 'Sprzedaż nr: ' || f.numer "
                        "|| ' - termin zapłaty') <> 1",
                        {today.toString(QStringLiteral("dd.MM.yyyy"))})
                  .toInt(),
              0);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM faktury_pola").toInt(), 2 * kAll);
  }
  // The saves overlapped: offers were taken by the other instance.
  EXPECT_GT(changed, 0);
  RecordProperty("numbers_replaced", changed);
}

// Two instances saving invoices back to back, five times over: each save
// meets the other's lock again and again and waits its turn; none fails.
TEST(FakturyInstancje, TwoInstancesSavingBackToBackBothStoreEveryInvoice) {
  int longest = 0;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    const QString path = NewFirmFile();
    ASSERT_FALSE(path.isEmpty());
    const TwoRuns runs = RunTwoInstances(path, platform::Today(), round, QStringLiteral("|0"));
    EXPECT_TRUE(runs.ended[0]);
    EXPECT_TRUE(runs.ended[1]);
    for (const QString& said : runs.said)
      if (const std::optional<int> n = SaidNumber(said, QStringLiteral("najdluzszy")))
        longest = std::max(longest, *n);
    auto database = db::Database::Open(path, DatabasePassword());
    EXPECT_EQ(database->Scalar("SELECT COUNT(*) FROM faktury").toInt(), 2 * kInvoicesPerInstance);
    EXPECT_EQ(database->Scalar("SELECT COUNT(*) FROM faktury_pola").toInt(), 4 * kInvoicesPerInstance);
  }
  RecordProperty("longest_save_ms", longest);
}

// The other instance in the wizard's test: "file|number" takes the file's
// write lock, stores an invoice under the number, says "trzyma" and commits
// a second after it is told "puść", then says "zapisane".
TEST(FakturyInstancje, InstancjaTrzymajacaBlokade) {
  const QStringList args = testsupport::ChildArgument().split(QLatin1Char('|'));
  if (args.size() != 2) GTEST_SKIP() << "runs as an instance of the test below";
  auto database = db::Database::Open(args[0], DatabasePassword());
  ASSERT_TRUE(database);
  db::Database& db = *database;
  fakturynew::NowaFaktura f = NewSale(fakturynew::LoadFirma(db).wzor, 1, QStringLiteral("Inny nabywca"));
  f.numer = args[1];
  db::Transaction hold(db);
  fakturynew::ZapiszFakture(db, f, 0);
  testsupport::SayToParent("trzyma");
  ASSERT_EQ(testsupport::ReadFromParent(), QByteArray("puść"));
  QThread::msleep(1000);
  hold.Commit();
  testsupport::SayToParent("zapisane");
}

// The wizard offers a number; while the user finishes, the other instance
// stores an invoice under it and still holds the file's lock when
// "Zakończ" looks for a duplicate. The save waits for the lock, finds the
// number taken, stores the invoice under the next one and tells the user;
// the other buyer's invoice stays, and the counter is the highest number.
TEST(FakturyInstancje, WizardsSaveReplacesANumberTakenMeanwhileAndSaysSo) {
  CurrentDatabase = newcompany::Create(QStringLiteral("Firma Testowa"));
  ASSERT_TRUE(CurrentDatabase);
  AmountFormat = QStringLiteral("0.00");
  testsupport::ExecuteAsStored(
      *CurrentDatabase,
      QStringLiteral("INSERT INTO firma_konta (bank, numer, bic) VALUES ('Bank', '000', '')"));
  const QString path = CurrentDatabase->Path();
  const QString wzor = fakturynew::LoadFirma(*CurrentDatabase).wzor;
  const QDate today = platform::Today();
  const QString offered = numbering::GenerujNumer(wzor, 1, today);
  const QString next = numbering::GenerujNumer(wzor, 2, today);

  ModalCapture modal;
  // The printout and the new contractor's folder are not this test's.
  modal.Answer(
      "Drukuj", [](QDialog& d) { d.reject(); }, true);
  modal.Answer(
      "Move", [](QDialog& d) { d.reject(); }, true);
  QString shownNumber, numberAfter;
  vb::MsgBoxCapture boxes;
  // The user reads the number offered, picks the account, leaves the
  // printout and the new contractor unticked and goes to the last step.
  auto toLastStep = [&](Faktury_new_wizard& w) {
    shownNumber = w.poleNumer->text();
    w.Check1->setChecked(false);
    w.Check8->setChecked(false);
    w.KontaList->setCurrentIndex(1);
    for (int step = 1; step < 4; ++step) userinput::Click(w.ButtonNext);
  };
  modal.Answer("Faktury_new_wizard", [&](QDialog& dialog) {
    auto& w = static_cast<Faktury_new_wizard&>(dialog);
    toLastStep(w);
    ASSERT_EQ(w.Krok(), 4) << boxes.LastPrompt().toStdString();

    testsupport::ChildProcess other(QStringLiteral("FakturyInstancje.InstancjaTrzymajacaBlokade"),
                                    path + QLatin1Char('|') + offered);
    ASSERT_TRUE(other.WaitFor("trzyma"));
    other.Send("puść");
    userinput::Click(w.ButtonNext);  // "Zakończ"
    numberAfter = w.poleNumer->text();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // It committed while the wizard waited for its lock.
    EXPECT_TRUE(other.WaitFor("zapisane"));
  });
  FakturaNewPrefill p;
  p.Rodzaj = 0;
  fakturynew::Kontrahent buyer;
  buyer.Nazwa = kBuyer;
  p.Kontrahent = buyer;
  p.IsTermin = true;
  p.TerminZaplaty = today.addDays(14);
  p.Lista = NewSale(wzor, 1, kBuyer).linie;
  EXPECT_TRUE(OpenFakturyNewWizard(p, nullptr));

  EXPECT_EQ(shownNumber, offered);
  EXPECT_EQ(numberAfter, next);
  ASSERT_EQ(boxes.Calls().size(), 1) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbInformation);
  EXPECT_EQ(
      boxes.LastPrompt(),
      QStringLiteral("Numer %1 ma już inna faktura. Fakturę zapisano z numerem %2.").arg(offered, next));
  db::Database& db = *CurrentDatabase;
  EXPECT_EQ(db.Scalar("SELECT nazwisko FROM faktury WHERE numer = ?", {offered}).toString(),
            QStringLiteral("Inny nabywca"));
  EXPECT_EQ(db.Scalar("SELECT nazwisko FROM faktury WHERE numer = ?", {next}).toString(), kBuyer);
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM faktury").toInt(), 2);
  EXPECT_EQ(db.Scalar("SELECT numer FROM faktury_opcje").toInt(), 2);
  // What the save wrote beside the invoice names the number it got.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM terminarz WHERE temat = ?"),
                      {QStringLiteral("Sprzedaż nr: %1 - termin zapłaty").arg(next)})
                .toInt(),
            1);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury_wplaty WHERE tytul LIKE ?"),
                      {QStringLiteral("Faktura %1 z dnia%").arg(next)})
                .toInt(),
            1);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury_pola p JOIN faktury f ON f.id = p.kat "
                                     "WHERE f.numer = ?"),
                      {next})
                .toInt(),
            2);

  // The other instance stores the next offer before "Zakończ" is clicked:
  // the wizard does not offer to replace the other buyer's invoice, it
  // stores this one under the next free number and says so.
  const QString third = numbering::GenerujNumer(wzor, 3, today);
  const QString fourth = numbering::GenerujNumer(wzor, 4, today);
  boxes.Clear();
  modal.Answer("Faktury_new_wizard", [&](QDialog& dialog) {
    auto& w = static_cast<Faktury_new_wizard&>(dialog);
    toLastStep(w);
    {
      auto other = db::Database::Open(path, DatabasePassword());
      fakturynew::NowaFaktura f = NewSale(wzor, 3, QStringLiteral("Trzeci nabywca"));
      EXPECT_TRUE(fakturynew::ZapiszFakture(*other, f, 0).numerZajety.isEmpty());
    }
    userinput::Click(w.ButtonNext);
    EXPECT_EQ(w.result(), QDialog::Accepted);
  });
  EXPECT_TRUE(OpenFakturyNewWizard(p, nullptr));
  EXPECT_EQ(shownNumber, third);
  ASSERT_EQ(boxes.Calls().size(), 1) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(
      boxes.LastPrompt(),
      QStringLiteral("Numer %1 ma już inna faktura. Fakturę zapisano z numerem %2.").arg(third, fourth));
  EXPECT_EQ(db.Scalar("SELECT nazwisko FROM faktury WHERE numer = ?", {third}).toString(),
            QStringLiteral("Trzeci nabywca"));
  EXPECT_EQ(db.Scalar("SELECT nazwisko FROM faktury WHERE numer = ?", {fourth}).toString(), kBuyer);
  EXPECT_EQ(db.Scalar("SELECT numer FROM faktury_opcje").toInt(), 4);
  CloseRecordset();
  CurrentDatabase.reset();
}

}  // namespace
