/*
 * Lets the user pick goods or services from folder trees and lists, and writes the choice back
 * into the caller's clsTowarMini. Form_Load stores the price formulas, applies the column sets and
 * builds the trees; selecting a folder then fills the list beside it through Towar_kat_NodeClick.
 * ShownNode remembers which folder each list holds, which stops repeated reads and tells
 * GoodsChanged what to refresh. In the arrays index 0 is goods and 1 is services, the reverse of
 * the rodzaj stored in the database, so the code converts between the two in many places. Closing
 * by any button passes through done, which releases the column sets and keeps the window's size
 * and tab.
 */
#include "registers/towar_mini.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "controls/bluecommand.h"
#include "controls/kat.h"
#include "controls/szukaj.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "mainwindow/panelwidgets.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "registers/register_rows.h"
#include "registers/towar_mini_data.h"
#include "registers/towar_uslugi.h"
#include "shared/changes.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/imagelist.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

// Sizes are in twips, 15 to a pixel: 11685 by 7425 gives a window of 779 by 495 pixels.
constexpr int kDesignWidthTwips = 11685;
constexpr int kDesignHeightTwips = 7425;

// The roots are keyed "ALL" and "MAG", while a folder key such as "ID=5" has at least four
// characters, so the length alone tells them apart.
bool IsMiniRoot(const QString& key) { return key.size() == 3; }

// Without an options object the value is dropped silently; GetOption likewise answers with an
// empty string.
void SetOption(const QString& name, const QString& value) {
  if (AppOptions) AppOptions->SetOption(name, value);
}

QString GetOption(const QString& name) { return AppOptions ? AppOptions->GetOption(name) : QString(); }

}  // namespace

// The window holds a pointer to this request and writes the result through it, so the request must
// live until ShowModal returns.
void clsTowarMini::Show(QWidget* parent) {
  TowarUslugi_mini window(parent);
  window.MyClass = this;
  window.Form_Load();
  ShowModal(window);
}

