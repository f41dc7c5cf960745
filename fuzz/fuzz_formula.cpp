// Stored list formulas and conditions, as a firm's file brings them: run
// through the read-only path over a small table. A refusal is an answer;
// a crash, a hang or a write is a finding.
#include <QFile>
#include <memory>

#include "fuzzsupport.h"
#include "platform/db.h"
#include "platform/owned_writes.h"

namespace {
std::unique_ptr<db::Database> g_db;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  const QString path = fuzzsupport::Folder() + "/formuly.zvd";
  QFile::remove(path);
  g_db = db::Database::Create(path, QString());
  g_db->Execute(
      "CREATE TABLE kontrahenci (id INTEGER PRIMARY KEY AUTOINCREMENT, nazwa TEXT COLLATE POLISH, "
      "kwota REAL, data TEXT, zaplacono INTEGER, uwagi TEXT COLLATE POLISH)");
  const QVariantList rows[] = {
      {"Żuraw Sp. z o.o.", 1234.5, "2024-03-05 00:00:00", -1, ""},
      {"alfa", -0.125, "2024-13-45", 0, QVariant()},
      {"Beta", 1e300, "0001-01-01 00:00:00", 1, "12,5"},
      {QVariant(), 0.0, QVariant(), QVariant(), "zw."},
  };
  // Written as a firm's file may hold them, a number past every bound too.
  const db::OwnerScope stored(db::kEveryOwner);
  for (const QVariantList& row : rows)
    g_db->Execute("INSERT INTO kontrahenci (nazwa, kwota, data, zaplacono, uwagi) VALUES (?, ?, ?, ?, ?)",
                  row);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [formula, condition] = fuzzsupport::Split(data, size);
  QString sql = "SELECT kontrahenci.*, (" + QString::fromUtf8(formula) + ") AS k1 FROM kontrahenci WHERE 1=1";
  if (!condition.isEmpty()) sql += " AND " + QString::fromUtf8(condition);
  try {
    db::RecordsetPtr rs = g_db->OpenStoredQuery(sql);
    for (int n = 0; !rs->Eof() && n < 100; ++n) {
      rs->Field("k1");
      rs->MoveNext();
    }
  } catch (const db::Error&) {
  }
  // Nothing a formula does may change the table.
  if (g_db->Scalar("SELECT count(*) FROM kontrahenci").toLongLong() != 4) __builtin_trap();
  return 0;
}
