#pragma once
// Small routines over files and the standard dialogs many windows share:
// file lists, the save and open dialogs, opening a file or an address with
// the desktop, the font dialog and a few size conversions.
#include <QFont>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QComboBox;
class QListWidget;
class QWidget;

// 1 when the path names an existing plain, not hidden file, or when a name
// with the wild cards * and ? matches one (without regard to case); else 0.
int FileExists(const QString& path);

// Full paths of the plain files directly in the folder whose names end with
// the ending (without regard to case); an empty ending takes every file.
QStringList ListFiles(const QString& folder, const QString& ending);
// Empties the list and adds the names (without folder) of the plain files
// that match the pattern, a folder followed by a name with wild cards.
void FillFileList(QListWidget* list, const QString& pattern);
void FillFileList(QComboBox* list, const QString& pattern);

// The filter of a file dialog: pairs of a description and a pattern, every
// part followed by a NUL character ("XML (*.xml)", NUL, "*.xml", NUL). "|"
// is accepted in place of NUL.
QString DatabaseFileFilter();  // "Kolvane DataBase File (*.zvd)" and "*.zvd"

// The save dialog with an overwrite prompt (none with confirmOverwrite
// false, for a caller that never overwrites and says so itself); "" when
// cancelled. The chosen path gets the extension of the chosen filter when it
// does not already end with it (exact comparison).
QString SaveFileDialog(QWidget* owner, const QString& filter, const QString& title,
                       const QString& initialFolder, const QString& defaultFileName,
                       bool confirmOverwrite = true);
// The open dialog for an existing file; "" when cancelled, else the full
// path, ">" and the file name alone.
QString OpenFileDialog(QWidget* owner, const QString& filter, const QString& title);
// The save dialog for a copy of the company database ("Eksportuj bazę
// danych"); the path ends with ".zvd".
QString SelectExportDatabase(QWidget* owner);
// The open dialog for a company database ("Otwórz..."), answered as
// OpenFileDialog answers.
QString OpenDatabaseDialog(QWidget* owner);

// What the dialogs make of the user's choice; callable without a dialog.
// filterPosition counts the filter's pairs from 1.
QString AppendFilterExtension(const QString& path, const QString& filter, int filterPosition);
QString OpenDialogResult(const QString& path);
QString ExportDatabasePath(const QString& path);

// Opens the text with the desktop: an http, https or mailto address (its
// parts percent-encoded; of a mail address only the recipient and the
// subject, body, cc and bcc keys are kept), or a file the program has just
// written (noted with NoteWrittenFile) in the settings folder or the
// documents folder, or the folder of the e-mail templates (Korespondencja/
// of the documents folder). Anything else is refused with a message. An empty text
// does nothing. True when the desktop opened it; false with a message when
// nothing could open it.
bool ShellOpen(QWidget* owner, const QString& target);
// Notes a file the program has just written for the user to open (a
// printout, a message): ShellOpen opens such files and no others. The path
// is kept as it resolves, links and ".." followed.
void NoteWrittenFile(const QString& path);
// The address ShellOpen would hand to the desktop, or none when it refuses
// the text.
std::optional<QUrl> ShellOpenUrl(const QString& target);

// The font dialog set up from the font; a new font with the name, size,
// weight, italic and underline chosen, or none when cancelled.
std::optional<QFont> ChooseFontDialog(const QFont& font, QWidget* owner = nullptr);
// The font the program keeps of a choice: strike-out and colour are not
// carried over.
QFont ChosenFont(const QFont& chosen);

// A picture's size in hundredths of a millimetre as screen pixels (through
// the twips per pixel measured at start); false, and 0 by 0, when both sizes
// are 0.
bool HimetricToPixels(double height, double width, int& pixelHeight, int& pixelWidth);
// Width ("W") or height ("H", either case) of the window's outer frame in
// pixels; 0 for any other letter or no window.
int GetWindowSize(const QWidget* window, const QString& letter);
