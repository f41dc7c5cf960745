// The numbered documents of the warehouse and the orders page, two
// instances on one firm's file: both are offered the same number, the
// other instance stores it first, and this instance's save (which waited
// for the file's lock) gives its document the next free number and the
// words to tell the user. The counter then holds the highest number, a
// document dated a month back leaves the last date where it was, and a new
// offer is never a number a document of its kind holds.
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
#include "shared/numbering.h"

namespace {

// One kind of numbered document: how its editor is offered a counter
// today, how it saves a new document (returning the id), and what is
// stored afterwards.
struct NumberedKind {
  const char* name;
  std::function<qint64(db::Database&, const QDate&)> offer;
  std::function<qint64(db::Database&, const QString& numer, qint64 counter, const QDate& date)> save;
  std::function<QString(db::Database&, qint64 id)> stored;
  std::function<std::pair<qint64, QDate>(db::Database&)> counter;
  std::function<QString(const QString&, const QString&)> told;
  std::function<QString(db::Database&)> pattern;
};

QDateTime At(const QDate& date) { return QDateTime(date, QTime(10, 0)); }

NumberedKind OrderKind(const char* name, zamowienia::Kind kind,
                       std::function<qint64(db::Database&, const QString&, qint64, const QDate&)> save) {
  return {name,
          [kind](db::Database& db, const QDate& today) {
            const zamowienia::NumberingState s = zamowienia::LoadNumbering(db, kind);
            return zamowienia::FreeCounter(db, kind, s.forma,
                                           zamowienia::ProposeCounter(s, today, [] { return false; }), today);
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
          [kind](db::Database& db) { return zamowienia::LoadNumbering(db, kind).forma; }};
}

QList<NumberedKind> Kinds() {
  QList<NumberedKind> kinds;
  kinds << NumberedKind{
      "WZ",
      [](db::Database& db, const QDate& today) {
        return magazyn::NowyLicznik(db, 0, today, [] { return false; });
      },
      [](db::Database& db, const QString& numer, qint64 counter, const QDate& date) {
        magazyn::Dokument doc;
        doc.rodzaj = 0;
        doc.numer = numer;
        doc.numerDok = counter;
        doc.data = At(date);
        doc.dzis = QDate::currentDate();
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
      [](db::Database& db) { return magazyn::LoadNumberingOptions(db).forma; }};
  kinds << OrderKind("zlecenie", zamowienia::Zlecenia,
                     [](db::Database& db, const QString& numer, qint64 counter, const QDate& date) {
                       zlecenia::Zlecenie z;
                       z.numer = numer;
                       z.data = At(date);
                       z.kontrahent.Nazwa = QStringLiteral("Odbiorca");
                       zlecenia::ZapisOpcje o;
                       o.licznik = counter;
                       return zlecenia::Zapisz(db, z, o);
                     });
  kinds << OrderKind("zamówienie", zamowienia::Zamowienia,
                     [](db::Database& db, const QString& numer, qint64 counter, const QDate& date) {
                       zamowienie::Zamowienie z;
                       z.numer = numer;
                       z.data = At(date);
                       z.kontrahent.Nazwa = QStringLiteral("Odbiorca");
                       zamowienie::ZapisOpcje o;
                       o.licznik = counter;
                       return zamowienie::Zapisz(db, z, {}, o);
                     });
  kinds << OrderKind("zestawienie", zamowienia::Zestawienia,
                     [](db::Database& db, const QString& numer, qint64 counter, const QDate& date) {
                       zestawienia::Zestawienie z;
                       z.numer = numer;
                       z.data = At(date);
                       z.kontrahent.Nazwa = QStringLiteral("Odbiorca");
                       zestawienia::ZapisOpcje o;
                       o.licznik = counter;
                       return zestawienia::Zapisz(db, z, {}, o);
                     });
  return kinds;
}

TEST(NumeryDokumentow, ANumberTakenMeanwhileIsReplacedAndTheCounterNeverFallsBack) {
  const QDate today = QDate::currentDate();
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

    // A document dated a month back takes the next counter; the last date
    // stays today's.
    const QDate monthBack = today.addMonths(-1);
    EXPECT_EQ(kind.offer(*mine, today), 4);
    EXPECT_EQ(kind.stored(*mine, kind.save(*mine, nr(4, monthBack), 4, monthBack)), nr(4, monthBack));
    EXPECT_EQ(kind.counter(*mine), std::pair(qint64(4), today));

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

}  // namespace
