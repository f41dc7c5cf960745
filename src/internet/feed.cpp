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

#include "internet/boundedread.h"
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
  bool rooted = false;
  while (!reader.atEnd()) {
    // Every token is bounded in its cost, so a dropped reading looking at
    // its flag before each ends within moments.
    if (stop && stop->load(std::memory_order_relaxed)) return reading;
    reader.readNext();
    if (reader.isStartElement()) {
      if (open.size() >= size_t(kMaxFeedDepth)) {
        reading.limitMet = true;
        break;
      }
      FeedFrame frame;
      const QStringView name = reader.name();
      if (!rooted) {
        rooted = true;
        reading.page = name.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0;
      }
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
  reading.fault = reader.hasError() && !reading.limitMet;
  while (!open.empty()) CloseFeedFrame(open, items);
  return reading;
}

// The reading of a text: the start tags are bounded first, and the reader
// sees the text only up to a tag out of bounds.
template <typename Document>
FeedReading ReadBounded(const Document& document, const std::atomic<bool>* stop) {
  const std::optional<xmltags::TagOutOfBounds> tag = xmltags::FirstTagOutOfBounds(document);
  QXmlStreamReader reader(tag ? document.left(tag->offset) : document);
  FeedReading reading = ReadFeedFrom(reader, stop);
  reading.limitMet = reading.limitMet || tag.has_value();
  if (reading.limitMet) reading.fault = false;
  return reading;
}

// Where the XML declaration at `from` ends (just past its "?>") and the
// encoding it names (empty when it names none); nullopt when there is no
// declaration. `*unreadable` is set for a declaration whose encoding
// cannot be made out.
std::optional<std::pair<qsizetype, QByteArray>> XmlDeclaration(const QByteArray& document, qsizetype from,
                                                               bool* unreadable) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  if (!QByteArrayView(document).sliced(from).startsWith("<?xml") || document.size() <= from + 5 ||
      !space(document[from + 5]))
    return std::nullopt;
  const qsizetype end = document.indexOf("?>", from);
  if (end < 0) return std::nullopt;
  const QByteArrayView declaration = QByteArrayView(document).sliced(from, end - from);
  const qsizetype named = declaration.indexOf("encoding");
  if (named < 0) return std::pair<qsizetype, QByteArray>(end + 2, QByteArray());
  qsizetype i = named + 8;
  while (i < declaration.size() && space(declaration[i])) ++i;
  if (i == declaration.size() || declaration[i] != '=') {
    *unreadable = true;
    return std::nullopt;
  }
  ++i;
  while (i < declaration.size() && space(declaration[i])) ++i;
  const char quote = i < declaration.size() ? declaration[i] : '\0';
  const qsizetype close = quote == '"' || quote == '\'' ? declaration.indexOf(quote, i + 1) : -1;
  if (close < 0) {
    *unreadable = true;
    return std::nullopt;
  }
  return std::pair<qsizetype, QByteArray>(end + 2, declaration.sliced(i + 1, close - i - 1).toByteArray());
}

