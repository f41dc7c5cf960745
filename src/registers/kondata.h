#pragma once
// clsKonData: the contractor data one document carries (the buyer or
// recipient as the document names them, and the contractor record they came
// from). It is a copy, not a link: it does not follow later changes of the
// register. A document form holds one, shows MakeCaption's block in its
// contractor label and lets the user edit the data through Show.
#include <QString>

#include "shared/kontrahentblok.h"

// The register's own columns (kontrahenci): id, nazwisko, symbol, ulica,
// miejscowosc, kod, nip; the id a number.
KontrahentKolumny KolumnyRejestruKontrahentow();

class clsKonData : public KontrahentBlok {
 public:
  // True once the contractor dialog saved into this carrier; Show clears it.
  bool Changed = false;
  // The address block; written only by MakeCaption.
  QString Caption;
  // Osoba is the authorised person as the dialog wrote it: a contact
  // person, any typed text, or "(nie podano)".

  // Caption := Nazwa, Ulica, Kod + " " + Miejscowosc and "NIP: " + NIP,
  // joined by CR LF. Always those four lines (more when the name has line
  // breaks); "NIP: " stands also when NIP is empty.
  void MakeCaption();

  // Opens "Dane kontrahenta" modally on this carrier. Changed is False
  // unless the user saved; after a save Caption is rebuilt. A cancel leaves
  // every field as it was.
  void Show();
};
