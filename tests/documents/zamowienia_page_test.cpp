// The orders page on the loaded main window (offscreen): the lists by kind
// and period, the status, sorting, the period button, the kind switch with
// its stored widths, the popup menu by kind, the deletion, and the
// service-order editor opened from the page as a user opens it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "controls/bluecommand.h"
#include "controls/menulist2.h"
#include "controls/numberbox.h"
#include "controls/selectperiod.h"
#include "documents/zamowienia_install.h"
#include "documents/zamowienia_page.h"
#include "documents/zlecenie.h"
#include "documents/zlecenie_data.h"
#include "mainwindow/panel_fixture.h"
#include "platform/clock.h"
#include "platform/vb.h"
#include "registers/kontrahent_dane.h"
#include "registers/towar_mini.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/numbering.h"
#include "shared/state.h"
#include "shared/text.h"
#include "support/mouseat.h"
#include "support/today.h"
#include "support/userinput.h"

namespace {

// Data is written with OnFile to the company's file by its path, which works before the window
// opens and also while it is open, where it acts as a change from elsewhere. Queries through
// CurrentDatabase need the company open.
class ZamowieniaPageTest : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallZamowienia();
  }
  // The page registration made in SetUp is cleared as well, so it does not carry over into the
  // next test of the same process.
  void TearDown() override {
    PanelTest::TearDown();
    ResetInstalledSectionPages();
  }

  // Ids are not returned. The tests count on the first order of a fresh file having id 1 and the
  // second id 2, as in Statement(1, "S1").
  void Order(const QString& numer, const QDateTime& data, const QString& kontrahent = QStringLiteral("1")) {
    panelfixture::OnFile(
        path,
        "INSERT INTO zlecenia (numer, data, id_kontrahent, nazwa, kod, miejscowosc, ulica, nip, "
        "przedmiot, inne, czynnosci, rodzaj, wykonano) VALUES (?, ?, ?, 'Odbiorca', '00-950', "
        "'Warszawa', 'Kwiatowa 1', '123-456-32-18', 'Pralka', 'Inne', 'Łożyska', 'Naprawa', 0)",
        {numer, data, kontrahent});
  }
  void Statement(qint64 zlecenie, const QString& numer) {
    panelfixture::OnFile(path,
                         "INSERT INTO zestawienia (id_zlecenie, numer, data, nazwa) VALUES (?, ?, ?, 'K')",
                         {zlecenie, numer, QDateTime(QDate(2024, 3, 5), QTime(0, 0))});
    // OnFile gives no id back, so the line finds its statement as the highest id, which is the one
    // inserted just before.
    panelfixture::OnFile(path,
                         "INSERT INTO zestawienia_pola (id_zestawienie, nazwa) "
                         "VALUES ((SELECT MAX(id) FROM zestawienia), 'L')");
  }
  // C/3 is stored before B/2, so a list in order of insertion differs from one sorted by number.
  // March 2024 holds the first three; the other two differ from it by month or by year.
  void FiveOrders() {
    Order("A/1", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "12");
    Order("C/3", QDateTime(QDate(2024, 3, 20), QTime(0, 0)), "15");
    Order("B/2", QDateTime(QDate(2024, 3, 31), QTime(10, 0)), "125");
    Order("D/4", QDateTime(QDate(2024, 2, 10), QTime(0, 0)), "12");
    Order("E/5", QDateTime(QDate(2023, 3, 15), QTime(0, 0)), "1");
  }

  // The main window on the orders section with the period of March 2024.
  Panel& OpenOrders(bool march2024 = true) {
    Panel& p = Open();
    if (march2024) {
      // The period is set directly, past its dialog, so the caption has to be set by hand too.
      // Both must be in place before ZleceniaGet, which reads the filter and fills the status from
      // the caption.
      Page().Zamowienia_Okres.FirstYear = "2024";
      Page().Zamowienia_Okres.FirstMonth = "3";
      Page().ZamowieniaDateCap->setText(QStringLiteral("marzec 2024, wszyscy kontrahenci"));
    }
    // The leading :: is needed because the fixture's own Page() hides the enumeration of that
    // name.
    panelfixture::ShowPageOf(p, ::Page::Zamowienia);
    Page().ZleceniaGet();
    // Lets pending layout work finish, since the click helpers compute their points from the
    // geometry of the rows and headers.
    QCoreApplication::processEvents();
    return p;
  }
  ZamowieniaPage& Page() { return *ZamowieniaPage::Of(*panel); }
  ListView* List() { return Page().ZleceniaList; }
  // Positions count from 1 and the first one is the item's own text, so position 4 is sub-item 3.
  QStringList Column(int position) {
    QStringList texts;
    for (int i = 1; i <= List()->Count(); ++i)
      texts << (position == 1 ? List()->Item(i)->Text : List()->Item(i)->SubItemText(position - 1));
    return texts;
  }
  // Clicks the middle of a header section. Qt counts sections from 0, hence the - 1, and the point
  // is mapped to the main window because ClickAt takes window coordinates.
  void ClickHeader(int position) {
    QHeaderView* header = List()->header();
    const QPoint at(header->sectionViewportPosition(position - 1) + header->sectionSize(position - 1) / 2,
                    header->height() / 2);
    userinput::ClickAt(panel.get(), header->viewport()->mapTo(panel.get(), at));
  }
  // Row positions count from 1 as well. On an empty list the model index is invalid and its
  // rectangle empty, so the click lands in the corner of the list instead of on a row.
  void ClickRow(int position, Qt::MouseButton button = Qt::LeftButton) {
    const QModelIndex index = List()->model()->index(position - 1, 0);
    userinput::ClickAt(panel.get(),
                       List()->viewport()->mapTo(panel.get(), List()->visualRect(index).center()), button);
    QCoreApplication::processEvents();
  }
  // The visible entries of the popup, "-" for a separator.
  static QStringList Shown(QMenu* menu) {
    QStringList texts;
    // A disabled entry still counts as shown; whether it can be used is asked separately through
    // Enabled.
    for (QAction* action : menu->actions())
      if (action->isVisible()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
  }
  bool Enabled(const char* entry) { return panel->MenuEntry(QString::fromLatin1(entry))->isEnabled(); }
  // The table name is joined into the text because a name cannot be a bound parameter; the callers
  // pass literals.
  static qint64 Rows(const char* table) {
    return CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table))
        .toLongLong();
  }
};

