/*
 * Draws a toolbar by hand and turns mouse events into button clicks. Layout() paints the bar's
 * background and, once there is an image list, PaintElements() adds the panel, the title and the
 * visible buttons through DrawButton(). ComputeSlots() must run before positions are asked for,
 * because Start(), GetLeftPosition() and KeyAt() use the widths it stores. The mouse handlers find
 * the button with KeyAt() and keep the hovered key and a pressed flag; that flag, the look asked
 * for and the item's enabled state decide the face.
 */
#include "controls/toolbarn.h"

#include <QMouseEvent>
#include <cmath>

namespace {

constexpr OleColor kBarColor = RGBValue(71, 104, 131);  // 8611911
constexpr int kBarHeight = 75;
constexpr int kFaceWidth = 61;
constexpr int kFaceHeight = 63;

RgbTriple BarRgb(int r, int g, int b) { return TextEdit::MakeRGB(qint16(r), qint16(g), qint16(b)); }

// The panel behind the buttons, as PaintElements draws it, shifted so that
// row 0 is the bar's row `top`.
void DrawPanel(HDC dc, int top, int width) {
  // For top 0 the gradients cover rows 1 to 30 and 31 to 61, and row 62 keeps the plain fill.
  TextEdit::FillRectColor(dc, 0, float(2 - top), float(width), 61, kBarColor);
  TextEdit::DrawGradient(dc, BarRgb(169, 191, 205), BarRgb(88, 138, 173), 0, float(1 - top), float(width), 30,
                         1);
  TextEdit::DrawGradient(dc, BarRgb(76, 127, 164), BarRgb(101, 138, 165), 0, float(31 - top), float(width),
                         31, 1);
}

// A face picture: the panel of the bar with a one-pixel frame (corners left
// as the panel), tinted for its look. The last two rows stay clear, so that
// the bar's lower line shows through.
QPixmap MakeFace(int face) {
  // The picture contains the panel itself, so that drawing one face over another replaces the
  // former look.
  QImage image(kFaceWidth, kFaceHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  {
    DeviceContext dc(&p);
    p.setClipRect(0, 0, kFaceWidth, kFaceHeight - 2);
    DrawPanel(&dc, 2, kFaceWidth);
  }
  const QRect panel(0, 0, kFaceWidth, kFaceHeight - 2);
  QColor frame;
  switch (face) {
    case 0:  // normal
      frame = QColor(255, 255, 255, 46);
      break;
    case 1:  // hover: lighter
      p.fillRect(panel, QColor(255, 255, 255, 52));
      frame = QColor(255, 255, 255, 170);
      break;
    case 2:  // disabled: the lower half paler
      p.fillRect(QRect(0, panel.height() / 2, kFaceWidth, panel.height() - panel.height() / 2),
                 QColor(255, 255, 255, 34));
      frame = QColor(255, 255, 255, 46);
      break;
    default: {  // pressed: darkest at the top
      QLinearGradient shade(0, 0, 0, panel.height());
      shade.setColorAt(0, QColor(10, 30, 50, 120));
      shade.setColorAt(1, QColor(10, 30, 50, 20));
      p.fillRect(panel, shade);
      frame = QColor(20, 40, 60, 150);
      break;
    }
  }
  const int r = kFaceWidth - 1, b = panel.height() - 1;
  // With r and b both 60, the sides run from 1 to 59. They do not meet, which leaves the corners
  // clear and blends the half-transparent colour once per pixel.
  p.fillRect(QRect(1, 0, r - 1, 1), frame);
  p.fillRect(QRect(1, b, r - 1, 1), frame);
  p.fillRect(QRect(0, 1, 1, b - 1), frame);
  p.fillRect(QRect(r, 1, 1, b - 1), frame);
  p.end();
  return QPixmap::fromImage(image);
}

}  // namespace

ToolBarN::ToolBarN(QWidget* parent) : DrawnControl(parent), items_(new TBNItems(this)) {
  // Without tracking, moves arrive only while a mouse button is held down, and hovering would go
  // unseen.
  setMouseTracking(true);
  for (int i = 0; i < 4; ++i) iPics[i] = MakeFace(i);
  captionFont_ = StdFont::Make("Tahoma", 8);
  titleFont_ = StdFont::Make("Trebuchet MS", 25);
  SetSurfaceBackColor(kBarColor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

ToolBarN::~ToolBarN() { disconnect(items_, nullptr, this, nullptr); }

TBNItems* ToolBarN::ListItems() {
  // Disconnecting first keeps repeated calls from doubling the connections. The bar hears of
  // changes in the list from the first call on.
  disconnect(items_, nullptr, this, nullptr);
  connect(items_, &TBNItems::ChangedItem, this, &ToolBarN::ListItems_ChangedItem);
  connect(items_, &TBNItems::ChangedList, this, &ToolBarN::ListItems_ChangedList);
  return items_;
}

void ToolBarN::ListItems_ChangedItem(const QString& key) { DrawButton(key, Look::Normal, true); }

void ToolBarN::ListItems_ChangedList() {
  if (!settingsTime_) Layout();
}

void ToolBarN::SetVisible(const QString& keys) {
  // Every assignment below raises ChangedList; the flag holds back a layout for each, and one
  // follows at the end.
  settingsTime_ = true;
  for (int i = 1; i <= items_->Count(); ++i) items_->Item(i)->SetVisible(false);
  if (!keys.isEmpty()) {
    for (const QString& key : keys.split(QLatin1Char(';'))) {
      if (TBNItem* item = items_->Item(key)) item->SetVisible(true);
    }
  }
  settingsTime_ = false;
  Layout();
}

void ToolBarN::ComputeSlots() {
  itemWidth_ = 60;
  const int w = InnerWidth();
  capacity_ = int(std::floor(w / itemWidth_));
  leftover_ = w - capacity_ * itemWidth_;
}

float ToolBarN::Start() const {
  // The result is the left edge of place 0, one slot before the first button, so that the buttons
  // end at the right edge. Width 500 has 8 slots and 20 pixels over; with 3 buttons k is 8 - 3 - 1
  // = 4 and the start 20 + 240 = 260, which puts them at 320, 380 and 440. With more than 7
  // visible, k is 0 and the row runs past the right edge.
  const int n = items_->CountVisibleItems();
  const int k = n > capacity_ - 1 ? 0 : capacity_ - n - 1;
  return leftover_ + itemWidth_ * k;
}

float ToolBarN::GetLeftPosition(const QString& key) const {
  return Start() + itemWidth_ * items_->GetPosition(key);
}

void ToolBarN::Layout() {
  // The flag is set only after the height change below, so it lets that nested layout through but
  // stops another one during painting.
  if (!IsShown() || layingOut_) return;
  if (InnerHeight() != kBarHeight) {
    // The new height comes back as a resize, which lays the bar out for it.
    SetInnerHeight(kBarHeight);
  }
  layingOut_ = true;
  ComputeSlots();
  const float w = float(InnerWidth());
  const float h = float(InnerHeight());
  {
    Pass pass(this);
    HDC dc = pass.dc();
    TextEdit::FillRectColor(dc, 0, 0, w, 70, kBarColor);
    // The lower band: light in the middle, dark at both ends.
    const float tenth = 0.1f * w;
    // The two gradients overlap at the centre: at width 500 the first covers 50 to 249 and the
    // second starts at 249.
    const int half = int(w / 2);
    TextEdit::DrawGradient(dc, BarRgb(118, 156, 184), BarRgb(164, 189, 206), float(int(tenth)), 63,
                           float(half - int(tenth)), 7, 0);
    TextEdit::DrawGradient(dc, BarRgb(164, 189, 206), BarRgb(118, 156, 184), w - half - 1, 63,
                           w - half - tenth + 1, 7, 0);
    TextEdit::FillRectColor(dc, 1, 63, tenth, 7, RGBValue(118, 156, 184));
    TextEdit::FillRectColor(dc, 0.9f * w, 63, tenth, 7, RGBValue(118, 156, 184));
    // The shadow fades into the window below.
    const QWidget* holder = parentWidget();
    const OleColor below =
        holder ? ColorValue(holder->palette().color(holder->backgroundRole())) : OleColor(vbButtonFace);
    TextEdit::DrawGradient(dc, BarRgb(188, 186, 186), TextEdit::ColorToRGB(below), 0, 70, w, 5, 1);
    TextEdit::DrawGradient(dc, BarRgb(76, 127, 164), BarRgb(142, 177, 202), 0, 0, w, 1, 0);
    DCStyles styles;
    styles.SethDC(dc);
    styles.ChangePen(1, RGBValue(175, 195, 209));
    TextEdit::DrawLine(dc, 1, 63, w, 63);
    styles.ChangePen(1, RGBValue(69, 101, 126));
    TextEdit::DrawLine(dc, 0, h - 6, w, h - 6);
    styles.KillPen();
  }
  layingOut_ = false;
  if (imageList_) PaintElements();
  RefreshSurface();
}

void ToolBarN::PaintElements() {
  const float w = float(InnerWidth());
  {
    Pass pass(this);
    HDC dc = pass.dc();
    DrawPanel(dc, 0, int(w));
    TextEdit::DrawGradient(dc, BarRgb(255, 255, 255), BarRgb(169, 191, 205), 0, 1, w / 2, 1, 0);
    DCStyles styles;
    styles.SethDC(dc);
    // The title is drawn twice, dark and then white one pixel up and left, which gives it a
    // shadow.
    styles.ChangeFont(titleFont_, 100);
    styles.ChangeColor(RGBValue(46, 68, 85));
    TextEdit::DrawTextBox(dc, title_, false, 11, 10, 400, TextEdit::AlignLeft);
    styles.ChangeColor(RGBValue(255, 255, 255));
    TextEdit::DrawTextBox(dc, title_, false, 10, 9, 400, TextEdit::AlignLeft);
    styles.KillFont();
  }
  ComputeSlots();
  for (int i = 1; i <= items_->CountVisibleItems(); ++i) DrawButton(items_->GetKey(i), Look::Normal, false);
  RefreshSurface();
}

void ToolBarN::DrawButton(const QString& key, Look look, bool refresh) {
  if (!IsShown()) return;
  const TBNItem* item = items_->Find(key);
  const int place = items_->GetPosition(key);
  if (!item || place == 0) return;
  const float slotLeft = Start() + itemWidth_ * place;
  int face;  // 1 normal, 2 hover, 3 disabled, 4 pressed
  // The pressed face needs Look::Hover, so a button redrawn as normal loses it even while the
  // mouse is held.
  if (look == Look::Hover && pressed_)
    face = 4;
  else if (look == Look::Normal && item->Enabled())
    face = 1;
  else if (!item->Enabled())
    face = 3;
  else
    face = 2;
  {
    Pass pass(this);
    HDC dc = pass.dc();
    TextEdit::DrawPicture(dc, iPics[face - 1], slotLeft + 30 - kFaceWidth / 2.0f, 2);
    const int d = face == 4 ? 1 : 0;
    if (!item->Image().isEmpty() && imageList_)
      TextEdit::DrawPicture(dc, imageList_->Picture(item->Image()), float(int(slotLeft + 20) + d),
                            float(17 + d), RGBValue(255, 0, 0));
    DCStyles styles;
    styles.SethDC(dc);
    styles.ChangeFont(captionFont_, 100);
    styles.ChangeColor(RGBValue(51, 76, 95));
    // The dark copy is centred on slotLeft + 31 in row 41, the light one on slotLeft + 30 in row
    // 40. When pressed, d moves the light one onto the dark one's place.
    TextEdit::DrawTextBox(dc, item->Text(), false, slotLeft + 2, 41, 58, TextEdit::AlignCenter);
    styles.ChangeColor(item->Enabled() ? RGBValue(255, 255, 255) : RGBValue(89, 133, 165));
    TextEdit::DrawTextBox(dc, item->Text(), false, slotLeft + 3 + d, float(40 + d), 54,
                          TextEdit::AlignCenter);
    styles.KillFont();
  }
  if (refresh) RefreshSurface(QRect(int(slotLeft) - 1, 0, kFaceWidth + 2, kBarHeight));
}

QString ToolBarN::KeyAt(float x, float y) const {
  const int n = items_->CountVisibleItems();
  if (n == 0) return QString();
  const float w = float(InnerWidth());
  const float h = float(InnerHeight());
  if (!(y > 3 && y < h - 6 && x > w - itemWidth_ * n)) return QString();
  // At width 500 with 3 buttons, x = 330 gives (330 - 260) / 60, rounded down to place 1. A
  // disabled button yields an empty key, so the pointer gives it neither hover nor press.
  const int p = int(std::floor((x - Start()) / itemWidth_));
  if (p >= 1 && p <= n) {
    const TBNItem* item = items_->Find(items_->GetKey(p));
    if (item && !item->Enabled()) return QString();
  }
  return p != 0 ? items_->GetKey(p) : QString();
}

void ToolBarN::PointerAt(float x, float y) {
  const QString key = KeyAt(x, y);
  if (key.isEmpty()) {
    if (!hoverKey_.isEmpty()) {
      const QString old = hoverKey_;
      hoverKey_.clear();
      DrawButton(old, Look::Normal, true);
    }
    return;
  }
  // No redraw within the same button, so a pressed face survives small moves.
  if (key == hoverKey_) return;
  if (!hoverKey_.isEmpty()) DrawButton(hoverKey_, Look::Normal, true);
  hoverKey_ = key;
  DrawButton(key, Look::Hover, true);
}

void ToolBarN::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF pos = event->position();
  const QString key = KeyAt(float(pos.x()), float(pos.y()));
  if (key.isEmpty()) return;
  pressed_ = true;
  DrawButton(key, Look::Hover, true);
}

void ToolBarN::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  PointerAt(float(pos.x()), float(pos.y()));
}

void ToolBarN::mouseReleaseEvent(QMouseEvent* event) {
  pressed_ = false;
  const QPointF pos = event->position();
  const QString key = KeyAt(float(pos.x()), float(pos.y()));
  if (!key.isEmpty()) DrawButton(key, Look::Hover, true);
  // The key is the one under the pointer at release and is empty beside the buttons, so a receiver
  // must expect "" too.
  if (event->button() == Qt::LeftButton) emit ButtonClick(key);
}

void ToolBarN::leaveEvent(QEvent* event) {
  DrawnControl::leaveEvent(event);
  // Row 0 lies outside the area KeyAt() accepts, so this returns the hovered button to its normal
  // look.
  PointerAt(0, 0);
  hoverKey_.clear();
}
