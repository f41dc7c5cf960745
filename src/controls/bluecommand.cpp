/*
 * Draws a push button and turns mouse and keys into its signals. The handlers keep the hover,
 * pressed and default flags; Repaint picks a face from them and PaintFace draws it, though some
 * handlers call PaintFace directly. Click comes from a left release, from Space or Enter on the
 * focused button, or from AccessKeyPress, and only while enabled_ is set. Enter that the focused
 * widget leaves unused goes to a filter on the window, which presses the default button.
 */
#include "controls/bluecommand.h"

#include <QColor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "controls/bluecommand_draw.h"

namespace {

const QString kDefaultKeysName = QStringLiteral("BlueCommandDefaultKeys");

// Enter that reaches a window, because no box of it took the key, presses
// the window's default button: its shown BlueCommand whose host made it the
// default (SetDisplayAsDefault). One watcher per window.
class DefaultButtonKeys : public QObject {
 public:
  // The window owns the watcher, so both go together; the object name is what WatchDefaultKeys
  // looks for.
  explicit DefaultButtonKeys(QWidget* window) : QObject(window) {
    setObjectName(kDefaultKeysName);
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || watched != parent()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Enter on the number pad carries KeypadModifier, so that one is let through; with Ctrl, Shift
    // or Alt the key is left to the window.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* window = static_cast<QWidget*>(watched);
    // With several visible default buttons, the first one found takes the key.
    for (BlueCommand* button : window->findChildren<BlueCommand*>()) {
      if (!button->DisplayAsDefault() || !button->isVisible()) continue;
      // A disabled default button takes the key and does nothing.
      button->AccessKeyPress();
      return true;
    }
    return false;
  }
};

void WatchDefaultKeys(QWidget* window) {
  if (!window->findChild<QObject*>(kDefaultKeysName, Qt::FindDirectChildrenOnly))
    new DefaultButtonKeys(window);
}

}  // namespace

BlueCommand::BlueCommand(QWidget* parent) : DrawnControl(parent) {
  setMouseTracking(true);
  // Tab reaches the button, but a click leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  SetSurfaceBackColor(vbButtonFace);
  resize(81, 23);
}

BlueCommand::BlueCommand(const QString& caption, QWidget* parent) : BlueCommand(parent) {
  SetCaption(caption);
}

void BlueCommand::SetCaption(const QString& caption) {
  caption_ = caption;
  Repaint();
}

void BlueCommand::SetForeColor(OleColor color) {
  foreColor_ = color;
  Repaint();
}

void BlueCommand::SetBackColor(OleColor color) {
  SetSurfaceBackColor(color);
  ClearSurface(color);
  Repaint();
}

void BlueCommand::SetFont(const StdFont& font) {
  font_ = font;
  Repaint();
}

// This flag is separate from QWidget's own enabled state: mouse events still arrive, and the
// handlers test enabled_ themselves. Repaint needs both states on for the normal caption colour.
void BlueCommand::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Repaint();
}

QSize BlueCommand::sizeHint() const { return QSize(81, 23); }

// The caption is centred in height: with h 23 and th 13 it starts at 11.5 - 6.5 = 5, or 6 when
// pressed, as offsetY is then 1. Its box is 8 narrower than the face, so an offset of 4 leaves
// equal sides. The inner block ends the pass before the surface is refreshed.
void BlueCommand::PaintFace(Face face, int offsetX, int offsetY, OleColor captionColor) {
  const int w = InnerWidth();
  const int h = InnerHeight();
  {
    Pass pass(this);
    HDC dc = pass.dc();
    DCStyles styles;
    styles.SethDC(dc);
    styles.ChangeFont(font_, 100);
    styles.ChangeColor(captionColor);
    switch (face) {
      case Face::Pressed:
        BlueCommand_Draw::DrawFacePressed(dc, float(w));
        break;
      case Face::Hover:
        BlueCommand_Draw::DrawFaceHover(dc, float(w));
        break;
      case Face::Default:
        BlueCommand_Draw::DrawFaceDefault(dc, float(w));
        break;
      case Face::Normal:
        BlueCommand_Draw::DrawFaceNormal(dc, float(w));
        break;
    }
    const float th = TextEdit::MeasureTextHeight(dc, caption_, false, 1);
    TextEdit::DrawTextBox(dc, caption_, false, float(offsetX), h / 2.0f - th / 2.0f + offsetY, float(w - 8),
                          TextEdit::AlignCenter);
    styles.KillFont();
    styles.KillPen();
  }
  face_ = face;
  RefreshSurface();
}

void BlueCommand::Repaint() {
  const bool enabled = enabled_ && isEnabled();
  if (hover_ && pressed_) {
    PaintFace(Face::Pressed, 5, 1, foreColor_);
  } else if (hover_) {
    PaintFace(Face::Hover, 4, 0, foreColor_);
  } else if (enabled && default_) {
    PaintFace(Face::Default, 4, 0, foreColor_);
  } else if (enabled && displayAsDefault_) {
    // SetDisplayAsDefault does not set default_ on a disabled button; the first enabled repaint
    // makes up for it here.
    default_ = true;
    PaintFace(Face::Default, 4, 0, foreColor_);
  } else if (enabled) {
    PaintFace(Face::Normal, 4, 0, foreColor_);
  } else {
    PaintFace(Face::Normal, 4, 0, vbButtonShadow);
  }
}

