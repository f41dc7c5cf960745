// Print templates (.zvs): entries read as styles, lines, rectangles and
// values, and a value rewritten in place.
#include <QStringList>

#include "fuzzsupport.h"
#include "platform/codepage.h"
#include "reports/template.h"

// Looks up fixed and input-derived keys in one decoded text, once per entry form, then rewrites a
// value in that text; no result is checked.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QString text = platform::DecodeCp1250(fuzzsupport::Bytes(data, size));
  QStringList keys = {"Nazwa", "Data", "Linia1", "Ramka", ""};
  // The first word of up to 32 lines becomes a key, so lookups can hit entries the input holds.
  for (const QString& line : text.split('\n').mid(0, 32)) keys.append(line.section(' ', 0, 0).trimmed());
  for (const QString& key : keys) {
    TemplateStyle style;
    GetTemplateStyle(key, text, style);
    TemplateLine line;
    GetTemplateLine(key, text, line);
    TemplateRect rect;
    GetTemplateRect(key, text, rect);
    for (int n = -1; n < 9; ++n) GetTemplateValue(key, n, text);
  }
  if (!keys.isEmpty()) {
    // Even an empty text splits into one line, so the last key comes from the input.
    const QString key = keys.last();
    SetTemplateValue(text, key, 2, "12,5");
  }
  TemplateNumber(double(size) / 7.0);
  return 0;
}