TEST_F(ZamowieniaPageTest, ListsTheKindForThePeriodWithItsStatus) {
  FiveOrders();
  Panel& p = OpenOrders();
  EXPECT_TRUE(List()->isVisible());
  EXPECT_EQ(List()->Tag, "Zlecenia");
  // The rows come sorted by number although C/3 was stored before B/2, and the dates in the next
  // check move with their rows.
  EXPECT_EQ(Column(1), (QStringList{"A/1", "B/2", "C/3"}));
  EXPECT_EQ(Column(2), (QStringList{"2024-03-05", "2024-03-31", "2024-03-20"}));
  EXPECT_EQ(Column(4), (QStringList{"Nie", "Nie", "Nie"}));
  EXPECT_EQ(List()->Item(1)->SmallIcon, "paper");
  EXPECT_TRUE(List()->Item(1)->Selected());
  EXPECT_EQ(p.StatusText(1), "Ilość zleceń w wybranym przedziale czasu: 3");
  EXPECT_EQ(p.StatusText(2), "Wybrany przedział czasu: marzec 2024, wszyscy kontrahenci");
  EXPECT_TRUE(Enabled("ZleceniaMnuEdit"));
  EXPECT_TRUE(Page().ZamowieniaRodzaj[0]->font().bold());

  // Two clicks on one header sort it one way and then the other.
  ClickHeader(1);
  // Which direction the first click gives is left open; the test requires that the second click
  // turns the order round.
  const QStringList first = Column(1);
  ClickHeader(1);
  QStringList reversed = Column(1);
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(first, reversed);
  EXPECT_NE(first, Column(1));

  // The contractor filter compares ids as text.
  Page().Zamowienia_Okres.FirstYear.clear();
  Page().Zamowienia_Okres.FirstMonth.clear();
  // With year and month empty no date condition is left. The two orders of contractor 12, from
  // March and February, and the one of 15 match; 125 does not.
  Page().Zamowienia_Okres.Kontrahenci = "12;15";
  Page().ZleceniaGet();
  EXPECT_EQ(List()->Count(), 3);
}

TEST_F(ZamowieniaPageTest, StatementsKindEmptyDisablesTheRowCommands) {
  FiveOrders();
  Panel& p = OpenOrders();
  // Clicking a kind reloads the same list widget for it. No statement was stored, so the list is
  // empty and the commands that need a row are switched off, while "new" stays on.
  userinput::Click(Page().ZamowieniaRodzaj[1]);
  EXPECT_EQ(List()->Tag, "Zestawienia do zleceń");
  EXPECT_EQ(List()->Count(), 0);
  EXPECT_EQ(p.StatusText(1), "Ilość zestawień w wybranym przedziale czasu: 0");
  EXPECT_TRUE(Page().ZamowieniaRodzaj[1]->font().bold());
  EXPECT_FALSE(Page().ZamowieniaRodzaj[0]->font().bold());
  for (const char* entry : {"ZleceniaMnuEdit", "ZleceniaMnuDel", "ZleceniaMnuPrint"})
    EXPECT_FALSE(Enabled(entry));
  EXPECT_TRUE(Enabled("ZleceniaMnuNew"));
}

TEST_F(ZamowieniaPageTest, PeriodButtonConfirmsOrCancelsAndReloadsEitherWay) {
  FiveOrders();
  Panel& p = OpenOrders();
  ASSERT_EQ(List()->Count(), 3);
  // A row stored meanwhile shows after the dialog, also after "Anuluj".
  CurrentDatabase->Execute("INSERT INTO zlecenia (numer, data, nazwa) VALUES ('F/6', ?, 'K')",
                           {QDateTime(QDate(2024, 3, 7), QTime(0, 0))});
  {
    // The answer is registered before the click, because the click opens a modal dialog and
    // returns after it has closed. The cast in the answer relies on the name "SelectMonth"
    // belonging to that class.
    ModalCapture capture;
    capture.Answer("SelectMonth",
                   [](QDialog& dialog) { static_cast<SelectMonth&>(dialog).ButtonClose->AccessKeyPress(); });
    userinput::Click(Page().ZamowieniaDateChange);
  }
  // The filter is unchanged, so the fourth row can come only from a reload: three orders of March
  // 2024 and the new F/6.
  EXPECT_EQ(List()->Count(), 4);
  EXPECT_EQ(Page().Zamowienia_Okres.FirstYear, "2024");
  EXPECT_EQ(Page().ZamowieniaDateCap->text(), "marzec 2024, wszyscy kontrahenci");
  {
    ModalCapture capture;
    capture.Answer("SelectMonth", [](QDialog& dialog) {
      auto& d = static_cast<SelectMonth&>(dialog);
      // Just the year is changed. The month stays at March from the current filter, so E/5 of
      // 2023-03-15 is the one order left.
      d.poleRok->setText(QStringLiteral("2023"));
      d.ButtonSave->AccessKeyPress();
    });
    userinput::Click(Page().ZamowieniaDateChange);
  }
  EXPECT_EQ(Page().Zamowienia_Okres.FirstYear, "2023");
  EXPECT_EQ(Column(1), QStringList{"E/5"});
  EXPECT_TRUE(Page().ZamowieniaDateCap->text().endsWith("2023, wszyscy kontrahenci"))
      << Page().ZamowieniaDateCap->text().toStdString();
  // The status is compared with the caption itself, so the two must have been updated together.
  EXPECT_TRUE(p.StatusText(2).endsWith(Page().ZamowieniaDateCap->text()));
  // The button lies on the header, beside the caption.
  EXPECT_LT(Page().ZamowieniaDateChange->geometry().right(), Page().ZamowieniaDateCap->x());
}

