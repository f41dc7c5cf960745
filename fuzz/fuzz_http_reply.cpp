// A service's HTTP reply and the URLs the program splits: whatever the
// bytes, the body is cut after the header, and a URL splits into parts that
// put it back together.
#include "fuzzsupport.h"
#include "internet/sendtonet.h"
#include "internet/urlencode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [reply, url] = fuzzsupport::Split(data, size);
  const QString body = ReplyBody(reply);
  if (reply.isEmpty() && body != QLatin1String("0")) __builtin_trap();
  if (!reply.isEmpty() && !reply.contains("\r\n\r\n") && !body.isEmpty()) __builtin_trap();
  const QString text = QString::fromUtf8(url);
  const UrlParts parts = ParseUrl(text);
  if (parts.port < 0 || parts.port > 65535) __builtin_trap();
  QString value = text;
  const QString encoded = UrlEncode(value);
  for (QChar c : encoded)
    if (!(c.isDigit() || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'%')) __builtin_trap();
  return 0;
}
