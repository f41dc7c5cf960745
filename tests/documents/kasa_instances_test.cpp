// Two instances of the program on one firm's file, each a process of its
// own, saving cash documents into one report through the cash document
// editor as fast as they can: the number and the position each editor
// offered may be taken by the other before its save, and are then replaced
// inside the save by the next free ones (the user is told the number); no
// number and no position is stored twice, and every balance is the running
// sum of the entries before it.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <tuple>

#include "database/companydb.h"
#include "database/newcompany.h"
#include "documents/kasa_data.h"
#include "documents/kasa_doc.h"
#include "documents/kasa_doc_data.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "shared/state.h"
#include "support/testsupport.h"

namespace {

constexpr int kDocuments = 300;

// The second and third instance: "file|report|seed|day" saves kDocuments
// new documents, two KP to one KW, when told "start", each as a user saves
// one (the editor prepared, a short pause for typing, "Zapisz"); says
// "zmienione <n>" with the number of saves that were told of a new number,
// each of which must name the number the document got. The day is the
// parent's today, so that a run near midnight numbers in one year.
TEST(KasaInstancje, DrugaInstancja) {
  const QStringList args = testsupport::ChildArgument().split(QLatin1Char('|'));
  if (args.size() != 4) GTEST_SKIP() << "runs as an instance of the test below";
  platform::SetToday(QDate::fromString(args[3], Qt::ISODate));
  CurrentDatabase = db::Database::Open(args[0], DatabasePassword());
  const qint64 report = args[1].toLongLong();
  QRandomGenerator random(args[2].toUInt());
  testsupport::SayToParent("gotowy");
  ASSERT_EQ(testsupport::ReadFromParent(), QByteArray("start"));
  int changed = 0;
  for (int i = 0; i < kDocuments; ++i) {
    vb::MsgBoxCapture boxes;
    Kasa_Doc doc(nullptr);
    const int kind = i % 3 == 2 ? kasa::KW : kasa::KP;
    doc.PrepareNew(report, kind, QStringLiteral("Tytuł"), 1 + i % 7);
    doc.KontrahentInfo().Nazwa = QStringLiteral("Firma");
    const QString offered = doc.poleTxt[0]->text();
    QThread::usleep(random.bounded(1500));
    doc.ButtonPobierz_Click();
    ASSERT_EQ(doc.result(), QDialog::Accepted) << boxes.LastPrompt().toStdString();
    const QString stored =
        CurrentDatabase->Scalar(QStringLiteral("SELECT numer FROM kasa_item WHERE id = ?"), {doc.Id()})
            .toString();
    if (stored == offered) {
      EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
      continue;
    }
    ++changed;
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbInformation);
    EXPECT_EQ(boxes.LastPrompt(), kasa::NumerZmienionyTekst(offered, stored));
  }
  testsupport::SayToParent(QByteArray("zmienione ") + QByteArray::number(changed));
  CurrentDatabase.reset();
}

