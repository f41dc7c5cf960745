#pragma once
// Where the program's folders are on Linux (XDG).
#include <QString>
#include <QStringList>

namespace platform {
// Settings folder: GenericDataLocation + "/Dorsk/Kolvane/" (with the
// trailing "/"); created when missing.
QString SettingsFolder();
// Documents folder: DocumentsLocation + "/Kolvane/" (trailing "/"), with its
// "data/" and "Korespondencja/" subfolders; created when missing.
QString DocumentsFolder();
// Program folder (App.Path): the folder that holds szablony/, system/ and
// the other program files, without a trailing "/". By default the folder of
// the executable when it holds them (a build folder), else the installed
// folder <prefix>/share/kolvane beside the executable's <prefix>/bin; the
// environment variable KOLVANE_APPDIR overrides both.
QString ProgramFolder();
// The program folder of an executable in that folder, as ProgramFolder()
// finds it when nothing overrides it.
QString ProgramFolderOfExecutable(const QString& executableFolder);
// Tests may point the program folder elsewhere; an empty text restores it.
void SetProgramFolder(const QString& folder);

// The program folder is read-only to the program. A file the user may
// change (a print template under szablony/<kind>/, a colour scheme, the
// order terms) is kept as a changed copy at the same relative path under the
// settings folder, and that copy takes the program's file's place.
//
// A relative path is parts joined by "/": one that is empty, absolute, holds
// a "\", an empty part, "." or ".." is refused (it could lead out of its
// folder), and the routines below give "" or nothing for it.
//
// The path to read: the user's copy when one exists (its file name compared
// without regard to letter case), else the program folder's file (found the
// same way; the path as given when there is none, so that the caller's
// check for a missing file speaks).
QString ProgramFile(const QString& relative);
// The path a changed copy is written to under the settings folder, its
// folder made when missing: the user's copy that exists (letter case
// ignored), else the path as given. "" when refused, when the folder
// cannot be made, or when the place lies in the program folder (a
// symbolic link of the user's, on the file or on a folder above it, leads
// there): the program never writes its own files.
QString UserFile(const QString& relative);
// True when the path lies in the program folder or is that folder, every
// symbolic link on the way resolved (for a path that is not there yet, as
// far as it is there; a link that leads nowhere is followed as written).
// Should the program folder hold the settings folder itself, what lies
// really in the settings folder does not count.
bool InProgramFolder(const QString& path);
// The bare names of the files in the folder (a relative path) of both the
// program and the settings folder that match the pattern (wild cards * and
// ?, letter case ignored), each name once (letter case ignored; the program
// folder's spelling first), sorted as Polish text. Empty for a refused
// folder or a pattern that holds "/" or "\".
QStringList ProgramFileNames(const QString& folder, const QString& pattern);
}  // namespace platform
