#pragma once
// Process-wide settings every program run (and every test program) applies
// once, right after the application object exists: the Polish locale, the
// font substitutions of the Windows fonts the windows and templates name.

namespace platform {
void InitProcess();
// Makes "Tahoma" name a font with Tahoma's metrics: the installed one, or
// the Tahoma-compatible copy of the system's Windows fonts (fonts-wine);
// without either, Liberation Sans stands in. True when a real Tahoma is used.
bool UseTahoma();
}  // namespace platform
