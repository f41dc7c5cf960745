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
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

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

QList<FeedItem> ParseFeed(const QByteArray& document) {
  QList<FeedItem> items;
  QXmlStreamReader reader(document);
  // The elements open at the reader's place, innermost last; the walk keeps
  // its own stack, so a deep document costs memory, not the call stack.
  std::vector<FeedFrame> open;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      if (open.size() >= size_t(kMaxFeedDepth)) break;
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
  // A fault (or the depth limit) ends the reading: what is open is closed
  // as it stands, so the items read before are kept.
  while (!open.empty()) CloseFeedFrame(open, items);
  return items;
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

std::optional<QByteArray> ReadFeedFile(const QString& path, const FeedLoadOptions& options) {
  // A local file: an absolute path of an existing regular file.
  const QFileInfo info(path);
  if (!info.isAbsolute() || !info.isFile()) return std::nullopt;
  if (info.size() > options.maxBytes) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.read(options.maxBytes);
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
    bytes_ = address_.isEmpty() ? std::nullopt : ReadFeedFile(address_, options_);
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
  connect(reply_, &QNetworkReply::redirected, this, [this](const QUrl& target) {
    // Only to the web, and never from an encrypted address to a plain one.
    const bool toSecure = target.scheme().toLower() == QLatin1String("https");
    if (!IsWebScheme(target) || (secure_ && !toSecure)) {
      Fail();
      return;
    }
    secure_ = toSecure;
    emit reply_->redirectAllowed();
  });
  connect(reply_, &QNetworkReply::readyRead, this, [this] {
    body_ += reply_->readAll();
    if (body_.size() > options_.maxBytes) Fail();
  });
  connect(reply_, &QNetworkReply::finished, this, [this] {
    if (done_) return;
    const bool ok = reply_->error() == QNetworkReply::NoError;
    if (ok) body_ += reply_->readAll();
    if (!ok || body_.size() > options_.maxBytes) {
      Fail();
      return;
    }
    bytes_ = std::move(body_);
    End(true);
  });
  limit_ = new QTimer(this);
  limit_->setSingleShot(true);
  connect(limit_, &QTimer::timeout, this, [this] { Fail(); });
  limit_->start(options_.timeoutMs);
}

void FeedLoad::Fail() {
  bytes_.reset();
  End(false);
}

void FeedLoad::End(bool ok) {
  if (done_) return;
  done_ = true;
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
