// The news panel: a feed of 10,000 items from the loopback server loaded,
// read and filled into the panel (with the process's peak memory), a scroll
// step of one row, and a hover change between two items; and the window's
// event loop while a feed of one huge tag, and one sent without end, is
// fetched and refused; and the time from a fetch's start to the refusal of
// a compressed reply that inflates to 2 GiB (gzip, deflate, chunked gzip)
// while its server keeps the connection open.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "internet/feed.h"
#include "internet/internetlinks.h"
#include "loopbackserver.h"
#include "support/benchcheck.h"
#include "support/benchmain.h"
#include "support/compressedbomb.h"
#include "support/endlessreply.h"

namespace {

QByteArray FeedBody(int items) {
  QByteArray body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>Próba</title>";
  for (int i = 1; i <= items; ++i)
    body +=
        "<item><title>Wiadomość numer " + QByteArray::number(i) +
        " – zażółć gęślą jaźń</title><description>Opis wiadomości, dość długi, aby go skrócić "
        "wielokropkiem na końcu wiersza panelu informacji.</description><link>https://www.kolvane.example/" +
        QByteArray::number(i) + "</link><author>Redakcja</author></item>";
  return body + "</channel></rss>";
}

QByteArray Feed(int items) { return "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + FeedBody(items); }

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// What the process holds now, in MB (/proc/self/statm).
double ResidentMegabytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return double(fields.value(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void Fill(InternetLinks& panel, const QList<news::FeedItem>& items) {
  panel.Clear();
  for (const news::FeedItem& item : items) panel.Add(item.caption, item.text, item.url, item.author);
  panel.Refresh();
}

void BM_LoadParseFill10000(benchmark::State& state) {
  LoopbackServer server;
  server.Start();
  server.SetReply(Feed(10000));
  InternetLinks panel;
  panel.resize(230, 600);
  panel.show();
  const QString url = server.BaseUrl() + QStringLiteral("/rss.xml");
  for (auto _ : state) {
    const auto bytes = news::LoadFeedBytes(url, news::DefaultFeedLoadOptions());
    if (!bytes) state.SkipWithError("no feed");
    Fill(panel, news::ParseFeed(*bytes));
    if (panel.Count() != 10000) state.SkipWithError("wrong count");
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_LoadParseFill10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollOneRow(benchmark::State& state) {
  InternetLinks panel;
  panel.resize(230, 600);
  panel.show();
  Fill(panel, news::ParseFeed(FeedBody(10000)));
  int value = 0;
  for (auto _ : state) {
    value = value + 1 > panel.Vscroll->maximum() ? 0 : value + 1;
    panel.Vscroll->setValue(value);
    if (!benchcheck::AtLeast(state, panel.Vscroll->maximum(), 1, "rows to scroll past") ||
        !benchcheck::Equal(state, panel.Vscroll->value(), value, "the row scrolled to"))
      break;
  }
}
BENCHMARK(BM_ScrollOneRow)->Unit(benchmark::kMicrosecond);

void BM_HoverChange(benchmark::State& state) {
  InternetLinks panel;
  panel.resize(230, 600);
  panel.show();
  Fill(panel, news::ParseFeed(FeedBody(100)));
  const int h = static_cast<int>(panel.HeaderHeight());
  const QPoint rows[2] = {QPoint(40, h + 12), QPoint(40, h + 12 + InternetLinks::kItemHeight)};
  int k = 0;
  for (auto _ : state) {
    const QPoint at = rows[k ^= 1];
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(panel.mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&panel, &move);
  }
  if (panel.HoverIndex() < 1) state.SkipWithError("no hover");
}
BENCHMARK(BM_HoverChange)->Unit(benchmark::kMicrosecond);

// A feed whose one title is a billion laughs: entities nested ten deep, ten
// to a level. The reader must refuse the expansion, not spend it; a figure
// near a millisecond says it does (aim: well under a second).
void BM_ParseEntityBomb(benchmark::State& state) {
  QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY l0 \"lol\">";
  for (int i = 1; i < 10; ++i) {
    laughs += "<!ENTITY l" + QByteArray::number(i) + " \"";
    for (int k = 0; k < 10; ++k) laughs += "&l" + QByteArray::number(i - 1) + ";";
    laughs += "\">";
  }
  laughs += "]><rss><item><title>&l9;</title></item></rss>";
  for (auto _ : state) {
    const QList<news::FeedItem> items = news::ParseFeed(laughs);
    // Read to its end or to the limit, and the title never expanded.
    bool expanded = false;
    for (const news::FeedItem& item : items) expanded = expanded || item.caption.size() >= 100000;
    if (!benchcheck::Done(state, !expanded, "the title was expanded")) break;
  }
}
BENCHMARK(BM_ParseEntityBomb)->Unit(benchmark::kMillisecond);

// A first channel of 100,000 attributes on one item (1.09 MB), fetched as
// the news panel fetches it: the longest wait of the event loop between two
// ticks of a 10 ms heartbeat while the feed loads, is read beside it and is
// refused (aim: within 100 ms on a quiet machine), and the time to the
// refusal (aim: well under a second).
void BM_HugeTagFeedHeartbeat(benchmark::State& state) {
  QByteArray feed =
      "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<?xml version=\"1.0\"?><rss><channel>"
      "<item><title>Pierwsza</title></item><item";
  for (int i = 0; i < 100000; ++i) feed += " x" + QByteArray::number(i) + "=\"v\"";
  feed += "><title>Druga</title></item></channel></rss>";
  LoopbackServer server;
  server.Start();
  server.SetReply(feed);
  const QString url = server.BaseUrl() + QStringLiteral("/system/tooltips.xml");
  qint64 longestGap = 0, longestRefusal = 0;
  for (auto _ : state) {
    QElapsedTimer sinceTick, sinceStart;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    news::FeedFetch fetch(url, news::DefaultFeedLoadOptions());
    QEventLoop loop;
    QObject::connect(&fetch, &news::FeedFetch::Finished, &loop, &QEventLoop::quit);
    sinceStart.start();
    sinceTick.start();
    heartbeat.start();
    fetch.Start();
    if (!fetch.Done()) loop.exec();
    longestRefusal = std::max(longestRefusal, sinceStart.elapsed());
    if (fetch.Failure() != news::FeedFailure::Limit) state.SkipWithError("the feed was not refused");
  }
  state.counters["longest_gap_ms"] = double(longestGap);
  state.counters["longest_refusal_ms"] = double(longestRefusal);
}
BENCHMARK(BM_HugeTagFeedHeartbeat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A feed whose server sends 64 KiB chunks without end, as fast as the
// connection takes them (from a thread of its own), fetched as the news
// panel fetches it: the longest wait of the event loop between two ticks of
// a 10 ms heartbeat until the load is refused at its 8 MiB cap (aim: within
// the other replies' 54 ms), the time to the refusal, what the server got
// rid of by then, and how far the process's peak memory grew above what it
// held before the first load (aim: a few times the cap).
void BM_EndlessFeedHeartbeat(benchmark::State& state) {
  const double residentBefore = ResidentMegabytes();
  qint64 longestGap = 0, longestRefusal = 0, mostSent = 0;
  for (auto _ : state) {
    EndlessReply server;
    if (!server.Start()) state.SkipWithError("no server");
    QElapsedTimer sinceTick, sinceStart;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    news::FeedFetch fetch(server.BaseUrl() + QStringLiteral("/rss.xml"), news::DefaultFeedLoadOptions());
    QEventLoop loop;
    QObject::connect(&fetch, &news::FeedFetch::Finished, &loop, &QEventLoop::quit);
    sinceStart.start();
    sinceTick.start();
    heartbeat.start();
    fetch.Start();
    if (!fetch.Done()) loop.exec();
    longestRefusal = std::max(longestRefusal, sinceStart.elapsed());
    mostSent = std::max(mostSent, server.Sent());
    if (fetch.Failure() != news::FeedFailure::TooLarge) state.SkipWithError("the feed was not refused");
  }
  state.counters["longest_gap_ms"] = double(longestGap);
  state.counters["longest_refusal_ms"] = double(longestRefusal);
  state.counters["most_sent_MB"] = double(mostSent) / (1024.0 * 1024.0);
  state.counters["peak_growth_MB"] = PeakMegabytes() - residentBefore;
}
BENCHMARK(BM_EndlessFeedHeartbeat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Argument: the framing (0 gzip, 1 deflate, 2 chunked gzip).
void BM_CompressedBombRefusal(benchmark::State& state) {
  const auto framing = compressedbomb::Framing(state.range(0));
  LoopbackServer server;
  server.Start();
  server.SetBehaviour({LoopbackServer::Mode::ReplyOpen, compressedbomb::Reply(framing), 0});
  const QString url = server.BaseUrl() + QStringLiteral("/rss.xml");
  for (auto _ : state) {
    news::FeedLoad load(url, news::DefaultFeedLoadOptions());
    QEventLoop loop;
    QObject::connect(&load, &news::FeedLoad::Finished, &loop, &QEventLoop::quit);
    load.Start();
    if (!load.Done()) loop.exec();
    if (load.Failure() != news::FeedFailure::Inflate) state.SkipWithError("the reply was not refused");
  }
  server.CloseAll();
}
BENCHMARK(BM_CompressedBombRefusal)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
