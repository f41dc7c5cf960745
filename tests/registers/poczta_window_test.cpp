// The post section on the loaded main window: the labels list filled from
// the pickers, the other pages and the dispatch books, its removal and its
// print request; the dispatch books page with its menu, enabling, delete,
// duplicate, print and recipients; the book editor, the item editor and the
// rate editor driven as a user drives them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <memory>
#include <optional>

#include "../mainwindow/panel_fixture.h"
#include "controls/bluecommand.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/numberbox.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_section.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panelrules.h"
#include "platform/msgbox.h"
#include "registers/kontrahenci_install.h"
#include "registers/kontrahenci_mini.h"
#include "registers/kontrahenci_page.h"
#include "registers/kontrahent_dane.h"
#include "registers/poczta.h"
#include "registers/poczta_data.h"
#include "registers/poczta_item.h"
#include "registers/poczta_kat.h"
#include "registers/poczta_listy.h"
#include "registers/poczta_section.h"
#include "registers/poczta_ui.h"
#include "registers/towar_install.h"
#include "registers/towar_section.h"
#include "reports/lists/etykiety.h"
#include "reports/lists/potwierdzenie_nadania.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "reports/vbreport.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/text.h"
#include "support/numberboxes.h"
#include "support/userinput.h"

namespace {

// Fixture of the tests below. The rows and status cells the helpers take count from 1, as in the
// list classes, while Qt's own models and layouts count from 0. The helpers read and write through
// the shared CurrentDatabase, so a test calls Open or OpenPost before it adds rows or looks them
// up.
class PocztaTest : public panelfixture::PanelTest {
 protected:
  // The window's tear-down goes first and the installed pages are reset after it, because the
  // installs are made apart from a window and before one exists. Without the reset, the pages one
  // test installed would still be there for the next test.
  void TearDown() override {
    PanelTest::TearDown();
    ResetInstalledSectionPages();
  }

