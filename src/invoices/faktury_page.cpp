/*
 * Runs the invoice list: fills it from the current kind and period, marks its rows, keeps the side
 * preview in step and carries out the commands on the selected rows. User events arrive through
 * one QObject owned by the main window, which calls the same free functions as the menu commands.
 * Period changes, kind changes and go-to all end in Faktury_Get, which reads the filter from the
 * page, so the page's state has to be updated before it is called. The list's row key holds the
 * invoice id, and commands pass that id to the data routines. Change notices rewrite single rows
 * where possible and otherwise fall back to the full load.
 */
#include "invoices/faktury_page.h"
#include "mainwindow/panelrules.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTableWidget>

#include "controls/bluecommand.h"
#include "controls/flexex.h"
#include "controls/selectperiod.h"
#include "invoices/faktury_section.h"
#include "invoices/print/selectprintdocument.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/periodtitle.h"
#include "platform/askdestructive.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/dluznicy_wezwanie.h"
#include "registers/kontrahenci_page.h"
#include "shared/changes.h"
#include "shared/dialogs_common.h"
#include "shared/files.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"
#include "shared/xmlexport.h"

namespace {

// Null both without a list and without a selection, so callers need one check for either.
ListItem* CurrentRow(ListView* list) { return list ? list->SelectedItem() : nullptr; }

// The row must not be null. List positions count from 1 and model rows from 0, hence Index() - 1
// for the scroll: the item at position 1 is model row 0.
void SelectOnly(ListView* list, ListItem* row) {
  ListViewClearSelection(list);
  row->SetSelected(true);
  list->scrollTo(list->model()->index(row->Index() - 1, 0));
}

// The page's signals: header clicks, clicks and keys of the list, the
// period button and caption. One object per main window. The watched
// widgets are kept from the start: while the main window is destroyed its
// children still send events here, and the window itself must not be read
// then.
class FakturyPageEvents : public QObject {
 public:
  // Parented to the panel, so it is deleted with it and the p_ reference does not outlive the
  // window.
  FakturyPageEvents(Panel& panel, const InvoicesPage& page)
      : QObject(&panel),
        p_(panel),
        list_(page.Faktury_Lista),
        viewport_(page.Faktury_Lista->viewport()),
        dataAll_(page.Faktury_Data_All) {
    setObjectName(QStringLiteral("FakturyPageEvents"));
    ListView* list = page.Faktury_Lista;
    connect(list, &ListView::ColumnClick, this,
            Guarded([list](int position) { SortListView(list, position, true); }));
    connect(list, &QAbstractItemView::clicked, this, Guarded([this] { Faktury_ShowPreview(p_); }));
    // Two filters are needed because a scroll area gets its keys on the widget itself, but its
    // mouse events on the viewport.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    if (page.Faktury_Data_Show) {
      periodtitle::AddArrow(page.Faktury_Data_Show);
      connect(page.Faktury_Data_Show, &BlueCommand::Click, this,
              Guarded([this] { Faktury_Data_Show_Click(p_); }));
    }
    if (page.Faktury_Data_All) {
      page.Faktury_Data_All->setCursor(Qt::PointingHandCursor);
      page.Faktury_Data_All->installEventFilter(this);
    }
  }

 protected:
  // Returning true consumes the event, as for the caption click and Ctrl+F; everything else
  // returns false, so the list still does its own selecting and scrolling.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QObject* list = list_;
    // The caption gives no click signal of its own here, so a release of any mouse button on it
    // opens the same period dialog as the button.
    if (watched == dataAll_ && event->type() == QEvent::MouseButtonRelease) {
      RunGuarded([this] { Faktury_Data_Show_Click(p_); });
      return true;
    }
    if (watched == list && event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Taken on the press and consumed, so the list does not also treat the F as a key for
      // itself.
      if (key->key() == Qt::Key_F && (key->modifiers() & Qt::ControlModifier)) {
        RunGuarded([this] { FakturyMnuSearch_Click(p_); });
        return true;
      }
    }
    // Waits for the release because the list moves its selection on the press; a preview made on
    // the press would show the row being left.
    if (watched == list && event->type() == QEvent::KeyRelease) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Moving with the keys changes the row as a click does.
      if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
          key == Qt::Key_Home || key == Qt::Key_End)
        RunGuarded([this] {
          Faktury_ShowPreview(p_);
          p_.SetButtonsEnabled(2);
        });
    }
    if (watched == viewport_ && event->type() == QEvent::MouseButtonRelease) {
      const bool right = static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
      RunGuarded([this, right] {
        // The buttons are brought up to date before the popup opens, since the menu is shown for
        // the row just selected.
        p_.SetButtonsEnabled(2);
        if (right) Faktury_Popup(p_);
      });
    }
    return false;
  }

 private:
  Panel& p_;
  const QObject* list_;
  const QObject* viewport_;
  const QObject* dataAll_;
};

