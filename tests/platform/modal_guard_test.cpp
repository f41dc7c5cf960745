// The test programs' guard against windows that wait for an answer: a
// question nobody answers fails the test at once instead of hanging it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>

#include "platform/msgbox.h"
#include "platform/msgbox_hooks.h"

namespace {

TEST(ModalGuard, UnansweredQuestionsFailTheTestInsteadOfWaiting) {
  int answer = 0;
  EXPECT_NONFATAL_FAILURE(answer = vb::MsgBox("Czy na pewno?", vb::vbYesNo | vb::vbDefaultButton2),
                          "MsgBox outside a MsgBoxCapture: Czy na pewno?");
  EXPECT_EQ(answer, vb::vbNo);  // answered with its default button

  EXPECT_NONFATAL_FAILURE(
      {
        QMessageBox box;
        box.setText("Pytanie Qt");
        box.exec();
      },
      "unexpected message box: Pytanie Qt");

  EXPECT_NONFATAL_FAILURE(
      {
        QDialog dialog;
        dialog.setWindowTitle("Okno");
        dialog.setModal(true);
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
      },
      "a modal window waits for an answer: QDialog \"Okno\"");

  // A captured box is no failure.
  vb::MsgBoxCapture capture;
  EXPECT_EQ(vb::MsgBox("Zapisano."), vb::vbOK);
}

}  // namespace
