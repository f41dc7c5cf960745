// The settings dialog's pages "Stałe wartości", "Pracownicy / logo",
// "Ustawienia wizualne" and "Kolumny": their controls, how the dialog's
// load fills them and what its save takes from them.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "controls/bluecommand.h"
#include "database/login.h"
#include "mainwindow/panel.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/templateeditor/szablonedit.h"
#include "settings/logopreview.h"
#include "settings/opcje.h"
#include "shared/eventhook.h"
#include "shared/files.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/imagelist.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"

namespace {

// Ends an in-place label edit: an empty text cancels it, any other text is
// taken as typed and handed to the page.
class LabelEdit : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Runs after the new text is in the model, so the page can read the edited item. Stays unset for
  // the list of persons, whose items carry no key to change.
  std::function<void(const QModelIndex&)> afterEdit;

  // Called when the editor commits. Returning before setData keeps the old label, so clearing a
  // label never empties it. The text is not trimmed: a label of spaces is stored as spaces.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || line->text().isEmpty()) return;
    model->setData(index, line->text(), Qt::EditRole);
    if (afterEdit) afterEdit(index);
  }
};

// Per group, the code kept as the heading's data and the caption shown. The order must be that of
// opcje::StalaGrupa, since one index serves this table, OpcjeData::stale and DeletedStaleIds.
const char* const kStaleGroups[3][2] = {
    {"JM", "Jednostki miary"}, {"VAT", "Stawki VAT"}, {"SPOSOB", "Sposób zapłaty"}};

// Without a Panel the pixmap is null and the items simply show no picture.
QPixmap Icon10() { return Panel::Instance() ? Panel::Instance()->ImageList1.Picture(10) : QPixmap(); }

// Makes a button 23 pixels high at the given place; Qt frees it with its parent. The object name
// is set apart from the caption because captions repeat: "Dodaj" stands on two pages.
BlueCommand* Button(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w = 81) {
  auto* b = new BlueCommand(caption, parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, 23);
  return b;
}

// Captions by template kind, 0 to 7. The same number indexes kSzablonyNames, the Szablony lists,
// OpcjeData::szablony and opcje::SzablonyFoldery, so a kind inserted or moved here must be moved
// in all of them.
const char* const kSzablonyCaptions[8] = {
    "Faktury VAT / korekty:", "Rejestr VAT:",         "Lista faktur:",
    "Raport kontrahentów:",   "Dane kontrahenta:",    "Raport towarów i usług:",
    "Raport kontaktów:",      "Dokumenty magazynowe:"};
const char* const kSzablonyNames[8] = {"Szablony_faktury",     "Szablony_RejestrVAT", "Szablony_ListaFaktur",
                                       "Szablony_Kontrahenci", "Szablony_Kontrahent", "Szablony_Towar",
                                       "Szablony_Kontakty",    "Szablony_Magazyn"};

// The index is not checked here; the callers pass 0 to 7.
QString FolderOf(int kind) {
  return QStringLiteral("szablony/") + QString::fromLatin1(opcje::SzablonyFoldery()[size_t(kind)]);
}

// The text of the chosen entry, "" with none.
QString Chosen(const QComboBox* list) { return list->currentIndex() < 0 ? QString() : list->currentText(); }

}  // namespace

// ======================================================= "Stałe wartości"

