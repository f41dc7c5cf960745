#pragma once
// The program itself started as a user starts it, on an X server of the
// test's own: its environment (the test's folders, the X11 platform, no
// program folder set from outside) and the waits on its windows.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTimer>
#include <functional>

#include "support/xclient.h"

namespace testsupport {

// The X keysym of the Enter key.
constexpr xcb_keysym_t kReturnKeysym = 0xff0d;

// Runs the event loop (a loopback server of the test lives in it) until
// `condition` holds or `ms` have passed; the condition's last answer.
inline bool RunUntil(const std::function<bool()>& condition, int ms) {
  const QDeadlineTimer deadline(ms);
  while (!condition() && !deadline.hasExpired()) {
    QEventLoop wait;
    QTimer::singleShot(20, &wait, &QEventLoop::quit);
    wait.exec();
  }
  return condition();
}

// The environment of the program on `display`: the test's own, with the
// X11 platform and no KOLVANE_APPDIR. The sanitizer build's leak check at
// the program's end would report what the session bus library of Qt's X11
// platform keeps to the end, which no code of ours can free; the test
// programs pass it over too (support/testmain.cpp), and so does the program
// through a suppressions file written at `suppressions`. Empty when that
// file cannot be written.
inline QProcessEnvironment ProgramEnvironmentOnX(const QByteArray& display, const QString& suppressions) {
  QFile file(suppressions);
  if (!file.open(QIODevice::WriteOnly) || file.write("leak:libdbus-1.so\n") < 0) return {};
  file.close();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("KOLVANE_APPDIR"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
  const QString leaks = environment.value(QStringLiteral("LSAN_OPTIONS"));
  environment.insert(QStringLiteral("LSAN_OPTIONS"),
                     (leaks.isEmpty() ? QString() : leaks + QLatin1Char(':')) +
                         QStringLiteral("suppressions=") + suppressions);
  return environment;
}

// The program's login window ("Logowanie - … - Kolvane") when `login`, else
// its main window (" - Kolvane" without "Logowanie - "); 0 while not shown.
inline xcb_window_t ProgramWindow(XClient& client, bool login) {
  for (const XClient::Window& window : client.ShownWindows())
    if (window.title.endsWith(QStringLiteral(" - Kolvane")) &&
        window.title.startsWith(QStringLiteral("Logowanie - ")) == login)
      return window.id;
  return xcb_window_t(0);
}

}  // namespace testsupport