// The reading of a document. A document in UTF-16 or UTF-32 is turned into
// text first. One that declares an encoding other than UTF-8 is decoded
// here too (UTF-7 or the EBCDIC family write markup in other bytes than
// ASCII's): the pass and the reader then see the same text, and no encoding
// can hide a tag from the pass. UTF-8 writes markup in single ASCII bytes,
// which the pass reads as they are.
FeedReading ReadFeedUntil(const QByteArray& document, const std::atomic<bool>* stop) {
  // A NUL is no character of XML; the reader would end the text there
  // without a word, cutting the item it stands in.
  FeedReading refused;
  refused.fault = true;
  const std::optional<QStringConverter::Encoding> found = QStringConverter::encodingForData(document, u'<');
  const bool wide = found && *found != QStringConverter::Utf8 && *found != QStringConverter::Latin1 &&
                    *found != QStringConverter::System;
  if (wide) {
    QStringDecoder decode(*found);
    const QString text = decode(document);
    if (text.contains(QChar(0))) return refused;
    return ReadBounded(text, stop);
  }
  if (document.contains('\0')) return refused;
  const qsizetype bom = document.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  bool unreadable = false;
  const std::optional<std::pair<qsizetype, QByteArray>> declaration =
      XmlDeclaration(document, bom, &unreadable);
  if (unreadable) return refused;
  const QByteArray name = declaration ? declaration->second.trimmed().toLower() : QByteArray();
  if (name.isEmpty() || name == "utf-8" || name == "utf8") return ReadBounded(document, stop);
  QStringDecoder decode(name.constData());
  if (!decode.isValid()) return refused;
  const qsizetype rest = declaration->first;
  QString text = QString::fromUtf8(QByteArrayView(document).sliced(bom, rest - bom));
  const qsizetype declared = text.size();
  text += decode(QByteArrayView(document).sliced(rest));
  // Bytes the encoding does not hold end the reading there, as they end
  // the reader's own decoding.
  if (decode.hasError()) {
    const qsizetype bad = text.indexOf(QChar::ReplacementCharacter, declared);
    if (bad >= 0) text.truncate(bad);
  }
  if (text.contains(QChar(0))) return refused;
  return ReadBounded(text, stop);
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
    case FeedFailure::FileTooLarge:
      return QStringLiteral("kanał jest większy niż %1 MB").arg(maxBytes / (1024 * 1024));
    case FeedFailure::TooLarge:
      return QStringLiteral("odpowiedź serwera jest zbyt duża (kanał jest większy niż %1 MB)")
          .arg(maxBytes / (1024 * 1024));
    case FeedFailure::Network:
      return QStringLiteral("połączenie z serwerem nie powiodło się");
    case FeedFailure::Inflate:
      return QStringLiteral(
                 "odpowiedź serwera jest zbyt duża (po rozpakowaniu ponad %1 MB) albo jej spakowana treść "
                 "jest "
                 "uszkodzona")
          .arg(maxBytes / (1024 * 1024));
    case FeedFailure::Limit:
      return QStringLiteral(
          "dokument kanału przekracza granice czytnika (zbyt głębokie zagnieżdżenie albo zbyt długi znacznik "
          "lub znacznik o zbyt wielu atrybutach)");
    case FeedFailure::Empty:
      return QStringLiteral("serwer nie przysłał treści kanału (pusta odpowiedź)");
    case FeedFailure::NotAFeed:
      return QStringLiteral(
          "odpowiedź nie jest kanałem informacji (strona WWW albo niepoprawny dokument XML)");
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
  why = FeedFailure::FileTooLarge;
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
    case QNetworkReply::UnknownContentError:
      // The network layer stops a body that inflates far beyond its
      // compressed size and the bound (a decompression bomb) with the same
      // error and words as a compressed body it cannot unpack.
      if (reply->errorString().startsWith(QLatin1String("Decompression failed"))) return FeedFailure::Inflate;
      return FeedFailure::Network;
    default:
      return FeedFailure::Network;
  }
}

// Ends a reply's connection before the reply is deleted. One that met an
// error already is past aborting (the network layer warns of a second
// error then): its deletion drops the connection.
void Drop(QNetworkReply* reply) {
  if (reply->error() == QNetworkReply::NoError) reply->abort();
}

}  // namespace

FeedLoad::FeedLoad(const QString& address, const FeedLoadOptions& options, QObject* parent)
    : QObject(parent), address_(address.trimmed()), options_(options) {}

