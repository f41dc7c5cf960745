#include "registers/towar_section.h"

#include <QMenu>
#include <QScopeGuard>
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
#include "shared/text.h"

using pageframe::When;

namespace {

bool ServicesChosen(const Panel& p) {
  return KatNodes::FullPath(p.KatMain->SelectedItem()).startsWith(QLatin1Char('U'));
}

}  // namespace

GoodsPage* GoodsPage::Of(const Panel& panel) { return panel.PageOf<GoodsPage>(); }

SectionInfo GoodsPage::Section() const {
  return {"towar", QStringLiteral("Usługi i magazyn"),          Page::Towar,
          6,       "new;edit;del;move;search;print;docs;tonet", SidePane::Tree};
}

unsigned GoodsPage::Kinds() const { return Change::Goods; }

void GoodsPage::Build(Panel& p, QWidget* page) {
  Towar_Lista = new ListView(page);
  Towar_Lista->setObjectName(QStringLiteral("Towar_Lista"));
  pageframe::HandListKeysToToolbar(p, Towar_Lista);
  p.PlaceTwips(Towar_Lista, 0, 0, 9000, 6000);

  // Entries, order and shortcut texts as the page has them; "nSep0" and the
  // warehouse entries show on the goods side only.
  QMenu* menu = TowarMnu = p.AddSectionMenu(QStringLiteral("Towar i usługi"));
  p.AddEntry(menu, QStringLiteral("TowarMnuNew"), QStringLiteral("Nowy towar/usługa\tIns"));
  menu->addSeparator();
  p.AddEntry(menu, QStringLiteral("TowarMnuEdit"), QStringLiteral("Edytuj towar/usługę...\tEnter"));
  p.AddEntry(menu, QStringLiteral("TowarMnuPowiel"), QStringLiteral("Powiel"));
  p.AddEntry(menu, QStringLiteral("TowarMnuPrzenies"), QStringLiteral("Przenieś do..."));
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
  menu->addSeparator();
  p.AddEntry(menu, QStringLiteral("TowarMnuDel"), QStringLiteral("Usuń\tDel"));
}

