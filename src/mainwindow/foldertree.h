#pragma once
// The folder tables of the contractor and goods registers as the side
// tree's commands change them: read one level, create, rename, empty and
// delete (a folder with its sub-folders and every item in any of them).
#include <QList>
#include <QString>

class QTreeWidgetItem;

// The side tree's folder nodes: their pictures, whether a key is a root's
// ("ALL", "MAG"), and a node's path with another separator.
inline const QString kFolderPicture = QStringLiteral("dir");
inline const QString kFolderOpenPicture = QStringLiteral("dir_open");
inline bool IsRootFolderKey(const QString& key) { return key.size() == 3; }
QString NodePathWith(const QTreeWidgetItem* node, const QString& separator);

struct FolderTables {
  QString folders;  // kategorie_kontrahenci or kategorie_towar
  QString items;    // kontrahenci or towar
};
FolderTables ContractorFolders();
FolderTables GoodsFolders();

struct FolderRow {
  qint64 id = 0;
  QString nazwa;
  qint64 rodzaj = 0;
};

// The folders under a parent (0 = top level), ordered by name.
QList<FolderRow> ReadFolders(const QString& folderTable, qint64 parentId);

// Adds the folder "Nowy katalog" under the parent; in kategorie_towar its
// rodzaj is 1 on the goods side and 0 on the services side. The new id.
qint64 CreateFolder(const QString& folderTable, qint64 parentId, bool goodsSide);

// Writes the folder's new name.
void RenameFolder(const QString& folderTable, qint64 id, const QString& name);

// Deletes the folder's own items (not those of its sub-folders), in one
// transaction; the number deleted.
int EmptyFolder(const FolderTables& tables, qint64 id);

// Deletes the folder, its sub-folders at every depth and the items of all
// of them, in one transaction (a failure leaves everything as it was). The
// items filed under the id are deleted even when the folder row is gone.
void DeleteFolder(const FolderTables& tables, qint64 id);
