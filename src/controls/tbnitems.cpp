/*
 * Keeps toolbar buttons in order and turns changes of a button into two kinds of signal. The
 * setters of TBNItem emit without comparing values; TBNItems passes this on only for the item last
 * handed out by Item(), because Follow() moves the connections there. A pointer kept from an
 * earlier Item() call therefore changes its button silently once another was fetched.
 */
#include "controls/tbnitems.h"

#include "platform/msgbox.h"

void TBNItem::SetText(const QString& text) {
  text_ = text;
  emit Changed(key_);
}

void TBNItem::SetKey(const QString& key) {
  key_ = key;
  emit Changed(key_);
}

void TBNItem::SetVisible(bool visible) {
  visible_ = visible;
  emit ChangedVsible(key_);
}

void TBNItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  emit Changed(key_);
}

void TBNItem::SetImage(const QString& image) {
  image_ = image;
  emit Changed(key_);
}

TBNItems::~TBNItems() { Follow(nullptr); }

int TBNItems::IndexOf(const QString& key) const {
  for (int i = 0; i < items_.size(); ++i)
    if (items_[i].key.compare(key, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TBNItems::Add(const QString& key, const QString& text, const QString& image) {
  if (IndexOf(key) >= 0) {
    vb::MsgBox(QStringLiteral("Ten klucz jest już skojarzony z elementem tej kolekcji."), vb::vbOKOnly);
    return;
  }
  // The setters' signals reach no slot of the list, as Item() has not followed the button yet, and
  // Add() raises no ChangedList itself.
  auto* item = new TBNItem(this);
  item->SetKey(key);
  item->SetText(text);
  item->SetImage(image.isEmpty() ? key : image == QLatin1String("-") ? QString() : image);
  items_.append(Entry{key, item});
}

void TBNItems::Follow(TBNItem* item) {
  if (followed_ == item) return;
  // Cutting the old links first keeps one item connected; the early return above avoids connecting
  // the same item twice.
  if (followed_) disconnect(followed_, nullptr, this, nullptr);
  followed_ = item;
  if (!item) return;
  connect(item, &TBNItem::Changed, this, &TBNItems::ChangedItem);
  // Hiding or showing shifts the places of other buttons, hence a new layout instead of one
  // repaint.
  connect(item, &TBNItem::ChangedVsible, this, [this](const QString&) { emit ChangedList(); });
}

TBNItem* TBNItems::Item(const QString& key) {
  const int i = IndexOf(key);
  if (i < 0) return nullptr;
  Follow(items_[i].item);
  return items_[i].item;
}

TBNItem* TBNItems::Item(int position) {
  if (position < 1 || position > items_.size()) return nullptr;
  Follow(items_[position - 1].item);
  return items_[position - 1].item;
}

const TBNItem* TBNItems::Find(const QString& key) const {
  const int i = IndexOf(key);
  return i < 0 ? nullptr : items_[i].item;
}

int TBNItems::CountVisibleItems() const {
  int n = 0;
  for (const Entry& entry : items_)
    if (entry.item->Visible()) ++n;
  return n;
}

void TBNItems::Remove(const QString& key) {
  const int i = IndexOf(key);
  if (i < 0) return;
  TBNItem* item = items_.takeAt(i).item;
  if (followed_ == item) Follow(nullptr);
  delete item;
  emit ChangedList();
}

int TBNItems::GetPosition(const QString& key) const {
  const int target = IndexOf(key);
  if (target < 0) return 0;
  int count = 0;
  // With a, b (hidden) and c in the list, c has place 2 and b has 0; GetKey(2) gives c back.
  for (int i = 0; i < items_.size(); ++i) {
    if (!items_[i].item->Visible()) continue;
    ++count;
    if (i == target) return count;
  }
  return 0;
}

QString TBNItems::GetKey(int position) const {
  if (position < 1) return QString();
  int count = 0;
  for (const Entry& entry : items_) {
    if (!entry.item->Visible()) continue;
    if (++count == position) return entry.item->Key();
  }
  return QString();
}
