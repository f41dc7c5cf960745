// The import wizard's three steps and the export dialog, saved as pictures
// for a person to look at (the build's artifacts folder, outside the
// repository).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QWidget>

#include "platform/msgbox.h"
#include "registers/eksport.h"
#include "registers/import.h"
#include "shared/modal.h"
#include "towar_fixture.h"

namespace {

using ImportScreenshotTest = TowarFixture;

// Pending events are processed between show and grab, so the layout and first paint are done
// before the picture is taken. The save result is expected to be true, so a folder that can't be
// written fails the test.
void Save(QWidget& window, const QString& name) {
  window.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.grab().save(testsupport::ArtifactsDir() + QStringLiteral("/%1.png").arg(name)));
}

TEST_F(ImportScreenshotTest, WizardStepsAndExportDialog) {
  const QString path = testsupport::TempDir() + QStringLiteral("/towary.csv");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The letters are single-byte Central European codes, such as 0xAF for Ż and 0xB3 for ł.
    file.write("\xAF\xF3\xB3w ogrodowy;Z-1;szt.;25.93;23;100,00;3\r\nKamie\xF1 polny;K-1;kg;;8;12,50;10\r\n");
  }
  vb::MsgBoxCapture boxes;
  Import w(1);
  ModalCapture modal;
  // The answer is queued before the click, because the click itself asks for the file.
  modal.AnswerFile(path);
  w.ButtonSelect_Click();
  w.ComboTowarRodzaj->setCurrentIndex(1);
  Save(w, QStringLiteral("import_krok1"));
  w.ButtonNext_Click();
  Save(w, QStringLiteral("import_krok2"));
  w.ButtonNext_Click();
  w.BlueCommand1_Click();
  Save(w, QStringLiteral("import_krok3"));
  w.done(QDialog::Rejected);

  Eksport e(nullptr, QDate(2025, 3, 20));
  Save(e, QStringLiteral("eksport"));
}

}  // namespace
