// The contractors section of the main window: its New and Edit open the
// editor, the list's double click, Enter and Insert reach them through the
// toolbar dispatch, and the pictures the contractor windows use are there.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>

#include "../mainwindow/panel_fixture.h"
#include "../shared/dialogs_testing.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/selectperiod.h"
#include "mainwindow/panelwidgets.h"
#include "registers/kontrahenci.h"
#include "registers/kontrahenci_data.h"
#include "registers/kontrahenci_events.h"
#include "registers/kontrahenci_install.h"
#include "registers/kontrahenci_mini.h"
#include "registers/kontrahenci_section.h"
#include "registers/terminarz_page.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarz_rules.h"
#include "scheduler/terminarzlist2.h"
#include "shared/listview.h"
#include "shared/recordmark.h"

namespace {

using dialogs_testing::DriveModal;

class KontrPageTest : public panelfixture::PanelTest {
 protected:
  void TearDown() override {
    KontrahenciMiniHook = nullptr;
    PanelTest::TearDown();
  }
  Panel& OpenContractors() {
    InstallKontrahenci();
    Panel& p = Open();
    CurrentDatabase->Execute(
        QStringLiteral("INSERT INTO kategorie_kontrahenci (id, nazwa, id_kat) VALUES (40000, 'Duzi', 0)"));
    EXPECT_TRUE(panelfixture::ShowPageOf(p, Page::Kontrahenci));
    return p;
  }
  void Node(Panel& p, const QString& key) {
    QTreeWidgetItem* node = p.KatMain->Nodes().Item(key);
    ASSERT_TRUE(node);
    p.KatMain->SetSelectedItem(node);
    p.KatMain_NodeClick(node);
  }
};

TEST_F(KontrPageTest, NewNeedsAFolderAndAddsTheSelectedRow) {
  Panel& p = OpenContractors();
  // The period filter's contractor tab picks several through the picker.
  ASSERT_TRUE(KontrahenciMiniHook);
  KontrahenciMiniResult picked;
  EXPECT_TRUE(DriveModal<Kontrahenci_mini>(
      [](Kontrahenci_mini* w) {
        EXPECT_TRUE(w->MyClass->MultiSelect);
        w->ButtonClose_Click();
      },
      [&] { picked = KontrahenciMiniHook(true); }));
  EXPECT_TRUE(picked.Id.isEmpty());
  EXPECT_TRUE(p.ImageList1.Contains(QStringLiteral("person")));
  EXPECT_EQ(TerminarzImages().Count(), 10);

  Node(p, QStringLiteral("ALL"));
  boxes.Clear();
  EXPECT_FALSE(DriveModal<Kontrahenci>([](Kontrahenci* e) { e->reject(); },
                                       [&] { p.RunToolbarCommand(QStringLiteral("new")); }));
  QCoreApplication::processEvents();  // the unused driver finds no dialog
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Proszę wybrać katalog."));
  EXPECT_EQ(boxes.Calls().value(0).buttons, vb::vbInformation);

  Node(p, QStringLiteral("ID=40000"));
  ASSERT_TRUE(DriveModal<Kontrahenci>(
      [](Kontrahenci* e) {
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Kontrahent"));
        e->SetPoleText(0, QStringLiteral("Nowy Kontrahent"));
        e->ButtonSave_Click();
      },
      [&] { p.RunToolbarCommand(QStringLiteral("new")); }));
  const qint64 id =
      CurrentDatabase->Scalar(QStringLiteral("SELECT id FROM kontrahenci WHERE kat = 40000")).toLongLong();
  ASSERT_GT(id, 0);
  ListItem* row = ContractorsPage::Of(p)->Kontrahenci_Lista->FindKey(QStringLiteral("ID=%1").arg(id));
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->Selected());
  EXPECT_EQ(row->Text, QStringLiteral("Nowy Kontrahent"));
}

