#pragma once
// Process-wide settings every program run (and every test program) applies
// once, right after the application object exists: the Polish locale, the
// font substitutions of the Windows fonts the windows and templates name.

namespace platform {
void InitProcess();
}  // namespace platform
