#include "mainwindow/panel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "controls/about.h"
#include "controls/bluecommand.h"
#include "controls/dluznicylist.h"
#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/selectperiod.h"
#include "controls/toolbarn.h"
#include "internet/internetlinks.h"
#include "internet/update.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "mainwindow/sectionpage.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/printerset.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarzlist2.h"
#include "scheduler/terminarzpreview.h"
#include "shared/changes.h"
#include "shared/firmadane.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/startup.h"
#include "shared/state.h"

std::function<void()> ShowLoginAfterPanel;
bool Panel::FreeStartFlag = false;

namespace {

QPointer<Panel> g_panel;

// The toolbar's buttons: key, caption, image argument.
struct ToolbarButton {
  const char* key;
  const char* caption;
  const char* image;
};
const ToolbarButton kToolbarButtons[] = {
    {"new", "Nowy", ""},
    {"edit", "Edytuj", ""},
    {"del", "Usuń", ""},
    {"move", "Przenieś", ""},
    {"events", "Zdarzenia", "raporty"},
    {"search", "Szukaj", ""},
    {"view", "Widok", "raporty"},
    {"print", "Drukuj", ""},
    {"sort", "Sortowanie", ""},
    {"options", "Ustawienia", "raporty"},
    {"raporty", "Raporty", ""},
    {"szablony", "Szablony", ""},
    {"porzadkuj", "Porządkuj", ""},
    {"docs", "Dokumenty", "new"},
    {"import", "Importuj", ""},
    {"fromnet", "Z sieci", "net"},
    {"tonet", "Mobile", "net"},
};

// A plain white frame that a page module fills with its own control.
QFrame* NewWhiteFrame(QWidget* parent, const QString& name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; }").arg(name));
  return frame;
}

ListView* NewList(QWidget* parent, const QString& name) {
  auto* list = new ListView(parent);
  list->setObjectName(name);
  return list;
}

// The dispatch books list: a double click runs "edit" of the toolbar; a
// button's release refreshes the page's enabling (so the keys follow the
// selection), and the right button's then pops up the page's menu.
class ListyListMouse : public QObject {
 public:
  ListyListMouse(ListView* list, Panel* panel, std::function<void()> popup)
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

// The news list inside the side pane's frame, once it is made.
InternetLinks* NewsListOf(const Panel& panel) {
  return panel.LinksList ? panel.LinksList->findChild<InternetLinks*>(QStringLiteral("InternetLinks"))
                         : nullptr;
}

}  // namespace

void ShowMainWindow() {
  auto* panel = new Panel();
  panel->setAttribute(Qt::WA_DeleteOnClose);
  panel->Form_Load();
  panel->show();
}

Panel::Panel(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Panel"));
  g_panel = this;
  SharedListIcons() = ListIconLists{&ImageList1, &ilBigger};
  BuildWindow();
  BuildSectionPages();
  ChangeNotifier::Instance().Listen(this, [this](const ChangeNotice& notice) { OnChanged(notice); });
}

Panel::~Panel() {
  if (!unloaded_ && loaded_) Form_Unload();
  // The image lists are members and go before the child controls; a label
  // edit still open must not reach back into the window while it dies.
  KatMain->disconnect(this);
  Toolbar_main->disconnect(this);
  Toolbar_main->SetImageList(nullptr);
  KatMain->SetImageList(nullptr);
  if (SharedListIcons().small == &ImageList1) SharedListIcons() = ListIconLists{};
}

Panel* Panel::Instance() { return g_panel.data(); }

void Panel::FreeStart() { FreeStartFlag = true; }

// ---------------------------------------------------------------- building

void Panel::BuildWindow() {
  resize(1024, 720);
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  setCentralWidget(client_);

  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(true);
  bar->setFixedHeight(20);
  const int stretches[3] = {3, 3, 2};
  for (int i = 0; i < 3; ++i) {
    status[size_t(i)] = new QLabel(bar);
    status[size_t(i)]->setObjectName(QStringLiteral("status%1").arg(i + 1));
    status[size_t(i)]->setContentsMargins(4, 0, 4, 0);
    // A panel's text never makes the window wider: the layout decides what
    // room there is for a page, down to its own limit.
    status[size_t(i)]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(status[size_t(i)], stretches[i]);
  }

  Toolbar_main = new ToolBarN(client_);
  Toolbar_main->setObjectName(QStringLiteral("Toolbar_main"));
  PlaceTwips(Toolbar_main, 0, 0, 15000, 1125);
  connect(Toolbar_main, &ToolBarN::ButtonClick, this, Guarded(this, &Panel::Toolbar_main_ButtonClick));

  MenuList = new MenuList2(client_);
  MenuList->setObjectName(QStringLiteral("MenuList"));
  PlaceTwips(MenuList, 120, 1200, 3160, 600);
  connect(MenuList, &MenuList2::ItemMouseDown, this,
          Guarded([this](int index, int button, int, float, float) {
            if (button == 1) ShowSection(index);
          }));
  connect(MenuList, &MenuList2::HeightChanged, this, Guarded(this, &Panel::MenuList_HeightChanged));

  KatMain = new Kat(client_);
  KatMain->setObjectName(QStringLiteral("KatMain"));
  connect(KatMain, &Kat::NodeClick, this, Guarded(this, &Panel::KatMain_NodeClick));
  connect(KatMain, &Kat::AddClick, this, Guarded(this, &Panel::KatMain_AddClick));
  connect(KatMain, &Kat::DeleteClick, this, Guarded(this, &Panel::KatMain_DeleteClick));
  connect(KatMain, &Kat::BeforeEdit, this, Guarded(this, &Panel::KatMain_BeforeEdit));
  connect(KatMain, &Kat::AfterEdit, this, Guarded(this, &Panel::KatMain_AfterEdit));
  connect(KatMain, &Kat::MouseUp, this, Guarded(this, &Panel::KatMain_MouseUp));
  FlexView = new FlexEx(client_);
  FlexView->setObjectName(QStringLiteral("FlexView"));
  connect(FlexView, &FlexEx::RowClick, this,
          Guarded([this](int row) { CallHook(PageHooks.Mobile_FlexViewClick, *this, row); }));
  LinksList = NewWhiteFrame(client_, QStringLiteral("LinksList"));
  TerminarzPrev = new TerminarzPreview(client_);
  TerminarzPrev->setObjectName(QStringLiteral("TerminarzPrev"));
  TerminarzPrev->SetBackColor(palette().color(QPalette::Base));
  for (QWidget* pane : std::initializer_list<QWidget*>{KatMain, FlexView, LinksList, TerminarzPrev}) {
    PlaceTwips(pane, 120, 4500, 3160, 4000);
    pane->hide();
  }
  SetFlatBorder(LinksList);

  BuildPages();
  BuildMenus();

  RunAfterWhile.setInterval(1000);
  RunSth.setInterval(1);
  CheckZalegla.setInterval(1);
  Terminarz_plany.setInterval(1000);
  connect(&RunAfterWhile, &QTimer::timeout, this, Guarded(this, &Panel::RunAfterWhile_Timer));
  connect(&RunSth, &QTimer::timeout, this, Guarded(this, &Panel::RunSth_Timer));
  connect(&CheckZalegla, &QTimer::timeout, this, Guarded([this] {
    CheckZalegla.stop();
    CallHook(PageHooks.CheckZalegla_Timer, *this);
  }));
  connect(&Terminarz_plany, &QTimer::timeout, this, Guarded([this] {
    Terminarz_plany.setInterval(60000);
    CallHook(PageHooks.Terminarz_plany_Timer, *this);
  }));
}

