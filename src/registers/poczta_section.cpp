#include "registers/poczta_section.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QWidget>
#include <functional>

#include "controls/kat.h"
#include "controls/toolbarn.h"
#include "mainwindow/foldertree.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "platform/db.h"
#include "registers/poczta.h"
#include "settings/etykiety_opcje.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/state.h"

using pageframe::When;

namespace {

// The dispatch books list: a double click runs "edit" of the toolbar; a
// button's release refreshes the page's enabling (so the keys follow the
// selection), and the right button's then pops up the page's menu.
class PostBooksMouse : public QObject {
 public:
  PostBooksMouse(ListView* list, Panel* panel, std::function<void()> popup)
      : QObject(list), viewport_(list->viewport()), panel_(panel), popup_(std::move(popup)) {
    viewport_->installEventFilter(this);
  }

 protected:
  // Compares with the viewport kept at the start: while the list is being
  // destroyed it is no list any more and must not be asked for its viewport.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != viewport_) return false;
    if (event->type() == QEvent::MouseButtonDblClick) {
      RunGuarded([this] { panel_->RunToolbarCommand(QStringLiteral("edit")); });
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      const bool right = static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
      RunGuarded([this, right] {
        panel_->SetButtonsEnabled(QStringLiteral("poczta_potw"));
        if (right) popup_();
      });
    }
    return false;
  }

 private:
  QWidget* viewport_;
  Panel* panel_;
  std::function<void()> popup_;
};

void RunPostCommand(Panel& p, const char* name) { RunPageCommand(p, QString::fromLatin1(name)); }

// Fills the list from the binder's query, each row with the small icon. A
// formula of the firm's file that is refused or fails on a row throws out of
// here with the fill ended and the recordset closed: the list keeps the rows
// read so far and takes the next fill.
void FillPostList(ListView* list, const lvColData* binder, const QString& icon) {
  if (!binder) return;
  db::RecordsetPtr rs = binder->DBMakeQuery(QString(), QStringLiteral("ORDER BY %1.id").arg(binder->Table));
  ListFill fill(list);
  for (; !rs->Eof(); rs->MoveNext()) {
    if (ListItem* row = binder->AddRow(list, rs)) row->SmallIcon = icon;
  }
}

}  // namespace

PostPage::PostPage() = default;
PostPage::~PostPage() = default;

PostPage* PostPage::Of(const Panel& panel) { return panel.PageOf<PostPage>(); }

SectionInfo PostPage::Section() const {
  return {"poczta", QStringLiteral("Poczta"), Page::Poczta, 12, QString(), SidePane::Tree};
}

unsigned PostPage::Kinds() const { return Change::Post; }

void PostPage::Build(Panel& p, QWidget* page) {
  for (int i = 0; i < 2; ++i) {
    dane_poczta[size_t(i)] = new QWidget(page);
    dane_poczta[size_t(i)]->setObjectName(QStringLiteral("dane_poczta%1").arg(i));
    // The window hands the sub-pages' resizes to Resized.
    dane_poczta[size_t(i)]->installEventFilter(&p);
  }
  EtykietyListItems = new ListView(dane_poczta[0]);
  EtykietyListItems->setObjectName(QStringLiteral("EtykietyListItems"));
  ListyList = new ListView(dane_poczta[1]);
  ListyList->setObjectName(QStringLiteral("ListyList"));
  new PostBooksMouse(ListyList, &p, [this, &p] { p.PopupMenu(PocztaPotwMnu); });
  dane_poczta[1]->hide();

  PocztaPotwMnu = new QMenu(&p);
  PocztaPotwMnu->setObjectName(QStringLiteral("PocztaPotwMnu"));
  auto separator = [this](const char* name) {
    PocztaPotwMnu->addSeparator()->setObjectName(QString::fromLatin1(name));
  };
  p.AddEntry(PocztaPotwMnu, QStringLiteral("PocztaPotwMnuNew"),
             QStringLiteral("Nowe potwierdzenie nadania..."));
  p.AddEntry(PocztaPotwMnu, QStringLiteral("PocztaPotwMnuEdit"), QStringLiteral("Edytuj..."));
  separator("sepPocztaPotw1");
  p.AddEntry(PocztaPotwMnu, QStringLiteral("PocztaPotwMnuEtykiety"),
             QStringLiteral("Dodaj adresatów do działu etykiet"));
  p.AddEntry(PocztaPotwMnu, QStringLiteral("PocztaPotwMnuDuplicate"), QStringLiteral("Duplikuj"));
  p.AddEntry(PocztaPotwMnu, QStringLiteral("PocztaPotwMnuPrint"), QStringLiteral("Drukuj..."));
  separator("sepPocztaPotw2");
  p.AddEntry(PocztaPotwMnu, QStringLiteral("PocztaPotwMnuDel"), QStringLiteral("Usuń"));
}

