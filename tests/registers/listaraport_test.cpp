// "Raport kontrahentów", "Raport towaru i usług" and "Raport kontaktów" as a
// user drives them: the folder preselected, the goods options enabled by the
// node's side, the extra fields and sorts, "Utwórz" twice with the window
// staying open, "Anuluj"; and the main window's print key and folder popup
// entry that open the dialog on the selected folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QTreeWidget>

#include "../mainwindow/panel_fixture.h"
#include "controls/bluecommand.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/toolbarn.h"
#include "listy_fixture.h"
#include "registers/kontrahenci_install.h"
#include "registers/listaraport.h"
#include "registers/towar_install.h"
#include "reports/printing.h"
#include "support/mouseat.h"
#include "support/storedrows.h"
#include "support/userinput.h"

namespace {

const QString kBullet = QString::fromUtf8("• ");

// What one printed list showed: its title and its headings.
struct Printed {
  QString title;
  QStringList headings;
  QStringList first;  // the first column of its tables
};

// Fixture for the dialog tests: Open shows a ListaRaport, the helpers drive it by mouse and
// keyboard, and each press of "Utwórz" ends in the answer set up for "Drukuj", which adds one
// entry to printed. The tests then compare printed entry by entry, in the order of the presses.
class ListaRaportTest : public ListyFixture {
 protected:
  void SetUp() override {
    ListyFixture::SetUp();
    modal.Answer(
        "Drukuj",
        [this](QDialog& dialog) {
          // The cast relies on the dialog name "Drukuj" belonging to the Drukuj class. Title,
          // headings and first column are copied out here as text, so the checks made after the
          // click need no pointer into the report.
          const ReportsList& reports = static_cast<Drukuj&>(dialog).ReportsListRef();
          ASSERT_EQ(reports.size(), 1);
          VBReport* r = reports.first();
          printed.append({r->Title, Headings(*r), Column(*r, 0)});
          // The check runs while the print window is up, so it shows that the report window stays
          // on screen during printing and not only afterwards.
          if (window) {
            EXPECT_TRUE(window->isVisible());
          }
        },
        true);
  }
  void TearDown() override {
    // The window goes first, while everything the base fixture set up still stands.
    window.reset();
    ListyFixture::TearDown();
  }
  // rodzaj picks the register: 0 contractors, 1 goods and services, 2 contacts. start is a bare
  // folder id such as "12", "0" for the root or "MAG" for the goods side, whereas the tree's own
  // keys read "ID=12".
  ListaRaport& Open(int rodzaj, const QString& start) {
    window = std::make_unique<ListaRaport>(rodzaj, start);
    window->show();
    // The pending show and layout events must run before a helper turns widget positions into
    // click points.
    QCoreApplication::processEvents();
    return *window;
  }
  // The node of that key, or null.
  QTreeWidgetItem* NodeOf(const QString& key) {
    // The iterator walks the nested nodes too, collapsed ones included, so a key is found at any
    // depth.
    for (QTreeWidgetItemIterator it(window->Kat); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toString() == key) return *it;
    return nullptr;
  }
  // A click on the node's text in the tree.
  void ClickNode(const QString& key) {
    QTreeWidgetItem* node = NodeOf(key);
    // A fatal assertion leaves only this helper; the calling test goes on, and its later checks
    // fail as well when the node is missing.
    ASSERT_TRUE(node) << key.toStdString();
    // Scrolling comes before the rectangle is read: it opens collapsed parents, and a node that is
    // not laid out has an empty rectangle.
    window->Kat->scrollToItem(node);
    const QRect rect = window->Kat->visualItemRect(node);
    // The rectangle is in the viewport's coordinates, the click in the window's. 30 pixels from
    // the left edge lands on the text rather than on the node's edge.
    const QPoint at =
        window->Kat->viewport()->mapTo(window.get(), QPoint(rect.left() + 30, rect.center().y()));
    ASSERT_TRUE(testsupport::ClickAt(*window, at));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->Kat->currentItem(), node);
  }
  // Ticks an extra field: its row clicked, then the space bar.
  void Tick(int row) {
    QListWidget* list = window->List1;
    const QPoint at = testsupport::RowMiddleIn(*window, *list, list->model()->index(row, 0));
    // The click makes the row current and gives the list the focus; the space that follows goes to
    // the focused widget and toggles that row.
    userinput::ClickAt(window.get(), at);
    userinput::Key(Qt::Key_Space, " ");
  }
  // A click on a check box's square, where a user ticks it.
  void ClickBox(QCheckBox* box) {
    // The square sits at the left edge, or at the right one in a right-to-left layout: a box 100
    // wide is clicked at x = 8 or at x = 92.
    const int x = box->layoutDirection() == Qt::RightToLeft ? box->width() - 8 : 8;
    ASSERT_TRUE(testsupport::ClickAt(*window, box->mapTo(window.get(), QPoint(x, box->height() / 2))));
    QCoreApplication::processEvents();
  }
  // Gives an empty text when no node is current, so a lost selection shows up as a failed
  // comparison instead of a crash.
  QString Selected() const { return window->Kat->currentItem() ? window->Kat->currentItem()->text(0) : ""; }

