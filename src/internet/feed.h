#pragma once
// The news feeds: loading a feed's bytes from a file or a web address, and
// reading its `item` elements.
//
// Loading: a local file path is read; an http or https address is fetched
// with the system's certificates verified, following at most five
// redirects, each to http or https and never from https to http. Any other
// address fails, and so does a web load that does not end in a 2xx status.
// A load (FeedLoad) runs beside the program: its owner learns of the end by
// a signal, the window takes input meanwhile, and deleting the load drops
// it with its connection. It ends after the time limit, at the size cap, or
// at the reply's end. LoadFeedBytes waits for one in a local event loop
// that takes no user input (for the web page window).
//
// Reading: every element named `item`, at any depth and without regard to
// its namespace, is one item in document order; of each, the first child of
// each name gives a field (title, description, author, link); the author's
// "&gt;" and "&lt;" are turned back. The reader fetches no DTD and no
// external entity, and an internal DTD subset is refused (no entity or
// attribute default of the document's own is ever read); an undeclared
// entity ends the reading. A document that declares an encoding other
// than UTF-8 is decoded before the bounds are checked. A document that is
// not well formed, nested deeper than kMaxFeedDepth elements, or out of the
// bounds of shared/xmltags.h (found by a linear pass before the reader sees
// the text), keeps the items read before the fault; a NUL anywhere is a
// fault before any item. The reader keeps its
// own stack of open elements: it does not recurse.
//
// A fetch (FeedFetch) is a load followed by the reading in a thread of its
// own, so that no document, however made, holds the window while it is
// read. An empty body, a document that is not well formed anywhere or holds
// a NUL (whatever items stand before the fault), and a web page without
// items are a failed fetch with its reason. A compressed reply that
// inflates beyond the size cap is TooLarge, or Inflate where the network
// layer stops it first (which it reports as it reports a broken one).
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QThread>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QUrl;

namespace news {

constexpr int kMaxFeedDepth = 256;

struct FeedItem {
  QString caption;
  QString text;
  QString url;
  QString author;
};

// The items of a document, and whether a limit of the reader (the depth,
// the bounds of shared/xmltags.h) ended the reading before the document's
// end; otherwise whether a fault did (a document not well formed, an
// encoding the reader does not know), and whether the root element is a
// web page's `html`.
struct FeedReading {
  QList<FeedItem> items;
  bool limitMet = false;
  bool fault = false;
  bool page = false;
};
FeedReading ReadFeed(const QByteArray& document);
// The items of ReadFeed.
QList<FeedItem> ParseFeed(const QByteArray& document);

// Why a fetch brought no items.
enum class FeedFailure {
  None,
  NotAnAddress,  // neither an http or https address nor an absolute file path
  File,          // the file cannot be read
  Timeout,       // no answer within the time limit
  HostNotFound,  // the server's name does not resolve
  Refused,       // the server refuses the connection
  Http,          // an HTTP error status
  Certificate,   // the server's certificate is refused
  Redirect,      // a redirect that is not followed
  TooLarge,      // a reply above the size cap
  FileTooLarge,  // a file above the size cap
  Network,       // any other failure of the connection
  Inflate,       // a compressed body beyond the size cap unpacked, or broken
  Limit,         // the reader's limits refused the document
  Empty,         // the reply (or the file) holds nothing
  NotAFeed,      // no item in a document that is not well formed or is a web page
};
// The Polish reason, to follow "Nie można pobrać kanału ...: ".
// `httpStatus` for FeedFailure::Http, `maxBytes` for FeedFailure::TooLarge,
// FileTooLarge and Inflate.
QString FeedFailureText(FeedFailure failure, int httpStatus, qint64 maxBytes);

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

// One load of the bytes at an address. Start() begins it; Finished is
// emitted once, always from the event loop (never inside Start), with
// Bytes() then holding the bytes, or none when they cannot be read within
// the limits. Deleting the load before its end drops it.
class FeedLoad : public QObject {
  Q_OBJECT
 public:
  FeedLoad(const QString& address, const FeedLoadOptions& options, QObject* parent = nullptr);
  ~FeedLoad() override;
  void Start();
  // Ends the load now, without bytes.
  void Fail(FeedFailure failure = FeedFailure::Network);
  bool Done() const { return done_; }
  const std::optional<QByteArray>& Bytes() const { return bytes_; }
  // Why there are no bytes (None while there are).
  FeedFailure Failure() const { return failure_; }
  int HttpStatus() const { return httpStatus_; }

 signals:
  void Finished();

 private:
  void End(bool ok);
  // Requests `url`, one step of the chain of redirects.
  void Get(const QUrl& url);
  void Answered();

  QString address_;
  FeedLoadOptions options_;
  QNetworkAccessManager* manager_ = nullptr;
  QNetworkReply* reply_ = nullptr;
  QTimer* limit_ = nullptr;
  QByteArray body_;
  std::optional<QByteArray> bytes_;
  FeedFailure failure_ = FeedFailure::None;
  int httpStatus_ = 0;
  int redirects_ = 0;
  bool secure_ = false;
  bool started_ = false;
  bool done_ = false;
};

// One fetch of a feed: the load, then the reading in a thread beside the
// window. Start() begins it; Finished is emitted once, from the event loop,
// with Items() or Failure() then telling the end. Deleting the fetch drops
// its load, or tells its reading to stop and leaves it: the deleting thread
// never waits for a reading, which ends by itself and frees what it holds,
// its result going nowhere.
class FeedFetch : public QObject {
  Q_OBJECT
 public:
  FeedFetch(const QString& address, const FeedLoadOptions& options, QObject* parent = nullptr);
  ~FeedFetch() override;
  void Start();
  bool Done() const { return done_; }
  const QList<FeedItem>& Items() const { return items_; }
  FeedFailure Failure() const { return failure_; }
  QString FailureText() const { return FeedFailureText(failure_, httpStatus_, options_.maxBytes); }

 signals:
  void Finished();

 private:
  struct Work;
  void Loaded();
  void Read();
  void End();

  QString address_;
  FeedLoadOptions options_;
  FeedLoad* load_ = nullptr;
  QPointer<QThread> thread_;
  std::shared_ptr<Work> work_;
  QList<FeedItem> items_;
  FeedFailure failure_ = FeedFailure::None;
  int httpStatus_ = 0;
  bool started_ = false;
  bool done_ = false;
};

// The bytes at the address, or none when it cannot be read within the
// limits. `owner`, when given, ends the wait when it is destroyed.
std::optional<QByteArray> LoadFeedBytes(const QString& address, const FeedLoadOptions& options,
                                        const QObject* owner = nullptr);

// Loads and reads a feed; an empty list when it cannot be loaded or holds
// no item.
QList<FeedItem> LoadFeed(const QString& address, const QObject* owner = nullptr);

}  // namespace news