TowarUslugi_mini::TowarUslugi_mini(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TowarUslugi_mini"));
  setWindowTitle(QStringLiteral("Wybór towaru/usługi"));
  // Goods saved while the picker is open (in the editor it opens, or
  // elsewhere): their rows in the loaded folders are written as stored.
  ChangeNotifier::Instance().Listen(this, [this](const ChangeNotice& notice) {
    if (notice.Has(kFollows)) GoodsChanged(notice);
  });
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
  // The image lists have no parent to own them; the destructor deletes them.
  buttons_ = new ImageList;
  FillToolbarImages(*buttons_);
  nodes_ = new ImageList;
  FillTreeImages(*nodes_);

  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  Toolbar_main = new ToolBarN(this);
  Toolbar_main->setObjectName(QStringLiteral("Toolbar_main"));
  Toolbar_main->setFixedHeight(75);
  main->addWidget(Toolbar_main);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(8, 5, 8, 8);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  for (int i = 0; i < 2; ++i) {
    auto* page = new QWidget(SSTab1);
    auto* row = new QHBoxLayout(page);
    Towar_kat[size_t(i)] = new QTreeWidget(page);
    Towar_kat[size_t(i)]->setObjectName(QStringLiteral("Towar_kat%1").arg(i));
    Towar_kat[size_t(i)]->setHeaderHidden(true);
    Towar_kat[size_t(i)]->setFixedWidth(164);
    Towar_kat[size_t(i)]->installEventFilter(this);
    Towar_Lista[size_t(i)] = new ListView(page);
    Towar_Lista[size_t(i)]->setObjectName(QStringLiteral("Towar_Lista%1").arg(i));
    Towar_Lista[size_t(i)]->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Towar_Lista[size_t(i)]->installEventFilter(this);
    // Mouse events of an item view arrive at its viewport, so the filter has to be on that as well
    // as on the list, which gets the keys.
    Towar_Lista[size_t(i)]->viewport()->installEventFilter(this);
    row->addWidget(Towar_kat[size_t(i)]);
    row->addWidget(Towar_Lista[size_t(i)], 1);
    SSTab1->addTab(page, i == 0 ? QStringLiteral("Magazyn") : QStringLiteral("Usługi"));
    SetFlatBorder(Towar_kat[size_t(i)]);
    // A click on another folder raises this signal and currentItemChanged, which also covers the
    // keyboard. Both lead to the same handler, and the ShownNode test there makes the second call
    // do nothing.
    connect(Towar_kat[size_t(i)], &QTreeWidget::itemClicked, this,
            Guarded([this, i](QTreeWidgetItem* node, int) { Towar_kat_NodeClick(i, node); }));
    connect(Towar_kat[size_t(i)], &QTreeWidget::currentItemChanged, this,
            Guarded([this, i](QTreeWidgetItem* node, QTreeWidgetItem*) { Towar_kat_NodeClick(i, node); }));
    // A double click on a row counts as OK.
    connect(Towar_Lista[size_t(i)], &ListView::ItemDblClick, this,
            Guarded([this](ListItem*) { ButtonOK_Click(); }));
    connect(Towar_Lista[size_t(i)], &ListView::ColumnClick, this,
            Guarded([this, i](int position) { SortListView(Towar_Lista[size_t(i)], position, true); }));
  }
  body->addWidget(SSTab1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ButtonOK = new BlueCommand(QStringLiteral("OK"), this);
  ButtonOK->SetDisplayAsDefault(true);
  ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), this);
  for (BlueCommand* b : {ButtonOK, ButtonClose}) {
    b->setFixedSize(81, 23);
    buttons->addWidget(b);
  }
  body->addLayout(buttons);
  main->addLayout(body);

  Toolbar_main->SetImageList(buttons_);
  Toolbar_main->ListItems()->Add(QStringLiteral("new"), QStringLiteral("Nowy"), QString());
  Toolbar_main->ListItems()->Add(QStringLiteral("edit"), QStringLiteral("Edytuj"), QString());
  Toolbar_main->ListItems()->Add(QStringLiteral("del"), QStringLiteral("Usuń"), QString());
  Toolbar_main->ListItems()->Add(QStringLiteral("search"), QStringLiteral("Szukaj"), QString());
  connect(Toolbar_main, &ToolBarN::ButtonClick, this,
          Guarded(this, &TowarUslugi_mini::Toolbar_main_ButtonClick));
  connect(ButtonOK, &BlueCommand::Click, this, Guarded(this, &TowarUslugi_mini::ButtonOK_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &TowarUslugi_mini::ButtonClose_Click));
  connect(SSTab1, &QTabWidget::currentChanged, this, Guarded([this](int) {
            SSTab1_Click(lastTab_);
            lastTab_ = SSTab1->currentIndex();
          }));
  resize(kDesignWidthTwips / 15, kDesignHeightTwips / 15);
}

// Form_Unload has usually run from done already and then returns at once; this call covers a
// window destroyed without being closed.
TowarUslugi_mini::~TowarUslugi_mini() {
  Form_Unload();
  delete buttons_;
  delete nodes_;
}

