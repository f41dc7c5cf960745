#pragma once
// Bringing a company database opened by the login up to the program's
// schema version.
#include <QString>

#include "platform/db.h"

// database: the open company database; version: its stored schema version
// (0 when opcje_dane_firmy has no column wersja); path: its file. True when
// the file can be used at the program's version. A newer file gets the
// warning that the program is too old; any failure shows its own message.
// False leaves the file as it was.
//
// The upgrade steps of older versions are not here yet: an older file is
// refused as a failed upgrade is.
bool UpgradeDatabase(db::Database& database, long version, const QString& path);
