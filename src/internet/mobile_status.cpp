/*
 * A small dialog that sends one prepared request after it is shown and then displays the reply as
 * plain text. SetConnection must come first; showing the window starts a short timer, whose
 * handler sends the request and waits while the strip shows the connection's progress. Closing the
 * window at any moment sets a flag and stops the connection, and the handler checks that flag
 * before it touches the window again.
 */
#include "internet/mobile_status.h"

#include <QLabel>
#include <QShowEvent>

#include "controls/bluecommand.h"
#include "controls/dcstyles.h"
#include "internet/sendtonet.h"
#include "shared/guard.h"
#include "shared/dialogs_common.h"

namespace {

// Twips at 96 dpi.

}  // namespace

InternetStatus::InternetStatus(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("InternetStatus"));
  setWindowTitle(QStringLiteral("Status połączenia"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFont(MakeQFont(StdFont::Make(QStringLiteral("Arial"), 8.25), logicalDpiY()));

  imgUpdBottom = new QLabel(this);
  imgUpdBottom->setObjectName(QStringLiteral("imgUpdBottom"));
  // The strip is drawn across the window (its picture is wider than the
  // window and was cut at its edge).
  imgUpdBottom->setGeometry(0, 0, dialogs::TwipsToPx(3720), dialogs::TwipsToPx(525));
  imgUpdBottom->setStyleSheet(
      QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4a6fa5, stop:1 #23406e);"));

  cStatus = new QLabel(this);
  cStatus->setObjectName(QStringLiteral("cStatus"));
  cStatus->setGeometry(dialogs::TwipsToPx(120), dialogs::TwipsToPx(165), dialogs::TwipsToPx(2520), dialogs::TwipsToPx(255));
  cStatus->setFont(MakeQFont(StdFont::Make(QStringLiteral("Arial"), 8.25, true), logicalDpiY()));
  cStatus->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  // Status texts come from outside the dialog; plain format keeps any markup in them from being
  // interpreted.
  cStatus->setTextFormat(Qt::PlainText);

  ButtonClose = new BlueCommand(this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  ButtonClose->SetCaption(QStringLiteral("Przerwij"));
  ButtonClose->SetFont(StdFont::Make(QStringLiteral("Tahoma"), 6.75));
  ButtonClose->setGeometry(dialogs::TwipsToPx(2760), dialogs::TwipsToPx(120), dialogs::TwipsToPx(855), dialogs::TwipsToPx(345));

  cResult = new QLabel(this);
  cResult->setObjectName(QStringLiteral("cResult"));
  cResult->setGeometry(dialogs::TwipsToPx(120), dialogs::TwipsToPx(600), dialogs::TwipsToPx(3495), dialogs::TwipsToPx(1215));
  cResult->setTextFormat(Qt::PlainText);
  cResult->setWordWrap(true);
  cResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Below the strip: it shows once the window has grown.
  cResult->hide();

  SendToNet1 = new SendToNet(this);
  connect(SendToNet1, &SendToNet::StatusChanged, this,
          [this](const QString& text) { cStatus->setText(text); });
  // The button has one action under both captions: reject() ends in done(), which stops a request
  // still running and closes the window.
  connect(ButtonClose, &BlueCommand::Click, this, [this] { reject(); });

  onStart.setInterval(1);
  // Starting from a timer lets showEvent return first, so the window can appear before the handler
  // begins to wait.
  onStart.setSingleShot(true);
  connect(&onStart, &QTimer::timeout, this, Guarded(this, &InternetStatus::OnStart));

  // Only the strip with the status line and the button shows at first.
  setFixedSize(dialogs::TwipsToPx(3720), dialogs::TwipsToPx(525));
}

InternetStatus::~InternetStatus() {
  // Covers a dialog destroyed without passing through done(). SendToNet1 is a child and still
  // exists here, since children are deleted after this body.
  closed_ = true;
  SendToNet1->StopConnection();
}

// Only stores the values; they are read when the timer fires, so later calls have no effect on a
// request already sent.
void InternetStatus::SetConnection(const QString& url, const QString& body, const QString& method) {
  url_ = url;
  body_ = body;
  method_ = method;
}

void InternetStatus::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window, and must not send again. A finished or closed dialog does not send either.
  if (!event->spontaneous() && !done_ && !closed_) onStart.start();
}

void InternetStatus::OnStart() {
  onStart.stop();
  // Events keep running during this call, so the user can press the button and done() can run
  // before it returns.
  const QString reply = SendToNet1->SendData(url_, body_, method_);
  // Closed while it waited: the window stays closed.
  if (closed_) return;
  done_ = true;
  // The height is the result's top, its height and a margin: 1935 twips, or 129 pixels at 15 twips
  // each, against 35 before.
  setFixedSize(dialogs::TwipsToPx(3720), dialogs::TwipsToPx(600 + 1215 + 120));
  cResult->setText(reply);
  cResult->show();
  ButtonClose->SetCaption(QStringLiteral("Zamknij"));
}

void InternetStatus::done(int result) {
  // The flag is set before the connection is stopped, so OnStart already sees it when its wait
  // ends.
  closed_ = true;
  onStart.stop();
  SendToNet1->StopConnection();
  QDialog::done(result);
}
