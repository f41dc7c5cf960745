// The settings dialog's "Zapisz" while another program holds the firm's
// file, on an X server of the test's own with a window manager (openbox):
// this test program is started again there as the program, and the test
// itself is the other program, holding the file's lock from its own
// process. While the save waits, the dialog is covered by another window
// and uncovered again, minimised and restored: the screen read back shows
// it drawn as before, not what covered it nor black; a click on its
// "Zapisz" and Enter meanwhile start no second save and end no wait. A lock of 10 s is
// waited through and the save stored; of a lock meant for 40 s the wait is
// ended early with the box's "Anuluj", which the dialog answers with the
// plain exclamation box naming the lock, nothing stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <memory>

#include "controls/bluecommand.h"
#include "database/companydb.h"
#include "database/login.h"
#include "mainwindow/panel_fixture.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "settings/opcje.h"
#include "shared/lockwaitbox.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "support/xclient.h"

namespace {

const QString kLocked =
    QStringLiteral("Nie można zapisać zmian: baza danych jest zablokowana przez inny program.");
const QString kNewName = QStringLiteral("Firma Po Zapisie");
constexpr xcb_keysym_t kReturn = 0xff0d;

// In the child: says where the lock's box and its "Anuluj" are once the
// button is painted on the screen (the window manager has placed the box).
class LockBoxWatch : public QObject {
 public:
  LockBoxWatch() { qApp->installEventFilter(this); }
  ~LockBoxWatch() override { qApp->removeEventFilter(this); }
  LockBoxWatch(const LockBoxWatch&) = delete;
  LockBoxWatch& operator=(const LockBoxWatch&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType() ||
        watched->objectName() != QLatin1String("ButtonCancel"))
      return false;
    auto* button = static_cast<QWidget*>(watched);
    QWidget* box = button->window();
    if (box->objectName() != QLatin1String("LockWait") || said_.contains(box)) return false;
    said_.append(box);
    const QPoint corner = box->mapToGlobal(QPoint(0, 0));
    const QPoint cancel = button->mapTo(box, button->rect().center());
    testsupport::SayToParent(QStringLiteral("okno %1 %2 %3 %4 %5 %6 %7")
                                 .arg(box->winId())
                                 .arg(corner.x())
                                 .arg(corner.y())
                                 .arg(box->width())
                                 .arg(box->height())
                                 .arg(cancel.x())
                                 .arg(cancel.y())
                                 .toUtf8());
    return false;
  }

 private:
  QList<QObject*> said_;
};

QList<int> Numbers(const QByteArray& line) {
  QList<int> numbers;
  for (const QByteArray& part : line.split(' '))
    if (!part.isEmpty()) numbers.append(part.toInt());
  return numbers;
}

// Pixels of `a` and `b` that differ, and pixels of `b` of the colour that
// covered the window, outside `skip`.
struct Difference {
  int changed = 0;
  int covering = 0;
};
Difference Compare(const QImage& a, const QImage& b, const QRect& skip, QRgb cover) {
  Difference d;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      if (skip.contains(x, y)) continue;
      if (a.pixel(x, y) != b.pixel(x, y)) ++d.changed;
      if ((b.pixel(x, y) & 0xffffff) == (cover & 0xffffff)) ++d.covering;
    }
  return d;
}

// The area read back until it shows `wanted` outside `skip`, as a window
// drawing itself again comes to, or as it is after `ms` milliseconds.
QImage GrabUntilLike(testsupport::XClient& x, const QRect& area, const QImage& wanted, const QRect& skip,
                     int ms) {
  QElapsedTimer waited;
  waited.start();
  QImage shot = x.Grab(area);
  while (!shot.isNull() && Compare(wanted, shot, skip, 0).changed > 0 && waited.elapsed() < ms) {
    QThread::msleep(50);
    shot = x.Grab(area);
  }
  return shot;
}

}  // namespace

