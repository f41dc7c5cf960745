// The section list: its height follows its entries, selection by the mouse
// and by Selected, hover, clicks on entries and on the background.
#include <gtest/gtest.h>

#include <QWidget>

#include "controls/menulist2.h"
#include "mouse.h"
#include "shared/state.h"

namespace {

// Drives a list of sections with mouse events and direct calls, and reads back its height, its
// signals and the pixels it paints. The fixture writes the mouse signals into one text log, which
// Take hands over and empties, so a check sees only what came since the last one; height changes
// are counted apart. Entries are 23 pixels high inside a one-pixel border and are numbered from 1.
// The selection shows in an index, an item and a flag on each entry, and the tests fix which of
// these follow the mouse, the flag, Remove and Clear.
const QStringList kSections = {"Start",    "Faktury",         "Zamówienia", "Terminarz", "Kontrahenci",
                               "Dłużnicy", "Towary i usługi", "Kasa",       "Poczta"};

class MenuList2Test : public ::testing::Test {
 protected:
  // The host stays hidden here, so a test can fill the list before its first layout. The host owns
  // the list as its Qt parent.
  void SetUp() override {
    host_.resize(300, 400);
    list_ = new MenuList2(&host_);
    list_->setGeometry(10, 10, 180, 40);
    QObject::connect(list_, &MenuList2::HeightChanged, [this] { ++heightChanges_; });
    QObject::connect(list_, &MenuList2::ItemClick,
                     [this](int i) { events_ << QString("ItemClick %1").arg(i); });
    QObject::connect(list_, &MenuList2::ItemDblClick,
                     [this](int i) { events_ << QString("ItemDblClick %1").arg(i); });
    QObject::connect(list_, &MenuList2::ItemMouseDown, [this](int i, int b, int, float, float) {
      events_ << QString("ItemMouseDown %1 %2").arg(i).arg(b);
    });
    QObject::connect(list_, &MenuList2::ItemMouseUp, [this](int i, int b, int, float, float) {
      events_ << QString("ItemMouseUp %1 %2").arg(i).arg(b);
    });
    QObject::connect(list_, &MenuList2::BackgroundMouseUp,
                     [this](int b, int, float, float) { events_ << QString("BackgroundMouseUp %1").arg(b); });
    QObject::connect(list_, &MenuList2::BackgroundClick, [this] { events_ << "BackgroundClick"; });
    QObject::connect(list_, &MenuList2::BackgroundDblClick, [this] { events_ << "BackgroundDblClick"; });
  }
  // Appends to what is already there. n may be at most 9, the number of names in kSections.
  void Fill(int n) {
    for (int i = 0; i < n; ++i) list_->Add(kSections[i], QString("s%1").arg(i + 1));
  }
  void Show() { host_.show(); }
  // Widget point in the middle of entry i (from 1), inside the border.
  QPointF Entry(int i) const { return {60, 1 + (i - 1) * 23 + 11.0}; }
  enum class Look { Normal, Hover, Selected };
  // The upper band of an entry tells its look apart.
  Look LookOf(int i) const {
    // The surface leaves out the border, so entry i starts at row (i - 1) * 23; for entry 3 the
    // rows read are 46 and 55. The top row tells a selected entry, row 9 tells hover from normal.
    // Any other colour fails the check and still counts as Normal.
    const QRgb top = list_->Surface().pixel(150, (i - 1) * 23) & 0xFFFFFF;
    const QRgb low = list_->Surface().pixel(150, (i - 1) * 23 + 9) & 0xFFFFFF;
    if (top == 0xFFE1AF) return Look::Selected;
    if (low == 0xFAFAFA) return Look::Hover;
    EXPECT_EQ(low, 0xDFDFDFu) << "entry " << i;
    return Look::Normal;
  }
  QStringList Take() {
    const QStringList taken = events_;
    events_.clear();
    return taken;
  }

  QWidget host_;
  MenuList2* list_ = nullptr;
  int heightChanges_ = 0;
  QStringList events_;
};

}  // namespace

TEST_F(MenuList2Test, SizesItselfToItsEntriesWithOneHeightChangedPerChange) {
  Fill(9);
  EXPECT_EQ(heightChanges_, 0);  // nothing happens before the list is shown
  Show();
  // The nine additions made while hidden come out as a single signal at the first show.
  EXPECT_EQ(heightChanges_, 1);
  // 9 entries * 23 + 2 border pixels = 209; the surface is the same without the border, 207.
  EXPECT_EQ(list_->height(), 209);
  EXPECT_EQ(list_->Surface().height(), 207);
  // The separator under every entry.
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(list_->Surface().pixel(100, i * 23 - 1) & 0xFFFFFF, 0xE5E5E5u) << i;

  // Once shown, the list resizes within the call: 10 * 23 + 2 = 232.
  list_->Add("Ustawienia", "s10");
  EXPECT_EQ(heightChanges_, 2);
  EXPECT_EQ(list_->height(), 232);
  list_->Remove(10);
  EXPECT_EQ(heightChanges_, 3);
  EXPECT_EQ(list_->height(), 209);
  list_->Refresh();  // the same entries: no change
  EXPECT_EQ(heightChanges_, 3);
}