TEST_F(ZamowieniaPageTest, AWidthChangedIsKeptAcrossTheKindSwitch) {
  FiveOrders();
  OpenOrders();
  // One list widget serves the three kinds and its columns are set up anew at a switch. The width
  // survives only if it is stored on leaving the kind and read again on return; the check allows a
  // small rounding difference.
  List()->SetColumnWidth(3, 3000);
  userinput::Click(Page().ZamowieniaRodzaj[1]);
  EXPECT_EQ(List()->Tag, "Zestawienia do zleceń");
  userinput::Click(Page().ZamowieniaRodzaj[0]);
  EXPECT_EQ(List()->Tag, "Zlecenia");
  EXPECT_NEAR(List()->ColumnWidth(3), 3000, 15);
  EXPECT_EQ(List()->Count(), 3);
}

TEST_F(ZamowieniaPageTest, AMissingColumnSetShowsItsDescriptionAndAnEmptyList) {
  FiveOrders();
  // Just the third kind's column set is removed, before the window opens, so the page still opens
  // normally on the first kind.
  panelfixture::OnFile(path, "DELETE FROM opcje_kolumny_dzialy WHERE nazwa = 'Zamówienia'");
  OpenOrders();
  // Messages from opening are dropped, so the single box counted below belongs to the switch of
  // the kind.
  boxes.Clear();
  userinput::Click(Page().ZamowieniaRodzaj[2]);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), "Element nie został znaleziony w kolekcji.");
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbOKOnly);
  EXPECT_EQ(List()->Count(), 0);
  EXPECT_TRUE(List()->isVisible());
}

TEST_F(ZamowieniaPageTest, PopupMenuByKind) {
  Panel& p = OpenOrders();
  PopupCapture popups;
  // Left clicks, at the list's corner and at its centre, must not bring up the menu.
  ClickRow(1, Qt::LeftButton);
  userinput::ClickAt(&p, List()->viewport()->mapTo(&p, List()->viewport()->rect().center()));
  QCoreApplication::processEvents();
  EXPECT_TRUE(popups.Shown().isEmpty());
  // No orders were stored, so the centre of the list is free of rows. The menu must come up there
  // too, with its row commands disabled.
  const QPoint empty = List()->viewport()->mapTo(&p, List()->viewport()->rect().center());
  // The lists also pin down the separators: entries hidden for a kind must take their separators
  // with them, so that no two stand together and none opens or closes the menu.
  const QStringList expected[3] = {
      {"Nowe zlecenie...", "Edytuj", "-", "Drukuj", "Wystaw zestawienie materiałowo-czynnościowe", "-",
       "Usuń"},
      {"Nowe zestawienie...", "Edytuj", "-", "Wystaw fakturę na podstawie zestawienia", "-", "Drukuj", "-",
       "Usuń"},
      {"Nowe zamówienie...", "Edytuj", "-", "Wystaw fakturę na podstawie zamówienia", "Wystaw dokument WZ...",
       "-", "Wyślij wiadomość", "-", "Drukuj", "-", "Usuń"},
  };
  for (int kind = 0; kind < 3; ++kind) {
    userinput::Click(Page().ZamowieniaRodzaj[size_t(kind)]);
    // Cleared for each kind, so the capture holds the one menu of this right click. It is the same
    // QMenu object each time, with its entries shown or hidden by kind.
    popups.Clear();
    userinput::ClickAt(&p, empty, Qt::RightButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(popups.Shown(), QList<QMenu*>{Page().ZleceniaMnu}) << kind;
    EXPECT_EQ(Shown(Page().ZleceniaMnu), expected[kind]) << kind;
    for (const char* entry : {"ZleceniaMnuEdit", "ZleceniaMnuDel", "ZleceniaMnuPrint"})
      EXPECT_FALSE(Enabled(entry)) << entry;
  }
  // Submenus are found by object name, so renaming them in the page breaks this test and not the
  // build.
  auto* send = p.findChild<QMenu*>("ZleceniaMnuSend");
  ASSERT_TRUE(send);
  EXPECT_EQ(Shown(send), (QStringList{"Odbiorcy widoczni", "Odbiorcy niewidoczni", "-", "Z szablonu"}));
  auto* faktura = p.findChild<QMenu*>("ZleceniaMnuFaktura");
  ASSERT_TRUE(faktura);
  EXPECT_EQ(Shown(faktura), (QStringList{"z wyszczególnionym towarem", "bez wyszczególnionego towaru"}));
}

TEST_F(ZamowieniaPageTest, KeysOnTheListRunNothing) {
  FiveOrders();
  Panel& p = OpenOrders();
  ModalCapture capture;
  // The click gives the list the focus and a selected row, so the keys would have something to act
  // on. Insert, Return and Delete must then open no dialog, show no message and remove nothing.
  ClickRow(1);
  for (int key : {int(Qt::Key_Insert), int(Qt::Key_Return), int(Qt::Key_Delete)}) userinput::Key(key);
  EXPECT_TRUE(capture.Shown().isEmpty());
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(List()->Count(), 3);
  (void)p;
}

TEST_F(ZamowieniaPageTest, DeleteSelectedStatements) {
  Order("A/1", QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
  for (const char* numer : {"S1", "S2", "S3", "S4", "S5"}) Statement(1, QString::fromLatin1(numer));
  Panel& p = OpenOrders();
  userinput::Click(Page().ZamowieniaRodzaj[1]);
  ASSERT_EQ(Column(1), (QStringList{"S1", "S2", "S3", "S4", "S5"}));
  // A plain click on row 1 replaces the former selection, and the clicks with Ctrl add rows 3 and
  // 5. The lambda runs before each attempt, so every deletion starts from the same three rows.
  auto select = [&] {
    ClickRow(1);
    for (int row : {3, 5}) {
      const QModelIndex index = List()->model()->index(row - 1, 0);
      testsupport::ClickAt(p, List()->viewport()->mapTo(&p, List()->visualRect(index).center()),
                           Qt::ControlModifier);
    }
    QCoreApplication::processEvents();
    // A failed ASSERT inside a lambda leaves just the lambda; the test body goes on after it.
    ASSERT_EQ(List()->SelectedCount(), 3);
  };
  // "Nie" and "Anuluj" change nothing.
  for (int answer : {vb::vbNo, vb::vbCancel}) {
    select();
    boxes.Clear();
    // The answer has to be queued before the command, since the question is asked and answered
    // while the command runs.
    boxes.Answer(answer);
    p.RunToolbarCommand("del");
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), "Czy chcesz usunąć wybrane pozycje z listy?");
    EXPECT_EQ(List()->Count(), 5);
  }
  // A failure at the second row deletes nothing and keeps every row.
  CurrentDatabase->Execute(
      "CREATE TRIGGER fail BEFORE DELETE ON zestawienia WHEN old.numer = 'S3' "
      "BEGIN SELECT RAISE(ABORT, 'nie wolno'); END");
  // S3 is the second of the three selected rows. The database takes back by itself just the
  // statement that failed, so 5 rows left also means that S1's deletion was rolled back, and the
  // list must not have dropped any row early.
  select();
  boxes.Clear();
  boxes.Answer(vb::vbYes);
  p.RunToolbarCommand("del");
  EXPECT_EQ(List()->Count(), 5);
  EXPECT_EQ(Rows("zestawienia"), 5);
  EXPECT_TRUE(boxes.LastPrompt().startsWith("Wystąpił nieoczekiwany błąd!"))
      << boxes.LastPrompt().toStdString();
  CurrentDatabase->Execute("DROP TRIGGER fail");
  select();
  boxes.Answer(vb::vbYes);
  p.RunToolbarCommand("del");
  // With the trigger gone the same selection removes S1, S3 and S5. The two statements left have
  // one line each, hence 2 lines.
  EXPECT_EQ(Column(1), (QStringList{"S2", "S4"}));
  EXPECT_EQ(Rows("zestawienia"), 2);
  EXPECT_EQ(Rows("zestawienia_pola"), 2);

  // Deleting the service order leaves its statements.
  userinput::Click(Page().ZamowieniaRodzaj[0]);
  ClickRow(1);
  boxes.Answer(vb::vbYes);
  p.RunToolbarCommand("del");
  EXPECT_EQ(List()->Count(), 0);
  EXPECT_EQ(Rows("zlecenia"), 0);
  EXPECT_EQ(Rows("zestawienia"), 2);
  // The list has become empty through the deletion, not through a reload of another kind, and the
  // row commands must go off here too.
  for (const char* entry : {"ZleceniaMnuEdit", "ZleceniaMnuDel", "ZleceniaMnuPrint"})
    EXPECT_FALSE(Enabled(entry));
}

}  // namespace

