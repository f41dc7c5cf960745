/*
 * Builds the program's main window and runs it from first load to close. The constructor makes the
 * widgets, menus and section pages; Form_Load then reads the firm's values, loads the pages, shows
 * the first section and starts the timers; Form_Unload stops the timers, lets the pages save and
 * closes the database and the other windows. The flags loaded_ and unloaded_ let load and unload
 * run once per window. Menu clicks reach other subsystems through PageHooks, and much of the
 * state, such as CurrentDatabase and AppOptions, is shared with the rest of the program.
 */
#include "mainwindow/panel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controls/about.h"
#include "controls/bluecommand.h"
#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/selectperiod.h"
#include "controls/statuspanel.h"
#include "controls/toolbarn.h"
#include "internet/internetlinks.h"
#include "internet/update.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "mainwindow/sectionpage.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/printerset.h"
#include "scheduler/terminarzpreview.h"
#include "shared/changes.h"
#include "shared/dialogs_common.h"
#include "shared/firmadane.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/startup.h"
#include "shared/state.h"

// Run by MnuChangeUser_Click between the unload and the close; when it is unset, the window just
// closes.
std::function<void()> ShowLoginAfterPanel;
// While true, StartChecksAfterLoad does not start the currency reminder. Form_Unload clears it, so
// it has to be set again for the next window.
bool Panel::FreeStartFlag = false;
std::function<void(Page, const std::function<void()>&)> Panel::PageStep;

// The page's Build and Load go through here. A PageStep that is set takes over the call and must
// run the step itself, or the page is never built or loaded.
void Panel::RunPageStep(const SectionPage& page, const std::function<void()>& step) {
  if (PageStep)
    PageStep(page.Section().page, step);
  else
    step();
}

namespace {

// Set at the start of the constructor and null again by itself once the window is destroyed, so
// callers of Instance() must expect null.
QPointer<Panel> g_panel;

// The toolbar's buttons: key, caption, image argument.
struct ToolbarButton {
  const char* key;
  // Read as UTF-8, because captions such as "Usuń" hold letters outside Latin-1; key and image are
  // plain Latin-1.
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

// The news list inside the side pane's frame, once it is made.
InternetLinks* NewsListOf(const Panel& panel) {
  // Null until SizeSidePanes has made the list, which is also how that method knows whether it
  // still has to.
  return panel.LinksList ? panel.LinksList->findChild<InternetLinks*>(QStringLiteral("InternetLinks"))
                         : nullptr;
}

}  // namespace

void ShowMainWindow() {
  auto* panel = new Panel();
  // Nobody keeps the pointer; the window deletes itself when it is closed.
  panel->setAttribute(Qt::WA_DeleteOnClose);
  panel->Form_Load();
  // Laid out in the size it gets: a small or scaled screen has less room
  // than the window's first size.
  dialogs::FitOnScreen(panel);
  panel->show();
}

Panel::Panel(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Panel"));
  // Set before anything is built, so that code run during the build can already reach the window
  // through Instance().
  g_panel = this;
  // The shared entry points at members of this window, so the destructor has to take it back.
  SharedListIcons() = ListIconLists{&ImageList1, &ilBigger};
  BuildWindow();
  // Needs the window built first: the pages are built into client_ and may add menus, which are
  // inserted in front of MnuPomoc.
  BuildSectionPages();
  ChangeNotifier::Instance().Listen(this, [this](const ChangeNotice& notice) { OnChanged(notice); });
}

Panel::~Panel() {
  // Covers a window destroyed without a close event. One that was never loaded has nothing to
  // unload.
  if (!unloaded_ && loaded_) Form_Unload();
  // The image lists are members and go before the child controls; a label
  // edit still open must not reach back into the window while it dies.
  KatMain->disconnect(this);
  Toolbar_main->disconnect(this);
  Toolbar_main->SetImageList(nullptr);
  KatMain->SetImageList(nullptr);
  // Cleared only while it still points at this window; a newer window may already have put its own
  // lists there.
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
    status[size_t(i)] = new StatusPanel(bar);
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
  LinksList = NewWhiteFrame(client_, QStringLiteral("LinksList"));
  TerminarzPrev = new TerminarzPreview(client_);
  TerminarzPrev->setObjectName(QStringLiteral("TerminarzPrev"));
  TerminarzPrev->SetBackColor(palette().color(QPalette::Base));
  // The four side panes lie on the same spot and all start hidden; which one is seen depends on
  // what is shown later.
  for (QWidget* pane : std::initializer_list<QWidget*>{KatMain, FlexView, LinksList, TerminarzPrev}) {
    PlaceTwips(pane, 120, 4500, 3160, 4000);
    pane->hide();
  }
  SetFlatBorder(LinksList);

  BuildPages();
  BuildMenus();

  // Both timers repeat, so their handlers stop them first to run just once.
  RunAfterWhile.setInterval(1000);
  RunSth.setInterval(1);
  connect(&RunAfterWhile, &QTimer::timeout, this, Guarded(this, &Panel::RunAfterWhile_Timer));
  connect(&RunSth, &QTimer::timeout, this, Guarded(this, &Panel::RunSth_Timer));
  StatusDate.setSingleShot(true);
  // Qt's default coarse timer may be off by 5% of its interval, which over a wait of one hour is
  // three minutes; the date should change on time.
  StatusDate.setTimerType(Qt::PreciseTimer);
  connect(&StatusDate, &QTimer::timeout, this, Guarded(this, &Panel::StatusDate_Timer));
}

QWidget* Panel::NewPageWidget(int place) {
  auto* page = new QWidget(client_);
  page->setObjectName(QStringLiteral("dane%1").arg(place));
  page->setAutoFillBackground(true);
  PlaceTwips(page, 3400, 1200, 9000, 6000);
  page->hide();
  // Lets the window's own event filter see what happens to the page.
  page->installEventFilter(this);
  return page;
}

void Panel::BuildSectionPages() {
  pages_ = MakeSectionPages();
  // BuildPages has already made the first kOwnPlaces widgets, so only the places after them are
  // added. If three exist and pages_ has nine entries, places 3 to 8 are made. A place has the
  // same index in dane, pages_, stale_ and pageLoaded_.
  for (size_t place = dane.size(); place < pages_.size(); ++place) dane.push_back(NewPageWidget(int(place)));
  stale_.assign(dane.size(), false);
  pageLoaded_.assign(dane.size(), false);
  // A place without a section page holds null, so each loop over pages_ tests the pointer.
  for (size_t place = 0; place < pages_.size(); ++place)
    if (pages_[place]) RunPageStep(*pages_[place], [&] { pages_[place]->Build(*this, dane[place]); });
}

void Panel::BuildPages() {
  for (int i = 0; i < kOwnPlaces; ++i) dane.push_back(NewPageWidget(i));
}

// Makes a menu entry that runs its command by name. The handler is looked up at each click and not
// here, so a subsystem may register it after the menu is built; until then the click does nothing.
// The name is also the key for MenuEntry.
QAction* Panel::AddEntry(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& keys) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  if (!keys.isEmpty()) action->setShortcut(keys);
  entries_.insert(name, action);
  commandEntries_ << name;
  connect(action, &QAction::triggered, this, Guarded([this, name] { RunPageCommand(*this, name); }));
  return action;
}