QWidget* Opcje::BuildStale() {
  QWidget* page = Dane[2];
  auto* frame = new QGroupBox(QStringLiteral("Stałe wartości"), page);
  frame->setGeometry(0, 0, 437, 421);
  StaleKat = new QTreeWidget(frame);
  StaleKat->setObjectName(QStringLiteral("StaleKat"));
  StaleKat->setHeaderHidden(true);
  // No click or key opens an editor by itself; editItem still does, so edits start from
  // StaleAdd_Click and StaleEdit_Click.
  StaleKat->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StaleKat->setContextMenuPolicy(Qt::CustomContextMenu);
  StaleKat->setGeometry(8, 20, 421, 360);
  // A view does not own the delegate set on it, so the tree is made its parent to free it.
  auto* delegate = new LabelEdit(StaleKat);
  // Turns a stored item into a relabelled one by rewriting its key, which is what tells the save
  // about the edit.
  delegate->afterEdit = [this](const QModelIndex& index) {
    QTreeWidgetItem* node = StaleKat->itemFromIndex(index);
    if (!node || !node->parent()) return;
    const QString key = node->data(0, Qt::UserRole).toString();
    // The three characters of the prefix are replaced and the id kept: "VT=7" becomes "AL=7", and
    // a further edit gives "AL=7" again. An "NW" key stays, because the item has no stored id yet
    // and must still count as new.
    if (!key.startsWith(QLatin1String("NW")))
      node->setData(0, Qt::UserRole, QStringLiteral("AL=") + key.mid(3));
  };
  StaleKat->setItemDelegate(delegate);
  StaleAdd = Button(frame, QStringLiteral("StaleAdd"), QStringLiteral("Dodaj"), 8, 390);
  StaleEdit = Button(frame, QStringLiteral("StaleEdit"), QStringLiteral("Edytuj"), 96, 390);
  StaleDel = Button(frame, QStringLiteral("StaleDel"), QStringLiteral("Usuń"), 184, 390);
  connect(StaleAdd, &BlueCommand::Click, this, Guarded(this, &Opcje::StaleAdd_Click));
  connect(StaleEdit, &BlueCommand::Click, this, Guarded(this, &Opcje::StaleEdit_Click));
  connect(StaleDel, &BlueCommand::Click, this, Guarded(this, &Opcje::StaleDel_Click));
  // The menu runs the same handlers as the buttons, so both act on the tree's current item.
  MnuStale = new QMenu(this);
  MnuStale->setObjectName(QStringLiteral("MnuStale"));
  connect(MnuStale->addAction(QStringLiteral("Nowa pozycja")), &QAction::triggered, this,
          Guarded(this, &Opcje::StaleAdd_Click));
  connect(MnuStale->addAction(QStringLiteral("Edytuj pozycję")), &QAction::triggered, this,
          Guarded(this, &Opcje::StaleEdit_Click));
  MnuStale->addSeparator();
  connect(MnuStale->addAction(QStringLiteral("Usuń pozycję")), &QAction::triggered, this,
          Guarded(this, &Opcje::StaleDel_Click));
  // The signal of a scrolling view gives the point in the viewport's coordinates, hence the
  // mapping through the viewport and not through the tree.
  connect(StaleKat, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowPopupMenu(*MnuStale, StaleKat->viewport()->mapToGlobal(at)); });
  return page;
}

// Adds to the group of the current node, whether that is the heading itself or one of its items.
// With no current node there is no group to choose and nothing happens.
void Opcje::StaleAdd_Click() {
  QTreeWidgetItem* selected = StaleKat->currentItem();
  if (!selected) return;
  QTreeWidgetItem* group = selected->parent() ? selected->parent() : selected;
  // The item joins the end of its group at once under a ready name, so cancelling the edit that
  // follows leaves it in the list as "Nowa pozycja".
  auto* node = new QTreeWidgetItem(group, {QStringLiteral("Nowa pozycja")});
  node->setData(0, Qt::UserRole, opcje::NewItemKey());
  node->setIcon(0, Icon10());
  // Tree items are not editable by default; without this flag editItem would open no editor.
  node->setFlags(node->flags() | Qt::ItemIsEditable);
  // The group is opened before the edit starts, as an editor needs a visible item to be placed on.
  group->setExpanded(true);
  StaleKat->setCurrentItem(node);
  StaleKat->setFocus();
  StaleKat->editItem(node);
}

void Opcje::StaleEdit_Click() {
  QTreeWidgetItem* node = StaleKat->currentItem();
  // Headings have no parent and are skipped: their captions are fixed.
  if (!node || !node->parent()) return;
  StaleKat->setFocus();
  StaleKat->editItem(node);
}

// Takes the item out of the tree and notes its id for the save; nothing is deleted from the
// database here. Key and group are read first because the node is gone after the delete.
void Opcje::StaleDel_Click() {
  QTreeWidgetItem* node = StaleKat->currentItem();
  if (!node || !node->parent()) return;
  const QString key = node->data(0, Qt::UserRole).toString();
  const int group = StaleKat->indexOfTopLevelItem(node->parent());
  // Stored items alone leave an id behind, relabelled ones included: "AL=7" under the VAT heading
  // adds 7 to DeletedStaleIds[1]. A new item was never stored, so dropping its node is enough.
  if (!key.startsWith(QLatin1String("NW")) && group >= 0 && group < 3)
    DeletedStaleIds[size_t(group)].append(key.mid(3).toLongLong());
  delete node;
}

// ======================================================= "Pracownicy / logo"

