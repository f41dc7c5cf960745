/*
 * Drains a device into a byte array until nothing is available or the cap is passed.
 */
#include "internet/boundedread.h"

#include <algorithm>

namespace boundedread {

bool Append(QIODevice& device, QByteArray& into, qint64 cap) {
  for (;;) {
    // With cap 10 and 8 bytes held, room is 3: an 11th byte proves the excess.
    const qint64 room = cap + 1 - into.size();
    const qint64 available = device.bytesAvailable();
    if (room <= 0 || available <= 0) break;
    const QByteArray piece = device.read(std::min(room, available));
    if (piece.isEmpty()) break;
    into += piece;
  }
  if (into.size() <= cap) return true;
  into.clear();
  into.squeeze();
  return false;
}

}  // namespace boundedread