QWidget* Panel::NewPageWidget(int place) {
  auto* page = new QWidget(client_);
  page->setObjectName(QStringLiteral("dane%1").arg(place));
  page->setAutoFillBackground(true);
  PlaceTwips(page, 3400, 1200, 9000, 6000);
  page->hide();
  page->installEventFilter(this);
  return page;
}

void Panel::BuildSectionPages() {
  pages_ = MakeSectionPages();
  for (size_t place = dane.size(); place < pages_.size(); ++place) dane.push_back(NewPageWidget(int(place)));
  stale_.assign(dane.size(), false);
  pageLoaded_.assign(dane.size(), false);
  for (size_t place = 0; place < pages_.size(); ++place)
    if (pages_[place]) pages_[place]->Build(*this, dane[place]);
}

void Panel::BuildPages() {
  for (int i = 0; i < kOwnPlaces; ++i) dane.push_back(NewPageWidget(i));

  MainInfo = new QTextBrowser(dane[0]);
  MainInfo->setObjectName(QStringLiteral("MainInfo"));
  MainInfo->setOpenLinks(false);
  MainInfo->setFrameShape(QFrame::NoFrame);
  MainInfo->setContextMenuPolicy(Qt::NoContextMenu);

  // Scheduler: the day planner and the month calendar.
  TerminarzList = new TerminarzList2(dane[2]);
  TerminarzList->setObjectName(QStringLiteral("TerminarzList"));
  PlaceTwips(TerminarzList, 0, 0, 2775, 4575);
  TerminarzMiniCalendar = new GraphicalCalendar(dane[2]);
  TerminarzMiniCalendar->setObjectName(QStringLiteral("TerminarzMiniCalendar"));
  TerminarzMiniCalendar->SetSelectedForeColor(QColor(255, 255, 255));
  TerminarzMiniCalendar->SetTodayBorderColor(QColor(255, 0, 0));
  TerminarzMiniCalendar->resize(int(TerminarzMiniCalendar->ColWidth()) + 2,
                                int(TerminarzMiniCalendar->RowHeight()) + 2);
  TerminarzMiniCalendar->move(dane[2]->width() - TerminarzMiniCalendar->width(), 0);

  Kontrahenci_Lista = NewList(dane[3], QStringLiteral("Kontrahenci_Lista"));
  new ListCommandKeys(Kontrahenci_Lista, this);
  new KontrahenciListKeys(Kontrahenci_Lista, this, [this] { PopupMenu(KontrahenciMnu); });
  connect(Kontrahenci_Lista, &ListView::ColumnClick, this,
          Guarded([this](int position) { SortListView(Kontrahenci_Lista, position, true); }));
  PlaceTwips(Kontrahenci_Lista, 0, 0, 9000, 6000);
  Towar_Lista = NewList(dane[4], QStringLiteral("Towar_Lista"));
  new ListCommandKeys(Towar_Lista, this);
  PlaceTwips(Towar_Lista, 0, 0, 9000, 6000);

  // Cash desk: the title with the period, the entries and the link panel.
  Kasa_Title = new PageTitleBar(dane[5]);
  Kasa_Title->setObjectName(QStringLiteral("Kasa_Title"));
  PlaceTwips(Kasa_Title, 0, 0, 9000, 975);
  KasaSelectDate = new BlueCommand(QString(), Kasa_Title);
  KasaSelectDate->setObjectName(QStringLiteral("KasaSelectDate"));
  PlaceTwips(KasaSelectDate, 150, 60, 300, 345);
  KasaCurrentDate = new QLabel(Kasa_Title);
  KasaCurrentDate->setObjectName(QStringLiteral("KasaCurrentDate"));
  PlaceTwips(KasaCurrentDate, 525, 135, 8000, 255);
  Line4 = new QFrame(Kasa_Title);
  Line4->setObjectName(QStringLiteral("Line4"));
  PlaceTwips(Line4, 0, 480, 8655, 15);
  KasaRaport_Info = new QLabel(Kasa_Title);
  KasaRaport_Info->setObjectName(QStringLiteral("KasaRaport_Info"));
  PlaceTwips(KasaRaport_Info, 240, 600, 7935, 255);
  KasaList = NewList(dane[5], QStringLiteral("KasaList"));
  PlaceTwips(KasaList, 0, 1080, 9000, 4000);
  KasaButtons = NewWhiteFrame(dane[5], QStringLiteral("KasaButtons"));
  PlaceTwips(KasaButtons, 0, 0, 9000, 6000);
  KasaButtons->hide();
  for (int i : {0, 2}) {
    pic[size_t(i)] = new QLabel(KasaButtons);
    pic[size_t(i)]->setObjectName(QStringLiteral("pic%1").arg(i));
    PlaceTwips(pic[size_t(i)], 120, i == 2 ? 0 : 600, 480, 480);
  }
  const char* kasaLinks[2] = {"Dodaj nową kasę...", "Dodaj nowy raport kasowy..."};
  for (int i = 0; i < 2; ++i) {
    KasaNicNew[size_t(i)] = new QLabel(QString::fromUtf8(kasaLinks[i]), KasaButtons);
    KasaNicNew[size_t(i)]->setObjectName(QStringLiteral("KasaNicNew%1").arg(i));
    PlaceTwips(KasaNicNew[size_t(i)], 720, 120 + i * 600, 5000, 420);
  }
  Line3 = new QFrame(KasaButtons);
  Line3->setObjectName(QStringLiteral("Line3"));
  PlaceTwips(Line3, 120, 1440, 6000, 15);
  KasaInfo = new QLabel(KasaButtons);
  KasaInfo->setObjectName(QStringLiteral("KasaInfo"));
  PlaceTwips(KasaInfo, 720, 1800, 6375, 3015);

  // Debtors.
  DluznicyRodzaj = new QComboBox(dane[7]);
  DluznicyRodzaj->setObjectName(QStringLiteral("DluznicyRodzaj"));
  DluznicyRodzaj->addItem(QStringLiteral("Zadłużeni klienci"));
  DluznicyRodzaj->addItem(QStringLiteral("Nasze zadłużenie w stosunku do innych kontrahentów"));
  {
    QFont kindFont(QStringLiteral("Trebuchet MS"));
    kindFont.setPointSize(9);
    kindFont.setBold(true);
    DluznicyRodzaj->setFont(kindFont);
  }
  PlaceTwips(DluznicyRodzaj, 0, 0, 9000, 390);
  connect(DluznicyRodzaj, QOverload<int>::of(&QComboBox::activated), this,
          Guarded([this](int) { CallHook(PageHooks.Dluznicy_SetRodzaj, *this); }));
  DluznicyList = new class DluznicyList(dane[7]);
  DluznicyList->setObjectName(QStringLiteral("DluznicyList"));
  PlaceTwips(DluznicyList, 0, 480, 9000, 5000);
  // The list's events: a click shows the debtor in the side pane, a double
  // click or Enter opens it, a right click pops up the page's menu.
  connect(DluznicyList, &CardList::Click, this,
          Guarded([this] { CallHook(PageHooks.Dluznicy_ShowDetail, *this); }));
  connect(DluznicyList, &CardList::DblClick, this,
          Guarded([this](int) { RunPageCommand(*this, QStringLiteral("DluznicyMnuEdit")); }));
  connect(DluznicyList, &CardList::MouseUp, this, Guarded([this](int button, int, float, float) {
            if (button != 2) return;
            SetButtonsEnabled(8);
            PopupMenu(DluznicyMnu);
          }));
  connect(DluznicyList, &CardList::KeyDown, this, Guarded([this](int keyCode, int) {
            if (keyCode == 13) RunToolbarCommand(QStringLiteral("edit"));
          }));

  // Orders: the title bar with the register options and the period.
  ZamowieniaDate = new PageTitleBar(dane[8]);
  ZamowieniaDate->setObjectName(QStringLiteral("ZamowieniaDate"));
  PlaceTwips(ZamowieniaDate, 0, 0, 9000, 975);
  const char* zamowieniaKinds[3] = {"zlecenia", "zestawienia do zleceń", "zamówienia"};
  const float optionLefts[3] = {180, 1500, 3800};
  const float optionWidths[3] = {1300, 2300, 1600};
  int nextFree = 0;  // pixels: the right edge of the option before, and a gap
  for (int i = 0; i < 3; ++i) {
    auto* option = new QRadioButton(QString::fromUtf8(zamowieniaKinds[i]), ZamowieniaDate);
    option->setObjectName(QStringLiteral("ZamowieniaRodzaj%1").arg(i));
    PlaceTwips(option, optionLefts[i], 540, optionWidths[i], 300);
    // An option is as wide as its caption needs and starts after the one
    // before it, so a long caption never runs into the next option.
    option->setGeometry(qMax(option->x(), nextFree), option->y(),
                        qMax(option->width(), option->sizeHint().width()), option->height());
    nextFree = option->geometry().right() + 1 + 8;
    connect(option, &QRadioButton::clicked, this, Guarded([this, i] { Zamowienia_SetRodzaj(i); }));
    ZamowieniaRodzaj[size_t(i)] = option;
  }
  ZamowieniaDateChange = new BlueCommand(QString(), ZamowieniaDate);
  ZamowieniaDateChange->setObjectName(QStringLiteral("ZamowieniaDateChange"));
  PlaceTwips(ZamowieniaDateChange, 150, 60, 300, 345);
  ZamowieniaDateCap = NewTitleLabel(ZamowieniaDate, QStringLiteral("ZamowieniaDateCap"));
  PlaceTwips(ZamowieniaDateCap, 525, 135, 7640, 400);
  Line2 = new QFrame(ZamowieniaDate);
  Line2->setObjectName(QStringLiteral("Line2"));
  PlaceTwips(Line2, 0, 480, 9000, 15);
  ZleceniaList = NewList(dane[8], QStringLiteral("ZleceniaList"));
  PlaceTwips(ZleceniaList, 0, 1080, 9000, 4000);

  // Post: the label list and the dispatch book.
  for (int i = 0; i < 2; ++i) {
    dane_poczta[size_t(i)] = new QWidget(dane[9]);
    dane_poczta[size_t(i)]->setObjectName(QStringLiteral("dane_poczta%1").arg(i));
    dane_poczta[size_t(i)]->installEventFilter(this);
  }
  EtykietyListItems = NewList(dane_poczta[0], QStringLiteral("EtykietyListItems"));
  ListyList = NewList(dane_poczta[1], QStringLiteral("ListyList"));
  new ListyListMouse(ListyList, this, [this] { PopupMenu(PocztaPotwMnu); });
  dane_poczta[1]->hide();
}

