// The push button: the order of its events, its four faces and the look of
// each state, and the size rules of a shown button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "controls/bluecommand.h"
#include "mouse.h"

namespace {

using Face = BlueCommand::Face;

// Puts a button on a shown host window, drives it with synthetic mouse and key input, and compares
// what it does with fixed expectations. Three things are observed: the strings its connected
// signals log, the face it reports, and the pixels of its painted surface. The handlers append to
// one shared list that Take empties, so a check sees just the events raised since the previous
// Take. Colours are compared without their alpha byte. The pixel coordinates hold for the 81 by 23
// size set here, so a change of that size moves most of them.
class BlueCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.resize(300, 100);
    // The host becomes the parent and deletes the button, so the raw pointer is never deleted
    // here. Creating it before host_.show() makes it visible together with the host.
    button_ = new BlueCommand("Zapisz", &host_);
    button_->setGeometry(10, 10, 81, 23);
    host_.show();
    QObject::connect(button_, &BlueCommand::Click, [this] { events_ << "Click"; });
    QObject::connect(button_, &BlueCommand::DblClick, [this] { events_ << "DblClick"; });
    // The button number becomes part of the logged text, 1 for left and 2 for right; the shift
    // state and position are dropped.
    QObject::connect(button_, &BlueCommand::MouseDown,
                     [this](int b, int, float, float) { events_ << QString("MouseDown %1").arg(b); });
    QObject::connect(button_, &BlueCommand::MouseUp,
                     [this](int b, int, float, float) { events_ << QString("MouseUp %1").arg(b); });
    QObject::connect(button_, &BlueCommand::MouseOver, [this] { events_ << "MouseOver"; });
    QObject::connect(button_, &BlueCommand::MouseOut, [this] { events_ << "MouseOut"; });
  }

  QRgb Pixel(int x, int y) const { return button_->Surface().pixel(x, y) & 0xFFFFFF; }
  // Caption pixels: whatever differs from the body colour of its row.
  QRect CaptionInk() const {
    // Each row is compared with its own column 3, because the body colour changes from row to row.
    // The scan skips two rows at the top and bottom and three columns at each side, so the painted
    // edges do not count as caption. With no caption the result stays a null rectangle.
    const QImage& s = button_->Surface();
    QRect ink;
    for (int y = 2; y < 21; ++y)
      for (int x = 3; x < s.width() - 3; ++x)
        if (s.pixel(x, y) != s.pixel(3, y)) ink |= QRect(x, y, 1, 1);
    return ink;
  }
  // Scans the bounding box of the caption, body pixels between the letters included, and keeps the
  // lowest grey. A null box has its bottom above its top, so the loops do not run and the result
  // is 255.
  int DarkestCaptionPixel() const {
    const QRect ink = CaptionInk();
    int darkest = 255;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
      for (int x = ink.left(); x <= ink.right(); ++x)
        darkest = qMin(darkest, qGray(button_->Surface().pixel(x, y)));
    return darkest;
  }
  QStringList Take() {
    const QStringList taken = events_;
    events_.clear();
    return taken;
  }

  QWidget host_;
  BlueCommand* button_ = nullptr;
  QStringList events_;
};

// Top row of the body tells the faces apart.
Face FaceOnSurface(const QImage& s) {
  // Column 40 is the middle of an 81 pixel wide button, clear of the corners. Normal is the answer
  // for any colour that matches none of the three cases.
  switch (s.pixel(40, 0) & 0xFFFFFF) {
    case 0x1E2454:
      return Face::Pressed;
    case 0x3B1E00:
      return Face::Hover;
    case 0x1A2634:
      return Face::Default;
    default:
      return Face::Normal;
  }
}

enum class Act { Move, PressLeft, ReleaseLeft, PressRight, ReleaseRight, DoubleClick, Leave };

// One input and what must hold right after it: the events raised by this input alone, and the
// resulting face. Leave ignores pos.
struct Step {
  Act act;
  QPoint pos;
  QStringList events;
  Face face;
};

}  // namespace

