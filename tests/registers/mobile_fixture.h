#pragma once
// A new firm as CurrentDatabase with the shop service's stand-in running on
// a free port of 127.0.0.1 and Kolvane.ini pointing at it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QVariant>
#include <functional>

#include "kontr_fixture.h"
#include "shared/settings.h"
#include "support/fakeshop.h"

class MobileTest : public KontrDbTest {
 protected:
  void SetUp() override {
    KontrDbTest::SetUp();
    ASSERT_TRUE(shop.Start());
    ASSERT_TRUE(WriteIni(QStringLiteral("internet"), QStringLiteral("sklep"), shop.BaseUrl(),
                         QStringLiteral("Kolvane.ini")));
  }

  static QString Option(const QString& name) {
    return Db().Scalar(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"), {name}).toString();
  }
  static void SetOptionRow(const QString& name, const QString& value) {
    ASSERT_TRUE(AppOptions->SetOption(name, value));
  }
  // Runs the event loop until the condition holds (five seconds at most).
  static bool WaitFor(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
  }
  // Every recorded request line and body, for the checks that no address
  // carries the password.
  QStringList RequestLines() const {
    QStringList lines;
    for (const QByteArray& request : shop.Server().Requests())
      lines << QString::fromLatin1(FakeShop::RequestLine(request));
    return lines;
  }

  FakeShop shop;
};
