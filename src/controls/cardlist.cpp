/*
 * Lays out, scrolls, selects and paints a stack of cards whose heights and looks a subclass
 * decides. RedrawItems works out the rows' positions, the content height and the scroll range;
 * painting, hit testing and GoToItem read those results, so it has to run after the items change.
 * Positions are content pixels counted from 0, and ScrollOffset with kHeaderHeight converts
 * between them and the control's own pixels. Mouse and key handlers change the hover, the focus
 * and the Selected flags, schedule a repaint and tell the owner by signals.
 */
#include "controls/cardlist.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

constexpr int kScrollBarWidth = 17;

using TextEdit::Rgb;

int ButtonCode(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    case Qt::MiddleButton:
      return 4;
    default:
      return 0;
  }
}

// The bits add up: Shift and Ctrl together give 3.
int ShiftCode(Qt::KeyboardModifiers mods) {
  int code = 0;
  if (mods & Qt::ShiftModifier) code |= 1;
  if (mods & Qt::ControlModifier) code |= 2;
  if (mods & Qt::AltModifier) code |= 4;
  return code;
}

// The key codes the owners compare with.
int KeyCode(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Delete:
      return 46;
    default:
      // For printable ASCII Qt's key value is the character code, with letters as capitals: the A
      // key gives 65 with or without Shift. Other keys give 0.
      return event->key() >= 0x20 && event->key() < 0x7f ? event->key() : 0;
  }
}

}  // namespace

bool IsEven(int number) { return number % 2 == 0; }

void CardItem::Update() {
  // An item has no owner until AddItem takes it, so its values can be set before that.
  if (owner_) owner_->ItemChanged(this);
}

CardList::CardList(QWidget* parent) : QWidget(parent) {
  // Without tracking, moves would arrive only while a button is held and the hover would not
  // follow the pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the background, so paintEvent has to cover the whole control itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  vscroll_ = new QScrollBar(Qt::Vertical, this);
  vscroll_->setObjectName(QStringLiteral("VScroll"));
  vscroll_->setMinimum(0);
  vscroll_->setMaximum(0);
  vscroll_->setEnabled(false);
  vscroll_->setFocusPolicy(Qt::NoFocus);
  connect(vscroll_, &QScrollBar::valueChanged, this, [this] { update(); });
  PlaceScrollBar();
}

CardList::~CardList() {
  followed_ = nullptr;
  items_.clear();
}

// Takes ownership without laying out or repainting; the new item's position is set by the next
// RedrawItems. The returned pointer outlives growth of the vector, which moves only the owning
// pointers, and ends with Remove or Clear.
CardItem* CardList::AddItem(std::unique_ptr<CardItem> item) {
  item->owner_ = this;
  items_.push_back(std::move(item));
  return items_.back().get();
}

CardItem* CardList::ItemAt(int index) {
  if (index < 1 || index > Count()) return nullptr;
  followed_ = At(index);
  return At(index);
}

void CardList::Remove(int index) {
  if (index < 1 || index > Count()) return;
  // followed_ is a plain pointer into items_, so it is compared and dropped before the erase
  // destroys the item.
  if (followed_ == At(index)) followed_ = nullptr;
  items_.erase(items_.begin() + (index - 1));
  if (index == focused_) focused_ = 0;
}

void CardList::Clear() {
  followed_ = nullptr;
  items_.clear();
  // This only schedules the paint, so the focus and hover reset below are already in force when it
  // happens.
  RedrawItems();
  focused_ = 0;
  hover_ = 0;
  if (vscroll_->value() != 0) vscroll_->setValue(0);
}

void CardList::Refresh() { RedrawItems(); }

void CardList::SetBackColor(OleColor color) {
  backColor_ = color;
  RedrawItems();
}

void CardList::SetCaption(const QString& caption) {
  caption_ = caption;
  update(0, 0, width(), kHeaderHeight);
}

int CardList::ListWidth() const { return width() - vscroll_->width(); }
int CardList::VisibleHeight() const { return height() - kHeaderHeight; }

int CardList::ScrollOffset() const {
  const int visible = VisibleHeight();
  if (contentHeight_ < visible) return 0;
  // The last scroll position shows the exact end of the content, not a whole unit. With content
  // 502 and visible 180 the maximum is 16 (322 / 20 = 16.1), and the offset there is 322, not 320.
  if (vscroll_->value() == vscroll_->maximum()) return contentHeight_ - visible;
  return vscroll_->value() * kScrollUnit;
}

void CardList::PlaceScrollBar() {
  const int top = kHeaderHeight;
  vscroll_->setGeometry(width() - 2 - kScrollBarWidth, top, kScrollBarWidth, std::max(0, height() - 2 - top));
}