  // The order matters: the installs come before Open, because a window takes the pages installed
  // by the time it is made. The contractors come after Open, because they are written into the
  // database, and the post section is shown last.
  Panel& OpenPost() {
    // The contractors and goods pages whose entries fill the labels.
    InstallKontrahenci();
    InstallTowar();
    InstallPoczta();
    Panel& p = Open();
    for (const char* name : {"Alfa", "Beta", "Gamma"}) Contractor(QString::fromLatin1(name));
    ShowPost(p);
    return p;
  }
  // The post page of the window (installed before the window is made).
  static PostPage& Post(const Panel& p) {
    PostPage* post = PostPage::Of(p);
    EXPECT_TRUE(post);
    return *post;
  }
  // Finds the row by its key, since its position depends on which sections a test has installed.
  // The row is marked selected before ShowSection gets the same index, counted from 1. If the key
  // is not listed the window stays on its page and nothing is reported here, so the caller's own
  // checks have to notice.
  static void ShowPost(Panel& p) {
    for (int i = 1; i <= p.MenuList->Count(); ++i)
      if (p.MenuList->Item(i)->Key() == QLatin1String("poczta")) {
        p.MenuList->Item(i)->SetSelected(true);
        p.ShowSection(i);
      }
  }
  static void ShowSectionKey(Panel& p, const char* key) {
    for (int i = 1; i <= p.MenuList->Count(); ++i)
      if (p.MenuList->Item(i)->Key() == QLatin1String(key)) {
        p.MenuList->Item(i)->SetSelected(true);
        p.ShowSection(i);
      }
  }
  // Marking the node as selected and running the click handler are two separate steps, and the
  // tests need both: the first sets what SelectedItem returns, the second does the work of a
  // click. A missing key ends only this helper, not the test that called it.
  static void Node(Panel& p, const QString& key) {
    QTreeWidgetItem* node = p.KatMain->Nodes().Item(key);
    ASSERT_TRUE(node);
    p.KatMain->SetSelectedItem(node);
    p.KatMain_NodeClick(node);
  }
  // Every contractor gets the same street and the city "Kraków"; the print test counts on that
  // city as the second line of its labels. The new id is returned for tests that need it at once,
  // and IdOf finds it later by name.
  static qint64 Contractor(const QString& name, const QString& kod = QStringLiteral("00-001")) {
    CurrentDatabase->Execute(
        QStringLiteral("INSERT INTO kontrahenci (nazwisko, ulica, kod, miejscowosc, nip, kat) "
                       "VALUES (?, 'Polna 1', ?, 'Kraków', '123', 0)"),
        {name, kod});
    return CurrentDatabase->LastInsertId();
  }
  static qint64 IdOf(const QString& name) {
    return CurrentDatabase->Scalar(QStringLiteral("SELECT id FROM kontrahenci WHERE nazwisko = ?"), {name})
        .toLongLong();
  }
  static QStringList Texts(ListView* list) {
    QStringList texts;
    for (int i = 1; i <= list->Count(); ++i) texts << list->Item(i)->Text;
    return texts;
  }
  // Makes the selection exactly the given rows, counted from 1. The current index is set first
  // because setting it can itself select a row; the loop then writes the flag of every row, on or
  // off. With {1, 3, 5} on five rows, rows 2 and 4 are switched off. An empty list clears the
  // selection and leaves the current index alone.
  static void Select(ListView* list, const QList<int>& rows) {
    ListViewClearSelection(list);
    if (!rows.isEmpty()) list->setCurrentIndex(list->model()->index(rows.first() - 1, 0));
    for (int i = 1; i <= list->Count(); ++i) list->Item(i)->SetSelected(rows.contains(i));
  }
  // Picks the named contractors in the picker (in its list order) and OK.
  static ModalCapture::Answerer Pick(const QStringList& names) {
    // The names are captured by value, because the answer runs later, when the picker is shown,
    // and the caller's list is gone by then. Names the picker does not list are passed over
    // without a failure.
    return [names](QDialog& d) {
      auto& picker = dynamic_cast<Kontrahenci_mini&>(d);
      ListView* list = picker.Kontrahenci_Lista;
      QList<int> rows;
      for (int i = 1; i <= list->Count(); ++i)
        if (names.contains(list->Item(i)->Text)) rows << i;
      Select(list, rows);
      picker.ButtonOK_Click();
    };
  }
  static QAction* ToolAction(QToolBar* bar, const char* key) {
    for (QAction* a : bar->actions())
      if (a->data().toString() == QLatin1String(key)) return a;
    return nullptr;
  }
  // Clicks the widget the toolbar made for the action instead of triggering the action, so the
  // click takes a user's path. An unknown key is reported with its name and ends this helper only.
  static void ClickTool(QToolBar* bar, const char* key) {
    QAction* action = ToolAction(bar, key);
    ASSERT_TRUE(action) << key;
    userinput::Click(bar->widgetForAction(action));
  }
  // A key that is not on the toolbar counts as off. A check that a key is off therefore proves
  // little alone; the books test later expects the same keys to be on, which shows that they
  // exist.
  static bool KeyEnabled(Panel& p, const char* key) {
    TBNItem* item = p.Toolbar_main->ListItems()->Item(QString::fromLatin1(key));
    return item && item->Enabled();
  }
  static qint64 Count(const QString& sql, const QVariantList& params = {}) {
    return CurrentDatabase->Scalar(sql, params).toLongLong();
  }
  // The book's id is read before the items are written, since their inserts would change the last
  // insert id. The stored count is the number of items given. A contractor id of 0 leaves the
  // recipient's Id at its default, which stands for a recipient typed by hand.
  static qint64 AddBook(const QString& numer, const QList<std::pair<QString, qint64>>& items) {
    CurrentDatabase->Execute(
        QStringLiteral("INSERT INTO listy (numer, wyslano, ilosc) VALUES (?, '2024-03-01', ?)"),
        {numer, items.size()});
    const qint64 book = CurrentDatabase->LastInsertId();
    for (const auto& [name, kid] : items) {
      poczta::Przesylka p;
      p.idcat = book;
      p.adresat.Nazwa = name;
      if (kid > 0) p.adresat.Id = QString::number(kid);
      poczta::ZapiszPrzesylke(*CurrentDatabase, p);
    }
    return book;
  }
};

TEST_F(PocztaTest, LabelsFromPickersPagesAndBooksStandOnce) {
  // The invoices' labels come from the invoice page's list.
  InstallFakturyPage();
  // The invoice page is installed before this call because OpenPost makes the window, and a page
  // installed afterwards would not be on it.
  Panel& p = OpenPost();
  ListView* labels = Post(p).EtykietyListItems;
  EXPECT_EQ(p.Toolbar_main->Title(), QStringLiteral("Etykiety \\ Kontrahenci"));
  EXPECT_EQ(labels->Count(), 0);

  // "Nowy" picks three contractors; a cancelled picker adds nothing.
  {
    ModalCapture modal;
    modal.Answer(QStringLiteral("Kontrahenci_mini"), [](QDialog& d) { d.reject(); });
    p.RunToolbarCommand(QStringLiteral("new"));
    EXPECT_EQ(labels->Count(), 0);
    modal.Answer(QStringLiteral("Kontrahenci_mini"), Pick({"Alfa", "Beta", "Gamma"}));
    p.RunToolbarCommand(QStringLiteral("new"));
  }
  EXPECT_EQ(Texts(labels), QStringList({"Alfa", "Beta", "Gamma"}));
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Elementy: 3"));

  // The contractors page's entry: its rows from the last to the first, a
  // contractor listed already stays once with its first text.
  const qint64 delta = Contractor(QStringLiteral("Delta"));
  // Another section is shown first, so that the check after the entry proves that the entry itself
  // switched to the post page.
  ShowSectionKey(p, "kontr");
  // Alfa is on the list from the picker and Delta is new, so two ids add one row and the count
  // goes from three to four.
  KontrahenciEtykiety(p, {IdOf("Alfa"), delta});
  EXPECT_TRUE(p.PageShown(Page::Poczta));
  EXPECT_EQ(Texts(labels), QStringList({"Alfa", "Beta", "Gamma", "Delta"}));

  // Invoices: three selected, one without a contractor, bottom one first.
  for (const auto& [id, kid, name] : {std::tuple{901, QStringLiteral("%1").arg(delta), "Delta z faktury"},
                                      std::tuple{902, QString(), "Nikt"},
                                      std::tuple{903, QString::number(Contractor("Epsilon")), "Epsilon"}})
    CurrentDatabase->Execute(
        QStringLiteral("INSERT INTO faktury (id, numer, id_kontrahent, nazwisko) VALUES (?, ?, ?, ?)"),
        {id, QString::number(id), kid.isEmpty() ? QVariant() : QVariant(kid), QString::fromUtf8(name)});
  // The list rows are made by hand, with keys that carry the ids of the invoices just inserted;
  // the entry finds the contractors through those ids.
  for (int id : {901, 902, 903})
    InvoicesPage::Of(p)->Faktury_Lista->Add(QStringLiteral("ID=%1").arg(id), QString::number(id));
  Select(InvoicesPage::Of(p)->Faktury_Lista, {1, 2, 3});
  // Three invoices add one label. 903 brings Epsilon, 902 has no contractor and adds nothing, and
  // 901 has Delta's id, which is listed already, so its text "Delta z faktury" does not appear.
  RunPageCommand(p, QStringLiteral("FakturyMnuEtykiety"));
  EXPECT_EQ(Texts(labels), QStringList({"Alfa", "Beta", "Gamma", "Delta", "Epsilon"}));

  // "del": nothing without a selection, then three selected rows go.
  ListViewClearSelection(labels);
  // A marker text: if the command wrote the status even with nothing to delete, the marker would
  // be replaced by a count.
  p.SetStatusText(Page::Poczta, 1, QStringLiteral("bez zmian"));
  p.RunToolbarCommand(QStringLiteral("del"));
  EXPECT_EQ(labels->Count(), 5);
  EXPECT_EQ(p.StatusText(1), QStringLiteral("bez zmian"));
  // The rows are not next to each other on purpose. Removing by index from the top would shift the
  // later ones and take the wrong rows; the right result is the old rows 2 and 4, Beta and Delta.
  Select(labels, {1, 3, 5});
  p.RunToolbarCommand(QStringLiteral("del"));
  EXPECT_EQ(Texts(labels), QStringList({"Beta", "Delta"}));
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Elementy: 2"));

  // The goods page's entry empties the list and selects "Towar".
  GoodsPage::Of(p)->Towar_Lista->Add(QStringLiteral("ID=7"), QStringLiteral("Śruba"));
  GoodsPage::Of(p)->Towar_Lista->Add(QStringLiteral("ID=8"), QStringLiteral("Nakrętka"));
  // Śruba is row 1 and Nakrętka row 2, yet the labels are expected the other way round, since this
  // entry also goes from the last row to the first.
  Select(GoodsPage::Of(p)->Towar_Lista, {1, 2});
  RunPageCommand(p, QStringLiteral("TowarMnuEtykiety"));
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), QStringLiteral("etykiety_towar"));
  EXPECT_EQ(Texts(labels), QStringList({"Nakrętka", "Śruba"}));
  EXPECT_EQ(labels->Item(1)->SmallIcon, QStringLiteral("desc"));
  // "Kontrahenci" empties it, a second click keeps it; the root ends on
  // an empty "Kontrahenci"; leaving and coming back keeps node and rows.
  Node(p, QStringLiteral("etykiety_kontrahenci"));
  EXPECT_EQ(labels->Count(), 0);
  // One label is put in directly, so that the click after it has something to lose. The node is
  // already selected, and clicking it again must not empty the list.
  poczta::DodajEtykiety(labels, {{1, "X"}}, QStringLiteral("person"));
  Node(p, QStringLiteral("etykiety_kontrahenci"));
  EXPECT_EQ(labels->Count(), 1);
  ShowSectionKey(p, "kontr");
  ShowPost(p);
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), QStringLiteral("etykiety_kontrahenci"));
  EXPECT_EQ(labels->Count(), 1);
  // The root leads to the node that is selected already, but unlike a click on that node it does
  // empty the list: the one row kept until here is gone.
  Node(p, QStringLiteral("etykiety"));
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), QStringLiteral("etykiety_kontrahenci"));
  EXPECT_EQ(labels->Count(), 0);

  // Recipients of two books sharing a contractor: once; hand-typed and
  // zero ids add nothing; after goods labels the list starts empty.
  Node(p, QStringLiteral("etykiety_towar"));
  poczta::DodajEtykiety(labels, {{7, "Śruba"}}, QStringLiteral("desc"));
  const qint64 alfa = IdOf("Alfa");
  // Alfa's id occurs in both books under two texts. Duplicates are judged by id, not by name, so
  // "Alfa bis" is dropped and the first text stays; "Ręczny" has no contractor id and gives no
  // label. Four items become two labels.
  AddBook(QStringLiteral("1"), {{"Alfa", alfa}, {"Ręczny", 0}});
  AddBook(QStringLiteral("2"), {{"Beta", IdOf("Beta")}, {"Alfa bis", alfa}});
  Node(p, QStringLiteral("potw"));
  ASSERT_EQ(Post(p).ListyList->Count(), 2);
  Select(Post(p).ListyList, {1, 2});
  RunPageCommand(p, QStringLiteral("PocztaPotwMnuEtykiety"));
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), QStringLiteral("etykiety_kontrahenci"));
  EXPECT_EQ(Texts(labels), QStringList({"Alfa", "Beta"}));
  EXPECT_EQ(labels->Item(1)->SmallIcon, QStringLiteral("person"));
}

