#pragma once
// "Kontrahent - zdarzenie": adds or edits one dated event of a contractor and
// keeps, on request, its twin entry in the scheduler. The save writes both in
// one transaction and then draws the event into the open contractor
// editor's grid; the events window follows the change notice it sends.
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QString>

#include "shared/recordmark.h"

// The width of the picture column of the two grids that show events: the
// contractor editor's and the events window's.
inline constexpr int kEventsPictureColumnWidth = 24;

class BlueCommand;
class ImageList;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;

// The grids of events: the contractor editor's (two columns) and the list
// of all contractors' (three). Each event is a block of three rows from a
// row divisible by 3: the header (picture, date and kind; its column 1
// holds the event id), the description and a thin separator.
namespace eventsgrid {

QTableWidgetItem* Cell(QTableWidget* grid, int row, int column);
// Appends an empty block for the event `id`; returns its header row.
int AppendBlock(QTableWidget* grid, qint64 id);
// Draws the picture (none below 1), the header and the description of the
// block at `i`; the description row fits the text word-wrapped at
// `textWidthPx`.
void DrawBlock(QTableWidget* grid, int i, const QDateTime& data, const QString& text, int image,
               const QString& kind, int textWidthPx);
// The header row of the block holding the current row; -1 in an empty grid.
int CurrentBlockRow(const QTableWidget* grid);
qint64 BlockId(const QTableWidget* grid, int headerRow);
// The current block's event deleted with its scheduler twin (one
// transaction; the day planner follows) and its rows removed. Nothing in an
// empty grid; a failure shows the error box and keeps the block.
void DeleteCurrentBlock(QTableWidget* grid);
// The scroll handler: the top row comes to rest on a block's first row.
void SnapTopRow(QTableWidget* grid, int& lastTopRow);

}  // namespace eventsgrid

// The height in pixels of an event's text row in a grid of events: the text
// and one blank word-wrapped at `widthPx` in the grid's font, plus 120 twips.
int EventTextRowHeight(const QTableWidget* grid, const QString& text, int widthPx);

// The scheduler pictures: the scheduler page's ilTerminarz, or the same
// pictures drawn here while no main window is loaded.
const ImageList& TerminarzImages();

class Kontrahenci_events : public QDialog {
  Q_OBJECT
 public:
  explicit Kontrahenci_events(QWidget* parent = nullptr);

  void PrepareNew(const QString& ParentId);
  void GetInfo(const QString& Id);

  QTabWidget* SSTab1 = nullptr;
  QDateTimeEdit* poleData = nullptr;   // "Data:"
  QComboBox* Combo1 = nullptr;         // "Rodzaj zdarzenia:", at most 50 characters
  QPlainTextEdit* poletxt0 = nullptr;  // "Opis:"
  QComboBox* poleRysunek = nullptr;    // "Rysunek:": "(Brak)" and the ten pictures
  QCheckBox* Check1 = nullptr;         // "Zapisz również jako plan terminarza"
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;

  QString EventId() const { return eventId_; }
  QString ParentId() const { return parentId_; }
  qint64 TwinId() const { return twinId_; }

  void ButtonSave_Click();
  void ButtonClose_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Load();
  void FillPictures();

  QString eventId_;
  QString parentId_;
  qint64 twinId_ = 0;
  recordmark::WindowMark odczyt_;  // taken before the event and its twin were read
};
