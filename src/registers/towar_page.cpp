/*
 * Carries out the goods page's commands on the rows of its list. The row commands fill one
 * RegisterPageRows description and hand it to shared helpers, while the list's keys go back
 * through the panel's toolbar commands, so a key and its button take one path. Whether services or
 * goods are shown is read from the tree's selected node at each call and is not stored here. The
 * list's keys and mouse answer only after AttachTowarList has run, which Towar_SetStatus sees to.
 */
#include "registers/towar_page.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidgetItem>

#include "controls/kat.h"
#include "controls/selectprzedzial.h"
#include "invoices/vatchange.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "platform/msgbox.h"
#include "registers/kontrahenci_page.h"
#include "registers/register_page_commands.h"
#include "registers/register_rows.h"
#include "registers/towar_page_data.h"
#include "registers/towar_section.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

// The path begins with the root's caption: a folder below "Usługi" gives true, one below "Magazyn"
// false. A new caption for either root has to keep this first letter apart.
bool ServicesSide(Panel& panel) {
  return KatNodes::FullPath(panel.KatMain->SelectedItem()).startsWith(QLatin1Char('U'));
}

// The folder click on the selected node, loading the list again.
void ReloadSelected(Panel& panel) {
  QTreeWidgetItem* selected = panel.KatMain->SelectedItem();
  if (!selected) return;
  panel.LoadedNodeIndex = -1;  // the folder loaded already is read again
  panel.KatMain_NodeClick(selected);
}

// The list's keys, mouse and header, as the goods page handles them. The
// watched widgets are kept from the start: while the main window is
// destroyed the list still sends events here, and the window itself must
// not be read then.
class TowarListEvents : public QObject {
 public:
  // The list is the parent, so the filter goes when the list goes. The goods page must already
  // exist, which AttachTowarList checks before it makes one.
  TowarListEvents(Panel& panel, ListView* list)
      : QObject(list),
        panel_(panel),
        menu_(GoodsPage::Of(panel)->TowarMnu),
        list_(list),
        viewport_(list->viewport()) {
    // AttachTowarList looks for this name to avoid a second filter, which would run each key and
    // click twice.
    setObjectName(QStringLiteral("TowarListEvents"));
    list->installEventFilter(this);
    // Keys arrive at the list itself but mouse events at its viewport, so both are watched.
    list->viewport()->installEventFilter(this);
    connect(list, &ListView::ColumnClick, this,
            [list](int position) { RunGuarded([list, position] { SortListView(list, position, true); }); });
  }

 protected:
  // The two keys handled here return true, so the list does not act on them as well. A mouse
  // release is passed on, as the list still needs it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && watched == list_) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_F && (key->modifiers() & Qt::ControlModifier)) {
        RunGuarded([this] { TowarMnuSearch_Click(panel_); });
        return true;
      }
      if (key->key() == Qt::Key_Delete) {
        RunGuarded([this] { panel_.RunToolbarCommand(QStringLiteral("del")); });
        return true;
      }
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == viewport_) {
      const bool right = static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
      // The list takes the press first, so the rule sees the new current row.
      QTimer::singleShot(0, this, [this, right] {
        RunGuarded([this, right] {
          // Both buttons bring the toolbar up to date; only the right one goes on to the menu.
          panel_.SetButtonsEnabled(5);
          if (!right) return;
          ShowPopupMenu(*menu_, QCursor::pos());
        });
      });
    }
    return false;
  }

 private:
  Panel& panel_;
  QMenu* menu_;
  const QObject* list_;
  const QObject* viewport_;
};

}  // namespace

void AttachTowarList(Panel& panel) {
  const GoodsPage* page = GoodsPage::Of(panel);
  // Nothing to attach to before the page is installed and its list built.
  if (!page || !page->Towar_Lista) return;
  if (page->Towar_Lista->findChild<QObject*>(QStringLiteral("TowarListEvents"), Qt::FindDirectChildrenOnly))
    return;
  new TowarListEvents(panel, page->Towar_Lista);
}

