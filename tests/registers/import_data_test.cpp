// The import of text files: the line reader, the split, the default
// mapping, the run into the three registers in one transaction, and what it
// reports when values or rows cannot be stored.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>

#include "registers/import_data.h"
#include "shared/state.h"
#include "support/notices.h"
#include "towar_fixture.h"

namespace {

using importdata::ImportOutcome;
using importdata::ImportReport;
using importdata::ImportState;

QStringList ReadLines(const QByteArray& bytes) {
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  importdata::LineReader reader(buffer, QStringLiteral("bufor"));
  QStringList lines;
  QString line;
  while (reader.Next(&line)) lines.append(line);
  return lines;
}

TEST(ImportReader, LineEnds) {
  const QString big(64 * 1024 - 1, QLatin1Char('x'));
  const struct {
    QByteArray bytes;
    QStringList lines;
  } cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"A;1\r\nB;2", {"A;1", "B;2"}},
      {"A;1\r\n\r\n", {"A;1", ""}},
      {"A;1\nB;2", {"A;1\nB;2"}},
      {"A\rB\r\r\nC", {"A", "B", "", "C"}},
      {"A\r", {"A"}},
      // A CR LF pair across the reader's blocks is one line end.
      {big.toLatin1() + "\r\nB", {big, "B"}},
      {big.toLatin1() + "\r\r\nB", {big, "", "B"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadLines(c.bytes), c.lines) << c.bytes.left(20).toStdString();
}

TEST(ImportReader, SplitAndSeparators) {
  const struct {
    QString line, combo;
    QStringList parts;
  } cases[] = {
      {"\"A;B\";C", ";", {"\"A", "B\"", "C"}},
      {"a|b||c", "||", {"a|b", "c"}},
      {"a;b\tc", "(tabulator)", {"a;b", "c"}},
      {"a b;c", "(odstęp)", {"a", "b;c"}},
      {"a;b;", ";", {"a", "b", ""}},
      {" a ; b ", ";", {" a ", " b "}},
      {"", ";", {}},
      {"aXbxc", "x", {"aXb", "c"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(importdata::SplitLine(c.line, importdata::SeparatorOf(c.combo)), c.parts)
        << c.line.toStdString();
}

TEST(ImportReader, FieldListsAndDefaultMapping) {
  auto captions = [](int rodzaj, bool brutto, bool magazyn) {
    QStringList list;
    for (const auto& f : importdata::ImportFields(rodzaj, brutto, magazyn)) list << f.caption;
    return list;
  };
  EXPECT_EQ(captions(1, true, true).mid(4), QStringList({"VAT", "Cena brutto", "Stan"}));
  EXPECT_EQ(captions(1, false, false).mid(4), QStringList({"VAT", "Cena netto"}));
  EXPECT_EQ(captions(0, false, false).size(), 19);
  EXPECT_EQ(captions(2, false, false).size(), 28);

  QStringList columns;
  for (const auto& f : importdata::ImportFields(2, false, false)) columns << f.column;
  const QVector<int> map = importdata::DefaultColumnMap(columns, 12);
  // Headings never count: "  Nazwisko" gets column 1, "  Nazwa firmy"
  // (the 11th field) column 11, and fields past the 12 parts none.
  EXPECT_EQ(map.at(0), 0);
  EXPECT_EQ(map.at(1), 1);
  EXPECT_EQ(map.at(11), 0);
  EXPECT_EQ(map.at(12), 11);
  EXPECT_EQ(map.at(14), 0);
}

class ImportRunTest : public TowarFixture {
 protected:
  QString Write(const QByteArray& bytes) {
    const QString path = testsupport::TempDir() + QStringLiteral("/plik.csv");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // The wizard's state with the default mapping of the file's first line.
  ImportState State(int rodzaj, const QString& path, int ceny = 0, int towarRodzaj = 0) {
    ImportState s;
    s.Rodzaj = rodzaj;
    s.path = path;
    s.separator = QStringLiteral(";");
    s.ceny = ceny;
    s.towarRodzaj = towarRodzaj;
    for (const auto& f : importdata::ImportFields(rodzaj, ceny == 1, towarRodzaj == 1)) {
      s.FieldCaptions << f.caption;
      s.FieldColumns << f.column;
    }
    const int parts =
        int(importdata::SplitLine(importdata::PreviewLine(path, 0), QStringLiteral(";")).size());
    s.ColumnMap = importdata::DefaultColumnMap(s.FieldColumns, parts);
    s.folderId = rodzaj == 1 ? (towarRodzaj == 1 ? magazyn_ : uslugi_) : Folder(rodzaj);
    return s;
  }

  qint64 Folder(int rodzaj) { return importdata::AddImportFolder(*CurrentDatabase, rodzaj, 0, true); }

  importdata::ImportResult Run(const ImportState& s, bool answer = true) {
    asked_ = 0;
    return importdata::RunImport(*CurrentDatabase, s, [this, answer](const ImportReport& r) {
      ++asked_;
      question_ = importdata::ReportQuestion(r);
      return answer;
    });
  }

  qint64 Count(const char* table) {
    return CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table))
        .toLongLong();
  }

  int asked_ = 0;
  QString question_;
};

TEST_F(ImportRunTest, LineStructureDecidesTheRows) {
  const struct {
    QByteArray bytes;
    qint64 rows;
  } cases[] = {{"", 0},         {"\r\n", 1},       {"A;1\r\nB;2", 2}, {"A;1\r\n\r\n", 2},
               {"A;1\nB;2", 1}, {"A\rB\r\r\nC", 4}};
  for (const auto& c : cases) {
    const qint64 before = Count("kontrahenci");
    const auto result = Run(State(0, Write(c.bytes)));
    EXPECT_EQ(result.outcome, ImportOutcome::Imported);
    EXPECT_EQ(Count("kontrahenci") - before, c.rows) << c.bytes.toStdString();
    EXPECT_EQ(asked_, 0);
  }
  // The LF stays inside the value; an empty line adds a row with its folder.
  const ImportState s = State(0, Write("A;1\nB;2\r\n\r\n"));
  Run(s);
  EXPECT_EQ(Scalar("SELECT ulica FROM kontrahenci WHERE nazwisko = 'A' AND kat = ?", {s.folderId}).toString(),
            "1\nB");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM kontrahenci WHERE kat = ? AND nazwisko IS NULL AND ulica IS NULL",
                   {s.folderId})
                .toLongLong(),
            1);
}

TEST_F(ImportRunTest, OutOfOrderMappingTriesAsManyFieldsAsTheLineHasParts) {
  ImportState s = State(0, Write("X;Y"));
  s.ColumnMap.fill(0);
  s.ColumnMap[0] = 3;  // Nazwisko/nazwa
  s.ColumnMap[1] = 2;  // Ulica
  s.ColumnMap[2] = 1;  // Miejscowość
  Run(s);
  EXPECT_TRUE(Scalar("SELECT nazwisko FROM kontrahenci WHERE kat = ?", {s.folderId}).isNull());
  EXPECT_EQ(Scalar("SELECT ulica FROM kontrahenci WHERE kat = ?", {s.folderId}).toString(), "Y");
  EXPECT_TRUE(Scalar("SELECT miejscowosc FROM kontrahenci WHERE kat = ?", {s.folderId}).isNull());
}

TEST_F(ImportRunTest, Windows1250AndValuesThatDoNotFit) {
  const QByteArray lodz("\xA3\xF3\x64\x9F");
  const QByteArray tel(60, '5');
  // Name; street; town; code; phone ... the 15th column is "Data dodania".
  QByteArray line = lodz + ";Ulica;Miasto;00-001;" + tel + ";;;;;;;;;;2024-13-45\r\n";
  line += "Drugi;;;;123;;;;;;;;;;2024-02-29 10:30\r\n";
  const ImportState s = State(0, Write(line));
  const auto result = Run(s);
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(result.outcome, ImportOutcome::Imported);
  EXPECT_EQ(result.report.rows, 2);
  ASSERT_EQ(result.report.dropped.size(), 2);
  EXPECT_EQ(result.report.dropped[0].line, 1);
  EXPECT_EQ(result.report.dropped[0].caption, "Telefon");
  EXPECT_EQ(result.report.dropped[1].caption, "Data dodania");
  EXPECT_TRUE(question_.contains("wiersz 1: Telefon")) << question_.toStdString();
  EXPECT_TRUE(question_.contains("Wiersze do dodania: 2.")) << question_.toStdString();
  EXPECT_EQ(Scalar("SELECT nazwisko FROM kontrahenci WHERE ulica = 'Ulica'").toString(), "Łódź");
  EXPECT_TRUE(Scalar("SELECT tel FROM kontrahenci WHERE ulica = 'Ulica'").isNull());
  EXPECT_TRUE(Scalar("SELECT data FROM kontrahenci WHERE ulica = 'Ulica'").isNull());
  EXPECT_EQ(Scalar("SELECT data FROM kontrahenci WHERE nazwisko = 'Drugi'").toDateTime(),
            QDateTime(QDate(2024, 2, 29), QTime(10, 30)));
}

TEST_F(ImportRunTest, GoodsPricesAndStock) {
  const struct {
    const char* line;
    int ceny, towarRodzaj;
    double brutto, stan;
    bool reported;
  } cases[] = {
      {"A;I;szt.;;23;100", 0, 0, 123, 0, false},   {"B;I;szt.;;zw.;100", 0, 0, 100, 0, false},
      {"C;I;szt.;;;100", 0, 0, 100, 0, false},     {"D;I;szt.;;23;abc", 0, 0, 0, 0, true},
      {"E;I;szt.;;23;12.50", 0, 0, 0, 0, true},    {"F;I;szt.;;23;1 234,5", 1, 0, 1234.5, 0, false},
      {"G;I;szt.;;23;12.50", 1, 0, 0, 0, true},    {"H;I;szt.;;8;10;1,5", 0, 1, 10.8, 1.5, false},
      {"J;I;szt.;;8;10;abc", 0, 1, 10.8, 0, true},
  };
  for (const auto& c : cases) {
    testsupport::Notices().Clear();
    const ImportState s = State(1, Write(c.line), c.ceny, c.towarRodzaj);
    const auto result = Run(s);
    const QString name = QString::fromUtf8(c.line).left(1);
    db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
        QStringLiteral("SELECT brutto, brutto_export, marza, stan, rodzaj, kat FROM towar WHERE nazwa = ?"),
        {name});
    ASSERT_FALSE(rs->Eof()) << c.line;
    EXPECT_NEAR(rs->Field("brutto").toDouble(), c.brutto, 1e-9) << c.line;
    EXPECT_NEAR(rs->Field("brutto_export").toDouble(), c.brutto, 1e-9) << c.line;
    EXPECT_EQ(rs->Field("marza").toDouble(), 0) << c.line;
    EXPECT_FALSE(rs->Field("stan").isNull()) << c.line;  // a count not given is 0, not empty
    EXPECT_NEAR(rs->Field("stan").toDouble(), c.stan, 1e-9) << c.line;
    EXPECT_EQ(rs->Field("rodzaj").toLongLong(), c.towarRodzaj) << c.line;
    EXPECT_EQ(rs->Field("kat").toLongLong(), s.folderId) << c.line;
    EXPECT_EQ(!result.report.Clean(), c.reported) << c.line;
    // The import's commit tells the windows of the new goods.
    EXPECT_TRUE(testsupport::Notices().Has(Change::Goods)) << c.line;
  }
}

