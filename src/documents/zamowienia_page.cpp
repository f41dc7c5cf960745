/*
 * Runs the orders page, where one list shows service orders, their statements or customer orders.
 * The option buttons hold the kind and Zamowienia_Okres the period; Load turns them into a column
 * set and a query, fills the list and refreshes the buttons and the status. Build has to come
 * first, as it stores the panel pointer and creates the controls the other methods use. Commands
 * read the kind when they run and branch to the service order code here or to a handler in
 * Openers. Change notices rewrite single rows where possible and otherwise reload the list.
 */
#include "documents/zamowienia_page.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <exception>

#include "controls/bluecommand.h"
#include "controls/flexex.h"
#include "controls/selectperiod.h"
#include "controls/toolbarn.h"
#include "documents/title_bands.h"
#include "documents/zlecenia_docs.h"
#include "documents/zlecenie.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "mainwindow/periodtitle.h"
#include "platform/askdestructive.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/mobile_install.h"
#include "registers/register_rows.h"
#include "reports/vbreport.h"
#include "shared/changes.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

// The header's two bands, drawn under its controls on every resize: the
// upper band from white to a pale blue down to the line, and the right half
// of the lower band from white to blue left to right.
class ZamowieniaGradient : public QWidget {
 public:
  explicit ZamowieniaGradient(QWidget* parent) : QWidget(parent) {
    // ZamowieniaDate_Resize finds the widget by this name; with another name here the gradient
    // would keep its first size.
    setObjectName(QStringLiteral("ZamowieniaDateGradient"));
    // Clicks pass through to the title bar, as the gradient is mere background.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    DrawTitleBands(painter, rect(), palette().color(QPalette::Window));
  }
};

}  // namespace

ZamowieniaPage::ZamowieniaPage() { setObjectName(QStringLiteral("ZamowieniaPage")); }

ZamowieniaPage::~ZamowieniaPage() = default;

ZamowieniaPage* ZamowieniaPage::Of(const Panel& panel) { return panel.PageOf<ZamowieniaPage>(); }

// ---------------------------------------------------------------- section

SectionInfo ZamowieniaPage::Section() const {
  // The first four keys of the list are answered in RunToolbarKey, fromnet in RunSharedKey.
  return {"zamowienia",
          QStringLiteral("Zlecenia i zamówienia"),
          Page::Zamowienia,
          11,
          "new;edit;del;print;fromnet",
          SidePane::Flex};
}

// Changed tests the changed tables against this same flag, so the two have to stay in step.
unsigned ZamowieniaPage::Kinds() const { return Change::Orders; }

// Keep this order: SetUpControls attaches filters, signals and the gradient to widgets that
// BuildControls creates, and all three steps reach the panel through P.
void ZamowieniaPage::Build(Panel& panel, QWidget* page) {
  P = &panel;
  BuildControls(page);
  BuildMenu();
  SetUpControls();
}

void ZamowieniaPage::BuildControls(QWidget* page) {
  Panel& p = *P;
  // The title bar with the register options and the period.
  ZamowieniaDate = periodtitle::MakeBar(p, page, QStringLiteral("ZamowieniaDate"));
  // The captions stand in the order of zamowienia::Kind, because the index of the button is passed
  // on as the kind: the third button gives 2, which is Zamowienia.
  ZamowieniaRodzaj =
      periodtitle::MakeKindOptions(p, ZamowieniaDate,
                                   {.namePrefix = QStringLiteral("ZamowieniaRodzaj"),
                                    .captions = {"zlecenia", "zestawienia do zleceń", "zamówienia"},
                                    .lefts = {180, 1500, 3800},
                                    .widths = {1300, 2300, 1600},
                                    .fitCaptions = true},
                                   this, [this](int i) { Zamowienia_SetRodzaj(i); });
  // The period caption, as large as the other pages' title captions.
  const periodtitle::PeriodWidgets period =
      periodtitle::MakePeriodControls(p, ZamowieniaDate,
                                      {.button = QStringLiteral("ZamowieniaDateChange"),
                                       .caption = QStringLiteral("ZamowieniaDateCap"),
                                       .captionLeft = 525,
                                       .captionTop = 135,
                                       .captionWidth = 7640,
                                       .captionHeight = 400,
                                       .line = QStringLiteral("Line2")});
  ZamowieniaDateChange = period.button;
  ZamowieniaDateCap = period.caption;
  Line2 = period.line;
  ZleceniaList = periodtitle::MakeList(p, page, QStringLiteral("ZleceniaList"));
}

