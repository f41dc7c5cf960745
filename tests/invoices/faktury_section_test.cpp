// The invoice section as the main window drives it, with the page installed
// by its own install: its part of the load (period, caption, column set,
// kind restored), its show (title, keys, menu, side pane, the first load
// only), its toolbar keys and their rules, and what the close keeps.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>

#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "faktury_section_fixture.h"
#include "invoices/faktury_page.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "platform/clock.h"
#include "platform/vb.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/mouseat.h"

namespace {

class FakturySection : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallFakturyPage();
  }
  InvoicesPage& Invoices() { return fakturysection::Of(*panel); }
  bool Bold(int kind) { return Invoices().FakturyRodzajCheck[size_t(kind)]->font().bold(); }
  QStringList VisibleButtons() {
    QStringList keys;
    TBNItems* items = panel->Toolbar_main->ListItems();
    for (int i = 1; i <= items->Count(); ++i)
      if (items->Item(i)->Visible()) keys << items->Item(i)->Key();
    return keys;
  }
};

TEST_F(FakturySection, LoadSetsThePeriodTheColumnsAndTheSaleKindOfANewFirm) {
  Panel& p = Open();
  EXPECT_TRUE(p.StartDefaults.isEmpty()) << p.StartDefaults.join(",").toStdString();
  InvoicesPage& page = Invoices();
  const QDate today = platform::Today();
  EXPECT_EQ(page.Faktury_Okres.FirstYear, QString::number(today.year()));
  EXPECT_EQ(page.Faktury_Okres.FirstMonth, QString::number(today.month()));
  EXPECT_EQ(page.Faktury_Data_All->text(),
            vb::FormatDate(QDate(today.year(), today.month(), 1), "mmmm yyyy") + ", wszyscy kontrahenci");
  EXPECT_TRUE(page.FakturyRodzajCheck[0]->isChecked());
  EXPECT_TRUE(Bold(0));
  EXPECT_FALSE(Bold(1));
  EXPECT_NE(ListColumnSets.Find("Faktury"), nullptr);
  EXPECT_GT(page.Faktury_Lista->ColumnCount(), 0);
  // The page's widgets stand on its own stacked page, under their names.
  EXPECT_EQ(page.Faktury_Lista->parentWidget(), p.dane[size_t(Page::Faktury)]);
  EXPECT_EQ(page.Faktury_Lista->objectName(), "Faktury_Lista");
  EXPECT_EQ(page.FakturyTitle->objectName(), "FakturyTitle");
  EXPECT_EQ(page.FakturyRodzajCheck[2]->text(), "proforma");
  // Its row in the section list; installed alone, after the window's own.
  bool listed = false;
  for (int i = 1; i <= p.MenuList->Count(); ++i)
    listed = listed || p.MenuList->Item(i)->Caption() == "Faktury VAT";
  EXPECT_TRUE(listed);
}

// The stored kind: a readable one is restored; a missing or damaged line
// opens on sale invoices and is noted as a default taken.
TEST_F(FakturySection, StoredKindIsRestoredAndADamagedOneTakesSales) {
  struct Case {
    QVariant inneOpcje;
    int kind;
    bool defaulted;
  };
  const Case cases[] = {
      {QString("faktury_visible 2;0\r\nfaktury_sort 0;1\r\n"), 2, false},
      {QString("faktury_visible 1;0\r\n"), 1, false},
      {QString("faktury_visible x;0\r\n"), 0, true},
      {QString("faktury_sort 0;1\r\n"), 0, true},
      {QVariant(), 0, true},
      {QString("faktury_visible 5;0\r\n"), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inneOpcje.toString().toStdString());
    panel.reset();
    CloseDatabase();
    panelfixture::OnFile(path, "UPDATE opcje_dane_firmy SET inne_opcje = ?", {c.inneOpcje});
    Panel& p = Open();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(p.StartDefaults.contains("faktury_visible"), c.defaulted);
    EXPECT_TRUE(Invoices().FakturyRodzajCheck[size_t(c.kind)]->isChecked());
    EXPECT_TRUE(Bold(c.kind));
  }
}

