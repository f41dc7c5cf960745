/*
 * Maps a register number to its tables and root node, reads a register's folders as a flat list
 * and files records under another folder. Both database functions start with RegisterOf and do
 * nothing for a number it does not know. Table names are joined into the SQL text from that fixed
 * set, while ids are bound as parameters.
 */
#include "registers/katalog_data.h"

#include <QStringList>
#include <functional>

namespace katalog {

std::optional<Register> RegisterOf(int rodzaj) {
  switch (rodzaj) {
    case 0:
      return Register{QStringLiteral("kontrahenci"), QStringLiteral("kategorie_kontrahenci"),
                      QStringLiteral("ALL"), QStringLiteral("Wszystkie")};
    case 1:
      return Register{QStringLiteral("towar"), QStringLiteral("kategorie_towar"), QStringLiteral("MAG"),
                      QStringLiteral("Magazyn")};
    case 2:
      return Register{QStringLiteral("towar"), QStringLiteral("kategorie_towar"), QStringLiteral("ALL"),
                      QStringLiteral("Usługi")};
    case 3:
      return Register{QStringLiteral("kontakty"), QStringLiteral("kategorie_kontakty"), QStringLiteral("ALL"),
                      QStringLiteral("Wszystkie")};
    default:
      return std::nullopt;
  }
}

QVector<FolderNode> LoadFolders(db::Database& db, int rodzaj) {
  QVector<FolderNode> nodes;
  const std::optional<Register> reg = RegisterOf(rodzaj);
  if (!reg) return nodes;
  QString topFilter;
  // Goods and services share one folders table, so the kind is checked on the top folders only;
  // sub-folders are read with an empty filter and belong to whichever top folder leads to them.
  if (rodzaj == 1) topFilter = QStringLiteral(" AND rodzaj <> 0");
  if (rodzaj == 2) topFilter = QStringLiteral(" AND rodzaj = 0");
  const QString select =
      QStringLiteral("SELECT id, nazwa FROM ") + reg->folders + QStringLiteral(" WHERE id_kat = ?");

  // Each level reads with a query of its own; a folder cannot be its own
  // ancestor in a sound file, but a broken one must not loop for ever.
  QList<qint64> path;
  std::function<void(qint64, const QString&)> addLevel = [&](qint64 parent, const QString& filter) {
    if (path.contains(parent)) return;
    path.append(parent);
    QVector<FolderNode> level;
    db::RecordsetPtr rs = db.OpenRecordset(select + filter + QStringLiteral(" ORDER BY nazwa"), {parent});
    for (; !rs->Eof(); rs->MoveNext())
      level.append(FolderNode{rs->Field(0).toLongLong(), parent, rs->Field(1).toString()});
    rs->Close();
    // The level was copied out and its recordset closed first, so no recordset stays open while
    // the recursion goes down.
    for (const FolderNode& node : level) {
      nodes.append(node);
      addLevel(node.id, QString());
    }
    path.removeLast();
  };
  addLevel(0, topFilter);
  return nodes;
}

void MoveRecords(db::Database& db, int rodzaj, const QString& itemIds, qint64 folder) {
  const std::optional<Register> reg = RegisterOf(rodzaj);
  if (!reg) return;
  const QString sql = QStringLiteral("UPDATE ") + reg->records + QStringLiteral(" SET kat = ? WHERE id = ?");
  db::Transaction transaction(db);
  for (const QString& part : itemIds.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    bool ok = false;
    // Parts that are not a number are passed over: "5;;x; 7" updates 5 and 7. An empty list
    // commits without changing a row.
    const qint64 id = part.trimmed().toLongLong(&ok);
    if (ok) db.Execute(sql, {folder, id});
  }
  transaction.Commit();
}

}  // namespace katalog
