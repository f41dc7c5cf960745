#pragma once
// A new firm from the login window: the file with its schema and first
// rows, opened for the session and registered in bases.ini.
#include <QString>
#include <QStringList>
#include <functional>

// The place a new file is offered at: "BazaDanych.zvd" in the data folder of
// the documents folder.
QString DefaultNewBasePath();

// Creates the company database at `path` (a file that does not exist yet),
// opens it into CurrentDatabase, writes the first rows of a new firm named
// `firmName`, sets CurrentDatabasePath, loads the colour scheme, appends the
// path to `registeredPaths` and rewrites bases.ini from them. True on
// success. On failure nothing stays behind: the file is removed, the
// database closed, `registeredPaths` and bases.ini are as they were, and
// errorText holds the message to show ("" when the creation has shown its
// own message already).
bool CreateNewBase(const QString& path, const QString& firmName, QStringList& registeredPaths,
                   QString* errorText);

// The hidden files a creation interrupted by a crash or a kill left beside
// the chosen name (".<name>.tworzenie-<pid>" and its journal), in the given
// folders: removed when the process that made them no longer runs, except
// a whole firm that bases.ini lists already and that has no file at its
// path yet: that one is given its name. Returns how many were removed.
int RemoveCreationLeftovers(const QStringList& folders);

// Called by CreateNewBase after each of its steps ("seeded", "listed",
// "named", "opened") with the step's name (tests kill the process there).
inline std::function<void(const QString&)> CreateNewBaseStepProbe;