TEST_F(MenuList2Test, SelectedFlagSelectsWithoutRaisingMouseEvents) {
  Fill(9);
  Show();
  list_->Item(1)->SetSelected(true);
  EXPECT_EQ(list_->SelectedItem(), list_->Item(1));
  EXPECT_EQ(list_->SelectedIndex(), 1);
  EXPECT_EQ(LookOf(1), Look::Selected);
  EXPECT_TRUE(Take().isEmpty());
  // Selecting another entry by its flag clears the first one's flag.
  list_->Item(4)->SetSelected(true);
  EXPECT_FALSE(list_->Item(1)->Selected());
  EXPECT_EQ(LookOf(1), Look::Normal);
  EXPECT_EQ(LookOf(4), Look::Selected);
  // A changed caption shows at once.
  const QImage before = list_->Surface();
  list_->Item(2)->SetCaption("Faktury VAT");
  // The strip covers rows 23 to 45, which is entry 2 alone, so a difference can only come from
  // that entry.
  EXPECT_NE(before.copy(0, 23, 180, 23), list_->Surface().copy(0, 23, 180, 23));
  EXPECT_EQ(list_->Item(2)->Index(), 2);
}

TEST_F(MenuList2Test, MouseSelectsAndClicksAsTheHostsExpect) {
  struct Step {
    const char* action;  // press, release, rpress, rrelease, dbl
    int entry;           // 0: below the entries
    QStringList events;
  };
  struct Scenario {
    const char* name;
    int selectedFirst;  // by Selected; 0 for none
    std::vector<Step> steps;
    int selectedAfter;
  };
  // ItemMouseDown, ItemClick and ItemDblClick number entries from 1 but ItemMouseUp from 0, so a
  // release on entry 3 reads "ItemMouseUp 2". The left press already moves the selection;
  // ItemClick comes only when the release is on the pressed entry, so going from 3 to 4 gives
  // none. The right button neither selects nor clicks.
  const std::vector<Scenario> scenarios = {
      {"press on another entry", 1, {{"press", 3, {"ItemMouseDown 3 1"}}}, 3},
      {"click on the selected entry",
       3,
       {{"press", 3, {"ItemMouseDown 3 1"}}, {"release", 3, {"ItemMouseUp 2 1", "ItemClick 3"}}},
       3},
      {"drag to the next entry",
       1,
       {{"press", 3, {"ItemMouseDown 3 1"}}, {"release", 4, {"ItemMouseUp 3 1"}}},
       3},
      {"right button", 1, {{"rpress", 3, {}}, {"rrelease", 3, {"ItemMouseUp 2 2"}}}, 1},
      {"release below the entries with a selection", 1, {{"release", 0, {"BackgroundMouseUp 1"}}}, 1},
      {"click below the entries without a selection",
       0,
       {{"press", 0, {}},
        {"release", 0, {"BackgroundMouseUp 1", "BackgroundClick"}},
        {"dbl", 0, {"BackgroundDblClick"}}},
       -1},
      {"double click on an entry",
       0,
       {{"press", 2, {"ItemMouseDown 2 1"}},
        {"release", 2, {"ItemMouseUp 1 1", "ItemClick 2"}},
        {"dbl", 2, {"ItemDblClick 2"}},
        {"release", 2, {"ItemMouseUp 1 1"}}},
       2},
  };
  for (const Scenario& s : scenarios) {
    // One list serves all the scenarios, so Clear has to drop the selection too: the background
    // click expects -1 right after a scenario that ended with entry 1 selected.
    list_->Clear();
    heightChanges_ = 0;
    Fill(5);
    // Fixing the height sets both minimum and maximum, so a plain resize cannot take the extra
    // room away. The entries and border need 5 * 23 + 2 = 117 pixels, and 40 are added.
    list_->setFixedHeight(5 * 23 + 2 + 40);  // room below the entries for the background
    Show();
    if (s.selectedFirst > 0) list_->Item(s.selectedFirst)->SetSelected(true);
    // Throws away whatever the preparation logged, so the first step starts with an empty log.
    Take();
    int n = 0;
    for (const Step& step : s.steps) {
      // The entries end at y 116 and the widget at 157, so y 135 is on the background.
      const QPointF at = step.entry > 0 ? Entry(step.entry) : QPointF(60, 5 * 23 + 20);
      // As a std::string the action is compared by its characters; == on two char pointers would
      // compare addresses.
      const std::string a = step.action;
      if (a == "press") mouse::Press(list_, at);
      if (a == "release") mouse::Release(list_, at);
      if (a == "rpress") mouse::Press(list_, at, Qt::RightButton);
      if (a == "rrelease") mouse::Release(list_, at, Qt::RightButton);
      if (a == "dbl") mouse::DoubleClick(list_, at);
      EXPECT_EQ(Take(), step.events) << s.name << ", step " << n;
      ++n;
    }
    EXPECT_EQ(list_->SelectedIndex(), s.selectedAfter) << s.name;
    // The painted look must agree with the index. With -1 no i matches, so no entry may look
    // selected.
    for (int i = 1; i <= 5; ++i)
      EXPECT_EQ(LookOf(i) == Look::Selected, i == s.selectedAfter) << s.name << ", entry " << i;
    // Lifts the fixed height again, so the next Clear and Fill can size the list freely.
    list_->setMinimumHeight(0);
    list_->setMaximumHeight(QWIDGETSIZE_MAX);
  }
  // The mouse leaves the Selected flags alone.
  list_->Clear();
  Fill(5);
  list_->Item(1)->SetSelected(true);
  mouse::Press(list_, Entry(3));
  EXPECT_TRUE(list_->Item(1)->Selected());
  EXPECT_EQ(list_->SelectedItem(), list_->Item(3));
}

