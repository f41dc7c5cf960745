// The correction command on a loaded main window: without a selected row it
// starts a new invoice; on a corrected invoice it offers the editor; on a
// row deleted meanwhile it opens nothing and reloads the list.
#include <gtest/gtest.h>

#include "controls/menulist2.h"
#include "faktury_fixture.h"
#include "invoices/faktury_page.h"
#include "invoices/korekty_new_wizard.h"
#include "mainwindow/panel_fixture.h"
#include "platform/vb.h"
#include "shared/listview.h"
#include "shared/state.h"

namespace {

class KorektyPanel : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallFakturyPage();
    InstallKorekty();
  }
  Panel& Start() {
    Panel& p = Open();
    p.MenuList->Item(2)->SetSelected(true);
    p.ShowSection(2);
    return p;
  }
};

TEST_F(KorektyPanel, NoRowCorrectedRowAndMissingRow) {
  Panel& p = Start();
  int created = 0, edited = 0;
  PageHooks.Faktury_New = [&](Panel&) { ++created; };
  RegisterCommand(QStringLiteral("FakturyMnuEdit"), [&](Panel&) { ++edited; });
  if (ListItem* row = p.Faktury_Lista->SelectedItem()) row->SetSelected(false);
  ASSERT_EQ(p.Faktury_Lista->SelectedItem(), nullptr);
  RunPageCommand(p, QStringLiteral("FakturyMnuKorekta"));
  EXPECT_EQ(created, 1);

  const qint64 id = fakturyfixture::Invoice(*CurrentDatabase, QStringLiteral("FV K"), 0, false, false, -1);
  CurrentDatabase->Execute(QStringLiteral("UPDATE faktury SET korekta = -1 WHERE id = ?"), {id});
  ListItem* item = p.Faktury_Lista->Add(QStringLiteral("ID=") + QString::number(id), QStringLiteral("FV K"));
  item->SetSelected(true);
  ASSERT_EQ(p.Faktury_Lista->SelectedItem(), item);
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbNo);
  RunPageCommand(p, QStringLiteral("FakturyMnuKorekta"));
  EXPECT_EQ(boxes.LastPrompt(), QString::fromUtf8("Ta faktura posiada już korektę! Czy chcesz ją edytować?"));
  EXPECT_EQ(edited, 0);
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, QStringLiteral("FakturyMnuKorekta"));
  EXPECT_EQ(edited, 1);

  CurrentDatabase->Execute(QStringLiteral("DELETE FROM faktury WHERE id = ?"), {id});
  boxes.Clear();
  RunPageCommand(p, QStringLiteral("FakturyMnuKorekta"));
  EXPECT_TRUE(boxes.Calls().isEmpty());
  for (int i = 1; i <= p.Faktury_Lista->Count(); ++i)
    EXPECT_NE(p.Faktury_Lista->Item(i)->Key, QStringLiteral("ID=") + QString::number(id));
}

}  // namespace
