#pragma once
// The firm's access password. It is stored as a salted one-way hash (the
// libsodium string form of Argon2id, "$argon2id$..."); a file written before
// hashing may still hold the password in clear. The login and the settings
// page use these routines alike.
#include <QString>

// The stored form of a new access password: a fresh salt and the hash of
// the text. Throws std::runtime_error when the hash cannot be made (out of
// memory).
QString HashAccessPassword(const QString& password);

// True when the stored value is a hash made by HashAccessPassword; false for
// "" and for a password an older file holds in clear.
bool IsAccessPasswordHash(const QString& stored);

// True when the stored value is a password in clear that a successful login
// should replace by its hash.
bool AccessPasswordNeedsRehash(const QString& stored);
