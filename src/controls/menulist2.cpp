/*
 * Keeps a column of entries, paints them by place and turns mouse input into selection, hover and
 * events. A left press and a change to a followed entry marked Selected both go through
 * SetSelection; the rows concerned are redrawn afterwards, because a row's look is worked out from
 * selectedIndex_ and hoverIndex_ at painting time. The list listens to one entry at a time, the
 * one last fetched through Item. Entries are child objects of the list, except a removed one that
 * is still the selected item, which retired_ owns.
 */
#include "controls/menulist2.h"

#include <QMouseEvent>
#include <cmath>

#include "shared/flatlook.h"
#include "shared/settings.h"
#include "shared/state.h"

void MenuItem::SetCaption(const QString& caption) {
  caption_ = caption;
  emit ItemChanged(index_);
}

void MenuItem::SetKey(const QString& key) {
  key_ = key;
  emit ItemChanged(index_);
}

void MenuItem::SetIcon(const QPixmap& icon) {
  icon_ = icon;
  emit ItemChanged(index_);
}

// Sets only this entry's flag. Clearing the flag on the other entries and moving the selection is
// done by Item_ItemChanged, if the list follows this entry.
void MenuItem::SetSelected(bool selected) {
  selected_ = selected;
  emit ItemChanged(index_);
}

namespace {

RgbTriple MenuRgb(int r, int g, int b) { return TextEdit::MakeRGB(qint16(r), qint16(g), qint16(b)); }

}  // namespace

MenuList2::MenuList2(QWidget* parent) : DrawnControl(parent) {
  SetFlatBorder(this);
  // Without tracking, Qt sends move events only while a button is held, and entries would not
  // light up under a free pointer.
  setMouseTracking(true);
  font_ = StdFont::Make("Arial", 8);
  SetSurfaceBackColor(backColor_);
}

// Disconnects while the list's members still exist; the entries, being children, are deleted later
// by the base destructor.
MenuList2::~MenuList2() { Follow(nullptr); }

void MenuList2::Refresh() {
  // Reset first, so that having no scheme, or a scheme colour of 0, leaves it empty and DrawEntry
  // falls back to its own light greys.
  highlight_.reset();
  if (!ColorSchemeText.isEmpty()) {
    const qint32 color = GetSchemeColor(QStringLiteral("MenuPodswietlenie"));
    if (color != 0) highlight_ = color;
  }
  FullRepaint();
}

void MenuList2::FullRepaint() {
  // Changes made before the first show need no painting, since FirstShow paints everything.
  if (!IsShown()) return;
  const int n = Count();
  SetSurfaceBackColor(backColor_);
  ClearSurface(backColor_);
  {
    Pass pass(this);
    for (int i = 1; i <= n; ++i) {
      // Selection wins over hover, here and in RedrawEntry, so the selected entry does not change
      // under the pointer.
      const Look look = i == selectedIndex_ ? Look::Selected : i == hoverIndex_ ? Look::Hover : Look::Normal;
      DrawEntry(pass.dc(), i, (i - 1) * RowHeight, look);
    }
    const int below = n > 0 ? n * RowHeight : RowHeight;
    TextEdit::FillRectColor(pass.dc(), 0, float(below), float(InnerWidth()), float(InnerHeight() - below),
                            backColor_);
  }
  RefreshSurface();
  // Five entries need 5 * 23 = 115 pixels. Once the height fits, this branch is skipped, which
  // ends the chain of repaint and resize.
  if (RowHeight * n != InnerHeight()) {
    // The new height comes back as a resize, whose repaint finds it in order.
    SetInnerHeight(RowHeight * n);
    emit HeightChanged();
  }
}

