#pragma once
// The news feeds: loading a feed's bytes from a file or a web address, and
// reading its `item` elements.
//
// Loading: a local file path is read; an http or https address is fetched
// with the system's certificates verified, following at most five
// redirects, each to http or https. Any other address fails. The wait is a
// local event loop that takes no user input (the program repaints but does
// not respond, as a synchronous load), and it ends after the time limit, at
// the size cap, or when the owner given to the load is destroyed.
//
// Reading: every element named `item`, at any depth and without regard to
// its namespace, is one item in document order; of each, the first child of
// each name gives a field (title, description, author, link); the author's
// "&gt;" and "&lt;" are turned back. The reader fetches no DTD and no
// external entity; an undeclared or external entity ends the reading, and
// entity expansion stays within the reader's limit. A document that is not
// well formed keeps the items read before the fault.
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <optional>

class QObject;

namespace news {

struct FeedItem {
  QString caption;
  QString text;
  QString url;
  QString author;
};

QList<FeedItem> ParseFeed(const QByteArray& document);

struct FeedLoadOptions {
  int timeoutMs = 30000;
  qint64 maxBytes = 8 * 1024 * 1024;
  // Certificates trusted besides the system's ones (tests).
  QList<QSslCertificate> extraCa;
};

// The options every load of the program uses; tests shorten the limit and
// trust their loopback server here.
FeedLoadOptions& DefaultFeedLoadOptions();

// Whether the address is one the loader fetches over the network.
bool IsWebAddress(const QString& address);

// The bytes at the address, or none when it cannot be read within the
// limits. `owner`, when given, ends the wait when it is destroyed.
std::optional<QByteArray> LoadFeedBytes(const QString& address, const FeedLoadOptions& options,
                                        const QObject* owner = nullptr);

// Loads and reads a feed; an empty list when it cannot be loaded or holds
// no item.
QList<FeedItem> LoadFeed(const QString& address, const QObject* owner = nullptr);

}  // namespace news
