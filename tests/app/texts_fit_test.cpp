// Every caption of the main window's sections fits its label: no visible
// one-line label shows a text wider than itself, in the font the program
// asks for (Tahoma, or the font that stands in for it).
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QStringList>
#include <QTextDocument>

#include "app/modules.h"
#include "controls/menulist2.h"
#include "mainwindow/panel_fixture.h"
#include "platform/process.h"

using panelfixture::PanelTest;

namespace {

// The labels of the window whose text does not fit: "window/label: text
// (text width > label width)".
QStringList CutLabels(const QWidget& window, const QString& where) {
  QStringList cut;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisibleTo(&window) || label->wordWrap() || label->text().isEmpty()) continue;
    if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) continue;
    const QString text = label->text();
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
      width = qMax(width, label->fontMetrics().horizontalAdvance(line));
    const QMargins m = label->contentsMargins();
    const int room = label->width() - m.left() - m.right() - 2 * label->margin() -
                     (label->indent() > 0 ? label->indent() : 0);
    if (width > room)
      cut << QStringLiteral("%1/%2: \"%3\" (%4 > %5)")
                 .arg(where, label->objectName(), text)
                 .arg(width)
                 .arg(room);
  }
  return cut;
}

TEST(TextsFit, TheProgramUsesTahomaWhenTheSystemHasIt) {
  const bool real = platform::UseTahoma();
  const QFontInfo info(QFont(QStringLiteral("Tahoma"), 8));
  if (real)
    EXPECT_EQ(info.family(), QStringLiteral("Tahoma"));
  else
    EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans"));
}

TEST_F(PanelTest, EveryCaptionOfTheMainWindowFits) {
  PageHooks = PanelPageHooks{};
  InstallModules();
  Panel& p = Open(1024, 720);
  QStringList cut;
  for (int i = 1; i <= 9; ++i) {
    p.MenuList->Item(i)->SetSelected(true);
    p.ShowSection(i);
    QCoreApplication::processEvents();
    cut << CutLabels(p, QStringLiteral("Panel[%1]").arg(p.MenuList->Item(i)->Key()));
  }
  EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
  OpenMainWindow = nullptr;
  ShowLoginAfterPanel = nullptr;
}

}  // namespace
