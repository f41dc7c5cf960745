// "Lista faktur VAT" as a user drives it: what it opens with, the pickers
// adding contractors and goods without duplicates, "Usuń", the second box
// following the goods list, "Utwórz" giving the list or the history with
// the choices of the window, the window staying open after the print
// window, and the main window's menu entry that opens it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include "controls/bluecommand.h"
#include "controls/selectperiod.h"
#include "faktury_raporty2_fixture.h"
#include "faktury_section_fixture.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_raporty.h"
#include "invoices/faktury_raporty2.h"
#include "mainwindow/panel.h"
#include "mainwindow/panel_fixture.h"
#include "platform/clock.h"
#include "registers/towar_mini.h"
#include "reports/printing.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"
#include "shared/dialogs_common.h"
#include "support/mouseat.h"
#include "support/userinput.h"

namespace {

class FakturyRaporty2Test : public raporty2test::Raporty2Test {
 protected:
  void SetUp() override {
    Raporty2Test::SetUp();
    // The print window shows the report; the test notes its title and
    // what it printed.
    modal.Answer(
        "Drukuj",
        [this](QDialog& dialog) {
          const ReportsList& reports = static_cast<Drukuj&>(dialog).ReportsListRef();
          ASSERT_EQ(reports.size(), 1);
          VBReport* r = reports.first();
          titles << r->Title;
          QStringList first;
          for (int t = 0; t < r->TablesCount(); ++t)
            for (int row = 0; row < r->Tables(t)->GetRowsCount(); ++row)
              first << r->Tables(t)->CellText(row, 0) + "|" + r->Tables(t)->CellText(row, 1);
          cells << first;
          // The last table whole: the goods summary when there is one.
          QStringList last;
          if (r->TablesCount() > 0) {
            const VBReportTable* table = r->Tables(r->TablesCount() - 1);
            for (int row = 0; row < table->GetRowsCount(); ++row) {
              QStringList rowCells;
              for (int c = 0; c < table->GetColsCount(); ++c) rowCells << table->CellText(row, c);
              last << rowCells.join("|");
            }
          }
          lastTables << last;
          EXPECT_TRUE(window->isVisible());
        },
        true);
    KontrahenciMiniHook = [this](bool multi) {
      EXPECT_TRUE(multi);
      return picked.isEmpty() ? KontrahenciMiniResult{} : picked.takeFirst();
    };
    window = std::make_unique<Faktury_raporty2>();
    window->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    window.reset();
    KontrahenciMiniHook = nullptr;
    Raporty2Test::TearDown();
  }
  void Tab(int index) {
    QTabBar* bar = window->SSTab1->tabBar();
    ASSERT_TRUE(testsupport::ClickAt(*window, bar->mapTo(window.get(), bar->tabRect(index).center())));
    ASSERT_EQ(window->SSTab1->currentIndex(), index);
  }
  static void Press(QToolBar* bar, const char* key) {
    for (QAction* action : bar->actions())
      if (dialogs::ToolButtonKey(action) == QLatin1String(key)) {
        userinput::Click(bar->widgetForAction(action));
        return;
      }
    ADD_FAILURE() << key;
  }
  static QStringList Rows(const QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      out << list->topLevelItem(i)->data(0, Qt::UserRole).toString() + " " + list->topLevelItem(i)->text(0);
    return out;
  }
  void ClickRow(QTreeWidget* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    ASSERT_TRUE(
        testsupport::ClickAt(*window, list->viewport()->mapTo(window.get(), rect.center()), modifiers));
  }
  void March() {
    Tab(0);
    // The pickers' calendar is the platform's own; the test sets the period.
    window->poleData[0]->setDate(QDate(2024, 3, 1));
    window->poleData[1]->setDate(QDate(2024, 3, 31));
  }
  // Answers the goods picker with the goods as its OK hands them over.
  void PickGoods(const QString& ids, const QString& names) {
    modal.Answer("TowarUslugi_mini", [ids, names](QDialog& d) {
      auto& picker = static_cast<TowarUslugi_mini&>(d);
      ASSERT_TRUE(picker.MyClass);
      EXPECT_TRUE(picker.MyClass->MultiSelect);
      EXPECT_EQ(picker.MyClass->Rodzaj, 1);
      picker.MyClass->Id = ids;
      picker.MyClass->Nazwa = names;
      d.accept();
    });
  }

