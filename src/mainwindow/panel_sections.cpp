// The section switch of the main window and the side pane it shows.
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "controls/dluznicylist.h"
#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/toolbarn.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "scheduler/terminarzpreview.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/state.h"

void Panel::ShowSection(int index) {
  MenuItem* item = MenuList->Item(index);
  const QString key = item ? item->Key() : QString();
  const QString caption = item ? item->Caption() : QString();
  const int page = int(PageOfSection(key));
  SidePane pane = SidePane::Links;
  for (const SectionInfo& section : Sections())
    if (section.key == key) pane = section.pane;

  if (dane[size_t(page)]->isHidden()) {
    setWindowTitle(caption + QStringLiteral(" - ") + AppTitle());
    Toolbar_main->SetTitle(caption);
    Toolbar_main->PaintElements();
    for (QWidget* other : dane)
      if (!other->isHidden()) other->hide();
    CurrentPage = page;
    if (PageWidth > 0) {
      PlaceTwips(dane[size_t(page)], PageLeft, PageTop, PageWidth, PageHeight);
    }
    dane[size_t(page)]->show();
    for (QMenu* menu : {FakturyMnu, TerminarzMnu, KontrahenciMnu, TowarMnu, KasaMnu, DluznicyMnu})
      SetMenuShown(menu, false);
    // The page's own routines report their errors; the switch goes on, so
    // the page, its buttons and its side pane are switched all the same.
    RunGuarded([&] { SectionWork(key, caption); });
    SetButtonsEnabled(page + 1);
  }

  ShowSidePane(int(pane));
  if (pane == SidePane::Tree) KatMain->SetCaptionName(caption);
  const bool post = key == QLatin1String("poczta");
  KatMain->SetButtonsVisible(!post);
  KatMain->SetLabelEdit(post ? 1 : 0);
}

void Panel::SectionWork(const QString& key, const QString& caption) {
  Q_UNUSED(caption);
  QString toolbarKeys;
  for (const SectionInfo& section : Sections())
    if (section.key == key) toolbarKeys = section.toolbarKeys;
  QTableWidget* grid = FlexView->FlexObject();
  auto gridFont = [grid](int points) {
    QFont font = grid->font();
    font.setPointSize(points);
    grid->setFont(font);
  };

  if (key == QLatin1String("start") || key.isEmpty()) {
    if (Faktury_changed) {
      CallHook(PageHooks.Dluznicy_SetRodzaj, *this);
      Faktury_changed = false;
    }
    SetStatusText(1, QStringLiteral("Witaj w Kolvane"));
    SetStatusText(2, QString());
    if (MainInfo_changed) {
      MainInfo_Text(QStringLiteral("all"));
      MainInfo_changed = false;
    }
    Toolbar_main->SetVisible(QStringLiteral("options"));
  } else if (key == QLatin1String("faktury")) {
    Toolbar_main->SetVisible(toolbarKeys);
    if (Faktury_Lista->Count() == 0 || Faktury_List_changed) Faktury_Get();
    SetMenuShown(FakturyMnu, true);
    CallHook(PageHooks.Faktury_SetStatus, *this);
    gridFont(7);
    grid->setRowCount(0);
    CallHook(PageHooks.Faktury_ShowPreview, *this);
  } else if (key == QLatin1String("zamowienia")) {
    Toolbar_main->SetVisible(toolbarKeys);
    if (ZleceniaList->Count() == 0) {
      const int kind = ZamowieniaRodzaj[0]->isChecked() ? 0 : ZamowieniaRodzaj[1]->isChecked() ? 1 : 2;
      Zamowienia_SetRodzaj(kind);
    }
    CallHook(PageHooks.Zlecenia_SetStatus, *this);
    gridFont(8);
    FlexView->SetCaption(QStringLiteral("Kolvane Mobile"));
    grid->setRowCount(0);
    CallHook(PageHooks.Mobile_ShowMenu, *this);
  } else if (key == QLatin1String("terminarz")) {
    Toolbar_main->SetVisible(toolbarKeys);
    SetMenuShown(TerminarzMnu, true);
    if (!TerminarzShown) CallHook(PageHooks.TerminarzList_Refresh, *this, QDate::currentDate());
    CallHook(PageHooks.Terminarz_SetStatus, *this);
    TerminarzShown = true;
  } else if (key == QLatin1String("kontr")) {
    Toolbar_main->SetVisible(toolbarKeys);
    SetMenuShown(KontrahenciMnu, true);
    LoadedNodeIndex = -1;
    Kontrahenci_GetKat(Kontrahenci_Lista->Count() == 0);
    CallHook(PageHooks.Kontrahenci_SetStatus, *this);
  } else if (key == QLatin1String("dluznicy")) {
    Toolbar_main->SetVisible(toolbarKeys);
    if (Faktury_changed) {
      // When the list is loaded afresh below anyway, loading it here first
      // would only be thrown away.
      if (DluznicyList->Count() != 0 && !DluznicyChanged) CallHook(PageHooks.Dluznicy_SetRodzaj, *this);
      Faktury_changed = false;
    }
    if (DluznicyList->Count() == 0 || DluznicyChanged) {
      DluznicyRodzaj->setCurrentIndex(0);
      CallHook(PageHooks.Dluznicy_SetRodzaj, *this);
      DluznicyChanged = false;
    } else {
      CallHook(PageHooks.Dluznicy_SetStatus, *this);
    }
    SetMenuShown(DluznicyMnu, true);
    gridFont(7);
    FlexView->SetCaption(QStringLiteral("Dane dłużników"));
    grid->setRowCount(0);
    CallHook(PageHooks.Dluznicy_ShowDetail, *this);
  } else if (key == QLatin1String("towar")) {
    Toolbar_main->SetVisible(toolbarKeys);
    SetMenuShown(TowarMnu, true);
    LoadedNodeIndex = -1;
    Towar_GetKat(Towar_Lista->Count() == 0);
    CallHook(PageHooks.Towar_SetStatus, *this);
  } else if (key == QLatin1String("kasa")) {
    if (PageHooks.Kasa_GetKat) {
      PageHooks.Kasa_GetKat(*this, KasaList->Count() == 0);
    } else {
      // Until the cash desk is there, its tree is empty, which shows no keys.
      KatMain->Nodes().Clear();
      LoadedNodeIndex = -1;
      Toolbar_main->SetVisible(QString());
    }
  } else if (key == QLatin1String("poczta")) {
    LoadedNodeIndex = -1;
    Poczta_BuildTree();
  }
}

