#pragma once
// The fixture of the upgrade's step tests: each step run alone through the
// driver on a file of the version just below it, from the fixture library.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>

#include "database/companydb.h"
#include "database/upgrade.h"
#include "platform/db.h"
#include "platform/owned_writes.h"
#include "platform/paths.h"
#include "shared/state.h"
#include "support/oldcompany.h"
#include "support/testsupport.h"

namespace upgradesteps {

class UpgradeStepsTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallUpgrade(); }
  void TearDown() override {
    UpgradeHooks = {};
    CloseRecordset();
  }
  // A file of `version` with the library's sample, opened.
  std::unique_ptr<db::Database> File(qint32 version, const oldcompany::Options& options = {}) {
    path_ = testsupport::TempDir() + QStringLiteral("/v%1.zvd").arg(version);
    QString error;
    EXPECT_TRUE(oldcompany::WriteCompanyFile(version, path_, options, &error)) << error.toStdString();
    return db::Database::Open(path_, DatabasePassword());
  }
  // What a step stored, as the file holds it (a number column's text too,
  // which a reading through the column's declaration gives as its number).
  static QVariant Get(db::Database& database, const QString& sql, const QVariantList& params = {}) {
    const db::OwnerScope stored(db::kEveryOwner);
    return database.Scalar(sql, params);
  }
  static QStringList Column(db::Database& database, const QString& sql) {
    QStringList values;
    for (auto rs = database.OpenRecordset(sql); !rs->Eof(); rs->MoveNext())
      values << (rs->StoredField(0).isValid() ? rs->StoredField(0).toString() : QStringLiteral("<Null>"));
    return values;
  }
  static long Version(db::Database& database) {
    return database.Scalar(QStringLiteral("SELECT wersja FROM opcje_dane_firmy")).toLongLong();
  }
  static db::FieldDef FieldOf(db::Database& database, const QString& table, const QString& name) {
    for (const db::FieldDef& field : database.Fields(table))
      if (field.name.compare(name, Qt::CaseInsensitive) == 0) return field;
    return {};
  }
  static QString Option(db::Database& database, const char* name) {
    return Get(database, QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"),
               {QString::fromLatin1(name)})
        .toString();
  }
  QString path_;
};

// The versions the upgrade's probe saw written while `run` ran, and every
// part it saw when `parts` is given.
inline QStringList VersionsWritten(const std::function<void()>& run, QStringList* parts = nullptr) {
  QStringList written;
  UpgradeStepProbe = [&](long version, const QString& part) {
    if (part == "SetDatabaseVersion") written << QString::number(version);
    if (parts) *parts << QStringLiteral("%1 %2").arg(version).arg(part);
  };
  run();
  UpgradeStepProbe = nullptr;
  return written;
}

class TemplatesTest : public UpgradeStepsTest {
 protected:
  void SetUp() override {
    UpgradeStepsTest::SetUp();
    program_ = testsupport::TempDir("program");
    platform::SetProgramFolder(program_);
    user_ = platform::SettingsFolder() + "szablony/faktury";
    QDir(user_).removeRecursively();
  }
  void TearDown() override {
    QFile::setPermissions(user_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(user_).removeRecursively();
    platform::SetProgramFolder(QString());
    UpgradeStepsTest::TearDown();
  }
  static void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
  }
  QString program_;
  QString user_;
};

}  // namespace upgradesteps
