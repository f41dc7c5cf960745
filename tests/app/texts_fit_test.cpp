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
#include "support/cuttexts.h"

using panelfixture::PanelTest;

namespace {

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
    QStringList found;
    testsupport::CollectCutTexts(&p, found);
    for (const QString& fault : found)
      cut << QStringLiteral("Panel[%1]: ").arg(p.MenuList->Item(i)->Key()) + fault;
  }
  EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
  OpenMainWindow = nullptr;
  ShowLoginAfterPanel = nullptr;
}

}  // namespace