// Both the full load and the in-place rewrite build their condition from this, so a row is judged
// by one filter in either path. The debtors-only option is absent: it is applied afterwards, on
// the text of the paid column.
fakturypage::ListFilter FilterOf(const InvoicesPage& page) {
  const Okres& o = page.Faktury_Okres;
  return {page.Kind(), o.OptionVal, o.FirstYear, o.FirstMonth, o.DateFrom, o.DateTo, o.Kontrahenci};
}

}  // namespace

void InstallFakturyPageEvents(Panel& panel, const InvoicesPage& page) { new FakturyPageEvents(panel, page); }

// ---------------------------------------------------------------- list

void Faktury_Get(Panel& p) {
  // Order matters below: clear and hide, fill unsorted, sort once, select the first row, draw the
  // preview, show. Buttons and status come last because they depend on the finished list.
  InvoicesPage* page = InvoicesPage::Of(p);
  if (!page) return;
  ListView* list = page->Faktury_Lista;
  lvColData* binder = ListColumnSets.Find(list->Tag);
  try {
    list->Clear();
    list->hide();
    // Sorting stays off while rows are added, so none changes place during the fill;
    // ResortListView restores the order once at the end.
    list->SetSorted(false);
    // Thrown inside the try, so a missing column set gets the same message and the hidden list is
    // shown again.
    if (!binder) throw db::Error(3265, QStringLiteral("Nie znaleziono zestawu kolumn listy."));
    const fakturypage::Condition condition = fakturypage::BuildListFilter(FilterOf(*page));
    db::RecordsetPtr rs = binder->DBMakeQuery(condition.sql, QString(), condition.params);
    {
      // The inner braces end the fill before the recordset is closed and the list is sorted.
      ListFill fill(list);
      // Asked once: the clock's local date costs a time-zone lookup, and
      // one fill must judge every row against the same day.
      const QDate today = platform::Today();
      for (; !rs->Eof(); rs->MoveNext()) {
        ListItem* row = binder->AddRow(list, rs);
        if (!row) continue;
        row->SmallIcon =
            fakturypage::IsCorrection(rs->Field("korekta")) ? QStringLiteral("red") : QStringLiteral("paper");
        Faktury_Get_Wplaty(p, row, today);
        // Debtors only: a fully paid row is taken out again after it was added, because the test
        // needs the text that the binder wrote. The row must not be used after Remove.
        if (page->Faktury_Okres.Dluznicy &&
            GetItemText(list, row, QStringLiteral("zaplacono")) == QStringLiteral("100%"))
          list->Remove(row->Index());
      }
    }
    rs->Close();
  } catch (const std::exception& e) {
    // A db::Error carries its text in Description(); for any other exception what() is read as
    // UTF-8.
    const QString description = dynamic_cast<const db::Error*>(&e)
                                    ? static_cast<const db::Error&>(e).Description()
                                    : QString::fromUtf8(e.what());
    list->show();
    vb::MsgBox(QStringLiteral("Faktury_Get Error!\n") + description, vb::vbCritical);
    return;
  }
  ResortListView(list);
  // Item() counts from 1, and an empty list has no row to select; the preview call below then
  // clears the pane.
  if (list->Count() > 0) {
    ListViewClearSelection(list);
    list->Item(1)->SetSelected(true);
  }
  Faktury_ShowPreview(p);
  list->show();
  // Refreshed from another page (a serial run on the contractors' page),
  // the list leaves that page's buttons and status bar alone.
  if (p.PageShown(Page::Faktury)) {
    p.SetButtonsEnabled(2);
    Faktury_SetStatus(p);
  }
}

