#pragma once
// CardList: the drawn list of cards that the debtors list and the contact
// card list share. Under a 20-pixel header band the items are stacked from
// top to bottom, each as high as its kind says; a flat scroll bar at the
// right scrolls in units of 20 pixels. The control highlights the item under
// the pointer, keeps a multiple selection (Ctrl and Shift presses, Ctrl+A)
// and a focused item, and raises Click, DblClick, MouseUp and KeyDown.
//
// Items are numbered from 1; index 0 means none. The owner fills the list by
// Clear, then Add and the item's setters, then Refresh. Only the visible
// rows are painted, straight from the layout, so a list of any length costs
// the same to show and to scroll.
#include <QWidget>
#include <memory>
#include <vector>

#include "controls/dcstyles.h"

class QScrollBar;
class CardList;

// One card of the list: its selection and its place in the content, which
// the control overwrites at every layout.
class CardItem {
 public:
  virtual ~CardItem() = default;
  bool Selected = false;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Bottom = 0;
  // Tells the list that the item's values changed: when it is the item the
  // list follows (the last one handed out by Item), the focused row is
  // painted again.
  void Update();

 private:
  friend class CardList;
  CardList* owner_ = nullptr;
};

class CardList : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeaderHeight = 20;
  static constexpr int kScrollUnit = 20;

  explicit CardList(QWidget* parent = nullptr);
  ~CardList() override;

  int Count() const { return int(items_.size()); }
  int FocusedItemIndex() const { return focused_; }
  // The item at the index (1..Count), made the followed item; null for an
  // index that names no item.
  CardItem* ItemAt(int index);
  // Removes the item at the index; the focused index becomes 0 when it
  // named that item. No repaint: the row stays until Refresh.
  void Remove(int index);
  // Removes every item, lays out, and puts focus, hover and scroll at 0.
  void Clear();
  // Lays the items out again and repaints.
  void Refresh();
  // Selects only that item, scrolls it into view and focuses it.
  void GoToItem(int index);

  OleColor BackColor() const { return backColor_; }
  void SetBackColor(OleColor color);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  // ---- Geometry, for the owner and the tests ----
  int ListWidth() const;
  int VisibleHeight() const;
  int ContentHeight() const { return contentHeight_; }
  int ScrollOffset() const;
  int HoverIndex() const { return hover_; }
  QScrollBar* VScroll() const { return vscroll_; }
  // The item at a point of the control (pixels), searched from the end of
  // the list nearer to the scroll position; 0 for the header or no item.
  int ItemFromPoint(int x, int y) const;

 signals:
  void Click();
  void DblClick(int Index);
  // Button 1 left, 2 right, 4 middle; Shift 1 Shift, 2 Ctrl, 4 Alt; X and
  // Y in pixels of the control.
  void MouseUp(int Button, int Shift, float X, float Y);
  // The key's code as the program knows it (13 Enter, 38 up, 40 down, ...).
  void KeyDown(int KeyCode, int Shift);

 protected:
  // Appends an item of the subclass's kind.
  CardItem* AddItem(std::unique_ptr<CardItem> item);
  CardItem* At(int index) const { return items_[size_t(index - 1)].get(); }

  // ---- What a kind of card decides ----
  virtual int ItemHeight(const CardItem& item) const = 0;
  // Paints item `index` with its top at y.
  virtual void PaintItem(HDC hdc, float y, int index) = 0;
  // The header's texts over its gradient (Wh the inner width).
  virtual void PaintHeaderText(HDC hdc, float wh) = 0;
  // The colours of the top and bottom lines of an item: hovered or not.
  virtual OleColor TopLineColor(const CardItem& item, bool hovered) const = 0;
  virtual OleColor BottomLineColor(const CardItem& item, bool hovered) const = 0;
  // A press on item `index` that the kind takes for itself (the contact
  // cards' toggle box); true when it did, and the selection rules are
  // left out.
  virtual bool PressItem(int /*index*/, int /*x*/, int /*y*/) { return false; }
  // Moves the hover to the point as a pointer move does.
  void HoverAt(int x, int y);
  void ForgetHover() { hover_ = 0; }
  // Lays every item out, sets the scroll bar's range and repaints.
  void RedrawItems();

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class CardItem;
  void ItemChanged(const CardItem* item);
  void PlaceScrollBar();
  void SetScrollValue(int value);

  std::vector<std::unique_ptr<CardItem>> items_;
  const CardItem* followed_ = nullptr;
  QScrollBar* vscroll_ = nullptr;
  int contentHeight_ = 2;
  int hover_ = 0;
  int focused_ = 0;
  OleColor backColor_ = vbWindowBackground;
  QString caption_;
};

// True when the number is even (the contact cards shade by position).
bool IsEven(int number);
