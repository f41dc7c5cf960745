#pragma once
// The change notices sent since the last Clear, as a test reads them.
#include <QList>
#include <QObject>

#include "shared/changes.h"

namespace testsupport {

class NoticeRecorder {
 public:
  NoticeRecorder() {
    connection_ = QObject::connect(&ChangeNotifier::Instance(), &ChangeNotifier::Changed,
                                   [this](const ChangeNotice& notice) { notices.append(notice); });
  }
  ~NoticeRecorder() { QObject::disconnect(connection_); }
  NoticeRecorder(const NoticeRecorder&) = delete;
  NoticeRecorder& operator=(const NoticeRecorder&) = delete;

  // Whether some notice named that kind.
  bool Has(unsigned kind) const {
    for (const ChangeNotice& notice : notices)
      if (notice.Has(kind)) return true;
    return false;
  }
  void Clear() { notices.clear(); }

  QList<ChangeNotice> notices;

 private:
  QMetaObject::Connection connection_;
};

// A notice of these kinds, standing in for a write that would send it.
inline void TellKinds(unsigned kinds) {
  ChangeNotice notice;
  notice.kinds = kinds;
  SendChangeNotice(notice);
}

// One recorder for the whole test program.
inline NoticeRecorder& Notices() {
  static auto* recorder = new NoticeRecorder;
  return *recorder;
}

// Listening from the program's start, so that a test that reads the
// recorder first after the action still finds its notice.
inline NoticeRecorder* const kNoticesFromStart = &Notices();

}  // namespace testsupport
