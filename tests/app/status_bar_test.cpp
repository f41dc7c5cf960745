// The status bar speaks of the page the main window shows: the invoice list
// refreshed behind another page (a serial run from the contractors) leaves
// that page's status alone.
#include "app/modules.h"
#include "controls/menulist2.h"
#include "invoices/faktury_page.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/panelrules.h"

using panelfixture::PanelTest;

namespace {

// Shows the section whose page is `page`; false when none shows it.
bool ShowPage(Panel& p, Page page) {
  for (int i = 1; i <= p.MenuList->Count(); ++i) {
    p.MenuList->Item(i)->SetSelected(true);
    p.ShowSection(i);
    QCoreApplication::processEvents();
    if (p.PageShown(page)) return true;
  }
  return false;
}

TEST_F(PanelTest, TheInvoiceListRefreshedBehindAnotherPageLeavesItsStatus) {
  PageHooks = PanelPageHooks{};
  InstallModules();
  Panel& p = Open();

  const struct {
    Page page;
    QString prefix;
  } cases[] = {{Page::Kontrahenci, QStringLiteral("Kontrahenci: ")}, {Page::Towar, QStringLiteral("Usługi: ")}};
  for (const auto& c : cases) {
    ASSERT_TRUE(ShowPage(p, c.page));
    const QString before = p.StatusText(1);
    ASSERT_TRUE(before.startsWith(c.prefix)) << before.toStdString();
    Faktury_Get(p);
    EXPECT_EQ(p.StatusText(1), before);
  }
  OpenMainWindow = nullptr;
  ShowLoginAfterPanel = nullptr;
}

}  // namespace
