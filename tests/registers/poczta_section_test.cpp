// The post section as the main window shows it once its install has put it
// there: its row and fixed tree, the sub-page and toolbar keys of the chosen
// node, what each key runs, the labels' delete, the sub-pages' layout, the
// lists' flat headers from the load to the close, and a picture of both
// sub-pages for a person to look at.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidgetItem>

#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/sectionpage.h"
#include "platform/msgbox.h"
#include "registers/poczta.h"
#include "registers/poczta_section.h"
#include "reports/report_fixture.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "support/testsupport.h"

namespace {

class PostSectionTest : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallPoczta();
  }
  void TearDown() override {
    PanelTest::TearDown();
    ResetInstalledSectionPages();
  }

  // The window loaded with the post section shown.
  Panel& OpenPost(int width = 1024, int height = 720) {
    Panel& p = Open(width, height);
    EXPECT_TRUE(panelfixture::ShowPageOf(p, Page::Poczta));
    return p;
  }
  static PostPage& Post(const Panel& p) {
    PostPage* post = PostPage::Of(p);
    EXPECT_TRUE(post);
    return *post;
  }
  static void Node(Panel& p, const QString& key) {
    QTreeWidgetItem* node = p.KatMain->Nodes().Item(key);
    ASSERT_TRUE(node) << key.toStdString();
    p.KatMain->SetSelectedItem(node);
    p.KatMain_NodeClick(node);
  }
  static QStringList VisibleKeys(Panel& p) {
    QStringList keys;
    TBNItems* items = p.Toolbar_main->ListItems();
    for (int i = 1; i <= items->Count(); ++i)
      if (items->Item(i)->Visible()) keys << items->Item(i)->Key();
    return keys;
  }
  // The section menus of the menu bar that are shown.
  static QStringList ShownSectionMenus(Panel& p) {
    QStringList shown;
    for (QAction* action : p.menuBar()->actions()) {
      QMenu* menu = action->menu();
      if (!menu || menu == p.MnuPlik || menu == p.MnuEdycja || menu == p.MnuPomoc) continue;
      if (action->isVisible()) shown << menu->title();
    }
    return shown;
  }
  static void AddBook(const QString& numer) {
    CurrentDatabase->Execute(
        QStringLiteral("INSERT INTO listy (numer, wyslano, ilosc) VALUES (?, '2024-03-01', 0)"), {numer});
  }
  static QStringList Keys(ListView* list) {
    QStringList keys;
    for (int i = 1; i <= list->Count(); ++i) keys << list->Item(i)->Key;
    return keys;
  }
};

}  // namespace

TEST_F(PostSectionTest, ItsSectionShowsTheFixedTreeOnTheContractorsLabels) {
  Panel& p = Open();
  bool listed = false;
  for (int i = 1; i <= p.MenuList->Count(); ++i)
    if (p.MenuList->Item(i)->Key() == QLatin1String("poczta"))
      listed = p.MenuList->Item(i)->Caption() == "Poczta";
  EXPECT_TRUE(listed);

  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Poczta));
  EXPECT_EQ(p.windowTitle(), "Poczta - Kolvane");
  // The toolbar's title is the path of the label node.
  EXPECT_EQ(p.Toolbar_main->Title(), "Etykiety \\ Kontrahenci");
  EXPECT_EQ(p.VisiblePage(), int(Page::Poczta));
  EXPECT_EQ(p.CurrentPage, int(Page::Poczta));
  EXPECT_EQ(VisibleKeys(p), (QStringList{"new", "del", "print", "options"}));
  EXPECT_EQ(ShownSectionMenus(p), QStringList());
  EXPECT_FALSE(p.KatMain->isHidden());
  EXPECT_TRUE(p.FlexView->isHidden());
  EXPECT_EQ(p.KatMain->CaptionName(), "Poczta");
  // A fixed tree: no folder buttons, its labels edited in place.
  EXPECT_FALSE(p.KatMain->Button[0]->isVisibleTo(p.KatMain));
  EXPECT_EQ(p.KatMain->LabelEdit(), 1);

  // The four fixed nodes; node 1, "Etykiety", hands over to its first label node.
  ASSERT_EQ(p.KatMain->Nodes().Count(), 4);
  EXPECT_EQ(KatNodes::Key(p.KatMain->Nodes().Item(2)), "etykiety_kontrahenci");
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), "etykiety_kontrahenci");
  PostPage& post = Post(p);
  EXPECT_EQ(post.PocztaNodeIndex, 2);
  EXPECT_FALSE(post.dane_poczta[0]->isHidden());
  EXPECT_TRUE(post.dane_poczta[1]->isHidden());

  // The books node: its sub-page and keys, and the node kept for the next show.
  AddBook(QStringLiteral("1/2024"));
  Node(p, QStringLiteral("potw"));
  EXPECT_EQ(p.Toolbar_main->Title(), "Potwierdzenia nadania");
  EXPECT_EQ(VisibleKeys(p), (QStringList{"new", "edit", "del", "print"}));
  EXPECT_TRUE(post.dane_poczta[0]->isHidden());
  EXPECT_FALSE(post.dane_poczta[1]->isHidden());
  ASSERT_EQ(post.ListyList->Count(), 1);
  EXPECT_TRUE(post.ListyList->Item(1)->Selected());
  EXPECT_EQ(p.StatusText(1), "Elementy: 1");
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Start));
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Poczta));
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), "potw");
  EXPECT_FALSE(post.dane_poczta[1]->isHidden());
  EXPECT_EQ(p.StatusText(1), "Elementy: 1");
}

