// The drawing layer: pens and fonts created only when they change, fonts at
// the device's dpi, colours, gradients, text boxes and measuring.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPicture>

#include "controls/dcstyles.h"

namespace {

// Colours are compared as whole 32-bit values, so the format has to be opaque: pixel() on RGB32
// returns alpha 255, just as qRgb does. The fill is needed because a new QImage starts with
// undefined contents. Qt keeps resolution in dots per metre, so 96 dpi becomes 96 / 0.0254 =
// 3779.5, rounded to 3780.
QImage Canvas(int w, int h, int dpi = 96) {
  QImage image(w, h, QImage::Format_RGB32);
  image.setDotsPerMeterX(qRound(dpi / 0.0254));
  image.setDotsPerMeterY(qRound(dpi / 0.0254));
  image.fill(Qt::white);
  return image;
}

// Columns (or rows) holding any pixel that is not white.
QRect Ink(const QImage& image) {
  // Starts as a null rectangle, which takes on the other operand when united, so an untouched
  // canvas gives back a null QRect. Any shade off pure white counts, smoothed glyph edges
  // included.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
  return box;
}

QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }

}  // namespace

TEST(DCStyles, FontHeightFollowsRoundedPointsAndDeviceDpi) {
  struct Case {
    double size;
    int dpi;
    int height;
  };
  // Points are rounded to whole numbers, halves to even, before they are scaled by dpi / 72. 8.25
  // pt at 600 dpi becomes 8 * 600 / 72 = 66.7, so 67; unrounded it would be 69. 8.5 pt becomes 8
  // and gives 11, where 9 would give 12.
  const Case cases[] = {{8.25, 96, -11}, {8.25, 600, -67}, {6.75, 96, -9}, {8.5, 96, -11}, {25, 96, -33}};
  for (const Case& c : cases) {
    QImage image = Canvas(4, 4, c.dpi);
    QPainter p(&image);
    DeviceContext dc(&p);
    DCStyles styles;
    styles.SethDC(&dc);
    styles.ChangeFont(StdFont::Make("Arial", c.size), 100);
    EXPECT_EQ(styles.CachedFontHeight(), c.height) << c.size << " pt at " << c.dpi << " dpi";
    // The cached height is negative while Qt wants a positive pixel size, hence the sign change.
    EXPECT_EQ(p.font().pixelSize(), -c.height);
    // Called while the painter is still active, since it puts the painter's own font back.
    styles.KillFont();
  }
}

TEST(DCStyles, CreatesPensAndFontsOnlyWhenTheyChangeAndPutsTheContextsOwnBack) {
  QImage image = Canvas(10, 10);
  QPainter p(&image);
  // Copies of the painter's state before DCStyles touches it; KillPen and KillFont must bring back
  // exactly these.
  const QPen ownPen = p.pen();
  const QFont ownFont = p.font();
  DeviceContext dc(&p);
  DCStyles styles;
  styles.SethDC(&dc);

  styles.ChangePen(1, RGBValue(10, 20, 30));
  styles.ChangePen(1, RGBValue(10, 20, 30));
  styles.ChangePen(0, RGBValue(200, 0, 0));  // no width: the pen stays
  EXPECT_EQ(dc.PensCreated(), 1);
  EXPECT_EQ(p.pen().color(), QColor(10, 20, 30));
  styles.ChangePen(2.5f, RGBValue(10, 20, 30));  // 2.5 rounds to 2: a new pen
  EXPECT_EQ(dc.PensCreated(), 2);
  EXPECT_EQ(p.pen().width(), 2);
  // Restores the pen held before the first ChangePen, not the one before the last change: two pens
  // were made by now and neither may remain.
  styles.KillPen();
  EXPECT_EQ(p.pen(), ownPen);

  const StdFont tahoma = StdFont::Make("Tahoma", 8.25, true);
  styles.ChangeFont(tahoma, 100);
  styles.ChangeFont(tahoma, 100);
  EXPECT_EQ(dc.FontsCreated(), 1);
  EXPECT_TRUE(p.font().bold());
  styles.KillFont();
  EXPECT_EQ(p.font(), ownFont);
  styles.ChangeFont(tahoma, 100);  // after KillFont the font is made and selected again
  EXPECT_EQ(dc.FontsCreated(), 2);
  EXPECT_TRUE(p.font().bold());

  // A new device forgets the cached font but keeps what it saved.
  QImage next = Canvas(10, 10);
  QPainter p2(&next);
  DeviceContext dc2(&p2);
  styles.SethDC(&dc2);
  styles.ChangeFont(tahoma, 100);
  // The counter belongs to dc2 and starts at zero, so a count of one proves that the same Tahoma
  // was made again for the new device and not taken for already selected.
  EXPECT_EQ(dc2.FontsCreated(), 1);
  styles.KillFont();
  EXPECT_EQ(p2.font(), ownFont);
}

