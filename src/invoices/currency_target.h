#pragma once
// The currency contract of a document form: the form's currency (one
// WalutaDokumentu), the form's currency button and what the form does after
// a choice. The dialog "Wybór waluty" writes into the form that opened it,
// never into another loaded window.
#include <QString>

#include "shared/waluta.h"

class QWidget;

class CurrencyTarget {
 public:
  virtual ~CurrencyTarget() = default;

  // The window that opens the dialog (its parent).
  virtual QWidget* CurrencyWindow() = 0;

  // The form's currency, held here for every form.
  QString Waluta() const { return currency_.nazwa; }
  void SetWaluta(const QString& value) { currency_.nazwa = value; }
  QString WalutaSymbol() const { return currency_.symbol; }
  void SetWalutaSymbol(const QString& value) { currency_.symbol = value; }
  QString WalutaTabela() const { return currency_.tabela; }
  void SetWalutaTabela(const QString& value) { currency_.tabela = value; }
  double WalutaWartosc() const { return currency_.kurs; }
  void SetWalutaWartosc(double value) { currency_.kurs = value; }
  // Sets the caption of the form's ButtonWaluta.
  virtual void SetButtonWalutaCaption(const QString& caption) = 0;

  // Whether the dialog shows its note that the rate of the stored document
  // was kept (the invoice editor, a stored warehouse document).
  virtual bool ShowsStoredRateNote() const { return false; }

  // The write of "Ustaw": the four values and the button caption, then
  // AfterCurrencyChoice. A form that uses the dialog for another purpose
  // (the goods editor's export price) overrides it.
  virtual void ApplyCurrency(const QString& waluta, const QString& tabela, double kurs);
  // What the form recomputes after a choice (totals and the like).
  virtual void AfterCurrencyChoice() {}

 protected:
  WalutaDokumentu currency_;
};

// Opens "Wybór waluty" modally for the form: the opening steps take the
// form's stored currency (or "", 1 and "" for the home currency) and the
// choice is written back through ApplyCurrency.
void ShowWalutaDialog(CurrencyTarget& target);
// Opens the dialog with the given start values ("", 1 and "" for the goods
// editor's export-price use).
void ShowWalutaDialog(CurrencyTarget& target, const QString& startup, double startupWartosc,
                      const QString& startupTabela);
