/*
 * Keeps a colour and a picture and paints them, the picture centred; both setters request the
 * repaint.
 */
#include "settings/logopreview.h"

#include <QPainter>

void LogoPreview::SetBackground(const QColor& color) {
  background_ = color;
  picture_ = QPixmap();
  update();
}

void LogoPreview::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

QPoint LogoPreview::PictureOffset() const {
  // Width 200 with a picture 300 wide gives x = 100 - 150 = -50.
  return QPoint(width() / 2 - picture_.width() / 2, height() / 2 - picture_.height() / 2);
}

void LogoPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  if (!picture_.isNull()) painter.drawPixmap(PictureOffset(), picture_);
}
