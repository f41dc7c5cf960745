// The input box: what OK accepts, what it hands back, and cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <memory>
#include <vector>

#include "../shared/dialogs_testing.h"
#include "controls/bluecommand.h"
#include "controls/inputbox.h"
#include "controls/numberbox.h"
#include "platform/msgbox.h"
#include "shared/typednumber.h"
#include "support/numberboxes.h"
#include "support/userinput.h"

namespace {

// An empty text is ignored under either style before numbers matter. Only style 1 asks for a
// number, where a decimal comma and blanks around it are fine but a percent sign is not. Styles 0
// and 2 take any other text, even a single blank.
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
  // The style is neither clamped nor reduced to a flag; -3 and 12 come back as they were set.
  for (int style : {1, 0, -3, 12}) {
    input.SetStyle(style);
    EXPECT_EQ(input.Style(), style);
  }
}

// Prepare ties the window to the request through MyClass. The dialog is declared after input, so
// it is destroyed first and its pointer never outlives the object.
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
    // The steps share one open window, so the step that closes it has to come last.
    const char* message;  // nullptr: no message
  } const steps[] = {
      {"", false, nullptr},
      {"dziesięć", false, "Proszę podać wartość liczbową!"},
      {" 12,5", true, nullptr},
  };
  for (const Step& step : steps) {
    // A new capture for each step, so the count covers that press of OK alone.
    vb::MsgBoxCapture capture;
    dialog.Text1->setText(QString::fromUtf8(step.text));
    dialog.ButtonOK->AccessKeyPress();
    EXPECT_EQ(dialog.isVisible(), !step.closes) << step.text;
    if (step.message) {
      ASSERT_EQ(capture.Calls().size(), 1);
      EXPECT_EQ(capture.LastPrompt(), QString::fromUtf8(step.message));
      // 0x70 masks the icon bits of the message box flags; the button choice in the lower bits is
      // not compared.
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
  // The text is checked as a number but handed back untouched: the leading blank survives.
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
  // Focus is moved away and the selection dropped first. Otherwise setFocus might change nothing,
  // and a selection left from before would pass for the one made on focus.
  dialog.ButtonOK->setFocus();
  dialog.Text1->deselect();
  dialog.Text1->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.Text1->hasFocus());
  EXPECT_EQ(dialog.Text1->selectedText(), "5");
}

TEST(InputBoxShow, FreeTextStyleAcceptsAnyText) {
  clsInput input;
  // Show does not return until the window is closed, so the first function works the window while
  // the second is still inside Show. If the window never appeared, the checks after it would mean
  // nothing.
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

// The number the discount's input box hands back, typed into the shown box
// as a user types it (style 1): a number the box holds is handed back as
// typed; a text that is no number gets the window's "Proszę podać wartość
// liczbową!", and a number beyond the box's bound the box's message naming
// it; the box keeps the text and the focus and nothing is handed back.
TEST(InputBoxNumber, WhatIsNoNumberOrBeyondTheBoxIsRefusedTheRestHandedBackAsTyped) {
  // Shared by the functions below, which copy the pointer and so all see one request. Opening
  // assigns a fresh value into that same object, which keeps its address valid for the window and
  // starts each opening with Changed false.
  auto input = std::make_shared<clsInput>();
  numberboxes::Window window;
  window.open = [input] {
    *input = clsInput();
    auto w = std::make_unique<ShowInput>();
    input->Prepare(*w, QStringLiteral("Wartość rabatu (%):"), QStringLiteral("Rabat"), QStringLiteral("5"), 1,
                   QStringLiteral("Dalej..."));
    w->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(w));
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<ShowInput&>(w).ButtonOK); };
  // Joins everything OK can write into one string: a fresh request reads "0|", an accepted 1,5
  // reads "1|1,5".
  window.snapshot = [input](QWidget&) {
    return QStringLiteral("%1|%2").arg(input->Changed).arg(input->Caption);
  };
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  // The caller reads the text handed back as the number it spells.
  window.stored = [input](QWidget&, NumberBox&) -> std::optional<double> {
    // Without OK there is no stored number at all, which differs from a stored 0.
    if (!input->Changed) return std::nullopt;
    return typed::Parse(input->Caption);
  };
  window.rows = [](NumberBox& box) {
    std::vector<numberboxes::Row> rows = numberboxes::RowsFor(box.FieldKind());
    // These come on top of the common rows for the box's kind. 3000000000000000 is a proper number
    // but exceeds the bound of 922 337 203 685 477. 3000000000 is accepted although it does not
    // fit in 32 bits.
    for (const char* off : {"12abc", "5%", "3000000000000000"})
      rows.push_back({QString::fromLatin1(off), numberboxes::Outcome::Refused});
    rows.push_back({QStringLiteral("1,5"), numberboxes::Outcome::Stored, 1.5});
    rows.push_back({QStringLiteral("3000000000"), numberboxes::Outcome::Stored, 3e9});
    return rows;
  };
  EXPECT_EQ(numberboxes::RunTable(window), 1);
  struct Case {
    const char* typed;
    QString message;
  } const cases[] = {
      {"12abc", QStringLiteral("Proszę podać wartość liczbową!")},
      {"1e308",
       QStringLiteral("Pole „Wartość” nie jest liczbą od -922 337 203 685 477 do 922 337 203 685 477.")},
  };
  for (const Case& c : cases) {
    auto w = window.open();
    auto& dialog = static_cast<ShowInput&>(*w);
    userinput::Click(dialog.Text1);
    userinput::Retype(QString::fromLatin1(c.typed));
    // Set up after the typing, so the one message counted comes from the click on OK.
    vb::MsgBoxCapture boxes;
    userinput::Click(dialog.ButtonOK);
    ASSERT_EQ(boxes.Calls().size(), 1) << c.typed;
    // The box groups thousands with non-breaking blanks.
    const QString prompt = QString(boxes.LastPrompt()).replace(QChar(0x00A0), QLatin1Char(' '));
    EXPECT_EQ(prompt, c.message) << c.typed;
    EXPECT_EQ(dialog.Text1->text(), QString::fromLatin1(c.typed));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(input->Changed);
  }
}

}  // namespace