// The post page writes the shared status bar itself, of the list it shows:
// on its first show after another page, and on each of its two lists.
TEST_F(PocztaTest, TheStatusCountsTheListThePostPageShows) {
  // OpenPost is not used here because it would show the post section at once, and this test needs
  // another page's text in the status bar before the post page is shown for the first time.
  InstallPoczta();
  InstallKontrahenci();
  Panel& p = Open();
  for (const char* name : {"Alfa", "Beta", "Gamma"}) Contractor(QString::fromLatin1(name));
  CurrentDatabase->Execute(QStringLiteral(
      "INSERT INTO listy (numer, uwagi, wyslano, ilosc) VALUES ('1/2024', 'u', '2024-03-05', 0)"));
  ShowSectionKey(p, "kontr");
  // This has to hold before the next step: the bar shows the contractors' count, so "Elementy: 0"
  // afterwards can only have been written by the switch to the post page.
  ASSERT_EQ(p.StatusText(1), QStringLiteral("Kontrahenci: 3"));
  ShowPost(p);
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Elementy: 0"));
  EXPECT_EQ(p.StatusText(2), QString());
  {
    ModalCapture modal;
    modal.Answer(QStringLiteral("Kontrahenci_mini"), Pick({"Alfa", "Beta"}));
    p.RunToolbarCommand(QStringLiteral("new"));
  }
  // The two lists have different lengths, two labels and one book, so a count taken from the wrong
  // list would show. Going back to the labels must write 2 again although that list has not
  // changed.
  ASSERT_EQ(Post(p).EtykietyListItems->Count(), 2);
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Elementy: 2"));
  Node(p, QStringLiteral("potw"));
  ASSERT_EQ(Post(p).ListyList->Count(), 1);
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Elementy: 1"));
  Node(p, QStringLiteral("etykiety_kontrahenci"));
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Elementy: 2"));
}

