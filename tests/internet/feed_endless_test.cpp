// A feed whose server sends its body without end, in 64 KiB chunks as fast
// as the connection takes them: the load is refused at its size cap, reads
// no further than the cap and the few buffers of the connection, and the
// process's memory grows by a few times the cap, however fast the server
// and however slow the reader. The window's longest gap while such a feed is
// read, what the server got rid of and how far the memory grew are measured
// in bench/news_feed.cpp; the bounds here are bounds on a reader that reads
// on, ten times what a normal load takes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "internet/boundedread.h"
#include "internet/feed.h"
#include "support/endlessreply.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitized = true;
#else
constexpr bool kAddressSanitized = false;
#endif
#else
constexpr bool kAddressSanitized = false;
#endif

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 StatusKib(const char* name) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QByteArray key = QByteArray(name) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// The one reader of replies: it takes at most one byte past the cap, leaves
// the rest unread, and a body past the cap is refused and cleared.
TEST(BoundedRead, StopsOneBytePastTheCap) {
  const struct {
    qsizetype held;     // in the body already
    qsizetype offered;  // what the connection holds
    bool within;
    qsizetype body;  // the body's size after
    qint64 left;     // what stays unread
  } cases[] = {
      {0, 10, true, 10, 0},   {0, 100, true, 100, 0}, {0, 101, false, 0, 0},  {0, 5000, false, 0, 4899},
      {60, 40, true, 100, 0}, {60, 41, false, 0, 0},  {100, 0, true, 100, 0}, {0, 0, true, 0, 0},
  };
  for (const auto& c : cases) {
    QByteArray wire(c.offered, 'x');
    QBuffer connection(&wire);
    ASSERT_TRUE(connection.open(QIODevice::ReadOnly));
    QByteArray body(c.held, 'y');
    EXPECT_EQ(boundedread::Append(connection, body, 100), c.within) << c.held << " + " << c.offered;
    EXPECT_EQ(body.size(), c.body) << c.held << " + " << c.offered;
    EXPECT_EQ(connection.bytesAvailable(), c.left) << c.held << " + " << c.offered;
  }
}

// What a normal load of the endless feed takes, quiet machine or loaded (the
// figures this test records; BM_EndlessFeedHeartbeat measures them): the
// server gets rid of the cap and the buffers of one connection, 11 to 16 MB,
// and the peak memory grows by 17 to 21 MiB.
constexpr qint64 kNormalSentBytes = 14 * 1024 * 1024;
constexpr qint64 kNormalGrowthKib = 20 * 1024;

TEST(FeedEndless, AnEndlessReplyIsRefusedAtTheCapWithItsMemoryBounded) {
  EndlessReply server;
  ASSERT_TRUE(server.Start());
  news::FeedLoadOptions options;  // the program's: 8 MiB, half a minute
  ASSERT_EQ(options.maxBytes, 8 * 1024 * 1024);
  const qint64 residentBefore = StatusKib("VmRSS");
  ASSERT_GT(residentBefore, 0);

  news::FeedLoad load(server.BaseUrl() + QStringLiteral("/rss.xml"), options);
  QElapsedTimer sinceTick;
  qint64 longestGap = 0;
  bool stalled = false;
  QTimer heartbeat;
  heartbeat.setInterval(5);
  // Once the body flows, the window is busy for a second (as on a loaded
  // machine): a reader bounded by its read buffer makes the connection wait
  // meanwhile, and takes no more than a quick one; a reader that reads on
  // takes in hundreds of megabytes in that second, far past the bounds below,
  // however fast or slow the machine.
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, sinceTick.restart());
    if (!stalled && server.Sent() > 0) {
      stalled = true;
      QThread::msleep(1000);
      sinceTick.restart();
    }
  });
  load.Start();
  sinceTick.start();
  heartbeat.start();
  QDeadlineTimer deadline(60000);
  while (!load.Done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  heartbeat.stop();
  ASSERT_TRUE(load.Done());
  EXPECT_EQ(load.Failure(), news::FeedFailure::TooLarge);
  EXPECT_FALSE(load.Bytes().has_value());
  EXPECT_EQ(server.Connections(), 1);

  // What the server got rid of: the cap and the buffers of one connection
  // (the client's read buffer, the kernel's of both ends), never the tens
  // or hundreds of megabytes a client that reads on takes in that time.
  const qint64 sentAtEnd = server.Sent();
  const qint64 peakGrowthKib = StatusKib("VmHWM") - residentBefore;
  RecordProperty("sent_bytes", QString::number(sentAtEnd).toStdString());
  RecordProperty("peak_growth_kib", QString::number(peakGrowthKib).toStdString());
  RecordProperty("longest_gap_ms", QString::number(longestGap).toStdString());
  EXPECT_LT(sentAtEnd, 10 * kNormalSentBytes) << sentAtEnd;
  // Under AddressSanitizer the allocator holds freed blocks back and pads
  // every one, so the peak is the sanitizer's, not the reading's; what the
  // server got rid of still shows where the reading stopped.
  if (!kAddressSanitized) {
    EXPECT_LT(peakGrowthKib, 10 * kNormalGrowthKib) << peakGrowthKib;
  }
  // Liveness only (the busy second left out): the figure itself is the
  // benchmark's.
  EXPECT_LT(longestGap, 10000);
}

}  // namespace
