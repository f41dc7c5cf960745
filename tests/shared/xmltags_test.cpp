#include <gtest/gtest.h>

#include <QString>

#include "shared/xmlexport.h"
#include "shared/xmltags.h"

namespace {

using xmltags::FirstTagOutOfBounds;
using xmltags::kMaxTagAttributes;
using xmltags::kMaxTagLength;

// `count` attributes a0="v" ... on one element named `name`.
QString TagWith(int count, const QString& name = QStringLiteral("a")) {
  QString tag = QLatin1Char('<') + name;
  for (int i = 0; i < count; ++i) tag += QStringLiteral(" a%1=\"v\"").arg(i);
  return tag + QStringLiteral("/>");
}

// Valid documents whose markup holds what a careless pass would take for
// attributes or for the end of a tag: each passes the bounds whole and is
// read by the reply reader.
TEST(XmlTagBounds, ValidDocumentsPassWhole) {
  const QString many = QStringLiteral("x=1 ").repeated(200);
  struct Case {
    const char* what;
    QString document;
  };
  QString quoted = QStringLiteral("<Doc><a");
  // Every value holds '=' and '>', in both kinds of quotes.
  for (int i = 0; i < kMaxTagAttributes; ++i)
    quoted += i % 2 ? QStringLiteral(" q%1='a=1>b\"=2'").arg(i) : QStringLiteral(" q%1=\"a=1>b'=2\"").arg(i);
  quoted += QStringLiteral(">t</a></Doc>");
  QString longest = QStringLiteral("<Doc><a v=\"");
  longest += QString(kMaxTagLength - 9, QLatin1Char('x')) + QStringLiteral("\"/></Doc>");
  const Case cases[] = {
      {"the bound itself",
       QStringLiteral("<Doc>") + TagWith(int(kMaxTagAttributes)) + QStringLiteral("</Doc>")},
      {"a tag exactly as long as the bound", longest},
      {"quoted values with = and >", quoted},
      {"a comment", QStringLiteral("<Doc><!-- <a ") + many + QStringLiteral("> --></Doc>")},
      {"a comment with dashes and >",
       QStringLiteral("<Doc><!-- a -> b > ") + many + QStringLiteral(" --></Doc>")},
      {"CDATA", QStringLiteral("<Doc><![CDATA[<a ") + many + QStringLiteral("> ]] > ]]></Doc>")},
      {"a processing instruction",
       QStringLiteral("<?xml version=\"1.0\"?><?style ") + many + QStringLiteral(" a>b ?><Doc/>")},
      {"a document type with its internal subset",
       QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE Doc [\n<!ENTITY e \"a>b]c=d\">\n"
                      "<!ENTITY f '<i ") +
           many + QStringLiteral("'>\n<!-- ]> ") + many + QStringLiteral(" -->\n<?pi ") + many +
           QStringLiteral(" ?>\n<!ELEMENT Doc ANY>\n]>\n<Doc>&e;</Doc>")},
      {"text with > and =", QStringLiteral("<Doc>a > b = c ") + many + QStringLiteral("</Doc>")},
      {"end tags and namespaces",
       QStringLiteral("<r:Doc xmlns:r=\"urn:r\" xmlns=\"urn:d\"><x r:a=\"1\"></x ></r:Doc >")},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(FirstTagOutOfBounds(c.document)) << c.what;
    EXPECT_FALSE(FirstTagOutOfBounds(c.document.toUtf8())) << c.what;
    XmlDocument doc;
    EXPECT_TRUE(doc.LoadXml(c.document)) << c.what;
  }
}

// The first tag past a bound is found where it begins, its line counted
// at LF, CR LF and a lone CR; the reply reader refuses the document at that
// place without reading it.
TEST(XmlTagBounds, TheFirstTagPastABoundIsFoundWhereItBegins) {
  struct Case {
    const char* what;
    QString document;
    qsizetype offset;
    qint64 line, column;
  };
  const QString head = QStringLiteral("<Doc>\r\n<!-- <b ") + QStringLiteral("y=1 ").repeated(100) +
                       QStringLiteral("-->\n<b/>\r");
  const QString opened = QStringLiteral("<Doc><a v=\"") + QString(kMaxTagLength, QLatin1Char('x'));
  const Case cases[] = {
      {"one attribute too many", QStringLiteral("<Doc>") + TagWith(int(kMaxTagAttributes) + 1), 5, 1, 6},
      {"100,000 attributes after a comment and three line ends",
       head + QStringLiteral("  ") + TagWith(100000) + QStringLiteral("</Doc>"), head.size() + 2, 4, 3},
      {"one byte past the longest tag",
       QStringLiteral("<Doc><a v=\"") + QString(kMaxTagLength - 8, QLatin1Char('x')) +
           QStringLiteral("\"/></Doc>"),
       5, 1, 6},
      {"a value never closed", opened, 5, 1, 6},
      {"a name as long as the document",
       QStringLiteral("<Doc>\n<") + QString(kMaxTagLength + 10, QLatin1Char('n')) +
           QStringLiteral("/></Doc>"),
       6, 2, 1},
  };
  for (const Case& c : cases) {
    const auto text = FirstTagOutOfBounds(c.document);
    ASSERT_TRUE(text) << c.what;
    EXPECT_EQ(text->offset, c.offset) << c.what;
    EXPECT_EQ(text->line, c.line) << c.what;
    EXPECT_EQ(text->column, c.column) << c.what;
    const auto bytes = FirstTagOutOfBounds(c.document.toUtf8());
    ASSERT_TRUE(bytes) << c.what;
    EXPECT_EQ(bytes->offset, c.offset) << c.what;
    XmlDocument doc;
    qint64 line = 0;
    qint64 column = 0;
    EXPECT_FALSE(doc.LoadXml(c.document, &line, &column)) << c.what;
    EXPECT_EQ(line, c.line) << c.what;
    EXPECT_EQ(column, c.column) << c.what;
    EXPECT_FALSE(doc.documentElement) << c.what;
  }
}

}  // namespace
