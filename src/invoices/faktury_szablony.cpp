/*
 * Shows the invoice templates in a modal list and carries out what the user does with them. The
 * constructor builds the controls and ends in Form_Load, which restores the stored widths and sort
 * order and fills the list. Rows carry the template's database id in their key, and the handlers
 * get it back from there, let the szablony functions change the database and only then change the
 * row. Serial_Kontrahenci, set after construction and before showing, decides whether choosing a
 * template opens the wizard or the serial window. Form_Unload stores the list's settings once,
 * however the window ends.
 */
#include "invoices/faktury_szablony.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTabWidget>

#include "controls/bluecommand.h"
#include "controls/toolbarn.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_section.h"
#include "invoices/faktury_serial.h"
#include "invoices/faktury_szablon_nazwa.h"
#include "invoices/faktury_szablony_data.h"
#include "invoices/kursy_data.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/printwindow.h"
#include "shared/changes.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/imagelist.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

// Id 42 gives "ID=42". Rows are added and looked up with this same text, and KeyToId turns it back
// into the id, so a change of the prefix has to reach all of them.
QString RowKey(qint64 id) { return QStringLiteral("ID=") + QString::number(id); }

// Icon 10 of the main window's small icons.
QString Icon10(const ImageList* icons) { return icons ? icons->Keys().value(9) : QString(); }

}  // namespace

Faktury_szablony::Faktury_szablony(const ImageList* imgListButtons, const ImageList* imageList1,
                                   QWidget* parent)
    : QDialog(parent), imageList1_(imageList1), header_(std::make_unique<cFlatHeader>()) {
  setObjectName(QStringLiteral("Faktury_szablony"));
  setWindowTitle(QStringLiteral("Szablony faktur VAT"));
  SetUpFixedWindow(this, 8400, 6300);

  Toolbar_main = new ToolBarN(this);
  if (imgListButtons) Toolbar_main->SetImageList(imgListButtons);
  connect(Toolbar_main, &ToolBarN::ButtonClick, this,
          [this](const QString& key) { Toolbar_main_ButtonClick(key); });

  SSTab1 = new QTabWidget(this);
  List = new ListView();
  List->setObjectName(QStringLiteral("List"));
  List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  SSTab1->addTab(List, QStringLiteral("Szablony"));
  connect(List, &ListView::ItemDblClick, this, [this](ListItem*) { EditSzablon(); });
  // Qt delivers mouse events of an item view to its viewport, so a filter on List itself would
  // miss the clicks that eventFilter uses to update the buttons.
  List->viewport()->installEventFilter(this);

  ButtonOK = new BlueCommand(QStringLiteral("Wybierz"), this);
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  connect(ButtonOK, &BlueCommand::Click, this, [this] { ButtonOK_Click(); });
  connect(ButtonClose, &BlueCommand::Click, this, [this] { ButtonClose_Click(); });

  // A child of the viewport, because visualRect answers in viewport coordinates and
  // List_StartLabelEdit uses that rectangle unchanged.
  LabelEdit = new QLineEdit(List->viewport());
  LabelEdit->hide();
  LabelEdit->installEventFilter(this);

  // A template saved in the invoice editor: its row shows its name and kind.
  ChangeNotifier::Instance().Listen(this, [this](const ChangeNotice& notice) {
    if (!notice.Has(kFollows)) return;
    // The notice can name ordinary invoices as well as templates; RefreshRow ignores an id that
    // has no row here.
    for (qint64 id : notice.Ids(Change::Invoices)) RunGuarded([this, id] { RefreshRow(id); });
  });
  // Has to come last: Form_Load works on the toolbar, the list and, through FillList and
  // resizeEvent, on the buttons and the tab created above.
  Form_Load();
}

Faktury_szablony::~Faktury_szablony() { Form_Unload(); }

// Updates a row already shown and never adds one. When the query finds no template with this id,
// the row stays as it is.
void Faktury_szablony::RefreshRow(qint64 id) {
  ListItem* row = List->FindKey(RowKey(id));
  if (!row || !CurrentDatabase) return;
  db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
      QStringLiteral("SELECT szablon_nazwa, rodzaj FROM faktury WHERE id = ? AND szablon = True"), {id});
  if (!rs->Eof()) {
    row->Text = NzStr(rs->Field(0));
    row->SubItems(1).Text = szablony::RodzajText(rs->Field(1).toInt());
    List->RefreshRow(row);
  }
  rs->Close();
}

