/*
 * Gives the tests their scratch folders, guards, synthetic clicks and helper processes. The guards
 * turn what would otherwise hang or pass unnoticed, such as an unanswered modal window or a save
 * without its mark, into a failure of the running test. For tests that need a second instance,
 * this test program is started again with a filter naming one test; parent and child then talk in
 * lines over the child's standard input and output. A child may run on an X server started for it,
 * with a window manager if asked, and the server has to outlive both.
 */
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "controls/bluecommand.h"
#include "platform/msgbox.h"
#include "platform/msgbox_hooks.h"
#include "platform/paths.h"
#include "shared/modal.h"
#include "shared/recordmark.h"

namespace testsupport {

namespace {

// Made at the first call and removed with its contents when the process ends normally; a killed
// process leaves it behind.
QTemporaryDir& Root() {
  static QTemporaryDir root;
  return root;
}

// Watches every window that shows: a modal one must be driven by the test.
class ModalGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returns false on every path: the guard only watches, and the window still receives its show
  // event.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isModal()) return false;
    // The test may delete the dialog before a timer fires, so the callbacks look at it through
    // this pointer.
    QPointer<QDialog> guarded(dialog);
    if (qobject_cast<QMessageBox*>(dialog)) {
      // The program shows its messages through MsgBox; a Qt box of its own
      // in a test is a question nobody will answer.
      const QString text = static_cast<QMessageBox*>(dialog)->text();
      ADD_FAILURE() << "unexpected message box: " << text.toStdString();
      // Rejected from the event loop, not from inside the show event, so that a box run with
      // exec() has entered its loop and returns from it.
      QTimer::singleShot(0, dialog, [guarded] {
        if (guarded) guarded->reject();
      });
      return false;
    }
    // The test has two seconds from the showing to answer. A dialog closed or deleted by then
    // passes; one still visible fails the test and is rejected so that the run goes on.
    QTimer::singleShot(2000, dialog, [guarded] {
      if (!guarded || !guarded->isVisible()) return;
      ADD_FAILURE() << "a modal window waits for an answer: " << guarded->metaObject()->className() << " \""
                    << guarded->windowTitle().toStdString() << "\"";
      guarded->reject();
    });
    return false;
  }
};

// The innermost living UnmarkedSaves; null when there is none, and then an unmarked save fails the
// test.
UnmarkedSaves* g_unmarkedSaves = nullptr;

// A collector receives the table and the id as one text: row 12 of faktury is kept as "faktury
// 12".
void FailOnUnmarkedSave(const QString& table, const QVariant& id) {
  if (KeepUnmarked(table + QLatin1Char(' ') + id.toString())) return;
  ADD_FAILURE() << "a save of the stored row " << id.toString().toStdString() << " of " << table.toStdString()
                << " passed recordmark::New in place of the mark of its read";
}

// Sets the check again before each test, so that a test that changed the
// hook leaves the next one checked all the same.
class UnmarkedSaveListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { recordmark::UnmarkedSave = FailOnUnmarkedSave; }
};

}  // namespace

void InstallUnmarkedSaveCheck() {
  // Set at once as well as by the listener, because a suite's own set-up runs before the first
  // OnTestStart. The listener belongs to googletest once appended.
  recordmark::UnmarkedSave = FailOnUnmarkedSave;
  ::testing::UnitTest::GetInstance()->listeners().Append(new UnmarkedSaveListener);
}

// True means a collector took the save and the caller must not report it. The message handler in
// testmain.cpp asks here too.
bool KeepUnmarked(const QString& save) {
  if (!g_unmarkedSaves) return false;
  g_unmarkedSaves->Add(save);
  return true;
}

// Collectors nest: each remembers the one before it and puts it back at its end, so they must end
// in the reverse order of their making.
UnmarkedSaves::UnmarkedSaves() : outer_(g_unmarkedSaves) { g_unmarkedSaves = this; }

UnmarkedSaves::~UnmarkedSaves() { g_unmarkedSaves = outer_; }