void ZamowieniaPage::BuildMenu() {
  Panel& p = *P;
  // A popup of the list, in no menu bar.
  ZleceniaMnu = new QMenu(&p);
  ZleceniaMnu->setObjectName(QStringLiteral("ZleceniaMnu"));
  // Separators are named because ZleceniaList_MouseUp shows and hides some of them through Entry,
  // such as sep29 and sep60.
  auto separator = [](QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
  };
  auto submenu = [this](const char* name, const QString& caption) {
    QMenu* menu = ZleceniaMnu->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    // The action of the submenu needs the name as well: Entry searches for QAction objects, so the
    // name on the QMenu alone would not be found.
    menu->menuAction()->setObjectName(menu->objectName());
    return menu;
  };
  p.AddEntry(ZleceniaMnu, QStringLiteral("ZleceniaMnuNew"), QStringLiteral("Nowe zlecenie..."));
  p.AddEntry(ZleceniaMnu, QStringLiteral("ZleceniaMnuEdit"), QStringLiteral("Edytuj"));
  separator(ZleceniaMnu, "sep29");
  p.AddEntry(ZleceniaMnu, QStringLiteral("ZleceniaMnuFakturaZAM"),
             QStringLiteral("Wystaw fakturę na podstawie zamówienia"));
  {
    QMenu* faktura = submenu("ZleceniaMnuFaktura", QStringLiteral("Wystaw fakturę na podstawie zestawienia"));
    p.AddEntry(faktura, QStringLiteral("ZleceniaMnuFakturaTowar0"),
               QStringLiteral("z wyszczególnionym towarem"));
    p.AddEntry(faktura, QStringLiteral("ZleceniaMnuFakturaTowar1"),
               QStringLiteral("bez wyszczególnionego towaru"));
  }
  p.AddEntry(ZleceniaMnu, QStringLiteral("ZleceniaMnuWZ"), QStringLiteral("Wystaw dokument WZ..."));
  separator(ZleceniaMnu, "sep27");
  {
    QMenu* send = submenu("ZleceniaMnuSend", QStringLiteral("Wyślij wiadomość"));
    p.AddEntry(send, QStringLiteral("ZleceniaMnuSendVisible0"), QStringLiteral("Odbiorcy widoczni"));
    p.AddEntry(send, QStringLiteral("ZleceniaMnuSendVisible1"), QStringLiteral("Odbiorcy niewidoczni"));
    separator(send, "sep61");
    p.AddEntry(send, QStringLiteral("ZleceniaMnuSendSzablon"), QStringLiteral("Z szablonu"));
  }
  separator(ZleceniaMnu, "sep60");
  p.AddEntry(ZleceniaMnu, QStringLiteral("ZleceniaMnuPrint"), QStringLiteral("Drukuj"));
  p.AddEntry(ZleceniaMnu, QStringLiteral("ZleceniaMnuZestawienie"),
             QStringLiteral("Wystaw zestawienie materiałowo-czynnościowe"));
  separator(ZleceniaMnu, "sep28");
  p.AddEntry(ZleceniaMnu, QStringLiteral("ZleceniaMnuDel"), QStringLiteral("Usuń"));
}