TEST_F(PocztaTest, PrintAsksForTheSettingsAndHandsTheRequestOver) {
  Panel& p = OpenPost();
  ListView* labels = Post(p).EtykietyListItems;
  reporttest::ResetPrinterState();
  reporttest::UsePdfPrinter(1200, 0);
  // With no labels the command stops at this message, before it asks about the settings.
  p.RunToolbarCommand(QStringLiteral("print"));
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Proszę dodać elementy do drukowania!"));
  EXPECT_EQ(boxes.Calls().last().buttons, vb::vbExclamation);

  // Gamma, Alfa, Beta is neither the order of the names nor that of the ids. The request and the
  // printed texts below must both keep this list order, so a sort anywhere on the way would show.
  poczta::DodajEtykiety(labels, {{IdOf("Gamma"), "Gamma"}, {IdOf("Alfa"), "Alfa"}, {IdOf("Beta"), "Beta"}},
                        QStringLiteral("person"));
  const QString question = QStringLiteral("Nie ustawiono opcji drukowania. Czy chcesz to zrobić teraz?");
  // No prints nothing; "Tak" with the settings window closed unset asks again.
  boxes.Clear();
  // The two answers are used in turn. "Tak" opens the settings window, which is closed with
  // nothing set, so the same question comes again, and "Nie" ends the command without a print
  // window.
  boxes.Answer(vb::vbYes);
  boxes.Answer(vb::vbNo);
  {
    ModalCapture modal;
    modal.Answer(QStringLiteral("EtykietyOpcje"), [](QDialog& d) { d.reject(); });
    p.RunToolbarCommand(QStringLiteral("print"));
    EXPECT_EQ(modal.Shown(), QStringList({"EtykietyOpcje"}));
  }
  ASSERT_EQ(boxes.Calls().size(), 2);
  EXPECT_EQ(boxes.Calls()[1].prompt, question);

  // The settings window sets the properties; the print goes on without a
  // second question and the printout holds the three labels.
  int shown = 0;
  // Stands in for a user filling in the settings. The values are written to the main window's
  // properties and the dialog is then rejected, so the print must go by those properties and not
  // by how the dialog was closed.
  const auto settings = [&](QDialog& d) {
    Panel& panel = p;
    ++shown;
    panel.EtykietyRows = 2;
    panel.EtykietyCols = 3;
    // Each margin has its own value, so two margins swapped on the way to the request would be
    // noticed. They have exact float values, which lets the checks below compare with plain
    // equality.
    panel.EtykietyMarginLeft = 1.5f;
    panel.EtykietyMarginRight = 2;
    panel.EtykietyMarginTop = 3;
    panel.EtykietyMarginBottom = 4;
    panel.EtykietyWhere = QStringLiteral(",1,,2,,3,");
    panel.EtykietyUklad = QStringLiteral("[Nazwa]\r\n[Miejscowosc]");
    d.reject();
  };
  QString title;
  int sections = 0;
  {
    ModalCapture modal;
    modal.Answer(QStringLiteral("EtykietyOpcje"), settings);
    modal.Answer(QStringLiteral("Drukuj"), [&](QDialog& d) {
      auto& w = dynamic_cast<Drukuj&>(d);
      // The report is read while the print window is open, because the list belongs to that
      // window; the title and section count are copied out for the checks after it closes.
      ASSERT_EQ(w.ReportsListRef().size(), 1);
      title = w.ReportsListRef().first()->Title;
      sections = w.ReportsListRef().first()->SectionsCount();
      w.ButtonClose_Click();
    });
    boxes.Clear();
    boxes.Answer(vb::vbYes);
    p.RunToolbarCommand(QStringLiteral("print"));
    EXPECT_EQ(modal.Shown(), QStringList({"EtykietyOpcje", "Drukuj"}));
  }
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(title, QStringLiteral("Etykiety"));
  EXPECT_EQ(sections, 1);
  // The request is built once more from the window's state after the print, so these checks also
  // show that printing left the settings and the labels as they were.
  const EtykietyZadanie z = EtykietyRequest(p);
  EXPECT_EQ(z.rows, 2);
  EXPECT_EQ(z.cols, 3);
  EXPECT_EQ(z.left, 1.5f);
  EXPECT_EQ(z.right, 2.0f);
  EXPECT_EQ(z.top, 3.0f);
  EXPECT_EQ(z.bottom, 4.0f);
  EXPECT_EQ(z.kind, QStringLiteral("etykiety_kontrahenci"));
  EXPECT_EQ(z.ids, QStringList({QString::number(IdOf("Gamma")), QString::number(IdOf("Alfa")),
                                QString::number(IdOf("Beta"))}));
  EXPECT_EQ(z.where, QStringLiteral(",1,,2,,3,"));
  EXPECT_EQ(z.uklad, QStringLiteral("[Nazwa]\r\n[Miejscowosc]"));
  EXPECT_EQ(z.font.Name, p.EtykietyFont->family());
  // Each id becomes one text: the fields in the layout are replaced and its line break is kept.
  // Gamma in "[Nazwa]\r\n[Miejscowosc]" gives "Gamma\r\nKraków".
  EXPECT_EQ(LoadEtykietyPrintData(*CurrentDatabase, z.kind, z.ids, z.uklad),
            QStringList({"Gamma\r\nKraków", "Alfa\r\nKraków", "Beta\r\nKraków"}));

  // Switching to goods resets the layout: the question comes again.
  Node(p, QStringLiteral("etykiety_towar"));
  // Changing the node emptied the list. Without this label the command would stop at the message
  // about missing elements and the question would not be reached.
  poczta::DodajEtykiety(labels, {{1, "T"}}, QStringLiteral("desc"));
  boxes.Clear();
  boxes.Answer(vb::vbNo);
  p.RunToolbarCommand(QStringLiteral("print"));
  EXPECT_EQ(boxes.LastPrompt(), question);
  reporttest::ResetPrinterState();
}