  ModalCapture modal;
  vb::MsgBoxCapture boxes;
  std::unique_ptr<Faktury_raporty2> window;
  QList<KontrahenciMiniResult> picked;
  QStringList titles;
  QList<QStringList> cells;
  QList<QStringList> lastTables;
};

TEST_F(FakturyRaporty2Test, OpensOnOgolneWithTheMonthSoFar) {
  const QDate today = platform::Today();
  EXPECT_EQ(window->windowTitle(), "Lista faktur VAT");
  EXPECT_EQ(window->SSTab1->currentIndex(), 0);
  EXPECT_EQ(window->SSTab1->tabText(1), "Wybór kontrahentów");
  EXPECT_EQ(window->SSTab1->tabText(2), "Wybór towaru");
  EXPECT_TRUE(window->ListaOpt[0]->isChecked());
  EXPECT_EQ(window->poleData[0]->date(), QDate(today.year(), today.month(), 1));
  EXPECT_EQ(window->poleData[1]->date(), today);
  EXPECT_FALSE(window->Check1->isChecked());
  EXPECT_FALSE(window->Check2->isEnabled());
}

TEST_F(FakturyRaporty2Test, PickersAddOnceAndUsunRemovesTheSelected) {
  Tab(1);
  picked = {{"12", "Jan Kowalski"}, {"40;12;41", "Kunde GmbH;Jan Kowalski;Trzeci"}, {}};
  Press(window->tbKontrahenci, "add");
  Press(window->tbKontrahenci, "add");
  Press(window->tbKontrahenci, "add");  // left without a choice: nothing
  EXPECT_EQ(Rows(window->Kontrahenci_Lista),
            QStringList({"ID=12 Jan Kowalski", "ID=40 Kunde GmbH", "ID=41 Trzeci"}));
  window->Kontrahenci_Lista->clearSelection();
  Press(window->tbKontrahenci, "del");
  EXPECT_EQ(window->Kontrahenci_Lista->topLevelItemCount(), 3);
  ClickRow(window->Kontrahenci_Lista, 0);
  ClickRow(window->Kontrahenci_Lista, 2, Qt::ControlModifier);
  Press(window->tbKontrahenci, "del");
  EXPECT_EQ(Rows(window->Kontrahenci_Lista), QStringList({"ID=40 Kunde GmbH"}));

  Tab(2);
  PickGoods("503", "Kabel zasilający");
  Press(window->tbTowar, "add");
  EXPECT_TRUE(window->Check2->isEnabled());
  ClickRow(window->Towar_lista, 0);
  Press(window->tbTowar, "del");
  EXPECT_EQ(window->Towar_lista->topLevelItemCount(), 0);
  EXPECT_FALSE(window->Check2->isEnabled());
  EXPECT_TRUE(modal.Unanswered().isEmpty());
}

TEST_F(FakturyRaporty2Test, UtworzGivesTheListOrTheHistory) {
  StoreMonth();
  March();
  userinput::Click(window->ButtonOK);
  ASSERT_EQ(titles, QStringList({"Lista wystawionych faktur VAT sprzedaży"}));
  EXPECT_EQ(cells[0].size(), 5);
  EXPECT_EQ(cells[0][0], "1|08/03/24");

  // Goods listed without the lines box: the list as if none were listed.
  Tab(2);
  PickGoods(QString::number(raporty2test::kKabel), "Kabel zasilający");
  Press(window->tbTowar, "add");
  userinput::Click(window->ButtonOK);
  ASSERT_EQ(titles.size(), 2);
  EXPECT_EQ(cells[1], cells[0]);

  // With the lines and only the chosen goods: A's one line and the summary.
  Tab(0);
  userinput::Click(window->Check1);
  Tab(2);
  userinput::Click(window->Check2);
  ASSERT_TRUE(window->Check2->isChecked());
  userinput::Click(window->ButtonOK);
  ASSERT_EQ(titles.size(), 3);
  EXPECT_EQ(titles[2], "Historia faktur sprzedaży");
  EXPECT_EQ(cells[2], QStringList({"Kabel zasilający|", "|", "Kabel zasilający|3"}));

  // Every line of the invoices that carry the good, no summary.
  userinput::Click(window->Check2);
  userinput::Click(window->ButtonOK);
  ASSERT_EQ(titles.size(), 4);
  EXPECT_EQ(cells[3].size(), 4);  // A's three lines and its totals row

  // Contractors of another kind give the purchase list; still open with
  // the choices as left.
  Tab(0);
  userinput::Click(window->Check1);
  userinput::Click(window->ListaOpt[1]);
  userinput::Click(window->ButtonOK);
  EXPECT_EQ(titles.last(), "Lista wystawionych faktur VAT zakupu");
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->ListaOpt[1]->isChecked());
  EXPECT_EQ(window->poleData[0]->date(), QDate(2024, 3, 1));
  EXPECT_EQ(window->Towar_lista->topLevelItemCount(), 1);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();

