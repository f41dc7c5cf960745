#include "invoices/currency_target.h"

#include <QAbstractButton>

#include "controls/bluecommand.h"

void CurrencyTarget::SetButtonWalutaCaption(const QString& caption) {
  if (auto* blue = qobject_cast<BlueCommand*>(button_.data()))
    blue->SetCaption(caption);
  else if (auto* push = qobject_cast<QAbstractButton*>(button_.data()))
    push->setText(caption);
}

void CurrencyTarget::ApplyCurrency(const QString& waluta, const QString& tabela, double kurs) {
  SetWaluta(waluta);
  SetWalutaSymbol(waluta.left(3));
  SetWalutaTabela(tabela);
  SetWalutaWartosc(kurs);
  SetButtonWalutaCaption(QStringLiteral("Waluta: ") + WalutaSymbol());
  if (after_) after_();
}

void ShowWalutaDialog(CurrencyTarget& target) {
  const bool foreign = target.WalutaWartosc() != 1;
  ShowWalutaDialog(target, foreign ? target.Waluta() : QString(), foreign ? target.WalutaWartosc() : 1.0,
                   foreign ? target.WalutaTabela() : QString());
}

// The second overload, the dialog itself, is in faktury_waluta.cpp.
