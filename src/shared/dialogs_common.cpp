#include "shared/dialogs_common.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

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

QMargins MarginsOf(const QWidget* window) {
  const QRect outer = window->frameGeometry();
  const QRect inner = window->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// The frame the window system draws round a window. A window manager frames
// a window only some time after it is shown; until then (and before it is
// shown) the frame of a shown owner stands in for its own, as a window
// manager frames the program's windows alike.
QMargins FrameOf(const QWidget* window, const QWidget* owner) {
  if (window->isVisible()) {
    const QMargins own = MarginsOf(window);
    if (!own.isNull()) return own;
  }
  if (owner && owner->isVisible()) return MarginsOf(owner);
  return {};
}

QScreen* ScreenFor(const QWidget* window, const QWidget* owner) {
  if (owner && owner->screen()) return owner->screen();
  if (window->isVisible()) {
    if (QScreen* under = QGuiApplication::screenAt(window->frameGeometry().center())) return under;
  }
  return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

void FitNow(QWidget* window, const QWidget* owner) {
  if (window->isMaximized() || window->isFullScreen()) return;
  QScreen* screen = ScreenFor(window, owner);
  if (!screen) return;
  QRect area = screen->availableGeometry();
  if (!area.isValid()) return;
  QMargins frame = FrameOf(window, owner);
  // At a scale of a fraction the window system's whole pixels and the
  // logical pixels given here round apart (the frame of 5 pixels is 3,33
  // logical ones, the 1000 pixels of the screen 666,67): a pixel of room on
  // each side keeps the rounding inside the screen.
  const qreal ratio = screen->devicePixelRatio();
  if (ratio != std::floor(ratio)) {
    area.adjust(0, 0, -1, -1);
    frame += QMargins(1, 1, 1, 1);
  }
  // The least size its layout allows, as showing the window would set it.
  if (!window->isVisible()) {
    if (QLayout* layout = window->layout()) layout->activate();
  }
  const QSize least = window->minimumSize();
  const QSize room = area.size().shrunkBy(frame);
  if (least.width() > room.width() || least.height() > room.height()) {
    // Not even at its least size would it fit: the window manager lays it
    // over the whole available area, its frame included.
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return;
  }
  const QSize size = window->size().boundedTo(room).expandedTo(least);
  if (size != window->size()) window->resize(size);
  // A window's place is its frame's top left corner.
  const QSize outer = size.grownBy(frame);
  const QPoint at = window->pos();
  const int left = std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width()));
  const int top = std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height()));
  if (left != at.x() || top != at.y()) window->move(left, top);
}

// Fits a window again whenever the frame the window system gives it
// differs from the one it was last fitted with: once it is shown, when the
// window manager has framed it (which comes with a move or resize of the
// window, some time after it is shown), and at each showing again. A move
// or resize the user makes keeps the frame and is left as it is.
class FrameFit : public QObject {
 public:
  FrameFit(QWidget* window, const QWidget* owner) : QObject(window), window_(window), owner_(owner) {
    setObjectName(QStringLiteral("FrameFit"));
    window->installEventFilter(this);
  }
  void SetOwner(const QWidget* owner) { owner_ = owner; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Hide:
        fitted_ = false;
        break;
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
        if (!pending_) {
          pending_ = true;
          // After the event is handled: a fit inside a geometry event of
          // the window would nest another one.
          QTimer::singleShot(0, this, [this] {
            pending_ = false;
            Check();
          });
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Check() {
    if (!window_->isVisible()) return;
    const QMargins frame = MarginsOf(window_);
    if (fitted_ && frame == frame_) return;
    fitted_ = true;
    frame_ = frame;
    FitNow(window_, owner_);
  }

  QWidget* window_;
  QPointer<const QWidget> owner_;
  QMargins frame_;
  bool fitted_ = false;
  bool pending_ = false;
};

}  // namespace

void KeepWhollyOnScreen(QWidget* window, const QWidget* owner) {
  if (!window) return;
  if (owner == window) owner = nullptr;
  // FrameFit has no meta-object of its own: found by its name.
  auto* fit = static_cast<FrameFit*>(
      window->findChild<QObject*>(QStringLiteral("FrameFit"), Qt::FindDirectChildrenOnly));
  if (fit)
    fit->SetOwner(owner);
  else
    new FrameFit(window, owner);
  FitNow(window, owner);
}

void FitOnScreen(QWidget* window) { KeepWhollyOnScreen(window, nullptr); }

QAction* AddToolButton(QToolBar* toolbar, const QString& key, const QString& caption, const QIcon& icon) {
  QAction* action = toolbar->addAction(icon, caption);
  action->setData(key);
  action->setObjectName(key);
  return action;
}

QString ToolButtonKey(const QAction* action) { return action ? action->data().toString() : QString(); }

}  // namespace dialogs