void Faktury_Changed(Panel& p, const ChangeNotice& notice) {
  InvoicesPage* page = InvoicesPage::Of(p);
  if (!page) return;
  ListView* list = page->Faktury_Lista;
  // A command that has already updated this list itself, as Faktury_Delete does, marks it as
  // applied, and the notice is then skipped.
  if (!list || notice.Applied(list)) return;
  const QList<qint64> ids = notice.Ids(Change::Invoices);
  const lvColData* binder = ListColumnSets.Find(list->Tag);
  // Invoices saved whose rows the list shows are written in place; a new
  // one, or a change of more than the invoices' rows, loads the list again
  // (in its order, with its filter).
  bool shown = binder && notice.RowsOnly(Change::Invoices) && !ids.isEmpty();
  // One missing id is enough for a full load: with ids 12 and 15 and only "ID=12" in the list,
  // nothing is written in place. A missing binder also leads there, and Faktury_Get reports it.
  for (const qint64 id : ids)
    if (shown && !list->FindKey(QStringLiteral("ID=") + QString::number(id))) shown = false;
  if (!shown) {
    Faktury_Get(p);
    return;
  }
  const fakturypage::Condition condition = fakturypage::BuildListFilter(FilterOf(*page));
  // The filter goes along with the ids, as a saved change may have moved an invoice out of the
  // listed period. The rows are therefore looked up again afterwards.
  binder->WriteRows(list, ids, condition.sql, condition.params);
  for (const qint64 id : ids) {
    ListItem* row = list->FindKey(QStringLiteral("ID=") + QString::number(id));
    if (!row) continue;  // no longer in the period or the filter
    // Read from the database for each id, as the icon depends on the correction field and not on a
    // text taken from the list.
    const QVariant korekta =
        CurrentDatabase->Scalar(QStringLiteral("SELECT korekta FROM faktury WHERE id = ?"), {id});
    row->SmallIcon = fakturypage::IsCorrection(korekta) ? QStringLiteral("red") : QStringLiteral("paper");
    // Comes after WriteRows because the marks are worked out from the texts of the row, which must
    // already be the new ones.
    Faktury_Get_Wplaty(p, row);
    // An invoice that has just become fully paid leaves a debtors-only list. The row is either
    // removed or redrawn, never both, since it is not to be touched after removal.
    if (page->Faktury_Okres.Dluznicy &&
        GetItemText(list, row, QStringLiteral("zaplacono")) == QStringLiteral("100%"))
      list->Remove(row->Index());
    else
      list->RefreshRow(row);
  }
  p.SetButtonsEnabled(2);
}

// For single rows; it asks the clock on every call.
void Faktury_Get_Wplaty(Panel& p, ListItem* item) { Faktury_Get_Wplaty(p, item, platform::Today()); }

void Faktury_Get_Wplaty(Panel& p, ListItem* item, const QDate& today) {
  InvoicesPage* page = InvoicesPage::Of(p);
  if (!page) return;
  ListView* list = page->Faktury_Lista;
  if (!item || !list) return;
  ListSubItem* paid = GetSubItem(list, item, QStringLiteral("zaplacono"));
  // Without a paid column neither mark is set: the overdue test needs the paid text as well as the
  // due date.
  if (!paid) return;
  // Assigned in both directions, so a row that drops from "100%" to a part payment loses its bold
  // again.
  paid->Bold = paid->Text == QStringLiteral("100%");
  if (ListSubItem* due = GetSubItem(list, item, QStringLiteral("termin"))) {
    // An empty QVariant takes the red away; without the else branch a row would stay red after its
    // date or payment changed.
    if (fakturypage::IsOverdue(due->Text, paid->Text, today))
      due->ForeColor = QColor(255, 0, 0);
    else
      due->ForeColor = QVariant();
  }
  // During a fill the row is not redrawn here.
  if (!list->Filling()) list->RefreshRow(item);
}

