// The statement editor on the loaded main window (offscreen), driven as a
// user drives it: lines through the line dialog and its goods picker, the
// man-hours and rate boxes, the keys, the statement made from a service
// order with everything it stores, duplicates, the list row, the
// service-order editor's statement buttons, a failing save, and the
// reopened statement.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "controls/bluecommand.h"
#include "controls/menulist2.h"
#include "documents/zamowienia_install.h"
#include "documents/zamowienia_page.h"
#include "documents/zestawienie.h"
#include "documents/zlecenie.h"
#include "invoices/towarpole.h"
#include "invoices/towarpole_edit.h"
#include "mainwindow/panel_fixture.h"
#include "platform/clock.h"
#include "registers/kontrahent_dane.h"
#include "registers/towar_mini.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/mouseat.h"
#include "support/storedrows.h"
#include "support/userinput.h"

namespace {

// Reads the wartosc of one options row by its nazwa, so that a test can look at the statement
// counter and last date as the save left them. The name is bound as a parameter, and the call goes
// to the database each time, so nothing is cached between two checks.
QString ZestawienieOption(const char* name) {
  return NzStr(
      CurrentDatabase->Scalar("SELECT wartosc FROM options WHERE nazwa = ?", {QString::fromLatin1(name)}));
}

// Fixture for the statement editor. Two standing handlers answer the dialogs nested inside it, the
// line dialog from `answers` and the goods picker from `picks`. A test fills these queues before
// the click that opens the dialog; each showing takes at most one entry, and an empty queue means
// cancel.
class ZestawienieTest : public panelfixture::PanelTest {
 protected:
  // The base fixture is set up first, then the orders page is installed, then the nested dialogs
  // get their handlers. The final `true` keeps a handler in place for repeated showings, as one
  // test opens the line dialog several times.
  void SetUp() override {
    PanelTest::SetUp();
    InstallZamowienia();
    capture.Answer(
        "Faktury_pole",
        [this](QDialog& dialog) {
          auto& d = static_cast<Faktury_pole&>(dialog);
          // The line is copied before anything is clicked, so `shown` holds what the dialog
          // proposed and not what the user then entered. A cancelled dialog is recorded too.
          shown.append(*d.MyClass);
          // A missing answer and an empty one both cancel the line. The emptiness check has to
          // come first, because takeFirst() must not be called on an empty list.
          const QString ilosc = answers.isEmpty() ? QString() : answers.takeFirst();
          if (ilosc.isEmpty()) {
            userinput::Click(d.ButtonClose);
            return;
          }
          // The goods come first and the quantity after them. This click opens the picker, which
          // the second handler answers from `picks`; with no pick queued the picker is closed and
          // the line goes on without goods.
          userinput::Click(d.ButtonSelect);
          userinput::Click(d.poletxt[2]);
          userinput::Retype(ilosc);
          userinput::Click(d.ButtonSave);
        },
        true);
    capture.Answer(
        "TowarUslugi_mini",
        [this](QDialog& dialog) {
          auto& picker = static_cast<TowarUslugi_mini&>(dialog);
          if (picks.isEmpty()) {
            userinput::Click(picker.ButtonClose);
            return;
          }
          const auto [id, nazwa] = picks.takeFirst();
          // The choice is written straight into the picker's result and accepted, so the picker's
          // own list is not used. The id is therefore not looked up here, and a test may queue an
          // id for which it has added no goods.
          picker.MyClass->Id = QString::number(id);
          picker.MyClass->Nazwa = nazwa;
          picker.accept();
        },
        true);
  }
  // The page installation made in SetUp is undone after the base teardown, so the next test starts
  // by installing it again.
  void TearDown() override {
    PanelTest::TearDown();
    ResetInstalledSectionPages();
  }