// ---- The service-order editor, opened from the page -----------------------------

namespace {

// Needs the company open, as it reads through CurrentDatabase; the tests call it after OpenOrders,
// also from inside an open editor.
QString Option(const char* name) {
  return NzStr(
      CurrentDatabase->Scalar("SELECT wartosc FROM options WHERE nazwa = ?", {QString::fromLatin1(name)}));
}

// Fills the contractor dialog through clicks and keys and closes it with its save button. Retype
// works on the box that has the focus, so each box is clicked first. An empty code leaves the code
// box untouched.
void TypeContractor(Faktury_kontrahent& dialog, const QString& name, const QString& kod = QString()) {
  userinput::Click(dialog.poletxt0);
  userinput::Retype(name);
  if (!kod.isEmpty()) {
    userinput::Click(dialog.poleMask[0]);
    userinput::Retype(kod);
  }
  userinput::Click(dialog.ButtonSave);
}

TEST_F(ZamowieniaPageTest, NewOrderTypedAndSaved) {
  Panel& p = OpenOrders(false);
  // The answers for the nested dialogs are registered first, because the contractor dialog and the
  // picker open while the editor's own answer is still running.
  ModalCapture capture;
  userinput::AnswerDialog<Faktury_kontrahent> contractor(
      capture, [](Faktury_kontrahent& d) { TypeContractor(d, QStringLiteral("Beta")); });
  int pickerRuns = 0;
  // The final true lets one answer serve several openings; the picker opens twice here. The first
  // run closes it without a choice and the second fills in a service and accepts.
  capture.Answer(
      "TowarUslugi_mini",
      [&](QDialog& dialog) {
        auto& picker = static_cast<TowarUslugi_mini&>(dialog);
        EXPECT_EQ(picker.MyClass->Rodzaj, 2);
        EXPECT_TRUE(picker.MyClass->Sprzedaz);
        EXPECT_FALSE(picker.MyClass->MultiSelect);
        if (pickerRuns++ == 0) {
          picker.ButtonClose_Click();
          return;
        }
        // The choice is written straight into the picker's result object instead of being made in
        // its list, so the test needs no service in the database.
        picker.MyClass->Id = QStringLiteral("5");
        picker.MyClass->Nazwa = QStringLiteral("Przegląd okresowy");
        picker.accept();
      },
      true);
  const QDate today = platform::Today();
  // Expectations inside an answer count for nothing if the dialog does not open, so the flag is
  // asserted after the command.
  bool seen = false;
  capture.Answer("Zlecenie", [&](QDialog& dialog) {
    auto& z = static_cast<Zlecenie&>(dialog);
    seen = true;
    EXPECT_EQ(z.windowTitle(), "Zlecenie");
    // A new firm's counter is 0 and its pattern has two "#", so the first number offered is 01
    // with the current month and year.
    EXPECT_EQ(z.poletxt[0]->text(), "01/" + today.toString("MM/yy"));
    EXPECT_EQ(z.poleData->date(), today);
    EXPECT_TRUE(z.polePrint->isChecked());
    EXPECT_TRUE(z.polePrint->isEnabled());
    EXPECT_TRUE(z.Command1->isHidden());
    EXPECT_TRUE(z.Command2->isHidden());
    // Saving without a contractor is refused with a message and the window stays open. The number
    // box is already filled, so its check lets the save go on to this one.
    userinput::Click(z.ButtonOK);
    EXPECT_EQ(boxes.LastPrompt(), "Proszę podać kontrahenta!");
    EXPECT_TRUE(z.isVisible());
    userinput::Click(z.ButtonEditAdres);
    EXPECT_TRUE(z.poleKontrahent->text().startsWith("Beta")) << z.poleKontrahent->text().toStdString();
    userinput::Click(z.poletxt[4]);
    // This text must survive the first, cancelled run of the picker and be replaced by the second.
    userinput::Type(QStringLiteral("Ręcznie"));
    userinput::Click(z.ButtonSelect);
    EXPECT_EQ(z.poletxt[4]->text(), "Ręcznie");
    userinput::Click(z.ButtonSelect);
    EXPECT_EQ(z.poletxt[4]->text(), "Przegląd okresowy");
    // Enter in a multi-line box starts a new line.
    userinput::Click(z.poletxtMemo[2]);
    userinput::Type("raz");
    userinput::Enter();
    userinput::Type("dwa");
    EXPECT_EQ(z.poletxtMemo[2]->toPlainText(), "raz\ndwa");
    EXPECT_TRUE(z.isVisible());
    userinput::Click(z.polePrint);
    EXPECT_FALSE(z.polePrint->isChecked());
    // Enter in the subject saves.
    userinput::Click(z.poletxt[1]);
    userinput::Type(QStringLiteral("Pralka"));
    userinput::Enter();
    // The result is read while the answer is still running; it shows that Enter has already saved
    // and accepted the dialog.
    EXPECT_EQ(z.result(), QDialog::Accepted);
  });
  userinput::Click(Page().ZamowieniaRodzaj[0]);
  p.RunToolbarCommand("new");
  ASSERT_TRUE(seen);
  EXPECT_EQ(contractor.Count(), 1);
  ASSERT_EQ(List()->Count(), 1);
  EXPECT_EQ(List()->Item(1)->Text, "01/" + today.toString("MM/yy"));
  EXPECT_EQ(List()->Item(1)->SubItemText(3), "Nie");
  // The saved order is in the list and selected without a reload by the test, and the status
  // counts it.
  EXPECT_TRUE(List()->Item(1)->Selected());
  EXPECT_EQ(p.StatusText(1), "Ilość zleceń w wybranym przedziale czasu: 1");
  EXPECT_EQ(Option("zlecenia_numer"), "1");
  EXPECT_EQ(Option("zlecenia_last"), today.toString("yyyy-MM-dd"));
  // The record's id is taken from the row's key, so this also checks that the new row points to
  // the stored order.
  const std::optional<zlecenia::Zlecenie> stored =
      zlecenia::Wczytaj(*CurrentDatabase, KeyToId(List()->Item(1)->Key));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->kontrahent.Id, "");
  EXPECT_EQ(stored->kontrahent.Nazwa, "Beta");
  // A line break typed in the box is stored as a bare \n; a text that holds \r\n is kept as it is,
  // as the data test shows.
  EXPECT_EQ(stored->inne, "raz\ndwa");
  EXPECT_EQ(stored->przedmiot, "Pralka");
  EXPECT_EQ(stored->rodzaj, "Przegląd okresowy");
}

