/*
 * Connects the orders page to the main window. Popup commands are registered by name, and a
 * command looks up the page of the panel it runs on when it is called, so no page pointer is kept
 * here. Steps that differ by kind of document go another way: they are put into the page's Openers
 * table, indexed by kind, where the page's own New, Edit and Print steps find them. Service orders
 * get no entry there, because the page handles that kind itself.
 */
#include "documents/zamowienia_install.h"

#include "documents/zamowienia_page.h"
#include "documents/zamowienie.h"
#include "documents/zestawienie.h"
#include "documents/zlecenia_docs.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/sectionpage.h"
#include "reports/vbreport.h"
#include "shared/guard.h"

namespace {

// A command of the page of the window it runs on; nothing while the window
// has no orders page.
void PageCommand(const QString& name, const std::function<void(ZamowieniaPage&)>& command) {
  // The handler keeps its own copy of the command, since it runs long after this function has
  // returned.
  RegisterCommand(name, [command](Panel& panel) {
    ZamowieniaPage* page = ZamowieniaPage::Of(panel);
    if (page) RunGuarded([page, &command] { command(*page); });
  });
}

void Command(const QString& name, void (ZamowieniaPage::*step)()) {
  PageCommand(name, [step](ZamowieniaPage& page) { (page.*step)(); });
}

}  // namespace

void InstallZamowienia() {
  InstallSectionPage([] { return std::make_unique<ZamowieniaPage>(); });
  // The command names repeat the entry names that ZamowieniaPage::BuildMenu gives the popup.
  Command(QStringLiteral("ZleceniaMnuNew"), &ZamowieniaPage::ZleceniaMnuNew_Click);
  Command(QStringLiteral("ZleceniaMnuEdit"), &ZamowieniaPage::ZleceniaMnuEdit_Click);
  Command(QStringLiteral("ZleceniaMnuDel"), &ZamowieniaPage::ZleceniaMnuDel_Click);
  Command(QStringLiteral("ZleceniaMnuPrint"), &ZamowieniaPage::ZleceniaMnuPrint_Click);

  // Statements of service orders.
  PageCommand(QStringLiteral("ZleceniaMnuZestawienie"), ZestawienieZZlecenia);
  // Openers belongs to the class and not to one page, so the handlers take the page they work on
  // as an argument.
  ZamowieniaPage::KindOpeners& zestawienia = ZamowieniaPage::Openers[zamowienia::Zestawienia];
  zestawienia.nowy = [](ZamowieniaPage& page) { NoweZestawienie(page); };
  zestawienia.edytuj = [](ZamowieniaPage& page, const QString& id) {
    RunGuarded([&page, &id] { OpenZestawienie(*page.P, id); });
  };
  zestawienia.drukuj = [](ZamowieniaPage&, const QString& id) { DrukujZestawienie(id); };
  zestawienia.usun = [](ZamowieniaPage& page, const QString& id) {
    RunGuarded([&page, &id] { DelZestawienie(*page.P, id); });
  };
  // The flag is true for the entry captioned with itemised goods and false for the one without.
  PageCommand(QStringLiteral("ZleceniaMnuFakturaTowar0"),
              [](ZamowieniaPage& page) { FakturaZZestawienia(page, true); });
  PageCommand(QStringLiteral("ZleceniaMnuFakturaTowar1"),
              [](ZamowieniaPage& page) { FakturaZZestawienia(page, false); });

  // Customer orders.
  ZamowieniaPage::KindOpeners& orders = ZamowieniaPage::Openers[zamowienia::Zamowienia];
  orders.nowy = [](ZamowieniaPage& page) { NoweZamowienie(page); };
  orders.edytuj = [](ZamowieniaPage& page, const QString& id) { OpenZamowienie(page, id); };
  orders.drukuj = [](ZamowieniaPage&, const QString& id) { DrukujZamowienie(id); };
  PageCommand(QStringLiteral("ZleceniaMnuFakturaZAM"), FakturaZZamowienia);
  PageCommand(QStringLiteral("ZleceniaMnuWZ"), ZamowienieWZ);
  // The last argument is true for visible recipients and false for hidden ones.
  PageCommand(QStringLiteral("ZleceniaMnuSendVisible0"), [](ZamowieniaPage& page) {
    page.P->SendMailToSelected(QStringLiteral("zamowienia"), page.ZleceniaList, true);
  });
  PageCommand(QStringLiteral("ZleceniaMnuSendVisible1"), [](ZamowieniaPage& page) {
    page.P->SendMailToSelected(QStringLiteral("zamowienia"), page.ZleceniaList, false);
  });
  PageCommand(QStringLiteral("ZleceniaMnuSendSzablon"), ZamowieniaMailSzablon);
}
