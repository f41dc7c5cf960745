#pragma once
// "Kontrahent": the editor of one contractor (a row of kontrahenci) with its
// contact persons and dated events. Persons and events are written at once
// by their dialogs and toolbars; "Zapisz" writes the contractor and brings
// the opener's list row up to date.
#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

#include "registers/kontrahenci_data.h"
#include "shared/recordmark.h"

class BlueCommand;
class FlexEx;
class ListView;
class QDateTimeEdit;
class QLabel;
class QTabWidget;
class QTableWidget;
class QToolBar;

class Kontrahenci : public QDialog {
  Q_OBJECT
 public:
  explicit Kontrahenci(QWidget* parent = nullptr);
  ~Kontrahenci() override;

  // The opener's list (it writes the saved contractor's row itself from the
  // change notice); may be null.
  QPointer<ListView> wLista;

  void PrepareNew(qint64 CatID);
  void GetInfo(qint64 id);
  // Validates and writes the contractor; true when it was written.
  bool SaveKontrahent();

  // Draws one event: i = -1 appends a block (and comes back as its header
  // row), else the header row of the block to redraw.
  void EventsEdit(int& i, const QDateTime& DateTime, const QString& Text, int ImageNumber, qint64 Id,
                  const QString& kind);
  // Set by the event dialog when it wrote or deleted a scheduler entry; the
  // day planner is refreshed when the editor closes.
  bool ChangeTerminarz = false;

  qint64 PoleId() const { return poleId; }
  qint64 PoleKat() const { return poleKat; }
  // The text of box n (CR LF line breaks) and its setter.
  QString PoleText(int n) const;
  void SetPoleText(int n, const QString& text);
  // The header row of the block that holds the grid's current row; -1 when
  // the grid is empty.
  int CurrentBlockRow() const;

  // ---- Controls ----
  QTabWidget* SSTab1 = nullptr;
  std::array<QWidget*, kontrahenci::kPoleCount> poleTxt{};  // QLineEdit or QPlainTextEdit
  QDateTimeEdit* poleData = nullptr;
  ListView* Kontakt_Lista = nullptr;
  QToolBar* tbKontakty = nullptr;
  FlexEx* Events = nullptr;
  QTableWidget* EventsGrid = nullptr;  // the grid of Events
  QToolBar* tbEvents = nullptr;
  QLabel* KorespondencjaCopy = nullptr;
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;

  // ---- Handlers ----
  void ButtonSave_Click();
  void ButtonClose_Click();
  void KorespondencjaCopy_Click();
  void poleTxt_DblClick(int index);
  void tbKontakty_ButtonClick(const QString& key);
  void tbEvents_ButtonClick(const QString& key);
  void Kontakt_Lista_DblClick();
  void Events_DblClick();
  void Events_Scroll();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void Form_Load();
  void GetOsoby();
  void GetEvents();
  void OpenEvent(bool nowe);

  qint64 poleId = -1;
  qint64 poleKat = 0;
  // GetInfo found no row: the window has neither a new nor a stored record.
  bool brakRekordu_ = false;
  recordmark::WindowMark read_;  // taken before the contractor was read
  bool activated_ = false;
  int lastTopRow_ = 0;
  bool unloaded_ = false;
};
