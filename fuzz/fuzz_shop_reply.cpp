// The shop service's reply reader (the tree every shop reply is read into):
// whatever the service sends, the reading ends without a fault; a tree it
// accepts is no deeper than the limit and can be read and written whole.
#include <utility>
#include <vector>

#include "fuzzsupport.h"
#include "shared/xmlexport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XmlDocument doc;
  qint64 line = 0, column = 0;
  if (!doc.LoadXml(fuzzsupport::Utf8(data, size), &line, &column)) {
    if (line < 0 || column < 1) __builtin_trap();
    return 0;
  }
  XmlNode* top = doc.documentElement.get();
  if (!top) __builtin_trap();
  std::vector<std::pair<XmlNode*, int>> pending{{top, 1}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (depth > XmlDocument::kMaxXmlDepth || node->root != top) __builtin_trap();
    for (auto& child : node->children) pending.push_back({child.get(), depth + 1});
  }
  (void)top->Text();
  (void)top->SelectSingleNode(QStringLiteral("/Doc/Zamowienia/Item/towary"));
  // What the tree writes reads back.
  XmlDocument again;
  if (!again.LoadXml(doc.ToText())) __builtin_trap();
  return 0;
}