void BlueCommand::SetDisplayAsDefault(bool value) {
  displayAsDefault_ = value;
  if (value) WatchDefaultKeys(window());
  if (!enabled_) return;
  default_ = value;
  PaintFace(value ? Face::Default : Face::Normal, 4, 0, foreColor_);
}

void BlueCommand::AccessKeyPress() {
  if (enabled_) emit Click();
}

void BlueCommand::FirstShow() {
  ApplySizeRules();
  // The button may have joined its window after it was made the default.
  if (displayAsDefault_) WatchDefaultKeys(window());
}

void BlueCommand::Resized() {
  if (IsShown()) ApplySizeRules();
}

// Holds the height at 23 and the width at a minimum: at 15 twips to the pixel that is 20, so a 10
// by 40 button becomes 20 by 23. If the resize does not bring the wanted size, the button is still
// painted at the size it has.
void BlueCommand::ApplySizeRules() {
  const int minWidth = RoundPx(300 / ScreenTwipsX());
  const int height = 23;
  if (width() < minWidth || this->height() != height) {
    // The new size comes back as a resize, which finds it in order.
    resize(qMax(width(), minWidth), height);
    if (width() >= minWidth && this->height() == height) return;
  }
  Repaint();
}

bool BlueCommand::StrictlyInside(const QPoint& pos) const {
  return pos.x() > 0 && pos.x() < width() && pos.y() > 0 && pos.y() < height();
}

// With left set the position is ignored and the hover ends at once. MouseOut is emitted only if a
// MouseOver came since the last one.
void BlueCommand::CheckMouseOut(const QPoint& pos, bool left) {
  if (!watching_ || (!left && StrictlyInside(pos))) return;
  hover_ = false;
  Repaint();
  watching_ = false;
  emit MouseOut();
}

void BlueCommand::mousePressEvent(QMouseEvent* event) {
  afterDblClick_ = false;
  if (!enabled_) return;
  const VbMouseArgs a = MouseArgs(event);
  emit MouseDown(a.Button, a.Shift, a.X, a.Y);
  if (event->button() == Qt::LeftButton) PaintFace(Face::Pressed, 5, 1, foreColor_);
  pressed_ = true;
}

void BlueCommand::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // While a mouse button is held, Qt sends moves from outside the widget too, so a drag off the
  // button ends the hover here.
  CheckMouseOut(pos, false);
  if (!enabled_ || hover_ || !StrictlyInside(pos)) return;
  hover_ = true;
  if (pressed_)
    PaintFace(Face::Pressed, 5, 1, foreColor_);
  else
    PaintFace(Face::Hover, 4, 0, foreColor_);
  emit MouseOver();
  watching_ = true;
}

void BlueCommand::mouseReleaseEvent(QMouseEvent* event) {
  if (!enabled_) return;
  const VbMouseArgs a = MouseArgs(event);
  emit MouseUp(a.Button, a.Shift, a.X, a.Y);
  // The resting face is shown even with the pointer still inside; the next move there brings the
  // hover back.
  PaintFace(default_ ? Face::Default : Face::Normal, 4, 0, foreColor_);
  pressed_ = false;
  hover_ = false;
  // Letting go outside the button cancels the click.
  const bool click =
      event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !afterDblClick_;
  afterDblClick_ = false;
  // A handler of MouseUp may have switched the button off.
  if (click && enabled_) emit Click();
}

void BlueCommand::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!enabled_) return;
  if (event->button() == Qt::LeftButton) PaintFace(Face::Pressed, 5, 1, foreColor_);
  pressed_ = true;
  // Qt sends this event in place of the second press. The flag stops the release after it from
  // clicking, so a double-click gives one Click and one DblClick.
  afterDblClick_ = true;
  emit DblClick();
}

void BlueCommand::leaveEvent(QEvent* event) {
  DrawnControl::leaveEvent(event);
  CheckMouseOut(QPoint(), true);
}

void BlueCommand::changeEvent(QEvent* event) {
  DrawnControl::changeEvent(event);
  if (event->type() != QEvent::EnabledChange) return;
  // A window that switches the whole widget off gets the disabled look; the
  // pointer can no longer be followed, so the hover ends now.
  if (!isEnabled()) CheckMouseOut(QPoint(), true);
  Repaint();
}

void BlueCommand::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
      !(event->modifiers() & ~Qt::KeypadModifier)) {
    // The accepted key goes no further, so Enter here does not also press the window's default
    // button. A button with enabled_ off takes the key without clicking.
    event->accept();
    if (enabled_) emit Click();
    return;
  }
  DrawnControl::keyPressEvent(event);
}

void BlueCommand::focusInEvent(QFocusEvent* event) {
  DrawnControl::focusInEvent(event);
  update();
}

void BlueCommand::focusOutEvent(QFocusEvent* event) {
  DrawnControl::focusOutEvent(event);
  update();
}

void BlueCommand::paintEvent(QPaintEvent* event) {
  DrawnControl::paintEvent(event);
  if (!hasFocus()) return;
  // The dotted frame of a focused button, drawn whatever the style shows.
  QPainter painter(this);
  painter.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
  // A one-pixel pen draws one pixel beyond the rectangle's width and height, so -4 against 3
  // leaves three pixels free on each side.
  painter.drawRect(contentsRect().adjusted(3, 3, -4, -4));
}
