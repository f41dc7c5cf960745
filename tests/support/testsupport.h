#pragma once
// Helpers shared by the test programs.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>

// A text written in the test's source (UTF-8) as a QString.
inline QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Failure messages show a QString as its text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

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
// Makes every save that checks a stored row against recordmark::New in place
// of the mark of its read (a write over another instance's work without a
// look) fail the running test. A test that shows such a write on purpose
// keeps it in an UnmarkedSaves below, which names the writes it expects.
// Called by the test programs' main().
void InstallUnmarkedSaveCheck();
// While it lives, the saves the check above finds are kept here ("table id"),
// and so are a window's saves refused for want of the mark of its read
// (their warning's text, which fails a test otherwise), in place of failing
// the test: for a test of the checks themselves.
class UnmarkedSaves {
 public:
  UnmarkedSaves();
  ~UnmarkedSaves();
  UnmarkedSaves(const UnmarkedSaves&) = delete;
  UnmarkedSaves& operator=(const UnmarkedSaves&) = delete;
  const QStringList& Found() const { return found_; }
  void Add(const QString& save) { found_.append(save); }

 private:
  QStringList found_;
  UnmarkedSaves* outer_;
};
// Keeps `save` in the UnmarkedSaves alive, if any; false when none is.
bool KeepUnmarked(const QString& save);
// Clicks, as a user does (press and release at its middle), the visible
// button (a Qt button or the program's BlueCommand) of `window` whose text without its "&" is `text`. False,
// and a test failure, when there is no such button.
bool ClickButton(QWidget& window, const QString& text);
// The answer for a window that does its work and closes itself (the
// printout's progress window): runs the event loop until the dialog has
// closed; one still open after five minutes (never a slow one) fails.
void WaitUntilClosed(QDialog& dialog);

// A left click at the middle of the widget as a user makes it: the click
// goes to whatever the shown window has at that place, and the test fails
// when that is not the widget (or one of its children), for instance because
// the widget lies outside its window or under another one.
void ClickAt(QWidget* target);