TEST_F(FakturySection, ShowGivesItsTitleKeysMenuAndPreviewAndLoadsOnlyOnce) {
  Panel& p = Open();
  InvoicesPage& page = Invoices();
  EXPECT_FALSE(page.FakturyMnu->menuAction()->isVisible());
  // Out of the menu bar, the page's entries keep no keys.
  EXPECT_TRUE(p.MenuEntry("FakturyMnuDrukuj")->shortcut().isEmpty());
  fakturysection::ListLoads loads(page.Faktury_Lista);
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Faktury));
  EXPECT_EQ(p.windowTitle(), "Faktury VAT - Kolvane");
  EXPECT_EQ(p.Toolbar_main->Title(), "Faktury VAT");
  EXPECT_EQ(p.CurrentPage, int(Page::Faktury));
  EXPECT_EQ(VisibleButtons(), QStringList({"new", "edit", "del", "search", "print", "raporty", "szablony"}));
  EXPECT_TRUE(page.FakturyMnu->menuAction()->isVisible());
  EXPECT_EQ(p.MenuEntry("FakturyMnuDrukuj")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  EXPECT_EQ(page.FakturyMnu->title(), "Faktury VAT");
  EXPECT_FALSE(p.FlexView->isHidden());
  EXPECT_TRUE(p.KatMain->isHidden());
  EXPECT_EQ(p.FlexView->Caption(), "Podgląd faktury");
  EXPECT_EQ(p.StatusText(1), "Ilość faktur w wybranym przedziale czasu: 0");
  EXPECT_EQ(loads.count, 1);
  // A second press of the shown section reloads nothing and keeps the
  // caption.
  p.setWindowTitle("x");
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Faktury));
  EXPECT_EQ(loads.count, 1);
  EXPECT_EQ(p.windowTitle(), "x");
  // Another section takes the menu out; coming back with nothing changed
  // reads nothing.
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Start));
  EXPECT_FALSE(page.FakturyMnu->menuAction()->isVisible());
  EXPECT_TRUE(p.MenuEntry("FakturyMnuDrukuj")->shortcut().isEmpty());
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Faktury));
  EXPECT_EQ(loads.count, 1);
}

TEST_F(FakturySection, ToolbarKeysRunThePageCommands) {
  for (const char* name : {"FakturyMnuEdit", "FakturyMnuDel", "Faktury_szablony"}) {
    const QString text = QString::fromLatin1(name);
    PageHooks.Commands[text] = [this, text](Panel&) { calls << text; };
  }
  // The new invoice's wizard, closed as it opens.
  ModalCapture wizard;
  wizard.Answer(
      QStringLiteral("Faktury_rodzaj"),
      [this](QDialog& d) {
        calls << QStringLiteral("Faktury_New");
        d.reject();
      },
      true);
  Panel& p = Open();
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Faktury));
  PopupCapture popups;
  struct Case {
    QString key;
    QString call;  // "" when the reports' popup opens instead
  };
  const Case cases[] = {
      {"new", "Faktury_New"},   {"edit", "FakturyMnuEdit"},
      {"del", "FakturyMnuDel"}, {"szablony", "Faktury_szablony"},
      {"raporty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    calls.clear();
    popups.Clear();
    p.RunToolbarCommand(c.key);
    if (c.call.isEmpty()) {
      EXPECT_EQ(popups.Last(), Invoices().mnuFakturyRaporty);
      EXPECT_TRUE(calls.isEmpty()) << calls.join(",").toStdString();
    } else {
      EXPECT_EQ(calls, QStringList{c.call});
    }
  }
  // The templates and reports keys run on any page that shows them.
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Start));
  calls.clear();
  p.RunToolbarCommand("szablony");
  EXPECT_EQ(calls, QStringList{"Faktury_szablony"});
  // A double click on the list with no current row asks for a new one.
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Faktury));
  calls.clear();
  ListView* list = Invoices().Faktury_Lista;
  ASSERT_EQ(list->Count(), 0);
  ASSERT_TRUE(testsupport::DoubleClickAt(p, testsupport::MiddleIn(p, *list->viewport())));
  EXPECT_EQ(calls, QStringList{"Faktury_New"});
}

