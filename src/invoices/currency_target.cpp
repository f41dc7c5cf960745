/*
 * Carries a currency choice into the form and opens the dialog from the currency the form holds.
 */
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
  // Stored before after_ runs, so the form recomputes with the new rate. The symbol is the name's
  // first three characters.
  currency_ = {waluta, waluta.left(3), tabela, kurs};
  SetButtonWalutaCaption(QStringLiteral("Waluta: ") + currency_.symbol);
  if (after_) after_();
}

void ShowWalutaDialog(CurrencyTarget& target) {
  const WalutaDokumentu& w = target.WalutaDok();
  // A rate of exactly 1 means the home currency, whatever name is stored.
  const bool foreign = w.kurs != 1;
  ShowWalutaDialog(target, foreign ? w.nazwa : QString(), foreign ? w.kurs : 1.0,
                   foreign ? w.tabela : QString());
}

// The second overload, the dialog itself, is in faktury_waluta.cpp.