void Faktury_SetStatus(Panel& p) {
  InvoicesPage* page = InvoicesPage::Of(p);
  if (!page) return;
  // Both texts are taken from what the page shows, the row count and the period caption, so the
  // caption has to be set before a reload calls this.
  p.SetStatusText(Page::Faktury, 1,
                  QStringLiteral("Ilość faktur w wybranym przedziale czasu: ") +
                      QString::number(page->Faktury_Lista->Count()));
  p.SetStatusText(Page::Faktury, 2,
                  QStringLiteral("Wybrany przedział czasu: ") + page->Faktury_Data_All->text());
}

void Faktury_SetRodzaj(Panel& p, int index) {
  InvoicesPage* page = InvoicesPage::Of(p);
  if (!page) return;
  // The reload asks page->Kind() for the kind; index decides only which option turns bold. The
  // option must therefore already be checked when this is called. With the window hidden, only the
  // fonts change.
  if (p.isVisible()) Faktury_Get(p);
  for (int i = 0; i < 3; ++i) {
    QRadioButton* option = page->FakturyRodzajCheck[size_t(i)];
    if (!option) continue;
    QFont font = option->font();
    font.setBold(i == index);
    option->setFont(font);
  }
}

void Faktury_Data_Show_Click(Panel& p) {
  InvoicesPage* page = InvoicesPage::Of(p);
  if (!page) return;
  // The caption is replaced only when the dialog returns one, and before the reload, which copies
  // it to the status bar.
  if (const std::optional<QString> caption = ChangePeriod(page->Faktury_Okres))
    page->Faktury_Data_All->setText(*caption);
  Faktury_Get(p);
}

// ---------------------------------------------------------------- preview

