#pragma once
// Wiring of the goods register into the main window: the goods page
// (GoodsPage) and its commands, the goods picker behind the line dialog,
// and the import wizard and the XML export of the "Plik" menu.
class Panel;

void InstallTowar();

// The goods page's New and Edit (also the list's Insert, Enter and double
// click, through the toolbar dispatch).
void Towar_New(Panel& panel);
void Towar_Edit(Panel& panel);
