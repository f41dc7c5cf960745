/*
 * Draws a titled, scrollable list of plans from one pre-rendered image. Items and the date change
 * inside a batch that Edit opens and Update closes. RenderItems then measures and paints
 * everything into content_, records the separators and sets the scroll range. Painting only copies
 * the part of that image that ShownOffset derives from the scroll bar, so a change of font,
 * colour, width or items shows only after RenderItems has run again.
 */
#include "scheduler/terminarzpreview.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "platform/vb.h"
#include "scheduler/headerband.h"
#include "shared/flatlook.h"

namespace {

// An empty text is measured as one space, so it still takes the height of one line. The width is
// held at 1 or more because callers subtract margins that can exceed a narrow widget.
int WrappedHeight(const QFont& font, const QString& text, int width) {
  const QFontMetrics fm(font);
  const QString measured = text.isEmpty() ? QStringLiteral(" ") : text;
  return fm.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, measured).height();
}

QPixmap Masked(const QPixmap& icon, const QColor& mask) {
  QPixmap picture = icon;
  picture.setMask(icon.createMaskFromColor(mask, Qt::MaskInColor));
  return picture;
}

}  // namespace

TerminarzPreview::TerminarzPreview(QWidget* parent)
    : QWidget(parent), font_(QStringLiteral("Arial"), 8), vscroll_(new QScrollBar(Qt::Vertical, this)) {
  setObjectName(QStringLiteral("TerminarzPreview"));
  // The QFont constructor takes whole points only, so the quarter point is set separately.
  font_.setPointSizeF(8.25);
  vscroll_->setObjectName(QStringLiteral("VScroll"));
  vscroll_->setRange(0, 0);
  vscroll_->setEnabled(false);
  connect(vscroll_, &QScrollBar::valueChanged, this, [this] { update(); });
  SetFlatBorder(this);
}

void TerminarzPreview::Edit() {
  if (editing_) return;
  // The image is left alone here, so the old list can stay on screen while the batch is filled.
  // The date also stays unless SetValueOfDate replaces it.
  items_.clear();
  editing_ = true;
}

TerminarzPreviewItem* TerminarzPreview::Add() {
  if (!editing_) return nullptr;
  items_.push_back(std::make_unique<TerminarzPreviewItem>());
  // items_ owns the item through its own pointer, so further Adds do not move it. The pointer dies
  // with the next batch or Clear.
  return items_.back().get();
}

void TerminarzPreview::Update() {
  if (!editing_) return;
  RenderItems();
  if (vscroll_->value() != 0) vscroll_->setValue(0);
  editing_ = false;
  update();
}

// An open batch stays open, so Add still works afterwards.
void TerminarzPreview::Clear() {
  items_.clear();
  valueOfDate_ = QDateTime();
  RenderItems();
  update();
}

void TerminarzPreview::SetValueOfDate(const QDateTime& value) {
  if (editing_) valueOfDate_ = value;
}

void TerminarzPreview::SetPreviewFont(const QFont& font) {
  font_ = font;
  Resize();
}

void TerminarzPreview::SetBackColor(const QColor& color) {
  backColor_ = color;
  RenderItems();
  update();
}

QString TerminarzPreview::HeaderText() const {
  if (!valueOfDate_.isValid()) return QStringLiteral("Podgląd planów");
  return vb::FormatDate(valueOfDate_, QStringLiteral("hh:nn, d mmmm yyyy"));
}

int TerminarzPreview::ContentWidth() const { return std::max(1, width() - vscroll_->width()); }

void TerminarzPreview::RenderItems() {
  QFont bold = font_;
  bold.setBold(true);
  const int width = ContentWidth();
  // The estimate wraps narrower than the drawing, so the image is never short.
  int y = 0;
  for (const auto& item : items_)
    y += 3 + WrappedHeight(bold, item->Temat, width - 85) + 5 +
         WrappedHeight(font_, item->Tresc, width - 85) + 4;
  contentHeight_ = y;
  separators_.clear();
  // The height is at least 1 because an image without rows is null and cannot be painted on.
  content_ = QImage(width, std::max(1, contentHeight_), QImage::Format_ARGB32_Premultiplied);
  content_.fill(backColor_);
  QPainter p(&content_);
  y = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    const TerminarzPreviewItem& item = *items_[i];
    QLinearGradient gradient(0, y, 0, y + 45);
    gradient.setColorAt(0, QColor(227, 245, 252));
    gradient.setColorAt(1, Qt::white);
    p.fillRect(QRect(0, y, width, 45), gradient);
    y += 3;
    if (!item.Icon.isNull()) p.drawPixmap(3, y, Masked(item.Icon, MaskColor));
    p.setPen(QColor(0, 0, 0));
    p.setFont(bold);
    p.drawText(QRect(24, y, width - 28, 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, item.Temat);
    y += WrappedHeight(bold, item.Temat, width - 28) + 5;
    p.setFont(font_);
    p.drawText(QRect(27, y, width - 27, 100000), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, item.Tresc);
    y += WrappedHeight(font_, item.Tresc, width - 28) + 3;
    if (i + 1 < items_.size()) {
      p.setPen(LineColor);
      p.drawLine(0, y, width, y);
      separators_ << y;
      y += 1;
    }
  }
  p.end();
  const int viewport = Viewport();
  if (viewport >= contentHeight_) {
    if (vscroll_->maximum() != 0) vscroll_->setRange(0, 0);
    if (vscroll_->isEnabled()) vscroll_->setEnabled(false);
  } else {
    // One step covers about 4 pixels: 500 rows in a view of 298 leave 202 hidden, and 202 / 4 =
    // 50.5 rounds to 50 steps.
    const int maximum = int(vb::RoundHalfEven((contentHeight_ - viewport) / 4.0));
    if (maximum != vscroll_->maximum()) vscroll_->setRange(0, maximum);
    if (!vscroll_->isEnabled()) vscroll_->setEnabled(true);
  }
}

int TerminarzPreview::ShownOffset() const {
  const int viewport = Viewport();
  if (contentHeight_ < viewport || vscroll_->maximum() == 0) return 0;
  // Scaling by the true excess lets the last step reach the end exactly: with 202 hidden rows and
  // 50 steps, value 25 gives row 101 and value 50 gives row 202.
  return int(std::floor(double(vscroll_->value()) / vscroll_->maximum() * (contentHeight_ - viewport)));
}

void TerminarzPreview::Resize() {
  // Before the first show the layout waits for showEvent, which calls this again.
  if (!shown_ || height() <= kHeaderHeight + 2) return;
  vscroll_->setGeometry(width() - 2 - vscroll_->sizeHint().width() + 1, kHeaderHeight,
                        vscroll_->sizeHint().width(), height() - 2 - kHeaderHeight);
  RenderItems();
  update();
}

void TerminarzPreview::resizeEvent(QResizeEvent*) { Resize(); }

void TerminarzPreview::showEvent(QShowEvent*) {
  if (shown_) return;
  shown_ = true;
  Resize();
}

void TerminarzPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), backColor_);
  const int offset = ShownOffset();
  p.drawImage(QPoint(0, kHeaderHeight), content_,
              QRect(0, offset, content_.width(), content_.height() - offset));
  terminarz::DrawHeaderBand(p, width(), HeaderText());
}
