#pragma once
// The logo preview of the settings dialog: the picture drawn centred at its
// own size on the background colour, a larger picture cut at the edges.
#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

class LogoPreview : public QWidget {
 public:
  explicit LogoPreview(QWidget* parent = nullptr) : QWidget(parent) {}
  // A new colour clears the preview.
  void SetBackground(const QColor& color);
  void SetPicture(const QPixmap& picture);
  const QPixmap& Picture() const { return picture_; }
  QColor Background() const { return background_; }
  // Where the picture's top left corner sits (negative when it is cut).
  QPoint PictureOffset() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor background_ = Qt::white;
  QPixmap picture_;
};
