// A page the main window does not know, added through the same install as
// every page: its row in the section list, its stacked page and controls,
// its layout, toolbar keys and their rules, its menu, its status and its
// answer to a change notice, all without a line of the window changed.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "mainwindow/sectionpage.h"
#include "panel_fixture.h"

using panelfixture::PanelTest;

namespace {

// The place after the window's own.
const Page kNotes = Page(10);

// What the page was asked to do, for the test to read.
struct NotesLog {
  QStringList calls;
  QLabel* text = nullptr;
  QMenu* menu = nullptr;
};

class NotesPage final : public SectionPage {
 public:
  explicit NotesPage(NotesLog* log) : log_(log) {}
  SectionInfo Section() const override {
    return {"notatki", QStringLiteral("Notatki"), kNotes, 4, "new;edit;print", SidePane::Links};
  }
  unsigned Kinds() const override { return Change::Firm; }
  void Build(Panel& p, QWidget* page) override {
    log_->text = new QLabel(QStringLiteral("Brak notatek"), page);
    log_->text->setObjectName(QStringLiteral("NotatkiText"));
    log_->menu = p.AddSectionMenu(QStringLiteral("Notatki"));
    log_->menu->addAction(QStringLiteral("Nowa notatka"));
  }
  void Show(Panel& p, bool stale) override {
    log_->calls << QStringLiteral("Show %1").arg(stale);
    p.Toolbar_main->SetVisible(pageframe::ToolbarKeysOf(*this));
    p.SetMenuShown(log_->menu, true);
  }
  void Changed(Panel&, const ChangeNotice&) override { log_->calls << QStringLiteral("Changed"); }
  void WriteStatus(Panel& p) override {
    p.SetStatusText(kNotes, 1, QStringLiteral("Notatki: %1").arg(log_->calls.size()));
    p.SetStatusText(kNotes, 2, QString());
  }
  void WriteSidePane(Panel&) override {}
  void Resize(Panel& p, float width, float height) override {
    pageframe::KeepPlace(p, log_->text, width, height);
  }
  QMenu* Menu(const Panel&) const override { return log_->menu; }
  bool RunToolbarKey(Panel&, const QString& key) override {
    if (key != QLatin1String("new")) return false;
    log_->calls << QStringLiteral("new");
    return true;
  }
  // Its key of SetButtonsEnabled is its place plus one; nothing is selected.
  bool EnableCommands(Panel& p, const QString& key) override {
    if (key != QLatin1String("11")) return false;
    pageframe::ApplyEnableRules(
        p, {{"new;print", "", pageframe::When::Always}, {"edit", "", pageframe::When::Selected}}, false,
        false);
    return true;
  }

 private:
  NotesLog* log_;
};

class NewPageTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallSectionPage([this] { return std::make_unique<NotesPage>(&log); });
  }
  void TearDown() override {
    PanelTest::TearDown();
    ResetInstalledSectionPages();
  }
  bool ButtonShown(Panel& p, const char* key) {
    const TBNItem* item = p.Toolbar_main->ListItems()->Item(QString::fromLatin1(key));
    return item && item->Visible();
  }
  bool ButtonEnabled(Panel& p, const char* key) {
    const TBNItem* item = p.Toolbar_main->ListItems()->Item(QString::fromLatin1(key));
    return item && item->Enabled();
  }
  NotesLog log;
};

}  // namespace