TEST_F(KontrPageTest, ListDoubleClickEnterAndInsert) {
  Panel& p = OpenContractors();
  CurrentDatabase->Execute(
      QStringLiteral("INSERT INTO kontrahenci (id, kat, nazwisko) VALUES (33000, 40000, 'Stary')"));
  Node(p, QStringLiteral("ID=40000"));
  ASSERT_EQ(ContractorsPage::Of(p)->Kontrahenci_Lista->Count(), 1);
  ListView* list = ContractorsPage::Of(p)->Kontrahenci_Lista;

  // Double click on the current row: the editor for it; its save redraws the row.
  EXPECT_TRUE(DriveModal<Kontrahenci>(
      [](Kontrahenci* e) {
        EXPECT_EQ(e->PoleId(), 33000);
        e->SetPoleText(0, QStringLiteral("Poprawiony"));
        e->ButtonSave_Click();
      },
      [&] {
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &dbl);
      }));
  EXPECT_EQ(list->Item(1)->Text, QStringLiteral("Poprawiony"));

  // Enter: edit; Insert: new.
  auto key = [&](Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(list, &press);
  };
  EXPECT_TRUE(DriveModal<Kontrahenci>(
      [](Kontrahenci* e) {
        EXPECT_EQ(e->PoleText(0), QStringLiteral("Poprawiony"));
        e->reject();
      },
      [&] { key(Qt::Key_Return); }));
  EXPECT_TRUE(DriveModal<Kontrahenci>(
      [](Kontrahenci* e) {
        EXPECT_EQ(e->PoleId(), -1);
        EXPECT_EQ(e->PoleKat(), 40000);
        e->reject();
      },
      [&] { key(Qt::Key_Insert); }));

  // Without a current row a double click opens a new contractor; Enter nothing.
  list->ClearSelection();
  EXPECT_FALSE(DriveModal<Kontrahenci>([](Kontrahenci* e) { e->reject(); }, [&] { key(Qt::Key_Return); }));
  QCoreApplication::processEvents();  // the unused driver finds no dialog
  EXPECT_TRUE(DriveModal<Kontrahenci>(
      [](Kontrahenci* e) {
        EXPECT_EQ(e->PoleId(), -1);
        e->reject();
      },
      [&] {
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 200), QPointF(5, 200), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &dbl);
      }));
}

// Plans written and deleted with a contractor's events: the scheduler,
// shown again, has them in its planner, its day marks and its count of the
// day.
TEST_F(KontrPageTest, TheSchedulerFollowsTheEventsPlans) {
  InstallTerminarz();
  Panel& p = OpenContractors();
  CurrentDatabase->Execute(
      QStringLiteral("INSERT INTO kontrahenci (id, kat, nazwisko) VALUES (33000, 40000, 'K')"));
  auto show = [&p](Page page) { panelfixture::ShowPageOf(p, page); };
  auto add = [](const QDate& day) {
    kontrahenci::EventSave s(recordmark::Mark(recordmark::New{}));
    s.event.parent = QStringLiteral("33000");
    s.event.rodzaj = QStringLiteral("Spotkanie");
    s.event.tresc = day.toString(Qt::ISODate);
    s.event.data = QDateTime(day, QTime(10, 0));
    s.twin = true;
    kontrahenci::SaveEvent(*CurrentDatabase, s);
  };
  const QDate shown(2024, 3, 5);
  GraphicalCalendar* calendar = TerminarzPage::Of(p)->TerminarzMiniCalendar;
  // The scheduler seen once on that day, then the contractors again.
  show(Page::Terminarz);
  calendar->setValue(shown);
  ASSERT_EQ(p.StatusText(1), QStringLiteral("Liczba planów w tym dniu: 0"));
  show(Page::Kontrahenci);

  // Twins written while the editor is open: the scheduler follows once it
  // has closed.
  add(shown);
  add(shown.addDays(1));
  {
    Kontrahenci editor;
    editor.GetInfo(33000);
    editor.ChangeTerminarz = true;
    editor.reject();
  }
  show(Page::Terminarz);
  EXPECT_EQ(terminarz::KeyIds(TerminarzPage::Of(p)->TerminarzList->SlotKeys(10, 0)).size(), 1);
  EXPECT_TRUE(calendar->IsMarked(shown));
  EXPECT_TRUE(calendar->IsMarked(shown.addDays(1)));
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Liczba planów w tym dniu: 1"));

  // Deleting an event deletes its twin. Newest first: the other day's plan
  // goes, then the shown day's.
  show(Page::Kontrahenci);
  Kontrahenci editor;
  editor.GetInfo(33000);
  ASSERT_EQ(editor.EventsGrid->rowCount(), 6);
  editor.EventsGrid->setCurrentCell(0, 1);
  editor.tbEvents_ButtonClick(QStringLiteral("del"));
  show(Page::Terminarz);
  EXPECT_FALSE(calendar->IsMarked(shown.addDays(1)));
  EXPECT_TRUE(calendar->IsMarked(shown));
  show(Page::Kontrahenci);
  editor.EventsGrid->setCurrentCell(0, 1);
  editor.tbEvents_ButtonClick(QStringLiteral("del"));
  show(Page::Terminarz);
  EXPECT_TRUE(TerminarzPage::Of(p)->TerminarzList->SlotKeys(10, 0).isEmpty());
  EXPECT_FALSE(calendar->IsMarked(shown));
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Liczba planów w tym dniu: 0"));
}

}  // namespace