TEST_F(BlueCommandTest, RaisesItsEventsInOrderAndShowsTheFaceOfEachState) {
  struct Scenario {
    const char* name;
    std::vector<Step> steps;
  };
  const QPoint in(40, 11);
  // A release inside raises MouseUp before Click and shows Normal, although the pointer is still
  // there; the next move raises MouseOver again. A release at x 200, beyond the 81 pixel width,
  // raises MouseUp without Click. A double click raises DblClick in place of MouseDown, and the
  // release after it adds no second Click. A right press keeps the Hover face, but leaving and
  // coming back before the release shows Pressed.
  const std::vector<Scenario> scenarios = {
      {"left click",
       {{Act::Move, in, {"MouseOver"}, Face::Hover},
        {Act::PressLeft, in, {"MouseDown 1"}, Face::Pressed},
        {Act::ReleaseLeft, in, {"MouseUp 1", "Click"}, Face::Normal},
        {Act::Move, in + QPoint(1, 0), {"MouseOver"}, Face::Hover},
        {Act::Leave, {}, {"MouseOut"}, Face::Normal}}},
      {"first column and row are outside",
       {{Act::Move, {0, 11}, {}, Face::Normal},
        {Act::Move, {40, 0}, {}, Face::Normal},
        {Act::Move, {1, 1}, {"MouseOver"}, Face::Hover},
        {Act::Move, {0, 5}, {"MouseOut"}, Face::Normal}}},
      {"right button",
       {{Act::Move, in, {"MouseOver"}, Face::Hover},
        {Act::PressRight, in, {"MouseDown 2"}, Face::Hover},
        {Act::Leave, {}, {"MouseOut"}, Face::Normal},
        {Act::Move, in, {"MouseOver"}, Face::Pressed},
        {Act::ReleaseRight, in, {"MouseUp 2"}, Face::Normal}}},
      {"double click",
       {{Act::PressLeft, in, {"MouseDown 1"}, Face::Pressed},
        {Act::ReleaseLeft, in, {"MouseUp 1", "Click"}, Face::Normal},
        {Act::DoubleClick, in, {"DblClick"}, Face::Pressed},
        {Act::ReleaseLeft, in, {"MouseUp 1"}, Face::Normal}}},
      {"release outside after a press",
       {{Act::PressLeft, in, {"MouseDown 1"}, Face::Pressed},
        {Act::ReleaseLeft, {200, 11}, {"MouseUp 1"}, Face::Normal}}},
  };
  for (const Scenario& scenario : scenarios) {
    int n = 0;
    for (const Step& step : scenario.steps) {
      switch (step.act) {
        case Act::Move:
          mouse::Move(button_, step.pos);
          break;
        case Act::PressLeft:
          mouse::Press(button_, step.pos);
          break;
        case Act::ReleaseLeft:
          mouse::Release(button_, step.pos);
          break;
        case Act::PressRight:
          mouse::Press(button_, step.pos, Qt::RightButton);
          break;
        case Act::ReleaseRight:
          mouse::Release(button_, step.pos, Qt::RightButton);
          break;
        case Act::DoubleClick:
          mouse::DoubleClick(button_, step.pos);
          break;
        case Act::Leave:
          mouse::Leave(button_);
          break;
      }
      EXPECT_EQ(Take(), step.events) << scenario.name << ", step " << n;
      // The painted face and the reported one are checked separately, so a state change without a
      // repaint fails here.
      EXPECT_EQ(FaceOnSurface(button_->Surface()), step.face) << scenario.name << ", step " << n;
      EXPECT_EQ(button_->CurrentFace(), step.face) << scenario.name << ", step " << n;
      ++n;
    }
    // All scenarios share one button. Leaving ends any hover the last step left behind, and Take
    // drops the event this may raise, so the next scenario starts with an empty list.
    mouse::Leave(button_);
    Take();
  }
}

TEST_F(BlueCommandTest, PressedCaptionMovesOnePixelRightAndDown) {
  const QRect resting = CaptionInk();
  ASSERT_FALSE(resting.isNull());
  EXPECT_NEAR(resting.center().x(), 40, 2);
  EXPECT_NEAR(resting.center().y(), 11, 2);
  mouse::Press(button_, {40, 11});
  // The rectangles are equal only if the whole caption moved: its box keeps its size and shifts by
  // one in both directions.
  EXPECT_EQ(CaptionInk(), resting.translated(1, 1));
  mouse::Release(button_, {40, 11});
  EXPECT_EQ(CaptionInk(), resting);
}

