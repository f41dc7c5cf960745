#pragma once
// The entry commands of the cash page: new document by kind, edit, cancel,
// delete, voucher print and the cash report for the page's period. Each acts
// on the report node selected in the tree or the rows selected in KasaList;
// the stored changes are one transaction each (kasa_data.h), and the list is
// brought in step only after the commit.
#include <QList>
#include <QtGlobal>
#include <utility>

class KasaPage;
class ListView;

void KasaItem_New(KasaPage& page, int Index);
void KasaItem_Edit(KasaPage& page);
void KasaItem_Cancel(KasaPage& page);
void KasaItem_Delete(KasaPage& page);
void KasaItem_Print(KasaPage& page);
void Kasa_Raporty(KasaPage& page);

// Adds d to the "saldo" text of every row whose entry id is higher than
// idItem (formatted "0.00").
void KasaPrzesunSaldaListy(ListView& list, qint64 idItem, double d);
// The same for several entries at once, in one walk over the rows: a row
// moves by the sum of the amounts of the entries (id, d) before it.
void KasaPrzesunSaldaListy(ListView& list, QList<std::pair<qint64, double>> shifts);
