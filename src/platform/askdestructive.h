#pragma once
// The one way to ask a question whose "Tak" deletes, discards or replaces
// something (an invoice, a good, a contractor, a folder, a cash report or
// desk, a template, an unsaved wizard or editor, a document of the same
// number). "Nie" is its default button, so that one Enter loses nothing.
#include <QString>

#include "platform/msgbox.h"

namespace vb {

// True only when the user answers "Tak". `style` gives the buttons (vbYesNo
// or vbYesNoCancel) and the icon; default-button flags in it are ignored,
// and any other buttons become "Tak" and "Nie".
bool AskDestructive(const QString& prompt, const QString& title = QString(),
                    int style = vbYesNo | vbQuestion);

}  // namespace vb
