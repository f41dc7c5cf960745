#pragma once
// The keyed pictures a host window hands to a toolbar (button icons) or a
// tree (node images); the host owns the list and keeps it alive while the
// control shows it.
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class ImageList {
 public:
  // Appends the picture under the key; a key already in the list gets the
  // new picture in its old place.
  void Add(const QString& key, const QPixmap& picture);
  bool Contains(const QString& key) const;
  // The picture under the key, or at the place from 1; a null picture when
  // there is none.
  QPixmap Picture(const QString& key) const;
  QPixmap Picture(int index) const;
  int Count() const { return int(entries_.size()); }
  // The keys in their places.
  QStringList Keys() const;

 private:
  struct Entry {
    QString key;
    QPixmap picture;
  };
  QList<Entry> entries_;
};
