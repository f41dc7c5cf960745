// kolvane-fakeshop: the tests' stand-in for the shop service, for trying the
// program by hand. Listens on a free port of 127.0.0.1 (over https with
// --https and a certificate of its own), prints its address and serves until
// it is stopped. It holds two orders and one service request of goods ids 1
// and 2 until they are deleted, and prints the fields of every goods upload
// it receives.
#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "support/fakeshop.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool https = app.arguments().contains(QStringLiteral("--https"));
  FakeShop shop;
  const QMap<QString, QString> buyer = {
      {QStringLiteral("nazwa"), QStringLiteral("Jan Kowalski")},
      {QStringLiteral("ulica"), QStringLiteral("Długa 5")},
      {QStringLiteral("kod"), QStringLiteral("90-001")},
      {QStringLiteral("miejscowosc"), QStringLiteral("Łódź")},
      {QStringLiteral("nip"), QStringLiteral("1234567890")},
      {QStringLiteral("tel"), QStringLiteral("600 100 200")},
      {QStringLiteral("email"), QStringLiteral("jan@example.com")},
      {QStringLiteral("uwagi"), QStringLiteral("Proszę dzwonić.\r\nPo 16.")}};
  shop.items << FakeShop::Order(3, QStringLiteral("2026-12-14"), buyer,
                                {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("12.50")},
                                 {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("99.99")}});
  shop.items << FakeShop::Order(7, QStringLiteral("2026-12-15"), buyer,
                                {{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("12.50")}});
  shop.items << FakeShop::Request(
      12, QStringLiteral("2026-12-16"),
      {{QStringLiteral("nazwa"), QStringLiteral("Anna Nowak")},
       {QStringLiteral("przedmiot"), QStringLiteral("Rower")},
       {QStringLiteral("czynnosci"), QStringLiteral("Wymiana dętki\r\nSmarowanie")},
       {QStringLiteral("rodzaj"), QStringLiteral("2")}});
  if (!shop.Start(https)) {
    std::fprintf(stderr, "Nie można uruchomić usługi.\n");
    return 1;
  }
  std::printf("%s\n", qPrintable(shop.BaseUrl()));
  std::fflush(stdout);
  qsizetype printed = 0;
  QTimer uploads;
  QObject::connect(&uploads, &QTimer::timeout, [&] {
    const QList<QByteArray> bodies = shop.BodiesTo(QStringLiteral("/dev/update_towar.php"));
    for (; printed < bodies.size(); ++printed) {
      std::printf("update_towar.php:\n");
      for (const auto& [name, value] : FakeShop::FormFields("POST / HTTP/1.0\r\n\r\n" + bodies[printed]))
        std::printf("  %s = %s\n", qPrintable(name), qPrintable(value));
      std::fflush(stdout);
    }
  });
  uploads.start(200);
  return app.exec();
}
