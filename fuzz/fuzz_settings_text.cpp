// The settings text a firm's file holds (inne opcje) and the colour scheme
// text: values read and rewritten by key and position.
#include <QStringList>

#include "fuzzsupport.h"
#include "shared/settings.h"
#include "shared/state.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [settings, scheme] = fuzzsupport::Split(data, size);
  InneOpcjeText = QString::fromUtf8(settings);
  ColorSchemeText = QString::fromUtf8(scheme);
  QStringList keys = {"faktury_wedlug", "KolorGlowny", ""};
  for (const QString& line : InneOpcjeText.split('\n').mid(0, 16)) keys.append(line.section(' ', 0, 0));
  for (const QString& key : keys) {
    for (int n = -1; n < 6; ++n) GetInneOpcja(key, n);
    GetSchemeColor(key);
  }
  SetInneOpcja(keys.last(), 3, QString("99999"));
  SetInneOpcja("nowy_klucz", 2, QString("7"));
  return 0;
}