TEST(DCStyles, ColourValuesResolveSystemColoursWhenDrawn) {
  const QPalette pal = QGuiApplication::palette();
  EXPECT_EQ(ResolveColor(RGBValue(71, 104, 131)), QColor(71, 104, 131));
  // The plain number packs red in the lowest byte: 8611911 is 0x836847, which reads as blue 131,
  // green 104, red 71.
  EXPECT_EQ(ResolveColor(8611911), QColor(71, 104, 131));
  // The high bit marks a system colour and the low byte is its index: 0x0F is 15, the same entry
  // SysColor(15) looks up. An index with no entry, such as 0x63 (99), resolves to black.
  EXPECT_EQ(ResolveColor(OleColor(0x8000000F)), pal.color(QPalette::Button));
  EXPECT_EQ(ResolveColor(OleColor(0x8000000F)), SysColor(15));
  EXPECT_EQ(ResolveColor(OleColor(0x80000010)), pal.color(QPalette::Dark));
  EXPECT_EQ(ResolveColor(OleColor(0x80000005)), pal.color(QPalette::Base));
  EXPECT_EQ(ResolveColor(OleColor(0x80000063)), QColor(0, 0, 0));  // no such system colour
  EXPECT_EQ(TextEdit::ColorToRGB(RGBValue(1, 2, 3)), TextEdit::MakeRGB(1, 2, 3));

  // Drawn in the colour the palette holds at the moment of drawing.
  QImage image = Canvas(4, 4);
  QPainter p(&image);
  DeviceContext dc(&p);
  TextEdit::FillRectColor(&dc, 0, 0, 4, 4, OleColor(0x8000000F));
  p.end();
  EXPECT_EQ(QColor(image.pixel(2, 2)), pal.color(QPalette::Button));
}

TEST(TextEdit, GradientFillsExactlyItsRectangleFromOneColourToTheOther) {
  const RgbTriple red = TextEdit::MakeRGB(255, 0, 0);
  const RgbTriple blue = TextEdit::MakeRGB(0, 0, 255);
  struct Case {
    float width, height;
    qint16 direction;
    std::vector<QRgb> lines;  // colour of each column (direction 0) or row
  };
  // The offset from the first colour is rounded and then added or subtracted. Over five columns
  // the step is 255 / 4 = 63.75, so the middle offset 127.5 becomes 128, giving red 255 - 128 =
  // 127 and blue 0 + 128 = 128. A single line has no room for a range and takes the second colour.
  const Case cases[] = {
      {1, 3, 0, {Rgb(0, 0, 255)}},
      {2, 3, 0, {Rgb(255, 0, 0), Rgb(0, 0, 255)}},
      // Channels step by a fraction; halves round to even (255 - 127.5 gives 127).
      {5, 2, 0, {Rgb(255, 0, 0), Rgb(191, 0, 64), Rgb(127, 0, 128), Rgb(64, 0, 191), Rgb(0, 0, 255)}},
      {3, 3, 1, {Rgb(255, 0, 0), Rgb(127, 0, 128), Rgb(0, 0, 255)}},
  };
  for (const Case& c : cases) {
    QImage image = Canvas(12, 12);
    QPainter p(&image);
    DeviceContext dc(&p);
    TextEdit::DrawGradient(&dc, red, blue, 3, 4, c.width, c.height, c.direction);
    p.end();
    // None of the gradient's colours is white, so the ink box is exactly the painted area and
    // shows a line too many or too few on any side.
    EXPECT_EQ(Ink(image), QRect(3, 4, int(c.width), int(c.height))) << c.width << "x" << c.height;
    for (int i = 0; i < int(c.lines.size()); ++i) {
      // Samples one row or column inside the edge (row 5, column 4), so each line is read where
      // the rectangle certainly reaches; every case is at least two pixels across its lines.
      const QRgb got = c.direction == 0 ? image.pixel(3 + i, 5) : image.pixel(4, 4 + i);
      EXPECT_EQ(got, c.lines[i]) << "line " << i << " of " << c.width << "x" << c.height;
    }
  }

  // One colour: one pen for all the lines; nothing for an empty width.
  QImage image = Canvas(12, 12);
  QPainter p(&image);
  DeviceContext dc(&p);
  TextEdit::DrawGradient(&dc, red, red, 0, 0, 10, 10, 1);
  EXPECT_EQ(dc.PensCreated(), 1);
  // A separate canvas, because the red fill above already left ink on the first one.
  QImage empty = Canvas(12, 12);
  QPainter pe(&empty);
  DeviceContext dce(&pe);
  TextEdit::DrawGradient(&dce, red, blue, 0, 0, 0, 10, 1);
  TextEdit::DrawGradient(&dce, red, blue, 0, 0, -2, 10, 1);
  pe.end();
  EXPECT_TRUE(Ink(empty).isNull());
}