TEST_F(ZamowieniaPageTest, NumberBoxAndChecksInOrder) {
  // An empty pattern gives an empty number, which is the way to reach the first check of the save.
  // The number is checked before the contractor, so that message comes first although both are
  // missing.
  panelfixture::OnFile(path, "UPDATE options SET wartosc = '' WHERE nazwa = 'zlecenia_format'");
  Panel& p = OpenOrders(false);
  ModalCapture capture;
  capture.Answer("Zlecenie", [&](QDialog& dialog) {
    auto& z = static_cast<Zlecenie&>(dialog);
    EXPECT_EQ(z.poletxt[0]->text(), "");
    userinput::Click(z.ButtonOK);
    EXPECT_EQ(boxes.LastPrompt(), "Proszę podać numer dokumentu!");
    EXPECT_EQ(boxes.Calls().last().buttons, vb::vbExclamation);
    // The pattern is set on the open window, so the steps from here on build real numbers from the
    // counter, 0 + 1 = 1.
    z.Forma_Numeru = QStringLiteral("[nr]/[rrrr]##");
    // The box shows the bare counter while it has the focus.
    userinput::Click(z.poletxt[0]);
    EXPECT_EQ(z.poletxt[0]->text(), "1");
    // A text that is no counter stays as typed, the counter unchanged, and
    // the save refuses it naming the box, the focus back in it.
    userinput::Retype("2,5");
    userinput::Click(z.poletxt[1]);
    EXPECT_EQ(z.poletxt[0]->text(), "2,5");
    // The refused text stays visible, but the counter behind it is still the last valid one. The
    // two may differ until the box holds a counter again.
    EXPECT_EQ(z.Numer_Dok, 1);
    userinput::Click(z.ButtonOK);
    EXPECT_EQ(boxes.LastPrompt(), numbering::CounterRefusal(QStringLiteral("Numer")));
    EXPECT_TRUE(z.poletxt[0]->hasFocus());
    EXPECT_EQ(z.poletxt[0]->text(), "2,5");
    userinput::Retype("4");
    userinput::Click(z.poletxt[1]);
    // Leaving the box builds the number from the typed counter: 4 with two "#" gives 04, followed
    // by the year of the document's date.
    EXPECT_EQ(z.poletxt[0]->text(), "04/" + QString::number(platform::Today().year()));
    EXPECT_EQ(z.Numer_Dok, 4);
    userinput::Click(z.poletxt[0]);
    userinput::Retype("abc");
    userinput::Click(z.poletxt[1]);
    EXPECT_EQ(z.Numer_Dok, 4);
    // A change of the date builds the number on the new date (no restart
    // period: the counter stays).
    z.poleData->setDate(QDate(2001, 1, 1));
    // The rebuilt number also replaces the "abc" left in the box, so the save passes the number
    // check and stops at the contractor.
    EXPECT_EQ(z.poletxt[0]->text(), "04/2001");
    userinput::Click(z.ButtonOK);
    EXPECT_EQ(boxes.LastPrompt(), "Proszę podać kontrahenta!");
    userinput::Click(z.ButtonClose);
  });
  p.RunToolbarCommand("new");
  // The window was closed without saving, so neither the counter nor the list has changed.
  EXPECT_EQ(Option("zlecenia_numer"), "0");
  EXPECT_EQ(List()->Count(), 0);
}

