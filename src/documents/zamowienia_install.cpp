#include "documents/zamowienia_install.h"

#include "documents/zamowienia_page.h"
#include "documents/zamowienie.h"
#include "documents/zestawienie.h"
#include "documents/zlecenia_docs.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "reports/vbreport.h"
#include "shared/changes.h"
#include "shared/guard.h"

namespace {

void Command(const QString& name, void (ZamowieniaPage::*step)()) {
  RegisterCommand(
      name, [step](Panel& panel) { RunGuarded([&panel, step] { (ZamowieniaPage::Of(panel).*step)(); }); });
}

void PageCommand(const QString& name, const std::function<void(ZamowieniaPage&)>& command) {
  RegisterCommand(name, [command](Panel& panel) {
    RunGuarded([&panel, &command] { command(ZamowieniaPage::Of(panel)); });
  });
}

std::function<void(Panel&)> Step(void (ZamowieniaPage::*step)()) {
  return [step](Panel& panel) { RunGuarded([&panel, step] { (ZamowieniaPage::Of(panel).*step)(); }); };
}

}  // namespace

void InstallZamowienia() {
  PageHooks.Zamowienia_SetRodzaj = [](Panel& panel, int index) {
    RunGuarded([&panel, index] { ZamowieniaPage::Of(panel).Zamowienia_SetRodzaj(index); });
  };
  PageHooks.ZleceniaGet = Step(&ZamowieniaPage::ZleceniaGet);
  PageHooks.ZestawieniaGet = Step(&ZamowieniaPage::ZestawieniaGet);
  PageHooks.ZamowieniaGet = Step(&ZamowieniaPage::ZamowieniaGet);
  PageHooks.Zlecenia_SetStatus = Step(&ZamowieniaPage::Zlecenia_SetStatus);
  PageHooks.Zamowienia_Changed = [](Panel& panel, const ChangeNotice& notice) {
    RunGuarded([&panel, &notice] { ZamowieniaPage::Of(panel).Changed(notice); });
  };
  Command(QStringLiteral("ZleceniaMnuNew"), &ZamowieniaPage::ZleceniaMnuNew_Click);
  Command(QStringLiteral("ZleceniaMnuEdit"), &ZamowieniaPage::ZleceniaMnuEdit_Click);
  Command(QStringLiteral("ZleceniaMnuDel"), &ZamowieniaPage::ZleceniaMnuDel_Click);
  Command(QStringLiteral("ZleceniaMnuPrint"), &ZamowieniaPage::ZleceniaMnuPrint_Click);

  // Statements of service orders.
  RegisterCommand(QStringLiteral("ZleceniaMnuZestawienie"), [](Panel& panel) {
    RunGuarded([&panel] { ZestawienieZZlecenia(ZamowieniaPage::Of(panel)); });
  });
  ZamowieniaPage::KindOpeners& zestawienia = ZamowieniaPage::Openers[zamowienia::Zestawienia];
  zestawienia.nowy = [](ZamowieniaPage& page) { NoweZestawienie(page); };
  zestawienia.edytuj = [](ZamowieniaPage& page, const QString& id) {
    RunGuarded([&page, &id] { OpenZestawienie(page.P, id); });
  };
  zestawienia.drukuj = [](ZamowieniaPage&, const QString& id) { DrukujZestawienie(id); };
  zestawienia.usun = [](ZamowieniaPage& page, const QString& id) {
    RunGuarded([&page, &id] { DelZestawienie(page.P, id); });
  };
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
  PageCommand(QStringLiteral("ZleceniaMnuSendVisible0"), [](ZamowieniaPage& page) {
    page.P.SendMailToSelected(QStringLiteral("zamowienia"), page.P.ZleceniaList, true);
  });
  PageCommand(QStringLiteral("ZleceniaMnuSendVisible1"), [](ZamowieniaPage& page) {
    page.P.SendMailToSelected(QStringLiteral("zamowienia"), page.P.ZleceniaList, false);
  });
  PageCommand(QStringLiteral("ZleceniaMnuSendSzablon"), ZamowieniaMailSzablon);
}
