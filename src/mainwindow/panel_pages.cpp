// The nine section pages as the main window drives them: what each does when
// it becomes the shown page, which change notices leave it stale, and how it
// writes the shared status bar and side pane from its own state. The pages'
// own routines are reached through their hooks (pagehooks.h).
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>

#include "controls/dluznicylist.h"
#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/toolbarn.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "mainwindow/sectionpage.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarzlist2.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"

namespace {

QString ToolbarKeysOf(Page page) {
  for (const SectionInfo& section : Sections())
    if (PageOfSection(section.key) == page) return section.toolbarKeys;
  return {};
}

// The side grid emptied in the page's font size, with its caption.
void ClearSideGrid(Panel& p, int points, const QString& caption = {}) {
  QTableWidget* grid = p.FlexView->FlexObject();
  QFont font = grid->font();
  font.setPointSize(points);
  grid->setFont(font);
  if (!caption.isNull()) p.FlexView->SetCaption(caption);
  grid->setRowCount(0);
}

class StartPage final : public SectionPage {
 public:
  Page Place() const override { return Page::Start; }
  // The firm's blocks, the plans and the invoice counts: no contractor and
  // no goods.
  unsigned Kinds() const override { return Change::Invoices | Change::Plans | Change::Firm; }
  void Show(Panel& p, bool stale) override {
    if (stale) p.MainInfo_Text(QStringLiteral("all"));
    p.Toolbar_main->SetVisible(QStringLiteral("options"));
  }
  void Changed(Panel& p, const ChangeNotice&) override { p.MainInfo_Text(QStringLiteral("all")); }
  void WriteStatus(Panel& p) override {
    p.SetStatusText(Page::Start, 1, QStringLiteral("Witaj w Kolvane"));
    p.SetStatusText(Page::Start, 2, QString());
  }
  void WriteSidePane(Panel&) override {}
};

class InvoicesPage final : public SectionPage {
 public:
  Page Place() const override { return Page::Faktury; }
  unsigned Kinds() const override { return Change::Invoices | Change::Payments; }
  void Show(Panel& p, bool stale) override {
    p.Toolbar_main->SetVisible(ToolbarKeysOf(Page::Faktury));
    if (stale) p.Faktury_Get();
    p.SetMenuShown(p.FakturyMnu, true);
  }
  void Changed(Panel& p, const ChangeNotice& notice) override {
    if (PageHooks.Faktury_Changed)
      PageHooks.Faktury_Changed(p, notice);
    else if (!notice.Applied(p.Faktury_Lista))
      p.Faktury_Get();
  }
  void WriteStatus(Panel& p) override { CallHook(PageHooks.Faktury_SetStatus, p); }
  void WriteSidePane(Panel& p) override {
    ClearSideGrid(p, 7);
    CallHook(PageHooks.Faktury_ShowPreview, p);
  }
};

class OrdersPage final : public SectionPage {
 public:
  Page Place() const override { return Page::Zamowienia; }
  unsigned Kinds() const override { return Change::Orders; }
  void Show(Panel& p, bool stale) override {
    p.Toolbar_main->SetVisible(ToolbarKeysOf(Page::Zamowienia));
    if (stale) p.Zamowienia_SetRodzaj(Kind(p));
  }
  void Changed(Panel& p, const ChangeNotice& notice) override {
    if (notice.Applied(p.ZleceniaList)) return;
    if (PageHooks.Zamowienia_Changed) {
      PageHooks.Zamowienia_Changed(p, notice);
      return;
    }
    switch (Kind(p)) {
      case 0:
        CallHook(PageHooks.ZleceniaGet, p);
        break;
      case 1:
        CallHook(PageHooks.ZestawieniaGet, p);
        break;
      default:
        CallHook(PageHooks.ZamowieniaGet, p);
        break;
    }
  }
  void WriteStatus(Panel& p) override { CallHook(PageHooks.Zlecenia_SetStatus, p); }
  void WriteSidePane(Panel& p) override {
    ClearSideGrid(p, 8, QStringLiteral("Kolvane Mobile"));
    CallHook(PageHooks.Mobile_ShowMenu, p);
  }