QAction* Panel::AddEntry(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& keys) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  if (!keys.isEmpty()) action->setShortcut(keys);
  entries_.insert(name, action);
  commandEntries_ << name;
  connect(action, &QAction::triggered, this, Guarded([this, name] { RunPageCommand(*this, name); }));
  return action;
}

QAction* Panel::MenuEntry(const QString& name) const { return entries_.value(name); }

void Panel::BuildMenus() {
  QMenuBar* bar = menuBar();
  MnuPlik = bar->addMenu(QStringLiteral("Plik"));
  MnuPlik->setObjectName(QStringLiteral("MnuPlik"));
  MnuChangeUser = MnuPlik->addAction(QStringLiteral("Przełącz użytkownika"));
  MnuChangeUser->setObjectName(QStringLiteral("MnuChangeUser"));
  MnuChangeUser->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  connect(MnuChangeUser, &QAction::triggered, this, Guarded(this, &Panel::MnuChangeUser_Click));
  MnuPlik->addSeparator();
  QMenu* import = MnuPlik->addMenu(QStringLiteral("Import"));
  const char* importKinds[3] = {"Kontrahenci", "Towar i usługi", "Kontakty"};
  for (int i = 0; i < 3; ++i) {
    QAction* entry = import->addAction(QString::fromUtf8(importKinds[i]));
    entry->setObjectName(QStringLiteral("MnuImport%1").arg(i));
    connect(entry, &QAction::triggered, this,
            Guarded([this, i] { CallHook(PageHooks.ShowImport, *this, i); }));
  }
  QAction* exportFile = MnuPlik->addAction(QStringLiteral("Eksport pliku bazy danych (archiwizacja)..."));
  exportFile->setObjectName(QStringLiteral("MnuExportDatabase"));
  connect(exportFile, &QAction::triggered, this, Guarded(this, &Panel::MnuExportDatabase_Click));
  QAction* exportData = MnuPlik->addAction(QStringLiteral("Eksport osobnych danych..."));
  exportData->setObjectName(QStringLiteral("MnuEksport"));
  connect(exportData, &QAction::triggered, this, Guarded([this] { CallHook(PageHooks.ShowEksport, *this); }));
  MnuPlik->addSeparator();
  Zamknij = MnuPlik->addAction(QStringLiteral("Zamknij"));
  Zamknij->setObjectName(QStringLiteral("Zamknij"));
  Zamknij->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
  connect(Zamknij, &QAction::triggered, this, Guarded(this, &Panel::Zamknij_Click));

  MnuEdycja = bar->addMenu(QStringLiteral("Edycja"));
  MnuEdycja->setObjectName(QStringLiteral("MnuEdycja"));
  QAction* firma = MnuEdycja->addAction(QStringLiteral("Edycja danych głównych"));
  firma->setObjectName(QStringLiteral("FirmaEdit"));
  firma->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  entries_.insert(QStringLiteral("FirmaEdit"), firma);
  connect(firma, &QAction::triggered, this, Guarded([this] { CallHook(PageHooks.ShowOpcje, *this); }));
  QAction* printer = MnuEdycja->addAction(QStringLiteral("Ustawienia drukarki"));
  printer->setObjectName(QStringLiteral("MnuPrinterSet"));
  connect(printer, &QAction::triggered, this, Guarded([this] {
            PrinterSet dialog(this);
            ShowModal(dialog);
          }));
  QMenu* mobile = MnuEdycja->addMenu(QStringLiteral("Kolvane Mobile"));
  mobile->setObjectName(QStringLiteral("MnuMobile"));
  const char* mobileEntries[3] = {"Opcje", "Pobierz zamówienia z Internetu", "Lista produktów w Internecie"};
  const char* mobileNames[3] = {"MnuMobileOpcje", "MnuMobileZamowienia", "MnuMobileZamowieniaUpdate"};
  for (int i = 0; i < 3; ++i) {
    if (i == 1) mobile->addSeparator();
    QAction* entry = mobile->addAction(QString::fromUtf8(mobileEntries[i]));
    entry->setObjectName(QString::fromLatin1(mobileNames[i]));
    entries_.insert(entry->objectName(), entry);
    connect(entry, &QAction::triggered, this,
            Guarded([this, i] { CallHook(PageHooks.MobileCommand, *this, i); }));
  }
  QAction* kursy = MnuEdycja->addAction(QStringLiteral("Kursy walut"));
  kursy->setObjectName(QStringLiteral("MnuKursy"));
  connect(kursy, &QAction::triggered, this, Guarded([this] { CallHook(PageHooks.ShowKursy, *this); }));

  // The section menus sit between "Edycja" and "Pomoc" while their section
  // is shown; they are also the pages' popup menus.
  TerminarzMnu = bar->addMenu(QStringLiteral("Terminarz"));
  AddEntry(TerminarzMnu, "TerminarzMnuNew", QStringLiteral("Nowy plan"));
  AddEntry(TerminarzMnu, "TerminarzMnuEdit", QStringLiteral("Edytuj plan"));
  TerminarzMnu->addSeparator();
  // "Widok" goes between these two separators (BuildCommandMenus).
  TerminarzMnu->addSeparator();
  AddEntry(TerminarzMnu, "TerminarzMnuPrint", QStringLiteral("Drukuj..."));
  TerminarzMnu->addSeparator();
  AddEntry(TerminarzMnu, "TerminarzMnuDel", QStringLiteral("Usuń plan"));

  // The contractors' menu. The texts after a tab only show the keys: Enter
  // and Ctrl+F are the list's own (ListCommandKeys, KontrahenciListKeys).
  KontrahenciMnu = bar->addMenu(QStringLiteral("Kontrahenci"));
  AddEntry(KontrahenciMnu, "KontrahenciMnuNew", QStringLiteral("Nowy kontrahent"));
  KontrahenciMnu->addSeparator();
  AddEntry(KontrahenciMnu, "KontrahenciMnuEdit", QStringLiteral("Edytuj kontrahenta...\tEnter"));
  AddEntry(KontrahenciMnu, "KontrahenciMnuPowiel", QStringLiteral("Powiel"));
  AddEntry(KontrahenciMnu, "KontrahenciMnuPrzenies", QStringLiteral("Przenieś do..."));
  KontrahenciMnu->addSeparator();
  AddEntry(KontrahenciMnu, "KontrahenciMnuCopyDane", QStringLiteral("Kopiuj dane kontrahenta do schowka"));
  AddEntry(KontrahenciMnu, "KontrahenciMnuDrukujDane", QStringLiteral("Drukuj dane kontrahenta..."));
  AddEntry(KontrahenciMnu, "KontrahenciMnuEtykiety", QStringLiteral("Drukuj etykiety dla zaznaczonych"));
  KontrahenciMnu->addSeparator();
  AddEntry(KontrahenciMnu, "KontrahenciMnuRabat", QStringLiteral("Rabat zbiorczy dla wybranych"));
  AddEntry(KontrahenciMnu, "KontrahenciMnuSerial", QStringLiteral("Seryjna faktura..."));
  KontrahenciMnu->addSeparator();
  AddEntry(KontrahenciMnu, "KontrahenciMnuSearch", QStringLiteral("Szukaj\tCtrl+F"));
  AddEntry(KontrahenciMnu, "KontrahenciMnuTerminy", QStringLiteral("Terminy związane z kontrahentem"));
  AddEntry(KontrahenciMnu, "KontrahenciMnuZestawienie", QStringLiteral("Zestawienie zakupu/sprzedaży"));
  {
    QMenu* send = KontrahenciMnu->addMenu(QStringLiteral("Wyślij wiadomość"));
    send->setObjectName(QStringLiteral("KontrahenciMnuSend"));
    entries_.insert(send->objectName(), send->menuAction());
    AddEntry(send, "KontrahenciMnuSendVisible0", QStringLiteral("Odbiorcy widoczni"));
    AddEntry(send, "KontrahenciMnuSendVisible1", QStringLiteral("Odbiorcy niewidoczni"));
    send->addSeparator();
    AddEntry(send, "KontrahenciMnuSendSzablon", QStringLiteral("Z szablonu"));
  }
  KontrahenciMnu->addSeparator();
  AddEntry(KontrahenciMnu, "KontrahenciMnuDel", QStringLiteral("Usuń"));

  // The goods page's menu: entries, order and shortcut texts as the page
  // has them; "nSep0" and the warehouse entries show on the goods side only.
  TowarMnu = bar->addMenu(QStringLiteral("Towar i usługi"));
  AddEntry(TowarMnu, "TowarMnuNew", QStringLiteral("Nowy towar/usługa\tIns"));
  TowarMnu->addSeparator();
  AddEntry(TowarMnu, "TowarMnuEdit", QStringLiteral("Edytuj towar/usługę...\tEnter"));
  AddEntry(TowarMnu, "TowarMnuPowiel", QStringLiteral("Powiel"));
  AddEntry(TowarMnu, "TowarMnuPrzenies", QStringLiteral("Przenieś do..."));
  QMenu* towarMobile = TowarMnu->addMenu(QStringLiteral("Kolvane Mobile"));
  towarMobile->menuAction()->setObjectName(QStringLiteral("TowarMnuMobile"));
  entries_.insert(QStringLiteral("TowarMnuMobile"), towarMobile->menuAction());
  AddEntry(towarMobile, "TowarMnuMobileUpdate", QStringLiteral("Produkty w Internecie..."));
  AddEntry(towarMobile, "TowarMnuMobileOpcje", QStringLiteral("Opcje usługi"));
  TowarMnu->addSeparator();
  AddEntry(TowarMnu, "TowarMnuWystaw", QStringLiteral("Wystaw fakturę na zaznaczone elementy"));
  AddEntry(TowarMnu, "TowarMnuDocs", QStringLiteral("Dokumenty związane z towarem"),
           QKeySequence(Qt::CTRL | Qt::Key_A));
  AddEntry(TowarMnu, "changeVat", QStringLiteral("Zmień stawkę VAT"));
  QAction* separator = TowarMnu->addSeparator();
  separator->setObjectName(QStringLiteral("nSep0"));
  entries_.insert(QStringLiteral("nSep0"), separator);
  AddEntry(TowarMnu, "TowarMnuSearch", QStringLiteral("Szukaj"));
  AddEntry(TowarMnu, "TowarMnuHistoria", QStringLiteral("Drukuj historię zaznaczonego towaru"));
  AddEntry(TowarMnu, "TowarMnuEtykiety", QStringLiteral("Drukuj etykiety dla zaznaczonych"));
  TowarMnu->addSeparator();
  AddEntry(TowarMnu, "TowarMnuDel", QStringLiteral("Usuń\tDel"));

  // Its submenu "Nowy dokument" is put first with the command menus.
  DluznicyMnu = bar->addMenu(QStringLiteral("Dłużnicy"));
  {
    QMenu* drukuj = DluznicyMnu->addMenu(QStringLiteral("Drukuj"));
    drukuj->setObjectName(QStringLiteral("DluznicyMnuDrukuj"));
    drukuj->menuAction()->setObjectName(drukuj->objectName());
    entries_.insert(drukuj->objectName(), drukuj->menuAction());
    AddEntry(drukuj, "DluznicyMnuDrukujOne", QStringLiteral("Dane kontrahenta"));
    AddEntry(drukuj, "DluznicyMnuDrukujAll", QStringLiteral("Dane wszystkich dłużników"));
  }
  DluznicyMnu->addSeparator();
  AddEntry(DluznicyMnu, "DluznicyMnuEdit", QStringLiteral("Dane kontrahenta\tEnter"));

  // "Nowy dokument" goes first once the command menus exist.
  KasaMnu = bar->addMenu(QStringLiteral("Kasa"));
  AddEntry(KasaMnu, "KasaMnuEdit", QStringLiteral("Edytuj..."));
  AddEntry(KasaMnu, "KasaMnuCancel", QStringLiteral("Anuluj"));
  KasaMnu->addSeparator();
  AddEntry(KasaMnu, "KasaMnuPrint", QStringLiteral("Drukuj"));
  AddEntry(KasaMnu, "KasaMnuDel", QStringLiteral("Usuń"));

  for (QMenu* menu : {TerminarzMnu, KontrahenciMnu, TowarMnu, DluznicyMnu, KasaMnu})
    SetMenuShown(menu, false);

  MnuPomoc = bar->addMenu(QStringLiteral("Pomoc"));
  MnuPomoc->setObjectName(QStringLiteral("MnuPomoc"));
  QAction* help = MnuPomoc->addAction(QStringLiteral("Tematy pomocy..."));
  help->setObjectName(QStringLiteral("MnuHelp"));
  connect(help, &QAction::triggered, this, Guarded(this, &Panel::MnuHelp_Click));
  QAction* update = MnuPomoc->addAction(QStringLiteral("Aktualizacja internetowa"));
  update->setObjectName(QStringLiteral("MnuUpdate"));
  connect(update, &QAction::triggered, this, Guarded([this] { ShowUpdateWizard(this); }));
  QAction* about = MnuPomoc->addAction(QStringLiteral("Kolvane - informacje"));
  about->setObjectName(QStringLiteral("MnuAbout"));
  connect(about, &QAction::triggered, this, Guarded([this] {
            About dialog(this);
            ShowModal(dialog);
          }));

  BuildFolderMenus();
  BuildCommandMenus();

  // The start page's quick menu, popped up from its "quick" link.
  QuickMnu = new QMenu(this);
  QuickMnu->setObjectName(QStringLiteral("QuickMnu"));
  QAction* quickInvoice = QuickMnu->addAction(QStringLiteral("Nowa faktura"));
  connect(quickInvoice, &QAction::triggered, this,
          Guarded([this] { CallHook(PageHooks.Faktury_New, *this); }));
  QAction* quickPlan = QuickMnu->addAction(QStringLiteral("Nowy plan terminarza"));
  connect(quickPlan, &QAction::triggered, this,
          Guarded([this] { CallHook(PageHooks.Terminarz_New, *this); }));
  QuickMnu->addSeparator();
  QAction* quickMobile = QuickMnu->addAction(QStringLiteral("Opcje Kolvane Mobile"));
  quickMobile->setObjectName(QStringLiteral("QuickMnuMobile"));
  connect(quickMobile, &QAction::triggered, this,
          Guarded([this] { CallHook(PageHooks.MobileCommand, *this, 0); }));
}

