/*
 * Shows one HTML page in a text browser under a toolbar. Navigate gets the bytes through the feed
 * loader or from a local file, decodes them and keeps the page's address in current_. LinkClicked
 * resolves each clicked link against that address and sends web links back through Navigate, so
 * both kinds of opening share one path.
 */
#include "internet/siteshow.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QResizeEvent>
#include <QStringDecoder>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <optional>

#include "internet/feed.h"
#include "shared/guard.h"

namespace {

constexpr int kToolbarHeight = 42;  // 630 twips

// The charset comes from a byte order mark or the page's meta tag. UTF-8 steps in when the page
// names an encoding Qt has no decoder for.
QString HtmlText(const QByteArray& bytes) {
  QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
  if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
  return decoder.decode(bytes);
}

bool IsWebUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

}  // namespace

SiteShow::SiteShow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SiteShow"));
  setWindowTitle(QStringLiteral("Strona"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  resize(545, 350);

  Toolbar_main = new QToolBar(this);
  Toolbar_main->setObjectName(QStringLiteral("Toolbar_main"));
  Toolbar_main->setGeometry(0, 0, width(), kToolbarHeight);
  Toolbar_main->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ButtonCloseWindow = Toolbar_main->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                              QStringLiteral("Zamknij to okno"));
  ButtonCloseWindow->setObjectName(QStringLiteral("ButtonCloseWindow"));
  connect(ButtonCloseWindow, &QAction::triggered, this, [this] { reject(); });

  Site = new QTextBrowser(this);
  Site->setObjectName(QStringLiteral("Site"));
  // Without this the browser would load a clicked link itself, past the http/https test in
  // LinkClicked.
  Site->setOpenLinks(false);
  Site->setOpenExternalLinks(false);
  // No context menu, no selection and so nothing to drag.
  Site->setContextMenuPolicy(Qt::NoContextMenu);
  Site->viewport()->setContextMenuPolicy(Qt::NoContextMenu);
  Site->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  Site->setAcceptDrops(false);
  Site->setGeometry(0, kToolbarHeight, width(), height() - kToolbarHeight);
  connect(Site, &QTextBrowser::anchorClicked, this, Guarded([this](const QUrl& link) { LinkClicked(link); }));
}

void SiteShow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Toolbar_main->setGeometry(0, 0, width(), kToolbarHeight);
  // A window lower than the toolbar would give a negative height, so the browser shrinks to 0
  // instead.
  Site->setGeometry(0, kToolbarHeight, width(), std::max(0, height() - kToolbarHeight));
}

bool SiteShow::Navigate(const QString& address) {
  std::optional<QByteArray> bytes;
  QUrl url;
  if (news::IsWebAddress(address)) {
    url = QUrl(address.trimmed());
    bytes = news::LoadFeedBytes(address, news::DefaultFeedLoadOptions(), this);
  } else {
    // A relative path is refused, so the result does not depend on the working directory.
    const QFileInfo info(address);
    if (!info.isAbsolute() || !info.isFile()) return false;
    url = QUrl::fromLocalFile(info.absoluteFilePath());
    QFile file(info.absoluteFilePath());
    // A file longer than maxBytes is cut at that length and still shown; an empty one shows a
    // blank page and counts as success.
    if (file.open(QIODevice::ReadOnly)) bytes = file.read(news::DefaultFeedLoadOptions().maxBytes);
  }
  if (!bytes) return false;
  current_ = url;
  Site->document()->setBaseUrl(url);
  Site->setHtml(HtmlText(*bytes));
  return true;
}

// On a page read from disk a relative link resolves to a file address and is ignored. When loading
// fails, the old page stays.
void SiteShow::LinkClicked(const QUrl& link) {
  const QUrl target = current_.resolved(link);
  if (IsWebUrl(target)) Navigate(target.toString());
}