TEST(TextEdit, LinesLeaveOutTheirEndPointAndRectanglesRoundHalvesToEven) {
  QImage image = Canvas(20, 20);
  QPainter p(&image);
  DeviceContext dc(&p);
  // DrawLine takes whatever pen the painter holds, so the test sets it directly and needs no
  // DCStyles.
  p.setPen(QPen(Qt::black, 1));
  TextEdit::DrawLine(&dc, 2, 3, 6, 3);                 // x 2..5
  TextEdit::DrawLine(&dc, 9, 10, 9, 6);                // upwards: y 10..7
  // The corner is rounded first and the size added to it: 2.5 becomes 2, and 2 + 3 gives 5.
  // Rounding 5.5 on its own would give 6 and a rectangle one pixel too wide.
  TextEdit::FillRectColor(&dc, 2.5f, 12.5f, 3, 2, 0);  // left 2, top 12, right 5, bottom 14
  p.end();
  EXPECT_EQ(image.pixel(2, 3), Rgb(0, 0, 0));
  EXPECT_EQ(image.pixel(5, 3), Rgb(0, 0, 0));
  EXPECT_EQ(image.pixel(6, 3), Rgb(255, 255, 255));
  EXPECT_EQ(image.pixel(9, 10), Rgb(0, 0, 0));
  EXPECT_EQ(image.pixel(9, 7), Rgb(0, 0, 0));
  EXPECT_EQ(image.pixel(9, 6), Rgb(255, 255, 255));
  // The cut starts at row 11, just below the vertical line's lowest pixel in row 10, so only the
  // rectangle is left. Its top at row 12 therefore reads as row 1.
  QImage part = image.copy(0, 11, 20, 9);
  EXPECT_EQ(Ink(part), QRect(2, 1, 3, 2));
}

TEST(TextEdit, PictureLeavesOutItsTransparentColourAndStretches) {
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(qRgb(255, 0, 0));
  picture.setPixel(1, 1, qRgb(0, 128, 0));
  QImage image = Canvas(20, 20);
  QPainter p(&image);
  DeviceContext dc(&p);
  // With red left out only the green pixel is painted, at (2 + 1, 2 + 1) = (3, 3). The 9 x 9 cut
  // checked below ends before the second picture at 10, 10.
  TextEdit::DrawPicture(&dc, QPixmap::fromImage(picture), 2, 2, RGBValue(255, 0, 0));
  // No transparent colour and twice the size: the red is painted too, and the last pixel lands at
  // 10 + 8 - 1 = 17.
  TextEdit::DrawPicture(&dc, QPixmap::fromImage(picture), 10, 10, std::nullopt, 8, 8);
  p.end();
  EXPECT_EQ(Ink(image.copy(0, 0, 9, 9)), QRect(3, 3, 1, 1));
  EXPECT_EQ(image.pixel(10, 10), Rgb(255, 0, 0));
  EXPECT_EQ(image.pixel(17, 17), Rgb(255, 0, 0));
  EXPECT_EQ(image.pixel(12, 12), Rgb(0, 128, 0));  // the green pixel, stretched to 2 x 2
}

// Gives each test a 300 x 120 canvas with Arial 10 already selected. Tests measure and draw
// through dc() and call Finish when they want the final image; after that the painter is closed
// and nothing more can be drawn.
class TextBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = Canvas(300, 120);
    painter_.begin(&image_);
    dc_ = std::make_unique<DeviceContext>(&painter_);
    styles_.SethDC(dc_.get());
    styles_.ChangeFont(StdFont::Make("Arial", 10), 100);
  }
  void TearDown() override {
    // Finish may have ended the painter already, and ending an inactive QPainter prints a warning.
    if (painter_.isActive()) painter_.end();
  }
  QImage Finish() {
    // The font goes back while the painter is still active; the image is read only after the
    // painter has ended.
    styles_.KillFont();
    painter_.end();
    return image_;
  }
  HDC dc() { return dc_.get(); }

  // The order of these members matters: they are destroyed from the last to the first, so styles_
  // goes before the context it points to, and the painter before the image it paints on.
  QImage image_;
  QPainter painter_;
  std::unique_ptr<DeviceContext> dc_;
  DCStyles styles_;
};

