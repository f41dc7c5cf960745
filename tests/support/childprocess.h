#pragma once
// Tests that need a second real process (two instances on one file, a
// program killed at a chosen point) start the running test program again
// for one of its own tests. That test does its part only when the parent's
// environment asks for it, and skips otherwise.
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

// The environment variable that tells a child test the settings folders of
// its parent: a child's own main() gives it folders of its own, and the
// child takes the parent's back (ChildUsesParentFolders) so that both work
// on one user's files.
inline constexpr char kParentDataHome[] = "KOLVANE_PARENT_DATA_HOME";

// Starts this test program for the tests `filter` selects, with the
// entries of `environment` ("NAME=value") added to the parent's. Its
// temporary folders go under `temporary`, so that a killed child leaves
// nothing behind once the parent's folders are removed.
inline void StartChild(QProcess& process, const QString& filter, const QStringList& environment,
                       const QString& temporary) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kParentDataHome), env.value(QStringLiteral("XDG_DATA_HOME")));
  env.insert(QStringLiteral("TMPDIR"), temporary);
  for (const QString& entry : environment) env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_brief=1")});
}

// In a child: the settings folder of the parent becomes this process's.
inline void ChildUsesParentFolders() {
  const QByteArray home = qgetenv(kParentDataHome);
  if (!home.isEmpty()) qputenv("XDG_DATA_HOME", home);
}

// In a child: ends the process at once, as kill -9 or a power cut does;
// nothing is flushed, rolled back or removed.
[[noreturn]] inline void KillThisProcess() {
  ::kill(::getpid(), SIGKILL);
  for (;;) ::pause();
}

}  // namespace testsupport