TEST_F(PocztaTest, BooksPageMenuEnablingDeleteDuplicateAndPrint) {
  Panel& p = OpenPost();
  QStringList captions;
  for (QAction* a : Post(p).PocztaPotwMnu->actions())
    captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(captions,
            QStringList({"Nowe potwierdzenie nadania...", "Edytuj...", "-",
                         "Dodaj adresatów do działu etykiet", "Duplikuj", "Drukuj...", "-", "Usuń"}));
  // The first book has two items and the others one each, five in all. The different size lets the
  // print check below tell this book's items from another's.
  const qint64 b1 = AddBook(QStringLiteral("1/2024"), {{"A", 0}, {"B", 0}});
  const qint64 b2 = AddBook(QStringLiteral("2/2024"), {{"C", 0}});
  AddBook(QStringLiteral("3/2024"), {{"D", 0}});
  AddBook(QStringLiteral("4/2024"), {{"E", 0}});
  Node(p, QStringLiteral("potw"));
  ListView* books = Post(p).ListyList;
  ASSERT_EQ(books->Count(), 4);

  // No selection: the entries and keys that need a row are off.
  Select(books, {});
  // Records the menus that pop up, so that the test can ask which one a click opened.
  PopupCapture popups;
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 200), QPointF(5, 200), Qt::RightButton, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(books->viewport(), &up);
  EXPECT_EQ(popups.Last(), Post(p).PocztaPotwMnu);
  for (const char* entry : {"PocztaPotwMnuEdit", "PocztaPotwMnuDuplicate", "PocztaPotwMnuPrint",
                            "PocztaPotwMnuEtykiety", "PocztaPotwMnuDel"})
    EXPECT_FALSE(p.MenuEntry(QString::fromLatin1(entry))->isEnabled()) << entry;
  EXPECT_TRUE(p.MenuEntry(QStringLiteral("PocztaPotwMnuNew"))->isEnabled());
  for (const char* key : {"edit", "del", "print"}) EXPECT_FALSE(KeyEnabled(p, key)) << key;
  EXPECT_TRUE(KeyEnabled(p, "new"));
  // A double click without a row opens nothing (no capture answers it).
  RunPageCommand(p, QStringLiteral("PocztaPotwMnuEdit"));
  // A left click on a row lets the keys follow the selection.
  Select(books, {1});
  QMouseEvent left(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
  // Cleared so that the null below means this left click opened no menu, and does not depend on
  // the right click before it.
  popups.Clear();
  QApplication::sendEvent(books->viewport(), &left);
  EXPECT_EQ(popups.Last(), nullptr);
  for (const char* key : {"edit", "del", "print"}) EXPECT_TRUE(KeyEnabled(p, key)) << key;

  // Duplicate: a new id, the same number, date and items in their order.
  Select(books, {2});
  RunPageCommand(p, QStringLiteral("PocztaPotwMnuDuplicate"));
  ASSERT_EQ(books->Count(), 5);
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Elementy: 5"));
  // The copy is added as the last row, so its id is read from the key of row 5. It has one item,
  // as the second book has, and that book's dispatch date.
  const qint64 copy = KeyToId(books->Item(5)->Key);
  EXPECT_EQ(books->Item(5)->Text, QStringLiteral("2/2024"));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM listy_item WHERE idcat = ?"), {copy}), 1);
  EXPECT_EQ(CurrentDatabase->Scalar(QStringLiteral("SELECT wyslano FROM listy WHERE id = ?"), {copy}),
            CurrentDatabase->Scalar(QStringLiteral("SELECT wyslano FROM listy WHERE id = ?"), {b2}));

  // Print: the book's own items only.
  reporttest::ResetPrinterState();
  reporttest::UsePdfPrinter(1200, 0);
  Select(books, {1});
  {
    ModalCapture modal;
    QString title;
    modal.Answer(QStringLiteral("Drukuj"), [&](QDialog& d) {
      auto& w = dynamic_cast<Drukuj&>(d);
      // value(0) gives null for an empty list, so with no report the title stays empty and the
      // check below fails instead of the test crashing on first().
      title = w.ReportsListRef().value(0) ? w.ReportsListRef().first()->Title : QString();
      w.ButtonClose_Click();
    });
    RunPageCommand(p, QStringLiteral("PocztaPotwMnuPrint"));
    EXPECT_EQ(title, QStringLiteral("Potwierdzenie nadania"));
  }
  EXPECT_EQ(LoadPotwierdzenieNadaniaPrintData(*CurrentDatabase, b1).wiersze.size(), 2);
  reporttest::ResetPrinterState();

  // Delete: No leaves everything, Yes removes three books with their items
  // and the status bar counts the two left.
  Select(books, {1, 2, 3});
  // The selection is made once and serves both runs: "Nie" must leave the rows in place for the
  // second run. With the duplicate there are six items; the three books deleted hold 2 + 1 + 1,
  // which leaves the two counted at the end.
  boxes.Answer(vb::vbNo);
  p.RunToolbarCommand(QStringLiteral("del"));
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Czy chcesz usunąć zaznaczone pozycje?"));
  EXPECT_EQ(books->Count(), 5);
  boxes.Answer(vb::vbYes);
  p.RunToolbarCommand(QStringLiteral("del"));
  EXPECT_EQ(Texts(books), QStringList({"4/2024", "2/2024"}));
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Elementy: 2"));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM listy")), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM listy_item")), 2);
}

