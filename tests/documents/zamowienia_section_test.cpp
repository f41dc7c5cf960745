// The orders page as a section of the loaded main window, installed by its
// install: its row, keys and side grid, the kind it restores at the load
// from the firm's options (a missing or damaged value takes its default),
// its reload when it is shown stale, what the close keeps of it in the
// close's one transaction, and a picture of it for a person to look at.
#include <gtest/gtest.h>
#include <QScopeGuard>

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QRadioButton>
#include <QTableWidget>

#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "documents/zamowienia_install.h"
#include "documents/zamowienia_page.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/panelwidgets.h"
#include "mainwindow/sectionpage.h"
#include "platform/clock.h"
#include "platform/vb.h"
#include "registers/dluznicy_page.h"
#include "shared/listview.h"
#include "support/notices.h"
#include "support/userinput.h"

namespace {

class ZamowieniaSectionTest : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallZamowienia();
  }
  void TearDown() override {
    PanelTest::TearDown();
    ResetInstalledSectionPages();
  }
  ZamowieniaPage& Orders() { return *ZamowieniaPage::Of(*panel); }
  // The kind stored in the firm's options, as the closed file holds it.
  void StoreKind(const QVariant& kind) {
    panelfixture::OnFile(path, "DELETE FROM options WHERE nazwa = 'zamowienia_visible'");
    if (kind.isValid())
      panelfixture::OnFile(path, "INSERT INTO options (nazwa, wartosc) VALUES ('zamowienia_visible', ?)",
                           {kind});
  }
  int CheckedKind() {
    for (int i = 0; i < 3; ++i)
      if (Orders().ZamowieniaRodzaj[size_t(i)]->isChecked()) return i;
    return -1;
  }
  static QStringList ShownButtons(Panel& p) {
    QStringList keys;
    TBNItems* items = p.Toolbar_main->ListItems();
    for (int i = 1; i <= items->Count(); ++i)
      if (items->Item(i)->Visible()) keys << items->Item(i)->Key();
    return keys;
  }
  static bool ButtonOn(Panel& p, const char* key) {
    return p.Toolbar_main->ListItems()->Item(QString::fromLatin1(key))->Enabled();
  }
  void AddServiceOrder(const char* numer) {
    CurrentDatabase->Execute("INSERT INTO zlecenia (numer, data, nazwa) VALUES (?, ?, 'Odbiorca')",
                             {QString::fromLatin1(numer), QDateTime(platform::Today(), QTime(0, 0))});
  }
};

