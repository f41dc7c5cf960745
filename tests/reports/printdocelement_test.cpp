// The section surface of the template editor on the offscreen platform: the
// placement codes, the drags with and without SHIFT, the property limits,
// the section-end handle and the entry list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include "platform/msgbox.h"
#include "reports/editor_input.h"
#include "reports/templateeditor/printdocelement.h"

namespace {

const QString kText = QStringLiteral(
    "t Tahoma;238;8;0;0;0;100;10;100;0\r\n"
    "c Tahoma;238;8;0;0;0;-1;40;100;0\r\n"
    "r Tahoma;238;8;0;0;0;-2;60;100;0\r\n"
    "l 200;50;90\r\n"
    "i 100;200;300;0\r\n");

class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.resize(900, 400);
    delete surface_;
    surface_ = new PrintDocElement(&host_);
    surface_->SetSurfaceWidth(794);
    surface_->SetMarginLeft(20);
    surface_->SetMarginRight(60);
    surface_->SetSource(kText);
    surface_->SetSurfaceHeight(100);
    surface_->AddTextVar("t", "tekst");
    surface_->AddTextVar("c", "środek");
    surface_->AddTextVar("r", "prawy");
    surface_->AddLineVar("l");
    surface_->AddImageVar("i");
    surface_->Refresh();
    surface_->show();
    host_.show();
    QApplication::processEvents();
  }

  // A press at a point of the element, a move by (dx, dy) and the release,
  // delivered as the mouse is while a button is held: to the pressed widget.
  void Drag(const QString& kind, int index, int dx, int dy, Qt::KeyboardModifiers modifiers) {
    editorinput::DragBy(host_, surface_->ElementWidget(kind, index), dx, dy, modifiers);
  }

  float Get(const QString& kind, int index, const char* name) {
    return surface_->GetProperty(kind, index, name).toFloat();
  }

  QWidget host_;
  PrintDocElement* surface_ = nullptr;
};

TEST_F(SurfaceTest, PlacementCodesReadBack) {
  // -1 centres on the whole surface width, the unequal margins not counted.
  EXPECT_EQ(surface_->Texts()[1].left, 794 / 2 - 50);
  EXPECT_EQ(surface_->GetProperty("lbl", 1, "Left"), QVariant(-1));
  EXPECT_EQ(surface_->Texts()[2].left, 794 - 60 - 100);
  EXPECT_EQ(surface_->GetProperty("lbl", 2, "Left"), QVariant(-2));
  EXPECT_EQ(Get("lbl", 0, "Left"), 100);
  EXPECT_EQ(surface_->Texts()[0].left, 120);
  EXPECT_EQ(Get("lin", 0, "Left"), 50);
  EXPECT_EQ(Get("img", 0, "Height"), 200);
  EXPECT_FALSE(surface_->GetProperty("lin", 0, "Height").isValid());
  EXPECT_FALSE(surface_->GetProperty("xyz", 0, "Left").isValid());
  EXPECT_EQ(surface_->AllList(), "lbl,0,t\r\nlbl,1,c\r\nlbl,2,r\r\nlin,0,l\r\nimg,0,i");
  // The image counts in the content: 200 + 2, then the handle below it.
  EXPECT_EQ(surface_->RealHeight(), 202);
}

TEST_F(SurfaceTest, DragsSnapToTenPixelsUnlessShiftAlone) {
  struct Case {
    const char* kind;
    Qt::KeyboardModifiers modifiers;
    float left, top;
  };
  // The text element starts at surface 120, 10; the line at 70, 90.
  const Case cases[] = {
      {"lbl", Qt::NoModifier, 157 - 7 - 20, 30},                  // 157, 34 floored to 150, 30
      {"lbl", Qt::ShiftModifier, 137, 34},                        // exact
      {"lbl", Qt::ShiftModifier | Qt::ControlModifier, 130, 30},  // not SHIFT alone
      {"lin", Qt::NoModifier, 50 + 37, 90 + 24},                  // lines always exact
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(int(c.modifiers)));
    SetUp();
    QStringList actions;
    QObject::connect(surface_, &PrintDocElement::ElementAction, [&](const QString& e) { actions << e; });
    Drag(c.kind, 0, 37, 24, c.modifiers);
    EXPECT_EQ(Get(c.kind, 0, "Left"), c.left);
    EXPECT_EQ(Get(c.kind, 0, "Top"), c.top);
    EXPECT_EQ(actions.size(), 2);  // the press and the move
    EXPECT_EQ(actions.value(0), QString(c.kind) + ",0," + (QString(c.kind) == "lbl" ? "t" : "l"));
  }
}

