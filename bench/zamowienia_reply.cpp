// The shop orders window fetching from the service's stand-in on loopback
// while a heartbeat of 1 ms runs in the window's thread: the largest gap of
// its event loop from the window's showing to the end of the fetch, for a
// normal reply of a thousand orders and for the replies that would hold a
// reader for seconds to minutes, each at the reply's size cap (an internal
// subset's attribute defaults, an entity of markup, namespace declarations
// piled up the levels), and a reply of the same size read whole with
// nothing to list. Aim: no hostile reply holds the window longer than the
// reply of its size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "database/companydb.h"
#include "internet/mobile_service.h"
#include "internet/sendtonet.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "registers/mobile_zamowienia.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/fakeshop.h"
#include "support/hostilexml.h"

namespace {

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

FakeShop& Shop() {
  static FakeShop shop;
  return shop;
}

bool OpenFirm() {
  if (CurrentDatabase) return true;
  const QString path = Folder().path() + QStringLiteral("/firma.zvd");
  if (!CreateCompanyDatabase(path)) return false;
  CurrentDatabase = db::Database::Open(path, DatabasePassword());
  WriteCompanySeedRows(*CurrentDatabase, QStringLiteral("Firma"));
  AppOptions = std::make_unique<clsOptions>();
  if (!Shop().Start()) return false;
  if (!WriteIni(QStringLiteral("internet"), QStringLiteral("sklep"), Shop().BaseUrl(),
                QStringLiteral("Kolvane.ini")))
    return false;
  return mobile::StoreAccount({QStringLiteral("firma"), QStringLiteral("tajne")});
}

// 0: a thousand orders as the service writes them; then the hostile shapes.
QByteArray Reply(int shape) {
  if (shape == 0) {
    FakeShop& shop = Shop();
    shop.items.clear();
    for (int i = 1; i <= 1000; ++i)
      shop.items << FakeShop::Order(i, QStringLiteral("2026-12-14"),
                                    {{QStringLiteral("nazwa"), QStringLiteral("Kupiec %1").arg(i)},
                                     {QStringLiteral("uwagi"), QStringLiteral("Proszę o szybką wysyłkę.")}},
                                    {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("12.50")}});
    return shop.OrdersDocument();
  }
  if (shape == 4) {
    // As large as the hostile ones, read whole with nothing to list: what
    // the transfer and a reading of the size cost the window.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"windows-1250\"?><Doc><!-- ";
    const QByteArray tail = " --><Zamowienia/><Zlecenia/></Doc>";
    return head + QByteArray(SendToNet::kMaxReplyBytes - 4096 - head.size() - tail.size(), 'x') + tail;
  }
  const hostilexml::Shape kinds[] = {hostilexml::Shape::AttlistDefaults, hostilexml::Shape::EntityMarkup,
                                     hostilexml::Shape::NamespacePile};
  return hostilexml::Document(kinds[shape - 1], SendToNet::kMaxReplyBytes - 4096, false);
}

const char* const kNames[] = {"normal_1000_orders", "attlist_defaults", "entity_markup", "namespace_pile",
                              "same_size_no_orders"};

void BM_OrdersWindowLargestGap(benchmark::State& state) {
  if (!OpenFirm()) {
    state.SkipWithError("no firm");
    return;
  }
  FakeShop& shop = Shop();
  shop.useOrdersOverride = true;
  shop.ordersOverride = Reply(int(state.range(0)));
  qint64 largest = 0;
  qint64 took = 0;
  bool refused = false;
  for (auto _ : state) {
    vb::MsgBoxCapture boxes;
    QElapsedTimer sinceTick;
    qint64 gap = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { gap = std::max(gap, sinceTick.restart()); });
    Zamowienia_Internet window;
    window.show();
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    heartbeat.start();
    const qsizetype requests = shop.Server().Requests().size();
    while (window.onStart.isActive() || shop.Server().Requests().size() == requests)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    took = clock.elapsed();
    heartbeat.stop();
    largest = gap;
    refused = !boxes.Calls().isEmpty();
  }
  state.SetLabel(std::string(kNames[state.range(0)]) + (refused ? " (refused)" : " (listed)"));
  state.counters["largest_gap_ms"] = double(largest);
  state.counters["fetch_ms"] = double(took);
  state.counters["MB"] = double(shop.ordersOverride.size()) / (1024 * 1024);
}
BENCHMARK(BM_OrdersWindowLargestGap)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
