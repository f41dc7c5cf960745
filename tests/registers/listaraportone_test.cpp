// "Dane kontrahenta" as a user drives it: the seven fields, ticks clicked
// and the space bar, "Utwórz" twice with the window staying open, "Anuluj";
// and the contractors menu's entry that opens it for the current row.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QListWidget>

#include "controls/bluecommand.h"
#include "controls/menulist2.h"
#include "kontr_page_fixture.h"
#include "listy_fixture.h"
#include "registers/kontrahenci_install.h"
#include "registers/listaraport.h"
#include "reports/lists/listaraportone.h"
#include "reports/printing.h"
#include "shared/modal.h"
#include "support/mouseat.h"
#include "support/userinput.h"

namespace {

// Fixture for the data sheet dialog: Open shows it for one contractor, Tick and Press act as the
// user, and the answer for "Drukuj" stores the sheet's field text in printed, one entry for each
// print.
class ListaRaportOneTest : public ListyFixture {
 protected:
  void SetUp() override {
    ListyFixture::SetUp();
    modal.Answer(
        "Drukuj",
        [this](QDialog& dialog) {
          const ReportsList& reports = static_cast<Drukuj&>(dialog).ReportsListRef();
          ASSERT_EQ(reports.size(), 1);
          VBReport* r = reports.first();
          // The second section holds the heading "Inne" in its first box and the ticked fields in
          // its second, so only the latter is kept.
          printed << r->Sections(1)->TextBoxs(1)->Text;
          EXPECT_TRUE(window->isVisible());
        },
        true);
  }
  void TearDown() override {
    window.reset();
    ListyFixture::TearDown();
  }
  ListaRaportOne& Open(qint64 id) {
    window = std::make_unique<ListaRaportOne>();
    // The contractor is passed through this field, not the constructor, and is set before the
    // window is shown.
    window->poleId = id;
    window->show();
    QCoreApplication::processEvents();
    return *window;
  }
  void Tick(int row) {
    QListWidget* list = window->List1;
    const QPoint at = testsupport::RowMiddleIn(*window, *list, list->model()->index(row, 0));
    userinput::ClickAt(window.get(), at);
    userinput::Key(Qt::Key_Space, " ");
  }
  void Press(BlueCommand* button) {
    // A real click at the button's centre, so a covered or hidden button fails here instead of
    // being pressed anyway.
    ASSERT_TRUE(testsupport::ClickAt(*window, button->mapTo(window.get(), button->rect().center())));
    QCoreApplication::processEvents();
  }

  ModalCapture modal;
  std::unique_ptr<ListaRaportOne> window;
  QStringList printed;
};

TEST_F(ListaRaportOneTest, TicksMakeTheSheetAndTheWindowStaysOpen) {
  Db().Execute(
      "INSERT INTO kontrahenci (nazwisko, tel, email, nr_konta, bank, fax) "
      "VALUES ('Jan Nowak', '12 345', 'jan@nowak.pl', '12 1020', 'PKO', '22 111')");
  // The id is read straight after the insert, before another insert could replace it.
  ListaRaportOne& w = Open(Db().LastInsertId());
  EXPECT_EQ(w.windowTitle(), "Dane kontrahenta");
  EXPECT_EQ(w.Frame2->title(), "Drukowanie danych kontrahenta");
  QStringList entries;
  for (int i = 0; i < w.List1->count(); ++i) entries << w.List1->item(i)->text();
  // This order is also the order of the flags in Pola(): ticking rows 0, 3 and 6 gives
  // "1;0;0;1;0;0;1", that is phone, e-mail and account number.
  EXPECT_EQ(entries, QStringList({"Telefon", "Fax", QString::fromUtf8("Komórka"), "E-mail", "WWW", "REGON",
                                  "Numer konta bankowego"}));
  EXPECT_EQ(w.Pola(), "0;0;0;0;0;0;0");
  // With nothing ticked the sheet still prints; it is the empty first entry of printed.
  Press(w.Command2);
  Tick(0);
  Tick(3);
  Tick(6);
  EXPECT_EQ(w.Pola(), "1;0;0;1;0;0;1");
  Press(w.Command2);
  // Lines are joined by line breaks with none at the end, bank and number share one line, and the
  // filled but unticked fax is left out.
  EXPECT_EQ(printed, QStringList({"", "Tel.: 12 345\r\nE-mail: jan@nowak.pl\r\nKonto: PKO 12 1020"}));
  Press(w.Command1);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

TEST_F(ListaRaportOneTest, AContractorThatIsGoneShowsTheErrorAndNoPrintWindow) {
  // The id does not fit in 32 bits, so the message below also shows that it passes whole from the
  // window to the query.
  ListaRaportOne& w = Open(123456789012LL);
  Press(w.Command2);
  EXPECT_TRUE(printed.isEmpty());
  EXPECT_EQ(
      boxes.LastPrompt(),
      QString::fromUtf8("Nastąpił nieoczekiwany błąd: Nie znaleziono kontrahenta o numerze 123456789012.!"));
  // After the error the window stays open, and the empty printed list shows that no print window
  // came up.
  EXPECT_TRUE(w.isVisible());
}

class DrukujDaneMenuTest : public KontrPanelTest {};

TEST_F(DrukujDaneMenuTest, TheMenuEntryOpensTheSheetForTheCurrentRow) {
  InstallKontrahenci();
  InstallListReports();
  Panel& p = Open();
  CurrentDatabase->Execute("INSERT INTO kategorie_kontrahenci (id, nazwa, id_kat) VALUES (40000, 'Duzi', 0)");
  CurrentDatabase->Execute(
      "INSERT INTO kontrahenci (id, kat, nazwisko) VALUES (33000, 40000, 'Alfa'), (33001, 40000, 'Beta')");
  panelfixture::ShowPageOf(p, Page::Kontrahenci);
  Node(p, QStringLiteral("ID=40000"));
  QAction* entry = p.MenuEntry(QStringLiteral("KontrahenciMnuDrukujDane"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->text(), "Drukuj dane kontrahenta...");

  ModalCapture modal;
  QList<qint64> opened;
  modal.Answer(
      "ListaRaportOne",
      [&](QDialog& dialog) {
        auto& w = static_cast<ListaRaportOne&>(dialog);
        opened << w.poleId;
        EXPECT_EQ(w.windowTitle(), "Dane kontrahenta");
        userinput::Click(w.Command1);
      },
      true);
  // Row 2 is made current and marked. Rows count from 1 here, so this is "Beta" with id 33001, not
  // the first row, which a wrong lookup might return.
  Mark(p, 2, {2});
  EXPECT_TRUE(entry->isEnabled());
  entry->trigger();
  // With no current row the entry must turn itself off, as there is no contractor to open the
  // sheet for.
  Mark(p, 0, {});
  EXPECT_FALSE(entry->isEnabled());
  EXPECT_EQ(opened, QList<qint64>({33001}));
  EXPECT_TRUE(modal.Unanswered().isEmpty());
}

}  // namespace
