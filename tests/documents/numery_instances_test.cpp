// The numbered documents of the warehouse and the orders page, and sale
// corrections, two instances on one firm's file: both are offered the same
// number, the other instance stores it first, and this instance's save
// (which waited for the file's lock) gives its document the next free
// number and the words to tell the user. The counter then holds the highest
// number, a document dated a month back leaves the last date where it was,
// and a new offer is never a number a document of its kind holds.
//
// With a monthly restart numbers keep their month: a document written late
// for an earlier month, or dated forward into a later one, is offered the
// next free number of its own month and leaves the counter and its date as
// they were; no restart is asked for a month that has not passed, and the
// current month's numbers go on unbroken.
#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>

#include "database/companydb.h"
#include "database/newcompany.h"
#include "documents/magazyn_data.h"
#include "documents/zamowienia_data.h"
#include "documents/zamowienie_data.h"
#include "documents/zestawienie_data.h"
#include "documents/zlecenie_data.h"
#include "invoices/korekty_data.h"
#include "platform/clock.h"
#include "shared/firmadane.h"
#include "shared/numbering.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "support/today.h"

namespace {

using Ask = std::function<bool()>;

// One kind of numbered document: how its editor is offered a counter
// today, and for a date picked on `today` (`ask` answering a due restart);
// how it saves a new document (returning the id; today is numbering's);
// what is stored afterwards; and how its monthly restart is switched on.
struct NumberedKind {
  const char* name;
  std::function<qint64(db::Database&, const QDate&)> offer;
  std::function<qint64(db::Database&, const QString& numer, qint64 counter, const QDate& date)> save;
  std::function<QString(db::Database&, qint64 id)> stored;
  std::function<std::pair<qint64, QDate>(db::Database&)> counter;
  std::function<QString(const QString&, const QString&)> told;
  std::function<QString(db::Database&)> pattern;
  std::function<qint64(db::Database&, const QDate& date, const QDate& today, const Ask& ask)> offerOn;
  std::function<void(db::Database&)> monthly;
  std::function<bool(db::Database&)> restarts;  // its numbers restart by period
};

QDateTime At(const QDate& date) { return QDateTime(date, QTime(10, 0)); }

NumberedKind OrderKind(const char* name, zamowienia::Kind kind,
                       std::function<qint64(db::Database&, const QString&, qint64, const QDate&)> save) {
  auto offerOn = [kind](db::Database& db, const QDate& date, const QDate& today, const Ask& ask) {
    const zamowienia::NumberingState s = zamowienia::LoadNumbering(db, kind);
    return zamowienia::FreeCounter(db, kind, s.forma, zamowienia::ProposeCounter(s, today, ask), date);
  };
  return {
      name,
      [offerOn](db::Database& db, const QDate& today) {
        return offerOn(db, today, today, [] { return false; });
      },
      std::move(save),
      [kind](db::Database& db, qint64 id) { return zamowienia::StoredNumber(db, kind, id); },
      [kind](db::Database& db) {
        const zamowienia::NumberingState s = zamowienia::LoadNumbering(db, kind);
        return std::pair{s.numer, s.last};
      },
      [kind](const QString& taken, const QString& given) {
        return zamowienia::NumerZmienionyTekst(kind, taken, given);
      },
      [kind](db::Database& db) { return zamowienia::LoadNumbering(db, kind).forma; },
      offerOn,
      [](db::Database& db) {
        db.Execute(QStringLiteral("UPDATE options SET wartosc = '-1' WHERE nazwa = 'zlecenia_zerowanie'"));
        db.Execute(
            QStringLiteral("UPDATE options SET wartosc = '0' WHERE nazwa = 'zlecenia_zerowanie_okres'"));
      },
      [kind](db::Database& db) { return zamowienia::LoadNumbering(db, kind).zerowanie; }};
}

QString WzorFaktur(db::Database& db) {
  return NzStr(CzytajFirme(db).Pole(QStringLiteral("faktury_numer_wzor")));
}

QList<NumberedKind> Kinds() {
  QList<NumberedKind> kinds;
  kinds << NumberedKind{
      "WZ",
      [](db::Database& db, const QDate& today) {
        return magazyn::NowyLicznik(db, 0, today, [] { return false; });
      },
      [](db::Database& db, const QString& numer, qint64 counter, const QDate& date) {
        magazyn::Dokument doc(recordmark::Mark(recordmark::New{}));
        doc.rodzaj = 0;
        doc.numer = numer;
        doc.numerDok = counter;
        doc.data = At(date);
        doc.dzis = numbering::Today();
        doc.kontrahent.Nazwa = QStringLiteral("Odbiorca");
        return magazyn::ZapiszDokument(db, doc).id;
      },
      [](db::Database& db, qint64 id) {
        return db.Scalar(QStringLiteral("SELECT numer FROM magazyn_dokumenty WHERE id = ?"), {id}).toString();
      },
      [](db::Database& db) {
        const std::optional<magazyn::CounterRow> row = magazyn::LoadCounterRow(db, 0);
        return row ? std::pair{row->numer, row->data} : std::pair{qint64(0), QDate()};
      },
      magazyn::NumerZmienionyTekst,
      [](db::Database& db) { return magazyn::LoadNumberingOptions(db).forma; },
      [](db::Database& db, const QDate& date, const QDate& today, const Ask& ask) {
        return magazyn::LicznikNaDzien(db, 0, date, today, magazyn::NowyLicznik(db, 0, today, ask));
      },
      [](db::Database& db) {
        db.Execute(QStringLiteral("UPDATE magazyn_opcje SET zerowanie = -1, zerowanie_okres = '0'"));
        // The counter row a new file got on the day it was made: dated long
        // before the days the tests choose.
        db.Execute(QStringLiteral("UPDATE magazyn_dokumenty_numery SET data = ? WHERE rodzaj = 0"),
                   {QDateTime(QDate(2006, 4, 10), QTime(0, 0))});
      },
      [](db::Database& db) { return magazyn::LoadNumberingOptions(db).zerowanie; }};
  kinds << NumberedKind{
      "korekta",
      [](db::Database& db, const QDate& today) {
        return korekty::NastepnyNumer(
            db, today, [] { return false; }, WzorFaktur(db));
      },
      [](db::Database& db, const QString& numer, qint64 counter, const QDate& date) {
        // Each correction corrects an invoice of its own.
        db.Execute(QStringLiteral("INSERT INTO faktury (numer, rodzaj, proforma, data_wystawienia, nazwisko) "
                                  "VALUES (?, 0, 0, ?, 'Odbiorca')"),
                   {QStringLiteral("FV ") + numer, date});
        // The invoice as just written is the one read.
        korekty::Korekta k(recordmark::Take(db));
        k.id = db.LastInsertId();
        k.numer = numer;
        k.numerFaktury = counter;
        k.data = date;
        k.tytul = QStringLiteral("Zwrot towaru");
        korekty::ZapiszKorekte(db, k);
        return k.id;
      },
      [](db::Database& db, qint64 id) {
        return db.Scalar(QStringLiteral("SELECT korekta_numer FROM faktury WHERE id = ?"), {id}).toString();
      },
      [](db::Database& db) {
        auto rs =
            db.OpenRecordset(QStringLiteral("SELECT korekta_numer, korekta_ostatnia FROM faktury_opcje"));
        return std::pair{rs->Field(0).toLongLong(), rs->Field(1).toDateTime().date()};
      },
      korekty::NumerZmienionyTekst,
      WzorFaktur,
      [](db::Database& db, const QDate& date, const QDate& today, const Ask& ask) {
        const QString forma = WzorFaktur(db);
        return korekty::NumerNaDzien(db, forma, date, today, korekty::NastepnyNumer(db, today, ask, forma));
      },
      [](db::Database& db) {
        db.Execute(QStringLiteral("UPDATE faktury_opcje SET zerowanie = -1, zerowanie_okres = '0'"));
      },
      [](db::Database& db) {
        return db.Scalar(QStringLiteral("SELECT zerowanie FROM faktury_opcje")).toBool();
      }};
  kinds << OrderKind("zlecenie", zamowienia::Zlecenia,
                     [](db::Database& db, const QString& numer, qint64 counter, const QDate& date) {
                       zlecenia::Zlecenie z;
                       z.numer = numer;
                       z.data = At(date);
                       z.kontrahent.Nazwa = QStringLiteral("Odbiorca");
                       zlecenia::ZapisOpcje o(recordmark::Mark(recordmark::New{}));
                       o.licznik = counter;
                       return zlecenia::Zapisz(db, z, o);
                     });
  kinds << OrderKind("zamówienie", zamowienia::Zamowienia,
                     [](db::Database& db, const QString& numer, qint64 counter, const QDate& date) {
                       zamowienie::Zamowienie z;
                       z.numer = numer;
                       z.data = At(date);
                       z.kontrahent.Nazwa = QStringLiteral("Odbiorca");
                       zamowienie::ZapisOpcje o(recordmark::Mark(recordmark::New{}));
                       o.licznik = counter;
                       return zamowienie::Zapisz(db, z, {}, o);
                     });
  kinds << OrderKind("zestawienie", zamowienia::Zestawienia,
                     [](db::Database& db, const QString& numer, qint64 counter, const QDate& date) {
                       zestawienia::Zestawienie z;
                       z.numer = numer;
                       z.data = At(date);
                       z.kontrahent.Nazwa = QStringLiteral("Odbiorca");
                       zestawienia::ZapisOpcje o(recordmark::Mark(recordmark::New{}));
                       o.licznik = counter;
                       return zestawienia::Zapisz(db, z, {}, o);
                     });
  return kinds;
}

TEST(NumeryDokumentow, ANumberTakenMeanwhileIsReplacedAndTheCounterNeverFallsBack) {
  const QDate today = platform::Today();
  for (const NumberedKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    auto mine = newcompany::Create(QStringLiteral("Firma Testowa"));
    ASSERT_TRUE(mine);
    auto other = db::Database::Open(mine->Path(), DatabasePassword());
    ASSERT_TRUE(other);
    const QString wzor = kind.pattern(*mine);
    auto nr = [&](qint64 n, const QDate& date) { return numbering::GenerujNumer(wzor, n, date); };

    // Both editors are offered 1; the other instance saves first.
    ASSERT_EQ(kind.offer(*mine, today), 1);
    ASSERT_EQ(kind.offer(*other, today), 1);
    const qint64 theirs = kind.save(*other, nr(1, today), 1, today);
    const qint64 id = kind.save(*mine, nr(1, today), 1, today);
    EXPECT_EQ(kind.stored(*mine, theirs), nr(1, today));
    EXPECT_EQ(kind.stored(*mine, id), nr(2, today));
    EXPECT_EQ(kind.counter(*mine), std::pair(qint64(2), today));
    const QString told = kind.told(nr(1, today), nr(2, today));
    EXPECT_TRUE(told.startsWith(QStringLiteral("Numer %1 ma już ").arg(nr(1, today))) &&
                told.endsWith(QStringLiteral(" zapisano z numerem %1.").arg(nr(2, today))))
        << told.toStdString();

    // The other instance, still holding its offer of 1 beside a stored 2:
    // its number goes on past both, and the counter does not fall back.
    EXPECT_EQ(kind.stored(*mine, kind.save(*other, nr(1, today), 1, today)), nr(3, today));
    EXPECT_EQ(kind.counter(*mine), std::pair(qint64(3), today));

    // A document dated a month back keeps to its own month: with a monthly
    // restart (the new file's for corrections and warehouse documents) the
    // counter and the last date stay; without one the counter goes on and
    // the last date stays today's.
    const QDate monthBack = today.addMonths(-1);
    EXPECT_EQ(kind.offer(*mine, today), 4);
    EXPECT_EQ(kind.stored(*mine, kind.save(*mine, nr(4, monthBack), 4, monthBack)), nr(4, monthBack));
    EXPECT_EQ(kind.counter(*mine), std::pair(qint64(kind.restarts(*mine) ? 3 : 4), today));

    // An offer whose number a document holds (here one typed by the user
    // with a counter ahead) is passed over.
    kind.save(*mine, nr(5, today), 5, today);
    mine->Execute(QStringLiteral("UPDATE magazyn_dokumenty_numery SET numer = '4' WHERE rodzaj = 0"));
    mine->Execute(QStringLiteral(
        "UPDATE options SET wartosc = '4' WHERE nazwa IN ('zlecenia_numer', 'zamowienia_numer', "
        "'zestawienia_numer')"));
    EXPECT_EQ(kind.offer(*mine, today), 6);
  }
}

// November holds 1 to 4 and December 1 and 2 (the counter: 2 on 2
// December). Each step is a document offered and saved on `today` with the
// date the user picked.
TEST(NumeryDokumentow, LateAndForwardDatedDocumentsKeepToTheirOwnMonth) {
  const QDate dec2(2026, 12, 2), dec10(2026, 12, 10), dec11(2026, 12, 11), jan4(2027, 1, 4);
  struct Step {
    const char* what;
    QDate today, date;
    bool asked;      // the restart question is due (answered "Tak")
    qint64 offered;  // the counter offered, and stored, for the date
    qint64 counter;  // the kind's counter afterwards
    QDate last;      // and its date
  } steps[] = {
      {"late: 28 November", dec10, QDate(2026, 11, 28), false, 5, 2, dec2},
      {"December goes on", dec10, dec10, false, 3, 3, dec10},
      {"forward: 5 January", dec10, QDate(2027, 1, 5), false, 1, 3, dec10},
      {"December goes on after it", dec11, dec11, false, 4, 4, dec11},
      {"January restarts past the forward one", jan4, jan4, true, 2, 2, jan4},
      {"late: 31 December written on 4 January", jan4, QDate(2026, 12, 31), false, 5, 2, jan4},
      {"January goes on", jan4, jan4, false, 3, 3, jan4},
  };
  for (const NumberedKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    auto db = newcompany::Create(QStringLiteral("Firma Testowa"));
    ASSERT_TRUE(db);
    kind.monthly(*db);
    const QString wzor = kind.pattern(*db);
    auto nr = [&](qint64 n, const QDate& date) { return numbering::GenerujNumer(wzor, n, date); };

    // The month before, then the first two of December (a restart: "Tak").
    for (const QDate& day : {QDate(2026, 11, 2), QDate(2026, 11, 5), QDate(2026, 11, 10), QDate(2026, 11, 20),
                             QDate(2026, 12, 1), dec2}) {
      const testsupport::ChosenToday today(day);
      const qint64 n = kind.offerOn(*db, day, day, [] { return true; });
      kind.save(*db, nr(n, day), n, day);
    }
    ASSERT_EQ(kind.counter(*db), std::pair(qint64(2), dec2));

    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      const testsupport::ChosenToday today(s.today);
      bool asked = false;
      const qint64 offered = kind.offerOn(*db, s.date, s.today, [&] {
        asked = true;
        return true;
      });
      EXPECT_EQ(asked, s.asked);
      EXPECT_EQ(offered, s.offered);
      // Stored as offered: no save replaced the number as if it were taken.
      EXPECT_EQ(kind.stored(*db, kind.save(*db, nr(offered, s.date), offered, s.date)),
                nr(s.offered, s.date));
      EXPECT_EQ(kind.counter(*db), std::pair(s.counter, s.last));
    }
  }
}

