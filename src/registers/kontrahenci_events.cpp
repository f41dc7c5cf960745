/*
 * Shows one contractor event in a dialog, and builds and drives the event grids that the dialog
 * and the windows listing events share. GetInfo or PrepareNew loads the widgets and records the
 * event id, the parent id, the twin id and the read mark. ButtonSave_Click turns these into one
 * EventSave, so one of the two loaders has to run before a save. Only after the database has
 * accepted the save is the block drawn in the parent editor. The grid functions rely on blocks of
 * three rows starting at multiples of 3, and they find an event by the id kept in its header row.
 */
#include "registers/kontrahenci_events.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controls/bluecommand.h"
#include "controls/dcstyles.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelwidgets.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/kontrahenci.h"
#include "registers/kontrahenci_data.h"
#include "registers/registers_ui.h"
#include "registers/terminarz_page.h"
#include "shared/changes.h"
#include "shared/dialogs_common.h"
#include "shared/flatlook.h"
#include "shared/imagelist.h"
#include "shared/state.h"

namespace {

// The position is the link to the picture: the caption at index n - 1 belongs to picture n, so
// "Telefon" labels picture 1 and "Glob" picture 10. Reordering the list would mislabel the
// pictures.
const QStringList kTerminarzTags = {QStringLiteral("Telefon"),    QStringLiteral("Informacja"),
                                    QStringLiteral("Niewiadoma"), QStringLiteral("Konieczność"),
                                    QStringLiteral("Edycja"),     QStringLiteral("Książka"),
                                    QStringLiteral("List"),       QStringLiteral("Samolot"),
                                    QStringLiteral("Zegarek"),    QStringLiteral("Glob")};

}  // namespace

// The page's list is used only once it holds pictures; until then a static list is filled on first
// use and kept for later calls. The result is a reference, so callers don't own it.
const ImageList& TerminarzImages() {
  if (Panel* panel = Panel::Instance())
    if (const TerminarzPage* page = TerminarzPage::Of(*panel); page && page->ilTerminarz.Count() > 0)
      return page->ilTerminarz;
  static ImageList own;
  if (own.Count() == 0) FillSchedulerImages(own);
  return own;
}

namespace eventsgrid {

namespace {
// 14666413 as the program stores colours (red 173, green 202, blue 223).
const QColor kSeparatorColor(173, 202, 223);
}  // namespace

// Creates a missing item on demand, so callers can use the result without a null check. The grid
// owns the item.
QTableWidgetItem* Cell(QTableWidget* grid, int row, int column) {
  QTableWidgetItem* item = grid->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    grid->setItem(row, column, item);
  }
  return item;
}

// The new block starts at the old row count, which keeps the multiple-of-3 rule as long as rows
// are added and removed in threes. The id goes into column 1 of the header row, where BlockId
// looks for it.
int AppendBlock(QTableWidget* grid, qint64 id) {
  const int i = grid->rowCount();
  const int columns = grid->columnCount();
  grid->setRowCount(i + 3);
  Cell(grid, i, 0)->setText(QStringLiteral(" "));
  Cell(grid, i + 1, 0)->setText(QStringLiteral(" "));
  for (int column = 0; column < columns; ++column) {
    QTableWidgetItem* sep = Cell(grid, i + 2, column);
    sep->setText(QStringLiteral("_"));
    if (column < 2) sep->setBackground(kSeparatorColor);
    sep->setForeground(kSeparatorColor);
    sep->setFlags(Qt::ItemIsEnabled);
  }
  Cell(grid, i, 1)->setData(Qt::UserRole, id);
  // At 15 twips per pixel this gives 30 / 15 = 2 pixels; the lower bound keeps the line visible at
  // coarser scales.
  grid->setRowHeight(i + 2, qMax(1, vb::CInt(30 / ScreenTwipsPerPixelY)));
  // The picture cells of a block and its separator row are merged.
  grid->setSpan(i, 0, 2, 1);
  grid->setSpan(i + 2, 0, 1, columns);
  return i;
}