  // The main window on the orders section listing the kind.
  Panel& OpenOrders(int kind) {
    Panel& p = Open();
    // The period's first year and month are emptied before the page is shown. AddOrder dates its
    // order 5 March 2024, so a list tied to the current period could leave it out.
    Orders().Zamowienia_Okres.FirstYear.clear();
    Orders().Zamowienia_Okres.FirstMonth.clear();
    panelfixture::ShowPageOf(p, Page::Zamowienia);
    // Kind 0 lists service orders, 1 lists statements and 2 lists customer orders. The cast is
    // needed because the kind serves as an array index, so it must be one of these.
    userinput::Click(Orders().ZamowieniaRodzaj[size_t(kind)]);
    QCoreApplication::processEvents();
    // Each test gets the same goods: gross 12.30 at 23% VAT, which gives a round net price of
    // 12.30 / 1.23 = 10.00. PickScrew needs this id, so it may be called only after OpenOrders.
    screw = AddGoods("Śruba M6", "S-6", "23", 12.3);
    return p;
  }
  // Adds one goods row with unit "szt." and a stock of 10 and returns its id. The id must be read
  // straight after the insert, since a later insert on the same connection would change it.
  qint64 AddGoods(const QString& nazwa, const QString& indeks, const QString& vat, double brutto) {
    testsupport::ExecuteAsStored(
        *CurrentDatabase,
        "INSERT INTO towar (nazwa, indeks, jm, vat, brutto, marza, stan, kat, rodzaj) "
        "VALUES (?, ?, 'szt.', ?, ?, 0, 10, 1, 1)",
        {nazwa, indeks, vat, brutto});
    return CurrentDatabase->LastInsertId();
  }
  // Adds a service order not yet marked as done and returns its id. The literals are what the
  // statement made from it is expected to show. The list on screen is not refreshed, so callers
  // click the kind again before they select the row.
  qint64 AddOrder(const QString& numer) {
    CurrentDatabase->Execute(
        "INSERT INTO zlecenia (numer, data, id_kontrahent, nazwa, kod, miejscowosc, ulica, nip, przedmiot, "
        "inne, czynnosci, rodzaj, wykonano) VALUES (?, ?, '7', 'Odbiorca', '00-950', 'Warszawa', "
        "'Kwiatowa 1', '123-456-32-18', 'Pralka', 'Dzwonić', 'Łożyska', 'Naprawa', 0)",
        {numer, QDateTime(QDate(2024, 3, 5), QTime(0, 0))});
    return CurrentDatabase->LastInsertId();
  }
  // The next line dialog picks the screw with that quantity text.
  void PickScrew(const QString& ilosc) {
    // The two queues must stay in step: a quantity that is not empty makes the line dialog open
    // the picker, which takes one pick. The picker for the kind of work draws on the same `picks`,
    // so leftovers would end up there.
    answers.append(ilosc);
    picks.append({screw, QStringLiteral("Śruba M6")});
  }
  // Clicks the first cell of a row counted from 1, while the model counts from 0. The cell's
  // centre is mapped from the viewport to the dialog, because the click is given in the dialog's
  // coordinates.
  void ClickRow(Zestawienie& z, int row) {
    const QRect cell = z.Lista->visualRect(z.Lista->model()->index(row - 1, 0));
    userinput::ClickAt(&z, z.Lista->viewport()->mapTo(&z, cell.center()));
  }
  // The seven texts of a row in column order: name, index, unit, quantity, net price, VAT rate,
  // gross price. Rows count from 1 and columns from 0, as in Cell().
  QStringList RowTexts(Zestawienie& z, int row) {
    QStringList texts;
    for (int col = 0; col < 7; ++col) texts << z.Cell(row, col);
    return texts;
  }
  // The table name is joined into the SQL because a name cannot be bound as a parameter. Pass only
  // literals from the tests.
  static qint64 Rows(const char* table) {
    return CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table))
        .toLongLong();
  }
  // Writes the statements, their lines, the service orders and the two numbering options out as
  // one text, so that comparing two dumps shows whether anything was written. The fixed ordering
  // makes equal contents give equal text. A null and an empty text look the same here.
  QString Dump() {
    QString text;
    for (const char* sql :
         {"SELECT * FROM zestawienia ORDER BY id", "SELECT * FROM zestawienia_pola ORDER BY rowid",
          "SELECT * FROM zlecenia ORDER BY id",
          "SELECT * FROM options WHERE nazwa IN ('zestawienia_numer', 'zestawienia_last') ORDER BY nazwa"}) {
      db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(QString::fromLatin1(sql));
      for (; !rs->Eof(); rs->MoveNext()) {
        for (int i = 0; i < rs->FieldCount(); ++i) text += rs->Field(i).toString() + '|';
        text += '\n';
      }
    }
    return text;
  }
  ZamowieniaPage& Orders() { return *ZamowieniaPage::Of(*panel); }
  ListView* List() { return Orders().ZleceniaList; }
  void SelectRowWithKey(qint64 id) {
    // The old selection goes first, so that the command which follows acts on this one row. Both
    // the selected mark and the current index are set, as a user's click would do.
    ListViewClearSelection(List());
    ListItem* row = List()->FindKey(QStringLiteral("ID=%1").arg(id));
    // A failed ASSERT leaves only this helper, not the test that called it, so the test would go
    // on with nothing selected.
    ASSERT_NE(row, nullptr);
    row->SetSelected(true);
    List()->setCurrentIndex(List()->model()->index(row->Index() - 1, 0));
  }

  ModalCapture capture;
  // Quantity texts for the coming line dialogs, taken from the front; an empty text cancels that
  // dialog.
  QStringList answers;
  // Id and name for the coming picker showings, taken from the front.
  QList<std::pair<qint64, QString>> picks;
  // The proposals of all line dialogs so far in order, cancelled ones included, so indexes count
  // showings and not rows of the list.
  QList<clsTowarPole> shown;
  // The id of the goods added by OpenOrders; -1 until then.
  qint64 screw = -1;
};

