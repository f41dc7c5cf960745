#include "internet/feed.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QStringConverter>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QXmlStreamReader>
#include <atomic>
#include <memory>
#include <vector>

#include "shared/xmltags.h"

namespace news {

namespace {

constexpr int kMaxRedirects = 5;

bool IsWebScheme(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// One open element of the walk: an item, a field of the item just above it
// (its text is gathered, whatever it holds), or any other element.
struct FeedFrame {
  enum class Kind { Item, Field, Other } kind = Kind::Other;
  bool inField = false;  // inside a field: all text, no items
  qsizetype item = -1;   // the item's place in the list (Item, Field)
  int which = 0;         // which field (Field)
  QString text;          // its text so far (Field)
  bool seen[4] = {};     // which fields the item has had (Item)
};

constexpr const char* kFeedFields[4] = {"title", "description", "author", "link"};
constexpr int kAuthorField = 2;

QString& FeedField(FeedItem& item, int which) {
  switch (which) {
    case 0:
      return item.caption;
    case 1:
      return item.text;
    case 2:
      return item.author;
    default:
      return item.url;
  }
}

// Closes the innermost open element: a field keeps its text when it is the
// item's first of its name, an item turns its author's "&gt;" and "&lt;"
// back.
void CloseFeedFrame(std::vector<FeedFrame>& open, QList<FeedItem>& items) {
  FeedFrame frame = std::move(open.back());
  open.pop_back();
  if (frame.kind == FeedFrame::Kind::Field) {
    FeedFrame& owner = open.back();
    if (!owner.seen[frame.which]) {
      owner.seen[frame.which] = true;
      FeedField(items[frame.item], frame.which) = frame.text;
    }
  } else if (frame.kind == FeedFrame::Kind::Item && frame.seen[kAuthorField]) {
    QString& author = items[frame.item].author;
    author = author.replace(QLatin1String("&gt;"), QLatin1String(">"))
                 .replace(QLatin1String("&lt;"), QLatin1String("<"));
  }
}

}  // namespace

namespace {

// The walk over a reader; `stop`, when set from another thread, ends it.
FeedReading ReadFeedFrom(QXmlStreamReader& reader, const std::atomic<bool>* stop) {
  FeedReading reading;
  QList<FeedItem>& items = reading.items;
  // The elements open at the reader's place, innermost last; the walk keeps
  // its own stack, so a deep document costs memory, not the call stack.
  std::vector<FeedFrame> open;
  int sinceCheck = 0;
  while (!reader.atEnd()) {
    if (stop && ++sinceCheck == 4096) {
      sinceCheck = 0;
      if (stop->load(std::memory_order_relaxed)) break;
    }
    reader.readNext();
    if (reader.isStartElement()) {
      if (open.size() >= size_t(kMaxFeedDepth)) {
        reading.limitMet = true;
        break;
      }
      FeedFrame frame;
      const QStringView name = reader.name();
      if (!open.empty()) frame.inField = open.back().inField || open.back().kind == FeedFrame::Kind::Field;
      if (frame.inField) {
        // markup inside a field is part of its text
      } else if (name == QLatin1String("item")) {
        frame.kind = FeedFrame::Kind::Item;
        frame.item = items.size();
        items.append(FeedItem());
      } else if (!open.empty() && open.back().kind == FeedFrame::Kind::Item) {
        for (int which = 0; which < 4; ++which) {
          if (name != QLatin1String(kFeedFields[which])) continue;
          frame.kind = FeedFrame::Kind::Field;
          frame.item = open.back().item;
          frame.which = which;
        }
      }
      open.push_back(std::move(frame));
    } else if (reader.isEndElement()) {
      if (!open.empty()) CloseFeedFrame(open, items);
    } else if (reader.isCharacters()) {
      for (auto f = open.rbegin(); f != open.rend(); ++f) {
        if (f->kind != FeedFrame::Kind::Field) continue;
        f->text += reader.text();
        break;
      }
    }
  }
  // A fault (or a limit) ends the reading: what is open is closed as it
  // stands, so the items read before are kept.
  while (!open.empty()) CloseFeedFrame(open, items);
  return reading;
}

// The reading of a document: the start tags are bounded first, and the
// reader sees the text only up to a tag out of bounds. A document in UTF-16
// or UTF-32 is turned into text for the pass; any other encoding writes
// markup in single ASCII bytes, which the pass reads as they are.
FeedReading ReadFeedUntil(const QByteArray& document, const std::atomic<bool>* stop) {
  const std::optional<QStringConverter::Encoding> found = QStringConverter::encodingForData(document, u'<');
  const bool wide = found && *found != QStringConverter::Utf8 && *found != QStringConverter::Latin1 &&
                    *found != QStringConverter::System;
  if (wide) {
    QStringDecoder decode(*found);
    const QString text = decode(document);
    const std::optional<xmltags::TagOutOfBounds> tag = xmltags::FirstTagOutOfBounds(text);
    QXmlStreamReader reader(tag ? text.left(tag->offset) : text);
    FeedReading reading = ReadFeedFrom(reader, stop);
    reading.limitMet = reading.limitMet || tag.has_value();
    return reading;
  }
  const std::optional<xmltags::TagOutOfBounds> tag = xmltags::FirstTagOutOfBounds(document);
  QXmlStreamReader reader(tag ? document.left(tag->offset) : document);
  FeedReading reading = ReadFeedFrom(reader, stop);
  reading.limitMet = reading.limitMet || tag.has_value();
  return reading;
}

}  // namespace

FeedReading ReadFeed(const QByteArray& document) { return ReadFeedUntil(document, nullptr); }

QList<FeedItem> ParseFeed(const QByteArray& document) { return ReadFeed(document).items; }

QString FeedFailureText(FeedFailure failure, int httpStatus, qint64 maxBytes) {
  switch (failure) {
    case FeedFailure::None:
      return QString();
    case FeedFailure::NotAnAddress:
      return QStringLiteral(
          "adres kanału nie jest adresem internetowym (http lub https) ani pełną ścieżką pliku");
    case FeedFailure::File:
      return QStringLiteral("nie można odczytać pliku kanału");
    case FeedFailure::Timeout:
      return QStringLiteral("serwer nie odpowiedział w wyznaczonym czasie");
    case FeedFailure::HostNotFound:
      return QStringLiteral("nie znaleziono serwera o nazwie podanej w adresie");
    case FeedFailure::Refused:
      return QStringLiteral("serwer odmówił połączenia");
    case FeedFailure::Http:
      return QStringLiteral("serwer odpowiedział błędem HTTP %1").arg(httpStatus);
    case FeedFailure::Certificate:
      return QStringLiteral("certyfikat serwera został odrzucony");
    case FeedFailure::Redirect:
      return QStringLiteral("odrzucono przekierowanie pod inny adres");
    case FeedFailure::TooLarge:
      return QStringLiteral("kanał jest większy niż %1 MB").arg(maxBytes / (1024 * 1024));
    case FeedFailure::Network:
      return QStringLiteral("połączenie z serwerem nie powiodło się");
    case FeedFailure::Limit:
      return QStringLiteral(
          "dokument kanału przekracza granice czytnika (zbyt głębokie zagnieżdżenie albo zbyt długi znacznik "
          "lub znacznik o zbyt wielu atrybutach)");
  }
  return QString();
}

FeedLoadOptions& DefaultFeedLoadOptions() {
  static FeedLoadOptions options;
  return options;
}

bool IsWebAddress(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  return url.isValid() && IsWebScheme(url) && !url.host().isEmpty();
}

namespace {

std::optional<QByteArray> ReadFeedFile(const QString& path, const FeedLoadOptions& options,
                                       FeedFailure* failure = nullptr) {
  // A local file: an absolute path of an existing regular file.
  FeedFailure ignored = FeedFailure::None;
  FeedFailure& why = failure ? *failure : ignored;
  const QFileInfo info(path);
  why = FeedFailure::NotAnAddress;
  if (!info.isAbsolute()) return std::nullopt;
  why = FeedFailure::File;
  if (!info.isFile()) return std::nullopt;
  why = FeedFailure::TooLarge;
  if (info.size() > options.maxBytes) return std::nullopt;
  why = FeedFailure::File;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  why = FeedFailure::None;
  return file.read(options.maxBytes);
}

// Why a network reply ended without a feed: an HTTP error status first,
// then the kind of the connection's failure.
FeedFailure ReplyFailure(QNetworkReply* reply, int* httpStatus) {
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && status.toInt() >= 400) {
    *httpStatus = status.toInt();
    return FeedFailure::Http;
  }
  switch (reply->error()) {
    case QNetworkReply::HostNotFoundError:
      return FeedFailure::HostNotFound;
    case QNetworkReply::ConnectionRefusedError:
      return FeedFailure::Refused;
    case QNetworkReply::TimeoutError:
      return FeedFailure::Timeout;
    case QNetworkReply::SslHandshakeFailedError:
      return FeedFailure::Certificate;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
      return FeedFailure::Redirect;
    default:
      return FeedFailure::Network;
  }
}

}  // namespace

FeedLoad::FeedLoad(const QString& address, const FeedLoadOptions& options, QObject* parent)
    : QObject(parent), address_(address.trimmed()), options_(options) {}

FeedLoad::~FeedLoad() {
  // A load nobody waits for any more ends here, its connection with it.
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
    delete reply_;
  }
}