// Must run after MyClass is set and before the window is shown. Each stage reports its own
// database error and the next one still runs, so a failure in one does not keep the window from
// opening.
void TowarUslugi_mini::Form_Load() {
  ShownNode = {nullptr, nullptr};
  const clsTowarMini request = MyClass ? *MyClass : clsTowarMini();
  try {
    // The formulas are stored before the column sets are applied, so that a set read from that
    // table carries the prices of this request.
    towarmini::ZapiszFormuly(*CurrentDatabase, request.Sprzedaz, request.Export);
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
  }
  try {
    // Only the sets this window added are released at its closing.
    for (int i = 0; i < 2; ++i) {
      const QString name = i == 0 ? towarmini::kZestawTowary : towarmini::kZestawUslugi;
      // A set that was there before belongs to another user of ListColumnSets and must survive
      // this window, so only one that appears during the call is marked as added.
      const bool before = ListColumnSets.Find(name) != nullptr;
      ApplyListColumns(name, Towar_Lista[size_t(i)], true);
      setsAdded_[size_t(i)] = !before && ListColumnSets.Find(name) != nullptr;
    }
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
  }

  bool ok = false;
  // A missing or unreadable width leaves the design size from the constructor. The stored values
  // are twips, hence the division by 15.
  const int width = GetOption(QStringLiteral("towar_mini.width")).toInt(&ok);
  if (ok && width > 0) {
    const int height = GetOption(QStringLiteral("towar_mini.height")).toInt();
    resize(width / 15, height / 15);
    // The window is maximised after resize, so that restoring it later returns to the kept size.
    if (GetOption(QStringLiteral("towar_mini.startup")) == QLatin1String("2"))
      setWindowState(windowState() | Qt::WindowMaximized);
  }

  try {
    // A request for one kind hides the other tab, and Towar_GetKat leaves that tab's tree empty.
    if (request.Rodzaj == 1) {
      SSTab1->setTabVisible(1, false);
      Toolbar_main->SetTitle(QStringLiteral("Towar"));
      Towar_GetKat();
    } else if (request.Rodzaj == 2) {
      SSTab1->setTabVisible(0, false);
      Toolbar_main->SetTitle(QStringLiteral("Usługi"));
      Towar_GetKat();
      SSTab1->setCurrentIndex(1);
    } else {
      Toolbar_main->SetTitle(QStringLiteral("Towar i usługi"));
      Towar_GetKat();
      db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(QStringLiteral("options"));
      rs->SetIndex(QStringLiteral("nazwa"));
      bool numeric = false;
      // Only a stored 1 opens the services tab; a missing, non-numeric or other value opens goods.
      // Form_Unload writes this option.
      const int tab = GetOptionValue(QStringLiteral("faktury_opentab"), rs.get()).toString().toInt(&numeric);
      CloseRecordset(rs);
      SSTab1->setCurrentIndex(numeric && tab == 1 ? 1 : 0);
    }
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
  }
  lastTab_ = SSTab1->currentIndex();
  SetButtonsEnabled();
}

// An empty parentKey adds a root; otherwise the parent must already be in the tree, which is why
// the callers add folders from the top down.
QTreeWidgetItem* TowarUslugi_mini::AddNode(int tree, const QString& parentKey, const QString& key,
                                           const QString& text) {
  const ImageList* images = nodes_;
  KatNodes nodes(Towar_kat[size_t(tree)], &images);
  if (parentKey.isEmpty()) return nodes.Add(key, text, QStringLiteral("dir"));
  return nodes.Add(parentKey, tvwChild, key, text, QStringLiteral("dir"), QStringLiteral("dir_open"));
}

