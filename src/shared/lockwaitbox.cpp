#include "shared/lockwaitbox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "platform/db.h"
#include "shared/state.h"

namespace {

const QString kLockWaitText = QStringLiteral(
    "Baza danych jest zablokowana przez inny program. Trwa oczekiwanie na jej zwolnienie. Proszę "
    "czekać...");

// The box: application-modal, so that the window system's input to every
// other window of the program is held by Qt itself while it is shown.
class LockWaitDialog : public QDialog {
 public:
  explicit LockWaitDialog(QWidget* owner, const QString& name = QStringLiteral("LockWait"),
                          const QString& text = kLockWaitText, const QString& other = QString())
      : QDialog(owner) {
    setObjectName(name);
    setWindowTitle(AppTitle());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    Label = new QLabel(text, this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setWordWrap(true);
    layout->addWidget(Label);
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setTextVisible(false);
    Bar->setRange(0, 1000);
    layout->addWidget(Bar);
    auto* row = new QHBoxLayout;
    row->addStretch();
    if (!other.isEmpty()) {
      ButtonOther = new QPushButton(other, this);
      ButtonOther->setObjectName(QStringLiteral("ButtonOther"));
      ButtonOther->setAutoDefault(false);
      ButtonOther->setDefault(false);
      row->addWidget(ButtonOther);
      connect(ButtonOther, &QPushButton::clicked, this, [this] { otherChosen = true; });
    }
    ButtonCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    // Enter meant for the waiting window must not end the wait: "Anuluj"
    // is no default button (Escape and a click end it).
    ButtonCancel->setAutoDefault(false);
    ButtonCancel->setDefault(false);
    row->addWidget(ButtonCancel);
    row->addStretch();
    layout->addLayout(row);
    setFixedWidth(380);
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { cancelled = true; });
  }
  QLabel* Label;
  QProgressBar* Bar;
  QPushButton* ButtonCancel;
  QPushButton* ButtonOther = nullptr;
  bool cancelled = false;
  bool otherChosen = false;

 protected:
  // Escape and the close box end the wait as "Anuluj" does; the box goes
  // when the wait is over.
  void reject() override { cancelled = true; }
  void closeEvent(QCloseEvent* event) override {
    cancelled = true;
    event->ignore();
  }
};

// The box over the active window, shown.
std::unique_ptr<LockWaitDialog> ShowBox(const QString& name, const QString& text,
                                        const QString& other = QString()) {
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner) owner = QApplication::activeWindow();
  auto box = std::make_unique<LockWaitDialog>(owner, name, text, other);
  if (owner) {
    box->adjustSize();
    const QRect frame = owner->frameGeometry();
    box->move(frame.center() - box->rect().center());
  }
  box->show();
  box->raise();
  box->activateWindow();
  return box;
}

// The wait of the windows' thread being shown.
struct ShownWait {
  bool pointer = false;
  std::unique_ptr<LockWaitDialog> box;
};

ShownWait& Shown() {
  static ShownWait shown;
  return shown;
}

// Paints what the window system asks to be painted; timers and sockets are
// left for after the wait (a timer's handler may reach the database the
// statement waits on). The user's input is handed on only while the modal
// box holds it from the other windows; before, it waits in its queue.
void PaintWhileWaiting(bool boxShown) {
  QEventLoop::ProcessEventsFlags flags = QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers;
  if (!boxShown) flags |= QEventLoop::ExcludeUserInputEvents;
  QCoreApplication::processEvents(flags);
}

bool OnLockWait(db::LockWaitStage stage, qint64 waitedMs) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread() || !qobject_cast<QApplication*>(app)) return true;
  ShownWait& shown = Shown();
  switch (stage) {
    case db::LockWaitStage::Noticed:
      if (!shown.pointer) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      shown.pointer = true;
      return true;
    case db::LockWaitStage::Waiting: {
      if (!shown.box && waitedMs >= kLockWaitBoxMs) {
        shown.box = ShowBox(QStringLiteral("LockWait"), kLockWaitText);
        // The arrow with the hourglass: "Anuluj" can be clicked.
        if (shown.pointer) QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
      }
      if (shown.box) {
        const int limit = qMax(1, db::LockWaitLimit());
        shown.box->Bar->setValue(int(qMin<qint64>(1000, waitedMs * 1000 / limit)));
      }
      PaintWhileWaiting(shown.box != nullptr);
      return !(shown.box && shown.box->cancelled);
    }
    case db::LockWaitStage::Ended:
      shown.box.reset();
      if (shown.pointer) QGuiApplication::restoreOverrideCursor();
      shown.pointer = false;
      return true;
  }
  return true;
}

// The request to quit that reaches the program during a wait, held for
// after it. Closing the last window shown (the login's question whether to
// choose a printer) asks the program to quit, and the request is let
// through only where no window is shown when it is handled. The next
// window (the print dialog, the next question) comes after the wait, so
// during the wait the request would end the program.
class QuitHeld final : public QObject {
 public:
  QuitHeld() { qApp->installEventFilter(this); }
  ~QuitHeld() override {
    qApp->removeEventFilter(this);
    if (held_) QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
  }
  QuitHeld(const QuitHeld&) = delete;
  QuitHeld& operator=(const QuitHeld&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != qApp || event->type() != QEvent::Quit) return false;
    held_ = true;
    return true;
  }

 private:
  bool held_ = false;
};

}  // namespace

void InstallLockWaitBox() { db::SetLockWaitListener(OnLockWait); }

WaitEnd WaitBesideTheWindows(const QString& name, const QString& text, qint64 boxAfterMs,
                             const std::function<bool()>& done, const QString& otherButton) {
  if (done()) return WaitEnd::Done;
  QCoreApplication* app = QCoreApplication::instance();
  const bool windows = app && QThread::currentThread() == app->thread() && qobject_cast<QApplication*>(app);
  std::optional<QuitHeld> quit;
  if (windows) quit.emplace();
  if (windows) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<LockWaitDialog> box;
  WaitEnd end = WaitEnd::Cancelled;
  for (;;) {
    if (done()) {
      end = WaitEnd::Done;
      break;
    }
    if (windows && !box && clock.elapsed() >= boxAfterMs) {
      box = ShowBox(name, text, otherButton);
      box->Bar->setRange(0, 0);  // no known end
      QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
    }
    if (box && box->otherChosen) {
      end = WaitEnd::Other;
      break;
    }
    if (box && box->cancelled) break;
    if (windows) PaintWhileWaiting(box != nullptr);
    QThread::msleep(10);
  }
  box.reset();
  if (windows) QGuiApplication::restoreOverrideCursor();
  return end;
}
