// The contractors page's menu, its enabling, the list's own keys and mouse,
// the e-mail and the entries that open other parts' windows, the bulk
// discount through its dialogs, and the events list of all contractors.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>

#include "../shared/dialogs_testing.h"
#include "controls/bluecommand.h"
#include "controls/inputbox.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/numberbox.h"
#include "controls/selectperiod.h"
#include "invoices/faktury_szablony.h"
#include "kontr_page_fixture.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panelrules.h"
#include "platform/clock.h"
#include "registers/katalog.h"
#include "registers/kontrahenci_data.h"
#include "registers/kontrahenci_events.h"
#include "registers/kontrahenci_eventslist.h"
#include "registers/kontrahenci_install.h"
#include "registers/kontrahenci_mini.h"
#include "registers/kontrahenci_page.h"
#include "registers/kontrahenci_section.h"
#include "registers/kontrahenci_zestawienie.h"
#include "registers/korespondencja.h"
#include "registers/listaraport.h"
#include "registers/poczta.h"
#include "registers/poczta_section.h"
#include "registers/terminarz_page.h"
#include "registers/towar_mini.h"
#include "scheduler/terminarz_porzadkuj.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "shared/text.h"
#include "support/mouseat.h"
#include "support/testsupport.h"

// Records the addresses the desktop is asked to open.
class MailRecorder : public QObject {
  Q_OBJECT
 public:
  // The handler is registered for the whole process under the mailto scheme, so a mailto address
  // opened through QDesktopServices reaches this object and no mail program starts. Qt finds the
  // slot by the text "Open", so renaming the slot without this string breaks the link silently at
  // compile time.
  MailRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "Open"); }
  // Removing the handler here keeps Qt from holding a pointer to a destroyed object when a later
  // test opens a mailto address.
  ~MailRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
  QStringList urls;
 public slots:
  // The fully encoded form keeps an escaped question mark apart from a real one: an address
  // holding "?" is recorded as "%3F", while a true query separator stays "?".
  void Open(const QUrl& url) { urls << url.toString(QUrl::FullyEncoded); }
};

