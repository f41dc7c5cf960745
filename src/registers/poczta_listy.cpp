/*
 * Runs the window for one dispatch book: number, sent date, remarks and the ordered list of its
 * items. PrepareNew or GetInfo has to be called before the window is shown; each opens a working
 * copy of the items and keeps its key in klucz_, which the list is read by and new items are added
 * under. ButtonSave_Click hands that key over with the header fields and then zeroes it. If the
 * window ends with a negative key still set, Form_Unload discards the copy.
 */
#include "registers/poczta_listy.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "invoices/faktury_edit_save.h"
#include "mainwindow/panel.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "registers/kontrahenci_mini.h"
#include "registers/poczta_data.h"
#include "registers/poczta_item.h"
#include "registers/poczta_ui.h"
#include "registers/registers_ui.h"
#include "shared/changes.h"
#include "shared/dialogs_common.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

const QString kSet = QStringLiteral("Potwierdzenia nadania - szczegóły");
const QString kListyPaper = QStringLiteral("paper");

// Finds the column set by the list's tag. FillList and AddRow both cope with a null result by
// adding rows that carry only a key and an icon.
lvColData* Binder(ListView* list) { return list ? ListColumnSets.Find(list->Tag) : nullptr; }

}  // namespace

Listy::Listy(Panel* panel, QWidget* parent) : QDialog(parent ? parent : panel), panel_(panel) {
  SSTab1 = PocztaOkno(this, QStringLiteral("Listy"), QStringLiteral("Poczta - lista elementów"));
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  QWidget* tab = SSTab1->widget(0);
  auto* grid = new QGridLayout(tab);

  poletxt0 = new QLineEdit(tab);
  poletxt0->setObjectName(QStringLiteral("poletxt0"));
  poletxt0->setMaxLength(20);
  poletxt1 = new QPlainTextEdit(tab);
  poletxt1->setObjectName(QStringLiteral("poletxt1"));
  poletxt1->setFixedHeight(48);
  poleDataCheck = new QCheckBox(tab);
  poleDataCheck->setObjectName(QStringLiteral("poleDataCheck"));
  poleData = new QDateEdit(tab);
  poleData->setObjectName(QStringLiteral("poleData"));
  poleData->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  poleData->setCalendarPopup(true);
  connect(poleDataCheck, &QCheckBox::toggled, poleData, &QWidget::setEnabled);
  lblRazem = new QLabel(QStringLiteral("Ilość pozycji:"), tab);
  poletxt2 = new QLineEdit(tab);
  poletxt2->setObjectName(QStringLiteral("poletxt2"));
  poletxt2->setReadOnly(true);
  // Paints the read-only count box in the button colour, so it does not look like a field to type
  // in.
  QPalette face = poletxt2->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  poletxt2->setPalette(face);

  grid->addWidget(new QLabel(QStringLiteral("Numer:"), tab), 0, 0);
  grid->addWidget(poletxt0, 0, 1);
  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(poleDataCheck);
  dateRow->addWidget(poleData, 1);
  grid->addWidget(new QLabel(QStringLiteral("Wysłano:"), tab), 0, 2);
  grid->addLayout(dateRow, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("Uwagi:"), tab), 1, 0, Qt::AlignTop);
  grid->addWidget(poletxt1, 1, 1, 1, 3);

  auto* tools = new QHBoxLayout;
  tbButtons = new QToolBar(tab);
  tbButtons->setObjectName(QStringLiteral("tbButtons"));
  tbButtons->setToolButtonStyle(Qt::ToolButtonTextOnly);
  dialogs::AddToolButton(tbButtons, QStringLiteral("add"), QStringLiteral("Dodaj"), QIcon());
  dialogs::AddToolButton(tbButtons, QStringLiteral("edit"), QStringLiteral("Edytuj"), QIcon());
  dialogs::AddToolButton(tbButtons, QStringLiteral("del"), QStringLiteral("Usuń"), QIcon());
  QAction* duplicate =
      dialogs::AddToolButton(tbButtons, QStringLiteral("duplicate"), QStringLiteral("Duplikuj"), QIcon());
  mnuDuplikuj = new QMenu(this);
  mnuDuplikuj->setObjectName(QStringLiteral("mnuDuplikuj"));
  for (const auto& [key, caption] : {std::pair{"duplicate_once", "Duplikuj pojedynczo"},
                                     std::pair{"duplicate_more", "Duplikuj dla wielu kontrahentów"},
                                     std::pair{"duplicate_more_corespondence",
                                               "Duplikuj dla wielu kontrahentów (dane korespondencyjne)"}}) {
    // The captions hold Polish letters and need UTF-8 decoding; the keys are plain ASCII. The key
    // stored as data is what the menu's triggered handler passes to Duplikuj.
    QAction* entry = mnuDuplikuj->addAction(QString::fromUtf8(caption));
    entry->setObjectName(QString::fromLatin1(key));
    entry->setData(QString::fromLatin1(key));
  }
  duplicate->setMenu(mnuDuplikuj);
  // Splits the button: its face triggers the "duplicate" action, which makes a single copy, and
  // its arrow opens the menu.
  if (auto* button = qobject_cast<QToolButton*>(tbButtons->widgetForAction(duplicate)))
    button->setPopupMode(QToolButton::MenuButtonPopup);
  connect(tbButtons, &QToolBar::actionTriggered, this,
          Guarded([this](QAction* action) { tbButtons_ButtonClick(dialogs::ToolButtonKey(action)); }));
  connect(mnuDuplikuj, &QMenu::triggered, this,
          Guarded([this](QAction* action) { Duplikuj(action->data().toString()); }));
  tbUpDown = new QToolBar(tab);
  tbUpDown->setObjectName(QStringLiteral("tbUpDown"));
  tbUpDown->setToolButtonStyle(Qt::ToolButtonTextOnly);
  dialogs::AddToolButton(tbUpDown, QStringLiteral("up"), QStringLiteral("W górę"), QIcon());
  dialogs::AddToolButton(tbUpDown, QStringLiteral("down"), QStringLiteral("W dół"), QIcon());
  connect(tbUpDown, &QToolBar::actionTriggered, this,
          Guarded([this](QAction* action) { tbUpDown_ButtonClick(dialogs::ToolButtonKey(action)); }));
  tools->addWidget(tbButtons);
  tools->addStretch();
  tools->addWidget(tbUpDown);
  grid->addLayout(tools, 2, 0, 1, 4);

  List = new ListView(tab);
  List->setObjectName(QStringLiteral("List"));
  List->setMinimumSize(620, 260);
  connect(List, &ListView::ItemDblClick, this,
          Guarded([this] { tbButtons_ButtonClick(QStringLiteral("edit")); }));
  grid->addWidget(List, 3, 0, 1, 4);
  auto* razem = new QHBoxLayout;
  razem->addStretch();
  razem->addWidget(lblRazem);
  poletxt2->setFixedWidth(80);
  razem->addWidget(poletxt2);
  grid->addLayout(razem, 4, 0, 1, 4);

  LayOutEditorDialog(this, SSTab1, ButtonSave, ButtonClose);
  connect(ButtonSave, &BlueCommand::Click, this, Guarded([this] { ButtonSave_Click(); }));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded([this] { ButtonClose_Click(); }));
  Form_Load();
}