TEST(OpcjeLockOnX11, TheSaveWaitsPaintedForAnotherProgramsLock) {
  testsupport::OwnXServer server;
  if (server.Missing()) GTEST_SKIP() << server.Failure().toStdString();
  ASSERT_FALSE(server.Display().isEmpty()) << server.Failure().toStdString();
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (openbox.isEmpty()) GTEST_SKIP() << "openbox is not installed (scripts/setup-deps.sh --test)";
  QProcess manager;
  // The window manager goes with the test, whatever its end.
  const std::unique_ptr<QProcess, void (*)(QProcess*)> managerEnds(&manager, [](QProcess* process) {
    process->kill();
    process->waitForFinished(5000);
  });
  QProcessEnvironment managerEnvironment = QProcessEnvironment::systemEnvironment();
  managerEnvironment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.Display()));
  manager.setProcessEnvironment(managerEnvironment);
  manager.setProcessChannelMode(QProcess::MergedChannels);
  manager.start(openbox, {QStringLiteral("--sm-disable")});
  ASSERT_TRUE(manager.waitForStarted(10000));
  testsupport::XClient x(server.Display());
  ASSERT_TRUE(x.Connected());
  QElapsedTimer managerStart;
  managerStart.start();
  while (!x.WindowManagerRunning() && managerStart.elapsed() < 10000) QThread::msleep(50);
  ASSERT_TRUE(x.WindowManagerRunning());

  const struct {
    const char* name;
    int holdMs;
    bool cancel;
  } cases[] = {{"10 s", 10000, false}, {"40 s, Anuluj", 40000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = testsupport::TempDir() + QStringLiteral("/BazaDanych.zvd");
    {
      QString cause;
      ASSERT_TRUE(CreateCompanyDatabase(path, &cause)) << cause.toStdString();
      auto database = db::Database::Open(path, DatabasePassword());
      WriteCompanySeedRows(*database, QStringLiteral("Firma Testowa"));
      database->Execute(QStringLiteral("UPDATE opcje_dane_firmy SET miejscowosc_wystawianie = 'Gdańsk'"));
    }
    testsupport::ChildProcess child(QStringLiteral("OpcjeLockOnX11.SettingsSavedUnderTheLock"), path,
                                    {QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                     QStringLiteral("DISPLAY=") + QString::fromLatin1(server.Display())});
    const QList<int> dialog = Numbers(child.WaitForLineAfter("dialog "));
    ASSERT_EQ(dialog.size(), 7);
    const auto dialogWindow = xcb_window_t(dialog[0]);
    const QRect dialogArea(dialog[1], dialog[2], dialog[3], dialog[4]);

    // The other program takes the file for itself, and the user saves.
    auto other = db::Database::Open(path, DatabasePassword());
    other->Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    QElapsedTimer held;
    held.start();
    child.Send("zapisz");
    const QList<int> box = Numbers(child.WaitForLineAfter("okno ", 20000));
    ASSERT_EQ(box.size(), 7);
    // The box and the frame the window manager draws around it are left
    // out of the comparison: its bar moves while it waits.
    const QRect boxArea =
        QRect(box[1], box[2], box[3], box[4]).adjusted(-40, -40, 40, 40).translated(-dialogArea.topLeft());

    QThread::msleep(500);
    const QImage before = x.Grab(dialogArea);
    constexpr QRgb kCover = 0xffd01010;
    const xcb_window_t cover = x.Cover(dialogArea, kCover);
    QThread::msleep(400);
    const QImage covered = x.Grab(dialogArea);
    x.Uncover(cover);
    const QImage after = GrabUntilLike(x, dialogArea, before, boxArea, 5000);
    // Minimised and restored through the window manager: its window is
    // mapped anew and has to be drawn again whole.
    x.Minimise(dialogWindow);
    QElapsedTimer state;
    state.start();
    while (x.Viewable(dialogWindow) && state.elapsed() < 5000) QThread::msleep(20);
    const bool minimised = !x.Viewable(dialogWindow);
    QThread::msleep(300);
    x.Restore(dialogWindow);
    state.restart();
    while (!x.Viewable(dialogWindow) && state.elapsed() < 5000) QThread::msleep(20);
    const QImage restored = GrabUntilLike(x, dialogArea, before, boxArea, 5000);
    const QString name = c.cancel ? QStringLiteral("anuluj") : QStringLiteral("10s");
    before.save(testsupport::ArtifactsDir() + QStringLiteral("/opcje_lock_%1_before.png").arg(name));
    covered.save(testsupport::ArtifactsDir() + QStringLiteral("/opcje_lock_%1_covered.png").arg(name));
    after.save(testsupport::ArtifactsDir() + QStringLiteral("/opcje_lock_%1_uncovered.png").arg(name));
    restored.save(testsupport::ArtifactsDir() + QStringLiteral("/opcje_lock_%1_restored.png").arg(name));
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    ASSERT_FALSE(restored.isNull());
    // The cover was on the screen, over the dialog...
    const Difference underCover = Compare(before, covered, boxArea, kCover);
    EXPECT_GT(underCover.covering, dialogArea.width() * dialogArea.height() / 2);
    // ...and once it went, the waiting dialog drew itself again as it was.
    const Difference uncovered = Compare(before, after, boxArea, kCover);
    EXPECT_EQ(uncovered.covering, 0);
    EXPECT_EQ(uncovered.changed, 0);
    // So did it once restored.
    EXPECT_TRUE(minimised);
    EXPECT_TRUE(x.Viewable(dialogWindow));
    EXPECT_EQ(Compare(before, restored, boxArea, kCover).changed, 0);

    // The user clicks "Zapisz" again and presses Enter on the dialog: the
    // waiting dialog takes neither (a second save would end at once in a
    // second box), nor does Enter end the wait.
    x.Click(dialogWindow, dialog[5], dialog[6]);
    x.Key(dialogWindow, kReturn);
    QThread::msleep(300);

    if (c.cancel) {
      // The child waits far longer than the other holds the file: only the
      // click can end its wait before the other lets go.
      x.Click(xcb_window_t(box[0]), box[5], box[6]);
      const QByteArray result =
          child.WaitForLineAfter("po zapisie ", int(qMax<qint64>(1000, c.holdMs - held.elapsed())));
      other->Execute(QStringLiteral("COMMIT"));
      EXPECT_EQ(QString::fromUtf8(result), QStringLiteral("otwarte 48 ") + kLocked);
    } else {
      const qint64 rest = c.holdMs - held.elapsed();
      if (rest > 0) QThread::msleep(static_cast<unsigned long>(rest));
      other->Execute(QStringLiteral("COMMIT"));
      EXPECT_EQ(child.WaitForLineAfter("po zapisie ", 60000), "zamknięte");
    }
    EXPECT_TRUE(child.Finish());
    EXPECT_EQ(other->Scalar(QStringLiteral("SELECT nazwa_firmy FROM opcje_dane_firmy")).toString(),
              c.cancel ? QStringLiteral("Firma Testowa") : kNewName);
  }
}

