/*
 * Draws a label's text itself, shortened by the same ShownText() from which the tool tip is
 * derived, so that the painted text and the tip agree.
 */
#include "controls/statuspanel.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

namespace {
const QChar kEllipsis(0x2026);
}

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent) {}

QString StatusPanel::ElidedAtWord(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  // The longest run of whole words that leaves room for the ellipsis.
  for (qsizetype end = text.lastIndexOf(QLatin1Char(' ')); end > 0;
       end = text.lastIndexOf(QLatin1Char(' '), end - 1)) {
    // The loop steps back one space at a time: for "Jan 12 open" it tries "Jan 12…" and then
    // "Jan…". It stops at a space in position 0, since a next start of -1 would mean the last
    // character to lastIndexOf().
    const QString words = text.left(end).trimmed();
    if (words.isEmpty()) break;
    const QString shown = words + kEllipsis;
    if (metrics.horizontalAdvance(shown) <= width) return shown;
  }
  return metrics.elidedText(text, Qt::ElideRight, width);
}

QString StatusPanel::ShownText() const {
  const QRect room = contentsRect();
  return ElidedAtWord(text(), fontMetrics(), room.width());
}

void StatusPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect room = contentsRect();
  style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), ShownText(),
                        foregroundRole());
  // A new text is caught here, as it leads to a repaint without a resize.
  UpdateToolTip();
}

void StatusPanel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  UpdateToolTip();
}

void StatusPanel::UpdateToolTip() {
  const QString tip = ShownText() == text() ? QString() : text();
  if (toolTip() != tip) setToolTip(tip);
}
