// The HTTP client against the loopback server: many small requests in a
// row, one large reply, and a slow reply whose wait must not use the
// processor (the client sleeps in the event loop between events).
#include <benchmark/benchmark.h>

#include <ctime>

#include "internet/sendtonet.h"
#include "loopbackserver.h"
#include "support/benchmain.h"

namespace {

QByteArray Reply(qsizetype bodyBytes) {
  return QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n") + QByteArray(bodyBytes, 'k');
}

// 1,000 GETs of a 3 KB reply per iteration; the counter gives one request.
void BM_SmallGets(benchmark::State& state) {
  LoopbackServer server;
  server.Start();
  server.SetReply(Reply(3 * 1024));
  SendToNet client;
  const QString url = server.BaseUrl() + QStringLiteral("/dev/kursy.php");
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const QString body = client.SendData(url, QString(), QStringLiteral("GET"));
      if (body.size() != 3 * 1024) state.SkipWithError("wrong reply");
    }
  }
  state.counters["per_request"] = benchmark::Counter(
      double(state.iterations()) * 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SmallGets)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LargeReply(benchmark::State& state) {
  LoopbackServer server;
  server.Start();
  server.SetReply(Reply(8 * 1024 * 1024));
  SendToNet client;
  const QString url = server.BaseUrl() + QStringLiteral("/duzy");
  for (auto _ : state) {
    const QString body = client.SendData(url, QString(), QStringLiteral("GET"));
    if (body.size() != 8 * 1024 * 1024) state.SkipWithError("wrong reply");
  }
  state.SetBytesProcessed(state.iterations() * 8 * 1024 * 1024);
}
BENCHMARK(BM_LargeReply)->Unit(benchmark::kMillisecond)->UseRealTime();

// A reply that comes after one second; the processor time of the wait is
// the process's CPU time (the server runs in the same thread).
void BM_SlowReply(benchmark::State& state) {
  LoopbackServer server;
  server.Start();
  server.SetBehaviour({LoopbackServer::Mode::Slow, Reply(100), 1000});
  SendToNet client;
  const QString url = server.BaseUrl() + QStringLiteral("/wolno");
  double cpuMs = 0;
  for (auto _ : state) {
    const std::clock_t start = std::clock();
    const QString body = client.SendData(url, QString(), QStringLiteral("GET"));
    cpuMs += 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC;
    if (body.size() != 100) state.SkipWithError("wrong reply");
  }
  state.counters["cpu_ms_per_request"] = cpuMs / double(state.iterations());
}
BENCHMARK(BM_SlowReply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
