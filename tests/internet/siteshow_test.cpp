/*
 * Opens a locally written page in a SiteShow window and checks what the user can do with it: read
 * it, follow an http link inside the window and close it, but get no menu, no selection and no
 * file link. The loopback server supplies the page behind the http link, so its reply is set
 * before that link is followed. The steps share one window and depend on their order: the page
 * loaded by Navigate has to stay in place until the http link replaces it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include "internet/siteshow.h"
#include "support/loopbackserver.h"
#include "support/mouseat.h"
#include "support/testsupport.h"

namespace {

// Sends the event straight to the widget, with the global position worked out from the local one.
// `held` is the set of buttons down after the event: left for the press and the move, none for the
// release.
void SiteMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton, held,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

TEST(SiteShowWindow, ShowsAPageWithoutMenuSelectionOrForeignLinks) {
  LoopbackServer server;
  ASSERT_TRUE(server.Start());
  server.SetReply(
      "HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
      "<html><body><p>Strona z sieci</p></body></html>");
  const QString path = testsupport::TempDir(QStringLiteral("site")) + QStringLiteral("/strona.html");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QStringLiteral("<html><body><p>Akapit zażółć</p><p><a href=\"%1/dalej.html\">dalej</a> "
                            "<a href=\"file:///etc/passwd\">plik</a></p></body></html>")
                 .arg(server.BaseUrl())
                 .toUtf8());
  file.close();

  SiteShow window;
  window.show();
  ASSERT_TRUE(window.Navigate(path));
  EXPECT_TRUE(window.Site->toPlainText().contains(QStringLiteral("Akapit zażółć")));

  // No context menu: a right click opens nothing.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20),
                         window.Site->viewport()->mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(window.Site->viewport(), &menu);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  // A drag across the text selects nothing.
  QWidget* viewport = window.Site->viewport();
  SiteMouse(viewport, QEvent::MouseButtonPress, QPoint(5, 10), Qt::LeftButton);
  SiteMouse(viewport, QEvent::MouseMove, QPoint(150, 30), Qt::LeftButton);
  SiteMouse(viewport, QEvent::MouseButtonRelease, QPoint(150, 30), Qt::NoButton);
  EXPECT_FALSE(window.Site->textCursor().hasSelection());

  // A link to a file does nothing; an http link is followed in the window.
  emit window.Site->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
  EXPECT_TRUE(window.Site->toPlainText().contains(QStringLiteral("Akapit")));
  emit window.Site->anchorClicked(QUrl(server.BaseUrl() + QStringLiteral("/dalej.html")));
  EXPECT_TRUE(window.Site->toPlainText().contains(QStringLiteral("Strona z sieci")));

  // The browser fills the area below the toolbar after a resize.
  window.resize(700, 500);
  // Delivers the pending events first, so that the geometry read below is the one after the
  // resize.
  QApplication::processEvents();
  EXPECT_EQ(window.Site->geometry(),
            QRect(0, window.Toolbar_main->height(), 700, 500 - window.Toolbar_main->height()));

  // The first button closes the window.
  QWidget* button = window.Toolbar_main->widgetForAction(window.ButtonCloseWindow);
  ASSERT_TRUE(button);
  ASSERT_TRUE(testsupport::ClickMiddleOf(*button));
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
