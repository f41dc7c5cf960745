// The news feed reader: whatever a feed server sends (a deep nesting
// included), the reader ends without a fault and lists at most one item per
// `item` start tag.
#include "fuzzsupport.h"
#include "internet/feed.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzzsupport::Bytes(data, size);
  const QList<news::FeedItem> items = news::ParseFeed(bytes);
  if (items.size() > bytes.count("<item") + bytes.count(":item")) __builtin_trap();
  return 0;
}