QWidget* Opcje::BuildOsoby() {
  QWidget* page = Dane[3];
  auto* osoby = new QGroupBox(QStringLiteral("Osoby upoważnione do wystawiania/odbierania faktur"), page);
  osoby->setGeometry(0, 0, 437, 200);
  Osoby_Lista = new QListWidget(osoby);
  Osoby_Lista->setObjectName(QStringLiteral("Osoby_Lista"));
  // A click on an item already selected opens its label for editing, besides the "Edytuj" button.
  Osoby_Lista->setEditTriggers(QAbstractItemView::SelectedClicked);
  Osoby_Lista->setGeometry(8, 20, 421, 140);
  // Used for its refusal of empty names. No afterEdit is needed: a person keeps the same id when
  // renamed, and id 0 alone marks a new one.
  Osoby_Lista->setItemDelegate(new LabelEdit(Osoby_Lista));
  OsobyAdd = Button(osoby, QStringLiteral("OsobyAdd"), QStringLiteral("Dodaj"), 8, 168);
  OsobyEdit = Button(osoby, QStringLiteral("OsobyEdit"), QStringLiteral("Edytuj"), 96, 168);
  OsobyDel = Button(osoby, QStringLiteral("OsobyDel"), QStringLiteral("Usuń"), 184, 168);
  // A press beside the items clears the selection.
  OnEvent(Osoby_Lista->viewport(), [this](QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
      const auto* press = static_cast<QMouseEvent*>(event);
      // The hook sits on the viewport, so the press position is already in the coordinates itemAt
      // expects.
      if (!Osoby_Lista->itemAt(press->position().toPoint())) {
        Osoby_Lista->clearSelection();
        // Clearing the selection leaves the current item set, so it is reset as well.
        Osoby_Lista->setCurrentItem(nullptr);
        return true;
      }
    }
    return false;
  });

  auto* logo = new QGroupBox(QStringLiteral("Logo na fakturze"), page);
  logo->setGeometry(0, 208, 437, 213);
  new QLabel(QStringLiteral("Ścieżka pliku graficznego:"), logo);
  // Finds the label made on the line above, at this point the only one in the box. The "Podgląd:"
  // label must therefore be created later.
  logo->findChild<QLabel*>()->setGeometry(8, 18, 200, 21);
  LogoTxt = new QLineEdit(logo);
  LogoTxt->setObjectName(QStringLiteral("LogoTxt"));
  // The path is set from code, by the load or by LoadLogoPreview, and cannot be typed.
  LogoTxt->setReadOnly(true);
  LogoTxt->setGeometry(8, 40, 389, 21);
  LogoSelect = Button(logo, QStringLiteral("LogoSelect"), QStringLiteral("..."), 404, 39, 25);
  LogoIs = new QCheckBox(QStringLiteral("Pokazuj logo na fakturach/korektach"), logo);
  LogoIs->setObjectName(QStringLiteral("LogoIs"));
  LogoIs->setGeometry(8, 66, 300, 21);
  auto* podglad = new QLabel(QStringLiteral("Podgląd:"), logo);
  podglad->setGeometry(8, 90, 100, 21);
  LogoPrev = new LogoPreview(logo);
  LogoPrev->setObjectName(QStringLiteral("LogoPrev"));
  LogoPrev->setGeometry(8, 112, 421, 93);

  connect(OsobyAdd, &BlueCommand::Click, this, Guarded(this, &Opcje::OsobyAdd_Click));
  connect(OsobyEdit, &BlueCommand::Click, this, Guarded(this, &Opcje::OsobyEdit_Click));
  connect(OsobyDel, &BlueCommand::Click, this, Guarded(this, &Opcje::OsobyDel_Click));
  connect(LogoSelect, &BlueCommand::Click, this, Guarded(this, &Opcje::LogoSelect_Click));
  // The clicked signal comes from the user and not from setChecked, which is why LoadPages2 calls
  // LogoIs_Click itself after setting the box.
  connect(LogoIs, &QCheckBox::clicked, this, Guarded(this, &Opcje::LogoIs_Click));
  return page;
}

// Adds the person to the list at once; as with the fixed lists, a cancelled edit leaves the item
// under its ready name.
void Opcje::OsobyAdd_Click() {
  auto* item = new QListWidgetItem(Icon10(), QStringLiteral("Nowa osoba"), Osoby_Lista);
  // Id 0 means not stored yet: OsobyDel_Click records no removal for it.
  item->setData(Qt::UserRole, qint64(0));
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  Osoby_Lista->setCurrentItem(item);
  Osoby_Lista->setFocus();
  Osoby_Lista->editItem(item);
}