void GoodsPage::Load(Panel& p, const QDate&) {
  pageframe::DressList(p, Towar_Lista);
  ApplyListColumns(QStringLiteral("Magazyn"), Towar_Lista, false);
  ApplyListColumns(QStringLiteral("Usługi"), Towar_Lista, false);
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

// A stale list is loaded again, in the folder shown before.
void GoodsPage::Show(Panel& p, bool stale) {
  p.Toolbar_main->SetVisible(pageframe::ToolbarKeysOf(*this));
  p.SetMenuShown(TowarMnu, true);
  p.LoadedNodeIndex = -1;
  Towar_GetKat(p, stale);
}

// Shown, the page writes the rows of the goods saved, or loads its folder
// again.
void GoodsPage::Changed(Panel& p, const ChangeNotice& notice) {
  if (notice.Applied(Towar_Lista)) return;
  if (notice.RowsOnly(Change::Goods) && TowarNodeIndex > 0) {
    Towar_WriteRows(p, notice.Ids(Change::Goods));
    return;
  }
  p.LoadedNodeIndex = -1;
  Towar_GetKat(p, true);
}

void GoodsPage::WriteStatus(Panel& p) { Towar_SetStatus(p); }

void GoodsPage::Resize(Panel& p, float width, float height) {
  foldersection::ResizeFolderList(p, Towar_Lista, width, height);
}

// A stale page loads the node again; the warehouse documents' key is for
// goods only.
void GoodsPage::NodeClick(Panel& p, QTreeWidgetItem* node, int index) {
  if (TBNItem* docs = p.Toolbar_main->ListItems()->Item(QStringLiteral("docs")))
    docs->SetVisible(!ServicesChosen(p));
  if (!p.Stale(Page::Towar) && p.LoadedNodeIndex == index) return;
  LoadGoods(p, node);
  p.LoadedNodeIndex = index;
}

bool GoodsPage::Folders(const Panel&, FolderSide* side) const {
  *side = {GoodsFolders(), Towar_Lista, QStringLiteral("5")};
  return true;
}

bool GoodsPage::RunToolbarKey(Panel& p, const QString& key) {
  static const char* const commands[][2] = {
      {"new", "TowarMnuNew"}, {"edit", "TowarMnuEdit"}, {"del", "TowarMnuDel"}, {"move", "TowarMnuPrzenies"}};
  if (key == QLatin1String("search")) {
    foldersection::SearchAndGo(p, "towar", "nazwa", "towar / usługi", Towar_GoTo);
    return true;
  }
  if (key == QLatin1String("print")) {
    foldersection::ListReport(p, true);
    return true;
  }
  for (const auto& command : commands) {
    if (key != QLatin1String(command[0])) continue;
    RunPageCommand(p, QString::fromLatin1(command[1]));
    return true;
  }
  return false;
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

bool GoodsPage::EnableCommands(Panel& p, const QString& key) {
  if (key != QLatin1String("5")) return false;
  const foldersection::ListState state = foldersection::StateOf(Towar_Lista);
  pageframe::ApplyEnableRules(p,
                              {{"new;search", "TowarMnuNew", When::Always},
                               {"edit;del",
                                "TowarMnuEtykiety;TowarMnuEdit;TowarMnuDel;TowarMnuPowiel;TowarMnuWystaw;"
                                "TowarMnuHistoria;TowarMnuDocs",
                                When::Selected},
                               {"move", "TowarMnuPrzenies", When::InFolder},
                               {"print", "kat_print;kat_empty", When::Rows}},
                              state.selected, state.rows, foldersection::InFolder(p));
  const bool services = ServicesChosen(p);
  for (const char* name : {"TowarMnuDocs", "TowarMnuHistoria", "nSep0"})
    if (QAction* entry = p.MenuEntry(QString::fromLatin1(name))) entry->setVisible(!services);
  return true;
}

void GoodsPage::Towar_GetKat(Panel& p, bool drawList) {
  KatNodes& nodes = p.KatMain->Nodes();
  nodes.Clear();
  nodes.Add(QString(), tvwLast, QStringLiteral("ALL"), QStringLiteral("Usługi"), kFolderPicture,
            kFolderOpenPicture);
  nodes.Add(QString(), tvwLast, QStringLiteral("MAG"), QStringLiteral("Magazyn"), kFolderPicture,
            kFolderOpenPicture);
  const QString table = GoodsFolders().folders;
  if (drawList || p.Stale(Page::Towar)) p.ForgetFolderRows(table);
  for (const FolderRow& row : p.FolderRowsOf(table, 0)) {
    const QString parent = row.rodzaj == 0 ? QStringLiteral("ALL") : QStringLiteral("MAG");
    nodes.Add(parent, tvwChild, QStringLiteral("ID=%1").arg(row.id), row.nazwa, kFolderPicture,
              kFolderOpenPicture);
    foldersection::AddSubFolders(p, table, row.id);
  }
  nodes.Item(1)->setExpanded(true);
  nodes.Item(2)->setExpanded(true);
  if (drawList || p.Stale(Page::Towar)) {
    // The folder shown before, where it still is.
    p.KatMain->SetSelectedItem(foldersection::NodeOfPath(nodes, TowarNodePath));
    p.KatMain_NodeClick(p.KatMain->SelectedItem());
  } else if (TowarNodeIndex > 0 && nodes.Item(TowarNodeIndex)) {
    p.KatMain->SetSelectedItem(nodes.Item(TowarNodeIndex));
  }
  p.SetButtonsEnabled(ButtonsKey(Page::Towar));
}

void GoodsPage::GoodsCondition(const Panel& p, QString* condition, QVariantList* params) const {
  const QTreeWidgetItem* node = p.KatMain->Nodes().Item(TowarNodeIndex);
  const bool services = KatNodes::FullPath(node).startsWith(QLatin1Char('U'));
  const QString key = KatNodes::Key(node);
  *condition = QStringLiteral("towar.rodzaj = ?");
  *params = {services ? 0 : 1};
  if (!key.isEmpty() && !IsRootFolderKey(key)) {
    *condition = QStringLiteral("towar.kat = ? AND ") + *condition;
    params->prepend(KeyToId(key));
  }
}

void GoodsPage::Towar_WriteRows(Panel& p, const QList<qint64>& ids) {
  const lvColData* binder = ListColumnSets.Find(Towar_Lista->Tag);
  if (!binder) return;
  QString condition;
  QVariantList params;
  GoodsCondition(p, &condition, &params);
  binder->WriteRows(Towar_Lista, ids, condition, params, QStringLiteral("desc"));
  p.SetButtonsEnabled(ButtonsKey(Page::Towar));
}

void GoodsPage::LoadGoods(Panel& p, QTreeWidgetItem* node) {
  using namespace foldersection;
  const bool again = !TowarNodePath.isEmpty() && TowarNodePath.first() == KatNodes::Key(node);
  const ListPlace place = again ? PlaceOf(Towar_Lista) : ListPlace();
  TowarNodeIndex = p.KatMain->Nodes().Index(node);
  TowarNodePath = NodeKeyPath(node);
  Towar_Lista->hide();
  Towar_Lista->Clear();
  const auto showList = qScopeGuard([this] { Towar_Lista->show(); });
  const bool services = ServicesChosen(p);
  const QString setName = services ? QStringLiteral("Usługi") : QStringLiteral("Magazyn");
  lvColData* binder = ListColumnSets.Find(setName);
  if (Towar_Lista->Tag != setName && binder) {
    if (!Towar_Lista->Tag.isEmpty())
      if (lvColData* previous = ListColumnSets.Find(Towar_Lista->Tag)) previous->SaveSize();
    binder->Apply();
  }
  QString condition;
  QVariantList params;
  GoodsCondition(p, &condition, &params);
  FillFolderList(Towar_Lista, binder, condition, params, QStringLiteral("desc"));
  ResortListView(Towar_Lista);
  SelectAgain(Towar_Lista, place);
  Towar_Lista->show();
  p.SetButtonsEnabled(ButtonsKey(Page::Towar));
  p.SetStatusText(Page::Towar, 1,
                  (services ? QStringLiteral("Usługi: ") : QStringLiteral("Towar: ")) +
                      QString::number(Towar_Lista->Count()));
  p.SetStatusText(Page::Towar, 2, NodePathWith(p.KatMain->SelectedItem(), QStringLiteral(" / ")));
  Towar_SetStatus(p);
  p.SetStale(Page::Towar, false);
}
