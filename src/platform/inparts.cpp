#include "platform/inparts.h"

#include <sched.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The CPU time the control group of this process (cgroup v2) and the groups
// above it allow, in cores, rounded up; 0 where none is set or none can be
// read. A group's quota is not changed under a running program by anyone
// but its administrator: it is read once.
int QuotaCores() {
  QFile self(QStringLiteral("/proc/self/cgroup"));
  if (!self.open(QIODevice::ReadOnly)) return 0;
  QString group;
  for (const QByteArray& line : self.readAll().split('\n'))
    if (line.startsWith("0::")) group = QString::fromUtf8(line.mid(3)).trimmed();
  if (!group.startsWith(QLatin1Char('/')) || group.contains(QLatin1String(".."))) return 0;
  int least = 0;
  for (;;) {
    QFile max(QStringLiteral("/sys/fs/cgroup") + (group == QLatin1String("/") ? QString() : group) +
              QStringLiteral("/cpu.max"));
    if (max.open(QIODevice::ReadOnly)) {
      // "<quota> <period>" in microseconds, or "max <period>".
      const QList<QByteArray> words = max.readAll().simplified().split(' ');
      bool quotaOk = false, periodOk = false;
      const qint64 quota = words.value(0).toLongLong(&quotaOk);
      const qint64 period = words.value(1).toLongLong(&periodOk);
      if (quotaOk && periodOk && quota > 0 && period > 0) {
        const int cores = int(std::max<qint64>(1, (quota + period - 1) / period));
        least = least ? std::min(least, cores) : cores;
      }
    }
    if (group == QLatin1String("/") || group.isEmpty()) break;
    group = group.left(std::max<qsizetype>(group.lastIndexOf(QLatin1Char('/')), 1));
  }
  return least;
}

}  // namespace

int UsableCores() {
  int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  // The affinity can change while the program runs (taskset -p): asked
  // each time, which costs a system call.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = std::max(1, CPU_COUNT(&set));
  static const int quota = QuotaCores();
  if (quota > 0) cores = std::min(cores, quota);
  return cores;
}

int PartsFor(qsizetype count, qsizetype least, int most) {
  const qsizetype cores = UsableCores();
  const qsizetype byCount = least > 0 ? count / least : count;
  return int(std::clamp<qsizetype>(std::min<qsizetype>({qsizetype(most), cores, byCount}), 1,
                                   qsizetype(most > 0 ? most : 1)));
}

void InParts(qsizetype count, qsizetype least, int most,
             const std::function<void(int part, qsizetype from, qsizetype to)>& work) {
  const int parts = PartsFor(count, least, most);
  const auto from = [&](int part) { return count * part / parts; };
  std::vector<std::exception_ptr> errors(static_cast<size_t>(parts));
  std::vector<std::thread> threads;
  threads.reserve(size_t(parts));
  int started = 1;
  for (int part = 1; part < parts; ++part) {
    try {
      threads.emplace_back([&, part] {
        try {
          work(part, from(part), from(part + 1));
        } catch (...) {
          errors[size_t(part)] = std::current_exception();
        }
      });
      started = part + 1;
    } catch (const std::system_error&) {
      break;  // no thread to be had: the rest is done here
    }
  }
  try {
    work(0, 0, from(1));
    // Parts no thread took, one after another.
    for (int part = started; part < parts; ++part) work(part, from(part), from(part + 1));
  } catch (...) {
    errors[0] = std::current_exception();
  }
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
}
