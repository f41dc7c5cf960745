#include "registers/kondata.h"

#include "registers/kontrahent_dane.h"
#include "shared/dialogs_common.h"
#include "shared/modal.h"

void clsKonData::MakeCaption() {
  const QString crlf = QStringLiteral("\r\n");
  Caption = Nazwa + crlf + Ulica + crlf + Kod + QLatin1Char(' ') + Miejscowosc + crlf +
            QStringLiteral("NIP: ") + NIP;
}

void clsKonData::Show() {
  Changed = false;
  // The dialog builds its persons list from poleId as it loads, so the
  // carrier and its id are handed over before anything else.
  Faktury_kontrahent dialog(this, Id, dialogs::DialogParent());
  dialog.Fill(*this);
  ShowModal(dialog);
  if (Changed) MakeCaption();
}

KontrahentKolumny KolumnyRejestruKontrahentow() {
  KontrahentKolumny c;
  c.id = QStringLiteral("id");
  c.nazwa = QStringLiteral("nazwisko");
  c.symbol = QStringLiteral("symbol");
  c.ulica = QStringLiteral("ulica");
  c.miejscowosc = QStringLiteral("miejscowosc");
  c.kod = QStringLiteral("kod");
  c.nip = QStringLiteral("nip");
  c.idLiczba = true;
  return c;
}
