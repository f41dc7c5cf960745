/*
 * Builds a toolbar with one checkable text button and carries its checked state to and from a
 * stored option. The button has to be created before its state can be loaded or saved, and both do
 * nothing while AppOptions is null.
 */
#include "shared/autocomplete.h"

#include <QAction>
#include <QToolBar>
#include <cmath>

#include "platform/vb.h"
#include "shared/settings.h"
#include "shared/state.h"

QToolBar* AutoCompleteToolbar(QWidget* parent, QAction*& button) {
  auto* toolbar = new QToolBar(parent);
  toolbar->setObjectName(QStringLiteral("tbMenu"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button = toolbar->addAction(QStringLiteral("Auto-uzupełnianie"));
  button->setObjectName(QStringLiteral("auto"));
  button->setData(QStringLiteral("auto"));
  button->setCheckable(true);
  return toolbar;
}

void LoadAutoCompleteState(QAction* button) {
  if (!AppOptions) return;
  const QString option = AppOptions->GetOption(QStringLiteral("Auto_uzupelnianie"));
  if (option.isEmpty()) return;
  const std::optional<double> read = SettingNumber(option);
  const bool ok = read.has_value();
  // The 0 is only a filler for text that reads as no number: ok decides that case, not state. A
  // read value is rounded first, so 1 presses the button and 0.4 releases it.
  const double state = read.value_or(0);
  // A value no toggle state can be (beyond a 16-bit whole number) leaves the
  // toggle as an empty option does, rather than overflowing the conversion.
  if (!ok)
    button->setChecked(false);
  else if (std::fabs(state) < 32767.5)
    button->setChecked(vb::CInt(state) != 0);
}

void SaveAutoCompleteState(const QAction* button) {
  if (!AppOptions) return;
  AppOptions->SetOption(QStringLiteral("Auto_uzupelnianie"),
                        button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}