// Looks an action up by object name at any depth below the popup, as findChild searches
// recursively. The result is null before BuildMenu has run and for an unknown name, so callers
// test it.
QAction* ZamowieniaPage::Entry(const char* name) const {
  return ZleceniaMnu ? ZleceniaMnu->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

void ZamowieniaPage::SetUpControls() {
  Panel& p = *P;
  auto* back = new ZamowieniaGradient(ZamowieniaDate);
  back->setGeometry(ZamowieniaDate->contentsRect());
  // A new child widget lies on top of its siblings, so without this step the gradient would cover
  // the options and the caption already in the bar.
  back->lower();
  back->show();
  ZamowieniaDate->installEventFilter(this);
  periodtitle::AddArrow(ZamowieniaDateChange);
  ZamowieniaDateChange->installEventFilter(this);
  connect(ZamowieniaDateChange, &BlueCommand::Click, this, Guarded([this] { ZamowieniaDateChange_Click(); }));
  ZamowieniaDateCap->setAttribute(Qt::WA_TranslucentBackground);
  for (QRadioButton* option : ZamowieniaRodzaj) option->setAttribute(Qt::WA_TranslucentBackground);
  ListView* list = ZleceniaList;
  // An item view receives its mouse events on the viewport, so a filter on the list itself would
  // miss the clicks that eventFilter waits for.
  list->viewport()->installEventFilter(this);
  connect(list, &ListView::ColumnClick, this,
          Guarded([this](int position) { ZleceniaList_ColumnClick(position); }));
  connect(list, &ListView::ItemDblClick, this, Guarded([this] { ZleceniaList_DblClick(); }));
  // The side grid's rows are the shop's entries while this page shows them.
  connect(p.FlexView, &FlexEx::RowClick, this, Guarded([&p](int row) { Mobile_FlexViewClick(p, row); }));
  // Fits the gradient, the line and the arrow once by hand, since resizes from before the filters
  // were installed went unnoticed.
  ZamowieniaDate_Resize();
}

void ZamowieniaPage::Load(Panel& p, const QDate& today) {
  // The flat look of the list's header and of the title bar.
  periodtitle::Dress(p, ZamowieniaDate, ZleceniaList);
  if (p.ImageList1.Count() > 0) ZleceniaList->SetSmallIcons(&p.ImageList1);
  // The kinds' column sets, laid out when their kind is chosen.
  ApplyListColumns(QStringLiteral("Zlecenia"), ZleceniaList, false);
  ApplyListColumns(QStringLiteral("Zestawienia do zleceń"), ZleceniaList, false);
  ApplyListColumns(QStringLiteral("Zamówienia"), ZleceniaList, false);
  // The period has to be set before RestoreOrdersKind, which already loads the list and filters it
  // by this period.
  Zamowienia_Okres = OkresNaStart(today);
  RestoreOrdersKind();
  // The period must hold a year and a month here: "2026" and "3" give 1 March 2026, while an empty
  // text converts to 0 and makes the date invalid.
  const QDate first(Zamowienia_Okres.FirstYear.toInt(), Zamowienia_Okres.FirstMonth.toInt(), 1);
  ZamowieniaDateCap->setText(OpeningCaption(first));
}

void ZamowieniaPage::RestoreOrdersKind() {
  CurrentRecordset = CurrentDatabase->OpenRecordset(QStringLiteral("options"));
  CurrentRecordset->SetIndex(QStringLiteral("nazwa"));
  const QString stored = GetOptionValue(QStringLiteral("zamowienia_visible")).toString();
  CloseRecordset();
  const int kind = KindFromStoredText(stored);
  // A stored text that differs from the number read out of it is noted in StartDefaults. If the
  // kind read is 1, the texts "1" and " 1 " match, but "01" is noted. An empty text is not noted,
  // so an option that was not stored yet passes quietly.
  if (!stored.isEmpty() && QString::number(kind) != stored.trimmed())
    P->StartDefaults << QStringLiteral("zamowienia_visible");
  // The button is checked before the kind is loaded, because the load ends in Zlecenia_SetStatus,
  // which takes the word for the status text from the checked button.
  ZamowieniaRodzaj[size_t(kind)]->setChecked(true);
  RunGuarded([this, kind] { Zamowienia_SetRodzaj(kind); });
}

void ZamowieniaPage::KeepChoices(Panel&) {
  // A database error while storing the kind is dropped, so the column widths and the sort below
  // are still kept.
  try {
    db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(QStringLiteral("options"));
    rs->SetIndex(QStringLiteral("nazwa"));
    SaveOption(QStringLiteral("zamowienia_visible"), QString::number(ShownKind()), rs.get());
    CloseRecordset(rs);
  } catch (const db::Error&) {
  }
  // Every column's width in twips, then the sort.
  KeepListWidths(QStringLiteral("zamowienia_headers"), *ZleceniaList);
  KeepListSort(QStringLiteral("zamowienia_sort"), ZleceniaList->SortKey(), ZleceniaList->SortOrder());
}

void ZamowieniaPage::Show(Panel& p, bool stale) {
  p.Toolbar_main->SetVisible(pageframe::ToolbarKeysOf(*this));
  // Reloading through Zamowienia_SetRodzaj, and not through Load directly, first saves the column
  // sizes of the set on display.
  if (stale) RunGuarded([this] { Zamowienia_SetRodzaj(ShownKind()); });
}

void ZamowieniaPage::Changed(Panel&, const ChangeNotice& notice) {
  // ZleceniaMnuDel_Click marks the list as up to date through ChangeHints and removes the rows
  // itself; a reload on top of that would repeat the work and reset the selection.
  if (notice.Applied(ZleceniaList)) return;
  RunGuarded([this, &notice] { Changed(notice); });
}

void ZamowieniaPage::WriteStatus(Panel&) {
  RunGuarded([this] { Zlecenia_SetStatus(); });
}

void ZamowieniaPage::WriteSidePane(Panel& p) {
  pageframe::ClearSideGrid(p, 8, QStringLiteral("Kolvane Mobile"));
  Mobile_ShowMenu(p);
}

void ZamowieniaPage::Resize(Panel& p, float width, float height) {
  periodtitle::Fit(p, ZamowieniaDate, ZleceniaList, width, height);
}

// Translates the key into a member function first, so that one guarded call serves the four
// commands. True means the key belongs to this page, even when the command then finds no row to
// work on; false leaves the key to the caller.
bool ZamowieniaPage::RunToolbarKey(Panel&, const QString& key) {
  void (ZamowieniaPage::*command)() = nullptr;
  if (key == QLatin1String("new"))
    command = &ZamowieniaPage::ZleceniaMnuNew_Click;
  else if (key == QLatin1String("edit"))
    command = &ZamowieniaPage::ZleceniaMnuEdit_Click;
  else if (key == QLatin1String("del"))
    command = &ZamowieniaPage::ZleceniaMnuDel_Click;
  else if (key == QLatin1String("print"))
    command = &ZamowieniaPage::ZleceniaMnuPrint_Click;
  else
    return false;
  RunGuarded([this, command] { (this->*command)(); });
  return true;
}

// "Z sieci" fetches the shop's orders whatever page is shown.
bool ZamowieniaPage::RunSharedKey(Panel& p, const QString& key) {
  if (key != QLatin1String("fromnet")) return false;
  CallHook(PageHooks.MobileCommand, p, 1);
  return true;
}

bool ZamowieniaPage::EnableCommands(Panel& p, const QString& key) {
  // The same number that the page passes to SetButtonsEnabled after its rows or its selection
  // change.
  if (key != QLatin1String("9")) return false;
  const ListItem* row = ZleceniaList->SelectedItem();
  // Rows count from 1, so an index of 0 does not stand for a row of the list.
  const bool selected = row != nullptr && row->Index() > 0;
  pageframe::ApplyEnableRules(
      p,
      {{"new", "", pageframe::When::Always},
       {"edit;del;print", "ZleceniaMnuEdit;ZleceniaMnuDel;ZleceniaMnuPrint", pageframe::When::Selected}},
      selected, ZleceniaList->Count() > 0);
  return true;
}

zamowienia::Kind ZamowieniaPage::Rodzaj() const {
  for (int i = 0; i < 3; ++i)
    if (ZamowieniaRodzaj[size_t(i)] && ZamowieniaRodzaj[size_t(i)]->isChecked()) return zamowienia::KindOf(i);
  return zamowienia::Zlecenia;
}

// Differs from Rodzaj when no button is checked: this gives 2, Rodzaj gives service orders. It
// also needs the first two buttons to exist, while Rodzaj skips missing ones.
int ZamowieniaPage::ShownKind() const {
  return ZamowieniaRodzaj[0]->isChecked() ? 0 : ZamowieniaRodzaj[1]->isChecked() ? 1 : 2;
}

// Observes the title bar, its period button and the list without consuming anything: both ways out
// return false, so the widgets still handle their events themselves.
bool ZamowieniaPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && (watched == ZamowieniaDate || watched == ZamowieniaDateChange)) {
    RunGuarded([this] { ZamowieniaDate_Resize(); });
    return false;
  }
  if (event->type() == QEvent::MouseButtonRelease && watched == ZleceniaList->viewport()) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Codes the button as 2 for right, 1 for left and 4 for the rest; ZleceniaList_MouseUp opens
    // the popup on 2. The code is worked out now because the event no longer exists when the timer
    // fires.
    const int button = mouse->button() == Qt::RightButton ? 2 : mouse->button() == Qt::LeftButton ? 1 : 4;
    // The list handles the press first, so the selection is the new one.
    QTimer::singleShot(0, this,
                       [this, button] { RunGuarded([this, button] { ZleceniaList_MouseUp(button); }); });
  }
  return false;
}