void CardList::SetScrollValue(int value) {
  vscroll_->setValue(std::clamp(value, 0, vscroll_->maximum()));
  // setValue signals nothing when the value stays the same, yet GoToItem has changed the selection
  // by then, so the repaint is asked for regardless.
  update();
}

void CardList::RedrawItems() {
  const int w = ListWidth();
  int y = 0;
  // Each Bottom is the next Top: heights 30 and 40 give 0 to 30 and 30 to 70, and a content height
  // of 72. The ascending Bottoms are what the binary search in paintEvent relies on.
  for (const auto& item : items_) {
    item->Top = y;
    item->Left = 0;
    item->Width = w;
    y += ItemHeight(*item);
    item->Bottom = y;
  }
  contentHeight_ = y + 2;

  const int visible = VisibleHeight();
  if (visible >= contentHeight_) {
    if (vscroll_->maximum() != 0) vscroll_->setMaximum(0);
    if (vscroll_->isEnabled()) vscroll_->setEnabled(false);
  } else {
    // Whole units, an exact half going to the even neighbour.
    const int max = RoundPx(double(contentHeight_ - visible) / kScrollUnit);
    // Lowering the maximum also makes the scroll bar pull a value beyond it back into range.
    if (vscroll_->maximum() != max) vscroll_->setMaximum(max);
    if (!vscroll_->isEnabled()) vscroll_->setEnabled(true);
  }
  update();
}

int CardList::ItemFromPoint(int /*x*/, int y) const {
  if (y <= kHeaderHeight) return 0;
  const int g = y - kHeaderHeight + ScrollOffset();
  const int max = vscroll_->maximum();
  // Both ends count, so a point on the edge shared by two rows hits both and the search direction
  // decides: the upper row from the start, the lower one from the end.
  const auto hits = [g](const CardItem& item) { return item.Top <= g && g <= item.Bottom; };
  if (max > 0 && vscroll_->value() > max / 2.0) {
    for (int i = Count(); i >= 1; --i)
      if (hits(*At(i))) return i;
  } else {
    for (int i = 1; i <= Count(); ++i)
      if (hits(*At(i))) return i;
  }
  return 0;
}

void CardList::HoverAt(int x, int y) {
  const int i = ItemFromPoint(x, y);
  if (i == 0 || i == hover_) return;
  const int yr = kHeaderHeight + At(i)->Top - ScrollOffset();
  // A row whose top is hidden under the header does not take the hover; the earlier highlight
  // stays.
  if (x < ListWidth() && yr >= kHeaderHeight) hover_ = i;
  update();
}

// Repaints without a new layout, so a change that alters an item's height needs Refresh.
void CardList::ItemChanged(const CardItem* item) {
  if (item != followed_) return;
  if (focused_ >= 1 && focused_ <= Count()) update();
}

void CardList::GoToItem(int index) {
  // Runs before the index check: an index that names no item clears the selection and leaves the
  // focus alone.
  for (const auto& item : items_) item->Selected = false;
  if (index < 1 || index > Count()) return;
  CardItem* item = At(index);
  item->Selected = true;
  const int offset = ScrollOffset();
  if (item->Top < offset) {
    SetScrollValue(item->Top / kScrollUnit);
  } else if (item->Bottom > offset + VisibleHeight() + kHeaderHeight) {
    // The extra unit makes up for the division rounding down. Bottom 505 with visible 180 gives
    // 345 / 20 = 17, offset 340, and a view that ends at 520, past the row.
    SetScrollValue(
        std::min(vscroll_->maximum(), (item->Bottom - VisibleHeight() + kHeaderHeight) / kScrollUnit));
  } else {
    RedrawItems();
  }
  focused_ = index;
}

