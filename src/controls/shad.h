#pragma once
// Shad: a strip 7 pixels high that forms put between groups of fields. It
// draws a soft horizontal shadow line: a white top row, a grey row, then a
// grey that darkens into the holder's background, every row but the top one
// fading in from that background over the left 40 per cent. It has no
// members of its own; whatever height it is given, it makes itself 7 pixels
// high and draws itself again on every resize.
#include "controls/drawncontrol.h"

class Shad : public DrawnControl {
  Q_OBJECT
 public:
  explicit Shad(QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(200, kHeight); }

  static constexpr int kHeight = 7;

 protected:
  void Resized() override;
  void FirstShow() override { Draw(); }

 private:
  void Draw();
};
