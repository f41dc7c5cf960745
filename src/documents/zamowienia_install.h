#pragma once
// Wires the orders page into the main window: the page itself (section
// "zamowienia") and the commands of its popup, New, Edit, Delete, Print and
// the rest. The statements and customer orders register their editors and
// printouts on the page object (ZamowieniaPage::Openers) here too.
void InstallZamowienia();