// What each key runs on the node chosen: the label commands on a label node,
// the dispatch book's on the books node, the label options on any; a label
// node has no "edit", and a key of no page runs nothing.
TEST_F(PostSectionTest, EveryKeyRunsTheCommandOfTheChosenNode) {
  Panel& p = OpenPost();
  AddBook(QStringLiteral("1/2024"));
  reporttest::ResetPrinterState();
  reporttest::UsePdfPrinter(1200, 0);
  struct Case {
    const char* node;
    const char* key;
    QStringList dialogs;  // shown, each closed as "Anuluj"
    QString prompt;       // the message box asked, answered "Nie"
  };
  const Case cases[] = {
      {"etykiety_towar", "new", {"TowarUslugi_mini"}, {}},
      {"etykiety_kontrahenci", "new", {"Kontrahenci_mini"}, {}},
      {"etykiety_towar", "options", {"EtykietyOpcje"}, {}},
      {"etykiety_kontrahenci", "print", {}, "Proszę dodać elementy do drukowania!"},
      {"etykiety_towar", "edit", {}, {}},
      {"etykiety_towar", "nic", {}, {}},
      {"potw", "new", {"Listy"}, {}},
      {"potw", "edit", {"Listy"}, {}},
      {"potw", "del", {}, "Czy chcesz usunąć zaznaczone pozycje?"},
      {"potw", "print", {"Drukuj"}, {}},
      {"potw", "options", {"EtykietyOpcje"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.node) + " " + c.key);
    Node(p, QString::fromLatin1(c.node));
    if (QString::fromLatin1(c.node) == QLatin1String("potw")) {
      ASSERT_GT(Post(p).ListyList->Count(), 0);
      Post(p).ListyList->Item(1)->SetSelected(true);
    }
    ModalCapture modal;
    for (const QString& dialog : c.dialogs) modal.Answer(dialog, [](QDialog& d) { d.reject(); });
    boxes.Clear();
    boxes.Answer(vb::vbNo);
    p.RunToolbarCommand(QString::fromLatin1(c.key));
    EXPECT_EQ(modal.Shown(), c.dialogs);
    EXPECT_EQ(boxes.Calls().isEmpty() ? QString() : boxes.LastPrompt(), c.prompt);
  }
  // "Nie" to the delete left the book.
  EXPECT_EQ(Post(p).ListyList->Count(), 1);
  reporttest::ResetPrinterState();
}

