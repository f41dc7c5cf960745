/*
 * Keeps a control's picture in an image and copies it to the screen on each paint, so drawing can
 * happen outside paint events. FitSurface matches the image to the inner area; resizing, the first
 * show, clearing and each drawing pass go through it. Mouse events are turned into button codes
 * and twips here too.
 */
#include "controls/drawncontrol.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace {

double ScreenDpi(bool across) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 96.0;
  const double dpi = across ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
  return dpi > 0 ? dpi : 96.0;
}

int ButtonCode(Qt::MouseButtons buttons) {
  int code = 0;
  if (buttons & Qt::LeftButton) code |= 1;
  if (buttons & Qt::RightButton) code |= 2;
  if (buttons & Qt::MiddleButton) code |= 4;
  return code;
}

}  // namespace

double ScreenTwipsX() { return 1440.0 / ScreenDpi(true); }
double ScreenTwipsY() { return 1440.0 / ScreenDpi(false); }

VbMouseArgs MouseArgs(const QMouseEvent* event) {
  VbMouseArgs args;
  const bool moving = event->type() == QEvent::MouseMove;
  // A move event names no single button, so the held ones are combined: left and right give 3.
  // Press and release report the button that changed.
  args.Button = ButtonCode(moving ? event->buttons() : Qt::MouseButtons(event->button()));
  const Qt::KeyboardModifiers mods = event->modifiers();
  args.Shift = (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) |
               (mods & Qt::AltModifier ? 4 : 0);
  args.X = float(event->position().x() * ScreenTwipsX());
  args.Y = float(event->position().y() * ScreenTwipsY());
  return args;
}

DrawnControl::DrawnControl(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void DrawnControl::ClearSurface(OleColor color) {
  FitSurface();
  surface_.fill(ResolveColor(color));
}

void DrawnControl::SetInnerHeight(int height) {
  // The frame's share is measured, not assumed: outer 102 with inner 100 gives 2, so asking for 50
  // resizes to 52.
  const int frame = this->height() - contentsRect().height();
  resize(width(), height + frame);
}

void DrawnControl::FitSurface() {
  const QSize size = contentsRect().size().expandedTo(QSize(0, 0));
  if (surface_.size() == size && !surface_.isNull()) return;
  // At least 1 by 1, because a painter cannot open on an empty image.
  QImage grown(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  grown.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
  grown.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
  grown.fill(ResolveColor(surfaceBack_));
  // The old picture is copied to the top left corner: growing keeps it, shrinking crops it.
  if (!surface_.isNull()) {
    QPainter p(&grown);
    p.drawImage(0, 0, surface_);
  }
  surface_ = grown;
}

void DrawnControl::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  const QRect inner = contentsRect();
  p.setClipRect(inner);
  p.drawImage(inner.topLeft(), surface_);
}

void DrawnControl::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  FitSurface();
  Resized();
}

void DrawnControl::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FitSurface();
  FirstShow();
}