void PostPage::Load(Panel& p, const QDate&) {
  for (ListView* list : {EtykietyListItems, ListyList}) pageframe::DressList(p, list);
  ApplyListColumns(QStringLiteral("Potwierdzenia nadania"), ListyList, true);
  // The list that no column set describes: the labels, one column as wide
  // as the list.
  EtykietyListItems->SetSmallIcons(&p.ImageList1);
  if (EtykietyListItems->ColumnCount() == 0)
    EtykietyListItems->AddColumn(QStringLiteral("nazwa"), QStringLiteral("Nazwa"),
                                 qMax(0.0, EtykietyListItems->width() * ScreenTwipsPerPixelX - 460));
  PocztaNodeIndex = 1;
}

void PostPage::Show(Panel& p, bool) {
  p.LoadedNodeIndex = -1;
  Poczta_BuildTree(p);
}

// The dispatch books' rows follow the books saved; the labels are the
// page's own work.
void PostPage::Changed(Panel& p, const ChangeNotice& notice) {
  if (notice.Applied(ListyList) || !Books()) return;
  const lvColData* binder = ListColumnSets.Find(ListyList->Tag);
  const QList<qint64> ids = notice.Ids(Change::Post);
  if (!binder || ids.isEmpty()) return;
  if (!binder->WriteRows(ListyList, ids, QString(), {}, QStringLiteral("paper")).isEmpty())
    p.SetButtonsEnabled(QStringLiteral("poczta_potw"));
}

// The count of the list the post page shows: labels or dispatch books.
void PostPage::WriteStatus(Panel& p) {
  ListView* list = Books() ? ListyList : EtykietyListItems;
  p.SetStatusText(Page::Poczta, 1, QStringLiteral("Elementy: ") + QString::number(list->Count()));
  p.SetStatusText(Page::Poczta, 2, QString());
}

void PostPage::WriteSidePane(Panel&) {}

void PostPage::Resize(Panel& p, float width, float height) {
  for (QWidget* sub : dane_poczta) p.PlaceTwips(sub, 0, 0, width, height);
}

// Each sub-page fills itself with its list.
void PostPage::Resized(Panel&, QObject* watched) {
  for (int i = 0; i < 2; ++i) {
    if (watched != dane_poczta[size_t(i)]) continue;
    QWidget* sub = dane_poczta[size_t(i)];
    ListView* list = i == 0 ? EtykietyListItems : ListyList;
    list->setGeometry(0, 0, sub->width(), sub->height());
    if (i == 0 && list->ColumnCount() > 0)
      list->SetColumnWidth(1, qMax(0.0, double(pageframe::WidthOf(list)) - 460));
  }
}

// The labels root is never the handled node: its first child is.
void PostPage::NodeClick(Panel& p, QTreeWidgetItem* node, int index) {
  if (p.LoadedNodeIndex == index) return;
  if (KatNodes::Key(p.KatMain->SelectedItem()) == QLatin1String("etykiety")) {
    for (QWidget* sub : dane_poczta) sub->hide();
    EtykietyNodeKey.clear();
    p.LoadedNodeIndex = -1;
    QTreeWidgetItem* contractors = p.KatMain->Nodes().Item(QStringLiteral("etykiety_kontrahenci"));
    p.KatMain->SetSelectedItem(contractors);
    p.KatMain_NodeClick(contractors);
    return;
  }
  LoadPost(p, node);
  p.LoadedNodeIndex = index;
}

// The keys by the kind of node selected: a label node, or the dispatch
// book; on no other node do they run anything. Each step of a key reports
// its own error, as a command run by name does.
bool PostPage::RunToolbarKey(Panel& p, const QString& key) {
  if (key != QLatin1String("new") && key != QLatin1String("edit") && key != QLatin1String("del") &&
      key != QLatin1String("print"))
    return false;
  const QString node = KatNodes::Key(p.KatMain->SelectedItem());
  if (node.startsWith(QLatin1String("etykiety"))) {
    ListView* items = EtykietyListItems;
    if (key == QLatin1String("new")) {
      RunGuarded([&p] { Etykiety_Add(p); });
      RunGuarded([&p] { Etykiety_SetStatus(p); });
    } else if (key == QLatin1String("del") && items->SelectedCount() > 0) {
      for (int i = items->Count(); i >= 1; --i)
        if (items->Item(i)->Selected()) items->Remove(i);
      RunGuarded([&p] { Etykiety_SetStatus(p); });
    } else if (key == QLatin1String("print")) {
      RunGuarded([&p] { EtykietyPrint(p); });
    }
  } else if (node == QLatin1String("potw")) {
    if (key == QLatin1String("new")) RunPostCommand(p, "PocztaPotwMnuNew");
    if (key == QLatin1String("edit")) RunPostCommand(p, "PocztaPotwMnuEdit");
    if (key == QLatin1String("del")) RunPostCommand(p, "PocztaPotwMnuDel");
    if (key == QLatin1String("print")) RunPostCommand(p, "PocztaPotwMnuPrint");
  }
  return true;
}

