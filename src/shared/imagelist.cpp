/*
 * Keeps pictures in a plain list searched from the front by key, so a picture's place is the order
 * in which its key was first added.
 */
#include "shared/imagelist.h"

void ImageList::Add(const QString& key, const QPixmap& picture) {
  for (Entry& entry : entries_) {
    if (entry.key == key) {
      entry.picture = picture;
      return;
    }
  }
  entries_.append(Entry{key, picture});
}

bool ImageList::Contains(const QString& key) const {
  for (const Entry& entry : entries_)
    if (entry.key == key) return true;
  return false;
}

QPixmap ImageList::Picture(const QString& key) const {
  for (const Entry& entry : entries_)
    if (entry.key == key) return entry.picture;
  return QPixmap();
}

QPixmap ImageList::Picture(int index) const {
  // Places count from 1: Picture(1) reads entries_[0], while 0 and Count() + 1 give a null
  // picture.
  if (index < 1 || index > entries_.size()) return QPixmap();
  return entries_[index - 1].picture;
}

QStringList ImageList::Keys() const {
  QStringList keys;
  for (const Entry& entry : entries_) keys << entry.key;
  return keys;
}
