#pragma once
// BlueCommand: the program's push button. It paints one of four faces
// (normal, pressed, hover, default; 23 pixels high) with the caption centred
// over it, follows the mouse itself and raises Click, DblClick, MouseUp,
// MouseDown, MouseOver and MouseOut. For one left click a host receives
// MouseDown, MouseUp, then Click. Once shown, the button is 23 pixels high and
// at least 300 twips wide.
//
// Enabled is the button's own flag (the widget stays enabled and keeps
// receiving the mouse); a disabled button shows the normal face with a grey
// caption and raises nothing.
#include <QString>

#include "controls/drawncontrol.h"

class BlueCommand : public DrawnControl {
  Q_OBJECT
 public:
  explicit BlueCommand(QWidget* parent = nullptr);
  BlueCommand(const QString& caption, QWidget* parent);

  // Properties; every write repaints the button at once.
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  OleColor ForeColor() const { return foreColor_; }
  void SetForeColor(OleColor color);
  OleColor BackColor() const { return SurfaceBackColor(); }
  // Clears the surface to the new colour, then repaints.
  void SetBackColor(OleColor color);
  const StdFont& Font() const { return font_; }
  void SetFont(const StdFont& font);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // The host's word that this is (or is no longer) its default button:
  // besides its look, Enter that no box of the window takes presses it.
  bool DisplayAsDefault() const { return displayAsDefault_; }
  void SetDisplayAsDefault(bool value);
  // The host's keyboard activation (access key, or Enter / Esc for a
  // default or cancel button): Click when enabled.
  void AccessKeyPress();

  // The look last painted (for the hosts' and tests' inspection).
  enum class Face { Normal, Pressed, Hover, Default };
  Face CurrentFace() const { return face_; }
  bool IsHovering() const { return hover_; }
  bool IsPressed() const { return pressed_; }

  QSize sizeHint() const override;

  void Repaint();

 signals:
  void Click();
  void DblClick();
  void MouseUp(int Button, int Shift, float X, float Y);
  void MouseDown(int Button, int Shift, float X, float Y);
  void MouseOver();
  void MouseOut();

 protected:
  void FirstShow() override;
  void Resized() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Tab reaches the button: Space or Enter presses it, a dotted frame shows
  // it holds the focus. A click leaves the focus where it was.
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Paints the face and the caption at the offset, in the caption colour.
  void PaintFace(Face face, int offsetX, int offsetY, OleColor captionColor);
  void ApplySizeRules();
  bool StrictlyInside(const QPoint& pos) const;
  void CheckMouseOut(const QPoint& pos, bool left);

  QString caption_;
  OleColor foreColor_ = 0;
  StdFont font_;
  bool enabled_ = true;
  bool hover_ = false;
  bool pressed_ = false;
  bool default_ = false;
  bool displayAsDefault_ = false;
  // Stands for the mouse-out check that runs from the first hover until the
  // pointer is found outside.
  bool watching_ = false;
  bool afterDblClick_ = false;
  Face face_ = Face::Normal;
};
