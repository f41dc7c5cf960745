/*
 * Paints the page background first and two gradients over it, since the fill would cover them if
 * it came later.
 */
#include "documents/title_bands.h"

#include <QColor>
#include <QPainter>
#include <QRect>

#include "controls/dcstyles.h"
#include "shared/state.h"

void DrawTitleBands(QPainter& painter, const QRect& rect, const QColor& background) {
  using TextEdit::DrawGradient;
  using TextEdit::MakeRGB;
  DeviceContext dc(&painter);
  painter.fillRect(rect, background);
  const float w = float(rect.width());
  const float h = float(rect.height());
  // 480 twips in pixels: 32 at 15 twips per pixel, which also stands in while the screen's figure
  // is not positive.
  const float line = float(qRound(480 / (ScreenTwipsPerPixelY > 0 ? ScreenTwipsPerPixelY : 15)));
  const RgbTriple white = MakeRGB(255, 255, 255);
  DrawGradient(&dc, white, MakeRGB(225, 237, 240), 0, 0, w, line, 1);
  DrawGradient(&dc, white, MakeRGB(201, 216, 226), float(int(w / 2)), line, w / 2, h - line, 0);
}
