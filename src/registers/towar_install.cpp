/*
 * Registers the goods commands, the goods page and the import and export hooks with the main
 * window, and holds the handlers for adding and editing a good. Both handlers take the kind from
 * the folder selected in the main tree, load an editor created on the stack, and run it modally
 * before they touch the list or the tree again.
 */
#include "registers/towar_install.h"

#include "controls/kat.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/msgbox.h"
#include "registers/eksport.h"
#include "registers/import.h"
#include "registers/towar_page.h"
#include "registers/towar_section.h"
#include "registers/towar_uslugi.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/text.h"

// Needs a real folder, because the new good is filed under its id. A key of three characters marks
// a root node, which has no id, so it gets the same message as no selection.
void Towar_New(Panel& panel) {
  QTreeWidgetItem* node = panel.KatMain->SelectedItem();
  const QString key = KatNodes::Key(node);
  if (!node || key.size() == 3) {
    vb::MsgBox(QStringLiteral("Proszę wybrać katalog."), vb::vbInformation);
    return;
  }
  // A path beginning with U gives kind 0, services; anything else gives 1, goods.
  const int kind = KatNodes::FullPath(node).startsWith(QLatin1Char('U')) ? 0 : 1;
  ListView* list = GoodsPage::Of(panel)->Towar_Lista;
  TowarUslugi editor(kind, &panel);
  editor.wLista = list;
  editor.PrepareNew(QString::number(KeyToId(key)), kind);
  ShowModal(editor);
  list->setFocus();
}

void Towar_Edit(Panel& panel) {
  ListView* list = GoodsPage::Of(panel)->Towar_Lista;
  ListItem* row = list->SelectedItem();
  if (!row) return;
  QTreeWidgetItem* node = panel.KatMain->SelectedItem();
  // With no folder selected the kind falls back to 1, goods.
  const int kind = node && KatNodes::FullPath(node).startsWith(QLatin1Char('U')) ? 0 : 1;
  {
    // The inner block destroys the editor before the folder is read again below.
    TowarUslugi editor(kind, &panel);
    editor.wLista = list;
    editor.Rodzaj = kind;
    editor.GetInfo(QString::number(KeyToId(row->Key)));
    editor.Sprzedaz = true;
    ShowModal(editor);
  }
  // Stock moved by a document opened from the editor shows at once.
  if (QTreeWidgetItem* selected = panel.KatMain->SelectedItem()) panel.KatMain_NodeClick(selected);
  panel.SetButtonsEnabled(5);
}

void InstallTowar() {
  RegisterCommand(QStringLiteral("TowarMnuNew"), Towar_New);
  RegisterCommand(QStringLiteral("TowarMnuEdit"), Towar_Edit);
  RegisterCommand(QStringLiteral("TowarMnuDel"), TowarMnuDel_Click);
  RegisterCommand(QStringLiteral("TowarMnuPowiel"), TowarMnuPowiel_Click);
  RegisterCommand(QStringLiteral("TowarMnuPrzenies"), TowarMnuPrzenies_Click);
  RegisterCommand(QStringLiteral("changeVat"), changeVat_Click);
  RegisterCommand(QStringLiteral("TowarMnuSearch"), TowarMnuSearch_Click);
  RegisterCommand(QStringLiteral("TowarMnuHistoria"), TowarMnuHistoria_Click);
  RegisterCommand(QStringLiteral("TowarMnuMobileUpdate"),
                  [](Panel& panel) { CallHook(PageHooks.MobileCommand, panel, 2); });
  RegisterCommand(QStringLiteral("TowarMnuMobileOpcje"),
                  [](Panel& panel) { CallHook(PageHooks.MobileCommand, panel, 0); });
  InstallSectionPage([] { return std::make_unique<GoodsPage>(); });
  PageHooks.ShowImport = [](Panel& panel, int rodzaj) { ShowImport(panel, rodzaj); };
  PageHooks.ShowEksport = [](Panel& panel) { ShowEksport(&panel); };
}