// Prices and stock are amounts: a value that is not finite, lies outside
// 0 to 922 337 203 685 477, or whose gross price (from a net one) does, is
// left out and named in the question, as "abc" is; answered No, nothing is
// stored; answered Yes, the rows are stored without those values.
TEST_F(ImportRunTest, PricesAndStockThatAreNoAmountsAreLeftOutAndNamed) {
  const QByteArray file =
      "Du\xBF"
      "a;D1;szt.;;23;1e308;1e308\r\n"
      "Max;X1;szt.;;23;1,7976931348623157e308;0\r\n"
      "C;C1;szt.;;23;1e20;1e20\r\n"
      "F;F1;szt.;;23;100;922337203685478\r\n"
      // The bounds: the largest amount is an amount, its gross price at
      // 23 % (1,134e15) is not; at "zw" it is the price itself.
      "G;G1;szt.;;23;922337203685477;922337203685477\r\n"
      "H;H1;szt.;;zw;922337203685477;0\r\n"
      "N;N1;szt.;;23;-1;-1\r\n";
  const qint64 before = Count("towar");
  const ImportState s = State(1, Write(file), 0, 1);
  const auto declined = Run(s, false);
  EXPECT_EQ(declined.outcome, ImportOutcome::Declined);
  EXPECT_EQ(Count("towar"), before);
  EXPECT_TRUE(question_.contains(QStringLiteral(
      "Pominięte wartości: 9 (wiersz 1: Cena netto; wiersz 1: Stan; wiersz 2: Cena netto; wiersz 3: Cena "
      "netto; "
      "wiersz 3: Stan; wiersz 4: Stan; wiersz 5: Cena netto; wiersz 7: Cena netto; wiersz 7: Stan)")))
      << question_.toStdString();

  const auto result = Run(s, true);
  EXPECT_EQ(result.outcome, ImportOutcome::Imported);
  EXPECT_EQ(result.report.rows, 7);
  EXPECT_EQ(Count("towar"), before + 7);
  const double bound = 922337203685477.0;
  EXPECT_EQ(
      Scalar("SELECT COUNT(*) FROM towar WHERE kat = ? AND (brutto > ? OR brutto_export > ? OR stan > ? "
             "OR brutto < 0 OR stan < 0)",
             {s.folderId, bound, bound, bound})
          .toLongLong(),
      0);
  EXPECT_EQ(Scalar("SELECT brutto FROM towar WHERE nazwa = 'Duża'"), QVariant(0.0));
  EXPECT_EQ(Scalar("SELECT stan FROM towar WHERE nazwa = 'Duża'"), QVariant(0.0));
  EXPECT_DOUBLE_EQ(Scalar("SELECT brutto FROM towar WHERE nazwa = 'F'").toDouble(), 123);
  EXPECT_EQ(Scalar("SELECT stan FROM towar WHERE nazwa = 'F'"), QVariant(0.0));
  EXPECT_DOUBLE_EQ(Scalar("SELECT stan FROM towar WHERE nazwa = 'G'").toDouble(), bound);
  EXPECT_DOUBLE_EQ(Scalar("SELECT brutto FROM towar WHERE nazwa = 'H'").toDouble(), bound);

  // A gross price is read within the same bound.
  const ImportState gross = State(1, Write("B1;B1;szt.;;23;922337203685478\r\nB2;B2;szt.;;23;1e308"), 1, 0);
  Run(gross);
  EXPECT_TRUE(question_.contains(QStringLiteral("wiersz 1: Cena brutto; wiersz 2: Cena brutto")))
      << question_.toStdString();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar WHERE kat = ? AND brutto <> 0", {gross.folderId}).toLongLong(),
            0);
}

