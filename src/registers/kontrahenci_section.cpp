/*
 * Sets up the contractors page on top of FolderPage. ContractorsConfig describes the section,
 * list, menu, tree and search as data, and the overrides add what that description leaves out: key
 * and mouse handling, more menu entries, saved list choices and the rule for serial invoices.
 * Commands are tied together by name, so a string such as "KontrahenciMnuSerial" must read the
 * same in the menu, in the enabling rules and wherever it is run.
 */
#include "registers/kontrahenci_section.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <functional>

#include "mainwindow/foldertree.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "registers/folder_section.h"
#include "registers/kontrahenci_page.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/settings.h"

namespace {

// The contractors list's other keys and its mouse: Ctrl+F searches, Delete
// hands "del" to the toolbar dispatch, a mouse-up runs the page's enabling
// rule and the right button then pops up the page's menu.
class KontrahenciListKeys : public QObject {
 public:
  // Made a child of the list, so Qt deletes the filter along with it and nobody else has to own
  // it.
  KontrahenciListKeys(ListView* list, Panel* panel, std::function<void()> popup)
      : QObject(list), list_(list), panel_(panel), popup_(std::move(popup)) {
    // Two filters are needed because the list gets the key presses while its viewport gets the
    // mouse events.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && watched == list_) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // The modifiers must be Ctrl alone; Ctrl+Shift+F passes on to the list.
      if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
        RunPageCommand(*panel_, QStringLiteral("KontrahenciMnuSearch"));
        // Returning true ends the event here, so the list does not also act on the key.
        return true;
      }
      if (key->key() == Qt::Key_Delete) {
        panel_->RunToolbarCommand(QStringLiteral("del"));
        return true;
      }
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == list_->viewport()) {
      // Runs before the popup so that the menu opens with its entries already enabled for the
      // present selection. The event then goes on to the list, since the filter returns false for
      // the mouse.
      panel_->SetButtonsEnabled(4);
      if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) popup_();
    }
    return false;
  }

 private:
  ListView* list_;
  Panel* panel_;
  std::function<void()> popup_;
};

}  // namespace

namespace {

FolderPageConfig ContractorsConfig() {
  FolderPageConfig config;
  // The keys between semicolons are the toolbar's buttons; "events" is the one RunSharedKey
  // answers.
  config.section = {"kontr", QStringLiteral("Kontrahenci"),           Page::Kontrahenci,
                    9,       "new;edit;del;move;events;search;print", SidePane::Tree};
  config.kind = Change::Contractors;
  config.list = {.name = QStringLiteral("Kontrahenci_Lista"),
                 .columnSets = {QStringLiteral("Kontrahenci")},
                 .applyColumns = true,
                 .icon = QStringLiteral("person")};
  // The serial invoice is left out of selectedEntries because one selected row is not enough for
  // it; EnableMore sets that entry by count.
  config.commands = {.menuPrefix = QStringLiteral("KontrahenciMnu"),
                     .menuTitle = QStringLiteral("Kontrahenci"),
                     .newCaption = QStringLiteral("Nowy kontrahent"),
                     .editCaption = QStringLiteral("Edytuj kontrahenta...\tEnter"),
                     .delCaption = QStringLiteral("Usuń"),
                     .selectedEntries = QStringLiteral(
                         "KontrahenciMnuEtykiety;KontrahenciMnuEdit;KontrahenciMnuDel;KontrahenciMnuPowiel;"
                         "KontrahenciMnuCopyDane;KontrahenciMnuDrukujDane;KontrahenciMnuTerminy;"
                         "KontrahenciMnuZestawienie;KontrahenciMnuRabat"),
                     .buttonsKey = QStringLiteral("4")};
  // The root's key "ALL" is also what Kontrahenci_GoTo looks up for a contractor whose folder is
  // 0.
  config.tree = {.tables = ContractorFolders,
                 .itemTable = QStringLiteral("kontrahenci"),
                 .roots = {{QStringLiteral("ALL"), QStringLiteral("Wszystkie")}}};
  // The last member is the function that takes an id found by the search and shows its folder and
  // row.
  config.search = {"kontrahenci", "nazwisko", "kontrahenci", Kontrahenci_GoTo};
  config.setStatus = Kontrahenci_SetStatus;
  return config;
}

}  // namespace

