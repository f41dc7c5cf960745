#include "registers/kontrahenci_section.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTreeWidgetItem>
#include <functional>
#include <limits>

#include "controls/kat.h"
#include "controls/toolbarn.h"
#include "mainwindow/foldertree.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "registers/folder_section.h"
#include "registers/kontrahenci_page.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/settings.h"
#include "shared/text.h"

using pageframe::When;

namespace {

// The contractors list's other keys and its mouse: Ctrl+F searches, Delete
// hands "del" to the toolbar dispatch, a mouse-up runs the page's enabling
// rule and the right button then pops up the page's menu.
class KontrahenciListKeys : public QObject {
 public:
  KontrahenciListKeys(ListView* list, Panel* panel, std::function<void()> popup)
      : QObject(list), list_(list), panel_(panel), popup_(std::move(popup)) {
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && watched == list_) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
        RunPageCommand(*panel_, QStringLiteral("KontrahenciMnuSearch"));
        return true;
      }
      if (key->key() == Qt::Key_Delete) {
        panel_->RunToolbarCommand(QStringLiteral("del"));
        return true;
      }
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == list_->viewport()) {
      panel_->SetButtonsEnabled(4);
      if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) popup_();
    }
    return false;
  }

 private:
  ListView* list_;
  Panel* panel_;
  std::function<void()> popup_;
};

}  // namespace

ContractorsPage* ContractorsPage::Of(const Panel& panel) { return panel.PageOf<ContractorsPage>(); }

SectionInfo ContractorsPage::Section() const {
  return {"kontr", QStringLiteral("Kontrahenci"),           Page::Kontrahenci,
          9,       "new;edit;del;move;events;search;print", SidePane::Tree};
}

unsigned ContractorsPage::Kinds() const { return Change::Contractors; }

void ContractorsPage::Build(Panel& p, QWidget* page) {
  Kontrahenci_Lista = new ListView(page);
  Kontrahenci_Lista->setObjectName(QStringLiteral("Kontrahenci_Lista"));
  pageframe::HandListKeysToToolbar(p, Kontrahenci_Lista);
  new KontrahenciListKeys(Kontrahenci_Lista, &p, [this, &p] { p.PopupMenu(KontrahenciMnu); });
  ListView* list = Kontrahenci_Lista;
  QObject::connect(list, &ListView::ColumnClick, list,
                   Guarded([list](int position) { SortListView(list, position, true); }));
  p.PlaceTwips(Kontrahenci_Lista, 0, 0, 9000, 6000);

  // The texts after a tab only show the keys: Enter and Ctrl+F are the
  // list's own (the toolbar's list keys, KontrahenciListKeys).
  QMenu* menu = KontrahenciMnu = p.AddSectionMenu(QStringLiteral("Kontrahenci"));
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuNew"), QStringLiteral("Nowy kontrahent"));
  menu->addSeparator();
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuEdit"), QStringLiteral("Edytuj kontrahenta...\tEnter"));
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuPowiel"), QStringLiteral("Powiel"));
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuPrzenies"), QStringLiteral("Przenieś do..."));
  menu->addSeparator();
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuCopyDane"),
             QStringLiteral("Kopiuj dane kontrahenta do schowka"));
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuDrukujDane"), QStringLiteral("Drukuj dane kontrahenta..."));
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuEtykiety"),
             QStringLiteral("Drukuj etykiety dla zaznaczonych"));
  menu->addSeparator();
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuRabat"), QStringLiteral("Rabat zbiorczy dla wybranych"));
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuSerial"), QStringLiteral("Seryjna faktura..."));
  menu->addSeparator();
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuSearch"), QStringLiteral("Szukaj\tCtrl+F"));
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuTerminy"),
             QStringLiteral("Terminy związane z kontrahentem"));
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuZestawienie"),
             QStringLiteral("Zestawienie zakupu/sprzedaży"));
  {
    QMenu* send = menu->addMenu(QStringLiteral("Wyślij wiadomość"));
    send->setObjectName(QStringLiteral("KontrahenciMnuSend"));
    p.AddNamedEntry(send->objectName(), send->menuAction());
    p.AddEntry(send, QStringLiteral("KontrahenciMnuSendVisible0"), QStringLiteral("Odbiorcy widoczni"));
    p.AddEntry(send, QStringLiteral("KontrahenciMnuSendVisible1"), QStringLiteral("Odbiorcy niewidoczni"));
    send->addSeparator();
    p.AddEntry(send, QStringLiteral("KontrahenciMnuSendSzablon"), QStringLiteral("Z szablonu"));
  }
  menu->addSeparator();
  p.AddEntry(menu, QStringLiteral("KontrahenciMnuDel"), QStringLiteral("Usuń"));
}

