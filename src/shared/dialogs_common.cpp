#include "shared/dialogs_common.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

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
  // A window its code has not sized yet takes the size its layout gives it
  // when shown; centred at the size it has before that, it opens off centre
  // and may reach past the screen's edge.
  window->ensurePolished();
  if (!window->testAttribute(Qt::WA_Resized)) window->adjustSize();
  const QSize size = window->frameGeometry().size();
  window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

namespace {

// The frame the window system draws round a shown window; none before.
QMargins FrameOf(const QWidget* window) {
  if (!window->isVisible()) return {};
  const QRect outer = window->frameGeometry();
  const QRect inner = window->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

void FitNow(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  if (!area.isValid()) return;
  const QMargins frame = FrameOf(window);
  const QSize room = area.size().shrunkBy(frame);
  const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
  if (size != window->size()) window->resize(size);
  // A window's place is its frame's top left corner.
  const QSize outer = size.grownBy(frame);
  const QPoint at = window->pos();
  const int left = std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width()));
  const int top = std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height()));
  if (left != at.x() || top != at.y()) window->move(left, top);
}

}  // namespace

void FitOnScreen(QWidget* window) {
  if (!window) return;
  FitNow(window);
  // The window system puts its frame round the window only once it is
  // shown: fitted again then, frame and all.
  QPointer<QWidget> shown(window);
  QTimer::singleShot(0, window, [shown] {
    if (shown) FitNow(shown);
  });
}

QAction* AddToolButton(QToolBar* toolbar, const QString& key, const QString& caption, const QIcon& icon) {
  QAction* action = toolbar->addAction(icon, caption);
  action->setData(key);
  action->setObjectName(key);
  return action;
}

QString ToolButtonKey(const QAction* action) { return action ? action->data().toString() : QString(); }

}  // namespace dialogs
