// The table rules of the warehouse and cash templates: whatever a template
// holds, the rules read into borders, widths and fonts, or are refused with
// an error the printout reports.
#include <cmath>
#include <stdexcept>

#include "fuzzsupport.h"
#include "platform/codepage.h"
#include "reports/printkit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = platform::DecodeCp1250(fuzzsupport::Bytes(data, size));
  for (int cols : {0, 1, 5, 9}) {
    try {
      const TemplateTableRules rules = ReadTemplateTableRules(text, cols, 500.0f);
      if (rules.widths.size() != cols) __builtin_trap();
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}
