// The questions that delete, discard or replace: "Nie" is their default
// button, so Enter (the answer a capture gives when none is queued) loses
// nothing, whatever buttons and default the caller names.
#include <gtest/gtest.h>

#include "platform/askdestructive.h"
#include "platform/msgbox.h"

namespace {

TEST(AskDestructive, EnterAnswersNie) {
  struct Case {
    int style;
    int buttons;  // what the box shows
  } cases[] = {
      {vb::vbYesNo | vb::vbQuestion, vb::vbYesNo | vb::vbQuestion},
      {vb::vbYesNoCancel | vb::vbQuestion, vb::vbYesNoCancel | vb::vbQuestion},
      {vb::vbYesNo, vb::vbYesNo},
      {vb::vbYesNo | vb::vbDefaultButton3 | vb::vbExclamation, vb::vbYesNo | vb::vbExclamation},
      {vb::vbOKCancel, vb::vbYesNo},  // only "Tak" answers such a question
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    vb::MsgBoxCapture capture;
    EXPECT_FALSE(vb::AskDestructive(QStringLiteral("Czy usunąć?"), QStringLiteral("Tytuł"), c.style));
    ASSERT_EQ(capture.Calls().size(), 1);
    EXPECT_EQ(capture.Calls()[0].buttons, c.buttons | vb::vbDefaultButton2);
    EXPECT_EQ(capture.Calls()[0].title, QStringLiteral("Tytuł"));
    EXPECT_EQ(capture.Calls()[0].prompt, QStringLiteral("Czy usunąć?"));
  }
  for (int answer : {vb::vbYes, vb::vbNo, vb::vbCancel}) {
    vb::MsgBoxCapture capture;
    capture.Answer(answer);
    EXPECT_EQ(vb::AskDestructive(QStringLiteral("Czy usunąć?")), answer == vb::vbYes);
    EXPECT_EQ(capture.Calls()[0].title, QStringLiteral("Kolvane"));
  }
}

}  // namespace
