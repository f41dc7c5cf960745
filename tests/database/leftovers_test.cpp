// What a killed program leaves behind is cleaned at the next start: the
// hidden files of an interrupted creation of a firm, and the editors'
// working copies (an invoice's payments, a dispatch book's items), but never
// what another running instance still works with.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSysInfo>

#include "database/leftovers.h"
#include "database/newbase.h"
#include "newcompany.h"

namespace {

// No process has this number: it is above the kernel's limit of 2^22.
constexpr qint64 kEndedPid = 4194305;

void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write("x");
}

TEST(Leftovers, HiddenFilesOfAnEndedCreationGoOthersStay) {
  const QString a = testsupport::TempDir(QStringLiteral("leftovers-a"));
  const QString b = testsupport::TempDir(QStringLiteral("leftovers-b"));
  const QString ended = QStringLiteral(".Firma.zvd.tworzenie-%1").arg(kEndedPid);
  const QString own = QStringLiteral(".Nowa.zvd.tworzenie-%1").arg(::getpid());
  const QString running = QStringLiteral(".Inna.zvd.tworzenie-%1").arg(::getppid());
  const struct {
    QString folder, name;
    bool removed;
  } files[] = {
      {a, ended, true},
      {a, ended + "-journal", true},
      {b, own, true},  // an earlier run of this process's number
      {b, running, false},
      {a, QStringLiteral(".Firma.zvd.tworzenie-x"), false},
      {a, QStringLiteral("Firma.zvd"), false},
      {b, QStringLiteral(".import-abc123"), false},
  };
  for (const auto& f : files) Touch(f.folder + "/" + f.name);
  EXPECT_EQ(RemoveCreationLeftovers({a, b, a + "/../" + QDir(a).dirName(), a + "/brak"}), 3);
  for (const auto& f : files)
    EXPECT_EQ(QFile::exists(f.folder + "/" + f.name), !f.removed) << f.name.toStdString();
}

// Both kinds of working copies, the invoice editor's payments and the
// dispatch book editor's items, share one owner note and one clean-up.
TEST(Leftovers, CopiesOfEndedEditorsGoThoseOfRunningOnesStay) {
  auto database = newcompany::Create();
  ASSERT_TRUE(database);
  db::Database& db = *database;
  const struct {
    WorkingCopies kind;
    QString table, column, prefix;
  } kinds[] = {
      {WorkingCopies::Payments, "faktury_wplaty", "id_faktura", "faktury_wplaty_kopia:"},
      {WorkingCopies::DispatchBook, "listy_item", "idcat", "listy_item_kopia:"},
  };
  const QString host = QSysInfo::machineHostName().replace(' ', '_');
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.table.toStdString());
    auto rows = [&](qint64 key) {
      return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(k.table, k.column), {key})
          .toInt();
    };
    auto copies = [&](const QString& owner) {
      db::Transaction t(db);
      const qint64 copy = NewCopyKey(db, k.kind);
      EXPECT_LT(copy, 0);
      db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?), (?)").arg(k.table, k.column), {copy, copy});
      NoteCopies(db, k.kind, copy);
      EXPECT_EQ(OwnerOfCopies(db, k.kind, copy), CopiesOwner::ThisProcess);
      if (owner == "brak")
        db.Execute("DELETE FROM options WHERE nazwa = ?", {k.prefix + QString::number(copy)});
      else if (owner != "ten")
        db.Execute("UPDATE options SET wartosc = ? WHERE nazwa = ?",
                   {owner, k.prefix + QString::number(copy)});
      t.Commit();
      return copy;
    };
    db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (7)").arg(k.table, k.column));
    const qint64 unnoted = copies("brak");
    const qint64 ended = copies(host + QStringLiteral(" %1").arg(kEndedPid));
    const qint64 running = copies(host + QStringLiteral(" %1").arg(::getppid()));
    const qint64 elsewhere = copies(QStringLiteral("inny-komputer 1"));
    const qint64 own = copies("ten");  // noted by this process: no editor of it is open at login
    // Every set got a key of its own, also when the rows under it are gone.
    EXPECT_EQ(QSet<qint64>({unnoted, ended, running, elsewhere, own}).size(), 5);
    EXPECT_EQ(OwnerOfCopies(db, k.kind, unnoted), CopiesOwner::Nobody);
    EXPECT_EQ(OwnerOfCopies(db, k.kind, running), CopiesOwner::Another);
    EXPECT_EQ(OwnerOfCopies(db, k.kind, elsewhere), CopiesOwner::Another);
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(k.table, k.column), {own});
    EXPECT_LT(NewCopyKey(db, k.kind), own);

    EXPECT_EQ(RemoveCopyLeftovers(db), 4);
    EXPECT_EQ(rows(unnoted), 0);
    EXPECT_EQ(rows(ended), 0);
    EXPECT_EQ(rows(running), 2);
    EXPECT_EQ(rows(elsewhere), 2);
    EXPECT_EQ(rows(7), 1);
    EXPECT_EQ(
        db.Scalar("SELECT COUNT(*) FROM options WHERE substr(nazwa, 1, ?) = ?", {k.prefix.size(), k.prefix})
            .toInt(),
        2);
    EXPECT_EQ(RemoveCopyLeftovers(db), 0);
  }
}

}  // namespace
