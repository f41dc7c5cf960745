// The main window and the dialogs users open most (the first-settings
// wizard, the settings, the invoice editor, the contractor editor) open
// wholly on a small screen: a laptop's 1280 x 720 and 1366 x 768, and
// 1600 x 1000 and 1920 x 1080 screens at 150 % (1067 x 667 and 1280 x 720
// logical). Before, the main window opened at its first size, taller than
// such a screen; under a window manager, whose frame comes only after the
// window is shown, it kept the size it had without a frame and its status
// bar lay below the screen's edge. Run on an X server of the test's own,
// with and without a window manager (openbox), as the program shows the
// windows; where each lies is asked of the X server itself.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QStatusBar>
#include <string>

#include "app/modules.h"
#include "invoices/faktury_edit.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panel_fixture.h"
#include "registers/kontrahenci.h"
#include "registers/kontrahenci_page.h"
#include "registers/kontrahenci_section.h"
#include "settings/kreator.h"
#include "settings/opcje.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/print_documents.h"
#include "support/programonx.h"
#include "support/testsupport.h"
#include "support/xclient.h"

namespace {

std::string GeometryText(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// Waits until the X server shows the window framed (when a window manager
// runs) and expects its frame wholly inside the screen's work area, the
// area the window manager gives. The window's own idea of where it lies is
// checked too.
void ExpectWhollyOnScreen(QWidget& window, const std::string& what) {
  testsupport::XClient x;
  ASSERT_TRUE(x.Connected()) << what;
  const auto id = xcb_window_t(window.winId());
  const bool managed = x.HasWindowManager();
  const QRect area = x.WorkArea();
  QRect frame;
  QRect client;
  testsupport::RunUntil(
      [&] {
        frame = x.OnScreen(id);
        client = x.ClientOnScreen(id);
        return (!managed || frame != client) && area.contains(frame);
      },
      10000);
  if (managed) {
    EXPECT_NE(frame, client) << what << ": not framed by the window manager";
  }
  EXPECT_TRUE(area.contains(frame)) << what << ": " << GeometryText(frame) << " (the window "
                                    << GeometryText(client) << ") on the work area " << GeometryText(area);
  const QRect logicalArea = window.screen()->availableGeometry();
  EXPECT_TRUE(logicalArea.contains(window.frameGeometry()))
      << what << " by its own idea: " << GeometryText(window.frameGeometry()) << " on "
      << GeometryText(logicalArea);
}

class MainWindowOnScreen : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    PageHooks = PanelPageHooks{};
    InstallModules();
  }
  void TearDown() override {
    if (Panel* shown = Panel::Instance()) delete shown;
    OpenMainWindow = nullptr;
    ShowLoginAfterPanel = nullptr;
    PanelTest::TearDown();
  }
};

TEST_F(MainWindowOnScreen, WindowsOpenWhollyOnTheScreen) {
  if (testsupport::ChildArgument().isEmpty()) GTEST_SKIP() << "runs in the children of WindowsOnX11";
  panelfixture::Login(path);
  const qint64 invoice = printdocuments::AddLongInvoice(*CurrentDatabase, 1, 3);
  ShowMainWindow();
  Panel* p = Panel::Instance();
  ASSERT_NE(p, nullptr);
  testsupport::ShowOnScreen(*p);
  ExpectWhollyOnScreen(*p, "the main window");
  // Its pages are laid out in the size it got: the status bar stands at the
  // bottom of the window, on the screen.
  QStatusBar* bar = p->statusBar();
  EXPECT_EQ(bar->geometry().bottom(), p->rect().bottom());
  EXPECT_TRUE(p->screen()->availableGeometry().contains(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())));

  const auto onScreen = [](const char* what) {
    return [what](QDialog& dialog) {
      ExpectWhollyOnScreen(dialog, what);
      dialog.reject();
    };
  };
  {
    ModalCapture modal;
    modal.Answer(QStringLiteral("Opcje_kreator"), onScreen("the first-settings wizard"));
    ShowKreator(QStringLiteral("Firma Testowa"), p);
    EXPECT_EQ(modal.Shown(), QStringList{"Opcje_kreator"});
  }
  {
    ModalCapture modal;
    modal.Answer(QStringLiteral("Opcje"), onScreen("the settings"));
    ShowOpcjeDialog(p);
    EXPECT_EQ(modal.Shown(), QStringList{"Opcje"});
  }
  {
    ModalCapture modal;
    modal.Answer(QStringLiteral("FakturyEditForm"), onScreen("the invoice editor"));
    EXPECT_TRUE(OpenFakturyEdit(invoice));
    EXPECT_EQ(modal.Shown(), QStringList{"FakturyEditForm"});
  }
  {
    // A new contractor in a folder, as "Nowy" on the contractors page opens it.
    ASSERT_TRUE(panelfixture::ShowPageOf(*p, Page::Kontrahenci));
    CurrentDatabase->Execute("INSERT INTO kategorie_kontrahenci (nazwa, id_kat) VALUES ('Odbiorcy', 0)");
    const qint64 folder = CurrentDatabase->LastInsertId();
    ModalCapture modal;
    modal.Answer(QStringLiteral("Kontrahenci"), onScreen("the contractor editor"));
    Kontrahenci editor(p);
    editor.wLista = ContractorsPage::Of(*p)->Kontrahenci_Lista;
    editor.PrepareNew(folder);
    ShowModal(editor);
    EXPECT_EQ(modal.Shown(), QStringList{"Kontrahenci"});
  }
}

struct SmallScreenCase {
  const char* screen;
  QStringList environment;
};

template <size_t N>
void RunOnSmallScreens(const SmallScreenCase (&cases)[N], bool windowManager) {
  for (const SmallScreenCase& c : cases) {
    SCOPED_TRACE(c.screen);
    testsupport::RunChildOnOwnXServer("MainWindowOnScreen.WindowsOpenWhollyOnTheScreen", {},
                                      QString::fromLatin1(c.screen), c.environment, windowManager);
  }
}

const SmallScreenCase kSmallScreenCases[] = {
    {"1280x720x24", {}},
    {"1600x1000x24", {QStringLiteral("QT_SCALE_FACTOR=1.5")}},
    {"1920x1080x24", {QStringLiteral("QT_SCALE_FACTOR=1.5")}},
};

TEST(WindowsOnX11, OpenWhollyOnSmallAndScaledScreens) { RunOnSmallScreens(kSmallScreenCases, false); }

// Openbox frames each window with 1, 1, 20 and 5 pixels.
TEST(WindowsOnX11, OpenWhollyOnSmallAndScaledScreensUnderAWindowManager) {
  RunOnSmallScreens(kSmallScreenCases, true);
}

TEST(WindowsOnX11, OpenWhollyOnA1366x768ScreenUnderAWindowManager) {
  testsupport::RunChildOnOwnXServer("MainWindowOnScreen.WindowsOpenWhollyOnTheScreen", {},
                                    QStringLiteral("1366x768x24"), {}, true);
}

}  // namespace