void Opcje::OsobyEdit_Click() {
  // Goes by the selection and not the current item, so after a press beside the items the button
  // does nothing.
  const QList<QListWidgetItem*> selected = Osoby_Lista->selectedItems();
  if (selected.isEmpty()) return;
  Osoby_Lista->setFocus();
  Osoby_Lista->editItem(selected.first());
}

// Asks first, then removes the person from the list and keeps a stored id for the save to delete.
void Opcje::OsobyDel_Click() {
  const QList<QListWidgetItem*> selected = Osoby_Lista->selectedItems();
  if (selected.isEmpty()) return;
  if (vb::MsgBox(QStringLiteral("Czy na pewno chcesz usunąć tą osobę z listy?"),
                 vb::vbQuestion | vb::vbYesNo) != vb::vbYes)
    return;
  QListWidgetItem* item = selected.first();
  const qint64 id = item->data(Qt::UserRole).toLongLong();
  if (id != 0) DeletedPersonIds.append(id);
  // Deleting a list item also takes it out of its list, so no takeItem is needed.
  delete item;
}

void Opcje::LogoSelect_Click() {
  const QString path =
      AskOpenFileName(this, QStringLiteral("Otwórz"), QString(),
                      QStringLiteral("Wszystkie pliki (*);;JPEG (*.jpg);;GIF (*.gif);;BITMAP (*.bmp)"));
  // An empty path means no file was chosen; the old path and picture stay.
  if (path.isEmpty()) return;
  LoadLogoPreview(path);
}

// Makes the path controls follow the switch. Switching off keeps the path in its field, so
// switching on again can show the same picture.
void Opcje::LogoIs_Click() {
  const bool on = LogoIs->isChecked();
  LogoTxt->setEnabled(on);
  LogoSelect->setEnabled(on);
  LogoPrev->SetBackground(palette().color(on ? QPalette::Base : QPalette::Button));
  // Also runs at load time for a stored path, so a logo file that cannot be read brings up the
  // message of LoadLogoPreview then.
  if (on && !LogoTxt->text().isEmpty()) LoadLogoPreview(LogoTxt->text());
}

// Shows the picture and takes over its path. A file that cannot be read gives a message and false,
// with the previous picture and path untouched.
bool Opcje::LoadLogoPreview(const QString& path) {
  QImageReader reader(path);
  QImage image = reader.read();
  if (image.isNull()) {
    vb::MsgBox(QStringLiteral("Wystąpił nieoczekiwany błąd: \r\n") +
                   QStringLiteral("Nie można wczytać obrazu z pliku „%1”.").arg(path),
               vb::vbCritical);
    return false;
  }
  // The picture's own size (1/100 mm) brought to screen pixels.
  const double perMeterX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
  // A file that states no density counts as 96 dots per inch, about 3780 per metre. Each axis is
  // judged on its own, as the two densities can differ.
  const double perMeterY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
  // A metre has 100000 hundredths of a millimetre. A width of 96 pixels at 96 dpi gives 96 /
  // 3779.5 * 100000 = 2540, that is 25.4 mm or one inch.
  const double himetricW = image.width() / perMeterX * 100000;
  const double himetricH = image.height() / perMeterY * 100000;
  int h = image.height();
  int w = image.width();
  // Height comes before width in both pairs, and swapping them would distort the picture.
  HimetricToPixels(himetricH, himetricW, h, w);
  // Skips the costly smooth scaling when the size already fits, and refuses a zero or negative
  // size, which would give an empty image. The aspect ratio is ignored because both sides were
  // worked out separately from their own densities.
  if (w > 0 && h > 0 && (w != image.width() || h != image.height()))
    image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  LogoPrev->SetPicture(QPixmap::fromImage(image));
  // The path is taken last, once the picture has been read and shown.
  LogoTxt->setText(path);
  return true;
}

// ======================================================= "Ustawienia wizualne"

