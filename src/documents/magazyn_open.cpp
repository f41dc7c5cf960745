#include "documents/magazyn_open.h"

#include <QCheckBox>
#include <QDateTimeEdit>

#include "documents/magazyn_data.h"
#include "documents/magazyn_newdoc.h"

void PrepareMagazynNewDoc(const MagazynNewDocRequest& request) {
  MagazynNewDoc& editor = MagazynNewDoc::Instance();
  editor.Load(request.Rodzaj, request.poleId, request.nDontChangeQuantity);
  if (request.Waluta) {
    editor.SetWaluta(*request.Waluta);
    editor.SetWalutaSymbol(request.WalutaSymbol);
    editor.SetWalutaTabela(request.WalutaTabela);
    editor.SetWalutaWartosc(request.WalutaWartosc);
    editor.SetButtonWalutaCaption(request.WalutaWartosc != 1
                                      ? QStringLiteral("Waluta: ") + request.WalutaSymbol
                                      : QStringLiteral("Waluta: PLN"));
  } else {
    editor.SetHomeCurrency();
  }
  editor.poleChange->setChecked(request.poleChange);
  editor.poleChange->setEnabled(request.poleChangeEnabled);
  editor.polePrint->setChecked(request.polePrint);
  editor.polePrint->setEnabled(request.polePrintEnabled);
  if (request.poleData) editor.poleData->setDateTime(*request.poleData);
  editor.SetTekst(2, request.NumerFaktury);
  editor.SetTekst(3, request.Uwagi);
  if (request.Rodzaj == magazyn::kRW) {
    editor.SetRwLayout(true);
    editor.SetTekst(4, request.Cel);
  } else if (request.Kontrahent) {
    clsKonData& k = *editor.KontrahentInfo;
    k.Id = request.Kontrahent->Id;
    k.Nazwa = request.Kontrahent->Nazwa;
    k.Ulica = request.Kontrahent->Ulica;
    k.Kod = request.Kontrahent->Kod;
    k.Miejscowosc = request.Kontrahent->Miejscowosc;
    k.NIP = request.Kontrahent->NIP;
    k.Symbol = request.Kontrahent->Symbol;
    editor.KontrahentRefresh();
  }
  for (const MagazynNewDocLine& line : request.Lista) {
    const qint64 row = editor.AddRow(line.Nazwa);
    editor.SetCell(row, 1, line.Indeks);
    editor.SetCell(row, 2, line.Jm);
    editor.SetCell(row, 3, line.Ilosc);
    editor.SetCell(row, 4, line.Vat);
    editor.SetCell(row, 5, line.CenaBrutto);
    editor.SetListaNew(line.TowarId);
    editor.SetTowarNew(line.Cena);
  }
}

bool OpenMagazynNewDoc(const MagazynNewDocRequest& request) {
  PrepareMagazynNewDoc(request);
  return MagazynNewDoc::Instance().Show();
}