 private:
  static int Kind(const Panel& p) {
    return p.ZamowieniaRodzaj[0]->isChecked() ? 0 : p.ZamowieniaRodzaj[1]->isChecked() ? 1 : 2;
  }
};

class SchedulerPage final : public SectionPage {
 public:
  Page Place() const override { return Page::Terminarz; }
  unsigned Kinds() const override { return Change::Plans; }
  // The first show opens on today; later shows keep the day the user chose
  // and read it again when plans were saved elsewhere meanwhile (a
  // contractor's event, an invoice).
  void Show(Panel& p, bool stale) override {
    p.Toolbar_main->SetVisible(ToolbarKeysOf(Page::Terminarz));
    p.SetMenuShown(p.TerminarzMnu, true);
    if (!p.TerminarzShown)
      CallHook(PageHooks.TerminarzList_Refresh, p, QDate::currentDate());
    else if (stale)
      Reload(p);
    p.TerminarzShown = true;
  }
  // The page's own commands and windows draw their change in the planner
  // and the marks themselves; plans named by the notice are written alone.
  void Changed(Panel& p, const ChangeNotice& notice) override {
    if (notice.Applied(p.TerminarzList)) return;
    const QList<qint64> ids = notice.Ids(Change::Plans);
    if (notice.RowsOnly(Change::Plans) && !ids.isEmpty() && PageHooks.Terminarz_WritePlans)
      PageHooks.Terminarz_WritePlans(p, ids);
    else
      Reload(p);
  }
  void WriteStatus(Panel& p) override { CallHook(PageHooks.Terminarz_SetStatus, p); }
  // The preview follows the planner's selection.
  void WriteSidePane(Panel&) override {}

 private:
  // The planner on the calendar's day and the marks of the shown months.
  static void Reload(Panel& p) {
    CallHook(PageHooks.TerminarzList_Refresh, p, p.TerminarzMiniCalendar->value());
    p.TerminarzMiniCalendar->RaisePositionChange();
  }
};

class ContractorsPage final : public SectionPage {
 public:
  Page Place() const override { return Page::Kontrahenci; }
  unsigned Kinds() const override { return Change::Contractors; }
  // The list is loaded again when it is stale, in the folder shown before;
  // a contractor saved while it is shown has its row written in place (a
  // new one added and selected).
  void Show(Panel& p, bool stale) override {
    p.Toolbar_main->SetVisible(ToolbarKeysOf(Page::Kontrahenci));
    p.SetMenuShown(p.KontrahenciMnu, true);
    p.LoadedNodeIndex = -1;
    p.Kontrahenci_GetKat(stale);
  }
  void Changed(Panel& p, const ChangeNotice& notice) override {
    if (notice.Applied(p.Kontrahenci_Lista)) return;
    if (notice.RowsOnly(Change::Contractors) && p.KontrahenciNodeIndex > 0) {
      p.Kontrahenci_WriteRows(notice.Ids(Change::Contractors));
      return;
    }
    p.LoadedNodeIndex = -1;
    p.Kontrahenci_GetKat(true);
  }
  void WriteStatus(Panel& p) override { CallHook(PageHooks.Kontrahenci_SetStatus, p); }
  void WriteSidePane(Panel&) override {}
};

class DebtorsPage final : public SectionPage {
 public:
  Page Place() const override { return Page::Dluznicy; }
  // Firm: the debts are summed from the invoices' lines by the summation
  // mode of the settings, so a new mode changes them with no invoice written.
  // Contractors: a card shows its contractor's name and town.
  unsigned Kinds() const override {
    return Change::Invoices | Change::Debtors | Change::Contractors | Change::Firm;
  }
  void Show(Panel& p, bool stale) override {
    p.Toolbar_main->SetVisible(ToolbarKeysOf(Page::Dluznicy));
    if (stale) {
      p.DluznicyRodzaj->setCurrentIndex(0);
      CallHook(PageHooks.Dluznicy_SetRodzaj, p);
    }
    p.SetMenuShown(p.DluznicyMnu, true);
  }
  void Changed(Panel& p, const ChangeNotice&) override { CallHook(PageHooks.Dluznicy_SetRodzaj, p); }
  void WriteStatus(Panel& p) override { CallHook(PageHooks.Dluznicy_SetStatus, p); }
  void WriteSidePane(Panel& p) override {
    ClearSideGrid(p, 7, QStringLiteral("Dane dłużników"));
    CallHook(PageHooks.Dluznicy_ShowDetail, p);
  }
};

class GoodsPage final : public SectionPage {
 public:
  Page Place() const override { return Page::Towar; }
  unsigned Kinds() const override { return Change::Goods; }
  // A stale list is loaded again, in the folder shown before.
  void Show(Panel& p, bool stale) override {
    p.Toolbar_main->SetVisible(ToolbarKeysOf(Page::Towar));
    p.SetMenuShown(p.TowarMnu, true);
    p.LoadedNodeIndex = -1;
    p.Towar_GetKat(stale);
  }
  // Shown, the page writes the rows of the goods saved, or loads its
  // folder again.
  void Changed(Panel& p, const ChangeNotice& notice) override {
    if (notice.Applied(p.Towar_Lista)) return;
    if (notice.RowsOnly(Change::Goods) && p.TowarNodeIndex > 0) {
      p.Towar_WriteRows(notice.Ids(Change::Goods));
      return;
    }
    p.LoadedNodeIndex = -1;
    p.Towar_GetKat(true);
  }
  void WriteStatus(Panel& p) override { CallHook(PageHooks.Towar_SetStatus, p); }
  void WriteSidePane(Panel&) override {}
};

class CashPage final : public SectionPage {
 public:
  Page Place() const override { return Page::Kasa; }
  unsigned Kinds() const override { return Change::Cash; }
  void Show(Panel& p, bool stale) override {
    if (PageHooks.Kasa_GetKat) {
      PageHooks.Kasa_GetKat(p, stale);
    } else {
      // Until the cash desk is there, its tree is empty, which shows no keys.
      p.KatMain->Nodes().Clear();
      p.LoadedNodeIndex = -1;
      p.Toolbar_main->SetVisible(QString());
    }
  }
  void Changed(Panel& p, const ChangeNotice& notice) override { CallHook(PageHooks.Kasa_Changed, p, notice); }
  // The cash tree's node click writes the status of the node it loads.
  void WriteStatus(Panel&) override {}
  void WriteSidePane(Panel&) override {}
};

class PostPage final : public SectionPage {
 public:
  Page Place() const override { return Page::Poczta; }
  unsigned Kinds() const override { return Change::Post; }
  void Show(Panel& p, bool) override {
    p.LoadedNodeIndex = -1;
    p.Poczta_BuildTree();
  }
  // The dispatch books' rows follow the books saved; the labels are the
  // page's own work.
  void Changed(Panel& p, const ChangeNotice& notice) override {
    const bool books = p.dane_poczta[1] && !p.dane_poczta[1]->isHidden();
    if (notice.Applied(p.ListyList) || !books) return;
    const lvColData* binder = ListColumnSets.Find(p.ListyList->Tag);
    const QList<qint64> ids = notice.Ids(Change::Post);
    if (!binder || ids.isEmpty()) return;
    if (!binder->WriteRows(p.ListyList, ids, QString(), {}, QStringLiteral("paper")).isEmpty())
      p.SetButtonsEnabled(QStringLiteral("poczta_potw"));
  }
  // The count of the list the post page shows: labels or dispatch books.
  void WriteStatus(Panel& p) override {
    const bool books = p.dane_poczta[1] && !p.dane_poczta[1]->isHidden();
    ListView* list = books ? p.ListyList : p.EtykietyListItems;
    p.SetStatusText(Page::Poczta, 1, QStringLiteral("Elementy: ") + QString::number(list->Count()));
    p.SetStatusText(Page::Poczta, 2, QString());
  }
  void WriteSidePane(Panel&) override {}
};

}  // namespace