void MenuList2::DrawEntry(HDC dc, int index, int top, Look look) {
  // value gives null for a place outside the list, where operator[] would be invalid.
  const MenuItem* item = items_.value(index - 1);
  if (!item) return;
  const float w = float(InnerWidth());
  const float y = float(top);
  RgbTriple a = MenuRgb(255, 255, 255), b = MenuRgb(235, 235, 235), c = MenuRgb(223, 223, 223),
            d = MenuRgb(255, 255, 255);
  if (look == Look::Hover) {
    b = MenuRgb(255, 255, 255);
    c = highlight_ ? TextEdit::ColorToRGB(*highlight_) : MenuRgb(250, 250, 250);
    d = highlight_ ? TextEdit::ColorToRGB(*highlight_) : MenuRgb(253, 253, 253);
  } else if (look == Look::Selected) {
    a = MenuRgb(255, 225, 175);
    b = MenuRgb(255, 194, 108);
    c = MenuRgb(255, 177, 66);
    d = MenuRgb(255, 226, 121);
  }
  // The two gradients meet at row 9 and fill 9 + 14 = 23 rows, the full RowHeight. The separator
  // then overwrites the last row, y + 22, so it must be drawn after them.
  TextEdit::DrawGradient(dc, a, b, 0, y, w, 9, 1);
  TextEdit::DrawGradient(dc, c, d, 0, y + 9, w, 14, 1);
  DCStyles styles;
  styles.SethDC(dc);
  styles.ChangePen(1, RGBValue(229, 229, 229));
  TextEdit::DrawLine(dc, 0, y + 22, w, y + 22);
  // A copy is changed, so font_ stays regular for the other entries.
  StdFont font = font_;
  font.Bold = look == Look::Selected;
  font.Weight = font.Bold ? 700 : 400;
  styles.ChangeFont(font, 100);
  // The selected caption is drawn twice: first a shadow one pixel right and down, then the white
  // text over it.
  if (look == Look::Selected) {
    styles.ChangeColor(vbButtonShadow);
    TextEdit::DrawTextBox(dc, item->Caption(), false, 29, y + 6, w - 45, TextEdit::AlignLeft);
  }
  styles.ChangeColor(look == Look::Selected ? RGBValue(255, 255, 255) : textColor_);
  TextEdit::DrawTextBox(dc, item->Caption(), false, 28, y + 5, w - 45, TextEdit::AlignLeft);
  styles.KillFont();
  styles.KillPen();
  TextEdit::DrawPicture(dc, item->Icon(), 6, y + 4, iconTransparent_);
}

void MenuList2::RedrawEntry(int index) {
  // Places outside the list are ignored, so callers may pass an old selection or hover place that
  // no longer exists.
  if (!IsShown() || index < 1 || index > Count()) return;
  const int top = (index - 1) * RowHeight;
  const Look look = index == selectedIndex_ ? Look::Selected
                    : index == hoverIndex_  ? Look::Hover
                                            : Look::Normal;
  {
    Pass pass(this);
    DrawEntry(pass.dc(), index, top, look);
  }
  RefreshSurface(QRect(0, top, InnerWidth(), RowHeight));
}

int MenuList2::EntryAt(double y) const {
  // floor keeps points above the list out: y = -0.5 gives row -1 and thus 0, where plain
  // truncation would give row 0. Likewise y = 22.9 is entry 1 and y = 23 is entry 2.
  const int row = int(std::floor(y / RowHeight));
  return row >= 0 && row < Count() ? row + 1 : 0;
}

void MenuList2::Renumber() {
  // ItemChanged carries index_, and Item_ItemChanged looks the entry up by it, so the numbers must
  // follow each change of order.
  for (int i = 0; i < items_.size(); ++i) items_[i]->index_ = i + 1;
}

void MenuList2::Add(const QString& caption, const QString& key, const QPixmap& icon) {
  auto* item = new MenuItem(this);
  // The setters emit ItemChanged with index 0, but nothing is connected to the new entry yet, so
  // filling it causes no repaint.
  item->SetCaption(caption);
  item->SetKey(key);
  item->SetIcon(icon);
  items_.append(item);
  item->index_ = Count();
  Renumber();
  // With room for 5 rows, the third entry is added without painting, while the fifth and later
  // ones repaint the list and fit its height.
  if (Count() >= RoundPx(InnerHeight() / double(RowHeight))) FullRepaint();
}

MenuItem* MenuList2::Item(int index) {
  if (index < 1 || index > Count()) return nullptr;
  // Fetching an entry moves the list's attention to it. A pointer kept from an earlier call still
  // changes its entry, but the list no longer repaints for it once another entry was fetched.
  Follow(items_[index - 1]);
  return items_[index - 1];
}

void MenuList2::Follow(MenuItem* item) {
  // Connecting the same entry again would make each change arrive twice.
  if (followed_ == item) return;
  if (followed_) disconnect(followed_, nullptr, this, nullptr);
  followed_ = item;
  if (item) connect(item, &MenuItem::ItemChanged, this, &MenuList2::Item_ItemChanged);
}

// Callers take the entry out of items_ first, since it may be deleted here.
void MenuList2::Release(MenuItem* item) {
  if (followed_ == item) Follow(nullptr);
  if (item == selectedItem_) {
    // SelectedItem keeps naming the entry after it left the list.
    item->setParent(nullptr);
    retired_.reset(item);
  } else {
    delete item;
  }
}

void MenuList2::SetSelection(MenuItem* item, int index) {
  selectedItem_ = item;
  selectedIndex_ = index;
  // The kept entry is freed only when the selection moves to another one, so SelectedItem stays
  // valid until then.
  if (retired_ && retired_.get() != item) retired_.reset();
}

void MenuList2::Remove(int index) {
  if (index < 1 || index > Count()) return;
  if (items_[index - 1]->Selected()) selectedIndex_ = -1;
  Release(items_.takeAt(index - 1));
  FullRepaint();
  Renumber();
}

void MenuList2::Clear() {
  const QList<MenuItem*> old = items_;
  items_.clear();
  for (MenuItem* item : old) Release(item);
  selectedIndex_ = -1;
  FullRepaint();
}