TEST_F(TextBoxTest, MeasuresLinesAndEmptyTexts) {
  const float one = TextEdit::MeasureTextHeight(dc(), "Faktury", false, 100);
  EXPECT_GT(one, 8);
  // An empty text still takes the height of one line, though its width below is 0. A line break at
  // the very end adds no further line.
  EXPECT_EQ(TextEdit::MeasureTextHeight(dc(), "", false, 100),
            TextEdit::MeasureTextHeight(dc(), " ", false, 100));
  EXPECT_EQ(TextEdit::MeasureTextHeight(dc(), "Kasa\r\nPoczta", false, 1000),
            TextEdit::MeasureTextHeight(dc(), "Kasa\r\nPoczta\r\n", false, 1000));
  const float two = TextEdit::MeasureTextHeight(dc(), "Kasa\r\nPoczta", false, 1000);
  EXPECT_GT(two, 1.8f * one);
  // Word break only with a narrow box.
  EXPECT_EQ(TextEdit::MeasureTextHeight(dc(), "Towary i usługi", false, 20), one);
  // At 20 pixels each of the three words needs a line of its own, hence more than two and a half
  // lines.
  EXPECT_GT(TextEdit::MeasureTextHeight(dc(), "Towary i usługi", true, 20), 2.5f * one);

  EXPECT_EQ(TextEdit::MeasureTexts(dc(), {}), "0");
  const int wide = int(TextEdit::MaxLineWidth(dc(), "Zamówienia klientów"));
  EXPECT_EQ(TextEdit::MaxLineWidth(dc(), "Kasa\r\nZamówienia klientów"), wide);
  EXPECT_EQ(TextEdit::MaxLineWidth(dc(), ""), 0);
  // The result joins the widest line of all the texts and the height of the tallest text. The
  // height is that of two lines; adding the texts up would give three.
  EXPECT_EQ(TextEdit::MeasureTexts(dc(), {"Kasa", "Zamówienia klientów\r\nx"}),
            QString("%1x%2").arg(wide).arg(int(two)));
}

TEST_F(TextBoxTest, ShortensWithThreeDotsOnlyWhatDoesNotFit) {
  EXPECT_EQ(TextEdit::EllipsisText(dc(), "Kasa", 200), "Kasa");
  EXPECT_EQ(TextEdit::EllipsisText(dc(), "", 200), "");
  const QString longer = "Przedsiębiorstwo Handlowo-Usługowe Dłużnik";
  const QString cut = TextEdit::EllipsisText(dc(), longer, 120);
  EXPECT_TRUE(cut.endsWith("...")) << cut.toStdString();
  EXPECT_TRUE(longer.startsWith(cut.chopped(3)));
  EXPECT_LE(TextEdit::MaxLineWidth(dc(), cut), 120);
  // Checks that the cut is as long as possible. The kept part has cut.size() - 3 characters, so
  // that index is the first one dropped; with it put back the text must exceed 120.
  EXPECT_GT(TextEdit::MaxLineWidth(dc(), cut.chopped(3) + longer.at(cut.size() - 3) + "..."), 120);
}

