#include "mainwindow/pagehooks.h"

PanelPageHooks PageHooks;

void RunPageCommand(Panel& panel, const QString& name) {
  const auto found = PageHooks.Commands.constFind(name);
  if (found != PageHooks.Commands.constEnd() && *found) (*found)(panel);
}

bool RegisterCommand(const QString& name, std::function<void(Panel&)> handler) {
  PageHooks.Commands.insert(name, std::move(handler));
  return true;
}
