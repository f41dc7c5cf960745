#pragma once
// Wiring of the goods register into the main window: the goods page's
// "new" and "edit" commands and the goods picker behind the line dialog.
class Panel;

void InstallTowar();

// The goods page's New and Edit (also the list's Insert, Enter and double
// click, through the toolbar dispatch).
void Towar_New(Panel& panel);
void Towar_Edit(Panel& panel);
