// The card lists: the debtors' rows of 50 pixels and the contact cards of 24
// or 80, on one machinery of layout, scrolling, hit test, hover, selection
// by the mouse, keys and events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWidget>

#include "controls/dluznicylist.h"
#include "controls/kontaktylist.h"
#include "mouse.h"
#include "support/testsupport.h"

namespace {

// A debtors list of `rows` rows whose list area is `visible` pixels high.
void Fill(DluznicyList& list, int rows, int visible) {
  list.resize(400, visible + CardList::kHeaderHeight);
  for (int i = 1; i <= rows; ++i) {
    DluznicyList_Item* item = list.Add();
    item->Nazwisko = QStringLiteral("Dłużnik %1").arg(i);
    item->Miejscowosc = QStringLiteral("Miasto");
    item->Ilosc = i;
    item->Kwota = 100.0 * i;
  }
  list.Refresh();
}

// Where the middle of a row lies on the control.
QPoint RowMiddle(CardList& list, DluznicyList_Item* item) {
  return {100, CardList::kHeaderHeight + (item->Top + item->Bottom) / 2 - list.ScrollOffset()};
}

void Key(QWidget& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(&w, &press);
}

QList<int> Selected(DluznicyList& list) {
  QList<int> out;
  for (int i = 1; i <= list.Count(); ++i)
    if (list.Item(i)->Selected) out << i;
  return out;
}

TEST(CardList, TheScrollBarCountsUnitsOf20PixelsAndShowsTheLastPixelsAtItsEnd) {
  struct Case {
    int taller;  // content height less the visible height
    int max;
    QList<std::pair<int, int>> offsets;  // scroll value, offset
  };
  // 50 / 20 = 2.5 goes to 2, 70 / 20 = 3.5 to 4; at Max the offset is
  // whatever is left.
  const Case cases[] = {
      {50, 2, {{2, 50}, {1, 20}, {0, 0}}},
      {70, 4, {{4, 70}, {3, 60}}},
      {0, 0, {{0, 0}}},
  };
  for (const Case& c : cases) {
    DluznicyList list;
    const int content = 10 * DluznicyList::kRowHeight + 2;
    Fill(list, 10, content - c.taller);
    EXPECT_EQ(list.ContentHeight(), content);
    EXPECT_EQ(list.VScroll()->maximum(), c.max) << c.taller;
    EXPECT_EQ(list.VScroll()->isEnabled(), c.max > 0) << c.taller;
    for (const auto& [value, offset] : c.offsets) {
      list.VScroll()->setValue(value);
      EXPECT_EQ(list.ScrollOffset(), offset) << c.taller << " at " << value;
    }
  }
  DluznicyList empty;
  Fill(empty, 0, 200);
  EXPECT_EQ(empty.ContentHeight(), 2);
  EXPECT_FALSE(empty.VScroll()->isEnabled());
}

TEST(CardList, ALineSharedByTwoRowsBelongsToTheRowNearerTheSearchStart) {
  DluznicyList list;
  Fill(list, 10, 452);  // Max 2
  // The line between rows 3 and 4 lies at content y 150.
  const struct {
    int value;
    int expected;
  } cases[] = {{0, 3}, {1, 3}, {2, 4}};
  for (const auto& c : cases) {
    list.VScroll()->setValue(c.value);
    EXPECT_EQ(list.ItemFromPoint(10, CardList::kHeaderHeight + 150 - list.ScrollOffset()), c.expected)
        << c.value;
  }
  EXPECT_EQ(list.ItemFromPoint(10, CardList::kHeaderHeight), 0);
}

TEST(CardList, PressesSelectFocusAndKeepRanges) {
  DluznicyList list;
  Fill(list, 8, 500);
  list.show();
  int clicks = 0;
  QList<int> ups;
  QObject::connect(&list, &CardList::Click, [&] { ++clicks; });
  QObject::connect(&list, &CardList::MouseUp, [&](int button, int, float, float) { ups << button; });

  mouse::Click(&list, RowMiddle(list, list.Item(5)));
  EXPECT_EQ(list.FocusedItemIndex(), 5);
  EXPECT_EQ(clicks, 1);
  // Shift from row 5 to row 2: rows 2 to 5, the focus stays the anchor.
  mouse::Send(&list, QEvent::MouseButtonPress, RowMiddle(list, list.Item(2)), Qt::LeftButton, Qt::LeftButton,
              Qt::ShiftModifier);
  EXPECT_EQ(Selected(list), QList<int>({2, 3, 4, 5}));
  EXPECT_EQ(list.FocusedItemIndex(), 5);
  // A right press on one of them keeps them all and focuses it.
  mouse::Click(&list, RowMiddle(list, list.Item(3)), Qt::RightButton);
  EXPECT_EQ(Selected(list), QList<int>({2, 3, 4, 5}));
  EXPECT_EQ(list.FocusedItemIndex(), 3);
  EXPECT_EQ(ups.last(), 2);
  // Ctrl on a selected row deselects it and still focuses it.
  mouse::Send(&list, QEvent::MouseButtonPress, RowMiddle(list, list.Item(4)), Qt::LeftButton, Qt::LeftButton,
              Qt::ControlModifier);
  EXPECT_EQ(Selected(list), QList<int>({2, 3, 5}));
  EXPECT_EQ(list.FocusedItemIndex(), 4);
  // A right press on an unselected row selects only it.
  mouse::Click(&list, RowMiddle(list, list.Item(7)), Qt::RightButton);
  EXPECT_EQ(Selected(list), QList<int>({7}));
  // The header and the empty area under the rows deselect all.
  for (const QPoint at : {QPoint(100, 10), QPoint(100, CardList::kHeaderHeight + 8 * 50 + 20)}) {
    mouse::Click(&list, RowMiddle(list, list.Item(1)));
    mouse::Click(&list, at);
    EXPECT_TRUE(Selected(list).isEmpty());
    EXPECT_EQ(list.FocusedItemIndex(), 0);
  }
  // Ctrl+A selects every row.
  Key(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Selected(list).size(), 8);
  // Removing the focused row leaves no focus.
  mouse::Click(&list, RowMiddle(list, list.Item(6)));
  list.Remove(list.FocusedItemIndex());
  EXPECT_EQ(list.FocusedItemIndex(), 0);
  EXPECT_EQ(list.Count(), 7);
}

TEST(CardList, ArrowsMoveOnlyTheScrollAndStopAtBothEnds) {
  DluznicyList list;
  Fill(list, 10, 432);  // Max 4
  list.show();
  mouse::Click(&list, RowMiddle(list, list.Item(2)));
  QList<int> keys;
  QObject::connect(&list, &CardList::KeyDown, [&](int code, int) { keys << code; });
  Key(list, Qt::Key_Up);
  EXPECT_EQ(list.VScroll()->value(), 0);
  for (int i = 0; i < 6; ++i) Key(list, Qt::Key_Down);
  EXPECT_EQ(list.VScroll()->value(), 4);
  EXPECT_EQ(list.FocusedItemIndex(), 2);
  EXPECT_EQ(Selected(list), QList<int>({2}));
  Key(list, Qt::Key_Return);
  EXPECT_EQ(keys.last(), 13);
  EXPECT_EQ(keys.count(40), 6);
}

TEST(CardList, TheHoverFollowsThePointerAndLeavesWithIt) {
  DluznicyList list;
  Fill(list, 5, 400);
  list.show();
  int opened = -1;
  QObject::connect(&list, &CardList::DblClick, [&](int index) { opened = index; });
  mouse::Move(&list, RowMiddle(list, list.Item(3)));
  EXPECT_EQ(list.HoverIndex(), 3);
  mouse::Leave(&list);
  EXPECT_EQ(list.HoverIndex(), 0);
  mouse::DoubleClick(&list, RowMiddle(list, list.Item(2)));
  EXPECT_EQ(opened, 2);
  // Under the rows nothing is hovered, and a double click raises nothing.
  opened = -1;
  mouse::Leave(&list);
  mouse::DoubleClick(&list, QPoint(100, CardList::kHeaderHeight + 5 * 50 + 30));
  EXPECT_EQ(opened, -1);
}

TEST(CardList, GoToItemSelectsOnlyItAndBringsItIntoView) {
  DluznicyList list;
  Fill(list, 30, 200);
  list.show();
  list.GoToItem(20);
  EXPECT_EQ(Selected(list), QList<int>({20}));
  EXPECT_EQ(list.FocusedItemIndex(), 20);
  EXPECT_GT(list.ScrollOffset(), 0);
  EXPECT_EQ(list.ItemFromPoint(10, CardList::kHeaderHeight + list.Item(20)->Top + 25 - list.ScrollOffset()),
            20);
  list.GoToItem(1);
  EXPECT_EQ(list.ScrollOffset(), 0);
}

// ---- Contact cards ----

// Whether any pixel of the rectangle differs from the colour.
bool HasInk(const QImage& image, const QRect& rect, const QColor& background) {
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (image.pixelColor(x, y) != background) return true;
  return false;
}

void FillCards(KontaktyList& list, int cards, int height = 300) {
  list.resize(420, height);
  for (int i = 1; i <= cards; ++i) list.Add()->Nazwisko = QStringLiteral("Kontakt %1").arg(i);
  list.Refresh();
}

TEST(KontaktyList, ClosedCardsAlternateTheirBandsByPosition) {
  KontaktyList list;
  FillCards(list, 3);
  list.show();
  const QColor odd(244, 248, 252), even(235, 241, 249);
  auto band = [&](int card) {
    return list.grab().toImage().pixelColor(30, CardList::kHeaderHeight + list.Item(card)->Top + 2);
  };
  EXPECT_EQ(band(1), odd);
  EXPECT_EQ(band(2), even);
  EXPECT_EQ(band(3), odd);
  list.Remove(1);
  list.Refresh();
  EXPECT_EQ(band(1), odd);
  EXPECT_EQ(band(2), even);
  // A selected card has the selected band wherever it stands.
  list.GoToItem(2);
  EXPECT_EQ(band(2), QColor(199, 215, 239));
}

TEST(KontaktyList, AClosedCardShowsThePhoneOnlyWhenThereIsOne) {
  KontaktyList list;
  FillCards(list, 2);
  list.Item(1)->Miejscowosc = QStringLiteral("Kraków");
  list.Item(2)->Miejscowosc = QStringLiteral("Kraków");
  list.Item(2)->Tel = QStringLiteral("12 345 67 89");
  list.Refresh();
  list.show();
  const QImage image = list.grab().toImage();
  const int w = list.ListWidth();
  const int cc = (w / 2 - 44) / 2;
  auto phone = [&](int card) {
    const int top = CardList::kHeaderHeight + list.Item(card)->Top;
    return QRect(w / 2 + 30, top + 4, cc - 6, 16);
  };
  auto town = [&](int card) {
    const int top = CardList::kHeaderHeight + list.Item(card)->Top;
    return QRect(w / 2 + 30 + cc, top + 4, cc, 16);
  };
  EXPECT_FALSE(HasInk(image, phone(1), QColor(244, 248, 252)));
  EXPECT_TRUE(HasInk(image, phone(2), QColor(235, 241, 249)));
  EXPECT_TRUE(HasInk(image, town(1), QColor(244, 248, 252)));
}

TEST(KontaktyList, AnOpenEmptyCardStillShowsItsLabels) {
  KontaktyList list;
  FillCards(list, 1);
  list.Item(1)->IsOpen = true;
  list.Refresh();
  list.show();
  const QImage image = list.grab().toImage();
  const int w = list.ListWidth();
  const int co = (w - 44) / 3;
  const int top = CardList::kHeaderHeight + 32;
  const QColor band(219, 231, 243);
  // "adres:", "tel.:" and "e-mail:" in the three columns, nothing beside the
  // phone label.
  EXPECT_TRUE(HasInk(image, QRect(8, top, 30, 10), band));
  EXPECT_TRUE(HasInk(image, QRect(8 + co, top, 20, 10), band));
  EXPECT_TRUE(HasInk(image, QRect(8 + 2 * co, top, 30, 10), band));
  EXPECT_FALSE(HasInk(image, QRect(8 + co + 36, top, co - 40, 10), band));
  // The separator line under the name.
  EXPECT_EQ(image.pixelColor(40, CardList::kHeaderHeight + 25), QColor(204, 221, 238));
}

TEST(KontaktyList, TheToggleBoxOpensWithAnyButtonAndLeavesSelectionAlone) {
  KontaktyList list;
  FillCards(list, 12, 400);  // all cards in view, no scroll offset
  list.show();
  QList<int> ups;
  QObject::connect(&list, &CardList::MouseUp, [&](int button, int, float, float) { ups << button; });
  const int boxY = CardList::kHeaderHeight + 13;  // card 1's box spans y 26 to 40
  mouse::Click(&list, QPoint(200, boxY + 20));    // select and focus card 2
  ASSERT_EQ(list.FocusedItemIndex(), 2);

  const struct {
    int x;
    bool toggles;
  } cases[] = {{6, true}, {20, true}, {5, false}, {21, false}};
  for (const auto& c : cases) {
    const bool was = list.Item(1)->IsOpen;
    mouse::Click(&list, QPoint(c.x, boxY));
    EXPECT_EQ(list.Item(1)->IsOpen != was, c.toggles) << c.x;
    if (c.toggles) {
      EXPECT_EQ(list.FocusedItemIndex(), 2) << c.x;
      EXPECT_TRUE(list.Item(2)->Selected);
      EXPECT_FALSE(list.Item(1)->Selected);
    } else {
      EXPECT_EQ(list.FocusedItemIndex(), 1) << c.x;
      mouse::Click(&list, QPoint(200, CardList::kHeaderHeight + list.Item(2)->Top + 10));
    }
  }
  // The right button toggles too and still raises MouseUp.
  const bool was = list.Item(1)->IsOpen;
  ups.clear();
  mouse::Click(&list, QPoint(10, boxY), Qt::RightButton);
  EXPECT_NE(list.Item(1)->IsOpen, was);
  EXPECT_EQ(ups, QList<int>({2}));
}

TEST(KontaktyList, OpeningTheLastCardMakesTheContentTallerAndTheHeaderNamesTheCaption) {
  KontaktyList list;
  FillCards(list, 12, 200);
  list.show();
  const int content = list.ContentHeight();
  EXPECT_EQ(content, 12 * 24 + 2);
  const int max = list.VScroll()->maximum();
  list.Item(12)->IsOpen = true;
  list.Refresh();
  EXPECT_EQ(list.ContentHeight(), content + 56);
  EXPECT_EQ(list.VScroll()->maximum(), RoundPx((content + 56 - list.VisibleHeight()) / 20.0));
  EXPECT_GT(list.VScroll()->maximum(), max);
  list.Item(12)->IsOpen = false;
  list.Refresh();
  EXPECT_EQ(list.ContentHeight(), content);
  EXPECT_EQ(list.VScroll()->maximum(), max);

  EXPECT_EQ(list.HeaderText(), "Katalog: ");
  list.SetCaption(QStringLiteral("/dom/kontakty"));
  EXPECT_EQ(list.HeaderText(), "Katalog: /dom/kontakty");
}

// Both lists in one window, kept as a picture for a person to look at.
TEST(CardList, ScreenshotOfBothLists) {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* debtors = new DluznicyList;
  auto* contacts = new KontaktyList;
  layout->addWidget(debtors);
  layout->addWidget(contacts);
  window.resize(1000, 320);
  const char* names[] = {"Alfa Sp. z o.o.", "Beta...", "Gamma i Synowie", "Delta"};
  for (int i = 0; i < 4; ++i) {
    DluznicyList_Item* d = debtors->Add();
    d->Nazwisko = QString::fromUtf8(names[i]);
    d->Miejscowosc = QStringLiteral("Warszawa");
    d->Ilosc = 4 - i;
    d->Kwota = 1280.0 / (i + 1);
    d->Zaplacono = 350.0 / (i + 1);
    KontaktyList_Item* k = contacts->Add();
    k->Nazwisko = QString::fromUtf8(names[i]);
    k->Miejscowosc = QStringLiteral("Kraków");
    k->Tel = i % 2 ? QString() : QStringLiteral("12 345 67 89");
    k->Ulica = QStringLiteral("Polna 1");
    k->Kod = QStringLiteral("00-001");
    k->Email = QStringLiteral("biuro@example.pl");
  }
  contacts->Item(2)->IsOpen = true;
  contacts->SetCaption(QStringLiteral("Kontakty"));
  window.show();
  debtors->Refresh();
  contacts->Refresh();
  debtors->GoToItem(2);
  mouse::Move(debtors, QPoint(100, CardList::kHeaderHeight + 160));
  const QString path = testsupport::ArtifactsDir() + "/cardlists.png";
  EXPECT_TRUE(window.grab().save(path));
}

}  // namespace
