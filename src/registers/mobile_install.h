#pragma once
// The online shop's entries in the main window: the "Kolvane Mobile" menus
// and toolbar keys open the account window, the shop orders window and the
// shop goods window, and
// the orders section's side grid lists the shop's five entries.
class Panel;

void InstallMobile();

// Fills the side grid with the five entries.
void Mobile_ShowMenu(Panel& panel);
// A click on a row of the side grid; nothing unless the orders page shows.
void Mobile_FlexViewClick(Panel& panel, int row);
