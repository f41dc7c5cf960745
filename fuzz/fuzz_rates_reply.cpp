// The currency-rates service's reply: whatever its text, the check of a
// reply and the reading of a rate table end with a table or a refusal.
#include "fuzzsupport.h"
#include "invoices/kursy_data.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = platform::DecodeCp1250(fuzzsupport::Bytes(data, size));
  kursy::Tabela table;
  if (kursy::ParseKursy(text, &table))
    for (const QString& entry : table.lista)
      if (!entry.contains(QLatin1Char(';'))) __builtin_trap();
  kursy::IsKursyReply(text);
  return 0;
}
