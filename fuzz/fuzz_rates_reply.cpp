// The currency-rates service's reply: whatever its text, the check of a
// reply and the reading of a rate table end with a table or a refusal, and
// a reply taken as a table holds only rates above 0.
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
  // A reply taken as a table gives every currency a rate above 0.
  if (kursy::IsKursyReply(text)) {
    if (!kursy::ParseKursy(text, &table)) __builtin_trap();
    for (const QString& entry : table.lista) {
      const std::optional<double> rate = kursy::KursZListy(entry);
      if (!rate || !(*rate > 0)) __builtin_trap();
    }
  }
  return 0;
}