// A control character below a blank (the tab and the line feed aside) is
// no part of any register's text: the value is left out and named.
TEST_F(ImportRunTest, ControlCharactersAreLeftOutAndNamed) {
  QByteArray contractors = "Jan";
  contractors += '\0';
  contractors += "Kowalski;Ulica\x1b[31m;Miasto\tPowiat;00-001\r\nDrugi;\x01;Wie\x9c;\r\n";
  const ImportState s = State(0, Write(contractors));
  const auto declined = Run(s, false);
  EXPECT_EQ(declined.outcome, ImportOutcome::Declined);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM kontrahenci WHERE kat = ?", {s.folderId}).toLongLong(), 0);
  EXPECT_TRUE(question_.contains(
      QStringLiteral("Pominięte wartości: 3 (wiersz 1: Nazwisko/nazwa; wiersz 1: Ulica; wiersz 2: Ulica)")))
      << question_.toStdString();
  Run(s, true);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM kontrahenci WHERE kat = ?", {s.folderId}).toLongLong(), 2);
  EXPECT_EQ(Scalar("SELECT miejscowosc FROM kontrahenci WHERE kod = '00-001'").toString(), "Miasto\tPowiat");
  EXPECT_TRUE(Scalar("SELECT nazwisko FROM kontrahenci WHERE kod = '00-001'").isNull());
  EXPECT_TRUE(Scalar("SELECT ulica FROM kontrahenci WHERE kod = '00-001'").isNull());
  EXPECT_EQ(Scalar("SELECT miejscowosc FROM kontrahenci WHERE nazwisko = 'Drugi'").toString(), "Wieś");

  QByteArray goodsLine = "Ka\x1bmie\xF1;K";
  goodsLine += '\0';
  goodsLine += "1;szt.;;23;10";
  const ImportState goods = State(1, Write(goodsLine), 0, 0);
  Run(goods, true);
  EXPECT_TRUE(question_.contains(QStringLiteral("wiersz 1: Nazwa; wiersz 1: Indeks")))
      << question_.toStdString();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar WHERE kat = ? AND (nazwa IS NOT NULL OR indeks IS NOT NULL)",
                   {goods.folderId})
                .toLongLong(),
            0);
}

