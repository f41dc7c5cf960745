#pragma once
// A new company file as CurrentDatabase (with its options cache) for the
// contractor tests, and small writers of the rows they start from.
#include <gtest/gtest.h>

#include <QString>
#include <QVariant>

#include "../database/newcompany.h"
#include "controls/selectperiod.h"
#include "shared/settings.h"
#include "shared/state.h"

class KontrDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = newcompany::Create();
    ASSERT_TRUE(CurrentDatabase);
    AppOptions = std::make_unique<clsOptions>();
  }
  void TearDown() override {
    KontrahenciMiniHook = nullptr;
    AppOptions.reset();
    CloseRecordset();
    CurrentDatabase.reset();
  }

  static db::Database& Db() { return *CurrentDatabase; }

  // A contractor row; id 0 lets the counter choose. Returns the id.
  static qint64 AddKontrahent(const QString& nazwisko, qint64 id = 0, qint64 kat = 0,
                              const QString& nip = QString(), const QString& ulica = QString()) {
    Db().Execute(
        QStringLiteral("INSERT INTO kontrahenci (id, kat, nazwisko, nip, ulica, kod, miejscowosc, symbol) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {id == 0 ? QVariant() : QVariant(id), kat, nazwisko, nip, ulica, QStringLiteral("00-950"),
         QStringLiteral("Miasto ") + nazwisko, QStringLiteral("S-") + nazwisko});
    return Db().LastInsertId();
  }
  static qint64 AddOsoba(qint64 kontrahentId, const QString& nazwisko) {
    Db().Execute(QStringLiteral("INSERT INTO kontrahenci_kontakt (id_kontrahent, nazwisko) VALUES (?, ?)"),
                 {kontrahentId, nazwisko});
    return Db().LastInsertId();
  }
  static qint64 Count(const QString& sql, const QVariantList& params = {}) {
    return Db().Scalar(sql, params).toLongLong();
  }
};
