// The window layout's limits and the start-up's date rules.
#include <QDeadlineTimer>
#include <QStatusBar>
#include <QTimeZone>

#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/statuspanel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "panel_fixture.h"
#include "scheduler/graphicalcalendar.h"
#include "shared/listview.h"

using panelfixture::PanelTest;

namespace {

// Resizes the window and waits until the platform has applied the size.
void ResizeTo(QWidget& window, int width, int height) {
  window.resize(width, height);
  for (QDeadlineTimer limit(10000); window.size() != QSize(width, height) && !limit.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  QCoreApplication::processEvents();
}

}  // namespace

TEST(PanelLayoutRules, PageAndSectionListNeedStrictlyMoreRoomThanTheirLimits) {
  // Designed values: pages at 3400, 1200; title bar 975; status bar 300.
  struct Case {
    float width, height;
    bool room, menu;
  };
  const Case cases[] = {
      {4120, 5000, false, true}, {4121, 5000, true, true},   {6000, 3195, false, true},
      {6000, 3196, true, true},  {6000, 2220, false, false}, {6000, 2221, false, true},
      {4120, 3195, false, true}, {3000, 2000, false, false},
  };
  for (const Case& c : cases) {
    WindowLayoutInput in;
    in.innerWidth = c.width;
    in.innerHeight = c.height;
    in.menuHeight = 3135;
    const WindowLayoutResult out = ComputeWindowLayout(in);
    EXPECT_EQ(out.room, c.room) << c.width << " x " << c.height;
    EXPECT_EQ(out.menuVisible, c.menu) << c.width << " x " << c.height;
    EXPECT_FLOAT_EQ(out.paneTop, 1200 + 3135 + 120);
    EXPECT_FLOAT_EQ(out.paneHeight, c.height - out.paneTop - 300 - 120);
    if (c.room) {
      EXPECT_FLOAT_EQ(out.pageWidth, c.width - 3400 - 120);
      EXPECT_FLOAT_EQ(out.pageHeight, c.height - 1200 - 120 - 300);
    }
  }
}

TEST(PanelLayoutRules, CalendarRowsTruncateTowardsZero) {
  // One block of 200 pixels is 3000 twips at 15 twips a pixel.
  EXPECT_EQ(CalendarRows(6120, 200, 15), 2);
  EXPECT_EQ(CalendarRows(6119, 200, 15), 1);
  EXPECT_EQ(CalendarRows(2000, 200, 15), 0);
  EXPECT_EQ(CalendarRows(5000, 0, 15), 0);
}

TEST(PanelStartRules, UpdateCheckFollowsTheIntervalAndTheLastDate) {
  const QDate today(2026, 12, 16);
  auto ago = [&](int days) { return today.addDays(-days).toString(Qt::ISODate); };
  struct Case {
    QString how, last;
    bool due;
  };
  const Case cases[] = {
      {"7", ago(14), true},  {"7", ago(10), true},   {"7", ago(5), false}, {"7", ago(0), false},
      {"0", ago(30), false}, {"3", ago(3), true},    {"", ago(30), false}, {"abc", ago(30), false},
      {"7", "", true},       {"7", "wczoraj", true}, {"7", ago(-7), true}, {"7", ago(-5), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpdateCheckDue(c.how, c.last, today), c.due)
        << c.how.toStdString() << " " << c.last.toStdString();
}

TEST(PanelStartRules, CurrencyReminderKeepsAFridayTableOverTheWeekend) {
  const QDate friday(2026, 12, 11);
  struct Case {
    QDate last, today;
    bool due;
  };
  const Case cases[] = {
      {friday, friday, false},
      {friday, friday.addDays(1), false},
      {friday, friday.addDays(2), false},
      {friday, friday.addDays(3), true},
      {friday.addDays(-21), friday.addDays(2), false},  // any Friday counts
      {friday.addDays(-1), friday, true},
      {friday.addDays(1), friday.addDays(2), true},  // Saturday's table on Sunday
      {QDate(), friday, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CurrencyReminderDue(c.last, c.today), c.due)
        << c.last.toString(Qt::ISODate).toStdString() << " -> "
        << c.today.toString(Qt::ISODate).toStdString();
}

TEST(PanelStartRules, AmountFormatAndStatusDate) {
  EXPECT_EQ(AmountFormatFor(QVariant(true)), "0.000");
  EXPECT_EQ(AmountFormatFor(QVariant(-1)), "0.000");
  EXPECT_EQ(AmountFormatFor(QVariant(false)), "0.00");
  EXPECT_EQ(AmountFormatFor(QVariant()), "0.00");
  EXPECT_EQ(StatusDateText(QDate(2026, 3, 5)), "czwartek, 5 marca 2026");
}

TEST(PanelStartRules, StatusDateIsReadAgainJustPastMidnightAtMostAnHourOn) {
  const QTimeZone warsaw("Europe/Warsaw");
  const QDate day(2026, 12, 31);
  const struct {
    QDateTime now;
    int msecs;
  } cases[] = {
      {QDateTime(day, QTime(23, 58), warsaw), 120 * 1000 + 500},  // 2 min to midnight, then 0,5 s
      {QDateTime(day, QTime(23, 0), warsaw), 60 * 60 * 1000},     // 1 h 0,5 s: the hour's limit
      {QDateTime(day, QTime(0, 0), warsaw), 60 * 60 * 1000},      // a whole day ahead
      {QDateTime(day, QTime(23, 59, 59, 900), warsaw), 1000},     // 0,6 s: the second's floor
      {QDateTime(day, QTime(23, 30), QTimeZone::utc()), 30 * 60 * 1000 + 500},  // the clock's own zone
      // The night summer time ends: 25 October has 25 hours, and its last
      // half-hour is still half an hour.
      {QDateTime(QDate(2026, 10, 25), QTime(23, 30), warsaw), 30 * 60 * 1000 + 500},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MsecsToStatusDateCheck(c.now), c.msecs) << c.now.toString(Qt::ISODateWithMs).toStdString();
}

TEST_F(PanelTest, ResizingHidesAndShowsThePageAtTheLimits) {
  Panel& p = Open(1000, 700);
  const double statusTwips = p.statusBar()->height() * 15.0;
  EXPECT_TRUE(p.RoomFlag);
  EXPECT_FALSE(p.dane[0]->isHidden());
  EXPECT_FLOAT_EQ(p.PageWidth, p.InnerWidth() - 3400 - 120);
  EXPECT_FLOAT_EQ(p.PageHeight, p.InnerHeight() - 1200 - 120 - float(statusTwips));
  EXPECT_EQ(p.dane[0]->width(), qRound(p.PageWidth / 15));

  // Too narrow a window hides the page; enlarging it shows it again. At
  // 275 pixels (4125 twips, just above the limit of 4120) the page shows.
  ResizeTo(p, 275, 700);
  EXPECT_EQ(p.InnerWidth(), 4125);
  EXPECT_TRUE(p.RoomFlag);
  EXPECT_FALSE(p.dane[0]->isHidden());
  ResizeTo(p, 274, 700);
  EXPECT_EQ(p.InnerWidth(), 4110);
  EXPECT_FALSE(p.RoomFlag);
  EXPECT_TRUE(p.dane[0]->isHidden());
  ResizeTo(p, 900, 650);
  EXPECT_TRUE(p.RoomFlag);
  EXPECT_FALSE(p.dane[0]->isHidden());
  EXPECT_FLOAT_EQ(p.PageWidth, p.InnerWidth() - 3400 - 120);

  // A Resize of a page that is not shown changes nothing on it.
  auto hiddenSizes = [&p] {
    QList<QSize> sizes;
    for (QWidget* page : p.dane)
      if (page->isHidden())
        for (QWidget* control : page->findChildren<QWidget*>()) sizes << control->size();
    return sizes;
  };
  const QList<QSize> before = hiddenSizes();
  for (size_t place = 0; place < p.dane.size(); ++place)
    if (p.dane[place]->isHidden()) p.dane_Resize(int(place));
  EXPECT_EQ(hiddenSizes(), before);
}

// A status panel narrower than its text shows its words up to the last that
// fits and "…", never a text cut in the middle of a date; a text that fits is
// shown whole. The cash page's path at the window's usual width was cut to
// "… do 31.12.2(" under the date panel.
TEST_F(PanelTest, AStatusPanelShowsItsTextWholeOrCutAtAWord) {
  Panel& p = Open(1024, 720);
  const QString path = QString::fromUtf8(
      "Kasa: Kasa glowna / Raport grudzień od 01.12.2026 (1000,00) do 31.12.2026 (1250,00)");
  p.SetStatusText(Page::Start, 2, path);
  QCoreApplication::processEvents();
  auto* panel = p.statusBar()->findChild<StatusPanel*>(QStringLiteral("status2"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(p.StatusText(2), path);
  for (int width : {1024, 700, 420}) {
    ResizeTo(p, width, 720);
    const QString shown = panel->ShownText();
    const int room = panel->contentsRect().width();
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(shown), room) << width;
    if (shown != path) {
      ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
      const QString words = shown.chopped(1);
      EXPECT_TRUE(path.startsWith(words + QLatin1Char(' '))) << shown.toStdString();
      EXPECT_EQ(panel->toolTip(), path);
    }
  }
  // The table of the cut itself: whole, at a word, by letters for one word.
  const QFontMetrics metrics(panel->font());
  EXPECT_EQ(StatusPanel::ElidedAtWord(QStringLiteral("Kasy: 3"), metrics, 1000), QStringLiteral("Kasy: 3"));
  const QString cut = StatusPanel::ElidedAtWord(
      path, metrics, metrics.horizontalAdvance(QStringLiteral("Kasa: Kasa glowna / Raport")) + 20);
  EXPECT_EQ(cut, QString::fromUtf8("Kasa: Kasa glowna / Raport…"));
  const QString letters = StatusPanel::ElidedAtWord(QStringLiteral("Zestawienie"), metrics,
                                                    metrics.horizontalAdvance(QStringLiteral("Zest")) + 12);
  EXPECT_TRUE(letters.startsWith(QStringLiteral("Zes"))) << letters.toStdString();
}