  ModalCapture modal;
  std::unique_ptr<ListaRaport> window;
  QList<Printed> printed;
};

TEST_F(ListaRaportTest, ContractorsFromTheRootWithAnExtraFieldAndTheSort) {
  const qint64 klienci = Folder("kategorie_kontrahenci", "Klienci");
  // A subfolder without contractors: the only heading expected below is "Klienci", so an empty
  // folder adds none.
  Folder("kategorie_kontrahenci", "Hurt", klienci);
  Db().Execute(
      "INSERT INTO kontrahenci (nazwisko, kat, miejscowosc, email) VALUES ('A', ?, 'Łódź', 'a@a.pl'), "
      "('B', ?, 'Opole', ''), ('C', ?, 'Gdańsk', 'c@c.pl')",
      {klienci, klienci, klienci});
  ListaRaport& w = Open(0, "0");
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Raport kontrahentów"));
  EXPECT_EQ(Selected(), "Wszystkie");
  EXPECT_TRUE(w.Check1->isChecked());
  // Check2 belongs to the goods report; the next test expects it visible and List1 hidden, the
  // reverse of this one.
  EXPECT_FALSE(w.Check2->isVisible());
  ASSERT_EQ(w.List1->count(), 5);
  EXPECT_EQ(w.List1->item(4)->text(), "Numer konta bankowego");
  ASSERT_EQ(w.poleSort->count(), 6);
  EXPECT_EQ(w.poleSort->currentIndex(), 0);

  ClickNode(QStringLiteral("ID=%1").arg(klienci));
  Tick(1);  // "E-mail"
  EXPECT_EQ(w.List1->item(1)->checkState(), Qt::Checked);
  w.poleSort->setCurrentIndex(5);  // "Miejscowości"
  ClickBox(w.poleSortDesc);
  EXPECT_TRUE(w.poleSortDesc->isChecked());
  userinput::Click(w.Command2);
  // The second press uses the same open window, so a window that closed or lost its state after
  // the first print would leave fewer than two entries.
  userinput::Click(w.Command2);
  ASSERT_EQ(printed.size(), 2);
  EXPECT_EQ(printed[0].title, QString::fromUtf8("Lista kontrahentów"));
  EXPECT_EQ(printed[0].headings, QStringList({kBullet + "Klienci"}));
  // Descending by town: Opole (B), Łódź (A), Gdańsk (C). The order holds only with Polish sorting,
  // where Ł comes before O; by character codes Ł would come after O and A would lead.
  EXPECT_EQ(printed[0].first, QStringList({"B", "A", "C"}));
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();

  userinput::Click(w.Command1);
  EXPECT_FALSE(w.isVisible());
}