void FeedLoad::Start() {
  if (started_) return;
  started_ = true;
  if (!IsWebAddress(address_)) {
    // A file is read at once; its end is still told from the event loop,
    // like a web address's.
    failure_ = FeedFailure::NotAnAddress;
    if (!address_.isEmpty()) bytes_ = ReadFeedFile(address_, options_, &failure_);
    QTimer::singleShot(0, this, [this] { End(bytes_.has_value()); });
    return;
  }
  manager_ = new QNetworkAccessManager(this);
  QNetworkRequest request{QUrl(address_)};
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  if (!options_.extraCa.isEmpty()) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> ca = ssl.caCertificates();
    ca += options_.extraCa;
    ssl.setCaCertificates(ca);
    request.setSslConfiguration(ssl);
  }
  secure_ = QUrl(address_).scheme().toLower() == QLatin1String("https");
  reply_ = manager_->get(request);
  // The redirects are counted here: past the most allowed, the client
  // itself may end with the last redirect's empty reply and no error.
  connect(reply_, &QNetworkReply::redirected, this, [this, redirects = 0](const QUrl& target) mutable {
    // Only to the web, and never from an encrypted address to a plain one.
    const bool toSecure = target.scheme().toLower() == QLatin1String("https");
    if (++redirects > kMaxRedirects || !IsWebScheme(target) || (secure_ && !toSecure)) {
      Fail(FeedFailure::Redirect);
      return;
    }
    secure_ = toSecure;
    emit reply_->redirectAllowed();
  });
  connect(reply_, &QNetworkReply::readyRead, this, [this] {
    body_ += reply_->readAll();
    if (body_.size() > options_.maxBytes) Fail(FeedFailure::TooLarge);
  });
  connect(reply_, &QNetworkReply::finished, this, [this] {
    if (done_) return;
    // A redirect left unfollowed ends with its own status and no error; a
    // connection closed before any answer, with no status at all.
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply_->error() != QNetworkReply::NoError || status >= 300 || status == 0) {
      Fail(status >= 300 && status < 400 ? FeedFailure::Redirect : ReplyFailure(reply_, &httpStatus_));
      return;
    }
    body_ += reply_->readAll();
    if (body_.size() > options_.maxBytes) {
      Fail(FeedFailure::TooLarge);
      return;
    }
    bytes_ = std::move(body_);
    End(true);
  });
  limit_ = new QTimer(this);
  limit_->setSingleShot(true);
  connect(limit_, &QTimer::timeout, this, [this] { Fail(FeedFailure::Timeout); });
  limit_->start(options_.timeoutMs);
}

