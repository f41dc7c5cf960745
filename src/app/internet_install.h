#pragma once
// Sets the hooks of the internet services: the update wizard (the menu
// entry, the main window's start check and the login's "update" key) and
// the news list of the main window's side pane.
void InstallInternet();
