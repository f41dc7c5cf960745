#pragma once
// A firm's file holding only table links, made the current database for the
// news panel and the channel manager.
#include <QString>
#include <QStringList>
#include <utility>

#include "platform/db.h"
#include "shared/state.h"
#include "support/testsupport.h"

namespace newsfixture {

inline void OpenLinksDatabase(const QList<std::pair<QString, QString>>& channels) {
  static int counter = 0;
  const QString path =
      testsupport::TempDir(QStringLiteral("news")) + QStringLiteral("/links%1.zvd").arg(++counter);
  CurrentDatabase = db::Database::Create(path);
  CurrentDatabase->Execute(QStringLiteral(
      "CREATE TABLE links (id INTEGER PRIMARY KEY AUTOINCREMENT, nazwa TEXT CHECK(length(nazwa) <= 255), "
      "adres TEXT CHECK(length(adres) <= 255), ilosc INTEGER)"));
  for (const auto& [nazwa, adres] : channels)
    CurrentDatabase->Execute(QStringLiteral("INSERT INTO links (nazwa, adres) VALUES (?, ?)"),
                             {nazwa, adres});
}

inline void CloseLinksDatabase() { CurrentDatabase.reset(); }

// "id nazwa adres" of every row in stored order.
inline QStringList Rows() {
  QStringList rows;
  for (db::RecordsetPtr rs =
           CurrentDatabase->OpenRecordset(QStringLiteral("SELECT * FROM links ORDER BY id"));
       !rs->Eof(); rs->MoveNext())
    rows << rs->Field("id").toString() + QLatin1Char(' ') + rs->Field("nazwa").toString() + QLatin1Char(' ') +
                rs->Field("adres").toString();
  return rows;
}

}  // namespace newsfixture