void Faktury_szablony::Form_Load() {
  header_->Attach(List);
  header_->SetThinBorder(List, true);
  Toolbar_main->SetTitle(QStringLiteral("Szablony faktur"));
  Toolbar_main->ListItems()->Add(QStringLiteral("new"), QStringLiteral("Nowy"), QStringLiteral("new"));
  Toolbar_main->ListItems()->Add(QStringLiteral("edit"), QStringLiteral("Edytuj"), QStringLiteral("edit"));
  Toolbar_main->ListItems()->Add(QStringLiteral("del"), QStringLiteral("Usuń"), QStringLiteral("del"));
  List->SetSmallIcons(imageList1_);
  // The two parts are the column widths that Form_Unload stored under the same name; a part that
  // cannot be read takes its value from kHeadersDefault.
  const szablony::Para w =
      szablony::ParsePara(GetInneOpcja(QStringLiteral("szablony_headers"), 1),
                          GetInneOpcja(QStringLiteral("szablony_headers"), 2), szablony::kHeadersDefault);
  List->ClearColumns();
  List->AddColumn(QStringLiteral("nazwa"), QStringLiteral("Nazwa szablonu"), w.a);
  List->AddColumn(QStringLiteral("rodzaj"), QStringLiteral("Rodzaj"), w.b);
  const szablony::Para s =
      szablony::ParsePara(GetInneOpcja(QStringLiteral("szablony_sort"), 1),
                          GetInneOpcja(QStringLiteral("szablony_sort"), 2), szablony::kSortDefault);
  List->SetSortKey(s.a);
  List->SetSortOrder(s.b);
  FillList();
  // A direct call with no event places the controls for the first time; resizeEvent skips the base
  // class when the pointer is null.
  resizeEvent(nullptr);
}

// Runs from done() and again from the destructor, which also covers a window that never reached
// done(). The flag makes the second call do nothing, so the settings are written once and the
// header is detached once.
void Faktury_szablony::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // Closes an open name box without storing its text. Otherwise the focus it loses as the window
  // closes would count as accepting the name.
  EndLabelEdit(false);
  // A failed write of the list's settings is of no consequence to the user.
  try {
    SetInneOpcja(QStringLiteral("szablony_headers"), 1, qRound(List->ColumnWidth(1)));
    SetInneOpcja(QStringLiteral("szablony_headers"), 2, qRound(List->ColumnWidth(2)));
    SetInneOpcja(QStringLiteral("szablony_sort"), 1, List->SortKey());
    SetInneOpcja(QStringLiteral("szablony_sort"), 2, List->SortOrder());
  } catch (const std::exception&) {
  }
  Serial_Kontrahenci.clear();
  header_->Detach();
}

// accept(), reject() and Escape all pass through here in QDialog, so this one override catches
// each way of closing.
void Faktury_szablony::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

// Sorting is off while rows are added and on again afterwards, so the first row selected at the
// end is the first in the user's order. LoadSzablony returns its whole vector before the first
// Add, so a failed query leaves an empty list, not half of one.
void Faktury_szablony::FillList() {
  List->Clear();
  List->SetSorted(false);
  if (CurrentDatabase) {
    try {
      ListFill fill(List);
      for (const szablony::Szablon& s : szablony::LoadSzablony(*CurrentDatabase)) {
        ListItem* row = List->Add(RowKey(s.id), s.nazwa);
        if (!row) continue;
        row->SmallIcon = Icon10(imageList1_);
        row->SubItems(1).Text = szablony::RodzajText(s.rodzaj);
      }
    } catch (const db::Error& e) {
      ShowDatabaseError(e);
    }
  }
  List->SetSorted(true);
  if (List->Count() > 0) SelectOnly(List->Item(1));
  SetButtonsEnabled();
}

ListItem* Faktury_szablony::CurrentRow() const {
  if (!List->selectionModel()) return nullptr;
  const QModelIndex cur = List->selectionModel()->currentIndex();
  // Model rows count from 0 and List items from 1: current model row 0 is Item(1). With no current
  // index the selected item serves instead.
  return cur.isValid() ? List->Item(cur.row() + 1) : List->SelectedItem();
}

void Faktury_szablony::SelectOnly(ListItem* row) {
  List->ClearSelection();
  if (row) row->SetSelected(true);
}

