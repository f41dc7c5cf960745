/*
 * Runs the row commands of the contractors page. A command finds the list through
 * ContractorsPage::Of(panel), so the page must be installed, then turns row keys into contractor
 * ids and hands them to the data functions or to another window. Delete, duplicate and move share
 * the generic register code and differ only in the settings KontrahenciRows gives them.
 * Kontrahenci_GoTo works the other way, from an id to the folder and row that show it.
 */
#include "registers/kontrahenci_page.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTreeWidgetItem>

#include "controls/inputbox.h"
#include "controls/kat.h"
#include "invoices/faktury_szablony.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/kontrahenci_data.h"
#include "registers/kontrahenci_eventslist.h"
#include "registers/kontrahenci_page_data.h"
#include "registers/kontrahenci_section.h"
#include "registers/kontrahenci_zestawienie.h"
#include "registers/korespondencja.h"
#include "registers/poczta.h"
#include "registers/register_page_commands.h"
#include "registers/register_rows.h"
#include "registers/terminarz_page.h"
#include "registers/towar_mini.h"
#include "shared/dialogs_common.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"
#include "shared/typednumber.h"

// List rows count from 1 here, so the loop runs from 1 to Count() inclusive. With no row selected
// the result is empty.
QList<qint64> SelectedIds(const ListView* list) {
  QList<qint64> ids;
  for (int i = 1; i <= list->Count(); ++i)
    if (list->Item(i)->Selected()) ids.append(KeyToId(list->Item(i)->Key));
  return ids;
}

namespace {

// What sets the contractors' row commands apart from the goods page's.
RegisterPageRows KontrahenciRows(Panel& panel) {
  // Built afresh for each command, so `list` is the page's list at that moment. The functions in
  // `remove` and `duplicate` do the database work; the shared commands handle the selection.
  RegisterPageRows rows;
  rows.list = ContractorsPage::Of(panel)->Kontrahenci_Lista;
  // The same number that Kontrahenci_GoTo passes to SetButtonsEnabled, so both paths apply the
  // same enabling rule.
  rows.buttons = 4;
  rows.deleteNeedsCurrentRow = true;
  rows.deleteQuestion = QStringLiteral("Czy chcesz usunąć wybrane pozycje z listy?");
  rows.remove = kontrahenci::DeleteKontrahenci;
  rows.duplicate = kontrahenci::DuplicateKontrahent;
  rows.folderKind = 0;
  return rows;
}

}  // namespace

void KontrahenciMnuDel_Click(Panel& panel) { DeleteSelectedRecords(panel, KontrahenciRows(panel)); }

void KontrahenciMnuPowiel_Click(Panel& panel) { DuplicateCurrentRecord(KontrahenciRows(panel)); }

void KontrahenciMnuPrzenies_Click(Panel& panel) { MoveSelectedRecords(panel, KontrahenciRows(panel)); }

void KontrahenciMnuCopyDane_Click(Panel& panel) {
  // Works on the current row alone, however many rows are selected.
  ListItem* row = CurrentRow(ContractorsPage::Of(panel)->Kontrahenci_Lista);
  if (!row) return;
  std::optional<QString> text;
  try {
    text = kontrahenci::ClipboardText(*CurrentDatabase, KeyToId(row->Key));
  } catch (const db::Error&) {
    return;  // the clipboard keeps its content
  }
  // Nothing comes back when the contractor is no longer in the table; the clipboard is then left
  // as it was, because it is cleared only after this test.
  if (!text) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(*text);
}

