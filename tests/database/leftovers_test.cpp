// What a killed program leaves behind is cleaned at the next start: the
// hidden files of an interrupted creation of a firm, and the invoice
// editor's working copies of payments, but never what another running
// instance still works with.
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

TEST(Leftovers, PaymentCopiesOfEndedEditorsGoThoseOfRunningOnesStay) {
  auto database = newcompany::Create();
  ASSERT_TRUE(database);
  db::Database& db = *database;
  auto copies = [&](const QString& owner) {
    db::Transaction t(db);
    const qint64 copy = NewPaymentCopyId(db);
    EXPECT_LT(copy, 0);
    db.Execute("INSERT INTO faktury_wplaty (id_faktura, kwota) VALUES (?, 10), (?, 20)", {copy, copy});
    NotePaymentCopies(db, copy);
    if (owner == "brak")
      db.Execute("DELETE FROM options WHERE nazwa LIKE 'faktury_wplaty_kopia:%'");
    else if (owner != "ten")
      db.Execute("UPDATE options SET wartosc = ? WHERE nazwa = ?",
                 {owner, QStringLiteral("faktury_wplaty_kopia:%1").arg(copy)});
    t.Commit();
    return copy;
  };
  const QString host = QSysInfo::machineHostName().replace(' ', '_');
  db.Execute("INSERT INTO faktury_wplaty (id_faktura, kwota) VALUES (7, 5)");
  const qint64 unnoted = copies("brak");
  const qint64 ended = copies(host + QStringLiteral(" %1").arg(kEndedPid));
  const qint64 running = copies(host + QStringLiteral(" %1").arg(::getppid()));
  const qint64 elsewhere = copies(QStringLiteral("inny-komputer 1"));
  const qint64 own = copies("ten");  // noted by this process: no editor of it is open at login
  // Every set got an id of its own, also when the rows under it are gone.
  EXPECT_EQ(QSet<qint64>({unnoted, ended, running, elsewhere, own}).size(), 5);
  db.Execute("DELETE FROM faktury_wplaty WHERE id_faktura = ?", {own});
  EXPECT_LT(NewPaymentCopyId(db), own);

  EXPECT_EQ(RemovePaymentLeftovers(db), 4);
  auto left = [&](qint64 id) {
    return db.Scalar("SELECT COUNT(*) FROM faktury_wplaty WHERE id_faktura = ?", {id}).toInt();
  };
  EXPECT_EQ(left(unnoted), 0);
  EXPECT_EQ(left(ended), 0);
  EXPECT_EQ(left(running), 2);
  EXPECT_EQ(left(elsewhere), 2);
  EXPECT_EQ(left(7), 1);
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM options WHERE nazwa LIKE 'faktury_wplaty_kopia:%'").toInt(), 2);
  EXPECT_EQ(RemovePaymentLeftovers(db), 0);
}

}  // namespace
