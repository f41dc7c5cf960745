#pragma once
// Hands the firm's column declarations (tables_columns.h) to the data
// layer, which stands below them: a declared counter column is then held to
// a counter's whole numbers on write, and every declared number column is
// read through its declaration and takes no text that is no number.

// Sets db::CounterColumnHook and db::DeclaredNumberHook; InstallModules
// calls it once at start-up.
void InstallColumnKinds();