// Redraws an existing block in place, leaving its id and separator alone, so it serves both new
// and edited events. The row height is fixed here for the given width and doesn't follow later
// column changes.
void DrawBlock(QTableWidget* grid, int i, const QDateTime& data, const QString& text, int image,
               const QString& kind, int textWidthPx) {
  grid->setRowHeight(i + 1, EventTextRowHeight(grid, text, textWidthPx));
  const ImageList& images = TerminarzImages();
  const QIcon icon = image >= 1 ? QIcon(images.Picture(image)) : QIcon();
  for (int row : {i, i + 1}) {
    QTableWidgetItem* picture = Cell(grid, row, 0);
    picture->setIcon(icon);
    picture->setTextAlignment(Qt::AlignCenter);
  }
  QTableWidgetItem* header = Cell(grid, i, 1);
  QFont bold = grid->font();
  bold.setBold(true);
  header->setFont(bold);
  header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setText(kontrahenci::EventHeader(data, kind));
  QTableWidgetItem* description = Cell(grid, i + 1, 1);
  description->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
  description->setText(text);
}

// Integer division drops the position within the block: row 7 gives 7 / 3 * 3 = 6. With rows
// present but no current one, -1 is raised to 0 and the first block is meant.
int CurrentBlockRow(const QTableWidget* grid) {
  if (grid->rowCount() == 0) return -1;
  return (qMax(0, grid->currentRow()) / 3) * 3;
}

qint64 BlockId(const QTableWidget* grid, int headerRow) {
  const QTableWidgetItem* header = grid->item(headerRow, 1);
  return header ? header->data(Qt::UserRole).toLongLong() : 0;
}

// The database goes first, so a refused delete leaves the rows in place. The same index is then
// removed three times because the following rows move up after each removal.
void DeleteCurrentBlock(QTableWidget* grid) {
  if (grid->rowCount() == 0 || !CurrentDatabase) return;
  const int r = CurrentBlockRow(grid);
  kontrahenci::EventDeleted deleted;
  try {
    deleted = kontrahenci::DeleteEvent(*CurrentDatabase, BlockId(grid, r));
  } catch (const db::Error& e) {
    // Neither the event nor its twin went: the block stays.
    ShowDatabaseError(e);
    return;
  }
  grid->removeRow(r);
  grid->removeRow(r);
  if (grid->rowCount() == 1)
    grid->setRowCount(0);
  else
    grid->removeRow(r);
}

// Moves on one row in the direction of the scroll. From 0 to 1, setValue(2) fires the scroll
// signal and re-enters this function, which then sets 3 and stops there. lastTopRow must be stored
// before setValue, or the nested call would compare with an outdated position. At the end of the
// range setValue changes nothing, so the chain stops there too.
void SnapTopRow(QTableWidget* grid, int& lastTopRow) {
  QScrollBar* bar = grid->verticalScrollBar();
  const int top = bar->value();
  if (top % 3 != 0) {
    const int step = top > lastTopRow ? 1 : (top < lastTopRow ? -1 : 0);
    lastTopRow = top;
    if (step != 0) bar->setValue(top + step);
    return;
  }
  lastTopRow = top;
}

}  // namespace eventsgrid

// Measures through a one-pixel scratch image, because only a device context with the grid's font
// is needed and nothing is shown. At 15 twips per pixel, a text 26 pixels high gives 26 * 15 + 120
// = 510 twips, hence a row of 34 pixels.
int EventTextRowHeight(const QTableWidget* grid, const QString& text, int widthPx) {
  QImage surface(1, 1, QImage::Format_ARGB32);
  QPainter painter(&surface);
  DeviceContext dc(&painter);
  dc.SelectFont(grid->font());
  const float widthTwips = float(widthPx * ScreenTwipsPerPixelX);
  const float heightPx = TextEdit::MeasureTextHeight(
      &dc, text + QLatin1Char(' '), true, float(vb::RoundHalfEven(widthTwips / ScreenTwipsPerPixelX)));
  const double heightTwips = vb::RoundHalfEven(heightPx * ScreenTwipsPerPixelY + 120);
  // A drawn text's height in pixels, halves to even: no number read from
  // the text, so no reader of numbers (CInt) takes it.
  return int(vb::RoundHalfEven(heightTwips / ScreenTwipsPerPixelY));
}

