// Leaves a picture of every section of the main window on a new firm for a
// person to look at.
#include <QDir>
#include <QPixmap>

#include "controls/menulist2.h"
#include "panel_fixture.h"

using panelfixture::PanelTest;

TEST_F(PanelTest, EverySectionCanBeLookedAt) {
  Panel& p = Open(1100, 760);
  const QString folder = testsupport::ArtifactsDir();
  for (int i = 1; i <= p.MenuList->Count(); ++i) {
    p.MenuList->Item(i)->SetSelected(true);
    p.ShowSection(i);
    QCoreApplication::processEvents();
    const QString file =
        folder + QStringLiteral("/panel_section_%1_%2.png").arg(i).arg(p.MenuList->Item(i)->Key());
    EXPECT_TRUE(p.grab().save(file)) << file.toStdString();
  }
}
