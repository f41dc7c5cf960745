// The correction command on a loaded main window: without a selected row it
// starts a new invoice; on a corrected invoice it offers the editor; on a
// row deleted meanwhile it opens nothing and reloads the list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QDialog>

#include "controls/menulist2.h"
#include "faktury_fixture.h"
#include "faktury_section_fixture.h"
#include "invoices/faktury_page.h"
#include "invoices/korekty_new_wizard.h"
#include "mainwindow/panel_fixture.h"
#include "platform/clock.h"
#include "platform/vb.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/mouseat.h"
#include "support/testsupport.h"

namespace {

// Runs the correction command through a real main window. The base SetUp must come first, because
// the page and the command are installed on top of what it prepares; the message box capture named
// boxes in the second test also comes from the base.
class KorektyPanel : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallFakturyPage();
    InstallKorekty();
  }
  Panel& Start() {
    Panel& p = Open();
    panelfixture::ShowPageOf(p, Page::Faktury);
    return p;
  }
};

TEST_F(KorektyPanel, NoRowCorrectedRowAndMissingRow) {
  Panel& p = Start();
  int created = 0, edited = 0;
  ModalCapture wizard;
  // Rejecting the wizard at once keeps the first case free of stored data; the counter alone tells
  // that it was offered.
  wizard.Answer(
      QStringLiteral("Faktury_rodzaj"),
      [&](QDialog& d) {
        ++created;
        d.reject();
      },
      true);
  // The edit command is replaced by a counter, so the test sees whether the correction command
  // hands over to the editor without opening it.
  RegisterCommand(QStringLiteral("FakturyMnuEdit"), [&](Panel&) { ++edited; });
  // The loaded list may already have a selected row. It has to be cleared, or the command would
  // take the path for an existing invoice instead of the one for a new one.
  if (ListItem* row = fakturysection::Of(p).Faktury_Lista->SelectedItem()) row->SetSelected(false);
  ASSERT_EQ(fakturysection::Of(p).Faktury_Lista->SelectedItem(), nullptr);
  RunPageCommand(p, QStringLiteral("FakturyMnuKorekta"));
  EXPECT_EQ(created, 1);

  const qint64 id = fakturyfixture::Invoice(*CurrentDatabase, QStringLiteral("FV K"), 0, false, false, -1);
  // The flag is stored as -1 for true; this alone makes the command treat the invoice as
  // corrected.
  CurrentDatabase->Execute(QStringLiteral("UPDATE faktury SET korekta = -1 WHERE id = ?"), {id});
  // The row is added by hand under the key form the page uses, "ID=" and the id, without
  // reloading. The list and the table can therefore be made to disagree further down.
  ListItem* item = fakturysection::Of(p).Faktury_Lista->Add(QStringLiteral("ID=") + QString::number(id),
                                                            QStringLiteral("FV K"));
  item->SetSelected(true);
  ASSERT_EQ(fakturysection::Of(p).Faktury_Lista->SelectedItem(), item);
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbNo);
  RunPageCommand(p, QStringLiteral("FakturyMnuKorekta"));
  EXPECT_EQ(boxes.LastPrompt(), QString::fromUtf8("Ta faktura posiada już korektę! Czy chcesz ją edytować?"));
  EXPECT_EQ(edited, 0);
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, QStringLiteral("FakturyMnuKorekta"));
  EXPECT_EQ(edited, 1);

  // The row stays selected in the list while its record is gone, as if another user had deleted
  // it.
  CurrentDatabase->Execute(QStringLiteral("DELETE FROM faktury WHERE id = ?"), {id});
  // Emptied so that the check below counts only boxes from the third run, not the two questions
  // answered before.
  boxes.Clear();
  RunPageCommand(p, QStringLiteral("FakturyMnuKorekta"));
  EXPECT_TRUE(boxes.Calls().isEmpty());
  // List items count from 1. The search goes by key and leaves the old item pointer alone, since a
  // reload may have replaced the rows.
  for (int i = 1; i <= fakturysection::Of(p).Faktury_Lista->Count(); ++i)
    EXPECT_NE(fakturysection::Of(p).Faktury_Lista->Item(i)->Key, QStringLiteral("ID=") + QString::number(id));
}

// After the wizard stores the correction the list is reloaded; the
// corrected invoice, not the first row, is the selected one then.
TEST_F(KorektyPanel, TheCorrectedInvoiceStaysSelectedAfterTheWizard) {
  Panel& p = Start();
  const QDate today = platform::Today();
  QList<qint64> ids;
  for (const char* numer : {"FV 1/K", "FV 2/K", "FV 3/K"}) {
    const qint64 id =
        fakturyfixture::Invoice(*CurrentDatabase, QString::fromLatin1(numer), 0, false, false, -1);
    fakturyfixture::Line(*CurrentDatabase, id, QStringLiteral("Usługa"), QVariant(), 2,
                         QStringLiteral("12,3"), QStringLiteral("23"));
    // All three invoices get the same dates, so the dates don't decide which comes first; the row
    // is looked up below instead of being assumed.
    CurrentDatabase->Execute(
        QStringLiteral("UPDATE faktury SET data_wystawienia = ?, data_sprzedazy = ? WHERE id = ?"),
        {today, today, id});
    ids << id;
  }
  Faktury_Get(p);
  ListView* list = fakturysection::Of(p).Faktury_Lista;
  ASSERT_EQ(list->Count(), 3);
  // The user clicks a row other than the first.
  int row = 0;
  // The variable counts from 0 as the model does, while Item counts from 1: row 1 is Item(2). If
  // the key is absent the loop ends at Count, which the first assertion below catches.
  while (row < list->Count() && list->Item(row + 1)->Key != QStringLiteral("ID=") + QString::number(ids[1]))
    ++row;
  ASSERT_LT(row, list->Count());
  // On the first row the test would prove nothing, as a reload that simply selects the first row
  // would pass too.
  ASSERT_GT(row, 0);
  ASSERT_TRUE(testsupport::ClickAt(p, testsupport::RowMiddleIn(p, *list, list->model()->index(row, 0))));
  ASSERT_EQ(list->SelectedItem(), list->Item(row + 1));

  bool stored = false;
  ModalCapture modal;
  // The handler runs while the wizard is open and notes the result there, so the test needn't
  // touch the dialog after the command returns.
  modal.Answer("Korekty_new_wizard", [&](QDialog& dialog) {
    auto& w = static_cast<Korekty_new_wizard&>(dialog);
    w.Check1->setChecked(false);  // nothing printed
    // Three steps lead from the first page to the last, where the same button reads "Zakończ".
    for (int step = 0; step < 3; ++step) testsupport::ClickButton(w, QStringLiteral("Dalej"));
    testsupport::ClickButton(w, QString::fromUtf8("Zakończ"));
    stored = w.result() == QDialog::Accepted;
  });
  RunPageCommand(p, QStringLiteral("FakturyMnuKorekta"));
  ASSERT_TRUE(stored) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(
      CurrentDatabase->Scalar(QStringLiteral("SELECT korekta FROM faktury WHERE id = ?"), {ids[1]}).toBool());
  // The list was reloaded (the row shows the correction's icon) and the
  // corrected invoice is the one selected.
  ListItem* selected = list->SelectedItem();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->Key, QStringLiteral("ID=") + QString::number(ids[1]));
  EXPECT_EQ(selected->SmallIcon, QStringLiteral("red"));
  EXPECT_EQ(list->SelectedCount(), 1);
  // The current row must follow the selection; Index counts from 1, so Index 2 means model row 1.
  EXPECT_EQ(list->currentIndex().row(), selected->Index() - 1);
}

}  // namespace