FeedLoad::~FeedLoad() {
  // A load nobody waits for any more ends here, its connection with it.
  if (reply_) {
    reply_->disconnect(this);
    Drop(reply_);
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
  secure_ = QUrl(address_).scheme().toLower() == QLatin1String("https");
  limit_ = new QTimer(this);
  limit_->setSingleShot(true);
  connect(limit_, &QTimer::timeout, this, [this] { Fail(FeedFailure::Timeout); });
  limit_->start(options_.timeoutMs);
  Get(QUrl(address_));
}

void FeedLoad::Get(const QUrl& url) {
  QNetworkRequest request{url};
  // The redirects are followed here, one request each: the client's own
  // following ends a chain of two or more as a success without a body.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  // A compressed body is unpacked within the size cap: one that inflates
  // beyond it many times its own size is stopped there.
  request.setDecompressedSafetyCheckThreshold(options_.maxBytes);
  if (!options_.extraCa.isEmpty()) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> ca = ssl.caCertificates();
    ca += options_.extraCa;
    ssl.setCaCertificates(ca);
    request.setSslConfiguration(ssl);
  }
  body_.clear();
  reply_ = manager_->get(request);
  // The connection waits while a piece is unread: a server that sends
  // without end fills no more than that between two readings.
  reply_->setReadBufferSize(boundedread::kPieceBytes);
  connect(reply_, &QNetworkReply::readyRead, this, [this] {
    if (!boundedread::Append(*reply_, body_, options_.maxBytes)) Fail(FeedFailure::TooLarge);
  });
  // A body that inflates beyond the cap is stopped by the network layer
  // with an error, but while the server keeps its connection open the
  // reply then never ends (the read buffer holds the rest back): the load
  // ends at that error, not at the reply's end or its time limit.
  connect(reply_, &QNetworkReply::errorOccurred, this, [this] {
    if (reply_ && ReplyFailure(reply_, &httpStatus_) == FeedFailure::Inflate) Fail(FeedFailure::Inflate);
  });
  connect(reply_, &QNetworkReply::finished, this, &FeedLoad::Answered);
}

void FeedLoad::Answered() {
  if (done_) return;
  // A connection closed before any answer ends with no status at all; only
  // a final 2xx status brings the feed.
  const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply_->error() == QNetworkReply::NoError && status >= 300 && status < 400) {
    const QUrl location = reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    const QUrl target = reply_->url().resolved(location);
    // Only to the web, and never from an encrypted address to a plain one;
    // a loop ends at the most allowed.
    const bool toSecure = target.scheme().toLower() == QLatin1String("https");
    if (location.isEmpty() || ++redirects_ > kMaxRedirects || !IsWebScheme(target) ||
        target.host().isEmpty() || (secure_ && !toSecure)) {
      Fail(FeedFailure::Redirect);
      return;
    }
    secure_ = toSecure;
    QNetworkReply* answered = reply_;
    reply_ = nullptr;
    answered->disconnect(this);
    answered->deleteLater();
    Get(target);
    return;
  }
  if (reply_->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
    Fail(ReplyFailure(reply_, &httpStatus_));
    return;
  }
  if (!boundedread::Append(*reply_, body_, options_.maxBytes)) {
    Fail(FeedFailure::TooLarge);
    return;
  }
  bytes_ = std::move(body_);
  End(true);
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
    Drop(reply);
    reply->deleteLater();
  }
  emit Finished();
}

// What the reading thread and the fetch share: whichever ends last frees
// it, so a fetch deleted during its reading leaves the thread what it
// reads.
struct FeedFetch::Work {
  QByteArray bytes;
  std::atomic<bool> stop{false};
  FeedReading reading;
};

FeedFetch::FeedFetch(const QString& address, const FeedLoadOptions& options, QObject* parent)
    : QObject(parent), address_(address), options_(options) {}

FeedFetch::~FeedFetch() {
  // The reading stops at its next token and its thread frees itself (its
  // end deletes it from the event loop); nothing here waits for it.
  if (work_) work_->stop = true;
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
  if (!load->Bytes() || load->Bytes()->isEmpty()) {
    failure_ = load->Bytes() ? FeedFailure::Empty : load->Failure();
    httpStatus_ = load->HttpStatus();
    End();
    return;
  }
  work_ = std::make_shared<Work>();
  work_->bytes = *load->Bytes();
  std::shared_ptr<Work> work = work_;
  thread_ = QThread::create([work] { work->reading = ReadFeedUntil(work->bytes, &work->stop); });
  // Its name tells the reading among the process's threads (in top, a
  // debugger, the tests that watch the program).
  thread_->setObjectName(QStringLiteral("feed reading"));
  connect(thread_, &QThread::finished, this, &FeedFetch::Read);
  connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
  thread_->start();
}

void FeedFetch::Read() {
  thread_ = nullptr;
  const FeedReading& reading = work_->reading;
  // A document not well formed anywhere is no feed, however many items
  // stood before its fault: the last of them may be cut.
  if (reading.limitMet)
    failure_ = FeedFailure::Limit;
  else if (reading.fault || (reading.items.isEmpty() && reading.page))
    failure_ = FeedFailure::NotAFeed;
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
