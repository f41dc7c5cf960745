/*
 * Checks the scan that looks for the first tag breaking a limit on attributes, length or
 * namespaces in scope, or for a document type with an internal subset. Documents are built from
 * the limits themselves, so the rows stay on the edge if a limit changes; the namespace rows use
 * fixed counts and would need adjusting by hand. Each document goes through the scan as text and
 * as UTF-8, then through XmlDocument::LoadXml, which must agree: it loads what the scan passes and
 * refuses the rest at the same line and column.
 */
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
  // The running number keeps the attribute names distinct, since XML forbids the same attribute
  // twice on one element.
  for (int i = 0; i < count; ++i) tag += QStringLiteral(" a%1=\"v\"").arg(i);
  return tag + QStringLiteral("/>");
}

// `count` namespace declarations xmlns:p0="urn:p0" ... of prefixes `p`.
QString Namespaces(int count, const QString& p) {
  QString out;
  // The first arg() fills both %1 places with the prefix and the second fills both %2 places, so
  // `p` must not contain a place marker itself.
  for (int i = 0; i < count; ++i) out += QStringLiteral(" xmlns:%1%2=\"urn:%1%2\"").arg(p).arg(i);
  return out;
}

// Valid documents whose markup holds what a careless pass would take for
// attributes or for the end of a tag: each passes the bounds whole and is
// read by the reply reader.
TEST(XmlTagBounds, ValidDocumentsPassWhole) {
  // Each "x=1 " looks like an attribute to a scan that fails to recognise the construct around it.
  const QString many = QStringLiteral("x=1 ").repeated(200);
  struct Case {
    const char* what;
    QString document;
  };
  // The element carries exactly the permitted number of attributes, so counting even one '='
  // inside a value would push it over. Each value also holds the other kind of quote, which must
  // not close it.
  QString quoted = QStringLiteral("<Doc><a");
  // Every value holds '=' and '>', in both kinds of quotes.
  for (int i = 0; i < kMaxTagAttributes; ++i)
    quoted += i % 2 ? QStringLiteral(" q%1='a=1>b\"=2'").arg(i) : QStringLiteral(" q%1=\"a=1>b'=2\"").arg(i);
  quoted += QStringLiteral(">t</a></Doc>");
  QString longest = QStringLiteral("<Doc><a v=\"");
  // The opening <a v=" takes 6 characters and the closing "/> takes 3, so 9 fewer fill characters
  // make the tag exactly kMaxTagLength long.
  longest += QString(kMaxTagLength - 9, QLatin1Char('x')) + QStringLiteral("\"/></Doc>");
  // In the namespace row, 32 declarations on Doc and 32 on the first b make 64 in scope at a0:c.
  // The later siblings add 32 each but stay within the bound only if a closed element gives its
  // declarations back, whether it ends in "/>" or with an end tag. In the document type row, the
  // bracket and '>' stand inside a quoted identifier and open no subset.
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
      {"a document type without an internal subset",
       QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE rss PUBLIC \"-//Netscape Communications//DTD RSS "
                      "0.91//EN\" 'http://my.netscape.com/publish/formats/rss-0.91.dtd?[x]>'>\n<rss "
                      "version=\"0.91\"><channel/></rss>")},
      {"namespace declarations at the bound in scope, and on siblings",
       QStringLiteral("<Doc") + Namespaces(32, QStringLiteral("a")) + QStringLiteral("><b") +
           Namespaces(32, QStringLiteral("b")) + QStringLiteral("><a0:c/></b><b") +
           Namespaces(32, QStringLiteral("c")) + QStringLiteral("/><b") +
           Namespaces(32, QStringLiteral("d")) + QStringLiteral("></b></Doc>")},
      {"text with > and =", QStringLiteral("<Doc>a > b = c ") + many + QStringLiteral("</Doc>")},
      {"end tags and namespaces",
       QStringLiteral("<r:Doc xmlns:r=\"urn:r\" xmlns=\"urn:d\"><x r:a=\"1\"></x ></r:Doc >")},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(FirstTagOutOfBounds(c.document)) << c.what;
    EXPECT_FALSE(FirstTagOutOfBounds(c.document.toUtf8())) << c.what;
    XmlDocument doc;
    // Loading proves the row is well-formed, so a pass from the scan is not passing over a broken
    // document.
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
    // Counted from 0, while line and column count from 1: a tag right after "<Doc>" has offset 5
    // and column 6. An offset of -1 has the loop work out the place, and the row's column is then
    // ignored.
    qsizetype offset;
    qint64 line, column;
  };
  const QString head = QStringLiteral("<Doc>\r\n<!-- <b ") + QStringLiteral("y=1 ").repeated(100) +
                       QStringLiteral("-->\n<b/>\r");
  // The value alone is as long as the tag limit and has no closing quote, so the scan must give up
  // at the limit and still name the tag's start.
  const QString opened = QStringLiteral("<Doc><a v=\"") + QString(kMaxTagLength, QLatin1Char('x'));
  // With 8 fewer fill characters instead of 9, the tag is one past the limit. The piled namespaces
  // are 40 and 24, which is still 64, and the single default declaration on c makes 65, so c is
  // reported and not b.
  const Case cases[] = {
      {"one attribute too many", QStringLiteral("<Doc>") + TagWith(int(kMaxTagAttributes) + 1), 5, 1, 6},
      {"100,000 attributes after a comment and three line ends",
       head + QStringLiteral("  ") + TagWith(100000) + QStringLiteral("</Doc>"), head.size() + 2, 4, 3},
      {"one byte past the longest tag",
       QStringLiteral("<Doc><a v=\"") + QString(kMaxTagLength - 8, QLatin1Char('x')) +
           QStringLiteral("\"/></Doc>"),
       5, 1, 6},
      {"a value never closed", opened, 5, 1, 6},
      {"a document type with its internal subset",
       QStringLiteral(
           "<?xml version=\"1.0\"?>\n<!DOCTYPE Doc [\n<!ENTITY e \"a>b]c=d\">\n]>\n<Doc>&e;</Doc>"),
       22, 2, 1},
      {"an internal subset after an external identifier",
       QStringLiteral("<!DOCTYPE Doc SYSTEM \"doc.dtd\" [<!ATTLIST Doc x CDATA 'v'>]><Doc/>"), 0, 1, 1},
      {"a markup declaration outside a document type", QStringLiteral("<Doc><!ENTITY e \"<a/>\"></Doc>"), 5,
       1, 6},
      {"namespace declarations piled past the bound",
       QStringLiteral("<Doc") + Namespaces(40, QStringLiteral("a")) + QStringLiteral(">\n <b") +
           Namespaces(24, QStringLiteral("b")) + QStringLiteral("><c xmlns=\"urn:d\"/></b></Doc>"),
       -1, 2, 0},
      {"a name as long as the document",
       QStringLiteral("<Doc>\n<") + QString(kMaxTagLength + 10, QLatin1Char('n')) +
           QStringLiteral("/></Doc>"),
       6, 2, 1},
  };
  for (const Case& c : cases) {
    const auto text = FirstTagOutOfBounds(c.document);
    // ASSERT leaves the test at once, because the result is dereferenced below; the remaining rows
    // then go unchecked.
    ASSERT_TRUE(text) << c.what;
    // -1: the tag "<c " on the second line.
    const qsizetype offset = c.offset >= 0 ? c.offset : c.document.indexOf(QStringLiteral("<c "));
    // The distance from the line feed is already a column counted from 1. This holds because the
    // one row with -1 has a single line feed, just before the tag's line.
    const qint64 at = c.offset >= 0 ? c.column : offset - c.document.indexOf(QLatin1Char('\n'));
    EXPECT_EQ(text->offset, offset) << c.what;
    EXPECT_EQ(text->line, c.line) << c.what;
    EXPECT_EQ(text->column, at) << c.what;
    const auto bytes = FirstTagOutOfBounds(c.document.toUtf8());
    ASSERT_TRUE(bytes) << c.what;
    // Text and bytes give the same offset because these documents are pure ASCII; a row with a
    // Polish letter before the tag would need separate values.
    EXPECT_EQ(bytes->offset, offset) << c.what;
    XmlDocument doc;
    // Zero is no valid line or column, so the checks below fail unless LoadXml fills both in.
    qint64 line = 0;
    qint64 column = 0;
    EXPECT_FALSE(doc.LoadXml(c.document, &line, &column)) << c.what;
    EXPECT_EQ(line, c.line) << c.what;
    EXPECT_EQ(column, at) << c.what;
    // A refused document must leave no root element behind.
    EXPECT_FALSE(doc.documentElement) << c.what;
  }
}

}  // namespace
