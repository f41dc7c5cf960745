#pragma once
// The one message-box function of the program. Every window shows its
// messages through vb::MsgBox, so that tests can capture the texts and answer
// the questions (MsgBoxCapture) without a modal window.
#include <QList>
#include <QString>
#include <functional>

namespace vb {

// Buttons, icons and default-button flags, with the values VB used.
enum MsgBoxStyle : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
  vbDefaultButton1 = 0,
  vbDefaultButton2 = 256,
  vbDefaultButton3 = 512,
};

// Answers, with the values VB used.
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct MsgBoxCall {
  QString prompt;
  int buttons = vbOKOnly;
  QString title;
};

// Shows a modal message box; the title defaults to the program's name.
// Returns the button pressed (vbOK ...).
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = QString());

// While alive, MsgBox shows nothing: every call is recorded and answered from
// the queued answers, or, when none is queued, with the style's default
// button (the first button unless vbDefaultButton2/3 says otherwise).
class MsgBoxCapture {
 public:
  MsgBoxCapture();
  ~MsgBoxCapture();
  MsgBoxCapture(const MsgBoxCapture&) = delete;
  MsgBoxCapture& operator=(const MsgBoxCapture&) = delete;

  void Answer(int result) { answers_.append(result); }
  const QList<MsgBoxCall>& Calls() const { return calls_; }
  QString LastPrompt() const { return calls_.isEmpty() ? QString() : calls_.last().prompt; }
  void Clear() { calls_.clear(); }

 private:
  friend int MsgBox(const QString&, int, const QString&);
  QList<MsgBoxCall> calls_;
  QList<int> answers_;
  MsgBoxCapture* previous_ = nullptr;
};

}  // namespace vb