QWidget* Opcje::BuildWizualne() {
  QWidget* page = Dane[5];
  auto* druki = new QGroupBox(QStringLiteral("Druki"), page);
  druki->setGeometry(0, 0, 437, 240);
  // One row per template kind, 26 pixels apart. The first list is 170 wide instead of 259 and so
  // ends at 340, leaving room for the edit button at 348.
  for (int i = 0; i < 8; ++i) {
    auto* label = new QLabel(QString::fromUtf8(kSzablonyCaptions[i]), druki);
    label->setGeometry(8, 20 + 26 * i, 160, 21);
    auto* list = new QComboBox(druki);
    list->setObjectName(QString::fromLatin1(kSzablonyNames[i]));
    list->setGeometry(170, 20 + 26 * i, i == 0 ? 170 : 259, 21);
    Szablony[size_t(i)] = list;
  }
  // These two are second names for lists in the array, not further controls.
  Szablony_faktury = Szablony[0];
  Szablony_Kontrahent = Szablony[4];
  Szablony_faktury_edit =
      Button(druki, QStringLiteral("Szablony_faktury_edit"), QStringLiteral("Edytuj"), 348, 19);
  auto* program = new QGroupBox(QStringLiteral("Program"), page);
  program->setGeometry(0, 248, 437, 173);
  auto* label = new QLabel(QStringLiteral("Wybierz szablon kolorów dla programu:"), program);
  label->setGeometry(8, 18, 400, 21);
  Szablony_Program = new QListWidget(program);
  Szablony_Program->setObjectName(QStringLiteral("Szablony_Program"));
  Szablony_Program->setGeometry(8, 40, 421, 125);
  connect(Szablony_faktury_edit, &BlueCommand::Click, this,
          Guarded(this, &Opcje::Szablony_faktury_edit_Click));
  return page;
}