TEST(KasaInstancje, TwoInstancesSavingCashDocumentsStoreNoNumberOrPositionTwice) {
  QString path;
  qint64 report = -1;
  {
    auto database = newcompany::Create();
    ASSERT_TRUE(database);
    path = database->Path();
    database->Execute(
        "INSERT INTO kasa (nazwa, date_start, selected, last_numer, kasjer_nazwisko) VALUES (?, ?, -1, 0, ?)",
        {QStringLiteral("A"), QDateTime(QDate(2010, 1, 1), QTime(0, 0)), QStringLiteral("Nowak")});
    const qint64 desk = database->LastInsertId();
    kasa::RaportInput in;
    in.nazwa = "R1";
    in.numer = "1";
    in.stan_start = 100;
    in.date_start = QDate(2010, 3, 1);
    report = kasa::ZapiszRaport(*database, -1, desk, in, QDate(2010, 3, 1));
  }
  const QDate today = platform::Today();
  const QString day = today.toString(Qt::ISODate);
  testsupport::ChildProcess first(QStringLiteral("KasaInstancje.DrugaInstancja"),
                                  QStringLiteral("%1|%2|1|%3").arg(path).arg(report).arg(day));
  testsupport::ChildProcess second(QStringLiteral("KasaInstancje.DrugaInstancja"),
                                   QStringLiteral("%1|%2|2|%3").arg(path).arg(report).arg(day));
  ASSERT_TRUE(first.WaitFor("gotowy"));
  ASSERT_TRUE(second.WaitFor("gotowy"));
  first.Send("start");
  second.Send("start");
  ASSERT_TRUE(first.Finish(300000));
  ASSERT_TRUE(second.Finish(300000));
  // The saves overlapped: some offers were taken by the other instance.
  int changed = 0;
  for (const testsupport::ChildProcess* child : {&first, &second}) {
    const qsizetype at = child->Output().indexOf(QStringLiteral("zmienione "));
    ASSERT_GE(at, 0);
    changed += child->Output().mid(at + 10).section(QLatin1Char('\n'), 0, 0).toInt();
  }
  EXPECT_GT(changed, 0);
  RecordProperty("numbers_replaced", changed);

  auto database = db::Database::Open(path, DatabasePassword());
  db::Database& db = *database;
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM kasa_item WHERE id_raport = ?", {report}).toInt(),
            2 * kDocuments);
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM (SELECT numer FROM kasa_item GROUP BY numer HAVING COUNT(*) > 1)")
                .toInt(),
            0);
  EXPECT_EQ(
      db.Scalar(
            "SELECT COUNT(*) FROM (SELECT pozycja_nr FROM kasa_item GROUP BY pozycja_nr HAVING COUNT(*) > 1)")
          .toInt(),
      0);
  // Positions 1 to 600; the numbers of each kind run from 1 without a gap
  // (a replaced offer takes the next number after the other instance's),
  // and each counter holds the highest.
  EXPECT_EQ(db.Scalar("SELECT MIN(pozycja_nr) || '-' || MAX(pozycja_nr) FROM kasa_item").toString(),
            QStringLiteral("1-%1").arg(2 * kDocuments));
  EXPECT_EQ(db.Scalar("SELECT last_pozycja FROM kasa_raport WHERE id = ?", {report}).toInt(), 2 * kDocuments);
  const QString year = QString::number(today.year());
  for (const auto& [kind, prefix, counter] :
       {std::tuple{kasa::KP, "KP/", "numer_kp"}, std::tuple{kasa::KW, "KW/", "numer_kw"}}) {
    QSet<int> numbers;
    auto rs = db.OpenRecordset("SELECT numer FROM kasa_item WHERE kind = ?", {kind});
    for (; !rs->Eof(); rs->MoveNext()) {
      const QString numer = rs->Field(0).toString();
      ASSERT_TRUE(numer.startsWith(QString::fromLatin1(prefix)) && numer.endsWith("/" + year))
          << numer.toStdString();
      numbers << numer.section('/', 1, 1).toInt();
    }
    const int count = kind == kasa::KP ? 2 * kDocuments * 2 / 3 : 2 * kDocuments / 3;
    QSet<int> expected;
    for (int n = 1; n <= count; ++n) expected << n;
    EXPECT_EQ(numbers, expected) << prefix;
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT %1 FROM kasa_raport WHERE id = ?").arg(counter), {report}).toInt(),
        count);
  }
  // Every balance is the opening balance plus the signed totals up to it.
  double sum = 100;
  auto rs = db.OpenRecordset("SELECT id, kind, razem, saldo FROM kasa_item ORDER BY id");
  for (; !rs->Eof(); rs->MoveNext()) {
    sum += kasa::KwotaZeZnakiem(int(rs->Field("kind").toLongLong()), rs->Field("razem").toDouble());
    ASSERT_NEAR(rs->Field("saldo").toDouble(), sum, 1e-9) << rs->Field("id").toLongLong();
  }
  EXPECT_NEAR(db.Scalar("SELECT stan_end FROM kasa_raport WHERE id = ?", {report}).toDouble(), sum, 1e-9);
}

}  // namespace