TEST_F(PocztaTest, ABookIsMadeEditedAndCancelledAsAUserDoes) {
  Panel& p = OpenPost();
  Node(p, QStringLiteral("potw"));
  // The answers are found by dialog name, so they need not be set in the order the dialogs open.
  // The book editor opens first, and its answer then causes the item editor, the contractor dialog
  // and the picker to open inside it.
  ModalCapture modal;
  QStringList seen;
  // The item editor: "List polecony", 120 g, "Wylicz", the recipient typed
  // in the contractor dialog, "Zapisz".
  modal.Answer(QStringLiteral("ListyItem"), [&](QDialog& d) {
    auto& w = dynamic_cast<ListyItem&>(d);
    w.Combo1->setCurrentIndex(w.Combo1->findText(QStringLiteral("List polecony")));
    // The click gives the box the keyboard focus, which the typing that follows depends on.
    userinput::Click(w.poleWaga);
    userinput::Retype(QStringLiteral("120"));
    userinput::Click(w.BlueCommand1);
    seen << w.poleCena->text();
    // The item has no recipient yet, so this save is refused and the editor stays open. The
    // recipient is then typed through the other dialog and the second save goes through.
    userinput::Click(w.ButtonSave);
    seen << boxes.LastPrompt();
    userinput::Click(w.ButtonEditAdres);
    EXPECT_EQ(w.poleKontrahent->text().split(QStringLiteral("\r\n")).size(), 4);
    EXPECT_TRUE(w.poleKontrahent->text().endsWith(QStringLiteral("NIP: ")));
    userinput::Click(w.ButtonSave);
  });
  modal.Answer(QStringLiteral("Faktury_kontrahent"), [](QDialog& d) {
    auto& k = dynamic_cast<Faktury_kontrahent&>(d);
    k.poletxt0->setPlainText(QStringLiteral("Odbiorca Ręczny"));
    k.ButtonSave_Click();
  });
  modal.Answer(QStringLiteral("Kontrahenci_mini"), Pick({"Alfa", "Beta"}));
  modal.Answer(QStringLiteral("Listy"), [&](QDialog& d) {
    auto& w = dynamic_cast<Listy&>(d);
    EXPECT_FALSE(w.poleDataCheck->isChecked());
    // Saved with no number, then with a number but no items; each refusal leaves the editor open
    // for the next step. Together with the price and the refusal noted by the item editor, this
    // gives the order of the four texts in "seen".
    userinput::Click(w.ButtonSave);
    seen << boxes.LastPrompt();
    userinput::Click(w.poletxt0);
    userinput::Type(QStringLiteral("1/2024"));
    userinput::Click(w.ButtonSave);
    seen << boxes.LastPrompt();
    ClickTool(w.tbButtons, "add");
    EXPECT_EQ(w.List->Count(), 1);
    EXPECT_EQ(w.List->Item(1)->Text, QStringLiteral("Odbiorca Ręczny"));
    Select(w.List, {1});
    // The item is repeated for each contractor picked, and the copies go after the existing one:
    // one item and two picks make three, which the count box must follow.
    w.mnuDuplikuj->findChild<QAction*>(QStringLiteral("duplicate_more"))->trigger();
    EXPECT_EQ(Texts(w.List), QStringList({"Odbiorca Ręczny", "Alfa", "Beta"}));
    EXPECT_EQ(w.poletxt2->text(), QStringLiteral("3"));
    Select(w.List, {1});
    // Moves the hand-typed item from row 1 to row 2. The queries after the save look for it under
    // index 2, so they also prove that the new order was stored.
    ClickTool(w.tbUpDown, "down");
    EXPECT_EQ(Texts(w.List), QStringList({"Alfa", "Odbiorca Ręczny", "Beta"}));
    userinput::Click(w.ButtonSave);
  });
  p.RunToolbarCommand(QStringLiteral("new"));
  ASSERT_EQ(modal.Unanswered(), QStringList());
  EXPECT_EQ(seen, QStringList({"Błędny numer!", "Brak pozycji!", "3,90", "Błędna nazwa kontrahenta!"}));
  ListView* books = Post(p).ListyList;
  ASSERT_EQ(books->Count(), 1);
  // The status bar counts the new book without another click on the folder.
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Elementy: 1"));
  const qint64 book = KeyToId(books->Item(1)->Key);
  EXPECT_EQ(Count(QStringLiteral("SELECT ilosc FROM listy WHERE id = ?"), {book}), 3);
  EXPECT_TRUE(
      CurrentDatabase->Scalar(QStringLiteral("SELECT wyslano FROM listy WHERE id = ?"), {book}).isNull());
  // -1 is what is stored as the contractor of a recipient typed by hand.
  EXPECT_EQ(Count(QStringLiteral("SELECT k_id FROM listy_item WHERE idcat = ? AND \"index\" = 2"), {book}),
            -1);
  EXPECT_EQ(Count(QStringLiteral("SELECT waga FROM listy_item WHERE idcat = ? AND \"index\" = 2"), {book}),
            120);

  // Edit by a double click, delete an item, "Anuluj": nothing changes.
  auto stored = [&] {
    // Joins the id and position of the items, so a row deleted, written again under a new id or
    // renumbered would change the text.
    return CurrentDatabase
        ->Scalar(QStringLiteral("SELECT group_concat(id || ':' || \"index\", ',') FROM listy_item "
                                "WHERE idcat = ? ORDER BY id"),
                 {book})
        .toString();
  };
  const QString before = stored();
  ModalCapture cancel;
  cancel.Answer(QStringLiteral("Listy"), [&](QDialog& d) {
    auto& w = dynamic_cast<Listy&>(d);
    EXPECT_EQ(w.List->Count(), 3);
    Select(w.List, {2});
    // The editor shows two items at once, but the stored book must still have its three after
    // "Anuluj", and the working rows under negative keys must be gone.
    ClickTool(w.tbButtons, "del");
    EXPECT_EQ(w.poletxt2->text(), QStringLiteral("2"));
    userinput::Click(w.ButtonClose);
  });
  Select(books, {1});
  // The double click is aimed at the middle of the first row and sent to the viewport, where Qt's
  // item views take their mouse events.
  const QRect rect = books->visualRect(books->model()->index(0, 0));
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(rect.center()), QPointF(rect.center()), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(books->viewport(), &dbl);
  EXPECT_EQ(cancel.Shown(), QStringList({"Listy"}));
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM listy_item WHERE idcat < 0")), 0);
}

