// The wait for another connection's lock on the file (see SetLockWait).
//
// The engine's own timed wait sleeps longer and longer between its tries
// (up to a tenth of a second), so a connection that meets another instance
// saving back to back keeps missing the moments the lock is free and waits
// for seconds, or fails. This one tries again every fraction of a
// millisecond, unevenly spaced so that two waiting instances do not fall
// into step, for as long as the limit allows.
#include <sqlite3.h>

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/db.h"
#include "platform/db_internal.h"

namespace db {

namespace {

constexpr int kDefaultLockWaitMs = 30000;
// A wait the user notices: the busy pointer from then on.
constexpr qint64 kNoticedUs = 150000;

std::atomic<int> g_lockWaitMs{kDefaultLockWaitMs};

LockWaitListener& WaitListener() {
  static LockWaitListener listener;
  return listener;
}

qint64 NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The engine's busy handler: `tries` counts the calls for this one lock.
int WaitForLock(void* data, int tries) {
  auto* impl = static_cast<Database::Impl*>(data);
  const qint64 now = NowUs();
  if (tries == 0) impl->lockWaitStart = now;
  const qint64 waited = now - impl->lockWaitStart;
  if (waited >= qint64(g_lockWaitMs.load()) * 1000) return 0;
  if (!impl->lockWaitTold && waited >= kNoticedUs) {
    impl->lockWaitTold = true;
    if (const LockWaitListener& listener = WaitListener()) listener(true);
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

void Database::Impl::LockWaitEnded() {
  if (!lockWaitTold) return;
  lockWaitTold = false;
  if (const LockWaitListener& listener = WaitListener()) listener(false);
}

int SetLockWait(int milliseconds) { return g_lockWaitMs.exchange(milliseconds); }

LockWaitListener SetLockWaitListener(LockWaitListener listener) {
  return std::exchange(WaitListener(), std::move(listener));
}

}  // namespace db