void Panel::SetMenuShown(QMenu* menu, bool shown) {
  if (menu) menu->menuAction()->setVisible(shown);
}

QMenu* Panel::AddSectionMenu(const QString& caption) {
  auto* menu = new QMenu(caption, this);
  menuBar()->insertMenu(MnuPomoc->menuAction(), menu);
  SetMenuShown(menu, false);
  return menu;
}

void Panel::PlaceTwips(QWidget* widget, float left, float top, float width, float height) {
  const double tx = ScreenTwipsPerPixelX > 0 ? ScreenTwipsPerPixelX : 15;
  const double ty = ScreenTwipsPerPixelY > 0 ? ScreenTwipsPerPixelY : 15;
  widget->setGeometry(int(vb::RoundHalfEven(left / tx)), int(vb::RoundHalfEven(top / ty)),
                      int(qMax<qint64>(0, vb::RoundHalfEven(width / tx))),
                      int(qMax<qint64>(0, vb::RoundHalfEven(height / ty))));
}

void Panel::SetStatusText(Page page, int panel, const QString& text) {
  if (panel < 1 || panel > 2 || !PageShown(page)) return;
  status[size_t(panel - 1)]->setText(text);
}

QString Panel::StatusText(int panel) const {
  return panel >= 1 && panel <= 3 ? status[size_t(panel - 1)]->text() : QString();
}

