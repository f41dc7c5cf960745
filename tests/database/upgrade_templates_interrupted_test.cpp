// The steps that rewrite the user's invoice templates (319, 322 and
// 4000006) interrupted at any point, by an error or by a kill, and run
// again at the next login: the templates end byte for byte as one
// uninterrupted upgrade leaves them, and a template that links into the
// program folder never leads the upgrade to write there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <utility>
#include <vector>

#include "database/upgrade.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "shared/state.h"
#include "support/oldcompany.h"
#include "support/testsupport.h"
#include "upgrade_steps.h"

namespace {

using upgradesteps::TemplatesTest;

// The steps that write the user's templates.
bool RewritesTemplates(long version) { return version == 319 || version == 322 || version == 4000006; }

// A probe point: the n-th call of the probe within the step of `version`.
struct StepPoint {
  long version;
  int n;
  QString part;
};

// The user's own templates of an office that has used the program for
// years: a footer to cut, eight and ten column proportions, the caption the
// additional text goes before, a file without any of them.
const QByteArray kOwnHead = "naglowek Arial;238;10;1;0;0;0;0;300;0\r\nstosunek_pol 3:20:5:5:8:8:8:8;1\r\n";
const QByteArray kOwnFooter = "do_zaplaty_cap Arial;238;12\r\nslownie2_cap Arial;238;8\r\n";

class InterruptedTemplatesTest : public TemplatesTest {
 protected:
  void SetUp() override {
    TemplatesTest::SetUp();
    programTemplate_ = program_ + QStringLiteral("/szablony/faktury/Domyslny.zvs");
    Write(programTemplate_, kOwnHead + kOwnFooter);
  }
  void TearDown() override {
    UpgradeStepProbe = nullptr;
    TemplatesTest::TearDown();
  }
  // The templates as the user left them before the upgrade, and a file of
  // version 318 to upgrade.
  QString Start(int n) {
    QDir(user_).removeRecursively();
    Write(user_ + QStringLiteral("/Faktura.zvt"), kOwnHead + kOwnFooter);
    Write(user_ + QStringLiteral("/Szeroka.zvt"),
          "stosunek_pol 1:2:3:4:5:6:7:8:9:10;2\r\nslownie2_cap Tahoma\r\ndo_zaplaty_cap\r\n");
    Write(user_ + QStringLiteral("/Prosta.zvt"), "naglowek Tahoma;238;8\r\n");
    // A link to the program's own template.
    EXPECT_TRUE(QFile::link(programTemplate_, user_ + QStringLiteral("/Domyslny.zvs")));
    if (original_.isEmpty()) {
      original_ = testsupport::TempDir() + QStringLiteral("/v318.zvd");
      QString error;
      EXPECT_TRUE(oldcompany::WriteCompanyFile(318, original_, {}, &error)) << error.toStdString();
    }
    const QString path = testsupport::TempDir() + QStringLiteral("/v318_%1.zvd").arg(n);
    EXPECT_TRUE(QFile::copy(original_, path));
    return path;
  }
  // Every file of the user's folder, hidden ones included, with its bytes
  // (a link with where it leads), and the program's template.
  QMap<QString, QByteArray> Templates() const {
    QMap<QString, QByteArray> out;
    for (const QString& name : QDir(user_).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
      const QFileInfo file(user_ + u'/' + name);
      out.insert(name, file.isSymLink() ? "-> " + file.symLinkTarget().toUtf8() : Read(file.filePath()));
    }
    out.insert(QStringLiteral("<program>"), Read(programTemplate_));
    return out;
  }
  // The upgrade from 318 to 4000006; with a probe point, failing there once.
  bool Upgrade(const QString& path, const StepPoint* failAt = nullptr) {
    QMap<long, int> calls;
    UpgradeStepProbe = [&](long version, const QString& part) {
      const int n = ++calls[version];
      if (!failAt && RewritesTemplates(version)) points_.push_back({version, n, part});
      if (failAt && version == failAt->version && n == failAt->n)
        throw db::Error(db::errDiskError + 1, QStringLiteral("Sonda: awaria."));
    };
    auto database = db::Database::Open(path, DatabasePassword());
    vb::MsgBoxCapture boxes;
    const bool done = RunUpgradeSteps(*database, 318, 4000006);
    UpgradeStepProbe = nullptr;
    return done;
  }
  // The next login's upgrade from where the file stands.
  void Finish(const QString& path) {
    auto database = db::Database::Open(path, DatabasePassword());
    const long stored = Version(*database);
    vb::MsgBoxCapture boxes;
    EXPECT_TRUE(RunUpgradeSteps(*database, stored, 4000006)) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(Version(*database), 4000006);
  }
  QString programTemplate_;
  QString original_;
  std::vector<StepPoint> points_;
};

// An error at any point of the three steps, then the next login: the same
// templates as without the error, the program's file untouched, the link
// still a link and no copy of the step's left behind.
TEST_F(InterruptedTemplatesTest, AnErrorAtAnyPointThenALoginGivesTheSameTemplates) {
  ASSERT_TRUE(Upgrade(Start(0)));
  const QMap<QString, QByteArray> uninterrupted = Templates();
  EXPECT_EQ(uninterrupted.value(QStringLiteral("<program>")), kOwnHead + kOwnFooter);
  EXPECT_TRUE(uninterrupted.value(QStringLiteral("Domyslny.zvs")).startsWith("-> "));
  EXPECT_EQ(uninterrupted.size(), 5);
  // The rewrites themselves: the footer, the eighth proportion, the line.
  EXPECT_TRUE(uninterrupted.value(QStringLiteral("Faktura.zvt")).contains("3:20:5:5:8:8:8:0:8;1"));
  EXPECT_EQ(uninterrupted.value(QStringLiteral("Faktura.zvt")).count(konwerter::kTemplateAddLine), 1);
  EXPECT_TRUE(uninterrupted.value(QStringLiteral("Szeroka.zvt")).contains("1:2:3:4:5:6:7:0:8:9:10;2"));
  const std::vector<StepPoint> points = points_;
  ASSERT_GE(points.size(), 12u);
  int n = 0;
  for (const StepPoint& point : points) {
    // Past a step's commit nothing fails but a kill (the test below).
    if (point.part == QStringLiteral("Committed")) continue;
    SCOPED_TRACE(QStringLiteral("%1 #%2 %3").arg(point.version).arg(point.n).arg(point.part).toStdString());
    const QString path = Start(++n);
    EXPECT_FALSE(Upgrade(path, &point));
    EXPECT_LT(db::Database::Open(path, DatabasePassword(), true)
                  ->Scalar(QStringLiteral("SELECT wersja FROM opcje_dane_firmy"))
                  .toLongLong(),
              point.version);
    Finish(path);
    EXPECT_EQ(Templates(), uninterrupted);
  }
}

// The child of the test below: upgrades the parent's file and is killed
// (kill -9) at the probe point the parent names.
TEST(InterruptedTemplatesChild, UpgradesUntilKilled) {
  const QString path = qEnvironmentVariable("KOLVANE_UPGRADE_FILE");
  if (path.isEmpty()) GTEST_SKIP() << "started by AKillAtAnyPointThenALoginGivesTheSameTemplates";
  testsupport::ChildUsesParentFolders();
  InstallUpgrade();
  const long version = qEnvironmentVariable("KOLVANE_KILL_VERSION").toLong();
  const int at = qEnvironmentVariable("KOLVANE_KILL_CALL").toInt();
  QMap<long, int> calls;
  UpgradeStepProbe = [&](long running, const QString&) {
    if (++calls[running] == at && running == version) testsupport::KillThisProcess();
  };
  auto database = db::Database::Open(path, DatabasePassword());
  vb::MsgBoxCapture boxes;
  RunUpgradeSteps(*database, 318, 4000006);
  UpgradeStepProbe = nullptr;
  UpgradeHooks = {};
}

// A kill after a template was written and before its step committed (the
// next template's turn, the version record), or after the commit and
// before the step's copies went, then the next login: the same templates,
// and no copy left behind.
TEST_F(InterruptedTemplatesTest, AKillAtAnyPointThenALoginGivesTheSameTemplates) {
  ASSERT_TRUE(Upgrade(Start(0)));
  const QMap<QString, QByteArray> uninterrupted = Templates();
  int n = 0;
  int killed = 0;
  for (const StepPoint& point : std::vector<StepPoint>(points_)) {
    // Also after a step's commit, before its copies of the templates went.
    if (!point.part.startsWith(QStringLiteral("Template ")) &&
        point.part != QStringLiteral("SetDatabaseVersion") && point.part != QStringLiteral("Committed"))
      continue;
    SCOPED_TRACE(QStringLiteral("%1 #%2 %3").arg(point.version).arg(point.n).arg(point.part).toStdString());
    const QString path = Start(++n);
    testsupport::ChildProcess child(
        QStringLiteral("InterruptedTemplatesChild.*"), QString(),
        {QStringLiteral("KOLVANE_UPGRADE_FILE=") + path,
         QStringLiteral("KOLVANE_KILL_VERSION=%1").arg(point.version),
         QStringLiteral("KOLVANE_KILL_CALL=%1").arg(point.n), QStringLiteral("KOLVANE_APPDIR=") + program_});
    ASSERT_TRUE(child.WaitForEnd());
    EXPECT_TRUE(child.Killed()) << child.Output().toStdString();
    killed += child.Killed() ? 1 : 0;
    Finish(path);
    EXPECT_EQ(Templates(), uninterrupted);
  }
  EXPECT_GE(killed, 9);
}

}  // namespace