TEST_F(ZamowieniaSectionTest, TheInstalledPageIsTheOrdersSectionOfTheWindow) {
  // The clock stands still for the test, so that the day the page opens on
  // is the day it is compared with, also when the run crosses midnight.
  platform::SetNow(platform::Now());
  const auto release = qScopeGuard([] { platform::SetNow(QDateTime()); });
  Panel& p = Open();
  ASSERT_NE(ZamowieniaPage::Of(p), nullptr);
  EXPECT_EQ(p.SectionPageOf(Page::Zamowienia), ZamowieniaPage::Of(p));
  EXPECT_EQ(PageOfSection("zamowienia"), Page::Zamowienia);
  // Its controls are on its stacked page, its popup is the window's.
  ZamowieniaPage& z = Orders();
  EXPECT_EQ(z.ZleceniaList->parentWidget(), p.dane[size_t(Page::Zamowienia)]);
  EXPECT_EQ(z.ZamowieniaDate->parentWidget(), p.dane[size_t(Page::Zamowienia)]);
  EXPECT_EQ(p.findChild<QMenu*>("ZleceniaMnu"), z.ZleceniaMnu);
  for (const char* name : {"ZleceniaMnuNew", "ZleceniaMnuWZ", "ZleceniaMnuSendSzablon", "ZleceniaMnuDel"})
    EXPECT_TRUE(p.CommandEntries().contains(QString::fromLatin1(name))) << name;

  // The load: the kind of a new firm, its column set laid out, this
  // month's period in the caption.
  const QDate today = platform::Today();
  EXPECT_EQ(CheckedKind(), 0);
  EXPECT_TRUE(z.ZamowieniaRodzaj[0]->font().bold());
  EXPECT_EQ(z.ZleceniaList->Tag, "Zlecenia");
  EXPECT_GT(z.ZleceniaList->ColumnCount(), 0);
  EXPECT_EQ(z.Zamowienia_Okres.FirstMonth, QString::number(today.month()));
  EXPECT_EQ(z.ZamowieniaDateCap->text(),
            vb::FormatDate(QDate(today.year(), today.month(), 1), "mmmm yyyy") + ", wszyscy kontrahenci");
  EXPECT_FALSE(p.StartDefaults.contains("zamowienia_visible"));

  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Zamowienia));
  EXPECT_EQ(p.windowTitle(), "Zlecenia i zamówienia - Kolvane");
  EXPECT_EQ(p.Toolbar_main->Title(), "Zlecenia i zamówienia");
  EXPECT_EQ(p.CurrentPage, int(Page::Zamowienia));
  EXPECT_EQ(ShownButtons(p), (QStringList{"new", "edit", "del", "print", "fromnet"}));
  // No section menu of the menu bar is shown for it: its menu is the list's popup.
  for (QAction* bar : p.menuBar()->actions()) {
    if (!bar->isVisible() || !bar->menu()) continue;
    EXPECT_TRUE(QStringList({"Plik", "Edycja", "Pomoc"}).contains(bar->menu()->title()))
        << bar->menu()->title().toStdString();
  }
  EXPECT_TRUE(p.KatMain->isHidden());
  EXPECT_FALSE(p.FlexView->isHidden());
  EXPECT_EQ(p.StatusText(1), "Ilość zleceń w wybranym przedziale czasu: 0");
  // Its controls fill its page.
  EXPECT_EQ(z.ZleceniaList->width(), p.dane[size_t(Page::Zamowienia)]->width());
  EXPECT_EQ(z.ZamowieniaDate->width(), p.dane[size_t(Page::Zamowienia)]->width());

  // An empty list enables only "new"; a row enables the row's commands.
  EXPECT_TRUE(ButtonOn(p, "new"));
  for (const char* key : {"edit", "del", "print"}) EXPECT_FALSE(ButtonOn(p, key)) << key;
  AddServiceOrder("Z/1");
  EXPECT_EQ(z.ZleceniaList->Count(), 1);
  for (const char* key : {"new", "edit", "del", "print"}) EXPECT_TRUE(ButtonOn(p, key)) << key;
  EXPECT_TRUE(p.MenuEntry("ZleceniaMnuEdit")->isEnabled());

  // The kind options switch the list's column set.
  userinput::Click(z.ZamowieniaRodzaj[2]);
  EXPECT_EQ(z.ZleceniaList->Tag, "Zamówienia");
  EXPECT_EQ(p.StatusText(1).left(5), "Ilość");
}

// "Z sieci" fetches the shop's orders whatever section is shown.
TEST_F(ZamowieniaSectionTest, FromTheNetRunsTheShopsOrdersOnEveryPage) {
  QList<int> shop;
  PageHooks.MobileCommand = [&shop](Panel&, int what) { shop << what; };
  Panel& p = Open();
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Zamowienia));
  p.RunToolbarCommand("fromnet");
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Start));
  p.RunToolbarCommand("fromnet");
  EXPECT_EQ(shop, (QList<int>{1, 1}));
}

// The side grid holds the shop's entries while the page shows; a click on
// one of them runs it, and on another page's grid nothing.
TEST_F(ZamowieniaSectionTest, TheSideGridHoldsTheShopsEntries) {
  // The debtors' page, whose side pane is the same grid.
  InstallDluznicy();
  Panel& p = Open();
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Zamowienia));
  QTableWidget* grid = p.FlexView->FlexObject();
  EXPECT_EQ(p.FlexView->Caption(), "Kolvane Mobile");
  ASSERT_EQ(grid->rowCount(), 5);
  EXPECT_EQ(grid->item(0, 0)->text(), "Pobierz z Internetu");
  EXPECT_EQ(grid->font().pointSize(), 8);
  const QPoint row1 = grid->viewport()->mapTo(&p, grid->visualRect(grid->model()->index(1, 0)).center());
  userinput::ClickAt(&p, row1);
  EXPECT_EQ(boxes.LastPrompt(), "Usługa nie jest jeszcze aktywowana! Przejdź do opcji.");
  boxes.Clear();
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Dluznicy));
  p.FlexView->RowClick(1);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

