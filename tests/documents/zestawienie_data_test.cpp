// The statement's data side without its window: a save with its lines,
// counters and order flag in one transaction (rolled back whole on a
// failure), the duplicate lookup, the deletion, and the rules of a line as
// the grid shows and stores it.
#include <gtest/gtest.h>

#include <cmath>

#include "database/newcompany.h"
#include "documents/zamowienia_data.h"
#include "documents/zestawienie_data.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "support/readmark.h"

namespace {

class ZestawienieData : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = newcompany::Create("Firma Testowa");
    Db().Execute("INSERT INTO zlecenia (numer, data, nazwa, wykonano) VALUES ('12/2024', ?, 'Odbiorca', 0)",
                 {QDateTime(QDate(2024, 3, 5), QTime(0, 0))});
    zlecenie = Db().LastInsertId();
  }
  void TearDown() override { CurrentDatabase.reset(); }
  static db::Database& Db() { return *CurrentDatabase; }
  static QString Dump(const char* sql) {
    QString text;
    db::RecordsetPtr rs = Db().OpenRecordset(QString::fromLatin1(sql));
    for (; !rs->Eof(); rs->MoveNext()) {
      for (int i = 0; i < rs->FieldCount(); ++i) text += rs->Field(i).toString() + '|';
      text += '\n';
    }
    return text;
  }
  static QString Everything() {
    return Dump("SELECT * FROM zestawienia ORDER BY id") +
           Dump("SELECT * FROM zestawienia_pola ORDER BY rowid") +
           Dump("SELECT * FROM zlecenia ORDER BY id") + Dump("SELECT * FROM options ORDER BY nazwa");
  }
  static zestawienia::Zestawienie Sample(const QString& numer) {
    zestawienia::Zestawienie z;
    z.numer = numer;
    z.data = QDateTime(QDate(2024, 3, 20), QTime(0, 0));
    z.kontrahent.Nazwa = "Odbiorca";
    z.kontrahent.Kod = "00-950";
    z.godzinyIs = true;
    z.godziny = 2.5;
    z.godzinyCena = "40";
    return z;
  }
  static QList<zestawienia::Linia> Lines(int n) {
    QList<zestawienia::Linia> out;
    for (int i = 1; i <= n; ++i)
      out.append({QString::number(i), QString("L%1").arg(i), "", "szt.", double(i), "23", "1,5"});
    return out;
  }
  // A save's options for the stored statement `id` as its editor takes them
  // at its read.
  static zestawienia::ZapisOpcje Read(qint64 id) {
    const testsupport::DocumentRead read = testsupport::ReadDocument(Db(), QStringLiteral("zestawienia_pola"),
                                                                     QStringLiteral("id_zestawienie"), id);
    zestawienia::ZapisOpcje opcje(read.mark);
    opcje.odczytLinie = read.lines;
    return opcje;
  }
  qint64 zlecenie = -1;
};

TEST_F(ZestawienieData, SaveReplaceAndDelete) {
  zestawienia::ZapisOpcje opcje(recordmark::Mark(recordmark::New{}));
  opcje.idZlecenie = zlecenie;
  opcje.licznik = 1;
  const qint64 first = zestawienia::Zapisz(Db(), Sample("ZS/1"), Lines(3), opcje);
  EXPECT_EQ(Db().Scalar("SELECT CAST(wykonano AS INTEGER) FROM zlecenia").toInt(), -1);
  EXPECT_EQ(Db().Scalar("SELECT id_zlecenie FROM zestawienia WHERE id = ?", {first}).toLongLong(), zlecenie);
  EXPECT_EQ(zestawienia::WczytajLinie(Db(), first).size(), 3);
  EXPECT_EQ(zamowienia::LoadNumbering(Db(), zamowienia::Zestawienia).numer, 1);

  // The duplicate lookup compares as the database does, and only statements.
  EXPECT_EQ(zestawienia::Duplikat(Db(), "zs/1", -1), first);
  EXPECT_FALSE(zestawienia::Duplikat(Db(), "ZS/1", first));
  Db().Execute("UPDATE zestawienia SET zamowienie = -1");
  EXPECT_FALSE(zestawienia::Duplikat(Db(), "ZS/1", -1));
  Db().Execute("UPDATE zestawienia SET zamowienie = 0");

  // Stored again without the order: the link and the order stay as they are.
  Db().Execute("UPDATE zlecenia SET wykonano = 0");
  const zestawienia::ZapisOpcje read = Read(first);
  zestawienia::Zestawienie again = *zestawienia::Wczytaj(Db(), first);
  EXPECT_EQ(again.godziny, 2.5);
  EXPECT_EQ(again.godzinyCena, "40");
  EXPECT_TRUE(again.godzinyIs);
  zestawienia::Zapisz(Db(), again, Lines(1), read);
  EXPECT_EQ(Db().Scalar("SELECT CAST(wykonano AS INTEGER) FROM zlecenia").toInt(), 0);
  EXPECT_EQ(Db().Scalar("SELECT id_zlecenie FROM zestawienia").toLongLong(), zlecenie);
  EXPECT_EQ(zestawienia::WczytajLinie(Db(), first).size(), 1);

  // A replacement deletes the other statement with its lines.
  zestawienia::ZapisOpcje replace(recordmark::Mark(recordmark::New{}));
  replace.zastap = first;
  const qint64 second = zestawienia::Zapisz(Db(), Sample("zs/1"), Lines(2), replace);
  EXPECT_FALSE(zestawienia::Wczytaj(Db(), first));
  EXPECT_TRUE(zestawienia::WczytajLinie(Db(), first).isEmpty());
  EXPECT_EQ(Db().Scalar("SELECT id_zlecenie FROM zestawienia WHERE id = ?", {second}).toLongLong(), 0);

  zestawienia::Usun(Db(), second);
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM zestawienia").toInt(), 0);
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM zestawienia_pola").toInt(), 0);
}

