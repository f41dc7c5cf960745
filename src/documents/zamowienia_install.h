#pragma once
// Wires the orders page into the main window: the page's hooks (kind switch,
// the three loaders, status text) and its commands New, Edit, Delete and
// Print. The statements and customer orders register their editors and
// printouts on the page object (ZamowieniaPage::Openers) here too.
void InstallZamowienia();
