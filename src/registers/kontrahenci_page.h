#pragma once
// The commands of the contractors page that act on the list's rows: delete,
// duplicate, move, the address to the clipboard, the go-to after a search and
// the status bar. InstallKontrahenci() registers them.
#include <QList>
#include <QString>

class ListView;
class Panel;

// The ids of the list's selected rows, first to last.
QList<qint64> SelectedIds(const ListView* list);

void KontrahenciMnuDel_Click(Panel& panel);
void KontrahenciMnuPowiel_Click(Panel& panel);
void KontrahenciMnuPrzenies_Click(Panel& panel);
void KontrahenciMnuCopyDane_Click(Panel& panel);
void KontrahenciMnuZestawienie_Click(Panel& panel);
void KontrahenciMnuRabat_Click(Panel& panel);
void Kontrahenci_GoTo(Panel& panel, qint64 id);
void Kontrahenci_SetStatus(Panel& panel);
