// The toolbar's command dispatch and the enabling of commands by page.
#include <QMenu>
#include <QRadioButton>
#include <QTreeWidget>

#include "controls/kat.h"
#include "controls/szukaj.h"
#include "controls/toolbarn.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/sectionpage.h"
#include "reports/printer.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/text.h"

void Panel::BuildCommandMenus() {}

int Panel::VisiblePage() const {
  for (size_t i = 0; i < dane.size(); ++i)
    if (!dane[i]->isHidden()) return int(i);
  return -1;
}

// The shown page runs its keys; a key it does not run is one of another
// page's that runs whatever page is shown, or nothing.
void Panel::RunToolbarCommand(const QString& key) {
  if (key == QLatin1String("print") && !PrinterReady()) return;
  SectionPage* shown = SectionPageOf(Page(VisiblePage()));
  if (shown && shown->RunToolbarKey(*this, key)) return;
  for (const auto& page : pages_)
    if (page && page->RunSharedKey(*this, key)) return;
}

void Panel::EnableButton(const QString& key, bool enabled) {
  if (TBNItem* item = Toolbar_main->ListItems()->Item(key)) item->SetEnabled(enabled);
}

void Panel::EnableEntry(const QString& name, bool enabled) {
  if (QAction* entry = MenuEntry(name)) entry->setEnabled(enabled);
}

// Every key belongs to one page, which applies its rules.
void Panel::SetButtonsEnabled(const QString& key) {
  for (const auto& page : pages_)
    if (page && page->EnableCommands(*this, key)) return;
}