TEST_F(ZamowieniaPageTest, DoubleClickShowsTheStoredOrder) {
  const QDate today = platform::Today();
  Order("ZL/1", QDateTime(today, QTime(0, 0)), "7");
  Order("ZL/2", QDateTime(today, QTime(0, 0)), "7");
  // Just the first order gets a statement. Command1 and Command2 are shown for both stored orders
  // but enabled only for this one.
  Statement(1, "S1");
  Panel& p = OpenOrders(false);
  ASSERT_EQ(List()->Count(), 2);
  ModalCapture capture;
  int shown = 0;
  capture.Answer(
      "Zlecenie",
      [&](QDialog& dialog) {
        auto& z = static_cast<Zlecenie&>(dialog);
        ++shown;
        // The same answer serves both windows and tells them apart by the id the editor loaded.
        const bool first = z.poleId == "1";
        EXPECT_EQ(z.poletxt[0]->text(), first ? "ZL/1" : "ZL/2");
        EXPECT_EQ(z.poleData->date(), today);
        EXPECT_EQ(z.KontrahentInfo().Id, "7");
        // The address box joins the stored fields in lines: name, street, code with town, and NIP.
        EXPECT_EQ(z.poleKontrahent->text(),
                  "Odbiorca\r\nKwiatowa 1\r\n00-950 Warszawa\r\nNIP: 123-456-32-18");
        EXPECT_EQ(z.poletxt[1]->text(), "Pralka");
        EXPECT_EQ(z.poletxtMemo[2]->toPlainText(), "Inne");
        EXPECT_EQ(z.poletxtMemo[3]->toPlainText(), "Łożyska");
        EXPECT_EQ(z.poletxt[4]->text(), "Naprawa");
        EXPECT_FALSE(z.poleDone->isChecked());
        EXPECT_FALSE(z.polePrint->isChecked());
        EXPECT_FALSE(z.polePrint->isEnabled());
        EXPECT_FALSE(z.Command1->isHidden());
        EXPECT_EQ(z.Command1->Enabled(), first);
        EXPECT_EQ(z.Command2->Enabled(), first);
        // The second window is just looked at. The done mark is set and saved in the first, whose
        // row must then read "Tak".
        if (!first) return;
        userinput::Click(z.poleDone);
        boxes.Clear();
        userinput::Click(z.ButtonOK);
        // Its own number asks nothing.
        EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
      },
      true);
  for (int row = 1; row <= 2; ++row) {
    const QModelIndex index =
        List()->model()->index(List()->FindKey(QString("ID=%1").arg(row))->Index() - 1, 1);
    testsupport::DoubleClickAt(p, List()->viewport()->mapTo(&p, List()->visualRect(index).center()));
  }
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(List()->FindKey("ID=1")->SubItemText(3), "Tak");
  EXPECT_EQ(List()->Count(), 2);
  // Saving an order that already exists must leave the counter of new orders alone.
  EXPECT_EQ(Option("zlecenia_numer"), "0");
  // A row whose record another instance deleted opens nothing (a delete
  // of this one's is told, and its row goes at once).
  panelfixture::OnFile(path, "DELETE FROM zlecenia WHERE id = 2");
  // The list still shows the row because it has not been reloaded. The edit command finds no
  // record for it, so the number of windows shown stays at 2.
  List()->FindKey("ID=2")->SetSelected(true);
  p.RunToolbarCommand("edit");
  EXPECT_EQ(shown, 2);
}