void Panel::Poczta_BuildTree() {
  KatNodes& nodes = KatMain->Nodes();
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
    KatMain->Kats->scrollToItem(towar);
  }
  QTreeWidgetItem* node = nodes.Item(PocztaNodeIndex);
  if (!node) return;
  KatMain->SetSelectedItem(node);
  KatMain_NodeClick(node);
}

void Panel::ShowSidePane(int pane) {
  const SidePane shown = SidePane(pane);
  auto set = [](QWidget* widget, bool visible) {
    if (widget->isHidden() == visible) widget->setVisible(visible);
  };
  set(KatMain, shown == SidePane::Tree);
  set(LinksList, shown == SidePane::Links);
  set(FlexView, shown == SidePane::Flex);
  set(TerminarzPrev, shown == SidePane::Preview);
}

void Panel::MenuList_HeightChanged() { Form_Resize(); }

void Panel::Faktury_Get() { CallHook(PageHooks.Faktury_Get, *this); }

bool Panel::TerminarzOpenPlan(qint64 id, bool readOnly) {
  return PageHooks.TerminarzOpenPlan && PageHooks.TerminarzOpenPlan(*this, id, readOnly);
}

void Panel::ZleceniaGet() { CallHook(PageHooks.ZleceniaGet, *this); }
void Panel::ZestawieniaGet() { CallHook(PageHooks.ZestawieniaGet, *this); }
void Panel::ZamowieniaGet() { CallHook(PageHooks.ZamowieniaGet, *this); }
void Panel::OpenZestawienie(const QString& id) { CallHook(PageHooks.OpenZestawienie, *this, id); }
void Panel::DelZestawienie(const QString& id) { CallHook(PageHooks.DelZestawienie, *this, id); }

void Panel::KasaRaport_Refresh() { CallHook(PageHooks.KasaRaport_Refresh, *this); }

void Panel::Toolbar_main_ButtonClick(const QString& key) { RunToolbarCommand(key); }
