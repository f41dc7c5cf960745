#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include "controls/bluecommand.h"
#include "platform/msgbox.h"
#include "platform/msgbox_hooks.h"
#include "platform/paths.h"
#include "shared/modal.h"

namespace testsupport {

namespace {

QTemporaryDir& Root() {
  static QTemporaryDir root;
  return root;
}

// Watches every window that shows: a modal one must be driven by the test.
class ModalGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isModal()) return false;
    QPointer<QDialog> guarded(dialog);
    if (qobject_cast<QMessageBox*>(dialog)) {
      // The program shows its messages through MsgBox; a Qt box of its own
      // in a test is a question nobody will answer.
      const QString text = static_cast<QMessageBox*>(dialog)->text();
      ADD_FAILURE() << "unexpected message box: " << text.toStdString();
      QTimer::singleShot(0, dialog, [guarded] {
        if (guarded) guarded->reject();
      });
      return false;
    }
    QTimer::singleShot(2000, dialog, [guarded] {
      if (!guarded || !guarded->isVisible()) return;
      ADD_FAILURE() << "a modal window waits for an answer: " << guarded->metaObject()->className() << " \""
                    << guarded->windowTitle().toStdString() << "\"";
      guarded->reject();
    });
    return false;
  }
};

}  // namespace

QString TempDir(const QString& name) {
  QString sub = name.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : name;
  QString path = Root().path() + "/" + sub;
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path;
}

QString ArtifactsDir() {
  QString dir = qEnvironmentVariable("KOLVANE_TEST_ARTIFACTS");
  if (dir.isEmpty()) dir = Root().path() + "/artifacts";
  QDir().mkpath(dir);
  return dir;
}

void InstallModalGuard() {
  vb::SetUncapturedMsgBoxHandler([](const vb::MsgBoxCall& call) {
    ADD_FAILURE() << "MsgBox outside a MsgBoxCapture: " << call.prompt.toStdString();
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
    if (!button->isVisible() || caption.remove(QLatin1Char('&')) != text) continue;
    const QPointF middle = QRectF(button->rect()).center();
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
  QPointer<QDialog> alive(&dialog);
  QElapsedTimer clock;
  clock.start();
  while (alive && alive->isVisible() && clock.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  if (alive && alive->isVisible())
    ADD_FAILURE() << "the window did not close by itself: " << alive->metaObject()->className();
}

void ClickAt(QWidget* target) {
  ASSERT_NE(target, nullptr);
  QWidget* window = target->window();
  ASSERT_TRUE(window->isVisible()) << "the window is not shown";
  const QPoint at = target->mapTo(window, target->rect().center());
  QWidget* hit = window->rect().contains(at) ? window->childAt(at) : nullptr;
  ASSERT_TRUE(hit && (hit == target || target->isAncestorOf(hit)))
      << "no " << target->objectName().toStdString() << " at the middle of it in the window";
  const QPointF local = hit->mapFrom(window, at);
  const QPointF global = hit->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(hit, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(hit, &release);
}

UserCopy::UserCopy(const QString& relative, const QByteArray& from, const QByteArray& to, const QString& as) {
  QFile source(platform::ProgramFolder() + QLatin1Char('/') + relative);
  EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << relative.toStdString();
  QByteArray bytes = source.readAll();
  EXPECT_TRUE(bytes.contains(from)) << relative.toStdString() << ": " << from.toStdString();
  bytes.replace(from, to);
  path_ = platform::UserFile(as.isEmpty() ? relative : as);
  QFile copy(path_);
  EXPECT_TRUE(copy.open(QIODevice::WriteOnly)) << path_.toStdString();
  copy.write(bytes);
}

UserCopy::~UserCopy() {
  if (!path_.isEmpty()) QFile::remove(path_);
}

}  // namespace testsupport
