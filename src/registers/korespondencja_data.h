#pragma once
// The e-mail merge: message templates (.eml) kept in Korespondencja/ of the
// documents folder, merged for the contractors or customer orders the user
// selected into one message file that the desktop opens.
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db.h"

namespace korespondencja {

// The template folder, Korespondencja/ of the documents folder (made when
// missing), with its trailing "/".
QString FolderSzablonow();
// The message file every merge rewrites: tmpmail.eml of the documents folder.
QString PlikWiadomosci();

// The names of the folder's files that end in "eml" (letter case ignored),
// in the folder's order; folders are left out.
QStringList ListaSzablonow(const QString& folder);

// True for the tables a merge may read: "kontrahenci" and "zamowienia".
bool TabelaScalania(const QString& table);

// Replaces every occurrence of the placeholder by the value. Where the
// occurrence lies in the message's header block (the lines before its first
// empty line), every line break of the value (CR LF, CR or LF) becomes one
// blank, so a stored value cannot add a header line; the body keeps the
// value as stored.
void Wstaw(QString& message, const QString& placeholder, const QString& value);

// The merged message of the template for the records with those ids of the
// table, in their order: "[do]" becomes their non-empty e-mail addresses
// joined by ";", and for exactly one id every "[column]" of the table, in
// the table's column order, that record's value ("" for Null) before "[do]".
// An id without a record adds nothing. Throws db::Error.
QString Scal(db::Database& db, const QString& table, const QList<qint64>& ids, const QString& templateText);

// Reads the template (windows-1250), merges it and writes the message file
// whole (windows-1250, no byte-order mark), noting it as a file the program
// wrote. The written path, or "" with `error` set when it could not be
// written.
QString UtworzWiadomosc(db::Database& db, const QString& table, const QList<qint64>& ids,
                        const QString& templatePath, const QString& messagePath, QString* error = nullptr);

}  // namespace korespondencja