// ---------------------------------------------------------------- load

void Panel::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  try {
    StartUpSteps();
  } catch (const db::Error& error) {
    ShowUnexpectedError(error.Description());
  } catch (const std::exception& error) {
    ShowUnexpectedError(QString::fromUtf8(error.what()));
  }
  ListenForCommands();
  // The scheduler's two timers run from the window's start.
  CheckZalegla.start();
  Terminarz_plany.start();
}

void Panel::StartUpSteps() {
  const QDate today = QDate::currentDate();
  CreateLoginObjects();
  ReadCompanyRow();
  DecorateFixedParts();
  status[2]->setText(StatusDateText(today));
  BindColumnSets();
  SetLabelsAndPeriods(today);
  RestoreOrdersKind();
  ShowPeriodCaptions();
  for (const auto& page : pages_)
    if (page) page->Load(*this, today);
  FillSectionList();
  SizeSidePanes(today);
  // The first section's (the start page's) blocks are filled as the window
  // loads, below.
  if (!Sections().isEmpty()) pageLoaded_[size_t(Sections().first().page)] = true;
  ShowFirstSection();
  StartChecksAfterLoad(today);
  MainInfo_Navigate();
}

void Panel::CreateLoginObjects() {
  AppOptions = std::make_unique<clsOptions>();
  ListColumnSets.Clear();
  LoadedNodeIndex = -1;
  CmdLineArmed = true;
}

