#pragma once
// What the test programs need of MsgBox beyond MsgBoxCapture: the answer a
// box gives by default, and a handler for boxes nothing captures, so that a
// test fails at once instead of waiting on a modal window.
#include <functional>

#include "platform/msgbox.h"

namespace vb {

// The answer a box gives when Enter is pressed: the style's default button
// (the first unless vbDefaultButton2/3 says otherwise).
int DefaultMsgBoxAnswer(int buttons);

// With a handler set, a MsgBox call that no MsgBoxCapture records goes to
// the handler instead of showing a modal box, and its result is the answer.
// An empty handler (the start) shows boxes.
void SetUncapturedMsgBoxHandler(std::function<int(const MsgBoxCall&)> handler);

}  // namespace vb