// The kind stored in the options: a readable one is restored; a missing
// one opens on service orders; a damaged one too, and is named among the
// defaults the load took.
TEST_F(ZamowieniaSectionTest, TheStoredKindIsRestoredAndADamagedOneTakesItsDefault) {
  struct Case {
    QVariant stored;
    int kind;
    const char* columnSet;
    bool defaulted;
  };
  const Case cases[] = {
      {QString("1"), 1, "Zestawienia do zleceń", false},
      {QString("2"), 2, "Zamówienia", false},
      {QString(" 2 "), 2, "Zamówienia", false},
      {QVariant(), 0, "Zlecenia", false},
      {QString("7"), 0, "Zlecenia", true},
      {QString("abc"), 0, "Zlecenia", true},
      {QString("-1"), 0, "Zlecenia", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toString().toStdString());
    panel.reset();
    CloseDatabase();
    StoreKind(c.stored);
    Panel& p = Open();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(CheckedKind(), c.kind);
    EXPECT_TRUE(Orders().ZamowieniaRodzaj[size_t(c.kind)]->font().bold());
    EXPECT_EQ(Orders().ZleceniaList->Tag, QString::fromUtf8(c.columnSet));
    EXPECT_EQ(p.StartDefaults.contains("zamowienia_visible"), c.defaulted)
        << p.StartDefaults.join(",").toStdString();
    // The load ran on to its end.
    EXPECT_EQ(p.MenuList->Count(), Sections().size());
  }
}

// The first show loads the list of the kind chosen; a show with no notice
// of orders meanwhile reads nothing, one after a notice reads it again.
TEST_F(ZamowieniaSectionTest, AShowReloadsTheListOnlyWhenItIsStale) {
  Panel& p = Open();
  ZamowieniaPage& z = Orders();
  z.ZamowieniaRodzaj[1]->setChecked(true);
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Zamowienia));
  EXPECT_EQ(z.ZleceniaList->Tag, "Zestawienia do zleceń");
  EXPECT_TRUE(z.ZamowieniaRodzaj[1]->font().bold());
  EXPECT_FALSE(z.ZamowieniaRodzaj[0]->font().bold());

  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Start));
  z.ZamowieniaRodzaj[0]->setChecked(true);
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Zamowienia));
  EXPECT_EQ(z.ZleceniaList->Tag, "Zestawienia do zleceń") << "shown again with nothing changed";

  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Start));
  testsupport::TellKinds(Change::Orders);
  EXPECT_TRUE(p.Stale(Page::Zamowienia));
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Zamowienia));
  EXPECT_FALSE(p.Stale(Page::Zamowienia));
  EXPECT_EQ(z.ZleceniaList->Tag, "Zlecenia");
  EXPECT_TRUE(z.ZamowieniaRodzaj[0]->font().bold());
  EXPECT_EQ(p.FlexView->Caption(), "Kolvane Mobile");
}

