// The pages' registration, the window's one page object per place, the
// delivery of a change notice to the pages, and the frame's services the
// pages use (pageframe). Every page is installed by its subsystem; the
// window brings none of its own.
#include <QTableWidget>
#include <algorithm>

#include "controls/flexex.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/panelwidgets.h"
#include "mainwindow/sectionpage.h"
#include "shared/flatlook.h"
#include "shared/listview.h"
#include "shared/state.h"

// ---- The pages' registration ------------------------------------------------

namespace {

struct PageRegistry {
  // The pages installed, one maker for each place, with the section row its
  // page gives (read once, when it is installed): a page installed for a
  // taken place replaces its maker and row.
  std::vector<SectionPageMaker> makers;
  QList<SectionInfo> sections;
  QStringList order;
  // The section list's rows: by the order set, then in install order (a
  // page replacing one keeps its row's place).
  QList<SectionInfo> rows;

  void Add(SectionPageMaker make) {
    const SectionInfo section = make()->Section();
    for (qsizetype i = 0; i < sections.size(); ++i) {
      if (sections[i].page != section.page) continue;
      makers[size_t(i)] = std::move(make);
      sections[i] = section;
      return;
    }
    makers.push_back(std::move(make));
    sections << section;
  }
  void Refresh() {
    rows = sections;
    auto rank = [this](const SectionInfo& row) {
      const qsizetype at = order.indexOf(row.key);
      return at < 0 ? order.size() : at;
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const SectionInfo& a, const SectionInfo& b) { return rank(a) < rank(b); });
  }
};

PageRegistry& Registry() {
  static PageRegistry registry;
  return registry;
}

}  // namespace

void InstallSectionPage(SectionPageMaker make) {
  PageRegistry& registry = Registry();
  registry.Add(std::move(make));
  registry.Refresh();
}

void ResetInstalledSectionPages() {
  PageRegistry& registry = Registry();
  registry.makers.clear();
  registry.sections.clear();
  registry.Refresh();
}

void SetSectionOrder(const QStringList& keys) {
  PageRegistry& registry = Registry();
  registry.order = keys;
  registry.Refresh();
}

const QList<SectionInfo>& Sections() { return Registry().rows; }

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

void HandListKeysToToolbar(Panel& panel, ListView* list) { new ListCommandKeys(list, &panel); }

void ClearSideGrid(Panel& panel, int points, const QString& caption) {
  QTableWidget* grid = panel.FlexView->FlexObject();
  QFont font = grid->font();
  font.setPointSize(points);
  grid->setFont(font);
  if (!caption.isNull()) panel.FlexView->SetCaption(caption);
  grid->setRowCount(0);
}

void DressList(Panel& panel, ListView* list) {
  auto header = std::make_unique<cFlatHeader>();
  header->Attach(list);
  header->SetThinBorder(list, true);
  panel.FlatHeaders.push_back(std::move(header));
}

}  // namespace pageframe
