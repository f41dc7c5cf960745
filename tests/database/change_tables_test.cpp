// The change notice comes from the tables a commit wrote: every table of a
// new firm's file is mapped to the kinds of record the windows show, or is
// named as shown by no window; a committed write to a mapped table tells
// its kinds once after the commit, a rolled-back one tells nothing.
#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include "database/newcompany.h"
#include "platform/msgbox.h"
#include "shared/changes.h"
#include "shared/state.h"
#include "support/notices.h"
#include "support/storedrows.h"

namespace {

class ChangeTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { CurrentDatabase = newcompany::Create(QStringLiteral("Firma testowa")); }
  void TearDown() override { CurrentDatabase.reset(); }

  static QStringList SchemaTables() {
    QStringList names;
    db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                       "ESCAPE '\\' ORDER BY name"));
    for (; !rs->Eof(); rs->MoveNext()) names << rs->Field(0).toString();
    return names;
  }

  // One new row of the table, its columns filled with values every column
  // type and rule accepts.
  static void InsertRow(const QString& table) {
    QStringList columns, marks;
    QVariantList values;
    for (const db::FieldDef& field : CurrentDatabase->Fields(table)) {
      if (field.attributes & db::dbAutoIncrField) continue;
      columns << QStringLiteral("\"%1\"").arg(field.name);
      marks << QStringLiteral("?");
      switch (field.type) {
        case db::dbText:
        case db::dbMemo:
          values << QStringLiteral("9");  // one character fits every size
          break;
        case db::dbDate:
          values << QStringLiteral("2026-12-18 10:00:00");
          break;
        case db::dbBoolean:
          values << 0;
          break;
        default:
          values << 987654;  // clear of the seeds' keys
          break;
      }
    }
    testsupport::ExecuteAsStored(*CurrentDatabase,
                                 QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                     .arg(table, columns.join(u','), marks.join(u',')),
                                 values);
  }
};

TEST_F(ChangeTablesTest, EveryTableOfANewFirmIsMappedToKindsOrNamedAsShownByNoWindow) {
  const QStringList schema = SchemaTables();
  ASSERT_GT(schema.size(), 30);
  QStringList unmapped, unexplained;
  for (const QString& table : schema) {
    const ChangeTable* entry = FindChangeTable(table);
    if (!entry)
      unmapped << table;
    else if (entry->kinds == 0 && (!entry->why || !*entry->why))
      unexplained << table;
  }
  EXPECT_TRUE(unmapped.isEmpty()) << "tables of no kind: " << unmapped.join(u' ').toStdString();
  EXPECT_TRUE(unexplained.isEmpty()) << "shown by no window, without a word why: "
                                     << unexplained.join(u' ').toStdString();
  // And the table names no table the firm's file does not have.
  QStringList stale;
  for (const ChangeTable& entry : ChangeTables())
    if (!schema.contains(QString::fromLatin1(entry.table), Qt::CaseInsensitive))
      stale << QString::fromLatin1(entry.table);
  EXPECT_TRUE(stale.isEmpty()) << "mapped but not in the schema: " << stale.join(u' ').toStdString();
}

// Each mapped table in turn: a row written in a transaction is told after
// the commit with the table's kinds, its new row among the kind's ids where
// the table holds the kind's records; the same write rolled back tells
// nothing; a table shown by no window tells nothing either.
TEST_F(ChangeTablesTest, AWriteToEveryTableIsToldAfterItsCommitAndNotAfterARollback) {
  testsupport::NoticeRecorder recorder;
  for (const ChangeTable& entry : ChangeTables()) {
    const QString table = QString::fromLatin1(entry.table);
    if (table.startsWith(u'_')) continue;  // the layer's own, written by its schema calls
    SCOPED_TRACE(table.toStdString());
    recorder.Clear();
    {
      db::Transaction transaction(*CurrentDatabase);
      InsertRow(table);
    }
    EXPECT_TRUE(recorder.notices.isEmpty()) << "told after a rollback";
    {
      db::Transaction transaction(*CurrentDatabase);
      InsertRow(table);
      EXPECT_TRUE(recorder.notices.isEmpty()) << "told before the commit";
      transaction.Commit();
    }
    if (entry.kinds == 0) {
      EXPECT_TRUE(recorder.notices.isEmpty());
      continue;
    }
    ASSERT_EQ(recorder.notices.size(), 1);
    const ChangeNotice& notice = recorder.notices.first();
    EXPECT_EQ(notice.kinds, entry.kinds);
    EXPECT_TRUE(notice.Wrote(table));
    if (entry.rowsOf) {
      const qint64 id = CurrentDatabase->LastInsertId();
      EXPECT_EQ(notice.Ids(Change::Kind(entry.rowsOf)), QList<qint64>{id});
      EXPECT_TRUE(notice.RowsOnly(Change::Kind(entry.rowsOf)));
    }
  }
}

