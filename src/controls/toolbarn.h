#pragma once
// ToolBarN: the program's toolbar, a band 75 pixels high across the top of a
// window. A title in large type at the left; the visible buttons (60 pixels
// each, face, icon, one-line caption) right-aligned in list order. A button
// lights up under the pointer, looks pressed while the left button is held
// on it, is greyed while disabled; releasing the left button over the bar
// raises ButtonClick with the key of the enabled button under the pointer, ""
// over no button.
//
// Host: set ImageList and Title, call ListItems()->Add for every button in
// left-to-right order while the window loads, then SetVisible("new;edit") to
// choose the buttons; ListItems()->Item(key)->SetEnabled(false) greys one.
#include <QImage>
#include <QString>
#include <array>

#include "controls/drawncontrol.h"
#include "controls/tbnitems.h"
#include "shared/imagelist.h"

class ToolBarN : public DrawnControl {
  Q_OBJECT
 public:
  explicit ToolBarN(QWidget* parent = nullptr);
  ~ToolBarN() override;

  // Repaints the face of the bar, the title and every visible button.
  void PaintElements();
  // The icons, looked up by each item's Image; not owned. Nothing repaints.
  void SetImageList(const ImageList* images) { imageList_ = images; }
  QString Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }
  // The buttons; reading them attaches the bar to the list's events.
  TBNItems* ListItems();
  // While true, list changes do not lay the bar out again.
  void SettingsTime(bool value) { settingsTime_ = value; }
  // Shows exactly the buttons whose keys are listed (joined by ";"), in list
  // order, and lays the bar out once. Keys not in the list are passed over.
  void SetVisible(const QString& keys);
  // Left edge of the button's slot in pixels from the bar's left.
  float GetLeftPosition(const QString& key) const;
  float GetItemWidth() const { return itemWidth_; }
  // Lays the bar out again and repaints it.
  void RaiseResize() { Layout(); }

  // Key of the enabled button at (x, y) in pixels; "" for none.
  QString KeyAt(float x, float y) const;
  QString HoverKey() const { return hoverKey_; }
  // Start of the first slot and the number of whole slots (as last laid out).
  float Start() const;
  int Capacity() const { return capacity_; }
  float Leftover() const { return leftover_; }

  QSize sizeHint() const override { return QSize(800, 75); }

 signals:
  void ButtonClick(const QString& Key);

 protected:
  void FirstShow() override { Layout(); }
  void Resized() override { Layout(); }
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  enum class Look { Normal, Hover };
  void Layout();
  void ComputeSlots();
  void DrawButton(const QString& key, Look look, bool refresh);
  void PointerAt(float x, float y);
  void ListItems_ChangedItem(const QString& key);
  void ListItems_ChangedList();

  // Faces of a button: normal, hover, disabled, pressed (61 x 63 each).
  std::array<QPixmap, 4> iPics;
  TBNItems* items_;
  const ImageList* imageList_ = nullptr;
  QString title_;
  bool settingsTime_ = false;
  bool pressed_ = false;
  QString hoverKey_;
  float itemWidth_ = 60;
  int capacity_ = 0;
  float leftover_ = 0;
  StdFont captionFont_;
  StdFont titleFont_;
  bool layingOut_ = false;
};
