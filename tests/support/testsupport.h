#pragma once
// Helpers shared by the test programs.
#include <QString>

namespace testsupport {
// A fresh empty folder under the test's temporary root; removed at exit.
QString TempDir(const QString& name = QString());
// Folder where tests leave screenshots and PDFs for a person to look at
// (the build's artifacts/ folder); created on demand.
QString ArtifactsDir();
}  // namespace testsupport
