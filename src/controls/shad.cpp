#include "controls/shad.h"

namespace {

// The background of the window that holds the strip.
RgbTriple HolderBackground(const QWidget* strip) {
  const QWidget* holder = strip->parentWidget();
  const QColor color = holder ? holder->palette().color(holder->backgroundRole()) : SysColor(15);
  return TextEdit::ColorToRGB(ColorValue(color));
}

}  // namespace

Shad::Shad(QWidget* parent) : DrawnControl(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  resize(200, kHeight);
}

void Shad::Resized() {
  // A new height comes back as a nested resize, which draws the same strip.
  if (InnerHeight() != kHeight) SetInnerHeight(kHeight);
  Draw();
}

void Shad::Draw() {
  const float s = float(InnerWidth());
  if (s < 1 || InnerHeight() < kHeight) return;
  const RgbTriple holder = HolderBackground(this);
  {
    Pass pass(this);
    HDC dc = pass.dc();
    DCStyles styles;
    styles.SethDC(dc);
    styles.ChangePen(1, RGBValue(255, 255, 255));
    TextEdit::DrawLine(dc, 0, 0, s, 0);
    styles.ChangePen(1, RGBValue(185, 185, 185));
    TextEdit::DrawLine(dc, 0, 1, s, 1);
    TextEdit::DrawGradient(dc, TextEdit::MakeRGB(208, 208, 208), holder, 0, 2, s, 5, 1);
    styles.KillPen();
  }
  // Rows 1 to 6 fade in from the holder's background towards the colour
  // each row has at its left end so far; row 0 stays a full white line.
  for (int i = 1; i <= 6; ++i) {
    const RgbTriple painted = TextEdit::ColorToRGB(ColorValue(Surface().pixelColor(0, i)));
    Pass pass(this);
    TextEdit::DrawGradient(pass.dc(), holder, painted, 0, float(i), 0.4f * s, 1, 0);
  }
  RefreshSurface();
}