TEST_F(ListaRaportTest, GoodsOptionsFollowTheSideOfTheNode) {
  // The last argument is the side of the tree: 1 puts the folder under "Magazyn", 0 puts it under
  // "Usługi". The rodzaj of the two rows inserted below matches it.
  const qint64 kable = Folder("kategorie_towar", "Kable", 0, 1);
  const qint64 serwis = Folder("kategorie_towar", "Serwis", 0, 0);
  testsupport::ExecuteAsStored(
      Db(),
      "INSERT INTO towar (nazwa, rodzaj, kat, brutto, vat, stan) VALUES ('Kabel', 1, ?, 12.3, '23', 2), "
      "('Naprawa', 0, ?, 100, '23', 0)",
      {kable, serwis});
  ListaRaport& w = Open(1, "MAG");
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Raport towaru i usług"));
  EXPECT_EQ(Selected(), "Magazyn");
  EXPECT_TRUE(w.Check2->isVisible());
  EXPECT_FALSE(w.List1->isVisible());
  EXPECT_TRUE(w.Check3->isEnabled());
  EXPECT_TRUE(w.Check4->isEnabled());
  ASSERT_EQ(w.poleSort->count(), 4);

  // The stock list from "Magazyn" with purchase prices.
  userinput::Click(w.Check3);
  // This tick stays set through the next two node changes, which is what the services print and
  // the third print rely on.
  userinput::Click(w.Check4);
  userinput::Click(w.Command2);
  // A folder under "Usługi": both options off, the tick left in the stock
  // box chooses nothing, the services are listed.
  ClickNode(QStringLiteral("ID=%1").arg(serwis));
  EXPECT_FALSE(w.Check3->isEnabled());
  EXPECT_FALSE(w.Check4->isEnabled());
  EXPECT_TRUE(w.Check4->isChecked());
  userinput::Click(w.Command2);
  // A folder under "Magazyn" lists goods.
  ClickNode(QStringLiteral("ID=%1").arg(kable));
  // Back on the goods side the box can be used again and still holds its tick, so this click
  // clears it and the third list is made without the stock option.
  userinput::Click(w.Check4);
  userinput::Click(w.Command2);
  ASSERT_EQ(printed.size(), 3);
  EXPECT_EQ(printed[0].title, "Lista towaru");
  EXPECT_EQ(printed[0].headings, QStringList({kBullet + "Kable"}));
  // "Naprawa" is missing because the start node "MAG" covers the goods side alone.
  EXPECT_EQ(printed[0].first, QStringList({"Kabel"}));
  EXPECT_EQ(printed[1].title, QString::fromUtf8("Lista usług"));
  EXPECT_EQ(printed[1].first, QStringList({"Naprawa"}));
  EXPECT_EQ(printed[2].title, "Lista towaru");
  EXPECT_EQ(printed[2].first, QStringList({"Kabel"}));
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

TEST_F(ListaRaportTest, AStartFolderThatIsGoneSelectsTheRoot) {
  // No folder has been created, so the id matches nothing. The goods tree then falls back to
  // "Usługi", and with the services side come the disabled goods options.
  Open(1, "12345");
  EXPECT_EQ(Selected(), QString::fromUtf8("Usługi"));
  EXPECT_FALSE(window->Check3->isEnabled());
  // The first dialog is closed before the folder is added; the second one reads the tree afresh
  // and must find it.
  window.reset();
  const qint64 hurt = Folder("kategorie_kontrahenci", "Hurt");
  Open(0, QString::number(hurt));
  EXPECT_EQ(Selected(), "Hurt");
}

TEST_F(ListaRaportTest, ContactsListTheirExtraFieldsInTheOrderTheListReadsThem) {
  Db().Execute(
      "INSERT INTO kontakty (kat, wyswietl, dom_nazwisko, dom_fax, regon) VALUES (0, '0', 'Nowak', "
      "'22 333', '123456789')");
  // A null start text selects the root, just as "0" does for contractors.
  ListaRaport& w = Open(2, QString());
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Raport kontaktów"));
  EXPECT_EQ(Selected(), "Wszystkie");
  QStringList fields;
  for (int i = 0; i < w.List1->count(); ++i) fields << w.List1->item(i)->text();
  EXPECT_EQ(fields, QStringList({"E-mail", "WWW", "REGON", "Fax"}));
  ASSERT_EQ(w.poleSort->count(), 5);
  Tick(3);  // "Fax"
  // This test needs a cell that the fixture's answer does not keep, so it sets its own answer for
  // the same dialog name before pressing the button.
  modal.Answer(
      "Drukuj",
      [](QDialog& dialog) {
        VBReport* r = static_cast<Drukuj&>(dialog).ReportsListRef().first();
        EXPECT_EQ(r->Title, QString::fromUtf8("Lista kontaktów"));
        // The REGON is filled in the row but not ticked, and the exact match shows that an
        // unticked field stays out of the cell.
        EXPECT_EQ(r->Tables(0)->CellText(0, 5), "Fax: 22 333");
      },
      false);
  userinput::Click(w.Command2);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

// The main window opens the dialog on the selected folder.
class ListaRaportPanelTest : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    reporttest::ResetPrinterState();
    reporttest::UsePdfPrinter(1200, 0);
  }
  void TearDown() override {
    PanelTest::TearDown();
    // The printer state is put back after the panel is gone, so the PDF printer chosen here does
    // not carry over into the next test.
    reporttest::ResetPrinterState();
  }
  static void Node(Panel& p, const QString& key) {
    QTreeWidgetItem* node = p.KatMain->Nodes().Item(key);
    ASSERT_TRUE(node);
    // Selecting the node and calling its click handler are two separate steps: no mouse event is
    // sent, so the page is told of the change by hand.
    p.KatMain->SetSelectedItem(node);
    p.KatMain_NodeClick(node);
  }
};

