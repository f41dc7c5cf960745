#pragma once
// Wires the contractors module into the main window: the contractors page
// (ContractorsPage), its commands, and the contractor picker behind
// KontrahenciMiniHook.
class Panel;

void InstallKontrahenci();

// The contractors page's New: with a folder selected, the editor for a new
// contractor in it; at the root "Proszę wybrać katalog.".
void KontrahenciMnuNew_Click(Panel& panel);
// The contractors page's Edit: the editor for the list's current row, then
// the page's enabling rule; nothing without a current row.
void KontrahenciMnuEdit_Click(Panel& panel);