TEST_F(BlueCommandTest, FacesPaintTheirTellingPixels) {
  struct Probe {
    int x, y;
    QRgb color;
  };
  // Width 81: the right edge is columns 78, 79, 80.
  const std::vector<Probe> normal = {
      {1, 0, 0x5263D6},  {0, 1, 0x5263D6},   {0, 11, 0x18215A}, {1, 21, 0x2942AD},  {40, 22, 0x1D225A},
      {79, 0, 0x3952CE}, {80, 21, 0x4252CE}, {3, 11, 0xECEBFB}, {78, 11, 0xDEE7F7}, {2, 20, 0xC6CEF7}};
  const std::vector<Probe> pressed = {{40, 0, 0x1E2454},  {80, 0, 0xC0C0C0}, {78, 20, 0xFFFFFF},
                                      {79, 21, 0x314AC6}, {1, 21, 0x2942AD}, {40, 21, 0xF9FCFF}};
  const std::vector<Probe> hover = {{1, 3, 0xFFD684},  {1, 5, 0xFFD684},   {1, 12, 0xFFC663},
                                    {2, 20, 0xFFB531}, {40, 21, 0xD89A0B}, {79, 19, 0xFFB539},
                                    {80, 0, 0xC0C0C0}, {0, 11, 0x18215A}};
  const std::vector<Probe> byDefault = {{0, 3, 0x18375A},   {40, 20, 0x4D8ACD}, {78, 1, 0xD2E2F4},
                                        {80, 21, 0x4284CE}, {2, 12, 0x83AEDF},  {80, 0, 0xC0C0C0}};
  // Reads the surface as it is at the moment of the call, so the mouse steps between the calls
  // decide which face is probed.
  auto check = [this](const char* name, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) EXPECT_EQ(Pixel(p.x, p.y), p.color) << name << " at " << p.x << "," << p.y;
  };
  check("normal", normal);
  mouse::Press(button_, {40, 11});
  check("pressed", pressed);
  mouse::Release(button_, {40, 11});
  mouse::Move(button_, {40, 11});
  check("hover", hover);
  // The pointer has to be away first, since the hover face takes precedence over the default look.
  mouse::Leave(button_);
  button_->SetDisplayAsDefault(true);
  check("default", byDefault);
}

TEST_F(BlueCommandTest, UnpaintedCornersShowTheBackColour) {
  const QRgb face = QColor(ResolveColor(vbButtonFace)).rgb() & 0xFFFFFF;
  for (const QPoint corner : {QPoint(0, 0), QPoint(0, 22), QPoint(80, 22), QPoint(80, 0)})
    EXPECT_EQ(Pixel(corner.x(), corner.y()), face) << corner.x() << "," << corner.y();
  // The hover face paints the top-right corner silver, and the normal face
  // leaves it so.
  mouse::Move(button_, {40, 11});
  mouse::Leave(button_);
  EXPECT_EQ(Pixel(80, 0), 0xC0C0C0u);
  // A new back colour repaints all four corners, the silver one at the top right included.
  button_->SetBackColor(RGBValue(10, 200, 10));
  for (const QPoint corner : {QPoint(0, 0), QPoint(0, 22), QPoint(80, 22), QPoint(80, 0)})
    EXPECT_EQ(Pixel(corner.x(), corner.y()), qRgb(10, 200, 10) & 0xFFFFFF) << corner.x() << "," << corner.y();
}

TEST_F(BlueCommandTest, DisabledButtonGreysItsCaptionAndRaisesNothing) {
  const int enabledInk = DarkestCaptionPixel();
  EXPECT_LT(enabledInk, 80);
  button_->SetEnabled(false);
  EXPECT_EQ(button_->CurrentFace(), Face::Normal);
  // No pixel of the disabled caption may be darker than the system's button shadow colour, with 8
  // grey levels of tolerance.
  EXPECT_GE(DarkestCaptionPixel(), qGray(ResolveColor(vbButtonShadow).rgb()) - 8);
  mouse::Move(button_, {40, 11});
  mouse::Click(button_, {40, 11});
  mouse::DoubleClick(button_, {40, 11});
  // The access key does not go through the mouse handlers, so its being ignored needs a check of
  // its own. On the enabled button below it raises Click alone, without MouseDown or MouseUp.
  button_->AccessKeyPress();
  EXPECT_TRUE(Take().isEmpty());
  EXPECT_EQ(button_->CurrentFace(), Face::Normal);

  button_->SetEnabled(true);
  button_->AccessKeyPress();
  EXPECT_EQ(Take(), QStringList{"Click"});
  // A button switched off while the pointer is over it still gets its MouseOut.
  mouse::Move(button_, {40, 11});
  button_->SetEnabled(false);
  mouse::Leave(button_);
  EXPECT_EQ(Take(), (QStringList{"MouseOver", "MouseOut"}));
}