ContractorsPage::ContractorsPage() : FolderPage(ContractorsConfig()) {}

ContractorsPage* ContractorsPage::Of(const Panel& panel) { return panel.PageOf<ContractorsPage>(); }

void ContractorsPage::WatchList(Panel& p) {
  // The lambda keeps `this` and a reference to the panel, so both must live as long as the list.
  // It reads KontrahenciMnu only when called, so the menu need not exist yet.
  new KontrahenciListKeys(Kontrahenci_Lista, &p, [this, &p] { p.PopupMenu(KontrahenciMnu); });
  ListView* list = Kontrahenci_Lista;
  QObject::connect(list, &ListView::ColumnClick, list,
                   Guarded([list](int position) { SortListView(list, position, true); }));
}

// The texts after a tab only show the keys: Enter and Ctrl+F are the list's
// own (the toolbar's list keys, KontrahenciListKeys).
void ContractorsPage::BuildMenu(Panel& p, QMenu* menu) {
  // The entries follow those the base page has put in the menu, hence the separator first. The
  // first string of each entry is its name for the commands and enabling rules; only the second is
  // shown.
  menu->addSeparator();
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuCopyDane"),
             QStringLiteral("Kopiuj dane kontrahenta do schowka"));
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuDrukujDane"), QStringLiteral("Drukuj dane kontrahenta..."));
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuEtykiety"),
             QStringLiteral("Drukuj etykiety dla zaznaczonych"));
  menu->addSeparator();
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuRabat"), QStringLiteral("Rabat zbiorczy dla wybranych"));
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuSerial"), QStringLiteral("Seryjna faktura..."));
  menu->addSeparator();
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuSearch"), QStringLiteral("Szukaj\tCtrl+F"));
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuTerminy"),
             QStringLiteral("Terminy związane z kontrahentem"));
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuZestawienie"),
             QStringLiteral("Zestawienie zakupu/sprzedaży"));
  {
    QMenu* send = menu->addMenu(QStringLiteral("Wyślij wiadomość"));
    send->setObjectName(QStringLiteral("KontrahenciMnuSend"));
    // The submenu is made by Qt's addMenu and not by AddEntry, so its action has to be registered
    // by name separately.
    p.AddNamedEntry(send->objectName(), send->menuAction());
    p.AddEntry(send, QStringLiteral("KontrahenciMnuSendVisible0"), QStringLiteral("Odbiorcy widoczni"));
    p.AddEntry(send, QStringLiteral("KontrahenciMnuSendVisible1"), QStringLiteral("Odbiorcy niewidoczni"));
    send->addSeparator();
    p.AddEntry(send, QStringLiteral("KontrahenciMnuSendSzablon"), QStringLiteral("Z szablonu"));
  }
}

void ContractorsPage::KeepChoices(Panel&) {
  KeepListWidths(QStringLiteral("kontrahenci_headers"), *Kontrahenci_Lista);
  KeepListSort(QStringLiteral("kontrahenci_sort"), Kontrahenci_Lista->SortKey(),
               Kontrahenci_Lista->SortOrder());
}

bool ContractorsPage::RunSharedKey(Panel& p, const QString& key) {
  // False tells the caller that the key is not handled here; true means the command has been run.
  if (key != QLatin1String("events")) return false;
  RunPageCommand(p, QStringLiteral("Kontrahenci_eventslist"));
  return true;
}

QString ContractorsPage::CountCaption(const Panel&) const { return QStringLiteral("Kontrahenci: "); }

// A serial invoice takes two contractors or more.
void ContractorsPage::EnableMore(Panel& p) {
  // Counts selected rows, not the current one: one selected row leaves the entry disabled, two
  // enable it.
  int selectedCount = 0;
  for (int i = 1; i <= Kontrahenci_Lista->Count(); ++i)
    if (Kontrahenci_Lista->Item(i)->Selected()) ++selectedCount;
  p.EnableEntry(QStringLiteral("KontrahenciMnuSerial"), selectedCount > 1);
}
