// The toolbar's command dispatch and the enabling of commands by page.
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"

void Panel::RunToolbarCommand(const QString& key) { Q_UNUSED(key); }

void Panel::SetButtonsEnabled(const QString& key) { Q_UNUSED(key); }
