/*
 * Keeps the number as typed apart from what the box shows: user edits and SetText change raw_,
 * while Display only rewrites the visible text. Gaining focus puts the raw text back for editing,
 * and losing it formats the number again. A separate helper gives a post window its fixed frame
 * and first tab.
 */
#include "registers/poczta_ui.h"

#include <QDialog>
#include <QFocusEvent>
#include <QTabWidget>
#include <optional>

#include "platform/vb.h"

PocztaLiczba::PocztaLiczba(const QString& format, QWidget* parent) : NumberBox(parent), format_(format) {
  setAlignment(Qt::AlignRight);
  // textEdited fires for user edits but not for setText, so the formatted text Display writes
  // never overwrites raw_.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { raw_ = text; });
}

void PocztaLiczba::SetText(const QString& text) {
  raw_ = text;
  Display();
}

void PocztaLiczba::SetValue(double value) { SetText(vb::CStr(value)); }

bool PocztaLiczba::IsNumber() const { return Reading().Ok(); }

// Its callers take the box (Take) or ask IsNumber first.
double PocztaLiczba::Value() const { return Number().value_or(0.0); }

void PocztaLiczba::focusInEvent(QFocusEvent* event) {
  setText(raw_);
  QLineEdit::focusInEvent(event);
}

void PocztaLiczba::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  Display();
}

void PocztaLiczba::Display() {
  if (hasFocus() || !IsNumber()) {
    setText(raw_);
    return;
  }
  // The unit stays out of the number pattern: "#,##0 g" formats with "#,##0", then " g" is
  // appended.
  const bool grams = format_.endsWith(QLatin1String(" g"));
  const QString pattern = grams ? format_.chopped(2) : format_;
  setText(vb::Format(Value(), pattern) + (grams ? QStringLiteral(" g") : QString()));
}

QTabWidget* PocztaOkno(QDialog* dialog, const QString& name, const QString& caption) {
  dialog->setObjectName(name);
  dialog->setWindowTitle(caption);
  dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
  auto* tabs = new QTabWidget(dialog);
  tabs->addTab(new QWidget(tabs), QStringLiteral("Ogólne"));
  return tabs;
}