TEST_F(BlueCommandTest, DefaultLookShowsWhileThePointerIsAway) {
  button_->SetDisplayAsDefault(true);
  EXPECT_EQ(button_->CurrentFace(), Face::Default);
  mouse::Move(button_, {40, 11});
  EXPECT_EQ(button_->CurrentFace(), Face::Hover);
  mouse::Leave(button_);
  EXPECT_EQ(button_->CurrentFace(), Face::Default);
  // No move came before this click, and once it is over the button returns to Default, not to
  // Normal.
  mouse::Click(button_, {40, 11});
  EXPECT_EQ(button_->CurrentFace(), Face::Default);
  button_->SetDisplayAsDefault(false);
  EXPECT_EQ(button_->CurrentFace(), Face::Normal);
}

TEST_F(BlueCommandTest, ShownButtonIs23PixelsHighAndAtLeast300TwipsWide) {
  auto* later = new BlueCommand("Anuluj", &host_);
  later->resize(10, 40);
  EXPECT_EQ(later->size(), QSize(10, 40));  // not shown yet: nothing enforced
  // The host is already visible, so a child added now stays hidden until it is shown itself.
  // Showing it applies the size rules to the earlier resize: 10 by 40 becomes 20 by 23, as 300
  // twips at 15 per pixel are 20 pixels.
  later->show();
  EXPECT_EQ(later->size(), QSize(20, 23));
  const struct {
    QSize asked, got;
  } cases[] = {{{10, 50}, {20, 23}}, {{200, 23}, {200, 23}}, {{81, 5}, {81, 23}}, {{19, 23}, {20, 23}}};
  for (const auto& c : cases) {
    later->resize(c.asked);
    EXPECT_EQ(later->size(), c.got) << c.asked.width() << "x" << c.asked.height();
  }
  // At the smallest width the body keeps a column between the two edges.
  later->resize(20, 23);
  // At width 20 the right edge takes columns 17, 18 and 19, which leaves 3 to 16 for the body.
  // Both ends of the body must show its colour for row 20, and column 17 the first colour of the
  // edge.
  EXPECT_EQ(later->Surface().pixel(3, 20) & 0xFFFFFF, 0xC8CCFBu);
  EXPECT_EQ(later->Surface().pixel(16, 20) & 0xFFFFFF, 0xC8CCFBu);
  EXPECT_EQ(later->Surface().pixel(17, 20) & 0xFFFFFF, 0xBDC6EFu);
}

TEST_F(BlueCommandTest, EmptyCaptionPaintsTheFaceAlone) {
  button_->SetCaption(QString());
  EXPECT_EQ(button_->Caption(), QString());
  // A null result means that each scanned row has one colour from column 3 to column 77.
  EXPECT_TRUE(CaptionInk().isNull());
  button_->SetCaption("OK & dalej");
  EXPECT_FALSE(CaptionInk().isNull());
}

namespace {

// Tab reaches the button, Space or Enter then presses it (a switched-off
// one raises nothing), and the focus shows as a dotted frame; a click leaves
// the focus where it was.
TEST_F(BlueCommandTest, TabReachesItAndSpaceOrEnterPressesIt) {
  // TabFocus leaves out focus by clicking, which is why the click below leaves the focus in the
  // line edit.
  EXPECT_EQ(button_->focusPolicy(), Qt::TabFocus);
  auto* box = new QLineEdit(&host_);
  box->setGeometry(10, 50, 80, 21);
  box->show();
  host_.activateWindow();
  QApplication::processEvents();
  box->setFocus();
  mouse::Click(button_, {40, 11});
  EXPECT_EQ(host_.focusWidget(), box);
  // Drops the events of that click, so the later comparison sees only what the keys raise.
  Take();
  button_->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(host_.focusWidget(), button_);
  // The same point is 0xECEBFB on the normal face without focus, so black here can only come from
  // the focus frame.
  const QImage shown = button_->grab().toImage();
  EXPECT_EQ(shown.pixel(3, 11) & 0xFFFFFF, 0x000000u);  // the frame's left edge
  // Only key presses are sent, with no releases, so each Click must come from the press itself.
  // Key_Return is the main key and Key_Enter the one on the keypad.
  for (int key : {int(Qt::Key_Space), int(Qt::Key_Return), int(Qt::Key_Enter)}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(button_, &press);
  }
  EXPECT_EQ(Take(), (QStringList{"Click", "Click", "Click"}));
  button_->SetEnabled(false);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(button_, &press);
  EXPECT_TRUE(Take().isEmpty());
}

}  // namespace
