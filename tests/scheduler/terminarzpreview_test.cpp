// The plan preview: its header, the batch, the separators and the scroll
// range of a list that barely overflows.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <cmath>

#include "scheduler/terminarzpreview.h"

namespace {

void Fill(TerminarzPreview& preview, const QDateTime& when, const QStringList& subjects) {
  preview.Edit();
  preview.SetValueOfDate(when);
  for (const QString& subject : subjects) {
    TerminarzPreviewItem* item = preview.Add();
    item->Temat = subject;
    item->Tresc = QStringLiteral("Treść planu, która zawija się w wąskim panelu na kilka wierszy tekstu.");
  }
  preview.Update();
}

TEST(TerminarzPreview, HeaderAndAnEmptyList) {
  TerminarzPreview preview;
  preview.resize(200, 300);
  preview.show();
  EXPECT_EQ(preview.HeaderText(), QStringLiteral("Podgląd planów"));
  EXPECT_FALSE(preview.VScroll()->isEnabled());
  // Outside a batch nothing is taken.
  EXPECT_EQ(preview.Add(), nullptr);
  preview.SetValueOfDate(QDateTime(QDate(2024, 3, 5), QTime(10, 15)));
  EXPECT_FALSE(preview.ValueOfDate().isValid());

  Fill(preview, QDateTime(QDate(2024, 3, 5), QTime(10, 15)), {QStringLiteral("A"), QStringLiteral("B")});
  EXPECT_EQ(preview.HeaderText(), QStringLiteral("10:15, 5 marca 2024"));
  EXPECT_EQ(preview.Count(), 2);
  EXPECT_EQ(preview.SeparatorRows().size(), 1);  // between the two, none after the last
  preview.Clear();
  EXPECT_EQ(preview.HeaderText(), QStringLiteral("Podgląd planów"));
  EXPECT_EQ(preview.Count(), 0);
}

TEST(TerminarzPreview, AListSlightlyTallerThanThePaneShowsFromItsTop) {
  TerminarzPreview preview;
  preview.resize(200, 400);
  preview.show();
  Fill(preview, QDateTime(QDate(2024, 3, 5), QTime(10, 0)), {QStringLiteral("A"), QStringLiteral("B")});
  const int content = preview.ContentHeight();
  for (int over : {1, 2}) {
    preview.resize(200, 20 + content - over);
    Fill(preview, QDateTime(QDate(2024, 3, 5), QTime(10, 0)), {QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(preview.VScroll()->maximum(), 0) << over;
    EXPECT_EQ(preview.ShownOffset(), 0) << over;
  }
  // A long list scrolls in 4-pixel steps and a new batch starts at the top.
  preview.resize(200, 80);
  Fill(preview, QDateTime(QDate(2024, 3, 5), QTime(10, 0)),
       {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  ASSERT_TRUE(preview.VScroll()->isEnabled());
  EXPECT_EQ(preview.VScroll()->maximum(), int(std::nearbyint((preview.ContentHeight() - 60) / 4.0)));
  preview.VScroll()->setValue(preview.VScroll()->maximum());
  EXPECT_GT(preview.ShownOffset(), 0);
  Fill(preview, QDateTime(QDate(2024, 3, 5), QTime(10, 0)), {QStringLiteral("A"), QStringLiteral("B")});
  EXPECT_EQ(preview.VScroll()->value(), 0);
}

}  // namespace
