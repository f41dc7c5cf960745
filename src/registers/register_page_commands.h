#pragma once
// The row commands that the contractors and the goods pages share: delete,
// duplicate and move to another folder. One routine each; what sets the
// pages apart comes as a RegisterPageRows.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "platform/db.h"

class ListView;
class Panel;

struct RegisterPageRows {
  ListView* list = nullptr;
  // The page's rule of the toolbar keys (Panel::SetButtonsEnabled), applied
  // after a delete.
  int buttons = 0;
  // The delete asks only with a current row (the contractors page), or only
  // with rows carrying the selection mark (the goods page).
  bool deleteNeedsCurrentRow = false;
  QString deleteQuestion;
  // Deletes the records of the ids in one transaction.
  std::function<void(db::Database&, const QList<qint64>&)> remove;
  // Stores a copy of the record in one transaction: the copy's id, nothing
  // when there is no such record.
  std::function<std::optional<qint64>(db::Database&, qint64)> duplicate;
  int folderKind = 0;  // KatalogShow::Rodzaj of the move
};

// After the destructive question, the records of the selected rows are
// deleted and their rows removed; a failed delete keeps every row.
void DeleteSelectedRecords(Panel& panel, const RegisterPageRows& rows);
// The current row's record copied, and the copy's row appended.
void DuplicateCurrentRecord(const RegisterPageRows& rows);
// The selected rows' records moved to the folder the user chooses
// ("Wybór katalogu"); their rows leave the list.
void MoveSelectedRecords(Panel& panel, const RegisterPageRows& rows);
