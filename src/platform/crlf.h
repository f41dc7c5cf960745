#pragma once
#include <QString>

// The line break of the report texts and of the texts for the clipboard, as
// the program has always written them.
inline QString Crlf() { return QStringLiteral("\r\n"); }
