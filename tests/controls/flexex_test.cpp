// The grid wrapper's layout and events.
#include <gtest/gtest.h>

#include <QWidget>

#include "controls/flexex.h"
#include "mouse.h"

// Checks a widget that wraps a table: where it places the table, how it paints the caption band
// above it, and which table events it passes on as its own signals. Each test sets the geometry on
// a hidden host and then shows it, because showing brings the first layout and painting. The host
// owns the wrapper, so nothing is deleted by hand.
TEST(FlexEx, LaysTheGridOutOnlyWhenTallerThanItsBand) {
  const struct {
    int height;
    // Above the limit the table keeps one pixel free at the left, right and bottom and starts at y
    // 21: 200 wide gives 198, height 150 gives 150 - 21 - 1 = 128, and height 23 leaves just 1.
    QRect grid;
  } cases[] = {
      {22, QRect(8, 16, 100, 60)},  // 20 pixels and 30 twips: the grid keeps its design place
      {23, QRect(1, 21, 198, 1)},
      {150, QRect(1, 21, 198, 128)},
  };
  for (const auto& c : cases) {
    QWidget host;
    host.resize(300, 300);
    auto* flex = new FlexEx(&host);
    flex->setGeometry(0, 0, 200, c.height);
    host.show();
    EXPECT_EQ(flex->FlexObject()->geometry(), c.grid) << c.height;
  }
}

TEST(FlexEx, CaptionBandRepaintsWithTheTitleAtOnce) {
  QWidget host;
  host.resize(300, 300);
  auto* flex = new FlexEx(&host);
  flex->setGeometry(0, 0, 200, 150);
  flex->SetCaption("Zamówienia");  // before the first layout: nothing to see
  host.show();
  const QImage& band = flex->Surface();
  EXPECT_EQ(band.pixel(150, 0) & 0xFFFFFF, 0xBDD3E1u);
  EXPECT_EQ(band.pixel(150, 18) & 0xFFFFFF, 0x8BAFC9u);
  EXPECT_EQ(band.pixel(150, 19) & 0xFFFFFF, 0x5F7B8Fu);
  // Counts the pixels with all three channels above 0xE8. The band's top colour, 0xBDD3E1, fails
  // in every channel, so it is not taken for text.
  auto whitePixels = [&] {
    int n = 0;
    for (int y = 3; y < 17; ++y)
      for (int x = 5; x < 198; ++x) n += qRed(flex->Surface().pixel(x, y)) > 0xE8 && qGreen(flex->Surface().pixel(x, y)) > 0xE8 &&
             qBlue(flex->Surface().pixel(x, y)) > 0xE8;  // the white text, smoothed at its edges
    return n;
  };
  const int shortTitle = whitePixels();
  EXPECT_GT(shortTitle, 20);
  // No event loop runs before the next count, so SetCaption itself has to repaint the surface.
  flex->SetCaption("Zamówienia ze sklepu internetowego, oczekujące na realizację");
  EXPECT_GT(whitePixels(), shortTitle);
  EXPECT_EQ(flex->Caption(), "Zamówienia ze sklepu internetowego, oczekujące na realizację");
  EXPECT_FALSE(flex->PictureEnum(0).isNull());
  EXPECT_TRUE(flex->PictureEnum(1).isNull());
}

TEST(FlexEx, PassesTheGridsMouseUpAndRowClickOn) {
  QWidget host;
  host.resize(300, 300);
  auto* flex = new FlexEx(&host);
  flex->setGeometry(0, 0, 200, 200);
  QTableWidget* grid = flex->FlexObject();
  grid->setRowCount(5);
  grid->setColumnCount(2);
  host.show();
  QStringList events;
  QObject::connect(flex, &FlexEx::MouseUp,
                   [&](int b, int, float, float) { events << QString("MouseUp %1").arg(b); });
  QObject::connect(flex, &FlexEx::RowClick, [&](int row) { events << QString("RowClick %1").arg(row); });
  // Rows count from 0 and the point lies 2 pixels below the top edge of row 2, hence "RowClick 2".
  // The right button gives a MouseUp but no RowClick.
  const QPoint at(10, grid->rowViewportPosition(2) + 2);
  mouse::Click(grid->viewport(), at);
  mouse::Click(grid->viewport(), at, Qt::RightButton);
  EXPECT_EQ(events, (QStringList{"MouseUp 1", "RowClick 2", "MouseUp 2"}));
}
