// The editor inside the main window: the edit command of the invoice page,
// the refresh of the invoice list after a save, and the list's picture after
// the correction is removed.
#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>
#include <QWidget>
#include <memory>

#include "../mainwindow/panel_fixture.h"
#include "controls/flexex.h"
#include "controls/menulist2.h"
#include "faktury_fixture.h"
#include "faktury_section_fixture.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_szablony.h"
#include "registers/dluznicy.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "support/notices.h"

namespace {

class FakturyEditInPanel : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallFakturyPage();
    Open();
    firm_ = fakturyfixture::Build(*CurrentDatabase);
    InstallFakturyEdit();
    // The editor is opened from the invoice page, which is shown.
    panelfixture::ShowPageOf(*panel, Page::Faktury);
    // The page lists the invoices of March 2024, as the firm's.
    fakturysection::Of(*panel).Faktury_Okres.OptionVal = 0;
    fakturysection::Of(*panel).Faktury_Okres.FirstYear = QStringLiteral("2024");
    fakturysection::Of(*panel).Faktury_Okres.FirstMonth = QStringLiteral("3");
    loads_ = std::make_unique<fakturysection::ListLoads>(fakturysection::Of(*panel).Faktury_Lista);
    calls.clear();
  }
  void TearDown() override {
    loads_.reset();
    Faktury_edit& e = Faktury_edit::Instance();
    e.Form_Unload();
    PageHooks.Commands.clear();
    PanelTest::TearDown();
  }
  // The invoice page's list with rows of the given invoices, the first one
  // selected.
  ListView& List(const QList<qint64>& ids) {
    ListView& list = *fakturysection::Of(*panel).Faktury_Lista;
    list.Clear();
    for (qint64 id : ids) list.Add(QStringLiteral("ID=%1").arg(id), QStringLiteral("?"));
    list.Item(1)->SetSelected(true);
    return list;
  }
  Faktury_edit& Edit(qint64 id) {
    Faktury_edit& e = Faktury_edit::Instance();
    e.poleId = QString::number(id);
    EXPECT_TRUE(e.GetInfo());
    return e;
  }
  static bool Shows(const ListItem* row, const QString& text) {
    if (row->Text == text) return true;
    for (int i = 1; i <= row->SubItemCount(); ++i)
      if (row->SubItemText(i) == text) return true;
    return false;
  }
  fakturyfixture::Firm firm_;
  std::unique_ptr<fakturysection::ListLoads> loads_;
};

TEST_F(FakturyEditInPanel, SaveInTheSameMonthRewritesTheRowAndMarksIt) {
  ListView& list = List({firm_.sprzedaz, firm_.proforma});
  Faktury_edit& e = Edit(firm_.sprzedaz);
  if (ListSubItem* due = GetSubItem(&list, list.Item(1), QStringLiteral("termin")))
    due->ForeColor = QColor(255, 0, 0);
  e.poleNumer->setText("FV 77/2024");
  boxes.Clear();
  testsupport::Notices().Clear();
  e.ButtonSave_Click();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_TRUE(Shows(list.Item(1), "FV 77/2024"));
  // The rewritten row carries the invoice page's marks of its payments: paid
  // in part, so neither bold nor overdue (the red it showed before is gone).
  const ListSubItem* paid = GetSubItem(&list, list.Item(1), QStringLiteral("zaplacono"));
  const ListSubItem* due = GetSubItem(&list, list.Item(1), QStringLiteral("termin"));
  ASSERT_NE(paid, nullptr);
  ASSERT_NE(due, nullptr);
  EXPECT_EQ(paid->Text, QStringLiteral("150,00"));
  EXPECT_FALSE(paid->Bold);
  EXPECT_FALSE(due->ForeColor.isValid());
  // One notice, of the save's commit: the invoice (whose row the page
  // wrote again) and the debtors.
  ASSERT_EQ(testsupport::Notices().notices.size(), 1);
  const ChangeNotice notice = testsupport::Notices().notices.first();
  EXPECT_TRUE(notice.Has(Change::Invoices));
  EXPECT_TRUE(notice.Has(Change::Debtors));
  EXPECT_EQ(notice.Ids(Change::Invoices), QList<qint64>{firm_.sprzedaz});
  EXPECT_TRUE(notice.RowsOnly(Change::Invoices)) << QStringList(notice.rows.keys()).join(' ').toStdString();
  EXPECT_EQ(loads_->count, 0);
}