void FeedLoad::Fail(FeedFailure failure) {
  if (done_) return;
  failure_ = failure;
  bytes_.reset();
  End(false);
}

void FeedLoad::End(bool ok) {
  if (done_) return;
  done_ = true;
  if (ok) failure_ = FeedFailure::None;
  if (!ok) bytes_.reset();
  body_.clear();
  if (limit_) limit_->stop();
  if (reply_) {
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
  emit Finished();
}

// What the reading thread and the fetch share: the thread may outlive
// neither, as the fetch waits for it.
struct FeedFetch::Work {
  QByteArray bytes;
  std::atomic<bool> stop{false};
  FeedReading reading;
};

FeedFetch::FeedFetch(const QString& address, const FeedLoadOptions& options, QObject* parent)
    : QObject(parent), address_(address), options_(options) {}

FeedFetch::~FeedFetch() {
  if (!thread_) return;
  work_->stop = true;
  thread_->wait();
  delete thread_;
}

void FeedFetch::Start() {
  if (started_) return;
  started_ = true;
  load_ = new FeedLoad(address_, options_, this);
  connect(load_, &FeedLoad::Finished, this, &FeedFetch::Loaded);
  load_->Start();
}

void FeedFetch::Loaded() {
  FeedLoad* load = load_;
  load_ = nullptr;
  load->deleteLater();
  if (!load->Bytes()) {
    failure_ = load->Failure();
    httpStatus_ = load->HttpStatus();
    End();
    return;
  }
  work_ = std::make_shared<Work>();
  work_->bytes = *load->Bytes();
  std::shared_ptr<Work> work = work_;
  thread_ = QThread::create([work] { work->reading = ReadFeedUntil(work->bytes, &work->stop); });
  connect(thread_, &QThread::finished, this, &FeedFetch::Read);
  thread_->start();
}

void FeedFetch::Read() {
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  if (work_->reading.limitMet)
    failure_ = FeedFailure::Limit;
  else
    items_ = std::move(work_->reading.items);
  work_.reset();
  End();
}

void FeedFetch::End() {
  if (done_) return;
  done_ = true;
  emit Finished();
}

std::optional<QByteArray> LoadFeedBytes(const QString& address, const FeedLoadOptions& options,
                                        const QObject* owner) {
  if (!IsWebAddress(address.trimmed()))
    return address.trimmed().isEmpty() ? std::nullopt : ReadFeedFile(address.trimmed(), options);
  FeedLoad load(address, options);
  QEventLoop loop;
  QObject::connect(&load, &FeedLoad::Finished, &loop, &QEventLoop::quit);
  QPointer<const QObject> watched(owner);
  if (owner) QObject::connect(owner, &QObject::destroyed, &loop, [&] { load.Fail(); });
  load.Start();
  if (!load.Done()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (owner && !watched) return std::nullopt;
  return load.Bytes();
}

QList<FeedItem> LoadFeed(const QString& address, const QObject* owner) {
  const std::optional<QByteArray> bytes = LoadFeedBytes(address, DefaultFeedLoadOptions(), owner);
  if (!bytes) return {};
  return ParseFeed(*bytes);
}

}  // namespace news