// Covers a window destroyed without passing through done(); after done() the call does nothing.
Listy::~Listy() { Form_Unload(); }

void Listy::Form_Load() {
  if (panel_ && panel_->ImageList1.Count() > 0) List->SetSmallIcons(&panel_->ImageList1);
  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorders(this, QStringLiteral("DTPicker"));
  // The column sets are shared beyond this window. binderAdded_ records that the set was
  // registered here, so Form_Unload removes it only in that case and leaves one that was already
  // there.
  if (!ListColumnSets.Find(kSet)) {
    ApplyListColumns(kSet, List, true);
    binderAdded_ = ListColumnSets.Find(kSet) != nullptr;
  }
}

// Reached from both done() and the destructor, so unloaded_ lets the cleanup run once. A negative
// klucz_ means a working copy is still open; zero means there is none or the save has taken it
// over.
void Listy::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  if (klucz_ < 0 && CurrentDatabase) {
    const qint64 klucz = klucz_;
    // Cleared before the delete, so the key is already gone from the window if the delete fails;
    // the lambda works on the local copy.
    klucz_ = 0;
    RunGuarded([klucz] { poczta::UsunKopie(*CurrentDatabase, klucz); });
  }
  if (binderAdded_) ListColumnSets.Remove(kSet);
  binderAdded_ = false;
}

// accept() and reject() both end here, and so does closing the window by its frame, which QDialog
// turns into reject(). The cleanup therefore follows every normal way out.
void Listy::done(int result) {
  QDialog::done(result);
  Form_Unload();
}

