#pragma once
// Installs the cash page in the main window and registers its commands
// (current desk and report, desk and report editors, deletes, the entry
// commands and the cash report).
void InstallKasa();
