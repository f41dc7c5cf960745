/*
 * Connects the contractors module to the main window by registering handlers under string keys,
 * supplying the page through a factory and the quick picker through a hook. Most handlers live
 * elsewhere; New and Edit are defined here. Both take the contractor list from the page, hand it
 * to an editor created on the stack, fill the editor, and then block in a modal show. Commands can
 * be looked up by their keys only after InstallKontrahenci has run.
 */
#include "registers/kontrahenci_install.h"

#include "controls/kat.h"
#include "controls/selectperiod.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/msgbox.h"
#include "registers/kontrahenci.h"
#include "registers/kontrahenci_mini.h"
#include "registers/kontrahenci_page.h"
#include "registers/kontrahenci_section.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/text.h"

void KontrahenciMnuNew_Click(Panel& panel) {
  const QString key = KatNodes::Key(panel.KatMain->SelectedItem());
  // Three characters mark a root node, while a folder key such as "ID=7" has at least four.
  if (key.size() == 3) {
    vb::MsgBox(QStringLiteral("Proszę wybrać katalog."), vb::vbInformation);
    return;
  }
  // An empty key, as with no node selected, ends the command without a message.
  if (key.isEmpty()) return;
  Kontrahenci editor(&panel);
  ListView* list = ContractorsPage::Of(panel)->Kontrahenci_Lista;
  editor.wLista = list;
  // The new contractor's folder is fixed here, before the dialog opens, from the numeric part of
  // the node key.
  editor.PrepareNew(KeyToId(key));
  ShowModal(editor);
  list->setFocus();
}

void KontrahenciMnuEdit_Click(Panel& panel) {
  ListView* list = ContractorsPage::Of(panel)->Kontrahenci_Lista;
  const QModelIndex current = list->currentIndex();
  if (!current.isValid()) return;
  // Model rows count from 0 and list items from 1, so current row 0 is Item(1).
  ListItem* row = list->Item(current.row() + 1);
  // The editor's save refreshes the list's selected row: the current one.
  if (!row->Selected()) row->SetSelected(true);
  Kontrahenci editor(&panel);
  editor.wLista = list;
  editor.GetInfo(KeyToId(row->Key));
  ShowModal(editor);
  panel.SetButtonsEnabled(4);
}

void InstallKontrahenci() {
  RegisterCommand(QStringLiteral("KontrahenciMnuNew"), KontrahenciMnuNew_Click);
  RegisterCommand(QStringLiteral("KontrahenciMnuEdit"), KontrahenciMnuEdit_Click);
  RegisterCommand(QStringLiteral("KontrahenciMnuDel"), KontrahenciMnuDel_Click);
  RegisterCommand(QStringLiteral("KontrahenciMnuPowiel"), KontrahenciMnuPowiel_Click);
  RegisterCommand(QStringLiteral("KontrahenciMnuPrzenies"), KontrahenciMnuPrzenies_Click);
  RegisterCommand(QStringLiteral("KontrahenciMnuCopyDane"), KontrahenciMnuCopyDane_Click);
  RegisterCommand(QStringLiteral("KontrahenciMnuZestawienie"), KontrahenciMnuZestawienie_Click);
  RegisterCommand(QStringLiteral("KontrahenciMnuRabat"), KontrahenciMnuRabat_Click);
  RegisterCommand(QStringLiteral("KontrahenciMnuSerial"), KontrahenciMnuSerial_Click);
  RegisterCommand(QStringLiteral("KontrahenciMnuTerminy"), KontrahenciMnuTerminy_Click);
  RegisterCommand(QStringLiteral("KontrahenciMnuEtykiety"), KontrahenciMnuEtykiety_Click);
  RegisterCommand(QStringLiteral("KontrahenciMnuSearch"), KontrahenciMnuSearch_Click);
  RegisterCommand(QStringLiteral("KontrahenciMnuSendVisible0"),
                  [](Panel& panel) { KontrahenciMnuSendVisible_Click(panel, 0); });
  RegisterCommand(QStringLiteral("KontrahenciMnuSendVisible1"),
                  [](Panel& panel) { KontrahenciMnuSendVisible_Click(panel, 1); });
  RegisterCommand(QStringLiteral("KontrahenciMnuSendSzablon"), KontrahenciMnuSendSzablon_Click);
  RegisterCommand(QStringLiteral("Kontrahenci_eventslist"), Kontrahenci_eventslist_Show);
  InstallSectionPage([] { return std::make_unique<ContractorsPage>(); });
  // Show blocks until the picker closes, so Id and Nazwa are read afterwards. A cancelled picker
  // leaves both at their initial values, and the caller receives those.
  KontrahenciMiniHook = [](bool multiSelect) {
    clsKontrahenciMini picker;
    picker.MultiSelect = multiSelect;
    picker.Show();
    return KontrahenciMiniResult{picker.Id, picker.Nazwa};
  };
}