TEST_F(PocztaTest, TheItemEditorKeepsItsKindByNameAndReloadsKinds) {
  Open();
  poczta::Przesylka item;
  item.idcat = 5;
  item.kind = 1;
  // The item carries both a kind number and a kind name. The kind put in front of the rates below
  // changes the list, and the editor must still find "Paczka", so the name has to decide.
  item.kind_text = QStringLiteral("Paczka");
  item.waga = 1000;
  item.jaki = 2;
  item.adresat.Nazwa = QStringLiteral("X");
  const qint64 id = poczta::ZapiszPrzesylke(*CurrentDatabase, item);
  // The rate table saved with a new kind sorting before the others.
  QList<poczta::RodzajPrzesylki> rates = poczta::WczytajStawki(*CurrentDatabase);
  poczta::RodzajPrzesylki first;
  first.nazwa = QStringLiteral("Aaa kurier");
  rates.prepend(first);
  poczta::ZapiszStawki(*CurrentDatabase, rates);

  ListyItem w;
  w.GetInfo(id);
  w.show();
  EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("Paczka"));
  EXPECT_EQ(w.Combo2->currentText(), QStringLiteral("szczególny"));
  userinput::Click(w.BlueCommand1);
  EXPECT_EQ(w.poleCena->text(), QStringLiteral("0,00"));
  // "abc" leaves the fee and the save refuses it.
  userinput::Click(w.poleWaga);
  userinput::Retype(QStringLiteral("abc"));
  userinput::Click(w.BlueCommand1);
  // Text() gives the plain number, "0", where text() above gave it as shown, "0,00".
  EXPECT_EQ(w.poleCena->Text(), QStringLiteral("0"));
  userinput::Click(w.ButtonSave);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Błędne liczby!"));
  userinput::Click(w.poleWaga);
  userinput::Retype(QStringLiteral("1000,5"));
  // Another kind is chosen first, so that index 0 after the rate editor closes shows that the
  // kinds were loaded again. It also means "Paczka" has to be chosen anew before the save.
  w.Combo1->setCurrentIndex(w.Combo1->findText(QStringLiteral("Za pobraniem")));
  // "..." shows the rate editor; the first kind is then selected.
  ModalCapture modal;
  modal.Answer(QStringLiteral("ListyKat"), [](QDialog& d) { d.reject(); });
  userinput::Click(w.BlueCommand2);
  EXPECT_EQ(modal.Shown(), QStringList({"ListyKat"}));
  EXPECT_EQ(w.Combo1->currentIndex(), 0);
  w.Combo1->setCurrentIndex(w.Combo1->findText(QStringLiteral("Paczka")));
  userinput::Click(w.ButtonSave);
  // The weight as a whole number, halves to even; idcat and index stay.
  EXPECT_EQ(CurrentDatabase
                ->Scalar(QStringLiteral("SELECT waga || ',' || idcat || ',' || \"index\" || ',' || kind_text "
                                        "FROM listy_item WHERE id = ?"),
                         {id})
                .toString(),
            QStringLiteral("1000,5,1,Paczka"));
}

TEST_F(PocztaTest, TheRateEditorKeepsKindsAndBandsInMemoryUntilSaved) {
  Open();
  // Both rate tables as one text. IFNULL is needed because joining a NULL symbol makes the whole
  // row NULL, and group_concat leaves NULLs out, so such a kind would drop out of the comparison
  // unnoticed.
  auto snapshot = [] {
    return CurrentDatabase
               ->Scalar(QStringLiteral("SELECT group_concat(id || nazwa || IFNULL(symbol, '') || plus || "
                                       "potwierdzenie, ';') FROM post_kat"))
               .toString() +
           CurrentDatabase
               ->Scalar(QStringLiteral("SELECT group_concat(id || '/' || idcat || '/' || waga || '/' || "
                                       "ekono || '/' || prior || '/' || inne, ';') FROM post"))
               .toString();
  };
  const QString stored = snapshot();
  {
    ListyKat w;
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.FrameKategorie->isVisible());
    userinput::Click(w.BlueCommand1);
    QTreeWidgetItem* kind = w.KatTree->SelectedItem();
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->text(0), QStringLiteral("Nowa kategoria"));
    // The new kind's number is above every loaded kind's.
    EXPECT_EQ(KatNodes::Key(kind), QStringLiteral("PA=29"));
    EXPECT_TRUE(w.FrameRodzaj->isVisible());
    // With the new kind selected this button adds a band under it. Keys that begin with "PA="
    // belong to kinds and those with "IT=" to bands, each with its own run of numbers.
    userinput::Click(w.KatTree->Button[0]);
    EXPECT_EQ(w.KatTree->SelectedItem()->text(0), QStringLiteral("do 50g"));
    EXPECT_EQ(KatNodes::Key(w.KatTree->SelectedItem()), QStringLiteral("IT=148"));
    userinput::Click(w.KatTree->Button[2]);  // "usuń" the band
    EXPECT_EQ(kind->childCount(), 0);
    userinput::Click(w.ButtonClose);
  }
  EXPECT_EQ(snapshot(), stored);

  ListyKat w;
  w.show();
  QApplication::processEvents();
  // Band 50 g of "List polecony" becomes 5000 g at 2,35: its nodes sort as
  // texts; "abc" is refused.
  QTreeWidgetItem* band = w.KatTree->Nodes().Item(QStringLiteral("IT=130"));
  ASSERT_TRUE(band);
  w.KatTree->SetSelectedItem(band);
  w.Kat_NodeClick(band);
  EXPECT_TRUE(w.FrameWaga->isVisible());
  userinput::Click(w.poleEkono);
  userinput::Retype(QStringLiteral("abc"));
  // The refused save must leave the band as it was; the test then types good values into the same
  // boxes and saves again.
  ClickTool(w.ITSave, "edit");
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Błąd danych!"));
  userinput::Click(w.poleEkono);
  userinput::Retype(QStringLiteral("2,35"));
  userinput::Click(w.poleWaga);
  userinput::Retype(QStringLiteral("5000"));
  ClickTool(w.ITSave, "edit");
  QStringList texts;
  for (int i = 0; i < band->parent()->childCount(); ++i) texts << band->parent()->child(i)->text(0);
  // As texts: "do 1000g" before "do 100g" and "do 350g".
  EXPECT_EQ(texts, QStringList({"do 1000g", "do 100g", "do 2000g", "do 350g", "do 5000g", "do 500g"}));
  // Typed without "Zapisz tą pozycję": lost on another node.
  QTreeWidgetItem* other = w.KatTree->Nodes().Item(QStringLiteral("IT=131"));
  w.KatTree->SetSelectedItem(other);
  w.Kat_NodeClick(other);
  userinput::Click(w.polePrior);
  // Typed but not saved to the item, so choosing another node drops it: on return the box shows
  // 2,3 again. The band saved earlier keeps its 2,35, because that save put it in the editor's
  // memory.
  userinput::Retype(QStringLiteral("99"));
  w.KatTree->SetSelectedItem(band);
  w.Kat_NodeClick(band);
  w.KatTree->SetSelectedItem(other);
  w.Kat_NodeClick(other);
  EXPECT_EQ(w.polePrior->Text(), QStringLiteral("2,3"));
  w.KatTree->SetSelectedItem(band);
  w.Kat_NodeClick(band);
  EXPECT_EQ(w.poleEkono->text(), QStringLiteral("2,35"));
  // Deleting a kind takes its bands; deleting the root does nothing.
  w.Kat_DeleteClick(QStringLiteral("MAIN"));
  EXPECT_EQ(w.Rodzaje().size(), 3);
  w.Kat_DeleteClick(QStringLiteral("PA=27"));
  EXPECT_EQ(w.Rodzaje().size(), 2);
  EXPECT_FALSE(w.KatTree->Nodes().Item(QStringLiteral("IT=136")));
  userinput::Click(w.ButtonSave);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM post_kat")), 2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM post")), 14);
  // Looked for by weight and price, not by number, since a save writes the rates under new ids.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM post WHERE waga = 5000 AND ekono = 2.35")), 1);
}

