#pragma once
// The common ground of the program's drawn controls: a frame that paints
// itself into a persistent image of its own size (the image keeps what was
// drawn between paints and reaches the screen on the next paint), a shown
// flag set by the first show, and the mouse arguments the controls' events
// carry (button and shift codes, coordinates in twips).
#include <QFrame>
#include <QImage>
#include <QPainter>

#include "controls/dcstyles.h"

class QMouseEvent;

// Mouse button codes of the events: 1 left, 2 right, 4 middle; shift codes:
// 1 Shift, 2 Ctrl, 4 Alt.
struct VbMouseArgs {
  int Button = 0;
  int Shift = 0;
  float X = 0;  // twips
  float Y = 0;  // twips
};
// The arguments of a mouse event; position in twips of the given widget.
VbMouseArgs MouseArgs(const QMouseEvent* event);
// Twips per screen pixel across and down (15 at 96 dpi).
double ScreenTwipsX();
double ScreenTwipsY();

class DrawnControl : public QFrame {
  Q_OBJECT
 public:
  explicit DrawnControl(QWidget* parent = nullptr);

  // The control's persistent image, one pixel per device pixel of the
  // inner area.
  const QImage& Surface() const { return surface_; }
  bool IsShown() const { return shown_; }

 protected:
  // One drawing pass on the persistent image: a painter and its context.
  class Pass {
   public:
    explicit Pass(DrawnControl* control) : painter_(&control->FittedSurface()), dc_(&painter_) {}
    HDC dc() { return &dc_; }
    QPainter& painter() { return painter_; }

   private:
    QPainter painter_;
    DeviceContext dc_;
  };

  // Inner size in pixels (inside the border).
  int InnerWidth() const { return contentsRect().width(); }
  int InnerHeight() const { return contentsRect().height(); }
  // Clears the whole image to the colour.
  void ClearSurface(OleColor color);
  // The colour new parts of the image are cleared to when it grows.
  void SetSurfaceBackColor(OleColor color) { surfaceBack_ = color; }
  OleColor SurfaceBackColor() const { return surfaceBack_; }
  // Sets the outer height so that the inner height is the given one.
  void SetInnerHeight(int height);
  // Shows the image on screen (all of it, or one rectangle of it).
  void RefreshSurface() { update(); }
  void RefreshSurface(const QRect& rect) { update(rect.translated(contentsRect().topLeft())); }

  // Called on the first show, after the shown flag is set.
  virtual void FirstShow() {}
  // Called on every resize, after the image follows the new size.
  virtual void Resized() {}

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FitSurface();
  QImage& FittedSurface() {
    FitSurface();
    return surface_;
  }

  QImage surface_;
  OleColor surfaceBack_ = vbButtonFace;
  bool shown_ = false;
};
