#pragma once
// The commands of the contractors page that act on the list's rows: delete,
// duplicate, move, the address to the clipboard, the go-to after a search and
// the status bar, the bulk discount, the summary, the e-mail and the events
// list. InstallKontrahenci() registers them.
#include <QList>
#include <QString>
#include <QStringList>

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
void KontrahenciMnuSerial_Click(Panel& panel);
void KontrahenciMnuTerminy_Click(Panel& panel);
void KontrahenciMnuEtykiety_Click(Panel& panel);
void KontrahenciMnuSearch_Click(Panel& panel);
void KontrahenciMnuSendVisible_Click(Panel& panel, int index);
void KontrahenciMnuSendSzablon_Click(Panel& panel);
// The events of all contractors ("Kontrahenci - zdarzenia"), modal.
void Kontrahenci_eventslist_Show(Panel& panel);
