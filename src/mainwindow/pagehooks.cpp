#include "mainwindow/pagehooks.h"

PanelPageHooks PageHooks;

void RunPageCommand(Panel& panel, const QString& name) {
  const auto found = PageHooks.Commands.constFind(name);
  if (found != PageHooks.Commands.constEnd() && *found) (*found)(panel);
}