TEST_F(MenuList2Test, PointerLightsTheEntryUnderIt) {
  Fill(9);
  Show();
  list_->Item(1)->SetSelected(true);
  mouse::Move(list_, Entry(2));
  EXPECT_EQ(LookOf(2), Look::Hover);
  mouse::Move(list_, Entry(3));
  EXPECT_EQ(LookOf(2), Look::Normal);
  EXPECT_EQ(LookOf(3), Look::Hover);
  EXPECT_EQ(list_->HoverIndex(), 3);
  mouse::Move(list_, Entry(1));  // the selected entry keeps its look
  EXPECT_EQ(LookOf(1), Look::Selected);
  mouse::Move(list_, Entry(5));
  // A refresh without any new mouse movement must paint the lit entry as lit again.
  list_->Refresh();
  EXPECT_EQ(LookOf(5), Look::Hover);
  mouse::Leave(list_);
  EXPECT_EQ(LookOf(5), Look::Normal);
}

TEST_F(MenuList2Test, RemoveAndClearKeepWhatTheSelectionSaid) {
  Fill(5);
  Show();
  mouse::Press(list_, Entry(2));
  MenuItem* chosen = list_->SelectedItem();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->Caption(), "Faktury");
  // Selected only by the mouse: the index stays, so the next entry moves
  // into the selected place.
  list_->Remove(2);
  EXPECT_EQ(list_->SelectedIndex(), 2);
  EXPECT_EQ(LookOf(2), Look::Selected);
  EXPECT_EQ(list_->Item(2)->Caption(), "Zamówienia");
  EXPECT_EQ(list_->Item(2)->Index(), 2);
  // The index and the item now disagree: place 2 holds "Zamówienia", while SelectedItem still
  // returns the removed "Faktury". A removed entry that was selected therefore has to stay alive.
  EXPECT_EQ(list_->SelectedItem()->Caption(), "Faktury");

  // Entry 3 is now "Terminarz", since the earlier removal moved the rest up. Removing an entry
  // selected by its flag resets the index to -1, unlike the mouse selection above.
  list_->Item(3)->SetSelected(true);
  list_->Remove(3);
  EXPECT_EQ(list_->SelectedIndex(), -1);

  list_->Clear();
  EXPECT_EQ(list_->Count(), 0);
  // With no entries only the two border pixels remain.
  EXPECT_EQ(list_->height(), 2);
  // Clear keeps the last selected item as well, so callers can get an entry that is no longer in
  // the list; an index past the end gives null.
  ASSERT_NE(list_->SelectedItem(), nullptr);
  EXPECT_EQ(list_->SelectedItem()->Caption(), "Terminarz");
  EXPECT_EQ(list_->Item(1), nullptr);
}

TEST_F(MenuList2Test, RefreshTakesTheHighlightOfTheColourScheme) {
  Fill(3);
  Show();
  // The scheme text is global, so it is put back at the end for the tests that follow. The checks
  // between are EXPECTs, which carry on after a failure, so that line is reached.
  const QString saved = ColorSchemeText;
  // One setting per line: a name, then red, green and blue in decimal. 200;220;240 is C8 DC F0 in
  // hex, the colour expected below.
  ColorSchemeText = "KolorGlowny 71;104;131\r\nMenuPodswietlenie 200;220;240";
  list_->Refresh();
  mouse::Move(list_, Entry(2));
  EXPECT_EQ(list_->Surface().pixel(150, 23 + 15) & 0xFFFFFF, 0xC8DCF0u);
  // Puts the light out first, so the next move lights the entry anew with the colour then in
  // force.
  mouse::Leave(list_);
  // Without a scheme the lit entry has its own light grey again.
  ColorSchemeText.clear();
  // The cleared text counts only after this refresh; LookOf then looks for 0xFAFAFA on row 9 of
  // the entry.
  list_->Refresh();
  mouse::Move(list_, Entry(2));
  EXPECT_EQ(LookOf(2), Look::Hover);
  ColorSchemeText = saved;
}