// Null for a name that was never entered.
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
  // The index is the kind ShowImport expects (0 contractors, 1 goods, 2 contacts), so the order of
  // the captions must not change.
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
  // Entered by hand because this entry calls a hook directly: MenuEntry finds it, but it is not
  // listed in commandEntries_.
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
  // Here too the index is the argument of the hook: 0 options, 1 orders, 2 products. Captions,
  // names and hook must keep the same order.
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
}

// A menu's place in the menu bar belongs to its menuAction, so that is what is hidden; the menu
// can still be opened as a popup. Null is accepted.
void Panel::SetMenuShown(QMenu* menu, bool shown) {
  if (menu) menu->menuAction()->setVisible(shown);
}

// Inserts the menu in front of "Pomoc", so MnuPomoc must exist by then. It starts hidden, until
// its section is shown.
QMenu* Panel::AddSectionMenu(const QString& caption) {
  auto* menu = new QMenu(caption, this);
  menuBar()->insertMenu(MnuPomoc->menuAction(), menu);
  SetMenuShown(menu, false);
  return menu;
}

// Converts twips to pixels, with 15 twips per pixel when the screen values are not set. Each value
// is rounded on its own, halves to the even number: a width of 3160 is 210.67 pixels and becomes
// 211, a left of 120 becomes 8. A negative width or height becomes 0.
void Panel::PlaceTwips(QWidget* widget, float left, float top, float width, float height) {
  const double tx = ScreenTwipsPerPixelX > 0 ? ScreenTwipsPerPixelX : 15;
  const double ty = ScreenTwipsPerPixelY > 0 ? ScreenTwipsPerPixelY : 15;
  widget->setGeometry(int(vb::RoundHalfEven(left / tx)), int(vb::RoundHalfEven(top / ty)),
                      int(qMax<qint64>(0, vb::RoundHalfEven(width / tx))),
                      int(qMax<qint64>(0, vb::RoundHalfEven(height / ty))));
}