// The close keeps the kind in the options and the list's widths and sort in
// the settings text.
TEST_F(ZamowieniaSectionTest, TheCloseKeepsTheKindWidthsAndSort) {
  Panel& p = Open();
  ZamowieniaPage& z = Orders();
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Zamowienia));
  userinput::Click(z.ZamowieniaRodzaj[2]);
  z.ZleceniaList->SetColumnWidth(1, 777);
  z.ZleceniaList->SetSortKey(2);
  z.ZleceniaList->SetSortOrder(1);
  ASSERT_TRUE(p.close());

  auto database = db::Database::Open(path, DatabasePassword());
  EXPECT_EQ(database->Scalar("SELECT wartosc FROM options WHERE nazwa = 'zamowienia_visible'").toString(),
            "2");
  EXPECT_EQ(database->Scalar("SELECT COUNT(*) FROM options WHERE nazwa = 'zamowienia_visible'").toInt(), 1);
  const QString text = database->Scalar("SELECT inne_opcje FROM opcje_dane_firmy").toString();
  EXPECT_TRUE(text.contains("zamowienia_headers 777;")) << text.toStdString();
  EXPECT_TRUE(text.contains("zamowienia_sort 2;1\r\n")) << text.toStdString();
  // The window's other choices are written beside them.
  EXPECT_TRUE(text.contains("kontakty_sort 0;0\r\n")) << text.toStdString();
}

// A refused write of the kind loses nothing else of the close, and a
// failure of the close's other steps leaves the kind written.
TEST_F(ZamowieniaSectionTest, AFailingStepOfTheCloseLeavesTheOthers) {
  {
    Panel& p = Open();
    ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Zamowienia));
    userinput::Click(Orders().ZamowieniaRodzaj[1]);
    Orders().ZleceniaList->SetSortKey(1);
    CurrentDatabase->Execute(
        "CREATE TEMP TRIGGER no_kind BEFORE UPDATE ON options WHEN new.nazwa = 'zamowienia_visible' "
        "BEGIN SELECT RAISE(ABORT, 'nie wolno'); END");
    ASSERT_TRUE(p.close());
    auto database = db::Database::Open(path, DatabasePassword());
    EXPECT_EQ(database->Scalar("SELECT wartosc FROM options WHERE nazwa = 'zamowienia_visible'").toString(),
              "0");
    const QString text = database->Scalar("SELECT inne_opcje FROM opcje_dane_firmy").toString();
    EXPECT_TRUE(text.contains("zamowienia_sort 1;")) << text.toStdString();
    database->Close();
  }
  panel.reset();
  CloseDatabase();
  {
    Panel& p = Open();
    ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Zamowienia));
    userinput::Click(Orders().ZamowieniaRodzaj[2]);
    CurrentDatabase->Execute(
        "CREATE TEMP TRIGGER no_text BEFORE UPDATE ON opcje_dane_firmy "
        "BEGIN SELECT RAISE(ABORT, 'nie wolno'); END");
    ASSERT_TRUE(p.close());
    auto database = db::Database::Open(path, DatabasePassword());
    EXPECT_EQ(database->Scalar("SELECT wartosc FROM options WHERE nazwa = 'zamowienia_visible'").toString(),
              "2");
  }
}

// Each firm keeps its own kind: the next login reads the file it opens.
TEST_F(ZamowieniaSectionTest, EachFirmRestoresItsOwnKind) {
  Panel& first = Open();
  ASSERT_TRUE(panelfixture::ShowPageOf(first, Page::Zamowienia));
  userinput::Click(Orders().ZamowieniaRodzaj[2]);
  first.MnuChangeUser->trigger();
  EXPECT_FALSE(CurrentDatabase);

  const QString firstPath = path;
  path = panelfixture::CreateFirm("Druga Firma");
  Open();
  EXPECT_EQ(CheckedKind(), 0);
  panel->Zamknij->trigger();

  path = firstPath;
  Open();
  EXPECT_EQ(CheckedKind(), 2);
  EXPECT_EQ(Orders().ZleceniaList->Tag, "Zamówienia");
}

// Leaves a picture of the orders section with a row for a person to look at.
TEST_F(ZamowieniaSectionTest, TheSectionCanBeLookedAt) {
  Panel& p = Open(1100, 760);
  AddServiceOrder("ZS/1/2026");
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Zamowienia));
  QCoreApplication::processEvents();
  const QString file = testsupport::ArtifactsDir() + QStringLiteral("/panel_section_zamowienia.png");
  EXPECT_TRUE(p.grab().save(file)) << file.toStdString();
}

}  // namespace
