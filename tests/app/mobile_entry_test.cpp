// The online shop's entries in the loaded main window: the orders section's
// side grid and its clicks, the menus, the quick menu, the goods page's
// popup and the toolbar keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QFont>
#include <QMenu>
#include <QObject>
#include <QTableWidget>
#include <QUrl>

#include "app/modules.h"
#include "controls/flexex.h"
#include "internet/mobile_opcje.h"
#include "mainwindow/panel_fixture.h"
#include "platform/msgbox.h"
#include "registers/mobile_zamowienia.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/userinput.h"

using panelfixture::PanelTest;

// QDesktopServices calls its handler by slot name through the meta-object, so this needs Q_OBJECT
// and a slot taking a QUrl. The moc include at the end of the file supplies the generated code.
class ShopUrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void Open(const QUrl& url) { opened.append(url); }
};

namespace {

constexpr int kOrdersSection = 3;
constexpr int kDebtorsSection = 6;

class MobileEntryTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallModules();
    // Both schemes go to the recorder, so a page the program opens is noted in urls and no browser
    // starts.
    for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, &urls, "Open");
  }
  void TearDown() override {
    // URL handlers belong to the whole process, while urls lives only as long as this fixture, so
    // they are taken back before the next test.
    for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    PanelTest::TearDown();
  }
  // Clicks as a user would: the centre of the row's first cell is mapped from the grid's viewport
  // to the main window, and the click is sent there. The section that shows the grid must be open
  // first.
  void ClickRow(Panel& p, int row) {
    QTableWidget* grid = p.FlexView->FlexObject();
    const QPoint place = grid->viewport()->mapTo(&p, grid->visualRect(grid->model()->index(row, 0)).center());
    userinput::ClickAt(&p, place);
  }
  // The windows each action opens, answered by closing them.
  QStringList Opened(const std::function<void()>& action) {
    ModalCapture modal;
    QStringList names;
    for (const char* name : {"OpcjeMobile", "Zamowienia_Internet", "Mobile"})
      modal.Answer(
          QString::fromLatin1(name),
          [&names](QDialog& d) {
            // Object names are kept in the order the windows open, so an empty list means that
            // none of the three appeared. Rejecting the dialog ends its modal run and lets the
            // action return.
            names << d.objectName();
            d.reject();
          },
          true);
    action();
    return names;
  }
  ShopUrlRecorder urls;
};

TEST_F(MobileEntryTest, SideGridHoldsTheFiveEntries) {
  Panel& p = Open();
  // Leaving the section and coming back fills the grid a second time; the row count of 5 below
  // shows that the entries are not added twice.
  p.ShowSection(kOrdersSection);
  p.ShowSection(0);
  p.ShowSection(kOrdersSection);
  QTableWidget* grid = p.FlexView->FlexObject();
  EXPECT_EQ(p.FlexView->Caption(), QStringLiteral("Kolvane Mobile"));
  ASSERT_EQ(grid->rowCount(), 5);
  const QStringList texts = {"Pobierz z Internetu", "Przejdź na swoją stronę", "Pokaż opcje KolvaneMobile",
                             "Zobacz przykład działania", "Pomoc"};
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(grid->item(row, 0)->text(), texts[row]);
    EXPECT_EQ(grid->item(row, 1)->text(), texts[row]);
    EXPECT_EQ(grid->columnSpan(row, 0), 2);
    EXPECT_EQ(grid->rowHeight(row), 40);
    EXPECT_TRUE(grid->item(row, 0)->font().bold());
    EXPECT_EQ(grid->item(row, 0)->foreground().color(), QColor(60, 92, 116));
    EXPECT_FALSE(grid->item(row, 0)->icon().isNull());
  }
}

