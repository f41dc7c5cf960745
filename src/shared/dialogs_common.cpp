#include "shared/dialogs_common.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

namespace dialogs {

QWidget* DialogParent() { return QApplication::activeWindow(); }

void LayOutDialog(QDialog* dialog, QWidget* body, QWidget* firstButton, QWidget* secondButton) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(firstButton);
  buttons->addWidget(secondButton);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(body);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CenterOnScreen(QWidget* window) {
  if (!window) return;
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window->frameGeometry().size();
  window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

QAction* AddToolButton(QToolBar* toolbar, const QString& key, const QString& caption, const QIcon& icon) {
  QAction* action = toolbar->addAction(icon, caption);
  action->setData(key);
  action->setObjectName(key);
  return action;
}

QString ToolButtonKey(const QAction* action) { return action ? action->data().toString() : QString(); }

}  // namespace dialogs