void ContractorsPage::Load(Panel& p, const QDate&) {
  pageframe::DressList(p, Kontrahenci_Lista);
  ApplyListColumns(QStringLiteral("Kontrahenci"), Kontrahenci_Lista, true);
}

void ContractorsPage::KeepChoices(Panel&) {
  KeepListWidths(QStringLiteral("kontrahenci_headers"), *Kontrahenci_Lista);
  KeepListSort(QStringLiteral("kontrahenci_sort"), Kontrahenci_Lista->SortKey(),
               Kontrahenci_Lista->SortOrder());
}

// The list is loaded again when it is stale, in the folder shown before;
// a contractor saved while it is shown has its row written in place (a new
// one added and selected).
void ContractorsPage::Show(Panel& p, bool stale) {
  p.Toolbar_main->SetVisible(pageframe::ToolbarKeysOf(*this));
  p.SetMenuShown(KontrahenciMnu, true);
  p.LoadedNodeIndex = -1;
  Kontrahenci_GetKat(p, stale);
}

void ContractorsPage::Changed(Panel& p, const ChangeNotice& notice) {
  if (notice.Applied(Kontrahenci_Lista)) return;
  if (notice.RowsOnly(Change::Contractors) && KontrahenciNodeIndex > 0) {
    Kontrahenci_WriteRows(p, notice.Ids(Change::Contractors));
    return;
  }
  p.LoadedNodeIndex = -1;
  Kontrahenci_GetKat(p, true);
}

void ContractorsPage::WriteStatus(Panel& p) { Kontrahenci_SetStatus(p); }

void ContractorsPage::Resize(Panel& p, float width, float height) {
  foldersection::ResizeFolderList(p, Kontrahenci_Lista, width, height);
}

void ContractorsPage::NodeClick(Panel& p, QTreeWidgetItem* node, int index) {
  if (p.LoadedNodeIndex == index) return;
  LoadContractors(p, node);
  p.LoadedNodeIndex = index;
}

bool ContractorsPage::Folders(const Panel&, FolderSide* side) const {
  *side = {ContractorFolders(), Kontrahenci_Lista, QStringLiteral("4")};
  return true;
}

bool ContractorsPage::RunToolbarKey(Panel& p, const QString& key) {
  static const char* const commands[][2] = {{"new", "KontrahenciMnuNew"},
                                            {"edit", "KontrahenciMnuEdit"},
                                            {"del", "KontrahenciMnuDel"},
                                            {"move", "KontrahenciMnuPrzenies"}};
  if (key == QLatin1String("search")) {
    foldersection::SearchAndGo(p, "kontrahenci", "nazwisko", "kontrahenci", Kontrahenci_GoTo);
    return true;
  }
  if (key == QLatin1String("print")) {
    foldersection::ListReport(p, false);
    return true;
  }
  for (const auto& command : commands) {
    if (key != QLatin1String(command[0])) continue;
    RunPageCommand(p, QString::fromLatin1(command[1]));
    return true;
  }
  return false;
}

bool ContractorsPage::RunSharedKey(Panel& p, const QString& key) {
  if (key != QLatin1String("events")) return false;
  RunPageCommand(p, QStringLiteral("Kontrahenci_eventslist"));
  return true;
}

bool ContractorsPage::EnableCommands(Panel& p, const QString& key) {
  if (key != QLatin1String("4")) return false;
  const foldersection::ListState state = foldersection::StateOf(Kontrahenci_Lista);
  pageframe::ApplyEnableRules(
      p,
      {{"new;search", "KontrahenciMnuNew", When::Always},
       {"edit;del",
        "KontrahenciMnuEtykiety;KontrahenciMnuEdit;KontrahenciMnuDel;KontrahenciMnuPowiel;"
        "KontrahenciMnuCopyDane;KontrahenciMnuDrukujDane;KontrahenciMnuTerminy;KontrahenciMnuZestawienie;"
        "KontrahenciMnuRabat",
        When::Selected},
       {"move", "KontrahenciMnuPrzenies", When::InFolder},
       {"print", "kat_print;kat_empty", When::Rows}},
      state.selected, state.rows, foldersection::InFolder(p));
  int selectedCount = 0;
  for (int i = 1; i <= Kontrahenci_Lista->Count(); ++i)
    if (Kontrahenci_Lista->Item(i)->Selected()) ++selectedCount;
  p.EnableEntry(QStringLiteral("KontrahenciMnuSerial"), selectedCount > 1);
  return true;
}

