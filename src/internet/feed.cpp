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

void ReadChildren(QXmlStreamReader& reader, QList<FeedItem>& items, FeedItem* item);

// Reads one item, from its start element to its end; items nested in it
// are listed after it.
void ReadItem(QXmlStreamReader& reader, QList<FeedItem>& items) {
  const qsizetype at = items.size();
  items.append(FeedItem());
  FeedItem item;
  ReadChildren(reader, items, &item);
  items[at] = item;
}

// The children of the current element up to its end. Of an item's own
// children the first of each name gives a field; every other element is
// searched for items.
void ReadChildren(QXmlStreamReader& reader, QList<FeedItem>& items, FeedItem* item) {
  bool hasTitle = false, hasText = false, hasAuthor = false, hasLink = false;
  while (reader.readNextStartElement()) {
    const QStringView name = reader.name();
    if (name == QLatin1String("item")) {
      ReadItem(reader, items);
      continue;
    }
    bool* seen = nullptr;
    QString* field = nullptr;
    if (item) {
      if (name == QLatin1String("title")) {
        seen = &hasTitle;
        field = &item->caption;
      } else if (name == QLatin1String("description")) {
        seen = &hasText;
        field = &item->text;
      } else if (name == QLatin1String("author")) {
        seen = &hasAuthor;
        field = &item->author;
      } else if (name == QLatin1String("link")) {
        seen = &hasLink;
        field = &item->url;
      }
    }
    if (!field) {
      ReadChildren(reader, items, nullptr);
      continue;
    }
    const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    if (!*seen) {
      *seen = true;
      *field = text;
    }
  }
  if (item && hasAuthor)
    item->author = item->author.replace(QLatin1String("&gt;"), QLatin1String(">"))
                       .replace(QLatin1String("&lt;"), QLatin1String("<"));
}

}  // namespace

QList<FeedItem> ParseFeed(const QByteArray& document) {
  QList<FeedItem> items;
  QXmlStreamReader reader(document);
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == QLatin1String("item")) ReadItem(reader, items);
  }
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

std::optional<QByteArray> LoadFeedBytes(const QString& address, const FeedLoadOptions& options,
                                        const QObject* owner) {
  const QString trimmed = address.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  if (!IsWebAddress(trimmed)) {
    // A local file: an absolute path of an existing regular file.
    const QFileInfo info(trimmed);
    if (!info.isAbsolute() || !info.isFile()) return std::nullopt;
    if (info.size() > options.maxBytes) return std::nullopt;
    QFile file(trimmed);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.read(options.maxBytes);
  }

  QNetworkAccessManager manager;
  QNetworkRequest request{QUrl(trimmed)};
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  if (!options.extraCa.isEmpty()) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> ca = ssl.caCertificates();
    ca += options.extraCa;
    ssl.setCaCertificates(ca);
    request.setSslConfiguration(ssl);
  }
  QNetworkReply* reply = manager.get(request);
  QEventLoop loop;
  QByteArray body;
  bool tooLarge = false;
  QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
    if (IsWebScheme(target)) emit reply->redirectAllowed();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    body += reply->readAll();
    if (body.size() > options.maxBytes) {
      tooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer limit;
  limit.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    reply->abort();
  });
  QPointer<const QObject> watched(owner);
  if (owner) QObject::connect(owner, &QObject::destroyed, &loop, [&] { reply->abort(); });
  limit.start(options.timeoutMs);
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  limit.stop();
  if (!tooLarge && reply->error() == QNetworkReply::NoError) body += reply->readAll();
  const bool failed = tooLarge || timedOut || reply->error() != QNetworkReply::NoError ||
                      (owner && !watched) || body.size() > options.maxBytes;
  delete reply;
  if (failed) return std::nullopt;
  return body;
}

QList<FeedItem> LoadFeed(const QString& address, const QObject* owner) {
  const std::optional<QByteArray> bytes = LoadFeedBytes(address, DefaultFeedLoadOptions(), owner);
  if (!bytes) return {};
  return ParseFeed(*bytes);
}

}  // namespace news
