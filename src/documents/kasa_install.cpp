#include "documents/kasa_install.h"

#include "documents/kasa_page.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"

namespace {

void Command(const QString& name, void (KasaPage::*step)()) {
  RegisterCommand(name,
                  [step](Panel& panel) { KasaGuard([&panel, step] { (KasaPage::Of(panel).*step)(); }); });
}

}  // namespace

void InstallKasa() {
  PageHooks.Kasa_GetKat = [](Panel& panel, bool drawList) {
    KasaGuard([&panel, drawList] { KasaPage::Of(panel).Kasa_GetKat(drawList); });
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
}