// A file in UTF-16, with its byte-order mark or without, is refused with a
// message before anything is read: never stored as its text doubled with
// zero bytes.
TEST_F(ImportRunTest, AUtf16FileIsRefusedWithAMessage) {
  const QString text = QStringLiteral("Łódź;Ulica;Miasto\r\nDrugi;;\r\n");
  QStringEncoder le(QStringConverter::Utf16LE);
  QStringEncoder be(QStringConverter::Utf16BE);
  const QByteArray little = le.encode(text);
  const QByteArray big = be.encode(text);
  const QByteArray files[] = {"\xFF\xFE" + little, "\xFE\xFF" + big, little, big};
  for (const QByteArray& bytes : files) {
    const QString path = Write(bytes);
    for (int rodzaj : {0, 1}) {
      const qint64 contractors = Count("kontrahenci");
      const qint64 goods = Count("towar");
      ImportState s;
      s.Rodzaj = rodzaj;
      s.path = path;
      s.separator = QStringLiteral(";");
      for (const auto& f : importdata::ImportFields(rodzaj, false, false)) {
        s.FieldCaptions << f.caption;
        s.FieldColumns << f.column;
      }
      s.ColumnMap = importdata::DefaultColumnMap(s.FieldColumns, 3);
      s.folderId = rodzaj == 1 ? uslugi_ : Folder(rodzaj);
      try {
        Run(s);
        ADD_FAILURE() << "the import took a UTF-16 file";
      } catch (const importdata::FileError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("kodowaniu UTF-16"))) << e.what();
        EXPECT_TRUE(e.Message().contains(path));
      }
      EXPECT_EQ(Count("kontrahenci"), contractors);
      EXPECT_EQ(Count("towar"), goods);
      EXPECT_EQ(asked_, 0);
    }
    EXPECT_THROW(importdata::PreviewLine(path, 0), importdata::FileError);
  }
  // A windows-1250 file with a zero byte in a value is no UTF-16 file.
  static const char zero[] = "Jan Kowalski;ul. D\0uga 5;Warszawa";
  EXPECT_EQ(ReadLines(QByteArray(zero, sizeof zero - 1)).size(), 1);
}