TEST_F(ZamowieniaPageTest, DuplicateNumberAskedAndReplaced) {
  Order("ZL/1", QDateTime(platform::Today(), QTime(0, 0)));
  Statement(1, "S1");
  // The pattern is in lower case while the stored number is ZL/1, so the offer and the duplicate
  // check must both compare without case. Counter 1 is taken, hence zl/2.
  panelfixture::OnFile(path, "UPDATE options SET wartosc = 'zl/[nr]' WHERE nazwa = 'zlecenia_format'");
  Panel& p = OpenOrders(false);
  ModalCapture capture;
  userinput::AnswerDialog<Faktury_kontrahent> contractor(
      capture, [](Faktury_kontrahent& d) { TypeContractor(d, QStringLiteral("Beta")); });
  capture.Answer("Zlecenie", [&](QDialog& dialog) {
    auto& z = static_cast<Zlecenie&>(dialog);
    // The offer passes over the stored ZL/1; the user types its counter.
    EXPECT_EQ(z.poletxt[0]->text(), "zl/2");
    userinput::Click(z.polePrint);
    userinput::Click(z.ButtonEditAdres);
    userinput::Click(z.poletxt[0]);
    // The focused box holds the bare counter. The click on the save button takes the focus away,
    // which builds zl/1 before the duplicate is looked up.
    userinput::Retype("1");
    boxes.Clear();
    boxes.Answer(vb::vbNo);
    userinput::Click(z.ButtonOK);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), "Dokument o podanym numerze już istnieje w bazie. Czy chcesz go zastąpić?");
    // The icon of a message box lies in the bits 0xF0 of its buttons value.
    EXPECT_EQ(boxes.Calls()[0].buttons & 0xF0, 0);  // no icon
    EXPECT_TRUE(z.isVisible());
    EXPECT_EQ(Rows("zlecenia"), 1);
    // After "Nie" the window and the stored order are as before, so the same save can be repeated.
    // "Tak" deletes order 1 and stores the new one, which leaves one order in the table, and the
    // statement of the old one stays.
    boxes.Answer(vb::vbYes);
    userinput::Click(z.ButtonOK);
  });
  p.RunToolbarCommand("new");
  EXPECT_EQ(Column(1), QStringList{"zl/1"});
  EXPECT_FALSE(zlecenia::Wczytaj(*CurrentDatabase, 1));
  EXPECT_EQ(Rows("zlecenia"), 1);
  EXPECT_EQ(Rows("zestawienia"), 1);
}

TEST_F(ZamowieniaPageTest, FailingSaveKeepsEverythingAndTheWindow) {
  Order("ZL/1", QDateTime(platform::Today(), QTime(0, 0)));
  panelfixture::OnFile(path, "UPDATE options SET wartosc = 'ZL/[nr]' WHERE nazwa = 'zlecenia_format'");
  Panel& p = OpenOrders(false);
  ModalCapture capture;
  // The first run of the contractor dialog types a postal code that is too long for its column,
  // the second a valid one. The dialog takes both; the database refuses the first when the order
  // is saved.
  int contractorRuns = 0;
  userinput::AnswerDialog<Faktury_kontrahent> contractor(capture, [&](Faktury_kontrahent& d) {
    TypeContractor(d, QStringLiteral("Beta"), contractorRuns++ == 0 ? QStringLiteral("00-9500") : "00-950");
  });
  capture.Answer("Zlecenie", [&](QDialog& dialog) {
    auto& z = static_cast<Zlecenie&>(dialog);
    userinput::Click(z.polePrint);
    userinput::Click(z.ButtonEditAdres);
    // The offer passes over the stored ZL/1; the user types its counter.
    EXPECT_EQ(z.poletxt[0]->text(), "ZL/2");
    userinput::Click(z.poletxt[0]);
    userinput::Retype("1");
    userinput::Click(z.poletxt[1]);
    userinput::Type("Pralka");
    boxes.Clear();
    boxes.Answer(vb::vbYes);
    userinput::Click(z.ButtonOK);
    // Two messages: the question about the duplicate, answered "Tak", and then the error from the
    // save.
    ASSERT_EQ(boxes.Calls().size(), 2);
    EXPECT_TRUE(boxes.LastPrompt().startsWith("Wystąpił nieoczekiwany błąd!\r\nOpis: "))
        << boxes.LastPrompt().toStdString();
    EXPECT_TRUE(z.isVisible());
    EXPECT_EQ(z.poletxt[1]->text(), "Pralka");
    // Order 1 was to be replaced, so it may be gone only if the whole save succeeds. The counter
    // and its date belong to the same transaction and keep a new firm's values.
    EXPECT_TRUE(zlecenia::Wczytaj(*CurrentDatabase, 1));
    EXPECT_EQ(Rows("zlecenia"), 1);
    EXPECT_EQ(Option("zlecenia_numer"), "0");
    EXPECT_EQ(Option("zlecenia_last"), "2006-04-10");
    // Mended, a second "Zapisz" works.
    userinput::Click(z.ButtonEditAdres);
    // The failed save replaced nothing, so ZL/1 is still a duplicate and the question comes a
    // second time.
    boxes.Answer(vb::vbYes);
    userinput::Click(z.ButtonOK);
    EXPECT_EQ(z.result(), QDialog::Accepted);
  });
  p.RunToolbarCommand("new");
  EXPECT_EQ(Rows("zlecenia"), 1);
  EXPECT_EQ(Option("zlecenia_numer"), "1");
}

TEST_F(ZamowieniaPageTest, RestartQuestionComesAgainAfterACancel) {
  // addMonths moves the day back where the month is shorter, so the date lies in the previous
  // month whatever today is. Restart goes by month here, as a new firm's period setting is "0".
  const QDate lastMonth = platform::Today().addMonths(-1);
  panelfixture::OnFile(path, "UPDATE options SET wartosc = '1' WHERE nazwa = 'zlecenia_zerowanie'");
  panelfixture::OnFile(path, "UPDATE options SET wartosc = '5' WHERE nazwa = 'zlecenia_numer'");
  panelfixture::OnFile(path, "UPDATE options SET wartosc = ? WHERE nazwa = 'zlecenia_last'",
                       {lastMonth.toString("yyyy-MM-dd")});
  Panel& p = OpenOrders(false);
  ModalCapture capture;
  QStringList numbers;
  capture.Answer(
      "Zlecenie",
      [&](QDialog& dialog) {
        auto& z = static_cast<Zlecenie&>(dialog);
        // Keeps the part before the first slash, the counter, so the result does not depend on the
        // current month.
        numbers << z.poletxt[0]->text().section('/', 0, 0);
        userinput::Click(z.ButtonClose);
      },
      true);
  // "Tak" offers 01 and "Nie" 5 + 1 = 06. Closing the editor stores neither the answer nor a
  // counter, so the second run starts from the same state and must ask again.
  for (int answer : {vb::vbYes, vb::vbNo}) {
    boxes.Clear();
    boxes.Answer(answer);
    p.RunToolbarCommand("new");
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), numbering::RestartQuestion());
  }
  EXPECT_EQ(numbers, (QStringList{"01", "06"}));
  EXPECT_EQ(Option("zlecenia_numer"), "5");
}

