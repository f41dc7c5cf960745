#pragma once
// What other registers hand to the warehouse document editor
// "Nowy dokument - magazyn" when they open it prefilled (the goods editor's
// opening-stock receipt, an invoice's warehouse documents): plain data, so
// that a caller's request can be tested without the window.
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "shared/kontrahentblok.h"
#include "shared/waluta.h"

struct MagazynNewDocLine {
  QString Nazwa;       // column 0 "Nazwa towaru"
  QString Indeks;      // column 1
  QString Jm;          // column 2
  QString Ilosc;       // column 3, as text
  QString Vat;         // column 4
  QString CenaBrutto;  // column 5, gross unit price as shown
  QString TowarId;     // SetListaNew: the good's id, "" for a free-text line
  QString Cena;        // SetTowarNew: the line's gross unit price text
};

struct MagazynNewDocRequest {
  int Rodzaj = 0;  // 0 WZ, 1 PZ, 2 ZZ, 3 RW, 4 KR, 5 PW
  QString poleId;  // "" for a new document
  bool nDontChangeQuantity = false;
  bool poleChange = true;             // "Dokonaj zmiany stanu" ticked
  bool poleChangeEnabled = true;      // the box can be changed
  std::optional<QDateTime> poleData;  // the document date and time of day
  QString NumerFaktury;               // poletxt(2), the link to an invoice
  QString Uwagi;                      // poletxt(3)
  QString Cel;                        // poletxt(4), the purpose of an RW (shown in the RW layout)
  bool polePrint = true;              // "Drukuj" ticked
  bool polePrintEnabled = true;
  // The document's currency; unset keeps the editor's own (złoty).
  std::optional<WalutaDokumentu> Waluta;
  // The document's contractor (not taken for an RW); the editor keeps its own
  // person, as the document stores none.
  std::optional<KontrahentBlok> Kontrahent;
  QList<MagazynNewDocLine> Lista;
  // The customer order the document is made from; 0 for none. Its save
  // notes the order's goods issued when it moves stock.
  qint64 IdZamowienia = 0;
  // The document that issued the order's goods already ("faktura nr ..."):
  // the caption says so and the unticked "Dokonaj zmiany stanu" says why;
  // "" for none.
  QString WydanoDokumentem;
};

// Opens the editor modally, filled from the request; true when the user
// saved the document.
bool OpenMagazynNewDoc(const MagazynNewDocRequest& request);
// Its first part: loads the editor (Rodzaj, poleId and nDontChangeQuantity
// set together) and fills it from the request, without showing it.
void PrepareMagazynNewDoc(const MagazynNewDocRequest& request);