// The rate editor's boxes given the table of typed numbers
// (support/numberboxes.h): a kind's fees saved with "Zapisz tą pozycję" of
// the kind, a band's weight and prices with the band's, then "Zapisz";
// "Błąd danych!" for a number no rate holds, nothing stored.
TEST_F(PocztaTest, TheRateEditorsBoxesRefuseWhatNoRateHolds) {
  Open();
  // The first kind and its lightest band; a save writes them under new ids.
  const auto kind = [] {
    // Asked anew at each use, as is the band below. An id kept from before a save would point to a
    // row that no longer exists.
    return CurrentDatabase->Scalar(QStringLiteral("SELECT MIN(id) FROM post_kat")).toLongLong();
  };
  const auto band = [&] {
    return CurrentDatabase
        ->Scalar(QStringLiteral("SELECT id FROM post WHERE idcat = ? ORDER BY waga, id LIMIT 1"), {kind()})
        .toLongLong();
  };
  const auto ofKind = [](ListyKat& w, const NumberBox& box) {
    return &box == w.poleOplata || &box == w.polePotw;
  };
  numberboxes::Window window;
  window.open = [] {
    auto w = std::make_unique<ListyKat>();
    w->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(w));
  };
  // The box can be typed into only when its own node is chosen, so the first kind is selected for
  // the two fee boxes and its lightest band for the other four.
  window.prepare = [&](QWidget& shown, NumberBox& box) {
    auto& w = static_cast<ListyKat&>(shown);
    QTreeWidgetItem* node = w.KatTree->Nodes().Item(ofKind(w, box) ? QStringLiteral("PA=%1").arg(kind())
                                                                   : QStringLiteral("IT=%1").arg(band()));
    ASSERT_TRUE(node);
    w.KatTree->SetSelectedItem(node);
    w.Kat_NodeClick(node);
  };
  window.save = [&](QWidget& shown) {
    auto& w = static_cast<ListyKat&>(shown);
    // Only the window is passed in, so the box under test is known by its focus. It is read before
    // the toolbar click, which might move the focus, and decides whether the kind's or the band's
    // save is clicked.
    auto* box = qobject_cast<NumberBox*>(QApplication::focusWidget());
    ClickTool(box && ofKind(w, *box) ? w.PASave : w.ITSave, "edit");
    // A number the item's save refuses keeps the window: the user mends it
    // before "Zapisz".
    if (box && !box->Reading().Ok()) return;
    userinput::Click(w.ButtonSave);
  };
  window.snapshot = [](QWidget&) {
    return CurrentDatabase
               ->Scalar(QStringLiteral(
                   "SELECT group_concat(id || '/' || plus || '/' || potwierdzenie) FROM post_kat"))
               .toString() +
           CurrentDatabase
               ->Scalar(QStringLiteral("SELECT group_concat(id || '/' || waga || '/' || ekono || '/' || "
                                       "prior || '/' || inne) FROM post"))
               .toString();
  };
  // The result alone cannot tell an open dialog from a cancelled one, as both give 0; visibility
  // makes the difference.
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  window.stored = [&](QWidget& shown, NumberBox& box) -> std::optional<double> {
    auto& w = static_cast<ListyKat&>(shown);
    const auto kindColumn = [&](const char* column) {
      // The column name is put into the text because SQL parameters can stand for values only. The
      // names come from the fixed list below.
      return CurrentDatabase
          ->Scalar(QStringLiteral("SELECT %1 FROM post_kat WHERE id = ?").arg(QLatin1String(column)),
                   {kind()})
          .toDouble();
    };
    const auto bandColumn = [&](const char* column) {
      return CurrentDatabase
          ->Scalar(QStringLiteral("SELECT %1 FROM post WHERE id = ?").arg(QLatin1String(column)), {band()})
          .toDouble();
    };
    if (&box == w.poleOplata) return kindColumn("plus");
    if (&box == w.polePotw) return kindColumn("potwierdzenie");
    if (&box == w.poleWaga) return bandColumn("waga");
    if (&box == w.poleEkono) return bandColumn("ekono");
    if (&box == w.polePrior) return bandColumn("prior");
    if (&box == w.poleSzczeg) return bandColumn("inne");
    return std::nullopt;
  };
  // Six is the number of boxes matched to a column above: two fees of the kind, and the weight and
  // three prices of the band.
  EXPECT_EQ(numberboxes::RunTable(window), 6);
}

}  // namespace