TEST_F(ZestawienieTest, LinesThroughTheLineDialog) {
  Panel& p = OpenOrders(1);
  // The checks on the dialog sit in a handler. If the dialog did not open, none of them would run
  // and the test could pass empty, so this flag is asserted afterwards.
  bool seen = false;
  const QDate today = platform::Today();
  capture.Answer("Zestawienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zestawienie&>(dialog);
    seen = true;
    EXPECT_EQ(z.windowTitle(), "Zestawienie materiałowo-czynnościowe");
    // The proposed number is a two-digit counter with month and year: the first statement in March
    // 2024 would get "01/03/24".
    EXPECT_EQ(z.Tekst(0), "01/" + today.toString("MM/yy"));
    EXPECT_EQ(z.poleData->date(), today);
    EXPECT_TRUE(z.polePrint->isChecked());
    EXPECT_EQ(z.poleKontrahent->text(), "");
    // Hours, rate and their label start disabled; ticking Check1 enables them, as a later test
    // shows.
    EXPECT_FALSE(z.poletxt[1]->isEnabled());
    EXPECT_FALSE(z.poleWaluta[0]->isEnabled());
    EXPECT_FALSE(z.opis[9]->isEnabled());
    EXPECT_FALSE(z.ButtonWaluta->isVisible());
    EXPECT_EQ(z.Waluta.nazwa, "PLN (polski złoty)");
    EXPECT_EQ(z.Waluta.symbol, "PLN");
    EXPECT_EQ(z.Lista->horizontalHeaderItem(6)->text(), "Cena brutto");

    // The first line: quantity 1 and the firm's standard rate proposed.
    PickScrew("2");
    userinput::Click(z.ButtonAdd);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].Ilosc, 1);
    EXPECT_EQ(shown[0].Vat, "23");
    EXPECT_TRUE(shown[0].OnlyMagazyn);
    EXPECT_TRUE(shown[0].Choice);
    // The prices are per unit: with quantity 2 the row still shows 12,30 gross and 12,30 / 1,23 =
    // 10,00 net.
    EXPECT_EQ(RowTexts(z, 1), (QStringList{"Śruba M6", "S-6", "szt.", "2", "10,00", "23", "12,30"}));
    // The price kept beside the list is the plain "12,3", not the formatted "12,30" of the cell.
    // It is also the text that reaches the table.
    EXPECT_EQ(z.ListaCena(), QStringList{"12,3"});
    EXPECT_EQ(z.ListaTowar(), QStringList{QString::number(screw)});
    // The next proposes the unit; cancelled, it stays as an empty row.
    userinput::Click(z.ButtonAdd);
    EXPECT_EQ(shown[1].Jm, "szt.");
    EXPECT_EQ(RowTexts(z, 2), (QStringList{"", "", "", "", "", "", ""}));
    // A cancelled line still takes a place in the price list, with "0", so that row n and price n
    // stay together.
    EXPECT_EQ(z.ListaCena(), (QStringList{"12,3", "0"}));
    PickScrew("2,5");
    userinput::Click(z.ButtonAdd);
    EXPECT_EQ(z.Cell(3, 3), "2,5");
    // Editing a line proposes its own values.
    ClickRow(z, 1);
    answers.append(QString());
    userinput::Click(z.ButtonEdit);
    EXPECT_EQ(shown.last().Ilosc, 2);
    EXPECT_EQ(shown.last().Jm, "szt.");
    EXPECT_DOUBLE_EQ(shown.last().Brutto, 12.3);
    // Deleting the middle line keeps the others' goods and prices.
    ClickRow(z, 2);
    userinput::Click(z.ButtonDel);
    EXPECT_EQ(z.LineCount(), 2);
    // The prices were 12,3, 0 and 12,3. Taking out the middle one must drop the "0"; removing only
    // the visible row would leave the third line with the price of the second.
    EXPECT_EQ(z.ListaCena(), (QStringList{"12,3", "12,3"}));
    EXPECT_EQ(z.Cell(2, 3), "2,5");
    // polePrint was checked when the dialog opened, so this click clears it before the save.
    userinput::Click(z.polePrint);
    userinput::Click(z.ButtonOK);
    EXPECT_EQ(z.result(), QDialog::Accepted);
  });
  // The handler has to be registered before this command, because the dialog opens and closes
  // within it. The checks below then see the finished save.
  p.RunToolbarCommand("new");
  ASSERT_TRUE(seen);
  EXPECT_EQ(Rows("zestawienia"), 1);
  // A statement made with "new" comes from no service order and stores 0 as its order id.
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT id_zlecenie FROM zestawienia").toLongLong(), 0);
  // Ordering by rowid gives the lines in the order they were inserted, which is to match their
  // order in the editor.
  db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
      "SELECT id_towar, nazwa, ilosc, brutto FROM zestawienia_pola ORDER BY rowid");
  QStringList stored;
  for (; !rs->Eof(); rs->MoveNext())
    stored << NzStr(rs->Field(0)) + "|" + NzStr(rs->Field(1)) + "|" + NzStr(rs->Field(2)) + "|" +
                  NzStr(rs->Field(3));
  const QString id = QString::number(screw);
  EXPECT_EQ(stored, (QStringList{id + "|Śruba M6|2|12,3", id + "|Śruba M6|2,5|12,3"}));
  // Saved while the page lists statements: the last row, selected.
  ASSERT_EQ(List()->Count(), 1);
  EXPECT_TRUE(List()->Item(1)->Selected());
}

// Tells an empty list from an empty line: "OK" refuses a statement with no rows, but a single row
// left by a cancelled line dialog is enough to save it.
TEST_F(ZestawienieTest, ACancelledLineIsStoredEmptyAndNoLineIsRefused) {
  Panel& p = OpenOrders(1);
  capture.Answer("Zestawienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zestawienie&>(dialog);
    userinput::Click(z.polePrint);
    userinput::Click(z.ButtonAdd);
    // The row added by cancelling is deleted again, so the refusal is tested on a list that has
    // held a line and not only on a fresh one.
    ClickRow(z, 1);
    userinput::Click(z.ButtonDel);
    EXPECT_EQ(z.LineCount(), 0);
    boxes.Clear();
    userinput::Click(z.ButtonOK);
    EXPECT_EQ(boxes.LastPrompt(), "Brak towaru!");
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
    EXPECT_TRUE(z.isVisible());
    EXPECT_EQ(Rows("zestawienia"), 0);
    // The refusal left the dialog open, so the same statement goes on with one empty line and is
    // saved.
    userinput::Click(z.ButtonAdd);
    userinput::Click(z.ButtonOK);
  });
  p.RunToolbarCommand("new");
  EXPECT_EQ(Rows("zestawienia"), 1);
  db::RecordsetPtr rs =
      CurrentDatabase->OpenRecordset("SELECT id_towar, nazwa, ilosc, brutto FROM zestawienia_pola");
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(NzStr(rs->Field(0)), "");
  EXPECT_EQ(NzStr(rs->Field(1)), "");
  EXPECT_EQ(rs->Field(2).toDouble(), 0);
  EXPECT_EQ(NzStr(rs->Field(3)), "0");
}

