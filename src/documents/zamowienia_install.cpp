#include "documents/zamowienia_install.h"

#include "documents/zamowienia_page.h"
#include "documents/zestawienie.h"
#include "documents/zlecenia_docs.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "reports/vbreport.h"
#include "shared/guard.h"

namespace {

void Command(const QString& name, void (ZamowieniaPage::*step)()) {
  RegisterCommand(
      name, [step](Panel& panel) { RunGuarded([&panel, step] { (ZamowieniaPage::Of(panel).*step)(); }); });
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
  Command(QStringLiteral("ZleceniaMnuNew"), &ZamowieniaPage::ZleceniaMnuNew_Click);
  Command(QStringLiteral("ZleceniaMnuEdit"), &ZamowieniaPage::ZleceniaMnuEdit_Click);
  Command(QStringLiteral("ZleceniaMnuDel"), &ZamowieniaPage::ZleceniaMnuDel_Click);
  Command(QStringLiteral("ZleceniaMnuPrint"), &ZamowieniaPage::ZleceniaMnuPrint_Click);

  // Statements of service orders.
  PageHooks.OpenZestawienie = [](Panel& panel, const QString& id) {
    RunGuarded([&panel, &id] { OpenZestawienie(panel, id); });
  };
  PageHooks.DelZestawienie = [](Panel& panel, const QString& id) {
    RunGuarded([&panel, &id] { DelZestawienie(panel, id); });
  };
  RegisterCommand(QStringLiteral("ZleceniaMnuZestawienie"), [](Panel& panel) {
    RunGuarded([&panel] { ZestawienieZZlecenia(ZamowieniaPage::Of(panel)); });
  });
  ZamowieniaPage::KindOpeners& zestawienia = ZamowieniaPage::Openers[zamowienia::Zestawienia];
  zestawienia.nowy = [](ZamowieniaPage& page) { NoweZestawienie(page); };
  zestawienia.edytuj = [](ZamowieniaPage& page, const QString& id) { page.P.OpenZestawienie(id); };
  zestawienia.drukuj = [](ZamowieniaPage&, const QString& id) { DrukujZestawienie(id); };
  zestawienia.usun = [](ZamowieniaPage& page, const QString& id) { page.P.DelZestawienie(id); };
}