// The two traps of a notice of several kinds: ids belong to their own
// kind, and a kind changed through other tables than its records' has none.
TEST_F(ChangeTablesTest, IdsArePerKind) {
  testsupport::NoticeRecorder recorder;
  {
    db::Transaction transaction(*CurrentDatabase);
    InsertRow(QStringLiteral("kontrahenci"));
    const qint64 contractor = CurrentDatabase->LastInsertId();
    InsertRow(QStringLiteral("faktury"));
    const qint64 invoice = CurrentDatabase->LastInsertId();
    InsertRow(QStringLiteral("faktury_pola"));
    InsertRow(QStringLiteral("kategorie_towar"));
    transaction.Commit();
    ASSERT_EQ(recorder.notices.size(), 1);
    const ChangeNotice& notice = recorder.notices.first();
    EXPECT_EQ(notice.Ids(Change::Contractors), QList<qint64>{contractor});
    EXPECT_EQ(notice.Ids(Change::Invoices), QList<qint64>{invoice});
    // The invoice's lines are part of it; a goods folder is not a goods row.
    EXPECT_TRUE(notice.RowsOnly(Change::Invoices));
    EXPECT_TRUE(notice.Has(Change::Goods));
    EXPECT_FALSE(notice.RowsOnly(Change::Goods));
    EXPECT_TRUE(notice.Ids(Change::Goods).isEmpty());
  }
}

// A command held by ChangeHints sends one notice when it ends, naming the
// list it wrote itself; notices of another file than the firm's are not
// sent.
TEST_F(ChangeTablesTest, HintsHoldTheNoticesOfACommandAndNameItsList) {
  testsupport::NoticeRecorder recorder;
  QObject list;
  {
    ChangeHints hints;
    hints.Applied(&list);
    InsertRow(QStringLiteral("kontrahenci"));
    InsertRow(QStringLiteral("terminarz"));
    EXPECT_TRUE(recorder.notices.isEmpty());
  }
  ASSERT_EQ(recorder.notices.size(), 1);
  EXPECT_TRUE(recorder.notices.first().Has(Change::Contractors));
  EXPECT_TRUE(recorder.notices.first().Has(Change::Plans));
  EXPECT_TRUE(recorder.notices.first().Applied(&list));

  recorder.Clear();
  std::unique_ptr<db::Database> other =
      db::Database::Create(testsupport::TempDir() + QStringLiteral("/inna.zvd"));
  other->Execute(QStringLiteral("CREATE TABLE kontrahenci (id INTEGER PRIMARY KEY, nazwa TEXT)"));
  other->Execute(QStringLiteral("INSERT INTO kontrahenci (nazwa) VALUES ('x')"));
  EXPECT_TRUE(recorder.notices.isEmpty());
}

// A listener that fails never silences the notice: the others hear the
// write it failed on, every later write reaches all of them again, and the
// failure is shown as the unexpected-error box. The same holds for a slot
// of the signal that throws, which would otherwise leave the delivery
// waiting for ever.
TEST_F(ChangeTablesTest, AListenerThatThrowsSilencesNoOtherAndNoLaterNotice) {
  QObject window;
  int failing = 0;
  QList<ChangeNotice> heard;
  ChangeNotifier::Instance().Listen(&window, [&failing](const ChangeNotice&) {
    if (++failing == 1) throw db::Error(3218, QStringLiteral("Plik jest zajęty."));
  });
  ChangeNotifier::Instance().Listen(&window, [&heard](const ChangeNotice& notice) { heard << notice; });
  int slotCalls = 0;
  const QMetaObject::Connection slot = QObject::connect(
      &ChangeNotifier::Instance(), &ChangeNotifier::Changed, [&slotCalls](const ChangeNotice&) {
        if (++slotCalls == 2) throw db::Error(3218, QStringLiteral("Plik jest zajęty."));
      });
  vb::MsgBoxCapture boxes;
  for (const char* table : {"kontrahenci", "towar", "terminarz"}) InsertRow(QString::fromLatin1(table));
  QObject::disconnect(slot);

  ASSERT_EQ(heard.size(), 3);
  EXPECT_TRUE(heard[0].Has(Change::Contractors));
  EXPECT_TRUE(heard[1].Has(Change::Goods));
  EXPECT_TRUE(heard[2].Has(Change::Plans));
  EXPECT_EQ(failing, 3);
  EXPECT_EQ(slotCalls, 3);
  ASSERT_EQ(boxes.Calls().size(), 2);
  for (const vb::MsgBoxCall& box : boxes.Calls())
    EXPECT_TRUE(box.prompt.contains(QStringLiteral("Plik jest zajęty."))) << box.prompt.toStdString();

  // A listener goes with its window.
  {
    QObject closed;
    ChangeNotifier::Instance().Listen(&closed, [&heard](const ChangeNotice& notice) { heard << notice; });
  }
  InsertRow(QStringLiteral("kontrahenci"));
  EXPECT_EQ(heard.size(), 4);
}

}  // namespace
