#pragma once
// How the goods windows show the dialogs they open (markup, index, discount,
// the goods editor from the picker): modally through exec(). Tests replace
// it to answer the dialog in place, so that no test waits on a window.
#include <functional>

class QDialog;

extern std::function<int(QDialog&)> TowarDialogExec;
