// The flat-look decorators: which widgets they touch, and that releasing a
// decorator gives a widget back its own look.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFontComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QWidget>

#include "shared/flatlook.h"

namespace {

// Checks the helpers that give widgets a flat look: borders, combo boxes, list headers and
// separator lines. The results are read mostly from each widget's style sheet, and for borders
// also from the flatBorder property, so a sheet the widget had on its own does not count as a
// border. Combo decorators sit in the global FlatComboList, which a FlatCombos call fills anew,
// and cFlatHeader lets go at the end of its scope, so the order of calls and the scopes matter.
bool HasFlatBorder(const QWidget* w) {
  return w->property("flatBorder").toBool() && !w->styleSheet().isEmpty();
}

// The window owns the other widgets as their Qt parent, so none is deleted by hand. It is declared
// first because the initialisers below it need it as a finished object.
struct Form {
  QWidget window;
  QLineEdit* text = new QLineEdit(&window);
  QLineEdit* masked = new QLineEdit(&window);
  QComboBox* combo = new QComboBox(&window);
  QComboBox* editable = new QComboBox(&window);
  QFontComboBox* fonts = new QFontComboBox(&window);
  QDateEdit* date = new QDateEdit(&window);
  QListWidget* list = new QListWidget(&window);
  QTreeWidget* tree = new QTreeWidget(&window);
  Form() {
    masked->setInputMask("00-000");
    editable->setEditable(true);
  }
};

}  // namespace

TEST(FlatLook, SetFlatBordersTouchesOnlyTheNamedKind) {
  const struct {
    const char* type;
    std::function<QWidget*(Form&)> touched;
  } cases[] = {
      {"TextBox", [](Form& f) { return f.text; }},
      {"MaskEdBox", [](Form& f) { return f.masked; }},
      {"DTPicker", [](Form& f) { return f.date; }},
      {"ListBox", [](Form& f) { return f.list; }},
  };
  for (const auto& c : cases) {
    // A new form for each kind keeps the borders of the previous case out of the count.
    Form form;
    SetFlatBorders(&form.window, c.type);
    QWidget* expected = c.touched(form);
    // The search is recursive and also finds inner widgets, such as the line edit inside the
    // editable combo box. "TextBox" must therefore skip that one as well as the masked edit,
    // though both are line edits.
    for (QWidget* w : form.window.findChildren<QWidget*>())
      EXPECT_EQ(HasFlatBorder(w), w == expected) << c.type << ": " << w->metaObject()->className();
  }
  Form form;
  SetFlatBorders(&form.window, "textbox");  // type names compare exactly
  EXPECT_FALSE(HasFlatBorder(form.text));
}

TEST(FlatLook, SetFlatBorderIsOneRuleHoweverOftenCalled) {
  QTreeWidget tree;
  tree.setStyleSheet("QTreeWidget { color: navy; }");
  SetFlatBorder(&tree);
  const QString once = tree.styleSheet();
  // The second call must find its own rule in place and not append it again, and the widget's
  // earlier rule stays in front.
  SetFlatBorder(&tree);
  EXPECT_EQ(tree.styleSheet(), once);
  EXPECT_TRUE(once.startsWith("QTreeWidget { color: navy; }"));
  tree.resize(100, 100);
  tree.show();
  // Read after show(), by which time Qt has applied the sheet, so the width comes from the flat
  // rule.
  EXPECT_EQ(tree.frameWidth(), 1);
}

TEST(FlatLook, FlatListHeaderFlipsAndFlipsBack) {
  QTreeWidget tree;
  const bool clickable = tree.header()->sectionsClickable();
  // The call toggles the header rather than setting it, so the starting value is read first and a
  // second call restores it.
  FlatListHeader(nullptr, &tree);
  EXPECT_NE(tree.header()->sectionsClickable(), clickable);
  FlatListHeader(nullptr, &tree);
  EXPECT_EQ(tree.header()->sectionsClickable(), clickable);
}

TEST(FlatLook, FlatCombosDecoratesTheLatestWindowOnly) {
  Form first;
  first.combo->setStyleSheet("QComboBox { color: navy; }");
  FlatCombos(&first.window);
  ASSERT_EQ(FlatComboList.size(), 2u);  // the plain boxes; the font box is another kind
  EXPECT_NE(first.combo->styleSheet(), "QComboBox { color: navy; }");
  EXPECT_FALSE(first.editable->styleSheet().isEmpty());
  EXPECT_TRUE(first.fonts->styleSheet().isEmpty());

  // A dialog opened from the window takes the decorators over; the first
  // window's boxes get their own look back and keep it.
  Form dialog;
  FlatCombos(&dialog.window);
  EXPECT_EQ(first.combo->styleSheet(), "QComboBox { color: navy; }");
  EXPECT_TRUE(first.editable->styleSheet().isEmpty());
  EXPECT_EQ(FlatComboList.size(), 2u);
  // The decorators follow the order in which the boxes were created: combo before editable.
  EXPECT_EQ(FlatComboList[0]->Attached(), dialog.combo);

  QWidget none;
  new QLabel("Kasa", &none);
  // A window with no combo box still releases the previous decorators, which also leaves the
  // global list empty before the forms go out of scope.
  FlatCombos(&none);
  EXPECT_TRUE(FlatComboList.empty());
  EXPECT_TRUE(dialog.combo->styleSheet().isEmpty());
}

TEST(FlatLook, HeaderDecoratorNeedsAHeaderAndLetsGo) {
  QLabel noHeader("Kasa");
  {
    cFlatHeader header;
    EXPECT_FALSE(header.Attach(&noHeader));
  }
  QTreeWidget tree;
  {
    // The inner block ends the decorator's life while the tree lives on, so the empty header sheet
    // below shows what its destructor does.
    cFlatHeader header;
    ASSERT_TRUE(header.Attach(&tree));
    header.SetThinBorder(&tree, true);
    EXPECT_FALSE(tree.header()->styleSheet().isEmpty());
    EXPECT_TRUE(HasFlatBorder(&tree));
  }
  EXPECT_TRUE(tree.header()->styleSheet().isEmpty());
}

TEST(FlatLook, DblLinesPaintTheChosenSeparatorOnly) {
  QWidget form;
  QList<QWidget*> lines;
  for (int i = 0; i < 3; ++i) lines << new QWidget(&form);
  // The index counts from 0, so 1 is the middle line. Without an index all the lines are painted,
  // and the one already painted ends up with the same sheet, not a doubled one.
  DrawDblLines(lines, 1);
  EXPECT_TRUE(lines[0]->styleSheet().isEmpty());
  EXPECT_FALSE(lines[1]->styleSheet().isEmpty());
  EXPECT_TRUE(lines[2]->styleSheet().isEmpty());
  const QString painted = lines[1]->styleSheet();
  DrawDblLines(lines);
  for (QWidget* line : lines) EXPECT_EQ(line->styleSheet(), painted);
}
