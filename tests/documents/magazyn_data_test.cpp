// Warehouse documents as data: kinds and signs, stock movement of a save,
// an edit and a reversal, the counters, the stored columns, and the
// all-or-nothing save and delete.
#include "documents/magazyn_fixture.h"
#include "documents/magazyn_newdoc.h"
#include "platform/clock.h"
#include "support/notices.h"
#include "support/storedrows.h"

namespace {

using magazyntest::MagazynTest;

TEST_F(MagazynTest, KindsNamesAndSigns) {
  struct Case {
    qint64 rodzaj;
    const char* nazwa;
    int znak;
  } cases[] = {
      {0, "Wydanie na zewnątrz (WZ)", 1},
      {1, "Przychód z zewnątrz (PZ)", -1},
      {2, "Zwrot zewnętrzny (ZZ)", -1},
      {3, "Rozchód wewnętrzny (RW)", 1},
      {4, "Korekta (KR)", -1},
      {5, "Przychód wewnętrzny (PW)", -1},
      {7, "", -1},
      {-1, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rodzaj);
    EXPECT_EQ(magazyn::NazwaRodzaju(c.rodzaj), QString::fromUtf8(c.nazwa));
    EXPECT_EQ(magazyn::ZnakStanu(c.rodzaj), c.znak);
  }
}

// A at 10 and B at 5; the lines (A, 2) and (B, 1,5) in each kind.
TEST_F(MagazynTest, EachKindMovesStockBySign) {
  const qint64 a = AddTowar("Alfa", 10);
  const qint64 b = AddTowar("Beta", 5);
  struct Case {
    qint64 rodzaj;
    double a, b;
  } cases[] = {{0, 8, 3.5}, {1, 12, 6.5}, {2, 12, 6.5}, {3, 8, 3.5}, {4, 12, 6.5}, {5, 12, 6.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rodzaj);
    const auto saved = magazyn::ZapiszDokument(
        Db(), NewDoc(c.rodzaj, "D/" + QString::number(c.rodzaj), {Line(a, "2"), Line(b, "1,5")}));
    EXPECT_TRUE(saved.stockMoved);
    EXPECT_DOUBLE_EQ(Stan(a), c.a);
    EXPECT_DOUBLE_EQ(Stan(b), c.b);
    magazyn::CofnijStany(Db(), saved.id);  // and back to where they were
    EXPECT_DOUBLE_EQ(Stan(a), 10);
    EXPECT_DOUBLE_EQ(Stan(b), 5);
  }
}

TEST_F(MagazynTest, NegativeKrLineAndNoMovementCases) {
  const qint64 a = AddTowar("Alfa", 10);
  magazyn::ZapiszDokument(Db(), NewDoc(magazyn::kKR, "KR/1", {Line(a, "-3")}));
  EXPECT_DOUBLE_EQ(Stan(a), 7);

  // Movement off: the rows are stored, nothing moves.
  const auto off = magazyn::ZapiszDokument(Db(), NewDoc(magazyn::kWZ, "WZ/1", {Line(a, "2")}, false));
  EXPECT_FALSE(off.stockMoved);
  EXPECT_DOUBLE_EQ(Stan(a), 7);
  EXPECT_EQ(Count("magazyn_dokumenty_pola", "id_doc = ?", {off.id}), 1);

  // Goods without an entered stock count from 0.
  const qint64 blank = AddTowar("Bez stanu", 0);
  testsupport::ExecuteAsStored(Db(), "UPDATE towar SET stan = NULL WHERE id = ?", {blank});
  magazyn::ZapiszDokument(Db(), NewDoc(magazyn::kPZ, "PZ/1", {Line(blank, "4")}));
  EXPECT_EQ(Db().Scalar("SELECT stan FROM towar WHERE id = ?", {blank}).toDouble(), 4);

  // A goods id naming no row, and a line without goods: nothing moves.
  magazyn::ZapiszDokument(Db(), NewDoc(magazyn::kWZ, "WZ/2", {Line(a + 100, "2"), Line(0, "1")}));
  EXPECT_DOUBLE_EQ(Stan(a), 7);
}

TEST_F(MagazynTest, EditMovesByTheDifference) {
  const qint64 a = AddTowar("Alfa", 10);
  const qint64 b = AddTowar("Beta", 5);
  // Dated today: the counter (which restarts monthly) numbers it.
  magazyn::Dokument nowy = NewDoc(magazyn::kWZ, "WZ/1", {Line(a, "2"), Line(b, "1")});
  nowy.data.setDate(nowy.dzis);
  const auto saved = magazyn::ZapiszDokument(Db(), nowy);
  ASSERT_DOUBLE_EQ(Stan(a), 8);

  magazyn::Dokument edit = NewDoc(magazyn::kWZ, "WZ/1", {Line(a, "5")});
  Stored(edit, saved.id);
  edit.numerDok = 99;
  magazyn::ZapiszDokument(Db(), edit);
  EXPECT_DOUBLE_EQ(Stan(a), 5);  // 10 - 5
  EXPECT_DOUBLE_EQ(Stan(b), 5);  // its line is gone
  EXPECT_EQ(Count("magazyn_dokumenty_pola", "id_doc = ?", {saved.id}), 1);
  // Saving a stored document writes no counter.
  EXPECT_EQ(Db().Scalar("SELECT numer FROM magazyn_dokumenty_numery WHERE rodzaj = 0").toString(), "1");

  // Unticked: the old lines are replaced, the stock stays.
  edit.ruchStanu = false;
  edit.linie = {Line(a, "1")};
  Stored(edit, saved.id);
  magazyn::ZapiszDokument(Db(), edit);
  EXPECT_DOUBLE_EQ(Stan(a), 5);
}

TEST_F(MagazynTest, ReversalUsesTheHeadersKind) {
  const qint64 a = AddTowar("Alfa", 10);
  Db().Execute("INSERT INTO magazyn_dokumenty (rodzaj, numer) VALUES (7, 'X/1')");
  const qint64 id = Db().LastInsertId();
  Db().Execute("INSERT INTO magazyn_dokumenty_pola (id_doc, id_towar, ilosc) VALUES (?, ?, 2)",
               {id, QString::number(a)});
  Db().Execute("INSERT INTO magazyn_dokumenty_pola (id_doc, ilosc) VALUES (?, 4)", {id});  // no goods
  magazyn::CofnijStany(Db(), id);
  EXPECT_DOUBLE_EQ(Stan(a), 8);  // s = -1: moving back adds -2

  // The module's routine sets the flag, also for an id without lines; what
  // wrote nothing tells nothing.
  testsupport::Notices().Clear();
  EXPECT_TRUE(CofnijStanyDokumentu(id + 50));
  EXPECT_FALSE(testsupport::Notices().Has(Change::Goods));
}

TEST_F(MagazynTest, DeleteWithAndWithoutReversal) {
  const qint64 a = AddTowar("Alfa", 10);
  const auto first = magazyn::ZapiszDokument(Db(), NewDoc(magazyn::kWZ, "WZ/1", {Line(a, "2")}));
  const auto second = magazyn::ZapiszDokument(Db(), NewDoc(magazyn::kWZ, "WZ/2", {Line(a, "3")}));
  ASSERT_DOUBLE_EQ(Stan(a), 5);

  testsupport::Notices().Clear();
  UsunDokumentMagazynowy(first.id, false);
  EXPECT_FALSE(testsupport::Notices().Has(Change::Goods));
  EXPECT_DOUBLE_EQ(Stan(a), 5);
  EXPECT_EQ(Count("magazyn_dokumenty", "id = ?", {first.id}), 0);
  EXPECT_EQ(Count("magazyn_dokumenty_pola", "id_doc = ?", {first.id}), 0);

  UsunDokumentMagazynowy(second.id, true);
  EXPECT_TRUE(testsupport::Notices().Has(Change::Goods));
  EXPECT_DOUBLE_EQ(Stan(a), 8);
  EXPECT_EQ(Count("magazyn_dokumenty"), 0);
}

// The delete's last step fails: neither the stock nor the documents change.
TEST_F(MagazynTest, FailedDeleteChangesNothing) {
  const qint64 a = AddTowar("Alfa", 10);
  const auto saved =
      magazyn::ZapiszDokument(Db(), NewDoc(magazyn::kWZ, "WZ/1", {Line(a, "2"), Line(a, "1")}));
  Db().Execute(
      "CREATE TRIGGER no_delete BEFORE DELETE ON magazyn_dokumenty BEGIN SELECT RAISE(ABORT, 'zablokowane'); "
      "END");
  const QString before = Snapshot();
  testsupport::Notices().Clear();
  EXPECT_THROW(UsunDokumentMagazynowy(saved.id, true), db::Error);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(testsupport::Notices().Has(Change::Goods));
}

TEST_F(MagazynTest, CountersOfNewDocuments) {
  int asked = 0;
  bool answer = true;
  auto ask = [&] {
    ++asked;
    return answer;
  };
  const QDate today = platform::Today();
  const QDate lastMonth = today.addMonths(-1);

  // A stored "0": 1 without a question, whatever the month.
  Db().Execute("UPDATE magazyn_dokumenty_numery SET numer = '0', data = ? WHERE rodzaj = 0",
               {QDateTime(lastMonth, QTime(0, 0))});
  EXPECT_EQ(magazyn::NowyLicznik(Db(), 0, today, ask), 1);
  EXPECT_EQ(asked, 0);

  // Monthly restart, the last WZ numbered 14 last month: Yes 1, No 15.
  Db().Execute("UPDATE magazyn_dokumenty_numery SET numer = '14' WHERE rodzaj = 0");
  EXPECT_EQ(magazyn::NowyLicznik(Db(), 0, today, ask), 1);
  answer = false;
  EXPECT_EQ(magazyn::NowyLicznik(Db(), 0, today, ask), 15);
  EXPECT_EQ(asked, 2);

  // Yearly restart within the year, and restart off: no question.
  Db().Execute("UPDATE magazyn_opcje SET zerowanie_okres = '1'");
  Db().Execute("UPDATE magazyn_dokumenty_numery SET data = ? WHERE rodzaj = 0",
               {QDateTime(QDate(today.year(), today.month() == 1 ? 2 : 1, 1), QTime(0, 0))});
  EXPECT_EQ(magazyn::NowyLicznik(Db(), 0, today, ask), 15);
  Db().Execute("UPDATE magazyn_opcje SET zerowanie = 0, zerowanie_okres = '0'");
  Db().Execute("UPDATE magazyn_dokumenty_numery SET data = '2001-01-01 00:00:00' WHERE rodzaj = 0");
  EXPECT_EQ(magazyn::NowyLicznik(Db(), 0, today, ask), 15);
  EXPECT_EQ(asked, 2);

  // The first PW: counter 1, its save adds the row of kind 5.
  EXPECT_EQ(Count("magazyn_dokumenty_numery", "rodzaj = 5"), 0);
  EXPECT_EQ(magazyn::NowyLicznik(Db(), magazyn::kPW, today, ask), 1);
  magazyn::Dokument pw = NewDoc(magazyn::kPW, "PW/1", {Line(0, "1")});
  pw.numerDok = 1;
  magazyn::ZapiszDokument(Db(), pw);
  EXPECT_EQ(Count("magazyn_dokumenty_numery", "rodzaj = 5 AND numer = '1'"), 1);
  EXPECT_EQ(magazyn::NowyLicznik(Db(), magazyn::kPW, today, ask), 2);
}

TEST_F(MagazynTest, StoredColumns) {
  const qint64 a = AddTowar("Alfa", 10);
  magazyn::Linia old = Line(a, "1,23456", "99,5");
  old.idTowar = "OLD";
  magazyn::Linia skipped = Line(a, "7");
  skipped.idTowar = "";
  magazyn::Dokument doc = NewDoc(magazyn::kPZ, "PZ/7", {old, skipped, Line(a, "abc")});
  doc.kontrahent.Id.clear();  // typed by hand
  doc.kontrahent.Symbol = "SYM";
  doc.faktura = "FV/1";
  doc.uwagi = "uwagi";
  doc.waluta = WalutaDokumentu{"EUR (euro)", "EUR", "Tabela 1", 4.5};
  doc.numerDok = 7;
  const auto saved = magazyn::ZapiszDokument(Db(), doc);

  db::RecordsetPtr rs = Db().OpenRecordset("SELECT * FROM magazyn_dokumenty WHERE id = ?", {saved.id});
  EXPECT_EQ(rs->Field("id_kontrahent").toLongLong(), -1);
  EXPECT_EQ(rs->Field("numer").toString(), "PZ/7");
  EXPECT_EQ(rs->Field("rodzaj").toLongLong(), 1);
  EXPECT_EQ(rs->Field("faktura").toString(), "FV/1");
  EXPECT_EQ(rs->Field("data").toDateTime(), QDateTime(QDate(2010, 3, 5), QTime(10, 30)));
  EXPECT_DOUBLE_EQ(rs->Field("waluta_kurs").toDouble(), 4.5);
  EXPECT_EQ(rs->Field("waluta_symbol").toString(), "EUR");
  EXPECT_EQ(rs->Field("waluta").toString(), "EUR (euro)");
  EXPECT_EQ(rs->Field("waluta_tabela").toString(), "Tabela 1");
  rs.reset();

  rs = Db().OpenRecordset(
      "SELECT id_towar, ilosc, brutto FROM magazyn_dokumenty_pola WHERE id_doc = ? ORDER BY rowid",
      {saved.id});
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(NzStr(rs->Field(0)), "");  // "OLD"
  EXPECT_DOUBLE_EQ(rs->Field(1).toDouble(), 1.235);
  EXPECT_DOUBLE_EQ(rs->Field(2).toDouble(), 99.5);
  rs->MoveNext();
  ASSERT_FALSE(rs->Eof());  // the row without goods id was left out
  EXPECT_EQ(NzStr(rs->Field(0)), QString::number(a));
  EXPECT_DOUBLE_EQ(rs->Field(1).toDouble(), 0);  // not a number
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
  rs.reset();
  EXPECT_DOUBLE_EQ(Stan(a), 10);  // OLD moved nothing, "abc" is 0

  // The home currency, and an RW with its purpose.
  magazyn::Dokument rw = NewDoc(magazyn::kRW, "RW/1", {Line(a, "1")});
  rw.cel = QString(300, QChar(u'ż'));
  const auto rwSaved = magazyn::ZapiszDokument(Db(), rw);
  rs = Db().OpenRecordset("SELECT * FROM magazyn_dokumenty WHERE id = ?", {rwSaved.id});
  EXPECT_EQ(rs->Field("nazwa").toString(), QString(255, QChar(u'ż')));
  for (const char* column : {"ulica", "kod", "miejscowosc", "nip"})
    EXPECT_EQ(rs->Field(column).toString(), "");
  EXPECT_TRUE(rs->Field("id_kontrahent").isNull());
  EXPECT_DOUBLE_EQ(rs->Field("waluta_kurs").toDouble(), 1);
  for (const char* column : {"waluta", "waluta_symbol", "waluta_tabela"})
    EXPECT_EQ(rs->Field(column).toString(), "");
}

TEST_F(MagazynTest, NumberLookupIsCaseBlindWithinTheKind) {
  magazyn::ZapiszDokument(Db(), NewDoc(magazyn::kWZ, "WZ/1", {}));
  EXPECT_TRUE(magazyn::ZnajdzNumer(Db(), "wz/1", magazyn::kWZ).has_value());
  EXPECT_FALSE(magazyn::ZnajdzNumer(Db(), "WZ/1", magazyn::kPZ).has_value());
  EXPECT_FALSE(magazyn::ZnajdzNumer(Db(), "WZ/12", magazyn::kWZ).has_value());
}

// A stored 1,000-line WZ edited with movement on, whose last new line is too
// long for its column: every table is as it was.
TEST_F(MagazynTest, FailedSaveChangesNothing) {
  QList<qint64> goods;
  for (int i = 0; i < 10; ++i) goods << AddTowar(QStringLiteral("Towar %1").arg(i), 100);
  QList<magazyn::Linia> lines;
  for (int i = 0; i < 1000; ++i) lines << Line(goods[i % 10], "1");
  const auto saved = magazyn::ZapiszDokument(Db(), NewDoc(magazyn::kWZ, "WZ/1", lines));
  ASSERT_DOUBLE_EQ(Stan(goods[0]), 0);

  magazyn::Dokument edit = NewDoc(magazyn::kWZ, "WZ/1", {});
  Stored(edit, saved.id);
  for (int i = 0; i < 1000; ++i) edit.linie << Line(goods[i % 10], "2");
  edit.linie.last().indeks = QString(51, QLatin1Char('X'));
  const QString before = Snapshot();
  EXPECT_THROW(magazyn::ZapiszDokument(Db(), edit), db::Error);
  EXPECT_EQ(Snapshot(), before);

  // A new document failing the same way writes no counter either.
  magazyn::Dokument fresh = NewDoc(magazyn::kWZ, "WZ/2", {Line(goods[0], "1")});
  fresh.linie.last().indeks = QString(51, QLatin1Char('X'));
  fresh.numerDok = 2;
  EXPECT_THROW(magazyn::ZapiszDokument(Db(), fresh), db::Error);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
