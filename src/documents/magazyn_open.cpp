/*
 * Copies a prefilled request into the single shared warehouse document editor and runs it. Loading
 * comes first, and the request's currency, flags, texts and lines are then laid over what the load
 * left. PrepareMagazynNewDoc stops before showing, so the filled editor can be examined by itself,
 * while OpenMagazynNewDoc goes on to Show and returns its result.
 */
#include "documents/magazyn_open.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialog>

#include "documents/magazyn_data.h"
#include "documents/magazyn_newdoc.h"
#include "documents/zamowienia_data.h"

void PrepareMagazynNewDoc(const MagazynNewDocRequest& request) {
  MagazynNewDoc& editor = MagazynNewDoc::Instance();
  editor.Load(request.Rodzaj, request.poleId, request.nDontChangeQuantity);
  if (request.Waluta) {
    editor.UstawWalute(*request.Waluta);
    editor.SetButtonWalutaCaption(QStringLiteral("Waluta: ") + request.Waluta->Kod());
  } else {
    editor.SetHomeCurrency();
  }
  editor.IdZamowienia = request.IdZamowienia;
  editor.poleChange->setChecked(request.poleChange);
  editor.poleChange->setEnabled(request.poleChangeEnabled);
  if (!request.WydanoDokumentem.isEmpty()) {
    editor.Form->setWindowTitle(editor.Form->windowTitle() + QStringLiteral(" - towar wydano już: ") +
                                request.WydanoDokumentem);
    editor.poleChange->setToolTip(zamowienia::PowodBezZmianyStanu(request.WydanoDokumentem));
  }
  editor.polePrint->setChecked(request.polePrint);
  editor.polePrint->setEnabled(request.polePrintEnabled);
  // Without a requested date the picker keeps what Load left there.
  if (request.poleData) editor.poleData->setDateTime(*request.poleData);
  editor.SetTekst(2, request.NumerFaktury);
  editor.SetTekst(3, request.Uwagi);
  if (request.Rodzaj == magazyn::kRW) {
    editor.SetRwLayout(true);
    editor.SetTekst(4, request.Cel);
  } else if (request.Kontrahent) {
    editor.SetKontrahent(*request.Kontrahent);
    editor.KontrahentRefresh();
  }
  for (const MagazynNewDocLine& line : request.Lista) {
    // The returned row addresses cells 1 to 5. SetListaNew and SetTowarNew take no row, so they
    // must stay in the same pass as their line's AddRow.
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