void Panel::ReadCompanyRow() {
  const CompanyStartValues company = ReadCompanyStartValues();
  if (company.found) {
    AmountFormat = company.amountFormat;
    InneOpcjeText = company.inneOpcje;
  }
}

void Panel::DecorateFixedParts() {
  const double tx = ScreenTwipsPerPixelX > 0 ? ScreenTwipsPerPixelX : 15;
  FlatHeaders.clear();
  for (QWidget* page : dane)
    PlaceTwips(page, PageLeft, PageTop, float(page->width() * tx), float(page->height() * tx));
  const float menuWidth = 3400 - 120 - 120;
  for (QWidget* pane : std::initializer_list<QWidget*>{MenuList, FlexView, LinksList, KatMain})
    pane->resize(int(vb::RoundHalfEven(menuWidth / tx)), pane->height());
  Toolbar_main->SetImageList(&imgListButtons);
  if (imgListButtons.Count() == 0) FillToolbarImages(imgListButtons);
  if (Toolbar_main->ListItems()->Count() == 0)
    for (const ToolbarButton& button : kToolbarButtons)
      Toolbar_main->ListItems()->Add(QString::fromLatin1(button.key), QString::fromUtf8(button.caption),
                                     QString::fromLatin1(button.image));
  if (ilTerminarz.Count() == 0) FillSchedulerImages(ilTerminarz);
  TerminarzList->SetImageList(&ilTerminarz);
  TerminarzList->SetSharedImages(&ImageList1);
  for (ListView* list :
       {KasaList, EtykietyListItems, ZleceniaList, Kontrahenci_Lista, Towar_Lista, ListyList}) {
    auto header = std::make_unique<cFlatHeader>();
    header->Attach(list);
    header->SetThinBorder(list, true);
    FlatHeaders.push_back(std::move(header));
  }
  SetFlatBorder(Kasa_Title);
  SetFlatBorder(ZamowieniaDate);
  QTableWidget* grid = FlexView->FlexObject();
  grid->setRowCount(0);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  const double flexWidth = FlexView->width() * tx;
  grid->setColumnCount(qMax(2, grid->columnCount()));
  grid->setColumnWidth(0, int(vb::RoundHalfEven(double(vb::RoundHalfEven(flexWidth / 2 - 300)) / tx)));
  grid->setColumnWidth(1, int(vb::RoundHalfEven(double(vb::RoundHalfEven(flexWidth / 2)) / tx)));
  SetFlatBorder(KasaButtons);
  if (ImageList1.Count() == 0) FillTreeImages(ImageList1);
  if (ilBigger.Count() == 0) FillBiggerImages(ImageList1, ilBigger);
  KatMain->SetImageList(&ImageList1);
}

