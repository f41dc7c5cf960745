// The pickers' delete of the selected rows: the question comes only with a
// selection, the records go first and the rows only after them, and a
// refused delete leaves the list as it was.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QList>
#include <QStringList>
#include <optional>

#include "platform/db.h"
#include "platform/msgbox.h"
#include "registers/register_rows.h"
#include "shared/listview.h"

namespace {

QStringList RowKeysOf(ListView& list) {
  QStringList keys;
  for (int i = 1; i <= list.Count(); ++i) keys << list.Item(i)->Key;
  return keys;
}

TEST(PickerRowsDelete, DeletesTheRecordsFirstAndTheRowsOnlyAfterThem) {
  const QString question = QStringLiteral("Czy chcesz usunąć wybrane?");
  struct Case {
    const char* name;
    QList<int> selected;  // list positions, 1-based
    std::optional<int> answer;
    bool refused;
    bool deleted;
    QList<qint64> ids;  // as `remove` is given them
    QStringList left;
  };
  const QStringList all = {QStringLiteral("ID=4"), QStringLiteral("ID=9"), QStringLiteral("ID=2")};
  const Case cases[] = {
      {"nothing selected: no question", {}, std::nullopt, false, false, {}, all},
      {"no", {1, 3}, vb::vbNo, false, false, {}, all},
      {"cancel", {1, 3}, vb::vbCancel, false, false, {}, all},
      {"yes: last to first", {1, 3}, vb::vbYes, false, true, {2, 4}, {QStringLiteral("ID=9")}},
      {"yes, refused", {1, 3}, vb::vbYes, true, false, {2, 4}, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListView list;
    for (const QString& key : all) list.Add(key, key);
    for (int i = 1; i <= list.Count(); ++i) list.Item(i)->SetSelected(c.selected.contains(i));
    vb::MsgBoxCapture boxes;
    if (c.answer) boxes.Answer(*c.answer);
    QList<qint64> given;
    bool deleted = false;
    bool threw = false;
    try {
      deleted = AskDeleteSelectedRows(&list, question, [&](const QList<qint64>& ids) {
        given = ids;
        if (c.refused) throw db::Error(3200, QStringLiteral("odmowa"));
      });
    } catch (const db::Error&) {
      threw = true;
    }
    EXPECT_EQ(deleted, c.deleted);
    EXPECT_EQ(threw, c.refused);
    EXPECT_EQ(given, c.ids);
    EXPECT_EQ(RowKeysOf(list), c.left);
    ASSERT_EQ(boxes.Calls().size(), c.answer ? 1 : 0);
    if (c.answer) {
      EXPECT_EQ(boxes.LastPrompt(), question);
      // "Nie" is the default: one Enter deletes nothing.
      EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbYesNoCancel | vb::vbQuestion | vb::vbDefaultButton2);
    }
  }
}

// Insert and Delete on a picker's list act as its toolbar's "new" and "del";
// other keys and key releases pass on, and a failing command is caught by
// the guard instead of leaving the event filter.
TEST(PickerKeys, InsertAndDeleteRunTheToolbarsNewAndDel) {
  struct Case {
    const char* name;
    QEvent::Type type;
    int key;
    bool taken;
    QString button;
  };
  const Case cases[] = {
      {"Insert", QEvent::KeyPress, Qt::Key_Insert, true, QStringLiteral("new")},
      {"Delete", QEvent::KeyPress, Qt::Key_Delete, true, QStringLiteral("del")},
      {"another key", QEvent::KeyPress, Qt::Key_Return, false, QString()},
      {"Delete let go", QEvent::KeyRelease, Qt::Key_Delete, false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QKeyEvent event(c.type, c.key, Qt::NoModifier);
    QStringList clicked;
    EXPECT_EQ(PickerKeyToToolbar(&event, [&](const QString& button) { clicked << button; }), c.taken);
    EXPECT_EQ(clicked, c.button.isEmpty() ? QStringList() : QStringList{c.button});
  }
  vb::MsgBoxCapture boxes;
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  EXPECT_TRUE(PickerKeyToToolbar(&del, [](const QString&) { throw db::Error(3021, "Brak bieżącego rekordu."); }));
  EXPECT_EQ(boxes.Calls().size(), 1u);
}

}  // namespace
