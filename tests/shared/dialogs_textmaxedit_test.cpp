// The large text editor: it writes back only on save and asks before it
// drops changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>

#include "platform/msgbox.h"
#include "shared/textmaxedit.h"

namespace {

// One editor and one calling text box per test. The caller is declared first, so it is destroyed
// last and outlives the editor that was given its address.
class TextMaxEditWindow : public ::testing::Test {
 protected:
  // Fills the editor in the order callers use: text box, text, start, show.
  void Open(const QString& text) {
    caller.setPlainText(text);
    editor.SetMyTextBox(&caller);
    editor.Text1->setPlainText(caller.toPlainText());
    // Marking the start comes after the fill because text changes count from here on. Set earlier,
    // the caller's own text would count as an edit and closing would ask about it.
    editor.SetMyStart(true);
    editor.show();
  }
  // Inserts at the cursor, which setPlainText leaves at the beginning: after Open("a"), Type("b")
  // gives "ba". That is enough for tests that only look at the changed state.
  void Type(const QString& text) { editor.Text1->insertPlainText(text); }

  QPlainTextEdit caller;
  TextMaxEdit editor;
};

TEST_F(TextMaxEditWindow, FillingIsNoChangeAndClosingAsksNothing) {
  // No answer is queued, as none should be needed: the capture is here to show that its call list
  // stays empty.
  vb::MsgBoxCapture capture;
  Open("opis\ntowaru");
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edycja pola tekstowego"));
  EXPECT_FALSE(editor.IsChanged());
  editor.Toolbar_main_ButtonClick("close");
  EXPECT_FALSE(editor.isVisible());
  EXPECT_TRUE(capture.Calls().isEmpty());
  EXPECT_EQ(caller.toPlainText(), "opis\ntowaru");
}

TEST_F(TextMaxEditWindow, EditsBeforeStartDoNotCount) {
  editor.show();
  editor.Text1->setPlainText("wypełnione przed startem");
  EXPECT_FALSE(editor.IsChanged());
  editor.SetMyStart(true);
  Type("!");
  EXPECT_TRUE(editor.IsChanged());
}

TEST_F(TextMaxEditWindow, QuestionOnCloseDecidesWhatHappens) {
  struct Case {
    int answer;
    bool staysOpen;
    // Cancel keeps the window open, No closes it without writing, and only Yes reaches the
    // caller's box.
    const char* callerAfter;
  } const cases[] = {
      {vb::vbCancel, true, "stary"},
      {vb::vbNo, false, "stary"},
      {vb::vbYes, false, "stary dopisek"},
  };
  for (const Case& c : cases) {
    // Box and window are new for each answer, so neither the changed state nor text already
    // written back carries over to the next case.
    QPlainTextEdit box;
    box.setPlainText("stary");
    TextMaxEdit window;
    window.SetMyTextBox(&box);
    window.Text1->setPlainText(box.toPlainText());
    window.SetMyStart(true);
    window.show();
    // Without this move the insertion would land in front and give " dopisekstary".
    window.Text1->moveCursor(QTextCursor::End);
    window.Text1->insertPlainText(" dopisek");

    vb::MsgBoxCapture capture;
    capture.Answer(c.answer);
    window.close();  // the window's close box
    ASSERT_EQ(capture.Calls().size(), 1);
    EXPECT_EQ(capture.LastPrompt(), QStringLiteral("Czy chcesz zapisać zmiany?"));
    EXPECT_EQ(capture.Calls()[0].buttons, vb::vbYesNoCancel | vb::vbQuestion);
    EXPECT_EQ(window.isVisible(), c.staysOpen) << c.answer;
    EXPECT_EQ(box.toPlainText(), c.callerAfter) << c.answer;
    if (c.staysOpen) {
      // Cancel must leave the typed text in the editor as well as the window open.
      EXPECT_EQ(window.Text1->toPlainText(), "stary dopisek");
    }
  }
}

TEST_F(TextMaxEditWindow, EscapeAsksLikeTheCloseBox) {
  Open("a");
  Type("b");
  vb::MsgBoxCapture capture;
  capture.Answer(vb::vbCancel);
  // QDialog turns the Escape key into reject(), so calling it takes the same path without sending
  // a key event.
  editor.reject();
  EXPECT_EQ(capture.Calls().size(), 1);
  EXPECT_TRUE(editor.isVisible());
}

TEST_F(TextMaxEditWindow, SaveWritesExactTextBackAndCloses) {
  Open("pierwsza");
  // The empty line, the leading spaces and the trailing space would each reveal any trimming on
  // the way back to the caller.
  editor.Text1->setPlainText("pierwsza\ndruga\n\n  czwarta ");
  vb::MsgBoxCapture capture;
  editor.Toolbar_main_ButtonClick("save");
  EXPECT_TRUE(capture.Calls().isEmpty());
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(caller.toPlainText(), "pierwsza\ndruga\n\n  czwarta ");
  EXPECT_FALSE(editor.IsChanged());
  // Any other key does nothing.
  editor.show();
  editor.Toolbar_main_ButtonClick("print");
  EXPECT_TRUE(editor.isVisible());
}

TEST(TextMaxEditCallers, WritesIntoEveryKindOfTextBox) {
  QLineEdit line;
  QTextEdit rich;
  QPlainTextEdit plain;
  // Reads the box back as plain text by its type. The last cast is unchecked and relies on the
  // list below holding just these three kinds.
  const auto text = [](QWidget* box) {
    if (auto* l = qobject_cast<QLineEdit*>(box)) return l->text();
    if (auto* r = qobject_cast<QTextEdit*>(box)) return r->toPlainText();
    return static_cast<QPlainTextEdit*>(box)->toPlainText();
  };
  for (QWidget* box :
       {static_cast<QWidget*>(&line), static_cast<QWidget*>(&rich), static_cast<QWidget*>(&plain)}) {
    TextMaxEdit window;
    window.SetMyTextBox(box);
    window.SetMyStart(true);
    window.show();
    // The tags show that the text is written as plain text: taken as HTML, the QTextEdit would
    // read back "nowy tekst".
    window.Text1->setPlainText("nowy <b>tekst</b>");
    window.Toolbar_main_ButtonClick("save");
    EXPECT_EQ(text(box), "nowy <b>tekst</b>") << box->metaObject()->className();
  }
  // A caller's box that is gone by the time of the save is skipped.
  TextMaxEdit window;
  {
    QLineEdit gone;
    window.SetMyTextBox(&gone);
  }
  window.show();
  window.Toolbar_main_ButtonClick("save");
  EXPECT_FALSE(window.isVisible());
}

TEST_F(TextMaxEditWindow, TextBoxFillsTheWindowBelowTheToolbar) {
  Open("x");
  for (const QSize size : {QSize(900, 600), QSize(400, 250)}) {
    editor.resize(size);
    // Lets pending resize and layout events run before positions are read.
    QApplication::processEvents();
    EXPECT_EQ(editor.Text1->width(), editor.width());
    // QRect::bottom() is top + height - 1, so the first free row is one below it; for the same
    // reason the text box ends at height - 1.
    EXPECT_EQ(editor.Text1->y(), editor.Toolbar_main->geometry().bottom() + 1);
    EXPECT_EQ(editor.Text1->geometry().bottom(), editor.height() - 1);
  }
  editor.showMinimized();
  QApplication::processEvents();
  editor.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(editor.Text1->width(), editor.width());
  EXPECT_EQ(editor.Text1->geometry().bottom(), editor.height() - 1);
}

}  // namespace
