#include "registers/towar_section.h"

#include <QMenu>
#include <QTreeWidgetItem>

#include "controls/kat.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "mainwindow/foldertree.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "registers/folder_section.h"
#include "registers/towar_page.h"
#include "shared/changes.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/settings.h"

namespace {

bool ServicesChosen(const Panel& p) {
  return KatNodes::FullPath(p.KatMain->SelectedItem()).startsWith(QLatin1Char('U'));
}

FolderPageConfig GoodsConfig() {
  FolderPageConfig config;
  config.section = {"towar", QStringLiteral("Usługi i magazyn"),          Page::Towar,
                    6,       "new;edit;del;move;search;print;docs;tonet", SidePane::Tree};
  config.kind = Change::Goods;
  config.list = {.name = QStringLiteral("Towar_Lista"),
                 .columnSets = {QStringLiteral("Magazyn"), QStringLiteral("Usługi")},
                 .icon = QStringLiteral("desc")};
  config.commands = {
      .menuPrefix = QStringLiteral("TowarMnu"),
      .menuTitle = QStringLiteral("Towar i usługi"),
      .newCaption = QStringLiteral("Nowy towar/usługa\tIns"),
      .editCaption = QStringLiteral("Edytuj towar/usługę...\tEnter"),
      .delCaption = QStringLiteral("Usuń\tDel"),
      .selectedEntries = QStringLiteral("TowarMnuEtykiety;TowarMnuEdit;TowarMnuDel;TowarMnuPowiel;"
                                        "TowarMnuWystaw;TowarMnuHistoria;TowarMnuDocs"),
      .buttonsKey = QStringLiteral("5")};
  // A folder of services (rodzaj 0) stands under the first root, one of
  // goods under the second.
  config.tree = {.tables = GoodsFolders,
                 .itemTable = QStringLiteral("towar"),
                 .roots = {{QStringLiteral("ALL"), QStringLiteral("Usługi")},
                           {QStringLiteral("MAG"), QStringLiteral("Magazyn")}},
                 .rootsByKind = true,
                 .staleReloads = true};
  config.search = {"towar", "nazwa", "towar / usługi", Towar_GoTo, true};
  config.setStatus = Towar_SetStatus;
  return config;
}

}  // namespace

GoodsPage::GoodsPage() : FolderPage(GoodsConfig()) {}

GoodsPage* GoodsPage::Of(const Panel& panel) { return panel.PageOf<GoodsPage>(); }

void GoodsPage::BuildMenu(Panel& p, QMenu* menu) {
  // Entries, order and shortcut texts as the page has them; "nSep0" and the
  // warehouse entries show on the goods side only.
  QMenu* mobile = menu->addMenu(QStringLiteral("Kolvane Mobile"));
  mobile->menuAction()->setObjectName(QStringLiteral("TowarMnuMobile"));
  p.AddNamedEntry(QStringLiteral("TowarMnuMobile"), mobile->menuAction());
  p.AddEntry(mobile, QStringLiteral("TowarMnuMobileUpdate"), QStringLiteral("Produkty w Internecie..."));
  p.AddEntry(mobile, QStringLiteral("TowarMnuMobileOpcje"), QStringLiteral("Opcje usługi"));
  menu->addSeparator();
  p.AddEntry(menu, QStringLiteral("TowarMnuWystaw"), QStringLiteral("Wystaw fakturę na zaznaczone elementy"));
  p.AddEntry(menu, QStringLiteral("TowarMnuDocs"), QStringLiteral("Dokumenty związane z towarem"),
             QKeySequence(Qt::CTRL | Qt::Key_A));
  p.AddEntry(menu, QStringLiteral("changeVat"), QStringLiteral("Zmień stawkę VAT"));
  QAction* separator = menu->addSeparator();
  separator->setObjectName(QStringLiteral("nSep0"));
  p.AddNamedEntry(QStringLiteral("nSep0"), separator);
  p.AddEntry(menu, QStringLiteral("TowarMnuSearch"), QStringLiteral("Szukaj"));
  p.AddEntry(menu, QStringLiteral("TowarMnuHistoria"), QStringLiteral("Drukuj historię zaznaczonego towaru"));
  p.AddEntry(menu, QStringLiteral("TowarMnuEtykiety"), QStringLiteral("Drukuj etykiety dla zaznaczonych"));
}

// Only the first four widths are kept; a sort by the last column is kept as
// a sort by the first. The side kept is that of the node selected in the
// tree at the close.
void GoodsPage::KeepChoices(Panel& p) {
  KeepListWidths(QStringLiteral("towar_headers"), *Towar_Lista, 4);
  const bool sortedByLast = Towar_Lista->SortKey() == Towar_Lista->ColumnCount() - 1;
  KeepListSort(QStringLiteral("towar_sort"), sortedByLast ? 0 : Towar_Lista->SortKey(),
               Towar_Lista->SortOrder());
  QString path;
  if (QTreeWidgetItem* node = p.KatMain->SelectedItem()) path = KatNodes::FullPath(node);
  SetInneOpcja(QStringLiteral("towar_active"), 1, path.startsWith(QLatin1Char('U')) ? 0 : 1);
}

bool GoodsPage::RunSharedKey(Panel& p, const QString& key) {
  if (key == QLatin1String("docs")) {
    RunPageCommand(p, QStringLiteral("MagazynDocs"));
    if (QTreeWidgetItem* selected = p.KatMain->SelectedItem()) p.KatMain_NodeClick(selected);
  } else if (key == QLatin1String("tonet")) {
    CallHook(PageHooks.MobileCommand, p, 2);
  } else {
    return false;
  }
  return true;
}

// The list of the side chosen: services (0) or goods (1), the root's side
// whatever folder of it is chosen.
int GoodsPage::FolderKind(const QTreeWidgetItem* node) const {
  return KatNodes::FullPath(node).startsWith(QLatin1Char('U')) ? 0 : 1;
}

// The column set of the side chosen, bound in place of the other's, whose
// widths are kept.
lvColData* GoodsPage::ListBinder(Panel& p) {
  const QString setName = ServicesChosen(p) ? QStringLiteral("Usługi") : QStringLiteral("Magazyn");
  lvColData* binder = ListColumnSets.Find(setName);
  if (Towar_Lista->Tag != setName && binder) {
    if (!Towar_Lista->Tag.isEmpty())
      if (lvColData* previous = ListColumnSets.Find(Towar_Lista->Tag)) previous->SaveSize();
    binder->Apply();
  }
  return binder;
}

QString GoodsPage::CountCaption(const Panel& p) const {
  return ServicesChosen(p) ? QStringLiteral("Usługi: ") : QStringLiteral("Towar: ");
}

// The warehouse documents' key is for goods only.
void GoodsPage::BeforeNodeClick(Panel& p) {
  if (TBNItem* docs = p.Toolbar_main->ListItems()->Item(QStringLiteral("docs")))
    docs->SetVisible(!ServicesChosen(p));
}

void GoodsPage::EnableMore(Panel& p) {
  const bool services = ServicesChosen(p);
  for (const char* name : {"TowarMnuDocs", "TowarMnuHistoria", "nSep0"})
    if (QAction* entry = p.MenuEntry(QString::fromLatin1(name))) entry->setVisible(!services);
}