QString TempDir(const QString& name) {
  QString sub = name.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : name;
  QString path = Root().path() + "/" + sub;
  // A name used again in the same process gets an emptied folder, so files from an earlier call
  // with that name are gone. An empty name gives a fresh folder each time.
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path;
}

QString ArtifactsDir() {
  QString dir = qEnvironmentVariable("KOLVANE_TEST_ARTIFACTS");
  // Without the variable the artifacts lie under the temporary root and vanish with it.
  if (dir.isEmpty()) dir = Root().path() + "/artifacts";
  QDir().mkpath(dir);
  return dir;
}

// Needs the application object to exist, since the guard is its child and filters its events.
void InstallModalGuard() {
  vb::SetUncapturedMsgBoxHandler([](const vb::MsgBoxCall& call) {
    ADD_FAILURE() << "MsgBox outside a MsgBoxCapture: " << call.prompt.toStdString();
    // The failure is recorded, but the code under test still gets an answer and runs on.
    return vb::DefaultMsgBoxAnswer(call.buttons);
  });
  SetUnansweredModalHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
  static ModalGuard* guard = new ModalGuard(qApp);
  qApp->installEventFilter(guard);
}

bool ClickButton(QWidget& window, const QString& text) {
  for (QWidget* button : window.findChildren<QWidget*>()) {
    QString caption;
    if (auto* qt = qobject_cast<QAbstractButton*>(button))
      caption = qt->text();
    else if (auto* drawn = qobject_cast<BlueCommand*>(button))
      caption = drawn->Caption();
    else
      continue;
    // The mnemonic's ampersand is dropped before comparing, so "&Zapisz" is found as "Zapisz".
    // Hidden buttons are passed over, as a window may hold several with one caption.
    if (!button->isVisible() || caption.remove(QLatin1Char('&')) != text) continue;
    const QPointF middle = QRectF(button->rect()).center();
    // Sent straight to the button, so nothing checks whether another widget covers it; ClickAt
    // does that.
    QMouseEvent press(QEvent::MouseButtonPress, middle, button->mapToGlobal(middle), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, button->mapToGlobal(middle), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
    return true;
  }
  ADD_FAILURE() << "no button \"" << text.toStdString() << "\" in " << window.metaObject()->className();
  return false;
}

void WaitUntilClosed(QDialog& dialog) {
  // A dialog that deletes itself on closing counts as closed.
  QPointer<QDialog> alive(&dialog);
  QElapsedTimer clock;
  clock.start();
  // Five minutes at most; events are processed here because the dialog's own work needs them to
  // finish.
  while (alive && alive->isVisible() && clock.elapsed() < 300000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  if (alive && alive->isVisible())
    ADD_FAILURE() << "the window did not close by itself: " << alive->metaObject()->className();
}

void ClickAt(QWidget* target) {
  ASSERT_NE(target, nullptr);
  QWidget* window = target->window();
  ASSERT_TRUE(window->isVisible()) << "the window is not shown";
  const QPoint at = target->mapTo(window, target->rect().center());
  // Finds the widget a real click would land on: one lying over the target is returned in its
  // place and fails the check below.
  QWidget* hit = window->rect().contains(at) ? window->childAt(at) : nullptr;
  ASSERT_TRUE(hit && (hit == target || target->isAncestorOf(hit)))
      << "no " << target->objectName().toStdString() << " at the middle of it in the window";
  // The event goes to the widget hit, which may be a child of the target, so the point is turned
  // into that widget's coordinates.
  const QPointF local = hit->mapFrom(window, at);
  const QPointF global = hit->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(hit, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(hit, &release);
}

namespace {

// This thread's capabilities with CAP_DAC_OVERRIDE in the effective set or
// out of it; false when they cannot be read or set, or (asked to drop it)
// when it is not there.
bool SetOverride(bool on) {
  // Process id 0 means the calling thread, so dropping and restoring must happen on the same
  // thread.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  // Capabilities lie in 32-bit words: CAP_DAC_OVERRIDE is number 1, hence word 0 and bit value 2.
  const unsigned bit = 1u << (CAP_DAC_OVERRIDE % 32);
  __u32& effective = data[CAP_DAC_OVERRIDE / 32].effective;
  if (!on && (effective & bit) == 0) return false;
  // Only the effective set changes. The permitted set keeps the bit, without which it could not be
  // raised again.
  effective = on ? (effective | bit) : (effective & ~bit);
  return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

WithoutRootsOverride::WithoutRootsOverride() : dropped_(SetOverride(false)) {}

// Restores only what the constructor dropped; for a user without the capability both ends do
// nothing.
WithoutRootsOverride::~WithoutRootsOverride() {
  if (dropped_) {
    EXPECT_TRUE(SetOverride(true));
  }
}

UserCopy::UserCopy(const QString& relative, const QByteArray& from, const QByteArray& to, const QString& as) {
  QFile source(platform::ProgramFolder() + QLatin1Char('/') + relative);
  EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << relative.toStdString();
  QByteArray bytes = source.readAll();
  // Without this check a text no longer in the source would leave the copy unchanged, and the test
  // would run on the ordinary file.
  EXPECT_TRUE(bytes.contains(from)) << relative.toStdString() << ": " << from.toStdString();
  // Replaces every occurrence, not just the first.
  bytes.replace(from, to);
  path_ = platform::UserFile(as.isEmpty() ? relative : as);
  QFile copy(path_);
  EXPECT_TRUE(copy.open(QIODevice::WriteOnly)) << path_.toStdString();
  copy.write(bytes);
}

// Removes the file at that path; one that lay there before the copy is not brought back.
UserCopy::~UserCopy() {
  if (!path_.isEmpty()) QFile::remove(path_);
}

// ---- A second instance ------------------------------------------------------

namespace {
constexpr char kChildVariable[] = "KOLVANE_TEST_CHILD";
// The parent's settings folder, for a child that works on the parent's
// files (ChildUsesParentFolders).
constexpr char kParentDataHome[] = "KOLVANE_PARENT_DATA_HOME";
}  // namespace

OwnXServer::OwnXServer(const QString& screen) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  // Missing is kept apart from other failures so that the caller can skip the test, where a server
  // that fails to start fails it.
  if (xvfb.isEmpty()) {
    missing_ = true;
    failure_ = QStringLiteral("Xvfb is not installed (scripts/setup-deps.sh --test installs it)");
    return;
  }
  // Xvfb takes the first free display and says its number on the pipe.
  server_.start(xvfb, {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
  if (!server_.waitForStarted(10000)) {
    failure_ = QStringLiteral("Xvfb did not start: ") + server_.errorString();
    return;
  }
  QByteArray said;
  QElapsedTimer clock;
  clock.start();
  // The number may arrive in pieces, so only the newline ends it: "5" and a newline give display
  // ":5".
  while (!said.contains('\n') && clock.elapsed() < 20000 && server_.state() == QProcess::Running) {
    server_.waitForReadyRead(500);
    said += server_.readAllStandardOutput();
  }
  if (said.contains('\n'))
    display_ = ':' + said.trimmed();
  else
    failure_ =
        QStringLiteral("Xvfb gave no display: ") + QString::fromLocal8Bit(server_.readAllStandardError());
}

OwnXServer::~OwnXServer() {
  if (server_.state() == QProcess::NotRunning) return;
  // Asked to end first, killed only after five seconds; the last wait collects the process in
  // either case.
  server_.terminate();
  if (!server_.waitForFinished(5000)) server_.kill();
  server_.waitForFinished(5000);
}

OwnWindowManager::OwnWindowManager(const QByteArray& display) {
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (openbox.isEmpty()) {
    missing_ = true;
    failure_ = QStringLiteral("openbox is not installed (scripts/setup-deps.sh --test installs it)");
    return;
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
  manager_.setProcessEnvironment(environment);
  // Merged so that openbox's own complaints appear in the failure text below.
  manager_.setProcessChannelMode(QProcess::MergedChannels);
  // Openbox runs its start-up command once it manages the screen: the
  // command's line on the pipe says it is ready.
  static const QByteArray ready = "kolvane-wm-ready";
  manager_.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                           QStringLiteral("echo ") + QString::fromLatin1(ready)});
  if (!manager_.waitForStarted(10000)) {
    failure_ = QStringLiteral("openbox did not start: ") + manager_.errorString();
    return;
  }
  QByteArray said;
  QElapsedTimer clock;
  clock.start();
  while (!said.contains(ready) && clock.elapsed() < 20000 && manager_.state() == QProcess::Running) {
    manager_.waitForReadyRead(500);
    said += manager_.readAll();
  }
  running_ = said.contains(ready);
  if (!running_)
    failure_ = QStringLiteral("openbox did not take the screen: ") + QString::fromLocal8Bit(said);
}

OwnWindowManager::~OwnWindowManager() {
  if (manager_.state() == QProcess::NotRunning) return;
  manager_.terminate();
  if (!manager_.waitForFinished(5000)) manager_.kill();
  manager_.waitForFinished(5000);
}

void RunChildOnOwnXServer(const QString& childTest, const std::function<void(ChildProcess&)>& run,
                          const QString& screen, const QStringList& environment, bool windowManager) {
  // Declared before the manager and the child, hence destroyed after them: neither loses its
  // display while running.
  OwnXServer server(screen);
  // The skip returns from this function only; the calling test goes on after the call.
  if (server.Missing()) GTEST_SKIP() << server.Failure().toStdString();
  ASSERT_FALSE(server.Display().isEmpty()) << server.Failure().toStdString();
  std::unique_ptr<OwnWindowManager> manager;
  if (windowManager) {
    manager = std::make_unique<OwnWindowManager>(server.Display());
    if (manager->Missing()) GTEST_SKIP() << manager->Failure().toStdString();
    ASSERT_TRUE(manager->Running()) << manager->Failure().toStdString();
  }
  // The caller's entries come last and so override the two set here.
  ChildProcess child(
      childTest, "x11",
      QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=" + QString::fromLatin1(server.Display())} + environment);
  // A given `run` must judge the child itself, by Finish or WaitForEnd; a child still running
  // afterwards is killed without a failure.
  if (run)
    run(child);
  else
    // A child's long report takes minutes under the sanitizers on a busy
    // machine.
    EXPECT_TRUE(child.Finish(600000)) << child.Output().toStdString();
}

ChildProcess::ChildProcess(const QString& test, const QString& argument, const QStringList& environment) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kChildVariable), argument);
  // The child's main() sets XDG_DATA_HOME to a folder of its own, so the parent's value travels
  // under another name.
  env.insert(QString::fromLatin1(kParentDataHome), env.value(QStringLiteral("XDG_DATA_HOME")));
  // The child's main() makes its folders under TMPDIR; a child that is
  // killed never removes them, so they go where the parent's are removed.
  static int children = 0;
  env.insert(QStringLiteral("TMPDIR"), TempDir(QStringLiteral("dziecko%1").arg(++children)));
  // Only the first equals sign divides: "A=b=c" sets A to "b=c".
  for (const QString& entry : environment) env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
  process_.setProcessEnvironment(env);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
  EXPECT_TRUE(process_.waitForStarted(30000)) << process_.errorString().toStdString();
}

ChildProcess::~ChildProcess() {
  if (process_.state() != QProcess::NotRunning) Kill();
}

// Output is only added, never cut, so a failure can show the whole of it; `seen_` marks how far
// the waits have got.
void ChildProcess::Read() { output_ += process_.readAll(); }

bool ChildProcess::WaitFor(const QByteArray& line, int ms) {
  const QDeadlineTimer deadline(ms);
  // With the newline a half-received line does not match, nor does "ready" match "ready2".
  const QByteArray wanted = line + '\n';
  for (;;) {
    Read();
    const qsizetype at = output_.indexOf(wanted, seen_);
    if (at >= 0 && (at == 0 || output_.at(at - 1) == '\n')) {
      seen_ = at + wanted.size();
      return true;
    }
    // Checked after reading, so the last words of a child that has ended are still searched.
    if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) break;
    process_.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
  }
  ADD_FAILURE() << "the child did not say " << line.toStdString() << ":\n" << output_.toStdString();
  return false;
}

QByteArray ChildProcess::WaitForLineAfter(const QByteArray& prefix, int ms) {
  const QDeadlineTimer deadline(ms);
  for (;;) {
    Read();
    for (qsizetype at = seen_; at < output_.size();) {
      const qsizetype end = output_.indexOf('\n', at);
      // An incomplete line is left for the next round, when the rest may have come.
      if (end < 0) break;
      if (output_.mid(at, end - at).startsWith(prefix)) {
        // Lines before the match are passed over for good; later waits start behind it. For prefix
        // "port " the line "port 4711" returns "4711".
        seen_ = end + 1;
        return output_.mid(at + prefix.size(), end - at - prefix.size());
      }
      at = end + 1;
    }
    if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) break;
    process_.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
  }
  ADD_FAILURE() << "the child did not say " << prefix.toStdString() << "...:\n" << output_.toStdString();
  return QByteArray();
}

void ChildProcess::Send(const QByteArray& line) {
  process_.write(line + '\n');
  // Pushes the line out now, as the test may not return to an event loop before it waits for the
  // reply.
  process_.waitForBytesWritten(10000);
}

bool ChildProcess::Finish(int ms) {
  // A child blocked in ReadFromParent gets the end of its input and can finish.
  process_.closeWriteChannel();
  const bool ended = process_.waitForFinished(ms);
  Read();
  // Exit code 0 is not enough: a filter that matches no test, or a skipped test, also ends with 0
  // but reports 0 tests passed.
  const bool passed = ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0 &&
                      output_.contains("[  PASSED  ] 1 test");
  if (!passed) ADD_FAILURE() << "the child failed:\n" << output_.toStdString();
  return passed;
}

// Accepts any ending, a crash or KillThisProcess included, and leaves the child's input open.
bool ChildProcess::WaitForEnd(int ms) {
  const bool ended = process_.waitForFinished(ms);
  Read();
  if (!ended) ADD_FAILURE() << "the child did not end:\n" << output_.toStdString();
  return ended;
}

void ChildProcess::Kill() {
  process_.kill();
  process_.waitForFinished(30000);
  Read();
}

void ShowOnScreen(QWidget& window) {
  window.show();
  QElapsedTimer wait;
  wait.start();
  // Shown is not yet on the screen: the window counts once the window system exposes it. After
  // five seconds the function returns without a failure.
  while (!(window.windowHandle() && window.windowHandle()->isExposed()) && wait.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Empty in an ordinary run, which lets a test meant for the child tell that it was not started by
// a parent.
QString ChildArgument() { return qEnvironmentVariable(kChildVariable); }

void SayToParent(const QByteArray& line) {
  std::fputs((line + '\n').constData(), stdout);
  // Standard output to a pipe is buffered in blocks; unflushed, the line would stay here while the
  // parent waits for it.
  std::fflush(stdout);
}

QByteArray ReadFromParent() {
  std::string line;
  // The end of input, as when the parent calls Finish, gives an empty array.
  if (!std::getline(std::cin, line)) return QByteArray();
  return QByteArray::fromStdString(line);
}

// Call it before anything looks up the data folder. Outside a child the variable is unset and
// nothing changes.
void ChildUsesParentFolders() {
  const QByteArray home = qgetenv(kParentDataHome);
  if (!home.isEmpty()) qputenv("XDG_DATA_HOME", home);
}

// SIGKILL cannot be caught: no destructor runs and no buffer is flushed, as in a sudden death of
// the program.
void KillThisProcess() {
  ::kill(::getpid(), SIGKILL);
  // Keeps the caller's next line from running should the signal not have taken effect yet.
  for (;;) ::pause();
}

}  // namespace testsupport
