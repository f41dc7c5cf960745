// The steps of one upgrade share one transaction: the file they leave is the
// file that committing every step on its own leaves, table by table and row
// by row, from each old version the benchmarks and the login meet.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFile>

#include "database/upgrade.h"
#include "login_fixture.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shared/state.h"
#include "support/oldcompany.h"
#include "support/testsupport.h"

namespace {

using loginfixture::WithoutUpgradeTime;

class UpgradeOneRunTest : public ::testing::TestWithParam<qint32> {
 protected:
  void SetUp() override {
    InstallUpgrade();
    UpgradeClock = [] { return QDate(2024, 1, 15); };
  }
  void TearDown() override {
    UpgradeClock = nullptr;
    UpgradeHooks = {};
  }
};

TEST_P(UpgradeOneRunTest, LeavesTheFileThatAStepAtATimeLeaves) {
  const qint32 version = GetParam();
  const QString original = testsupport::TempDir() + QStringLiteral("/stara%1.zvd").arg(version);
  oldcompany::Options options;
  options.invoices = 300;
  options.contractors = 40;
  options.goods = 40;
  options.contacts = 20;
  QString error;
  ASSERT_TRUE(oldcompany::WriteCompanyFile(version, original, options, &error)) << error.toStdString();
  const QString stepwise = original + QStringLiteral(".krokami");
  const QString whole = original + QStringLiteral(".naraz");
  ASSERT_TRUE(QFile::copy(original, stepwise));
  ASSERT_TRUE(QFile::copy(original, whole));

  vb::MsgBoxCapture boxes;
  {
    // Every step its own run, committed as it ends.
    auto database = db::Database::Open(stepwise, DatabasePassword());
    long stored = version;
    for (qint32 next : oldcompany::LadderVersions()) {
      if (next <= stored) continue;
      ASSERT_TRUE(RunUpgradeSteps(*database, stored, next))
          << next << ": " << boxes.LastPrompt().toStdString();
      stored = next;
    }
    ASSERT_EQ(stored, CurrentDatabaseVersion);
  }
  {
    auto database = db::Database::Open(whole, DatabasePassword());
    ASSERT_TRUE(UpgradeDatabase(*database, version, whole)) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(database->TransactionDepth(), 0);
  }
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  const QStringList expected = loginfixture::TableTexts(stepwise, WithoutUpgradeTime);
  const QStringList actual = loginfixture::TableTexts(whole, WithoutUpgradeTime);
  ASSERT_GT(expected.size(), 1500);
  EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(OldVersions, UpgradeOneRunTest, ::testing::Values(0, 303, 3099002));

}  // namespace