TEST_F(ZestawienieTest, BoxesKeysAndThePicker) {
  Panel& p = OpenOrders(1);
  capture.Answer("Zestawienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zestawienie&>(dialog);
    userinput::Click(z.Check1);
    EXPECT_TRUE(z.poletxt[1]->isEnabled());
    EXPECT_TRUE(z.poleWaluta[0]->isEnabled());
    EXPECT_TRUE(z.opis[9]->isEnabled());
    // Hours that are no number: the message, "0" and the focus back.
    userinput::Click(z.poletxt[1]);
    userinput::Retype("abc");
    boxes.Clear();
    // Clicking another box takes the focus away, and that is what starts the check of the hours.
    // Events are then processed so that a focus change still in the queue is done before the
    // expectations.
    userinput::Click(z.poleWaluta[0]);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.LastPrompt(), "Wprowadzona wartość nie jest liczbą!");
    // Exactly one message: putting the focus back must not start the check a second time.
    EXPECT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(z.poletxt[1]->text(), "0");
    EXPECT_TRUE(z.poletxt[1]->hasFocus());
    // The focus is already back in the hours box, so this typing replaces the "0" without another
    // click.
    userinput::Retype("2,5");
    // The rate, as the hours: "abc" or "1,2,3" told as the box is left,
    // "0" and the focus back, never 0,00 unsaid; a number shown in the
    // amount format.
    for (const char* typed : {"abc", "1,2,3"}) {
      userinput::Click(z.poleWaluta[0]);
      userinput::Retype(typed);
      boxes.Clear();
      userinput::Click(z.poletxt[0]);
      QCoreApplication::processEvents();
      EXPECT_EQ(boxes.LastPrompt(), "Wprowadzona wartość nie jest liczbą!") << typed;
      EXPECT_EQ(boxes.Calls().size(), 1) << typed;
      EXPECT_TRUE(z.poleWaluta[0]->hasFocus()) << typed;
      EXPECT_EQ(z.poleWaluta[0]->Text(), "0") << typed;
    }
    userinput::Click(z.poleWaluta[0]);
    userinput::Retype("1234,5");
    userinput::Click(z.poletxt[0]);
    // The amount format groups thousands with a no-break space (0xA0), not a plain one. This is
    // display only; the rate is stored as "1234,5", as checked at the end.
    EXPECT_EQ(z.poleWaluta[0]->text(), QString("1") + QChar(0xA0) + "234,50");
    // The kind-of-work picker: services only; a cancel keeps the text.
    z.SSTab1->setCurrentIndex(1);
    userinput::Click(z.poletxt[6]);
    userinput::Type("Ręcznie");
    // `picks` is empty at this point, so the picker is closed and the typed text has to survive.
    // The same click after a pick is queued replaces the text with the picked name.
    userinput::Click(z.ButtonSelect);
    EXPECT_EQ(z.Tekst(6), "Ręcznie");
    picks.append({5, QStringLiteral("Przegląd okresowy")});
    userinput::Click(z.ButtonSelect);
    EXPECT_EQ(z.Tekst(6), "Przegląd okresowy");
    // Enter in a multi-line box starts a new line.
    userinput::Click(z.poletxtMemo[3]);
    userinput::Type("raz");
    userinput::Enter();
    userinput::Type("dwa");
    EXPECT_EQ(z.Tekst(3), "raz\ndwa");
    EXPECT_TRUE(z.isVisible());
    z.SSTab1->setCurrentIndex(0);
    // At least one line is needed here, or the save by Enter would stop at the "Brak towaru!"
    // message.
    PickScrew("1");
    userinput::Click(z.ButtonAdd);
    userinput::Click(z.polePrint);
    // Enter in "Numer:" saves.
    userinput::Click(z.poletxt[0]);
    userinput::Enter();
    EXPECT_EQ(z.result(), QDialog::Accepted);
  });
  p.RunToolbarCommand("new");
  // Id 1 relies on the statements table being empty before this test, so that its statement is the
  // first row.
  const std::optional<zestawienia::Zestawienie> stored = zestawienia::Wczytaj(*CurrentDatabase, 1);
  ASSERT_TRUE(stored);
  // The hours come back as a number, the rate as the text that was typed.
  EXPECT_EQ(stored->godziny, 2.5);
  EXPECT_EQ(stored->godzinyCena, "1234,5");
  EXPECT_EQ(stored->rodzaj, "Przegląd okresowy");
  EXPECT_EQ(stored->inne, "raz\ndwa");
  EXPECT_EQ(stored->numer, "01/" + platform::Today().toString("MM/yy"));
}

