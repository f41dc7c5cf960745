// Kolvane: the program's entry point.
#include <QWidget>

#include "app/modules.h"
#include "database/login.h"
#include "mainwindow/panel.h"
#include "platform/process.h"
#include "shared/guard.h"
#include "shared/startup.h"
#include "shared/state.h"

int main(int argc, char** argv) {
  KolvaneApplication app(argc, argv);
  platform::InitProcess();
  InstallModules();
  // QApplication has taken its own options out of argv by now.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));

  const StartResult started = Main(arguments);
  if (started != StartResult::Started) return started == StartResult::Failed ? 1 : 0;
  ShowLoginWindow();

  // The program ends when its last window closes; with no window open there
  // is nothing to wait for.
  bool anyWindow = false;
  for (const QWidget* window : QApplication::topLevelWidgets()) anyWindow = anyWindow || window->isVisible();
  int result = 0;
  if (anyWindow) result = app.exec();
  CloseInstanceServer();
  // A quit asked before the main window took over (at the login after a new
  // firm is made) leaves the firm open: it closes here, not in the process's
  // own end.
  CloseDatabase();
  return result;
}