// Rebuilds both trees for the request's kind, then selects and lists each root. Top folders are
// those whose parent id is 0, and each brings its subfolders through Towar_GetKat_Sub. Signals are
// blocked around the changes to the trees, since a change of the current item would start reading
// lists in the middle of the build.
void TowarUslugi_mini::Towar_GetKat() {
  const int rodzaj = MyClass ? MyClass->Rodzaj : 0;
  for (QTreeWidget* tree : Towar_kat) {
    const QSignalBlocker block(tree);
    tree->clear();
  }
  // Clearing the trees deleted the nodes these pointed to. A stale pointer could also equal the
  // address of a new node and make its list look already loaded.
  ShownNode = {nullptr, nullptr};
  QTreeWidgetItem* uslugi = nullptr;
  QTreeWidgetItem* magazyn = nullptr;
  if (rodzaj == 0 || rodzaj == 2)
    uslugi = AddNode(1, QString(), QStringLiteral("ALL"), QStringLiteral("Usługi"));
  if (rodzaj != 2) magazyn = AddNode(0, QString(), QStringLiteral("MAG"), QStringLiteral("Magazyn"));
  // The request's numbering differs from the stored one: request 1 (goods) filters on 1, request 2
  // (services) on 0, and request 0 passes -1 for no filter.
  const int filter = rodzaj == 1 ? 1 : rodzaj == 2 ? 0 : -1;
  for (const towarmini::Katalog& k : towarmini::LoadKatalogi(*CurrentDatabase, 0, filter)) {
    // Only rodzaj 0 goes to the services tree; any other value counts as goods, as in
    // LoadKatalogi.
    const int tree = k.rodzaj == 0 ? 1 : 0;
    if ((tree == 1 && !uslugi) || (tree == 0 && !magazyn)) continue;
    const QString key = QStringLiteral("ID=") + QString::number(k.id);
    {
      const QSignalBlocker block(Towar_kat[size_t(tree)]);
      AddNode(tree, tree == 1 ? QStringLiteral("ALL") : QStringLiteral("MAG"), key, k.nazwa);
    }
    Towar_GetKat_Sub(k.id, tree);
  }
  for (QTreeWidgetItem* root : {magazyn, uslugi})
    if (root) root->setExpanded(true);
  for (int tree : {0, 1}) {
    QTreeWidgetItem* root = tree == 0 ? magazyn : uslugi;
    if (!root) continue;
    {
      const QSignalBlocker block(Towar_kat[size_t(tree)]);
      Towar_kat[size_t(tree)]->setCurrentItem(root);
    }
    // Called directly because the signal was blocked above, so each root is listed exactly once.
    Towar_kat_NodeClick(tree, root);
  }
  SetButtonsEnabled();
}

// Adds the folders below parent, depth first, and stops at a folder without children. No kind
// filter is given here: a subfolder goes into the tree of its top folder whatever its own rodzaj
// is.
void TowarUslugi_mini::Towar_GetKat_Sub(qint64 parent, int tree) {
  for (const towarmini::Katalog& k : towarmini::LoadKatalogi(*CurrentDatabase, parent)) {
    {
      const QSignalBlocker block(Towar_kat[size_t(tree)]);
      AddNode(tree, QStringLiteral("ID=") + QString::number(parent),
              QStringLiteral("ID=") + QString::number(k.id), k.nazwa);
    }
    Towar_GetKat_Sub(k.id, tree);
  }
}

// Fills the list beside the tree with the goods of the node. A node that is already shown is
// skipped, so a caller that wants a fresh read must clear ShownNode first, as GoodsChanged does.
// The list stays hidden while it is emptied and filled.
void TowarUslugi_mini::Towar_kat_NodeClick(int tree, QTreeWidgetItem* node) {
  if (!node || node == ShownNode[size_t(tree)]) return;
  ListView* list = Towar_Lista[size_t(tree)];
  list->hide();
  list->Clear();
  QString condition;
  QVariantList params;
  FolderCondition(tree, node, &condition, &params);
  try {
    // The list's Tag names its column set. Without a set there is no query to build, and the list
    // stays empty.
    if (lvColData* binder = ListColumnSets.Find(list->Tag)) {
      CurrentRecordset = binder->DBMakeQuery(condition, QStringLiteral("ORDER BY towar.id"), params);
      list->BeginFill();
      for (; !CurrentRecordset->Eof(); CurrentRecordset->MoveNext()) {
        binder->AddRow(list, CurrentRecordset);
      }
      list->EndFill();
      CloseRecordset();
    }
  } catch (const db::Error& e) {
    // Ends the fill and closes the shared recordset on this path too, before the message box lets
    // other events run.
    list->EndFill();
    CloseRecordset();
    vb::MsgBox(e.Description(), vb::vbCritical);
  }
  // The query orders by id, so the list's own sort order has to be applied again after each fill.
  ResortListView(list);
  if (list->Count() > 0) {
    ListViewClearSelection(list);
    // List items are counted from 1, so this is the top row after sorting.
    list->Item(1)->SetSelected(true);
  }
  list->show();
  SetButtonsEnabled();
  ShownNode[size_t(tree)] = node;
}