// Follows one service order through four openings of the editor: cancelled, saved, reopened from
// the statements list and made again. The order's done mark, the numbering options and the link to
// the order are checked along the way.
TEST_F(ZestawienieTest, MadeFromAServiceOrderSavedReopenedAndMadeAgain) {
  Panel& p = OpenOrders(0);
  const qint64 order = AddOrder("12/2024");
  userinput::Click(Orders().ZamowieniaRodzaj[0]);
  SelectRowWithKey(order);
  const QString before = Dump();
  // Cancelled: nothing changes.
  capture.Answer("Zestawienie",
                 [&](QDialog& dialog) { userinput::Click(static_cast<Zestawienie&>(dialog).ButtonClose); });
  RunPageCommand(p, "ZleceniaMnuZestawienie");
  // The dump includes the numbering options, so this also shows that a cancelled statement uses up
  // no number.
  EXPECT_EQ(Dump(), before);

  const QDate today = platform::Today();
  capture.Answer("Zestawienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zestawienie&>(dialog);
    EXPECT_EQ(z.poleIdZlecenie, QString::number(order));
    EXPECT_EQ(z.Tekst(0), "01/" + today.toString("MM/yy"));
    EXPECT_EQ(z.poleData->date(), today);
    EXPECT_EQ(z.Waluta.symbol, "PLN");
    EXPECT_EQ(z.Waluta.kurs, 1);
    // The client box is put together from the order's name, street, postal code with town, and
    // NIP, with CR LF between the lines.
    EXPECT_EQ(z.poleKontrahent->text(), "Odbiorca\r\nKwiatowa 1\r\n00-950 Warszawa\r\nNIP: 123-456-32-18");
    // The order's rodzaj, przedmiot, inne and czynnosci go to boxes 6, 2, 3 and 4. No goods lines
    // come with them.
    EXPECT_EQ((QStringList{z.Tekst(6), z.Tekst(2), z.Tekst(3), z.Tekst(4)}),
              (QStringList{"Naprawa", "Pralka", "Dzwonić", "Łożyska"}));
    EXPECT_EQ(z.LineCount(), 0);
    PickScrew("2");
    userinput::Click(z.ButtonAdd);
    userinput::Click(z.Check1);
    userinput::Click(z.poletxt[1]);
    userinput::Retype("2,5");
    userinput::Click(z.poleWaluta[0]);
    userinput::Retype("40");
    z.SSTab1->setCurrentIndex(1);
    userinput::Click(z.poletxtMemo[5]);
    userinput::Type("Wymieniono");
    z.SSTab1->setCurrentIndex(0);
    userinput::Click(z.polePrint);
    userinput::Click(z.ButtonOK);
    EXPECT_EQ(z.result(), QDialog::Accepted);
  });
  RunPageCommand(p, "ZleceniaMnuZestawienie");
  ASSERT_EQ(Rows("zestawienia"), 1);
  db::RecordsetPtr rs = CurrentDatabase->OpenRecordset("SELECT * FROM zestawienia");
  EXPECT_EQ(rs->Field("id_zlecenie").toLongLong(), order);
  EXPECT_FALSE(rs->Field("zamowienie").toBool());
  EXPECT_EQ(rs->Field("godziny").toDouble(), 2.5);
  EXPECT_EQ(NzStr(rs->Field("godziny_cena")), "40");
  // The cast shows the stored integer itself. A true value is kept as -1, and toBool() would not
  // tell it from 1.
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT CAST(godziny_is AS INTEGER) FROM zestawienia").toInt(), -1);
  EXPECT_EQ(NzStr(rs->Field("czynnosci_wykonane")), "Wymieniono");
  EXPECT_EQ(NzStr(rs->Field("czynnosci_zlecone")), "Łożyska");
  EXPECT_EQ(NzStr(rs->Field("id_kontrahent")), "7");
  EXPECT_EQ(NzStr(rs->Field("nip")), "123-456-32-18");
  const qint64 statement = rs->Field("id").toLongLong();
  rs->Close();
  EXPECT_EQ(NzStr(CurrentDatabase->Scalar("SELECT brutto FROM zestawienia_pola")), "12,3");
  // The counter and the date of the last statement are written together with the save; the next
  // statement today is offered as 02 because of them.
  EXPECT_EQ(ZestawienieOption("zestawienia_numer"), "1");
  EXPECT_EQ(ZestawienieOption("zestawienia_last"), today.toString("yyyy-MM-dd"));
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT CAST(wykonano AS INTEGER) FROM zlecenia").toInt(), -1);
  // The list of service orders is left alone.
  EXPECT_EQ(List()->Tag, "Zlecenia");
  EXPECT_EQ(List()->Count(), 1);

  // Reopened from the statements list and saved: the order stays unmarked.
  CurrentDatabase->Execute("UPDATE zlecenia SET wykonano = 0");
  // Gross 123 at 23% gives a net price of 123 / 1,23 = 100,00. The line below it has the rate
  // "zw", which takes nothing off, so its net and gross are both 50,00.
  CurrentDatabase->Execute("UPDATE zestawienia_pola SET brutto = '123', vat = '23'");
  CurrentDatabase->Execute(
      "INSERT INTO zestawienia_pola (id_zestawienie, nazwa, ilosc, vat, brutto) VALUES (?, 'Zw', 1, 'zw', "
      "'50')",
      {statement});
  // This price is meant to be no number at all, so it is put in with ExecuteAsStored, unlike the
  // ordinary line above.
  testsupport::ExecuteAsStored(
      *CurrentDatabase,
      "INSERT INTO zestawienia_pola (id_zestawienie, nazwa, ilosc, vat, brutto) VALUES (?, 'Zły', 1, '23', "
      "'x')",
      {statement});
  userinput::Click(Orders().ZamowieniaRodzaj[1]);
  ASSERT_EQ(List()->Count(), 1);
  bool reopened = false;
  capture.Answer("Zestawienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zestawienie&>(dialog);
    reopened = true;
    EXPECT_FALSE(z.polePrint->isChecked());
    EXPECT_FALSE(z.polePrint->isEnabled());
    EXPECT_TRUE(z.Check1->isChecked());
    EXPECT_EQ(z.Tekst(1), "2,5");
    EXPECT_EQ(z.poleWaluta[0]->Text(), "40");
    EXPECT_EQ(z.Tekst(5), "Wymieniono");
    EXPECT_EQ(RowTexts(z, 1), (QStringList{"Śruba M6", "S-6", "szt.", "2", "100,00", "23", "123,00"}));
    EXPECT_EQ(z.Cell(2, 4), "50,00");
    EXPECT_EQ(z.Cell(2, 6), "50,00");
    // A price that is no number shows the mark, and is kept as it is stored.
    EXPECT_EQ(z.Cell(3, 4), "poza zakresem");
    EXPECT_EQ(z.Cell(3, 6), "poza zakresem");
    EXPECT_EQ(z.ListaCena(), (QStringList{"123", "50", "x"}));
    userinput::Click(z.ButtonOK);
    EXPECT_EQ(z.result(), QDialog::Accepted);
  });
  const QModelIndex first = List()->model()->index(0, 0);
  // Opens the statement the way a user does, by a double click on the middle of its row, mapped
  // from the list's viewport to the panel.
  testsupport::DoubleClickAt(p, List()->viewport()->mapTo(&p, List()->visualRect(first).center()));
  ASSERT_TRUE(reopened);
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT CAST(wykonano AS INTEGER) FROM zlecenia").toInt(), 0);
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT id_zlecenie FROM zestawienia").toLongLong(), order);
  // The line whose price is no number is stored back unchanged.
  EXPECT_EQ(NzStr(CurrentDatabase->OpenRecordset("SELECT brutto FROM zestawienia_pola WHERE nazwa = 'Zły'")
                      ->StoredField(0)),
            "x");
  // Saving an existing statement again takes no new number, so the counter stays at 1.
  EXPECT_EQ(ZestawienieOption("zestawienia_numer"), "1");

  // Made again from the same order: a second statement pointing to it.
  userinput::Click(Orders().ZamowieniaRodzaj[0]);
  SelectRowWithKey(order);
  capture.Answer("Zestawienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zestawienie&>(dialog);
    EXPECT_EQ(z.Tekst(0), "02/" + today.toString("MM/yy"));
    PickScrew("1");
    userinput::Click(z.ButtonAdd);
    userinput::Click(z.polePrint);
    userinput::Click(z.ButtonOK);
  });
  RunPageCommand(p, "ZleceniaMnuZestawienie");
  EXPECT_EQ(
      CurrentDatabase->Scalar("SELECT COUNT(*) FROM zestawienia WHERE id_zlecenie = ?", {order}).toInt(), 2);

  // An order that is gone opens nothing.
  CurrentDatabase->Execute("DELETE FROM zlecenia");
  RunPageCommand(p, "ZleceniaMnuZestawienie");
  // The four showings are the cancelled, the saved, the reopened and the repeated one. The command
  // on the deleted order has added none.
  EXPECT_EQ(capture.Shown().count("Zestawienie"), 4);
}

