#pragma once
// The printouts' texts as a PDF reader sees them, compared with the texts
// kept under tests/fixtures/printouts/: a change in the template readers, the
// layout or the data behind a printout shows as a changed line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "platform/clock.h"
#include "support/testsupport.h"

namespace testsupport {

// The folder of the kept texts: KOLVANE_TEST_FIXTURES (set by ctest), else
// the source tree's, beside the build folder.
inline QString PrintoutFixturesDir() {
  const QString dir = qEnvironmentVariable("KOLVANE_TEST_FIXTURES");
  if (!dir.isEmpty()) return dir + QStringLiteral("/printouts");
  return QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/fixtures/printouts");
}

// The spaces around "<dzisiaj>" made one: the digits of a date differ in
// width, so the reader's layout moves a date drawn against a right edge by a
// column from one day to the next.
inline QString SpacesAroundTodayMadeOne(QString text) {
  static const QRegularExpression around(QStringLiteral(" *<dzisiaj> *"));
  return text.replace(around, QStringLiteral(" <dzisiaj> "));
}

// The PDF's text with its layout (pdftotext -layout); today's date, which a
// printout may carry, reads "<dzisiaj>".
inline QString PdfLayoutText(const QString& pdf) {
  QProcess run;
  run.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(run.waitForFinished(60000));
  QString text = QString::fromUtf8(run.readAllStandardOutput());
  return text.replace(platform::Today().toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("<dzisiaj>"));
}

// Fails, naming the first line that differs, when the PDF's text is not the
// kept text `name`.txt; the text read is left in the artifacts folder as
// `name`.txt for a person to compare.
inline void ExpectPrintoutText(const QString& pdf, const QString& name) {
  const QString actual = PdfLayoutText(pdf);
  QFile out(ArtifactsDir() + QLatin1Char('/') + name + QStringLiteral(".txt"));
  if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8());
  QFile kept(PrintoutFixturesDir() + QLatin1Char('/') + name + QStringLiteral(".txt"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << kept.fileName().toStdString();
  const QString expected = SpacesAroundTodayMadeOne(QString::fromUtf8(kept.readAll()));
  if (SpacesAroundTodayMadeOne(actual) == expected) return;
  const QStringList a = SpacesAroundTodayMadeOne(actual).split(QLatin1Char('\n'));
  const QStringList e = expected.split(QLatin1Char('\n'));
  qsizetype line = 0;
  while (line < a.size() && line < e.size() && a[line] == e[line]) ++line;
  ADD_FAILURE() << name.toStdString() << ": line " << line + 1 << " differs\n  kept: \""
                << e.value(line).toStdString() << "\"\n  read: \"" << a.value(line).toStdString() << '"';
}

}  // namespace testsupport
