#pragma once
// One document line carried to and from the line dialog. A document form
// creates one object per edit, presets the line and the dialog's rules,
// calls Show, and reads the line back when Changed is set. The object keeps
// nothing in the database.
//
// The price is kept as the gross unit price before discount (Brutto) with the
// discount in percent (Upust); Netto is the net unit price before discount as
// the dialog showed it, for display only.
#include <QString>
#include <memory>

class Faktury_pole;
class QWidget;

class clsTowarPole {
 public:
  // towar.id of the goods the line was picked from; "" for a free-text line
  // and for a service.
  QString Id;
  // Picking proposes the export gross price.
  bool Export = false;
  // Only goods kept in stock may be used: goods only, no PKWiU, no discount.
  bool OnlyMagazyn = false;
  // Picking from the goods base is allowed; off disables the picker and the
  // discount (which becomes 0).
  bool Choice = false;
  // On saving a sale line with goods, compare the quantity with the stock.
  bool CheckSum = false;
  // Set by the dialog's save; off means the dialog was closed without saving.
  bool Changed = false;
  // Document kind for pricing: 0 sale, any other value purchase.
  int Rodzaj = 0;
  // The document's contractor; with Id it selects the contractor's discount.
  QString KontrahentId;
  QString Nazwa;
  QString Indeks;
  QString Jm;
  QString PKWiU;
  double Ilosc = 0;
  double Netto = 0;
  // Rate text from the firm's rate list ("23", "zw"); a label counts 0 %.
  QString Vat;
  double Brutto = 0;
  double Upust = 0;

  // The window the dialog belongs to: the document window that opens it.
  // Not whatever window is active, which may be another one that closes
  // while the dialog is up and would take the dialog with it.
  QWidget* Owner = nullptr;

  // Opens the line dialog modally on this object; returns when it closes.
  void Show();

  // The dialog loaded and filled from this object, as Show shows it (for
  // callers that drive it without a modal loop).
  std::unique_ptr<Faktury_pole> PrepareDialog();
};