// A number counts as taken only if another statement holds it. Taking it over needs a Yes, and the
// old statement then goes together with its lines.
TEST_F(ZestawienieTest, Duplicates) {
  Panel& p = OpenOrders(2);
  // The format is in small letters and the stored number is "ZS/1" in capitals, so the test also
  // shows that letter case is ignored when numbers are compared.
  CurrentDatabase->Execute("UPDATE options SET wartosc = 'zs/[nr]' WHERE nazwa = 'zlecenia_format'");
  CurrentDatabase->Execute("INSERT INTO zestawienia (numer, zamowienie) VALUES ('ZS/1', 0)");
  const qint64 other = CurrentDatabase->LastInsertId();
  CurrentDatabase->Execute("INSERT INTO zestawienia_pola (id_zestawienie, nazwa) VALUES (?, 'stara')",
                           {other});
  // The same table holds customer orders too, told apart by zamowienie: 0 for a statement, -1 for
  // a customer order.
  CurrentDatabase->Execute("INSERT INTO zestawienia (numer, zamowienie) VALUES ('ZS/2', -1)");
  int runs = 0;
  capture.Answer(
      "Zestawienie",
      [&](QDialog& dialog) {
        auto& z = static_cast<Zestawienie&>(dialog);
        ++runs;
        PickScrew("1");
        userinput::Click(z.ButtonAdd);
        userinput::Click(z.polePrint);
        if (runs == 1) {
          // The offer passes over the stored ZS/1 (ZS/2 is no statement's);
          // the user types the counter of the taken one.
          EXPECT_EQ(z.Tekst(0), "zs/2");
          userinput::Click(z.poletxt[0]);
          userinput::Retype("1");
          boxes.Clear();
          boxes.Answer(vb::vbNo);
          userinput::Click(z.ButtonOK);
          ASSERT_EQ(boxes.Calls().size(), 1);
          EXPECT_EQ(boxes.LastPrompt(),
                    "Dokument o podanym numerze już istnieje w bazie. Czy chcesz go zastąpić?");
          // The mask 0xF0 covers the icon bits of a message box's buttons value, so this expects a
          // question without an icon.
          EXPECT_EQ(boxes.Calls()[0].buttons & 0xF0, 0);
          EXPECT_TRUE(z.isVisible());
          // After No both earlier rows are still there and nothing is added; the window stays open
          // for a second try.
          EXPECT_EQ(Rows("zestawienia"), 2);
          boxes.Answer(vb::vbYes);
          userinput::Click(z.ButtonOK);
          EXPECT_EQ(z.result(), QDialog::Accepted);
        } else {
          // Held only by a customer order's row: no question.
          userinput::Click(z.poletxt[0]);
          userinput::Retype("ZS/2");
          boxes.Clear();
          userinput::Click(z.ButtonOK);
          EXPECT_TRUE(boxes.Calls().isEmpty());
          EXPECT_EQ(z.result(), QDialog::Accepted);
        }
      },
      true);
  // The page lists customer orders: the statement's New as the page runs it.
  NoweZestawienie(Orders());
  EXPECT_FALSE(zestawienia::Wczytaj(*CurrentDatabase, other));
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT COUNT(*) FROM zestawienia_pola WHERE nazwa = 'stara'").toInt(),
            0);
  // Still two rows: the new statement has taken the place of ZS/1, while the customer order ZS/2
  // is untouched.
  EXPECT_EQ(Rows("zestawienia"), 2);
  NoweZestawienie(Orders());
  EXPECT_EQ(Rows("zestawienia"), 3);
  // Saved under its own number: no question.
  const qint64 own = CurrentDatabase->Scalar("SELECT MAX(id) FROM zestawienia").toLongLong();
  capture.Answer("Zestawienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zestawienie&>(dialog);
    boxes.Clear();
    userinput::Click(z.ButtonOK);
    EXPECT_TRUE(boxes.Calls().isEmpty());
    EXPECT_EQ(z.result(), QDialog::Accepted);
  });
  OpenZestawienie(p, QString::number(own));
  // The customer-orders list stayed as it was.
  EXPECT_EQ(List()->Tag, "Zamówienia");
  // The list was filled before the rows were inserted. A count of 0 shows that saving statements
  // did not reload it.
  EXPECT_EQ(List()->Count(), 0);
}