Kontrahenci_events::Kontrahenci_events(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Kontrahenci_events"));
  setWindowTitle(QStringLiteral("Kontrahent - zdarzenie"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  SSTab1 = new QTabWidget(this);
  auto* page = new QWidget;
  SSTab1->addTab(page, QStringLiteral("Ogólne"));
  auto* grid = new QGridLayout(page);
  poleData = new QDateTimeEdit(page);
  poleData->setObjectName(QStringLiteral("poleData"));
  poleData->setDisplayFormat(QStringLiteral("dd MMMM yyyy, HH:mm"));
  poleData->setCalendarPopup(true);
  Combo1 = new QComboBox(page);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setEditable(true);
  Combo1->setInsertPolicy(QComboBox::NoInsert);
  Combo1->lineEdit()->setMaxLength(50);
  poletxt0 = new QPlainTextEdit(page);
  poletxt0->setObjectName(QStringLiteral("poletxt0"));
  poletxt0->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  poletxt0->setTabChangesFocus(true);
  poletxt0->setMinimumSize(300, 90);
  poleRysunek = new QComboBox(page);
  poleRysunek->setObjectName(QStringLiteral("poleRysunek"));
  Check1 = new QCheckBox(QStringLiteral("Zapisz również jako plan terminarza"), page);
  Check1->setObjectName(QStringLiteral("Check1"));
  grid->addWidget(new QLabel(QStringLiteral("Data:"), page), 0, 0);
  grid->addWidget(poleData, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Rodzaj zdarzenia:"), page), 1, 0);
  grid->addWidget(Combo1, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Opis:"), page), 2, 0, Qt::AlignTop);
  grid->addWidget(poletxt0, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Rysunek:"), page), 3, 0);
  grid->addWidget(poleRysunek, 3, 1);
  grid->addWidget(Check1, 4, 1);
  // Both buttons are still null up to this call, so their Click signals can be connected only
  // after it.
  LayOutEditorDialog(this, SSTab1, ButtonSave, ButtonClose);

  connect(ButtonSave, &BlueCommand::Click, this, &Kontrahenci_events::ButtonSave_Click);
  connect(ButtonClose, &BlueCommand::Click, this, &Kontrahenci_events::ButtonClose_Click);
  Form_Load();
  dialogs::CenterOnScreen(this);
}

void Kontrahenci_events::Form_Load() {
  SetFlatBorders(this, QStringLiteral("TextBox"));
  SetFlatBorders(this, QStringLiteral("DTPicker"));
  Combo1->addItems(kontrahenci::EventKinds());
  Check1->setChecked(false);
}

// "(Brak)" takes entry 0, which makes the combo index equal to the picture number: entry 3 is
// picture 3. Loading, saving and drawing all use the index this way without converting it.
void Kontrahenci_events::FillPictures() {
  poleRysunek->clear();
  poleRysunek->addItem(QStringLiteral("(Brak)"));
  const ImageList& images = TerminarzImages();
  for (int n = 1; n <= images.Count(); ++n)
    poleRysunek->addItem(QIcon(images.Picture(n)), kTerminarzTags.value(n - 1));
}

// Clears what an earlier load may have left, including the twin id, so that a save adds a new
// event. Seconds are dropped from the current time because the date box doesn't show them.
void Kontrahenci_events::PrepareNew(const QString& ParentId) {
  FillPictures();
  Combo1->setCurrentIndex(0);
  Combo1->setEditText(Combo1->itemText(0));
  const QDateTime now = platform::Now();
  poleData->setDateTime(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())));
  poletxt0->clear();
  poleRysunek->setCurrentIndex(0);
  eventId_.clear();
  parentId_ = ParentId;
  twinId_ = 0;
  odczyt_ = recordmark::Mark(recordmark::New{});
}

void Kontrahenci_events::GetInfo(const QString& Id) {
  FillPictures();
  if (!CurrentDatabase || !CurrentDatabase->IsOpen()) return;
  try {
    // The mark has to come before the reads: a change made between a read and a later mark would
    // go unnoticed when saving.
    odczyt_ = recordmark::Take(*CurrentDatabase);
    const std::optional<qint64> id = kontrahenci::IdFromText(Id);
    const std::optional<kontrahenci::EventRecord> event =
        id ? kontrahenci::ReadEvent(*CurrentDatabase, *id) : std::nullopt;
    if (event) {
      Combo1->setEditText(event->rodzaj);
      poleData->setDateTime(event->data);
      poletxt0->setPlainText(event->tresc);
      const int entry = int(event->img);
      // A stored picture number outside the combo's entries falls back to "(Brak)", and saving
      // then writes 0 for it.
      poleRysunek->setCurrentIndex(entry >= 0 && entry < poleRysunek->count() ? entry : 0);
      eventId_ = Id;
      parentId_ = event->parent;
    }
    // The twin is matched by its values, not by a stored link, so the lookup must wait until the
    // widgets hold the event. The id found is kept because unticking the box later deletes that
    // twin.
    kontrahenci::EventRecord shown;
    shown.parent = parentId_;
    shown.rodzaj = Combo1->currentText();
    shown.tresc = poletxt0->toPlainText();
    shown.data = poleData->dateTime();
    twinId_ = kontrahenci::FindTwin(*CurrentDatabase, shown);
    Check1->setChecked(twinId_ != 0);
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
  }
}

// Each refusal returns without closing the dialog, so the typed values stay for another try;
// accept() is reached only after a stored save.
void Kontrahenci_events::ButtonSave_Click() {
  const QString tresc = poletxt0->toPlainText();
  if (tresc.isEmpty()) {
    vb::MsgBox(QStringLiteral("Nie wypełniono wymaganych pól!"), vb::vbExclamation);
    return;
  }
  if (!CurrentDatabase || !CurrentDatabase->IsOpen()) return;
  // The mark is the read's, given inside the try below: a stored event
  // shown without it is refused there.
  kontrahenci::EventSave save(recordmark::Mark(recordmark::New{}));
  save.event.id = kontrahenci::IdFromText(eventId_).value_or(0);
  save.event.parent = parentId_;
  save.event.rodzaj = Combo1->currentText();
  save.event.tresc = tresc;
  save.event.data = poleData->dateTime();
  save.pictureEntry = qMax(0, poleRysunek->currentIndex());
  save.twin = Check1->isChecked();
  save.twinId = twinId_;
  kontrahenci::EventSaved saved;
  try {
    save.odczyt = odczyt_.ForSaveOf(save.event.id == 0, recordmark::DataTexts());
    if (save.twin) {
      const int max = kontrahenci::TwinTresciMax(*CurrentDatabase);
      // The limit matters only when a twin is written, and 0 means no limit. With a limit of 255,
      // a description of 300 characters stops here before anything is written.
      if (max > 0 && tresc.size() > max) {
        vb::MsgBox(QStringLiteral("Opis zapisywany również jako plan terminarza może mieć najwyżej %1 znaków "
                                  "(wpisano %2).")
                       .arg(max)
                       .arg(tresc.size()),
                   vb::vbExclamation);
        return;
      }
    }
    saved = kontrahenci::SaveEvent(*CurrentDatabase, save);
  } catch (const db::Error& e) {
    if (e.Number() == db::errChangedMeanwhile)
      vb::MsgBox(e.Description(), vb::vbExclamation);
    else
      ShowDatabaseError(e);
    return;
  }
  if (!saved.stored) {
    vb::MsgBox(QStringLiteral("To zdarzenie nie istnieje już w bazie danych."), vb::vbExclamation);
    return;
  }

  // The block is drawn only now that the event and its twin are stored.
  const bool nowe = save.event.id == 0;
  // Opened from a contractor's editor, the event is drawn in its grid.
  if (auto* editor = qobject_cast<Kontrahenci*>(parent())) {
    // -1 asks for a new block. An edited event is drawn over the editor's current block with no
    // comparison of ids, so the current row must still be in the block that was opened.
    int i = nowe ? -1 : editor->CurrentBlockRow();
    editor->EventsEdit(i, save.event.data, tresc, save.pictureEntry, saved.id, save.event.rodzaj);
    if (editor->EventsGrid->currentRow() >= 0)
      editor->EventsGrid->setCurrentCell(editor->EventsGrid->currentRow(), 0);
    if (saved.twinChanged) editor->ChangeTerminarz = true;
  }
  accept();
}

void Kontrahenci_events::ButtonClose_Click() { reject(); }

// EditorDialogKey has the first say and is told whether the multi-line description has the focus;
// keys it doesn't take go on to QDialog.
void Kontrahenci_events::keyPressEvent(QKeyEvent* event) {
  if (!EditorDialogKey(event, ButtonSave, ButtonClose, poletxt0->hasFocus())) QDialog::keyPressEvent(event);
}