// A second instance of the program as a second user (or a second start)
// makes it, or a program killed at a chosen point: this test program started
// again in a process of its own, which runs the tests `test` selects (a
// filter such as "Suite.Name" or "Suite.*") with `argument` for it to read
// through ChildArgument(), and with the entries of `environment`
// ("NAME=value") added to the parent's. That test does its part only when
// started so, and skips otherwise. Lines pass between the two as they work
// on one file: the child says where it is (SayToParent), the parent answers
// through Send, which the child reads with ReadFromParent. The child's
// temporary folders lie under the parent's, so that a killed child leaves
// nothing behind. A child still running when this goes is killed.
class ChildProcess {
 public:
  ChildProcess(const QString& test, const QString& argument, const QStringList& environment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits until the child has said `line`; false (with the child's output in
  // the failure) after `ms` milliseconds or when it ended first.
  bool WaitFor(const QByteArray& line, int ms = 60000);
  // Waits until the child has said a line that begins with `prefix`; the
  // rest of that line, or "" (with the child's output in the failure) as
  // WaitFor.
  QByteArray WaitForLineAfter(const QByteArray& prefix, int ms = 60000);
  void Send(const QByteArray& line);
  // Waits for the end; true when the child's test passed.
  bool Finish(int ms = 120000);
  // Waits for the end of a child that may end killed, without judging how it
  // ended; false (with the child's output in the failure) when it is still
  // running after `ms` milliseconds.
  bool WaitForEnd(int ms = 120000);
  // After its end: true when the child was killed (or crashed) rather than
  // ending by itself.
  bool Killed() const { return process_.exitStatus() == QProcess::CrashExit; }
  // Ends the child at once, as a kill -9 does.
  void Kill();
  qint64 Pid() const { return process_.processId(); }
  QString Output() const { return QString::fromUtf8(output_); }

 private:
  void Read();
  QProcess process_;
  QByteArray output_;
  qsizetype seen_ = 0;
};
// An X server of the test's own: Xvfb on the first free display, started
// here and ended when this goes.
class OwnXServer {
 public:
  // `screen` as Xvfb takes it: width x height x depth.
  explicit OwnXServer(const QString& screen = QStringLiteral("1280x1024x24"));
  ~OwnXServer();
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;
  // ":N" once the server runs; empty when it does not (Failure() says why).
  const QByteArray& Display() const { return display_; }
  // True when Xvfb is not installed (a test then skips itself).
  bool Missing() const { return missing_; }
  const QString& Failure() const { return failure_; }

 private:
  QProcess server_;
  QByteArray display_;
  QString failure_;
  bool missing_ = false;
};
// A window manager on an X server of the test's own, as a user's desktop
// has one: openbox, which frames each window (with its own theme 1 pixel
// at the sides, 20 at the top and 5 at the bottom), places it and gives the
// screen's work area. Started here, ready once made (it has taken the
// screen), ended when this goes.
class OwnWindowManager {
 public:
  explicit OwnWindowManager(const QByteArray& display);
  ~OwnWindowManager();
  OwnWindowManager(const OwnWindowManager&) = delete;
  OwnWindowManager& operator=(const OwnWindowManager&) = delete;
  bool Running() const { return running_; }
  // True when openbox is not installed (a test then skips itself).
  bool Missing() const { return missing_; }
  const QString& Failure() const { return failure_; }

 private:
  QProcess manager_;
  QString failure_;
  bool running_ = false;
  bool missing_ = false;
};
// Starts an X server of the test's own (Xvfb on the first free display)
// and runs the child test on it with the X11 platform; `run` follows the
// child (by default it waits for its end and expects its test to pass).
// Skips when Xvfb is not installed.
// `screen` is the server's screen (see OwnXServer) and `environment` more of
// the child's environment ("NAME=value"). With `windowManager` a window
// manager (OwnWindowManager) runs on the server first; the test skips when
// it is not installed.
void RunChildOnOwnXServer(const QString& childTest, const std::function<void(ChildProcess&)>& run = {},
                          const QString& screen = QStringLiteral("1280x1024x24"),
                          const QStringList& environment = {}, bool windowManager = false);
// Shows the window and waits (up to five seconds) until the X server has
// exposed it: there a window shown is exposed only some time later.
void ShowOnScreen(QWidget& window);

// In a child: its argument; "" when the test runs by itself (the child
// tests then skip themselves).
QString ChildArgument();
void SayToParent(const QByteArray& line);
// The next line from the parent, without its line end ("" when the parent
// closed the channel).
QByteArray ReadFromParent();
// In a child: the settings and documents folders of the parent become this
// process's (a test program's main() gives each process folders of its
// own), so that both work on one user's files.
void ChildUsesParentFolders();
// In a child: ends the process at once, as kill -9 or a power cut does;
// nothing is flushed, rolled back or removed.
[[noreturn]] void KillThisProcess();

// While alive, the user's own changed copy of a program file, as a user
// makes it: the program's file (relative to the program folder, such as
// "szablony/faktury/Domyslny.zvs") with the bytes `from` replaced by `to`
// (bytes, so a template keeps its code page), written where
// platform::UserFile puts it, under the relative path `as` when one is given
// (a template the user added). Fails the test when `from` is not in the
// file. Removed again at the end.
// While alive, this thread writes only where the permissions let its user
// write, root included: root's right to write past them (the capability
// CAP_DAC_OVERRIDE) is left out of the thread's effective rights, and taken
// back at the end. So a folder made read-only with chmod stops root's
// writes too, as it stops a user's. Nothing to do for a user who is not
// root.
class WithoutRootsOverride {
 public:
  WithoutRootsOverride();
  ~WithoutRootsOverride();
  WithoutRootsOverride(const WithoutRootsOverride&) = delete;
  WithoutRootsOverride& operator=(const WithoutRootsOverride&) = delete;

 private:
  bool dropped_ = false;
};

class UserCopy {
 public:
  UserCopy(const QString& relative, const QByteArray& from, const QByteArray& to,
           const QString& as = QString());
  ~UserCopy();
  UserCopy(const UserCopy&) = delete;
  UserCopy& operator=(const UserCopy&) = delete;
  const QString& Path() const { return path_; }

 private:
  QString path_;
};
}  // namespace testsupport