// A stored statement holding numbers no statement holds: the boxes and the
// line's quantity show the mark; "OK" refuses hours or a rate so stored in
// their box, with nothing written, and a line whose quantity shows the mark
// keeps the quantity it holds (the mark is not saved as 0).
TEST_F(ZestawienieTest, StoredNumbersOutOfBoundShowTheMarkAndAreNeitherSavedAsZeroNorLost) {
  Panel& p = OpenOrders(0);
  // Each case departs in one value from the plain set of 5.0 hours, rate "40" and quantity 2.0.
  // The handler works out from that difference which box should show the mark, so a new case must
  // keep these plain values elsewhere.
  const struct {
    const char* what;
    QVariant godziny;
    const char* cena;
    QVariant ilosc;
    const char* refusal;  // the field "OK" names, or nothing when it saves
  } cases[] = {
      {"hours", 1e308, "40", 2.0, "Ilość roboczogodzin"},
      {"rate", 5.0, "1e308", 2.0, "Cena roboczogodziny"},
      {"rate Inf", 5.0, "Inf", 2.0, "Cena roboczogodziny"},
      {"quantity", 5.0, "40", 1e20, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ExecuteAsStored(*CurrentDatabase,
                                 "INSERT INTO zestawienia (numer, nazwa, zamowienie, godziny, godziny_is, "
                                 "godziny_cena) VALUES ('ZS/9', 'Klient', 0, ?, -1, ?)",
                                 {c.godziny, QString::fromLatin1(c.cena)});
    const qint64 id = CurrentDatabase->LastInsertId();
    testsupport::ExecuteAsStored(
        *CurrentDatabase,
        "INSERT INTO zestawienia_pola (id_zestawienie, nazwa, jm, ilosc, vat, brutto) "
        "VALUES (?, 'Praca', 'szt.', ?, '23', '10')",
        {id, c.ilosc});
    const QString before = Dump();
    bool answered = false;
    capture.Answer("Zestawienie", [&](QDialog& dialog) {
      answered = true;
      auto& z = static_cast<Zestawienie&>(dialog);
      const bool hours = c.godziny.toDouble() != 5.0, rate = QString::fromLatin1(c.cena) != "40";
      // Comparing two truth values checks both sides: the mark appears in the box with the bad
      // number and in neither of the others.
      EXPECT_EQ(z.poletxt[1]->text() == "poza zakresem", hours);
      EXPECT_EQ(z.poleWaluta[0]->Text() == "poza zakresem", rate);
      EXPECT_EQ(z.Cell(1, 3) == "poza zakresem", c.ilosc.toDouble() != 2.0);
      boxes.Clear();
      userinput::Click(z.ButtonOK);
      if (c.refusal) {
        ASSERT_EQ(boxes.Calls().size(), 1);
        // The field names contain Polish letters outside Latin-1, so they must be read as UTF-8.
        EXPECT_TRUE(boxes.LastPrompt().contains(QString::fromUtf8(c.refusal)))
            << boxes.LastPrompt().toStdString();
        EXPECT_TRUE(z.isVisible());
        EXPECT_EQ(Dump().toStdString(), before.toStdString());
        // After the refusal the dialog is still open. It has to be closed here, or OpenZestawienie
        // would not return.
        z.reject();
      } else {
        EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
        EXPECT_EQ(z.result(), QDialog::Accepted);
      }
    });
    OpenZestawienie(p, QString::number(id));
    EXPECT_TRUE(answered);
    // As the file holds it.
    EXPECT_EQ(
        CurrentDatabase->OpenRecordset("SELECT ilosc FROM zestawienia_pola WHERE id_zestawienie = ?", {id})
            ->StoredField(0)
            .toDouble(),
        c.ilosc.toDouble());
    // Each case uses the number ZS/9 again. A row left behind would make the next save ask about a
    // duplicate and upset the count of messages.
    testsupport::ExecuteAsStored(*CurrentDatabase, "DELETE FROM zestawienia_pola WHERE id_zestawienie = ?",
                                 {id});
    testsupport::ExecuteAsStored(*CurrentDatabase, "DELETE FROM zestawienia WHERE id = ?", {id});
  }
}

// Makes the save fail after the user has agreed to replace a statement, the point where the old
// one could be lost. The whole dump must be unchanged, and the open window must allow a second,
// successful save.
TEST_F(ZestawienieTest, FailingSaveKeepsEverythingAndTheWindow) {
  Panel& p = OpenOrders(0);
  const qint64 order = AddOrder("12/2024");
  CurrentDatabase->Execute("UPDATE options SET wartosc = 'ZS/[nr]' WHERE nazwa = 'zlecenia_format'");
  CurrentDatabase->Execute("INSERT INTO zestawienia (numer, zamowienie) VALUES ('ZS/1', 0)");
  const qint64 other = CurrentDatabase->LastInsertId();
  CurrentDatabase->Execute("INSERT INTO zestawienia_pola (id_zestawienie, nazwa) VALUES (?, 'stara')",
                           {other});
  userinput::Click(Orders().ZamowieniaRodzaj[0]);
  SelectRowWithKey(order);
  const QString before = Dump();
  int contractorRuns = 0;
  userinput::AnswerDialog<Faktury_kontrahent> contractor(capture, [&](Faktury_kontrahent& d) {
    userinput::Click(d.poleMask[0]);
    // The first run enters a postal code one character too long, "00-9500", which makes the save
    // fail; the second enters "00-951". The counter lives outside the handler so that it lasts
    // from one run to the next.
    userinput::Retype(contractorRuns++ == 0 ? "00-9500" : "00-951");
    userinput::Click(d.ButtonSave);
  });
  capture.Answer("Zestawienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zestawienie&>(dialog);
    PickScrew("2");
    userinput::Click(z.ButtonAdd);
    userinput::Click(z.polePrint);
    userinput::Click(z.ButtonEditAdres);
    // The offer passes over the stored ZS/1; the user types its counter.
    EXPECT_EQ(z.Tekst(0), "ZS/2");
    userinput::Click(z.poletxt[0]);
    userinput::Retype("1");
    boxes.Clear();
    boxes.Answer(vb::vbYes);
    userinput::Click(z.ButtonOK);
    // Two boxes in this order: the question about replacing ZS/1, answered Yes, then the error
    // message, which LastPrompt() returns.
    ASSERT_EQ(boxes.Calls().size(), 2);
    EXPECT_TRUE(boxes.LastPrompt().startsWith("Wystąpił nieoczekiwany błąd!\r\nOpis: "))
        << boxes.LastPrompt().toStdString();
    EXPECT_TRUE(z.isVisible());
    // Equal dumps mean that ZS/1 and its line "stara" are still stored, no part of the new
    // statement is, the counter has not moved and the order is not marked as done.
    EXPECT_EQ(Dump().toStdString(), before.toStdString());
    EXPECT_EQ(z.LineCount(), 1);
    // Mended, the next "Zapisz" stores it once.
    userinput::Click(z.ButtonEditAdres);
    // The failed attempt replaced nothing, so the number is still taken and the question comes
    // again; it needs its own Yes.
    boxes.Answer(vb::vbYes);
    userinput::Click(z.ButtonOK);
    EXPECT_EQ(z.result(), QDialog::Accepted);
  });
  RunPageCommand(p, "ZleceniaMnuZestawienie");
  // One statement with one line: the old one has been replaced, and the failed attempt has left no
  // second copy.
  EXPECT_EQ(Rows("zestawienia"), 1);
  EXPECT_EQ(Rows("zestawienia_pola"), 1);
  EXPECT_EQ(NzStr(CurrentDatabase->Scalar("SELECT kod FROM zestawienia")), "00-951");
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT CAST(wykonano AS INTEGER) FROM zlecenia").toInt(), -1);
}

