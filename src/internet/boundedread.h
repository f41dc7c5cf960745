#pragma once
// The one reading of a reply from a service or a feed: what the connection
// holds is appended to the body in pieces, and the reading stops one byte
// past the body's cap, the rest left unread, so that memory stays within a
// few times the cap however fast the other end sends. The window's event
// loop runs between two pieces.
#include <QByteArray>
#include <QIODevice>

namespace boundedread {

// How much a reply may hold unread before its connection waits for the
// reader (a network reply's read buffer).
inline constexpr qint64 kPieceBytes = 256 * 1024;

// Appends what the device holds to `into`, never taking more than `cap` + 1
// bytes in all. False once `into` is past the cap: it is cleared then.
bool Append(QIODevice& device, QByteArray& into, qint64 cap);

}  // namespace boundedread
