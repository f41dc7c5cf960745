#pragma once
// The small downward triangle drawn over a period button (the pages' "open
// the period dialog" buttons). It lets the mouse through to the button.
#include <QWidget>

class DownTriangle : public QWidget {
 public:
  explicit DownTriangle(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