void Faktury_ShowPreview(Panel& p) {
  InvoicesPage* page = InvoicesPage::Of(p);
  if (!page) return;
  // The side pane is the shown page's: a reload behind another page leaves
  // it alone.
  if (!p.PageShown(Page::Faktury)) return;
  FlexEx* view = p.FlexView;
  if (!view) return;
  QTableWidget* grid = view->FlexObject();
  ListItem* row = CurrentRow(page->Faktury_Lista);
  // With no selection the grid loses its fixed rows too; the next preview finds fewer than five
  // and builds them again.
  if (!row) {
    grid->setRowCount(0);
    view->SetCaption(QStringLiteral("Podgląd faktury"));
    return;
  }
  // Rows 0 to 4 are fixed and are reused; the invoice's items start at row 5. With three items the
  // grid has 8 rows, and this cuts it back to 5 before the new ones are added.
  if (grid->rowCount() > 5) grid->setRowCount(5);
  const std::optional<fakturypage::Preview> preview =
      fakturypage::LoadPreview(*CurrentDatabase, KeyToId(row->Key));
  if (!preview) return;
  view->SetCaption(preview->caption);
  // Integer division: 400 / 15 gives 26.
  const int minHeight = 400 / 15;
  // Rows get the minimum height one by one; the separator stays thin.
  grid->verticalHeader()->setMinimumSectionSize(1);
  for (int r = 0; r < grid->rowCount(); ++r)
    if (r != 4) grid->setRowHeight(r, qMax(grid->rowHeight(r), minHeight));
  // A table cell has no item until one is set, so it is created on first use; the grid then owns
  // it.
  auto cell = [grid](int r, int c) {
    QTableWidgetItem* item = grid->item(r, c);
    if (!item) {
      item = new QTableWidgetItem();
      grid->setItem(r, c, item);
    }
    return item;
  };
  // Appends at the end and returns the new row's index, which callers use to span the row or fill
  // its second cell.
  auto addRow = [&](const QString& text) {
    const int r = grid->rowCount();
    grid->insertRow(r);
    grid->setRowHeight(r, minHeight);
    cell(r, 0)->setText(text);
    return r;
  };
  // The fixed rows are built only when missing. The grid is emptied first so that the labels land
  // on rows 0 to 4, the indexes used in the rest of this function.
  if (grid->rowCount() < 5) {
    grid->setRowCount(0);
    grid->hide();
    addRow(QStringLiteral("Kontrahent"));
    addRow(QStringLiteral("Netto / brutto"));
    cell(1, 0)->setBackground(QColor(209, 226, 249));
    addRow(QStringLiteral("Wpłacona kwota"));
    cell(2, 0)->setBackground(QColor(225, 237, 239));
    addRow(QStringLiteral("Sposób zapłaty"));
    cell(3, 0)->setBackground(QColor(209, 226, 249));
    addRow(QStringLiteral(" "));
    const QColor shadow = grid->palette().color(QPalette::Dark);
    cell(4, 0)->setBackground(shadow);
    cell(4, 1)->setBackground(shadow);
    grid->setRowHeight(4, 2);
    grid->setSpan(4, 0, 1, 2);
    cell(4, 1)->setText(cell(4, 0)->text());
    grid->show();
  }
  // The contractor takes the full width: the span joins both columns and the name overwrites the
  // label put there when the row was built. Both cells hold the text, though only the first is
  // visible.
  grid->setSpan(0, 0, 1, 2);
  cell(0, 0)->setText(preview->kontrahent);
  cell(0, 1)->setText(preview->kontrahent);
  grid->setRowHeight(0, 600 / 15);
  cell(1, 1)->setText(preview->nettoBrutto);
  cell(2, 1)->setText(preview->wplacono);
  QFont bold = grid->font();
  bold.setBold(true);
  cell(2, 1)->setFont(bold);
  cell(3, 1)->setText(preview->sposob);
  cell(3, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (const QString& text : preview->items) {
    // Item texts also span both columns, with a copy in the covered second cell. The first item
    // gets r = 5.
    const int r = addRow(text);
    grid->setSpan(r, 0, 1, 2);
    cell(r, 1)->setText(text);
  }
}

// ---------------------------------------------------------------- go-to

void Faktury_GoTo(Panel& p, qint64 id) {
  InvoicesPage* page = InvoicesPage::Of(p);
  if (!page) return;
  try {
    const std::optional<fakturypage::GoToInfo> info = fakturypage::ReadGoToInfo(*CurrentDatabase, id);
    // An unknown id is thrown as an error so that it reaches the message at the end, before the
    // period or kind has been touched.
    if (!info) throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu."));
    Okres& okres = page->Faktury_Okres;
    // MovePeriodTo works on this copy. The page's own period is overwritten only when it reports a
    // move, so an invoice already inside the period leaves the user's choice as it was.
    fakturypage::GoToState state{okres.OptionVal,   okres.FirstYear, okres.FirstMonth,
                                 okres.Kontrahenci, okres.Dluznicy,  QString()};
    const bool moved = fakturypage::MovePeriodTo(*info, state);
    if (moved) {
      okres.OptionVal = state.option;
      okres.FirstYear = state.firstYear;
      okres.FirstMonth = state.firstMonth;
      okres.Kontrahenci = state.kontrahenci;
      okres.Dluznicy = state.dluznicy;
      page->Faktury_Data_All->setText(state.caption);
    }
    const int option = fakturypage::OptionOf(*info);
    QRadioButton* radio = page->FakturyRodzajCheck[size_t(option)];
    // At most one reload is asked for here: a change of kind goes through Faktury_SetRodzaj, which
    // also picks up a moved period, and a moved period alone calls Faktury_Get. If neither
    // changed, the present list is used.
    if (!radio->isChecked()) {
      // setChecked() emits no clicked() signal, so the routine for the option is called directly
      // on the next line.
      radio->setChecked(true);
      Faktury_SetRodzaj(p, option);
    } else if (moved) {
      Faktury_Get(p);
    }
    ListView* list = page->Faktury_Lista;
    ListItem* row = list->FindKey(QStringLiteral("ID=") + QString::number(id));
    // The row can still be missing after the move, for example if the reload failed. This is
    // reported, and the period and kind stay where they were moved.
    if (!row) throw db::Error(35601, QStringLiteral("Nie znaleziono elementu."));
    SelectOnly(list, row);
    list->setFocus();
    Faktury_ShowPreview(p);
    p.SetButtonsEnabled(2);
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
  }
}

// ---------------------------------------------------------------- commands

void Faktury_Popup(Panel& p) {
  InvoicesPage* page = InvoicesPage::Of(p);
  if (!page) return;
  const bool proforma = page->Kind() == 2;
  // Set on every opening, both ways, because the same menu object serves all kinds and would
  // otherwise keep the state of the previous one.
  if (QAction* korekta = p.MenuEntry(QStringLiteral("FakturyMnuKorekta"))) korekta->setVisible(!proforma);
  if (QAction* like = p.MenuEntry(QStringLiteral("FakturyMnuNewLikeThis")))
    like->setText(proforma ? QStringLiteral("Nowa faktura na podstawie proformy")
                           : QStringLiteral("Nowy dokument na podstawie tego"));
  ShowPopupMenu(*page->FakturyMnu, QCursor::pos());
}

void FakturyMnuNewLikeThis_Click(Panel& p) {
  InvoicesPage* page = InvoicesPage::Of(p);
  if (!page) return;
  ListItem* row = CurrentRow(page->Faktury_Lista);
  if (!row) return;
  // Works on the current row alone, even when several invoices are selected. The call goes through
  // a hook that takes the window and the invoice id.
  CallHook(PageHooks.Faktury_NewFromId, p, KeyToId(row->Key));
}

// Shared by the menu entry and Ctrl+F; both end in the toolbar's own search command.
void FakturyMnuSearch_Click(Panel& p) { p.RunToolbarCommand(QStringLiteral("search")); }

void Faktury_Delete(Panel& p) {
  InvoicesPage* page = InvoicesPage::Of(p);
  if (!page) return;
  ListView* list = page->Faktury_Lista;
  bool stockBack = false;
  try {
    // The stock setting is read before the question, so a failure here stops the command while
    // nothing has been asked or deleted.
    stockBack = fakturypage::ReadAutoChanges(*CurrentDatabase);
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
    return;
  }
  const QList<qint64> ids = SelectedIds(list);
  if (ids.isEmpty()) return;
  if (!vb::AskDestructive(QStringLiteral("Czy chcesz usunąć wybrane faktury z listy?"), QString(),
                          vb::vbYesNoCancel | vb::vbQuestion))
    return;
  const int option = page->Kind();
  // Pro-formas (kind 2) are deleted without any stock movement, whatever the setting says. For the
  // other kinds the setting decides.
  const bool moveStock = stockBack && option != 2;
  // The page removes the deleted rows itself; the notice follows the command.
  ChangeHints hints;
  hints.Applied(list);
  try {
    // The list is not changed until this returns; the rows go only after the deletion has
    // succeeded.
    fakturypage::DeleteFaktury(*CurrentDatabase, ids, moveStock, option == 0);
  } catch (const db::Error& e) {
    // Nothing was deleted: every row stays.
    vb::MsgBox(e.Description(), vb::vbCritical);
    return;
  }
  // Runs from the end because Remove shifts the later rows up. With rows 3 and 4 selected,
  // removing 3 first would move the old 4 into place 3, and an ascending loop would step over it.
  for (int i = list->Count(); i >= 1; --i) {
    if (!list->Item(i)->Selected()) continue;
    list->Remove(i);
    Faktury_SetStatus(p);
  }
  p.SetButtonsEnabled(2);
  // Last, as the selected rows are gone by now: the pane shows whatever row is current, or is
  // emptied.
  Faktury_ShowPreview(p);
}

void Faktury_Print(Panel& p) {
  InvoicesPage* page = InvoicesPage::Of(p);
  if (!page) return;
  ListView* list = page->Faktury_Lista;
  const QList<qint64> ids = SelectedIds(list);
  if (ids.isEmpty()) return;
  QList<qint64> chosen = ids;
  // With a single selected invoice the current row's id is taken, falling back to the selected id
  // when there is no current row.
  if (ids.size() == 1) {
    ListItem* row = CurrentRow(list);
    chosen = {row ? KeyToId(row->Key) : ids.first()};
  }
  const fakturypage::PrintChoice choice = fakturypage::BuildPrintChoice(*CurrentDatabase, chosen);
  SelectPrintDocument window(dialogs::DialogParent());
  window.nId = choice.nId;
  if (ids.size() > 1) window.Label1->setText(QStringLiteral("Dokumenty przeznaczone do druku:"));
  window.List->addItems(choice.entries);
  // The first document is preselected; an empty list has no row to make current.
  if (window.List->count() > 0) window.List->setCurrentRow(0);
  ShowModal(window);
}

void Faktury_ExportXml(Panel& p) {
  InvoicesPage* page = InvoicesPage::Of(p);
  if (!page) return;
  ListView* list = page->Faktury_Lista;
  // Checked before the dialog, so no file name is asked for when there is nothing to export.
  if (!CurrentRow(list)) return;
  const QList<qint64> ids = SelectedIds(list);
  const QString filter = QStringLiteral("XML (*.xml)|*.xml|");
  try {
    QString path =
        SaveFileDialog(dialogs::DialogParent(), filter, QStringLiteral("Zapisz"), QString(), QString());
    // An empty path means the dialog was cancelled, and no file is written.
    if (path.isEmpty()) return;
    path = AppendFilterExtension(path, filter, 1);
    QVariantList params;
    // The query is built for ids.size() invoices, so params must hold exactly one value per id:
    // three selected invoices need three values.
    for (qint64 id : ids) params << id;
    // "kat" is the column in which an invoice line stores the id of its invoice.
    ExportXml(path, fakturypage::ExportInvoiceQuery(int(ids.size())), params, fakturypage::ExportLineQuery(),
              QStringLiteral("hide_id"), QStringLiteral("kat"));
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
  } catch (const std::exception& e) {
    vb::MsgBox(QString::fromUtf8(e.what()), vb::vbCritical);
  }
}

void Faktury_Wezwanie(Panel& p) {
  InvoicesPage* page = InvoicesPage::Of(p);
  if (!page) return;
  ListView* list = page->Faktury_Lista;
  ListItem* row = CurrentRow(list);
  if (!row) return;
  fakturypage::WezwaniePrefill prefill;
  // Whether the invoice is paid is judged from the text in the list's paid column, passed in here.
  const fakturypage::WezwanieRefusal refusal = fakturypage::PrepareWezwanie(
      *CurrentDatabase, KeyToId(row->Key), GetItemText(list, row, QStringLiteral("zaplacono")), &prefill);
  if (refusal == fakturypage::WezwanieRefusal::Paid) {
    vb::MsgBox(QStringLiteral("Do wezwania do zapłaty nie można dodawać dokumentów już zapłaconych!"),
               vb::vbExclamation);
    return;
  }
  // Only a paid invoice gets a message; any other refusal ends the command silently, and prefill
  // is not used.
  if (refusal != fakturypage::WezwanieRefusal::None) return;
  DluznicyWezwanieOtworz(prefill);
}

void Faktury_Nota(Panel& p) {
  InvoicesPage* page = InvoicesPage::Of(p);
  if (!page) return;
  ListItem* row = CurrentRow(page->Faktury_Lista);
  if (!row) return;
  try {
    fakturypage::WezwaniePrefill prefill;
    // Unlike the payment demand, this passes no text from the list: the decision rests on the
    // invoice id and the database.
    const fakturypage::WezwanieRefusal refusal =
        fakturypage::PrepareNota(*CurrentDatabase, KeyToId(row->Key), &prefill);
    if (refusal == fakturypage::WezwanieRefusal::PaidInTime) {
      vb::MsgBox(QStringLiteral("Do not odsetkowych nie można dodawać dokumentów zapłaconych w terminie!"),
                 vb::vbExclamation);
      return;
    }
    if (refusal != fakturypage::WezwanieRefusal::None) return;
    // Opens through the same routine as the payment demand; only the prefill differs.
    DluznicyWezwanieOtworz(prefill);
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description());
  }
}

void InstallFakturyPage() {
  // Hands over a factory, not a finished page, so no InvoicesPage is created by this statement
  // itself.
  InstallSectionPage([] { return std::make_unique<InvoicesPage>(); });
  RegisterCommand(QStringLiteral("FakturyMnuNewLikeThis"), FakturyMnuNewLikeThis_Click);
  RegisterCommand(QStringLiteral("FakturyMnuSearch"), FakturyMnuSearch_Click);
  RegisterCommand(QStringLiteral("FakturyMnuDel"), Faktury_Delete);
  RegisterCommand(QStringLiteral("FakturyMnuDrukuj"), Faktury_Print);
  RegisterCommand(QStringLiteral("FakturyMnuExport"), Faktury_ExportXml);
  RegisterCommand(QStringLiteral("FakturyMnuWezwanie"), Faktury_Wezwanie);
  RegisterCommand(QStringLiteral("FakturyMnuNota"), Faktury_Nota);
}
