// The invoice-kind dialog over a loaded main window: the kind the invoice
// page lists is preselected, and on the goods page the selected goods become
// the wizard's lines.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTableWidget>

#include "../mainwindow/panel_fixture.h"
#include "controls/menulist2.h"
#include "faktury_section_fixture.h"
#include "invoices/faktury_new_wizard.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_rodzaj.h"
#include "registers/towar_install.h"
#include "registers/towar_section.h"
#include "shared/listview.h"
#include "shared/modal.h"

namespace {

// Adds the goods section to the main-window fixture, so that a test can select goods on its page
// and have the invoice wizard pick them up. InstallTowar runs before the test calls Open.
class FakturyRodzajTest : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallTowar();
  }
  void TearDown() override {
    PanelTest::TearDown();
    ResetInstalledSectionPages();
  }
};

TEST_F(FakturyRodzajTest, PreselectsTheListedKindAndTakesTheSelectedGoods) {
  InstallFakturyPage();
  Panel& p = Open();
  fakturysection::Of(p).FakturyRodzajCheck[1]->setChecked(true);
  {
    // Lives in its own block so that it is gone before the second dialog is built; the kind is
    // read from the page's ticked box, index 1 here.
    Faktury_rodzaj dialog(&p);
    EXPECT_TRUE(dialog.Option1[1]->isChecked());
  }
  // The invoice page is showing: nothing selected on the goods page counts.
  EXPECT_TRUE(ZaznaczoneTowary().isEmpty());

  CurrentDatabase->Execute(QStringLiteral(
      "INSERT INTO towar (nazwa, brutto, vat, marza, rodzaj) VALUES ('Lampa', 100, '23', 25, 1)"));
  const qint64 lampa = CurrentDatabase->LastInsertId();
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Towar));
  ListView* goods = GoodsPage::Of(p)->Towar_Lista;
  goods->Clear();
  // The row's key carries the good's id, and just this row is selected: the "Brak" row must stay
  // out of ZaznaczoneTowary.
  goods->Add(QStringLiteral("ID=%1").arg(lampa), QStringLiteral("Lampa"))->SetSelected(true);
  goods->Add(QStringLiteral("ID=999999"), QStringLiteral("Brak"));
  ASSERT_EQ(ZaznaczoneTowary(), QList<qint64>{lampa});

  QStringList seen;
  ModalCapture wizard;
  // Runs while ButtonOK_Click has the wizard open, so the texts are copied into seen before the
  // rejection closes it.
  wizard.Answer("Faktury_new_wizard", [&](QDialog& dialog) {
    auto& w = static_cast<Faktury_new_wizard&>(dialog);
    seen << w.windowTitle();
    for (int r = 0; r < w.Lista->rowCount(); ++r)
      seen << w.Lista->item(r, 5)->text() + QStringLiteral(" ") + w.Lista->item(r, 7)->text();
    seen << w.FakturaValues().join(u';') + QStringLiteral("|") + w.ListaValues().join(u';');
    w.done(QDialog::Rejected);
  });
  Faktury_rodzaj dialog(&p);
  dialog.Option1[0]->setChecked(true);
  dialog.ButtonOK_Click();
  // The gross price 100 with its 25 % margin gives 125,00, and 125 / 1,23 gives the net 101,63.
  EXPECT_EQ(seen, (QStringList{QString::fromUtf8("Kreator faktur VAT - SPRZEDAŻ"),
                               QStringLiteral("101,63 125,00"), QStringLiteral("125|%1").arg(lampa)}));
}

}  // namespace
