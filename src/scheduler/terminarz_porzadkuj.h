#pragma once
// "Porządkowanie terminów": every plan, the overdue plans after start-up
// ("Zaległe terminy") or one contractor's plans, in one list to open them
// or delete them in bulk. The overdue list offers at closing to mark its
// plans done. The column widths and the sort are kept in the firm's
// settings text.
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <functional>

#include "shared/changes.h"

class BlueCommand;
class ImageList;
class ListItem;
class ListView;

struct PorzadkujHost {
  const ImageList* Icons = nullptr;
  std::function<void(qint64)> OpenPlan;
  // After deletions: the calendar's marks, then the planner of its day.
  std::function<void()> RaisePositionChange;
  std::function<void()> RefreshPlanner;
};

class TerminarzPorzadkuj : public QDialog {
  Q_OBJECT
 public:
  // The kinds of change after which the window reads what it shows again
  // (the plans listed).
  static constexpr unsigned kFollows = Change::Plans;
  explicit TerminarzPorzadkuj(PorzadkujHost host, QWidget* parent = nullptr);
  ~TerminarzPorzadkuj() override;

  QString OpeningType;
  bool EntriesDeleted = false;

  // Fills the list for OpeningType.
  void Form_Load();
  // Plans saved while the list is open (in the editor it opens): their
  // rows are written as stored.
  void PlansChanged(const ChangeNotice& notice);

  void ButtonOK_Click();
  void ButtonDel_Click();
  void ButtonClose_Click();
  void TerminarzList_ColumnClick(int position);

  ListView* TerminarzList = nullptr;
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonDel = nullptr;
  BlueCommand* ButtonClose = nullptr;

 protected:
  void done(int result) override;

 private:
  void Form_Unload();
  void AddRow(qint64 id, const QStringList& texts, int ikona);

  PorzadkujHost host_;
  bool unloaded_ = false;
};
