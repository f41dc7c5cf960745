/*
 * Edits the settings of a label sheet: rows, columns, margins, the positions to print on, the
 * label text and its font. The constructor loads them from the panel, and only ButtonOK_Click
 * writes them back, after every check has passed. A preset format fills the count and margin
 * boxes, while typing in a box switches the list to the own format. RedrawGrid sizes the position
 * grid from the count boxes, so it must follow any change of them. SuppressToggle keeps such
 * code-made changes from flipping cells, and filling_ keeps them from counting as the user's
 * edits.
 */
#include "settings/etykiety_opcje.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "controls/bluecommand.h"
#include "controls/dcstyles.h"
#include "controls/kat.h"
#include "controls/numberbox.h"
#include "invoices/wizard_controls.h"
#include "mainwindow/panel.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "settings/blocktext.h"
#include "settings/etykiety_opcje_data.h"
#include "shared/eventhook.h"
#include "shared/files.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace {

// &H0080C0FF&: red 255, green 192, blue 128.
const QColor kMarked(255, 192, 128);
// The one colour that means "do not print here". Marked compares against it, so a cell with any
// other background, or with no item at all, counts as chosen.
const QColor kUnmarked(255, 255, 255);

using wizardctl::Caption;

// The most rows or columns a sheet takes: the count is an Integer.
constexpr double kMostCells = 32767;

// A count box's whole number, 0 while it holds none the box takes.
int WholeCount(const NumberBox* box) { return int(box->Number().value_or(0)); }

}  // namespace

