// The input box: what OK accepts, what it hands back, and cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "../shared/dialogs_testing.h"
#include "controls/bluecommand.h"
#include "controls/inputbox.h"
#include "controls/numberbox.h"
#include "platform/msgbox.h"
#include "shared/typednumber.h"

namespace {

TEST(InputBoxCheck, EmptyIgnoredNumbersByStyle) {
  struct Case {
    const char* text;
    int style;
    InputVerdict expected;
  } const cases[] = {
      {"", 1, InputVerdict::Ignore},       {"", 0, InputVerdict::Ignore},
      {"abc", 1, InputVerdict::NotNumber}, {"5%", 1, InputVerdict::NotNumber},
      {"5", 1, InputVerdict::Accept},      {"12,5", 1, InputVerdict::Accept},
      {" 7 ", 1, InputVerdict::Accept},    {"abc", 0, InputVerdict::Accept},
      {"abc", 2, InputVerdict::Accept},    {" ", 0, InputVerdict::Accept},
  };
  for (const auto& c : cases)
    EXPECT_EQ(
        CheckInput(QString::fromUtf8(c.text), typed::Parse(QString::fromUtf8(c.text)).has_value(), c.style),
        c.expected)
        << '"' << c.text << "\" " << c.style;
}

TEST(InputBoxRequest, StyleIsHeldAsNumber) {
  clsInput input;
  EXPECT_EQ(input.Style(), 0);
  for (int style : {1, 0, -3, 12}) {
    input.SetStyle(style);
    EXPECT_EQ(input.Style(), style);
  }
}

class InputBoxWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    input.Prepare(dialog, QStringLiteral("Wartość rabatu (%):"), QStringLiteral("Rabat"), "5", 1,
                  QStringLiteral("Dalej..."));
    dialog.show();
  }
  clsInput input;
  ShowInput dialog;
};

TEST_F(InputBoxWindow, ShowsTheCallersTexts) {
  EXPECT_EQ(dialog.windowTitle(), "Rabat");
  EXPECT_EQ(dialog.opis->text(), QStringLiteral("Wartość rabatu (%):"));
  EXPECT_EQ(dialog.Text1->text(), "5");
  EXPECT_EQ(dialog.ButtonOK->Caption(), "Dalej...");
  EXPECT_EQ(dialog.ButtonClose->Caption(), "Anuluj");
  EXPECT_EQ(input.Style(), 1);
  EXPECT_EQ(dialog.MyClass, &input);
}

TEST_F(InputBoxWindow, OkRefusesEmptyAndNonNumbersAndHandsBackTextAsTyped) {
  struct Step {
    const char* text;
    bool closes;
    const char* message;  // nullptr: no message
  } const steps[] = {
      {"", false, nullptr},
      {"dziesięć", false, "Proszę podać wartość liczbową!"},
      {" 12,5", true, nullptr},
  };
  for (const Step& step : steps) {
    vb::MsgBoxCapture capture;
    dialog.Text1->setText(QString::fromUtf8(step.text));
    dialog.ButtonOK->AccessKeyPress();
    EXPECT_EQ(dialog.isVisible(), !step.closes) << step.text;
    if (step.message) {
      ASSERT_EQ(capture.Calls().size(), 1);
      EXPECT_EQ(capture.LastPrompt(), QString::fromUtf8(step.message));
      EXPECT_EQ(capture.Calls()[0].buttons & 0x70, int(vb::vbExclamation));
    } else {
      EXPECT_TRUE(capture.Calls().isEmpty()) << step.text;
    }
    if (!step.closes) {
      EXPECT_FALSE(input.Changed);
      EXPECT_EQ(input.Caption, "");
      EXPECT_EQ(dialog.Text1->text(), QString::fromUtf8(step.text));
    }
  }
  EXPECT_TRUE(input.Changed);
  EXPECT_EQ(input.Caption, " 12,5");
}

TEST_F(InputBoxWindow, CancelAfterTypingChangesNothing) {
  dialog.Text1->setText("20");
  dialog.ButtonClose->AccessKeyPress();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(input.Changed);
  EXPECT_EQ(input.Caption, "");
}

TEST_F(InputBoxWindow, FocusSelectsTheWholeText) {
  dialog.activateWindow();
  QApplication::setActiveWindow(&dialog);
  dialog.ButtonOK->setFocus();
  dialog.Text1->deselect();
  dialog.Text1->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.Text1->hasFocus());
  EXPECT_EQ(dialog.Text1->selectedText(), "5");
}

TEST(InputBoxShow, FreeTextStyleAcceptsAnyText) {
  clsInput input;
  const bool seen = dialogs_testing::DriveModal<ShowInput>(
      [](ShowInput* dialog) {
        dialog->Text1->setText(QStringLiteral("Uwaga: ręcznie"));
        dialog->ButtonOK->AccessKeyPress();
      },
      [&] { input.Show("Opis:", "Notatka", "", 0, "OK"); });
  ASSERT_TRUE(seen);
  EXPECT_TRUE(input.Changed);
  EXPECT_EQ(input.Caption, QStringLiteral("Uwaga: ręcznie"));
}

}  // namespace