TEST_F(SurfaceTest, PropertyLimits) {
  vb::MsgBoxCapture boxes;
  surface_->SetProperty("lbl", 0, "Width", 714);  // the printable width
  EXPECT_EQ(Get("lbl", 0, "Width"), 714);
  EXPECT_TRUE(boxes.Calls().isEmpty());
  surface_->SetProperty("lbl", 0, "Width", "715");
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].prompt, "Wprowadzona wartość jest za duża!");
  EXPECT_EQ(Get("lbl", 0, "Width"), 714);

  surface_->SetProperty("lbl", 1, "Width", 100);
  surface_->SetProperty("lbl", 1, "Top", 5000);  // sits on the handle
  EXPECT_EQ(surface_->Texts()[1].top + surface_->Texts()[1].height, surface_->SectionEnd());
  surface_->SetProperty("lbl", 1, "Left", 700);  // past the right margin
  EXPECT_EQ(surface_->Texts()[1].left, 794 - 60 - 100);
  EXPECT_EQ(surface_->GetProperty("lbl", 1, "Left"), QVariant(-2));
  surface_->SetProperty("lbl", 1, "Left", 0);
  EXPECT_EQ(surface_->Texts()[1].left, 20);
  surface_->SetProperty("img", 0, "Height", 5000);
  EXPECT_EQ(boxes.Calls().size(), 2);
  EXPECT_EQ(Get("img", 0, "Height"), 200);

  const float height = surface_->Texts()[0].height;
  QFont larger("Tahoma");
  larger.setPointSizeF(16);
  surface_->SetProperty("lbl", 0, "Font", larger);
  EXPECT_EQ(Get("lbl", 0, "Width"), 714);
  EXPECT_GT(surface_->Texts()[0].height, height);

  surface_->SetLabelText("r", "nowy");
  EXPECT_EQ(static_cast<QLabel*>(surface_->ElementWidget("lbl", 2))->text(), "nowy");
}

TEST_F(SurfaceTest, HandleStopsAtTextAndLinesNotAtTheImage) {
  int changes = 0;
  QObject::connect(surface_, &PrintDocElement::HeightChanged, [&] { ++changes; });
  editorinput::DragBy(host_, surface_->Handle(), 0, -1000);
  EXPECT_EQ(changes, 1);
  // The line ends at 91 and the lowest text well above it: 93, through the logo.
  float lowestText = 0;
  for (const auto& e : surface_->Texts()) lowestText = std::max(lowestText, e.top + e.height);
  ASSERT_LT(lowestText, 93);
  EXPECT_EQ(surface_->SectionEnd(), 93);
  EXPECT_EQ(surface_->RealHeight(), 93);
}

TEST(SurfaceEntries, EmptyAndOne) {
  PrintDocElement surface;
  EXPECT_EQ(surface.AllList(), "");
  surface.SetSource("numer Tahoma;238;8;0;0;0;0;0;100;0");
  surface.AddTextVar("numer", "x");
  EXPECT_EQ(surface.AllList(), "lbl,0,numer");
  // An absent entry gives an element at the margins' corner, 0 wide.
  surface.SetMarginLeft(10);
  surface.SetMarginTop(5);
  surface.AddTextVar("brak", "y");
  EXPECT_EQ(surface.Texts()[1].left, 10);
  EXPECT_EQ(surface.Texts()[1].top, 5);
  EXPECT_EQ(surface.Texts()[1].width, 0);
  surface.Clear();
  EXPECT_EQ(surface.AllList(), "");
}

}  // namespace