void ZamowieniaPage::ZamowieniaDate_Resize() {
  const QRect inner = ZamowieniaDate->contentsRect();
  if (auto* back = ZamowieniaDate->findChild<QWidget*>(QStringLiteral("ZamowieniaDateGradient"))) {
    back->setGeometry(inner);
    back->update();
  }
  Line2->setGeometry(0, Line2->y(), inner.width(), 1);
  periodtitle::FitArrow(ZamowieniaDateChange);
}

void ZamowieniaPage::PopupMenu(QMenu* menu) {
  if (!menu) return;
  // The handler that opens the popup runs after the mouse event and gets no coordinates, so the
  // menu opens at the present cursor position.
  ShowPopupMenu(*menu, QCursor::pos());
}

// The key of a row is a prefix of three characters followed by the record id, so a key like
// "abc15" gives "15". The result is empty without a current row, which callers take as nothing to
// do.
QString ZamowieniaPage::CurrentId() const {
  const ListItem* row = CurrentRow(ZleceniaList);
  return row ? row->Key.mid(3) : QString();
}

// ---------------------------------------------------------------- lists

void ZamowieniaPage::Zamowienia_SetRodzaj(int index) {
  ListView* list = ZleceniaList;
  // The tag names the column set on display. Its sizes have to be saved before Load applies the
  // next set to the same list, or the user's widths for the old kind would be lost. On the first
  // load the tag may still be empty and there is nothing to save.
  if (!list->Tag.isEmpty())
    if (lvColData* left = ListColumnSets.Find(list->Tag)) left->SaveSize();
  // KindOf turns an index outside 0 to 2 into customer orders; the loop below would then make no
  // caption bold.
  Load(zamowienia::KindOf(index));
  for (int i = 0; i < 3; ++i) {
    QRadioButton* option = ZamowieniaRodzaj[size_t(i)];
    if (!option) continue;
    QFont font = option->font();
    font.setBold(i == index);
    option->setFont(font);
  }
}

