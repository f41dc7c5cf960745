// Two instances on one company file: A has a contractor open in its window,
// B imports thousands of contractors in one commit (the import wizard's
// run). A's save goes through when B's commit did not write A's contractor,
// however many other rows it wrote, and is refused with the message when
// the same commit also changed A's contractor.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "database/companydb.h"
#include "database/newcompany.h"
#include "platform/db.h"
#include "registers/import_data.h"
#include "registers/kontrahenci_data.h"
#include "shared/recordmark.h"
#include "support/testsupport.h"

namespace {

// A file of `rows` contractors, one name a line, as the wizard reads it.
QString ContractorsFile(int rows) {
  const QString path = testsupport::TempDir() + QStringLiteral("/kontrahenci_%1.csv").arg(rows);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  QByteArray bytes;
  for (int i = 1; i <= rows; ++i)
    bytes += "Importowany " + QByteArray::number(i) + ";" + QByteArray::number(i) + "\r\n";
  file.write(bytes);
  return path;
}

importdata::ImportState ContractorsImport(db::Database& db, const QString& path) {
  importdata::ImportState s;
  s.Rodzaj = 0;
  s.path = path;
  s.separator = QStringLiteral(";");
  for (const importdata::ImportField& f : importdata::ImportFields(0, false, false)) {
    s.FieldCaptions << f.caption;
    s.FieldColumns << f.column;
  }
  s.ColumnMap = importdata::DefaultColumnMap(s.FieldColumns, 2);
  s.folderId = importdata::AddImportFolder(db, 0, 0, true);
  return s;
}

qint64 NewContractor(db::Database& db, const QString& name) {
  kontrahenci::KontrahentRecord r;
  r.pole[0] = name;
  return *kontrahenci::SaveKontrahent(db, -1, 0, r, recordmark::Mark(recordmark::New{}));
}

TEST(RecordSavesImport, ALargeImportRefusesOnlyTheWindowWhoseRowItWrote) {
  struct Case {
    const char* name;
    int rows;           // contractors B imports in one commit
    bool alsoAsRecord;  // the same commit changes A's contractor too
    bool stored;
  };
  const Case cases[] = {
      {"4,000 beside", 4000, false, true},
      {"5,000 beside", 5000, false, true},
      {"20,000 beside", 20000, false, true},
      {"5,000 with A's row", 5000, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<db::Database> a = newcompany::Create(QStringLiteral("Firma"));
    ASSERT_TRUE(a);
    const qint64 mine = NewContractor(*a, QStringLiteral("Kontrahent A"));
    const qint64 other = NewContractor(*a, QStringLiteral("Kontrahent B"));
    // A opens its contractor as the window does.
    const recordmark::Mark read = recordmark::Take(*a);
    kontrahenci::KontrahentRecord r = *kontrahenci::ReadKontrahent(*a, mine);
    r.pole[0] = QStringLiteral("Zmieniony przez A");

    auto b = db::Database::Open(a->Path(), DatabasePassword());
    {
      db::Transaction commit(*b);
      const importdata::ImportResult result =
          importdata::RunImport(*b, ContractorsImport(*b, ContractorsFile(c.rows)),
                                [](const importdata::ImportReport&) { return true; });
      ASSERT_EQ(result.outcome, importdata::ImportOutcome::Imported);
      ASSERT_EQ(result.report.rows, c.rows);
      b->Execute(QStringLiteral("UPDATE kontrahenci SET nip = 'B' WHERE id = ?"),
                 {c.alsoAsRecord ? mine : other});
      commit.Commit();
    }
    ASSERT_EQ(b->Scalar(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")).toInt(), c.rows + 2);

    QString message;
    bool stored = false;
    try {
      stored = kontrahenci::SaveKontrahent(*a, mine, r.kat, r, read).has_value();
    } catch (const db::Error& e) {
      message = e.Description();
    }
    EXPECT_EQ(stored, c.stored) << message.toStdString();
    const QVariant name = b->Scalar(QStringLiteral("SELECT nazwisko FROM kontrahenci WHERE id = ?"), {mine});
    if (c.stored) {
      EXPECT_TRUE(message.isEmpty()) << message.toStdString();
      EXPECT_EQ(name.toString(), QStringLiteral("Zmieniony przez A"));
    } else {
      EXPECT_EQ(message, recordmark::kDataChanged);
      EXPECT_EQ(name.toString(), QStringLiteral("Kontrahent A"));
      EXPECT_EQ(b->Scalar(QStringLiteral("SELECT nip FROM kontrahenci WHERE id = ?"), {mine}).toString(),
                QStringLiteral("B"));
    }
  }
}

}  // namespace
