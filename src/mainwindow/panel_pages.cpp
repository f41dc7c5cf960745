// The nine section pages the main window brings itself: what each does when
// it becomes the shown page, which change notices leave it stale, how it
// writes the shared status bar and side pane from its own state, how it
// fits its controls to its page, which toolbar keys it runs and when its
// commands are enabled. The pages' own routines are reached through their
// hooks (pagehooks.h). The pages' registration is here too.
#include <QMenu>
#include <QPoint>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>

#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/szukaj.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "mainwindow/sectionpage.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"

using pageframe::EnableRule;
using pageframe::When;

namespace {

void Run(Panel& p, const char* name) { RunPageCommand(p, QString::fromLatin1(name)); }

// A page's toolbar keys that run a command by name: true when `key` is one.
struct KeyCommand {
  const char* key;
  const char* command;
};
bool RunKeyCommand(Panel& p, const QString& key, std::initializer_list<KeyCommand> routes) {
  for (const KeyCommand& route : routes) {
    if (key != QLatin1String(route.key)) continue;
    Run(p, route.command);
    return true;
  }
  return false;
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

// The search key of a register page: the record found in the register's
// search window, gone to on the page.
void SearchAndGo(Panel& p, const char* table, const char* field, const char* kategoria,
                 const std::function<void(Panel&, qint64)>& goTo) {
  const QString found =
      SzukajShow(QString::fromLatin1(table), QString::fromLatin1(field), QString::fromUtf8(kategoria));
  if (found.isEmpty()) return;
  CallHook(goTo, p, found.toLongLong());
}

// The state the rules of a list page read: a selected row and any rows.
struct ListState {
  bool selected = false;
  bool rows = false;
};
ListState StateOf(const ListView* list) {
  const ListItem* row = list->SelectedItem();
  return {row != nullptr && row->Index() > 0, list->Count() > 0};
}


class InvoicesPage final : public SectionPage {
 public:
  SectionInfo Section() const override {
    return {"faktury",
            QStringLiteral("Faktury VAT"),
            Page::Faktury,
            1,
            "new;edit;del;print;raporty;szablony;search",
            SidePane::Flex};
  }
  unsigned Kinds() const override { return Change::Invoices | Change::Payments; }
  void Show(Panel& p, bool stale) override {
    p.Toolbar_main->SetVisible(pageframe::ToolbarKeysOf(*this));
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
  void Resize(Panel& p, float width, float height) override {
    using namespace pageframe;
    KeepPlace(p, p.Faktury_Lista, width, height - TopOf(p.Faktury_Lista));
    KeepPlace(p, p.FakturyTitle, width, HeightOf(p.FakturyTitle));
  }
  QMenu* Menu(const Panel& p) const override { return p.FakturyMnu; }
  // The window's room test was drawn for this page's title bar.
  float RoomTitleHeight(const Panel& p) const override { return pageframe::HeightOf(p.FakturyTitle); }
  bool RunToolbarKey(Panel& p, const QString& key) override {
    if (key == QLatin1String("new")) {
      CallHook(PageHooks.Faktury_New, p);
    } else if (key == QLatin1String("search")) {
      SearchAndGo(p, "faktury", "numer", "faktury", PageHooks.Faktury_GoTo);
    } else {
      return RunKeyCommand(
          p, key, {{"edit", "FakturyMnuEdit"}, {"del", "FakturyMnuDel"}, {"print", "FakturyMnuDrukuj"}});
    }
    return true;
  }
  bool RunSharedKey(Panel& p, const QString& key) override {
    if (key == QLatin1String("szablony")) {
      Run(p, "Faktury_szablony");
    } else if (key == QLatin1String("raporty")) {
      const float left =
          p.Toolbar_main->GetLeftPosition(QStringLiteral("raporty")) + p.Toolbar_main->GetItemWidth();
      const QPoint at = p.Toolbar_main->mapToGlobal(QPoint(int(left), p.Toolbar_main->height() - 10));
      ShowPopupMenu(*p.mnuFakturyRaporty, at);
    } else {
      return false;
    }
    return true;
  }
  bool EnableCommands(Panel& p, const QString& key) override {
    if (key != QLatin1String("2")) return false;
    const ListState state = StateOf(p.Faktury_Lista);
    pageframe::ApplyEnableRules(
        p,
        {{"new;szablony;raporty", "", When::Always},
         {"edit;del;print",
          "FakturyMnuNewLikeThis;FakturyMnuSzablon;FakturyMnuKorekta;FakturyMnuEdit;FakturyMnuDel;"
          "FakturyMnuDrukuj;FakturyMnuEtykiety",
          When::Selected}},
        state.selected, state.rows);
    if (p.FakturyRodzajCheck[1]->isChecked()) {
      p.EnableEntry(QStringLiteral("FakturyMnuWezwanie"), false);
      p.EnableEntry(QStringLiteral("FakturyMnuNota"), false);
    } else if (state.selected) {
      const bool paid = GetItemText(p.Faktury_Lista, p.Faktury_Lista->SelectedItem(),
                                    QStringLiteral("zaplacono")) == QLatin1String("100%");
      p.EnableEntry(QStringLiteral("FakturyMnuWezwanie"), !paid);
      p.EnableEntry(QStringLiteral("FakturyMnuNota"), paid);
    }
    return true;
  }
};

}  // namespace

// ---- The pages' registration ------------------------------------------------

namespace {

struct PageRegistry {
  // The window's own pages first, then those installed, one maker for each
  // place: a page installed for a taken place replaces its maker.
  std::vector<SectionPageMaker> makers;
  std::vector<Page> places;
  // The window's own makers as first made (the tests' undo returns to them).
  std::vector<SectionPageMaker> ownMakers;
  std::vector<Page> ownPlaces;
  QStringList order;
  // The section list's rows: by the order set, then in install order (a
  // page replacing one keeps its row's place).
  QList<SectionInfo> rows;

  void Add(SectionPageMaker make) {
    const Page place = make()->Place();
    auto taken = std::find(places.begin(), places.end(), place);
    if (taken != places.end()) {
      makers[size_t(taken - places.begin())] = std::move(make);
      return;
    }
    makers.push_back(std::move(make));
    places.push_back(place);
  }
  void Refresh() {
    rows.clear();
    for (const SectionPageMaker& make : makers) rows << make()->Section();
    auto rank = [this](const SectionInfo& row) {
      const qsizetype at = order.indexOf(row.key);
      return at < 0 ? order.size() : at;
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const SectionInfo& a, const SectionInfo& b) { return rank(a) < rank(b); });
  }
};

template <typename T>
SectionPageMaker MakerOf() {
  return [] { return std::make_unique<T>(); };
}

PageRegistry& Registry() {
  static PageRegistry registry = [] {
    PageRegistry r;
    // In the order of the section list.
    for (SectionPageMaker make :
         {
             MakerOf<InvoicesPage>(),
         })
      r.Add(std::move(make));
    r.ownMakers = r.makers;
    r.ownPlaces = r.places;
    r.Refresh();
    return r;
  }();
  return registry;
}

}  // namespace

void InstallSectionPage(SectionPageMaker make) {
  PageRegistry& registry = Registry();
  registry.Add(std::move(make));
  registry.Refresh();
}

void ResetInstalledSectionPages() {
  // The own pages' makers that pages installed for their places replaced
  // are the own ones again.
  PageRegistry& registry = Registry();
  registry.makers = registry.ownMakers;
  registry.places = registry.ownPlaces;
  registry.Refresh();
}

void SetSectionOrder(const QStringList& keys) {
  PageRegistry& registry = Registry();
  registry.order = keys;
  registry.Refresh();
}

const QList<SectionInfo>& Sections() { return Registry().rows; }

Page PageOfSection(const QString& key) {
  for (const SectionInfo& section : Sections())
    if (section.key == key) return section.page;
  return Page::Start;
}

std::vector<std::unique_ptr<SectionPage>> Panel::MakeSectionPages() {
  std::vector<std::unique_ptr<SectionPage>> pages;
  pages.resize(size_t(kOwnPlaces));
  for (const SectionPageMaker& make : Registry().makers) {
    std::unique_ptr<SectionPage> page = make();
    const size_t place = size_t(page->Place());
    if (place >= pages.size()) pages.resize(place + 1);
    pages[place] = std::move(page);
  }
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

// ---- Services of the frame --------------------------------------------------

namespace pageframe {

double TwipsX() { return ScreenTwipsPerPixelX > 0 ? ScreenTwipsPerPixelX : 15; }
double TwipsY() { return ScreenTwipsPerPixelY > 0 ? ScreenTwipsPerPixelY : 15; }
float LeftOf(const QWidget* w) { return float(w->x() * TwipsX()); }
float TopOf(const QWidget* w) { return float(w->y() * TwipsY()); }
float WidthOf(const QWidget* w) { return float(w->width() * TwipsX()); }
float HeightOf(const QWidget* w) { return float(w->height() * TwipsY()); }

void SetShown(QWidget* widget, bool shown) {
  if (widget->isHidden() == shown) widget->setVisible(shown);
}

void KeepPlace(Panel& panel, QWidget* widget, float width, float height) {
  panel.PlaceTwips(widget, LeftOf(widget), TopOf(widget), width, height);
}

namespace {
QStringList Names(const char* joined) {
  return QString::fromLatin1(joined).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}
}  // namespace

void ApplyEnableRules(Panel& panel, std::initializer_list<EnableRule> rules, bool selected, bool rows,
                      bool inFolder) {
  for (const EnableRule& rule : rules) {
    bool enabled = true;
    switch (rule.when) {
      case When::Always:
        break;
      case When::Selected:
        enabled = selected;
        break;
      case When::Rows:
        enabled = rows;
        break;
      case When::InFolder:
        enabled = selected && inFolder;
        break;
    }
    for (const QString& button : Names(rule.buttons)) panel.EnableButton(button, enabled);
    for (const QString& entry : Names(rule.entries)) panel.EnableEntry(entry, enabled);
  }
}

QString ToolbarKeysOf(const SectionPage& page) { return page.Section().toolbarKeys; }

}  // namespace pageframe