void ZamowieniaPage::ZleceniaGet() { Load(zamowienia::Zlecenia); }
void ZamowieniaPage::ZestawieniaGet() { Load(zamowienia::Zestawienia); }
void ZamowieniaPage::ZamowieniaGet() { Load(zamowienia::Zamowienia); }

// Empties the list and fills it again for the given kind. The list stays hidden meanwhile and is
// shown again on success and on failure alike. The query follows the argument, but the status text
// follows the checked button, so the two should agree when this is called.
void ZamowieniaPage::Load(zamowienia::Kind kind) {
  Panel& p = *P;
  ListView* list = ZleceniaList;
  list->Clear();
  list->hide();
  try {
    lvColData& binder = ListColumnSets(zamowienia::ColumnSetName(kind));
    binder.Apply();
    // With sorting off, rows stay where they are added during the fill; ResortListView restores
    // the user's order afterwards.
    list->SetSorted(false);
    const Okres& o = Zamowienia_Okres;
    // The fields are filled by position and must follow the order in ListFilter. With option 0,
    // year "2026" and month "3" the list shows March 2026; with another option the two date bounds
    // count instead. The contractor ids narrow the list further.
    const zamowienia::ListFilter filter{o.OptionVal, o.FirstYear, o.FirstMonth,
                                        o.DateFrom,  o.DateTo,    o.Kontrahenci};
    const zamowienia::Condition condition = zamowienia::BuildListFilter(filter);
    db::RecordsetPtr rs = binder.DBMakeQuery(condition.sql, QString(), condition.params);
    {
      // The block ends the life of the ListFill object right after the loop, before the list is
      // shown and sorted.
      ListFill fill(list);
      const QString paper = QStringLiteral("paper");
      for (; !rs->Eof(); rs->MoveNext()) {
        ListItem* row = binder.AddRow(list, rs);
        if (!row) continue;
        row->SmallIcon = paper;
      }
    }
    rs->Close();
  } catch (const std::exception& error) {
    // A range bound that is no date ends here too, since BuildListFilter throws for it. The partly
    // filled list is emptied and shown before the message appears, and the return skips the
    // selection, the buttons and the status, which keep their former state.
    const auto* dbError = dynamic_cast<const db::Error*>(&error);
    list->Clear();
    list->show();
    vb::MsgBox(dbError ? dbError->Description() : QString::fromUtf8(error.what()));
    return;
  }
  list->show();
  ResortListView(list);
  ListViewClearSelection(list);
  // Selecting comes after sorting, so that the row chosen is the first in the sorted order and not
  // the first one read. Items count from 1, and an empty list has no item to select.
  if (list->Count() > 0) list->Item(1)->SetSelected(true);
  p.SetButtonsEnabled(9);
  Zlecenia_SetStatus();
}