TEST_F(ListaRaportPanelTest, ThePrintKeyAndTheFolderPopupOpenTheDialog) {
  InstallKontrahenci();
  InstallTowar();
  InstallListReports();
  Panel& p = Open();
  vb::MsgBoxCapture boxes;
  reporttest::UsePdfPrinter(1200, 0);
  // Fixed ids make the node keys known beforehand: "ID=40000" here and "ID=40001" for the goods
  // folder.
  CurrentDatabase->Execute(
      "INSERT INTO kategorie_kontrahenci (id, nazwa, id_kat) VALUES (40000, 'Klienci', 0)");
  CurrentDatabase->Execute(
      "INSERT INTO kategorie_towar (id, nazwa, id_kat, rodzaj) VALUES (40001, 'Kable', 0, 1)");
  // The print key and the popup entry serve a folder whose list shows rows.
  CurrentDatabase->Execute("INSERT INTO kontrahenci (nazwisko, kat) VALUES ('Jan Nowak', 40000)");
  // "Kabel" fills the folder 40001, while "Wtyczka" with kat 0 lies directly on the goods side, so
  // both nodes used below have a row.
  CurrentDatabase->Execute(
      "INSERT INTO towar (nazwa, rodzaj, kat, brutto, vat) VALUES ('Kabel', 1, 40001, 10, '23'), "
      "('Wtyczka', 1, 0, 5, '23')");
  ModalCapture modal;
  QStringList seen;
  modal.Answer(
      "ListaRaport",
      [&](QDialog& dialog) {
        auto& w = static_cast<ListaRaport&>(dialog);
        // Window title and selected node are joined into one text, so a single comparison covers
        // the kind of report and the folder. "Anuluj" then closes the dialog before anything
        // prints.
        seen << w.windowTitle() + ": " + w.Kat->currentItem()->text(0);
        userinput::Click(w.Command1);
      },
      true);

  panelfixture::ShowPageOf(p, Page::Kontrahenci);
  p.show();
  QCoreApplication::processEvents();
  Node(p, "ID=40000");
  // The key's left edge comes from the toolbar itself, so the click still hits it when keys before
  // it change width; 30 further in and 30 down lies inside the key.
  const QPoint key(int(p.Toolbar_main->GetLeftPosition("print")) + 30, 30);
  ASSERT_TRUE(testsupport::ClickAt(p, p.Toolbar_main->mapTo(&p, key)));

  panelfixture::ShowPageOf(p, Page::Towar);
  Node(p, "MAG");
  QAction* entry = p.kats->findChild<QAction*>("kat_print");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->text(), QString::fromUtf8("Drukuj zawartość katalogu"));
  entry->trigger();
  Node(p, "ID=40001");
  // The same action fires twice with another node selected, so the folder has to be read when the
  // entry is triggered, not when the popup is built.
  entry->trigger();

  EXPECT_EQ(seen, QStringList({QString::fromUtf8("Raport kontrahentów: Klienci"),
                               QString::fromUtf8("Raport towaru i usług: Magazyn"),
                               QString::fromUtf8("Raport towaru i usług: Kable")}));
  EXPECT_TRUE(modal.Unanswered().isEmpty());
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

}  // namespace
