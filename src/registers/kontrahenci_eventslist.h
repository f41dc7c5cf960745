#pragma once
// "Kontrahenci - zdarzenia": the dated events of all contractors, newest
// first, over the period chosen on the tabs. Events are added to a picked
// contractor, edited in the event dialog, or deleted with their scheduler
// plan twin.
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

#include "shared/changes.h"

class BlueCommand;
class QTabBar;
class QTableWidget;
class QToolBar;

class Kontrahenci_eventslist : public QDialog {
  Q_OBJECT
 public:
  // The kinds of change after which the window reads what it shows again
  // (the events and their contractors' names).
  static constexpr unsigned kFollows = Change::Events | Change::Contractors;
  explicit Kontrahenci_eventslist(QWidget* parent = nullptr);
  ~Kontrahenci_eventslist() override;

  // Draws one event: `i` -1 appends a block at the bottom and comes back as
  // its header row; else the header row of the block to redraw in place.
  // `Id` is stored only with a new block.
  void EventsEdit(int& i, const QDateTime& DateTime, const QString& Kontrahent, const QString& Text,
                  int ImageNumber, qint64 Id, const QString& kind);
  // The grid filled again for the selected tab.
  void FillEvents();
  // The event id held by the block of a grid row.
  qint64 BlockEventId(int row) const;
  // The header row of the block that holds the current row (0 without one).
  int CurrentBlockRow() const;

  QTabBar* TabStrip1 = nullptr;  // the period tabs; each tab's data is its condition
  QTableWidget* Events = nullptr;
  QToolBar* tbEvents = nullptr;  // "add", "edit", "del"
  BlueCommand* ButtonClose = nullptr;

  void TabStrip1_Click();
  void tbEvents_ButtonClick(const QString& key);
  void Events_DblClick();
  void Events_Scroll();
  void ButtonClose_Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Draws the stored events of a change notice: an event already listed in
  // its own block, another one appended.
  void EventsChanged(const QList<qint64>& ids);
  void Form_Resize();
  int lastTopRow_ = 0;
};