// The child: the firm's settings dialog shown on the X server, the firm's
// name typed, and "Zapisz" clicked when the parent holds the file.
TEST(OpcjeLockOnX11, SettingsSavedUnderTheLock) {
  const QString path = testsupport::ChildArgument();
  if (path.isEmpty()) GTEST_SKIP() << "runs in the child of TheSaveWaitsPaintedForAnotherProgramsLock";
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  panelfixture::Login(path);
  AppOptions = std::make_unique<clsOptions>();
  InstallLockWaitBox();
  const int limit = db::SetLockWait(120000);
  {
    Opcje dialog(nullptr);
    testsupport::ShowOnScreen(dialog);
    userinput::Click(dialog.poleTxt0);
    userinput::Retype(kNewName);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 20);
    const QPoint corner = dialog.mapToGlobal(QPoint(0, 0));
    const QPoint save = dialog.ButtonSave->mapTo(&dialog, dialog.ButtonSave->rect().center());
    testsupport::SayToParent(QStringLiteral("dialog %1 %2 %3 %4 %5 %6 %7")
                                 .arg(dialog.winId())
                                 .arg(corner.x())
                                 .arg(corner.y())
                                 .arg(dialog.width())
                                 .arg(dialog.height())
                                 .arg(save.x())
                                 .arg(save.y())
                                 .toUtf8());
    ASSERT_EQ(testsupport::ReadFromParent(), "zapisz");
    vb::MsgBoxCapture boxes;
    const LockBoxWatch watch;
    userinput::Click(dialog.ButtonSave);
    QString result = dialog.isVisible() ? QStringLiteral("otwarte") : QStringLiteral("zamknięte");
    for (const vb::MsgBoxCall& call : boxes.Calls())
      result += QStringLiteral(" %1 %2").arg(call.buttons).arg(call.prompt);
    testsupport::SayToParent("po zapisie " + result.toUtf8());
    // No box of the wait is left, nor its busy pointer.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (QWidget* window : QApplication::topLevelWidgets())
      EXPECT_NE(window->objectName(), QStringLiteral("LockWait"));
    // Closed as the user closes it, before it goes.
    dialog.reject();
  }
  db::SetLockWaitListener({});
  db::SetLockWait(limit);
  AppOptions.reset();
  CloseDatabase();
}
