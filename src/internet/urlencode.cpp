/*
 * Splits URLs and builds form bodies. A value added with encoding goes through UrlEncode, which
 * swaps letters, turns the text into Windows-1250 bytes and escapes them. GetVariablesString joins
 * the stored items and swaps letters over the result, which leaves encoded values alone because
 * they are plain ASCII by then.
 */
#include "internet/urlencode.h"

#include <QByteArray>

#include "platform/codepage.h"
#include "shared/text.h"

UrlParts ParseUrl(const QString& url) {
  UrlParts parts;
  QString rest = url;
  const qsizetype schemeEnd = url.indexOf(QLatin1String("://"));
  if (schemeEnd >= 0) {
    parts.scheme = url.left(schemeEnd);
    rest = url.mid(schemeEnd + 3);
  }
  const qsizetype colon = rest.indexOf(QLatin1Char(':'));
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  if (colon >= 0 && (slash < 0 || colon < slash)) {
    // The port is read only when the colon comes before a slash; a URL
    // without any slash keeps its colon in the host below.
    if (slash >= 0) {
      parts.host = rest.left(colon);
      // For "host:8080/a" the colon is at 4 and the slash at 9, so four characters are read. The
      // limit of five digits keeps toInt from overflowing; a port such as 70000 passes it, fails
      // the check below and leaves the port 0.
      const QString portText = rest.mid(colon + 1, slash - colon - 1);
      bool digits = !portText.isEmpty() && portText.size() <= 5;
      for (const QChar c : portText) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
      const int port = digits ? portText.toInt() : 0;
      if (port <= 65535) parts.port = port;
    }
  } else if (slash >= 0) {
    parts.host = rest.left(slash);
  }
  if (slash < 0) {
    parts.host = rest;
    parts.path = QStringLiteral("/");
    return parts;
  }
  const QString tail = rest.mid(slash);
  const qsizetype question = tail.indexOf(QLatin1Char('?'));
  if (question >= 0) {
    parts.path = tail.left(question);
    parts.query = tail.mid(question + 1);
  } else {
    parts.path = tail;
  }
  return parts;
}

QString UrlEncode(QString& text) {
  text = ConvertPolishChars(text, false);
  const QByteArray bytes = platform::EncodeCp1250(text);
  QString encoded;
  encoded.reserve(bytes.size() * 3);
  static const char kHex[] = "0123456789ABCDEF";
  for (const char byte : bytes) {
    // Codes above 127 may be negative as plain char and would index kHex out of range. Code B1
    // gives "%B1".
    const auto code = static_cast<unsigned char>(byte);
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) {
      encoded.append(QLatin1Char(static_cast<char>(code)));
    } else {
      encoded.append(QLatin1Char('%'));
      encoded.append(QLatin1Char(kHex[code >> 4]));
      encoded.append(QLatin1Char(kHex[code & 0x0F]));
    }
  }
  return encoded;
}

void cUrlVars::Add(const QString& name, QString& value, bool encode) {
  items_.append(name + QLatin1Char('=') + (encode ? UrlEncode(value) : value));
}

void cUrlVars::Add(const QString& name, const QString& value, bool encode) {
  QString copy = value;
  // The named copy picks the overload taking a non-const reference, so this does not call itself
  // and the letter swap stays in the copy.
  Add(name, copy, encode);
}

QString cUrlVars::GetVariablesString() const {
  return ConvertPolishChars(items_.join(QLatin1Char('&')), false);
}
