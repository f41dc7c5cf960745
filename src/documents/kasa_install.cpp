#include "documents/kasa_install.h"

#include "documents/kasa_commands.h"
#include "documents/kasa_page.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "shared/changes.h"
#include "shared/guard.h"

namespace {

void Command(const QString& name, void (KasaPage::*step)()) {
  RegisterCommand(name,
                  [step](Panel& panel) { RunGuarded([&panel, step] { (KasaPage::Of(panel).*step)(); }); });
}

void Command(const QString& name, void (*step)(KasaPage&)) {
  RegisterCommand(name, [step](Panel& panel) { RunGuarded([&panel, step] { step(KasaPage::Of(panel)); }); });
}

void NewCommand(const QString& name, int kind) {
  RegisterCommand(name, [kind](Panel& panel) {
    RunGuarded([&panel, kind] { KasaItem_New(KasaPage::Of(panel), kind); });
  });
}

}  // namespace

void InstallKasa() {
  PageHooks.Kasa_GetKat = [](Panel& panel, bool drawList) {
    RunGuarded([&panel, drawList] { KasaPage::Of(panel).Kasa_GetKat(drawList); });
  };
  // What the cash editors stored reaches the page as a change notice.
  PageHooks.Kasa_Changed = [](Panel& panel, const ChangeNotice& notice) {
    RunGuarded([&panel, &notice] { KasaPage::Of(panel).Kasa_Changed(notice); });
  };
  Command(QStringLiteral("Kasa_SetPage"), &KasaPage::Kasa_SetPage);
  Command(QStringLiteral("Kasa_GetItems"), &KasaPage::Kasa_GetItems);
  Command(QStringLiteral("KasaRootMnuSelect"), &KasaPage::KasaRootMnuSelect_Click);
  Command(QStringLiteral("KasaRaportMnuSelect"), &KasaPage::KasaRaportMnuSelect_Click);
  Command(QStringLiteral("KasaRootMnuNew"), &KasaPage::Kasa_New);
  Command(QStringLiteral("KasaRootMnuEdit"), &KasaPage::Kasa_Edit);
  Command(QStringLiteral("KasaRootMnuDel"), &KasaPage::Kasa_Delete);
  Command(QStringLiteral("KasaRaportMnuNew"), &KasaPage::KasaRaport_New);
  Command(QStringLiteral("KasaRootMnuNewRaport"), &KasaPage::KasaRaport_New);
  Command(QStringLiteral("KasaRaportMnuEdit"), &KasaPage::KasaRaport_Edit);
  Command(QStringLiteral("KasaRaportMnuDel"), &KasaPage::KasaRaport_Delete);
  NewCommand(QStringLiteral("KasaMnuNewKP"), kasa::KP);
  NewCommand(QStringLiteral("KasaMnuNewKW"), kasa::KW);
  NewCommand(QStringLiteral("KasaMnuNewWplata"), kasa::Wplata);
  NewCommand(QStringLiteral("KasaMnuNewWyplata"), kasa::Wyplata);
  Command(QStringLiteral("KasaItem_Edit"), &KasaItem_Edit);
  Command(QStringLiteral("KasaMnuEdit"), &KasaItem_Edit);
  Command(QStringLiteral("KasaMnuCancel"), &KasaItem_Cancel);
  Command(QStringLiteral("KasaMnuDel"), &KasaItem_Delete);
  Command(QStringLiteral("KasaMnuPrint"), &KasaItem_Print);
  Command(QStringLiteral("Kasa_Raporty"), &Kasa_Raporty);
}