TEST_F(ZestawienieTest, TheServiceOrderEditorsStatementButtons) {
  Panel& p = OpenOrders(0);
  const qint64 order = AddOrder("12/2024");
  for (const char* numer : {"ZS/1", "ZS/2"}) {
    CurrentDatabase->Execute("INSERT INTO zestawienia (id_zlecenie, numer, zamowienie) VALUES (?, ?, 0)",
                             {order, QString::fromLatin1(numer)});
    // LastInsertId() is evaluated before this insert runs, so it still gives the id of the
    // statement added just above.
    CurrentDatabase->Execute("INSERT INTO zestawienia_pola (id_zestawienie, nazwa) VALUES (?, 'L')",
                             {CurrentDatabase->LastInsertId()});
  }
  userinput::Click(Orders().ZamowieniaRodzaj[0]);
  SelectRowWithKey(order);
  QStringList opened;
  capture.Answer(
      "Zestawienie",
      [&](QDialog& dialog) {
        auto& z = static_cast<Zestawienie&>(dialog);
        opened << z.Tekst(0);
        userinput::Click(z.ButtonClose);
      },
      true);
  capture.Answer("Zlecenie", [&](QDialog& dialog) {
    auto& z = static_cast<Zlecenie&>(dialog);
    // Two statements point to this order. The button opens the first, ZS/1; the handler notes its
    // number and closes it.
    userinput::Click(z.Command1);
    EXPECT_EQ(opened, QStringList{"ZS/1"});
    boxes.Clear();
    boxes.Answer(vb::vbNo);
    userinput::Click(z.Command2);
    EXPECT_EQ(boxes.LastPrompt(), "Czy na pewno chcesz kontynuować?");
    EXPECT_EQ(Rows("zestawienia"), 2);
    EXPECT_TRUE(z.Command2->Enabled());
    boxes.Answer(vb::vbYes);
    userinput::Click(z.Command2);
    // Yes deletes one statement with its line, not every statement of the order. ZS/2 is the one
    // left, as checked after the editor has closed.
    EXPECT_EQ(Rows("zestawienia"), 1);
    EXPECT_EQ(Rows("zestawienia_pola"), 1);
    EXPECT_FALSE(z.Command1->Enabled());
    EXPECT_FALSE(z.Command2->Enabled());
    userinput::Click(z.ButtonClose);
  });
  RunPageCommand(p, "ZleceniaMnuEdit");
  EXPECT_EQ(NzStr(CurrentDatabase->Scalar("SELECT numer FROM zestawienia")), "ZS/2");

  // Deleted from the statements list: its lines go too.
  userinput::Click(Orders().ZamowieniaRodzaj[1]);
  ASSERT_EQ(List()->Count(), 1);
  // Only one row is listed, so selecting it is enough to tell the delete command what to remove;
  // the Yes for its question has to be queued before the command runs.
  List()->Item(1)->SetSelected(true);
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, "ZleceniaMnuDel");
  EXPECT_EQ(Rows("zestawienia"), 0);
  EXPECT_EQ(Rows("zestawienia_pola"), 0);
}

}  // namespace
