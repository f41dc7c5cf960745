#pragma once
// Start of the process and the folders every file path is composed from.
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;

// The update installer the update wizard leaves in the settings folder;
// the next start removes it.
inline const QString kUpdateInstallerName = QStringLiteral("zvi.exe");

enum class StartResult {
  Started,         // the steps ran; the program lives in its windows' event loop
  AlreadyRunning,  // another instance of this user runs: the message was shown
  Failed,          // an error was reported; no window is open
};

// The start of the process, once, before any window exists: records the
// screen's twips per pixel, with the whole command line "tofive" copies
// bases.ini from the program folder, refuses a second instance of the user,
// removes a left-over update installer and hands over to the login window.
// arguments are the command-line arguments without the program's name.
StartResult Main(const QStringList& arguments);

// The whole command line as the program was started with it (arguments
// joined by blanks); "" before Main.
QString Command();

// The program folder with exactly one "/" at its end.
QString AppPath();
// The base of the settings folder, without a trailing "/": the program's
// files are in GetSettingsFolder() + "/Dorsk/Kolvane/". The folders are
// created when missing; "" after the message "Nie można pobrać ścieżki 1!"
// when there is none.
QString GetSettingsFolder();
// The program's own settings folder, <settings>/Dorsk/Kolvane/ with its
// trailing "/" (platform::SettingsFolder composes it); "" after the message
// "Nie można pobrać ścieżki 1!" when there is none.
QString ProgramSettingsFolder();
// The user's documents folder, without a trailing "/": the program's files
// are in GetDocumentsFolder() + "/Kolvane/" (with data/ and
// Korespondencja/, created when missing); "" when there is none.
QString GetDocumentsFolder();
// Copies bases.ini from the program folder into the settings folder when
// only the program folder holds one.
void MigrateBasesIni();

// The folder of this user's instance socket, entered by this user alone
// (made with mode 0700, its owner checked): <XDG_RUNTIME_DIR>/kolvane, else
// <tmp>/kolvane-<uid>, else the settings folder's "run"; "" when none of
// them can be made safe.
QString InstanceSocketFolder();
// The name of this user's instance socket in that folder; throws the start
// error when there is no such folder.
QString InstanceSocketName();
// Listens on the name with a socket only the user can reach; none when a
// running instance answers there (a socket left by a crash is replaced).
std::unique_ptr<QLocalServer> ClaimInstance(const QString& name);
// The server Main claimed; the main window takes its connections as the
// command channel. Null before Main or in a refused instance.
QLocalServer* InstanceServer();
// Gives the socket up (at the end of the run).
void CloseInstanceServer();