// A failure anywhere leaves everything as it was: the replaced statement,
// the order's flag, the counters and no row.
TEST_F(ZestawienieData, AFailingSaveOrDeleteWritesNothing) {
  const qint64 other = zestawienia::Zapisz(Db(), Sample("ZS/1"), Lines(2),
                                           zestawienia::ZapisOpcje(recordmark::Mark(recordmark::New{})));
  const QString before = Everything();
  zestawienia::ZapisOpcje opcje(recordmark::Mark(recordmark::New{}));
  opcje.zastap = other;
  opcje.idZlecenie = zlecenie;
  opcje.licznik = 1;
  zestawienia::Zestawienie bad = Sample("ZS/1");
  bad.kontrahent.Kod = "00-9500";  // longer than the column
  EXPECT_THROW(zestawienia::Zapisz(Db(), bad, Lines(1), opcje), db::Error);
  EXPECT_EQ(Everything(), before);
  // The last line failing, after the row and the first lines.
  QList<zestawienia::Linia> lines = Lines(2);
  lines[1].jm = QString(51, 'x');
  EXPECT_THROW(zestawienia::Zapisz(Db(), Sample("ZS/1"), lines, opcje), db::Error);
  EXPECT_EQ(Everything(), before);
  // A stored statement that has gone.
  zestawienia::Zestawienie gone = Sample("ZS/2");
  gone.id = other + 10;
  EXPECT_THROW(zestawienia::Zapisz(Db(), gone, Lines(1), Read(gone.id)), db::Error);
  EXPECT_EQ(Everything(), before);

  Db().Execute(
      "CREATE TRIGGER stop BEFORE DELETE ON zestawienia BEGIN SELECT RAISE(ABORT, 'zablokowane'); END");
  EXPECT_THROW(zestawienia::Usun(Db(), other), db::Error);
  EXPECT_EQ(Everything(), before);
}

TEST(ZestawienieLine, QuantityAndNetPrice) {
  struct Case {
    const char* text;
    double stored;
  } quantities[] = {{"2", 2}, {"2,5", 2.5}, {"1,23456", 1.235}, {"1,0005", 1.001},
                    {"", 0},  {"abc", 0},   {"2.5", 0}};
  for (const Case& c : quantities) EXPECT_DOUBLE_EQ(zestawienia::IloscZTekstu(c.text), c.stored) << c.text;
  struct Net {
    const char* brutto;
    const char* vat;
    double netto;
  } nets[] = {
      {"123", "23", 100},   // 123 − 123·23/123
      {"123", "zw", 123},   // a label counts 0 %
      {"12,3", "23", 10},   // 12,3 − 12,3·23/123 = 12,3 − 2,3
      {"108", "7,6", 100},  // the rate taken to 8: 108 − 108·8/108
      {"", "23", 0},
  };
  for (const Net& n : nets)
    EXPECT_NEAR(zestawienia::NettoLinii(n.brutto, n.vat), n.netto, 1e-9) << n.brutto << " " << n.vat;
  // A price that is no number has no net price: none, shown as the mark.
  EXPECT_TRUE(std::isnan(zestawienia::NettoLinii(QStringLiteral("abc"), QStringLiteral("23"))));
  EXPECT_NEAR(zestawienia::NettoLinii(QStringLiteral("12.30"), QStringLiteral("23")), 10, 1e-9);
}

}  // namespace