// Two instances on one file offer the same late number: the second save
// takes the next free number of the same month and leaves the counter.
TEST(NumeryDokumentow, ALateNumberTakenMeanwhileGoesOnInItsOwnMonth) {
  const QDate dec10(2026, 12, 10), nov28(2026, 11, 28);
  const testsupport::ChosenToday today(dec10);
  auto no = [] { return false; };
  for (const NumberedKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    auto mine = newcompany::Create(QStringLiteral("Firma Testowa"));
    ASSERT_TRUE(mine);
    kind.monthly(*mine);
    auto other = db::Database::Open(mine->Path(), DatabasePassword());
    ASSERT_TRUE(other);
    const QString wzor = kind.pattern(*mine);
    auto nr = [&](qint64 n, const QDate& date) { return numbering::GenerujNumer(wzor, n, date); };
    for (const QDate& day : {QDate(2026, 11, 2), QDate(2026, 11, 5), QDate(2026, 12, 1), dec10}) {
      const qint64 n = kind.offerOn(*mine, day, dec10, no);
      kind.save(*mine, nr(n, day), n, day);
    }
    const std::pair<qint64, QDate> before = kind.counter(*mine);
    ASSERT_EQ(before, std::pair(qint64(2), dec10));

    ASSERT_EQ(kind.offerOn(*mine, nov28, dec10, no), 3);
    ASSERT_EQ(kind.offerOn(*other, nov28, dec10, no), 3);
    EXPECT_EQ(kind.stored(*mine, kind.save(*other, nr(3, nov28), 3, nov28)), nr(3, nov28));
    EXPECT_EQ(kind.stored(*mine, kind.save(*mine, nr(3, nov28), 3, nov28)), nr(4, nov28));
    EXPECT_EQ(kind.counter(*mine), before);
  }
}

}  // namespace