// Monthly numbering of the orders page's three editors, through the shown
// windows on a chosen "today" (10 December 2026, counter 2 of December): a
// date moved into another period takes that period's next free number and
// leaves the counter alone, a date moved back gets the counter's number
// again, and the number box's focus-out builds the number of the document's
// own period.
TEST_F(ZamowieniaPageTest, TheEditorsNumberKeepsToThePeriodOfItsDate) {
  struct Kind {
    // The position of the kind's button on the page; the editor, the table and the option keys of
    // its counter and last date follow.
    int index;
    const char *dialog, *table, *counter, *last;
  };
  const Kind kinds[] = {
      {0, "Zlecenie", "zlecenia", "zlecenia_numer", "zlecenia_last"},
      {1, "Zestawienie", "zestawienia", "zestawienia_numer", "zestawienia_last"},
      {2, "Zamowienie", "zamowienia", "zamowienia_numer", "zamowienia_last"},
  };
  struct Step {
    QDate date;         // picked in the date box
    const char* shown;  // the number then, and after the number box's focus in and out
    const char* bare;   // the counter the box shows while it has the focus
  };
  const QDate nov28(2026, 11, 28), dec10(2026, 12, 10), jan5(2027, 1, 5);
  // November holds 01 to 04, so its next number is 05. December continues the counter, 2 + 1 = 3.
  // January 2027 has no documents and starts at 1. The last two steps return to earlier months to
  // show that the steps before left no trace.
  const Step steps[] = {{nov28, "05/11/26", "5"},
                        {dec10, "03/12/26", "3"},
                        {jan5, "01/01/27", "1"},
                        {nov28, "05/11/26", "5"},
                        {dec10, "03/12/26", "3"}};
  // Set before the window opens and kept for the whole test, so the first number offered already
  // belongs to December.
  testsupport::ChosenToday today(dec10);
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.dialog);
    const QString table = QString::fromLatin1(k.table);
    for (const auto& [numer, day] : QList<std::pair<QString, QDate>>{{"01/11/26", {2026, 11, 2}},
                                                                     {"02/11/26", {2026, 11, 5}},
                                                                     {"03/11/26", {2026, 11, 10}},
                                                                     {"04/11/26", {2026, 11, 20}},
                                                                     {"01/12/26", {2026, 12, 1}},
                                                                     {"02/12/26", {2026, 12, 2}}})
      panelfixture::OnFile(path, QStringLiteral("INSERT INTO %1 (numer, data) VALUES (?, ?)").arg(table),
                           {numer, QDateTime(day, QTime(0, 0))});
    // The pattern and the restart settings are shared: the three kinds read the zlecenia_ keys,
    // while counter and last date have keys of their own. Deleting before inserting works whether
    // or not the key exists, and the shared ones are just written again for each kind.
    for (const auto& [name, value] :
         QList<std::pair<QString, QString>>{{"zlecenia_format", "[nr]/[mm]/[rr]##"},
                                            {"zlecenia_zerowanie", "1"},
                                            {"zlecenia_zerowanie_okres", "0"},
                                            {QString::fromLatin1(k.counter), "2"},
                                            {QString::fromLatin1(k.last), "2026-12-02"}}) {
      panelfixture::OnFile(path, "DELETE FROM options WHERE nazwa = ?", {name});
      panelfixture::OnFile(path, "INSERT INTO options (nazwa, wartosc) VALUES (?, ?)", {name, value});
    }
  }
  Panel& p = OpenOrders(false);
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.dialog);
    userinput::Click(Page().ZamowieniaRodzaj[size_t(k.index)]);
    ModalCapture capture;
    bool seen = false;
    capture.Answer(k.dialog, [&](QDialog& dialog) {
      seen = true;
      // The number box has another object name in the third editor, and findChild compares names
      // with case.
      QLineEdit* numer = dialog.findChild<QLineEdit*>(k.index == 2 ? "poleTxt0" : "poletxt0");
      QList<QDateEdit*> dates = dialog.findChildren<QDateEdit*>();
      QDateEdit* data = nullptr;
      // An editor may hold several date boxes; the document's date goes by one of two names.
      for (QDateEdit* d : dates)
        if (d->objectName() == "poleData" || d->objectName() == "poleData0") data = d;
      ASSERT_TRUE(numer);
      ASSERT_TRUE(data);
      EXPECT_EQ(numer->text(), "03/12/26");
      for (const Step& s : steps) {
        SCOPED_TRACE(s.date.toString(Qt::ISODate).toStdString());
        // Setting the date must rebuild the number at once, before any box gets or loses the
        // focus.
        data->setDate(s.date);
        EXPECT_EQ(numer->text(), QString::fromLatin1(s.shown));
        userinput::Click(numer);
        EXPECT_EQ(numer->text(), QString::fromLatin1(s.bare));  // the bare counter while it has the focus
        userinput::Click(data);                                 // the focus leaves the number box
        EXPECT_EQ(numer->text(), QString::fromLatin1(s.shown));
      }
      // The editor is left without saving, so after five changes of the date the stored counter
      // and last date must be exactly as they were set up.
      dialog.reject();
    });
    p.RunToolbarCommand("new");
    EXPECT_TRUE(seen);
    EXPECT_EQ(Option(k.counter), "2");
    EXPECT_EQ(Option(k.last), "2026-12-02");
  }
}

}  // namespace
