#pragma once
// The warehouse's part of the wiring: its hook of the main window (a new
// document from another's id) and the commands of the documents' list. A
// file of its own, so that neither window's file includes the other for it.

// Sets the warehouse hooks and commands of the main window.
void InstallMagazyn();
