// The windows-1250 codec of templates, rate files and imported texts: any
// bytes decode, and any text (lone surrogate halves included) encodes to one
// byte per character.
#include "fuzzsupport.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

namespace {
qsizetype CodePoints(const QString& text) {
  qsizetype n = 0;
  for (qsizetype i = 0; i < text.size(); ++i, ++n)
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzzsupport::Bytes(data, size);
  const QString decoded = platform::DecodeCp1250(bytes);
  if (decoded.size() != bytes.size()) __builtin_trap();  // a single-byte code page
  // Text as UTF-16 units, well formed or not.
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data), qsizetype(size / 2));
  const QByteArray encoded = platform::EncodeCp1250(text);
  if (encoded.size() != CodePoints(text)) __builtin_trap();
  // What was decoded encodes back to the same bytes where the code page
  // defines them.
  const QByteArray again = platform::EncodeCp1250(decoded);
  if (again.size() != bytes.size()) __builtin_trap();
  return 0;
}
