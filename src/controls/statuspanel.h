#pragma once
// A panel of a status bar: a label whose text, when the panel is narrower
// than it, is cut after the last whole word that fits and ends in "…" (the
// whole text in its tool tip), instead of being clipped in the middle of a
// date or a number. text() is always the whole text.
#include <QLabel>
#include <QString>

class QFontMetrics;

class StatusPanel : public QLabel {
 public:
  explicit StatusPanel(QWidget* parent = nullptr);

  // `text` as it fits `width` pixels in `metrics`: whole, or its words up to
  // the last that fits followed by "…" (cut by characters when not even the
  // first word fits).
  static QString ElidedAtWord(const QString& text, const QFontMetrics& metrics, int width);

  // The text as the panel shows it now.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateToolTip();
};