// A file in UTF-8 with the byte-order mark a spreadsheet writes: its lines
// are read as UTF-8 into contractors and goods, the mark in no value, the
// wizard's sample line alike; a line of such a file that is no UTF-8
// refuses the file with a message and stores nothing. Without the mark the
// file stays windows-1250.
TEST_F(ImportRunTest, AUtf8FileWithItsByteOrderMarkIsReadAsUtf8) {
  const QByteArray bom("\xEF\xBB\xBF");
  EXPECT_EQ(ReadLines(bom + "Łódź;Żółw\r\nĘ"),
            (QStringList{QStringLiteral("Łódź;Żółw"), QStringLiteral("Ę")}));
  EXPECT_EQ(ReadLines(bom), QStringList{});
  EXPECT_EQ(ReadLines(bom + "\r\n"), QStringList{QString()});
  // The same bytes without the mark are windows-1250 letters, as always.
  EXPECT_EQ(ReadLines("\xC5\x81"), QStringList{QStringLiteral("Ĺ\u0081")});

  const QString contractors = Write(bom + "Łódź Sp. z o.o.;ul. Źródlana 5;Gdańsk\r\nŻaneta Ćwik;;Kraków\r\n");
  EXPECT_EQ(importdata::PreviewLine(contractors, 0), QStringLiteral("Łódź Sp. z o.o.;ul. Źródlana 5;Gdańsk"));
  const ImportState k = State(0, contractors);
  const auto imported = Run(k);
  EXPECT_EQ(imported.outcome, ImportOutcome::Imported);
  EXPECT_EQ(imported.report.rows, 2);
  EXPECT_EQ(Scalar("SELECT ulica FROM kontrahenci WHERE nazwisko = ? AND kat = ?",
                   {QStringLiteral("Łódź Sp. z o.o."), k.folderId})
                .toString(),
            QStringLiteral("ul. Źródlana 5"));
  EXPECT_EQ(Scalar("SELECT miejscowosc FROM kontrahenci WHERE nazwisko = ? AND kat = ?",
                   {QStringLiteral("Żaneta Ćwik"), k.folderId})
                .toString(),
            QStringLiteral("Kraków"));

  const ImportState t = State(1, Write(bom + "Śruba M6;ŚR-6;szt.;;23;100\r\n"), 0, 1);
  Run(t);
  EXPECT_NEAR(Scalar("SELECT brutto FROM towar WHERE nazwa = ?", {QStringLiteral("Śruba M6")}).toDouble(),
              123, 1e-9);
  EXPECT_EQ(Scalar("SELECT indeks FROM towar WHERE nazwa = ?", {QStringLiteral("Śruba M6")}).toString(),
            QStringLiteral("ŚR-6"));

  // The second line holds a windows-1250 "ł" (B3), which no UTF-8 text does.
  const qint64 before = Count("kontrahenci");
  const QString broken = Write(bom + "Łódź;a;b\r\nMi\xB3osz;c;d\r\n");
  try {
    Run(State(0, broken));
    ADD_FAILURE() << "the import took a line that is no UTF-8";
  } catch (const importdata::FileError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Wiersz 2"))) << e.what();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("UTF-8"))) << e.what();
    EXPECT_TRUE(e.Message().contains(broken)) << e.what();
  }
  EXPECT_EQ(Count("kontrahenci"), before);
}