// "Zapisz" with nothing changed: the save's notice names the invoice and no
// setting, so that a page following the firm's settings (the debtors')
// reads only what the invoice touched; the note of the editor's payment
// copies goes when the editor closes, in a write that tells no window.
TEST_F(FakturyEditInPanel, AnUnchangedSaveWritesNoSettingAndTheCopiesNoteGoesWithTheEditor) {
  List({firm_.sprzedaz});
  Faktury_edit& e = Edit(firm_.sprzedaz);
  const auto notes = [] {
    return CurrentDatabase
        ->Scalar("SELECT COUNT(*) FROM options WHERE substr(nazwa, 1, 21) = 'faktury_wplaty_kopia:'")
        .toInt();
  };
  ASSERT_EQ(notes(), 1);
  const QVariant options =
      CurrentDatabase->Scalar("SELECT group_concat(nazwa || '=' || wartosc) FROM options");
  const auto payments = [&] {
    return CurrentDatabase
        ->Scalar("SELECT COUNT(*) FROM faktury_wplaty WHERE id_faktura = ?", {firm_.sprzedaz})
        .toInt();
  };
  const int paid = payments();
  testsupport::Notices().Clear();
  e.ButtonSave_Click();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  ASSERT_EQ(testsupport::Notices().notices.size(), 1);
  const ChangeNotice notice = testsupport::Notices().notices.first();
  EXPECT_FALSE(notice.Has(Change::Firm)) << QStringList(notice.rows.keys()).join(' ').toStdString();
  EXPECT_FALSE(notice.Wrote("options"));
  EXPECT_EQ(notice.Ids(Change::Invoices), QList<qint64>{firm_.sprzedaz});
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT group_concat(nazwa || '=' || wartosc) FROM options"), options);
  // The payments stay the invoice's, none left under the copies' key.
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT COUNT(*) FROM faktury_wplaty WHERE id_faktura < 0").toInt(), 0);
  EXPECT_EQ(payments(), paid);
  e.Form_Unload();
  EXPECT_EQ(notes(), 0);
  EXPECT_EQ(testsupport::Notices().notices.size(), 1);
}

TEST_F(FakturyEditInPanel, AnotherMonthRemovesTheRowAndAReplacementReloads) {
  ListView& list = List({firm_.sprzedaz, firm_.proforma});
  {
    Faktury_edit& e = Edit(firm_.sprzedaz);
    e.poleData[0]->setDate(QDate(2024, 4, 1));
    e.ButtonSave_Click();
    e.Form_Unload();
  }
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(1)->Key, QStringLiteral("ID=%1").arg(firm_.proforma));

  const qint64 drugi =
      fakturyfixture::Invoice(*CurrentDatabase, "FV 9/2024", 0, false, false, firm_.kontrahent);
  fakturyfixture::Line(*CurrentDatabase, drugi, "Kabel", QVariant(), 1, "10", "23");
  List({drugi});
  Faktury_edit& e = Edit(drugi);
  e.poleNumer->setText("FV 1/2024");
  boxes.Answer(vb::vbYes);
  loads_->count = 0;
  e.ButtonSave_Click();
  EXPECT_EQ(loads_->count, 1);
}

