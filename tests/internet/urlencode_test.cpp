/*
 * Checks how form variables become the text of a request and how an address is taken apart.
 * UrlEncode first swaps the Polish letters whose ISO 8859-2 and Windows-1250 codes differ, then
 * writes the bytes as %XX. It changes the variable passed to it, which is why the tests look at
 * both the result and the argument. cUrlVars joins such items with "&", and ParseUrl is tested on
 * its own.
 */
#include <gtest/gtest.h>

#include "internet/urlencode.h"
#include "platform/codepage.h"

namespace {

TEST(UrlEncode, EncodesByTheWindows1250CodeAfterTheLetterSwap) {
  struct Case {
    QString text, encoded, swapped;
  };
  // For example "ą" is B9 in Windows-1250 but B1 in ISO 8859-2. It is swapped for "±", which is B1
  // in Windows-1250, and goes out as %B1. Letters with the same code in both, such as "ę", stay as
  // they are.
  const Case cases[] = {
      {QStringLiteral("ą"), QStringLiteral("%B1"), QStringLiteral("±")},
      {QStringLiteral("-._~"), QStringLiteral("%2D%2E%5F%7E"), QStringLiteral("-._~")},
      {QStringLiteral("a b"), QStringLiteral("a%20b"), QStringLiteral("a b")},
      {QStringLiteral("\r\n"), QStringLiteral("%0D%0A"), QStringLiteral("\r\n")},
      {QStringLiteral("ęóŁŻćń"), QStringLiteral("%EA%F3%A3%AF%E6%F1"), QStringLiteral("ęóŁŻćń")},
      {QStringLiteral("śźĄŚŹ"), QStringLiteral("%B6%BC%A1%A6%AC"), QStringLiteral("¶Ľˇ¦¬")},
      {QStringLiteral("Az09+&="), QStringLiteral("Az09%2B%26%3D"), QStringLiteral("Az09+&=")},
      // A character Windows-1250 cannot hold goes out as "?".
      {QStringLiteral("€中"), QStringLiteral("%80%3F"), QStringLiteral("€中")},
      {QString(), QString(), QString()},
  };
  for (const Case& c : cases) {
    // A copy, because UrlEncode needs a variable it can change.
    QString variable = c.text;
    EXPECT_EQ(UrlEncode(variable), c.encoded) << c.text.toStdString();
    EXPECT_EQ(variable, c.swapped) << c.text.toStdString();
  }
}

TEST(UrlVars, JoinsItemsAndSendsUnencodedLettersAsIso88592) {
  cUrlVars vars;
  EXPECT_EQ(vars.GetVariablesString(), QString());
  QString first = QStringLiteral("ą b");
  QString second = QStringLiteral("&=");
  vars.Add(QStringLiteral("a"), first, false);
  vars.Add(QStringLiteral("c"), second, true);
  const QString body = vars.GetVariablesString();
  EXPECT_EQ(body, QStringLiteral("a=± b&c=%26%3D"));
  // The unencoded "ą" leaves as the byte b1 and the space as a plain 20.
  EXPECT_EQ(platform::EncodeCp1250(body).toHex(' '), QByteArray("61 3d b1 20 62 26 63 3d 25 32 36 25 33 44"));
  // Without encoding the caller's variable is left alone; with it, swapped.
  EXPECT_EQ(first, QStringLiteral("ą b"));
  QString third = QStringLiteral("źle");
  vars.Add(QStringLiteral("d"), third, true);
  EXPECT_EQ(third, QStringLiteral("Ľle"));
  vars.Clear();
  EXPECT_EQ(vars.GetVariablesString(), QString());
}

TEST(ParseUrl, SplitsSchemeHostPortPathAndQuery) {
  struct Case {
    QString url, scheme, host;
    int port;
    QString path, query;
  };
  // Port 0 means none was read: it is missing, not a number, or above 65535. Without a scheme
  // "h:8080" stays whole as the host, and only the first "?" starts the query.
  const Case cases[] = {
      {"http://h:8080/a/b?x=1", "http", "h", 8080, "/a/b", "x=1"},
      {"h:8080", "", "h:8080", 0, "/", ""},
      {"host/a", "", "host", 0, "/a", ""},
      {"http://h/a:b", "http", "h", 0, "/a:b", ""},
      {"http://h:ab/x", "http", "h", 0, "/x", ""},
      {"https://kursy.example", "https", "kursy.example", 0, "/", ""},
      {"http://h/p?a=1?b=2", "http", "h", 0, "/p", "a=1?b=2"},
      {"http://h:99999/x", "http", "h", 0, "/x", ""},
  };
  for (const Case& c : cases) {
    const UrlParts parts = ParseUrl(c.url);
    EXPECT_EQ(parts.scheme, c.scheme) << c.url.toStdString();
    EXPECT_EQ(parts.host, c.host) << c.url.toStdString();
    EXPECT_EQ(parts.port, c.port) << c.url.toStdString();
    EXPECT_EQ(parts.path, c.path) << c.url.toStdString();
    EXPECT_EQ(parts.query, c.query) << c.url.toStdString();
  }
}

}  // namespace
