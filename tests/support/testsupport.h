#pragma once
// Helpers shared by the test programs.
#include <QString>

class QDialog;
class QWidget;

namespace testsupport {
// A fresh empty folder under the test's temporary root; removed at exit.
QString TempDir(const QString& name = QString());
// Folder where tests leave screenshots and PDFs for a person to look at:
// KOLVANE_TEST_ARTIFACTS (the build's artifacts/ folder under ctest), else
// a folder of this process under its temporary root, never a fixed shared
// one. Created on demand.
QString ArtifactsDir();
// Makes every wait on a modal window fail the running test at once instead
// of hanging it: a MsgBox call that no MsgBoxCapture records fails and is
// answered with its default button; a Qt message box fails and is closed as
// soon as it shows; any other modal dialog still open two seconds after it
// showed (nothing in the test drove it) fails and is rejected. Called by
// the test programs' main().
void InstallModalGuard();
// Clicks, as a user does (press and release at its middle), the visible
// button (a Qt button or the program's BlueCommand) of `window` whose text without its "&" is `text`. False,
// and a test failure, when there is no such button.
bool ClickButton(QWidget& window, const QString& text);
// The answer for a window that does its work and closes itself (the
// printout's progress window): runs the event loop until the dialog has
// closed; one still open after ten seconds fails the test.
void WaitUntilClosed(QDialog& dialog);
}  // namespace testsupport
