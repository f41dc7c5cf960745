// The XML export: a windows-1250 file a standard reader takes, with the
// records, their details and the hexadecimal text decoder.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include "lists_testing.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "shared/xmlexport.h"

namespace {

using XmlExportTest = NewFirmTest;

// Element name and attribute list (name=value) of each element, in order.
QStringList ReadBack(const QString& path, QString* encoding) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  QXmlStreamReader r(bytes);  // bytes: the reader honours the declaration
  QStringList out;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartDocument()) *encoding = r.documentEncoding().toString();
    if (!r.isStartElement()) continue;
    QStringList attrs;
    for (const auto& a : r.attributes()) attrs << a.name().toString() + "=" + a.value().toString();
    out << r.name().toString() + "(" + attrs.join(",") + ")";
  }
  EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
  return out;
}

TEST_F(XmlExportTest, InvoicesWithTheirLinesAsWindows1250) {
  CurrentDatabase->Execute(
      "INSERT INTO faktury (numer, nazwisko) VALUES ('FV 1', 'Zażółć \"gęślą\" <jaźń> & co')");
  CurrentDatabase->Execute("INSERT INTO faktury (numer, nazwisko) VALUES ('FV 2', NULL)");
  // Letters windows-1250 lacks travel as character references.
  CurrentDatabase->Execute("INSERT INTO faktury (numer, nazwisko) VALUES ('FV 3', ?)",
                           {QString::fromUtf8("Жук 😀 €")});
  for (const char* line : {"Śruba", "Łożysko"})
    CurrentDatabase->Execute("INSERT INTO faktury_pola (kat, nazwa) VALUES (1, ?)",
                             {QString::fromUtf8(line)});
  const QString path = testsupport::TempDir() + "/eksport.xml";
  vb::MsgBoxCapture capture;
  ExportXml(path, "SELECT id AS hide_id, numer, nazwisko, id AS Hide_x FROM faktury ORDER BY id", {},
            "SELECT nazwa, kat AS hide_kat FROM faktury_pola WHERE [Condition] ORDER BY rowid", "hide_id",
            "kat");
  EXPECT_EQ(capture.LastPrompt(), "Eksport przebiegł pomyślnie.");

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray raw = f.readAll();
  EXPECT_TRUE(raw.startsWith("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"));
  EXPECT_TRUE(raw.contains(platform::EncodeCp1250("Zażółć")));  // single bytes, not UTF-8
  EXPECT_TRUE(raw.contains("</Wiersz>\r\n<Wiersz"));
  EXPECT_TRUE(raw.contains("&#1046;") && raw.contains("&#128512;"));
  QString encoding;
  EXPECT_EQ(
      ReadBack(path, &encoding),
      QStringList({"Doc()", "Wiersz(numer=FV 1,nazwisko=Zażółć \"gęślą\" <jaźń> & co,Hide_x=1)",
                   "Element(nazwa=Śruba)", "Element(nazwa=Łożysko)", "Wiersz(numer=FV 2,nazwisko=,Hide_x=2)",
                   QString::fromUtf8("Wiersz(numer=FV 3,nazwisko=Жук 😀 €,Hide_x=3)")}));
  EXPECT_EQ(encoding.toLower(), "windows-1250");
}

TEST_F(XmlExportTest, EmptyQueryGivesEmptyDocAndFailureKeepsOldFile) {
  const QString path = testsupport::TempDir() + "/pusty.xml";
  vb::MsgBoxCapture capture;
  ExportXml(path, "SELECT numer FROM faktury", {}, "", "", "");
  QString encoding;
  EXPECT_EQ(ReadBack(path, &encoding), QStringList({"Doc()"}));
  capture.Clear();
  EXPECT_ANY_THROW(
      ExportXml(path, "SELECT numer AS \"zła nazwa\" FROM faktury UNION SELECT 'x'", {}, "", "", ""));
  EXPECT_TRUE(capture.Calls().isEmpty());
  EXPECT_FALSE(CurrentRecordset && CurrentRecordset->IsOpen());
  EXPECT_EQ(ReadBack(path, &encoding), QStringList({"Doc()"}));
}

// Texts typed or pasted with characters XML forbids (controls, U+FFFE,
// U+FFFF, half a surrogate pair) still give a file a standard reader takes:
// those characters are left out, the C1 controls travel as references.
TEST_F(XmlExportTest, CharactersXmlForbidsAreLeftOut) {
  const QString dirty = QStringLiteral("A") + QChar(0x01) + QChar(0x1F) + QStringLiteral("B") +
                        QChar(0xFFFF) + QChar(0xFFFE) + QChar(0xD800) + QStringLiteral("C") + QChar(0xDC00) +
                        QChar(0x85) + QChar(0x7F) + QStringLiteral("\tD");
  CurrentDatabase->Execute("INSERT INTO faktury (numer, nazwisko, uwagi) VALUES ('FV 1', ?, ?)",
                           {dirty, dirty});
  CurrentDatabase->Execute("INSERT INTO faktury_pola (kat, nazwa) VALUES (1, ?)", {dirty});
  const QString path = testsupport::TempDir() + "/brudny.xml";
  vb::MsgBoxCapture capture;
  ExportXml(path, "SELECT id AS hide_id, numer, nazwisko, uwagi FROM faktury ORDER BY id", {},
            "SELECT nazwa, kat AS hide_kat FROM faktury_pola WHERE [Condition] ORDER BY rowid", "hide_id",
            "kat");
  EXPECT_EQ(capture.LastPrompt(), "Eksport przebiegł pomyślnie.");
  // Half a surrogate pair cannot be stored as UTF-8: the database holds it as
  // the replacement character, which XML allows.
  const QString clean = QStringLiteral("AB") + QChar(0xFFFD) + QStringLiteral("C") + QChar(0xFFFD) + QChar(0x85) +
                        QChar(0x7F) + QStringLiteral("\tD");
  QString encoding;
  EXPECT_EQ(ReadBack(path, &encoding),
            QStringList({"Doc()", "Wiersz(numer=FV 1,nazwisko=" + clean + ",uwagi=" + clean + ")",
                         "Element(nazwa=" + clean + ")"}));
  // A second, independent reader: Python's expat with its own windows-1250.
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) return;
  QProcess p;
  p.start(python, {"-c", "import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1]); print('ok')", path});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.readAllStandardOutput().trimmed(), "ok") << p.readAllStandardError().toStdString();
}

TEST(XmlRoutines, HexToStringAndNodeText) {
  const struct {
    const char* in;
    QString out;
  } cases[] = {
      {"", ""},          {"4b6f74", "Kot"},
      {"4B6F74", "Kot"}, {"4b6", QString("K") + QChar(6)},
      {"zz41", "A"},     {"a5b3", QString::fromUtf8("Ął")},
      {"+1 1x141", "A"}, {"0x41", "A"},  // only hexadecimal digits make a pair
  };
  for (const auto& c : cases) EXPECT_EQ(HexToString(c.in), c.out) << c.in;

  XmlDocument doc;
  ASSERT_TRUE(doc.LoadXml("<a><b><c>4b6f74</c></b></a>"));
  EXPECT_EQ(GetNodeHexText(doc.documentElement.get(), "b/c"), "Kot");
  EXPECT_EQ(GetNodeHexText(doc.documentElement.get(), "/a/b/c"), "Kot");
  EXPECT_THROW(GetNodeHexText(doc.documentElement.get(), "b/x"), std::runtime_error);
}

}  // namespace