// Builds the WHERE condition shared by the full read and the row update, so that both agree on
// what belongs in the list. A root takes every good of its kind; a folder takes only goods filed
// directly in it. Goods folder "ID=7" gives "towar.kat = ? AND towar.rodzaj = ?" with 7 and 1.
void TowarUslugi_mini::FolderCondition(int tree, const QTreeWidgetItem* node, QString* condition,
                                       QVariantList* params) {
  const QString key = KatNodes::Key(node);
  *condition = QStringLiteral("towar.rodzaj = ?");
  *params = {tree == 0 ? 1 : 0};
  if (!IsMiniRoot(key)) {
    *condition = QStringLiteral("towar.kat = ? AND ") + *condition;
    // The folder's test stands first in the text, so its value must come first in the list as
    // well.
    params->prepend(KeyToId(key));
  }
}

// Brings both lists up to date, including the one on the tab that is not in front. A tree with no
// folder shown, or a list without a column set, has nothing to refresh.
void TowarUslugi_mini::GoodsChanged(const ChangeNotice& notice) {
  for (int tree = 0; tree < 2; ++tree) {
    QTreeWidgetItem* node = ShownNode[size_t(tree)];
    ListView* list = Towar_Lista[size_t(tree)];
    const lvColData* binder = ListColumnSets.Find(list->Tag);
    if (!node || !binder) continue;
    if (!notice.RowsOnly(Change::Goods)) {
      // More than the goods rows changed: the folder is read again.
      ShownNode[size_t(tree)] = nullptr;
      Towar_kat_NodeClick(tree, node);
      continue;
    }
    QString condition;
    QVariantList params;
    FolderCondition(tree, node, &condition, &params);
    // Only the changed ids are written, under the condition the list was filled with, which avoids
    // reading the whole folder again.
    binder->WriteRows(list, notice.Ids(Change::Goods), condition, params);
  }
  SetButtonsEnabled();
}

// Anything but 1, even the -1 of an empty tab widget, becomes 0, so the result is always a valid
// index into the two arrays.
int TowarUslugi_mini::CurrentTab() const { return SSTab1->currentIndex() == 1 ? 1 : 0; }

// Gives the focused row, which with extended selection need not be a selected one. The model
// counts rows from 0 and the list from 1, so model row 0 is Item(1).
ListItem* TowarUslugi_mini::CurrentRow(int tab) const {
  ListView* list = Towar_Lista[size_t(tab)];
  if (!list->selectionModel()) return nullptr;
  const QModelIndex current = list->selectionModel()->currentIndex();
  return current.isValid() ? list->Item(current.row() + 1) : nullptr;
}

void TowarUslugi_mini::SSTab1_Click(int previous) {
  Q_UNUSED(previous);
  SetButtonsEnabled();
}

// A new good needs a folder below the root to be filed in; edit and delete need a focused row.
// Call it after anything that changes the tab, the folder or the rows.
void TowarUslugi_mini::SetButtonsEnabled() {
  const int tab = CurrentTab();
  QTreeWidgetItem* node = Towar_kat[size_t(tab)]->currentItem();
  const bool folder = node && !IsMiniRoot(KatNodes::Key(node));
  const bool row = CurrentRow(tab) != nullptr;
  TBNItems* items = Toolbar_main->ListItems();
  items->Item(QStringLiteral("new"))->SetEnabled(folder);
  items->Item(QStringLiteral("edit"))->SetEnabled(row);
  items->Item(QStringLiteral("del"))->SetEnabled(row);
  items->Item(QStringLiteral("search"))->SetEnabled(true);
}

