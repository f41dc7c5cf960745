#pragma once
// The one place where the subsystems are wired together: every hook that
// lets a lower folder call a higher one is set here, and every subsystem's
// Install<Name>() is called from here. main() and the integration tests call
// InstallModules() once at start; nothing registers itself by a static
// initialiser (the static library would drop it).

void InstallModules();
