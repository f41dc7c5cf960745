#pragma once
// The one box a number is typed into: an amount, a price, a quantity, a
// rate, a percentage, hours or a counter. The box knows the field it fills
// (its name for the message and the kind of number the field's column
// holds) and reads its text only through the one reading of typed numbers
// (typed::Read), so that every window holds a typed number to the same
// bound. A number the reading refuses is refused in the box: the field's
// message (the window's own where it has one), the focus back in the box
// with its text selected, and nothing for the caller to store.
//
// A box that shows its number in a display format while it has no focus
// (the price boxes, the post boxes) derives from it and hands the number
// as typed through NumberText.
#include <QLineEdit>
#include <QString>
#include <optional>

#include "platform/outsidenumber.h"

class NumberBox : public QLineEdit {
  Q_OBJECT
 public:
  enum class Kind {
    Signed,   // an amount, price, quantity or hours, with a sign
    Amount,   // an amount, price or quantity not below 0
    Rate,     // a rate of exchange (0,0001 and up)
    Percent,  // a percentage from 0 to 100 (a discount)
    Counter,  // a document counter: a whole number from 0 to kMaxCounter
  };
  // The largest counter: a document number's counter is a Long.
  static constexpr double kMaxCounter = outside::kMaxCounter;

  explicit NumberBox(QWidget* parent = nullptr);

  // The field the box fills: its name as the window captions it (without
  // a trailing colon), the kind of number, and the window's own message for
  // a refused number, when it has one.
  void SetField(const QString& name, Kind kind, const QString& own = QString());
  const QString& FieldName() const { return name_; }
  Kind FieldKind() const { return kind_; }
  outside::Bound FieldBound() const;
  // A field that holds less than its kind's bound (a label sheet's rows, a
  // margin in millimetres): the largest number it takes.
  void SetHighest(double highest) { highest_ = highest; }
  // A field whose least number lies above its kind's (a document's number
  // in its series starts at 1): the least number it takes.
  void SetLowest(double lowest) { lowest_ = lowest; }

  // A sum of money the firm keeps in its amount format ("0.00", or "0.000"
  // for a firm of three decimals): the number is read rounded to the
  // format's decimals by the house rounding (vb::Round), so that what is
  // stored is what the window shows and rows and totals agree. Unit prices,
  // quantities and rates keep their own formats and set none.
  void SetAmountFormat(const QString& format);
  // A box that fills one field after another (a grid's in-cell editor)
  // keeps no amount format for a field that is no sum of money.
  void ClearAmountFormat() { decimals_.reset(); }
  // The decimals of that format; none for a box that keeps no amount.
  std::optional<int> AmountDecimals() const { return decimals_; }

  // Blanks (also non-breaking ones) that group thousands are read past:
  // "1 000" is 1000. Off unless a window's boxes have always read so.
  void SetBlanksGroupThousands(bool on) { blanks_ = on; }
  // The text without the blanks that group thousands.
  static QString Ungrouped(QString text);

  // The number's text as typed (or set); a box with a display format
  // returns the full text behind what it shows.
  virtual QString NumberText() const { return text(); }
  // Whether nothing (or blanks only) is typed.
  bool IsEmpty() const { return NumberText().trimmed().isEmpty(); }

  // The reading of the box without a word.
  outside::Reading Reading() const;
  // The number that reading takes, without a word; none for what it refuses.
  std::optional<double> Number() const;
  // The number the text spells, whatever the field's bound: nothing for a
  // text that is no number. For a window's own rule on a number the box
  // refuses (a position below 0 that becomes 0).
  std::optional<double> Spelled() const;
  // The message a refused reading shows.
  QString Message(const outside::Reading& reading) const;
  // The number, or nothing after the refusal in the box.
  std::optional<double> Take();
  // The same for a counter, as the whole number it is.
  std::optional<qint64> TakeCounter();

 private:
  QString name_;
  QString own_;
  Kind kind_ = Kind::Signed;
  bool blanks_ = false;
  std::optional<double> highest_;
  std::optional<double> lowest_;
  std::optional<int> decimals_;
};
