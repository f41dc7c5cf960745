#pragma once
// Wires the cash page into the main window: PageHooks.Kasa_GetKat,
// PageHooks.Kasa_Changed and the page's commands (current desk and report,
// desk and report editors, deletes, the page's own steps the main window
// runs by name).
void InstallKasa();