void Panel::BindColumnSets() {
  ApplyListColumns(QStringLiteral("Potwierdzenia nadania"), ListyList, true);
  ApplyListColumns(QStringLiteral("Zlecenia"), ZleceniaList, false);
  ApplyListColumns(QStringLiteral("Zestawienia do zleceń"), ZleceniaList, false);
  ApplyListColumns(QStringLiteral("Zamówienia"), ZleceniaList, false);
  ApplyListColumns(QStringLiteral("Kontrahenci"), Kontrahenci_Lista, true);
  ApplyListColumns(QStringLiteral("Magazyn"), Towar_Lista, false);
  ApplyListColumns(QStringLiteral("Usługi"), Towar_Lista, false);
  ApplyListColumns(QStringLiteral("Kasa"), KasaList, true);
  // The list that no column set describes: the labels, one column as wide
  // as the list.
  EtykietyListItems->SetSmallIcons(&ImageList1);
  if (EtykietyListItems->ColumnCount() == 0)
    EtykietyListItems->AddColumn(QStringLiteral("nazwa"), QStringLiteral("Nazwa"),
                                 qMax(0.0, EtykietyListItems->width() * ScreenTwipsPerPixelX - 460));
}

void Panel::SetLabelsAndPeriods(const QDate& today) {
  PocztaNodeIndex = 1;
  EtykietyFont = std::make_unique<QFont>(QStringLiteral("Tahoma"), 8);
  EtykietyFormat = 0;
  const QString year = QString::number(today.year());
  Zamowienia_Okres = OkresNaStart(today);
  KasaPeriod = std::make_unique<clsSelectPeriod>();
  KasaPeriod->OptionVal = 0;
  KasaPeriod->FirstMonth = QString();
  KasaPeriod->FirstYear = year;
  KasaPeriod->Dluznicy = false;
  KasaPeriod->MakeCaption();
  KasaCurrentDate->setText(KasaPeriod->Caption);
}

void Panel::RestoreOrdersKind() {
  CurrentRecordset = CurrentDatabase->OpenRecordset(QStringLiteral("options"));
  CurrentRecordset->SetIndex(QStringLiteral("nazwa"));
  const QString stored = GetOptionValue(QStringLiteral("zamowienia_visible")).toString();
  CloseRecordset();
  const int kind = KindFromStoredText(stored);
  if (!stored.isEmpty() && QString::number(kind) != stored.trimmed())
    StartDefaults << QStringLiteral("zamowienia_visible");
  ZamowieniaRodzaj[size_t(kind)]->setChecked(true);
  Zamowienia_SetRodzaj(kind);
}

void Panel::Zamowienia_SetRodzaj(int kind) {
  if (PageHooks.Zamowienia_SetRodzaj) {
    PageHooks.Zamowienia_SetRodzaj(*this, kind);
    return;
  }
  // Until the orders page is there, the list still shows the columns of
  // the kind chosen, keeping the widths of the kind it leaves.
  static const char* const sets[3] = {"Zlecenia", "Zestawienia do zleceń", "Zamówienia"};
  const QString name = QString::fromUtf8(sets[qBound(0, kind, 2)]);
  if (ZleceniaList->Tag == name) return;
  lvColData* binder = ListColumnSets.Find(name);
  if (!binder) return;
  if (lvColData* previous = ListColumnSets.Find(ZleceniaList->Tag)) previous->SaveSize();
  binder->Apply();
}

void Panel::ShowPeriodCaptions() {
  auto periodCaption = [](const QString& y, const QString& m) {
    const QDate first(y.toInt(), m.toInt(), 1);
    return vb::FormatDate(first, QStringLiteral("mmmm yyyy")) + QStringLiteral(", wszyscy kontrahenci");
  };
  ZamowieniaDateCap->setText(periodCaption(Zamowienia_Okres.FirstYear, Zamowienia_Okres.FirstMonth));
}

void Panel::FillSectionList() {
  if (ImageList4.Count() == 0) {
    const QList<QPixmap> pictures = SectionPictures();
    for (int i = 0; i < pictures.size(); ++i) ImageList4.Add(QString::number(i + 1), pictures[i]);
  }
  if (MenuList->Count() == 0)
    for (const SectionInfo& section : Sections())
      MenuList->Add(section.caption, section.key, ImageList4.Picture(section.picture));
}

