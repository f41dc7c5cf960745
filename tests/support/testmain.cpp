// Entry point of every test program: an offscreen application whose settings
// and documents folders live in a temporary folder of this process alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstring>

#include "database/columnkinds_install.h"
#include "platform/clock.h"
#include "platform/owned_writes.h"
#include "platform/process.h"
#include "shared/guard.h"
#include "shared/owners.h"
#include "support/testsupport.h"

namespace {

QtMessageHandler g_previousHandler = nullptr;

// A warning of the wiring (category "kolvane.wiring": a command registered
// under a name the main window does not know) fails the running test: no
// menu entry could ever run that handler, and a warning alone scrolls by
// unseen. So does a write of an owned table or column made outside its
// owner (category "kolvane.db.owners"), whoever caught the error it raised.
// So does a printout that reaches the print run without its build kept
// (category "kolvane.printouts"): it could not be laid out for the printer
// chosen in the dialog. So does a window's save whose record was read
// without its mark (category "kolvane.marks"), unless a test of that very
// refusal keeps it (testsupport::UnmarkedSaves).
void FailOnWiringWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && context.category &&
      std::strcmp(context.category, "kolvane.marks") == 0 && testsupport::KeepUnmarked(message))
    return;
  if (type != QtDebugMsg && type != QtInfoMsg && context.category &&
      (std::strcmp(context.category, "kolvane.wiring") == 0 ||
       std::strcmp(context.category, "kolvane.db.owners") == 0 ||
       std::strcmp(context.category, "kolvane.printouts") == 0 ||
       std::strcmp(context.category, "kolvane.marks") == 0))
    ADD_FAILURE() << message.toStdString();
  if (g_previousHandler) g_previousHandler(type, context, message);
}

// Each test keeps the day it began on: the program's day is held at the
// system's day (its time of day still running) from the start of its suite
// to its end. The tests under a clock set just before midnight still run on the day
// that clock gives, but a test whose steps happen to straddle midnight does
// not number one document in December and the next in January. A test of the
// turn of the day moves the program's clock itself (platform::SetNow).
class HoldTheDay : public ::testing::EmptyTestEventListener {
  // From before a suite's own set-up, which may already write the day.
  void OnTestSuiteStart(const ::testing::TestSuite&) override { platform::SetToday(platform::Today()); }
  void OnTestStart(const ::testing::TestInfo&) override { platform::SetToday(platform::Today()); }
  void OnTestEnd(const ::testing::TestInfo&) override { platform::SetToday(QDate()); }
};

}  // namespace

// Leaks that the sanitizer build reports at exit from system libraries, which
// no code of ours can free. The print service's library keeps the strings of
// a printer's PPD cache when Qt's print support asks about a queue while the
// service is down. Qt's X11 platform (the tests that paint on a real X
// server) starts the session bus library, which keeps a buffer of its own to
// the end. Read by LeakSanitizer only; other builds never call it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:_ppdCacheCreateWithPPD\n"
         "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
  QTemporaryDir home;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
  qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
  QDir().mkpath(home.path() + "/.local/share");
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new HoldTheDay);
  KolvaneApplication app(argc, argv);
  platform::InitProcess();
  testsupport::InstallModalGuard();
  testsupport::InstallUnmarkedSaveCheck();
  // Every path the tests drive keeps the tables' owners.
  db::CheckOwnedWrites(OwnedWrites());
  // ... and reads and writes the declared number columns as the program does.
  InstallColumnKinds();
  g_previousHandler = qInstallMessageHandler(FailOnWiringWarning);
  return RUN_ALL_TESTS();
}
