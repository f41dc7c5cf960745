/*
 * Carries one document line into its dialog: PrepareDialog builds the dialog and copies the line's
 * fields into its boxes, and Show runs it modally. Nothing is copied back here, because the dialog
 * writes to the object itself through the pointer it gets, so the object must outlive it.
 */
#include "invoices/towarpole.h"

#include <QComboBox>
#include <QLabel>

#include "controls/bluecommand.h"
#include "invoices/towarpole_edit.h"
#include "platform/vb.h"
#include "shared/modal.h"

std::unique_ptr<Faktury_pole> clsTowarPole::PrepareDialog() {
  // Loading the dialog reads this object's OnlyMagazyn.
  auto dialog = std::make_unique<Faktury_pole>(this, Owner);

  dialog->poletxt[0]->setText(Nazwa);
  dialog->poletxt[3]->setText(Indeks);
  dialog->poletxt[2]->setText(vb::CStr(Ilosc));
  dialog->poletxt[4]->setText(vb::CStr(Upust));
  dialog->poletxt[1]->setText(PKWiU);
  dialog->poleMiara->setCurrentText(Jm);
  dialog->poleVat->setCurrentText(Vat);
  // Must follow the rate: setting the rate works the gross out again from the net box, still 0
  // here, and would overwrite this price.
  dialog->poleWaluta[1]->SetText(vb::CStr(Brutto));
  dialog->Rodzaj = Rodzaj;

  if (!Choice) {
    dialog->ButtonSelect->SetEnabled(false);
    dialog->poletxt[4]->setEnabled(false);
    dialog->poletxt[4]->setText(QStringLiteral("0"));
    dialog->opis[8]->setEnabled(false);
  }
  if (OnlyMagazyn) {
    dialog->opis[0]->setEnabled(false);
    dialog->poletxt[1]->setEnabled(false);
    dialog->opis[8]->setEnabled(false);
    dialog->poletxt[4]->setEnabled(false);
    dialog->poletxt[4]->setText(QStringLiteral("0"));
  }

  // The net box and the preview follow the preset gross price.
  dialog->Oblicz(1, false);
  return dialog;
}

void clsTowarPole::Show() {
  std::unique_ptr<Faktury_pole> dialog = PrepareDialog();
  ShowModal(*dialog);
}
