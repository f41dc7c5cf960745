#pragma once
// The main window loaded on a new firm with the contractors section shown,
// and the helpers that pick a folder and mark the list's rows.
#include <QList>
#include <QModelIndex>
#include <QTreeWidgetItem>

#include "../mainwindow/panel_fixture.h"
#include "controls/kat.h"
#include "controls/selectperiod.h"
#include "registers/kontrahenci_section.h"
#include "shared/listview.h"

class KontrPanelTest : public panelfixture::PanelTest {
 protected:
  void TearDown() override {
    KontrahenciMiniHook = nullptr;
    PanelTest::TearDown();
  }
  // The folder node of that key selected and loaded.
  static void Node(Panel& p, const QString& key) {
    QTreeWidgetItem* node = p.KatMain->Nodes().Item(key);
    ASSERT_TRUE(node);
    p.KatMain->SetSelectedItem(node);
    p.KatMain_NodeClick(node);
  }
  // Row `current` (1-based, 0 for none) current and the rows `selected`
  // alone selected, then the enabling rule as a mouse-up runs it.
  static void Mark(Panel& p, int current, QList<int> selected) {
    ListView* list = ContractorsPage::Of(p)->Kontrahenci_Lista;
    ListViewClearSelection(list);
    if (current > 0)
      list->setCurrentIndex(list->model()->index(current - 1, 0));
    else
      list->setCurrentIndex(QModelIndex());
    for (int i = 1; i <= list->Count(); ++i) list->Item(i)->SetSelected(selected.contains(i));
    p.SetButtonsEnabled(4);
  }
};
