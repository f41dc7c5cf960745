/*
 * Gives each goods test its own open database and fresh options, so a derived test can open
 * windows at once. The suite step leaves only a path behind; SetUp copies that file, opens the
 * copy and fills the globals the windows read. Tests add records through the helpers and read the
 * outcome back with Scalar, which works on CurrentDatabase and so needs SetUp to have run.
 */
#pragma once
// A new firm (seeded as the new-firm routine does) as CurrentDatabase for
// each test of the goods register: made once per suite, copied per test.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>

#include "../database/newcompany.h"
#include "database/companydb.h"
#include "shared/lvcoldata.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/storedrows.h"
#include "support/testsupport.h"

class TowarFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto database = newcompany::Create(QStringLiteral("Firma testowa"));
    template_ = database->Path();
    // Closed before any test copies the file, so no connection still holds it during the copy.
    database.reset();
  }

  void SetUp() override {
    const QString path = testsupport::TempDir() + QStringLiteral("/towar.zvd");
    // QFile::copy does not overwrite, so a file already at this path stops the test here.
    ASSERT_TRUE(QFile::copy(template_, path));
    CurrentDatabase = db::Database::Open(path, DatabasePassword());
    AppOptions = std::make_unique<clsOptions>();
    AmountFormat = QStringLiteral("0.00");
    magazyn_ = Scalar("SELECT id FROM kategorie_towar WHERE rodzaj = 1").toLongLong();
    uslugi_ = Scalar("SELECT id FROM kategorie_towar WHERE rodzaj = 0").toLongLong();
  }

  // A derived TearDown has to call this one, or the globals live on into the next test.
  void TearDown() override {
    ListColumnSets.Clear();
    AppOptions.reset();
    CloseRecordset();
    CurrentDatabase.reset();
  }

  static QVariant Scalar(const char* sql, const QVariantList& params = {}) {
    return CurrentDatabase->Scalar(QString::fromUtf8(sql), params);
  }

  // A record of towar; returns its id.
  static qint64 AddTowar(const QString& nazwa, int rodzaj, qint64 kat, double brutto,
                         const QString& vat = "23", double marza = 0, double eksport = 0, double stan = 0) {
    testsupport::ExecuteAsStored(
        *CurrentDatabase,
        QStringLiteral(
            "INSERT INTO towar (nazwa, indeks, jm, rodzaj, kat, brutto, vat, marza, brutto_export, stan) "
            "VALUES (?, 'IX', 'szt.', ?, ?, ?, ?, ?, ?, ?)"),
        {nazwa, rodzaj, kat, brutto, vat, marza, eksport, stan});
    return CurrentDatabase->LastInsertId();
  }

  static qint64 AddKontrahent(const QString& nazwa) {
    CurrentDatabase->Execute(QStringLiteral("INSERT INTO kontrahenci (nazwisko, kat) VALUES (?, 0)"),
                             {nazwa});
    return CurrentDatabase->LastInsertId();
  }

  qint64 magazyn_ = 0;  // the goods folder "Ogólny"
  qint64 uslugi_ = 0;   // the services folder "Ogólny"

 private:
  static inline QString template_;
};