TEST_F(ImportRunTest, AVatAfterThePriceInTheFileStillApplies) {
  ImportState s = State(1, Write("Cena;100;23"), 0, 0);
  s.ColumnMap = {1, 0, 0, 0, 3, 2};
  Run(s);
  EXPECT_DOUBLE_EQ(Scalar("SELECT brutto FROM towar WHERE nazwa = 'Cena'").toDouble(), 123);
}

TEST_F(ImportRunTest, ContactsShowTheirPrivateNameAndTryThreeMoreFields) {
  ImportState s = State(2, Write("Kowalski"));
  // Four fields assigned, the line has one part: "  Nazwisko" and up to
  // three more tries, which find no part.
  s.ColumnMap.fill(0);
  s.ColumnMap[1] = 1;
  s.ColumnMap[2] = 2;
  s.ColumnMap[3] = 3;
  s.ColumnMap[4] = 1;  // "  Kod": the 4th try, beyond the three extra ones
  s.ColumnMap[5] = 1;  // the 5th try, never made
  Run(s);
  db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
      QStringLiteral("SELECT dom_nazwisko, dom_kod, dom_wojewodstwo, wyswietl, kat FROM kontakty"));
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Field("dom_nazwisko").toString(), "Kowalski");
  EXPECT_EQ(rs->Field("dom_kod").toString(), "Kowalski");
  EXPECT_TRUE(rs->Field("dom_wojewodstwo").isNull());
  EXPECT_EQ(rs->Field("wyswietl").toString(), "0");
  EXPECT_EQ(rs->Field("kat").toLongLong(), s.folderId);
}