TEST_F(NewPageTest, AnInstalledPageIsAWholeSectionOfTheWindow) {
  Panel& p = Open();
  // Its row, one, follows the window's own in the section list.
  ASSERT_FALSE(Sections().isEmpty());
  EXPECT_EQ(Sections().last().key, "notatki");
  EXPECT_EQ(std::count_if(Sections().begin(), Sections().end(),
                          [](const SectionInfo& row) { return row.key == "notatki"; }),
            1);
  ASSERT_EQ(p.MenuList->Count(), Sections().size());
  EXPECT_EQ(p.MenuList->Item(p.MenuList->Count())->Caption(), "Notatki");
  ASSERT_EQ(p.dane.size(), size_t(11));
  EXPECT_EQ(log.text->parentWidget(), p.dane[10]);
  EXPECT_FALSE(log.menu->menuAction()->isVisible());

  ASSERT_TRUE(panelfixture::ShowPageOf(p, kNotes));
  EXPECT_EQ(p.windowTitle(), "Notatki - Kolvane");
  EXPECT_EQ(log.calls, QStringList{"Show 1"});
  EXPECT_EQ(p.StatusText(1), "Notatki: 1");
  EXPECT_TRUE(log.menu->menuAction()->isVisible());
  // Its toolbar keys, enabled by its own rules.
  EXPECT_TRUE(ButtonShown(p, "new"));
  EXPECT_TRUE(ButtonShown(p, "edit"));
  EXPECT_FALSE(ButtonShown(p, "del"));
  EXPECT_TRUE(ButtonEnabled(p, "new"));
  EXPECT_FALSE(ButtonEnabled(p, "edit"));
  // Its controls fill its page.
  EXPECT_EQ(log.text->size(), p.dane[10]->size());
  EXPECT_GT(log.text->width(), 0);

  p.RunToolbarCommand(QStringLiteral("new"));
  p.RunToolbarCommand(QStringLiteral("edit"));  // not the page's: nothing runs
  EXPECT_EQ(log.calls, (QStringList{"Show 1", "new"}));

  // A notice of its kinds while shown: its answer, then its status.
  ChangeNotice firm;
  firm.kinds = Change::Firm;
  SendChangeNotice(firm);
  EXPECT_EQ(log.calls.last(), "Changed");
  EXPECT_EQ(p.StatusText(1), "Notatki: 3");

  // Another section takes its menu out; a notice while hidden leaves it
  // stale, and it reloads at its next show.
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Start));
  EXPECT_FALSE(log.menu->menuAction()->isVisible());
  EXPECT_EQ(p.StatusText(1), QString());
  SendChangeNotice(firm);
  EXPECT_EQ(log.calls.last(), "Changed");
  EXPECT_EQ(log.calls.size(), 3);
  ASSERT_TRUE(panelfixture::ShowPageOf(p, kNotes));
  EXPECT_EQ(log.calls.last(), "Show 1");
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Start));
  ASSERT_TRUE(panelfixture::ShowPageOf(p, kNotes));
  EXPECT_EQ(log.calls.last(), "Show 0");
}

// A page installed for a place that is taken replaces the page of that
// place, in that page's row of the section list.
TEST_F(NewPageTest, APageOfATakenPlaceReplacesThatPage) {
  class Other final : public SectionPage {
   public:
    Other(const char* key, Page place, NotesLog* log) : key_(key), place_(place), log_(log) {}
    SectionInfo Section() const override {
      return {QString::fromLatin1(key_), QString::fromLatin1(key_), place_, 12, QString(), SidePane::Links};
    }
    unsigned Kinds() const override { return Change::Firm; }
    void Show(Panel&, bool) override { log_->calls << QStringLiteral("Show ") + QString::fromLatin1(key_); }
    void Changed(Panel&, const ChangeNotice&) override {}
    void WriteStatus(Panel& p) override { p.SetStatusText(place_, 1, QString::fromLatin1(key_)); }
    void WriteSidePane(Panel&) override {}

   private:
    const char* key_;
    Page place_;
    NotesLog* log_;
  };
  NotesLog other;
  const qsizetype before = Sections().size();
  // The notes' place holds the notes page (installed by the fixture); a
  // page after it, then one more for the notes' place.
  InstallSectionPage([&other] { return std::make_unique<Other>("po", Page(11), &other); });
  InstallSectionPage([&other] { return std::make_unique<Other>("zamiast", kNotes, &other); });
  Panel& p = Open();
  ASSERT_EQ(Sections().size(), before + 1);
  EXPECT_EQ(Sections()[before - 1].key, "zamiast");
  EXPECT_EQ(Sections()[before].key, "po");
  ASSERT_TRUE(panelfixture::ShowPageOf(p, kNotes));
  EXPECT_EQ(other.calls, QStringList{"Show zamiast"});
  EXPECT_TRUE(log.calls.isEmpty());
  EXPECT_EQ(p.StatusText(1), "zamiast");
}