// Panels count from 1. Text from a page that is not shown is dropped, so a page working in the
// background cannot overwrite the status of the visible one; panel 3 is refused, as it belongs to
// the date.
void Panel::SetStatusText(Page page, int panel, const QString& text) {
  if (panel < 1 || panel > 2 || !PageShown(page)) return;
  status[size_t(panel - 1)]->setText(text);
}

// Unlike SetStatusText this also reads panel 3; any other number gives an empty text.
QString Panel::StatusText(int panel) const {
  return panel >= 1 && panel <= 3 ? status[size_t(panel - 1)]->text() : QString();
}

// ---------------------------------------------------------------- load

void Panel::Form_Load() {
  if (loaded_) return;
  // Set before the work, so a load that fails is not repeated and the destructor still unloads
  // what was done.
  loaded_ = true;
  try {
    // An error skips the steps that remain. The user sees the message, and the window still opens
    // and listens for commands.
    StartUpSteps();
  } catch (const db::Error& error) {
    ShowDatabaseError(error);
  } catch (const std::exception& error) {
    ShowUnexpectedError(QString::fromUtf8(error.what()));
  }
  ListenForCommands();
}

// The order matters: the options object and the firm's formats are in place before the pages load,
// the pages are loaded before one is shown, and the side panes take their width from MenuList,
// which DecorateFixedParts sets.
void Panel::StartUpSteps() {
  const QDateTime now = platform::Now();
  const QDate today = now.date();
  CreateLoginObjects();
  ReadCompanyRow();
  DecorateFixedParts();
  status[2]->setText(StatusDateText(today));
  // The timer fires once; StatusDate_Timer sets the next wait from the time it then reads.
  StatusDate.start(MsecsToStatusDateCheck(now));
  SetLabelDefaults();
  for (const auto& page : pages_)
    if (page) RunPageStep(*page, [&] { page->Load(*this, today); });
  FillSectionList();
  SizeSidePanes();
  ShowFirstSection();
  StartChecksAfterLoad(today);
}

void Panel::CreateLoginObjects() {
  AppOptions = std::make_unique<clsOptions>();
  ListColumnSets.Clear();
  LoadedNodeIndex = -1;
  CmdLineArmed = true;
}

void Panel::ReadCompanyRow() {
  const CompanyStartValues company = ReadCompanyStartValues();
  // Without a company row the shared values stay as they were.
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
  // The page area starts at 3400 twips; a margin of 120 on either side leaves 3160 for the side
  // panes, 211 pixels at 15 twips each.
  const float menuWidth = 3400 - 120 - 120;
  for (QWidget* pane : std::initializer_list<QWidget*>{MenuList, FlexView, LinksList, KatMain})
    pane->resize(int(vb::RoundHalfEven(menuWidth / tx)), pane->height());
  Toolbar_main->SetImageList(&imgListButtons);
  // The lists are filled only while empty, so running this again adds no second set of pictures or
  // buttons.
  if (imgListButtons.Count() == 0) FillToolbarImages(imgListButtons);
  if (Toolbar_main->ListItems()->Count() == 0)
    for (const ToolbarButton& button : kToolbarButtons)
      Toolbar_main->ListItems()->Add(QString::fromLatin1(button.key), QString::fromUtf8(button.caption),
                                     QString::fromLatin1(button.image));
  QTableWidget* grid = FlexView->FlexObject();
  grid->setRowCount(0);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  const double flexWidth = FlexView->width() * tx;
  // Columns 0 and 1 have to exist before their widths are set.
  grid->setColumnCount(qMax(2, grid->columnCount()));
  // Rounded twice, first to whole twips and then to pixels. A pane of 211 pixels is 3165 twips:
  // half less 300 is 1282.5, rounded to 1282, which gives 85 pixels; the second column gets 1582
  // twips, or 105 pixels.
  grid->setColumnWidth(0, int(vb::RoundHalfEven(double(vb::RoundHalfEven(flexWidth / 2 - 300)) / tx)));
  grid->setColumnWidth(1, int(vb::RoundHalfEven(double(vb::RoundHalfEven(flexWidth / 2)) / tx)));
  if (ImageList1.Count() == 0) FillTreeImages(ImageList1);
  // Takes ImageList1 as its source, so that list must be filled first.
  if (ilBigger.Count() == 0) FillBiggerImages(ImageList1, ilBigger);
  KatMain->SetImageList(&ImageList1);
}

void Panel::SetLabelDefaults() {
  EtykietyFont = std::make_unique<QFont>(QStringLiteral("Tahoma"), 8);
  EtykietyFormat = 0;
}

