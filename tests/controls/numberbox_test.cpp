// The number box: each kind of field reads its text within its bound (a
// counter a whole number, a percentage 0-100, a rate from 0,0001), and a
// refused number is refused in the box: the message names the field (or is
// the window's own), the box keeps its text, selected, and takes the focus
// back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <optional>

#include "controls/numberbox.h"
#include "platform/msgbox.h"

namespace {

using outside::Fault;
using Kind = NumberBox::Kind;

TEST(NumberBox, EachKindReadsWithinItsBound) {
  struct Case {
    Kind kind;
    const char* text;
    Fault fault;
    double value;
  };
  const Case cases[] = {
      {Kind::Signed, "-12,50", Fault::None, -12.5},
      {Kind::Signed, "922337203685477", Fault::None, 922337203685477.0},
      {Kind::Signed, "922337203685478", Fault::OutOfBound, 0},
      {Kind::Signed, "1e308", Fault::OutOfBound, 0},
      {Kind::Signed, "1,2,3", Fault::NotANumber, 0},
      {Kind::Signed, "12.50", Fault::NotANumber, 0},
      {Kind::Signed, "1e-320", Fault::None, 0},
      {Kind::Amount, "-0,01", Fault::OutOfBound, 0},
      {Kind::Amount, "0", Fault::None, 0},
      {Kind::Rate, "0,0001", Fault::None, 0.0001},
      {Kind::Rate, "0,00009", Fault::OutOfBound, 0},
      {Kind::Rate, "1e-320", Fault::OutOfBound, 0},
      {Kind::Percent, "100", Fault::None, 100},
      {Kind::Percent, "100,01", Fault::OutOfBound, 0},
      {Kind::Percent, "-5", Fault::OutOfBound, 0},
      {Kind::Percent, "12,345", Fault::None, 12.345},
      // A counter is a whole number as typed, never rounded into one.
      {Kind::Counter, "12", Fault::None, 12},
      {Kind::Counter, "0", Fault::None, 0},
      {Kind::Counter, "2147483647", Fault::None, 2147483647.0},
      {Kind::Counter, "2147483648", Fault::OutOfBound, 0},
      {Kind::Counter, "1,5", Fault::OutOfBound, 0},
      {Kind::Counter, "12,50", Fault::OutOfBound, 0},
      {Kind::Counter, "1e-320", Fault::OutOfBound, 0},
      {Kind::Counter, "1e308", Fault::OutOfBound, 0},
      {Kind::Counter, "99999999999999999", Fault::OutOfBound, 0},
      {Kind::Counter, "-1", Fault::OutOfBound, 0},
      {Kind::Counter, "1e308/12", Fault::NotANumber, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NumberBox box;
    box.SetField(QStringLiteral("Pole"), c.kind);
    box.setText(QString::fromLatin1(c.text));
    const outside::Reading reading = box.Reading();
    EXPECT_EQ(reading.fault, c.fault);
    EXPECT_EQ(reading.Value(), c.fault == Fault::None ? std::optional<double>(c.value) : std::nullopt);
  }
}

// A field that holds less than its kind's bound reads to its own highest
// number and names it; what the text spells is there for the window's own
// rules whatever the bound.
TEST(NumberBox, AFieldsOwnHighestNumber) {
  struct Case {
    Kind kind;
    double highest;
    const char* text;
    Fault fault;
    double value;
  };
  const Case cases[] = {
      {Kind::Counter, 32767, "32767", Fault::None, 32767},
      {Kind::Counter, 32767, "32768", Fault::OutOfBound, 0},
      {Kind::Counter, 32767, "1e20", Fault::OutOfBound, 0},
      {Kind::Amount, 1000, "999,99", Fault::None, 999.99},
      {Kind::Amount, 1000, "1000,01", Fault::OutOfBound, 0},
      {Kind::Amount, 1000, "-1", Fault::OutOfBound, 0},
      // Higher than the kind's own bound: the kind's bound holds.
      {Kind::Percent, 1000, "100,5", Fault::OutOfBound, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NumberBox box;
    box.SetField(QStringLiteral("Pole"), c.kind);
    box.SetHighest(c.highest);
    box.setText(QString::fromLatin1(c.text));
    const outside::Reading reading = box.Reading();
    EXPECT_EQ(reading.fault, c.fault);
    EXPECT_EQ(reading.Value(), c.fault == Fault::None ? std::optional<double>(c.value) : std::nullopt);
  }
  NumberBox rows;
  rows.SetField(QStringLiteral("Ilość wierszy"), Kind::Counter);
  rows.SetHighest(32767);
  rows.setText(QStringLiteral("40000"));
  EXPECT_EQ(rows.Message(rows.Reading()),
            QStringLiteral("Pole „Ilość wierszy” nie jest liczbą całkowitą od 0 do 32") + QChar(0x00A0) +
                QStringLiteral("767."));
  EXPECT_EQ(rows.Spelled(), 40000);
  rows.setText(QStringLiteral("-2,5"));
  EXPECT_EQ(rows.Spelled(), -2.5);
  rows.setText(QStringLiteral("1,2,3"));
  EXPECT_EQ(rows.Spelled(), std::nullopt);
}

// A box that reads past blanks grouping thousands reads every kind of them.
TEST(NumberBox, BlanksGroupingThousands) {
  NumberBox box;
  box.SetField(QStringLiteral("Cena"), Kind::Signed);
  box.SetBlanksGroupThousands(true);
  for (const QChar blank : {QChar(u' '), QChar(0x00A0), QChar(0x202F)}) {
    box.setText(QStringLiteral("1") + blank + QStringLiteral("234,5"));
    EXPECT_EQ(box.Reading().Value(), 1234.5) << int(blank.unicode());
  }
}

TEST(NumberBox, ARefusalIsInTheBox) {
  QWidget window;
  auto* box = new NumberBox(&window);
  auto* other = new QLineEdit(&window);
  other->move(0, 40);
  window.show();
  window.activateWindow();
  QApplication::processEvents();
  box->SetField(QStringLiteral("Ilość"), Kind::Signed);
  box->setText(QStringLiteral("1e308"));
  other->setFocus();
  vb::MsgBoxCapture capture;
  EXPECT_FALSE(box->Take().has_value());
  ASSERT_EQ(capture.Calls().size(), 1);
  EXPECT_TRUE(capture.LastPrompt().startsWith(QStringLiteral("Pole „Ilość” nie jest liczbą od")))
      << capture.LastPrompt().toStdString();
  EXPECT_EQ(capture.Calls()[0].buttons, vb::vbExclamation);
  EXPECT_TRUE(box->hasFocus());
  EXPECT_EQ(box->text(), QStringLiteral("1e308"));
  EXPECT_EQ(box->selectedText(), QStringLiteral("1e308"));
  // The window's own message where it has one.
  box->SetField(QStringLiteral("Ilość"), Kind::Signed, QStringLiteral("Błędna ilość!"));
  EXPECT_FALSE(box->Take().has_value());
  EXPECT_EQ(capture.LastPrompt(), QStringLiteral("Błędna ilość!"));
  // A counter's message says it is a whole number.
  box->SetField(QStringLiteral("Numer ostatniej faktury"), Kind::Counter);
  box->setText(QStringLiteral("1,5"));
  EXPECT_FALSE(box->TakeCounter().has_value());
  EXPECT_EQ(capture.LastPrompt(),
            QStringLiteral("Pole „Numer ostatniej faktury” nie jest liczbą całkowitą od 0 do 2") +
                QChar(0x00A0) + QStringLiteral("147") + QChar(0x00A0) + QStringLiteral("483") +
                QChar(0x00A0) + QStringLiteral("647."));
  box->setText(QStringLiteral("12"));
  EXPECT_EQ(box->TakeCounter(), 12);
  box->SetField(QStringLiteral("Ilość"), Kind::Signed);
  box->setText(QStringLiteral("12,50"));
  EXPECT_EQ(box->Take(), 12.5);
  EXPECT_EQ(capture.Calls().size(), 3);
}

}  // namespace