EtykietyOpcje::EtykietyOpcje(Panel& panel, QWidget* parent) : QDialog(parent), panel_(panel) {
  setObjectName(QStringLiteral("EtykietyOpcje"));
  setWindowTitle(QStringLiteral("Etykiety - ustawienia"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(440, 330);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  SSTab1->setGeometry(8, 8, 424, 280);
  auto* ogolne = new QWidget;
  auto* uklad = new QWidget;
  auto* marginesy = new QWidget;
  SSTab1->addTab(ogolne, QStringLiteral("Ogólne"));
  SSTab1->addTab(uklad, QStringLiteral("Układ tekstu"));
  SSTab1->addTab(marginesy, QStringLiteral("Marginesy"));

  // Creates the entry box of a given index and files it twice: in EtykietyTxt under the index
  // itself, and in the typed array of its group. Indexes 0 and 1 are the counts, 2 to 5 the
  // margins (left, right, top, bottom) and 6 to 8 the block's width, height and label count.
  // Loading and saving rely on this order, so index 4, for example, is margins_[2], the top
  // margin.
  auto box = [this](QWidget* parent, int index, int x, int y, int w) {
    QLineEdit* entry = nullptr;
    if (index <= 1) {
      auto* count = new NumberBox(parent);
      count->SetField(index == 0 ? QStringLiteral("Ilość wierszy") : QStringLiteral("Ilość kolumn"),
                      NumberBox::Kind::Counter);
      count->SetHighest(kMostCells);
      counts_[size_t(index)] = count;
      entry = count;
    } else if (index <= 5) {
      // A margin in millimetres, within the sheet.
      static const char* const names[4] = {"Lewy", "Prawy", "Górny", "Dolny"};
      auto* margin = new NumberBox(parent);
      margin->SetField(QString::fromUtf8(names[index - 2]), NumberBox::Kind::Amount);
      // Indexes 2 and 3 are the horizontal margins, bounded by the sheet's width; 4 and 5 are
      // bounded by its height.
      margin->SetHighest(index <= 3 ? etykiety::kSheetWidth : etykiety::kSheetHeight);
      margins_[size_t(index - 2)] = margin;
      entry = margin;
    } else if (index <= 8) {
      // The block's width and height in millimetres and its count of labels,
      // which "Zachowaj" checks by its own rules.
      static const char* const names[3] = {"Szerokość", "Wysokość", "Ilość"};
      auto* size = new NumberBox(parent);
      size->SetField(QString::fromUtf8(names[index - 6]), NumberBox::Kind::Signed);
      block_[size_t(index - 6)] = size;
      entry = size;
    } else {
      entry = new QLineEdit(parent);
    }
    entry->setObjectName(QStringLiteral("EtykietyTxt%1").arg(index));
    entry->setGeometry(x, y, w, 21);
    EtykietyTxt[size_t(index)] = entry;
    return entry;
  };
  Frame1 = new QGroupBox(QStringLiteral("Format etykiet"), ogolne);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setGeometry(8, 8, 220, 130);
  EtykietyList = new QComboBox(Frame1);
  EtykietyList->setObjectName(QStringLiteral("EtykietyList"));
  EtykietyList->setGeometry(8, 22, 204, 21);
  Caption(Frame1, QStringLiteral("Ilość wierszy:"), 8, 56, 110);
  box(Frame1, 0, 120, 56, 92);
  Caption(Frame1, QStringLiteral("Ilość kolumn:"), 8, 84, 110);
  box(Frame1, 1, 120, 84, 92);

  Frame2 = new QGroupBox(QStringLiteral("Rozmiar bloku"), ogolne);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  Frame2->setGeometry(8, 8, 220, 230);
  QFont small(QStringLiteral("Tahoma"));
  small.setPointSizeF(6.75);
  auto* note =
      new QLabel(QStringLiteral("Program sam obliczy liczbę kolumn i wierszy oraz marginesy"), Frame2);
  note->setFont(small);
  note->setWordWrap(true);
  note->setGeometry(8, 18, 204, 30);
  Caption(Frame2, QStringLiteral("Szerokość (mm):"), 8, 52, 110);
  box(Frame2, 6, 120, 52, 92);
  Caption(Frame2, QStringLiteral("Wysokość (mm):"), 8, 80, 110);
  box(Frame2, 7, 120, 80, 92);
  chkOgranicz = new QCheckBox(QStringLiteral("Ustalona liczba pól:"), Frame2);
  chkOgranicz->setObjectName(QStringLiteral("chkOgranicz"));
  chkOgranicz->setGeometry(8, 108, 140, 21);
  box(Frame2, 8, 150, 108, 62);
  ButtonCustomCancel = new BlueCommand(QStringLiteral("Anuluj"), Frame2);
  ButtonCustomCancel->setObjectName(QStringLiteral("ButtonCustomCancel"));
  ButtonCustomCancel->setGeometry(24, 196, 90, 23);
  ButtonCustomSave = new BlueCommand(QStringLiteral("Zachowaj"), Frame2);
  ButtonCustomSave->setObjectName(QStringLiteral("ButtonCustomSave"));
  ButtonCustomSave->setGeometry(122, 196, 90, 23);
  // Frame2 lies at the same place as Frame1, so just one of them may be visible; ButtonUstaw_Click
  // and ButtonCustomCancel_Click swap them.
  Frame2->hide();

  auto* frame3 = new QGroupBox(QStringLiteral("Drukuj tylko na polach:"), ogolne);
  frame3->setObjectName(QStringLiteral("Frame3"));
  frame3->setGeometry(236, 8, 172, 230);
  EtykietyPola = new QTableWidget(frame3);
  EtykietyPola->setObjectName(QStringLiteral("EtykietyPola"));
  EtykietyPola->horizontalHeader()->hide();
  EtykietyPola->verticalHeader()->hide();
  EtykietyPola->setEditTriggers(QAbstractItemView::NoEditTriggers);
  EtykietyPola->setSelectionMode(QAbstractItemView::NoSelection);
  EtykietyPola->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  EtykietyPola->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  EtykietyPola->horizontalHeader()->setMinimumSectionSize(1);
  EtykietyPola->verticalHeader()->setMinimumSectionSize(1);
  // 2235 × 2655 twips.
  EtykietyPola->setGeometry(12, 22, 149, 177);
  QPalette grid = EtykietyPola->palette();
  // Cells without an item show the base colour, so they look chosen, just as Marked reports them.
  grid.setColor(QPalette::Base, kMarked);
  EtykietyPola->setPalette(grid);

  Text1 = new QPlainTextEdit(uklad);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setTabChangesFocus(true);
  Text1->setGeometry(8, 8, 230, 170);
  ButtonWstaw = new BlueCommand(QStringLiteral("◄"), uklad);
  ButtonWstaw->setObjectName(QStringLiteral("ButtonWstaw"));
  ButtonWstaw->setGeometry(244, 80, 24, 23);
  List1 = new QListWidget(uklad);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setGeometry(274, 8, 134, 170);
  auto* rule = new QFrame(uklad);
  rule->setFrameShape(QFrame::HLine);
  rule->setGeometry(8, 186, 400, 2);
  Caption(uklad, QStringLiteral("Czcionka:"), 8, 200, 70);
  Text2 = new QLineEdit(uklad);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setReadOnly(true);
  Text2->setGeometry(80, 200, 290, 21);
  BlueCommand1 = new BlueCommand(QStringLiteral("..."), uklad);
  BlueCommand1->setObjectName(QStringLiteral("BlueCommand1"));
  BlueCommand1->setGeometry(376, 199, 32, 23);

  QFont bold = font();
  bold.setBold(true);
  Caption(marginesy, QStringLiteral("Marginesy poziome:"), 8, 8, 200)->setFont(bold);
  Caption(marginesy, QStringLiteral("Lewy:"), 24, 34, 60);
  box(marginesy, 2, 90, 34, 80)->setAlignment(Qt::AlignRight);
  Caption(marginesy, QStringLiteral("mm"), 176, 34, 30);
  Caption(marginesy, QStringLiteral("Prawy:"), 24, 60, 60);
  box(marginesy, 3, 90, 60, 80)->setAlignment(Qt::AlignRight);
  Caption(marginesy, QStringLiteral("mm"), 176, 60, 30);
  Caption(marginesy, QStringLiteral("Marginesy pionowe:"), 8, 96, 200)->setFont(bold);
  Caption(marginesy, QStringLiteral("Górny:"), 24, 122, 60);
  box(marginesy, 4, 90, 122, 80)->setAlignment(Qt::AlignRight);
  Caption(marginesy, QStringLiteral("mm"), 176, 122, 30);
  Caption(marginesy, QStringLiteral("Dolny:"), 24, 148, 60);
  box(marginesy, 5, 90, 148, 80)->setAlignment(Qt::AlignRight);
  Caption(marginesy, QStringLiteral("mm"), 176, 148, 30);

  ButtonUstaw = new BlueCommand(QStringLiteral("Ustaw na podstawie rozmiaru bloku"), this);
  ButtonUstaw->setObjectName(QStringLiteral("ButtonUstaw"));
  ButtonUstaw->setGeometry(8, 298, 200, 23);
  StdFont buttonFont = ButtonUstaw->Font();
  buttonFont.Name = QStringLiteral("Tahoma");
  buttonFont.Size = 6.75;
  ButtonUstaw->SetFont(buttonFont);
  ButtonOK = new BlueCommand(QStringLiteral("Ustaw"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setGeometry(264, 298, 81, 23);
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  ButtonClose->setGeometry(351, 298, 81, 23);
  SetDefault(ButtonOK);

  for (QWidget* w : std::initializer_list<QWidget*>{EtykietyPola, EtykietyList, Text1, List1})
    SetFlatBorder(w);

  // ---- load ----
  kontrahenci_ = KatNodes::Key(panel_.KatMain ? panel_.KatMain->SelectedItem() : nullptr) !=
                 QLatin1String("etykiety_towar");
  SuppressToggle = false;
  EtykietyList->addItems(etykiety::FormatCaptions());
  filling_ = true;
  // In the panel -1 stands for the own format, whose counts and margins are kept there. For a
  // preset they are read from the format table instead, and a number outside the presets falls
  // back to the first one.
  if (panel_.EtykietyFormat == -1) {
    EtykietyTxt[0]->setText(QString::number(panel_.EtykietyRows));
    EtykietyTxt[1]->setText(QString::number(panel_.EtykietyCols));
    const float margins[4] = {panel_.EtykietyMarginLeft, panel_.EtykietyMarginRight, panel_.EtykietyMarginTop,
                              panel_.EtykietyMarginBottom};
    for (int i = 0; i < 4; ++i) EtykietyTxt[size_t(2 + i)]->setText(vb::CStrSingle(margins[i]));
    EtykietyList->setCurrentIndex(etykiety::kOwnFormat);
    RedrawGrid();
  } else {
    const int format = panel_.EtykietyFormat >= 0 && panel_.EtykietyFormat < etykiety::kOwnFormat
                           ? panel_.EtykietyFormat
                           : 0;
    EtykietyList->setCurrentIndex(format);
    EtykietyList_Click();
  }
  // The dialog works on a copy, so a font picked here reaches the panel only through "Ustaw".
  LabelFont = panel_.EtykietyFont ? *panel_.EtykietyFont : QFont(QStringLiteral("Tahoma"), 8);
  ShowFont();
  // The text comes from the first source that has one: the panel, then the saved option (only when
  // kontrahenci_ is set), then the built-in text for the kind of label.
  QString uklad_text = panel_.EtykietyUklad;
  if (uklad_text.isEmpty()) {
    const QString stored = kontrahenci_ && AppOptions
                               ? AppOptions->GetOption(QStringLiteral("etykiety_kontrahenci"))
                               : QString();
    uklad_text = stored.isEmpty() ? etykiety::BuiltInText(kontrahenci_) : stored;
  }
  Text1->setPlainText(blocktext::ToBox(uklad_text));
  if (EtykietyList->currentIndex() != etykiety::kOwnFormat) EtykietyList_Click();
  // With no positions kept, the cells stay without items and so all count as chosen.
  if (!panel_.EtykietyWhere.isEmpty()) {
    SuppressToggle = true;
    // Positions are numbered from 1, row by row: with 3 columns, row 1 and column 2 give 1 + 2 + 1
    // * 3 = 6. The grid must already have its final size, as the column count is part of the
    // number.
    for (int r = 0; r < EtykietyPola->rowCount(); ++r)
      for (int c = 0; c < EtykietyPola->columnCount(); ++c)
        SetCell(r, c,
                etykiety::PositionChosen(panel_.EtykietyWhere, 1 + c + r * EtykietyPola->columnCount()));
    SuppressToggle = false;
  }
  List1->addItems(etykiety::FieldNames(kontrahenci_));
  List1->setCurrentRow(0);
  // Matches the unticked box; from here on the toggled handler keeps the two in step.
  EtykietyTxt[8]->setEnabled(false);
  filling_ = false;

  // ---- handlers ----
  connect(EtykietyList, &QComboBox::activated, this, Guarded(this, &EtykietyOpcje::EtykietyList_Click));
  // The handlers are connected after loading, so nothing set above could trigger them.
  for (int i = 0; i < 9; ++i) {
    QLineEdit* entry = EtykietyTxt[size_t(i)];
    // textEdited reports typing but not setText, so values filled in by code do not switch the
    // format. The block boxes are included: typing a block size selects the own format too.
    connect(entry, &QLineEdit::textEdited, this, [this] { ChooseOwn(); });
    // The selection is queued because a mouse press that gives the focus places the caret
    // afterwards and would undo it. Only the two count boxes get a handler for losing the focus;
    // the condition also keeps counts_ from being indexed beyond 1.
    OnFocus(
        entry,
        [entry] {
          QMetaObject::invokeMethod(
              entry, [entry] { entry->selectAll(); }, Qt::QueuedConnection);
        },
        i <= 1 ? std::function<void()>([this, count = counts_[size_t(i)]] {
          // A box left holding no number holds 2; a number it does not
          // take stays as typed, for "Ustaw" to name.
          if (!count->Spelled()) count->setText(QStringLiteral("2"));
          RedrawGrid();
        })
               : std::function<void()>());
  }
  // A cell flips when it becomes the current one, by the mouse or by the arrow keys. Code that
  // moves the current cell therefore has to set SuppressToggle first.
  connect(EtykietyPola, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
    if (SuppressToggle || row < 0 || col < 0) return;
    SetCell(row, col, !Marked(row, col));
  });
  connect(chkOgranicz, &QCheckBox::toggled, this, [this](bool on) {
    EtykietyTxt[8]->setEnabled(on);
    if (on) EtykietyTxt[8]->setFocus();
  });
  // Enter starts a new line in the text box, so "Ustaw" is not shown as the default button while
  // the focus is there.
  OnFocus(
      Text1, [this] { ButtonOK->SetDisplayAsDefault(false); },
      [this] { ButtonOK->SetDisplayAsDefault(true); });
  connect(ButtonUstaw, &BlueCommand::Click, this, Guarded(this, &EtykietyOpcje::ButtonUstaw_Click));
  connect(ButtonCustomCancel, &BlueCommand::Click, this,
          Guarded(this, &EtykietyOpcje::ButtonCustomCancel_Click));
  connect(ButtonCustomSave, &BlueCommand::Click, this, Guarded(this, &EtykietyOpcje::ButtonCustomSave_Click));
  connect(ButtonWstaw, &BlueCommand::Click, this, Guarded(this, &EtykietyOpcje::ButtonWstaw_Click));
  connect(List1, &QListWidget::itemDoubleClicked, this, Guarded(this, &EtykietyOpcje::ButtonWstaw_Click));
  connect(BlueCommand1, &BlueCommand::Click, this, Guarded(this, &EtykietyOpcje::BlueCommand1_Click));
  connect(ButtonOK, &BlueCommand::Click, this, Guarded(this, &EtykietyOpcje::ButtonOK_Click));
  // Closing this way leaves the panel's settings as they were.
  connect(ButtonClose, &BlueCommand::Click, this, [this] { reject(); });
}

// Escape is routed through the close button, so it takes the same path as pressing that button
// instead of the dialog's built-in handling.
void EtykietyOpcje::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    ButtonClose->AccessKeyPress();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Both buttons are set on each call, so the previous default is cleared when the other one takes
// over.
void EtykietyOpcje::SetDefault(BlueCommand* button) {
  ButtonOK->SetDisplayAsDefault(button == ButtonOK);
  ButtonCustomSave->SetDisplayAsDefault(button == ButtonCustomSave);
}

// Changing the index in code does not emit activated, so EtykietyList_Click does not run and the
// value being typed is not overwritten by a preset.
void EtykietyOpcje::ChooseOwn() {
  if (filling_) return;
  if (EtykietyList->currentIndex() != etykiety::kOwnFormat)
    EtykietyList->setCurrentIndex(etykiety::kOwnFormat);
}

bool EtykietyOpcje::Marked(int row, int col) const {
  const QTableWidgetItem* item = EtykietyPola->item(row, col);
  return !item || item->background().color() != kUnmarked;
}

void EtykietyOpcje::SetCell(int row, int col, bool marked) {
  QTableWidgetItem* item = EtykietyPola->item(row, col);
  // Items are created on first use and belong to the table, which deletes them when their row or
  // column is removed.
  if (!item) {
    item = new QTableWidgetItem;
    EtykietyPola->setItem(row, col, item);
  }
  item->setBackground(marked ? kMarked : kUnmarked);
}

void EtykietyOpcje::EtykietyList_Click() {
  const int index = EtykietyList->currentIndex();
  // The own format has no table entry; choosing it keeps the numbers now in the boxes as the
  // starting point.
  if (index < 0 || index >= etykiety::kOwnFormat) return;
  const etykiety::Sheet sheet = etykiety::ParseFormat(etykiety::SheetFormats()[index]);
  // The earlier value is restored at the end because the constructor calls this while it is still
  // filling the boxes itself.
  const bool was = filling_;
  filling_ = true;
  EtykietyTxt[0]->setText(QString::number(sheet.rows));
  EtykietyTxt[1]->setText(QString::number(sheet.cols));
  for (int i = 0; i < 4; ++i) EtykietyTxt[size_t(2 + i)]->setText(sheet.margins[size_t(i)]);
  filling_ = was;
  RedrawGrid();
}

// Resizes the grid to the count boxes, with 0 for a count the box does not take. Cells that remain
// keep their marks, removed ones lose theirs, and new ones have no item and so start as chosen.
void EtykietyOpcje::RedrawGrid() {
  const int rows = WholeCount(counts_[0]);
  const int cols = WholeCount(counts_[1]);
  const bool was = SuppressToggle;
  // Removing rows and setting the current cell both change the current cell, which would otherwise
  // flip a mark.
  SuppressToggle = true;
  EtykietyPola->setRowCount(rows);
  EtykietyPola->setColumnCount(cols);
  const QRect area = EtykietyPola->viewport()->rect();
  // The columns share the visible width: 147 pixels and 3 columns give 49 each. With 200 columns
  // the division gives 0, so 1 pixel is the floor. With no columns the loop does not run, so
  // nothing is divided by zero; the rows work the same way.
  for (int c = 0; c < cols; ++c) EtykietyPola->setColumnWidth(c, std::max(1, area.width() / cols));
  for (int r = 0; r < rows; ++r) EtykietyPola->setRowHeight(r, std::max(1, area.height() / rows));
  if (rows > 0 && cols > 0 && EtykietyPola->currentRow() < 0) EtykietyPola->setCurrentCell(0, 0);
  SuppressToggle = was;
}

void EtykietyOpcje::ButtonUstaw_Click() {
  Frame1->hide();
  Frame2->show();
  // Disabled while the block frame is open; ButtonCustomCancel_Click enables it again, for saving
  // as well as for cancelling.
  ButtonUstaw->setEnabled(false);
  SetDefault(ButtonCustomSave);
  EtykietyTxt[6]->setFocus();
}

void EtykietyOpcje::ButtonCustomCancel_Click() {
  Frame1->show();
  Frame2->hide();
  ButtonUstaw->setEnabled(true);
  SetDefault(ButtonOK);
}

void EtykietyOpcje::ButtonCustomSave_Click() {
  // The label count is passed even when its box is unticked; the flag beside it tells ComputeBlock
  // whether a fixed number was asked for.
  const etykiety::Block block = etykiety::ComputeBlock(block_[0]->Spelled(), block_[1]->Spelled(),
                                                       chkOgranicz->isChecked(), block_[2]->Spelled());
  // On a refusal the block frame stays open with the typed values, and neither the counts nor the
  // margins have been touched.
  if (!block.message.isEmpty()) {
    vb::MsgBox(block.message, vb::vbExclamation);
    return;
  }
  filling_ = true;
  // Selecting the own format does not run EtykietyList_Click, so the computed numbers written next
  // stay in place.
  EtykietyList->setCurrentIndex(etykiety::kOwnFormat);
  EtykietyTxt[0]->setText(QString::number(block.rows));
  EtykietyTxt[1]->setText(QString::number(block.cols));
  for (int i = 0; i < 4; ++i) EtykietyTxt[size_t(2 + i)]->setText(block.margins[size_t(i)]);
  filling_ = false;
  ButtonCustomCancel_Click();
  // The grid is drawn last because it reads the counts just written into the boxes.
  RedrawGrid();
}

void EtykietyOpcje::ButtonWstaw_Click() {
  const QListWidgetItem* item = List1->currentItem();
  if (!item) return;
  blocktext::InsertField(Text1, item->text());
}

void EtykietyOpcje::BlueCommand1_Click() {
  // A cancelled dialog returns no font, and the current one stays.
  if (const std::optional<QFont> chosen = ChooseFontDialog(LabelFont, this)) LabelFont = *chosen;
  ShowFont();
}

void EtykietyOpcje::ShowFont() {
  Text2->setText(LabelFont.family() + QStringLiteral(" (") + vb::CStrSingle(float(LabelFont.pointSizeF())) +
                 QStringLiteral(")"));
}

// Validates in stages and returns at the first failure, so the panel receives either a complete
// set of settings or nothing.
void EtykietyOpcje::ButtonOK_Click() {
  // The rows and columns are whole numbers the sheet takes, the grid drawn
  // from them.
  std::array<qint64, 2> counts{};
  for (size_t i : {size_t(0), size_t(1)}) {
    const std::optional<qint64> count = counts_[i]->TakeCounter();
    if (!count) return;
    counts[i] = *count;
  }
  // Leaving a count box normally redraws the grid, but this handler does not rely on that having
  // happened. The marks read next must have exactly rows * cols entries.
  RedrawGrid();
  std::vector<bool> marked;
  // Row by row, the same order in which the constructor numbers the positions when it restores
  // them.
  for (int r = 0; r < EtykietyPola->rowCount(); ++r)
    for (int c = 0; c < EtykietyPola->columnCount(); ++c) marked.push_back(Marked(r, c));
  const std::array<std::optional<double>, 4> margins = {margins_[0]->Spelled(), margins_[1]->Spelled(),
                                                        margins_[2]->Spelled(), margins_[3]->Spelled()};
  // Whether at least one position is chosen; CheckSettings receives it along with the numbers.
  const bool any = std::find(marked.begin(), marked.end(), true) != marked.end();
  const QString refusal = etykiety::CheckSettings(counts_[0]->Spelled(), counts_[1]->Spelled(), margins, any);
  if (!refusal.isEmpty()) {
    vb::MsgBox(refusal, vb::vbExclamation);
    return;
  }
  // Numbers not below 0, as the check said; and within the sheet.
  std::array<float, 4> mm{};
  for (size_t i = 0; i < mm.size(); ++i) {
    const std::optional<double> margin = margins_[i]->Take();
    if (!margin) return;
    mm[i] = float(*margin);
  }
  SuppressToggle = true;
  const int index = EtykietyList->currentIndex();
  // The reverse of loading: the own format's list index becomes -1, and presets keep their index.
  panel_.EtykietyFormat = index == etykiety::kOwnFormat ? -1 : index;
  const QString text = blocktext::FromBox(Text1->toPlainText());
  const bool kontrahenci = KatNodes::Key(panel_.KatMain ? panel_.KatMain->SelectedItem() : nullptr) !=
                           QLatin1String("etykiety_towar");
  // The text is also saved as an option, which the constructor reads when the panel holds no text.
  // For the key "etykiety_towar" it is kept in the panel alone.
  if (kontrahenci && AppOptions) AppOptions->SetOption(QStringLiteral("etykiety_kontrahenci"), text);
  panel_.EtykietyRows = int(counts[0]);
  panel_.EtykietyCols = int(counts[1]);
  panel_.EtykietyWhere = etykiety::PositionText(marked);
  panel_.EtykietyUklad = text;
  // The panel owns its font through a pointer, so it gets a new copy that outlives this dialog.
  panel_.EtykietyFont = std::make_unique<QFont>(LabelFont);
  // The targets follow the order of margins_: left, right, top, bottom. A different order here
  // would swap margins silently.
  float* targets[4] = {&panel_.EtykietyMarginLeft, &panel_.EtykietyMarginRight, &panel_.EtykietyMarginTop,
                       &panel_.EtykietyMarginBottom};
  for (size_t i = 0; i < mm.size(); ++i) *targets[i] = mm[i];
  accept();
}

void ShowEtykietyOpcje(Panel& panel) {
  // The dialog lives on the stack, so it is gone when this returns; the results remain in the
  // panel.
  EtykietyOpcje window(panel, &panel);
  ShowModal(window);
}