void Listy::keyPressEvent(QKeyEvent* event) {
  // Escape goes through the close button's handler, so a step added there applies to the key as
  // well.
  if (event->key() == Qt::Key_Escape) {
    ButtonClose_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Starts a book with no id yet; id_ = -1 is what ButtonSave_Click later reads as "new". Call
// either this or GetInfo once per window: both overwrite klucz_ without discarding a copy opened
// earlier.
void Listy::PrepareNew() {
  id_ = -1;
  odczyt_ = recordmark::Mark(recordmark::New{});
  klucz_ = poczta::OtworzKopie(*CurrentDatabase, -1);
  List->Clear();
  poleData->setDate(platform::Today());
  poleDataCheck->setChecked(false);
  // Set explicitly because toggled fires only on a change: the check box starts unticked, so
  // unticking it again would leave the date field enabled.
  poleData->setEnabled(false);
  SetRazem();
}

void Listy::GetInfo(qint64 id) {
  id_ = id;
  const poczta::Ksiazka k = poczta::WczytajKsiazke(*CurrentDatabase, id);
  // Keeps the mark of the record as it was read; the save passes it back, and a save can be
  // refused with errChangedMeanwhile.
  odczyt_ = k.odczyt;
  poletxt0->setText(k.numer);
  poletxt1->setPlainText(k.uwagi);
  // A book without a sent date shows today's date, but unticked and disabled, so saving it does
  // not write that date.
  poleData->setDate(k.wyslano.isValid() ? k.wyslano : platform::Today());
  poleDataCheck->setChecked(k.wyslano.isValid());
  poleData->setEnabled(k.wyslano.isValid());
  // FillList queries by klucz_, so the copy must be open before the list is filled.
  klucz_ = poczta::OtworzKopie(*CurrentDatabase, id);
  FillList();
}

// Rebuilds the list from the working copy and selects the row with `selectKey`, or the first row
// if the key is empty or not found. All earlier ListItem pointers must be treated as gone after
// this call.
void Listy::FillList(const QString& selectKey) {
  List->Clear();
  lvColData* binder = Binder(List);
  if (binder) {
    // Rows sharing the same "index" value are ordered by id, which keeps their order stable
    // between fills.
    db::RecordsetPtr rs =
        binder->DBMakeQuery(QStringLiteral("idcat = ?"), QStringLiteral("ORDER BY \"index\", id"), {klucz_});
    ListFill fill(List);
    for (; !rs->Eof(); rs->MoveNext()) {
      ListItem* row = binder->AddRow(List, rs);
      if (!row) continue;
      row->SmallIcon = kListyPaper;
    }
  } else {
    ListFill fill(List);
    for (qint64 id : poczta::PrzesylkiGrupy(*CurrentDatabase, klucz_))
      if (ListItem* row = List->Add(QStringLiteral("ID=") + QString::number(id)))
        row->SmallIcon = kListyPaper;
  }
  ListViewClearSelection(List);
  ListItem* chosen = selectKey.isEmpty() ? nullptr : List->FindKey(selectKey);
  if (!chosen && List->Count() > 0) chosen = List->Item(1);
  if (chosen) {
    // Index() counts from 1 and model rows from 0, so the third item, Index() 3, is model row 2.
    List->setCurrentIndex(List->model()->index(chosen->Index() - 1, 0));
    chosen->SetSelected(true);
  }
  SetRazem();
}

void Listy::SetRazem() { poletxt2->setText(QString::number(List->Count())); }

// Shows an item already stored in the working copy without refilling the list. Duplikuj passes
// false for `select`, so the selection stays on the row that was copied.
void Listy::AddRow(qint64 id, bool select) {
  ListItem* row = List->Add(QStringLiteral("ID=") + QString::number(id));
  if (!row) return;
  row->SmallIcon = kListyPaper;
  if (lvColData* binder = Binder(List)) {
    db::RecordsetPtr rs;
    binder->DBUpdate(rs, row);
  }
  List->RefreshRow(row);
  if (select) {
    ListViewClearSelection(List);
    List->setCurrentIndex(List->model()->index(row->Index() - 1, 0));
    row->SetSelected(true);
  }
}

void Listy::tbButtons_ButtonClick(const QString& key) {
  ListItem* row = List->SelectedItem();
  if (key == QLatin1String("add")) {
    ListyItem item(this);
    item.wLista = List;
    // The new item is created under the working key, not the book's id, so it belongs to the copy
    // until the book is saved. The item window adds its own row through wLista.
    item.PrepareNew(klucz_);
    ShowModal(item);
  } else if (key == QLatin1String("edit")) {
    if (!row) return;
    ListyItem item(this);
    item.wLista = List;
    item.GetInfo(KeyToId(row->Key));
    ShowModal(item);
  } else if (key == QLatin1String("del")) {
    if (!row) return;
    // The database comes first: if the delete throws, the row stays in the list.
    poczta::UsunPrzesylke(*CurrentDatabase, klucz_, KeyToId(row->Key));
    List->Remove(row->Index());
  } else if (key == QLatin1String("duplicate")) {
    Duplikuj(QStringLiteral("duplicate_once"));
    // Duplikuj updates the count itself.
    return;
  }
  SetRazem();
}

// Copies the selected item once, or once for each chosen contractor. Any key other than
// "duplicate_once" opens the picker, and "duplicate_more_corespondence" differs only in the flag
// passed on.
void Listy::Duplikuj(const QString& key) {
  const ListItem* row = List->SelectedItem();
  if (!row) return;
  const qint64 id = KeyToId(row->Key);
  try {
    if (key == QLatin1String("duplicate_once")) {
      AddRow(poczta::DuplikujPrzesylke(*CurrentDatabase, klucz_, id), false);
    } else {
      clsKontrahenciMini picker;
      picker.MultiSelect = true;
      picker.Show();
      if (picker.Id.isEmpty()) return;
      QList<qint64> ids;
      // Empty and non-numeric parts are skipped: "12;;x;7" gives the ids 12 and 7.
      for (const QString& part : picker.Id.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 k = part.toLongLong(&ok);
        if (ok) ids << k;
      }
      const QList<qint64> nowe = poczta::DuplikujDlaKontrahentow(
          *CurrentDatabase, klucz_, id, ids, key == QLatin1String("duplicate_more_corespondence"));
      for (qint64 n : nowe) AddRow(n, false);
    }
  } catch (const db::Error& error) {
    ShowDatabaseError(error);
  }
  // Runs after a caught error too, since some rows may have been added before it.
  SetRazem();
}

void Listy::tbUpDown_ButtonClick(const QString& key) {
  ListItem* row = List->SelectedItem();
  if (!row || List->Count() == 1) return;
  const int p = row->Index();
  // A key other than "up" or "down" gives 0, which the range test rejects together with moves past
  // either end: in a list of five, "up" from row 1 gives 0 and "down" from row 5 gives 6.
  const int other = key == QLatin1String("up") ? p - 1 : key == QLatin1String("down") ? p + 1 : 0;
  if (other < 1 || other > List->Count()) return;
  // Copied because FillList takes the key by reference and clears the list, with this row in it,
  // before looking the key up.
  const QString selected = row->Key;
  poczta::ZamienIndeksy(*CurrentDatabase, KeyToId(row->Key), KeyToId(List->Item(other)->Key));
  FillList(selected);
}

void Listy::ButtonSave_Click() {
  if (poletxt0->text().isEmpty()) {
    vb::MsgBox(QStringLiteral("Błędny numer!"), vb::vbExclamation);
    return;
  }
  if (List->Count() == 0) {
    vb::MsgBox(QStringLiteral("Brak pozycji!"), vb::vbExclamation);
    return;
  }
  try {
    // Starts from the mark taken when the book was opened, with id_ == -1 telling a new book from
    // a stored one. When the box is unticked, wyslano is not assigned from the date field.
    poczta::Ksiazka k(odczyt_.ForSaveOf(id_ == -1, recordmark::DataTexts()));
    k.numer = poletxt0->text();
    k.uwagi = poletxt1->toPlainText();
    if (poleDataCheck->isChecked()) k.wyslano = poleData->date();
    // Checks both texts against their table columns before anything is written, so an overlong
    // entry gives a message and leaves the window open.
    const QString tooLong = fakturyedit::TooLongText(
        *CurrentDatabase,
        {{QStringLiteral("Numer"), QStringLiteral("listy"), QStringLiteral("numer"), k.numer},
         {QStringLiteral("Uwagi"), QStringLiteral("listy"), QStringLiteral("uwagi"), k.uwagi}});
    if (!tooLong.isEmpty()) {
      vb::MsgBox(tooLong, vb::vbExclamation);
      return;
    }
    // id_ changes only if the save succeeds. After an error both it and klucz_ keep their values,
    // so the window can go on with the same copy.
    id_ = poczta::ZapiszKsiazke(*CurrentDatabase, id_, k, List->Count(), klucz_);
  } catch (const db::Error& error) {
    if (error.Number() == db::errChangedMeanwhile)
      vb::MsgBox(error.Description(), vb::vbExclamation);
    else
      ShowDatabaseError(error);
    return;
  }
  // Must precede accept(), which leads through done() to Form_Unload; a key still negative there
  // would have the copy deleted.
  klucz_ = 0;
  // The post page writes the book's row from the save's notice.
  accept();
}

void Listy::ButtonClose_Click() { reject(); }
