// The title bars of the three period pages (invoices, orders, cash) in the
// shown window: each page's bar, kind options, period button with its arrow,
// caption, separator line and list stand where the page's layout puts them,
// and keep those places when the window grows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>

#include "app/modules_fixture.h"
#include "controls/bluecommand.h"
#include "mainwindow/panel.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/panelwidgets.h"
#include "shared/listview.h"

namespace {

struct TitleOf {
  Page page;
  const char* bar;
  const char* button;
  const char* caption;
  const char* line;     // "" where the page has none
  const char* options;  // the kind options' name prefix; "" where none
  const char* list;
};

const TitleOf kTitles[] = {
    {Page::Faktury, "FakturyTitle", "Faktury_Data_Show", "Faktury_Data_All", "", "FakturyRodzajCheck",
     "Faktury_Lista"},
    {Page::Zamowienia, "ZamowieniaDate", "ZamowieniaDateChange", "ZamowieniaDateCap", "Line2",
     "ZamowieniaRodzaj", "ZleceniaList"},
    {Page::Kasa, "Kasa_Title", "KasaSelectDate", "KasaCurrentDate", "Line4", "", "KasaList"},
};

class PeriodTitle : public modulesfixture::PanelWithModules<TitleOf> {
 protected:
  template <class T>
  static T* Named(const Panel& p, const char* name) {
    return p.findChild<T*>(QString::fromLatin1(name));
  }
};

TEST_P(PeriodTitle, ItsPartsStandInTheirPlacesAndFollowTheWindow) {
  const TitleOf& t = GetParam();
  Panel& p = Open(1000, 700);
  ASSERT_TRUE(panelfixture::ShowPageOf(p, t.page));
  auto* bar = Named<PageTitleBar>(p, t.bar);
  auto* button = Named<BlueCommand>(p, t.button);
  auto* caption = Named<QLabel>(p, t.caption);
  auto* list = Named<ListView>(p, t.list);
  ASSERT_TRUE(bar && button && caption && list) << t.bar;
  QWidget* page = bar->parentWidget();
  ASSERT_EQ(list->parentWidget(), page);
  EXPECT_EQ(button->parentWidget(), bar);
  EXPECT_EQ(caption->parentWidget(), bar);

  // The window grows: the bar keeps its height across the page, the list
  // fills the page under it.
  const int barHeight = bar->height();
  p.resize(1300, 900);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->pos(), QPoint(0, 0));
  EXPECT_EQ(bar->height(), barHeight);
  EXPECT_NEAR(bar->width(), page->width(), 1);
  EXPECT_GE(list->y(), bar->geometry().bottom());
  EXPECT_NEAR(list->width(), page->width(), 1);
  EXPECT_NEAR(list->geometry().bottom(), page->height() - 1, 1);

  // The period button at the bar's left with its arrow over it, the caption
  // after it.
  EXPECT_LT(button->x(), caption->x());
  EXPECT_LT(button->geometry().right(), caption->x());
  auto* arrow = button->findChild<QWidget*>(QString::fromLatin1(t.button) + QStringLiteral("Arrow"));
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->geometry(), button->rect());

  if (*t.line) {
    auto* line = Named<QFrame>(p, t.line);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->parentWidget(), bar);
    EXPECT_GT(line->y(), caption->y());
    EXPECT_LT(line->y(), barHeight);
    EXPECT_EQ(line->width(), bar->contentsRect().width());
  }

  // The kind options under the button, one after the other on the bar.
  if (*t.options) {
    int right = -1;
    for (int i = 0; i < 3; ++i) {
      auto* option =
          Named<QRadioButton>(p, QStringLiteral("%1%2").arg(t.options).arg(i).toLatin1().constData());
      ASSERT_NE(option, nullptr) << t.options << i;
      EXPECT_EQ(option->parentWidget(), bar);
      EXPECT_GT(option->x(), right) << i;
      EXPECT_GT(option->y(), button->geometry().bottom()) << i;
      right = option->geometry().right();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, PeriodTitle, ::testing::ValuesIn(kTitles),
                         [](const ::testing::TestParamInfo<TitleOf>& info) {
                           return std::string(info.param.bar);
                         });

}  // namespace