// The peak of the process's resident memory, in kB, since the last reset.
qint64 PeakKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// No real goods line is 64 kB long: a longer one (here 100 MB) refuses the
// whole file, naming its line, in bounded memory, and nothing is imported.
TEST_F(ImportRunTest, ALineLongerThanAnyRealOneRefusesTheFile) {
  const QString path = Write("A;1\r\n");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    const QByteArray chunk(1024 * 1024, 'n');
    for (int i = 0; i < 100; ++i) ASSERT_EQ(file.write(chunk), chunk.size());
    file.write("\r\nB;2\r\n");
  }
  const ImportState s = State(1, path);
  const qint64 before = Count("towar");
  {
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly)) reset.write("5");
  }
  const qint64 peakBefore = PeakKb();
  try {
    Run(s);
    ADD_FAILURE() << "the import took the file";
  } catch (const importdata::FileError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Wiersz 2 pliku "))) << e.what();
  }
  if (peakBefore > 0) {
    EXPECT_LT(PeakKb() - peakBefore, 50 * 1024);
  }
  EXPECT_EQ(Count("towar"), before);
  EXPECT_EQ(asked_, 0);

  // Just under the limit is a line like any other.
  QByteArray longest = "C;";
  longest.append(importdata::LineReader::kMaxLineBytes - longest.size(), 'n');
  EXPECT_EQ(ReadLines(longest + "\r\nD").size(), 2);
  EXPECT_THROW(ReadLines(longest + "n\r\nD"), importdata::FileError);
}

TEST_F(ImportRunTest, RandomBytesAreStoredOrReported) {
  importdata::ImportResult result;

  QByteArray noise(1024 * 1024, '\0');
  QRandomGenerator random(28);
  for (char& c : noise) c = char(random.bounded(256));
  for (int i = 0; i < noise.size(); i += 997) noise[i] = '\0';
  const QString path = Write(noise);
  QByteArray copy = noise;
  const qint64 lines = ReadLines(copy).size();
  for (int rodzaj : {0, 1, 2}) {
    result = Run(State(rodzaj, path));
    EXPECT_EQ(result.report.rows + result.report.refusedCount, lines);
  }
  EXPECT_EQ(Scalar("PRAGMA integrity_check").toString(), "ok");
}

TEST_F(ImportRunTest, AFailureOrANoLeavesTheRegisterAsItWas) {
  const qint64 before = Count("towar");
  // The file is gone since step 1.
  const QString path = Write("A;1");
  const ImportState s = State(1, path);
  QFile::remove(path);
  try {
    Run(s);
    ADD_FAILURE() << "no error";
  } catch (const importdata::FileError& e) {
    EXPECT_TRUE(e.Message().contains(path));
  }
  // A path that is a folder cannot be read as a file.
  ImportState folder = s;
  folder.path = testsupport::TempDir();
  EXPECT_THROW(Run(folder), importdata::FileError);

  // A database failure at line 500 of 1,000.
  QByteArray lines;
  for (int i = 1; i <= 1000; ++i) lines += "T" + QByteArray::number(i) + ";I;szt.;;23;10\r\n";
  const ImportState many = State(1, Write(lines));
  CurrentDatabase->Execute(QStringLiteral("CREATE TABLE psuj (x INTEGER)"));
  CurrentDatabase->Execute(
      QStringLiteral("CREATE TRIGGER psuj_towar AFTER INSERT ON towar WHEN NEW.nazwa = 'T500' BEGIN INSERT "
                     "INTO psuj VALUES (1); "
                     "END"));
  CurrentDatabase->Execute(QStringLiteral("DROP TABLE psuj"));
  EXPECT_THROW(Run(many), db::Error);
  EXPECT_EQ(Count("towar"), before);
  CurrentDatabase->Execute(QStringLiteral("DROP TRIGGER psuj_towar"));

  // The question answered No.
  const auto declined = Run(State(1, Write("A;I;szt.;;23;abc\r\nB;I;szt.;;23;5")), false);
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(declined.outcome, ImportOutcome::Declined);
  EXPECT_EQ(Count("towar"), before);
  EXPECT_EQ(CurrentDatabase->TransactionDepth(), 0);
}