std::array<std::unique_ptr<SectionPage>, 10> Panel::MakeSectionPages() {
  std::array<std::unique_ptr<SectionPage>, 10> pages;
  auto put = [&pages](std::unique_ptr<SectionPage> page) {
    const size_t place = size_t(page->Place());
    pages[place] = std::move(page);
  };
  put(std::make_unique<StartPage>());
  put(std::make_unique<InvoicesPage>());
  put(std::make_unique<OrdersPage>());
  put(std::make_unique<SchedulerPage>());
  put(std::make_unique<ContractorsPage>());
  put(std::make_unique<DebtorsPage>());
  put(std::make_unique<GoodsPage>());
  put(std::make_unique<CashPage>());
  put(std::make_unique<PostPage>());
  return pages;
}

SectionPage* Panel::SectionPageOf(Page page) const {
  const size_t place = size_t(page);
  return place < pages_.size() ? pages_[place].get() : nullptr;
}

void Panel::PageStateChanged(Page page) {
  SectionPage* shown = SectionPageOf(page);
  if (!shown || !PageShown(page)) return;
  shown->WriteStatus(*this);
}

void Panel::OnChanged(const ChangeNotice& notice) {
  if (!loaded_ || unloaded_) return;
  // The folders kept for the trees of a table written are read again.
  for (auto it = notice.rows.keyBegin(); it != notice.rows.keyEnd(); ++it) folderRows_.remove(*it);
  for (const auto& page : pages_) {
    if (!page || (page->Kinds() & notice.kinds) == 0) continue;
    const Page place = page->Place();
    if (!PageShown(place)) {
      stale_[size_t(place)] = true;
      continue;
    }
    page->Changed(*this, notice);
    page->WriteStatus(*this);
    page->WriteSidePane(*this);
  }
}
