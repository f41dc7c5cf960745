// The news feed reader: whatever a feed server sends (a deep nesting, an
// entity or a foreign encoding included), the reader ends without a fault
// and builds nothing much larger than the document: the texts of its items
// together hold no more than a few characters per byte of the document (no
// entity of the document's own is ever expanded; a character reference or
// a foreign encoding's byte gives a character or two), and a reading ends
// at a limit or at a fault, never at both.
#include "fuzzsupport.h"
#include "internet/feed.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzzsupport::Bytes(data, size);
  const news::FeedReading reading = news::ReadFeed(bytes);
  qsizetype characters = 0;
  for (const news::FeedItem& item : reading.items)
    characters += item.caption.size() + item.text.size() + item.url.size() + item.author.size();
  if (characters > 4 * bytes.size()) __builtin_trap();
  if (reading.limitMet && reading.fault) __builtin_trap();
  return 0;
}
