// The toolbar's button list and the drawn toolbar: slots, positions, hit
// tests, clicks and the repaints a change causes.
#include <gtest/gtest.h>

#include <QWidget>

#include "controls/toolbarn.h"
#include "mouse.h"
#include "platform/msgbox.h"

namespace {

// Numbering starts at 1, like the positions in the list: Keys(3) gives k1, k2, k3.
QStringList Keys(int n) {
  QStringList keys;
  for (int i = 1; i <= n; ++i) keys << QString("k%1").arg(i);
  return keys;
}

// A 20 x 20 icon: a green square inside a pure red (transparent) frame.
QPixmap GreenIcon() {
  // The format has no alpha, so the red frame is solid in the pixmap and it is up to the toolbar
  // to leave it out.
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(qRgb(255, 0, 0));
  // The square covers pixels 4 to 15 both ways, 12 by 12, which is the size the click test looks
  // for.
  for (int y = 4; y < 16; ++y)
    for (int x = 4; x < 16; ++x) image.setPixel(x, y, qRgb(0, 200, 0));
  return QPixmap::fromImage(image);
}

// Returns the smallest rectangle around the pixels of exactly the icon's green (200 is 0xC8), with
// alpha masked off. Blended shades do not count, and the result is null when there is no green in
// the area.
QRect GreenInk(const QImage& image, const QRect& area) {
  QRect ink;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == 0x00C800) ink |= QRect(x, y, 1, 1);
  return ink;
}

// Returns the smallest rectangle around the pixels that differ, null when there are none. It may
// enclose equal pixels too. The size is taken from a, so b must be at least as large.
QRect Difference(const QImage& a, const QImage& b) {
  QRect diff;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) diff |= QRect(x, y, 1, 1);
  return diff;
}

}  // namespace

TEST(TBNItems, AddStoresImageKeysAndRefusesAKeyTwiceInAnyCase) {
  TBNItems items;
  // The capture records the message that the refused key causes, so the test can count it and read
  // its text.
  vb::MsgBoxCapture box;
  items.Add("new", "Nowy", "");
  items.Add("events", "Zdarzenia", "-");
  items.Add("docs", "Dokumenty", "new");
  items.Add("NEW", "Drugi", "");
  EXPECT_EQ(items.Count(), 3);
  ASSERT_EQ(box.Calls().size(), 1);
  EXPECT_FALSE(box.LastPrompt().isEmpty());
  // The three rows are the three ways to name an image: empty stores the button's own key, "-"
  // stores none, and another name is stored as given.
  const struct {
    const char* key;
    const char* image;
    const char* text;
  } expected[] = {{"new", "new", "Nowy"}, {"events", "", "Zdarzenia"}, {"docs", "new", "Dokumenty"}};
  for (const auto& e : expected) {
    const TBNItem* item = items.Find(e.key);
    ASSERT_NE(item, nullptr) << e.key;
    EXPECT_EQ(item->Image(), e.image) << e.key;
    EXPECT_EQ(item->Text(), e.text) << e.key;
    EXPECT_TRUE(item->Visible());
    EXPECT_TRUE(item->Enabled());
  }
  EXPECT_EQ(items.Item("New")->Text(), "Nowy");  // keys compare without case
  EXPECT_EQ(items.Item(3)->Key(), "docs");
  // Numbers run from 1, so 4 is one past the end; that and an unknown key both give null.
  EXPECT_EQ(items.Item(4), nullptr);
  EXPECT_EQ(items.Item("nothing"), nullptr);
}

