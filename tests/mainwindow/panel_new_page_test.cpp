// A page the main window does not know, added through the same install as
// every page: its row in the section list, its stacked page and controls,
// its layout, toolbar keys and their rules, its menu, its status and its
// answer to a change notice, all without a line of the window changed.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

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
  // Its row follows the window's own in the section list.
  ASSERT_EQ(Sections().size(), 9);
  EXPECT_EQ(Sections().last().key, "notatki");
  EXPECT_EQ(p.MenuList->Count(), 9);
  EXPECT_EQ(p.MenuList->Item(9)->Caption(), "Notatki");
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
  EXPECT_EQ(p.StatusText(1), "Witaj w Kolvane");
  SendChangeNotice(firm);
  EXPECT_EQ(log.calls.last(), "Changed");
  EXPECT_EQ(log.calls.size(), 3);
  ASSERT_TRUE(panelfixture::ShowPageOf(p, kNotes));
  EXPECT_EQ(log.calls.last(), "Show 1");
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Start));
  ASSERT_TRUE(panelfixture::ShowPageOf(p, kNotes));
  EXPECT_EQ(log.calls.last(), "Show 0");
}

// A page installed for a place the window has replaces the window's own.
TEST_F(NewPageTest, APageOfATakenPlaceReplacesThatPage) {
  NotesLog other;
  class Replacing final : public SectionPage {
   public:
    explicit Replacing(NotesLog* log) : log_(log) {}
    SectionInfo Section() const override {
      return {"poczta", QStringLiteral("Poczta"), Page::Poczta, 12, QString(), SidePane::Tree};
    }
    unsigned Kinds() const override { return Change::Post; }
    void Show(Panel&, bool) override { log_->calls << QStringLiteral("Show"); }
    void Changed(Panel&, const ChangeNotice&) override {}
    void WriteStatus(Panel& p) override { p.SetStatusText(Page::Poczta, 1, QStringLiteral("inna poczta")); }
    void WriteSidePane(Panel&) override {}

   private:
    NotesLog* log_;
  };
  InstallSectionPage([&other] { return std::make_unique<Replacing>(&other); });
  Panel& p = Open();
  EXPECT_EQ(Sections().size(), 9);
  EXPECT_EQ(Sections()[7].key, "poczta");
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Poczta));
  EXPECT_EQ(other.calls, QStringList{"Show"});
  EXPECT_EQ(p.StatusText(1), "inna poczta");
}
