/*
 * Puts a news list into the links pane when the page loads and passes later refreshes on to it,
 * both through page hooks.
 */
#include "app/internet_install.h"

#include <QFrame>
#include <QVBoxLayout>

#include "internet/internetlinks.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"

namespace {

InternetLinks* NewsListOf(Panel& panel) {
  return panel.LinksList ? panel.LinksList->findChild<InternetLinks*>(QStringLiteral("InternetLinks"))
                         : nullptr;
}

}  // namespace

void InstallInternet() {
  PageHooks.LinksList_Load = [](Panel& panel) {
    // A pane that already holds a list is left as it is, so a repeated load adds nothing.
    if (!panel.LinksList || NewsListOf(panel)) return;
    auto* layout = new QVBoxLayout(panel.LinksList);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new InternetLinks(panel.LinksList);
    layout->addWidget(list);
    list->LoadChannels();
  };
  PageHooks.LinksList_Refresh = [](Panel& panel) {
    if (InternetLinks* list = NewsListOf(panel)) list->Refresh();
  };
}
