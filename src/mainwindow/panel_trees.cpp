// The folder trees of the side pane and the loading of the chosen node.
#include <QTreeWidget>

#include "controls/kat.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"

void Panel::Kontrahenci_GetKat(bool drawList) { Q_UNUSED(drawList); }

void Panel::Towar_GetKat(bool drawList) { Q_UNUSED(drawList); }

void Panel::KatMain_NodeClick(QTreeWidgetItem* node) { Q_UNUSED(node); }
