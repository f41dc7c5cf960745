#pragma once
// Hands the firm's column declarations (tables_columns.h) to the data
// layer's write check, which stands below them: a declared counter column
// is then held to a counter's whole numbers on write.

// Sets db::CounterColumnHook; InstallModules calls it once at start-up.
void InstallColumnKinds();
