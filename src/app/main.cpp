// Kolvane: the program's entry point.
#include <QApplication>

#include "platform/process.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::InitProcess();
  return 0;
}
