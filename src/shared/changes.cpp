#include "shared/changes.h"

ChangeNotifier& ChangeNotifier::Instance() {
  static ChangeNotifier notifier;
  return notifier;
}

void NotifyChanged(unsigned kinds, const QList<qint64>& ids, unsigned applied) {
  if (kinds == 0) return;
  emit ChangeNotifier::Instance().Changed(ChangeNotice{kinds, ids, applied});
}