TEST_F(FakturySection, EntriesFollowTheSelectionAndThePaidShare) {
  Panel& p = Open();
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Faktury));
  ListView* list = Invoices().Faktury_Lista;
  list->ClearColumns();
  list->AddColumn("numer", "Numer", 1000);
  list->AddColumn("zaplacono", "Zapłacono", 1000);
  list->Add("ID=1", "FV 1")->SubItems(1).Text = "100%";
  list->Add("ID=2", "FV 2")->SubItems(1).Text = "50%";
  list->Add("ID=3", "FV 3");
  auto on = [&](const char* name) { return p.MenuEntry(name)->isEnabled(); };
  auto button = [&](const char* key) { return p.Toolbar_main->ListItems()->Find(key)->Enabled(); };
  struct Case {
    int row;
    bool demand, note;
  };
  for (const Case& c : {Case{1, false, true}, Case{2, true, false}, Case{3, true, false}}) {
    ListViewClearSelection(list);
    list->Item(c.row)->SetSelected(true);
    p.SetButtonsEnabled(ButtonsKey(Page::Faktury));
    EXPECT_EQ(on("FakturyMnuWezwanie"), c.demand) << c.row;
    EXPECT_EQ(on("FakturyMnuNota"), c.note) << c.row;
    EXPECT_TRUE(button("edit"));
  }
  // No row: edit, delete and print off; the two entries keep their state.
  list->Item(1)->SetSelected(true);
  p.SetButtonsEnabled(2);
  ListViewClearSelection(list);
  p.SetButtonsEnabled(2);
  EXPECT_FALSE(button("edit"));
  EXPECT_FALSE(button("del"));
  EXPECT_FALSE(button("print"));
  EXPECT_TRUE(button("new"));
  EXPECT_FALSE(on("FakturyMnuWezwanie"));
  EXPECT_TRUE(on("FakturyMnuNota"));
  // Purchase invoices: both off whatever is selected.
  Invoices().FakturyRodzajCheck[1]->setChecked(true);
  list->Item(2)->SetSelected(true);
  p.SetButtonsEnabled(2);
  EXPECT_FALSE(on("FakturyMnuWezwanie"));
  EXPECT_FALSE(on("FakturyMnuNota"));
}

TEST_F(FakturySection, CloseKeepsTheKindTheSortAndTheWidths) {
  Panel& p = Open();
  InvoicesPage& page = Invoices();
  page.FakturyRodzajCheck[1]->setChecked(true);
  page.Faktury_Lista->SetSortKey(2);
  page.Faktury_Lista->SetSortOrder(0);
  page.Faktury_Lista->SetColumnWidth(1, 777.4);
  ASSERT_TRUE(p.close());
  EXPECT_TRUE(p.Unloaded());
  auto database = db::Database::Open(path, DatabasePassword());
  const QString text = database->Scalar("SELECT inne_opcje FROM opcje_dane_firmy").toString();
  EXPECT_TRUE(text.contains("faktury_visible 1;0\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("faktury_sort 2;0\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("faktury_headers 777;")) << text.toStdString();
  database->Close();
  // The next login opens on the kind kept.
  panel.reset();
  Panel& again = Open();
  EXPECT_TRUE(fakturysection::Of(again).FakturyRodzajCheck[1]->isChecked());
  EXPECT_TRUE(again.StartDefaults.isEmpty()) << again.StartDefaults.join(",").toStdString();
}

}  // namespace
