#pragma once
// The print-template editor's wiring: the login's hand-over in the
// "szablony" mode, and the sample invoice report that gives the editor its
// page geometry.
void InstallTemplateEditor();
