// The start page: rendered from its blocks into the browser; links arrive
// as anchors and are dispatched here.
#include <QTextBrowser>

#include "mainwindow/panel.h"

void Panel::MainInfo_Navigate() { MainInfo_Text(QStringLiteral("all")); }

void Panel::MainInfo_Text(const QString& element) { Q_UNUSED(element); }

void Panel::MainInfo_Percents() { Faktury_changed = false; }