  userinput::Click(window->ButtonClose);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(modal.Unanswered().isEmpty());
}

TEST_F(FakturyRaporty2Test, TheGoodsSummaryCountsEveryLineInZlotyAtItsInvoicesRate) {
  const rejestrtest::Month m = StoreMonth();
  // B's exempt line (100,00 EUR at 4,3210: 432,10 zł) becomes the cable
  // that A sells for 3 x 10,00 zł net at 23 % (30,00 zł, 36,90 zł gross);
  // B's "Wsparcie" is 40,00 EUR net at 23 %: 172,84 zł, 212,59 zł gross.
  Db().Execute("UPDATE faktury_pola SET id_towar = ? WHERE kat = ? AND nazwa = 'Porada prawna'",
               {raporty2test::kKabel, m.b});
  March();
  userinput::Click(window->Check1);
  Tab(2);
  PickGoods(QString::number(raporty2test::kKabel) + ";" + QString::number(raporty2test::kWsparcie),
            "Kabel zasilający;Wsparcie");
  Press(window->tbTowar, "add");
  userinput::Click(window->Check2);
  userinput::Click(window->ButtonOK);
  ASSERT_EQ(titles, QStringList({"Historia faktur sprzedaży"}));
  // A's cable and B's two lines, each printed in its invoice's currency,
  // with their totals rows; then the summary, in złoty.
  EXPECT_EQ(cells[0], QStringList({"Kabel zasilający|", "|", "Porada prawna|", "Wsparcie|", "|",
                                   "Kabel zasilający|4", "Wsparcie|2"}));
  EXPECT_EQ(lastTables[0], QStringList({"Kabel zasilający|4|462,10|469,00", "Wsparcie|2|172,84|212,59"}));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

class FakturyRaporty2MenuTest : public panelfixture::PanelTest {};

TEST_F(FakturyRaporty2MenuTest, TheReportsMenuEntryOpensTheWindow) {
  InstallFakturyPage();
  Panel& p = Open();
  InstallInvoiceReports();
  ModalCapture modal;
  QString title;
  modal.Answer("Faktury_raporty2", [&](QDialog& dialog) {
    title = dialog.windowTitle();
    userinput::Click(static_cast<Faktury_raporty2&>(dialog).ButtonClose);
  });
  QAction* entry = nullptr;
  for (QAction* a : fakturysection::Of(p).mnuFakturyRaporty->actions())
    if (a->text() == "Lista wystawionych faktur...") entry = a;
  ASSERT_TRUE(entry);
  entry->trigger();
  EXPECT_EQ(title, "Lista faktur VAT");
  EXPECT_TRUE(modal.Unanswered().isEmpty());
}

}  // namespace