void CardList::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DeviceContext dc(&painter);
  const int listWidth = ListWidth();
  const int offset = ScrollOffset();

  // The list area: background, then the rows that show, in layout order.
  TextEdit::FillRectColor(&dc, 0, kHeaderHeight, width(), height() - kHeaderHeight, backColor_);
  painter.save();
  painter.setClipRect(0, kHeaderHeight, listWidth, height() - kHeaderHeight);
  // Finds the first row that reaches below the offset by binary search; the loop then stops at the
  // first row starting under the control's lower edge.
  const auto first = std::partition_point(items_.begin(), items_.end(),
                                          [offset](const auto& item) { return item->Bottom <= offset; });
  for (auto it = first; it != items_.end(); ++it) {
    const int y = kHeaderHeight + (*it)->Top - offset;
    if (y >= height()) break;
    PaintItem(&dc, float(y), int(it - items_.begin()) + 1);
  }
  // Remove leaves hover_ as it was, so it may lie beyond the last item.
  if (hover_ >= 1 && hover_ <= Count()) {
    const CardItem& item = *At(hover_);
    const int yr = kHeaderHeight + item.Top - offset;
    DCStyles styles;
    styles.SethDC(&dc);
    styles.ChangePen(1, TopLineColor(item, true));
    TextEdit::DrawLine(&dc, 0, yr, listWidth, yr);
    styles.ChangePen(1, BottomLineColor(item, true));
    const int bottom = yr + (item.Bottom - item.Top) - 1;
    TextEdit::DrawLine(&dc, 0, bottom, listWidth, bottom);
    styles.KillPen();
  }
  // Lifts the clip to the list area, which would otherwise cut off the header and the border.
  painter.restore();

  // The header band, over any row that begins above the visible part.
  const float wh = float(width());
  TextEdit::DrawGradient(&dc, Rgb(189, 211, 225), Rgb(105, 151, 185), 0, 0, wh, 9, 1);
  // The parts fill kHeaderHeight exactly: two gradients of 9 pixels, then lines at y 18 and 19.
  TextEdit::DrawGradient(&dc, Rgb(89, 134, 168), Rgb(121, 158, 185), 0, 9, wh, kHeaderHeight - 2 - 9, 1);
  DCStyles styles;
  styles.SethDC(&dc);
  styles.ChangePen(1, RGBValue(139, 175, 201));
  TextEdit::DrawLine(&dc, 0, kHeaderHeight - 2, wh, kHeaderHeight - 2);
  styles.ChangePen(1, RGBValue(95, 123, 143));
  TextEdit::DrawLine(&dc, 0, kHeaderHeight - 1, wh, kHeaderHeight - 1);
  styles.KillPen();
  PaintHeaderText(&dc, wh);

  // The thin flat border.
  painter.setPen(ResolveColor(vbButtonShadow));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen draws the right and bottom lines one pixel outside the rectangle, hence the
  // -1.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CardList::resizeEvent(QResizeEvent*) {
  PlaceScrollBar();
  RedrawItems();
}

void CardList::mousePressEvent(QMouseEvent* event) {
  const int x = int(event->position().x());
  const int y = int(event->position().y());
  const int i = ItemFromPoint(x, y);
  const Qt::MouseButton button = event->button();
  const Qt::KeyboardModifiers mods = event->modifiers();
  if (i == 0) {
    for (const auto& item : items_) item->Selected = false;
    RedrawItems();
    focused_ = 0;
    return;
  }
  // The subclass is asked first; when it takes the press, selection and focus stay untouched here.
  if (PressItem(i, x, y)) return;
  CardItem* pressed = At(i);
  if (button == Qt::LeftButton && (mods & Qt::ControlModifier)) {
    pressed->Selected = !pressed->Selected;
    focused_ = i;
  } else if (button == Qt::LeftButton && mods == Qt::ShiftModifier && focused_ != 0) {
    // The range runs from the focused row, which stays its anchor.
    for (const auto& item : items_) item->Selected = false;
    const int from = std::min(focused_, i);
    const int to = std::max(focused_, i);
    for (int k = from; k <= to; ++k) At(k)->Selected = true;
    RedrawItems();
  } else {
    // A right press on a selected row keeps the selection for the menu.
    if (!(button == Qt::RightButton && pressed->Selected)) {
      for (const auto& item : items_) item->Selected = false;
      pressed->Selected = true;
    }
    focused_ = i;
  }
  update();
}

// Click follows MouseUp for whichever button was released, so only MouseUp tells the owner which
// one it was.
void CardList::mouseReleaseEvent(QMouseEvent* event) {
  emit MouseUp(ButtonCode(event->button()), ShiftCode(event->modifiers()), float(event->position().x()),
               float(event->position().y()));
  emit Click();
}

void CardList::mouseDoubleClickEvent(QMouseEvent* event) {
  // The window system's second press of a double click is a press too.
  HoverAt(int(event->position().x()), int(event->position().y()));
  // The index sent is the hovered one, which is why HoverAt runs first. The selection rules of
  // mousePressEvent are not applied again.
  if (hover_ > 0) emit DblClick(hover_);
}

void CardList::mouseMoveEvent(QMouseEvent* event) {
  HoverAt(int(event->position().x()), int(event->position().y()));
}

void CardList::leaveEvent(QEvent*) {
  if (hover_ == 0) return;
  hover_ = 0;
  update();
}

void CardList::keyPressEvent(QKeyEvent* event) {
  const int value = vscroll_->value();
  if (event->key() == Qt::Key_Down && value != vscroll_->maximum()) SetScrollValue(value + 1);
  if (event->key() == Qt::Key_Up && value != 0) SetScrollValue(value - 1);
  // Sent after the scroll step and before Ctrl+A selects, so the owner sees the new scroll
  // position but the old selection. The base handler is not called, so the event stays accepted
  // and does not go on to the parent widget.
  emit KeyDown(KeyCode(event), ShiftCode(event->modifiers()));
  if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
    for (const auto& item : items_) item->Selected = true;
    RedrawItems();
  }
}
