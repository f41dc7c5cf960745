// The goods section of the main window: "new" and "edit" open the goods
// editor, also from the list's Insert, Enter and double click.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "../mainwindow/panel_fixture.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "registers/towar_install.h"
#include "registers/towar_uslugi.h"
#include "shared/listview.h"
#include "shared/modal.h"

namespace {

// Fixture that replaces the goods editor with a recorder: each time the page opens it, a line goes
// into opened, and the dialog is closed at once.
class TowarStronaTest : public panelfixture::PanelTest {
 protected:
  void TearDown() override { PanelTest::TearDown(); }
  Panel& OpenGoods() {
    Panel& p = Open();
    InstallTowar();
    panelfixture::ShowPageOf(p, Page::Towar);
    modal_.Answer(
        "TowarUslugi",
        [this](QDialog& d) {
          auto& editor = static_cast<TowarUslugi&>(d);
          // An empty poleId means a new record, written as "new", the folder and the side, for
          // example "new 7 1" in goods folder 7; otherwise the line is "edit" and the id.
          opened << (editor.poleId.isEmpty()
                         ? QStringLiteral("new %1 %2").arg(editor.poleKat).arg(editor.Rodzaj)
                         : QStringLiteral("edit ") + editor.poleId);
          // Rejected, so nothing is stored and the list stays the same between the steps of a
          // test.
          d.done(QDialog::Rejected);
        },
        true);
    return p;
  }
  void Click(Panel& p, const QString& key) {
    QTreeWidgetItem* node = p.KatMain->Nodes().Item(key);
    ASSERT_NE(node, nullptr);
    p.KatMain->SetSelectedItem(node);
    p.KatMain_NodeClick(node);
  }
  static void Key(ListView* list, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &press);
  }
  static void DoubleClick(ListView* list) {
    // Aims 5 pixels above the bottom edge, below the rows of a short list, so the click does not
    // depend on hitting one.
    const QPointF at(5, list->viewport()->height() - 5);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &dbl);
  }
  // Kept as a member so that the answer given in OpenGoods still holds while the test body runs.
  ModalCapture modal_;
  QStringList opened;
};

TEST_F(TowarStronaTest, NewNeedsAFolderAndTakesItsSide) {
  Panel& p = OpenGoods();
  const qint64 goods =
      CurrentDatabase->Scalar("SELECT id FROM kategorie_towar WHERE rodzaj = 1").toLongLong();
  const qint64 services =
      CurrentDatabase->Scalar("SELECT id FROM kategorie_towar WHERE rodzaj = 0").toLongLong();
  // The root of the goods side is no folder, so a new good has no place to go: the user is asked
  // to choose one and no editor opens.
  Click(p, "MAG");
  Key(p.Towar_Lista, Qt::Key_Insert);
  EXPECT_EQ(boxes.LastPrompt(), "Proszę wybrać katalog.");
  EXPECT_TRUE(opened.isEmpty());

  Click(p, QStringLiteral("ID=%1").arg(goods));
  Key(p.Towar_Lista, Qt::Key_Insert);
  DoubleClick(p.Towar_Lista);  // an empty list: new
  // The same command on the services side must pass rodzaj 0 to the editor.
  Click(p, QStringLiteral("ID=%1").arg(services));
  RunPageCommand(p, "TowarMnuNew");
  EXPECT_EQ(opened, QStringList({QStringLiteral("new %1 1").arg(goods), QStringLiteral("new %1 1").arg(goods),
                                 QStringLiteral("new %1 0").arg(services)}));
}

TEST_F(TowarStronaTest, EnterAndDoubleClickEditTheCurrentRow) {
  Panel& p = OpenGoods();
  const qint64 goods =
      CurrentDatabase->Scalar("SELECT id FROM kategorie_towar WHERE rodzaj = 1").toLongLong();
  CurrentDatabase->Execute(
      "INSERT INTO towar (id, nazwa, kat, rodzaj, vat) VALUES (40000, 'Duży', ?, 1, '23')", {goods});
  Click(p, QStringLiteral("ID=%1").arg(goods));
  ASSERT_EQ(p.Towar_Lista->Count(), 1);
  Key(p.Towar_Lista, Qt::Key_Return);
  // The click lands away from the row, yet the current row is edited; with the list empty the same
  // click means a new good.
  DoubleClick(p.Towar_Lista);
  EXPECT_EQ(opened, QStringList({"edit 40000", "edit 40000"}));
  ListViewClearSelection(p.Towar_Lista);
  RunPageCommand(p, "TowarMnuEdit");  // no current row: nothing
  EXPECT_EQ(opened.size(), 2);
}

}  // namespace
