/*
 * Paints from the painter's origin downwards over the given width, and leaves the painter's pen
 * and font changed for whatever the caller draws next.
 */
#include "scheduler/headerband.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace terminarz {

void DrawHeaderBand(QPainter& p, int width, const QString& caption) {
  // With a height of 20, half is 9: the gradients fill rows 0 to 8 and 9 to 17, leaving 18 and 19
  // to the lines.
  const int half = (kHeaderBandHeight - 2) / 2;
  QLinearGradient top(0, 0, 0, half);
  top.setColorAt(0, QColor(189, 211, 225));
  top.setColorAt(1, QColor(105, 151, 185));
  p.fillRect(QRect(0, 0, width, half), top);
  QLinearGradient bottom(0, half, 0, kHeaderBandHeight - 2);
  bottom.setColorAt(0, QColor(89, 134, 168));
  bottom.setColorAt(1, QColor(121, 158, 185));
  p.fillRect(QRect(0, half, width, kHeaderBandHeight - 2 - half), bottom);
  p.setPen(QColor(139, 175, 201));
  p.drawLine(0, kHeaderBandHeight - 2, width, kHeaderBandHeight - 2);
  p.setPen(QColor(95, 123, 143));
  p.drawLine(0, kHeaderBandHeight - 1, width, kHeaderBandHeight - 1);
  QFont font(QStringLiteral("Tahoma"), 8);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(5, 3, width - 5, kHeaderBandHeight - 3), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
             caption);
}

}  // namespace terminarz