TEST(TBNItems, PassesOnTheEventsOfTheItemLastFetchedOnly) {
  TBNItems items;
  for (const char* key : {"a", "b", "del"}) items.Add(key, key, "");
  QStringList events;
  QObject::connect(&items, &TBNItems::ChangedItem, [&](const QString& k) { events << "item " + k; });
  QObject::connect(&items, &TBNItems::ChangedList, [&] { events << "list"; });

  // Item() does more than look up: the item it returns becomes the one whose changes the list
  // passes on. Each line here fetches "del" afresh, so its changes are heard.
  items.Item("del")->SetEnabled(false);
  items.Item("del")->SetEnabled(false);  // the same value still reports
  items.Item("del")->SetText("Usuń");
  EXPECT_EQ(events, (QStringList{"item del", "item del", "item del"}));
  events.clear();
  // Visibility is reported as a change of the list, not of the item, since it shifts the positions
  // of other buttons. The hidden item itself has position 0.
  items.Item("del")->SetVisible(false);
  EXPECT_EQ(events, QStringList{"list"});
  EXPECT_EQ(items.CountVisibleItems(), 2);
  EXPECT_EQ(items.GetPosition("del"), 0);
  events.clear();

  // The pointer to "a" still works after "b" is fetched, but the list now follows "b".
  TBNItem* a = items.Item("a");
  items.Item("b");
  a->SetEnabled(false);  // no longer followed: heard by nobody
  EXPECT_TRUE(events.isEmpty());

  items.Remove("a");
  EXPECT_EQ(events, QStringList{"list"});
  // The items after the removed one move up: "b" goes from 2 to 1 and "del" from 3 to 2.
  EXPECT_EQ(items.Item(1)->Key(), "b");
  EXPECT_EQ(items.Item(2)->Key(), "del");
}

TEST(TBNItems, PositionsCountOnlyTheVisibleItems) {
  TBNItems items;
  for (const char* key : {"a", "b", "c", "d"}) items.Add(key, key, "");
  items.Item("b")->SetVisible(false);
  const struct {
    const char* key;
    int position;
  } positions[] = {{"a", 1}, {"b", 0}, {"c", 2}, {"d", 3}, {"x", 0}};
  // With "b" hidden, "c" moves up to position 2 and "d" to 3. Position 0 stands for a hidden key
  // as well as an unknown one.
  for (const auto& p : positions) EXPECT_EQ(items.GetPosition(p.key), p.position) << p.key;
  const struct {
    int position;
    const char* key;
  } keys[] = {{1, "a"}, {2, "c"}, {3, "d"}, {4, ""}, {0, ""}, {-1, ""}};
  // The reverse lookup skips "b" too, and a position outside 1 to 3 gives an empty key.
  for (const auto& k : keys) EXPECT_EQ(items.GetKey(k.position), k.key) << k.position;
}

class ToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.resize(820, 120);
    bar_ = new ToolBarN(&host_);
    // A height of 40 is asked for on purpose different from the 75 pixels the bar ends with once
    // shown.
    bar_->setGeometry(0, 0, 800, 40);
    icons_.Add("green", GreenIcon());
    bar_->SetImageList(&icons_);
    bar_->SetTitle("Faktury");
    // Seventeen buttons are more than the 13 slots an 800-pixel bar has, so tests can go past the
    // limit and still have hidden buttons left.
    for (const QString& key : Keys(17)) bar_->ListItems()->Add(key, "Przycisk " + key, "green");
    QObject::connect(bar_, &ToolBarN::ButtonClick, [this](const QString& k) { clicks_ << k; });
  }
  // The host stays unshown until this call, which lets a test look at the bar before its first
  // paint. It may be called again with another count to lay the bar out anew.
  void Show(int visible) {
    bar_->SetVisible(Keys(visible).join(";"));
    host_.show();
  }
  // Half of a 60-pixel slot, on a row well inside the band that reacts to the pointer. With five
  // buttons shown, k2 starts at 560 and its middle is 590. The button must be visible for this to
  // point at it.
  QPointF Middle(const QString& key) const { return {bar_->GetLeftPosition(key) + 30, 30}; }

  QWidget host_;
  ToolBarN* bar_ = nullptr;
  ImageList icons_;
  QStringList clicks_;
};

