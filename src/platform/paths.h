#pragma once
// Where the program's folders are on Linux (XDG).
#include <QString>

namespace platform {
// Settings folder: GenericDataLocation + "/Dorsk/Kolvane/" (with the
// trailing "/"); created when missing.
QString SettingsFolder();
// Documents folder: DocumentsLocation + "/Kolvane/" (trailing "/"), with its
// "data/" and "Korespondencja/" subfolders; created when missing.
QString DocumentsFolder();
// Program folder (App.Path): the folder that holds szablony/, system/ and
// the other program files, without a trailing "/". By default the folder of
// the executable; the environment variable KOLVANE_APPDIR overrides it.
QString ProgramFolder();
// Tests may point the program folder elsewhere; an empty text restores it.
void SetProgramFolder(const QString& folder);
}  // namespace platform
