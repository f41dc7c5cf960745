// The shadow strip: its height and the way it fades into its holder.
#include <gtest/gtest.h>

#include <QWidget>

#include "controls/shad.h"

namespace {

int Gray(QRgb pixel) { return qRed(pixel); }

}  // namespace

TEST(Shad, EndsSevenPixelsHighAndFadesInFromItsHolder) {
  const QColor holders[] = {QColor(240, 240, 240), QColor(40, 50, 60)};
  for (const QColor& holderColor : holders) {
    QWidget host;
    host.resize(300, 100);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, holderColor);
    host.setPalette(pal);
    auto* strip = new Shad(&host);
    strip->setGeometry(0, 10, 200, 40);
    host.show();
    EXPECT_EQ(strip->height(), 7);
    const QImage& s = strip->Surface();
    ASSERT_EQ(s.size(), QSize(200, 7));
    const QRgb holder = holderColor.rgb() & 0xFFFFFF;
    // Row 0 is a white line across the whole width, not faded.
    EXPECT_EQ(s.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(s.pixel(199, 0) & 0xFFFFFF, 0xFFFFFFu);
    // Row 1 is grey from 40 per cent of the width on; the right end is not faded.
    for (int x : {80, 120, 199}) EXPECT_EQ(s.pixel(x, 1) & 0xFFFFFF, 0xB9B9B9u) << x;
    // Rows 2 to 6 go from RGB(208, 208, 208) to the holder's colour.
    EXPECT_EQ(s.pixel(199, 2) & 0xFFFFFF, 0xD0D0D0u);
    EXPECT_EQ(s.pixel(199, 6) & 0xFFFFFF, holder);
    // Every row but the top one starts in the holder's colour and reaches its
    // own colour at 40 per cent of the width, passing between the two.
    for (int y = 1; y <= 6; ++y) {
      EXPECT_EQ(s.pixel(0, y) & 0xFFFFFF, holder) << "row " << y;
      EXPECT_EQ(s.pixel(79, y), s.pixel(150, y)) << "row " << y;
      const int from = holderColor.red(), to = Gray(s.pixel(150, y)), mid = Gray(s.pixel(40, y));
      EXPECT_TRUE((mid >= qMin(from, to) && mid <= qMax(from, to))) << "row " << y;
    }
    // Any later height ends 7 pixels again, drawn the same.
    const QImage before = s.copy();
    strip->resize(260, 3);
    EXPECT_EQ(strip->height(), 7);
    EXPECT_EQ(strip->Surface().pixel(259, 1) & 0xFFFFFF, 0xB9B9B9u);
    EXPECT_EQ(strip->Surface().pixel(0, 3), before.pixel(0, 3));
  }
}