namespace {

using dialogs_testing::DriveModal;

// Menu tests and, through KontrEventsListTest, the events list tests start from the state
// OpenWithThree builds, so changing its rows or ids touches the expected values in both groups.
class KontrMenuTest : public KontrPanelTest {
 protected:
  // Installs the sections first, then opens the panel, and only after that writes to the database.
  // It leaves four contractors in one folder, with that folder chosen in the tree, so the list
  // shows exactly these rows to the caller.
  Panel& OpenWithThree() {
    InstallKontrahenci();
    InstallListReports();
    InstallPoczta();
    Panel& p = Open();
    auto& db = *CurrentDatabase;
    db.Execute(
        QStringLiteral("INSERT INTO kategorie_kontrahenci (id, nazwa, id_kat) VALUES (40000, 'Duzi', 0)"));
    // The rows differ on purpose in their e-mail: two plain addresses, one NULL, and one
    // containing "?" and "=", which the mail test needs. Fixed ids let tests name a contractor
    // whatever its place in the list.
    db.Execute(
        QStringLiteral("INSERT INTO kontrahenci (id, kat, nazwisko, email) VALUES "
                       "(33000, 40000, 'Alfa', 'a@x.pl'), (33001, 40000, 'Beta', NULL), "
                       "(33002, 40000, 'Gamma', 'c@x.pl'), (33003, 40000, 'Delta', 'd@x.pl?body=y')"));
    EXPECT_TRUE(panelfixture::ShowPageOf(p, Page::Kontrahenci));
    Node(p, QStringLiteral("ID=40000"));
    return p;
  }
  // Looks a contractor up by its "ID=" key and gives its row number. Rows count from 1, so 0 is
  // free to mean "not listed". Tests use this instead of fixed numbers because the row depends on
  // how the list is sorted.
  static int RowOf(Panel& p, qint64 id) {
    ListItem* row =
        ContractorsPage::Of(p)->Kontrahenci_Lista->FindKey(QStringLiteral("ID=") + QString::number(id));
    return row ? row->Index() : 0;
  }
  // EXPECT_TRUE records a missing entry but does not stop the test, so the null check in the
  // return is still needed. A misspelt name therefore fails even where the caller expects a
  // disabled entry.
  static bool Enabled(Panel& p, const char* entry) {
    QAction* action = p.MenuEntry(QString::fromLatin1(entry));
    EXPECT_TRUE(action) << entry;
    return action && action->isEnabled();
  }
};

TEST_F(KontrMenuTest, MenuHasItsEntriesInOrderWithTheSubmenu) {
  Panel& p = OpenWithThree();
  EXPECT_EQ(ContractorsPage::Of(p)->KontrahenciMnu->title(), QStringLiteral("Kontrahenci"));
  // Flattens a menu into one string per action, "name=text" or "-" for a separator, so a single
  // comparison covers order, names, captions and grouping. An action without an object name gives
  // an empty left side, as "=Wyślij wiadomość" does for the submenu.
  auto listed = [](QMenu* menu) {
    QStringList out;
    for (QAction* action : menu->actions())
      out << (action->isSeparator() ? QStringLiteral("-")
                                    : action->objectName() + QLatin1Char('=') + action->text());
    return out;
  };
  EXPECT_EQ(listed(ContractorsPage::Of(p)->KontrahenciMnu),
            (QStringList{
                QStringLiteral("KontrahenciMnuNew=Nowy kontrahent"),
                QStringLiteral("-"),
                QStringLiteral("KontrahenciMnuEdit=Edytuj kontrahenta...\tEnter"),
                QStringLiteral("KontrahenciMnuPowiel=Powiel"),
                QStringLiteral("KontrahenciMnuPrzenies=Przenieś do..."),
                QStringLiteral("-"),
                QStringLiteral("KontrahenciMnuCopyDane=Kopiuj dane kontrahenta do schowka"),
                QStringLiteral("KontrahenciMnuDrukujDane=Drukuj dane kontrahenta..."),
                QStringLiteral("KontrahenciMnuEtykiety=Drukuj etykiety dla zaznaczonych"),
                QStringLiteral("-"),
                QStringLiteral("KontrahenciMnuRabat=Rabat zbiorczy dla wybranych"),
                QStringLiteral("KontrahenciMnuSerial=Seryjna faktura..."),
                QStringLiteral("-"),
                QStringLiteral("KontrahenciMnuSearch=Szukaj\tCtrl+F"),
                QStringLiteral("KontrahenciMnuTerminy=Terminy związane z kontrahentem"),
                QStringLiteral("KontrahenciMnuZestawienie=Zestawienie zakupu/sprzedaży"),
                QStringLiteral("=Wyślij wiadomość"),
                QStringLiteral("-"),
                QStringLiteral("KontrahenciMnuDel=Usuń"),
            }));
  // The action carrying the submenu has no object name of its own in the listing above, yet
  // MenuEntry must still find it by this name. The assertion protects the use of send->menu() in
  // the next check.
  QAction* send = p.MenuEntry(QStringLiteral("KontrahenciMnuSend"));
  ASSERT_TRUE(send && send->menu());
  EXPECT_EQ(listed(send->menu()),
            (QStringList{QStringLiteral("KontrahenciMnuSendVisible0=Odbiorcy widoczni"),
                         QStringLiteral("KontrahenciMnuSendVisible1=Odbiorcy niewidoczni"),
                         QStringLiteral("-"), QStringLiteral("KontrahenciMnuSendSzablon=Z szablonu")}));
  // Every entry runs a command of its own name.
  for (const QString& name : p.CommandEntries()) {
    // CommandEntries is filtered by prefix, so only the contractors menu is checked here. An entry
    // added to the menu without a registered command fails with its name printed.
    if (name.startsWith(QLatin1String("KontrahenciMnu"))) {
      EXPECT_TRUE(PageHooks.Commands.contains(name)) << name.toStdString();
    }
  }
}

TEST_F(KontrMenuTest, EnablingFollowsTheCurrentRowTheSelectionAndTheFolder) {
  Panel& p = OpenWithThree();
  const char* const rowEntries[] = {"KontrahenciMnuEdit",        "KontrahenciMnuPowiel",
                                    "KontrahenciMnuCopyDane",    "KontrahenciMnuEtykiety",
                                    "KontrahenciMnuRabat",       "KontrahenciMnuTerminy",
                                    "KontrahenciMnuZestawienie", "KontrahenciMnuDel",
                                    "KontrahenciMnuPrzenies",    "KontrahenciMnuDrukujDane"};
  // The first number is the current row, with 0 for none. The row entries follow the current row
  // alone: in the third case row 3 is current but not selected, and they stay enabled. The serial
  // invoice follows the selection: one selected row is too few, two or three are enough.
  const struct {
    int current;
    QList<int> selected;
    bool row, serial;
  } cases[] = {
      {1, {1}, true, false},
      {1, {1, 2}, true, true},
      {3, {1, 2, 4}, true, true},
      {0, {}, false, false},
  };
  for (const auto& c : cases) {
    Mark(p, c.current, c.selected);
    for (const char* entry : rowEntries) EXPECT_EQ(Enabled(p, entry), c.row) << entry << " " << c.current;
    EXPECT_EQ(Enabled(p, "KontrahenciMnuSerial"), c.serial) << c.selected.size();
    EXPECT_TRUE(Enabled(p, "KontrahenciMnuNew"));
    EXPECT_TRUE(Enabled(p, "KontrahenciMnuSearch"));
    EXPECT_TRUE(Enabled(p, "KontrahenciMnuSend"));
    EXPECT_TRUE(Enabled(p, "KontrahenciMnuSendVisible0"));
  }
  // At the root Move is never offered.
  Node(p, QStringLiteral("ALL"));
  // The same two rows would enable both entries inside a folder, so the difference seen here comes
  // from standing at the root: Move goes off while the serial invoice stays on.
  Mark(p, 1, {1, 2});
  EXPECT_FALSE(Enabled(p, "KontrahenciMnuPrzenies"));
  EXPECT_TRUE(Enabled(p, "KontrahenciMnuSerial"));
}

// The contractor editor opens over the main window and wholly on the screen
// that shows it: centred on a main window that stands on the screen, and
// moved back inside when the main window reaches past the screen's bottom
// edge (centred on it, the editor's bottom lay below the edge). Run on the
// test platform and, by its X11 twin below, on a 1280 x 900 X screen.
TEST_F(KontrMenuTest, TheContractorEditorOpensOverTheMainWindowWhollyOnTheScreen) {
  Panel& p = OpenWithThree();
  // Available geometry leaves out space reserved by the desktop, such as a task bar, so the editor
  // is held to the usable area and not to the full screen.
  const QRect area = p.screen()->availableGeometry();
  // The first placement is three quarters of the area, shifted by 10 pixels. With all of 1280 x
  // 900 available the window is 960 x 675 and its centre is near (489, 347), while the screen's is
  // near (639, 449), so an editor centred on the screen would be noticed. The second starts
  // halfway down at the panel's own size.
  const struct {
    const char* where;
    QRect placed;
    bool centred;
  } cases[] = {
      {"on the screen, off its centre",
       QRect(area.topLeft() + QPoint(10, 10), QSize(area.width() * 3 / 4, area.height() * 3 / 4)), true},
      {"past the bottom edge", QRect(area.left(), area.top() + area.height() / 2, p.width(), p.height()),
       false},
  };
  for (const auto& c : cases) {
    p.setGeometry(c.placed);
    // Lets pending move and resize events run before the command opens the editor, so that its
    // position is worked out from the new place of the main window.
    QApplication::processEvents();
    for (const char* command : {"KontrahenciMnuNew", "KontrahenciMnuEdit"}) {
      ModalCapture capture;
      // A default QRect is invalid, so the ASSERT after the trigger also catches a command that
      // never opened the editor.
      QRect shown;
      capture.Answer(QStringLiteral("Kontrahenci"), [&](QDialog& editor) {
        // The frame is measured, title bar and borders included, because these can leave the
        // screen too. It has to be read inside the callback, while the editor is still open;
        // rejecting it then lets trigger() return.
        shown = editor.frameGeometry();
        editor.reject();
      });
      Mark(p, 1, {1});
      p.MenuEntry(QString::fromLatin1(command))->trigger();
      ASSERT_TRUE(shown.isValid()) << command;
      const std::string what = std::string(c.where) + ", " + command + ": " + std::to_string(shown.x()) +
                               "," + std::to_string(shown.y()) + " " + std::to_string(shown.width()) + "x" +
                               std::to_string(shown.height());
      EXPECT_TRUE(area.contains(shown)) << what;
      EXPECT_TRUE(p.frameGeometry().intersects(shown)) << what;
      // Centred on the main window wherever that leaves it wholly on the
      // screen.
      QRect centred = shown;
      // Builds where an editor of this size would stand if centred exactly. When that rectangle
      // would cross the screen's edge the comparison is skipped, since staying on the screen wins
      // over centring.
      centred.moveCenter(p.frameGeometry().center());
      if (c.centred && area.contains(centred)) {
        // The tolerance is the sum of both axes: 3 pixels across and 3 down pass, 4 across and 3
        // down do not.
        EXPECT_LE((shown.center() - centred.center()).manhattanLength(), 6) << what;
      }
    }
  }
}

// The same on an X server's screen of 1280 x 900, where the editor was put
// at the bottom right with its lower edge below the screen.
TEST(KontrahentEditorOnX11, OpensOverTheMainWindowOnA1280x900Screen) {
  // The child process picks its test by this text, so it must change together with the fixture's
  // or the test's name. The last argument gives width, height and colour depth.
  testsupport::RunChildOnOwnXServer(
      "KontrMenuTest.TheContractorEditorOpensOverTheMainWindowWhollyOnTheScreen", {}, "1280x900x24");
}

TEST_F(KontrMenuTest, ListKeysMouseAndHeaderClick) {
  Panel& p = OpenWithThree();
  ListView* list = ContractorsPage::Of(p)->Kontrahenci_Lista;
  int searches = 0;
  // Inserting under an existing key replaces the page's own search command with a counter, so the
  // test sees that the key press reached the command without a search being opened.
  PageHooks.Commands.insert(QStringLiteral("KontrahenciMnuSearch"), [&](Panel&) { ++searches; });
  auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // sendEvent delivers straight to the list and returns after it is handled, so neither keyboard
    // focus nor the event loop matters and the counter can be read at once.
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(list, &event);
  };
  press(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(searches, 1);
  press(Qt::Key_F, Qt::NoModifier);
  EXPECT_EQ(searches, 1);

  // Delete hands "del" to the toolbar: the question, and No keeps the row.
  Mark(p, 1, {1});
  // The answer must be queued before the key press, because the question is asked and answered
  // while the press is being handled.
  boxes.Answer(vb::vbNo);
  press(Qt::Key_Delete, Qt::NoModifier);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Czy chcesz usunąć wybrane pozycje z listy?"));
  EXPECT_EQ(list->Count(), 4);

  // A mouse-up runs the enabling rule; the right button pops up the menu.
  PopupCapture popups;
  ListViewClearSelection(list);
  list->Item(1)->SetSelected(true);
  list->Item(2)->SetSelected(true);
  auto release = [&](Qt::MouseButton button) {
    // The event goes to the viewport, since Qt item views receive their mouse events there and not
    // on the outer widget.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(400, 400), QPointF(400, 400), button, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &up);
  };
  release(Qt::LeftButton);
  EXPECT_TRUE(Enabled(p, "KontrahenciMnuSerial"));
  EXPECT_EQ(popups.Last(), nullptr);
  release(Qt::RightButton);
  EXPECT_EQ(popups.Last(), ContractorsPage::Of(p)->KontrahenciMnu);

  // A header click sorts by that column; a second one turns the order.
  auto names = [&] {
    QStringList out;
    for (int i = 1; i <= list->Count(); ++i) out << list->Item(i)->Text;
    return out;
  };
  // sectionClicked carries a logical index, which differs from the visible position once columns
  // are moved. Asking for the logical index of visible column 0 names the leftmost column in
  // either case.
  const int column = list->header()->logicalIndex(0);
  emit list->header()->sectionClicked(column);
  const QStringList first = names();
  emit list->header()->sectionClicked(column);
  const QStringList second = names();
  // The direction of the first click is left open, as it may depend on how the list was sorted
  // before. One of the two clicks must give the alphabetical order, and the second must be the
  // exact reverse of the first.
  EXPECT_TRUE(first == (QStringList{"Alfa", "Beta", "Delta", "Gamma"}) ||
              second == (QStringList{"Alfa", "Beta", "Delta", "Gamma"}))
      << first.join(',').toStdString();
  QStringList reversed = first;
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(second, reversed);
}

TEST_F(KontrMenuTest, MailGoesToTheSelectedRowsAddresses) {
  Panel& p = OpenWithThree();
  MailRecorder recorder;
  const int alfa = RowOf(p, 33000), beta = RowOf(p, 33001), gamma = RowOf(p, 33002), delta = RowOf(p, 33003);
  // Beta has no address and is left out, so three selected rows give two addresses. The hidden
  // variant puts a placeholder in the To part and the real addresses in bcc, joined by semicolons.
  const struct {
    QList<int> selected;
    const char* command;
    QString url;
  } cases[] = {
      {{alfa, beta, gamma}, "KontrahenciMnuSendVisible0", "mailto:a@x.pl;c@x.pl"},
      {{alfa, gamma}, "KontrahenciMnuSendVisible1", "mailto:odbiorcy-ukryci@localhost?bcc=a@x.pl;c@x.pl"},
      // The address stays one address: no body is added.
      {{delta}, "KontrahenciMnuSendVisible0", "mailto:d@x.pl%3Fbody%3Dy"},
      // Without any address a new empty message still opens.
      {{beta}, "KontrahenciMnuSendVisible0", "mailto:"},
  };
  // Beta is made current unless it leads the selection, in which case Alfa is. In the last case
  // Alfa, who has an address, is current but not selected, so anything after "mailto:" would show
  // that the current row had slipped in.
  for (const auto& c : cases) {
    recorder.urls.clear();
    // The current row counts only when it is selected.
    Mark(p, beta == c.selected.value(0) ? alfa : beta, c.selected);
    RunPageCommand(p, QString::fromLatin1(c.command));
    EXPECT_EQ(recorder.urls, QStringList{c.url}) << c.command;
  }
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

TEST_F(KontrMenuTest, EntriesOfOtherPartsGetTheSelectedContractors) {
  // "Terminy" opens its list through the scheduler's page.
  InstallTerminarz();
  Panel& p = OpenWithThree();
  // Each window's callback appends a line, so one list shows which windows opened, in what order
  // and with which contractor.
  QStringList seen;
  // "Seryjna faktura..." opens the invoice templates window for the chosen
  // contractors.
  ModalCapture modal;
  modal.Answer(
      "Faktury_szablony",
      [&](QDialog& d) {
        seen << "serial " + dynamic_cast<Faktury_szablony&>(d).Serial_Kontrahenci.join(';');
      },
      true);
  // "Terminy" opens the scheduler's list of the contractor's plans.
  modal.Answer("TerminarzPorzadkuj", [&](QDialog& d) {
    seen << "terminy " + dynamic_cast<TerminarzPorzadkuj&>(d).OpeningType;
    d.reject();
  });
  modal.Answer("Korespondencja", [&](QDialog& d) {
    auto& w = dynamic_cast<Korespondencja&>(d);
    seen << "szablon " + w.TableName() + " " + QString::number(w.Ids().size());
    d.reject();
  });
  const int alfa = RowOf(p, 33000), gamma = RowOf(p, 33002);
  // Read before the commands run, so the label can later be compared with the name as the
  // contractors list showed it.
  const QString gammaName = ContractorsPage::Of(p)->Kontrahenci_Lista->Item(gamma)->Text;
  Mark(p, gamma, {gamma});
  // Only one row is selected here, so the serial invoice command must open nothing: the expected
  // list starts with "terminy" although the serial command runs first.
  for (const char* name : {"KontrahenciMnuSerial", "KontrahenciMnuTerminy", "KontrahenciMnuSendSzablon",
                           "KontrahenciMnuEtykiety"})
    RunPageCommand(p, QString::fromLatin1(name));
  // "Do etykiet" adds the contractor to the post section's labels and shows them.
  ListView* labels = PostPage::Of(p)->EtykietyListItems;
  ASSERT_GT(labels->Count(), 0);
  // Rows count from 1, so Item(Count()) is the last label, the one just added. The check above
  // makes sure there is one.
  seen << "etykiety " + labels->Item(labels->Count())->Text;
  EXPECT_EQ(seen, (QStringList{"terminy KNT=33002", "szablon kontrahenci 1", "etykiety " + gammaName}));
  EXPECT_TRUE(p.PageShown(Page::Poczta));
  seen.clear();
  Mark(p, gamma, {alfa, gamma});
  RunPageCommand(p, QStringLiteral("KontrahenciMnuSerial"));
  // The contractors are passed in list order, not in the order of their ids or of marking, hence
  // the choice by row number.
  EXPECT_EQ(seen, (QStringList{alfa < gamma ? "serial 33000;33002" : "serial 33002;33000"}));
  EXPECT_EQ(modal.Shown(), QStringList({"TerminarzPorzadkuj", "Korespondencja", "Faktury_szablony"}));
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

TEST_F(KontrMenuTest, BulkDiscountThroughItsDialogs) {
  Panel& p = OpenWithThree();
  auto& db = *CurrentDatabase;
  // The goods need a category of their own kind, so an existing one with rodzaj 1 is taken from
  // the database instead of being created.
  const qint64 folder =
      db.Scalar(QStringLiteral("SELECT id FROM kategorie_towar WHERE rodzaj = 1")).toLongLong();
  QList<qint64> goods;
  for (const char* name : {"T1", "T2", "T3"}) {
    db.Execute(
        QStringLiteral("INSERT INTO towar (nazwa, rodzaj, kat, brutto, vat) VALUES (?, 1, ?, 10, '23')"),
        {QString::fromLatin1(name), folder});
    goods << db.LastInsertId();
  }
  // The goods picker: cancelled the first time, three goods the next times.
  int pickerRuns = 0;
  ModalCapture modal7;
  modal7.Answer(
      "TowarUslugi_mini",
      [&](QDialog& dialog) {
        auto& picker = static_cast<TowarUslugi_mini&>(dialog);
        EXPECT_EQ(picker.MyClass->Rodzaj, 0);
        EXPECT_TRUE(picker.MyClass->MultiSelect);
        // The post-increment makes run 0 the cancelled one and runs 1 and 2 the choosing ones,
        // while also counting the openings for the final check.
        if (pickerRuns++ == 0) {
          picker.ButtonClose_Click();
          return;
        }
        ListView* list = picker.Towar_Lista[0];
        // Clearing first leaves exactly the three new goods selected, whatever the picker marks by
        // itself on opening; the count of six discounts relies on it.
        ListViewClearSelection(list);
        for (qint64 id : goods) list->FindKey(QStringLiteral("ID=") + QString::number(id))->SetSelected(true);
        picker.ButtonOK_Click();
      },
      true);
  // One pass through the input dialog. With tryLetters set, a text that is no number must bring up
  // the message and leave the dialog open; the 5 is then typed back so that the pass can go on to
  // the picker.
  auto run = [&](bool tryLetters) {
    return DriveModal<ShowInput>(
        [&](ShowInput* w) {
          EXPECT_EQ(w->windowTitle(), QStringLiteral("Rabat"));
          EXPECT_EQ(w->opis->text(), QStringLiteral("Wartość rabatu (%):"));
          EXPECT_EQ(w->Text1->text(), QStringLiteral("5"));
          EXPECT_EQ(w->ButtonOK->Caption(), QStringLiteral("Dalej..."));
          if (tryLetters) {
            w->Text1->setText(QStringLiteral("abc"));
            w->ButtonOK_Click();
            EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Proszę podać wartość liczbową!"));
            EXPECT_TRUE(w->isVisible());
            w->Text1->setText(QStringLiteral("5"));
          }
          w->ButtonOK_Click();
        },
        [&] { RunPageCommand(p, QStringLiteral("KontrahenciMnuRabat")); });
  };
  // Counts only discounts with the automatic name, 5 percent, no person and today's date. The
  // plain count of the whole table further down shows that no row of another shape was added
  // beside them.
  auto rabaty = [&] {
    return db
        .Scalar(QStringLiteral("SELECT COUNT(*) FROM towar_rabaty WHERE nazwa = 'Rabat dodany automatycznie' "
                               "AND procent = 5 AND id_osoba = 0 AND date(data) = '%1'")
                    .arg(platform::Today().toString(Qt::ISODate)))
        .toLongLong();
  };
  const int alfa = RowOf(p, 33000), gamma = RowOf(p, 33002);
  Mark(p, alfa, {alfa, gamma});
  ASSERT_TRUE(run(true));
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("W następnym kroku proszę wybrać towar/usługi na jaki ma być "
                                               "udzielony rabat 5% wybranym kontrahentom."));
  // Cancelling the picker must leave the table empty, even though the percentage was already
  // accepted.
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM towar_rabaty")).toLongLong(), 0);
  ASSERT_TRUE(run(false));
  // Two contractors times three goods make six rows. Repeating the same choice below must keep six
  // and not grow to twelve.
  EXPECT_EQ(rabaty(), 6);
  ASSERT_TRUE(run(false));
  EXPECT_EQ(rabaty(), 6);
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM towar_rabaty")).toLongLong(), 6);
  // Three passes, three pickers: the refused "abc" in the first pass did not open one.
  EXPECT_EQ(pickerRuns, 3);
}

// ---------------------------------------------------------------- events list

class KontrEventsListTest : public KontrMenuTest {
 protected:
  // Stores an event through the same SaveEvent the program offers, not by raw SQL. Picture entry 0
  // stands for no picture, and twin asks for a matching plan in the scheduler's table.
  static qint64 AddEvent(qint64 parent, const QDateTime& when, const QString& tresc, int img = 2,
                         bool twin = false) {
    kontrahenci::EventSave s(recordmark::Mark(recordmark::New{}));
    s.event.parent = QString::number(parent);
    s.event.rodzaj = QStringLiteral("Telefon");
    s.event.tresc = tresc;
    s.event.data = when;
    s.pictureEntry = img;
    s.twin = twin;
    return kontrahenci::SaveEvent(*CurrentDatabase, s).id;
  }
  // Each event takes three grid rows: a header with the contractor's name in column 2, the text,
  // and a separator. With 9 rows the loop visits 0, 3 and 6; an empty grid gives an empty list.
  static QStringList Blocks(const Kontrahenci_eventslist& w) {
    QStringList out;
    for (int r = 0; r + 2 < w.Events->rowCount(); r += 3)
      out << w.Events->item(r + 1, 1)->text() + " / " + w.Events->item(r, 2)->text();
    return out;
  }
};

TEST_F(KontrEventsListTest, TabsFillTheGridNewestFirstWithTheContractorsName) {
  Panel& p = OpenWithThree();
  // The time is taken once, so the header expected further down is built from exactly the moment
  // that was saved.
  const QDateTime now = platform::Now();
  // The ages separate the tabs: tomorrow's event shows from the first tab on, the one 20 days old
  // appears in the second, and the one 400 days old only under "Wszystkie". Delta's event is
  // recent enough for the first tab, but its contractor is deleted, so it must not be listed.
  AddEvent(33000, now.addDays(1), QStringLiteral("jutro"));
  AddEvent(33002, now.addDays(-20), QStringLiteral("20 dni"), 0);
  AddEvent(33001, now.addDays(-400), QStringLiteral("dawno"));
  AddEvent(33003, now.addDays(-2), QStringLiteral("usunięty"));
  CurrentDatabase->Execute(QStringLiteral("DELETE FROM kontrahenci WHERE id = 33003"));

  EXPECT_TRUE(DriveModal<Kontrahenci_eventslist>(
      [&](Kontrahenci_eventslist* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Kontrahenci - zdarzenia"));
        ASSERT_EQ(w->TabStrip1->count(), 4);
        EXPECT_EQ(w->TabStrip1->tabText(0), QStringLiteral("Ostatni tydzien"));
        EXPECT_EQ(w->TabStrip1->tabText(3), QStringLiteral("Wszystkie"));
        EXPECT_EQ(w->TabStrip1->currentIndex(), 0);
        EXPECT_EQ(Blocks(*w), QStringList{"jutro / Alfa"});
        w->TabStrip1->setCurrentIndex(1);
        EXPECT_EQ(Blocks(*w), (QStringList{"jutro / Alfa", "20 dni / Gamma"}));
        w->TabStrip1->setCurrentIndex(3);
        EXPECT_EQ(Blocks(*w), (QStringList{"jutro / Alfa", "20 dni / Gamma", "dawno / Beta"}));
        // The block: header with the date and kind, the picture, the separator.
        const QTableWidget* grid = w->Events;
        // Row 0 is the first block's header and row 2 its separator. Row 3 starts the second
        // block, whose event was saved with picture entry 0 and so has no icon.
        EXPECT_EQ(grid->item(0, 1)->text(),
                  kontrahenci::EventHeader(now.addDays(1), QStringLiteral("Telefon")));
        EXPECT_TRUE(grid->item(0, 1)->font().bold());
        EXPECT_EQ(grid->item(0, 2)->foreground().color(), QColor(173, 173, 173));
        EXPECT_FALSE(grid->item(0, 0)->icon().isNull());
        EXPECT_TRUE(grid->item(3, 0)->icon().isNull());  // picture "(Brak)"
        EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("_"));
        EXPECT_EQ(grid->columnSpan(1, 1), 2);
        w->ButtonClose_Click();
      },
      [&] { p.RunToolbarCommand(QStringLiteral("events")); }));
}

TEST_F(KontrEventsListTest, AddEditAndDeleteWithTheTwin) {
  OpenWithThree();
  // A fixed hour keeps the shifted times on the same day: the second event falls at 9:15 and the
  // plan added by hand at 12:15. Yesterday lies within the week the list shows first.
  const QDateTime at(platform::Today().addDays(-1), QTime(10, 15));
  AddEvent(33000, at, QStringLiteral("z planem"), 2, true);
  AddEvent(33002, at.addSecs(-3600), QStringLiteral("drugie"));
  // A plan by hand at the same day and hour with the same text goes too; one
  // at another hour stays.
  CurrentDatabase->Execute(QStringLiteral("INSERT INTO terminarz (temat, tresc, kontrahent_id, data) VALUES "
                                          "('Telefon', 'z planem', '33000', ?)"),
                           {at.addSecs(7200).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
  auto plans = [] {
    return CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM terminarz WHERE tresc = 'z planem'"))
        .toLongLong();
  };
  // One plan is the twin saved with the first event, the other is the one inserted by hand.
  // Without both, the later count of one would prove nothing.
  ASSERT_EQ(plans(), 2);

  // The window is never shown: its constructor already fills the grid, and the test calls the
  // toolbar handler directly.
  Kontrahenci_eventslist w;
  ASSERT_EQ(Blocks(w), (QStringList{"z planem / Alfa", "drugie / Gamma"}));

  // "Dodaj" with the picker cancelled opens nothing.
  EXPECT_TRUE(DriveModal<Kontrahenci_mini>([](Kontrahenci_mini* m) { m->ButtonClose_Click(); },
                                           [&] { w.tbEvents_ButtonClick(QStringLiteral("add")); }));
  EXPECT_EQ(w.Events->rowCount(), 6);

  // An event saved while the list is open is appended as the last block,
  // though it lies outside the week shown.
  {
    // The dialog is used beside the open list, and nothing here asks the list to reload, so the
    // new block has to come from the list's own reaction to the save.
    Kontrahenci_events dialog;
    dialog.PrepareNew(QStringLiteral("33001"));
    dialog.poleData->setDateTime(QDateTime(QDate(2001, 5, 5), QTime(9, 0)));
    dialog.poletxt0->setPlainText(QStringLiteral("stare"));
    dialog.ButtonSave_Click();
  }
  EXPECT_EQ(Blocks(w), (QStringList{"z planem / Alfa", "drugie / Gamma", "stare / Beta"}));
  // An edited event is redrawn in its own block.
  w.Events->setCurrentCell(4, 1);
  {
    // Row 4 is the text row of the second block (rows 3 to 5), and BlockEventId turns it into the
    // id of the event to load.
    Kontrahenci_events dialog;
    dialog.GetInfo(QString::number(w.BlockEventId(4)));
    dialog.poletxt0->setPlainText(QStringLiteral("drugie, poprawione"));
    dialog.ButtonSave_Click();
  }
  EXPECT_EQ(Blocks(w), (QStringList{"z planem / Alfa", "drugie, poprawione / Gamma", "stare / Beta"}));

  // Deleting the first block removes its twin plan and leaves the other plan.
  w.Events->setCurrentCell(1, 1);
  w.tbEvents_ButtonClick(QStringLiteral("del"));
  EXPECT_EQ(Blocks(w), (QStringList{"drugie, poprawione / Gamma", "stare / Beta"}));
  // After the first block goes, row 0 must again be a header, ending in the seven letters of
  // "Telefon". A separator or text row left behind would shift every later block.
  EXPECT_EQ(w.Events->item(0, 1)->text().right(7), QStringLiteral("Telefon"));
  EXPECT_EQ(plans(), 1);
  EXPECT_EQ(CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM kontrahenci_events")).toLongLong(),
            2);

  // Row 3 is now the header of the last block and row 0 that of the first, so deleting works from
  // a header row as well as from the text row used before.
  w.Events->setCurrentCell(3, 1);
  w.tbEvents_ButtonClick(QStringLiteral("del"));
  w.Events->setCurrentCell(0, 1);
  w.tbEvents_ButtonClick(QStringLiteral("del"));
  EXPECT_EQ(w.Events->rowCount(), 0);
  w.tbEvents_ButtonClick(QStringLiteral("del"));  // nothing left: nothing happens
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

// The shown events window draws what the event dialog stored: an event
// edited through a double click on its block is redrawn in that block, with
// the others kept in their places.
TEST_F(KontrEventsListTest, TheShownListRedrawsTheEventItsDialogSaved) {
  Panel& p = OpenWithThree();
  const QDateTime at(platform::Today().addDays(-1), QTime(10, 15));
  AddEvent(33000, at, QStringLiteral("pierwsze"));
  AddEvent(33002, at.addSecs(-3600), QStringLiteral("drugie"));
  AddEvent(33001, at.addSecs(-7200), QStringLiteral("trzecie"));
  // Set only when the inner dialog was driven. An ASSERT failing inside the callback leaves just
  // the lambda, so this flag is checked again after the window closes.
  bool edited = false;
  EXPECT_TRUE(DriveModal<Kontrahenci_eventslist>(
      [&](Kontrahenci_eventslist* w) {
        ASSERT_EQ(Blocks(*w), (QStringList{"pierwsze / Alfa", "drugie / Gamma", "trzecie / Beta"}));
        QTableWidget* grid = w->Events;
        // The item's rectangle is in viewport coordinates while the double click is given in the
        // window's, so the centre has to be mapped before use.
        const QRect cell = grid->visualItemRect(grid->item(4, 1));
        const QPoint at = grid->viewport()->mapTo(w, cell.center());
        // A second modal dialog is driven while the first one's callback is still running; the
        // list is compared only after the inner dialog has closed.
        edited = DriveModal<Kontrahenci_events>(
            [](Kontrahenci_events* d) {
              EXPECT_EQ(d->poletxt0->toPlainText(), QStringLiteral("drugie"));
              d->poletxt0->setPlainText(QStringLiteral("drugie, poprawione"));
              testsupport::ClickMiddleOf(*d->ButtonSave);
            },
            [&] { testsupport::DoubleClickAt(*w, at); });
        EXPECT_EQ(Blocks(*w),
                  (QStringList{"pierwsze / Alfa", "drugie, poprawione / Gamma", "trzecie / Beta"}));
        // Three blocks of three rows: the edited event replaced its block and was not appended as
        // a fourth.
        EXPECT_EQ(grid->rowCount(), 9);
        w->ButtonClose_Click();
      },
      [&] { p.RunToolbarCommand(QStringLiteral("events")); }));
  EXPECT_TRUE(edited);
  EXPECT_EQ(CurrentDatabase
                ->Scalar(QStringLiteral("SELECT COUNT(*) FROM kontrahenci_events WHERE tresc = "
                                        "'drugie, poprawione'"))
                .toLongLong(),
            1);
}

// The page, its menu, the move dialog, the events list and the summary, saved
// as pictures for a person to look at (the build's artifacts folder).
TEST_F(KontrEventsListTest, PicturesOfThePageAndItsWindows) {
  Panel& p = OpenWithThree();
  AddEvent(
      33000, platform::Now().addDays(-1),
      QStringLiteral("Rozmowa o nowym zamówieniu; klient prosi o ofertę na dostawę w przyszłym miesiącu."));
  AddEvent(33002, platform::Now().addDays(-3), QStringLiteral("Wysłano fakturę."), 0);
  // Events are processed between showing and grabbing so that layout and painting are done. The
  // only check is that the picture could be written; its content is left to a person.
  auto save = [](QWidget& window, const QString& name) {
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(
        window.grab().save(testsupport::ArtifactsDir() + QStringLiteral("/kontrahenci_%1.png").arg(name)));
  };
  Mark(p, 1, {1, 2});
  save(p, QStringLiteral("strona"));
  // popup() returns at once, unlike exec(), so the open menu can be grabbed on the next line and
  // must be hidden by hand afterwards.
  ContractorsPage::Of(p)->KontrahenciMnu->popup(p.mapToGlobal(QPoint(300, 200)));
  save(*ContractorsPage::Of(p)->KontrahenciMnu, QStringLiteral("menu"));
  ContractorsPage::Of(p)->KontrahenciMnu->hide();

  // The request is handed over by pointer, so it is declared before the dialog and outlives it.
  KatalogShow request;
  request.ItemId = QStringLiteral("33000");
  request.Restricted = 40000;
  Move move(&request);
  save(move, QStringLiteral("przenies"));
  move.hide();

  Kontrahenci_eventslist events;
  events.TabStrip1->setCurrentIndex(3);
  save(events, QStringLiteral("zdarzenia"));
  events.hide();

  Kontrahenci_zestawienie summary(33000);
  save(summary, QStringLiteral("zestawienie"));
}

}  // namespace

#include "kontrahenci_menu_test.moc"