TEST_F(ImportRunTest, ARowTheRegisterRefusesIsReportedAndTheRestKept) {
  CurrentDatabase->Execute(
      QStringLiteral("CREATE TRIGGER odmow BEFORE INSERT ON kontrahenci WHEN NEW.nazwisko = 'Zle' BEGIN "
                     "SELECT RAISE(ABORT, 'odmowa'); END"));
  const ImportState s = State(0, Write("Dobry\r\nZle\r\nTez dobry"));
  const auto result = Run(s);
  EXPECT_EQ(result.report.rows, 2);
  EXPECT_EQ(result.report.refused, QList<qint64>({2}));
  EXPECT_TRUE(question_.contains("Wiersze odrzucone: 1 (wiersz 2)")) << question_.toStdString();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM kontrahenci WHERE kat = ?", {s.folderId}).toLongLong(), 2);
}

// A goods row and its stock count are stored together or not at all.
TEST_F(ImportRunTest, AGoodsRowAndItsCountAreRefusedTogether) {
  CurrentDatabase->Execute(
      QStringLiteral("CREATE TRIGGER odmow BEFORE INSERT ON towar WHEN NEW.nazwa = 'Zle' BEGIN "
                     "SELECT RAISE(ABORT, 'odmowa'); END"));
  CurrentDatabase->Execute(
      QStringLiteral("CREATE TRIGGER odmow_stan BEFORE UPDATE OF stan ON towar WHEN NEW.stan = 13 BEGIN "
                     "SELECT RAISE(ABORT, 'odmowa'); END"));
  const ImportState s = State(1,
                              Write("Dobry;I;szt.;;23;10;5\r\nZle;I;szt.;;23;10;5\r\nPechowy;I;szt.;;23;10;"
                                    "13\r\nOstatni;I;szt.;;23;10;"),
                              0, 1);
  const auto result = Run(s);
  EXPECT_EQ(result.report.rows, 2);
  EXPECT_EQ(result.report.refused, QList<qint64>({2, 3}));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM towar WHERE kat = ?", {s.folderId}).toLongLong(), 2);
  EXPECT_DOUBLE_EQ(Scalar("SELECT stan FROM towar WHERE nazwa = 'Dobry'").toDouble(), 5);
  EXPECT_EQ(Scalar("SELECT stan FROM towar WHERE nazwa = 'Ostatni'"), QVariant(0.0));
  EXPECT_EQ(CurrentDatabase->TransactionDepth(), 0);
}

TEST_F(ImportRunTest, FoldersOfTheLastStep) {
  const qint64 goods = importdata::AddImportFolder(*CurrentDatabase, 1, 0, true);
  const qint64 services = importdata::AddImportFolder(*CurrentDatabase, 1, 0, false);
  EXPECT_EQ(Scalar("SELECT rodzaj FROM kategorie_towar WHERE id = ?", {goods}).toLongLong(), 1);
  EXPECT_EQ(Scalar("SELECT rodzaj FROM kategorie_towar WHERE id = ?", {services}).toLongLong(), 0);
  importdata::RenameImportFolder(*CurrentDatabase, 1, goods, QStringLiteral("Import"));
  auto names = [](const QList<importdata::ImportFolder>& folders) {
    QStringList list;
    for (const auto& f : folders) list << f.nazwa;
    return list;
  };
  EXPECT_EQ(names(importdata::LoadImportFolders(*CurrentDatabase, 1, 0, true)),
            QStringList({"Import", "Ogólny"}));
  EXPECT_EQ(names(importdata::LoadImportFolders(*CurrentDatabase, 1, 0, false)),
            QStringList({"Nowy katalog", "Ogólny"}));
  const qint64 contacts = importdata::AddImportFolder(*CurrentDatabase, 2, 0, true);
  EXPECT_EQ(Scalar("SELECT nazwa FROM kategorie_kontakty WHERE id = ?", {contacts}).toString(),
            "Nowy katalog");
}

}  // namespace
