#pragma once
// URL splitting and form encoding for the requests the program sends to
// outside services. The program's text is Windows-1250 while the services
// read Polish letters as ISO-8859-2: before a value is encoded, the six
// letters whose codes differ between the two (ą ś ź Ą Ś Ź) are swapped to
// the Windows-1250 characters that carry their ISO-8859-2 codes.
#include <QString>
#include <QStringList>

struct UrlParts {
  QString scheme;  // "" when the URL has none
  QString host;
  qint32 port = 0;  // 0 when the URL names none
  QString path;     // begins with "/" when the URL has a path part
  QString query;    // the text after "?", "" when none
};

// Splits a URL: the scheme before "://"; the host up to the first ":" when
// that colon comes before the first "/" (the digits between them are the
// port), else up to the first "/"; a URL without "/" is all host with the
// path "/". A ":" inside the path is no port separator.
UrlParts ParseUrl(const QString& url);

// Percent-encodes one value: the letter swap (written back into `text`,
// callers see the swapped letters afterwards), then every character but
// 0-9, A-Z and a-z as "%" and its Windows-1250 code in two upper-case hex
// digits ("?" for a character Windows-1250 cannot hold). No "+".
QString UrlEncode(QString& text);

// Builder of a form body: name=value items joined by "&".
class cUrlVars {
 public:
  void Clear() { items_.clear(); }
  // The name is never encoded; with `encode` the value goes through
  // UrlEncode, which leaves the caller's variable swapped.
  void Add(const QString& name, QString& value, bool encode);
  void Add(const QString& name, const QString& value, bool encode);
  // The items joined by "&" ("" when empty), with the letter swap over the
  // whole text, so values added without encoding go out as ISO-8859-2.
  QString GetVariablesString() const;

 private:
  QStringList items_;
};
