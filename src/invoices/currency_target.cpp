#include "invoices/currency_target.h"

void CurrencyTarget::ApplyCurrency(const QString& waluta, const QString& tabela, double kurs) {
  SetWaluta(waluta);
  SetWalutaSymbol(waluta.left(3));
  SetWalutaTabela(tabela);
  SetWalutaWartosc(kurs);
  SetButtonWalutaCaption(QStringLiteral("Waluta: ") + WalutaSymbol());
  AfterCurrencyChoice();
}

void ShowWalutaDialog(CurrencyTarget& target) {
  const bool foreign = target.WalutaWartosc() != 1;
  ShowWalutaDialog(target, foreign ? target.Waluta() : QString(), foreign ? target.WalutaWartosc() : 1.0,
                   foreign ? target.WalutaTabela() : QString());
}

// The second overload, the dialog itself, is in faktury_waluta.cpp.
