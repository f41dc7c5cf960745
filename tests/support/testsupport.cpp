#include "support/testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

namespace testsupport {

QString TempDir(const QString& name) {
  static QTemporaryDir root;
  QString sub = name.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : name;
  QString path = root.path() + "/" + sub;
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path;
}

QString ArtifactsDir() {
  QString dir = qEnvironmentVariable("KOLVANE_TEST_ARTIFACTS");
  if (dir.isEmpty()) dir = QDir::tempPath() + "/kolvane-artifacts";
  QDir().mkpath(dir);
  return dir;
}

}  // namespace testsupport