void MenuList2::Item_ItemChanged(int index) {
  MenuItem* item = items_.value(index - 1);
  if (!item) return;
  if (item->Selected()) {
    for (int i = 1; i <= Count(); ++i) {
      MenuItem* other = items_[i - 1];
      if (i == index || !other->Selected()) continue;
      other->SetSelected(false);  // not followed: the list does not hear it
      RedrawEntry(i);
    }
    const int old = selectedIndex_;
    // The new place is set before the old row is redrawn; otherwise that row would be painted as
    // selected again.
    SetSelection(item, index);
    if (old >= 1 && old <= Count()) RedrawEntry(old);
  }
  RedrawEntry(index);
}

QPointF MenuList2::Local(const QMouseEvent* event) const {
  return event->position() - QPointF(contentsRect().topLeft());
}

void MenuList2::mousePressEvent(QMouseEvent* event) {
  afterDblClick_ = false;
  const QPointF local = Local(event);
  const int place = EntryAt(local.y());
  if (event->button() != Qt::LeftButton || place == 0) return;
  const int old = selectedIndex_;
  SetSelection(items_[place - 1], place);
  if (old >= 1 && old <= Count()) RedrawEntry(old);
  RedrawEntry(place);
  const VbMouseArgs a = MouseArgs(event);
  emit ItemMouseDown(place, a.Button, a.Shift, float(local.x() * ScreenTwipsX()),
                     float(local.y() * ScreenTwipsY()));
}

void MenuList2::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF local = Local(event);
  const VbMouseArgs a = MouseArgs(event);
  const float x = float(local.x() * ScreenTwipsX());
  const float y = float(local.y() * ScreenTwipsY());
  const int place = EntryAt(local.y());
  if (place > 0) {
    emit ItemMouseUp(place - 1, a.Button, a.Shift, x, y);
    // A press selects the row it hits, so comparing the selection with the row under the release
    // tells whether both fell on one entry: press and release on 2 set the flag, a release on 3
    // clears it.
    pressedOnEntry_ = selectedIndex_ == place;
    if (pressedOnEntry_) pressedOnBackground_ = false;
  } else {
    emit BackgroundMouseUp(a.Button, a.Shift, x, y);
    pressedOnBackground_ = selectedIndex_ == -1;
    if (pressedOnBackground_) pressedOnEntry_ = false;
  }
  // The click of a left press and release over the list; the release that
  // ends a double click makes none.
  const bool afterDblClick = afterDblClick_;
  afterDblClick_ = false;
  // rect() is in widget coordinates, so the event's own position is tested and not the shifted
  // local one.
  if (afterDblClick || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
    return;
  if (pressedOnEntry_ && !pressedOnBackground_)
    emit ItemClick(selectedIndex_);
  else if (!pressedOnEntry_ && pressedOnBackground_)
    emit BackgroundClick();
}

void MenuList2::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Qt sends this event in place of the second press, so the press code does not run again, and
  // the flags tested below are those left by the first release.
  afterDblClick_ = true;
  if (pressedOnEntry_ && !pressedOnBackground_)
    emit ItemDblClick(selectedIndex_);
  else if (!pressedOnEntry_ && pressedOnBackground_)
    emit BackgroundDblClick();
}

void MenuList2::LightEntryAt(const QPointF& local) {
  if (hovering_) return;
  const int place = EntryAt(local.y());
  if (place == 0) return;
  hovering_ = true;
  // Set before the redraw, which reads it to choose the lit look; Unlight resets it first for the
  // same reason.
  hoverIndex_ = place;
  RedrawEntry(place);
}

void MenuList2::Unlight() {
  if (!hovering_) return;
  const int old = hoverIndex_;
  hoverIndex_ = -1;
  RedrawEntry(old);
  hovering_ = false;
}

void MenuList2::mouseMoveEvent(QMouseEvent* event) {
  const QPointF local = Local(event);
  if (hovering_) {
    // The lit entry's box, bounds included; leaving it puts the entry out
    // and lights the one now under the pointer.
    const double top = (hoverIndex_ - 1) * RowHeight;
    // The lower bound belongs to the lit entry: with entry 1 lit, y = 23 keeps it lit, although
    // EntryAt(23) is 2.
    const bool inside =
        local.x() >= 0 && local.x() <= InnerWidth() && local.y() >= top && local.y() <= top + RowHeight;
    if (inside) return;
    Unlight();
    // EntryAt looks only at y, so a pointer dragged out sideways would otherwise light the row at
    // its height.
    if (local.x() < 0 || local.x() > InnerWidth() || local.y() < 0 || local.y() > InnerHeight()) return;
  }
  LightEntryAt(local);
}

void MenuList2::leaveEvent(QEvent* event) {
  DrawnControl::leaveEvent(event);
  // No further move events come once the pointer has left, so the lit entry has to be put out
  // here.
  Unlight();
}
