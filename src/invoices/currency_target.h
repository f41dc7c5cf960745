#pragma once
// The currency contract of a document form: the form's currency (one
// WalutaDokumentu) and what the dialog "Wybór waluty" needs of the form,
// each form's part set as data when the form builds its controls: the
// window the dialog opens over, the button whose caption shows the symbol,
// whether the dialog notes that a stored document's rate was kept, and what
// the form recomputes after a choice. The dialog writes into the form that
// opened it, never into another loaded window.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

#include "shared/waluta.h"

class CurrencyTarget {
 public:
  // The form's currency, held here for every form.
  const WalutaDokumentu& WalutaDok() const { return currency_; }
  void SetWalutaDok(const WalutaDokumentu& value) { currency_ = value; }

  // The window that opens the dialog (its parent); null while the form has
  // no window.
  QWidget* CurrencyWindow() const { return window_; }
  void SetCurrencyWindow(QWidget* window) { window_ = window; }
  // The form's currency button (a BlueCommand or a push button); a form
  // without one (the goods editor's export price) leaves it unset.
  void SetCurrencyButton(QWidget* button) { button_ = button; }
  // Sets the caption of the form's currency button, if it has one.
  void SetButtonWalutaCaption(const QString& caption);
  // Whether the dialog shows its note that the rate of the stored document
  // was kept (the invoice editor, a stored warehouse document).
  bool ShowsStoredRateNote() const { return storedRateNote_; }
  void SetShowsStoredRateNote(bool value) { storedRateNote_ = value; }
  // What the form does after a choice (recompute its totals; the goods
  // editor turns the rate into its export price).
  void SetAfterCurrencyChoice(std::function<void()> after) { after_ = std::move(after); }

  // The write of "Ustaw": the four values and the button caption, then the
  // form's after-choice step.
  void ApplyCurrency(const QString& waluta, const QString& tabela, double kurs);

 protected:
  ~CurrencyTarget() = default;
  WalutaDokumentu currency_;

 private:
  QPointer<QWidget> window_, button_;
  bool storedRateNote_ = false;
  std::function<void()> after_;
};

// Opens "Wybór waluty" modally for the form: the opening steps take the
// form's stored currency (or "", 1 and "" for the home currency) and the
// choice is written back through ApplyCurrency.
void ShowWalutaDialog(CurrencyTarget& target);
// Opens the dialog with the given start values ("", 1 and "" for the goods
// editor's export-price use).
void ShowWalutaDialog(CurrencyTarget& target, const QString& startup, double startupWartosc,
                      const QString& startupTabela);
