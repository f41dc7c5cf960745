#pragma once
// The Windows code page 1250 of the files the program shares with the world
// (print templates, the currency-rate file, XML exports, imported text files,
// e-mail messages).
#include <QByteArray>
#include <QString>

namespace platform {
QString DecodeCp1250(const QByteArray& bytes);
// Characters that cp1250 cannot hold become "?".
QByteArray EncodeCp1250(const QString& text);
// Whole file read as cp1250; ok=false (and "") when it cannot be read.
QString ReadCp1250File(const QString& path, bool* ok = nullptr);
// Whole file written as cp1250, atomically.
bool WriteCp1250File(const QString& path, const QString& text, QString* error = nullptr);
}  // namespace platform