namespace {

// What sets the goods' row commands apart from the contractors page's.
RegisterPageRows TowarRows(Panel& panel) {
  RegisterPageRows rows;
  rows.list = GoodsPage::Of(panel)->Towar_Lista;
  rows.buttons = 5;
  rows.deleteNeedsCurrentRow = false;
  rows.deleteQuestion = QStringLiteral("Czy chcesz usunąć wybrany towar/usługę z listy?");
  rows.remove = towar::DeleteTowary;
  rows.duplicate = towar::DuplicateTowar;
  // The numbers here are 2 for services and 1 for goods, unlike the stored rodzaj, where 0 is a
  // service.
  rows.folderKind = ServicesSide(panel) ? 2 : 1;
  return rows;
}

}  // namespace

// The description is made anew for each command, so it carries the side chosen at that moment.
void TowarMnuDel_Click(Panel& panel) { DeleteSelectedRecords(panel, TowarRows(panel)); }

void TowarMnuPowiel_Click(Panel& panel) { DuplicateCurrentRecord(TowarRows(panel)); }

void TowarMnuPrzenies_Click(Panel& panel) { MoveSelectedRecords(panel, TowarRows(panel)); }

void changeVat_Click(Panel& panel) {
  // The prices shown changed: the folder is loaded again here; the other
  // pages follow the notice.
  {
    // The inner block ends the form and then the hints before the folder is read again below.
    ChangeHints hints;
    hints.Applied(GoodsPage::Of(panel)->Towar_Lista);
    ChangeTaxForm form(SelectedIds(GoodsPage::Of(panel)->Towar_Lista), &panel);
    ShowModal(form);
  }
  ReloadSelected(panel);
}

void TowarMnuSearch_Click(Panel& panel) { panel.RunToolbarCommand(QStringLiteral("search")); }

void TowarMnuHistoria_Click(Panel& panel) {
  ListView* list = GoodsPage::Of(panel)->Towar_Lista;
  if (!CurrentRow(list)) return;
  QStringList ids;
  for (qint64 id : SelectedIds(list)) ids.append(QString::number(id));
  // A history of no goods would be an empty printout.
  if (ids.isEmpty()) return;
  SelectPrzedzial dialog(&panel);
  dialog.Rodzaj = 0;
  // The ids go over as one text, for example "3,7,12".
  dialog.Other = ids.join(QLatin1Char(','));
  ShowModal(dialog);
}

// Finds the record's folder in the database, loads that folder through its tree node, then looks
// the row up by key. The folder has to be loaded first, since the list holds the rows of one
// folder. Each miss is thrown as db::Error, so the single catch tells the user.
void Towar_GoTo(Panel& panel, qint64 id) {
  try {
    const std::optional<qint64> kat = towar::TowarKat(*CurrentDatabase, id);
    if (!kat) throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    QTreeWidgetItem* node = panel.KatMain->Nodes().Item(QStringLiteral("ID=") + QString::number(*kat));
    if (!node) throw db::Error(35601, QStringLiteral("Nie znaleziono elementu."));
    panel.KatMain->SetSelectedItem(node);
    panel.KatMain_NodeClick(node);
    ListView* list = GoodsPage::Of(panel)->Towar_Lista;
    // Leaves the found row as the only selected one.
    ListViewClearSelection(list);
    ListItem* row = list->FindKey(QStringLiteral("ID=") + QString::number(id));
    if (!row) throw db::Error(35601, QStringLiteral("Nie znaleziono elementu."));
    // Index() counts from 1 and the model from 0: the first row, index 1, is model row 0.
    const QModelIndex index = list->model()->index(row->Index() - 1, 0);
    list->setCurrentIndex(index);
    row->SetSelected(true);
    list->scrollTo(index);
    list->setFocus();
    panel.SetButtonsEnabled(5);
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
  }
}

void Towar_SetStatus(Panel& panel) {
  AttachTowarList(panel);
  panel.SetStatusText(Page::Towar, 1,
                      (ServicesSide(panel) ? QStringLiteral("Usługi: ") : QStringLiteral("Towar: ")) +
                          QString::number(GoodsPage::Of(panel)->Towar_Lista->Count()));
  // A path such as "Magazyn\Farby" is shown as "Magazyn / Farby".
  panel.SetStatusText(
      Page::Towar, 2,
      KatNodes::FullPath(panel.KatMain->SelectedItem()).replace(QLatin1Char('\\'), QStringLiteral(" / ")));
}