// Also receives the keys caught by eventFilter, which do not depend on a button being enabled, so
// the branches for new and edit test their conditions again.
void TowarUslugi_mini::Toolbar_main_ButtonClick(const QString& key) {
  const int tab = CurrentTab();
  ListView* list = Towar_Lista[size_t(tab)];
  // Tab 0 is goods, stored as kind 1, and tab 1 is services, stored as kind 0.
  const int kind = tab == 0 ? 1 : 0;
  if (key == QLatin1String("new")) {
    QTreeWidgetItem* node = Towar_kat[size_t(tab)]->currentItem();
    if (!node || IsMiniRoot(KatNodes::Key(node))) return;
    TowarUslugi editor(kind, this);
    editor.wLista = list;
    editor.PytajOPrzyjecie = false;
    editor.PrepareNew(QString::number(KeyToId(KatNodes::Key(node))), kind);
    ShowModal(editor);
    list->setFocus();
  } else if (key == QLatin1String("edit")) {
    ListItem* row = CurrentRow(tab);
    if (!row) return;
    TowarUslugi editor(kind, this);
    editor.wLista = list;
    editor.Sprzedaz = MyClass && MyClass->Sprzedaz;
    editor.GetInfo(QString::number(KeyToId(row->Key)));
    ShowModal(editor);
  } else if (key == QLatin1String("del")) {
    try {
      // The callback deletes the rows in the database. A false result leaves everything as it was,
      // so the buttons need no update.
      if (!AskDeleteSelectedRows(
              list, QStringLiteral("Czy chcesz usunąć wybrany towar/usługę z listy?"),
              [](const QList<qint64>& ids) { towarmini::DeleteTowary(*CurrentDatabase, ids); }))
        return;
    } catch (const db::Error& e) {
      vb::MsgBox(e.Description(), vb::vbCritical);
    }
    SetButtonsEnabled();
  } else if (key == QLatin1String("search")) {
    const QString id =
        SzukajShow(QStringLiteral("towar"), QStringLiteral("nazwa"), QStringLiteral("towar / usługi"));
    // An empty id means that nothing was picked in the search.
    if (!id.isEmpty()) Towar_GoTo(id.toLongLong());
  }
}

// Shows the good with this id: its tab, then its folder, then its row. Each step depends on the
// one before, and a missing record, folder or row is thrown as an exception so that all of them
// end in the message below.
void TowarUslugi_mini::Towar_GoTo(qint64 id) {
  try {
    const std::optional<towarmini::Miejsce> miejsce = towarmini::ZnajdzTowar(*CurrentDatabase, id);
    if (!miejsce) throw std::runtime_error("Nie znaleziono rekordu.");
    const int tab = miejsce->rodzaj == 0 ? 1 : 0;
    if (SSTab1->currentIndex() != tab) SSTab1->setCurrentIndex(tab);
    const ImageList* images = nodes_;
    KatNodes nodes(Towar_kat[size_t(tab)], &images);
    QTreeWidgetItem* node = nodes.Item(QStringLiteral("ID=") + QString::number(miejsce->kat));
    // The folder can be missing because the request shows only one kind and the other tree is
    // empty.
    if (!node) throw std::runtime_error("Nie znaleziono katalogu.");
    {
      const QSignalBlocker block(Towar_kat[size_t(tab)]);
      Towar_kat[size_t(tab)]->setCurrentItem(node);
    }
    // If this folder is already shown the call does nothing and the present rows are searched.
    Towar_kat_NodeClick(tab, node);
    ListView* list = Towar_Lista[size_t(tab)];
    // Filling the list selects its first row, which must not stay selected beside the one searched
    // for.
    ListViewClearSelection(list);
    ListItem* row = list->FindKey(QStringLiteral("ID=") + QString::number(id));
    if (!row) throw std::runtime_error("Nie znaleziono elementu listy.");
    row->SetSelected(true);
    list->scrollTo(list->model()->index(row->Index() - 1, 0));
    list->setFocus();
    SetButtonsEnabled();
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
  } catch (const std::exception& e) {
    vb::MsgBox(QString::fromUtf8(e.what()), vb::vbCritical);
  }
}