void Panel::FillSectionList() {
  if (ImageList4.Count() == 0) {
    const QList<QPixmap> pictures = SectionPictures();
    // The keys count from "1", while the list of pictures counts from 0.
    for (int i = 0; i < pictures.size(); ++i) ImageList4.Add(QString::number(i + 1), pictures[i]);
  }
  if (MenuList->Count() == 0)
    for (const SectionInfo& section : Sections())
      MenuList->Add(section.caption, section.key, ImageList4.Picture(section.picture));
}

// Gives the side panes the width of the section list and shows the news frame.
void Panel::SizeSidePanes() {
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
}

void Panel::ShowFirstSection() {
  // The first section first, always: the start page, by the order of the
  // section list the program sets.
  if (MenuItem* first = MenuList->Item(1)) first->SetSelected(true);
  ShowSection(1);
  ChangeMainColors();
}

void Panel::StartChecksAfterLoad(const QDate& today) {
  if (!FreeStartFlag) RunAfterWhile.start();
  // The check goes by the settings "how" and "last" in update.ini. RunSth fires after 1 ms, which
  // means once the event loop runs again and not in the middle of the load.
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
  // Stopped before anything else: the question below waits for the user, and a timer still running
  // would ask it again every second.
  RunAfterWhile.stop();
  const QDate stored =
      StoredDate(ReadIni(QStringLiteral("waluty"), QStringLiteral("last"), QStringLiteral("update.ini")));
  // Loaded before the count is taken. An unset KursyCount hook gives 0, and without currencies
  // there is nothing to remind of.
  CallHook(PageHooks.LoadKursy);
  const int count = PageHooks.KursyCount ? PageHooks.KursyCount() : 0;
  if (count == 0) return;
  if (!CurrencyReminderDue(stored, platform::Today())) return;
  bool ask = false;
  try {
    // The reminder appears only for a firm with kursy_auto set. The date was tested first, so the
    // database is read only when a reminder is due; an error here drops the reminder without a
    // message.
    const FirmaDane firma = CzytajFirme(*CurrentDatabase);
    ask = firma.jest && firma.Pole(QStringLiteral("kursy_auto")).toBool();
  } catch (const db::Error&) {
    return;
  }
  if (!ask) return;
  // An unreadable or missing date is shown as "(brak)".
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
  // With an interval of 1 ms the timer would fire again at once if it were not stopped first.
  RunSth.stop();
  ShowUpdateWizard(this);
}

void Panel::StatusDate_Timer() {
  const QDateTime now = platform::Now();
  status[2]->setText(StatusDateText(now.date()));
  StatusDate.start(MsecsToStatusDateCheck(now));
}

// ---------------------------------------------------------------- close

void Panel::closeEvent(QCloseEvent* event) {
  // The close is never refused. After MnuChangeUser_Click the unload has already run and this call
  // returns at once.
  Form_Unload();
  event->accept();
}

// Ends the window's work in a fixed order: timers, page choices, database, pages, other windows.
// The flag is set first, so a second call, from the close event or the destructor, does nothing.
void Panel::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // Stopped before the database closes, because RunAfterWhile_Timer reads from it.
  RunAfterWhile.stop();
  RunSth.stop();
  StatusDate.stop();
  CmdLineArmed = false;

  FreeStartFlag = false;
  ListColumnSets.Clear();

  const QString folder = AppPath();
  // Both names are relative to the program folder, and a file that is not there is passed over.
  for (const QString& name : {QStringLiteral("tmp.html"), QStringLiteral("system/mobileadd.html")})
    if (QFile::exists(folder + name)) QFile::remove(folder + name);
  // An error while saving is swallowed, so that the database is still closed and the window can
  // go.
  try {
    // What the pages keep in the firm's settings, written before the
    // database closes below.
    SavePanelClose([this] {
      for (const auto& page : pages_)
        if (page) page->KeepChoices(*this);
    });
  } catch (const db::Error&) {
  } catch (const std::exception&) {
  }

  EtykietyFont.reset();
  // The pages' Unload runs after this, so it must not read or write the database; whatever a page
  // wants to store belongs in KeepChoices.
  CloseDatabase();
  for (const auto& page : pages_)
    if (page) page->Unload(*this);
  // Released only after the pages have unloaded, so they can still use the options in Unload.
  AppOptions.reset();
  while (!FlatHeaders.empty()) FlatHeaders.erase(FlatHeaders.begin());

  // Every other window of the program goes too: none of them may outlive
  // the firm's database it shows.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == this || !window->isVisible()) continue;
    // Menus are left alone, since the click that led here may come from one that is still open.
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
  // Has to come after Form_Unload, which would otherwise close the new login window together with
  // the others. The close() below unloads nothing more, so the login window stays.
  if (ShowLoginAfterPanel) ShowLoginAfterPanel();
  close();
}
