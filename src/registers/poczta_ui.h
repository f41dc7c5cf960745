#pragma once
// The masked number box of the post windows: while it has the focus it shows
// the number as typed, otherwise in its display format ("#,##0.00", or
// "#,##0 g" for a weight). Text() is the number as typed or set, in the
// Polish form; a text that is no number is shown as it is. IsNumber and
// Value read it through the number box's one reading.
#include <QString>

#include "controls/numberbox.h"

class QDialog;
class QTabWidget;

class PocztaLiczba : public NumberBox {
  Q_OBJECT
 public:
  PocztaLiczba(const QString& format, QWidget* parent = nullptr);
  QString Text() const { return raw_; }
  QString NumberText() const override { return raw_; }
  void SetText(const QString& text);
  void SetValue(double value);
  bool IsNumber() const;
  double Value() const;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Display();
  QString format_;
  QString raw_;
};

// Names and captions a post window with a fixed dialog border and gives it
// its tab control with the one page "Ogólne" (widget(0) of the result).
QTabWidget* PocztaOkno(QDialog* dialog, const QString& name, const QString& caption);
