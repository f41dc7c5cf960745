#include "registers/register_page_commands.h"

#include <QStringList>

#include "controls/kat.h"
#include "mainwindow/panel.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "registers/katalog.h"
#include "registers/kontrahenci_page.h"
#include "registers/register_rows.h"
#include "shared/changes.h"
#include "shared/listview.h"
#include "shared/state.h"
#include "shared/text.h"

void DeleteSelectedRecords(Panel& panel, const RegisterPageRows& rows) {
  ListView* list = rows.list;
  QList<qint64> ids = SelectedIds(list);
  if (rows.deleteNeedsCurrentRow ? !CurrentRow(list) : ids.isEmpty()) return;
  if (!vb::AskDestructive(rows.deleteQuestion, QString(), vb::vbYesNoCancel | vb::vbQuestion)) return;
  // The page removes the deleted rows itself.
  ChangeHints hints;
  hints.Applied(list);
  try {
    rows.remove(*CurrentDatabase, ids);
  } catch (const db::Error& e) {
    // Nothing was deleted: the list stays as it was.
    ShowDatabaseError(e);
    return;
  }
  RemoveSelectedRows(list);
  panel.SetButtonsEnabled(rows.buttons);
}

void DuplicateCurrentRecord(const RegisterPageRows& rows) {
  ListView* list = rows.list;
  ListItem* row = CurrentRow(list);
  if (!row) return;
  // The page writes the rows of its own command.
  ChangeHints hints;
  hints.Applied(list);
  std::optional<qint64> copy;
  try {
    copy = rows.duplicate(*CurrentDatabase, KeyToId(row->Key));
  } catch (const db::Error& e) {
    // The copy was not stored, so no row may stand for it.
    ShowDatabaseError(e);
    return;
  }
  if (copy) AppendCopyRow(list, row, *copy);
}

void MoveSelectedRecords(Panel& panel, const RegisterPageRows& rows) {
  ListView* list = rows.list;
  if (!CurrentRow(list)) return;
  QStringList ids;
  for (qint64 id : SelectedIds(list)) ids.append(QString::number(id));
  KatalogShow request;
  request.ItemId = ids.join(QLatin1Char(';'));
  request.Rodzaj = rows.folderKind;
  // The page writes the rows of its own command.
  ChangeHints hints;
  hints.Applied(list);
  request.Restricted = KeyToId(KatNodes::Key(panel.KatMain->SelectedItem()));
  request.Show();
  if (request.Katalog != QStringLiteral("-1")) RemoveSelectedRows(list);
}
