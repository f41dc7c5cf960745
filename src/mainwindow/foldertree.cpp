/*
 * Reads and changes the folder tree kept in two pairs of tables, where id_kat links a folder to
 * its parent and kat files an item under a folder. The public functions check their table names
 * first and make their changes inside a transaction that takes effect only at Commit. All of them
 * use the shared CurrentDatabase, which must be open.
 */
#include "mainwindow/foldertree.h"

#include "controls/kat.h"
#include "platform/db.h"
#include "shared/state.h"

QString NodePathWith(const QTreeWidgetItem* node, const QString& separator) {
  return KatNodes::FullPath(node).replace(QLatin1Char('\\'), separator);
}

FolderTables ContractorFolders() {
  return {QStringLiteral("kategorie_kontrahenci"), QStringLiteral("kontrahenci")};
}

FolderTables GoodsFolders() { return {QStringLiteral("kategorie_towar"), QStringLiteral("towar")}; }

namespace {

// Only the two known pairs of tables ever reach a statement.
bool Known(const QString& table) {
  static const QStringList known{"kategorie_kontrahenci", "kategorie_towar", "kontrahenci", "towar"};
  return known.contains(table);
}

// A table name cannot be bound as a parameter and goes into the SQL text, so each public function
// calls this before it builds a statement.
void Require(const QString& table) {
  if (!Known(table)) throw db::Error(db::errNoSuchTable, QStringLiteral("Nieznana tabela: ") + table);
}

// Works from the bottom up and leaves the given folder itself to the caller. With folders 5 > 7 >
// 9, a call for 5 removes the items and row of 9, then those of 7.
void DeleteSub(const FolderTables& tables, qint64 folderId) {
  QList<qint64> children;
  {
    // The ids are collected first, and the block closes the recordset before the recursion deletes
    // from the same table.
    db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
        QStringLiteral("SELECT id FROM %1 WHERE id_kat = ? ORDER BY id").arg(tables.folders), {folderId});
    for (; !rs->Eof(); rs->MoveNext()) children << rs->Field(0).toLongLong();
  }
  for (qint64 child : children) {
    DeleteSub(tables, child);
    CurrentDatabase->Execute(QStringLiteral("DELETE FROM %1 WHERE kat = ?").arg(tables.items), {child});
    CurrentDatabase->Execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(tables.folders), {child});
  }
}

}  // namespace

QList<FolderRow> ReadFolders(const QString& folderTable, qint64 parentId) {
  Require(folderTable);
  const bool goods = folderTable == QLatin1String("kategorie_towar");
  QList<FolderRow> rows;
  db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
      QStringLiteral("SELECT id, nazwa%1 FROM %2 WHERE id_kat = ? ORDER BY nazwa")
          .arg(goods ? QStringLiteral(", rodzaj") : QString(), folderTable),
      {parentId});
  // Field(2) exists only in the goods query; contractor folders get rodzaj 0.
  for (; !rs->Eof(); rs->MoveNext())
    rows.append({rs->Field(0).toLongLong(), NzStr(rs->Field(1)), goods ? rs->Field(2).toLongLong() : 0});
  return rows;
}

qint64 CreateFolder(const QString& folderTable, qint64 parentId, bool goodsSide) {
  Require(folderTable);
  db::Transaction transaction(*CurrentDatabase);
  // Uses the program's shared CurrentRecordset, so a recordset the caller still holds there is
  // replaced.
  CurrentRecordset = CurrentDatabase->OpenRecordset(folderTable);
  CurrentRecordset->AddNew();
  CurrentRecordset->SetField(QStringLiteral("nazwa"), QStringLiteral("Nowy katalog"));
  if (folderTable == QLatin1String("kategorie_towar"))
    CurrentRecordset->SetField(QStringLiteral("rodzaj"), goodsSide ? 1 : 0);
  CurrentRecordset->SetField(QStringLiteral("id_kat"), parentId);
  // The id is read while the new row is still the current one, before Update stores it.
  const qint64 id = CurrentRecordset->Field(QStringLiteral("id")).toLongLong();
  CurrentRecordset->Update();
  CloseRecordset();
  transaction.Commit();
  return id;
}

void RenameFolder(const QString& folderTable, qint64 id, const QString& name) {
  Require(folderTable);
  db::Transaction transaction(*CurrentDatabase);
  CurrentDatabase->Execute(QStringLiteral("UPDATE %1 SET nazwa = ? WHERE id = ?").arg(folderTable),
                           {name, id});
  transaction.Commit();
}

int EmptyFolder(const FolderTables& tables, qint64 id) {
  Require(tables.items);
  db::Transaction transaction(*CurrentDatabase);
  const int deleted =
      CurrentDatabase->Execute(QStringLiteral("DELETE FROM %1 WHERE kat = ?").arg(tables.items), {id});
  transaction.Commit();
  return deleted;
}

void DeleteFolder(const FolderTables& tables, qint64 id) {
  Require(tables.folders);
  Require(tables.items);
  db::Transaction transaction(*CurrentDatabase);
  const bool exists =
      CurrentDatabase
          ->Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id = ?").arg(tables.folders), {id})
          .toLongLong() > 0;
  if (exists) {
    DeleteSub(tables, id);
    CurrentDatabase->Execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(tables.folders), {id});
  }
  // Stands outside the check so that items left under a missing folder are removed too.
  CurrentDatabase->Execute(QStringLiteral("DELETE FROM %1 WHERE kat = ?").arg(tables.items), {id});
  transaction.Commit();
}
