/*
 * Puts a table under a gradient band with a title. The first show and later resizes run Layout,
 * which clears the image, places the table below the band and calls PaintCaption; SetCaption
 * repaints the band alone. Mouse releases are picked up by an event filter on the table and sent
 * on as signals.
 */
#include "controls/flexex.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "shared/flatlook.h"

namespace {

using TextEdit::Rgb;

// The small picture of the grid wrapper: a white arrow on a blue disc.
QPixmap MakeGridPicture() {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, 1, 0, 15);
  fill.setColorAt(0, QColor(121, 164, 196));
  fill.setColorAt(1, QColor(71, 104, 131));
  p.setBrush(fill);
  p.setPen(QPen(QColor(52, 80, 104), 1));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  const QPointF arrow[] = {{6.5, 4.5}, {11, 8}, {6.5, 11.5}};
  p.drawPolygon(arrow, 3);
  p.end();
  return QPixmap::fromImage(image);
}

}  // namespace

FlexEx::FlexEx(QWidget* parent) : DrawnControl(parent), iPic0_(MakeGridPicture()) {
  SetFlatBorder(this);
  SetSurfaceBackColor(RGBValue(255, 255, 255));
  Flex = new QTableWidget(this);
  Flex->setGeometry(RoundPx(120 / ScreenTwipsX()), RoundPx(240 / ScreenTwipsY()), 100, 60);
  Flex->setFrameShape(QFrame::NoFrame);
  // The grid's design font, headers included (they would otherwise take
  // the platform's header font); hosts set their own size.
  const QFont gridFont = MakeQFont(StdFont::Make("MS Sans Serif", 8.25), logicalDpiY());
  Flex->setFont(gridFont);
  Flex->horizontalHeader()->setFont(gridFont);
  Flex->verticalHeader()->setFont(gridFont);
  // A table's mouse events arrive at its viewport, so a filter on the table itself would miss
  // them.
  Flex->viewport()->installEventFilter(this);
  resize(200, 150);
}

QPixmap FlexEx::PictureEnum(int index) const { return index == 0 ? iPic0_ : QPixmap(); }

void FlexEx::SetCaption(const QString& caption) {
  caption_ = caption;
  PaintCaption();
}

void FlexEx::Layout() {
  // A wrapper no higher than its band (and a little) keeps the grid where it is.
  if (!(captionHeight_ * ScreenTwipsY() + 30 < height() * ScreenTwipsY())) return;
  SetSurfaceBackColor(RGBValue(255, 255, 255));
  ClearSurface(RGBValue(255, 255, 255));
  const QPoint o = contentsRect().topLeft();
  const int top = RoundPx(captionHeight_);
  Flex->setGeometry(o.x(), o.y() + top, InnerWidth(), qMax(0, InnerHeight() - top));
  // PaintCaption draws to this width, which is 0 until the first layout; a title set earlier is
  // stored and appears when Layout paints the band.
  widthPx_ = InnerWidth();
  PaintCaption();
}

void FlexEx::PaintCaption() {
  const float w = float(widthPx_);
  {
    Pass pass(this);
    HDC dc = pass.dc();
    // With a height of 20 the upper gradient takes pixels 0 to 8 and the lower one 9 to 17,
    // leaving 18 and 19 for the two lines.
    const int h = int((captionHeight_ - 2) / 2);
    TextEdit::DrawGradient(dc, Rgb(189, 211, 225), Rgb(105, 151, 185), 0, 0, w, float(h), 1);
    TextEdit::DrawGradient(dc, Rgb(89, 134, 168), Rgb(121, 158, 185), 0, float(h), w, captionHeight_ - 2 - h,
                           1);
    DCStyles styles;
    styles.SethDC(dc);
    styles.ChangePen(1, RGBValue(139, 175, 201));
    TextEdit::DrawLine(dc, 0, 18, w, 18);
    styles.ChangePen(1, RGBValue(95, 123, 143));
    TextEdit::DrawLine(dc, 0, 19, w, 19);
    styles.ChangeFont(StdFont::Make("Tahoma", 8, true), 100);
    styles.ChangeColor(RGBValue(255, 255, 255));
    TextEdit::DrawTextBox(dc, caption_, false, 5, 3, w - 5, TextEdit::AlignLeft);
    styles.KillFont();
    styles.KillPen();
  }
  RefreshSurface();
}

bool FlexEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Flex->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const VbMouseArgs a = MouseArgs(mouse);
    emit MouseUp(a.Button, a.Shift, a.X, a.Y);
    // A release dragged outside the viewport gives MouseUp but no RowClick. Below the last row
    // rowAt returns -1, so receivers must expect that number.
    if (mouse->button() == Qt::LeftButton && Flex->viewport()->rect().contains(mouse->position().toPoint()))
      emit RowClick(Flex->rowAt(mouse->position().toPoint().y()));
  }
  return DrawnControl::eventFilter(watched, event);
}