TEST_F(PostSectionTest, LabelDeleteRemovesExactlyTheSelectedRows) {
  Panel& p = OpenPost();
  ListView* labels = Post(p).EtykietyListItems;
  for (int i = 1; i <= 5; ++i) labels->Add(QString("ID=%1").arg(i), QString("Adres %1").arg(i));
  // No selection: nothing goes, and the status is not written.
  p.SetStatusText(Page::Poczta, 1, QStringLiteral("bez zmian"));
  p.RunToolbarCommand("del");
  EXPECT_EQ(labels->Count(), 5);
  EXPECT_EQ(p.StatusText(1), "bez zmian");
  for (int i : {1, 3, 5}) labels->Item(i)->SetSelected(true);
  p.RunToolbarCommand("del");
  EXPECT_EQ(Keys(labels), (QStringList{"ID=2", "ID=4"}));
  EXPECT_EQ(p.StatusText(1), "Elementy: 2");
}

// Each sub-page fills the stacked page, its list fills the sub-page, and
// the labels' one column is the list's width less 460 twips, at every size
// of the window.
TEST_F(PostSectionTest, TheSubPagesAndTheirListsFillThePage) {
  Panel& p = OpenPost();
  AddBook(QStringLiteral("1/2024"));
  PostPage& post = Post(p);
  QWidget* page = p.dane[size_t(Page::Poczta)];
  for (const QSize size : {QSize(1024, 720), QSize(1280, 900), QSize(1100, 760)}) {
    SCOPED_TRACE(std::to_string(size.width()));
    p.resize(size);
    QCoreApplication::processEvents();
    ASSERT_FALSE(page->isHidden());
    for (QWidget* sub : post.dane_poczta) EXPECT_EQ(sub->geometry(), QRect(QPoint(0, 0), page->size()));
    EXPECT_EQ(post.EtykietyListItems->geometry(), QRect(QPoint(0, 0), post.dane_poczta[0]->size()));
    EXPECT_NEAR(post.EtykietyListItems->ColumnWidth(1), pageframe::WidthOf(post.EtykietyListItems) - 460, 15);
  }
  // The hidden books' sub-page takes its size as it is shown, and its list
  // fills it then.
  Node(p, QStringLiteral("potw"));
  QCoreApplication::processEvents();
  EXPECT_EQ(post.ListyList->geometry(), QRect(QPoint(0, 0), post.dane_poczta[1]->size()));
}

// The lists' flat headers come with the load and go with the close.
TEST_F(PostSectionTest, TheListsHeadersAreFlatWhileTheFileIsOpen) {
  Panel& p = OpenPost();
  PostPage& post = Post(p);
  // The flat header's rules end in this gradient stop.
  const QString flat = QStringLiteral("stop: 1 #f1f2f4");
  for (ListView* list : {post.EtykietyListItems, post.ListyList})
    EXPECT_TRUE(list->header()->styleSheet().contains(flat)) << list->objectName().toStdString();
  p.Form_Unload();
  for (ListView* list : {post.EtykietyListItems, post.ListyList})
    EXPECT_FALSE(list->header()->styleSheet().contains(flat)) << list->objectName().toStdString();
}

// Leaves a picture of both sub-pages with rows for a person to look at.
TEST_F(PostSectionTest, BothSubPagesCanBeLookedAt) {
  Panel& p = OpenPost(1100, 760);
  for (const char* numer : {"1/2024", "2/2024", "3/2024"}) AddBook(QString::fromLatin1(numer));
  ListView* labels = Post(p).EtykietyListItems;
  for (int i = 1; i <= 3; ++i) {
    ListItem* row = labels->Add(QString("ID=%1").arg(i), QString("Odbiorca %1, ul. Polna %1, Kraków").arg(i));
    row->SmallIcon = QStringLiteral("person");
  }
  const QString folder = testsupport::ArtifactsDir();
  QCoreApplication::processEvents();
  EXPECT_TRUE(p.grab().save(folder + "/poczta_etykiety.png"));
  Node(p, QStringLiteral("potw"));
  QCoreApplication::processEvents();
  ASSERT_EQ(Post(p).ListyList->Count(), 3);
  EXPECT_EQ(p.StatusText(1), "Elementy: 3");
  EXPECT_TRUE(p.grab().save(folder + "/poczta_potwierdzenia.png"));
}
