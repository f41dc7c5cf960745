// The wait for another connection's lock on the file (see SetLockWait).
//
// The engine's own timed wait sleeps longer and longer between its tries
// (up to a tenth of a second), so a connection that meets another instance
// saving back to back keeps missing the moments the lock is free and waits
// for seconds, or fails. This one tries again every fraction of a
// millisecond, unevenly spaced so that two waiting instances do not fall
// into step, for as long as the limit allows, and tells its listener (the
// program's box with "Anuluj", which paints the windows meanwhile).
#include <sqlite3.h>

#include <QFileInfo>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/db.h"
#include "platform/db_internal.h"

namespace db {

Q_DECLARE_LOGGING_CATEGORY(lcDatabase)

namespace {

constexpr int kDefaultLockWaitMs = 30000;

std::atomic<int> g_lockWaitMs{kDefaultLockWaitMs};
// A shorter limit of this thread's (ShortLockWait); -1: none.
thread_local int t_lockWaitMs = -1;

qint64 LimitUs() {
  const int all = g_lockWaitMs.load();
  return qint64(t_lockWaitMs >= 0 ? qMin(all, t_lockWaitMs) : all) * 1000;
}

LockWaitListener& WaitListener() {
  static LockWaitListener listener;
  return listener;
}

// Set while this thread's listener is being told of a wait: a statement
// run from inside it that meets a lock fails at once, telling nothing.
thread_local bool t_telling = false;

qint64 NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Tells the listener; what it throws must not cross the engine's frames.
bool Tell(LockWaitStage stage, qint64 waitedUs) {
  const LockWaitListener& listener = WaitListener();
  if (!listener || t_telling) return true;
  t_telling = true;
  bool goOn = true;
  try {
    goOn = listener(stage, waitedUs / 1000);
  } catch (...) {
    goOn = true;
  }
  t_telling = false;
  return goOn;
}

// The log of a wait: one line as it begins and one as it ends or gives up,
// whatever the tries. A caller that tries again itself (the login, in
// short waits) goes on with the same wait when its next try comes within
// kLogGapUs of the last one's end.
constexpr qint64 kLogGapUs = 2000000;
struct WaitLog {
  bool open = false;     // a wait logged as begun and not as over
  bool failed = false;   // its last try gave up
  qint64 startUs = 0;    // when it began
  qint64 lastEndUs = 0;  // when its last try gave up
  QString file;
};
thread_local WaitLog t_log;

void LogEnd(const char* how, qint64 now) {
  qCDebug(lcDatabase).noquote() << t_log.file << how
                                << QString::number((now - t_log.startUs) / 1000) + QStringLiteral(" ms");
  t_log = WaitLog();
}

// A try meets the lock.
void LogTry(Database::Impl* impl, qint64 now) {
  if (t_log.open && t_log.failed && now - t_log.lastEndUs > kLogGapUs)
    LogEnd("oczekiwanie na zwolnienie blokady przerwane po", t_log.lastEndUs);
  if (t_log.open) {
    t_log.failed = false;
    return;
  }
  t_log.open = true;
  t_log.startUs = now;
  t_log.file = QFileInfo(impl->path).fileName();
  qCDebug(lcDatabase).noquote() << t_log.file
                                << "baza danych jest zablokowana przez inny program: oczekiwanie na "
                                   "zwolnienie blokady";
}

// A try gives up: the end of the wait unless its caller tries again soon.
void LogGaveUp(qint64 now, bool last) {
  if (!t_log.open) return;
  t_log.failed = true;
  t_log.lastEndUs = now;
  if (last) LogEnd("oczekiwanie na zwolnienie blokady przerwane po", now);
}

// The engine's busy handler: `tries` counts the calls for this one lock.
int WaitForLock(void* data, int tries) {
  auto* impl = static_cast<Database::Impl*>(data);
  const qint64 now = NowUs();
  if (tries == 0) {
    impl->lockWaitStart = now;
    impl->lockWaitToldAt = 0;
    impl->lockWaitQuiet = t_telling;
    // A read that does not wait (a side read) logs nothing: its caller does.
    if (LimitUs() > 0 && !t_telling) LogTry(impl, now);
  }
  const qint64 waited = now - impl->lockWaitStart;
  if (waited >= LimitUs()) {
    // Past the program's own limit the wait is over; a shorter one of the
    // caller's may be tried again.
    LogGaveUp(now, t_lockWaitMs < 0);
    return 0;
  }
  // A statement run from inside the listener (while the windows are
  // painted) does not wait under the wait: it fails at once.
  if (impl->lockWaitQuiet) return 0;
  if (!impl->lockWaitTold && waited >= qint64(kLockWaitNoticedMs) * 1000) {
    impl->lockWaitTold = true;
    impl->lockWaitToldAt = now;
    Tell(LockWaitStage::Noticed, waited);
  }
  if (impl->lockWaitTold && now - impl->lockWaitToldAt >= qint64(kLockWaitCallMs) * 1000) {
    impl->lockWaitToldAt = now;
    // The listener may have taken a while (painting the windows): the
    // limit counts from the start all the same.
    if (!Tell(LockWaitStage::Waiting, waited)) {
      LogGaveUp(NowUs(), true);  // ended by the user
      return 0;
    }
    if (NowUs() - impl->lockWaitStart >= LimitUs()) {
      LogGaveUp(NowUs(), t_lockWaitMs < 0);
      return 0;
    }
  }
  // The first millisecond in short steps (a lock about to be let go), then
  // 0.2 to 0.6 ms apart, the step drawn from the connection and the try.
  const quint64 mix =
      (quint64(reinterpret_cast<quintptr>(impl)) >> 4) * 2654435761u + quint64(tries) * 40503u;
  const int us = tries < 20 ? 50 : 200 + int(mix % 400);
  std::this_thread::sleep_for(std::chrono::microseconds(us));
  return 1;
}

}  // namespace

void InstallLockWait(sqlite3* handle, Database::Impl* impl) {
  sqlite3_busy_handler(handle, WaitForLock, impl);
}

void LockWaitStepDone(int rc) {
  if (!t_log.open || (rc & 0xFF) == SQLITE_BUSY) return;
  const qint64 now = NowUs();
  // A caller that stopped trying long ago gave the wait up then.
  if (t_log.failed && now - t_log.lastEndUs > kLogGapUs)
    LogEnd("oczekiwanie na zwolnienie blokady przerwane po", t_log.lastEndUs);
  else
    LogEnd("blokada zwolniona po", now);
}

void Database::Impl::LockWaitEnded() {
  if (!lockWaitTold) return;
  lockWaitTold = false;
  Tell(LockWaitStage::Ended, NowUs() - lockWaitStart);
}

int SetLockWait(int milliseconds) { return g_lockWaitMs.exchange(milliseconds); }

int LockWaitLimit() { return int(LimitUs() / 1000); }

ShortLockWait::ShortLockWait(int milliseconds) : before_(t_lockWaitMs) {
  t_lockWaitMs = before_ >= 0 ? qMin(before_, milliseconds) : milliseconds;
}
ShortLockWait::~ShortLockWait() { t_lockWaitMs = before_; }

LockWaitListener SetLockWaitListener(LockWaitListener listener) {
  return std::exchange(WaitListener(), std::move(listener));
}

}  // namespace db
