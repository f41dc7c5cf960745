// The database layer's connection: counters handed out and stored, Jet's
// refusals and other errors with their numbers, Polish messages without
// the engine's text, transactions that leave the file whole, a folder
// closed to writes during a save, and files made, opened and refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db.h"
#include "platform/db_fixture.h"
#include "support/testsupport.h"

namespace {

using namespace dbfixture;

// ---- Counters ---------------------------------------------------------------------

TEST_F(DbTest, CounterIsReadableAfterAddNewAndNeverUsedTwice) {
  CreateTowar();
  auto a = db_->OpenRecordset("towar");
  auto b = db_->OpenRecordset("towar");
  a->AddNew();
  b->AddNew();
  qint64 idA = a->Field("id").toLongLong();
  qint64 idB = b->Field("id").toLongLong();
  EXPECT_EQ(idA, 1);
  EXPECT_EQ(idB, 2);  // a second AddNew before the first Update gets its own value
  b->SetField("nazwa", "B");
  b->SetField("jm", "kg");
  b->Update();
  a->CancelUpdate();  // burns 1, as Jet did

  EXPECT_EQ(AddTowar("C"), 3);
  db_->Execute("DELETE FROM towar WHERE id = 3");
  EXPECT_EQ(AddTowar("D"), 4) << "a deleted id must not come back";

  // Rows inserted with explicit ids move the counter on.
  db_->Execute("INSERT INTO towar (id, nazwa, jm) VALUES (100, 'E', 'szt')");
  EXPECT_EQ(AddTowar("F"), 101);
  db_->Execute("INSERT INTO towar (nazwa, jm) VALUES ('G', 'szt')");
  EXPECT_EQ(db_->LastInsertId(), 102);
  EXPECT_EQ(AddTowar("H"), 103);

  // Child rows written under the reserved id before the parent is stored.
  db::Transaction t(*db_);
  auto rs = db_->OpenRecordset("towar");
  rs->AddNew();
  qint64 id = rs->Field("id").toLongLong();
  db_->Execute("UPDATE towar SET uwagi = ? WHERE id = 1", {QString::number(id)});
  rs->SetField("nazwa", "I");
  rs->SetField("jm", "szt");
  rs->Update();
  t.Commit();
  EXPECT_EQ(db_->Scalar("SELECT nazwa FROM towar WHERE id = ?", {id}).toString(), "I");

  // A cancelled value stays used after the file is closed and opened again.
  auto last = db_->OpenRecordset("towar");
  last->AddNew();
  qint64 cancelled = last->Field("id").toLongLong();
  last->CancelUpdate();
  last.reset();
  db_->Close();
  db_ = db::Database::Open(path_);
  EXPECT_EQ(AddTowar("J"), cancelled + 1);
}

// Inside a transaction the new records take the ids their AddNew gave,
// whatever comes between: a run of them, two recordsets taking turns, a
// cancelled one, a savepoint rolled back, rows written past the layer on
// the raw handle (at the next id, which refuses the record as taken, or
// further on) and an id the caller gives. No other row is left behind.
TEST_F(DbTest, InATransactionNewRecordsTakeTheIdsTheirAddNewGave) {
  CreateTowar();
  QList<QPair<qint64, QString>> expected{{AddTowar("A"), "A"}};
  db::Transaction t(*db_);
  auto a = db_->OpenRecordset("towar");
  auto b = db_->OpenRecordset("towar");
  auto add = [](db::Recordset& rs) {
    rs.AddNew();
    return rs.Field("id").toLongLong();
  };
  int named = 0;
  auto store = [&](db::Recordset& rs, qint64 id) {
    const QString name = QStringLiteral("R%1").arg(++named);
    rs.SetField("nazwa", name);
    rs.SetField("jm", QStringLiteral("szt"));
    rs.Update();
    expected.append({id, name});
  };
  auto raw = [&](qint64 id, const char* name) {
    const QByteArray sql = QStringLiteral("INSERT INTO towar (id, nazwa, jm) VALUES (%1, '%2', 'szt')")
                               .arg(id)
                               .arg(QLatin1String(name))
                               .toUtf8();
    ASSERT_EQ(sqlite3_exec(db_->Handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    expected.append({id, QString::fromLatin1(name)});
  };
  for (int i = 0; i < 3; ++i) store(*a, add(*a));
  const qint64 first = add(*a), second = add(*b);
  store(*b, second);
  store(*a, first);
  add(*a);
  a->CancelUpdate();
  store(*a, add(*a));
  {
    db::Transaction inner(*db_);
    store(*a, add(*a));
    store(*b, add(*b));
    expected.removeLast();
    expected.removeLast();
  }
  store(*a, add(*a));
  db_->Execute("UPDATE towar SET uwagi = 'x' WHERE id = 1");
  store(*a, add(*a));
  store(*a, add(*a));

  const qint64 taken = add(*a);
  raw(taken, "raw1");
  a->SetField("nazwa", QStringLiteral("taken"));
  a->SetField("jm", QStringLiteral("szt"));
  EXPECT_EQ(ErrorNumber([&] { a->Update(); }), db::errDuplicateKey);
  a->CancelUpdate();
  store(*a, add(*a));
  const qint64 further = add(*a);
  raw(further + 5, "raw2");
  store(*a, further);
  store(*a, add(*a));

  add(*a);
  a->SetField("id", 500);
  store(*a, 500);
  store(*a, add(*a));
  t.Commit();

  std::sort(expected.begin(), expected.end());
  QList<QPair<qint64, QString>> stored;
  for (auto rs = db_->OpenRecordset("SELECT id, nazwa FROM towar ORDER BY id"); !rs->Eof(); rs->MoveNext())
    stored.append({rs->Field(0).toLongLong(), rs->Field(1).toString()});
  EXPECT_EQ(stored, expected);
  // The file's counter goes on after every id handed out.
  EXPECT_GT(AddTowar("Z"), 500);
}

// ---- Jet's refusals ---------------------------------------------------------------

TEST_F(DbTest, RefusalsCarryJetNumbersAndTheFieldName) {
  CreateTowar();
  AddTowar("Młotek");
  struct Case {
    const char* what;
    const char* field;
    QVariant value;
    int number;
    const char* named;
  } cases[] = {
      {"too long", "nazwa", QString("12345678901"), db::errFieldTooSmall, "towar.nazwa"},
      {"exactly the size", "nazwa", QString("Łódź ąęćźż"), 0, ""},
      {"zero length not allowed", "nazwa", QString(""), db::errZeroLength, "towar.nazwa"},
      {"null in required", "jm", QVariant(), db::errRequiredNull, "towar.jm"},
      {"zero length allowed", "jm", QString(""), 0, ""},
      {"duplicate in unique index, other case", "nazwa", QString("MŁOTEK"), db::errDuplicateKey,
       "towar.nazwa"},
      {"not a number", "cena", QString("abc"), db::errDataConversion, "towar.cena"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rs = db_->OpenRecordset("towar");
    rs->AddNew();
    rs->SetField("nazwa", "Nowy");
    rs->SetField("jm", "szt");
    QString description;
    int number = ErrorNumber(
        [&] {
          rs->SetField(c.field, c.value);
          rs->Update();
        },
        &description);
    EXPECT_EQ(number, c.number) << description.toStdString();
    EXPECT_TRUE(description.contains(c.named)) << description.toStdString();
    if (number) rs->CancelUpdate();
    db_->Execute("DELETE FROM towar WHERE nazwa <> 'Młotek'");
  }
  // Plain SQL is refused the same way.
  EXPECT_EQ(ErrorNumber([&] { db_->Execute("INSERT INTO towar (nazwa, jm) VALUES ('abcdefghijk', 'x')"); }),
            db::errFieldTooSmall);
  EXPECT_EQ(ErrorNumber([&] { db_->Execute("INSERT INTO towar (nazwa) VALUES ('x')"); }),
            db::errRequiredNull);
  EXPECT_EQ(ErrorNumber([&] { db_->Execute("UPDATE towar SET nazwa = ''"); }), db::errZeroLength);
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM towar").toLongLong(), 1);
}

TEST_F(DbTest, OtherErrorsHaveTheirNumbers) {
  CreateTowar();
  struct Case {
    const char* what;
    std::function<void()> run;
    int number;
  } cases[] = {
      {"unknown table", [&] { db_->OpenRecordset("nie_ma"); }, db::errNoSuchTable},
      {"unknown table in SQL", [&] { db_->Execute("DELETE FROM nie_ma"); }, db::errNoSuchTable},
      {"syntax", [&] { db_->Execute("SELEKT 1"); }, db::errSyntax},
      {"two statements", [&] { db_->Execute("DELETE FROM towar; DELETE FROM towar"); }, db::errSyntax},
      {"parameters missing", [&] { db_->Execute("DELETE FROM towar WHERE id = ?"); }, db::errParameters},
      {"commit without begin", [&] { db_->CommitTrans(); }, db::errNoTransaction},
      {"table exists", [&] { CreateTowar(); }, db::errTableExists},
      {"unknown field", [&] { db_->OpenRecordset("towar")->Field("brak"); }, db::errItemNotFound},
      {"field on an empty recordset", [&] { db_->OpenRecordset("towar")->Field("id"); },
       db::errNoCurrentRecord},
      {"SetField without AddNew", [&] { db_->OpenRecordset("towar")->SetField("jm", "x"); },
       db::errUpdateWithoutEdit},
      {"Edit without a record", [&] { db_->OpenRecordset("towar")->Edit(); }, db::errNoCurrentRecord},
      {"MoveNext at EOF", [&] { db_->OpenRecordset("towar")->MoveNext(); }, db::errNoCurrentRecord},
      {"unknown index", [&] { db_->OpenRecordset("towar")->SetIndex("brak"); }, db::errItemNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumber(c.run), c.number) << c.what;
}

// ---- Transactions ------------------------------------------------------------------------

TEST_F(DbTest, AWriteThatFailsHalfWayLeavesTheFileAsItWas) {
  CreateTowar();
  AddTowar("Stary");
  db_->Close();
  QFile f(path_);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray before = f.readAll();
  f.close();

  db_ = db::Database::Open(path_);
  int number = ErrorNumber([&] {
    db::Transaction t(*db_);
    db_->Execute("UPDATE towar SET nazwa = 'Nowy'");
    AddTowar("Drugi");
    db_->Execute("INSERT INTO towar (nazwa, jm) VALUES ('DRUGI', 'szt')");  // duplicate: fails
    t.Commit();
  });
  EXPECT_EQ(number, db::errDuplicateKey);
  EXPECT_EQ(db_->TransactionDepth(), 0);
  db_->Close();
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  f.close();

  // Nested: an inner rollback undoes only the inner steps.
  db_ = db::Database::Open(path_);
  {
    db::Transaction outer(*db_);
    AddTowar("Zewn");
    {
      db::Transaction inner(*db_);
      AddTowar("Wewn");
      EXPECT_EQ(db_->TransactionDepth(), 2);
    }
    EXPECT_EQ(db_->TransactionDepth(), 1);
    outer.Commit();
  }
  EXPECT_EQ(Column("SELECT nazwa FROM towar ORDER BY id"), (QStringList{"Stary", "Zewn"}));
}

// ---- Files ------------------------------------------------------------------------------------------

TEST_F(DbTest, FilesAreCreatedOpenedAndRefused) {
  EXPECT_EQ(ErrorNumber([&] { db::Database::Create(path_); }), db::errDatabaseExists);
  QString dir = testsupport::TempDir();
  QFile text(dir + "/tekst.zvd");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write(QByteArray(4096, 'x'));
  text.close();
  QFile empty(dir + "/pusty.zvd");
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  for (const QString& p : {dir + "/brak.zvd", dir + "/tekst.zvd", dir + "/pusty.zvd", dir})
    EXPECT_EQ(ErrorNumber([&] { db::Database::Open(p); }), db::errCannotOpen) << p.toStdString();
  EXPECT_EQ(ErrorNumber([&] { db::Database::Create(dir + "/brak/nowy.zvd"); }), db::errCannotOpen);
  EXPECT_FALSE(QFile::exists(dir + "/brak.zvd")) << "Open creates nothing";

  CreateTowar();
  AddTowar("Zapisany");
  EXPECT_EQ(db_->Scalar("PRAGMA journal_mode").toString(), "delete");
  EXPECT_EQ(db_->Scalar("PRAGMA synchronous").toInt(), 2);
  EXPECT_EQ(db_->Scalar("PRAGMA foreign_keys").toInt(), 0);
  db_->Close();
  EXPECT_FALSE(db_->IsOpen());
  auto readOnly = db::Database::Open(path_, QString(), true);
  EXPECT_EQ(readOnly->Scalar("SELECT nazwa FROM towar").toString(), "Zapisany");
  EXPECT_EQ(ErrorNumber([&] { readOnly->Execute("DELETE FROM towar"); }), db::errNotAllowed);
}

// ---- Errors in Polish -------------------------------------------------------------------

// The user reads a Polish description; the engine's own text stays in the
// log for a developer.
TEST_F(DbTest, ErrorsArePolishWithoutTheEngineText) {
  CreateTowar();
  AddTowar("Młotek");
  const QString dir = testsupport::TempDir();
  QFile text(dir + "/tekst.zvd");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write(QByteArray(4096, 'x'));
  text.close();
  std::unique_ptr<db::Database> readOnly;
  struct Case {
    const char* what;
    std::function<void()> run;
    int number;
    QString description;  // the start of it
  } cases[] = {
      {"not a database", [&] { db::Database::Open(dir + "/tekst.zvd"); }, db::errCannotOpen,
       "Nie można otworzyć pliku '" + dir + "/tekst.zvd'. Plik nie jest bazą danych programu"},
      {"value too long", [&] { db_->Execute("UPDATE towar SET nazwa = 'abcdefghijk'"); },
       db::errFieldTooSmall, "Wartość jest za długa dla pola 'towar.nazwa'."},
      {"required value missing", [&] { db_->Execute("INSERT INTO towar (nazwa) VALUES ('x')"); },
       db::errRequiredNull, "Nie podano wymaganej wartości pola 'towar.jm'."},
      {"read-only database",
       [&] {
         readOnly = db::Database::Open(path_, QString(), true);
         readOnly->Execute("DELETE FROM towar");
       },
       db::errNotAllowed, "Nie można zapisać zmian: plik bazy danych jest tylko do odczytu."},
      {"table not found", [&] { db_->Execute("DELETE FROM nie_ma"); }, db::errNoSuchTable,
       "Nie znaleziono tabeli ani kwerendy 'nie_ma'"},
      {"disk full",
       [&] {
         db_->Execute("PRAGMA max_page_count = 1");
         db_->Execute("INSERT INTO towar (nazwa, jm, uwagi) VALUES ('Duży', 'szt', ?)",
                      {QString(20000, QChar('x'))});
       },
       db::errDiskError, "Brak wolnego miejsca na dysku."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.run();
      ADD_FAILURE() << "no error";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.Number(), c.number);
      EXPECT_TRUE(e.Description().startsWith(c.description)) << e.Description().toStdString();
      for (const char* english : {"constraint", "no such", "readonly", "database or disk", "not a database"})
        EXPECT_FALSE(e.Description().contains(QLatin1String(english))) << e.Description().toStdString();
    }
  }
}

// Sets or clears the immutable flag of a folder: nothing can be made or
// removed in it, whoever runs the program (root included, as the tests run).
bool SetFolderClosed(const QString& folder, bool closed) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = closed ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// A company folder closed to writes after the file was opened: the save
// cannot make (or remove) its journal beside the file. The user is told
// the folder cannot be written, not that the disk or the file is damaged,
// and the stored row stays as it was.
TEST_F(DbTest, FolderClosedDuringASaveIsSaidAsSuch) {
  CreateTowar();
  AddTowar("Młotek");
  const QString folder = QFileInfo(path_).absolutePath();
  if (!SetFolderClosed(folder, true)) GTEST_SKIP() << "the file system keeps no immutable flag";
  SetFolderClosed(folder, false);
  struct Case {
    const char* what;
    std::function<void()> save;
  } cases[] = {
      {"closed before the save",
       [&] {
         SetFolderClosed(folder, true);
         db::Transaction transaction(*db_);
         db_->Execute("UPDATE towar SET jm = 'kg'");
         transaction.Commit();
       }},
      {"closed while the save runs",
       [&] {
         db::Transaction transaction(*db_);
         db_->Execute("UPDATE towar SET jm = 'kg'");
         SetFolderClosed(folder, true);
         transaction.Commit();
       }},
      {"a single statement",
       [&] {
         SetFolderClosed(folder, true);
         db_->Execute("UPDATE towar SET jm = 'kg'");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString description;
    const int number = ErrorNumber(c.save, &description);
    SetFolderClosed(folder, false);
    if (db_->TransactionDepth() > 0) db_->Rollback();
    EXPECT_EQ(number, db::errNotAllowed);
    EXPECT_TRUE(description.startsWith(
        QStringLiteral("Nie można zapisać zmian: w folderze '%1' pliku bazy danych nie można zapisywać")
            .arg(folder)))
        << description.toStdString();
    EXPECT_FALSE(description.contains(QStringLiteral("dysk"))) << description.toStdString();
    EXPECT_EQ(db_->Scalar("SELECT jm FROM towar").toString(), QStringLiteral("szt"));
  }
  // Open again, the folder takes the save.
  db_->Execute("UPDATE towar SET jm = 'kg'");
  EXPECT_EQ(db_->Scalar("SELECT jm FROM towar").toString(), QStringLiteral("kg"));
}

// A company folder closed to writes at any point of a save, by its
// permissions (chmod, which stops root too while root's override is left
// out) or by the immutable flag: every failed save says the folder cannot be
// written, never that the file is read-only or the disk damaged, and the
// stored rows are whole, all old or all new.
TEST_F(DbTest, AFolderClosedAtAnyPointOfASaveIsSaidAsSuchEveryTime) {
  CreateTowar();
  AddTowar("Młotek");
  const QString folder = QFileInfo(path_).absolutePath();
  const QFileDevice::Permissions open =
      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  const bool immutable = SetFolderClosed(folder, true);
  SetFolderClosed(folder, false);
  struct Means {
    const char* what;
    std::function<void(bool closed)> set;
  };
  std::vector<Means> means{{"chmod", [&](bool closed) {
                              QFile::setPermissions(
                                  folder, closed ? QFileDevice::ReadOwner | QFileDevice::ExeOwner : open);
                            }}};
  if (immutable) means.push_back({"immutable", [&](bool closed) { SetFolderClosed(folder, closed); }});
  // The save's steps; the folder is closed before the step of the try.
  const std::vector<std::function<void(db::Transaction&)>> steps{
      [&](db::Transaction&) { db_->Execute("UPDATE towar SET jm = 'kg'"); },
      [&](db::Transaction&) { db_->Execute("INSERT INTO towar (nazwa, jm) VALUES ('Gwóźdź', 'kg')"); },
      [&](db::Transaction&) { db_->Execute("UPDATE towar SET cena = 2"); },
      [&](db::Transaction& t) { t.Commit(); },
  };
  int tries = 0, refused = 0;
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round)
    for (const Means& m : means)
      for (size_t at = 0; at <= steps.size(); ++at) {
        SCOPED_TRACE(QStringLiteral("%1, round %2, closed before step %3")
                         .arg(m.what)
                         .arg(round)
                         .arg(at)
                         .toStdString());
        ++tries;
        QString description;
        int number = 0;
        {
          testsupport::WithoutRootsOverride asAUser;
          number = ErrorNumber(
              [&] {
                if (at == steps.size()) {
                  // A single statement, outside any transaction.
                  m.set(true);
                  db_->Execute("INSERT INTO towar (nazwa, jm) VALUES ('Gwóźdź', 'kg')");
                  return;
                }
                db::Transaction transaction(*db_);
                for (size_t i = 0; i < steps.size(); ++i) {
                  if (i == at) m.set(true);
                  steps[i](transaction);
                }
              },
              &description);
          m.set(false);
        }
        if (db_->TransactionDepth() > 0) db_->Rollback();
        EXPECT_EQ(number, db::errNotAllowed) << description.toStdString();
        if (number == db::errNotAllowed) ++refused;
        EXPECT_TRUE(description.startsWith(
            QStringLiteral("Nie można zapisać zmian: w folderze '%1' pliku bazy danych nie można zapisywać")
                .arg(folder)))
            << description.toStdString();
        const qint64 count = db_->Scalar("SELECT COUNT(*) FROM towar").toLongLong();
        const QString jm = db_->Scalar("SELECT group_concat(DISTINCT jm) FROM towar").toString();
        EXPECT_TRUE((count == 1 && jm == QStringLiteral("szt")) || (count == 2 && jm == QStringLiteral("kg")))
            << count << " " << jm.toStdString();
        // A save that got through all the same is undone for the next try.
        if (count == 2) {
          db_->Execute("DELETE FROM towar WHERE nazwa = 'Gwóźdź'");
          db_->Execute("UPDATE towar SET jm = 'szt', cena = 0");
        }
      }
  // Every way this machine offers (the immutable flag only where the file
  // system keeps it and the test may set it, as root) closed the folder
  // before every step of every round, and each of those saves was refused.
  EXPECT_EQ(tries, kRounds * int(means.size()) * int(steps.size() + 1));
  EXPECT_EQ(refused, tries);
  db_->Execute("UPDATE towar SET jm = 'kg'");
  EXPECT_EQ(db_->Scalar("SELECT jm FROM towar").toString(), QStringLiteral("kg"));
}

// ---- Files from elsewhere -----------------------------------------------------------------

// Triggers and views are what a crafted file would use against the
// program's own saves; the program makes neither, and opens no file that
// has one. The connection also refuses to write the schema itself.
TEST_F(DbTest, FilesWithTriggersOrViewsAreRefusedUntouched) {
  CreateTowar();
  AddTowar("Młotek");
  db_->Execute("CREATE TRIGGER zly AFTER UPDATE ON towar BEGIN DELETE FROM towar; END");
  db_->Close();
  QFile file(path_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  for (bool readOnly : {false, true}) {
    QString description;
    EXPECT_EQ(ErrorNumber([&] { db::Database::Open(path_, QString(), readOnly); }, &description),
              db::errCannotOpen);
    EXPECT_TRUE(description.contains(QStringLiteral("obiekty, których program nie tworzy")))
        << description.toStdString();
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  file.close();

  const QString viewPath = testsupport::TempDir() + "/widok.zvd";
  {
    auto other = db::Database::Create(viewPath);
    other->Execute("CREATE TABLE a (x)");
    other->Execute("CREATE VIEW v AS SELECT x FROM a");
  }
  EXPECT_EQ(ErrorNumber([&] { db::Database::Open(viewPath); }), db::errCannotOpen);

  auto clean = db::Database::Create(testsupport::TempDir() + "/czysty.zvd");
  EXPECT_NE(ErrorNumber([&] {
              clean->Execute("PRAGMA writable_schema = ON");
              clean->Execute("UPDATE sqlite_master SET sql = 'x'");
            }),
            0);
}

}  // namespace