// Offers the files of the kind's folder and selects the stored one. An empty name, or a file no
// longer there, selects nothing, and EntriesPages2 then hands an empty text to the save.
void Opcje::FillTemplateList(int kind, const QString& stored) {
  QComboBox* list = Szablony[size_t(kind)];
  list->clear();
  list->addItems(platform::ProgramFileNames(FolderOf(kind), QStringLiteral("*")));
  // Exact text, letter case included.
  list->setCurrentIndex(stored.isEmpty() ? -1
                                         : list->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Reads the list of invoice templates again once the editor call returns, as its folder may hold
// other files by then.
void Opcje::Szablony_faktury_edit_Click() {
  ShowTemplateEditor(this);
  QString stored;
  // With no open database, or when the query fails, the name stays empty and the refilled list
  // shows no choice.
  if (CurrentDatabase && CurrentDatabase->IsOpen()) {
    try {
      // Takes the first row, as szablony_drukow is read elsewhere; its column faktury belongs to
      // kind 0.
      db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
          QStringLiteral("SELECT faktury FROM szablony_drukow ORDER BY rowid LIMIT 1"));
      if (!rs->Eof()) stored = NzStr(rs->Field(0));
    } catch (const db::Error&) {
    }
  }
  // The refill selects the template stored in the database, which replaces a choice made in this
  // list and not saved yet.
  FillTemplateList(0, stored);
}

// ======================================================= "Kolumny"

QWidget* Opcje::BuildKolumny() {
  QWidget* page = Dane[9];
  auto* caption = new QLabel(QStringLiteral("Dział:"), page);
  caption->setGeometry(0, 0, 60, 21);
  colDzial = new QComboBox(page);
  colDzial->setObjectName(QStringLiteral("colDzial"));
  colDzial->setGeometry(64, 0, 377, 21);
  auto* frame = new QGroupBox(QStringLiteral("Kolumny"), page);
  frame->setGeometry(0, 28, 441, 250);
  colList = new QListWidget(frame);
  colList->setObjectName(QStringLiteral("colList"));
  colList->setGeometry(8, 20, 380, 190);
  colNowUp = Button(frame, QStringLiteral("colNowUp"), QStringLiteral("▲"), 396, 20, 37);
  colNowDown = Button(frame, QStringLiteral("colNowDown"), QStringLiteral("▼"), 396, 48, 37);
  auto* hint =
      new QLabel(QStringLiteral("Użyj strzałek, aby umieścić kolumny na odpowiednich miejscach."), frame);
  hint->setObjectName(QStringLiteral("Label1"));
  hint->setGeometry(8, 218, 425, 21);
  colBigRow = new QCheckBox(QStringLiteral("Większe odstępy między wierszami na liście"), page);
  colBigRow->setObjectName(QStringLiteral("colBigRow"));
  colBigRow->setGeometry(0, 284, 441, 21);
  colGrids = new QCheckBox(QStringLiteral("Pokazuj linie siatki (obramowanie pól)"), page);
  colGrids->setObjectName(QStringLiteral("colGrids"));
  colGrids->setGeometry(0, 308, 441, 21);
  ColPrev = new ListView(page);
  ColPrev->setObjectName(QStringLiteral("ColPrev"));
  ColPrev->setGeometry(0, 334, 441, 90);
  ColPrev->AddColumn(QStringLiteral("Kol1"), QStringLiteral("Kol1"), 2000);
  ColPrev->AddColumn(QStringLiteral("Kol2"), QStringLiteral("Kol2"), 2000);
  // Two sample rows, keyed P1 and P2, on which the spacing and grid switches show their effect.
  for (int i = 1; i <= 2; ++i) {
    ListItem* row = ColPrev->Add(QStringLiteral("P%1").arg(i), QStringLiteral("Dane"));
    row->SubItems(1).Text = QStringLiteral("Dane");
    row->SmallIcon = QStringLiteral("person");
  }
  if (Panel* panel = Panel::Instance()) ColPrev->SetSmallIcons(&panel->ImageList1);

  // The activated signal is sent for a choice by the user, not for setCurrentIndex, so the load
  // calls colDzial_Click itself.
  connect(colDzial, &QComboBox::activated, this, Guarded(this, &Opcje::colDzial_Click));
  // Sent for changes made by code too, the flags and check marks set while filling included;
  // colList_ItemCheck tells these apart by filling_.
  connect(colList, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { RunGuarded([this, item] { colList_ItemCheck(item); }); });
  connect(colNowUp, &BlueCommand::Click, this, Guarded(this, &Opcje::colNowUp_Click));
  connect(colNowDown, &BlueCommand::Click, this, Guarded(this, &Opcje::colNowDown_Click));
  // Unlike clicked, toggled also fires when colDzial_Click sets the boxes, so the preview follows
  // the department shown. The handlers check filling_ before they count it as a change.
  connect(colBigRow, &QCheckBox::toggled, this, Guarded(this, &Opcje::colBigRow_Click));
  connect(colGrids, &QCheckBox::toggled, this, Guarded(this, &Opcje::colGrids_Click));
  return page;
}

void Opcje::ColumnsTouched() {
  // While the dialog is not visible nothing counts as a change, so filling the page before it is
  // shown leaves the flag down.
  if (isVisible()) ColumnsChanged = true;
}

// Shows one department: its columns in the list and its two switches. The entry's position is also
// the row's position in DepartmentRows, as LoadPages2 adds one entry per row in the same order.
void Opcje::colDzial_Click() {
  const int entry = colDzial->currentIndex();
  const int idPos = DepartmentRows.Pos(QStringLiteral("id"));
  const int idcat = ColumnRows.Pos(QStringLiteral("idcat"));
  // These two positions are not checked below: value() with a position out of range gives an empty
  // variant, so a missing column shows as an empty caption or an unchecked box.
  const int opis = ColumnRows.Pos(QStringLiteral("opis"));
  const int visible = ColumnRows.Pos(QStringLiteral("visible"));
  // The old value is kept and put back, so a call made during another fill does not end that fill
  // early.
  const bool was = filling_;
  filling_ = true;
  colList->clear();
  // Maps each list row to its row in ColumnRows. If the department owns rows 4, 5 and 6, the list
  // row 1 stands for row 5. It must be rebuilt together with the list.
  departmentRows_.clear();
  if (entry >= 0 && entry < DepartmentRows.rows.size() && idPos >= 0 && idcat >= 0) {
    const qint64 id = DepartmentRows.rows[entry].value(idPos).toLongLong();
    for (int i = 0; i < ColumnRows.rows.size(); ++i) {
      const QVariantList& row = ColumnRows.rows[i];
      if (row.value(idcat).toLongLong() != id) continue;
      auto* item = new QListWidgetItem(row.value(opis).toString(), colList);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(row.value(visible).toBool() ? Qt::Checked : Qt::Unchecked);
      departmentRows_.append(i);
    }
    if (colList->count() > 0) colList->setCurrentRow(0);
    const QVariantList& dept = DepartmentRows.rows[entry];
    // When this changes the box, its handler writes the same value back into the same department
    // row, so the copy keeps what it held.
    colBigRow->setChecked(dept.value(DepartmentRows.Pos(QStringLiteral("bigrow"))).toBool());
    colGrids->setChecked(dept.value(DepartmentRows.Pos(QStringLiteral("grids"))).toBool());
  }
  filling_ = was;
  // Refilling the page for another department counts as a change.
  ColumnsTouched();
}

// Carries a check mark into ColumnRows and keeps at least one column of the department visible.
void Opcje::colList_ItemCheck(QListWidgetItem* item) {
  if (filling_ || !item) return;
  bool any = false;
  // The signal arrives after the mark has changed, so unchecking the last visible column finds
  // none checked here.
  for (int i = 0; i < colList->count(); ++i) any = any || colList->item(i)->checkState() == Qt::Checked;
  if (!any) {
    vb::MsgBox(QStringLiteral("Przynajmniej jedno pole musi być widoczne!"), vb::vbExclamation);
    // Putting the mark back sends itemChanged again; filling_ makes that inner call return at
    // once. ColumnRows was not written yet and still has the column visible.
    filling_ = true;
    item->setCheckState(Qt::Checked);
    filling_ = false;
    return;
  }
  const int at = colList->row(item);
  const int visible = ColumnRows.Pos(QStringLiteral("visible"));
  if (at >= 0 && at < departmentRows_.size() && visible >= 0)
    ColumnRows.rows[departmentRows_[at]][visible] = item->checkState() == Qt::Checked;
  ColumnsTouched();
}

// Moves the row in the copy first and repeats the move in the list if it succeeded. At either end
// of the department the copy refuses and the list stays as it is.
void Opcje::MoveColumn(bool up) {
  const int at = colList->currentRow();
  if (!opcje::MoveColumn(ColumnRows, departmentRows_, at, up)) return;
  // departmentRows_ needs no change: the values trade places while the positions stay. With rows
  // 4, 5 and 6, moving list row 1 up puts its values at position 4, which list row 0 already
  // stands for.
  const int other = up ? at - 1 : at + 1;
  const bool was = filling_;
  filling_ = true;
  QListWidgetItem* moved = colList->takeItem(at);
  colList->insertItem(other, moved);
  // The moved column stays current, so repeated presses carry the same one further.
  colList->setCurrentRow(other);
  filling_ = was;
  ColumnsTouched();
}

void Opcje::colNowUp_Click() { MoveColumn(true); }
void Opcje::colNowDown_Click() { MoveColumn(false); }

// Stores the switch in the current department's row and applies it to the preview. It runs for a
// user's click and for the fill in colDzial_Click alike; the latter reports its change itself.
void Opcje::colBigRow_Click() {
  const int entry = colDzial->currentIndex();
  const int pos = DepartmentRows.Pos(QStringLiteral("bigrow"));
  if (entry >= 0 && entry < DepartmentRows.rows.size() && pos >= 0)
    DepartmentRows.rows[entry][pos] = colBigRow->isChecked();
  // The row spacing goes with the picture list, so the preview changes to ilBigger together with
  // the wider rows.
  if (Panel* panel = Panel::Instance())
    ColPrev->SetSmallIcons(colBigRow->isChecked() ? &panel->ilBigger : &panel->ImageList1);
  ColPrev->SetBigRow(colBigRow->isChecked());
  if (!filling_) ColumnsTouched();
}

// Works as colBigRow_Click does, with the grid lines in place of the spacing.
void Opcje::colGrids_Click() {
  const int entry = colDzial->currentIndex();
  const int pos = DepartmentRows.Pos(QStringLiteral("grids"));
  if (entry >= 0 && entry < DepartmentRows.rows.size() && pos >= 0)
    DepartmentRows.rows[entry][pos] = colGrids->isChecked();
  ColPrev->SetGridLines(colGrids->isChecked());
  if (!filling_) ColumnsTouched();
}

// ======================================================= load and save

void Opcje::LoadPages2(const opcje::OpcjeData& d) {
  SetFlatBorder(StaleKat);
  SetFlatBorder(Osoby_Lista);
  SetFlatBorder(Szablony_Program);
  SetFlatBorder(ColPrev);
  SetFlatBorder(LogoPrev);

  // Columns: the copies, and the first department shown.
  ColumnsChanged = false;
  // The page edits these copies and leaves the loaded data as it was; EntriesPages2 hands them
  // over for the save.
  ColumnRows = d.kolumny;
  DepartmentRows = d.dzialy;
  const int nazwa = DepartmentRows.Pos(QStringLiteral("nazwa"));
  for (const QVariantList& row : DepartmentRows.rows) colDzial->addItem(row.value(nazwa).toString());
  if (colDzial->count() > 0) {
    // Without departments this is skipped, and the column list is not filled.
    colDzial->setCurrentIndex(0);
    colDzial_Click();
  }

  // Fixed lists.
  StaleKat->clear();
  const QIcon group = style()->standardIcon(QStyle::SP_DirIcon);
  for (int g = 0; g < 3; ++g) {
    auto* node = new QTreeWidgetItem(StaleKat, {QString::fromUtf8(kStaleGroups[g][1])});
    // A heading holds its bare code; the items below hold the keys with ids.
    node->setData(0, Qt::UserRole, QString::fromLatin1(kStaleGroups[g][0]));
    node->setIcon(0, group);
    for (const opcje::Pozycja& p : d.stale[size_t(g)].items) {
      auto* item = new QTreeWidgetItem(node, {p.nazwa});
      item->setData(0, Qt::UserRole, p.key);
      item->setIcon(0, Icon10());
      item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    node->setExpanded(true);
    // Removals noted earlier do not carry over to freshly loaded lists.
    DeletedStaleIds[size_t(g)].clear();
  }

  // Persons and logo.
  DeletedPersonIds.clear();
  for (const opcje::Osoba& o : d.osoby) {
    auto* item = new QListWidgetItem(Icon10(), o.nazwisko, Osoby_Lista);
    // The id travels with the item, so renaming a person does not lose the link to the stored row.
    item->setData(Qt::UserRole, o.id);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  LogoTxt->setText(d.logo);
  // No separate switch is read here: a stored path means on, which matches the save storing the
  // path only while the switch is on.
  LogoIs->setChecked(!d.logo.isEmpty());
  LogoIs_Click();

  // Templates and the colour scheme.
  for (int kind = 0; kind < 8; ++kind)
    FillTemplateList(kind, d.szablonyRow ? d.szablony[size_t(kind)] : QString());
  // Kept for AfterSavePages2, which changes the colours if the saved choice differs from this
  // name.
  LoadedSchemeName = d.wyglad;
  Szablony_Program->addItems(
      platform::ProgramFileNames(QStringLiteral("szablony/program"), QStringLiteral("*")));
  // Starts with no choice, which remains if the stored name is empty or its file is not in the
  // folder. The comparison below is exact, letter case included.
  Szablony_Program->setCurrentRow(-1);
  for (int i = 0; i < Szablony_Program->count(); ++i) {
    if (!LoadedSchemeName.isEmpty() && Szablony_Program->item(i)->text() == LoadedSchemeName) {
      Szablony_Program->setCurrentRow(i);
      break;
    }
  }
}

// Replaces in `d` the values these four pages own and leaves the rest, such as the marks of what
// was read, as the caller gave it. Nothing is written to the database here.
void Opcje::EntriesPages2(opcje::OpcjeData& d) const {
  for (int g = 0; g < 3; ++g) {
    opcje::StalaLista& lista = d.stale[size_t(g)];
    lista.items.clear();
    const QTreeWidgetItem* group = StaleKat->topLevelItem(g);
    // The headings stand in the order LoadPages2 made them, so position g is the group's number. A
    // missing heading gives an empty list.
    for (int i = 0; group && i < group->childCount(); ++i)
      lista.items.append({group->child(i)->data(0, Qt::UserRole).toString(), group->child(i)->text(0)});
    lista.deleted = DeletedStaleIds[size_t(g)];
  }
  d.osoby.clear();
  for (int i = 0; i < Osoby_Lista->count(); ++i)
    d.osoby.append({Osoby_Lista->item(i)->data(Qt::UserRole).toLongLong(), Osoby_Lista->item(i)->text()});
  d.deletedOsoby = DeletedPersonIds;
  // The path goes along even with the switch off; logoOn tells the save whether to store it.
  d.logo = LogoTxt->text();
  d.logoOn = LogoIs->isChecked();
  for (int kind = 0; kind < 8; ++kind) d.szablony[size_t(kind)] = Chosen(Szablony[size_t(kind)]);
  const QListWidgetItem* scheme = Szablony_Program->currentItem();
  // A current item can be unselected, and then counts as no choice.
  d.wyglad = scheme && scheme->isSelected() ? scheme->text() : QString();
  d.kolumny = ColumnRows;
  d.dzialy = DepartmentRows;
}

// Applies a newly chosen colour scheme to the running program, reading the choice the same way as
// EntriesPages2.
void Opcje::AfterSavePages2() {
  const QListWidgetItem* scheme = Szablony_Program->currentItem();
  const QString chosen = scheme && scheme->isSelected() ? scheme->text() : QString();
  if (chosen != LoadedSchemeName) {
    // Remembering the name keeps a second save with the same choice from loading the colours
    // again.
    LoadedSchemeName = chosen;
    QString text;
    // A scheme whose file has gone leaves the colours as they are.
    if (ReadColorSchemeFile(chosen, &text)) ColorSchemeText = text;
    if (!ColorSchemeText.isEmpty()) {
      if (Panel* panel = Panel::Instance()) panel->ChangeMainColors();
    }
  }
}