TEST_F(ToolBarTest, ShownBarIs75PixelsHighAndPaintedOnlyOnceShown) {
  bar_->SetTitle("Kontrahenci");
  EXPECT_TRUE(bar_->Surface().isNull() || bar_->Surface().size() == QSize(1, 1));
  Show(5);
  EXPECT_EQ(bar_->height(), 75);
  EXPECT_EQ(bar_->Surface().size(), QSize(800, 75));
  // The title is drawn in white somewhere near its place.
  bool white = false;
  // Both loops stop at the first white pixel, so the check does not depend on the font's exact
  // shapes.
  for (int y = 9; y < 45 && !white; ++y)
    for (int x = 10; x < 60 && !white; ++x) white = (bar_->Surface().pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
  EXPECT_TRUE(white);
}

TEST_F(ToolBarTest, SlotsStandRightAlignedUntilTheyNoLongerFit) {
  struct Case {
    int visible;
    float start;
    std::vector<float> lefts;  // of the first buttons
  };
  // The bar holds 800 / 60 = 13 slots with 20 pixels left over. Start lies one slot left of the
  // first button: five buttons take 300 pixels, so the first is at 500 and the start at 440.
  // Twelve give 80 and 20. For 13 the start stays at 20, so the buttons no longer end at the right
  // edge.
  const Case cases[] = {
      {5, 440, {500, 560, 620, 680, 740}},
      {12, 20, {80, 140}},
      {13, 20, {80}},
      {1, 680, {740}},
  };
  for (const Case& c : cases) {
    Show(c.visible);
    EXPECT_EQ(bar_->Capacity(), 13);
    EXPECT_EQ(bar_->Leftover(), 20);
    EXPECT_EQ(bar_->Start(), c.start) << c.visible;
    for (int i = 0; i < int(c.lefts.size()); ++i)
      EXPECT_EQ(bar_->GetLeftPosition(QString("k%1").arg(i + 1)), c.lefts[i]) << c.visible << " visible";
    EXPECT_EQ(bar_->GetItemWidth(), 60);
  }
  // With 12 buttons the last one ends at the right edge; with 13 the 13th
  // lies beyond it and the pointer finds the 12th there.
  Show(12);
  EXPECT_EQ(bar_->GetLeftPosition("k12") + 60, 800);
  EXPECT_EQ(bar_->KeyAt(799, 30), "k12");
  Show(13);
  EXPECT_EQ(bar_->GetLeftPosition("k13"), 800);
  EXPECT_EQ(bar_->KeyAt(799, 30), "k12");
  EXPECT_EQ(bar_->KeyAt(50, 30), "");  // the slot left of the first button
  mouse::Click(bar_, {799, 30});
  EXPECT_EQ(clicks_, QStringList{"k12"});
}

TEST_F(ToolBarTest, HitTestKeepsOffTheEdgesOfTheRow) {
  Show(5);
  // The pairs of neighbouring points pin the limits: rows 4 to 68 react and 3 and 69 do not, and
  // column 500, the slot's own left edge, is outside while 501 is inside.
  const struct {
    float x, y;
    const char* key;
  } cases[] = {{530, 3, ""},    {530, 4, "k1"},  {530, 68, "k1"}, {530, 69, ""}, {500, 30, ""},
               {501, 30, "k1"}, {650, 30, "k3"}, {799, 30, "k5"}, {300, 30, ""}};
  for (const auto& c : cases) EXPECT_EQ(bar_->KeyAt(c.x, c.y), c.key) << c.x << "," << c.y;
  EXPECT_EQ(bar_->GetLeftPosition("k3"), 620);
}

TEST_F(ToolBarTest, ClickRaisesTheKeyAndShowsThePressedFaceWhileHeld) {
  Show(5);
  const QPointF at = Middle("k2");
  const QRect slot(560, 0, 60, 75);
  // Measured before the pointer arrives, as the reference for the pressed and released faces.
  const QRect restingIcon = GreenInk(bar_->Surface(), slot);
  // The green starts 4 pixels inside the icon, so it is found at 560 + 20 + 4 = 584 and 17 + 4 =
  // 21.
  EXPECT_EQ(restingIcon, QRect(584, 21, 12, 12));  // icon at slot + 20, row 17
  // This point lies in the button's slot but left of its icon, so it shows the shade of the panel
  // alone.
  const QRgb normalPanel = bar_->Surface().pixel(565, 10);
  mouse::Move(bar_, at);
  EXPECT_EQ(bar_->HoverKey(), "k2");
  EXPECT_GT(qGray(bar_->Surface().pixel(565, 10)), qGray(normalPanel));  // lighter
  mouse::Press(bar_, at);
  // Holding the button down moves the icon one pixel right and down; the click itself is raised on
  // release.
  EXPECT_EQ(GreenInk(bar_->Surface(), slot), restingIcon.translated(1, 1));
  EXPECT_LT(qGray(bar_->Surface().pixel(565, 10)), qGray(normalPanel));  // darker
  EXPECT_TRUE(clicks_.isEmpty());
  mouse::Release(bar_, at);
  EXPECT_EQ(clicks_, QStringList{"k2"});
  EXPECT_EQ(GreenInk(bar_->Surface(), slot), restingIcon);

  mouse::Click(bar_, at, Qt::RightButton);
  EXPECT_EQ(clicks_, QStringList{"k2"});  // a right release raises nothing
  // A left click that meets no button still raises the signal, with an empty key, so a receiver
  // has to expect one.
  mouse::Click(bar_, {100, 30});          // over the title
  EXPECT_EQ(clicks_, (QStringList{"k2", ""}));
}

TEST_F(ToolBarTest, DisabledButtonNeitherLightsNorClicks) {
  Show(5);
  bar_->ListItems()->Item("k5")->SetEnabled(false);
  const QPointF at = Middle("k5");
  mouse::Move(bar_, at);
  EXPECT_EQ(bar_->HoverKey(), "");
  // A disabled button counts as no button at all: the click arrives with an empty key, not with
  // "k5".
  mouse::Click(bar_, at);
  EXPECT_EQ(clicks_, QStringList{""});
}

TEST_F(ToolBarTest, PointerMovingAcrossLightsOneButtonAtATime) {
  Show(5);
  // Kept by value, so later repaints of the bar do not change it.
  const QImage resting = bar_->Surface();
  mouse::Move(bar_, Middle("k1"));
  EXPECT_EQ(bar_->HoverKey(), "k1");
  mouse::Move(bar_, Middle("k2"));
  EXPECT_EQ(bar_->HoverKey(), "k2");
  const QRect changed = Difference(resting, bar_->Surface());
  // k2's slot starts at 560, and one pixel before it is allowed. A k1 that stayed lit would show
  // differences from about 500 on.
  EXPECT_GE(changed.left(), 559);  // only the second button looks different
  mouse::Leave(bar_);
  EXPECT_EQ(bar_->HoverKey(), "");
  // Back to rest. A face is 61 pixels wide and a caption box reaches one
  // pixel past its 58, so a button drawn alone may cover the first column of
  // the slot to its right (620); nothing else may differ.
  const QRect left = Difference(resting, bar_->Surface());
  EXPECT_TRUE(left.isNull() || (left.left() == 620 && left.right() == 620))
      << left.x() << "," << left.y() << " " << left.width() << "x" << left.height();
}

TEST_F(ToolBarTest, SetVisibleShowsTheListedButtonsInListOrder) {
  host_.show();
  // The keys are given out of order on purpose: the buttons keep the order in which they were
  // added, so k9 comes last, at 740.
  bar_->SetVisible("k9;k2;k5");
  EXPECT_EQ(bar_->ListItems()->CountVisibleItems(), 3);
  EXPECT_EQ(bar_->ListItems()->GetKey(1), "k2");
  EXPECT_EQ(bar_->ListItems()->GetKey(2), "k5");
  EXPECT_EQ(bar_->ListItems()->GetKey(3), "k9");
  EXPECT_EQ(bar_->GetLeftPosition("k9"), 740);
  bar_->SetVisible("");
  EXPECT_EQ(bar_->ListItems()->CountVisibleItems(), 0);
  EXPECT_EQ(bar_->KeyAt(770, 30), "");
  // A key the bar does not hold is passed over; the bar still lays out.
  bar_->SetVisible("k1;nothing;;k3");
  // Empty parts between semicolons are passed over like unknown keys, which leaves k1 at 680 and
  // k3 at 740.
  EXPECT_EQ(bar_->ListItems()->CountVisibleItems(), 2);
  EXPECT_EQ(bar_->KeyAt(770, 30), "k3");
  bar_->ListItems()->Item("k3")->SetVisible(false);  // no longer settings time: lays out
  // With k3 gone, k1 moves right from 680 to 740, so the same point now finds it.
  EXPECT_EQ(bar_->KeyAt(770, 30), "k1");
}

TEST_F(ToolBarTest, ChangingOneButtonRepaintsOnlyItsSlot) {
  Show(5);
  QImage before = bar_->Surface();
  bar_->ListItems()->Item("k3")->SetEnabled(false);
  const QRect changed = Difference(before, bar_->Surface());
  EXPECT_FALSE(changed.isNull());
  // k3's slot covers 620 to 679; one pixel on either side is allowed for faces and captions that
  // reach past it.
  EXPECT_GE(changed.left(), 619);
  EXPECT_LE(changed.right(), 680);
  // A new reference is needed, as the first one still shows k3 enabled.
  before = bar_->Surface();
  bar_->ListItems()->Item("k15")->SetEnabled(false);  // hidden: nothing drawn
  EXPECT_TRUE(Difference(before, bar_->Surface()).isNull());
}
