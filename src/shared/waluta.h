#pragma once
// The currency of a document, one value wherever a document holds one: its
// name as the rate list writes it ("EUR Euro"), its symbol ("EUR"), the rate
// table it was taken from, and the rate, złoty for one unit (1 for złoty).
#include <QString>

struct WalutaDokumentu {
  QString nazwa, symbol, tabela;
  double kurs = 1;

  bool operator==(const WalutaDokumentu&) const = default;
};