// Requires a focused row and otherwise keeps the window open. All rows are passed on with their
// selection state, and WybierzWiersze decides between the focused row and the selected ones.
void TowarUslugi_mini::ButtonOK_Click() {
  const int tab = CurrentTab();
  ListItem* current = CurrentRow(tab);
  if (!current) {
    vb::MsgBox(QStringLiteral("Żaden towar nie został wybrany!"), vb::vbExclamation);
    return;
  }
  QList<towarmini::WierszListy> rows;
  ListView* list = Towar_Lista[size_t(tab)];
  for (int i = 1; i <= list->Count(); ++i)
    rows.append({KeyToId(list->Item(i)->Key), list->Item(i)->Text, list->Item(i)->Selected()});
  const towarmini::Wybor wybor = towarmini::WybierzWiersze(
      rows, MyClass && MyClass->MultiSelect, {KeyToId(current->Key), current->Text, current->Selected()});
  // The result is written before accept, which ends the modal loop in Show.
  if (MyClass) {
    MyClass->Id = wybor.Id;
    MyClass->Nazwa = wybor.Nazwa;
  }
  accept();
}

void TowarUslugi_mini::ButtonClose_Click() { reject(); }

// OK, Anuluj and the title bar's close button all end here, so the settings are kept even when the
// choice is cancelled.
void TowarUslugi_mini::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

// Runs once, guarded by unloaded_, since both done and the destructor call it. It reads the tab
// and the window's size, so the widgets must still exist.
void TowarUslugi_mini::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  for (int i : {1, 0}) {
    if (!setsAdded_[size_t(i)]) continue;
    try {
      ListColumnSets.Remove(i == 0 ? towarmini::kZestawTowary : towarmini::kZestawUslugi);
    } catch (const std::exception&) {
    }
  }
  // The column sets are released even without an open database; only saving the options needs one.
  if (!CurrentDatabase || !CurrentDatabase->IsOpen()) return;
  // The tab and the window's size are kept in one write (one commit, not
  // one for each value).
  try {
    db::Transaction transaction(*CurrentDatabase);
    SetOption(QStringLiteral("faktury_opentab"), QString::number(CurrentTab()));
    const bool maximised = windowState() & Qt::WindowMaximized;
    // The size of a maximised window is not stored, so the last normal size stays available for
    // restoring.
    if (!maximised) {
      // Stored in twips to match Form_Load: 779 pixels become 11685 and are divided back to 779.
      SetOption(QStringLiteral("towar_mini.width"), QString::number(width() * 15));
      SetOption(QStringLiteral("towar_mini.height"), QString::number(height() * 15));
    }
    SetOption(QStringLiteral("towar_mini.startup"), maximised ? QStringLiteral("2") : QStringLiteral("0"));
    transaction.Commit();
  } catch (const std::exception&) {
    // Nothing was kept: the options read again say what the file holds.
    if (AppOptions) AppOptions->Reload();
  }
}

// Turns picker keys pressed in a tree or list into toolbar commands and consumes them.
bool TowarUslugi_mini::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 2; ++i) {
    if (!Towar_Lista[size_t(i)]) continue;  // still being built
    const bool list = watched == Towar_Lista[size_t(i)];
    const bool tree = watched == Towar_kat[size_t(i)];
    if ((list || tree) &&
        PickerKeyToToolbar(event, [this](const QString& button) { Toolbar_main_ButtonClick(button); }))
      return true;
    // By the time the button is released the press has moved the current row, so the toolbar can
    // follow it. The event still goes on to the list.
    if (watched == Towar_Lista[size_t(i)]->viewport() && event->type() == QEvent::MouseButtonRelease)
      SetButtonsEnabled();
  }
  return QDialog::eventFilter(watched, event);
}