void Faktury_szablony::SetButtonsEnabled() {
  const bool current = CurrentRow() != nullptr;
  Toolbar_main->ListItems()->Item(QStringLiteral("new"))->SetEnabled(true);
  Toolbar_main->ListItems()->Item(QStringLiteral("edit"))->SetEnabled(current);
  Toolbar_main->ListItems()->Item(QStringLiteral("del"))->SetEnabled(current);
  ButtonOK->setEnabled(current);
}

void Faktury_szablony::Toolbar_main_ButtonClick(const QString& key) {
  if (key == QLatin1String("new"))
    NewSzablon();
  else if (key == QLatin1String("edit"))
    EditSzablon();
  else if (key == QLatin1String("del"))
    DeleteSzablony();
}

// The template is stored under the default name before the name box opens. Escape in the box
// therefore keeps the new template with that name and does not undo it.
void Faktury_szablony::NewSzablon() {
  if (!CurrentDatabase) return;
  qint64 id = 0;
  try {
    id = szablony::NowySzablon(*CurrentDatabase);
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  List->ClearSelection();
  ListItem* row = List->Add(RowKey(id), szablony::kNowySzablon);
  if (row) {
    row->SmallIcon = Icon10(imageList1_);
    // Kind 0 matches the rodzaj that NowySzablon writes, so the row needs no reading back.
    row->SubItems(1).Text = szablony::RodzajText(0);
    List->RefreshRow(row);
    SelectOnly(row);
    List->setFocus();
    List_StartLabelEdit();
  }
  SetButtonsEnabled();
}

void Faktury_szablony::EditSzablon() {
  ListItem* row = CurrentRow();
  if (!row) return;
  const qint64 id = KeyToId(row->Key);
  // The row is not updated here; a save in the editor comes back through the change listener set
  // up in the constructor.
  OpenFakturyEdit(id);
}

void Faktury_szablony::List_StartLabelEdit() {
  ListItem* row = CurrentRow();
  if (!row || !List->model()) return;
  // Index() counts from 1 and the model from 0, hence the subtraction; column 0 holds the name.
  const QRect r = List->visualRect(List->model()->index(row->Index() - 1, 0));
  LabelEdit->setGeometry(r);
  LabelEdit->setText(row->Text);
  LabelEdit->selectAll();
  LabelEdit->show();
  LabelEdit->setFocus();
}

void Faktury_szablony::EndLabelEdit(bool accept) {
  if (!LabelEdit || !LabelEdit->isVisible()) return;
  // Hidden before the text is used, because hiding moves the focus and the resulting FocusOut
  // calls this method again with true. The visibility check ends that second call; without it,
  // Escape would store the name it is meant to drop.
  LabelEdit->hide();
  if (accept) List_AfterLabelEdit(LabelEdit->text());
  List->setFocus();
}

// The database is written first and the row after it, so a failed write leaves the old name on
// screen. An empty name is refused without a message.
bool Faktury_szablony::List_AfterLabelEdit(const QString& nazwa) {
  ListItem* row = CurrentRow();
  if (!row || nazwa.isEmpty()) return false;
  if (CurrentDatabase) {
    try {
      szablony::ZmienNazwe(*CurrentDatabase, KeyToId(row->Key), nazwa);
    } catch (const db::Error& e) {
      ShowDatabaseError(e);
      return false;
    }
  }
  row->Text = nazwa;
  List->RefreshRow(row);
  return true;
}

// Works on all selected rows, while editing and choosing work on the current one. The ids are
// collected before the question is asked.
void Faktury_szablony::DeleteSzablony() {
  QVector<qint64> ids;
  for (int i = List->Count(); i >= 1; --i)
    if (List->Item(i)->Selected()) ids << KeyToId(List->Item(i)->Key);
  if (ids.isEmpty()) return;
  if (!vb::AskDestructive(QStringLiteral("Czy chcesz usunąć wybrane szablony faktur z listy?"), QString(),
                          vb::vbYesNoCancel | vb::vbQuestion))
    return;
  if (!CurrentDatabase) return;
  QVector<qint64> gone;
  try {
    gone = szablony::UsunSzablony(*CurrentDatabase, ids);
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  // Only the ids reported as deleted lose their rows. Each is found again by key, since every
  // removal shifts the indexes of the rows below it.
  for (qint64 id : gone)
    if (ListItem* row = List->FindKey(RowKey(id))) List->Remove(row->Index());
  SetButtonsEnabled();
}

void Faktury_szablony::ButtonOK_Click() {
  ListItem* row = CurrentRow();
  if (!row || !CurrentDatabase) return;
  const qint64 id = KeyToId(row->Key);
  if (!Serial_Kontrahenci.isEmpty()) {
    bool isTermin = false;
    try {
      const QVariant t = CurrentDatabase->Scalar(
          QStringLiteral("SELECT is_termin FROM faktury WHERE id = ? AND szablon = True"), {id});
      // Null here means that no template with this id gave a value, for example because it was
      // deleted meanwhile, so the serial window is not opened.
      if (t.isNull()) return;
      isTermin = t.toBool();
    } catch (const db::Error& e) {
      ShowDatabaseError(e);
      return;
    }
    Faktury_serial serial(this);
    serial.Serial_Szablon = id;
    serial.Serial_Kontrahenci = Serial_Kontrahenci;
    // Called by hand once the template and contractors are set. The changes to the controls follow
    // it, so that loading cannot overwrite them.
    serial.Form_Load();
    serial.poleData[2]->setEnabled(isTermin);
    serial.poleTxt[0]->setText(row->Text);
    ShowModal(serial);
    return;
  }
  std::optional<FakturaNewPrefill> p;
  try {
    p = szablony::PrefillZSzablonu(*CurrentDatabase, id, GetKursyList(), GetKursyTytul(), AmountFormat);
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  // An empty prefill means there is nothing to start from, and the wizard stays closed.
  if (p) OpenFakturyNewWizard(*p, this);
}

void Faktury_szablony::ButtonClose_Click() { reject(); }

// Works up from the bottom edge: the buttons first, then the tab in what is left under the
// toolbar. At 15 twips to a pixel the margin is 8 and the toolbar 75, so a height of 420 puts the
// buttons at 389 and leaves the tab 389 - 8 - 75 - 8 = 298. A very low window gives the tab 0, not
// a negative height.
void Faktury_szablony::resizeEvent(QResizeEvent* event) {
  if (event) QDialog::resizeEvent(event);
  if (windowState() & Qt::WindowMinimized) return;
  const int w = width(), h = height();
  const int margin = TwipsToPixelsX(120), toolbarH = TwipsToPixelsY(1125), bw = TwipsToPixelsX(1215);
  Toolbar_main->setGeometry(0, 0, w, toolbarH);
  const int by = h - margin - 23;
  SSTab1->setGeometry(margin, toolbarH + margin, w - 2 * margin,
                      std::max(0, by - margin - toolbarH - margin));
  ButtonOK->setGeometry(w - 2 * bw - 2 * margin, by, bw, 23);
  ButtonClose->setGeometry(w - bw - margin, by, bw, 23);
}

// Returning true keeps Enter and Escape inside the name box; passed on, they would reach the
// dialog, where Enter presses the default button and Escape closes the window. Leaving the box by
// a click elsewhere stores the name just as Enter does.
bool Faktury_szablony::eventFilter(QObject* watched, QEvent* event) {
  if (watched == List->viewport() && event->type() == QEvent::MouseButtonRelease) {
    SetButtonsEnabled();
  } else if (watched == LabelEdit) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        EndLabelEdit(true);
        return true;
      }
      if (key == Qt::Key_Escape) {
        EndLabelEdit(false);
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      EndLabelEdit(true);
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ShowFakturySzablony(Panel* panel, const QStringList& kontrahenci) {
  Faktury_szablony window(panel ? &panel->imgListButtons : nullptr, panel ? &panel->ImageList1 : nullptr,
                          panel);
  // Set before ShowModal, as ButtonOK_Click looks at the list when a template is chosen. A null
  // panel only means a window without pictures or parent.
  window.Serial_Kontrahenci = kontrahenci;
  ShowModal(window);
}

namespace {

// "Nowy szablon na podstawie faktury" (Shift+Ins) on the current invoice.
void FakturyMnuSzablon_Click(Panel& panel) {
  const InvoicesPage* page = InvoicesPage::Of(panel);
  ListItem* row = page ? page->Faktury_Lista->SelectedItem() : nullptr;
  if (!row) return;
  Faktury_szablon_nazwa window(&panel);
  window.poleId = QString::number(KeyToId(row->Key));
  ShowModal(window);
}

}  // namespace

void InstallFakturySzablony() {
  // The empty contractor list leads ButtonOK_Click to the wizard.
  RegisterCommand(QStringLiteral("Faktury_szablony"), [](Panel& panel) { ShowFakturySzablony(&panel, {}); });
  RegisterCommand(QStringLiteral("FakturyMnuSzablon"), FakturyMnuSzablon_Click);
}
