// Entry point of every test program: an offscreen application whose settings
// and documents folders live in a temporary folder of this process alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "platform/process.h"
#include "shared/guard.h"
#include "support/testsupport.h"

int main(int argc, char** argv) {
  QTemporaryDir home;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
  qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
  QDir().mkpath(home.path() + "/.local/share");
  ::testing::InitGoogleTest(&argc, argv);
  KolvaneApplication app(argc, argv);
  platform::InitProcess();
  testsupport::InstallModalGuard();
  return RUN_ALL_TESTS();
}