TEST_F(MobileEntryTest, RowsOpenTheirWindowsAndPages) {
  WriteIni(QStringLiteral("internet"), QStringLiteral("sklep"), QString(), QStringLiteral("Kolvane.ini"));
  Panel& p = Open();
  p.ShowSection(kOrdersSection);
  // Row 1 needs the shop's id: with none set it gives a message and opens no page. Rows 3 and 4
  // open theirs without it.
  ClickRow(p, 1);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Usługa nie jest jeszcze aktywowana! Przejdź do opcji."));
  EXPECT_TRUE(urls.opened.isEmpty());
  ClickRow(p, 3);
  ClickRow(p, 4);
  ASSERT_TRUE(AppOptions->SetOption(QStringLiteral("mobile_id"), QStringLiteral("a b")));
  ClickRow(p, 1);
  // The refused click left nothing, so the three addresses come from rows 3, 4 and 1, in that
  // order.
  ASSERT_EQ(urls.opened.size(), 3);
  EXPECT_EQ(urls.opened[0], QUrl(QStringLiteral("https://sklep.kolvane.example/demo/")));
  EXPECT_EQ(urls.opened[1], QUrl(QStringLiteral("https://sklep.kolvane.example/pomoc.html")));
  // Compared fully encoded, because the default text form would show %20 as a space and hide
  // whether the id "a b" was escaped.
  EXPECT_EQ(urls.opened[2].toString(QUrl::FullyEncoded),
            QStringLiteral("https://sklep.kolvane.example/a%20b/"));

  EXPECT_EQ(Opened([&] { ClickRow(p, 0); }), QStringList{"Zamowienia_Internet"});
  EXPECT_EQ(Opened([&] { ClickRow(p, 2); }), QStringList{"OpcjeMobile"});
  EXPECT_EQ(Opened([&] { p.RunToolbarCommand(QStringLiteral("fromnet")); }),
            QStringList{"Zamowienia_Internet"});
  EXPECT_EQ(Opened([&] { p.RunToolbarCommand(QStringLiteral("tonet")); }), QStringList{"Mobile"});

  // The debtors section shows the same grid; its rows are no shop entries.
  p.ShowSection(kDebtorsSection);
  // The row handler is called directly with row 0, which in the orders section opens
  // Zamowienia_Internet; here the same call must open nothing.
  EXPECT_EQ(Opened([&] { p.FlexView->RowClick(0); }), QStringList());
}

TEST_F(MobileEntryTest, MenusOpenTheShopWindows) {
  Panel& p = Open();
  // The search goes through all the panel's descendants, so one lookup by object name serves the
  // menus, the quick menu and the goods popup.
  auto entry = [&p](const QString& name) { return p.findChild<QAction*>(name); };
  ASSERT_TRUE(entry("MnuMobileOpcje"));
  EXPECT_EQ(Opened([&] { entry("MnuMobileOpcje")->trigger(); }), QStringList{"OpcjeMobile"});
  EXPECT_EQ(Opened([&] { entry("MnuMobileZamowienia")->trigger(); }), QStringList{"Zamowienia_Internet"});
  EXPECT_EQ(Opened([&] { entry("MnuMobileZamowieniaUpdate")->trigger(); }), QStringList{"Mobile"});
  EXPECT_EQ(Opened([&] { entry("QuickMnuMobile")->trigger(); }), QStringList{"OpcjeMobile"});
  EXPECT_EQ(Opened([&] { entry("TowarMnuMobileOpcje")->trigger(); }), QStringList{"OpcjeMobile"});
  EXPECT_EQ(Opened([&] { entry("TowarMnuMobileUpdate")->trigger(); }), QStringList{"Mobile"});
  // The separators before "Pobierz zamówienia z Internetu" and the quick
  // menu's entry.
  auto* menu = p.findChild<QMenu*>(QStringLiteral("MnuMobile"));
  ASSERT_TRUE(menu);
  // The four actions include the separator at index 1, which leaves three entries.
  ASSERT_EQ(menu->actions().size(), 4);
  EXPECT_TRUE(menu->actions()[1]->isSeparator());
  // An action that sits in no menu gives an empty list, so the size check fails before the index
  // size - 2 is used. The cast relies on the action's parent being its menu.
  const QList<QAction*> quick = entry("QuickMnuMobile")->associatedObjects().isEmpty()
                                    ? QList<QAction*>()
                                    : static_cast<QMenu*>(entry("QuickMnuMobile")->parent())->actions();
  ASSERT_GE(quick.size(), 2);
  EXPECT_TRUE(quick[quick.size() - 2]->isSeparator());
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

}  // namespace

#include "mobile_entry_test.moc"