TEST_F(TextBoxTest, AlignsLeftRightAndCentreAndClipsToTheBox) {
  struct Case {
    int alignment;
    const char* where;
  };
  // An alignment outside 0 to 2 falls back to the left.
  const Case cases[] = {{0, "left"}, {1, "right"}, {2, "centre"}, {3, "left"}};
  const float textWidth = TextEdit::MaxLineWidth(dc(), "Kasa");
  for (const Case& c : cases) {
    image_.fill(Qt::white);
    TextEdit::DrawTextBox(dc(), "Kasa", false, 50, 10, 200, c.alignment);
    // Painting has to end before the pixels are read. The same painter object is then opened
    // again, so the pointer held by dc_ stays valid.
    painter_.end();
    const QRect ink = Ink(image_);
    painter_.begin(&image_);
    const std::string where = c.where;
    // The box spans x 50 .. 250 (one screen pixel wider than asked).
    if (where == "left") {
      EXPECT_LT(ink.left(), 53) << c.alignment;
    } else if (where == "right") {
      EXPECT_GT(ink.right(), 246) << c.alignment;
    } else {
      EXPECT_NEAR(ink.center().x(), 150, 3) << c.alignment;
    }
    EXPECT_LE(ink.width(), textWidth + 1);
    EXPECT_GE(ink.top(), 10);
  }
  // A height smaller than the text clips it.
  image_.fill(Qt::white);
  TextEdit::DrawTextBox(dc(), "Kasa\r\nPoczta", true, 10, 10, 200, 0, 4);
  const QImage clipped = Finish();
  const QRect ink = Ink(clipped);
  // Also proves that something was drawn, because the top of a null ink box is 0. With a height of
  // 4 only rows 10 to 13 may hold ink.
  EXPECT_GE(ink.top(), 10);
  EXPECT_LT(ink.bottom(), 14);
}

TEST_F(TextBoxTest, TwoPartTextPutsTheNoteUnderTheNameInSmallTypeAndKeepsTheFont) {
  const QFont before = painter_.font();
  // Character 1 separates the name from the note.
  const QString text = QString("Towar") + QChar(1) + "rabat 5%";
  const float nameHeight = TextEdit::MeasureTextHeight(dc(), "Towar", false, 200);
  const float whole = TextEdit::MeasureTextHeight(dc(), text, false, 200);
  EXPECT_GT(whole, nameHeight);
  EXPECT_LT(whole, 2 * nameHeight);  // the note is in smaller type
  EXPECT_EQ(painter_.font(), before);
  TextEdit::DrawTextBox(dc(), text, false, 0, 0, 200, 0);
  EXPECT_EQ(painter_.font(), before);
  const QImage image = Finish();
  // The image is cut at the height measured for the name alone, so ink in the lower part can only
  // come from a note that starts on its own line.
  const QRect name = Ink(image.copy(0, 0, 300, int(nameHeight)));
  const QRect note = Ink(image.copy(0, int(nameHeight), 300, 120 - int(nameHeight)));
  EXPECT_FALSE(name.isNull());
  EXPECT_FALSE(note.isNull());
  EXPECT_LT(note.height(), name.height() + 2);
}

TEST(TextEdit, FontObjectsConvertBothWays) {
  QImage image = Canvas(4, 4);
  QPainter p(&image);
  DeviceContext dc(&p);
  DCStyles styles;
  styles.SethDC(&dc);
  StdFont tahoma = StdFont::Make("Tahoma", 8.25, true);
  tahoma.Italic = true;
  styles.ChangeFont(tahoma, 100);
  const StdFont back = TextEdit::FontFromDC(&dc);
  EXPECT_EQ(back.Name, "Tahoma");
  // Sizes come back in whole points: 8.25 was asked for and 8 is read back.
  EXPECT_EQ(back.Size, 8);
  EXPECT_TRUE(back.Bold);
  EXPECT_EQ(back.Weight, 700);
  EXPECT_TRUE(back.Italic);
  StdFont copy;
  TextEdit::CopyFont(back, copy);
  EXPECT_EQ(copy, back);
}

// A font that names no face (a style entry left out of a template) draws
// in the default face, on an image as into a recorded page.
TEST(TextEdit, AFontWithoutAFaceDrawsInTheDefaultFace) {
  const QString fallback = QFont().defaultFamily();
  // Draws the same line in the given face into a recorded page and replays it on an image, so that
  // two faces can be compared pixel by pixel. The recorder must end before play, as the picture is
  // complete only then. The last argument, a height of 0, does not clip the text.
  auto drawn = [](const QString& face) {
    QPicture page;
    QPainter recorder(&page);
    DeviceContext dc(&recorder);
    DCStyles styles;
    styles.SethDC(&dc);
    styles.ChangeFont(StdFont::Make(face, 10), 100);
    TextEdit::DrawTextBox(&dc, "Strona 1/1", false, 2, 2, 200, TextEdit::AlignLeft, 0);
    styles.KillFont();
    recorder.end();
    QImage image = Canvas(220, 40);
    QPainter p(&image);
    page.play(&p);
    p.end();
    return image;
  };
  EXPECT_FALSE(MakeQFont(StdFont::Make("", 10), 96).families().isEmpty());
  const QImage none = drawn("");
  EXPECT_FALSE(Ink(none).isEmpty());
  EXPECT_EQ(none, drawn(fallback)) << fallback.toStdString();
}