// Asks for the percentage, then for the goods, and only then writes. Leaving either dialog without
// a choice ends the command with nothing stored.
void KontrahenciMnuRabat_Click(Panel& panel) {
  ListView* list = ContractorsPage::Of(panel)->Kontrahenci_Lista;
  clsInput input;
  input.Show(QStringLiteral("Wartość rabatu (%):"), QStringLiteral("Rabat"), QStringLiteral("5"), 1,
             QStringLiteral("Dalej..."));
  if (!input.Changed) return;
  vb::MsgBox(QStringLiteral("W następnym kroku proszę wybrać towar/usługi na jaki ma być udzielony rabat ") +
                 input.Caption + QStringLiteral("% wybranym kontrahentom."),
             vb::vbInformation);
  clsTowarMini picker;
  picker.Rodzaj = 0;
  picker.MultiSelect = true;
  picker.Show(dialogs::DialogParent());
  if (picker.Id.isEmpty()) return;
  // The picker joins its ids with ";", so "12;7;30" gives 12, 7 and 30. Skipping empty parts keeps
  // a stray separator from becoming id 0.
  QList<qint64> towary;
  for (const QString& part : picker.Id.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    towary.append(part.toLongLong());
  try {
    kontrahenci::BulkDiscount(*CurrentDatabase, SelectedIds(list), towary,
                              typed::Parse(input.Caption).value_or(0), platform::Today());
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
  }
}

void KontrahenciMnuZestawienie_Click(Panel& panel) {
  ListItem* row = CurrentRow(ContractorsPage::Of(panel)->Kontrahenci_Lista);
  if (!row) return;
  Kontrahenci_zestawienie window(KeyToId(row->Key), dialogs::DialogParent());
  ShowModal(window);
}

// The folder has to be opened before the row is looked up, because the list holds only the rows of
// the loaded folder. For contractor 17 in folder 5 the node "ID=5" is clicked first and then the
// row "ID=17" is sought.
void Kontrahenci_GoTo(Panel& panel, qint64 id) {
  try {
    const std::optional<qint64> kat = kontrahenci::KontrahentKat(*CurrentDatabase, id);
    // Thrown only to reach the handler below, so a missing record, folder or row ends in the same
    // message box as a database failure.
    if (!kat) throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu."));
    // A contractor outside every folder is listed under the root.
    QTreeWidgetItem* node = panel.KatMain->Nodes().Item(
        *kat == 0 ? QStringLiteral("ALL") : QStringLiteral("ID=") + QString::number(*kat));
    if (!node) throw db::Error(35601, QStringLiteral("Nie znaleziono elementu."));
    panel.KatMain->SetSelectedItem(node);
    panel.KatMain_NodeClick(node);
    ListView* list = ContractorsPage::Of(panel)->Kontrahenci_Lista;
    ListViewClearSelection(list);
    ListItem* row = list->FindKey(QStringLiteral("ID=") + QString::number(id));
    if (!row) throw db::Error(35601, QStringLiteral("Nie znaleziono elementu."));
    row->SetSelected(true);
    // Index() counts from 1 and the model from 0, hence the subtraction: row 3 is model row 2.
    const QModelIndex index = list->model()->index(row->Index() - 1, 0);
    list->setCurrentIndex(index);
    // Selected again because setCurrentIndex may change the selection as it moves the current row.
    row->SetSelected(true);
    list->scrollTo(index);
    list->setFocus();
    panel.SetButtonsEnabled(4);
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbExclamation);
  }
}

void Kontrahenci_SetStatus(Panel& panel) {
  panel.SetStatusText(Page::Kontrahenci, 1,
                      QStringLiteral("Kontrahenci: ") +
                          QString::number(ContractorsPage::Of(panel)->Kontrahenci_Lista->Count()));
  // The tree joins folder names with a backslash; the status bar shows the path with " / "
  // instead.
  panel.SetStatusText(
      Page::Kontrahenci, 2,
      KatNodes::FullPath(panel.KatMain->SelectedItem()).replace(QLatin1Char('\\'), QStringLiteral(" / ")));
}

void KontrahenciMnuSerial_Click(Panel& panel) {
  ListView* list = ContractorsPage::Of(panel)->Kontrahenci_Lista;
  // The same limit as in ContractorsPage::EnableMore, which enables the entry from two selected
  // rows; change both together.
  if (ListViewSelectedCount(list) < 2) return;
  QStringList ids;
  for (qint64 id : SelectedIds(list)) ids.append(QString::number(id));
  // The invoice templates window issues one invoice per chosen contractor.
  ShowFakturySzablony(&panel, ids);
}

void KontrahenciMnuTerminy_Click(Panel& panel) {
  ListItem* row = CurrentRow(ContractorsPage::Of(panel)->Kontrahenci_Lista);
  if (!row) return;
  // The scheduler's list of the plans linked to the contractor.
  if (TerminarzPage* scheduler = TerminarzPage::Of(panel))
    scheduler->Porzadkuj(QStringLiteral("KNT=") + QString::number(KeyToId(row->Key)));
}

void KontrahenciMnuEtykiety_Click(Panel& panel) {
  KontrahenciEtykiety(panel, SelectedIds(ContractorsPage::Of(panel)->Kontrahenci_Lista));
}

// Goes through the toolbar dispatch, so the menu entry and the toolbar's search key run the same
// search.
void KontrahenciMnuSearch_Click(Panel& panel) { panel.RunToolbarCommand(QStringLiteral("search")); }

void KontrahenciMnuSendVisible_Click(Panel& panel, int index) {
  // Index 0 stands for recipients who see each other; another index hides them.
  panel.SendMailToSelected(QStringLiteral("kontrahenci"), ContractorsPage::Of(panel)->Kontrahenci_Lista,
                           index == 0);
}

void KontrahenciMnuSendSzablon_Click(Panel& panel) {
  ShowKorespondencja(QStringLiteral("kontrahenci"),
                     SelectedIds(ContractorsPage::Of(panel)->Kontrahenci_Lista));
}

void Kontrahenci_eventslist_Show(Panel& panel) {
  Kontrahenci_eventslist window(&panel);
  ShowModal(window);
}
