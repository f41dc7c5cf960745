/*
 * Paints an antialiased dark triangle, 8 pixels wide and 4.5 high, about the widget's middle, and
 * shows itself on construction, as a child added to a visible parent stays hidden otherwise.
 */
#include "controls/downtriangle.h"

#include <QPainter>
#include <QPolygonF>

DownTriangle::DownTriangle(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  show();
}

void DownTriangle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 40, 40));
  const QPointF c(width() / 2.0, height() / 2.0 + 1);
  painter.drawPolygon(QPolygonF({c + QPointF(-4, -2), c + QPointF(4, -2), c + QPointF(0, 2.5)}));
}