TEST_F(FakturyEditInPanel, DebtorDetailAndTemplateListAreRefreshedInstead) {
  QStringList refreshed;
  ListView& list = List({firm_.sprzedaz});
  {
    // The debtor window open: the save refills its grid, and a refill
    // marks the window changed.
    auto dluznicy = std::make_unique<Dluznicy>(*panel);
    dluznicy->Id = QString::number(firm_.kontrahent);
    dluznicy->GetFaktury();
    ASSERT_FALSE(dluznicy->Changed());
    Faktury_edit& e = Edit(firm_.sprzedaz);
    e.poleData[0]->setDate(QDate(2024, 6, 1));
    e.ButtonSave_Click();
    e.Form_Unload();
    if (dluznicy->Changed()) refreshed << "GetFaktury";
  }
  EXPECT_EQ(refreshed, QStringList{"GetFaktury"});
  // The invoice page under the window writes the invoice's row: it left
  // the month the page lists.
  EXPECT_EQ(loads_->count, 0);
  EXPECT_EQ(list.Count(), 0);
  {
    // The templates window open: the save rewrites the template's row.
    auto szablony = std::make_unique<Faktury_szablony>();
    ListItem* row = szablony->List->FindKey(QString("ID=%1").arg(firm_.szablon));
    ASSERT_TRUE(row);
    Faktury_edit& e = Edit(firm_.szablon);
    e.poleNumer->setText("Abonament roczny");
    e.poleRodzaj->setCurrentIndex(1);
    e.ButtonSave_Click();
    e.Form_Unload();
    refreshed << row->Text + "/" + row->SubItemText(1);
  }
  EXPECT_EQ(refreshed, (QStringList{"GetFaktury", "Abonament roczny/zakup"}));
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT rodzaj FROM faktury WHERE id = ?", {firm_.szablon}).toInt(), 1);
}

TEST_F(FakturyEditInPanel, RemovedCorrectionTurnsTheRowToPaper) {
  ListView& list = List({firm_.korekta});
  list.Item(1)->SmallIcon = QStringLiteral("red");
  Faktury_edit& e = Edit(firm_.korekta);
  boxes.Answer(vb::vbYes);
  testsupport::Notices().Clear();
  e.Korekta_ButtonDelAll_Click();
  EXPECT_EQ(list.Item(1)->SmallIcon, "paper");
  // The rest of the windows hear that the invoice changed; its row is
  // written already.
  ASSERT_EQ(testsupport::Notices().notices.size(), 1);
  const ChangeNotice notice = testsupport::Notices().notices.first();
  EXPECT_TRUE(notice.Has(Change::Invoices));
  EXPECT_TRUE(notice.Has(Change::Debtors));
  EXPECT_EQ(notice.Ids(Change::Invoices), QList<qint64>{firm_.korekta});
}

TEST_F(FakturyEditInPanel, EditCommandOpensTheSelectedRowOrMakesANewOne) {
  QStringList opened;
  Faktury_edit& e = Faktury_edit::Instance();
  ModalCapture modal7;
  // The new invoice's wizard, closed as it opens.
  modal7.Answer(
      "Faktury_rodzaj",
      [this](QDialog& d) {
        calls << "Faktury_New";
        d.reject();
      },
      true);
  modal7.Answer(
      "Faktury_edit",
      [&](QDialog& form) {
        opened << e.poleNumer->text();
        EXPECT_EQ(&form, e.Form);
        // As a save of its row, which the list has written.
        ChangeNotice saved;
        saved.kinds = Change::Invoices;
        saved.applied = {fakturysection::Of(*panel).Faktury_Lista};
        SendChangeNotice(saved);
      },
      true);
  ListView& list = List({firm_.zakup});
  // The side pane's preview is drawn again after the notice.
  QTableWidget* preview = panel->FlexView->FlexObject();
  preview->setRowCount(0);
  RunPageCommand(*panel, "FakturyMnuEdit");
  EXPECT_EQ(opened, QStringList{"FZ 7/2024"});
  EXPECT_GT(preview->rowCount(), 0);
  EXPECT_FALSE(e.IsLoaded());

  // No selected row: the page's "new".
  list.ClearSelection();
  panelfixture::ShowPageOf(*panel, Page::Faktury);
  calls.clear();
  RunPageCommand(*panel, "FakturyMnuEdit");
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(Count("Faktury_New"), 1);

  // A row whose invoice is gone: the load's message, and nothing opens.
  CurrentDatabase->Execute("DELETE FROM faktury WHERE id = ?", {firm_.zakup});
  List({firm_.zakup});
  boxes.Clear();
  RunPageCommand(*panel, "FakturyMnuEdit");
  EXPECT_EQ(opened.size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith("GetInfo: "));
}

}  // namespace
