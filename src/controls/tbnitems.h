#pragma once
// The buttons of the drawn toolbar: TBNItem holds one button's data and
// reports every assignment; TBNItems is the ordered, keyed list of them
// (keys compare without regard to case) that the toolbar owns. The list
// follows the events of one item at a time, the one Item() returned last, and
// passes them on as ChangedItem (repaint one button) and ChangedList (lay the
// bar out again). Hosts change an item through a fresh Item() call:
//   toolbar->ListItems()->Item("del")->SetEnabled(false);
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class TBNItem : public QObject {
  Q_OBJECT
 public:
  explicit TBNItem(QObject* parent = nullptr) : QObject(parent) {}

  QString Text() const { return text_; }
  void SetText(const QString& text);
  QString Key() const { return key_; }
  void SetKey(const QString& key);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Key of the icon in the toolbar's image list; "" for none.
  QString Image() const { return image_; }
  void SetImage(const QString& image);

 signals:
  // After Text, Key, Enabled or Image was assigned (also to the same value).
  void Changed(const QString& Key);
  // After Visible was assigned.
  void ChangedVsible(const QString& Key);

 private:
  QString text_;
  QString key_;
  bool visible_ = true;
  bool enabled_ = true;
  QString image_;
};

class TBNItems : public QObject {
  Q_OBJECT
 public:
  explicit TBNItems(QObject* parent = nullptr) : QObject(parent) {}
  ~TBNItems() override;

  // A new visible, enabled button; its Image is the key when image is "",
  // none when image is "-", else image. A key already in the list (in any
  // letter case) is refused with a message, and nothing is added.
  void Add(const QString& key, const QString& text, const QString& image);
  // The item under the key, or at the place from 1 in list order; it becomes
  // the followed item. Null when there is none.
  TBNItem* Item(const QString& key);
  TBNItem* Item(int position);
  // The item under the key without following it; null when there is none.
  const TBNItem* Find(const QString& key) const;
  int Count() const { return int(items_.size()); }
  int CountVisibleItems() const;
  // Removes the item and raises ChangedList; an unknown key changes nothing.
  void Remove(const QString& key);
  // Place of the item among the visible items, from 1; 0 when it is hidden
  // or not in the list.
  int GetPosition(const QString& key) const;
  // Key of the visible item at the place (from 1); "" when there is none.
  QString GetKey(int position) const;

 signals:
  void ChangedItem(const QString& Key);
  void ChangedList();

 private:
  struct Entry {
    QString key;  // as given to Add
    TBNItem* item;
  };
  int IndexOf(const QString& key) const;
  void Follow(TBNItem* item);

  QList<Entry> items_;
  QPointer<TBNItem> followed_;
};
