/*
 * Runs each dialog's own exec() until another function is put here.
 */
#include "registers/towar_modal.h"

#include <QDialog>

std::function<int(QDialog&)> TowarDialogExec = [](QDialog& dialog) { return dialog.exec(); };
