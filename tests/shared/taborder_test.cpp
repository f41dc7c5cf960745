// The reading order of a window's Tab chain: rows top to bottom, each left to
// right, a container's fields in their turn, its buttons after its fields.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

#include "shared/taborder.h"

namespace {

QLineEdit* Box(QWidget* parent, const char* name, int x, int y, int w = 80, int h = 21) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(x, y, w, h);
  return box;
}

QStringList Names(const QList<QWidget*>& order) {
  QStringList names;
  for (const QWidget* w : order) names << w->objectName();
  return names;
}

TEST(ReadingTabOrder, RowsColumnsContainersAndButtonsLast) {
  QDialog window;
  // Made in the wrong order on purpose: the order comes from the places.
  auto* ok = new QPushButton(QStringLiteral("OK"), &window);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setGeometry(200, 300, 80, 23);
  auto* pick = new QPushButton(QStringLiteral("..."), &window);
  pick->setObjectName(QStringLiteral("pick"));
  pick->setGeometry(300, 10, 25, 21);
  Box(&window, "town", 100, 40);  // beside the code, a pixel lower
  Box(&window, "code", 10, 39);
  Box(&window, "name", 10, 10, 280);
  // A tall list on the left, fields on its right: the list, then the
  // fields top to bottom, not all of them as one row.
  auto* list = new QListWidget(&window);
  list->setObjectName(QStringLiteral("list"));
  list->setGeometry(10, 80, 80, 120);
  Box(&window, "right2", 100, 110);
  Box(&window, "right1", 100, 80);
  // Two groups side by side: each group's fields in their turn.
  auto* left = new QGroupBox(&window);
  left->setGeometry(10, 210, 150, 80);
  auto* right = new QGroupBox(&window);
  right->setGeometry(170, 210, 150, 80);
  Box(right, "r1", 10, 20);
  Box(right, "r2", 10, 50);
  Box(left, "l1", 10, 20);
  Box(left, "l2", 10, 50);
  auto* cancel = new QPushButton(QStringLiteral("Anuluj"), &window);
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setGeometry(290, 300, 80, 23);
  EXPECT_EQ(Names(ReadingTabOrder(&window)), (QStringList{"name", "code", "town", "list", "right1", "right2",
                                                          "l1", "l2", "r1", "r2", "pick", "ok", "cancel"}));
}

// A panel standing to the right of a column of fields, its top level with the
// first of them (the invoice editor's buyer panel beside its number and
// dates): the column is read first, then the panel, then what lies below both.
TEST(ReadingTabOrder, PanelBesideAColumnAfterTheColumn) {
  QDialog window;
  Box(&window, "number", 10, 6);
  Box(&window, "issued", 10, 30);
  Box(&window, "sold", 10, 54);
  Box(&window, "month", 100, 56);
  auto* panel = new QGroupBox(&window);
  panel->setGeometry(200, 4, 200, 90);
  Box(panel, "buyer", 10, 20);
  auto* edit = new QPushButton(QStringLiteral("Edytuj"), panel);
  edit->setObjectName(QStringLiteral("edit"));
  edit->setGeometry(10, 50, 60, 23);
  Box(&window, "lines", 10, 100, 390, 80);
  EXPECT_EQ(Names(ReadingTabOrder(&window)),
            (QStringList{"number", "issued", "sold", "month", "buyer", "edit", "lines"}));
}

}  // namespace
