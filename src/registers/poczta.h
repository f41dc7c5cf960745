#pragma once
// The post section of the main window: the labels list (its additions and
// printing) and the dispatch books. InstallPoczta() registers its commands.
#include <functional>

class Panel;

// Prints the labels list on label sheets with the sheet settings; asks for
// the settings while one of them is missing.
void EtykietyPrint(Panel& panel);

// The label-sheet settings window, modal. The settings set it; unset, "Tak"
// to the settings question opens nothing and the question comes again.
extern std::function<void(Panel&)> EtykietyOpcjeShowHook;
