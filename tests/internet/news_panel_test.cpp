/*
 * Drives the news list panel with hand-made mouse events and checks what it reports, which item it
 * holds selected or hovered, and the pixels of its own surface; a second group checks the window
 * that shows one item. Each panel test calls Make for a fresh panel and then adds items, as the
 * list height decides what fits. A left click on an item opens a modal window, so its answer has
 * to be queued on ModalCapture before the click. The answer runs while the window is open, the one
 * time the selection can be seen; once it closes, the selection is gone.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringEncoder>
#include <QUrl>
#include <memory>

#include "controls/bluecommand.h"
#include "internet/feed.h"
#include "internet/internetlinks.h"
#include "internet/kanalyrss.h"
#include "news_fixture.h"
#include "platform/msgbox.h"
#include "shared/modal.h"
#include "support/loopbackserver.h"
#include "support/mouseat.h"
#include "support/testsupport.h"

namespace {

// Catches the links handed to QDesktopServices, so a test can count them and no browser starts for
// the schemes listed. The slot is found by its name "Open" through the meta-object, which is why
// the class needs Q_OBJECT and the .moc include at the end of the file.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  UrlRecorder() {
    // "file" and "javascript" are caught as well, so a link that should have been refused shows up
    // in `opened` and fails the count.
    for (const char* scheme : {"http", "https", "file", "javascript"})
      QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~UrlRecorder() override {
    // Handlers are set for the whole process, so they are taken back here and later tests do not
    // report to this recorder.
    for (const char* scheme : {"http", "https", "file", "javascript"})
      QDesktopServices::unsetUrlHandler(scheme);
  }
  QList<QUrl> opened;
 public slots:
  void Open(const QUrl& url) { opened.append(url); }
};

// Sends one mouse event straight to the widget. sendEvent returns only after the event is handled,
// so the signals and any modal window it led to are finished when this returns.
void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button) {
  // The held buttons are those after the event: none after a release, the pressed one after a
  // press. A move sent with Qt::NoButton is therefore a hover and not a drag.
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// The panel alone in a window of its own, its list area `rows` items high.
class NewsPanelTest : public ::testing::Test {
 protected:
  // Replaces the panel with an empty one. `rows` may be a fraction: 4.5 leaves the fifth row half
  // visible.
  void Make(double rows, int width = 260) {
    panel = std::make_unique<InternetLinks>();
    // The width is set first, so HeaderHeight() is read from a panel that already has its final
    // width. The 0.5 added below rounds the height to the nearest pixel where the cast alone would
    // cut it.
    panel->resize(width, 10);
    panel->resize(width, static_cast<int>(panel->HeaderHeight() + rows * InternetLinks::kItemHeight + 0.5));
    panel->show();
  }
  void Fill(int count) {
    // Counted from 1 like the panel's own indices, so item i carries the caption "Wiadomość i" and
    // a test can tell from the caption which item it got.
    for (int i = 1; i <= count; ++i)
      panel->Add(QStringLiteral("Wiadomość %1").arg(i), QStringLiteral("Opis %1").arg(i),
                 QStringLiteral("https://www.kolvane.example/%1").arg(i), QString());
    panel->Refresh();
  }
  int H() const { return static_cast<int>(panel->HeaderHeight()); }
  // A point inside item row r (0-based) of the list area.
  QPoint Row(int r) const { return QPoint(40, H() + r * InternetLinks::kItemHeight + 12); }
  QColor Pixel(int x, int y) const { return panel->Surface().pixelColor(x, y); }

  // Null until Make. Each further Make destroys the previous panel and with it the connections
  // made to it.
  std::unique_ptr<InternetLinks> panel;
};

TEST_F(NewsPanelTest, ScrollBarFollowsTheRowsThatFit) {
  // VisibleRows counts a partly visible row, so 5 and 4.5 rows both give 5. The expected maximum
  // is items - 5 + 1 and not below 0: 8 items give 4, 5 items give 1, 4 items give 0. The bar thus
  // appears as soon as the items fill the last row, and is hidden when the maximum is 0.
  const struct {
    double rows;
    int items;
    int maximum;
    bool visible;
  } cases[] = {{5, 5, 1, true},    {5, 4, 0, false}, {4.5, 5, 1, true},
               {4.5, 4, 0, false}, {5, 0, 0, false}, {5, 8, 4, true}};
  for (const auto& c : cases) {
    Make(c.rows);
    Fill(c.items);
    EXPECT_EQ(panel->VisibleRows(), 5) << c.rows;
    EXPECT_EQ(panel->Vscroll->maximum(), c.maximum) << c.rows << " " << c.items;
    EXPECT_EQ(panel->Vscroll->isVisible(), c.visible) << c.rows << " " << c.items;
  }
}

// The two item signals count differently: ItemMouseDown gives the item's index from 1, ItemMouseUp
// the position from 0. A click on the first row therefore yields 1 and then 0.
TEST_F(NewsPanelTest, PressAndReleaseReportItemsAndBackground) {
  Make(5);
  Fill(8);
  QList<int> downs, ups;
  int background = 0;
  QObject::connect(panel.get(), &InternetLinks::ItemMouseDown,
                   [&](int index, int, int, float, float) { downs << index; });
  QObject::connect(panel.get(), &InternetLinks::ItemMouseUp,
                   [&](int position, int, int, float, float) { ups << position; });
  QObject::connect(panel.get(), &InternetLinks::BackgroundMouseUp,
                   [&](int, int, float, float) { ++background; });

  ModalCapture modal;
  QString shownCaption, shownTitle;
  modal.Answer("NewsShow", [&](QDialog& dialog) {
    auto& window = static_cast<NewsShow&>(dialog);
    shownCaption = window.Label1->text();
    shownTitle = window.windowTitle();
    EXPECT_EQ(panel->SelectedIndex(), 1);
    ASSERT_TRUE(testsupport::ClickMiddleOf(*window.ButtonClose));
  });
  Mouse(panel.get(), QEvent::MouseButtonPress, Row(0), Qt::LeftButton);
  Mouse(panel.get(), QEvent::MouseButtonRelease, Row(0), Qt::LeftButton);
  EXPECT_EQ(downs, QList<int>({1}));
  EXPECT_EQ(ups, QList<int>({0}));
  EXPECT_EQ(shownCaption, QStringLiteral("Wiadomość 1"));
  // Closing the item window clears the selection; the item stays known.
  EXPECT_EQ(panel->SelectedIndex(), -1);
  ASSERT_TRUE(panel->SelectedItem());
  EXPECT_EQ(panel->SelectedItem()->Caption, QStringLiteral("Wiadomość 1"));

  // A right press neither selects nor opens (an opened window would fail
  // the test as unanswered).
  downs.clear();
  ups.clear();
  Mouse(panel.get(), QEvent::MouseButtonPress, Row(1), Qt::RightButton);
  Mouse(panel.get(), QEvent::MouseButtonRelease, Row(1), Qt::RightButton);
  EXPECT_TRUE(downs.isEmpty());
  EXPECT_EQ(ups, QList<int>({1}));
  EXPECT_EQ(panel->SelectedIndex(), -1);

  // Scrolled by 3, item 4 lies at H; the header selects nothing.
  panel->Vscroll->setValue(3);
  downs.clear();
  // y = 5 lies inside the header, so the release counts as background although the list is
  // scrolled.
  Mouse(panel.get(), QEvent::MouseButtonPress, QPoint(40, 5), Qt::LeftButton);
  Mouse(panel.get(), QEvent::MouseButtonRelease, QPoint(40, 5), Qt::LeftButton);
  EXPECT_TRUE(downs.isEmpty());
  EXPECT_EQ(background, 1);
  modal.Answer("NewsShow", [&](QDialog& dialog) {
    shownCaption = static_cast<NewsShow&>(dialog).Label1->text();
    // The selected colours at the list's first row.
    EXPECT_EQ(Pixel(40, H() + 1), QColor(255, 225, 175));
    dialog.reject();
  });
  Mouse(panel.get(), QEvent::MouseButtonPress, QPoint(40, H() + 1), Qt::LeftButton);
  Mouse(panel.get(), QEvent::MouseButtonRelease, QPoint(40, H() + 1), Qt::LeftButton);
  // The scroll offset is part of the index: offset 3, plus row 0, plus 1 gives item 4.
  EXPECT_EQ(downs, QList<int>({4}));
  EXPECT_EQ(shownCaption, QStringLiteral("Wiadomość 4"));
  // Back to the normal colours once the window closed.
  EXPECT_EQ(Pixel(40, H() + 1), QColor(255, 255, 255));
}

// The item is removed while its own window is open, in the middle of the click that opened it. The
// panel has to drop the selection at that moment and still finish the click.
TEST_F(NewsPanelTest, RemovingTheSelectedItemLeavesNoSelection) {
  Make(5);
  Fill(3);
  ModalCapture modal;
  modal.Answer("NewsShow", [&](QDialog& dialog) {
    panel->Remove(2);
    EXPECT_EQ(panel->SelectedIndex(), -1);
    EXPECT_EQ(panel->Count(), 2);
    dialog.reject();
  });
  Mouse(panel.get(), QEvent::MouseButtonPress, Row(1), Qt::LeftButton);
  Mouse(panel.get(), QEvent::MouseButtonRelease, Row(1), Qt::LeftButton);
  // Later items move up: the former third item now answers to index 2. With two items left, 3 is
  // past the end, and 0 is out of range because indices start at 1.
  EXPECT_EQ(panel->Item(2)->Caption, QStringLiteral("Wiadomość 3"));
  EXPECT_THROW(panel->Item(3), std::out_of_range);
  EXPECT_THROW(panel->Item(0), std::out_of_range);
}

TEST_F(NewsPanelTest, HoverColoursAnItemUntilThePointerLeaves) {
  Make(5);
  Fill(3);
  // Read before the first move, as the reference for the rows that are put back later.
  const QColor normal = Pixel(40, H() + 1);
  Mouse(panel.get(), QEvent::MouseMove, Row(0), Qt::NoButton);
  EXPECT_EQ(panel->HoverIndex(), 1);
  EXPECT_EQ(Pixel(40, H() + 1), QColor(114, 157, 188));
  // Onto the next item: the first one is put back.
  Mouse(panel.get(), QEvent::MouseMove, Row(1), Qt::NoButton);
  EXPECT_EQ(panel->HoverIndex(), 2);
  EXPECT_EQ(Pixel(40, H() + 1), normal);
  EXPECT_EQ(Pixel(40, H() + InternetLinks::kItemHeight + 1), QColor(114, 157, 188));
  // The moves are sent by hand, so the real pointer never enters or leaves the panel and the leave
  // event has to be sent too.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(panel.get(), &leave);
  EXPECT_EQ(panel->HoverIndex(), -1);
  EXPECT_EQ(Pixel(40, H() + InternetLinks::kItemHeight + 1), normal);
}

TEST_F(NewsPanelTest, TextsStayOnOneLineAndLongCaptionsEndInAnEllipsis) {
  Make(5, 200);
  // Item 1 has a caption too wide for the panel and a description of four lines. Of the two empty
  // items after it, the first would catch a spill and the second serves as the reference.
  panel->Add(QString(200, QLatin1Char('W')), QStringLiteral("pierwsza\ndruga\ntrzecia\nczwarta"), QString(),
             QString());
  panel->Add(QString(), QString(), QString(), QString());
  panel->Add(QString(), QString(), QString(), QString());
  panel->Refresh();
  const int w = static_cast<int>(panel->ItemWidth());
  // Right of the caption's box the long caption's item matches the empty
  // one: the text was cut before it.
  for (int dy = 5; dy < 19; ++dy)
    for (int x = w - 6; x < w; ++x)
      EXPECT_EQ(Pixel(x, H() + dy), Pixel(x, H() + InternetLinks::kItemHeight + dy)) << x << "," << dy;
  // The description's lines do not spill into the next item: it looks
  // like the empty item after it.
  const int h = InternetLinks::kItemHeight;
  // Compares the whole of item 2 with item 3. ASSERT ends the test at the first differing pixel,
  // where EXPECT would report each one.
  for (int dy = 0; dy < h; ++dy)
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(Pixel(x, H() + h + dy), Pixel(x, H() + 2 * h + dy)) << x << "," << dy;
}

TEST_F(NewsPanelTest, APanelNoTallerThanItsHeaderDrawsNothing) {
  panel = std::make_unique<InternetLinks>();
  // Leaves two pixels under the header. Make is not used, since the height wanted here is not a
  // number of rows.
  panel->resize(200, static_cast<int>(panel->HeaderHeight()) + 2);
  panel->show();
  panel->Add(QStringLiteral("a"), QString(), QString(), QString());
  panel->Refresh();
  for (int y = 0; y < panel->height(); ++y) EXPECT_NE(Pixel(50, y), QColor(213, 213, 213));
  EXPECT_EQ(Pixel(50, 3), Pixel(50, 20));
}

// Only the http and https links may reach the browser. The others, including an empty link and a
// path without a scheme, are dropped without a message box, which the check after the loop
// confirms for all cases together.
TEST(NewsShowWindow, ReadMoreOpensOnlyWebLinks) {
  UrlRecorder browser;
  vb::MsgBoxCapture boxes;
  const struct {
    const char* url;
    bool opens;
  } cases[] = {{"https://www.kolvane.example/a", true},
               {"http://www.kolvane.example/b", true},
               {"javascript:alert(1)", false},
               {"file:///etc/passwd", false},
               {"", false},
               {"/etc/passwd", false}};
  for (const auto& c : cases) {
    // The recorder is shared by the cases, so a link left from the previous one would spoil the
    // count.
    browser.opened.clear();
    NewsShow window;
    auto item = std::make_shared<InternetList_Item>(
        InternetList_Item{QStringLiteral("Tytuł"), QStringLiteral("<b>Opis</b>"), QString::fromUtf8(c.url),
                          QStringLiteral("Autor")});
    window.SetItemBase(item);
    window.show();
    // The description comes from a feed and may hold markup. It has to appear with its tags as
    // written and not be rendered.
    EXPECT_EQ(window.Label2->text(), QStringLiteral("<b>Opis</b>"));
    EXPECT_EQ(window.Label2->textFormat(), Qt::PlainText);
    EXPECT_EQ(window.Label3->text(), QStringLiteral("Autor"));
    ASSERT_TRUE(testsupport::ClickMiddleOf(*window.BlueCommand1));
    EXPECT_EQ(browser.opened.size(), c.opens ? 1 : 0) << c.url;
    if (c.opens) {
      // value(0) gives an empty QUrl when nothing was opened, so a failed count above leads to a
      // second failed check and not to an access past the end.
      EXPECT_EQ(browser.opened.value(0), QUrl(QString::fromUtf8(c.url)));
    }
    ASSERT_TRUE(testsupport::ClickMiddleOf(*window.ButtonClose));
    EXPECT_FALSE(window.isVisible());
  }
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

}  // namespace

#include "news_panel_test.moc"