void ZamowieniaPage::Zlecenia_SetStatus() {
  // The caption sizes itself to the text the main window or the period
  // dialog gave it.
  ZamowieniaDateCap->adjustSize();
  // The number is that of the rows now in the list and not a fresh count in the database, so this
  // has to run after rows were added or removed.
  P->SetStatusText(Page::Zamowienia, 1, zamowienia::StatusCount(Rodzaj(), ZleceniaList->Count()));
  P->SetStatusText(Page::Zamowienia, 2,
                   QStringLiteral("Wybrany przedział czasu: ") + ZamowieniaDateCap->text());
}

// Chooses between rewriting single rows and a full load. Rows are rewritten if the notice names
// ids in the table of the shown kind, touches no other orders table and the list still carries the
// columns of that kind. With customer orders shown, id 7 in zamowienia together with changes in
// zamowienia_pola rewrites one record; a change in zamowienia_pola alone gives no record id, so
// the list is loaded again.
void ZamowieniaPage::Changed(const ChangeNotice& notice) {
  const zamowienia::Kind kind = Rodzaj();
  // Indexed by Kind, so the names must keep the order of the enum. The matching line table is the
  // name with "_pola" added.
  static const char* const kTables[] = {"zlecenia", "zestawienia", "zamowienia"};
  const QString table = QString::fromLatin1(kTables[kind]);
  const QString lines = table + QStringLiteral("_pola");
  bool others = false;
  for (auto it = notice.rows.constBegin(); it != notice.rows.constEnd(); ++it) {
    const ChangeTable* entry = FindChangeTable(it.key());
    if (entry && (entry->kinds & Change::Orders) && it.key() != table && it.key() != lines) others = true;
  }
  ListView* list = ZleceniaList;
  const lvColData* binder = ListColumnSets.Find(zamowienia::ColumnSetName(kind));
  const QList<qint64> ids = notice.rows.value(table);
  if (others || ids.isEmpty() || !binder || list->Tag != zamowienia::ColumnSetName(kind)) {
    Load(kind);
    return;
  }
  if (!binder->WriteRows(list, ids, QString(), {}, QStringLiteral("paper")).isEmpty())
    P->SetButtonsEnabled(9);
  Zlecenia_SetStatus();
}

// ---------------------------------------------------------------- events

void ZamowieniaPage::ZamowieniaDateChange_Click() {
  // The dialog works on the page's own period. Without a returned caption the old text stays, but
  // the list is loaded in both cases.
  if (const std::optional<QString> caption = ChangePeriod(Zamowienia_Okres)) {
    ZamowieniaDateCap->setText(*caption);
    ZamowieniaDateCap->adjustSize();
  }
  Load(Rodzaj());
}

void ZamowieniaPage::ZleceniaList_ColumnClick(int position) { SortListView(ZleceniaList, position, true); }

void ZamowieniaPage::ZleceniaList_DblClick() {
  const QString id = CurrentId();
  if (id.isEmpty()) return;
  const zamowienia::Kind kind = Rodzaj();
  if (kind == zamowienia::Zlecenia) {
    bool ok = false;
    const qint64 key = id.toLongLong(&ok);
    if (!ok) return;
    // The mark is taken before the record is read, so it cannot be newer than the values the
    // editor shows.
    const recordmark::Mark odczyt = recordmark::Take(*CurrentDatabase);
    const std::optional<zlecenia::Zlecenie> stored = zlecenia::Wczytaj(*CurrentDatabase, key);
    // A record that is no longer there, for example one deleted since the list was filled, opens
    // no editor.
    if (!stored) return;
    Zlecenie editor(id, P);
    editor.Odczyt = odczyt;
    editor.Fill(*stored);
    ShowModal(editor);
    return;
  }
  // The handler is tested first because an entry of Openers may be empty; the command then does
  // nothing. New and Print test theirs in the same way.
  if (const auto& edytuj = Openers[size_t(kind)].edytuj) edytuj(*this, id);
}