void ContractorsPage::Kontrahenci_GetKat(Panel& p, bool drawList) {
  KatNodes& nodes = p.KatMain->Nodes();
  nodes.Clear();
  nodes.Add(QString(), tvwLast, QStringLiteral("ALL"), QStringLiteral("Wszystkie"), kFolderPicture,
            kFolderOpenPicture);
  const QString table = ContractorFolders().folders;
  // A list read again reads its folders again too.
  if (drawList) p.ForgetFolderRows(table);
  for (const FolderRow& row : p.FolderRowsOf(table, 0)) {
    nodes.Add(QStringLiteral("ALL"), tvwChild, QStringLiteral("ID=%1").arg(row.id), row.nazwa, kFolderPicture,
              kFolderOpenPicture);
    foldersection::AddSubFolders(p, table, row.id);
  }
  if (QTreeWidgetItem* root = nodes.Item(1)) root->setExpanded(true);
  if (drawList) {
    // The folder shown before, where it still is.
    QTreeWidgetItem* shown = foldersection::NodeOfPath(nodes, KontrahenciNodePath);
    p.KatMain->SetSelectedItem(shown);
    p.KatMain_NodeClick(shown);
  } else if (KontrahenciNodeIndex > 0 && nodes.Item(KontrahenciNodeIndex)) {
    p.KatMain->SetSelectedItem(nodes.Item(KontrahenciNodeIndex));
  }
  p.SetButtonsEnabled(ButtonsKey(Page::Kontrahenci));
}

void ContractorsPage::LoadContractors(Panel& p, QTreeWidgetItem* node) {
  using namespace foldersection;
  // The folder shown read again keeps the user's place in it.
  const bool again = !KontrahenciNodePath.isEmpty() && KontrahenciNodePath.first() == KatNodes::Key(node);
  const ListPlace place = again ? PlaceOf(Kontrahenci_Lista) : ListPlace();
  KontrahenciNodeIndex = p.KatMain->Nodes().Index(node);
  KontrahenciNodePath = NodeKeyPath(node);
  Kontrahenci_Lista->Clear();
  Kontrahenci_Lista->hide();
  // A load that fails still leaves the list on the page.
  const auto showList = qScopeGuard([this] { Kontrahenci_Lista->show(); });
  QString condition;
  QVariantList params;
  ContractorsCondition(p, &condition, &params);
  FillFolderList(Kontrahenci_Lista, ListColumnSets.Find(Kontrahenci_Lista->Tag), condition, params,
                 QStringLiteral("person"));
  ResortListView(Kontrahenci_Lista);
  SelectAgain(Kontrahenci_Lista, place);
  Kontrahenci_Lista->show();
  p.SetButtonsEnabled(ButtonsKey(Page::Kontrahenci));
  p.SetStatusText(Page::Kontrahenci, 1, QStringLiteral("Kontrahenci: %1").arg(Kontrahenci_Lista->Count()));
  p.SetStatusText(Page::Kontrahenci, 2, NodePathWith(p.KatMain->SelectedItem(), QStringLiteral(" / ")));
  Kontrahenci_SetStatus(p);
}

void ContractorsPage::ContractorsCondition(const Panel& p, QString* condition, QVariantList* params) const {
  const QString key = KatNodes::Key(p.KatMain->Nodes().Item(KontrahenciNodeIndex));
  condition->clear();
  params->clear();
  if (key.isEmpty() || IsRootFolderKey(key)) return;
  *condition = QStringLiteral("kontrahenci.kat = ?");
  *params = {KeyToId(key)};
}

void ContractorsPage::Kontrahenci_WriteRows(Panel& p, const QList<qint64>& ids) {
  const lvColData* binder = ListColumnSets.Find(Kontrahenci_Lista->Tag);
  if (!binder) return;
  QString condition;
  QVariantList params;
  ContractorsCondition(p, &condition, &params);
  binder->WriteRows(Kontrahenci_Lista, ids, condition, params, QStringLiteral("person"));
  p.SetButtonsEnabled(ButtonsKey(Page::Kontrahenci));
}