// The label options: the key runs them on every page but the start page,
// which has its own.
bool PostPage::RunSharedKey(Panel& p, const QString& key) {
  if (key != QLatin1String("options")) return false;
  ShowEtykietyOpcje(p);
  return true;
}

bool PostPage::EnableCommands(Panel& p, const QString& key) {
  if (key == QLatin1String("10")) {
    pageframe::ApplyEnableRules(p, {{"new;del;print", "", When::Always}}, false, false);
    return true;
  }
  if (key != QLatin1String("poczta_potw")) return false;
  const ListItem* row = ListyList->SelectedItem();
  const bool selected = row != nullptr && row->Index() > 0;
  pageframe::ApplyEnableRules(p,
                              {{"new", "", When::Always},
                               {"edit;del;print",
                                "PocztaPotwMnuDel;PocztaPotwMnuEdit;PocztaPotwMnuDuplicate;"
                                "PocztaPotwMnuEtykiety;PocztaPotwMnuPrint",
                                When::Selected}},
                              selected, ListyList->Count() > 0);
  return true;
}

void PostPage::Poczta_BuildTree(Panel& p) {
  KatNodes& nodes = p.KatMain->Nodes();
  nodes.Clear();
  const QString dir = QStringLiteral("dir");
  const QString open = QStringLiteral("dir_open");
  nodes.Add(QString(), tvwLast, QStringLiteral("etykiety"), QStringLiteral("Etykiety"), dir, open);
  nodes.Add(QStringLiteral("etykiety"), tvwChild, QStringLiteral("etykiety_kontrahenci"),
            QStringLiteral("Kontrahenci"), dir, open);
  nodes.Add(QStringLiteral("etykiety"), tvwChild, QStringLiteral("etykiety_towar"), QStringLiteral("Towar"),
            dir, open);
  nodes.Add(QString(), tvwLast, QStringLiteral("potw"), QStringLiteral("Potwierdzenia nadania"), dir, open);
  if (QTreeWidgetItem* towar = nodes.Item(QStringLiteral("etykiety_towar"))) {
    if (towar->parent()) towar->parent()->setExpanded(true);
    p.KatMain->Kats->scrollToItem(towar);
  }
  QTreeWidgetItem* node = nodes.Item(PocztaNodeIndex);
  if (!node) return;
  p.KatMain->SetSelectedItem(node);
  p.KatMain_NodeClick(node);
}

void PostPage::LoadPost(Panel& p, QTreeWidgetItem*) {
  QTreeWidgetItem* selected = p.KatMain->SelectedItem();
  const QString key = KatNodes::Key(selected);
  for (QWidget* sub : dane_poczta) sub->hide();
  p.Toolbar_main->SetTitle(NodePathWith(selected, QStringLiteral(" \\ ")));
  if (key.startsWith(QLatin1String("etykiety_"))) {
    p.Toolbar_main->SetVisible(QStringLiteral("new;del;print;options"));
    if (key != EtykietyNodeKey) {
      EtykietyListItems->hide();
      EtykietyListItems->Clear();
      EtykietyListItems->show();
      // The layout text of one kind's fields is no layout of the other's.
      p.EtykietyUklad.clear();
    }
    dane_poczta[0]->show();
    EtykietyNodeKey = key;
  } else if (key == QLatin1String("potw")) {
    p.Toolbar_main->SetTitle(selected->text(0));
    dane_poczta[1]->show();
    p.Toolbar_main->SetVisible(QStringLiteral("new;edit;del;print"));
    if (ListyList->Count() == 0) {
      FillPostList(ListyList, ListColumnSets.Find(ListyList->Tag), QStringLiteral("paper"));
      if (ListyList->Count() > 0) {
        ListViewClearSelection(ListyList);
        ListyList->Item(1)->SetSelected(true);
      }
      p.SetButtonsEnabled(QStringLiteral("poczta_potw"));
    }
  }
  p.Toolbar_main->PaintElements();
  PocztaNodeIndex = p.KatMain->Nodes().Index(selected);
  p.PageStateChanged(Page::Poczta);
}

bool PostPage::Books() const { return dane_poczta[1] && !dane_poczta[1]->isHidden(); }