void ZamowieniaPage::ZleceniaList_MouseUp(int button) {
  Panel& p = *P;
  // The click may have changed the selection, so the commands are enabled afresh for whichever
  // button was released, before the right button goes on to the popup.
  p.SetButtonsEnabled(9);
  if (button != 2) return;
  const zamowienia::Kind kind = Rodzaj();
  static const char* const captions[3] = {"Nowe zlecenie...", "Nowe zestawienie...", "Nowe zamówienie..."};
  if (QAction* entry = Entry("ZleceniaMnuNew")) entry->setText(QString::fromUtf8(captions[int(kind)]));
  auto show = [this](const char* name, bool visible) {
    if (QAction* entry = Entry(name)) entry->setVisible(visible);
  };
  show("ZleceniaMnuFaktura", kind == zamowienia::Zestawienia);
  // These entries serve customer orders alone. The separator sep60 goes with the mail submenu
  // above it, since it would otherwise follow sep27 directly and draw a second line.
  for (const char* name : {"ZleceniaMnuFakturaZAM", "ZleceniaMnuSend", "sep60", "ZleceniaMnuWZ"})
    show(name, kind == zamowienia::Zamowienia);
  show("ZleceniaMnuZestawienie", kind == zamowienia::Zlecenia);
  // For service orders the invoice and WZ entries between sep29 and sep27 are hidden, so one of
  // the two separators has to go as well.
  show("sep29", kind != zamowienia::Zlecenia);
  PopupMenu(ZleceniaMnu);
}

// ---------------------------------------------------------------- commands

void ZamowieniaPage::ZleceniaMnuNew_Click() {
  const zamowienia::Kind kind = Rodzaj();
  if (kind == zamowienia::Zlecenia) {
    // An empty id stands for an order not yet stored; ZleceniaList_DblClick passes the id of the
    // row instead.
    Zlecenie editor(QString(), P);
    ShowModal(editor);
    return;
  }
  if (const auto& nowy = Openers[size_t(kind)].nowy) nowy(*this);
}

void ZamowieniaPage::ZleceniaMnuEdit_Click() { ZleceniaList_DblClick(); }

// Collects the ids of the selected rows, asks, deletes the records in one transaction and then
// takes the rows out of the list. If UsunDokumenty throws, nothing was deleted and the steps after
// it do not run, so the rows stay as they are.
void ZamowieniaPage::ZleceniaMnuDel_Click() {
  Panel& p = *P;
  ListView* list = ZleceniaList;
  QList<qint64> ids;
  for (int i = 1; i <= list->Count(); ++i)
    if (list->Item(i)->Selected()) ids << KeyToId(list->Item(i)->Key);
  if (ids.isEmpty()) return;
  if (!vb::AskDestructive(QStringLiteral("Czy chcesz usunąć wybrane pozycje z listy?"), QString(),
                          vb::vbYesNoCancel | vb::vbQuestion))
    return;
  // The page removes the rows of the deleted records itself.
  ChangeHints hints;
  // Has to be set before the deletion, so that a change notice caused by it already finds this
  // list marked.
  hints.Applied(list);
  const QList<qint64> deleted = zamowienia::UsunDokumenty(*CurrentDatabase, Rodzaj(), ids);
  // Only the rows of records really deleted leave the list.
  for (int i = 1; i <= list->Count(); ++i) {
    ListItem* row = list->Item(i);
    // With 4, 7 and 9 selected and record 7 already gone, UsunDokumenty returns 4 and 9. Row 7 is
    // deselected here, so RemoveSelectedRows leaves it in the list.
    if (row->Selected() && !deleted.contains(KeyToId(row->Key))) row->SetSelected(false);
  }
  RemoveSelectedRows(list);
  p.SetButtonsEnabled(9);
  Zlecenia_SetStatus();
}

void ZamowieniaPage::ZleceniaMnuPrint_Click() {
  // Prints the current row alone, even when several are selected, unlike the deletion, which takes
  // the whole selection.
  const QString id = CurrentId();
  if (id.isEmpty()) return;
  const zamowienia::Kind kind = Rodzaj();
  if (kind == zamowienia::Zlecenia) {
    DrukujZlecenie(id);
    return;
  }
  if (const auto& drukuj = Openers[size_t(kind)].drukuj) drukuj(*this, id);
}