void Panel::SizeSidePanes(const QDate& today) {
  TerminarzPrev->resize(MenuList->width(), TerminarzPrev->height());
  KatMain->resize(MenuList->width(), KatMain->height());
  LinksList->show();
  // The news list, made and filled once; it lives as long as the window.
  if (LinksList && !NewsListOf(*this)) {
    auto* layout = new QVBoxLayout(LinksList);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new InternetLinks(LinksList);
    layout->addWidget(list);
    list->LoadChannels();
  }
  FlexView->resize(MenuList->width(), FlexView->height());
  TerminarzMiniCalendar->setValue(today);
  ShownReminders.clear();
}

void Panel::ShowFirstSection() {
  // The start page first, always.
  if (MenuItem* first = MenuList->Item(1)) first->SetSelected(true);
  ShowSection(1);
  ChangeMainColors();
}

void Panel::StartChecksAfterLoad(const QDate& today) {
  if (!FreeStartFlag) RunAfterWhile.start();
  if (UpdateCheckDue(ReadIni(QStringLiteral("general"), QStringLiteral("how"), QStringLiteral("update.ini")),
                     ReadIni(QStringLiteral("general"), QStringLiteral("last"), QStringLiteral("update.ini")),
                     today))
    RunSth.start();
}

void Panel::ChangeMainColors() {
  MenuList->Refresh();
  if (InternetLinks* list = NewsListOf(*this)) list->Refresh();
}

// ---------------------------------------------------------------- timers

void Panel::RunAfterWhile_Timer() {
  RunAfterWhile.stop();
  const QDate stored =
      StoredDate(ReadIni(QStringLiteral("waluty"), QStringLiteral("last"), QStringLiteral("update.ini")));
  CallHook(PageHooks.LoadKursy);
  const int count = PageHooks.KursyCount ? PageHooks.KursyCount() : 0;
  if (count == 0) return;
  if (!CurrencyReminderDue(stored, QDate::currentDate())) return;
  bool ask = false;
  try {
    const FirmaDane firma = CzytajFirme(*CurrentDatabase);
    ask = firma.jest && firma.Pole(QStringLiteral("kursy_auto")).toBool();
  } catch (const db::Error&) {
    return;
  }
  if (!ask) return;
  const QString when =
      stored.isValid() ? vb::FormatDate(stored, QStringLiteral("dd.mm.yyyy")) : QStringLiteral("(brak)");
  const int answer =
      vb::MsgBox(QStringLiteral("Ostatnio pobrane kursy walut są z dnia ") + when +
                     QStringLiteral(". Zaleca się aktualizowanie tych danych codziennie. Czy chcesz "
                                    "pobrać aktualne dane z Internetu?"),
                 vb::vbOKCancel | vb::vbQuestion);
  if (answer == vb::vbOK) CallHook(PageHooks.ShowKursy, *this);
}

void Panel::RunSth_Timer() {
  RunSth.stop();
  ShowUpdateWizard(this);
}

// ---------------------------------------------------------------- close

void Panel::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

void Panel::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  RunAfterWhile.stop();
  RunSth.stop();
  CheckZalegla.stop();
  Terminarz_plany.stop();
  CmdLineArmed = false;

  FreeStartFlag = false;
  ListColumnSets.Clear();

  // What the window keeps in the firm's settings, read before the database
  // closes below.
  PanelChoices choices;
  choices.zamowieniaKind = ZamowieniaRodzaj[0]->isChecked() ? 0 : ZamowieniaRodzaj[1]->isChecked() ? 1 : 2;
  auto widths = [](ListView* list) {
    QList<double> out;
    for (int i = 1; i <= list->ColumnCount(); ++i) out << list->ColumnWidth(i);
    return out;
  };
  choices.zamowieniaWidths = widths(ZleceniaList);
  choices.zamowieniaSortKey = ZleceniaList->SortKey();
  choices.zamowieniaSortOrder = ZleceniaList->SortOrder();
  choices.kontrahenciWidths = widths(Kontrahenci_Lista);
  choices.kontrahenciSortKey = Kontrahenci_Lista->SortKey();
  choices.kontrahenciSortOrder = Kontrahenci_Lista->SortOrder();
  choices.towarWidths = widths(Towar_Lista);
  choices.towarSortKey = Towar_Lista->SortKey();
  choices.towarSortOrder = Towar_Lista->SortOrder();
  if (QTreeWidgetItem* node = KatMain->SelectedItem()) choices.towarNodePath = KatNodes::FullPath(node);
  const QString folder = AppPath();
  for (const QString& name : {QStringLiteral("tmp.html"), QStringLiteral("system/mobileadd.html")})
    if (QFile::exists(folder + name)) QFile::remove(folder + name);
  try {
    SavePanelClose(choices, QDateTime::currentDateTime(), [this] {
      for (const auto& page : pages_)
        if (page) page->KeepChoices(*this);
    });
  } catch (const db::Error&) {
  } catch (const std::exception&) {
  }

  EtykietyFont.reset();
  CloseDatabase();
  for (const auto& page : pages_)
    if (page) page->Unload(*this);
  AppOptions.reset();
  ShownReminders.clear();
  while (!FlatHeaders.empty()) FlatHeaders.erase(FlatHeaders.begin());
  KasaPeriod.reset();

  // Every other window of the program goes too: none of them may outlive
  // the firm's database it shows.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == this || !window->isVisible()) continue;
    if (window->inherits("QMenu")) continue;
    window->close();
  }
}

void Panel::Zamknij_Click() { close(); }

void Panel::MnuChangeUser_Click() {
  // The unload runs now (the database closes, every other window goes);
  // the login window is up before this one closes, so the program does not
  // end with its last window; the window object itself goes once its menu
  // has finished with this click (closing defers the delete).
  Form_Unload();
  if (ShowLoginAfterPanel) ShowLoginAfterPanel();
  close();
}
