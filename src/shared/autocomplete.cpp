#include "shared/autocomplete.h"

#include <QAction>
#include <QToolBar>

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
  bool ok = false;
  const double state = vb::CDbl(option, &ok);
  button->setChecked(ok && vb::CInt(state) != 0);
}

void SaveAutoCompleteState(const QAction* button) {
  if (!AppOptions) return;
  AppOptions->SetOption(QStringLiteral("Auto_uzupelnianie"),
                        button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}
