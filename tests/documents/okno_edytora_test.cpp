// The shell of the orders page's three editors, the same for each: its
// numbered text boxes (one series of indexes over the one-line and the
// multi-line boxes, read and set through Tekst/SetTekst) and the number box
// of a new document, which shows the bare counter while it has the focus
// and forms the number again when it is left.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "documents/okno_edytora.h"
#include "documents/zamowienie.h"
#include "documents/zestawienie.h"
#include "documents/zlecenie.h"
#include "mainwindow/panel_fixture.h"
#include "platform/clock.h"
#include "support/userinput.h"

namespace {

// One editor of the table: how to make a new one and where its boxes are.
struct ShellEditorCase {
  const char* name;
  const char* prefix;  // the boxes' object names: the prefix and the index
  std::function<std::unique_ptr<OknoEdytora>()> make;
  std::function<std::span<QLineEdit*>(OknoEdytora&)> lines;
  std::function<std::span<QPlainTextEdit*>(OknoEdytora&)> memos;
  // The issue date, beside the number box: a click there leaves the box.
  std::function<QWidget*(OknoEdytora&)> date;
};

std::vector<ShellEditorCase> ShellEditorCases() {
  return {
      {"Zamowienie", "poleTxt", [] { return std::make_unique<Zamowienie>(QString(), nullptr); },
       [](OknoEdytora& e) { return std::span<QLineEdit*>(static_cast<Zamowienie&>(e).poleTxt); },
       [](OknoEdytora& e) { return std::span<QPlainTextEdit*>(static_cast<Zamowienie&>(e).poleTxtMemo); },
       [](OknoEdytora& e) -> QWidget* { return static_cast<Zamowienie&>(e).poleData[0]; }},
      {"Zestawienie", "poletxt", [] { return std::make_unique<Zestawienie>(QString(), QString(), nullptr); },
       [](OknoEdytora& e) { return std::span<QLineEdit*>(static_cast<Zestawienie&>(e).poletxt); },
       [](OknoEdytora& e) { return std::span<QPlainTextEdit*>(static_cast<Zestawienie&>(e).poletxtMemo); },
       [](OknoEdytora& e) -> QWidget* { return static_cast<Zestawienie&>(e).poleData; }},
      {"Zlecenie", "poletxt", [] { return std::make_unique<Zlecenie>(QString(), nullptr); },
       [](OknoEdytora& e) { return std::span<QLineEdit*>(static_cast<Zlecenie&>(e).poletxt); },
       [](OknoEdytora& e) { return std::span<QPlainTextEdit*>(static_cast<Zlecenie&>(e).poletxtMemo); },
       [](OknoEdytora& e) -> QWidget* { return static_cast<Zlecenie&>(e).poleData; }},
  };
}

class OknoEdytoraTest : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    panelfixture::Login(path);
  }
};

TEST_F(OknoEdytoraTest, EveryIndexStandsForOneNamedBoxReadAndSetThroughTekst) {
  for (const ShellEditorCase& c : ShellEditorCases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OknoEdytora> editor = c.make();
    const std::span<QLineEdit*> lines = c.lines(*editor);
    const std::span<QPlainTextEdit*> memos = c.memos(*editor);
    ASSERT_EQ(lines.size(), memos.size());
    for (int i = 0; i < int(lines.size()); ++i) {
      SCOPED_TRACE(i);
      QLineEdit* line = lines[size_t(i)];
      QPlainTextEdit* memo = memos[size_t(i)];
      ASSERT_NE(line == nullptr, memo == nullptr);
      QWidget* box = line ? static_cast<QWidget*>(line) : memo;
      EXPECT_EQ(box->objectName(), QString::fromLatin1(c.prefix) + QString::number(i));
      // Short enough for the postcode box (6 characters).
      const QString text = QStringLiteral("ż%1").arg(i);
      editor->SetTekst(i, text);
      EXPECT_EQ(line ? line->text() : memo->toPlainText(), text);
      EXPECT_EQ(editor->Tekst(i), text);
    }
    // Beyond the boxes nothing is read or set.
    for (int i : {-1, int(lines.size())}) {
      editor->SetTekst(i, QStringLiteral("x"));
      EXPECT_EQ(editor->Tekst(i), "");
    }
  }
}

TEST_F(OknoEdytoraTest, TheNumberBoxShowsTheCounterWhileFocusedAndFormsTheNumberWhenLeft) {
  const QString year = QString::number(platform::Today().year());
  for (const ShellEditorCase& c : ShellEditorCases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OknoEdytora> editor = c.make();
    editor->Forma_Numeru = QStringLiteral("[nr]/[rrrr]");
    editor->Numer_Dok = 7;
    editor->GenerujNumer();
    QLineEdit* number = c.lines(*editor)[0];
    QWidget* other = c.date(*editor);
    EXPECT_EQ(number->text(), "7/" + year);
    editor->show();
    QCoreApplication::processEvents();
    userinput::Click(number);
    EXPECT_EQ(number->text(), "7");
    userinput::Retype(QStringLiteral("12"));
    userinput::Click(other);
    EXPECT_EQ(number->text(), "12/" + year);
    EXPECT_EQ(editor->Numer_Dok, 12);
    // A text that is no counter keeps the counter and stays as typed, to
    // be mended: focused again, it is still there.
    userinput::Click(number);
    userinput::Retype(QStringLiteral("abc"));
    userinput::Click(other);
    EXPECT_EQ(number->text(), "abc");
    EXPECT_EQ(editor->Numer_Dok, 12);
    userinput::Click(number);
    EXPECT_EQ(number->text(), "abc");
    userinput::Retype(QStringLiteral("13"));
    userinput::Click(other);
    EXPECT_EQ(number->text(), "13/" + year);
    editor->hide();
  }
}

}  // namespace
