#pragma once
// The commands of the goods page that act on the list's rows: delete,
// duplicate, move, the VAT-rate change, search with the go-to, the goods
// history printout, the online-shop entries, the status bar, and the list's
// own keys, mouse and column sort. InstallTowar() registers them.
#include <QList>

class ListView;
class Panel;

void TowarMnuDel_Click(Panel& panel);
void TowarMnuPowiel_Click(Panel& panel);
void TowarMnuPrzenies_Click(Panel& panel);
void changeVat_Click(Panel& panel);
void TowarMnuSearch_Click(Panel& panel);
void TowarMnuHistoria_Click(Panel& panel);
void Towar_GoTo(Panel& panel, qint64 id);
void Towar_SetStatus(Panel& panel);

// Hands the goods list's Ctrl+F, Delete, column clicks and mouse-up to the
// page (once per window; the status hook calls it when the page shows).
void AttachTowarList(Panel& panel);
