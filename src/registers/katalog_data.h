#pragma once
// The folder trees of the registers (contractors, goods, services, contacts)
// as the move-to-folder dialog shows them, and the move itself.
#include <QString>
#include <QVector>
#include <optional>

#include "platform/db.h"

namespace katalog {

// The register of a `Rodzaj`: 0 contractors, 1 goods, 2 services, 3 contacts.
struct Register {
  QString records;   // the records table (its `kat` holds the folder)
  QString folders;   // the folders table
  QString rootKey;   // "ALL" or "MAG"
  QString rootText;  // "Wszystkie", "Magazyn" or "Usługi"
};
// Nothing for any other kind.
std::optional<Register> RegisterOf(int rodzaj);

struct FolderNode {
  qint64 id = 0;
  qint64 parent = 0;  // 0: under the root
  QString nazwa;
};
// The folders of the register, depth first, each level ordered by name: the
// top folders (for goods only those whose `rodzaj` is not 0, for services
// only those whose `rodzaj` is 0) with all their sub-folders.
QVector<FolderNode> LoadFolders(db::Database& db, int rodzaj);

// Sets `kat` = `folder` of every record whose id is listed in `itemIds`
// (ids joined by ";"); ids naming no record are skipped. One transaction.
void MoveRecords(db::Database& db, int rodzaj, const QString& itemIds, qint64 folder);

}  // namespace katalog
